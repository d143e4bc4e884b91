// Group and Ungroup, Convert To Path, Make and Release Compound Path: edits
// of the tree's structure, refused with a message where the user needs to
// know why.
#include <unordered_set>

#include <wx/intl.h>

#include "commands/CompoundPathCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/EditorSelection.h"
#include "commands/GroupCommands.h"
#include "commands/TreeIndex.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/selection/SelectionEditTransaction.h"
#include "editor/controllers/selection/SelectionSummary.h"
#include "editor/controllers/window/UiTransactionIds.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

namespace sw {

// Checks the current selection and hands structural edits to the host as commands: grouping,
// ungrouping, converting to paths, and making or releasing compound paths. Handlers submit nothing
// when a precondition fails, and some refusals also show a warning. Questions about the selection
// go through CurrentFacts, which keeps its answers in m_facts until the document, its generation,
// its edit stamp or the selection changes. Making a compound path can take two commands, so a
// TransactionScope commits them together or rolls them back.
bool IsBasicShapeElement(const wxlunasvg::SVGElement* element)
{
    switch (element->id()) {
    case wxlunasvg::ElementID::Circle:
    case wxlunasvg::ElementID::Ellipse:
    case wxlunasvg::ElementID::Line:
    case wxlunasvg::ElementID::Polygon:
    case wxlunasvg::ElementID::Polyline:
    case wxlunasvg::ElementID::Rect:
        return true;
    default:
        return false;
    }
}

namespace {

void Warn(const wxString& message, const wxString& caption)
{
    swsvg::CurrentDocumentServices().MessageBox(message, wxOK | wxICON_WARNING, caption, {});
}

// Siblings give equal results, which is how the handlers compare groups. The value -1 marks an
// element without a parent.
int ParentSerial(const wxlunasvg::SVGElement* element)
{
    const wxlunasvg::SVGElement* parent = element->parentElement();
    return parent ? static_cast<int>(parent->serial()) : -1;
}

}  // namespace

// Null covers both no active document and a document without an element model, so callers need a
// single test.
wxlunasvg::Document* SelectionEditController::ElementTree() const
{
    qvSvgDocument* document = m_host.ActiveDocument();
    return document ? document->GetElementModel() : nullptr;
}

void SelectionEditController::QueuePathEditor() { m_host.QueueCommand(kToolDirectSelection); }

void SelectionEditController::OnElementGroup(wxCommandEvent&)
{
    wxlunasvg::Document* tree = ElementTree();
    std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (!tree || selection.empty())
        return;
    // The root is tested first because a root selected alone would pass the sibling check below:
    // its -1 equals itself.
    for (const wxlunasvg::SVGElement* element : selection)
        if (!element->parentElement()) {
            Warn(_("Can't group the root element."), _("Grouping Elements"));
            return;
        }
    // The first element's parent is the reference. Parent serials 5, 5, 9 are refused at the third
    // element.
    const int parent = ParentSerial(selection.front());
    for (const wxlunasvg::SVGElement* element : selection)
        if (ParentSerial(element) != parent) {
            Warn(_("Can't group elements that are from different groups."), _("Grouping Elements"));
            return;
        }
    m_host.Submit(std::make_unique<GroupCommand>(tree, std::move(selection)));
}

// Resolves a selection to the groups to take apart. A live group counts as itself; another element
// counts as its immediate parent, if that is a live group. Groups inside another found group are
// left out, and the result follows the tree index, not the order of selection.
std::vector<wxlunasvg::SVGElement*> SelectionEditController::FindUngroupGroups(
    const std::vector<wxlunasvg::SVGElement*>& selection) const
{
    wxlunasvg::Document* tree = ElementTree();
    if (!tree)
        return {};
    const DocumentTreeIndex index = IndexDocumentTree(tree);
    // Requiring a parent keeps a root from qualifying even if it is a G element. The index must
    // list the group as both reachable and rendered.
    auto live = [&](const wxlunasvg::SVGElement* element) {
        return element && element->id() == wxlunasvg::ElementID::G && element->parentElement() &&
               index.reachable.count(element) && index.rendered.count(element);
    };
    // A set, so two selected children of one group yield that group once.
    std::unordered_set<const wxlunasvg::SVGElement*> found;
    for (wxlunasvg::SVGElement* element : selection) {
        if (live(element))
            found.insert(element);
        else if (element->parentElement() && live(element->parentElement()))
            found.insert(element->parentElement());
    }
    std::vector<wxlunasvg::SVGElement*> groups;
    if (found.empty())
        return groups;
    // Walking the index gives a repeatable order, which the unordered set cannot.
    for (wxlunasvg::SVGElement* element : index.order) {
        if (!found.count(element))
            continue;
        // Climbs towards the root until a found ancestor turns up. If an outer group and one
        // inside it are both found, only the outer one is returned.
        bool nested = false;
        for (const wxlunasvg::SVGElement* up = element->parentElement(); up && !nested; up = up->parentElement())
            nested = found.count(up) > 0;
        if (!nested)
            groups.push_back(element);
    }
    return groups;
}

// All or nothing: one locked group empties the whole result, so an ungroup is never partial
// because of a lock.
std::vector<wxlunasvg::SVGElement*> SelectionEditController::CollectUngroupTargets() const
{
    if (!ElementTree() || !m_host.HasLayersList() || m_host.IsExplorerPageActive())
        return {};
    std::vector<wxlunasvg::SVGElement*> groups = CurrentFacts().ungroup;
    // Lock state is not part of the key that CurrentFacts compares, so it is asked for afresh on
    // each call.
    for (const wxlunasvg::SVGElement* group : groups)
        if (m_host.IsLockedForEditing(group))
            return {};
    return groups;
}

void SelectionEditController::OnElementUngroup(wxCommandEvent&)
{
    const std::vector<wxlunasvg::SVGElement*> groups = CollectUngroupTargets();
    if (groups.empty())
        return;
    // The command gets the selection as well as the groups because they can differ: a selected
    // child stands for its parent group.
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    m_host.Submit(std::make_unique<UngroupCommand>(ElementTree(), &groups, &selection));
}

bool SelectionEditController::SelectionHoldsShape() const { return CurrentFacts().anyShape; }

// Parents are not compared here. Two paths from different groups answer true, and
// OnPathMakeCompoundPath then refuses them with a message.
bool SelectionEditController::CanCombinePaths() const
{
    const SelectionFacts& facts = CurrentFacts();
    return facts.selection.size() >= 2 && !facts.anyGroup;
}

void SelectionEditController::OnPathConvertToPath(wxCommandEvent&)
{
    wxlunasvg::Document* tree = ElementTree();
    if (!tree || !SelectionHoldsShape())
        return;
    m_host.Submit(std::make_unique<ConvertToPathCommand>(tree, m_host.Selection()));
    QueuePathEditor();
    // Layout comes before the repaint and the selection info, so that both work from the converted
    // geometry.
    tree->updateLayout();
    m_host.RepaintCanvas();
    m_host.RefreshSelectionInfo();
}

void SelectionEditController::OnPathMakeCompoundPath(wxCommandEvent&)
{
    wxlunasvg::Document* tree = ElementTree();
    const std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    if (!tree || selection.size() < 2)
        return;
    for (const wxlunasvg::SVGElement* element : selection)
        if (element->id() == wxlunasvg::ElementID::G)
            return;
    // Without the test for parent >= 0, several parentless elements would match one another
    // through -1.
    const int parent = ParentSerial(selection.front());
    bool sameParent = parent >= 0;
    for (const wxlunasvg::SVGElement* element : selection)
        sameParent = sameParent && ParentSerial(element) == parent;
    if (!sameParent) {
        Warn(_("Can't make compound path of elements that are from different groups."), _("Compound Path"));
        return;
    }
    const wxString unable = _("Unable to preserve the selected path transforms in a compound path.");
    // The scope holds nothing open until Begin. When no shape needs converting it stays closed,
    // and Commit then returns true at once.
    TransactionScope transaction(m_host, MakeUiTransactionId("makeCompound"));
    if (SelectionHoldsShape()) {
        // The conversion must be reversible on its own, so a transaction that is already open
        // leads to a refusal.
        if (m_host.HasOpenTransaction()) {
            Warn(unable, _("Compound Path"));
            return;
        }
        transaction.Begin("Make Compound Path");
        m_host.Submit(std::make_unique<ConvertToPathCommand>(tree, m_host.Selection()));
    }
    const std::string rule = swstyles::CurrentDrawingOptions().fillRule == 1 ? "evenodd" : "nonzero";
    // The command's style guard may throw; the scope then rolls the
    // conversion back.
    auto command = std::make_unique<MakeCompoundPathCommand>(tree, m_host.Selection(), rule);
    // Rolling back before the message means the conversion is undone before the user reads the
    // warning. It also closes the scope, so its destructor has nothing left to do.
    if (!command->IsPrepared()) {
        transaction.Rollback();
        Warn(unable, _("Compound Path"));
        return;
    }
    m_host.Submit(std::move(command));
    // The path editor is queued only once the edit stands. On failure, Commit has already asked
    // the host to roll back.
    if (transaction.Commit())
        QueuePathEditor();
    else
        Warn(unable, _("Compound Path"));
}

void SelectionEditController::OnPathReleaseCompoundPath(wxCommandEvent&)
{
    wxlunasvg::Document* tree = ElementTree();
    if (!tree || !SelectionHasCompoundPath())
        return;
    // The whole selection goes to the command, not just the compound paths in it.
    m_host.Submit(std::make_unique<ReleaseCompoundPathCommand>(tree, m_host.Selection()));
}

bool SelectionEditController::HasCompoundPathSelected() const { return CurrentFacts().anyCompound; }

// Returns a reference to the cache itself. A later call that finds a change overwrites the
// contents, so copy whatever must outlast an edit, as CollectUngroupTargets does.
const SelectionEditController::SelectionFacts& SelectionEditController::CurrentFacts() const
{
    std::vector<wxlunasvg::SVGElement*> selection = m_host.Selection();
    const qvSvgDocument* document = m_host.ActiveDocument();
    const std::uint64_t generation = document ? document->GetDocumentGeneration() : 0;
    const std::uint64_t stamp = document ? document->GetEditStamp() : 0;
    SelectionFacts& facts = m_facts;
    // Selections are compared as ordered lists of pointers, so the same elements in another order
    // are computed again.
    if (m_factsValid && facts.document == document && facts.generation == generation && facts.editStamp == stamp &&
        facts.selection == selection)
        return facts;
    facts = SelectionFacts{};
    facts.document = document;
    facts.generation = generation;
    facts.editStamp = stamp;
    facts.selection = std::move(selection);
    m_factsValid = true;
    if (facts.selection.empty())
        return facts;
    for (const wxlunasvg::SVGElement* element : facts.selection) {
        facts.anyGroup = facts.anyGroup || element->id() == wxlunasvg::ElementID::G;
        facts.anyShape = facts.anyShape || IsBasicShapeElement(element);
        facts.anyPath = facts.anyPath || element->id() == wxlunasvg::ElementID::Path;
    }
    facts.anyCompound = SelectionHasCompoundPath();
    const std::vector<wxlunasvg::SVGElement*> targets = CollectFillRuleTargets(facts.selection);
    facts.any = !targets.empty();
    // Folds the targets' rules into one value: 1 for even-odd, 0 otherwise, -1 when mixed. Rules
    // 1, 1, 0 set 1 first, then -1 at the third, where the loop stops. With no targets the rule
    // keeps its default and any is false.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int rule = swsvg::IsEvenOddRule(swsvg::GetElementFillRule(wxlunasvg::Element(targets[i]))) ? 1 : 0;
        if (i == 0) {
            facts.rule = rule;
        } else if (rule != facts.rule) {
            facts.rule = -1;
            break;
        }
    }
    facts.ungroup = FindUngroupGroups(facts.selection);
    return facts;
}

}  // namespace sw
