// The main window's side of the canvas tools: the tool commands, the zoom
// tool and zoom steps, the grid, Pixel-Align Selection, undo and redo of the
// edits the tools submit, closing from the canvas, and the timer that lets
// the canvas's info message expire.
#include <cmath>

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/PixelAlignSelectionCommand.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasHost.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/canvas/ZoomSteps.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/actions/ActionIds.h"
#include "editor/tools/ToolFactory.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/ValueText.h"

namespace sw {

// The canvas reaches the window through this.
class MainFrameCanvasHost : public CanvasHost {
public:
    explicit MainFrameCanvasHost(MainFrame* frame) : m_frame(frame) {}
    ~MainFrameCanvasHost() override
    {
        // The canvas outlives the window's members while the window goes.
        if (m_frame->GetCanvas())
            m_frame->GetCanvas()->SetHost(nullptr);
    }

    void DocumentReplaced() override
    {
        // The history's commands point into the document that went.
        if (m_frame->m_history)
            m_frame->m_history->Clear();
        ClearSelection();
        // The rows and locks named elements of the document that went, and
        // the bar still showed its bounds.
        if (ElementListPanel* list = m_frame->GetLayersList())
            list->Clear();
        m_frame->RefreshSelectionInfo();
    }
    int ActiveToolId() const override { return m_frame->GetActiveToolId(); }
    void RestorePreviousTool() override { m_frame->RestorePreviousTool(); }
    void SetZoomAt(float zoom, float x, float y) override { m_frame->SetZoomAt(zoom, x, y); }
    bool CanToggleWorkspacePanes() const override { return m_frame->CanToggleWorkspacePanes(); }
    bool WorkspacePanesHidden() const override { return m_frame->IsFocusModeActive(); }
    void SetFocusedEditingView(wxWindow* view) override { m_frame->m_focusedEditingView = view; }
    void HideWorkspacePanes() override { m_frame->HideWorkspacePanes(); }
    void RestoreWorkspacePanes() override { m_frame->RestoreWorkspacePanes(); }
    void CycleLineCap() override { m_frame->CycleLineCap(); }
    void CycleLineJoin() override { m_frame->CycleLineJoin(); }
    void RefreshSelectionInfo() override { m_frame->RefreshSelectionInfo(); }
    void UpdateStatusText() override { m_frame->UpdateStatusText(); }
    bool Submit(std::unique_ptr<Command> command) override
    {
        m_frame->GetCommandHistory().Submit(std::move(command));
        m_frame->UpdateTitle();
        return true;
    }
    std::size_t UndoStepCount() const override { return m_frame->GetCommandHistory().UndoCount(); }
    void UndoNewestStep() override
    {
        wxCommandEvent undo(wxEVT_MENU, kCommandUndo);
        undo.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(undo);
    }

private:
    MainFrame* m_frame;
};

void MainFrame::BindToolsEvents()
{
    m_history = std::make_shared<CommandHistory>();
    m_canvasHost = std::make_shared<MainFrameCanvasHost>(this);
    m_canvas->SetHost(m_canvasHost.get());
    m_canvas->SetTool(MakeToolForId(kToolSelection, m_canvas));
    Bind(wxEVT_MENU, &MainFrame::OnToolCommand, this, kToolSelection, kToolText);
    Bind(wxEVT_MENU, &MainFrame::OnZoomToolCommand, this, kToolZoom);
    Bind(wxEVT_MENU, &MainFrame::OnZoomInOut, this, kCommandZoomIn, kCommandZoomOut);
    Bind(wxEVT_MENU, &MainFrame::OnGridCommand, this, kCommandGrid);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (IsExplorerShown()) {
                event.Skip();
                return;
            }
            // In a text field Ctrl+A takes the field's text, as it does
            // anywhere else.
            if (auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus())) {
                field->SelectAll();
                return;
            }
            if (ActiveDocument())
                m_canvas->SelectAll(false);
        },
        kCommandSelectAll);
    Bind(wxEVT_MENU, &MainFrame::OnPixelAlignCommand, this, kCommandPixelAlign);
    Bind(wxEVT_MENU, &MainFrame::OnUndoRedoCommand, this, kCommandUndo, kCommandRedo);
    Bind(wxEVT_MENU, &MainFrame::OnFileClose, this, kCommandClose);
    m_toolsTimer.SetOwner(this, wxID_ANY);
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
        if (&event.GetTimer() == &m_toolsTimer)
            OnToolsTimer();
        else
            event.Skip();
    });
    m_toolsTimer.Start(100);
}

CommandHistory& MainFrame::GetCommandHistory() { return *m_history; }

void MainFrame::SetActiveToolId(int id)
{
    if (m_canvas->IsZoomAreaActive())
        m_canvas->EndZoomArea();
    if (Tool* tool = m_canvas->GetTool())
        tool->Cancel();
    m_activeToolId = id;
}

void MainFrame::OnToolCommand(wxCommandEvent& event)
{
    if (!ActiveDocument())
        return;
    std::unique_ptr<Tool> tool = MakeToolForId(event.GetId(), m_canvas);
    // The direct-selection, pen and text tools are not part of this build:
    // their commands leave the current tool in place.
    if (!tool)
        return;
    FinishPenPath();
    SetActiveToolId(event.GetId());
    m_canvas->SetTool(std::move(tool));
}

void MainFrame::OnZoomToolCommand(wxCommandEvent&)
{
    if (!ActiveDocument())
        return;
    m_previousToolId = m_activeToolId == kToolZoom ? kToolSelection : m_activeToolId;
    SetActiveToolId(kToolZoom);
    m_canvas->BeginZoomArea();
    m_canvas->SetHelpMessage(_("Drag to select the area to zoom"));
}

void MainFrame::RestorePreviousTool()
{
    if (m_canvas->IsZoomAreaActive())
        m_canvas->EndZoomArea();
    const int previous = m_previousToolId == 0 || m_previousToolId == kToolZoom ? kToolSelection : m_previousToolId;
    wxCommandEvent command(wxEVT_MENU, previous);
    command.SetEventObject(this);
    GetEventHandler()->ProcessEvent(command);
}

void MainFrame::SetZoomAt(float zoom, float centreX, float centreY)
{
    if (!ActiveDocument())
        return;
    const auto& steps = ZoomSteps();
    if (!std::isfinite(zoom))
        zoom = 1.f;
    zoom = std::clamp(zoom, steps.front(), steps.back());
    SetCurrentZoomStep(NearestZoomStep(zoom));
    const floatPoint centre{centreX, centreY};
    m_canvas->SetZoom(zoom, &centre);
    UpdateStatusText();
}

void MainFrame::OnZoomInOut(wxCommandEvent& event)
{
    if (!ActiveDocument())
        return;
    const int last = static_cast<int>(ZoomSteps().size()) - 1;
    const int step = std::clamp(CurrentZoomStep() + (event.GetId() == kCommandZoomIn ? 1 : -1), 0, last);
    SetCurrentZoomStep(step);
    m_canvas->SetZoom(ZoomSteps()[static_cast<std::size_t>(step)]);
    UpdateStatusText();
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

void MainFrame::OnPixelAlignCommand(wxCommandEvent&)
{
    if (!ActiveDocument())
        return;
    const wxString text = PixelAlignSelection(
        [this](std::unique_ptr<Command> command) { GetCommandHistory().Submit(std::move(command)); });
    m_canvas->DocumentChanged();
    SetStatusText(text, 0);
}

void MainFrame::OnUndoRedoCommand(wxCommandEvent& event)
{
    if (!ActiveDocument())
        return;
    if (event.GetId() == kCommandUndo)
        GetCommandHistory().Undo();
    else
        GetCommandHistory().Redo();
    if (qvSvgDocument* document = ActiveDocument(); document && document->GetElementModel())
        document->GetElementModel()->updateLayout();
    m_canvas->DocumentChanged();
    RefreshSelectionInfo();
    UpdateStatusText();
    UpdateTitle();
}

void MainFrame::CycleLineCap()
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.lineCap = (options.lineCap + 1) % 3;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linecap"));
    SetStatusText(_("Line cap:") + wxS(" ") + swsvg::LineCapName(options.lineCap), 0);
}

void MainFrame::CycleLineJoin()
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.lineJoin = (options.lineJoin + 1) % 3;
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linejoin"));
    SetStatusText(_("Line join:") + wxS(" ") + swsvg::LineJoinName(options.lineJoin), 0);
}

void MainFrame::OnToolsTimer()
{
    // The inline owner check, the Save All step and the viewport
    // re-schedule ride on this timer until the window's own 100 ms timer
    // takes them.
    if (!m_workspaceState->closed)
        ReleaseDetachedInlineSvgSessionOwner();
    AdvanceDocumentWindowCoordinator();
    RetryPendingViewport();
    m_canvas->UpdateInfoMessagePopup();
}

}  // namespace sw
