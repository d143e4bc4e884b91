// The main window's side of the pen (finishing its path before another tool
// or action, following an undo of its steps), Connect Selected Points, and
// the window as the selection editing controller sees it.
#include <algorithm>
#include <memory>
#include <optional>

#include <wx/confbase.h>
#include <wx/intl.h>
#include <wx/utils.h>
#include <wx/kbdstate.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/PathPointCommands.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/SelectionEditController.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/frame/MainFrame.h"
#include "editor/tools/PenTool.h"
#include "svg/document/DocumentServices.h"
#include "ui/InterfaceWindows.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace sw {

namespace {


// One selected endpoint as the join reads it, with the element's place in
// the selection.
struct SelectedEndpoint {
    // The subpath index kept here counts only pieces that have points, so it can be lower than the
    // subpath number packed in the key.
    EndpointRef ref;
    // Stays -1 only until the element is found; an endpoint that ResolveSelectedEndpoint returns
    // has a place of 0 or more.
    int selectionOrder = -1;
};

// Unpacks the key, finds its element in the selection, reloads the path from that element and
// checks that the point is an end of an open subpath. Any check that fails gives an empty result,
// so a stale key, whose element or point is gone, is refused and not read out of range.
std::optional<SelectedEndpoint> ResolveSelectedEndpoint(PathPointKey key,
                                                        const std::vector<wxlunasvg::SVGElement*>& selected)
{
    // Negative keys must go first: with the sign out of the way, the shift and remainder below
    // cannot yield a negative index.
    if (key < 0)
        return std::nullopt;
    // The low 32 bits carry the element's serial, the high part subpath times stride plus point
    // index. A high part of stride + 3 over a low part of 7 means serial 7, subpath 1, point 3.
    const int serial = static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff));
    const std::int64_t packed = key >> 32;
    const int subpath = packed < kPathPointKeySubpathStride ? 0 : static_cast<int>(packed / kPathPointKeySubpathStride);
    const int index = static_cast<int>(packed % kPathPointKeySubpathStride);
    int order = -1;
    for (int i = 0; i < static_cast<int>(selected.size()); ++i)
        if (selected[static_cast<std::size_t>(i)]->serial() == serial)
            order = i;  // the last occurrence counts
    if (order < 0)
        return std::nullopt;
    wxlunasvg::SVGElement* element = selected[static_cast<std::size_t>(order)];
    if (element->id() != wxlunasvg::ElementID::Path)
        return std::nullopt;
    EditorHost& host = CurrentEditorHost();
    // Without a layers list nothing reports an element editable; a locked
    // one is still refused.
    if (host.HasLayersList() ? !IsElementEditable(wxlunasvg::Element(element)) : host.IsLockedForEditing(element))
        return std::nullopt;
    // Works on a fresh copy read from the element, so the relinking below leaves the element
    // itself alone.
    EditablePath loaded;
    if (!loaded.LoadFromElement(wxlunasvg::Element(element)))
        return std::nullopt;
    // A path with fewer than two subpaths is taken whole as the single piece 0, so a key naming
    // subpath 1 or higher on it fails the range check that follows.
    std::vector<EditablePath> pieces;
    if (loaded.subpaths.size() >= 2)
        pieces = loaded.subpaths;
    else
        pieces.push_back(loaded);
    if (subpath >= static_cast<int>(pieces.size()))
        return std::nullopt;
    // The closed flag and the first and last anchor indexes are read only after this relink; keep
    // the order when moving the checks.
    EditablePath& piece = pieces[static_cast<std::size_t>(subpath)];
    piece.Relink(subpath, true);
    if (piece.closed || index >= static_cast<int>(piece.points.size()))
        return std::nullopt;
    // When the piece has a single anchor both end indexes are equal, and the point counts as the
    // start.
    const bool first = index == piece.firstAnchorIndex;
    // Handles and anchors between the two ends are refused, since only a loose end can be joined.
    if (!piece.points[static_cast<std::size_t>(index)].IsAnchor() || (!first && index != piece.lastAnchorIndex))
        return std::nullopt;
    // Empty pieces before this one are not counted. With pieces of 4, 0 and 3 points, a point on
    // subpath 2 gets position 1.
    int position = 0;
    for (int i = 0; i < subpath; ++i)
        if (!pieces[static_cast<std::size_t>(i)].points.empty())
            ++position;
    SelectedEndpoint out;
    out.ref.element = element;
    out.ref.subpathIndex = position;
    out.ref.atStart = first;
    out.selectionOrder = order;
    return out;
}

// The two selected endpoints in join order: within one element the lower
// subpath first, else the one whose element comes later in the selection.
std::optional<EndpointConnectionRequest> SelectedEndpointRequest()
{
    // Exactly two different keys are needed; one point picked twice, or a third point, gives no
    // request.
    const std::vector<PathPointKey>& keys = GetEditorSelection().selectedPointKeys;
    if (keys.size() != 2 || keys[0] == keys[1])
        return std::nullopt;
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    const std::optional<SelectedEndpoint> a = ResolveSelectedEndpoint(keys[0], selected);
    const std::optional<SelectedEndpoint> b = ResolveSelectedEndpoint(keys[1], selected);
    if (!a || !b)
        return std::nullopt;
    // Subpaths 2 and 0 of one element are swapped so that 0 leads. The two ends of one subpath
    // tie, and the order of the keys decides. For two elements at selection places 0 and 3, the
    // one at 3 leads.
    bool aFirst;
    if (a->ref.element == b->ref.element)
        aFirst = a->ref.subpathIndex <= b->ref.subpathIndex;
    else
        aFirst = a->selectionOrder > b->selectionOrder;
    EndpointConnectionRequest request;
    request.first = aFirst ? a->ref : b->ref;
    request.second = aFirst ? b->ref : a->ref;
    return request;
}

}  // namespace

// The window as the selection editing controller sees it.
class MainFrameSelectionEditHost : public SelectionEditHost {
public:
    // Keeps a reference to the frame and a plain pointer to the store and deletes neither, so both
    // must outlive this object.
    MainFrameSelectionEditHost(MainFrame& frame, wxConfigBase* store) : m_frame(frame), m_store(store) {}
    qvSvgDocument* ActiveDocument() const override { return m_frame.ActiveDocument(); }
    std::vector<wxlunasvg::SVGElement*> Selection() const override { return m_frame.GetSelection(); }
    // The sw:: prefix reaches the free function; without it the method would call itself without
    // end.
    void ExtendSelectionWithDescendants() override { sw::ExtendSelectionWithDescendants(); }
    // Hands ownership of the command to the history, which is asked of the frame on each call and
    // not cached here.
    void Submit(std::unique_ptr<Command> command) override { m_frame.GetCommandHistory().Submit(std::move(command)); }
    void Undo() override { m_frame.GetCommandHistory().Undo(); }
    void Redo() override { m_frame.GetCommandHistory().Redo(); }
    bool CanUndo() const override { return m_frame.GetCommandHistory().CanUndo(); }
    bool CanRedo() const override { return m_frame.GetCommandHistory().CanRedo(); }
    bool HasOpenTransaction() const override { return m_frame.GetCommandHistory().HasOpenTransaction(); }
    bool BeginTransaction(const std::string& name, const std::string& label) override
    {
        return m_frame.GetCommandHistory().BeginTransaction(name, label);
    }
    bool CommitTransaction(const std::string& name) override
    {
        return m_frame.GetCommandHistory().CommitTransaction(name);
    }
    bool RollbackTransaction(const std::string& name) override
    {
        return m_frame.GetCommandHistory().RollbackTransaction(name);
    }
    void RepaintCanvas() override
    {
        // The canvas may be absent, in which case there is nothing to repaint.
        if (SvgCanvas* canvas = m_frame.GetCanvas())
            canvas->DocumentChanged();
    }
    void PopulateLayers() override
    {
        qvSvgDocument* document = m_frame.ActiveDocument();
        if (ElementListPanel* list = m_frame.GetLayersList(); list && document)
            list->Populate(document->GetElementModel());
    }
    void UpdateStatusText() override { m_frame.UpdateStatusText(); }
    void RefreshSelectionInfo() override { m_frame.RefreshSelectionInfo(); }
    void UpdateTitle() override { m_frame.UpdateTitle(); }
    void SetStatusMessage(const wxString& text) override
    {
        // wxFrame complains when text is set without a status bar, hence the test; the text goes
        // to the first field.
        if (m_frame.GetStatusBar())
            m_frame.SetStatusText(text, 0);
    }
    ControlBar* GetControlBar() const override { return m_frame.GetControlBar(); }
    wxConfigBase* SettingsStore() const override { return m_store; }
    bool IsExplorerPageActive() const override { return m_frame.IsExplorerShown(); }
    int ActiveToolId() const override { return m_frame.GetActiveToolId(); }
    void BeginLayerRename() override
    {
        if (ElementListPanel* list = m_frame.GetLayersList())
            list->BeginRename(-1);
    }
    void SelectAllElements() override
    {
        if (SvgCanvas* canvas = m_frame.GetCanvas())
            canvas->SelectAll(true);
    }
    void OpenWebAddress(const wxString& address) override { wxLaunchDefaultBrowser(address); }
    wxWindow* DialogParent() const override { return &m_frame; }
    // Posts the command for the event loop to handle after the current handler returns, rather
    // than running it nested inside it. wxQueueEvent takes ownership of the event, so it must be
    // on the heap and must not be deleted here.
    void QueueCommand(int id) override
    {
        auto* event = new wxCommandEvent(wxEVT_MENU, id);
        event->SetEventObject(&m_frame);
        wxQueueEvent(&m_frame, event);
    }
    bool HasLayersList() const override { return m_frame.GetLayersList() != nullptr; }
    void FinishPenPathForCommand() override
    {
        // Tested by tool id first, so other tools are left as they are.
        if (m_frame.GetActiveToolId() == kToolPen)
            m_frame.FinishPenPath();
    }
    bool IsControlKeyHeldForCommand() const override
    {
        // wxGetKeyState reads the real keyboard, so a key the user happens to hold must not alter
        // a command that the bridge dispatches; such a command sees Ctrl as up.
        return !m_frame.IsBridgeDispatchRunning() && wxGetKeyState(WXK_CONTROL);
    }
    bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const override
    {
        // Without a layers list this answers false for each element.
        const ElementListPanel* list = m_frame.GetLayersList();
        return list && list->IsLockedForEditing(element);
    }
    void RefreshLayersNow() override
    {
        if (ElementListPanel* list = m_frame.GetLayersList()) {
            // Refresh only marks the list as needing a paint; Update carries it out at once,
            // before the event loop runs again.
            list->Refresh();
            list->Update();
        }
    }

private:
    MainFrame& m_frame;
    wxConfigBase* m_store;
};

// Creates the host and the controller and routes the editing commands to it. The bindings hold the
// controller's plain address, so it must live as long as these events can arrive. Call this once:
// a second call would replace the controller while the earlier bindings still point at the
// previous one.
void MainFrame::BindPathToolsEvents()
{
    Bind(wxEVT_MENU, &MainFrame::OnPathConnectSelectedPoints, this, kCommandConnectSelectedPoints);
    // The host comes first because the controller is constructed on a reference to it.
    m_selectionEditHost = std::make_shared<MainFrameSelectionEditHost>(*this, m_options.settingsStore);
    m_selectionEdit = std::make_shared<SelectionEditController>(*m_selectionEditHost);
    // The control bar is attached only if it exists by now, so it has to be built before this
    // runs.
    if (m_controlBar)
        m_selectionEdit->AttachControlBar(*m_controlBar);
    SelectionEditController& edit = *m_selectionEdit;
    // Makes the controller, not the frame, the object the handler is called on.
    auto bind = [this, &edit](int id, void (SelectionEditController::*handler)(wxCommandEvent&)) {
        Bind(wxEVT_MENU, handler, &edit, id);
    };
    bind(kCommandUndo, &SelectionEditController::OnEditUndo);
    bind(kCommandRedo, &SelectionEditController::OnEditRedo);
    bind(kCommandDuplicate, &SelectionEditController::OnEditDuplicate);
    bind(kCommandClear, &SelectionEditController::OnEditClear);
    bind(kCommandRename, &SelectionEditController::OnEditRename);
    bind(kCommandSelectAll, &SelectionEditController::OnEditSelectAll);
    bind(kCommandFindIcons, &SelectionEditController::OnIconFindIcons);
    bind(kCommandBuyIcons, &SelectionEditController::OnIconBuyIcons);
    bind(kCommandFillRuleNonZero, &SelectionEditController::OnPathFillRuleNonZero);
    bind(kCommandFillRuleEvenOdd, &SelectionEditController::OnPathFillRuleEvenOdd);
    bind(kCommandElementMove, &SelectionEditController::OnElementMove);
    bind(kCommandElementScale, &SelectionEditController::OnElementScale);
    bind(kCommandElementRotate, &SelectionEditController::OnElementRotate);
    bind(kCommandElementReflect, &SelectionEditController::OnElementReflect);
    bind(kCommandElementMatrix, &SelectionEditController::OnElementMatrix);
    bind(kCommandCenterHorizontally, &SelectionEditController::OnElementCenterHorizontally);
    bind(kCommandCenterVertically, &SelectionEditController::OnElementCenterVertically);
    bind(kCommandCenterBoth, &SelectionEditController::OnElementCenterBoth);
    bind(kCommandCenterOnLargest, &SelectionEditController::OnElementCenterOnLargest);
    // One handler serves the whole run of ids, both ends included. Any id numbered between the two
    // bounds is routed here too, so the order of the id constants matters in this loop and in the
    // similar ones below.
    for (int id = kCommandAlignLeft; id <= kCommandAlignBottom; ++id)
        bind(id, &SelectionEditController::OnElementAlign);
    bind(kCommandDistributeHorizontally, &SelectionEditController::OnElementDistribute);
    bind(kCommandDistributeVertically, &SelectionEditController::OnElementDistribute);
    for (int id = kCommandBringToTop; id <= kCommandSendToBottom; ++id)
        bind(id, &SelectionEditController::OnElementArrange);
    bind(kCommandGroup, &SelectionEditController::OnElementGroup);
    bind(kCommandUngroup, &SelectionEditController::OnElementUngroup);
    bind(kCommandConvertToPath, &SelectionEditController::OnPathConvertToPath);
    bind(kCommandMakeCompoundPath, &SelectionEditController::OnPathMakeCompoundPath);
    bind(kCommandReleaseCompoundPath, &SelectionEditController::OnPathReleaseCompoundPath);
    bind(kCommandOutlineStroke, &SelectionEditController::OnPathOutlineStroke);
    bind(kCommandSimplifyPath, &SelectionEditController::OnPathSimplify);
    bind(kCommandOffsetPath, &SelectionEditController::OnPathOffset);
    bind(kCommandRoundCorners, &SelectionEditController::OnPathRoundCorners);
    // The path operations from union to exclude must likewise stay consecutive in the id list.
    for (int id = kCommandPathUnion; id <= kCommandPathExclude; ++id)
        bind(id, &SelectionEditController::OnPathBoolean);
}

// Runs on the controller of the window that InterfaceMainWindow reports, which may differ from
// this one. The cast yields null when there is no such window or it is not a MainFrame, and then
// this frame's own controller is used.
bool MainFrame::UndoFromMcp(wxString* message)
{
    MainFrame* frame = dynamic_cast<MainFrame*>(InterfaceMainWindow());
    return (frame ? frame : this)->m_selectionEdit->UndoFromMcp(message);
}

bool MainFrame::RedoFromMcp(wxString* message)
{
    MainFrame* frame = dynamic_cast<MainFrame*>(InterfaceMainWindow());
    return (frame ? frame : this)->m_selectionEdit->RedoFromMcp(message);
}

// Does nothing while another tool is in place, as the cast then gives null. The canvas must exist.
void MainFrame::FinishPenPath()
{
    if (auto* pen = dynamic_cast<PenTool*>(m_canvas->GetTool()))
        pen->FinishPath();
}

void MainFrame::PenWorkingPathChanged(const EditablePath* path)
{
    auto* pen = dynamic_cast<PenTool*>(m_canvas->GetTool());
    if (!pen)
        return;
    // A null path reaches the pen as an empty one, meaning no working path remains.
    pen->ResyncAfterUndo(path ? *path : EditablePath());
}

// Decides whether the command can run now; the menu handler asks it again before acting.
bool MainFrame::CanConnectSelectedPoints()
{
    if (IsExplorerShown() || !m_canvas)
        return false;
    // Ctrl held for the shortcut may have put a temporary tool in place.
    int tool = GetActiveToolId();
    // An id of 0 means no temporary tool. If one is active, the tool it replaced is judged
    // instead, so direct selection still qualifies while the shortcut's Ctrl is down.
    if (m_canvas->TemporaryToolId() != 0 && tool == m_canvas->TemporaryToolId())
        tool = m_canvas->ToolReplacedByTemporary();
    // A captured mouse means a gesture on the canvas is still under way, and the path must not
    // change beneath it.
    if (tool != kToolDirectSelection || m_canvas->HasCapture())
        return false;
    qvSvgDocument* document = ActiveDocument();
    if (!document || !document->GetElementModel())
        return false;
    return SelectedEndpointRequest().has_value();
}

void MainFrame::OnPathConnectSelectedPoints(wxCommandEvent&)
{
    // The event can arrive whatever state the window is in, so the conditions are tested here and
    // not left to the menu.
    if (!CanConnectSelectedPoints())
        return;
    const std::optional<EndpointConnectionRequest> request = SelectedEndpointRequest();
    if (!request)
        return;
    // Serials are collected before the join changes anything, in selection order, and go to the
    // command together with the selected point keys.
    ElementSerials before;
    for (wxlunasvg::SVGElement* element : CanvasSelectedElements())
        before.push_back(static_cast<std::uint32_t>(element->serial()));
    auto command = std::make_unique<ConnectPathPointsCommand>(ActiveDocument()->GetElementModel(), *request, before,
                                                              GetEditorSelection().selectedPointKeys);
    // Checked before submitting, so a join that cannot be made leaves no step in the history; the
    // command is simply dropped on return.
    if (!command->IsValid()) {
        swsvg::CurrentDocumentServices().MessageBox(
            _("Unable to connect the selected points without changing the path positions."), wxOK | wxICON_WARNING,
            _("Connect Selected Points"), {});
        return;
    }
    GetCommandHistory().Submit(std::move(command));
    UpdateTitle();
}

}  // namespace sw
