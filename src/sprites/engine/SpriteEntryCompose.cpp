// Writing the edited workspaces of ordinary icons back into a sprite. Each
// edited icon is checked against what the sprite can hold, turned back into
// the entry's element (its attributes, content, private style sheet and
// private ids) and spliced into a copy of the sprite's bytes in place of the
// old element, so every byte outside the edited entries stays as it was. The
// result must load again with the same entries, each still editable.
#include <algorithm>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteGradients.h"
#include "sprites/engine/SpriteMetadata.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/engine/SpriteViewport.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"

namespace swsprite {

namespace {

// Classes that begin with this prefix are treated as the projection's markers. ComposeStyles
// strips them from the edited icon unless a sheet that the sprite keeps still defines such a name.
const char* const kComposeMarkerPrefix = "sw-sprite-source-";
// ComposeStyles puts this attribute on its copies of retained style sheets, with the span index of
// the original as its value. BuildElement then replaces the whole marked element with the original
// bytes, so the attribute stays out of the sprite.
const char* const kRestoreAttribute = "data-quorvel-sprite-restore";
// RetainGradient starts at depth 0 and refuses a depth above this, so a chain of 33 gradients
// passes and the 34th is refused.
inline constexpr std::size_t kMaxRetainDepth = 32;
// Added to the byte estimate of each restored gradient, on top of the length of its own source
// text.
inline constexpr std::size_t kRestoreReserveBytes = 128;

const wxString kInvalidEdit = wxTRANSLATE("The sprite edit has an invalid or repeated entry.");
const wxString kCyclicClosure = wxTRANSLATE("The retained gradient closure is cyclic or exceeds the safe depth limit.");

// The 15 attributes whose values an icon's drawing inherits from the entry
// element, and so travel between the workspace root and the sprite element.
const std::vector<std::string>& ComposeInheritable()
{
    static const std::vector<std::string> names = {
        "fill",           "stroke",           "color",           "fill-opacity",     "stroke-opacity",
        "stroke-width",   "stroke-linecap",   "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray",
        "stroke-dashoffset", "fill-rule",     "clip-rule",       "visibility",       "shape-rendering"};
    return names;
}

// Opacity is not in the list, because it isn't inherited; ComposeOne and BuildRootContext handle
// it separately.
bool ComposeIsInheritable(const std::string& name)
{
    const auto& names = ComposeInheritable();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool ComposeIsGradient(const wxXmlNode* element)
{
    const wxString name = element->GetName();
    return name == "linearGradient" || name == "radialGradient";
}

}  // namespace

// The three parts describe one text: the offsets in spans count bytes in bytes, and the node
// pointers lead into document. A change to the nodes makes spans and bytes stale until
// ComposeReparse runs. The document sits behind a pointer so that moving the tree leaves its nodes
// in place.
struct ComposeTree {
    std::unique_ptr<wxXmlDocument> document = std::make_unique<wxXmlDocument>();
    std::vector<XmlSpan> spans;
    std::string bytes;
    wxXmlNode* Root() const { return document->GetRoot(); }
};

namespace {


// A tree with no element fails without a message of its own; the caller
// puts the generic refusal in its place.
bool ComposeParse(const std::string& bytes, ComposeTree& tree, wxString* error)
{
    // Parsing into a fresh tree leaves the caller's tree unchanged when the text is refused.
    ComposeTree fresh;
    if (bytes.size() > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("The edited sprite exceeds the 16 MiB source limit."));
        return false;
    }
    bool symbolOrView = false;
    if (!ParseSpriteUtf8(bytes, fresh.spans, *fresh.document, symbolOrView, error) || !fresh.document->GetRoot() ||
        fresh.spans.empty())
        return false;
    fresh.bytes = bytes;
    tree = std::move(fresh);
    return true;
}

// Writes the nodes out and parses them again, which brings spans and bytes back in step. Every
// node is replaced, so a pointer taken before the call must be fetched again. The old root is
// detached first, so after a failure the tree has no root and the edit must be given up, as the
// callers do.
bool ComposeReparse(ComposeTree& tree, wxString* error)
{
    const std::string text = SerializeXmlSubtree(tree.document->DetachRoot());
    return !text.empty() && ComposeParse(text, tree, error);
}

std::map<std::string, wxString> ComposeAttributes(const wxXmlNode* element)
{
    std::map<std::string, wxString> attributes;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
        attributes[sw::ToUtf8(a->GetName())] = a->GetValue();
    return attributes;
}

void ComposeSetAttribute(wxXmlNode* element, const std::string& name, const std::string& value)
{
    const wxString key = sw::FromUtf8(name);
    // Deleting first keeps the name unique, since AddAttribute appends without looking for an
    // existing one. The attribute moves to the end of the list.
    element->DeleteAttribute(key);
    element->AddAttribute(key, sw::FromUtf8(value));
}

std::vector<std::string> ComposeClassTokens(const wxXmlNode* element)
{
    return swsvgstyles::SplitClassList(AttributeUtf8(element, "class"));
}

// Repeated tokens keep their first place, so "a b a" becomes "a b". With no token left the
// attribute is removed instead of being written empty.
void ComposeSetClassTokens(wxXmlNode* element, const std::vector<std::string>& tokens)
{
    element->DeleteAttribute("class");
    std::string joined;
    std::set<std::string> seen;
    for (const std::string& token : tokens)
        if (seen.insert(token).second)
            joined += (joined.empty() ? "" : " ") + token;
    if (!joined.empty())
        element->AddAttribute("class", sw::FromUtf8(joined));
}

// The link of a gradient: `href`, else `xlink:href`, else empty.
std::string ComposeLink(const wxXmlNode* element)
{
    // An href that is present but empty still wins over xlink:href.
    if (element->HasAttribute("href"))
        return AttributeUtf8(element, "href");
    return AttributeUtf8(element, "xlink:href");
}

// Accepts "#sky" but not a lone "#". Links with a percent sign, a backslash or white space are
// refused too, because their text might differ from the id they lead to.
bool ComposeIsLocalLink(const std::string& link)
{
    return link.size() > 1 && link[0] == '#' && link.find_first_of("% \\\t\r\n") == std::string::npos;
}

// Every local reference of an element tree: url(#id) in attribute values and
// the targets of "#id" links.
void ComposeCollectReferences(wxXmlNode* root, std::set<std::string>& referenced)
{
    ForEachElement(root, [&](wxXmlNode* element) {
        for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
            const std::string value = sw::ToUtf8(a->GetValue());
            CollectCssUrlIds(value, referenced);
            const wxString name = a->GetName();
            if ((name == "href" || name == "xlink:href") && value.size() > 1 && value[0] == '#')
                referenced.insert(value.substr(1));
        }
    });
}

// Complements ComposeCollectReferences, which reads attribute values and so misses what the text
// of a style element refers to. Code that needs all references has to call both on the same set.
void ComposeCollectRuleReferences(const std::vector<swsvgstyles::Rule>& rules, std::set<std::string>& referenced)
{
    for (const swsvgstyles::Rule& rule : rules)
        for (const swsvgstyles::Declaration& declaration : rule.declarations)
            CollectCssUrlIds(declaration.value, referenced);
}

bool ComposeReadRules(const ComposeTree& tree, std::vector<swsvgstyles::Rule>& rules, wxString* error)
{
    return ParseSpriteStyleSheets(tree.spans, rules, error);
}

std::string ComposeFormatNumber(double value)
{
    std::ostringstream stream;
    // The classic locale keeps the decimal point a period whatever the user's language, and 17
    // digits let a double survive the trip through text: 0.1 is written as 0.10000000000000001.
    stream.imbue(std::locale::classic());
    stream.precision(17);
    stream << value;
    return stream.str();
}

// The next free private form of an id: "-local", then "-local-2" and up.
std::string ComposeLocalId(const std::string& id, std::set<std::string>& known)
{
    // With "sky-local" already known, "sky" becomes "sky-local-2". The result joins the known ids
    // at once, so the next icon of the same call can't receive it again.
    std::string candidate = id + "-local";
    for (std::size_t n = 2; known.count(candidate); ++n)
        candidate = id + "-local-" + std::to_string(n);
    known.insert(candidate);
    return candidate;
}

// Renames element ids and every reference to them.
void ComposeApplyIdRenames(wxXmlNode* root, const std::map<std::string, std::string>& renames)
{
    // Each element is looked up once under its old id, so a new name that happens to be a key as
    // well isn't renamed a second time.
    ForEachElement(root, [&](wxXmlNode* element) {
        const auto found = renames.find(AttributeUtf8(element, "id"));
        if (element->HasAttribute("id") && found != renames.end())
            ComposeSetAttribute(element, "id", found->second);
    });
    RewriteIdReferences(root, renames);
}

}  // namespace

// What the projection said about one of its own classes: the sprite classes
// of the element that carried it, that element's own appearance values and
// the properties the classes of its ancestors declared.
struct ComposeClassContext {
    std::vector<std::string> spriteClasses;
    std::map<std::string, std::string> values;
    std::set<std::string> ancestorProperties;
};

// The baseline facts of one edit that the gradient restore and the id
// conflicts compare against; loaded once, on first need.
struct ComposeWitnesses {
    bool loaded = false;
    // Holds the ids of all baseline elements, not just gradients. RetainGradient uses it to tell a
    // gradient the user deleted from one the workspace never contained.
    std::set<std::string> ids;
    std::map<std::string, std::string> gradientTexts;
    // The canonical text without its link. It shows that a gradient is otherwise unchanged when
    // only its link was rewritten for the workspace.
    std::map<std::string, std::string> gradientHeads;
    std::map<std::string, std::string> links;
};

namespace {

std::string ComposeTextWithoutLink(const wxXmlNode* element)
{
    // Works on a copy so that the element under comparison keeps its link.
    wxXmlNode copy(*element);
    copy.DeleteAttribute("href");
    copy.DeleteAttribute("xlink:href");
    return CanonicalElementText(&copy);
}

}  // namespace

// One call of the composer; everything here lives for that call only.
class EntryComposer {
public:
    // Keeps references and the pointer, so source, model and shared index must outlive the
    // composer. A null sharedSymbol means that no edit is treated as shared.
    EntryComposer(const Source& source, const Source::Impl& model, const std::size_t* sharedSymbol)
        : m_source(source), m(model), m_sharedSymbol(sharedSymbol)
    {
    }

    bool Run(const std::vector<EntryEdit>& edits, wxString& text, wxString* error, Source* loaded);

private:
    // The working state of one changed icon. The icon tree is rewritten step by step, context
    // collects the attributes of the final sprite element, and the gradient members are filled
    // only as far as the steps need them.
    struct Edit {
        std::size_t index = 0;
        bool shared = false;
        const EntryEdit* input = nullptr;
        ComposeTree icon;
        // Read on first use by LoadBaseline and kept, so later steps all compare with the same
        // tree.
        std::optional<ComposeTree> baseline;
        ComposeWitnesses witnesses;
        // Ordered by name, and so the order in which BuildElement writes the attributes.
        std::map<std::string, wxString> context;
        // Maps the span index of a retained style sheet to its exact source bytes.
        std::map<std::size_t, std::string> restoreWitnesses;
        // Retained gradient state.
        std::map<std::string, wxXmlNode*> entryGradients;
        // Gives for each id in entryGradients the span of that same node, which RetainGradient
        // uses to estimate its size.
        std::map<std::string, std::size_t> entryGradientSpans;
        // The ids this entry already has in the sprite. Meeting them again in the edited icon is
        // no conflict.
        std::set<std::string> ownIds;
        std::set<std::string> editedIds;
        // A snapshot taken before any gradient is restored, so ids the user's icon really had can
        // be told from those added by RetainGradient.
        std::set<std::string> editedIdsAtStart;
        std::map<std::string, wxXmlNode*> editedGradients;
        // Gradients whose link has been put back. Their text no longer matches the baseline, so a
        // second visit without this mark would be refused as a link change.
        std::set<std::string> done;
        std::set<std::string> visiting;
        std::size_t elementCount = 0;
        std::size_t textLength = 0;
        // The defs element that receives restored gradients. The icon's document owns it, and the
        // next reparse ends its life.
        wxXmlNode* restoreContainer = nullptr;
        bool changed = false;
    };

    const XmlSpan& EntrySpan(std::size_t index) const { return m.spans[m.entrySpans[index]]; }
    // The bounds are inclusive, so the entry's own span counts as inside.
    bool InsideEntry(const XmlSpan& entry, const XmlSpan& span) const
    {
        return span.openStart >= entry.openStart && span.closeEnd <= entry.closeEnd;
    }

    bool ComposeOne(Edit& edit, wxString* error);
    bool CheckRoot(Edit& edit, wxString* error);
    void BuildRootContext(Edit& edit);
    bool LoadBaseline(Edit& edit, wxString* error);
    bool LoadWitnesses(Edit& edit, wxString* error);
    bool ComposeStyles(Edit& edit, const std::set<std::string>& sharedGradients, bool& preserve, wxString* error);
    bool ComposeSharedGradients(Edit& edit, const std::set<std::string>& sharedGradients, wxString* error);
    bool RetainGradients(Edit& edit, wxString* error);
    bool RetainGradient(Edit& edit, const std::string& id, std::size_t depth, wxString* error);
    bool ResolveIdConflicts(Edit& edit, wxString* error);
    bool BuildElement(Edit& edit, std::string& element, wxString* error);

    const Source& m_source;
    const Source::Impl& m;
    const std::size_t* m_sharedSymbol;
    // Ids of the sprite and of all edited icons, plus every private id given out so far.
    std::set<std::string> m_knownIds;
    // How often an id occurs over all edited icons. A count above 1 marks a conflict even if the
    // sprite itself doesn't have the id.
    std::map<std::string, std::size_t> m_editIdCounts;
    std::set<std::string> m_knownClasses;
    std::set<std::size_t> m_editedEntries;
    // The projected size of the sprite, adjusted after each composed entry so that the limit is
    // noticed before the full text is built.
    std::size_t m_runningSize = 0;
    // Keyed by offsets into the original bytes, so the entries can be composed in any order
    // without shifting one another.
    EditSet m_replacements;
};

// Reads all changed icons first, composes them one by one into m_replacements, then applies the
// replacements together and loads the result. The text and loaded outputs are written only after
// the last check, so a refusal leaves both alone.
bool EntryComposer::Run(const std::vector<EntryEdit>& edits, wxString& text, wxString* error, Source* loaded)
{
    if (edits.empty()) {
        text = m_source.Text();
        if (loaded)
            *loaded = m_source;
        return true;
    }
    m_knownIds = m.ids;
    m_knownClasses = m.classNames;
    for (const auto& [name, users] : m.classUsers)
        m_knownClasses.insert(name);
    m_runningSize = m.sourceBytes.size();

    // Checked over all edits, including those without a change, so a repeated index is refused
    // even if one of the two would be dropped below.
    std::set<std::size_t> indices;
    for (const EntryEdit& edit : edits)
        if (edit.index >= m.entries.size() || !indices.insert(edit.index).second) {
            SetError(error, kInvalidEdit);
            return false;
        }
    // An icon whose workspace still holds its baseline has nothing to write
    // back: its element keeps its bytes.
    std::vector<EntryEdit> changed;
    // An empty base means the caller gave no baseline to compare with, so the edit counts as
    // changed.
    for (const EntryEdit& edit : edits)
        if (edit.edited != edit.base || edit.base.empty())
            changed.push_back(edit);
    if (changed.empty()) {
        text = m_source.Text();
        if (loaded)
            *loaded = m_source;
        return true;
    }

    // Sized once, because each Edit holds a pointer into changed; neither vector may grow after
    // this.
    std::vector<Edit> work(changed.size());
    // A full pass over all icons comes before the first ComposeOne. New ids and class names must
    // avoid those of every edited icon, including the ones composed later.
    for (std::size_t e = 0; e < changed.size(); ++e) {
        Edit& edit = work[e];
        edit.input = &changed[e];
        edit.index = changed[e].index;
        edit.shared = m_sharedSymbol && *m_sharedSymbol == edit.index;
        if (!ComposeParse(sw::ToUtf8(changed[e].edited), edit.icon, error))
            return false;
        ForEachElement(edit.icon.Root(), [&](wxXmlNode* element) {
            if (element->HasAttribute("id")) {
                const std::string id = AttributeUtf8(element, "id");
                m_knownIds.insert(id);
                ++m_editIdCounts[id];
            }
            for (std::string& token : ComposeClassTokens(element))
                m_knownClasses.insert(std::move(token));
        });
        std::vector<swsvgstyles::Rule> rules;
        if (!ComposeReadRules(edit.icon, rules, error))
            return false;
        for (const swsvgstyles::Rule& rule : rules)
            m_knownClasses.insert(rule.className);
    }
    for (Edit& edit : work)
        if (!ComposeOne(edit, error))
            return false;

    std::string composed = ApplyEditSet(m.sourceBytes, m_replacements);
    // Taken now because the bytes are moved into the reload below.
    const std::size_t composedSize = composed.size();
    // The bytes are strict UTF-8 (the sprite's own bytes and serialised
    // toolkit text), so the text is made once and the bytes are checked as
    // they stand.
    wxString composedText = sw::FromUtf8(composed);
    Source reloaded;
    if (composedSize > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("The edited sprite exceeds the 16 MiB source limit."));
        return false;
    }
    // The reload's own reason (a limit, a parse error) says more than the
    // general refusal, so it goes after it.
    wxString reason;
    if (reloaded.LoadOwnedUtf8(std::move(composed), &reason) != Source::LoadResult::Loaded ||
        reloaded.Entries().size() != m.entries.size()) {
        const char* const refusal =
            wxTRANSLATE("The edited sprite could not be validated without changing its structure.");
        SetError(error, reason.empty() ? wxString(refusal)
                                       : ComposedText(sw::TextNote(SW_TEXT("The edited sprite could not be validated "
                                                                           "without changing its structure. {reason}"))
                                                          .Part("reason", ReasonNote(reason))));
        return false;
    }
    // The shared symbol only has to stay previewable, as it needn't be editable for this
    // operation; the other edited entries must still be editable. Entries are matched by position,
    // which the equal count above allows.
    for (const Edit& edit : work) {
        const Entry& entry = reloaded.Entries()[edit.index];
        if (!(edit.shared ? entry.previewable : entry.editable)) {
            SetError(error, ComposedText(sw::TextNote(SW_TEXT("The edited icon introduces unsupported or shared "
                                                              "content: {reason}"))
                                             .Part("reason", ReasonNote(entry.reason))));
            return false;
        }
    }
    text.swap(composedText);
    if (loaded)
        *loaded = std::move(reloaded);
    return true;
}

// Also settles the icon's gradients: FreezeGradientCopies may rewrite the tree, in which case it
// is parsed again. Pointers into the icon must therefore be taken after this call, which is why
// ComposeOne builds the root context next.
bool EntryComposer::CheckRoot(Edit& edit, wxString* error)
{
    wxXmlNode* root = edit.icon.Root();
    if (QualifiedName(root) != "svg") {
        SetError(error, wxTRANSLATE("The edited icon must have an svg root element."));
        return false;
    }
    if (!IsSvgNamespaceElement(root)) {
        SetError(error, wxTRANSLATE("The edited icon must use the SVG namespace."));
        return false;
    }
    // Gradients are resolved against the icon as it was given before anything
    // moves them into another context.
    wxXmlNode frozenSource(*root);
    ElementsById byId;
    ForEachElement(&frozenSource, [&byId](wxXmlNode* element) {
        if (element->HasAttribute("id"))
            byId.emplace(AttributeUtf8(element, "id"), element);
    });
    bool frozen = false;
    if (!FreezeGradientCopies(root, byId, error, &frozen))
        return false;
    if (frozen && !ComposeReparse(edit.icon, error)) {
        SetError(error, wxTRANSLATE("The edited icon could not be validated safely."));
        return false;
    }
    // The reparse may have replaced every node, so the root is fetched again.
    root = edit.icon.Root();
    const Entry& entry = m.entries[edit.index];
    if (root->GetAttribute("id") != entry.id) {
        SetError(error, wxTRANSLATE("Changing a sprite's public SVG ID requires the sprite rename command."));
        return false;
    }
    std::vector<double> box;
    if (!ParseNumberList(AttributeUtf8(root, "viewBox"), box) || box.size() != 4 || !(box[2] > 0) || !(box[3] > 0)) {
        SetError(error, wxTRANSLATE("An edited sprite icon must retain a finite positive viewBox."));
        return false;
    }
    return true;
}

// Starts from the attributes of the sprite element, which keeps those the workspace says nothing
// about. ComposeOne then lays the workspace root's attributes over them.
void EntryComposer::BuildRootContext(Edit& edit)
{
    const wxXmlNode* element = EntrySpan(edit.index).node;
    const wxXmlNode* root = edit.icon.Root();
    edit.context = ComposeAttributes(element);
    std::map<std::string, wxString>& context = edit.context;
    context.erase("enable-background");
    const auto style = context.find("style");
    if (style != context.end() && StyleHoldsOnlyEnableBackground(sw::ToUtf8(style->second)))
        context.erase(style);
    // These two follow the workspace root exactly, so removing one there removes it from the
    // sprite element as well.
    for (const char* name : {"viewBox", "preserveAspectRatio"}) {
        if (root->HasAttribute(name))
            context[name] = root->GetAttribute(name);
        else
            context.erase(name);
    }
    // Opacity removed in the workspace must go here, because the loop in ComposeOne only adds what
    // the root still has.
    if (!root->HasAttribute("opacity"))
        context.erase("opacity");
}

// Uses the baseline the caller passed, or derives one from the source when it is empty. A shared
// symbol gets the static projection and any other entry its editing source.
bool EntryComposer::LoadBaseline(Edit& edit, wxString* error)
{
    if (edit.baseline)
        return true;
    wxString text = edit.input->base;
    if (text.empty()) {
        const bool built = edit.shared ? m_source.BuildStaticProjection(edit.index, text, error)
                                       : m_source.BuildEntrySource(edit.index, text, error);
        if (!built)
            return false;
    }
    ComposeTree tree;
    if (!ComposeParse(sw::ToUtf8(text), tree, error)) {
        SetError(error, wxTRANSLATE("The sprite icon's editing baseline could not be read."));
        return false;
    }
    edit.baseline = std::move(tree);
    return true;
}

// The baseline is loaded first and scanned once. If an id occurs on several gradients, the three
// maps all describe the one visited first.
bool EntryComposer::LoadWitnesses(Edit& edit, wxString* error)
{
    if (edit.witnesses.loaded)
        return true;
    if (!LoadBaseline(edit, error))
        return false;
    ComposeWitnesses& w = edit.witnesses;
    ForEachElement(edit.baseline->Root(), [&w](wxXmlNode* element) {
        if (!element->HasAttribute("id"))
            return;
        const std::string id = AttributeUtf8(element, "id");
        w.ids.insert(id);
        if (ComposeIsGradient(element) && !w.gradientTexts.count(id)) {
            w.gradientTexts[id] = CanonicalElementText(element);
            w.gradientHeads[id] = ComposeTextWithoutLink(element);
            w.links[id] = ComposeLink(element);
        }
    });
    w.loaded = true;
    return true;
}

// The steps depend on each other: the root is checked before its context is read, styles decide
// whether gradients are retained, and id conflicts are resolved after retained gradients have
// brought in their own ids. BuildElement comes last because it turns the finished tree into bytes.
bool EntryComposer::ComposeOne(Edit& edit, wxString* error)
{
    if (edit.index >= m.entries.size() || !m_editedEntries.insert(edit.index).second) {
        SetError(error, kInvalidEdit);
        return false;
    }
    const Entry& entry = m.entries[edit.index];
    if (!entry.editable && !edit.shared) {
        SetError(error, entry.reason.empty()
                            ? wxString(wxTRANSLATE("This sprite entry is protected and cannot be edited."))
                            : entry.reason);
        return false;
    }
    if (!CheckRoot(edit, error))
        return false;

    BuildRootContext(edit);
    // Every root attribute is either carried over, passed over or refused. For example, fill is
    // carried, width is passed over since the viewBox defines the canvas, and transform is
    // refused, because dropping it unnoticed would change the picture.
    for (const wxXmlAttribute* a = edit.icon.Root()->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = sw::ToUtf8(a->GetName());
        static const std::set<std::string> passedOver = {
            "id", "xmlns", "version", "viewBox", "width", "height", "preserveAspectRatio", "xml:space",
            "xml:lang", "lang", "enable-background"};
        if (name.rfind("xmlns:", 0) == 0) {
            // A declaration the sprite already makes above the entry with the
            // same value adds nothing to the element.
            bool inherited = false;
            for (const wxXmlNode* up = EntrySpan(edit.index).node->GetParent();
                 up && up->GetType() == wxXML_ELEMENT_NODE && !inherited; up = up->GetParent())
                if (up->HasAttribute(a->GetName()))
                    inherited = up->GetAttribute(a->GetName()) == a->GetValue();
            // An element that already has this declaration keeps one, with the workspace's value.
            if (!inherited || edit.context.count(name))
                edit.context[name] = a->GetValue();
        } else if (ComposeIsInheritable(name) || name == "opacity" || name == "overflow" || name == "class" ||
                   name.rfind("data-", 0) == 0 || name.rfind("aria-", 0) == 0 || name == "role") {
            edit.context[name] = a->GetValue();
        } else if (!passedOver.count(name)) {
            SetError(error,
                     wxTRANSLATE("The edited icon introduces unsupported root context that cannot be saved safely."));
            return false;
        }
    }
    if (!LoadBaseline(edit, error))
        return false;

    // The shared gradients this icon paints with, with the closures of those
    // its baseline names.
    std::set<std::string> sharedGradients;
    if (edit.index < m.entrySharedGradients.size())
        sharedGradients = m.entrySharedGradients[edit.index];
    // The baseline may name shared gradients that the per-entry list doesn't, so each one found
    // here adds itself and the gradients in its closure.
    ForEachElement(edit.baseline->Root(), [&](wxXmlNode* element) {
        if (!ComposeIsGradient(element))
            return;
        const auto closure = m.sharedGradients.find(AttributeUtf8(element, "id"));
        if (closure != m.sharedGradients.end()) {
            sharedGradients.insert(closure->first);
            sharedGradients.insert(closure->second.begin(), closure->second.end());
        }
    });

    // Set by ComposeStyles when the authored sheets stay in place; only then are the entry's
    // original gradients restored.
    bool preserve = false;
    std::vector<swsvgstyles::Rule> editedRules;
    if (!ComposeReadRules(edit.icon, editedRules, error))
        return false;
    if (!editedRules.empty() || !m.styleSheets.empty()) {
        if (!ComposeStyles(edit, sharedGradients, preserve, error))
            return false;
    } else {
        // With no style sheet on either side, the class list is plain data. Erasing first makes a
        // class list removed in the workspace disappear from the sprite too.
        edit.context.erase("class");
        if (edit.icon.Root()->HasAttribute("class"))
            edit.context["class"] = edit.icon.Root()->GetAttribute("class");
    }
    if (!sharedGradients.empty() && !ComposeSharedGradients(edit, sharedGradients, error))
        return false;

    const XmlSpan& entrySpan = EntrySpan(edit.index);
    // Spans stand in document order, so the entry's elements are the run from its own span up to
    // the first that opens at or after its end. The const_cast only serves helpers that take a
    // mutable node; the sprite's model must not be changed through these pointers.
    for (std::size_t s = m.entrySpans[edit.index]; s < m.spans.size() && m.spans[s].openStart < entrySpan.closeEnd;
         ++s) {
        const wxXmlNode* node = m.spans[s].node;
        if (!node || !node->HasAttribute("id"))
            continue;
        const std::string id = AttributeUtf8(node, "id");
        edit.ownIds.insert(id);
        if (ComposeIsGradient(node) && edit.entryGradients.emplace(id, const_cast<wxXmlNode*>(node)).second)
            edit.entryGradientSpans[id] = s;
    }
    if (preserve && !RetainGradients(edit, error))
        return false;
    if (!ResolveIdConflicts(edit, error))
        return false;

    std::string element;
    if (!BuildElement(edit, element, error))
        return false;
    const std::size_t oldLength = entrySpan.closeEnd - entrySpan.openStart;
    // A sprite of 1000 bytes whose 200-byte entry becomes 260 bytes counts as 1060. The minimum
    // keeps the unsigned subtraction from wrapping.
    m_runningSize = m_runningSize + element.size() - std::min(oldLength, m_runningSize + element.size());
    if (m_runningSize > kMaxSpriteBytes) {
        SetError(error, wxTRANSLATE("The edited sprite exceeds the 16 MiB source limit."));
        return false;
    }
    m_replacements[entrySpan.openStart] = {oldLength, element};
    return true;
}

// Takes one of two main routes. If nothing about the style changed and no private sheet is
// involved, or the authored sheets can be preserved, rule values move into attributes and the
// workspace sheet goes away. Otherwise edited rules get new class names and one private sheet.
// Where the entry holds authored sheets, the sprite's own class names and the retained sheets are
// then put back. Both routes end in a reparse.
bool EntryComposer::ComposeStyles(Edit& edit, const std::set<std::string>& sharedGradients, bool& preserve,
                                  wxString* error)
{
    std::vector<swsvgstyles::Rule> editedRules;
    std::vector<swsvgstyles::Rule> baselineRules;
    if (!ComposeReadRules(edit.icon, editedRules, error) || !ComposeReadRules(*edit.baseline, baselineRules, error))
        return false;
    // Compares the rules in formatted form, so a different layout of the same declarations doesn't
    // count as a change.
    const bool styleUnchanged =
        swsvgstyles::FormatStyleSheet(editedRules) == swsvgstyles::FormatStyleSheet(baselineRules);

    wxString projectionText;
    // Filled by the projection: the key is a class in the workspace, the value the sprite class it
    // stands for, or empty if there is none.
    std::map<std::string, std::string> classMap;
    if (!m_source.BuildStaticProjection(edit.index, projectionText, error, &classMap))
        return false;
    ComposeTree projection;
    std::vector<swsvgstyles::Rule> projectionRules;
    if (!ComposeParse(sw::ToUtf8(projectionText), projection, error) ||
        !ComposeReadRules(projection, projectionRules, error)) {
        SetError(error, wxTRANSLATE("The sprite icon's projection could not be read."));
        return false;
    }
    std::map<std::string, std::set<std::string>> ruleProperties;
    for (const swsvgstyles::Rule& rule : projectionRules)
        for (const swsvgstyles::Declaration& declaration : rule.declarations)
            ruleProperties[rule.className].insert(declaration.name);

    // Built from the fresh projection rather than the edited icon, so it tells what each class
    // meant before the user changed anything.
    std::map<std::string, ComposeClassContext> contexts;
    const auto isSpriteClass = [this](const std::string& token) {
        return m.classNames.count(token) || m.classUsers.count(token);
    };
    // The inherited set is passed by value, so the properties of one branch don't reach its
    // siblings. An element's own classes are added only after its context is recorded, which
    // limits ancestorProperties to what comes from above.
    const std::function<void(wxXmlNode*, std::set<std::string>)> visit = [&](wxXmlNode* element,
                                                                             std::set<std::string> inherited) {
        const std::vector<std::string> tokens = ComposeClassTokens(element);
        std::vector<std::string> spriteClasses;
        for (const std::string& token : tokens) {
            const auto mapped = classMap.find(token);
            // A mapped class is translated to its sprite name. An unmapped one is kept only if it
            // is a marker or a name the sprite knows.
            if (mapped != classMap.end()) {
                if (!mapped->second.empty())
                    spriteClasses.push_back(mapped->second);
            } else if (token.rfind(kComposeMarkerPrefix, 0) == 0 || isSpriteClass(token)) {
                spriteClasses.push_back(token);
            }
        }
        for (const std::string& token : tokens) {
            if (token.rfind(kComposeMarkerPrefix, 0) == 0 || isSpriteClass(token))
                continue;
            ComposeClassContext& context = contexts[token];
            context.spriteClasses = spriteClasses;
            for (const std::string& name : ComposeInheritable())
                if (HasAttribute(element, name.c_str()))
                    context.values[name] = AttributeUtf8(element, name.c_str());
            if (HasAttribute(element, "opacity"))
                context.values["opacity"] = AttributeUtf8(element, "opacity");
            context.ancestorProperties.insert(inherited.begin(), inherited.end());
        }
        for (const std::string& token : tokens) {
            const auto properties = ruleProperties.find(token);
            if (properties != ruleProperties.end())
                inherited.insert(properties->second.begin(), properties->second.end());
        }
        for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                visit(child, inherited);
    };
    visit(projection.Root(), {});

    // Removing or adding a shared gradient counts as a change as well, because the two maps then
    // differ in their keys.
    bool sharedChanged = false;
    if (!sharedGradients.empty()) {
        const auto sharedTexts = [&sharedGradients](wxXmlNode* root) {
            std::map<std::string, std::string> texts;
            ForEachElement(root, [&](wxXmlNode* element) {
                const std::string id = AttributeUtf8(element, "id");
                if (ComposeIsGradient(element) && sharedGradients.count(id) && !texts.count(id))
                    texts[id] = CanonicalElementText(element);
            });
            return texts;
        };
        sharedChanged = sharedTexts(edit.baseline->Root()) != sharedTexts(edit.icon.Root());
    }
    // A single class without a sprite counterpart rules out preserving, since there would be no
    // sprite class to put back for it.
    const bool unmapped = std::any_of(classMap.begin(), classMap.end(),
                                      [](const auto& entry) { return entry.second.empty(); });

    const XmlSpan& entrySpan = EntrySpan(edit.index);
    std::vector<std::size_t> entrySheets;
    // A sheet marked local is private to its entry; any other sheet inside the entry is authored
    // content that has to survive.
    bool hasAuthored = false;
    bool hasPrivate = false;
    for (std::size_t s = 0; s < m.styleSheets.size(); ++s)
        if (InsideEntry(entrySpan, m.spans[m.styleSheets[s].span])) {
            entrySheets.push_back(s);
            (m.styleSheets[s].local ? hasPrivate : hasAuthored) = true;
        }
    preserve = hasAuthored && styleUnchanged && !sharedChanged && !unmapped;

    // Authored sheets are always kept. A private one is kept when preserving, or when an element
    // outside this entry uses one of its classes and would otherwise lose its appearance.
    std::vector<std::size_t> retained;
    if (hasAuthored) {
        for (std::size_t s : entrySheets) {
            const SpriteStyleSheet& sheet = m.styleSheets[s];
            bool keep = preserve || !sheet.local;
            if (!keep)
                for (const swsvgstyles::Rule& rule : sheet.rules) {
                    const auto users = m.classUsers.find(rule.className);
                    if (users == m.classUsers.end())
                        continue;
                    for (std::size_t user : users->second)
                        if (user < m.spans.size() && !InsideEntry(entrySpan, m.spans[user]))
                            keep = true;
                }
            if (keep)
                retained.push_back(s);
        }
    }
    const auto retainedSheet = [&](std::size_t sheet) {
        return std::find(retained.begin(), retained.end(), sheet) != retained.end();
    };
    // A class the composed sprite still defines: not one of this entry's
    // private sheets that is dropped.
    const auto stillDefined = [&](const std::string& name) {
        const auto rule = m.classRules.find(name);
        if (rule == m.classRules.end())
            return false;
        // The class rule gives a sheet index and a rule index. Sheets outside this entry are
        // untouched by the edit, so their classes always count as defined.
        const std::size_t sheet = rule->second.first;
        const bool inEntry = std::find(entrySheets.begin(), entrySheets.end(), sheet) != entrySheets.end();
        return !(inEntry && m.styleSheets[sheet].local && !retainedSheet(sheet));
    };

    // Among class rules of equal specificity the later one wins. A sheet that starts after this
    // entry and styles a class of the artwork would therefore beat the new private rule, so the
    // edit is refused instead of showing the wrong appearance.
    if (!styleUnchanged || sharedChanged) {
        for (const auto& [token, context] : contexts)
            for (const std::string& name : context.spriteClasses) {
                const auto rule = m.classRules.find(name);
                if (rule == m.classRules.end())
                    continue;
                const SpriteStyleSheet& sheet = m.styleSheets[rule->second.first];
                if ((!sheet.local || hasAuthored) && m.spans[sheet.span].openStart >= entrySpan.closeEnd) {
                    SetError(error,
                             wxTRANSLATE("A later document-global class would override this private appearance change; "
                                         "this cascade remains protected."));
                    return false;
                }
            }
    }

    wxXmlNode* root = edit.icon.Root();
    // Nothing in the rules has changed here, so their values can be written directly on the
    // elements.
    if (preserve || (styleUnchanged && !sharedChanged && !unmapped && !hasPrivate)) {
        std::map<std::string, const swsvgstyles::Rule*> byClass;
        for (const swsvgstyles::Rule& rule : editedRules)
            byClass.emplace(rule.className, &rule);
        ForEachElement(root, [&](wxXmlNode* element) {
            if (element->GetName() == "style")
                return;
            const std::vector<std::string> tokens = ComposeClassTokens(element);
            // Declarations are written in the order of the class tokens, and a later token
            // overwrites an earlier one for the same property.
            for (const std::string& token : tokens) {
                const auto rule = byClass.find(token);
                if (rule != byClass.end())
                    for (const swsvgstyles::Declaration& declaration : rule->second->declarations)
                        ComposeSetAttribute(element, declaration.name, declaration.value);
            }
            // Where a class of an ancestor declares a property, the element's own value from the
            // projection is written back. This follows the rule declarations so that it has the
            // last word.
            for (const std::string& token : tokens) {
                const auto context = contexts.find(token);
                if (context == contexts.end())
                    continue;
                for (const std::string& property : context->second.ancestorProperties) {
                    const auto value = context->second.values.find(property);
                    if (value != context->second.values.end())
                        ComposeSetAttribute(element, property, value->second);
                }
            }
            // Only classes without a workspace rule and without a projection context stay as they
            // are. The sprite's names are added again below, first those the class map translates
            // and then, when preserving, those recorded in the contexts.
            std::vector<std::string> kept;
            for (const std::string& token : tokens)
                if (!byClass.count(token) && !contexts.count(token))
                    kept.push_back(token);
            if (hasAuthored)
                for (const std::string& token : tokens) {
                    const auto mapped = classMap.find(token);
                    if (mapped != classMap.end() && !mapped->second.empty())
                        kept.push_back(mapped->second);
                }
            if (preserve)
                for (const std::string& token : tokens) {
                    const auto context = contexts.find(token);
                    if (context != contexts.end())
                        for (const std::string& name : context->second.spriteClasses)
                            if (stillDefined(name))
                                kept.push_back(name);
                }
            ComposeSetClassTokens(element, kept);
        });
        // The sheet can go only now that the elements carry its values.
        RemoveStyleNodes(root);
    } else if (!editedRules.empty()) {
        // Each edited rule ends up in one of two places: a class the sprite already defines in the
        // same way, or a new private class in remaining.
        std::map<std::string, std::string> renames;
        std::vector<swsvgstyles::Rule> remaining;
        std::map<std::string, const swsvgstyles::Rule*> baselineByClass;
        for (const swsvgstyles::Rule& rule : baselineRules)
            baselineByClass.emplace(rule.className, &rule);
        const auto sameDeclarations = [](const swsvgstyles::Rule& a, const swsvgstyles::Rule& b) {
            return swsvgstyles::FormatDeclarations(a.declarations) == swsvgstyles::FormatDeclarations(b.declarations);
        };
        for (const swsvgstyles::Rule& rule : editedRules) {
            // A rule that equals both its baseline and the authored sprite rule isn't duplicated;
            // its elements return to the sprite class. This is skipped when a shared gradient
            // changed, because the rule may paint with one that is about to get a new id.
            if (hasAuthored && !sharedChanged) {
                const auto mapped = classMap.find(rule.className);
                const auto spriteRule = mapped == classMap.end() ? m.classRules.end() : m.classRules.find(mapped->second);
                const auto baselineRule = baselineByClass.find(rule.className);
                if (spriteRule != m.classRules.end() && !m.styleSheets[spriteRule->second.first].local &&
                    baselineRule != baselineByClass.end() && sameDeclarations(*baselineRule->second, rule) &&
                    sameDeclarations(m.styleSheets[spriteRule->second.first].rules[spriteRule->second.second], rule)) {
                    renames[rule.className] = mapped->second;
                    continue;
                }
            }
            swsvgstyles::Rule copy = rule;
            // The name must be new to the sprite and to all edited icons, as class selectors apply
            // to the whole document.
            copy.className = NewStyleClassName(m_knownClasses);
            if (!CssDeclarations(copy.declarations, error))
                return false;
            renames[rule.className] = copy.className;
            remaining.push_back(std::move(copy));
        }
        RenameClasses(root, renames);
        RemoveStyleNodes(root);
        if (!remaining.empty()) {
            auto* sheet = new wxXmlNode(wxXML_ELEMENT_NODE, "style");
            sheet->AddAttribute("type", "text/css");
            // Marks the sheet as private to the entry, so that a later edit may replace it.
            sheet->AddAttribute("data-quorvel-sprite-local", "1");
            sheet->AddChild(
                new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(swsvgstyles::FormatStyleSheet(remaining))));
            if (root->GetChildren())
                root->InsertChild(sheet, root->GetChildren());
            else
                root->AddChild(sheet);
        }
    }

    // An authored sheet selects by the sprite's class names, so these are added next to the
    // workspace tokens. The workspace tokens are still needed for the lookup and are stripped
    // further down.
    if (hasAuthored) {
        ForEachElement(root, [&](wxXmlNode* element) {
            std::vector<std::string> tokens = ComposeClassTokens(element);
            const std::vector<std::string> original = tokens;
            for (const std::string& token : original) {
                const auto context = contexts.find(token);
                if (context != contexts.end())
                    for (const std::string& name : context->second.spriteClasses)
                        if (stillDefined(name))
                            tokens.push_back(name);
            }
            if (tokens != original)
                ComposeSetClassTokens(element, tokens);
        });
        // The insertion point is fixed before the loop. Inserting sheets A and B before the
        // private sheet P gives A, B, P, so the retained sheets keep their order and the private
        // rules come last and win.
        wxXmlNode* before = root->GetChildren();
        for (std::size_t s : retained) {
            const XmlSpan& span = m.spans[m.styleSheets[s].span];
            auto* copy = new wxXmlNode(*span.node);
            copy->AddAttribute(kRestoreAttribute, sw::FromUtf8(std::to_string(m.styleSheets[s].span)));
            if (before)
                root->InsertChild(copy, before);
            else
                root->AddChild(copy);
            // The copy only holds the place of the sheet. The bytes kept here replace it in
            // BuildElement, so its original formatting survives.
            edit.restoreWitnesses[m.styleSheets[s].span] =
                m.sourceBytes.substr(span.openStart, span.closeEnd - span.openStart);
        }
    }
    // The projection's own marker classes only tell edited elements apart;
    // a marker-shaped name stays only where a selector of the sprite's
    // sheets still names it.
    const auto privateMarker = [&](const std::string& token) {
        return token.rfind(kComposeMarkerPrefix, 0) == 0 && !stillDefined(token);
    };
    ForEachElement(root, [&](wxXmlNode* element) {
        std::vector<std::string> tokens = ComposeClassTokens(element);
        const std::size_t before = tokens.size();
        tokens.erase(std::remove_if(tokens.begin(), tokens.end(),
                                    [&](const std::string& token) {
                                        return contexts.count(token) > 0 || privateMarker(token);
                                    }),
                     tokens.end());
        if (tokens.size() != before)
            ComposeSetClassTokens(element, tokens);
    });
    // The earlier class value came from the root before its tokens were translated, so it is read
    // again from the finished root.
    edit.context.erase("class");
    if (root->HasAttribute("class"))
        edit.context["class"] = root->GetAttribute("class");
    if (!ComposeReparse(edit.icon, error)) {
        SetError(error, wxTRANSLATE("The edited icon could not be validated safely."));
        return false;
    }
    return true;
}

// The workspace holds copies of gradients that live elsewhere in the sprite. Unchanged copies are
// taken out, so the icon keeps using the shared ones. If any was changed, the copies stay under
// private ids, and the other icons that share the originals keep their look.
bool EntryComposer::ComposeSharedGradients(Edit& edit, const std::set<std::string>& sharedGradients, wxString* error)
{
    if (!LoadBaseline(edit, error))
        return false;
    const auto collect = [&sharedGradients](wxXmlNode* root) {
        std::map<std::string, wxXmlNode*> found;
        ForEachElement(root, [&](wxXmlNode* element) {
            const std::string id = AttributeUtf8(element, "id");
            if (ComposeIsGradient(element) && sharedGradients.count(id))
                found.emplace(id, element);
        });
        return found;
    };
    const std::map<std::string, wxXmlNode*> baselineShared = collect(edit.baseline->Root());
    const std::map<std::string, wxXmlNode*> editedShared = collect(edit.icon.Root());
    std::set<std::string> referenced;
    ComposeCollectReferences(edit.icon.Root(), referenced);
    std::vector<swsvgstyles::Rule> rules;
    if (!ComposeReadRules(edit.icon, rules, error))
        return false;
    ComposeCollectRuleReferences(rules, referenced);
    // A deleted shared gradient is refused only while the artwork still refers to it, since the
    // reference would silently lead to the sprite's original.
    for (const auto& [id, element] : baselineShared)
        if (!editedShared.count(id) && referenced.count(id)) {
            SetError(error,
                     wxTRANSLATE("The edited icon removed a shared gradient that its artwork still references."));
            return false;
        }
    bool changed = false;
    // One changed gradient makes the whole set private, so links between the gradients keep
    // leading to copies inside this icon.
    for (const auto& [id, element] : editedShared) {
        const auto original = baselineShared.find(id);
        if (original == baselineShared.end() ||
            CanonicalElementText(original->second) != CanonicalElementText(element))
            changed = true;
    }
    wxXmlNode* root = edit.icon.Root();
    if (changed) {
        std::map<std::string, std::string> renames;
        // Ids of child elements are renamed as well, because they would collide with the originals
        // just like the gradient's own id. A changed "sky" becomes "sky-local".
        for (const auto& [id, gradient] : editedShared)
            ForEachElement(gradient, [&](wxXmlNode* element) {
                if (!element->HasAttribute("id"))
                    return;
                const std::string old = AttributeUtf8(element, "id");
                if (!renames.count(old))
                    renames[old] = ComposeLocalId(old, m_knownIds);
            });
        ComposeApplyIdRenames(root, renames);
    } else {
        for (const auto& [id, gradient] : editedShared)
            if (wxXmlNode* parent = gradient->GetParent()) {
                // RemoveChild only detaches the node, so it has to be deleted here.
                parent->RemoveChild(gradient);
                delete gradient;
            }
    }
    if (!ComposeReparse(edit.icon, error)) {
        SetError(error, wxTRANSLATE("The edited icon could not be validated safely."));
        return false;
    }
    // The context was filled before the renaming. A root fill such as url(#sky) now reads
    // url(#sky-local), so the paint attributes are copied again.
    for (const std::string& name : ComposeInheritable()) {
        const wxXmlNode* edited = edit.icon.Root();
        if (HasAttribute(edited, name.c_str()))
            edit.context[name] = edited->GetAttribute(sw::FromUtf8(name));
    }
    return true;
}

// Brings back gradient definitions of the entry that the workspace left out or rewrote. The first
// loop covers what the artwork paints with, the second the gradients present on both sides whose
// link differs from the sprite or the baseline.
bool EntryComposer::RetainGradients(Edit& edit, wxString* error)
{
    if (!LoadWitnesses(edit, error))
        return false;
    wxXmlNode* root = edit.icon.Root();
    ForEachElement(root, [&](wxXmlNode* element) {
        ++edit.elementCount;
        if (!element->HasAttribute("id"))
            return;
        const std::string id = AttributeUtf8(element, "id");
        edit.editedIds.insert(id);
        if (ComposeIsGradient(element))
            edit.editedGradients.emplace(id, element);
    });
    // Has to be copied before the first RetainGradient call, which adds ids to editedIds.
    edit.editedIdsAtStart = edit.editedIds;
    edit.textLength = edit.icon.bytes.size();

    std::set<std::string> referenced;
    ForEachElement(root, [&](wxXmlNode* element) {
        for (const std::string& name : ComposeInheritable())
            if (HasAttribute(element, name.c_str()))
                CollectCssUrlIds(AttributeUtf8(element, name.c_str()), referenced);
        // Plain paint declarations reference gradients as the attributes do.
        if (HasAttribute(element, "style"))
            CollectCssUrlIds(AttributeUtf8(element, "style"), referenced);
    });
    std::vector<swsvgstyles::Rule> rules;
    if (!ComposeReadRules(edit.icon, rules, error))
        return false;
    ComposeCollectRuleReferences(rules, referenced);
    for (const std::string& id : referenced)
        if (edit.entryGradients.count(id) && !RetainGradient(edit, id, 0, error))
            return false;
    // Catches links that no paint refers to directly. A gradient whose link is the same in the
    // icon, the sprite and the baseline needs no work.
    for (const auto& [id, spriteElement] : edit.entryGradients) {
        const auto edited = edit.editedGradients.find(id);
        if (edited == edit.editedGradients.end() || !edit.witnesses.gradientTexts.count(id))
            continue;
        const std::string link = ComposeLink(edited->second);
        if (link == ComposeLink(spriteElement) && link == edit.witnesses.links[id])
            continue;
        if (!RetainGradient(edit, id, 0, error))
            return false;
    }
    // After this reparse editedGradients and restoreContainer point to deleted nodes and must not
    // be used again for this edit.
    if ((edit.restoreContainer || edit.changed) && !ComposeReparse(edit.icon, error)) {
        SetError(error, wxTRANSLATE("The edited icon could not be validated safely."));
        return false;
    }
    return true;
}

// Makes sure that id is defined in the icon as the sprite defines it, together with the gradients
// it links to. It either accepts what is there, restores the link of an edited gradient, or copies
// a definition from the sprite. The target of a link is handled first by recursion.
bool EntryComposer::RetainGradient(Edit& edit, const std::string& id, std::size_t depth, wxString* error)
{
    const auto spriteFound = edit.entryGradients.find(id);
    // An id outside the entry's gradients is acceptable if the icon defines it or the sprite
    // shares it; otherwise the link would lead nowhere.
    if (spriteFound == edit.entryGradients.end()) {
        if (edit.editedIds.count(id) || m.sharedGradients.count(id))
            return true;
        SetError(error, wxTRANSLATE("A retained gradient dependency has no qualified source definition."));
        return false;
    }
    wxXmlNode* spriteElement = spriteFound->second;
    const auto editedFound = edit.editedGradients.find(id);
    const bool isEdited = editedFound != edit.editedGradients.end();
    if (edit.editedIds.count(id) && !isEdited) {
        SetError(error, wxTRANSLATE("A retained gradient identifier belongs to different edited content."));
        return false;
    }
    if (edit.done.count(id))
        return true;
    ComposeWitnesses& w = edit.witnesses;
    // The baseline had this gradient and the icon no longer does, so the user deleted it.
    // Restoring it would undo that choice unasked.
    if (!isEdited) {
        if (w.ids.count(id)) {
            SetError(
                error,
                wxTRANSLATE("A gradient removed from the editing baseline is still referenced; it cannot be restored "
                            "implicitly."));
            return false;
        }
    } else {
        // Not in the baseline means it is either the user's own or a copy restored earlier in this
        // run. Both are complete, so nothing needs to be done.
        const auto baselineText = w.gradientTexts.find(id);
        if (baselineText == w.gradientTexts.end())
            return true;
        // Edited stops are fine as long as the link is the one from the baseline. If that link
        // also matches the sprite, the user's version stands as it is; if not, the relinking
        // branch below decides.
        if (CanonicalElementText(editedFound->second) != baselineText->second) {
            const std::string link = ComposeLink(editedFound->second);
            if (link != w.links[id]) {
                SetError(error,
                         wxTRANSLATE("Changing a retained gradient link requires a fresh, qualified editing context."));
                return false;
            }
            if (link == ComposeLink(spriteElement))
                return true;
        }
    }
    // The visiting set holds the ids on the current path. Linking "a" to "b" and "b" back to "a"
    // meets "a" a second time and stops here rather than recursing for ever.
    if (depth > kMaxRetainDepth || edit.visiting.count(id)) {
        SetError(error, kCyclicClosure);
        return false;
    }
    edit.visiting.insert(id);

    const wxXmlNode* entryElement = EntrySpan(edit.index).node;
    const wxXmlNode* parent = spriteElement->GetParent();
    // The copy goes into a new defs element without attributes. Its old parent must therefore be
    // the entry itself, or a defs directly below it that passes nothing on.
    if (parent != entryElement) {
        if (!parent || parent->GetName() != "defs" || parent->GetParent() != entryElement) {
            SetError(error, wxTRANSLATE("The retained gradient definition context cannot be restored safely."));
            return false;
        }
        // An id on the old defs has no effect on its children. A namespace declaration is accepted
        // only when the copy will see the same value in its new place; any other attribute could
        // change the gradient through inheritance.
        for (const wxXmlAttribute* a = parent->GetAttributes(); a; a = a->GetNext()) {
            const wxString name = a->GetName();
            const bool isNamespace = name == "xmlns" || name.StartsWith("xmlns:");
            bool ok = name == "id";
            if (isNamespace) {
                const wxXmlNode* editedRoot = edit.icon.Root();
                if (editedRoot->HasAttribute(name)) {
                    ok = editedRoot->GetAttribute(name) == a->GetValue();
                } else {
                    for (const wxXmlNode* up = parent->GetParent(); up && up->GetType() == wxXML_ELEMENT_NODE;
                         up = up->GetParent())
                        if (up->HasAttribute(name)) {
                            ok = up->GetAttribute(name) == a->GetValue();
                            break;
                        }
                }
            }
            if (!ok) {
                SetError(error, wxTRANSLATE("Inherited gradient definition context requires protected editing."));
                return false;
            }
        }
    }
    const std::string spriteLink = ComposeLink(spriteElement);
    const std::string xlink = AttributeUtf8(spriteElement, "xlink:href");
    // When both link forms are present they must agree, as it would otherwise be unclear which one
    // decides.
    if ((!spriteLink.empty() && !ComposeIsLocalLink(spriteLink)) ||
        (HasAttribute(spriteElement, "href") && !xlink.empty() && xlink != AttributeUtf8(spriteElement, "href"))) {
        SetError(error, wxTRANSLATE("The retained gradient link cannot be restored safely."));
        return false;
    }

    if (isEdited) {
        wxXmlNode* edited = editedFound->second;
        // The link is already the sprite's, so only the rest of the chain has to be checked.
        if (ComposeLink(edited) == spriteLink) {
            if (!spriteLink.empty() && !RetainGradient(edit, spriteLink.substr(1), depth + 1, error))
                return false;
            edit.visiting.erase(id);
            return true;
        }
        // The baseline replaced the sprite's link, for instance when "a" links to "#b" in the
        // sprite but "b" never reached the workspace. The link is restored only if "b" belongs to
        // this entry, is absent from the baseline and the icon, and "a" is otherwise unchanged.
        // Anything else could join an edited gradient to the wrong definition.
        const std::string target = spriteLink.empty() ? std::string() : spriteLink.substr(1);
        if (!edit.entryGradients.count(target) || w.ids.count(target) || edit.editedIdsAtStart.count(target) ||
            w.gradientHeads[id] != ComposeTextWithoutLink(spriteElement) || w.links[id] != ComposeLink(edited)) {
            SetError(error, wxTRANSLATE("The retained gradient link has no unchanged localization witness."));
            return false;
        }
        if (!RetainGradient(edit, target, depth + 1, error))
            return false;
        // Both forms are removed and then copied one by one, so the gradient ends with exactly the
        // attributes it has in the sprite.
        edited->DeleteAttribute("href");
        edited->DeleteAttribute("xlink:href");
        if (spriteElement->HasAttribute("href"))
            edited->AddAttribute("href", spriteElement->GetAttribute("href"));
        if (spriteElement->HasAttribute("xlink:href"))
            edited->AddAttribute("xlink:href", spriteElement->GetAttribute("xlink:href"));
        edit.done.insert(id);
        edit.changed = true;
        edit.visiting.erase(id);
        return true;
    }

    // The target is settled first, so a copied gradient doesn't enter the icon with a link that
    // failed its checks.
    if (!spriteLink.empty() && !RetainGradient(edit, spriteLink.substr(1), depth + 1, error))
        return false;
    std::size_t count = 0;
    bool clash = false;
    // The whole subtree is examined, because an id on a stop can collide as well as the gradient's
    // own.
    ForEachElement(spriteElement, [&](wxXmlNode* element) {
        ++count;
        if (element->HasAttribute("id") && edit.editedIds.count(AttributeUtf8(element, "id")))
            clash = true;
    });
    const XmlSpan& span = m.spans[edit.entryGradientSpans[id]];
    const std::size_t bytes = span.closeEnd - span.openStart + kRestoreReserveBytes;
    // The extra 1 stands for the defs container. It is counted even when the container already
    // exists, which errs on the strict side.
    if (clash || edit.elementCount + count + 1 > kMaxSpriteElements || edit.textLength + bytes > kMaxSpriteBytes) {
        SetError(
            error,
            wxTRANSLATE("Restoring the retained gradient would collide with an ID or exceed the safe document limit."));
        return false;
    }
    wxXmlNode* root = edit.icon.Root();
    // Created on first use and shared by all gradients restored for this icon. It is placed first,
    // ahead of the artwork.
    if (!edit.restoreContainer) {
        edit.restoreContainer = new wxXmlNode(wxXML_ELEMENT_NODE, "defs");
        if (root->GetChildren())
            root->InsertChild(edit.restoreContainer, root->GetChildren());
        else
            root->AddChild(edit.restoreContainer);
        ++edit.elementCount;
    }
    // A deep copy, because the original node belongs to the sprite's model and has to stay there.
    auto* copy = new wxXmlNode(*spriteElement);
    edit.restoreContainer->AddChild(copy);
    // A later visit now finds the gradient in the icon and, since the baseline doesn't have it,
    // accepts it at once.
    edit.editedGradients[id] = copy;
    edit.elementCount += count;
    edit.textLength += bytes;
    ForEachElement(copy, [&edit](wxXmlNode* element) {
        if (element->HasAttribute("id"))
            edit.editedIds.insert(AttributeUtf8(element, "id"));
    });
    edit.visiting.erase(id);
    return true;
}

// Renames ids of the edited icon that belong to something else, either another part of the sprite
// or another edited icon. The decisions are made for the whole tree first, then applied together
// with the references.
bool EntryComposer::ResolveIdConflicts(Edit& edit, wxString* error)
{
    std::map<std::string, std::string> renames;
    std::vector<wxXmlNode*> ordered;
    // Document order: ForEachElement visits siblings from last to first.
    std::vector<wxXmlNode*> stack{edit.icon.Root()};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        ordered.push_back(node);
        std::vector<wxXmlNode*> children;
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                children.push_back(child);
        // Pushing the children in reverse makes the first child come off the stack first.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    // The root is left out because its public id was already compared with the entry's in
    // CheckRoot.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        wxXmlNode* element = ordered[i];
        if (!element->HasAttribute("id"))
            continue;
        const std::string id = AttributeUtf8(element, "id");
        const auto counted = m_editIdCounts.find(id);
        // The entry's own ids are in the sprite's id set too, so they are excluded before the
        // conflict test. An id conflicts if the sprite has it elsewhere, or if it occurs more than
        // once over the edited icons.
        if (edit.ownIds.count(id) || renames.count(id) ||
            !(m.ids.count(id) || (counted != m_editIdCounts.end() && counted->second > 1)))
            continue;
        if (!LoadWitnesses(edit, error))
            return false;
        // An id that came with the baseline can be renamed without surprise, because the workspace
        // supplied it. One the user introduced is refused, since renaming it would change a name
        // they chose.
        if (!edit.witnesses.ids.count(id)) {
            SetError(error,
                     wxTRANSLATE("The edited icon introduces an identifier already owned by another sprite entry."));
            return false;
        }
        renames[id] = ComposeLocalId(id, m_knownIds);
    }
    if (renames.empty())
        return true;
    ComposeApplyIdRenames(edit.icon.Root(), renames);
    if (!ComposeReparse(edit.icon, error)) {
        SetError(error, wxTRANSLATE("The edited icon could not be validated safely."));
        return false;
    }
    return true;
}

// Produces the final bytes of the entry: the content of the workspace root with its placeholders
// resolved, inside an element with the sprite's own tag name and the collected context.
bool EntryComposer::BuildElement(Edit& edit, std::string& element, wxString* error)
{
    // The workspace root is written once more so that its byte spans and the
    // writer's text agree.
    if (!ComposeReparse(edit.icon, error)) {
        SetError(error, wxTRANSLATE("The edited icon could not be validated safely."));
        return false;
    }
    const std::string& bytes = edit.icon.bytes;
    const XmlSpan& rootSpan = edit.icon.spans[0];
    const std::size_t contentStart = rootSpan.openEnd;
    // A self-closing root has no closing tag, so its content is the empty range after the opening
    // tag.
    const std::size_t contentEnd = rootSpan.selfClosing ? rootSpan.openEnd : rootSpan.closeStart;
    std::string content = bytes.substr(contentStart, contentEnd - contentStart);

    EditSet contentEdits;
    std::map<std::string, const wxXmlNode*> spriteViewports;
    const std::size_t entrySpanIndex = m.entrySpans[edit.index];
    // Collects the nested svg elements directly below the entry, keyed by id, so that their edited
    // counterparts can be compared with them.
    for (std::size_t s = entrySpanIndex + 1; s < m.spans.size() && m.spans[s].openStart < EntrySpan(edit.index).closeEnd;
         ++s)
        if (m.spans[s].parent == entrySpanIndex && m.spans[s].name == "svg" && m.spans[s].node &&
            m.spans[s].node->HasAttribute("id"))
            spriteViewports.emplace(AttributeUtf8(m.spans[s].node, "id"), m.spans[s].node);
    for (std::size_t s = 1; s < edit.icon.spans.size(); ++s) {
        const XmlSpan& span = edit.icon.spans[s];
        if (!span.node)
            continue;
        // This is a placeholder from ComposeStyles. Its value must be a number that ComposeStyles
        // recorded, so a marked style element from elsewhere is refused.
        if (span.name == "style" && span.node->HasAttribute(kRestoreAttribute)) {
            std::size_t sheet = 0;
            const std::string value = AttributeUtf8(span.node, kRestoreAttribute);
            const bool numeric = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            const auto witness = numeric ? edit.restoreWitnesses.find(sheet = std::stoull(value))
                                         : edit.restoreWitnesses.end();
            if (witness == edit.restoreWitnesses.end()) {
                SetError(error, wxTRANSLATE("The authored stylesheet preservation witness is missing."));
                return false;
            }
            // Span offsets count from the start of the icon's text, while these edits apply to the
            // content alone, so the start of the content is subtracted.
            contentEdits[span.openStart - contentStart] = {span.closeEnd - span.openStart, witness->second};
            continue;
        }
        if (span.parent != 0 || span.name != "svg")
            continue;
        const auto original = spriteViewports.find(AttributeUtf8(span.node, "id"));
        if (!span.node->HasAttribute("id") || original == spriteViewports.end())
            continue;
        // The sprite keeps nested viewports only where the edited one maps its content in the same
        // way, since a changed one would move or scale the artwork.
        if (!HaveSameViewport(original->second, span.node)) {
            SetError(error,
                     wxTRANSLATE(
                         "Changing a nested SVG viewport outside its equivalent normalized mapping is not supported."));
            return false;
        }
        // Collects version, language, white-space and namespace attributes the original has and
        // the edited element lacks. They don't affect the viewport comparison but would otherwise
        // be lost on saving.
        std::string inserted;
        for (const wxXmlAttribute* a = original->second->GetAttributes(); a; a = a->GetNext()) {
            const wxString name = a->GetName();
            if ((name == "version" || name == "xmlns" || name == "xml:space" || name == "xml:lang" || name == "lang" ||
                 name.StartsWith("xmlns:")) &&
                !span.node->HasAttribute(name))
                inserted += " " + sw::ToUtf8(name) + "=\"" + EscapeAttributeText(a->GetValue()) + "\"";
        }
        if (inserted.empty())
            continue;
        // The insertion point is just before the closing bracket of the opening tag. For a
        // self-closing tag it moves back to the slash, so the attributes land inside the tag.
        std::size_t position = span.openEnd - 1;
        if (span.selfClosing)
            while (position > span.openStart && bytes[position] != '/')
                --position;
        contentEdits[position - contentStart] = {0, inserted};
    }
    content = ApplyEditSet(content, contentEdits);

    const XmlSpan& entrySpan = EntrySpan(edit.index);
    // A g element has no viewBox, so its canvas is the one stored in the sprite's placement. The
    // size must stay the same, but a moved origin can be expressed as a translation.
    if (entrySpan.name == "g") {
        std::vector<double> stored;
        std::vector<double> edited;
        if (!ParseNumberList(sw::ToUtf8(m.placements[edit.index].viewBox), stored) ||
            !ParseNumberList(AttributeUtf8(edit.icon.Root(), "viewBox"), edited) || stored.size() != 4 ||
            edited.size() != 4 || stored[2] != edited[2] || stored[3] != edited[3]) {
            SetError(error,
                     wxTRANSLATE(
                         "A definition group has no independent canvas; preserve the library's logical dimensions."));
            return false;
        }
        // With a stored viewBox of "0 0 24 24" and an edited one of "-2 0 24 24", dx is 2, so what
        // was drawn at x = -2 ends up at 0, the left edge of the stored canvas.
        const double dx = stored[0] - edited[0];
        const double dy = stored[1] - edited[1];
        if (dx != 0 || dy != 0) {
            // The scanner needs a single root element, so the content gets a temporary one.
            const std::string wrapped = "<svg>" + content + "</svg>";
            std::vector<XmlSpan> spans;
            std::string parseCopy;
            bool unused = false;
            if (!ScanXmlSpans(wrapped, spans, unused, parseCopy, error))
                return false;
            std::string front;
            std::string rest;
            // Skips the 5 characters of the temporary opening tag; the closing tag's 6 characters
            // are cut off after the loop.
            std::size_t cursor = 5;
            for (std::size_t s = 1; s < spans.size(); ++s) {
                if (spans[s].parent != 0)
                    continue;
                const std::string_view local = LocalName(spans[s].name);
                // Titles, descriptions, style sheets and definitions stay direct children of the
                // entry, in front of the translated group. Everything between them, text included,
                // goes into the group in its old order.
                if (local == "title" || local == "desc" || local == "style" || local == "defs") {
                    rest += wrapped.substr(cursor, spans[s].openStart - cursor);
                    front += wrapped.substr(spans[s].openStart, spans[s].closeEnd - spans[s].openStart);
                    cursor = spans[s].closeEnd;
                }
            }
            rest += wrapped.substr(cursor, wrapped.size() - 6 - cursor);
            content = front + "<g transform=\"translate(" + ComposeFormatNumber(dx) + " " + ComposeFormatNumber(dy) +
                      ")\">" + rest + "</g>";
        }
        // These attributes have no meaning on a g, and the translation has already taken account
        // of the viewBox.
        for (const char* name : {"viewBox", "preserveAspectRatio", "width", "height"})
            edit.context.erase(name);
    }

    // The sprite's tag name is used rather than the workspace's svg, so a symbol stays a symbol.
    element = "<" + entrySpan.name;
    for (const auto& [name, value] : edit.context)
        element += " " + name + "=\"" + EscapeAttributeText(value) + "\"";
    element += ">" + content + "</" + entrySpan.name + ">";
    return true;
}

// Checks what the composer takes for granted, a loaded model and a shared index within range, and
// then runs it. The message is collected locally, so the caller's error is written only on
// failure.
bool Source::ComposeInternal(const std::vector<EntryEdit>& edits, wxString& text, wxString* error,
                             const std::size_t* sharedSymbol, Source* loaded) const
{
    if (!m_impl) {
        SetError(error, wxTRANSLATE("No sprite document is loaded."));
        return false;
    }
    if (sharedSymbol && *sharedSymbol >= m_impl->entries.size()) {
        SetError(error, kInvalidEdit);
        return false;
    }
    EntryComposer composer(*this, *m_impl, sharedSymbol);
    wxString message;
    if (composer.Run(edits, text, &message, loaded))
        return true;
    // Every refusal carries a message; a lower step that gave none gets the
    // composer's own rather than an empty one.
    SetError(error,
             message.empty() ? wxString(wxTRANSLATE("The sprite operation could not be validated safely.")) : message);
    return false;
}

}  // namespace swsprite
