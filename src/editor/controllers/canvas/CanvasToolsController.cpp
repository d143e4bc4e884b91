/*
 * Joins the canvas, the command history, the zoom controller and the window's tool palette. Two
 * private adapters, CanvasSide and ZoomSide, pass requests from the canvas and the zoom code on to
 * this controller or to the window's callbacks. A tool command builds the new tool, finishes a pen
 * path, marks the tool active and then hands it to the canvas, in that order. Work that runs
 * later, such as insertion guards and the styles refresh, first checks that the window and the
 * controller still exist. Attach must run before the canvas can reach the window through this
 * controller.
 */
#include "editor/controllers/canvas/CanvasToolsController.h"

#include <utility>

#include <wx/aui/auibar.h>

#include "commands/EditorSelection.h"
#include "commands/PixelAlignSelectionCommand.h"
#include "commands/ToolIds.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasHost.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/window/CentralWorkspace.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/canvas/PathToolsController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/controllers/canvas/ZoomBoxController.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "editor/controllers/canvas/ZoomToolController.h"
#include "editor/tools/PenTool.h"
#include "editor/tools/ToolFactory.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

// The commands tell the tools apart by their own numbers, which the action
// table's tool rows must carry.
static_assert(kToolDirectSelection == kDirectSelectionToolId, "the direct-selection tool's id differs");
static_assert(kToolPen == kPenToolId, "the pen tool's id differs");

// The canvas reaches the window through this.
class CanvasToolsController::CanvasSide : public CanvasHost {
public:
    // Refers to the controller's own m_host instead of copying it, so the adapter must not outlive
    // the controller.
    explicit CanvasSide(CanvasToolsController& tools) : m_tools(tools), m_host(tools.m_host) {}

    void DocumentReplaced() override
    {
        // The history's commands point into the document that went.
        m_tools.m_history->Clear();
        ClearSelection();
        // The rows and locks named elements of the document that went, and
        // the bar still showed its bounds.
        m_host.layers->Clear();
        m_host.refreshSelectionInfo();
        // New and opened documents start with solid strokes.
        if (PathToolsController* path = m_host.pathTools())
            path->SelectionEdit().ResetDefaultStrokeDash();
    }
    int ActiveToolId() const override { return m_tools.m_activeToolId; }
    void RestorePreviousTool() override { m_tools.m_zoom->RestorePreviousTool(); }
    void SetCanvasZoom(float zoom, const floatPoint& anchor) override { m_tools.m_zoom->SetCanvasZoom(zoom, &anchor); }
    bool CanToggleWorkspacePanes() const override { return m_host.canToggleWorkspacePanes(); }
    bool WorkspacePanesHidden() const override { return m_host.workspacePanesHidden(); }
    std::function<bool()> CaptureInsertionGuard(SvgCanvas&) override { return m_tools.CaptureEditorInsertionGuard(); }
    bool IsExplorerPageActive() const override { return m_host.explorerShown(); }
    void SetFocusedEditingView(wxWindow* view) override { m_tools.m_focusedEditingView = view; }
    void HideWorkspacePanes() override { m_host.hideWorkspacePanes(); }
    void RestoreWorkspacePanes() override { m_host.restoreWorkspacePanes(); }
    void CycleLineCap() override { m_host.pathTools()->SelectionEdit().CycleLineCap(); }
    void CycleLineJoin() override { m_host.pathTools()->SelectionEdit().CycleLineJoin(); }
    void RefreshSelectionInfo() override { m_host.refreshSelectionInfo(); }
    void QueueStylesAvailabilityRefresh() override { m_tools.QueueStylesAvailabilityRefresh(); }
    void UpdateStatusText() override { m_host.updateStatusText(); }
    bool Submit(std::unique_ptr<Command> command) override
    {
        m_tools.Submit(std::move(command));
        return true;
    }
    void AppendStylesMenu(wxMenu* menu, bool hasEmbeddedStyles) override
    {
        if (menu)
            BuildStylesMenu(menu, hasEmbeddedStyles);
    }
    bool IconHasEmbeddedStyles() const override
    {
        // An unset callback counts as no embedded styles.
        return m_host.iconHasEmbeddedStyles && m_host.iconHasEmbeddedStyles();
    }
    std::size_t UndoStepCount() const override { return m_tools.m_history->UndoCount(); }
    void UndoNewestStep() override
    {
        // Goes through the window's command handling instead of calling the history, so whatever
        // is bound to Undo there runs. ProcessEvent is synchronous: the handler has finished when
        // this returns.
        wxCommandEvent undo(wxEVT_MENU, kCommandUndo);
        undo.SetEventObject(m_host.window);
        m_host.window->GetEventHandler()->ProcessEvent(undo);
    }

private:
    CanvasToolsController& m_tools;
    const Host& m_host;
};

// The zoom and tool controller reaches the window through this.
class CanvasToolsController::ZoomSide : public ZoomToolHost {
public:
    explicit ZoomSide(CanvasToolsController& tools) : m_tools(tools), m_host(tools.m_host) {}
    // Without an open document the answer is null even when the canvas exists, so one null check
    // covers both cases for the zoom code.
    SvgCanvas* LoadedCanvas() const override { return m_host.activeDocument() ? m_host.canvas() : nullptr; }
    void InvalidateWorkspaceTransitions() override
    {
        detail::CentralWorkspaceTransitionState& state = *m_host.workspaceState;
        IncrementTransitionCounter(state.transitionCounter);
        state.generation = 0;
    }
    void UpdateStatusText() override { m_host.updateStatusText(); }
    int ActiveToolId() const override { return m_tools.m_activeToolId; }
    void SetActiveToolId(int id) override { m_tools.SetActiveToolId(id); }
    void FinishPenPath() override { m_tools.FinishPenPath(); }
    void RunToolCommand(int id) override
    {
        // Sent as a menu command, so a tool chosen by the zoom code takes the same route as one
        // chosen by the user, including the checks of the command's handler.
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_host.window);
        m_host.window->GetEventHandler()->ProcessEvent(command);
    }
    bool IsEditorWorkspaceOpen() const override
    {
        return !m_host.workspaceState->closed && m_host.workspaceState->current == kWorkspaceEditor;
    }
    const void* ActiveDocumentIdentity() const override { return m_host.activeDocument(); }
    wxWindow* DialogParent() const override { return m_host.window; }

private:
    CanvasToolsController& m_tools;
    const Host& m_host;
};

CanvasToolsController::CanvasToolsController(Host host)
    : m_host(std::move(host)), m_history(std::make_unique<CommandHistory>())
{
    // The adapters are made in the body, once m_host is filled in, and ZoomSide before the zoom
    // controller that is given a reference to it. Members are destroyed in reverse order of
    // declaration, so the zoom controller also goes before its adapter.
    m_zoomSide = std::make_unique<ZoomSide>(*this);
    m_zoom = std::make_unique<ZoomToolController>(*m_zoomSide);
    m_canvasSide = std::make_unique<CanvasSide>(*this);
}

void CanvasToolsController::BuildZoomBox(wxStatusBar& status)
{
    // Text entered in the box is applied by m_zoom, which exists from the constructor on.
    m_zoomBox = std::make_unique<ZoomBoxController>(
        status,
        ZoomBoxController::Host{m_host.canvas, [this](const wxString& text) { return m_zoom->ApplyZoomText(text); },
                                m_host.setStatusMessage});
}

CanvasToolsController::~CanvasToolsController()
{
    // The canvas outlives the window's members while the window goes.
    if (SvgCanvas* canvas = m_host.canvas())
        canvas->SetHost(nullptr);
}

void CanvasToolsController::Attach()
{
    SvgCanvas* canvas = m_host.canvas();
    // The host is set before the first tool is made and handed over, so the canvas already has its
    // way to the window when the tool arrives.
    canvas->SetHost(m_canvasSide.get());
    canvas->SetTool(MakeToolForId(kToolSelection, canvas));
}

void CanvasToolsController::Submit(std::unique_ptr<Command> command)
{
    m_history->Submit(std::move(command));
    // Comes after the history has taken the command, so the title is worked out from the new
    // state.
    m_host.updateTitle();
}

bool CanvasToolsController::IsPenDrawing() const
{
    SvgCanvas* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    // The cast gives null for any tool other than the pen, which then counts as not drawing.
    const auto* pen = canvas ? dynamic_cast<const PenTool*>(canvas->GetTool()) : nullptr;
    return pen && pen->IsDrawing();
}

void CanvasToolsController::FinishPenPath()
{
    if (PathToolsController* path = m_host.pathTools())
        path->FinishPenPath();
}

void CanvasToolsController::SetActiveToolId(int id)
{
    SvgCanvas* canvas = m_host.canvas();
    // Worked out before m_activeToolId is overwritten below. Going from direct selection to the
    // pen gives true; choosing direct selection again gives false, so the running operation is not
    // cancelled.
    const bool leavingPathEditor = m_activeToolId == kToolDirectSelection && id != kToolDirectSelection;
    if (id != kToolZoom && canvas->IsZoomAreaActive())
        canvas->EndZoomArea();
    wxAuiToolBar* palette = m_host.toolPalette();
    if (palette) {
        // Walks the ids from kToolSelection to kToolZoom and presses just the button whose id
        // matches, so these act as one radio group. Ids without a button on the palette are
        // skipped.
        for (int tool = kToolSelection; tool <= kToolZoom; ++tool)
            if (palette->FindTool(tool))
                palette->ToggleTool(tool, tool == id);
    }
    m_activeToolId = id;
    if (leavingPathEditor && m_host.layers->ListWindow()) {
        // OnToolCommand calls this before it replaces the canvas's tool, so the tool cancelled
        // here is still the one being left. The selection is collected after the cancel, when the
        // operation no longer holds it.
        if (Tool* tool = canvas->GetTool())
            tool->Cancel();
        m_host.layers->CollectSelection();
        m_host.refreshSelectionInfo();
    }
    if (palette)
        palette->Refresh();
}

void CanvasToolsController::OnToolCommand(wxCommandEvent& event)
{
    qvSvgDocument* document = m_host.activeDocument();
    if (!document || !document->GetElementModel())
        return;
    // The text tool adds new artwork, so it must pass the insertion gate as well; other tools need
    // just a document with elements.
    if (event.GetId() == kToolText && !CanInsertIntoEditor())
        return;
    SvgCanvas* canvas = m_host.canvas();
    std::unique_ptr<Tool> tool = MakeToolForId(event.GetId(), canvas);
    // A tool this build cannot make leaves the current one in place.
    if (!tool)
        return;
    // The path in progress lives in the canvas's current pen tool, so it must be finished before
    // SetTool replaces that tool.
    FinishPenPath();
    SetActiveToolId(event.GetId());
    canvas->SetTool(std::move(tool));
    // Entering direct selection collects the selection again once the new tool is in place;
    // SetActiveToolId does the same for leaving it.
    if (event.GetId() == kToolDirectSelection && m_host.layers->ListWindow()) {
        m_host.layers->CollectSelection();
        m_host.refreshSelectionInfo();
    }
}

void CanvasToolsController::OnPixelAlignCommand(wxCommandEvent&)
{
    if (!m_host.activeDocument())
        return;
    // The alignment hands its commands to the history through the callback and returns the message
    // for the status bar. The canvas is told of the change after that, so it shows the aligned
    // result.
    const wxString text =
        PixelAlignSelection([this](std::unique_ptr<Command> command) { m_history->Submit(std::move(command)); });
    m_host.canvas()->DocumentChanged();
    m_host.setStatusMessage(text);
}

bool CanvasToolsController::CanInsertIntoEditor() const
{
    const qvSvgDocument* document = m_host.activeDocument();
    if (!document || !document->GetElementModel() || m_host.explorerShown())
        return false;
    if (m_host.documentOperationRunning() || m_host.workspaceState->closed || IsModalDialogShown())
        return false;
    // A document without a sprite session passes; with one, the entry being edited must be the
    // active one.
    return !document->GetSpriteSession() || document->IsActiveSpriteEntry();
}

std::function<bool()> CanvasToolsController::CaptureEditorInsertionGuard()
{
    // An empty function is returned, which must be tested before it is called: calling an empty
    // std::function throws.
    if (!CanInsertIntoEditor())
        return {};
    wxWeakRef<wxWindow> window(m_host.window);
    std::weak_ptr<int> alive = m_alive;
    // The shared pointer keeps the document alive as long as the guard exists, so comparing
    // addresses later cannot mistake a new document for the old one.
    std::shared_ptr<qvSvgDocument> document = m_host.canvas()->GetDocumentShared();
    const std::uint64_t generation = document->GetDocumentGeneration();
    const int menuSwitches = m_host.menuReplacements();
    std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    // A snapshot of the sprite's edit count. If it is 7 now and 8 when the guard runs, the sprite
    // was edited in between and the insertion is refused.
    const std::uint64_t sessionChanges = session ? session->editCounter : 0;
    return [this, window, alive, document, generation, menuSwitches, session, sessionChanges] {
        // The window and alive tests come first, because the calls after them use this.
        if (!window || alive.expired() || !CanInsertIntoEditor() || m_host.menuReplacements() != menuSwitches)
            return false;
        if (m_host.canvas()->GetDocumentShared() != document || document->GetDocumentGeneration() != generation)
            return false;
        if (IsModalDialogShown() || document->GetSpriteSession() != session)
            return false;
        return !session || (document->IsActiveSpriteEntry() && session->editCounter == sessionChanges);
    };
}

void CanvasToolsController::QueueStylesAvailabilityRefresh()
{
    // Three requests during one event queue a single call and raise the refresh count by one.
    if (m_stylesRefreshPending)
        return;
    m_stylesRefreshPending = true;
    wxWeakRef<wxWindow> window(m_host.window);
    std::weak_ptr<int> alive = m_alive;
    m_host.window->CallAfter([this, window, alive] {
        if (!window || alive.expired())
            return;
        // Cleared before the work, so a request made while the tool bar updates queues another
        // round instead of being lost.
        m_stylesRefreshPending = false;
        ++m_stylesRefreshes;
        // The styles panel's tool bar asks its update rules again, as from
        // idle time.
        if (wxWindow* styles = m_host.stylesPane())
            styles->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
        if (m_host.refreshIconScopeControls)
            m_host.refreshIconScopeControls();
    });
}

}  // namespace sw
