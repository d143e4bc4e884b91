#include "editor/controllers/dispatch/WindowCloseController.h"

#include <wx/event.h>
#include <wx/frame.h>

namespace sw {

void WindowCloseController::Bind(wxFrame& window)
{
    window.Bind(wxEVT_CLOSE_WINDOW, &WindowCloseController::OnClose, this);
}

void WindowCloseController::OnClose(wxCloseEvent& event)
{
    // Not skipped: a forced close that must not proceed is consumed, and the
    // window stays.
    auto refuse = [&event] {
        if (event.CanVeto())
            event.Veto();
    };
    if (m_closing) {
        event.Skip();
        return;
    }
    if (m_host.documentOperationRunning() || m_host.webRequestRunning()) {
        refuse();
        return;
    }
    if (!m_host.confirmDiscardStyles()) {
        refuse();
        return;
    }
    // The layout stored at the end is the one without Focus Mode.
    m_host.leaveFocusMode();
    if (!m_host.askToSave()) {
        refuse();
        return;
    }
    m_closing = true;
    m_host.closing();
    event.Skip();
}

}  // namespace sw
