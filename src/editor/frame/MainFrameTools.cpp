// The main window's side of the canvas tools: the grid, the Ctrl+R pop-up,
// and the timer that lets the canvas's info message expire; the tools
// themselves run in CanvasToolsController.
#include <wx/menu.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/controllers/DocumentController.h"
#include "editor/controllers/RecentFilesPopup.h"
#include "editor/frame/MainFrame.h"
#include "editor/actions/ActionIds.h"

namespace sw {

void MainFrame::BindToolsEvents()
{
    m_tools->Attach();
    m_toolsTimer.SetOwner(this, wxID_ANY);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
        if (&event.GetTimer() == &m_toolsTimer)
            OnToolsTimer();
        else
            event.Skip();
    });
    m_toolsTimer.Start(100);
}

void MainFrame::ShowRecentFilesPopup()
{
    if (!m_canvas || !ActiveDocument())
        return;
    sw::ShowRecentFilesPopup(*this, *m_canvas, FileHistory());
}

void MainFrame::OnGridCommand(wxCommandEvent&)
{
    if (ActiveDocument())
        m_canvas->SetGridVisible(!m_canvas->IsGridVisible());
    // GTK turned the check over on its own when the item was chosen; the
    // canvas decides.
    if (wxMenuBar* bar = GetMenuBar(); bar && bar->FindItem(kCommandGrid))
        bar->Check(kCommandGrid, m_canvas->IsGridVisible());
}

void MainFrame::OnToolsTimer()
{
    // The inline owner check, the Save All step and the viewport
    // re-schedule ride on this timer until the window's own 100 ms timer
    // takes them.
    if (!m_workspaceState->closed)
        m_documents->ReleaseDetachedInlineSvgSessionOwner();
    m_documents->AdvanceDocumentWindowCoordinator();
    m_documents->RetryPendingViewport();
    m_canvas->UpdateInfoMessagePopup();
}

}  // namespace sw
