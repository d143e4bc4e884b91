/*
 * Holds two undoable commands that move existing nodes between a parent and a group element.
 * GroupCommand inserts a group beside its first target and moves the targets in; undo moves them
 * out and keeps the emptied group for the next execute. UngroupCommand does its refusing and
 * recording at construction, then execute checks the records against the tree, hands the group's
 * transform and inherited attributes to the children, moves them out and detaches the group. Its
 * undo checks again and restores the groups from last to first. Both leave a list of serials
 * behind for refresh to select, so refresh belongs after execute or undo.
 */
#include "commands/GroupCommands.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "commands/AttributeWrites.h"
#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/ElementTree.h"
#include "commands/TreeIndex.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Compares addresses along the parent's child list and never reads through node, so node may be a
// pointer that is no longer valid; parent must be live. A null on either side gives false.
bool GroupIsChildOf(const SVGElement* parent, const SVGNode* node)
{
    if (!parent || !node)
        return false;
    for (SVGNode* c = parent->firstChild(); c; c = c->nextSibling())
        if (c == node)
            return true;
    return false;
}

// The result is a view into the given string, so it must not outlive that string.
std::string_view GroupTrimmed(const std::string& text) { return wxlunasvg::trimSpaces(text); }

// True when the group draws its children differently from how they would
// draw on their own in its place, in a way no child attribute can carry.
bool GroupHasUnmovableEffect(const SVGElement* group)
{
    for (const wxlunasvg::AttributeEntry& entry : group->attributes()) {
        const std::string_view value = GroupTrimmed(entry.value);
        switch (entry.id) {
        // Only a plain number equal to 1 passes, such as "1" or "1.0". Text that does not read
        // completely counts as an effect, so "100%" is refused although its number was read.
        case PropertyID::Opacity: {
            if (value.empty())
                break;
            double opacity = 1;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), opacity);
            if (error != std::errc() || end != value.data() + value.size() || opacity != 1.0)
                return true;
            break;
        }
        case PropertyID::Clip_Path:
        case PropertyID::Mask:
            if (!value.empty() && value != "none")
                return true;
            break;
        // The children of such a group are hidden with it and would show up once it is gone.
        case PropertyID::Display:
            if (value == "none")
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The siblings in the order their parent paints them, each once. Callers
// list a selection, which the layers list gives frontmost first; grouping in
// that order would turn the drawing's stacking upside down. Targets that do
// not share a parent are left as given (the callers refuse those).
std::vector<SVGElement*> InPaintingOrder(std::vector<SVGElement*> targets)
{
    if (targets.empty() || !targets.front())
        return targets;
    const SVGElement* parent = targets.front()->parentElement();
    // The set both answers the lookup below and drops repeats. With children A, B, C and the
    // targets C, A, C, the result is A, C.
    std::unordered_set<const SVGElement*> wanted;
    for (const SVGElement* target : targets) {
        // One null or foreign target returns the list untouched, repeats included.
        if (!target || !parent || target->parentElement() != parent)
            return targets;
        wanted.insert(target);
    }
    std::vector<SVGElement*> ordered;
    ordered.reserve(wanted.size());
    for (SVGNode* child = parent->firstChild(); child; child = child->nextSibling()) {
        if (!child->isElement())
            continue;
        auto* element = static_cast<SVGElement*>(child);
        if (wanted.count(element))
            ordered.push_back(element);
    }
    return ordered;
}

}  // namespace

// --- group -------------------------------------------------------------

GroupCommand::GroupCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : m_document(document), m_targets(InPaintingOrder(std::move(targets)))
{
}

GroupCommand::~GroupCommand() = default;

// Reads through the target pointers, so the elements must still exist; what it tests is that each
// has a parent. An empty list fails, which lets execute take m_targets.front().
bool GroupCommand::TargetsLive() const
{
    for (SVGElement* target : m_targets)
        if (!target || !target->parentElement())
            return false;
    return !m_targets.empty();
}

void GroupCommand::execute()
{
    if (!TargetsLive())
        return;
    // A redo puts back the same group object that undo kept, so m_group and the group's serial
    // stay the same. Only the first run creates one.
    std::unique_ptr<SVGNode> group = std::move(m_ownedGroup);
    if (!group)
        group = SVGElement::create(m_document ? m_document : m_targets.front()->document(), ElementID::G);
    SVGElement* first = m_targets.front();
    // The group goes in while the first target still marks the place. With A B C D and the targets
    // B and D, this gives A B g C D, and in the end A g C.
    m_group = static_cast<SVGElement*>(first->parentElement()->insertChildAfter(first, std::move(group)));
    m_selectionSerials.clear();
    m_previousSiblings.assign(m_targets.size(), nullptr);
    // Runs from last to first so that each target's previous sibling is noted while the targets
    // before it are still in place. With A B C and the targets B and C, the tree is now A B g C: C
    // notes the group itself, and B notes A.
    for (std::size_t i = m_targets.size(); i-- > 0;) {
        SVGElement* target = m_targets[i];
        m_previousSiblings[i] = PreviousElementSibling(target);
        m_parent = target->parentElement();
        // The selection after grouping names the targets, not the new group, and lists them last
        // to first.
        m_selectionSerials.push_back(static_cast<std::uint32_t>(target->serial()));
        // removeChild hands over ownership and insertChildBefore takes it, so the element object
        // and the pointers to it survive the move.
        SVGNode* placed = m_group->insertChildBefore(nullptr, m_parent->removeChild(target));
        RegisterSubtreeIds(static_cast<SVGElement*>(placed));
    }
    RegisterSubtreeIds(m_group);
    if (m_document)
        m_document->updateLayout();
}

void GroupCommand::undo()
{
    // An execute that did nothing leaves m_group and m_parent null, and undo then does nothing
    // either.
    if (!TargetsLive() || !m_group || !m_parent)
        return;
    m_selectionSerials.clear();
    // Runs from first to last, the reverse of execute, because a noted sibling may be an earlier
    // target that must be back first. For A g(B C), B goes after A, then C after the group, giving
    // A B g C.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        SVGElement* target = m_targets[i];
        m_selectionSerials.push_back(static_cast<std::uint32_t>(target->serial()));
        std::unique_ptr<SVGNode> node = DetachFromParent(target);
        SVGElement* previous = i < m_previousSiblings.size() ? m_previousSiblings[i] : nullptr;
        SVGNode* placed = previous ? m_parent->insertChildAfter(previous, std::move(node))
                                   : m_parent->insertChildBefore(nullptr, std::move(node));
        RegisterSubtreeIds(static_cast<SVGElement*>(placed));
    }
    m_previousSiblings.clear();
    // The group leaves last, since it may have been the noted sibling of a target. The command now
    // owns it and m_group still points to it.
    m_ownedGroup = DetachFromParent(m_group);
    CurrentEditorHost().ClearSelection();
    if (m_document)
        m_document->updateLayout();
}

void GroupCommand::refresh() { RefreshAndSelect(m_selectionSerials); }

// --- ungroup -----------------------------------------------------------

UngroupCommand::UngroupCommand(wxlunasvg::Document* document, const std::vector<SVGElement*>* elements,
                               const std::vector<SVGElement*>* restoreSelection)
    : m_document(document)
{
    if (!document || !elements)
        throw std::invalid_argument("Ungroup requires a document and explicit groups.");
    DocumentTreeIndex index = IndexDocumentTree(document);
    std::unordered_set<const SVGElement*> candidates;
    // Reachability is tested before the element is read, so a pointer that is not in the tree is
    // skipped without being followed.
    for (SVGElement* element : *elements)
        if (element && index.reachable.count(element) && index.rendered.count(element) &&
            element->id() == ElementID::G && element->parentElement())
            candidates.insert(element);
    std::vector<SVGElement*> groups;
    // Walking the index instead of the given list puts the groups in the tree's order and drops
    // repeats. The records and undo depend on that order.
    for (SVGElement* element : index.order) {
        if (!candidates.count(element))
            continue;
        bool nested = false;
        // A group below another candidate is left out. If g1 holds g2 and both are given, only g1
        // dissolves and g2 moves up as one of its children.
        for (const SVGElement* p = element->parentElement(); p && !nested; p = p->parentElement())
            nested = candidates.count(p) > 0;
        if (!nested)
            groups.push_back(element);
    }
    if (groups.empty())
        throw std::invalid_argument("There are no live groups to ungroup.");

    // This and the refusals below come before any record is taken, and the constructor changes
    // nothing in the tree, so a throw leaves the document as it was.
    GuardStructuralEditStyles(document, "ungroup", groups);

    EditorHost& host = CurrentEditorHost();
    // Locks are asked for only when this is the active document and the host has a layers list.
    if (ActiveDocumentFor(document) && host.HasLayersList())
        for (SVGElement* group : groups)
            if (host.IsElementLocked(group) || host.HasLockedDescendant(group))
                throw std::runtime_error("A selected group or one of its children is locked.");
    for (SVGElement* group : groups)
        if (GroupHasUnmovableEffect(group))
            throw std::runtime_error("A selected group has an opacity, clip path, mask or hidden display that "
                                     "cannot move to its children without changing the drawing.");

    // Undo selects these elements again: the given selection, or the elements to ungroup when none
    // is given. Elements outside the tree are skipped before their serial is read, and each serial
    // is kept once.
    const std::vector<SVGElement*>& restore = restoreSelection ? *restoreSelection : *elements;
    for (SVGElement* element : restore) {
        if (!element || !index.reachable.count(element))
            continue;
        const auto serial = static_cast<std::uint32_t>(element->serial());
        if (std::find(m_beforeSerials.begin(), m_beforeSerials.end(), serial) == m_beforeSerials.end())
            m_beforeSerials.push_back(serial);
    }

    wxlunasvg::SVGRootElement* root = document->rootElement();
    for (SVGElement* group : groups) {
        SVGElement* parent = group->parentElement();
        if (!GroupIsChildOf(parent, group))
            throw std::logic_error("The group is not owned by its expected parent.");
        Record record;
        record.group = group;
        record.parent = parent;
        // This may be another group of the same command. With g1 and g2 side by side, g1 notes g2,
        // which is why undo must bring g2 back first.
        record.nextSibling = group->nextSibling();
        // Text and other non-element nodes are recorded too, so they move along with the rest, but
        // only elements can be selected afterwards.
        for (SVGNode* c = group->firstChild(); c; c = c->nextSibling()) {
            record.children.push_back(c);
            if (c->isElement())
                m_childSerials.push_back(static_cast<std::uint32_t>(c->serial()));
        }
        record.id = group->getAttribute(PropertyID::Id);
        // When several elements share an id, the lookup may name another one. Only a group that
        // the lookup really names gives up the entry in execute and takes it back in undo.
        record.idRegistered = !record.id.empty() && root && root->findElementById(record.id) == group;
        m_records.push_back(std::move(record));
    }
    m_detachesAtPrepare = wxlunasvg::nodeDetachCount();
}

UngroupCommand::~UngroupCommand() = default;

// Checks all records before execute changes the first one, so a throw leaves the tree untouched.
// Undo refills the same records, so the checks hold for a redo as well.
void UngroupCommand::CheckBeforeApply() const
{
    std::vector<const SVGNode*> asked;
    for (const Record& record : m_records) {
        asked.push_back(record.group);
        asked.push_back(record.parent);
    }
    // While no node left a tree since the records were taken from the live
    // tree, every node they name is still there, at the same address: the
    // walk that finds them without reading through them is needed only
    // after a detach.
    const std::unordered_set<const SVGNode*> live =
        wxlunasvg::nodeDetachCount() == m_detachesAtPrepare
            ? std::unordered_set<const SVGNode*>(asked.begin(), asked.end())
            : FindInDocumentTree(m_document, asked);
    for (const Record& record : m_records) {
        // The order matters: group and parent must be found live before parentElement() is read
        // through them. A filled detached means the group is already dissolved.
        if (!live.count(record.group) || !live.count(record.parent) ||
            record.group->parentElement() != record.parent || record.detached)
            throw std::logic_error("A prepared group no longer belongs to the live document.");
        std::vector<SVGNode*> now;
        for (SVGNode* c = record.group->firstChild(); c; c = c->nextSibling())
            now.push_back(c);
        if (now.size() != record.children.size())
            throw std::logic_error("A prepared group's children changed.");
        // Only addresses are compared, so a recorded child that is gone is noticed without being
        // read.
        if (now != record.children)
            throw std::logic_error("A prepared group's child order changed.");
        if (!GroupIsChildOf(record.parent, record.group))
            throw std::logic_error("A prepared group is not in its expected parent.");
        // All groups are still attached at this point, so even a next sibling that is itself about
        // to dissolve must be in its recorded place.
        if (record.group->nextSibling() != record.nextSibling)
            throw std::logic_error("A prepared group's sibling order changed.");
    }
}

// Checks all records before undo changes anything. It expects the state execute left: wrappers
// empty and owned by their records, children directly under the parent.
void UngroupCommand::CheckBeforeRevert() const
{
    DocumentTreeIndex index = IndexDocumentTree(m_document);
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const Record& record = m_records[i];
        // The group is read only after detached is seen to own it, which proves that it still
        // exists.
        if (!index.reachable.count(record.parent) || record.detached.get() != record.group ||
            record.group->firstChild())
            throw std::logic_error("An ungrouped wrapper or parent changed before Undo.");
        for (SVGNode* child : record.children)
            if (!index.nodes.count(child) || child->parentElement() != record.parent)
                throw std::logic_error("An ungrouped child is no longer in its expected parent.");
        if (record.nextSibling) {
            bool available =
                index.nodes.count(record.nextSibling) && record.nextSibling->parentElement() == record.parent;
            // The next sibling may be a later group of this command that is detached now. That is
            // accepted, because undo works from the last record to the first and will have put it
            // back by the time it is needed.
            for (std::size_t k = i + 1; k < m_records.size() && !available; ++k)
                available = m_records[k].group == record.nextSibling && m_records[k].parent == record.parent &&
                            m_records[k].detached;
            if (!available)
                throw std::logic_error("The saved Undo insertion point is no longer available.");
        }
    }
}

void UngroupCommand::execute()
{
    // A second execute without an undo between moves nothing; it only sets the selection and
    // updates the layout again.
    if (!m_applied && !m_records.empty()) {
        CheckBeforeApply();
        wxlunasvg::SVGRootElement* root = m_document->rootElement();
        for (Record& record : m_records) {
            SVGElement* group = record.group;
            // A transform of nothing but blanks counts as none, so the children's own transforms
            // stay as written.
            const bool hasTransform = !GroupTrimmed(group->getAttribute(PropertyID::Transform)).empty();
            const std::string groupTransform = group->getAttribute(PropertyID::Transform);
            record.changes.clear();
            for (SVGNode* node : record.children) {
                if (!node->isElement())
                    continue;
                auto* child = static_cast<SVGElement*>(node);
                ChildChange change{child, {}};
                // Notes an attribute's text and specificity before it is changed. One the child
                // does not have is noted as not present, so undo removes it again.
                auto save = [&](PropertyID id) {
                    SavedAttribute saved;
                    if (const wxlunasvg::AttributeEntry* entry = child->findAttribute(id))
                        saved = SavedAttribute{true, entry->specificity, entry->value};
                    change.before.emplace_back(id, saved);
                };
                if (hasTransform) {
                    save(PropertyID::Transform);
                    const std::string& own = child->getAttribute(PropertyID::Transform);
                    // The group's transform goes in front because it applied outside the child's
                    // own. With "translate(10 0)" on the group and "scale(2)" on the child, x = 3
                    // still lands at 3 * 2 + 10 = 16.
                    const std::string composed =
                        GroupTrimmed(own).empty() ? groupTransform : groupTransform + " " + own;
                    child->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Transform, composed);
                }
                for (const wxlunasvg::AttributeEntry& entry : group->attributes()) {
                    // A child's own value already won over the inherited one and must stay. With
                    // fill red on the group, a child with blue stays blue and a child without a
                    // fill gets red, with the group's specificity.
                    if (!wxlunasvg::isInheritedPresentationProperty(entry.id) || child->findAttribute(entry.id))
                        continue;
                    save(entry.id);
                    child->setAttribute(entry.specificity, entry.id, entry.value);
                }
                record.changes.push_back(std::move(change));
            }
            // Runs over the recorded list because moving a node changes its sibling links. The
            // group stays as the anchor until all are out, so order is kept: A g(x y) B becomes A
            // x y g B, then A x y B.
            for (SVGNode* node : record.children) {
                std::unique_ptr<SVGNode> owned = group->removeChild(node);
                SVGNode* placed = record.parent->insertChildBefore(group, std::move(owned));
                if (placed->isElement())
                    RegisterSubtreeIds(static_cast<SVGElement*>(placed));
            }
            // The record takes ownership of the empty group, which keeps record.group valid for
            // undo.
            record.detached = record.parent->removeChild(group);
            // The lookup is asked again because another element may have the id by now; its entry
            // must not be removed.
            if (record.idRegistered && root && root->findElementById(record.id) == group)
                root->removeElementById(record.id, group);
        }
        m_applied = true;
    }
    m_selectionSerials = m_childSerials;
    if (m_document)
        m_document->updateLayout();
}

void UngroupCommand::undo()
{
    if (m_applied) {
        // A throw here comes before any change, and m_applied stays true, so the command still
        // counts as applied.
        CheckBeforeRevert();
        wxlunasvg::SVGRootElement* root = m_document->rootElement();
        // Last to first, so that a group noted as the next sibling of an earlier one is back in
        // place before it is needed.
        for (std::size_t i = m_records.size(); i-- > 0;) {
            Record& record = m_records[i];
            SVGElement* group = record.group;
            // A group that was its parent's last child has no next sibling and is appended
            // instead.
            if (record.nextSibling && GroupIsChildOf(record.parent, record.nextSibling))
                record.parent->insertChildBefore(record.nextSibling, std::move(record.detached));
            else
                record.parent->appendChild(std::move(record.detached));
            // The group stands in the tree again before its children move in. Appending them in
            // recorded order restores their old sequence.
            for (SVGNode* node : record.children)
                group->appendChild(record.parent->removeChild(node));
            for (ChildChange& change : record.changes)
                for (const auto& [id, saved] : change.before) {
                    // Removing first clears what execute wrote, so an attribute the child never
                    // had is gone again. One it did have returns with its old text and
                    // specificity.
                    change.child->removeAttribute(id);
                    if (saved.present)
                        change.child->setAttribute(saved.specificity, id, saved.text);
                }
            record.changes.clear();
            RegisterSubtreeIds(group);
            // Gives the id lookup back to the group only if the group held it when the record was
            // taken.
            if (record.idRegistered && root)
                root->addElementById(record.id, group);
        }
        m_applied = false;
    }
    // Set even when nothing was applied, so refresh then selects the elements noted at
    // construction.
    m_selectionSerials = m_beforeSerials;
    if (m_document)
        m_document->updateLayout();
}

void UngroupCommand::refresh() { RefreshAndSelect(m_selectionSerials); }

}  // namespace sw
