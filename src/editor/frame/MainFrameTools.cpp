// The main window's side of the canvas tools: the Ctrl+R pop-up; the tools
// themselves run in CanvasToolsController, and the window's timer
// (MainWindowTimer) runs their periodic steps.
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/CanvasToolsController.h"
#include "editor/controllers/RecentFilesPopup.h"
#include "editor/frame/MainFrame.h"

namespace sw {

void MainFrame::BindToolsEvents()
{
    m_tools->Attach();
}

void MainFrame::ShowRecentFilesPopup()
{
    if (!m_canvas || !ActiveDocument())
        return;
    sw::ShowRecentFilesPopup(*this, *m_canvas, FileHistory());
}

}  // namespace sw
