// The Editor and Explorer workspaces of the main window: switching between
// them, the docking layout of each and its persistence, the Explorer preview
// and the window's teardown.
#include "editor/controllers/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/controllers/LayersController.h"

#include <cmath>
#include <filesystem>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/toplevel.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/TopLevelWindows.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfaceWindows.h"

namespace sw {

// Page 0 of the book is the Editor and page 1 the Explorer. Without a book the answer is false,
// which callers take as the Editor.
bool MainFrame::IsExplorerShown() const { return m_book && m_book->GetSelection() == 1; }

// Makes the window follow m_workspaceState. The book's page is changed first because
// ApplyWorkspaceUi asks the book, not the state, which workspace is shown.
void MainFrame::SyncWorkspacePage()
{
    const bool explorer = m_workspaceState->current != kWorkspaceEditor;
    if (m_book) {
        const int page = explorer ? 1 : 0;
        // ChangeSelection sends no page events, so the switch does not set off handlers again.
        if (m_book->GetSelection() != page)
            m_book->ChangeSelection(page);
    }
    // Before the first show the show handler lays the panes out.
    if (m_paneLayout->ApplyWorkspace(explorer, m_paneLayout->BeforeFocusMode()) && m_shownOnce)
        m_aui.Update();
    ApplyWorkspaceUi();
    m_layers->SetSuspended(explorer);
}

void MainFrame::ApplyWorkspaceUi()
{
    const bool explorer = IsExplorerShown();
    wxWindow* focus = wxWindow::FindFocus();
    // True when the keyboard focus sits inside the page that is now hidden. It is taken before the
    // menus and tools are changed, as those steps could move the focus.
    const bool focusHidden = explorer ? (focus && m_canvas && IsInsideWindow(focus, m_canvas))
                                      : (focus && m_explorerPage && IsInsideWindow(focus, m_explorerPage));
    m_menus->ApplyWorkspace(explorer);
    if (m_controlBarController)
        m_controlBarController->SetWorkspace(explorer);
    m_dispatch->SetEditorCommandsDisabled(explorer);
    if (!explorer) {
        m_explorerPreview->Clear();
        if (m_workspaces->TakeExplorerStatus()) {
            if (GetStatusBar()) {
                SetStatusText(wxString(), 0);
                UpdateStatusText();
            }
        }
    }
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Only a focus lost with the hidden page is moved; one in another pane or field stays where
    // the user put it.
    if (focusHidden) {
        if (explorer && m_explorerPage)
            m_explorerPage->SetFocus();
        else if (!explorer && m_canvas)
            m_canvas->SetFocus();
    }
}

// Despite its name it also needs the document to be modified; an unmodified one leaves the
// workspace as it is.
void MainFrame::ShowEditorIfDocumentOpen()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document || !document->GetElementModel() || !document->IsModified())
        return;
    m_workspaces->SwitchToEditor();
    if (m_book)
        m_book->Layout();
    Layout();
    RepaintCanvas();
    Update();
}

}  // namespace sw
