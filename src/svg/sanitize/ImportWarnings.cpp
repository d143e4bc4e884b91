// What an import gives up, said to the user: the warnings the sanitiser's
// stages note, the removal of references that leave the file, and the
// unlinking of elements the allow-list drops.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "common/text/InlineStyleText.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/optimize/OptimizerScan.h"
#include "svg/optimize/PassiveCss.h"
#include "svg/sanitize/SanitizerText.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/SourceDiagnostics.h"

namespace swsvg {

using namespace sanitize_text;

namespace {

// A file with thousands of outside links still gets a readable list.
constexpr std::size_t kMaxImportWarnings = 200;
// Long values (a data: URL of megabytes) are named by their head.
constexpr std::size_t kMaxQuotedValue = 80;

// Innermost scope open on this thread, or null when none is. Helpers deep in a tree walk reach the
// warning list through it, so no list has to be passed down to them.
thread_local ImportWarningScope* t_scope = nullptr;

wxString Quoted(const std::string& value)
{
    if (value.size() <= kMaxQuotedValue)
        return Wide(value);
    // The cut moves back until value[cut] starts a UTF-8 character, so no character is split. With
    // a two-byte character in bytes 79 and 80, byte 80 is a continuation byte, the cut moves to
    // 79, and the whole character is left out.
    std::size_t cut = kMaxQuotedValue;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return Wide(value.substr(0, cut)) + wxString::FromUTF8("\xE2\x80\xA6");
}

// The pieces are views that own no text, so both callers hold the converted attribute in a local
// string for as long as they loop over them.
std::vector<std::string_view> SplitDeclarations(std::string_view css) { return sw::SplitCssDeclarations(css); }

// The property of a declaration, escapes decoded and in lower case.
std::string DeclarationName(std::string_view declaration)
{
    // Without a colon, find gives npos and substr takes the whole declaration as the name.
    const std::size_t colon = declaration.find(':');
    return Trimmed(CssScanningCopy(declaration.substr(0, colon)));
}

// The prefix is dropped and case ignored, so "href", "xlink:href" and a link under some other
// prefix are all judged as links.
bool IsLinkAttribute(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    const std::string local = LowerAscii(colon == std::string::npos ? name : name.substr(colon + 1));
    return local == "href" || local == "src";
}

// An empty reference or a fragment such as "#a" stays within the file. Anything else leaves it,
// "b.svg#a" and data: URLs included, except that an image may hold a raster data URL.
bool LeavesFile(const std::string& reference, bool image)
{
    const std::string trimmed = Trimmed(reference);
    if (trimmed.empty() || trimmed.front() == '#')
        return false;
    return !(image && IsRasterDataUrl(trimmed));
}

// Reports without removing anything; taking the attribute or declaration out is the caller's part.
void WarnOutside(const wxXmlNode* element, const std::string& name, const std::string& value)
{
    NoteImportWarning("svg.import.external_reference",
                      wxTRANSLATE("Removed a reference to outside the file: %s=\"%s\" on the %s element."),
                      {Wide(name), Quoted(value), element->GetName()});
}

// CSS the kept-CSS grammar does not let through: what holds a url() that
// leaves the file (escaped or not) is named as such, anything else (a
// function that fetches or computes, an escape, a variable) as the CSS the
// editor does not support, by what in it the grammar refused: none of it is
// a script.
void WarnCss(const wxXmlNode* element, const std::string& name, const std::string& value, CssText kind)
{
    if (CssReachesOutside(value)) {
        WarnOutside(element, name, value);
        return;
    }
    // Reached once an outside url() is ruled out. An empty answer means the grammar has no
    // objection to the CSS itself, so the element it stands on is the reason for the removal.
    const std::string refused = FindActiveCss(value, kind);
    if (refused.empty()) {
        // Passive CSS on an element that a page reads as its own markup.
        NoteImportWarning("svg.import.active_content",
                          wxTRANSLATE("Removed the %s attribute of the %s element, which kept markup may not carry."),
                          {Wide(name), element->GetName()});
        return;
    }
    NoteImportWarning("svg.import.active_css",
                      wxTRANSLATE("Removed unsupported CSS (%s): %s=\"%s\" on the %s element."),
                      {Wide(refused), Wide(name), Quoted(value), element->GetName()});
}

// Takes the declarations that reach outside out of a style attribute.
void CleanStyleAttribute(wxXmlNode* element, const wxString& style)
{
    const std::string text = Utf8(style);
    std::string kept;
    // Stays false when no declaration is taken out, and the attribute is then left exactly as it
    // was written instead of being rejoined from its pieces.
    bool changed = false;
    for (std::string_view declaration : SplitDeclarations(text)) {
        const std::string property = DeclarationName(declaration);
        // The first two properties go by name alone, whatever their value:
        // "fill:red;behavior:url(#a);stroke:blue" becomes "fill:red;stroke:blue", although #a lies
        // inside the file.
        if (property == "behavior" || property == "-moz-binding" || CssReachesOutside(declaration)) {
            WarnOutside(element, "style", Trimmed(declaration));
            changed = true;
            continue;
        }
        if (!kept.empty())
            kept += ';';
        kept += declaration;
    }
    if (!changed)
        return;
    // Deleted before it is added again, since AddAttribute appends and would leave the old style
    // beside the new one. When nothing but blanks is left, the element ends up with no style
    // attribute.
    DeleteAllAttributes(element, "style");
    if (!Trimmed(kept).empty())
        element->AddAttribute("style", Wide(kept));
}

// ---- What runs script or loads a document ----

void WarnActive(const wxString& code, const char* format, std::vector<wxString> arguments)
{
    NoteImportWarning(code, format, std::move(arguments));
}

// Keeps the declarations of a style attribute that the kept-CSS grammar
// lets through; the attribute goes when none is left.
void CleanActiveStyle(wxXmlNode* element, const wxString& style)
{
    // Called for a style that IsActiveAttribute has already refused, so unlike CleanStyleAttribute
    // this rewrites the attribute without tracking whether a piece was dropped.
    const std::string text = Utf8(style);
    std::string kept;
    for (std::string_view declaration : SplitDeclarations(text)) {
        if (!FindActiveCss(declaration, CssText::Declarations).empty()) {
            WarnCss(element, "style", Trimmed(declaration), CssText::Declarations);
            continue;
        }
        if (!kept.empty())
            kept += ';';
        kept += declaration;
    }
    DeleteAllAttributes(element, "style");
    // The rejoined text is judged once more as a whole, because declarations that pass one by one
    // have not been tested together. Text that is refused here is not written back.
    if (!Trimmed(kept).empty() && FindActiveCss(kept, CssText::Declarations).empty())
        element->AddAttribute("style", Wide(kept));
}

// The presentation attributes whose value is CSS that may take url().
bool IsPresentationCss(const std::string& local)
{
    // The rfind call with position 0 is a prefix test, so it takes "marker" as well as
    // "marker-start", "marker-mid" and "marker-end".
    return local == "fill" || local == "stroke" || local == "filter" || local == "mask" || local == "clip-path" ||
           local == "cursor" || local.rfind("marker", 0) == 0;
}

// Works in two passes. Deleting an attribute frees the node the first loop stands on, so names and
// values are copied out before anything is removed.
void CleanActiveAttributes(wxXmlNode* element)
{
    std::vector<std::pair<wxString, wxString>> doomed;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
        if (IsActiveAttribute(element, *a))
            doomed.emplace_back(a->GetName(), a->GetValue());
    }
    for (const auto& [name, value] : doomed) {
        const std::string local = LowerAscii(Utf8(name.Find(':') == wxNOT_FOUND ? name : name.AfterFirst(':')));
        // A style is cleaned declaration by declaration, so its harmless part survives. The other
        // refused attributes go whole.
        if (name == "style") {
            CleanActiveStyle(element, value);
            continue;
        }
        // DeleteAttribute takes out one match per call and returns false when none is left, so the
        // loop also clears repeated attributes of the same name.
        while (element->DeleteAttribute(name)) {
        }
        const std::string text = Utf8(value);
        const bool page = IsPageMarkup(element);
        // The attribute is already gone here; the order of the tests decides just which message is
        // given. What can run script comes first, so an "onclick" on page markup is reported as
        // script and not as markup that may not be carried.
        if (local.rfind("on", 0) == 0 || local == "srcdoc" || SpellsScriptUrl(text))
            WarnActive("svg.import.active_content",
                       wxTRANSLATE("Removed the %s attribute of the %s element, which could run script or "
                                   "load a document."),
                       {name, element->GetName()});
        else if (page && !(IsLinkAttribute(Utf8(name)) && LeavesFile(text, LowerNameOf(element) == "img")))
            WarnActive("svg.import.active_content",
                       wxTRANSLATE("Removed the %s attribute of the %s element, which kept markup may not carry."),
                       {name, element->GetName()});
        else if (IsPresentationCss(local))
            WarnCss(element, Utf8(name), text, CssText::Value);
        else
            WarnOutside(element, Utf8(name), text);
    }
}

// Declared ahead because RemoveActiveBelow needs it; the definition stands with the allow-list
// code below.
void CollectIds(const wxXmlNode* node, std::vector<std::string>& ids);

// Walks the tree with its own stack, so deep nesting does not use up the call stack. The root has
// its attributes cleaned but is not itself a candidate for removal; elements are judged as
// children of the one being visited.
void RemoveActiveBelow(wxXmlNode* root, std::vector<DroppedElement>& removed)
{
    std::vector<wxXmlNode*> stack{root};
    while (!stack.empty()) {
        wxXmlNode* element = stack.back();
        stack.pop_back();
        CleanActiveAttributes(element);
        // Refused children are gathered first and deleted after the sibling loop, which still
        // needs their GetNext.
        std::vector<wxXmlNode*> doomed;
        for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() == wxXML_PI_NODE) {
                doomed.push_back(child);
                WarnActive("svg.import.active_content", wxTRANSLATE("Removed the processing instruction %s."),
                           {child->GetName()});
            } else if (IsElement(child) && IsActiveElement(child)) {
                doomed.push_back(child);
                DroppedElement entry;
                entry.name = NameOf(child);
                // Marks the element as already reported, so that UnlinkUnkeptElements clears
                // references to its ids without warning about it a second time.
                entry.named = true;
                // Must run before the child is deleted below, since the ids of its whole subtree
                // go with it.
                CollectIds(child, entry.ids);
                // Without an id nothing can refer to the element, and its warning is given right
                // here, so there is nothing to pass on.
                if (!entry.ids.empty())
                    removed.push_back(std::move(entry));
                // A sheet refused for its CSS alone is named by that CSS.
                const std::string css = RefusedCssOfElement(child);
                // A sheet refused because a url() leaves the file takes the general message below,
                // as does an element for which no refused CSS is found.
                if (!css.empty() && css != kCssUrlLeavingFile)
                    WarnActive("svg.import.active_css",
                               wxTRANSLATE("Removed the %s element, whose unsupported CSS (%s) the editor does not keep."),
                               {child->GetName(), Wide(css)});
                else
                    WarnActive("svg.import.active_content",
                               wxTRANSLATE("Removed the %s element, which could run script or load a document, "
                                           "with everything inside it."),
                               {child->GetName()});
            } else if (IsElement(child)) {
                // Pushed only when it is kept, so the stack does not hold a pointer to a node that
                // is about to be deleted.
                stack.push_back(child);
            }
        }
        for (wxXmlNode* child : doomed) {
            // RemoveChild detaches the node without freeing it, which hands ownership to this
            // loop; the delete then frees the whole subtree.
            element->RemoveChild(child);
            delete child;
        }
    }
}

// Goes through the given node and its following siblings, then calls itself on the children, so
// the recursion is as deep as the elements are nested.
void RemoveOutsideReferencesBelow(wxXmlNode* first)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        const std::string lowerName = LowerNameOf(element);
        // These are the elements for which LeavesFile accepts a raster data URL; the same URL in a
        // link on another element is removed.
        const bool image = lowerName == "image" || lowerName == "feimage" || lowerName == "img";
        std::vector<std::pair<wxString, std::string>> doomed;
        wxString style;
        bool hasStyle = false;
        for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
            const std::string name = Utf8(a->GetName());
            if (name == "style") {
                // Set aside for CleanStyleAttribute, which can drop single declarations, whereas
                // the attributes in the doomed list are lost whole.
                style = a->GetValue();
                hasStyle = true;
                continue;
            }
            // Most values (path data above all) hold no parenthesis and no
            // link: they are passed over without a copy.
            const wxString& raw = a->GetValue();
            if (name == "xml:base") {
                // Removed whatever its value: a base changes what relative references resolve
                // against, so even "#a" could then point into another document.
                doomed.emplace_back(a->GetName(), Utf8(raw));
            } else if (IsLinkAttribute(name)) {
                const std::string value = Utf8(raw);
                if (LeavesFile(value, image))
                    doomed.emplace_back(a->GetName(), value);
            } else if (raw.find('(') != wxString::npos || raw.find('\\') != wxString::npos) {
                // The backslash in the test above matters because CSS escapes may spell a url()
                // that the raw text does not show; CssReachesOutside decodes them before it looks.
                const std::string value = Utf8(raw);
                if (CssReachesOutside(value))
                    doomed.emplace_back(a->GetName(), value);
            }
        }
        // Deletion waits until the attribute loop is over, because it frees the nodes that loop
        // walks.
        for (const auto& [name, value] : doomed) {
            WarnOutside(element, Utf8(name), value);
            while (element->DeleteAttribute(name)) {
            }
        }
        if (hasStyle)
            CleanStyleAttribute(element, style);
        RemoveOutsideReferencesBelow(element->GetChildren());
    }
}

// ---- Elements the allow-list drops ----

// Dropped without a word: they draw nothing, in the editor or elsewhere.
bool DrawsNothing(const std::string& lower)
{
    // Names are stored in lower case and compared exactly, so the caller has to lower the name
    // first.
    static const std::unordered_set<std::string> names = {
        "metadata",         "script",       "style",         "title",   "desc",  "animate",       "animatemotion",
        "animatetransform", "animatecolor", "set",           "discard", "mpath", "cursor",        "font",
        "font-face",        "glyph",        "missing-glyph", "hkern",   "vkern", "color-profile", "view"};
    return names.count(lower) > 0;
}

// Collects the node's own id as well as those of its descendants. Ids are trimmed, blank ones are
// skipped, and duplicates stay in the list.
void CollectIds(const wxXmlNode* node, std::vector<std::string>& ids)
{
    std::vector<const wxXmlNode*> stack{node};
    while (!stack.empty()) {
        const wxXmlNode* current = stack.back();
        stack.pop_back();
        const std::string id = Trimmed(Attr(current, "id"));
        if (!id.empty())
            ids.push_back(id);
        for (const wxXmlNode* child = current->GetChildren(); child; child = child->GetNext()) {
            if (IsElement(child))
                stack.push_back(child);
        }
    }
}

// Records the topmost dropped element and does not search below it: its descendants go with it and
// are represented by their ids in the same entry. The walk continues below allowed elements alone.
void FindDropped(const wxXmlNode* element, bool underDefs, std::vector<DroppedElement>& dropped)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        if (IsAllowedElementName(child->GetName())) {
            // Once set, underDefs holds for the whole subtree, since content of a defs is not
            // drawn where it stands.
            FindDropped(child, underDefs || LowerNameOf(child) == "defs", dropped);
            continue;
        }
        // A carried element is skipped together with everything inside it.
        if (IsCarriedElement(child))
            continue;
        DroppedElement entry;
        entry.name = NameOf(child);
        const std::string lower = LowerAscii(entry.name);
        const QualifiedElementName resolved = ResolveElementName(child);
        // The vocabulary stays empty for elements in the SVG namespace, and the code below and
        // UnlinkUnkeptElements use that emptiness as the test for "is SVG".
        if (resolved.uri != kSvgNamespaceUri)
            entry.vocabulary = resolved.uri == "#unbound" ? std::string("an undeclared namespace")
                               : resolved.uri.empty()         ? std::string("no namespace")
                                                              : resolved.uri;
        // What never draws goes silently; another vocabulary's elements (an
        // editor's own notes) are named with their namespace, the rest when
        // it drew where it stood.
        entry.drew = entry.vocabulary.empty() && !DrawsNothing(lower) && !underDefs;
        CollectIds(child, entry.ids);
        // An element that drew nothing is still recorded when it has an id, because references to
        // it must be unlinked. A dropped "title" in the SVG namespace is thus skipped without an
        // id and recorded with one.
        if (entry.drew || !entry.ids.empty() || !entry.vocabulary.empty())
            dropped.push_back(std::move(entry));
    }
}

const char* const kReferenceProperties[] = {"clip-path",  "mask",   "filter", "marker-start", "marker-mid",
                                            "marker-end", "marker", "fill",   "stroke"};

// The dropped identifier a value names through url(#id), if any.
const std::string* NamedDropped(const std::unordered_map<std::string, std::size_t>& owners, std::string_view value)
{
    // Tries each "u" as a possible start and goes on past references to kept ids, so in
    // "url(#kept) url(#gone)" the second is found. The result points at a key inside owners and
    // holds as long as that map is not changed.
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != 'u' && value[at] != 'U')
            continue;
        std::string_view id;
        std::size_t end = 0;
        if (swsvg::MatchUrlReference(value, at, id, end)) {
            const auto found = owners.find(std::string(id));
            if (found != owners.end())
                return &found->first;
        }
    }
    return nullptr;
}

// The map gives, for each lost id, the index of its entry in the dropped list; referenced has one
// flag per entry and is filled in along the way. UnlinkUnkeptElements later reads those flags to
// choose its warnings.
void UnlinkBelow(wxXmlNode* first, const std::unordered_map<std::string, std::size_t>& owners,
                 std::vector<bool>& referenced)
{
    for (wxXmlNode* element = first; element; element = element->GetNext()) {
        if (!IsElement(element))
            continue;
        for (const char* link : {"href", "xlink:href"}) {
            const std::string value = Trimmed(Attr(element, link));
            // The size test comes first, so front() is not called on an empty string, and a bare
            // "#", which names no id, is passed over.
            if (value.size() < 2 || value.front() != '#')
                continue;
            // The map holds ids without the hash, so "#a" is looked up as "a".
            const auto found = owners.find(value.substr(1));
            if (found == owners.end())
                continue;
            referenced[found->second] = true;
            DeleteAllAttributes(element, link);
        }
        for (const char* property : kReferenceProperties) {
            // Read again for each property, so that every round sees the element as the previous
            // rounds left it.
            const wxString style = element->GetAttribute("style", wxString());
            // An inline declaration wins over the attribute of the same name, so the attribute is
            // consulted only when the style gives no value.
            wxString value = sw::FindInlineStyleValue(style, property);
            if (value.empty())
                value = element->GetAttribute(property, wxString());
            const std::string text = Utf8(value);
            const std::string* id = NamedDropped(owners, text);
            if (!id)
                continue;
            // The id is a key taken from this same map, so at() cannot throw here.
            referenced[owners.at(*id)] = true;
            // Wrapped in a string_view so that the comparisons below look at the characters;
            // comparing the bare pointer with a literal would compare addresses.
            const std::string_view name(property);
            // A paint that names nothing draws nothing; a missing clip, mask,
            // filter or marker is simply not applied.
            SetPresentationAttribute(element, property, "none");
            // For paints the "none" has to remain: without it the element would fall back to an
            // inherited paint, or to the black that SVG fills with by default.
            if (name != "fill" && name != "stroke")
                DeleteAllAttributes(element, property);
        }
        UnlinkBelow(element->GetChildren(), owners, referenced);
    }
}

}  // namespace

// m_previous takes the outer scope before the body replaces it, which lets scopes nest. Each scope
// must end on the thread that opened it, in reverse order of opening. A null list silences notes
// until the scope ends, even inside an outer scope that has a list.
ImportWarningScope::ImportWarningScope(ImportWarnings* warnings) : m_warnings(warnings), m_previous(t_scope)
{
    t_scope = this;
}

ImportWarningScope::~ImportWarningScope() { t_scope = m_previous; }

void NoteImportWarning(const wxString& code, const wxString& format, std::vector<wxString> arguments)
{
    ImportWarningScope* scope = t_scope;
    // Outside any scope, or under a scope without a list, the note is dropped, so the cleaning
    // functions can run without anyone collecting warnings.
    if (!scope || !scope->m_warnings)
        return;
    SvgSourceDiagnostic warning;
    warning.severity = SvgSourceSeverity::Warning;
    // Up to 200 warnings are listed in full. The 201st sets m_withheld to 1 and appends the
    // counting entry; the 202nd sets it to 2 and overwrites that entry, so the list stays at 201.
    if (scope->m_warnings->size() < kMaxImportWarnings) {
        warning.code = code;
        SetDiagnosticMessage(warning, format, std::move(arguments));
        scope->m_warnings->push_back(warning);
        return;
    }
    // One last entry counts what is not listed.
    ++scope->m_withheld;
    warning.code = "svg.import.more_warnings";
    SetDiagnosticPlural(warning, "%zu further warning is not listed.", "%zu further warnings are not listed.",
                        scope->m_withheld, {wxString::Format("%zu", scope->m_withheld)});
    // Overwriting back() relies on the counting entry being last, so nothing else may be appended
    // to the list while this scope is counting.
    if (scope->m_withheld == 1)
        scope->m_warnings->push_back(warning);
    else
        scope->m_warnings->back() = warning;
}

bool CssReachesOutside(std::string_view css)
{
    // Escapes decoded and comments blanked first: "u\72l(" is a url( too.
    const std::string copy = CssScanningCopy(css);
    // Every "url" is checked until one leaves the file, so a harmless first reference does not
    // hide a later one.
    for (std::size_t at = copy.find("url"); at != std::string::npos; at = copy.find("url", at + 1)) {
        std::size_t p = at + 3;
        while (p < copy.size() && IsXmlSpace(copy[p]))
            ++p;
        // The letters without an opening parenthesis, as in a plain word, are no reference, and
        // the search moves on.
        if (p >= copy.size() || copy[p] != '(')
            continue;
        ++p;
        while (p < copy.size() && IsXmlSpace(copy[p]))
            ++p;
        if (p < copy.size() && (copy[p] == '"' || copy[p] == '\''))
            ++p;
        // After blanks and one optional quote the target must begin with "#". So url( "#a" ) stays
        // inside, url(a.png) leaves, and a url( cut off at the end of the text counts as leaving
        // too.
        if (p >= copy.size() || copy[p] != '#')
            return true;
    }
    return false;
}

// The result lists removed elements that held ids. References to those ids are still in the tree
// until the list is given to UnlinkUnkeptElements.
std::vector<DroppedElement> RemoveActiveContent(wxXmlNode* root)
{
    std::vector<DroppedElement> removed;
    if (IsElement(root))
        RemoveActiveBelow(root, removed);
    return removed;
}

void RemoveOutsideReferences(wxXmlNode* root)
{
    if (IsElement(root))
        RemoveOutsideReferencesBelow(root);
}

// Judges what lies below the root, not the root itself, and leaves the tree unchanged.
std::vector<DroppedElement> FindUnkeptElements(const wxXmlNode* root)
{
    std::vector<DroppedElement> dropped;
    if (IsElement(root))
        FindDropped(root, false, dropped);
    return dropped;
}

// Works from copied names and ids, not from nodes, so the listed elements may already have been
// deleted.
void UnlinkUnkeptElements(wxXmlNode* root, const std::vector<DroppedElement>& dropped)
{
    if (!IsElement(root) || dropped.empty())
        return;
    std::unordered_map<std::string, std::size_t> owners;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        // emplace keeps the first owner, so when two dropped elements share an id, a reference to
        // it counts for the earlier one.
        for (const std::string& id : dropped[i].ids)
            owners.emplace(id, i);
    }
    std::vector<bool> referenced(dropped.size(), false);
    if (!owners.empty())
        UnlinkBelow(root, owners, referenced);
    // One warning per kind of element, however many of them went.
    std::vector<std::string> named;
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        // Skips what has been reported already, and SVG elements that neither drew nor were
        // referred to. A "title" whose id nobody uses therefore goes silently.
        if (dropped[i].named || (!dropped[i].drew && !referenced[i] && dropped[i].vocabulary.empty()))
            continue;
        if (std::find(named.begin(), named.end(), dropped[i].name) != named.end())
            continue;
        // Noted only after the test above, so a silent element does not use up the warning of a
        // later one with the same name.
        named.push_back(dropped[i].name);
        // A foreign element that something referred to takes the second message instead, because
        // losing it may change how the icon looks.
        if (!dropped[i].vocabulary.empty() && !referenced[i]) {
            NoteImportWarning("svg.import.foreign_element",
                              wxTRANSLATE("Removed the %s element of another vocabulary (%s), which the "
                                          "editor does not keep."),
                              {Wide(dropped[i].name), Wide(dropped[i].vocabulary)});
            continue;
        }
        NoteImportWarning("svg.import.dropped_element",
                          wxTRANSLATE("Removed the %s element, which the editor cannot keep, with every "
                                      "reference to it: the icon may look different."),
                          {Wide(dropped[i].name)});
    }
}

}  // namespace swsvg
