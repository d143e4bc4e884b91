/*
 * Answers questions about a document's embedded styles without changing the document. Each query
 * fetches the style model afresh and reads an element's styling through its binding, which counts
 * only while its serial matches the element and is refreshed into a local copy first. The largest
 * query walks the tree once to count how the rules are used, then goes over the selection to build
 * a summary, a signature and the rule its elements share. The edit preview works the other way
 * round: it applies the request to a new model and writes that one out as text.
 */
#include "styles/embedded/PanelQueries.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "styles/embedded/RuleEditing.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::SVGElement;

std::shared_ptr<DocumentStyles> CurrentModel(const qvSvgDocument& document)
{
    return std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
}

// The element's binding brought up to date, when the model binds it with
// its current serial.
const StyleBinding* CurrentBinding(const DocumentStyles& styles, const SVGElement* element, StyleBinding& refreshed,
                                   bool isRoot)
{
    const auto found = styles.bindings.find(element);
    if (found == styles.bindings.end() || found->second.serial != static_cast<std::uint32_t>(element->serial()))
        return nullptr;
    // The result points into the caller's own StyleBinding, so it is valid only as long as that
    // variable lives and is not refreshed again.
    refreshed = RefreshBinding(found->second, *element, isRoot);
    return &refreshed;
}

std::string AddressText(const void* address) { return std::to_string(reinterpret_cast<std::uintptr_t>(address)); }

}  // namespace

// Gives true in every case; with no icon or no style model the overview is simply left empty and
// the diagnostic clear.
bool DescribeEmbeddedStyles(const qvSvgDocument& document, EmbeddedStyleOverview& overview, Diagnostic& diagnostic,
                            const std::vector<SVGElement*>& selection)
{
    overview = EmbeddedStyleOverview{};
    diagnostic.Clear();
    const wxlunasvg::Document* model = document.GetElementModel();
    const auto styles = CurrentModel(document);
    if (!model || !styles || !model->rootElement())
        return true;
    overview.revision = styles->revision;
    // Several rules can share a class name, so a name leads to a list of row indices. Rows keep
    // the order of the sheet.
    std::map<std::string, std::vector<std::size_t>> rowsOfClass;
    for (const Rule& rule : styles->rules) {
        rowsOfClass[rule.className].push_back(overview.rows.size());
        overview.rows.push_back(EmbeddedStyleRow{rule, 0, 0, false});
    }

    const SVGElement* root = model->rootElement();
    // For each class, how many elements on the path from the root to the current element carry it.
    std::map<std::string, int> open;
    // Each frame is met twice: first to count the element and push its children, then, once the
    // whole subtree is done, to take back the classes it opened.
    struct Frame {
        const SVGElement* element;
        std::vector<std::string> opened;
        bool entered;
    };
    std::vector<Frame> stack = {{root, {}, false}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.entered) {
            for (const std::string& name : frame.opened)
                --open[name];
            stack.pop_back();
            continue;
        }
        frame.entered = true;
        const SVGElement* element = frame.element;
        // This runs before the element opens its own classes, so it counts only for those of its
        // ancestors. With a path inside two nested groups of class a, the inner group and the path
        // each add one, giving 2; the path is not counted once per group.
        for (const auto& [name, count] : open)
            if (count > 0)
                for (std::size_t row : rowsOfClass[name])
                    ++overview.rows[row].affectedDescendants;
        StyleBinding refreshed;
        std::vector<std::string> opened;
        if (const StyleBinding* binding = CurrentBinding(*styles, element, refreshed, element == root)) {
            std::set<std::string> seen;
            for (const std::string& token : SplitClassList(binding->classText)) {
                const auto rows = rowsOfClass.find(token);
                if (rows == rowsOfClass.end())
                    continue;
                if (seen.insert(token).second)
                    opened.push_back(token);
                for (std::size_t row : rows->second) {
                    ++overview.rows[row].assigned;
                    // In automatic mode inline declarations are not reported as overrides; the
                    // selection part below follows the same rule.
                    if (!styles->automatic && !binding->declarations.empty())
                        overview.rows[row].locallyOverridden = true;
                }
            }
        }
        for (const std::string& name : opened)
            ++open[name];
        // This must come before the children are pushed: push_back may move the stack's storage,
        // after which the frame reference would no longer be valid.
        frame.opened = std::move(opened);
        std::vector<const SVGElement*> children;
        for (const wxlunasvg::SVGNode* child : element->children())
            if (child->isElement() && static_cast<const SVGElement*>(child)->id() != wxlunasvg::ElementID::Style)
                children.push_back(static_cast<const SVGElement*>(child));
        // Pushed in reverse, so that the first child is on top of the stack and the tree is
        // visited in document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back({*it, {}, false});
    }

    std::vector<SVGElement*> selected = selection;
    // Ordering by address and dropping duplicates gives the same signature for the same selection,
    // whatever order the elements were picked in.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    const std::vector<SVGElement*> elements = CollectElements(*model);
    const std::unordered_set<const SVGElement*> present(elements.begin(), elements.end());
    std::string signature = AddressText(model) + ":" + std::to_string(document.GetDocumentGeneration()) + ";";
    bool shared = !selected.empty();
    std::string sharedIdentity;
    std::set<std::string> tokens;
    bool overridden = false;
    for (SVGElement* element : selected) {
        signature += AddressText(element) + ":";
        StyleBinding refreshed;
        // Presence is checked before the element is followed. A selected pointer that is no longer
        // in the tree contributes just its address and the word "missing", and rules out a shared
        // rule.
        const StyleBinding* binding =
            present.count(element) ? CurrentBinding(*styles, element, refreshed, element == root) : nullptr;
        if (!binding) {
            signature += "missing;";
            shared = false;
            continue;
        }
        signature += std::to_string(element->serial()) + "[";
        const std::vector<std::string> own = SplitClassList(binding->classText);
        std::set<std::string> identities;
        for (const Rule& rule : styles->rules)
            if (std::find(own.begin(), own.end(), rule.className) != own.end())
                identities.insert(rule.identity);
        // The length prefix keeps neighbouring identities apart: "ab" and "c" give "2:ab1:c",
        // while "a" and "bc" give "1:a2:bc".
        for (const std::string& identity : identities)
            signature += std::to_string(identity.size()) + ":" + identity;
        signature += "];";
        tokens.insert(own.begin(), own.end());
        // The first element with exactly one rule sets the identity, and the others must have
        // exactly that one. Elements with {r1} and {r1} share r1; {r1} with {r2}, or any element
        // with no rule or two, ends the sharing.
        if (identities.size() == 1 && sharedIdentity.empty())
            sharedIdentity = *identities.begin();
        else if (identities.size() != 1 || *identities.begin() != sharedIdentity)
            shared = false;
        if (!styles->automatic && !binding->declarations.empty())
            overridden = true;
    }
    overview.selectionSignature = signature;
    overview.sharedRuleIdentity = shared ? sharedIdentity : std::string();
    std::string summary;
    // Tokens come from a set and so appear sorted and once each, for example ".a, .b". Class names
    // without a rule in the sheet are listed too.
    for (const std::string& token : tokens)
        summary += (summary.empty() ? "." : ", .") + token;
    if (overridden)
        summary = summary.empty() ? sw::ToUtf8(_("Local overrides"))
                                  : summary + " \xE2\x80\x94 " + sw::ToUtf8(_("locally overridden"));
    overview.selectionSummary = summary;
    return true;
}

// The list is emptied first, so a failed call leaves no elements from an earlier query in it.
bool CollectRuleElements(const qvSvgDocument& document, const std::string& identity,
                         std::vector<SVGElement*>& elements, Diagnostic& diagnostic)
{
    elements.clear();
    const auto styles = CurrentModel(document);
    const Rule* rule = styles ? FindRuleByIdentity(*styles, identity) : nullptr;
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!rule || !model)
        return diagnostic.Fail("svg.styles.rule_missing", "The embedded style no longer exists.");
    const std::vector<SVGElement*> all = CollectElements(*model);
    for (std::size_t i = 0; i < all.size(); ++i) {
        StyleBinding refreshed;
        // Index 0 is passed as the root, which relies on CollectElements listing the root first.
        const StyleBinding* binding = CurrentBinding(*styles, all[i], refreshed, i == 0);
        if (binding && ClassListContains(binding->classText, rule->className))
            elements.push_back(all[i]);
    }
    diagnostic.Clear();
    return true;
}

// The edited model stays in the local variable next and is never installed in the document. The
// caller's text is assigned only after both the edit and the projection succeed.
bool PreviewStyleEdit(const qvSvgDocument& document, const EditRequest& request, std::string& text,
                      Diagnostic& diagnostic)
{
    std::shared_ptr<DocumentStyles> next;
    std::unordered_set<SVGElement*> affected;
    if (!ApplyEditRequest(document, request, next, affected, diagnostic))
        return false;
    wxXmlDocument xml;
    if (!ProjectStyledXml(document, *next, xml, diagnostic, nullptr, 6, false, true))
        return false;
    text = WriteStyledXml(xml);
    return true;
}

// Compares rows position by position, so a changed order of rules or of declarations inside a rule
// counts as a difference.
bool EmbeddedStyleRowsEqual(const std::vector<EmbeddedStyleRow>& first, const std::vector<EmbeddedStyleRow>& second)
{
    const auto same = [](const EmbeddedStyleRow& a, const EmbeddedStyleRow& b) {
        if (a.rule.identity != b.rule.identity || a.rule.className != b.rule.className ||
            a.rule.editable != b.rule.editable || a.rule.sourceManagedReason != b.rule.sourceManagedReason ||
            a.assigned != b.assigned || a.affectedDescendants != b.affectedDescendants ||
            a.rule.declarations.size() != b.rule.declarations.size())
            return false;
        for (std::size_t i = 0; i < a.rule.declarations.size(); ++i) {
            const Declaration& x = a.rule.declarations[i];
            const Declaration& y = b.rule.declarations[i];
            if (x.name != y.name || x.value != y.value || x.important != y.important)
                return false;
        }
        return true;
    };
    // The sizes are compared first because this form of std::equal reads as many rows from the
    // second list as the first one has.
    return first.size() == second.size() && std::equal(first.begin(), first.end(), second.begin(), same);
}

}  // namespace swsvgstyles
