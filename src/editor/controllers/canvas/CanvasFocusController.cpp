/*
 * Gives the canvas the keyboard focus after the window settles or a panel is clicked, and answers
 * whether the panes may be toggled from the keyboard. Both returns are queued with CallAfter and
 * look at the focus, the Explorer and the canvas when they run, because the state at queueing time
 * may be out of date by then. The queued calls hold a weak pointer to m_alive and test it before
 * they touch a member. The panes are weak references, so a destroyed pane reads as null.
 */
#include "editor/controllers/canvas/CanvasFocusController.h"

#include <utility>

#include <wx/toplevel.h>

#include "editor/controllers/window/TopLevelWindows.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfaceWindows.h"

namespace sw {

CanvasFocusController::CanvasFocusController(Host host) : m_host(std::move(host)) {}

void CanvasFocusController::SetPanes(wxWindow* controlBar, wxWindow* layersList, wxWindow* stylesPanel)
{
    m_controlBarPane = controlBar;
    m_layersListPane = layersList;
    m_stylesPane = stylesPanel;
}

CanvasCommandFocusTargets CanvasFocusController::Targets() const
{
    return CanvasCommandFocusTargets{m_host.window, m_host.canvas(), m_controlBarPane.get(), m_layersListPane.get(),
                                     m_stylesPane.get()};
}

void CanvasFocusController::QueueAtRest()
{
    if (m_atRestQueued)
        return;
    m_atRestQueued = true;
    std::weak_ptr<int> alive = m_alive;
    // After the event that brought the window to rest: the toolkit puts the
    // focus back where it was when a menu or dialog closes, and this decides
    // afterwards.
    m_host.window->CallAfter([this, alive] {
        if (alive.expired())
            return;
        // Cleared before the checks, so a run that gives up early still lets the next request
        // queue.
        m_atRestQueued = false;
        wxWindow* canvas = m_host.canvas();
        if (!canvas || m_host.window->IsBeingDeleted() || m_host.explorerShown() || !canvas->IsShownOnScreen() ||
            !canvas->IsEnabled() || wxWindow::GetCapture())
            return;
        // With no focus at all the loop below is skipped and the canvas takes the keyboard.
        wxWindow* focus = wxWindow::FindFocus();
        if (focus == canvas)
            return;
        // Typing in a field goes on, and another window keeps what it has.
        for (wxWindow* at = focus; at; at = at->GetParent()) {
            if (IsTextEntryWindow(at))
                return;
            if (at->IsTopLevel()) {
                if (at != m_host.window)
                    return;
                break;
            }
        }
        canvas->SetFocus();
    });
}

void CanvasFocusController::ReturnAfterPanelClick(wxWindow* panel)
{
    qvSvgDocument* document = m_host.activeDocument();
    if (!panel || !document || !document->GetElementModel() || m_host.explorerShown())
        return;
    wxWeakRef<wxWindow> window(m_host.window);
    std::weak_ptr<int> alive = m_alive;
    wxWeakRef<wxWindow> clicked(panel);
    const wxlunasvg::Document* model = document->GetElementModel();
    m_host.window->CallAfter([this, window, alive, clicked, document, model] {
        if (!window || alive.expired() || !clicked)
            return;
        wxWindow* canvas = m_host.canvas();
        if (!canvas || m_host.explorerShown() || m_host.interactionBlocked(true))
            return;
        wxWindow* focus = wxWindow::FindFocus();
        // The focus must still be on the clicked panel itself; a child that took it keeps it.
        if (focus != clicked.get() || !canvas->IsShown() || !canvas->IsEnabled())
            return;
        const bool inPane =
            IsInsideWindow(clicked.get(), m_layersListPane.get()) || IsInsideWindow(clicked.get(), m_stylesPane.get());
        // The captured document pointer is compared with the active one first and dereferenced
        // only when they match, so a document closed since the click is not touched. A different
        // model means the elements were replaced meanwhile.
        if (!inPane || m_host.activeDocument() != document || document->GetElementModel() != model)
            return;
        wxWindow* top = wxGetTopLevelParent(clicked.get());
        auto* topFrame = dynamic_cast<wxTopLevelWindow*>(top);
        // A floating pane's own frame may be the active window instead of the main one.
        if (!m_host.window->IsActive() && !(topFrame && topFrame->IsActive()))
            return;
        canvas->SetFocus();
    });
}

bool CanvasFocusController::CanToggleWorkspacePanes() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    const wxWindow* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    if (!focus || !canvas || IsModalDialogShown())
        return false;
    bool inCanvas = false;
    const wxWindow* sourceWindow = m_host.sourceWindow ? m_host.sourceWindow() : nullptr;
    // Climbs to the root without stopping at the canvas, so a source window further up still
    // refuses.
    for (const wxWindow* at = focus; at; at = at->GetParent()) {
        if (sourceWindow && at == sourceWindow)
            return false;
        if (at == canvas)
            inCanvas = true;
    }
    return inCanvas;
}

}  // namespace sw
