/*
 * Runs, undoes and refreshes small edits of the SVG tree: visibility, id, attribute patches,
 * duplicating, deleting, creating and moving elements. The commands share one pattern: execute()
 * saves what undo() will need, changes the model and, in all but the rename, asks for a new
 * layout, while refresh() brings the editor's panels and canvas up to date afterwards. Nodes taken
 * out of the tree are owned by their command until they go back in, so raw pointers and serials
 * kept beside them still name the same elements on undo and redo. Commands that name elements by
 * serial look them up again on each run and do nothing when the lookup fails.
 */
#include "commands/SimpleElementCommands.h"

#include "commands/AttributeWrites.h"
#include "commands/CommandRefresh.h"
#include "commands/CopiedSubtrees.h"
#include "commands/EditorSelection.h"

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/ElementTree.h"
#include "commands/GeometryRewrite.h"
#include "commands/SpriteDuplicate.h"
#include "styles/embedded/StructureGuard.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/ReferenceIndex.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

// Groups and the root are handled besides the basic shapes because the walk in VisibilityTargets
// only goes below kinds accepted here. Text, images and uses fall to the default, so their
// visibility attribute is neither saved nor written.
bool VisibilityHandles(ElementID kind)
{
    switch (kind) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::G:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Svg:
        return true;
    default:
        return false;
    }
}

// The element and the handled elements below it, parents first; a kind
// that is not handled is left out with its whole subtree.
std::vector<SVGElement*> VisibilityTargets(SVGElement* element)
{
    // An explicit stack replaces recursion, so a deeply nested tree cannot exhaust the call stack.
    std::vector<SVGElement*> out;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        if (!e || !VisibilityHandles(e->id()))
            continue;
        out.push_back(e);
        // Children are pushed last to first, so the first child is popped first. For a group
        // holding a rect and then a path, the result is group, rect, path.
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    return out;
}

// The refresh of the commands that select one created or moved element.
void SelectOneRefresh(const wxlunasvg::Document* document, std::uint32_t serial)
{
    // The model is updated and the layers list rebuilt before the serial is selected, because the
    // selection has to land on rows that already show the new tree. Serial 0 stands for "nothing
    // created or found" and leaves the layer selection cleared.
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active)
        active->UpdateAfterEdit();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.PopulateLayers(active ? active->GetElementModel() : const_cast<wxlunasvg::Document*>(document));
    host.ClearLayerSelection();
    if (serial != 0)
        host.SelectElementId(serial);
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.UpdateStatusText();
}

// A negative serial means the root, so callers can name it without knowing its serial.
// DomReparentCommand stores -1 for an old parent that was the root and relies on this.
SVGElement* ParentBySerial(wxlunasvg::Document* document, std::int64_t serial)
{
    if (!document)
        return nullptr;
    if (serial < 0)
        return document->rootElement();
    return FindElementBySerial(document, static_cast<std::uint32_t>(serial));
}

}  // namespace

// --- visibility --------------------------------------------------------

ChangeVisibilityCommand::ChangeVisibilityCommand(wxlunasvg::Document* document, SVGElement* element, bool visible)
    : m_document(document), m_element(element), m_visible(visible)
{
}

void ChangeVisibilityCommand::execute()
{
    if (!m_element)
        return;
    const std::vector<SVGElement*> targets = VisibilityTargets(m_element);
    // The old values are taken on the first run only. A redo would find the same texts after an
    // undo, and a second capture would append every element to m_before again.
    if (!m_captured) {
        for (SVGElement* e : targets)
            m_before.emplace_back(e, SaveAttribute(e, "visibility"));
        m_captured = true;
    }
    // The value is written on every target and not just the top one, since a visibility set on a
    // child would win over the one it inherits.
    for (SVGElement* e : targets)
        e->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Visibility, m_visible ? "visible" : "hidden");
    if (m_document)
        m_document->updateLayout();
}

// Works from the saved pairs and does not walk the tree again, so exactly the elements captured by
// the first run are put back. Before that run the list is empty and only the layout is redone.
void ChangeVisibilityCommand::undo()
{
    for (const auto& [element, saved] : m_before)
        RestoreAttribute(element, "visibility", saved);
    if (m_document)
        m_document->updateLayout();
}

void ChangeVisibilityCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active)
        active->UpdateAfterEdit();
    host.PopulateLayers(active ? active->GetElementModel() : m_document);
    // Only with this tool active is the tool cancelled and the selection read again. The cancel
    // comes first, so the selection is collected without the tool's state in the way.
    if (host.ActiveToolId() == kDirectSelectionToolId) {
        host.CancelTool();
        host.CollectSelection();
        host.RefreshSelectionInfo();
    }
    host.RepaintCanvas();
    host.UpdateStatusText();
}

// --- rename ------------------------------------------------------------

RenameCommand::RenameCommand(wxlunasvg::Document* document, const SVGElement* element, wxString newId, wxString oldId)
    : m_document(document), m_serial(element ? static_cast<std::uint32_t>(element->serial()) : 0),
      m_newId(std::move(newId)), m_oldId(std::move(oldId))
{
}

// Shared by execute() and undo(), which swap the two texts. The root keeps an id lookup apart from
// the attribute, so both have to change: the old entry goes first, then the attribute is written,
// then the new entry is added.
void RenameCommand::Apply(const wxString& from, const wxString& to)
{
    SVGElement* element = FindElementBySerial(m_document, m_serial);
    if (!element)
        return;
    const std::string oldText = from.utf8_string();
    const std::string newText = to.utf8_string();
    wxlunasvg::SVGRootElement* root = m_document->rootElement();
    // An empty id has no entry to take out. The element is passed along with the text because
    // several elements may carry the same id.
    if (root && !oldText.empty())
        root->removeElementById(oldText, element);
    element->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, newText);
    // When another element already answers to the new id, it keeps the lookup entry. The renamed
    // element still gets the attribute text, but references go on finding the earlier holder.
    if (root && !newText.empty() && !root->findElementById(newText))
        root->addElementById(newText, element);
}

void RenameCommand::execute() { Apply(m_oldId, m_newId); }

// The text put back is the one the caller gave the constructor; it is not read from the element.
void RenameCommand::undo() { Apply(m_newId, m_oldId); }

// Only the layers list is rebuilt; the canvas is not repainted and the selection stays as it was.
void RenameCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    host.PopulateLayers(active ? active->GetElementModel() : m_document);
}

// --- duplicate ---------------------------------------------------------

namespace {

// The paths of a copied subtree hold their originals' texts: where the
// document proved an original's text needs no rewrite, its copy's needs
// none either (a duplicate of a whole large icon would read every path
// again for nothing).
void NoteCopiedPaths(qvSvgDocument& document, const SVGElement* source, const SVGElement* copy)
{
    // Both trees are walked in step, pairing nodes by position. This holds because the copy was
    // made from the source and has the same shape.
    std::vector<std::pair<const SVGElement*, const SVGElement*>> stack{{source, copy}};
    while (!stack.empty()) {
        const auto [from, to] = stack.back();
        stack.pop_back();
        // Differing kinds mean the pair does not correspond, so neither it nor anything below it
        // is noted.
        if (from->id() != to->id())
            continue;
        document.NoteCopiedPath(from, to);
        const SVGNode* a = from->firstChild();
        const SVGNode* b = to->firstChild();
        // The walk steps over every node, text nodes included, so that elements after a text node
        // still line up; it ends with the shorter child list.
        for (; a && b; a = a->nextSibling(), b = b->nextSibling())
            if (a->isElement() && b->isElement())
                stack.push_back({static_cast<const SVGElement*>(a), static_cast<const SVGElement*>(b)});
    }
}

}  // namespace

// For a document with a sprite session the copies are made here, before the command ever runs, so
// a refusal thrown by PrepareSpriteDuplicates leaves the tree untouched. In the other cases the
// constructor returns early and the first execute() makes the copies.
DuplicateCommand::DuplicateCommand(std::vector<SVGElement*> targets, float offsetX, float offsetY)
    : m_targets(std::move(targets)), m_offsetX(offsetX), m_offsetY(offsetY)
{
    if (m_targets.empty() || !m_targets.front())
        return;
    qvSvgDocument* active = ActiveDocumentFor(m_targets.front()->document());
    if (!active || !active->GetSpriteSession())
        return;
    // Nulls and repeats are dropped first because copies and originals are paired by index below.
    // Targets A, A, B give the list A, B and one copy of each.
    std::vector<SVGElement*> distinct;
    for (SVGElement* target : m_targets)
        if (target && std::find(distinct.begin(), distinct.end(), target) == distinct.end())
            distinct.push_back(target);
    std::vector<std::unique_ptr<SVGElement>> copies = PrepareSpriteDuplicates(distinct, *active);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        swsvgstyles::TransferPreservedStyleTree(*active, distinct[i], copies[i].get());
        // The scale is 1.0, so only the offset changes the geometry; with both offsets zero the
        // copied texts are not rewritten at all.
        if (m_offsetX != 0.f || m_offsetY != 0.f)
            ScaleAndOffsetGeometry(copies[i].get(), 1.0, m_offsetX, m_offsetY, GeometryRewriteOptions{false, true});
        m_resultSerials.push_back(static_cast<std::uint32_t>(copies[i]->serial()));
        m_heldCopies.push_back(std::move(copies[i]));
    }
    // The reduced list replaces the caller's, so that m_targets[i] is the original of
    // m_heldCopies[i] when execute() places them.
    m_targets = distinct;
    m_spriteCopies = true;
}

DuplicateCommand::~DuplicateCommand() = default;

// One null or detached target blocks the whole command, since execute() inserts next to every
// target through its parent. The pointers are followed here, so the target objects have to outlive
// the command.
bool DuplicateCommand::TargetsLive() const
{
    if (m_targets.empty())
        return false;
    for (SVGElement* target : m_targets)
        if (!target || !target->parentElement())
            return false;
    return true;
}

void DuplicateCommand::execute()
{
    if (!TargetsLive())
        return;
    m_placedCopies.clear();
    // Held copies exist when the constructor made them or an undo took them back. Only an empty
    // list calls for new copies, which is why a redo keeps the same elements and serials.
    const bool makeCopies = m_heldCopies.empty();
    wxlunasvg::Document* document = m_targets.front()->document();
    qvSvgDocument* active = ActiveDocumentFor(document);
    if (makeCopies) {
        m_resultSerials.clear();
        std::vector<std::unique_ptr<SVGElement>> copies;
        std::vector<SVGElement*> roots;
        for (SVGElement* target : m_targets) {
            copies.push_back(swsvg::CopyElementIntoDocument(target, target->document()));
            roots.push_back(copies.back().get());
        }
        // Copies with the originals' ids would leave two elements of one id,
        // and a reference would find either of them: each copy gets a free
        // id, and references among the copies follow theirs.
        // Only a copy that holds an id asks which ids are taken (the
        // document keeps them counted).
        std::set<std::string> ids;
        if (document && AnyElementHoldsId(roots))
            for (const auto& [id, holders] : document->referenceIndex().idHolders())
                ids.insert(id);
        // All copies are renamed in one call, so a copied shape that refers to a gradient copied
        // beside it follows the new gradient. Non-strict mode accepts artwork with repeated ids
        // and unreadable references.
        RenameCopiedIds(roots, ids, false);
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            std::unique_ptr<SVGElement>& copy = copies[i];
            if (active)
                swsvgstyles::TransferPreservedStyleTree(*active, m_targets[i], copy.get());
            if (m_offsetX != 0.f || m_offsetY != 0.f)
                ScaleAndOffsetGeometry(copy.get(), 1.0, m_offsetX, m_offsetY, GeometryRewriteOptions{false, true});
            if (active)
                NoteCopiedPaths(*active, m_targets[i], copy.get());
            m_resultSerials.push_back(static_cast<std::uint32_t>(copy->serial()));
            m_heldCopies.push_back(std::move(copy));
        }
    }
    SVGElement* first = m_targets.front();
    SVGElement* firstParent = first->parentElement();
    for (std::size_t i = 0; i < m_targets.size() && i < m_heldCopies.size(); ++i) {
        SVGElement* target = m_targets[i];
        SVGElement* parent = target->parentElement();
        SVGNode* placed = nullptr;
        // In the plain case every copy with the first target's parent goes directly after that
        // first target, so later copies push earlier ones back. Targets A and B give A, B', A', B.
        // Sprite copies stay beside their own originals: A, A', B, B'.
        if (m_spriteCopies)
            placed = parent->insertChildAfter(target, std::move(m_heldCopies[i]));
        else
            placed = parent->insertChildAfter(parent == firstParent ? first : nullptr, std::move(m_heldCopies[i]));
        // Ids are registered after the insertion, when the copy belongs to the tree that lookups
        // search.
        RegisterSubtreeIds(static_cast<SVGElement*>(placed));
        m_placedCopies.push_back(static_cast<SVGElement*>(placed));
    }
    m_heldCopies.clear();
    if (document)
        document->updateLayout();
}

// Takes the placed copies out and keeps them in the order they were placed, so the index pairing
// with m_targets still holds for a redo. m_resultSerials needs no change, as the elements stay the
// same.
void DuplicateCommand::undo()
{
    if (!TargetsLive())
        return;
    m_heldCopies.clear();
    for (SVGElement* copy : m_placedCopies)
        m_heldCopies.push_back(DetachFromParent(copy));
    m_placedCopies.clear();
    // The selection may still hold the copies just detached, so it is dropped before the layout is
    // redone.
    CurrentEditorHost().ClearSelection();
    if (wxlunasvg::Document* document = m_targets.front()->document())
        document->updateLayout();
}

void DuplicateCommand::refresh() { RefreshAndSelect(m_resultSerials); }

// --- delete ------------------------------------------------------------

DeleteCommand::DeleteCommand(std::vector<SVGElement*> targets) : m_targets(std::move(targets))
{
    // The first target that is not null decides the document; a list of nulls leaves it null, and
    // execute() and undo() then do nothing.
    for (SVGElement* target : m_targets)
        if (target && !m_document)
            m_document = target->document();
}

DeleteCommand::~DeleteCommand() = default;

void DeleteCommand::execute()
{
    if (m_targets.empty() || !m_document)
        return;
    // The gradients are captured before the first removal, while the definitions used by the
    // targets are still there. A redo reuses this capture.
    if (!m_gradientsSaved) {
        m_savedGradients = swsvg::CaptureGradientDefinitions(m_document);
        m_gradientsSaved = true;
    }
    // The records describe one run only. They must start empty together because undo() reads
    // m_removed, m_parents and m_anchors by one shared index.
    m_selectionSerials.clear();
    m_anchors.clear();
    m_parents.clear();
    m_removed.clear();
    m_removedTargets.clear();
    for (SVGElement* target : m_targets) {
        if (!target || !target->parentElement())
            continue;
        // The anchor is the sibling before the target at this moment, with earlier targets already
        // gone. With X, A, B in a parent and targets A and B, both get X as their anchor. A null
        // anchor means the target came first.
        SVGElement* anchor = PreviousElementSibling(target);
        m_anchors.push_back(anchor);
        if (anchor)
            m_selectionSerials.push_back(static_cast<std::uint32_t>(anchor->serial()));
        m_parents.push_back(target->parentElement());
        m_removedTargets.push_back(target);
        // Removal hands over ownership, and the held node keeps the pointers in m_parents and
        // m_anchors usable even when they name a target, or something inside one, that was itself
        // removed.
        m_removed.push_back(target->parentElement()->removeChild(target));
    }
    // Pruning has to wait until the targets are out, since a gradient they use still counts as
    // referred to before that.
    swsvg::PruneGradientDefinitions(m_document, m_savedGradients, wxString());
    m_document->updateLayout();
}

void DeleteCommand::undo()
{
    if (m_targets.empty() || m_removed.empty() || !m_document)
        return;
    // The definitions come back before the elements that refer to them.
    swsvg::ReplaceGradientDefinitions(m_document, m_savedGradients);
    m_selectionSerials.clear();
    // Going backwards reverses the removals, so each anchor is in the state it had when it was
    // recorded. With A and B both anchored to X, B goes back first and then A, giving X, A, B;
    // forwards the result would be X, B, A.
    for (std::size_t i = m_removed.size(); i-- > 0;) {
        if (!m_removed[i])
            continue;
        SVGNode* placed = InsertAfterAnchor(m_parents[i], m_anchors[i], std::move(m_removed[i]));
        RegisterSubtreeIds(static_cast<SVGElement*>(placed));
        // After an undo the restored elements are selected, in place of the neighbours that
        // execute() chose.
        m_selectionSerials.push_back(static_cast<std::uint32_t>(placed->serial()));
    }
    // Emptying m_removed makes a second undo() return at once, and emptying m_removedTargets tells
    // refresh() that nothing is deleted any more.
    m_removed.clear();
    m_removedTargets.clear();
    m_parents.clear();
    m_anchors.clear();
    CurrentEditorHost().ClearSelection();
    // Run after the elements are back, so the gradients they use count as referred to and stay.
    swsvg::PruneGradientDefinitions(m_document, m_savedGradients, wxString());
    m_document->updateLayout();
}

void DeleteCommand::refresh()
{
    // Elements that were first in their parents leave no sibling to select:
    // the refresh's selection step is then skipped, and the removed elements
    // must not stay selected (their frame, handles and values would remain).
    if (m_selectionSerials.empty() && !m_removedTargets.empty())
        CurrentEditorHost().ClearSelection();
    RefreshAndSelect(m_selectionSerials);
}

// --- attribute patch ---------------------------------------------------

PatchAttributesCommand::PatchAttributesCommand(wxlunasvg::Document* document, SVGElement* element,
                                               std::vector<AttributePatch> patch)
    : PatchAttributesCommand(document, std::vector<SVGElement*>{element}, std::move(patch))
{
}

PatchAttributesCommand::PatchAttributesCommand(wxlunasvg::Document* document, std::vector<SVGElement*> elements,
                                               std::vector<AttributePatch> patch)
    : m_document(document), m_elements(std::move(elements))
{
    // Nulls go here, once, because execute() and undo() follow every pointer without a check. A
    // patch on a single null element thus becomes a command that does nothing.
    std::erase(m_elements, nullptr);
    for (AttributePatch& p : patch)
        m_entries.push_back(Entry{std::move(p.name), std::move(p.value), p.remove});
}

void PatchAttributesCommand::execute()
{
    if (m_elements.empty())
        return;
    if (!m_captured) {
        m_old.reserve(m_elements.size() * m_entries.size());
        // Old values lie in one flat list, element by element. With 2 entries per element, entry 1
        // of element 1 (both counted from 0) is at 1 * 2 + 1 = 3. Neither list may change after
        // this, or undo() would read the wrong slots.
        for (SVGElement* element : m_elements)
            for (const Entry& entry : m_entries)
                m_old.push_back(OldValue{element->getAttribute(entry.name), element->hasAttribute(entry.name)});
        m_captured = true;
    }
    // A removal goes to WriteAttribute as an empty text, the same form undo() uses for an
    // attribute that was absent. When a patch names an attribute twice, the later entry wins.
    for (SVGElement* element : m_elements)
        for (const Entry& entry : m_entries)
            WriteAttribute(element, entry.name, entry.remove ? std::string() : entry.newValue);
    if (m_document)
        m_document->updateLayout();
}

void PatchAttributesCommand::undo()
{
    if (m_elements.empty())
        return;
    // Every old value was taken before the first write.
    std::size_t at = 0;
    // The loops must run in the same order as the capture in execute(), as the running index is
    // the only link between a saved value and its attribute.
    for (SVGElement* element : m_elements)
        for (const Entry& entry : m_entries) {
            const OldValue& old = m_old[at++];
            WriteAttribute(element, entry.name, old.had ? old.value : std::string());
        }
    if (m_document)
        m_document->updateLayout();
}

void PatchAttributesCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    host.PopulateLayers(active ? active->GetElementModel() : m_document);
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

// --- create ------------------------------------------------------------

DomCreateElementCommand::DomCreateElementCommand(wxlunasvg::Document* document, std::uint8_t kind,
                                                 std::int64_t parentSerial, int index,
                                                 std::vector<NewElementAttribute> attributes)
    : m_document(document), m_kind(kind), m_parentSerial(parentSerial), m_index(index), m_attributes(std::move(attributes))
{
}

DomCreateElementCommand::~DomCreateElementCommand() = default;

// The first run builds the element; after an undo the held one is placed again with the serial it
// had. The parent is looked up before m_held is moved, so a missing parent leaves the held element
// where it is.
void DomCreateElementCommand::execute()
{
    SVGElement* parent = ParentBySerial(m_document, m_parentSerial);
    if (!parent)
        return;
    std::unique_ptr<SVGNode> node = std::move(m_held);
    if (!node) {
        auto kind = static_cast<ElementID>(m_kind);
        // Circles become ellipses at creation, so the caller has to supply ellipse attributes for
        // them.
        if (kind == ElementID::Circle)
            kind = ElementID::Ellipse;
        std::unique_ptr<SVGElement> element = SVGElement::create(m_document, kind);
        if (!element)
            return;
        for (const NewElementAttribute& attribute : m_attributes)
            if (!attribute.skip)
                WriteAttribute(element.get(), attribute.name, attribute.value);
        // Taken while the typed pointer still owns the element; refresh() selects by this number.
        m_createdSerial = static_cast<std::uint32_t>(element->serial());
        node = std::move(element);
    }
    // The raw pointer is kept before ownership passes to the parent, because undo() needs it to
    // find the element again.
    m_created = static_cast<SVGElement*>(node.get());
    InsertChildElementAt(parent, std::move(node), m_index);
    RegisterSubtreeIds(m_created);
    m_document->updateLayout();
}

void DomCreateElementCommand::undo()
{
    // A created element without a parent is already detached, so a repeated undo() does not
    // overwrite m_held.
    if (!m_document || !m_created || !m_created->parentElement())
        return;
    m_held = DetachFromParent(m_created);
    m_document->updateLayout();
}

void DomCreateElementCommand::refresh() { SelectOneRefresh(m_document, m_createdSerial); }

// --- reparent ----------------------------------------------------------

DomReparentCommand::DomReparentCommand(wxlunasvg::Document* document, const SVGElement* element,
                                       std::int64_t newParentSerial, int newIndex)
    : m_document(document), m_serial(element ? static_cast<std::uint32_t>(element->serial()) : 0),
      m_newParentSerial(newParentSerial), m_newIndex(newIndex)
{
}

// All lookups and refusals come before the removal, so a run that returns early or throws leaves
// the tree and the saved place unchanged. The root has no parent and so cannot be moved.
void DomReparentCommand::execute()
{
    SVGElement* element = FindElementBySerial(m_document, m_serial);
    if (!element || !element->parentElement())
        return;
    SVGElement* destination = ParentBySerial(m_document, m_newParentSerial);
    if (!destination)
        return;
    // Moving an element under itself would cut its subtree out of the tree.
    if (IsSameOrDescendant(destination, element))
        throw std::runtime_error("Cannot reparent into a descendant.");
    SVGElement* parent = element->parentElement();
    if (!m_captured) {
        // The old parent is saved as a serial, with -1 for the root, and the index counts element
        // children while the element is still among them.
        m_oldParentSerial = parent == m_document->rootElement() ? -1 : parent->serial();
        m_oldIndex = IndexOfChildElementWithSerial(parent, m_serial);
        m_captured = true;
    }
    int target = m_newIndex < 0 ? CountElementChildren(destination) : m_newIndex;
    // The index refers to the list before the removal, so taking out an earlier sibling shifts it
    // down by one. In A, B, C, D, moving A to 3 gives 2, and the result is B, C, A, D, with A
    // before D as asked. A negative index starts as 4, becomes 3 and puts A last.
    if (destination == parent && IndexOfChildElementWithSerial(parent, m_serial) < target)
        --target;
    // The local pointer owns the element between the two calls, so the raw pointer stays valid for
    // the id registration below.
    std::unique_ptr<SVGNode> node = parent->removeChild(element);
    InsertChildElementAt(destination, std::move(node), target);
    RegisterSubtreeIds(element);
    m_document->updateLayout();
}

// Without a captured place no move was made, so there is nothing to reverse.
void DomReparentCommand::undo()
{
    if (!m_captured)
        return;
    SVGElement* element = FindElementBySerial(m_document, m_serial);
    SVGElement* oldParent = ParentBySerial(m_document, m_oldParentSerial);
    if (!element || !element->parentElement() || !oldParent)
        return;
    std::unique_ptr<SVGNode> node = element->parentElement()->removeChild(element);
    // The element is already out of the tree, so the saved index fits as it is: with B, C, D left,
    // index 0 gives A, B, C, D. An index that was not found puts the element last.
    InsertChildElementAt(oldParent, std::move(node), m_oldIndex < 0 ? CountElementChildren(oldParent) : m_oldIndex);
    RegisterSubtreeIds(element);
    m_document->updateLayout();
}

void DomReparentCommand::refresh() { SelectOneRefresh(m_document, m_serial); }

}  // namespace sw
