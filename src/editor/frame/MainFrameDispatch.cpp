// Every command event reaching the main window passes the command filter
// first (CommandDispatchController).
#include "editor/frame/MainFrame.h"

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/CommandDispatchController.h"
#include "editor/controllers/InteractionGuard.h"
#include "editor/controllers/SourceWindowController.h"
#include "editor/controllers/TopLevelWindows.h"
#include "editor/controllers/WorkspaceController.h"

namespace sw {

bool MainFrame::IsInteractionBlocked(bool includeMouseCapture, const wxWindow* handler) const
{
    return m_guard->IsBlocked(includeMouseCapture, handler);
}

bool MainFrame::CanToggleWorkspacePanes() const
{
    const wxWindow* focus = wxWindow::FindFocus();
    if (!focus || !m_canvas || IsModalDialogShown())
        return false;
    bool inCanvas = false;
    const wxWindow* sourceWindow = m_sourceWindow->PlainWindow();
    for (const wxWindow* at = focus; at; at = at->GetParent()) {
        if (sourceWindow && at == sourceWindow)
            return false;
        if (at == m_canvas)
            inCanvas = true;
    }
    return inCanvas;
}

bool MainFrame::ProcessEvent(wxEvent& event)
{
    if (!event.IsCommandEvent() || !m_dispatch)
        return wxFrame::ProcessEvent(event);
    return m_dispatch->Filter(event);
}

void MainFrame::BringDocumentWindowForward()
{
    m_workspaces->SwitchToEditor();
    BringFrameToFront(this);
}

}  // namespace sw
