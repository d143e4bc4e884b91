/*
 * Turns class rules into plain inline declarations and packages the result as one undecided
 * command, leaving the document itself untouched while it prepares. PrepareRemoveEmbeddedStyles
 * takes a snapshot, edits a working copy of the styles, collects new attributes for the styled
 * elements, and then serializes the result through Project. CheckRemovalRendering compares that
 * text with the snapshot's text before a command is built. The cancel and lock callbacks may run
 * other code, so the document is compared with the recorded state after them. The outputs are
 * filled in only at the very end, so a refusal leaves no command and a count of zero.
 */
#include "styles/embedded/RemoveStyles.h"

#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/ComputedValues.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/StyleEditCommand.h"
#include "styles/embedded/StyleSnapshots.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

// The total is eight times the element limit, so eight elements that each use their full allowance
// exhaust it (8 x 1048576 = 8388608).
constexpr std::uint64_t kTransferTotalBytes = 8388608;
constexpr std::uint64_t kTransferElementBytes = 1048576;
// With an average cost of 64 per declaration, this count and the element byte limit are reached
// together (16384 x 64 = 1048576). Longer declarations hit the byte limit first, shorter ones the
// count.
constexpr std::size_t kMaxMergedDeclarations = 16384;
constexpr std::size_t kMaxRemovedSourceBytes = 8388608;

constexpr char kCanceled[] = "Removing embedded styles was canceled.";
constexpr char kTransferLimit[] =
    SW_TEXT("Transferring the embedded declarations would exceed the bounded SVG source or inline-style size limit.");

// The rule declarations that style the element, in sheet order, then its own
// inline ones; each charged against the transfer budget.
class TransferBudget {
public:
    // Resets the per-element figures only. The running total carries on, so this must be called
    // once before each element's first Append.
    void StartElement()
    {
        m_element = 0;
        m_count = 0;
    }
    // Checks every limit before changing anything, so a refused declaration leaves both the
    // counters and the merged list as they were.
    bool Append(std::vector<Declaration>& merged, const Declaration& declaration)
    {
        if (m_count >= kMaxMergedDeclarations)
            return false;
        // The flat 16 charges something for each declaration beyond its text. For example, fill
        // with the value #ff0000 costs 4 + 7 + 16 = 27.
        const std::uint64_t cost = declaration.name.size() + declaration.value.size() + 16;
        if (m_total + cost > kTransferTotalBytes || m_element + cost > kTransferElementBytes)
            return false;
        m_total += cost;
        m_element += cost;
        ++m_count;
        merged.push_back(declaration);
        return true;
    }

private:
    std::uint64_t m_total = 0;
    std::uint64_t m_element = 0;
    std::size_t m_count = 0;
};

// Serializes the document as it would look with the given styles rather than its own. The text is
// written only on success, so a caller must not read it after a failure.
bool Project(const qvSvgDocument& document, const DocumentStyles& styles, std::string& text, Diagnostic& diagnostic)
{
    wxXmlDocument xml;
    if (!ProjectStyledXml(document, styles, xml, diagnostic, nullptr, 9, false, false))
        return false;
    text = WriteStyledXml(xml);
    return true;
}

}  // namespace

bool PrepareRemoveEmbeddedStyles(qvSvgDocument& document, std::unique_ptr<sw::Command>& command, std::size_t& count,
                                 Diagnostic& diagnostic, std::function<void()> refresh,
                                 const std::function<bool(const wxlunasvg::Element&)>& isLocked,
                                 const std::function<bool()>& cancel)
{
    // Clearing the outputs first means that each early return below, successful or not, hands back
    // no command and a zero count.
    command.reset();
    count = 0;
    diagnostic.Clear();
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model)
        return diagnostic.Fail("svg.styles.no_document", SW_TEXT("Open an icon first."));
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    // An enabled sheet without rules still goes on, because removal also has to switch the sheet
    // off. Only when both are absent is there nothing to do.
    if (!styles || (styles->rules.empty() && !styles->sheetEnabled))
        return true;

    // These values are taken before the first cancel call, since that callback may let other code
    // edit the icon. No snapshot exists yet at this point, so the comparison after the call relies
    // on them.
    const std::uint64_t revision = styles->revision;
    const bool sheetEnabled = styles->sheetEnabled;
    const bool modified = document.IsModified();
    if (cancel && cancel())
        return diagnostic.Fail("svg.styles.remove_canceled", kCanceled);
    if (document.GetElementModel() != model || document.GetEmbeddedStyles() != styles ||
        styles->revision != revision || document.IsModified() != modified)
        return diagnostic.Fail("svg.styles.remove_stale",
                               SW_TEXT("The icon changed while preparing to remove its embedded styles. Try again."));
    if (styles->sheetEnabled != sheetEnabled)
        return diagnostic.Fail("svg.styles.remove_stale",
                               SW_TEXT("The icon's stylesheet state changed while preparing to remove it. Try again."));

    if (!ValidateRules(styles->rules, diagnostic))
        return false;
    // These are raw pointers into the live model, which is why the work below stops as soon as the
    // document no longer matches its recorded state.
    const std::vector<SVGElement*> elements = CollectElements(*model);
    if (!CheckStyleCopyBudget(document, elements, diagnostic))
        return false;
    std::shared_ptr<RemoveStylesSnapshot> snapshot;
    if (!TakeRemoveStylesSnapshot(document, snapshot, diagnostic))
        return false;
    // The edits below go into this captured set, while styles stays as the reference that the
    // current bindings are looked up in.
    const std::shared_ptr<DocumentStyles> working = CaptureDocumentStyles(document, elements);

    // The estimate is rules plus their declarations, times elements. Ten rules of three
    // declarations each on 200 elements give (10 + 30) x 200 = 8000 units.
    std::uint64_t matching = styles->rules.size();
    for (const Rule& rule : styles->rules)
        matching += rule.declarations.size();
    if (matching * elements.size() > kMaxMatchingWork)
        return diagnostic.Fail("svg.styles.remove_limit",
                               SW_TEXT("Removing these styles exceeds this version's bounded matching budget."));

    // Between questions that may let the interface run, the icon must still
    // be the one the snapshot recorded.
    const auto stillCurrent = [&] {
        // Without a callback no question is asked here, so there is nothing that could have
        // changed the icon in the meantime.
        if (!cancel)
            return true;
        // The question comes before the check, because answering it may itself change the
        // document.
        if (cancel())
            return diagnostic.Fail("svg.styles.remove_canceled", kCanceled);
        return CheckSnapshotBasics(document, *snapshot, diagnostic);
    };

    std::set<std::string> ruleClasses;
    for (const Rule& rule : working->rules)
        ruleClasses.insert(rule.className);
    std::unordered_set<const SVGElement*> affected;
    std::vector<ElementAttributes> changes;
    TransferBudget budget;
    for (SVGElement* element : elements) {
        if (!stillCurrent())
            return false;
        const auto bound = working->bindings.find(element);
        // The class text held by the binding takes precedence; the model's own attribute is the
        // fallback for an element without one.
        const std::string classText =
            bound != working->bindings.end() ? bound->second.classText : element->getAttribute(PropertyID::Class);
        const std::vector<std::string> tokens = SplitClassList(classText);
        bool styled = false;
        for (const std::string& token : tokens)
            styled = styled || ruleClasses.count(token) > 0;
        // A descendant of a styled element may inherit from it, so it counts as affected too. The
        // mark travels down one level at a time, which needs parents to come before their children
        // in the element list.
        if (element->parentElement() && affected.count(element->parentElement()))
            affected.insert(element);
        // An element that matches no rule gets no attribute change. Its binding, if it has one,
        // still takes its projected values, here from the live element itself.
        if (!styled) {
            if (bound != working->bindings.end())
                CaptureProjectedValues(*element, bound->second);
            continue;
        }
        if (!IsClassCapableElement(element->id()) || bound == working->bindings.end())
            return diagnostic.Fail(
                "svg.styles.remove_user",
                SW_TEXT("A shared style is assigned to an unsupported text or resource element. Review "
                        "that element in SVG Source before removing embedded styles."));
        // Bindings are keyed by address, and an address can be reused by a later element. The
        // serial must therefore match as well before the binding is accepted as belonging to this
        // element.
        const auto current = styles->bindings.find(element);
        if (current == styles->bindings.end() ||
            current->second.serial != static_cast<std::uint32_t>(element->serial()))
            return diagnostic.Fail(
                "svg.styles.remove_unmapped",
                SW_TEXT("A styled element has no reliable authoring lineage. Review the SVG source before "
                        "removing embedded styles."));
        affected.insert(element);

        StyleBinding& binding = bound->second;
        std::vector<Declaration> merged;
        budget.StartElement();
        // Order decides the outcome. In one style attribute the later of two equally important
        // declarations wins, so rules go in sheet order and inline declarations last. A rule's
        // fill of red followed by an inline fill of blue still gives blue. Declarations are copied
        // whole, so their important flag comes along.
        for (const Rule& rule : working->rules) {
            if (!ClassListContains(classText, rule.className))
                continue;
            for (const Declaration& declaration : rule.declarations) {
                // Only rules that apply to an element are examined, so an unsupported property in
                // an unused rule does not block the removal.
                if (!IsStyleProperty(declaration.name))
                    return diagnostic.Fail(
                        "svg.styles.remove_property",
                        sw::TextNote(SW_TEXT("This applied embedded style contains a property that cannot be "
                                             "transferred safely: {property}. Review the SVG source instead."))
                            .Value("property", declaration.name));
                if (!budget.Append(merged, declaration))
                    return diagnostic.Fail("svg.styles.remove_limit", kTransferLimit);
            }
        }
        for (const Declaration& declaration : binding.declarations)
            if (!budget.Append(merged, declaration))
                return diagnostic.Fail("svg.styles.remove_limit", kTransferLimit);

        // Tokens that name a rule go away with the sheet, and others stay because they carry no
        // rule here. With a single rule for accent, the class text "icon accent" becomes "icon".
        std::string kept;
        for (const std::string& token : tokens) {
            if (ruleClasses.count(token))
                continue;
            if (!kept.empty())
                kept += ' ';
            kept += token;
        }
        binding.declarations = merged;
        binding.classText = kept;

        // The new attributes are built on a childless clone, so the live element keeps its old
        // ones until the command applies the change.
        const std::unique_ptr<wxlunasvg::SVGNode> node = element->clone(false);
        auto* copy = static_cast<SVGElement*>(node.get());
        // Removal is repeated until it reports nothing left, so that a further entry stored under
        // the same property cannot survive beside the new value. The style attribute below is
        // treated the same way.
        while (copy->removeAttribute(PropertyID::Class)) {
        }
        while (copy->removeAttribute(PropertyID::Style)) {
        }
        // An empty class or style text is left out altogether instead of being written as an empty
        // attribute.
        if (!kept.empty())
            copy->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Class, kept);
        const std::string style = FormatDeclarations(merged);
        if (!style.empty())
            copy->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Style, style);
        // The copy is read here and not the element, because only the copy already holds the
        // transferred declarations.
        CaptureProjectedValues(*copy, binding);
        // The serial comes from the live element, which the binding is keyed by; the clone is gone
        // after this iteration.
        binding.serial = static_cast<std::uint32_t>(element->serial());
        changes.emplace_back(element, copy->attributes());
    }

    if (isLocked) {
        std::unordered_set<const SVGElement*> asked;
        for (SVGElement* element : elements) {
            if (!affected.count(element))
                continue;
            // Locks are asked for the element and each ancestor up to the root. The asked set is
            // shared by the whole loop, so the climb stops at the first node seen before, whose
            // ancestors were already covered. For two siblings in one group, the second climb asks
            // only about the second sibling.
            for (SVGElement* node = element; node && asked.insert(node).second; node = node->parentElement()) {
                if (isLocked(wxlunasvg::Element(node)))
                    return diagnostic.Fail(
                        "svg.styles.locked",
                        SW_TEXT("Unlock the affected artwork and its groups before removing embedded "
                                "styles."));
                // The lock callback is outside code as well, so the raw pointers are used further
                // only if the document still matches.
                if (!CheckSnapshotBasics(document, *snapshot, diagnostic))
                    return false;
            }
        }
    }

    // The rules can be dropped only now, after the loop has read them. The bindings stay and carry
    // the merged declarations into the serialized text.
    working->rules.clear();
    working->sheetEnabled = false;
    working->automatic = false;
    working->automaticRuleIds.clear();
    working->boundRuleIds.clear();
    // A new revision lets code that compares revisions tell this state from the one it was
    // captured from.
    ++working->revision;
    std::string after;
    if (!Project(document, *working, after, diagnostic))
        return false;
    if (after.size() > kMaxRemovedSourceBytes)
        return diagnostic.Fail("svg.styles.remove_limit",
                               SW_TEXT("The SVG would exceed the 8 MiB source limit after transferring its embedded "
                                       "declarations."));

    // The order matters: the cheap check runs before the costly rendering comparison and again
    // after it, and the full snapshot comparison comes last, directly before the command is built.
    if (!stillCurrent() || !CheckRemovalRendering(snapshot->authoredText, after, elements.size(), diagnostic) ||
        !stillCurrent() || !CheckSnapshotCurrent(document, *snapshot, diagnostic))
        return false;

    std::unique_ptr<sw::Command> edit =
        MakeEditCommand(document, working, std::move(changes), snapshot->rootColorText, std::move(refresh), false);
    // The command carries its own check against the snapshot. It shares ownership of the snapshot
    // but holds the document by reference, so the document has to outlive the command.
    command = MakeRemoveStylesCommand(std::move(edit), [&document, snapshot](Diagnostic& check) {
        return CheckSnapshotCurrent(document, *snapshot, check);
    });
    // Descendants are included, so a styled group with three plain children counts as four.
    count = affected.size();
    diagnostic.Clear();
    return true;
}

// Runs from the cheapest test to the most expensive and refuses at the first difference. Both
// texts are parsed afresh, so the comparison covers what was actually serialized and not the live
// model.
bool CheckRemovalRendering(std::string_view before, std::string_view after, std::size_t expectedElements,
                           Diagnostic& diagnostic)
{
    const std::unique_ptr<wxlunasvg::Document> first = wxlunasvg::Document::loadFromData(std::string(before));
    const std::unique_ptr<wxlunasvg::Document> second = wxlunasvg::Document::loadFromData(std::string(after));
    if (!first || !second)
        return diagnostic.Fail("svg.styles.remove_oracle",
                               SW_TEXT("The icon could not be checked safely before removing its embedded styles."));
    // The counts are compared first because the next step compares the documents element by
    // element, which needs equal lists. Checking both against the expected number also catches a
    // loss that is the same in both texts.
    if (CollectElements(*first).size() != expectedElements || CollectElements(*second).size() != expectedElements)
        return diagnostic.Fail("svg.styles.remove_mapping",
                               SW_TEXT("Removing embedded styles would change the icon's structure. The icon was not "
                                       "modified."));
    const AppearanceComparison computed = CompareComputedAppearance(*first, *second);
    if (computed.kind == AppearanceComparison::Kind::ElementTypeDiffers)
        return diagnostic.Fail(
            "svg.styles.remove_mapping",
            SW_TEXT("Removing embedded styles would change an element type. The icon was not modified."));
    if (computed.kind == AppearanceComparison::Kind::PropertyDiffers)
        return diagnostic.Fail("svg.styles.remove_appearance",
                               sw::TextNote(SW_TEXT("The appearance of this property cannot be retained safely: "
                                                    "{property}. Review the SVG source instead."))
                                   .Value("property", computed.property));
    switch (CompareRenderedIcons(*first, *second)) {
    // A comparison that cannot be carried out counts as a refusal, not as a match.
    case RenderComparison::NotCheckable:
        return diagnostic.Fail(
            "svg.styles.remove_render",
            SW_TEXT("The icon's appearance could not be checked before removing its embedded styles."));
    case RenderComparison::Differs:
        return diagnostic.Fail(
            "svg.styles.remove_appearance",
            SW_TEXT("Removing these styles would change the icon's rendered appearance. The icon was not "
                    "modified."));
    case RenderComparison::Identical:
        break;
    }
    diagnostic.Clear();
    return true;
}

}  // namespace swsvgstyles
