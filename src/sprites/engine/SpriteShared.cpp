/*
 * Lists the CSS classes and gradients that icons share, with their users and whether each may be
 * edited, and replaces one of them in the sprite text. Both replace methods start from the
 * matching list method, so a refusal there carries its reason to the caller. They splice the new
 * element over the old one's byte range in a copy of the source, load that copy as a separate
 * sprite and run the list method on it again. The new text and the user list are handed out only
 * after those checks pass, and the current sprite is not modified.
 */
#include <algorithm>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteStructure.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"

namespace swsprite {

namespace {

// Returns a reference, so the empty result has to be static to outlive the call. A key without
// users gives an empty list, not an error.
const std::vector<std::size_t>& UsersOf(const std::map<std::string, std::vector<std::size_t>>& table,
                                        const std::string& key)
{
    static const std::vector<std::size_t> none;
    const auto found = table.find(key);
    return found == table.end() ? none : found->second;
}

}  // namespace

// Gives one record per rule, in sheet order, and skips sheets marked local. A class is editable
// only in a fully qualified collection and when no host content uses it; if both conditions fail,
// the reason names the collection.
std::vector<SharedStyle> Source::SharedStyleUsers() const
{
    std::vector<SharedStyle> styles;
    if (!m_impl)
        return styles;
    const Impl& m = *m_impl;
    const bool qualified = IsFullyQualifiedCollection();
    for (const SpriteStyleSheet& sheet : m.styleSheets) {
        if (sheet.local)
            continue;
        for (const swsvgstyles::Rule& rule : sheet.rules) {
            SharedStyle style;
            style.className = sw::FromUtf8(rule.className);
            style.declarations = sw::FromUtf8(swsvgstyles::FormatDeclarations(rule.declarations));
            style.users = UsersOf(m.classUsers, rule.className);
            const bool host = m.hostClasses.count(rule.className) != 0;
            style.editable = qualified && !host;
            if (!qualified)
                style.reason = wxTRANSLATE("Shared style editing requires a fully qualified sprite collection.");
            else if (host)
                style.reason = wxTRANSLATE("Other sprite content also uses this CSS class.");
            styles.push_back(std::move(style));
        }
    }
    return styles;
}

std::vector<SharedResource> Source::SharedGradientUsers() const
{
    std::vector<SharedResource> gradients;
    if (!m_impl)
        return gradients;
    const Impl& m = *m_impl;
    // One entry that is not editable blocks the shared gradients of the whole sprite. With no
    // entries at all this test is true.
    const bool allEditable =
        std::all_of(m.entries.begin(), m.entries.end(), [](const Entry& entry) { return entry.editable; });
    const bool qualified = IsFullyQualifiedCollection();
    for (const auto& [id, span] : m.sharedGradientCandidates) {
        SharedResource gradient;
        gradient.id = sw::FromUtf8(id);
        const XmlSpan& s = m.spans[span];
        // The markup is the exact source bytes from the opening tag to the end of the closing tag,
        // not a fresh serialisation.
        gradient.markup = sw::FromUtf8(m.sourceBytes.substr(s.openStart, s.closeEnd - s.openStart));
        gradient.users = UsersOf(m.gradientUsers, id);
        gradient.editable = true;
        // The checks below run one after another without stopping, so the last refusal supplies
        // the reason. A gradient with unsupported dependencies that host content also uses reports
        // the host use.
        const auto refuse = [&gradient](const char* reason) {
            gradient.editable = false;
            gradient.reason = reason;
        };
        if (!m.sharedGradients.count(id))
            refuse(wxTRANSLATE("This gradient has unsupported dependencies or inherited color context."));
        if (!allEditable || !qualified)
            refuse(wxTRANSLATE("Shared editing requires a fully qualified sprite collection."));
        if (m.hostGradients.count(id))
            refuse(wxTRANSLATE("Other sprite content also uses this gradient."));
        gradients.push_back(std::move(gradient));
    }
    return gradients;
}

bool Source::ReplaceSharedStyle(const wxString& className, const wxString& declarations, wxString& newSource,
                                std::vector<std::size_t>& users, wxString* error) const
{
    SetError(error, wxString());
    const auto fail = [error](const wxString& message) {
        SetError(error, message);
        return false;
    };
    // With no sprite loaded this list is empty, so the lookup below fails and the method returns
    // before it dereferences m_impl.
    const std::vector<SharedStyle> styles = SharedStyleUsers();
    const auto style = std::find_if(styles.begin(), styles.end(),
                                    [&className](const SharedStyle& s) { return s.className == className; });
    if (style == styles.end())
        return fail(wxTRANSLATE("The shared CSS class does not exist."));
    if (!style->editable)
        return fail(style->reason);
    std::vector<swsvgstyles::Declaration> parsed;
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::ParseDeclarations(sw::ToUtf8(declarations), parsed, diagnostic))
        return fail(sw::FromUtf8(diagnostic.message));
    // Runs before the check and the comparison, so what it strips can neither count as a change
    // nor reach the new sheet.
    StripEnableBackgroundDeclarations(parsed);
    if (!CssDeclarations(parsed, error))
        return false;
    const Impl& m = *m_impl;
    const std::string name = sw::ToUtf8(className);
    const auto rule = m.classRules.find(name);
    if (rule == m.classRules.end())
        return fail(wxTRANSLATE("The shared CSS class changed unexpectedly."));
    const auto [sheetIndex, ruleIndex] = rule->second;
    const SpriteStyleSheet& sheet = m.styleSheets[sheetIndex];
    // Compares formatted text on both sides, so an input that differs only in ways formatting
    // removes is refused as unchanged.
    if (swsvgstyles::FormatDeclarations(parsed) == swsvgstyles::FormatDeclarations(sheet.rules[ruleIndex].declarations))
        return fail(wxTRANSLATE("The shared CSS class is unchanged."));
    // The sheet is written anew from its complete rule list with one rule altered, so the indexes
    // in classRules must belong to this same sheet.
    std::vector<swsvgstyles::Rule> rules = sheet.rules;
    rules[ruleIndex].declarations = parsed;
    const XmlSpan& span = m.spans[sheet.span];
    // Copying a wxXmlNode copies its children too. They are removed from the copy to make room for
    // one new text node, while the attributes of the style element are kept and the loaded tree
    // stays as it is. RemoveChild only detaches, so each child must be deleted here.
    auto* element = new wxXmlNode(*span.node);
    while (wxXmlNode* child = element->GetChildren()) {
        element->RemoveChild(child);
        delete child;
    }
    element->AddChild(
        new wxXmlNode(wxXML_TEXT_NODE, wxString(), sw::FromUtf8(swsvgstyles::FormatStyleSheet(rules))));
    std::string edited = m.sourceBytes;
    edited.replace(span.openStart, span.closeEnd - span.openStart, SpliceableElementText(element));
    Source loaded;
    // The size limit is tested first, so text that is too large is never parsed.
    if (edited.size() > kMaxSpriteBytes ||
        loaded.LoadImpl(sw::FromUtf8(edited), nullptr, kNoEntryLimit) != LoadResult::Loaded ||
        !loaded.IsFullyQualifiedCollection())
        return fail(wxTRANSLATE("The shared CSS edit could not be validated safely."));
    const std::vector<SharedStyle> after = loaded.SharedStyleUsers();
    const auto again = std::find_if(after.begin(), after.end(),
                                    [&className](const SharedStyle& s) { return s.className == className; });
    // The edit may change how the class looks but not who uses it: the user list after reloading
    // must equal the one from before.
    if (again == after.end() || !again->editable || again->users != style->users)
        return fail(wxTRANSLATE("The shared CSS edit changed its dependency scope."));
    newSource = loaded.Text();
    users = style->users;
    return true;
}

bool Source::ReplaceSharedGradient(const wxString& id, const wxString& markup, wxString& newSource,
                                   std::vector<std::size_t>& users, wxString* error) const
{
    SetError(error, wxString());
    const auto fail = [error](const wxString& message) {
        SetError(error, message);
        return false;
    };
    const std::vector<SharedResource> gradients = SharedGradientUsers();
    const auto gradient = std::find_if(gradients.begin(), gradients.end(),
                                       [&id](const SharedResource& g) { return g.id == id; });
    if (gradient == gradients.end())
        return fail(wxTRANSLATE("The shared gradient does not exist."));
    if (!gradient->editable)
        return fail(gradient->reason);
    const Impl& m = *m_impl;
    // The gradient list was built from this same map, so the id is present.
    const XmlSpan& target = m.spans[m.sharedGradientCandidates.at(sw::ToUtf8(id))];
    // The wrapper declares both namespaces, so a fragment using xlink:href can be parsed on its
    // own. It also takes index 0 in the span list, which puts the replacement at index 1.
    const wxString wrapped = wxString("<svg xmlns='") + kSvgNamespace + "' xmlns:xlink='" + kXlinkNamespace + "'>" +
                             markup + "</svg>";
    std::vector<XmlSpan> spans;
    wxXmlDocument document;
    bool symbolOrView = false;
    const wxString kept = wxTRANSLATE("The replacement must retain this gradient's type and SVG ID.");
    if (!ParseAndIndexSprite(wrapped, spans, document, symbolOrView, nullptr) || spans.size() < 2)
        return fail(kept);
    const XmlSpan& first = spans[1];
    // The full name is compared, prefix included, so a linear gradient cannot become a radial one,
    // and the id must stay because the icons refer to it.
    if (first.parent != 0 || first.name != target.name || AttributeUtf8(first.node, "id") != sw::ToUtf8(id))
        return fail(kept);
    // A later span whose parent is the wrapper is a second top-level element. For a gradient with
    // two stops followed by another gradient, spans 2 and 3 have parent 1, but span 4 has parent 0
    // and is refused.
    for (std::size_t i = 2; i < spans.size(); ++i)
        if (spans[i].parent == 0)
            return fail(wxTRANSLATE("Replace one shared gradient at a time."));
    // The span offsets count bytes of the wrapped text, so the element is cut from that text and
    // not from the markup argument. Anything around the element, such as white space, is left
    // behind.
    const std::string wrappedBytes = sw::ToUtf8(wrapped);
    std::string edited = m.sourceBytes;
    edited.replace(target.openStart, target.closeEnd - target.openStart,
                   wrappedBytes.substr(first.openStart, first.closeEnd - first.openStart));
    Source loaded;
    if (edited.size() > kMaxSpriteBytes ||
        loaded.LoadImpl(sw::FromUtf8(edited), nullptr, kNoEntryLimit) != LoadResult::Loaded ||
        loaded.Entries().size() != m.entries.size())
        return fail(wxTRANSLATE("The replacement gradient cannot be validated safely."));
    const std::vector<SharedResource> after = loaded.SharedGradientUsers();
    const auto again =
        std::find_if(after.begin(), after.end(), [&id](const SharedResource& g) { return g.id == id; });
    if (again == after.end() || !again->editable)
        return fail(wxTRANSLATE("The replacement introduces unsupported gradient context."));
    // The users found before the edit are looked up by index in the reloaded sprite, which relies
    // on the equal entry count checked above. One of them losing its editable state rejects the
    // replacement.
    for (const std::size_t user : gradient->users)
        if (user >= loaded.Entries().size() || !loaded.Entries()[user].editable)
            return fail(wxTRANSLATE("The replacement would make an icon uneditable."));
    newSource = loaded.Text();
    users = gradient->users;
    return true;
}

}  // namespace swsprite
