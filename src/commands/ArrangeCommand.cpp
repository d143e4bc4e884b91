/*
 * Moves or copies a set of elements within their parents, or to a place next to or inside a
 * reference element. execute makes its checks before it changes the tree, then takes the targets
 * one at a time, notes where each stood and lets Place insert it or its copy. undo replays those
 * notes backwards for moves; for copies it takes them out and keeps them for a redo. The target,
 * held-copy and inserted-copy lists share one index, and m_resultSerials tells refresh which
 * elements the last run dealt with.
 */
#include "commands/ArrangeCommand.h"

#include <stdexcept>

#include "commands/EditorHost.h"
#include "commands/GeometryRefresh.h"
#include "styles/embedded/StructureGuard.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// An element counts as inside itself, so the check in execute also refuses a target that is its
// own reference.
bool ArrangeReferenceInside(const wxlunasvg::SVGElement* element, const wxlunasvg::SVGElement* ancestor)
{
    for (const wxlunasvg::SVGElement* e = element; e; e = e->parentElement())
        if (e == ancestor)
            return true;
    return false;
}

// Taking an element out of the tree drops its subtree's ids from the root's
// map; putting it back registers them again, so references by id (gradients,
// look-ups) keep working. An id another element holds stays with it.
void RegisterArrangedIds(wxlunasvg::SVGElement* element)
{
    // Works only once the element is back in the tree; a detached one has no root to register
    // with.
    wxlunasvg::SVGRootElement* root = element->rootElement();
    if (!root)
        return;
    std::vector<wxlunasvg::SVGElement*> stack{element};
    while (!stack.empty()) {
        wxlunasvg::SVGElement* e = stack.back();
        stack.pop_back();
        if (const wxlunasvg::AttributeEntry* id = e->findAttribute(wxlunasvg::PropertyID::Id); id && !id->value.empty())
            root->addElementById(id->value, e);
        for (wxlunasvg::SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(c));
    }
}

// The element of the document with that serial, depth first.
wxlunasvg::SVGElement* FindArrangeReference(const wxlunasvg::Document* document, int serial)
{
    // Returns null when there is no document, no root or no match; execute then does nothing.
    if (!document || !document->rootElement())
        return nullptr;
    std::vector<wxlunasvg::SVGElement*> stack{document->rootElement()};
    while (!stack.empty()) {
        wxlunasvg::SVGElement* e = stack.back();
        stack.pop_back();
        if (e->serial() == serial)
            return e;
        // Children pushed last first, so the walk visits them in order.
        for (wxlunasvg::SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<wxlunasvg::SVGElement*>(c));
    }
    return nullptr;
}

}  // namespace

// The two copy lists are sized from m_targets because `targets` has been moved from by then.
// Members are initialised in the order of their declaration, so m_targets has to be declared
// before both.
ArrangeCommand::ArrangeCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> targets, int kind,
                               int referenceSerial, bool copy)
    : m_document(document), m_targets(std::move(targets)), m_kind(kind), m_referenceSerial(referenceSerial),
      m_copy(copy), m_heldCopies(m_targets.size()), m_insertedCopies(m_targets.size(), nullptr)
{
}

ArrangeCommand::~ArrangeCommand() = default;

// Together with the insertion points in Place, this keeps the stacking of targets listed topmost
// first. For B above A, given as {B, A}, bring to top appends A and then B, so B stays above. Send
// to bottom goes forwards: B to the front, then A in front of it, with the same result.
bool ArrangeCommand::HandlesLastTargetFirst() const
{
    return m_kind == kArrangeBringToTop || m_kind == kArrangeSendDown || m_kind == kArrangeBeforeReference;
}

void ArrangeCommand::Place(std::unique_ptr<wxlunasvg::SVGNode> element, wxlunasvg::SVGElement* reference,
                           wxlunasvg::SVGElement* nextSibling, wxlunasvg::SVGElement* previousSibling,
                           wxlunasvg::SVGElement* parent)
{
    wxlunasvg::SVGNode* placed = nullptr;
    // The siblings are those the target had just before its removal. A null passed to
    // insertChildBefore means the front of the parent, so sending down an element that is already
    // first leaves it first. execute admits no kind outside these cases; in the default branch the
    // element would be destroyed along with the parameter.
    switch (m_kind) {
    case kArrangeBringToTop:
        placed = parent->appendChild(std::move(element));
        break;
    case kArrangeBringUp:
        placed = parent->insertChildAfter(nextSibling, std::move(element));
        break;
    case kArrangeSendDown:
        placed = parent->insertChildBefore(previousSibling, std::move(element));
        break;
    case kArrangeSendToBottom:
        placed = parent->insertChildBefore(nullptr, std::move(element));
        break;
    case kArrangeAfterReference:
        // The root has no parent to hold a sibling, so the element becomes its last child instead.
        if (wxlunasvg::SVGElement* referenceParent = reference->parentElement())
            placed = referenceParent->insertChildAfter(reference, std::move(element));
        else
            placed = reference->appendChild(std::move(element));
        break;
    case kArrangeBeforeReference:
        // Relies on execute having refused a reference without a parent.
        placed = reference->parentElement()->insertChildBefore(reference, std::move(element));
        break;
    case kArrangeIntoReference: {
        wxlunasvg::SVGNode* last = reference->lastChild();
        // Appended after a last child that is an element; a reference that is empty or ends in
        // another kind of node takes it at the front.
        if (last && last->isElement())
            placed = reference->appendChild(std::move(element));
        else
            placed = reference->insertChildBefore(nullptr, std::move(element));
        break;
    }
    default:
        break;
    }
    // Has to follow the insertion, since the ids are registered with the root that the element now
    // belongs to.
    if (placed && placed->isElement())
        RegisterArrangedIds(static_cast<wxlunasvg::SVGElement*>(placed));
}

void ArrangeCommand::execute()
{
    // The kinds are treated as one unbroken range, and the comparison below needs those that use a
    // reference to come last in it.
    if (m_targets.empty() || m_kind < kArrangeBringToTop || m_kind > kArrangeIntoReference)
        return;
    // One target that is null or detached cancels the whole command, so a set is not moved in
    // part.
    for (const wxlunasvg::SVGElement* target : m_targets)
        if (!target || !target->parentElement())
            return;
    // Looked up by serial on each run instead of being kept as a pointer. A serial that matches
    // nothing stops every kind here, even those that do not place by reference.
    wxlunasvg::SVGElement* reference = FindArrangeReference(m_document, m_referenceSerial);
    if (!reference)
        return;
    const bool referencePlacement = m_kind >= kArrangeAfterReference;
    // Checked before anything moves: a move into the moved element's own
    // subtree would take both out of the document, and an element before a
    // parentless reference has nowhere to go.
    if (m_kind == kArrangeBeforeReference && !reference->parentElement())
        throw std::runtime_error("The elements cannot be placed before an element that has no parent.");
    // Copies are exempt: the target stays where it is, so its own contents can hold the copy.
    if (referencePlacement && !m_copy)
        for (const wxlunasvg::SVGElement* target : m_targets)
            if (ArrangeReferenceInside(reference, target))
                throw std::runtime_error("An element cannot be moved next to or into itself or its own contents.");

    m_resultSerials.clear();
    std::fill(m_insertedCopies.begin(), m_insertedCopies.end(), nullptr);
    m_placements.clear();
    const bool firstCopyRun = m_copy && !m_copiesMade;
    qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
    const bool documentIsActive = active && active->GetElementModel() == m_document;

    const std::size_t n = m_targets.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = HandlesLastTargetFirst() ? n - 1 - step : step;
        wxlunasvg::SVGElement* target = m_targets[i];
        // Read anew for each target, because earlier steps may have changed its neighbours, and
        // before removal, which would cut these links.
        wxlunasvg::SVGElement* parent = target->parentElement();
        wxlunasvg::SVGElement* previous = target->previousSiblingElement();
        wxlunasvg::SVGElement* next = target->nextSiblingElement();
        m_placements.push_back({target, previous, parent});
        std::unique_ptr<wxlunasvg::SVGNode> element;
        if (m_copy) {
            if (firstCopyRun) {
                // Clones are made on the first run alone. A redo inserts the same objects again,
                // so their serials stay the same.
                m_heldCopies[i] = target->clone(true);
                if (documentIsActive)
                    swsvgstyles::TransferPreservedStyleTree(
                        *active, target, static_cast<wxlunasvg::SVGElement*>(m_heldCopies[i].get()));
            }
            // Empties the held slot, which undo fills again; a slot left empty is passed over.
            element = std::move(m_heldCopies[i]);
            if (!element)
                continue;
            m_insertedCopies[i] = static_cast<wxlunasvg::SVGElement*>(element.get());
        } else {
            element = parent->removeChild(target);
            if (!element)
                break;
        }
        // Read before the element is handed to Place, since the pointer is empty after that.
        m_resultSerials.push_back(static_cast<std::uint32_t>(element->serial()));
        Place(std::move(element), reference, next, previous, parent);
    }
    if (firstCopyRun)
        m_copiesMade = true;
    m_document->updateLayout();
}

void ArrangeCommand::undo()
{
    if (m_targets.empty())
        return;
    for (const wxlunasvg::SVGElement* target : m_targets)
        if (!target || !target->parentElement())
            return;
    m_resultSerials.clear();
    if (m_copy) {
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            wxlunasvg::SVGElement* copy = m_insertedCopies[i];
            // The copy is kept and not destroyed, ready for the next execute. The serials reported
            // are those of the originals, which never moved.
            if (copy && copy->parentElement())
                m_heldCopies[i] = copy->parentElement()->removeChild(copy);
            m_insertedCopies[i] = nullptr;
            m_resultSerials.push_back(static_cast<std::uint32_t>(m_targets[i]->serial()));
        }
    } else {
        // Backwards, because each recorded sibling describes the tree as it stood at that step.
        // With A, B, C and targets {C, B} brought to top, both records name A as the previous
        // sibling. Putting back C and then B gives A, C, B and then A, B, C; the other way round
        // would end in A, C, B.
        for (auto it = m_placements.rbegin(); it != m_placements.rend(); ++it) {
            wxlunasvg::SVGElement* target = it->element;
            m_resultSerials.push_back(static_cast<std::uint32_t>(target->serial()));
            std::unique_ptr<wxlunasvg::SVGNode> detached = target->parentElement()->removeChild(target);
            if (!detached)
                break;
            // No previous sibling means that the target was the first element of its parent, so it
            // returns to the front.
            wxlunasvg::SVGNode* placed = it->previousSibling
                                             ? it->parent->insertChildAfter(it->previousSibling, std::move(detached))
                                             : it->parent->insertChildBefore(nullptr, std::move(detached));
            RegisterArrangedIds(static_cast<wxlunasvg::SVGElement*>(placed));
        }
        m_placements.clear();
    }
    CurrentEditorHost().ClearSelection();
    m_document->updateLayout();
}

void ArrangeCommand::refresh() { RefreshAfterArrange(m_resultSerials); }

std::unique_ptr<ArrangeCommand> MakeArrangeCommand(wxlunasvg::Document* document,
                                                   std::vector<wxlunasvg::SVGElement*> targets, int kind,
                                                   int referenceSerial, bool copy)
{
    return std::make_unique<ArrangeCommand>(document, std::move(targets), kind, referenceSerial, copy);
}

}  // namespace sw
