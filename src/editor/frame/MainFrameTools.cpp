// The main window's side of the canvas tools: the tool commands, the zoom
// tool and zoom steps, the grid, Pixel-Align Selection, undo and redo of the
// edits the tools submit, closing from the canvas, and the timer that lets
// the canvas's info message expire.
#include <cmath>
#include <unordered_set>

#include <wx/aui/auibar.h>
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
#include "editor/controllers/DocumentController.h"
#include "editor/controllers/RecentFilesPopup.h"
#include "editor/controllers/SelectionEditController.h"
#include "editor/controllers/ZoomToolController.h"
#include "editor/frame/MainFrame.h"
#include "editor/controllers/TopLevelWindows.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/actions/ActionIds.h"
#include "editor/tools/ToolFactory.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

// The canvas reaches the window through this.
class MainFrameCanvasHost : public CanvasHost {
public:
    explicit MainFrameCanvasHost(MainFrame* frame) : m_frame(frame) {}
    // BindToolsEvents gives the canvas this object as a raw pointer, so the link is cut here;
    // otherwise the canvas would call through a pointer to a destroyed host.
    ~MainFrameCanvasHost() override
    {
        // The canvas outlives the window's members while the window goes.
        if (m_frame->GetCanvas())
            m_frame->GetCanvas()->SetHost(nullptr);
    }

    // The order matters: history, selection and list are emptied first, so that
    // RefreshSelectionInfo reads the state that belongs to the new document.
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
        // New and opened documents start with solid strokes.
        if (m_frame->m_selectionEdit)
            m_frame->m_selectionEdit->ResetDefaultStrokeDash();
    }
    int ActiveToolId() const override { return m_frame->GetActiveToolId(); }
    void RestorePreviousTool() override { m_frame->RestorePreviousTool(); }
    void SetCanvasZoom(float zoom, const floatPoint& anchor) override { m_frame->SetCanvasZoom(zoom, &anchor); }
    bool CanToggleWorkspacePanes() const override { return m_frame->CanToggleWorkspacePanes(); }
    bool WorkspacePanesHidden() const override { return m_frame->IsFocusModeActive(); }
    std::function<bool()> CaptureInsertionGuard(SvgCanvas&) override { return m_frame->CaptureEditorInsertionGuard(); }
    bool IsExplorerPageActive() const override { return m_frame->IsExplorerShown(); }
    void SetFocusedEditingView(wxWindow* view) override { m_frame->m_focusedEditingView = view; }
    void HideWorkspacePanes() override { m_frame->HideWorkspacePanes(); }
    void RestoreWorkspacePanes() override { m_frame->RestoreWorkspacePanes(); }
    void CycleLineCap() override { m_frame->SelectionEdit().CycleLineCap(); }
    void CycleLineJoin() override { m_frame->SelectionEdit().CycleLineJoin(); }
    void RefreshSelectionInfo() override { m_frame->RefreshSelectionInfo(); }
    void QueueStylesAvailabilityRefresh() override { m_frame->QueueStylesAvailabilityRefresh(); }
    void UpdateStatusText() override { m_frame->UpdateStatusText(); }
    // The title is updated after the submit, so it shows the state the command left behind. The
    // result is true whatever the history did with the command.
    bool Submit(std::unique_ptr<Command> command) override
    {
        m_frame->GetCommandHistory().Submit(std::move(command));
        m_frame->UpdateTitle();
        return true;
    }
    std::size_t UndoStepCount() const override { return m_frame->GetCommandHistory().UndoCount(); }
    // Undo is sent as the menu command, so it takes the same path as the user's own Undo.
    // ProcessEvent runs the handlers before it returns, so the step has been dealt with when the
    // caller goes on.
    void UndoNewestStep() override
    {
        wxCommandEvent undo(wxEVT_MENU, kCommandUndo);
        undo.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(undo);
    }

private:
    MainFrame* m_frame;
};

// The zoom and tool controller reaches the window through this.
class MainFrameZoomToolHost : public ZoomToolHost {
public:
    explicit MainFrameZoomToolHost(MainFrame& frame) : m_frame(frame) {}
    // Null stands for "no document open", even though the canvas window itself exists; callers
    // test the pointer before they use it.
    SvgCanvas* LoadedCanvas() const override { return m_frame.ActiveDocument() ? m_frame.m_canvas : nullptr; }
    // A changed counter and a zero generation together mark workspace switches begun earlier as
    // out of date. The closing callback in BuildWindowCommands does the same pair.
    void InvalidateWorkspaceTransitions() override
    {
        detail::CentralWorkspaceTransitionState& state = *m_frame.m_workspaceState;
        IncrementTransitionCounter(state.transitionCounter);
        state.generation = 0;
    }
    void UpdateStatusText() override { m_frame.UpdateStatusText(); }
    int ActiveToolId() const override { return m_frame.m_activeToolId; }
    void SetActiveToolId(int id) override { m_frame.SetActiveToolId(id); }
    void FinishPenPath() override { m_frame.FinishPenPath(); }
    // Unlike SetActiveToolId, which changes only the id and the palette, this goes through
    // OnToolCommand's path, which also makes the tool and puts it on the canvas.
    void RunToolCommand(int id) override
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&m_frame);
        m_frame.GetEventHandler()->ProcessEvent(command);
    }
    bool IsEditorWorkspaceOpen() const override
    {
        return !m_frame.m_workspaceState->closed && m_frame.m_workspaceState->current == kWorkspaceEditor;
    }
    // The address serves only as an identity to compare; the void pointer keeps the controller
    // from calling into the document.
    const void* ActiveDocumentIdentity() const override { return m_frame.ActiveDocument(); }
    wxWindow* DialogParent() const override { return &m_frame; }

private:
    MainFrame& m_frame;
};

// Builds the tool side of the window in dependency order. The controller keeps using the zoom host
// it is given by reference, and the canvas host's Submit dereferences the history, so both exist
// before anything can call them.
void MainFrame::BindToolsEvents()
{
    m_zoomToolHost = std::make_shared<MainFrameZoomToolHost>(*this);
    m_zoomTools = std::make_shared<ZoomToolController>(*m_zoomToolHost);
    m_history = std::make_shared<CommandHistory>();
    m_canvasHost = std::make_shared<MainFrameCanvasHost>(this);
    m_canvas->SetHost(m_canvasHost.get());
    // The canvas starts with the selection tool, so there is a current tool before the first tool
    // command arrives.
    m_canvas->SetTool(MakeToolForId(kToolSelection, m_canvas));
    m_toolsTimer.SetOwner(this, wxID_ANY);
    // Bound without an id, this handler sees the timer events of the whole window. Events of other
    // timers are skipped so that their own handlers still get them.
    Bind(wxEVT_TIMER, [this](wxTimerEvent& event) {
        if (&event.GetTimer() == &m_toolsTimer)
            OnToolsTimer();
        else
            event.Skip();
    });
    m_toolsTimer.Start(100);
}

// Valid only after BindToolsEvents has created the history; there is no null test here.
CommandHistory& MainFrame::GetCommandHistory() { return *m_history; }

// Records the active tool and shows it in the palette, but does not put a tool on the canvas.
// OnToolCommand calls SetTool just after this, so during this call the canvas still holds the tool
// being left.
void MainFrame::SetActiveToolId(int id)
{
    // Worked out before m_activeToolId is overwritten below; after that the tool being left is no
    // longer known.
    const bool leavingPathEditor = m_activeToolId == kToolDirectSelection && id != kToolDirectSelection;
    // A zoom area makes sense only under the zoom tool, so a change to another id ends it.
    if (id != kToolZoom && m_canvas->IsZoomAreaActive())
        m_canvas->EndZoomArea();
    wxAuiToolBar* palette = GetToolPalette();
    if (palette) {
        // Relies on the tool ids being consecutive from kToolSelection to kToolZoom. Exactly the
        // button with the new id is pressed and the others in the range are released; ids without
        // a button are passed over.
        for (int tool = kToolSelection; tool <= kToolZoom; ++tool)
            if (palette->FindTool(tool))
                palette->ToggleTool(tool, tool == id);
    }
    m_activeToolId = id;
    // Leaving the path editor first cancels the tool still on the canvas, then collects the list's
    // selection again, and only then refreshes the bar, which would otherwise show the selection
    // from before the cancel.
    if (leavingPathEditor && m_layersList) {
        if (Tool* tool = m_canvas->GetTool())
            tool->Cancel();
        m_layersList->CollectSelection();
        RefreshSelectionInfo();
    }
    if (palette)
        palette->Refresh();
}

// Switches tools in answer to a command. Every test that can refuse comes before the first change,
// so a refused command leaves the pen path, the palette and the canvas tool as they were.
void MainFrame::OnToolCommand(wxCommandEvent& event)
{
    qvSvgDocument* document = ActiveDocument();
    if (!document || !document->GetElementModel())
        return;
    if (event.GetId() == kToolText && !CanInsertIntoEditor())
        return;
    std::unique_ptr<Tool> tool = MakeToolForId(event.GetId(), m_canvas);
    // A tool this build cannot make leaves the current one in place.
    if (!tool)
        return;
    // The pen path is finished while the old tool is still on the canvas; once SetTool has
    // replaced it, the path in progress would go with it.
    FinishPenPath();
    SetActiveToolId(event.GetId());
    m_canvas->SetTool(std::move(tool));
    // The path editor works on the selected elements, so the list's selection is collected once
    // the new tool is in place.
    if (event.GetId() == kToolDirectSelection && m_layersList) {
        m_layersList->CollectSelection();
        RefreshSelectionInfo();
    }
}

bool MainFrame::CanInsertIntoEditor() const
{
    const qvSvgDocument* document = ActiveDocument();
    if (!document || !document->GetElementModel() || IsExplorerShown())
        return false;
    if (m_documents->IsDocumentOperationRunning() || m_workspaceState->closed || IsModalDialogShown())
        return false;
    // A document without a sprite session can take an insertion. One with a session can do so only
    // while the active entry is a sprite entry.
    return !document->GetSpriteSession() || document->IsActiveSpriteEntry();
}

// Takes a snapshot of what an insertion depends on and returns a test that is true only while all
// of it still holds. When insertion is not possible now the returned function is empty, so callers
// must check it before calling it.
std::function<bool()> MainFrame::CaptureEditorInsertionGuard()
{
    if (!CanInsertIntoEditor())
        return {};
    // The test may be run after the window has gone; the weak reference then turns null and the
    // test answers false.
    wxWeakRef<MainFrame> self(this);
    // Holding the document by shared pointer keeps its address from being reused, so comparing
    // pointers later cannot mistake a new document for this one.
    std::shared_ptr<qvSvgDocument> document = m_canvas->GetDocumentShared();
    const std::uint64_t generation = document->GetDocumentGeneration();
    const int menuSwitches = WorkspaceMenuReplacements();
    std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    const std::uint64_t sessionChanges = session ? session->editCounter : 0;
    // Edits to the session make the test fail too: captured at an editCounter of 4, it answers
    // false once the counter is 5. Without a session the counter plays no part.
    return [self, document, generation, menuSwitches, session, sessionChanges] {
        // The null test must come first, since the other two call through the window.
        if (!self || !self->CanInsertIntoEditor() || self->WorkspaceMenuReplacements() != menuSwitches)
            return false;
        if (self->m_canvas->GetDocumentShared() != document || document->GetDocumentGeneration() != generation)
            return false;
        if (IsModalDialogShown() || document->GetSpriteSession() != session)
            return false;
        return !session || (document->IsActiveSpriteEntry() && session->editCounter == sessionChanges);
    };
}

// Selects all the given elements or none. With rows of serials 3, 5 and 8, the ordinals 5, 9, 12
// give "Ordinal(s) not found: 9, 12" and leave the selection alone. An empty list has nothing
// missing, so it clears the selection and succeeds.
bool MainFrame::SelectElementsByOrdinals(const std::vector<int>& ordinals, wxString* message)
{
    auto fail = [message](const wxString& text) {
        if (message)
            *message = text;
        return false;
    };
    if (!m_layersList)
        return fail(wxS("Element list panel not available."));
    // The listed serials go into a set, so each ordinal is one lookup and not a walk over the
    // rows. Rows without an element are left out and cannot be matched.
    std::unordered_set<int> listed;
    for (int row = 0; row < m_layersList->RowCount(); ++row)
        if (const wxlunasvg::SVGElement* element = m_layersList->Row(row).element)
            listed.insert(static_cast<int>(element->serial()));
    wxString missing;
    for (const int ordinal : ordinals) {
        if (listed.count(ordinal))
            continue;
        if (!missing.empty())
            missing += wxS(", ");
        missing += wxString::Format(wxS("%d"), ordinal);
    }
    if (!missing.empty())
        return fail(wxS("Ordinal(s) not found: ") + missing);
    ClearSelection();
    std::vector<std::uint32_t> serials;
    serials.reserve(ordinals.size());
    for (const int ordinal : ordinals)
        serials.push_back(static_cast<std::uint32_t>(ordinal));
    // Selecting rows adds to the rows already selected; an empty list then
    // publishes the empty selection.
    m_layersList->DeselectAll();
    m_layersList->SelectElementIds(std::move(serials));
    RefreshSelectionInfo();
    m_canvas->Refresh();
    return true;
}

// Merges requests: three calls before the event queue runs queue one refresh, since the second and
// third find the flag set.
void MainFrame::QueueStylesAvailabilityRefresh()
{
    if (m_stylesRefreshPending)
        return;
    m_stylesRefreshPending = true;
    wxWeakRef<MainFrame> self(this);
    // CallAfter runs this from the event loop, possibly when the window is already going, hence
    // the weak reference.
    CallAfter([self] {
        if (!self)
            return;
        // Cleared before the update runs, so that a request made during the update queues a new
        // refresh and is not lost.
        self->m_stylesRefreshPending = false;
        ++self->m_stylesRefreshes;
        // The styles panel's tool bar asks its update rules again, as from
        // idle time.
        if (wxWindow* styles = self->m_stylesPane.get())
            styles->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    });
}

void MainFrame::ShowRecentFilesPopup()
{
    if (!m_canvas || !ActiveDocument())
        return;
    // The sw:: prefix is needed: inside this method the bare name would find the member itself.
    sw::ShowRecentFilesPopup(*this, *m_canvas, FileHistory());
}

void MainFrame::ActivateZoomTool() { m_zoomTools->ActivateZoomTool(); }

void MainFrame::RestorePreviousTool() { m_zoomTools->RestorePreviousTool(); }

void MainFrame::SetCanvasZoom(float zoom, const floatPoint* anchor) { m_zoomTools->SetCanvasZoom(zoom, anchor); }

void MainFrame::ShowZoomLevelDialog() { m_zoomTools->ShowZoomLevelDialog(); }

void MainFrame::CenterCanvas(bool fit) { m_zoomTools->CenterCanvas(fit); }

// Without a document the grid stays as it is, but the check is still set from the canvas, which
// undoes the toolkit's own change. FindItem comes first because Check asserts on an id the menu
// bar lacks.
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
    // The edit reaches the history through the callback, while the returned text goes to the
    // status bar. The canvas is told of a change whether or not a command was submitted.
    const wxString text = PixelAlignSelection(
        [this](std::unique_ptr<Command> command) { GetCommandHistory().Submit(std::move(command)); });
    m_canvas->DocumentChanged();
    SetStatusText(text, 0);
}

// Runs about ten times a second, so each step here is a poll that has to return quickly when there
// is nothing to do.
void MainFrame::OnToolsTimer()
{
    // The inline owner check, the Save All step and the viewport
    // re-schedule ride on this timer until the window's own 100 ms timer
    // takes them.
    if (!m_workspaceState->closed)
        m_documents->ReleaseDetachedInlineSvgSessionOwner();
    // These steps run even when the workspace is closed; only the owner release above depends on
    // that flag.
    m_documents->AdvanceDocumentWindowCoordinator();
    m_documents->CheckDocumentChangedOnDisk();
    m_documents->RetryPendingViewport();
    m_canvas->UpdateInfoMessagePopup();
}

}  // namespace sw
