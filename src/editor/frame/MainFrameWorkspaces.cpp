// The Editor and Explorer workspaces of the main window: switching between
// them, the docking layout of each and its persistence, the Explorer preview
// and the window's teardown.
#include "editor/controllers/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"

#include <cmath>
#include <filesystem>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/toplevel.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/frame/CanvasCommandFocus.h"
#include "editor/controllers/TopLevelWindows.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/InterfaceWindows.h"

namespace sw {

bool MainFrame::IsExplorerShown() const { return m_book && m_book->GetSelection() == 1; }

CentralWorkspaceTransitionPlan MainFrame::PlanCentralWorkspaceTransition(int reason, int viewportMode)
{
    return sw::PlanCentralWorkspaceTransition(m_workspaceState, reason, viewportMode);
}

void MainFrame::SwitchToExplorerWorkspace() { m_workspaces->SwitchToExplorer(); }

void MainFrame::SwitchToEditorWorkspace() { m_workspaces->SwitchToEditor(); }

void MainFrame::SyncWorkspacePage()
{
    const bool explorer = m_workspaceState->current != kWorkspaceEditor;
    if (m_book) {
        const int page = explorer ? 1 : 0;
        if (m_book->GetSelection() != page)
            m_book->ChangeSelection(page);
    }
    // Before the first show the show handler lays the panes out.
    if (m_paneLayout->ApplyWorkspace(explorer, m_paneLayout->BeforeFocusMode()) && m_shownOnce)
        m_aui.Update();
    ApplyWorkspaceUi();
    if (m_layersList)
        m_layersList->SetSuspended(explorer);
}

void MainFrame::ApplyWorkspaceUi()
{
    const bool explorer = IsExplorerShown();
    wxWindow* focus = wxWindow::FindFocus();
    const bool focusHidden = explorer ? (focus && m_canvas && IsInsideWindow(focus, m_canvas))
                                      : (focus && m_explorerPage && IsInsideWindow(focus, m_explorerPage));
    ApplyWorkspaceMenuContext(explorer);
    if (m_controlBar)
        m_controlBar->SetWorkspace(explorer);
    m_explorerCommandsDisabled = explorer;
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
    if (focusHidden) {
        if (explorer && m_explorerPage)
            m_explorerPage->SetFocus();
        else if (!explorer && m_canvas)
            m_canvas->SetFocus();
    }
}

void MainFrame::ShowEditorIfDocumentOpen()
{
    qvSvgDocument* document = ActiveDocument();
    if (!document || !document->GetElementModel() || !document->IsModified())
        return;
    SwitchToEditorWorkspace();
    if (m_book)
        m_book->Layout();
    Layout();
    RepaintCanvas();
    Update();
}

void MainFrame::QueueCanvasFocusAtRest()
{
    if (m_canvasFocusAtRestQueued)
        return;
    m_canvasFocusAtRestQueued = true;
    // After the event that brought the window to rest: the toolkit puts the
    // focus back where it was when a menu or dialog closes, and this decides
    // afterwards.
    CallAfter([this] {
        m_canvasFocusAtRestQueued = false;
        if (!m_canvas || IsBeingDeleted() || IsExplorerShown() || !m_canvas->IsShownOnScreen() ||
            !m_canvas->IsEnabled() || wxWindow::GetCapture())
            return;
        wxWindow* focus = wxWindow::FindFocus();
        if (focus == m_canvas)
            return;
        // Typing in a field goes on, and another window keeps what it has.
        for (wxWindow* at = focus; at; at = at->GetParent()) {
            if (IsTextEntryWindow(at))
                return;
            if (at->IsTopLevel()) {
                if (at != this)
                    return;
                break;
            }
        }
        m_canvas->SetFocus();
    });
}

void MainFrame::ReturnCanvasFocusAfterPanelClick(wxWindow* panel)
{
    qvSvgDocument* document = ActiveDocument();
    if (!panel || !document || !document->GetElementModel() || IsExplorerShown())
        return;
    wxWeakRef<MainFrame> self(this);
    wxWeakRef<wxWindow> clicked(panel);
    const wxlunasvg::Document* model = document->GetElementModel();
    CallAfter([self, clicked, document, model] {
        if (!self || !clicked || !self->m_canvas || self->IsExplorerShown() || self->IsInteractionBlocked(true))
            return;
        wxWindow* focus = wxWindow::FindFocus();
        if (focus != clicked.get() || !self->m_canvas->IsShown() || !self->m_canvas->IsEnabled())
            return;
        const bool inPane = IsInsideWindow(clicked.get(), self->m_layersListPane.get()) ||
                            IsInsideWindow(clicked.get(), self->m_stylesPane.get());
        if (!inPane || self->ActiveDocument() != document || document->GetElementModel() != model)
            return;
        wxWindow* top = wxGetTopLevelParent(clicked.get());
        auto* topFrame = dynamic_cast<wxTopLevelWindow*>(top);
        if (!self->IsActive() && !(topFrame && topFrame->IsActive()))
            return;
        self->m_canvas->SetFocus();
    });
}

void MainFrame::TearDownWorkspaces()
{
    detail::CentralWorkspaceTransitionState& state = *m_workspaceState;
    IncrementTransitionCounter(state.transitionCounter);
    state.generation = 0;
    state.closed = true;
    m_explorerPreview->Clear();
    m_paneLayout->StoreAtClose();
}

}  // namespace sw
