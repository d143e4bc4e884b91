/*
 * Takes an element out of the tree and can put it back, finding nodes anew by serial on each run.
 * Execute records the parent and preceding sibling and keeps the detached subtree in m_removed;
 * undo needs that state, so it does nothing unless an execute has succeeded first. Both update the
 * layout at the end, while the views are left to refresh.
 */
#include "commands/RemoveDomElementCommand.h"

#include "commands/CopiedSubtrees.h"
#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/ElementTree.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

RemoveDomElementCommand::RemoveDomElementCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element)
    : m_document(document), m_serial(element ? element->serial() : -1)
{
}

RemoveDomElementCommand::~RemoveDomElementCommand() = default;

void RemoveDomElementCommand::execute()
{
    if (!m_document || m_serial < 0)
        return;
    wxlunasvg::SVGElement* element = FindElementBySerial(m_document, m_serial);
    wxlunasvg::SVGElement* parent = element ? element->parentElement() : nullptr;
    if (!parent)
        return;
    // The sibling has to be read before the removal, since the detached element no longer has its
    // place among the parent's children.
    const wxlunasvg::SVGElement* previous = PreviousElementSibling(element);
    m_parentSerial = parent->serial();
    m_previousSerial = previous ? previous->serial() : -1;
    // The command owns the detached subtree from here on, which keeps it alive for undo.
    m_removed = parent->removeChild(element);
    m_document->updateLayout();
}

void RemoveDomElementCommand::undo()
{
    if (!m_document || !m_removed)
        return;
    wxlunasvg::SVGElement* parent = FindElementBySerial(m_document, m_parentSerial);
    if (!parent)
        return;
    wxlunasvg::SVGElement* previous = nullptr;
    // Only direct children of the parent are searched, so a recorded sibling that has since gone
    // or moved elsewhere leaves the anchor null.
    if (m_previousSerial >= 0) {
        for (wxlunasvg::SVGNode* child : parent->children())
            if (child->isElement() && child->serial() == m_previousSerial)
                previous = static_cast<wxlunasvg::SVGElement*>(child);
    }
    wxlunasvg::SVGNode* placed = InsertAfterAnchor(parent, previous, std::move(m_removed));
    if (placed && placed->isElement())
        RegisterSubtreeIds(static_cast<wxlunasvg::SVGElement*>(placed));
    m_document->updateLayout();
}

void RemoveDomElementCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    // A removed element must not stay selected: its frame and values would
    // outlive it in the views.
    for (const wxlunasvg::Element& selected : GetSelectedElements()) {
        if (selected.element() && !selected.element()->isInDocumentTree()) {
            // The loop must end here, because clearing changes the selection it is walking.
            host.ClearSelection();
            break;
        }
    }
    if (m_document)
        host.PopulateLayers(m_document);
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

}  // namespace sw
