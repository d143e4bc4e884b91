/*
 * Answers whether a command or background work would cut into something the user is doing. Menu
 * events keep a count of open menus, setters record the Explorer's states, and the host's
 * callbacks are asked afresh on each call. IsBlocked and IsAwaitingChoice combine these with the
 * window's enabled state and the modal-dialog test; only IsBlocked also looks at the mouse
 * capture, through BelongsToWindow.
 */
#include "editor/controllers/window/InteractionGuard.h"

#include <utility>

#include <wx/aui/framemanager.h>
#include <wx/aui/floatpane.h>
#include <wx/menu.h>
#include <wx/window.h>

#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/panels/PreviewDragOut.h"

namespace sw {

InteractionGuard::InteractionGuard(Host host) : m_host(std::move(host))
{
    if (m_host.window) {
        m_host.window->Bind(wxEVT_MENU_OPEN, &InteractionGuard::OnMenuOpen, this);
        m_host.window->Bind(wxEVT_MENU_CLOSE, &InteractionGuard::OnMenuClose, this);
    }
}

InteractionGuard::~InteractionGuard()
{
    // The bound handlers hold a plain pointer to this guard, so they must come off before it goes;
    // the window has to outlive the guard.
    if (m_host.window) {
        m_host.window->Unbind(wxEVT_MENU_OPEN, &InteractionGuard::OnMenuOpen, this);
        m_host.window->Unbind(wxEVT_MENU_CLOSE, &InteractionGuard::OnMenuClose, this);
    }
}

void InteractionGuard::OnMenuOpen(wxMenuEvent& event)
{
    ++m_openMenus;
    // Only counted here: skipping lets the event go on to other handlers.
    event.Skip();
}

void InteractionGuard::OnMenuClose(wxMenuEvent& event)
{
    // A close without its open (a menu opened before the guard existed)
    // must not leave the count below zero.
    if (m_openMenus > 0)
        --m_openMenus;
    event.Skip();
}

bool InteractionGuard::BelongsToWindow(const wxWindow* handler) const
{
    const wxWindow* top = handler;
    // The walk ends on the main window, on another top-level window such as a floating pane or a
    // dialog, or on null.
    while (top && top != m_host.window && !top->IsTopLevel())
        top = top->GetParent();
    if (!top)
        return false;
    if (top == m_host.window)
        return true;
    // A pane floated out of the window lives in a frame of its own; it still
    // belongs to the window when the window's docking manager manages it.
    const auto* floating = dynamic_cast<const wxAuiFloatingFrame*>(top);
    if (!floating || floating->GetParent() != m_host.window)
        return false;
    const wxAuiManager* manager = floating->GetOwnerManager();
    return manager && manager->GetManagedWindow() == m_host.window;
}

bool InteractionGuard::IsAwaitingChoice() const
{
    if ((m_host.closing && m_host.closing()) || (m_host.documentBusy && m_host.documentBusy()))
        return true;
    if (m_explorerActivation || m_editorDropPending || g_previewDragActive ||
        (m_host.penPathInProgress && m_host.penPathInProgress()))
        return true;
    // IsThisEnabled reads a window's own flag and not its parents', so each ancestor is asked in
    // turn, up to and including the first top-level window.
    for (const wxWindow* at = m_host.window; at; at = at->GetParent()) {
        if (!at->IsThisEnabled())
            return true;
        if (at->IsTopLevel())
            break;
    }
    return IsModalDialogShown();
}

bool InteractionGuard::IsBlocked(bool includeMouseCapture, const wxWindow* handler) const
{
    if ((m_host.closing && m_host.closing()) || (m_host.documentBusy && m_host.documentBusy()))
        return true;
    if (m_explorerActivation || m_explorerMutation || m_explorerFolderRequest || m_editorDropPending)
        return true;
    if (g_previewDragActive || (m_host.penPathInProgress && m_host.penPathInProgress()))
        return true;
    for (const wxWindow* at = m_host.window; at; at = at->GetParent()) {
        if (!at->IsThisEnabled())
            return true;
        if (at->IsTopLevel())
            break;
    }
    if (IsModalDialogShown())
        return true;
    if (!includeMouseCapture)
        return false;
    const wxWindow* capture = wxWindow::GetCapture();
    if (!capture)
        return false;
    if (capture == m_host.window && m_openMenus > 0)
        return false;
    // Holding the capture is not enough: a handler that has been disabled or hidden since it took
    // the mouse still counts as blocked.
    if (handler && capture == handler && handler->IsEnabled() && handler->IsShownOnScreen() &&
        BelongsToWindow(handler))
        return false;
    return true;
}

}  // namespace sw
