/*
 * Takes a standalone SVG icon into a sprite: parses it, sets its title, gives it fresh ids,
 * renames its style classes, and tests the result by loading it as a sprite of one icon.
 * AssignImportedIds collects the element list that ImportIconStyles works from, so it has to run
 * first. Old ids map to new ones in an IdMap, which the remapping functions apply to links, id
 * lists and url() values. Most steps edit the tree in place and report refusal by returning false,
 * so a tree may be partly edited after a failure.
 */
#include "sprites/engine/SpriteImport.h"

#include <string>
#include <string_view>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"
#include "svg/validation/PrologChecks.h"

namespace swsprite {

namespace {

bool IsCssSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

wxXmlNode* FirstTextChild(const wxXmlNode* element)
{
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child;
    return nullptr;
}

std::string ElementText(const wxXmlNode* element)
{
    const wxXmlNode* text = FirstTextChild(element);
    return text ? sw::ToUtf8(text->GetContent()) : std::string();
}

// RemoveChild only unlinks a node, so each one is deleted here as well. The loop takes the first
// child until none is left; the new text node then belongs to `element`.
void ReplaceChildrenByText(wxXmlNode* element, const std::string& text)
{
    while (wxXmlNode* child = element->GetChildren()) {
        element->RemoveChild(child);
        delete child;
    }
    element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(text)));
}

// These attributes hold bare ids without a leading #, separated by white space, so neither the
// link nor the url() rewriting would find them.
bool IsListAttribute(std::string_view name)
{
    return name == "aria-labelledby" || name == "aria-describedby" || name == "aria-controls" || name == "aria-owns" ||
           name == "aria-flowto" || name == "aria-activedescendant" || name == "aria-details" ||
           name == "aria-errormessage" || name == "viewTarget";
}

// Replaces known ids in url(#id), with or without quotes and inner spaces, and skips CSS comments.
// With a mapped to b7, url('#a') has its id at index 6, becomes url('#b7'), and the scan resumes
// at index 8, the closing quote. Resuming behind the new id keeps it from being looked up again.
// An unclosed comment or url( ends the scan and leaves the rest as it is.
std::string RewriteUrlReferences(std::string_view value, const IdMap& ids)
{
    std::string out(value);
    std::size_t i = 0;
    while (i < out.size()) {
        if (out.compare(i, 2, "/*") == 0) {
            const std::size_t close = out.find("*/", i + 2);
            if (close == std::string::npos)
                break;
            i = close + 2;
            continue;
        }
        if (i + 4 <= out.size() && AsciiLowercase(std::string_view(out).substr(i, 4)) == "url(") {
            const std::size_t open = i + 4;
            const std::size_t close = out.find(')', open);
            if (close == std::string::npos || open >= out.size())
                break;
            std::size_t start = open;
            std::size_t end = close;
            while (start < end && IsCssSpace(out[start]))
                ++start;
            while (end > start && IsCssSpace(out[end - 1]))
                --end;
            if (end - start >= 2 && (out[start] == '\'' || out[start] == '"') && out[end - 1] == out[start]) {
                ++start;
                --end;
            }
            if (start < end && out[start] == '#') {
                const auto it = ids.find(out.substr(start + 1, end - start - 1));
                if (it != ids.end()) {
                    out.replace(start + 1, end - start - 1, it->second);
                    i = start + 1 + it->second.size();
                    continue;
                }
            }
            i = close + 1;
            continue;
        }
        ++i;
    }
    return out;
}

// Whether the prolog holds a document type that names a DTD of its own
// (anything but SVG 1.1's): every other reader of an icon refuses one, so
// an icon taken into a sprite must not carry it in. An internal subset is
// the sprite reader's to refuse, with its own message.
bool NamesExternalDocumentType(std::string_view s)
{
    for (std::size_t p = 0;;) {
        const std::size_t lt = s.find('<', p);
        if (lt == std::string_view::npos)
            return false;
        const std::string_view rest = s.substr(lt);
        if (rest.substr(0, 4) == "<!--" || rest.substr(0, 2) == "<?") {
            const bool comment = rest[1] == '!';
            const std::size_t end = s.find(comment ? "-->" : "?>", lt + 2);
            if (end == std::string_view::npos)
                return false;
            // After a comment this lands on its closing >, which does no harm because the next
            // search is for <.
            p = end + 2;
            continue;
        }
        // Any other tag means the root element has begun and the prolog is over.
        if (rest.substr(0, 2) != "<!")
            return false;
        char quote = 0;
        std::size_t end = std::string_view::npos;
        for (std::size_t i = lt + 2; i < s.size() && end == std::string_view::npos; ++i) {
            const char c = s[i];
            // Inside quotes a > does not end the declaration and a [ does not open a subset, so
            // SYSTEM "a>b.dtd" is read as a whole.
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                return false;
            } else if (c == '>') {
                end = i;
            }
        }
        if (end == std::string_view::npos)
            return false;
        const std::string_view declaration = s.substr(lt, end + 1 - lt);
        if (!swsvg::IsSvg11DocumentType(declaration) && (declaration.find("SYSTEM") != std::string_view::npos ||
                                                        declaration.find("PUBLIC") != std::string_view::npos))
            return true;
        p = end + 1;
    }
}

}  // namespace

// Characters above U+FFFF take a surrogate pair in UTF-16 and count as 2, so a letter followed by
// an emoji such as U+1F600 gives 3.
std::size_t Utf16Length(const wxString& text)
{
    std::size_t units = 0;
    for (const wxUniChar c : text)
        units += c.GetValue() > 0xFFFF ? 2 : 1;
    return units;
}

// The document type is checked on the raw text, before the parser sees it. `document` may already
// be filled when the root turns out not to be an svg element in the SVG namespace, so callers must
// go by the return value.
bool ParseStandaloneSvg(const wxString& text, wxXmlDocument& document, wxString* error)
{
    if (NamesExternalDocumentType(sw::ToUtf8(text))) {
        SetError(error, kExternalDeclarationRefused);
        return false;
    }
    std::vector<XmlSpan> spans;
    bool symbolOrView = false;
    if (!ParseAndIndexSprite(text, spans, document, symbolOrView, error))
        return false;
    if (spans.empty() || spans[0].name != "svg" || !IsSvgNamespaceElement(spans[0].node)) {
        SetError(error, wxTRANSLATE("Import requires a valid standalone SVG."));
        return false;
    }
    return true;
}

// Reuses the first direct title child, or adds one as the first child. An empty `title` empties an
// existing element but never creates one. Returns false, with the tree unchanged and no message,
// when the title is too long or the existing one holds anything besides text, such as a nested
// element or a comment that would be lost.
bool ReplaceTitleText(wxXmlNode* element, const wxString& title)
{
    if (Utf16Length(title) > kMaxIconNameUnits)
        return false;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != "title")
            continue;
        for (const wxXmlNode* inner = child->GetChildren(); inner; inner = inner->GetNext())
            if (inner->GetType() != wxXML_TEXT_NODE && inner->GetType() != wxXML_CDATA_SECTION_NODE)
                return false;
        ReplaceChildrenByText(child, sw::ToUtf8(title));
        return true;
    }
    if (title.empty())
        return true;
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "title");
    node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), title));
    if (wxXmlNode* first = element->GetChildren())
        element->InsertChild(node, first);
    else
        element->AddChild(node);
    return true;
}

// Gives the root `entryId` and every other element that has an id a fresh one from `allocate`. If
// the root was a and becomes home, and a child b becomes b2, the map is a to home and b to b2, so
// references to the old root id follow too. A duplicate, including a child that repeats the root's
// old id, is refused; by then earlier ids are renamed but no reference is.
bool AssignImportedIds(wxXmlNode* root, const std::string& entryId, const IdAllocator& allocate,
                       std::vector<wxXmlNode*>& elements, wxString* error)
{
    IdMap ids;
    const std::string rootId = AttributeUtf8(root, "id");
    if (!rootId.empty())
        ids[rootId] = entryId;
    root->DeleteAttribute("id");
    root->AddAttribute("id", sw::FromUtf8(entryId));

    elements.clear();
    elements.push_back(root);
    // The list grows while it is walked, level by level, so it is indexed: an iterator would be
    // invalidated by push_back.
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (wxXmlNode* child = elements[i]->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                elements.push_back(child);
    for (std::size_t i = 1; i < elements.size(); ++i) {
        wxXmlNode* element = elements[i];
        if (!element->HasAttribute("id"))
            continue;
        const std::string value = AttributeUtf8(element, "id");
        if (ids.count(value)) {
            SetError(error, wxTRANSLATE("The imported icon contains duplicate SVG IDs."));
            return false;
        }
        const std::string fresh = allocate(value);
        ids[value] = fresh;
        element->DeleteAttribute("id");
        element->AddAttribute("id", sw::FromUtf8(fresh));
    }
    // References are rewritten only once the map is complete, because an element may refer to one
    // that comes later.
    RemapStructureTree(root, ids);
    return true;
}

// Apply a map only once to a tree. With a to b and b to c, one pass turns a reference to a into b,
// but a second would turn it into c.
void RemapStructureTree(wxXmlNode* root, const IdMap& ids)
{
    ForEachElement(root, [&ids](wxXmlNode* element) { RemapElementReferences(element, ids); });
}

void RemapElementReferences(wxXmlNode* element, const IdMap& ids)
{
    for (wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = sw::ToUtf8(a->GetName());
        if (name == "id")
            continue;
        const std::string value = sw::ToUtf8(a->GetValue());
        const std::string rewritten = RewriteReferenceValue(value, name, ids);
        if (rewritten != value)
            a->SetValue(sw::FromUtf8(rewritten));
    }
    if (element->GetName() != "style")
        return;
    const std::string text = ElementText(element);
    // Style sheet text is handled like a style attribute, so only its url() references change.
    const std::string rewritten = RewriteReferenceValue(text, "style", ids);
    if (rewritten != text)
        ReplaceChildrenByText(element, rewritten);
}

// Picks the syntax by attribute name: a whole-value #id for links, bare ids for the list
// attributes, url() for everything else. Ids not in the map stay as they are. White space in lists
// is copied run by run, so with a mapped to x, "a  b" becomes "x  b" with both spaces kept.
std::string RewriteReferenceValue(std::string_view value, std::string_view attribute, const IdMap& ids)
{
    if ((attribute == "href" || attribute == "xlink:href") && value.size() >= 2 && value[0] == '#') {
        const auto it = ids.find(std::string(value.substr(1)));
        if (it != ids.end())
            return "#" + it->second;
    }
    if (IsListAttribute(attribute)) {
        std::string out;
        std::size_t i = 0;
        while (i < value.size()) {
            const bool space = IsCssSpace(value[i]);
            std::size_t end = i;
            while (end < value.size() && IsCssSpace(value[end]) == space)
                ++end;
            const std::string run(value.substr(i, end - i));
            const auto it = space ? ids.end() : ids.find(run);
            out += it == ids.end() ? run : it->second;
            i = end;
        }
        return out;
    }
    return RewriteUrlReferences(value, ids);
}

// `elements` must be the current list for `root`, since both the style sheets and the class
// attributes are read through it. Nothing in the tree changes until all checks have passed and the
// new names are chosen. Afterwards the list is out of date: it does not contain the new sheet and
// still names the old style elements.
bool ImportIconStyles(wxXmlNode* root, const std::vector<wxXmlNode*>& elements, std::set<std::string>& classNames,
                      const ClassTest& destinationHasClass, std::size_t* styleCounter, wxString* error)
{
    std::vector<swsvgstyles::Rule> rules;
    for (wxXmlNode* element : elements) {
        if (element->GetName() != "style")
            continue;
        swsvgstyles::Diagnostic diagnostic;
        if (!swsvgstyles::ParseStyleSheet(ElementText(element), rules, diagnostic)) {
            SetError(error, sw::FromUtf8(diagnostic.message));
            return false;
        }
    }
    StripEnableBackgroundDeclarations(rules);
    std::set<std::string> own;
    for (const auto& rule : rules)
        own.insert(rule.className);
    for (wxXmlNode* element : elements)
        for (const std::string& name : swsvgstyles::SplitClassList(AttributeUtf8(element, "class"))) {
            // A class the icon uses but does not define would pick up the destination's rule and
            // change its look. A class with a rule of its own may collide, because it is renamed
            // below.
            if (destinationHasClass && destinationHasClass(name) && !own.count(name)) {
                SetError(error,
                         wxTRANSLATE("An imported semantic class collides with a destination style; import an explicit "
                                     "standalone styled copy instead."));
                return false;
            }
            if (!rules.empty())
                classNames.insert(name);
        }
    if (rules.empty())
        return true;

    std::size_t counter = 1;
    // A caller's counter lets the numbering run on over several imports; without one it starts at
    // 1.
    std::size_t* numbering = styleCounter ? styleCounter : &counter;
    std::map<std::string, std::string> renamed;
    for (auto& rule : rules) {
        // The map holds one new name per class, so a second rule for the same class is refused.
        if (renamed.count(rule.className)) {
            SetError(error, wxTRANSLATE("Repeated imported CSS classes require protected mode."));
            return false;
        }
        const std::string fresh = NewStyleClassName(classNames, numbering);
        renamed[rule.className] = fresh;
        rule.className = fresh;
    }
    RenameClasses(root, renamed);
    // The old sheets go before the new one is added, or it would be removed with them.
    RemoveStyleNodes(root);
    auto* sheet = new wxXmlNode(wxXML_ELEMENT_NODE, "style");
    sheet->AddAttribute("type", "text/css");
    sheet->AddAttribute("data-quorvel-sprite-local", "1");
    sheet->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(swsvgstyles::FormatStyleSheet(rules))));
    if (wxXmlNode* first = root->GetChildren())
        root->InsertChild(sheet, first);
    else
        root->AddChild(sheet);
    return true;
}

// Wraps a deep copy, so `symbol` stays where it is in its own tree. The xlink namespace is
// declared on the new root because the copy may use xlink:href without declaring the prefix
// itself.
wxString MinimalSpriteText(const wxXmlNode* symbol)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    root->AddAttribute("xmlns", kSvgNamespace);
    root->AddAttribute("xmlns:xlink", kXlinkNamespace);
    root->AddChild(new wxXmlNode(*symbol));
    return sw::FromUtf8(SerializeXmlSubtree(root));
}

// Passes only if the text loads, yields exactly one entry, and that entry is editable.
bool CheckImportedIconEditable(const wxString& spriteText, wxString* error)
{
    Source check;
    wxString loadError;
    const Source::LoadResult result = check.Load(spriteText, &loadError);
    if (result == Source::LoadResult::Loaded && check.Entries().size() == 1 && check.Entries()[0].editable)
        return true;
    // The entry's own reason is used if there is exactly one entry, otherwise the load error. That
    // can be empty, for instance after a load that gave two entries, and then the refusal is shown
    // without a second paragraph.
    const wxString detail =
        result == Source::LoadResult::Loaded && check.Entries().size() == 1 ? check.Entries()[0].reason : loadError;
    const char* const refusal = SW_TEXT("This icon uses unsupported or shared SVG content and cannot be added safely.");
    SetError(error, detail.empty() ? wxString(refusal)
                                   : ComposedText(sw::TextNote("{refusal}\n\n{reason}")
                                                      .Part("refusal", sw::TextNote(refusal))
                                                      .Part("reason", ReasonNote(detail))));
    return false;
}

}  // namespace swsprite
