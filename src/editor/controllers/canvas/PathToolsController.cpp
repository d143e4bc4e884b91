/*
 * Runs the path commands: it binds the window's editing commands to the selection editing
 * controller, serves the pen tool, and joins two selected path endpoints. EditHost is the
 * selection controller's view of the window and forwards to the callbacks, the layers list and the
 * history. For a join, each selected point key is decoded and checked against the current
 * selection, the two endpoints are put in order, and a command built from them goes to the
 * history. CanConnectSelectedPoints makes the same resolution for the availability check, so the
 * test and the command agree. Bind must be called before the window's commands arrive here.
 */
#include "editor/controllers/canvas/PathToolsController.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/kbdstate.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/PathPointCommands.h"
#include "commands/history/CommandHistory.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/selection/SelectionEditController.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/tools/PenTool.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace sw {

namespace {


// One selected endpoint as the join reads it, with the element's place in
// the selection.
struct SelectedEndpoint {
    EndpointRef ref;
    int selectionOrder = -1;
};

// Turns a point key into an endpoint, or gives nothing when the element is not in the selection,
// is not a path, may not be edited, or the point is not an open subpath's first or last anchor.
// The path is loaded afresh from the element each time, so a key left over from an earlier shape
// is checked against the present one.
std::optional<SelectedEndpoint> ResolveSelectedEndpoint(PathPointKey key,
                                                        const std::vector<wxlunasvg::SVGElement*>& selected)
{
    if (key < 0)
        return std::nullopt;
    // The low 32 bits hold the element's serial; the mask drops the rest of the key before
    // narrowing.
    const int serial = static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff));
    // The high part holds subpath and point together. With a stride S, a packed value of 2 * S + 5
    // means subpath 2, point 5, and a value below S belongs to subpath 0.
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
    EditablePath loaded;
    if (!loaded.LoadFromElement(wxlunasvg::Element(element)))
        return std::nullopt;
    // A path with fewer than two subpaths is its own single piece, so for it just subpath 0 passes
    // the range check below.
    std::vector<EditablePath> pieces;
    if (loaded.subpaths.size() >= 2)
        pieces = loaded.subpaths;
    else
        pieces.push_back(loaded);
    if (subpath >= static_cast<int>(pieces.size()))
        return std::nullopt;
    EditablePath& piece = pieces[static_cast<std::size_t>(subpath)];
    // Must precede the checks below, which read the piece's first and last anchor indexes after
    // relinking.
    piece.Relink(subpath, true);
    // A closed subpath has no free end to join, and an index past the last point belongs to an
    // older shape of the path.
    if (piece.closed || index >= static_cast<int>(piece.points.size()))
        return std::nullopt;
    // With the first anchor at 0 and the last at 6, index 0 gives the start, index 6 the end, and
    // index 3 is refused. When one point is both, it counts as the start.
    const bool first = index == piece.firstAnchorIndex;
    if (!piece.points[static_cast<std::size_t>(index)].IsAnchor() || (!first && index != piece.lastAnchorIndex))
        return std::nullopt;
    // Empty subpaths are left out of the reported position. If subpath 0 is empty, a key naming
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
    const std::vector<PathPointKey>& keys = GetEditorSelection().selectedPointKeys;
    // Exactly two different points are needed; one point selected twice does not make a join.
    if (keys.size() != 2 || keys[0] == keys[1])
        return std::nullopt;
    const std::vector<wxlunasvg::SVGElement*> selected = CanvasSelectedElements();
    const std::optional<SelectedEndpoint> a = ResolveSelectedEndpoint(keys[0], selected);
    const std::optional<SelectedEndpoint> b = ResolveSelectedEndpoint(keys[1], selected);
    if (!a || !b)
        return std::nullopt;
    // Elements at selection places 0 and 2 put the one at 2 first. Subpaths 3 and 1 of one element
    // put subpath 1 first. Both ends of the same subpath tie, and then the order of the keys
    // decides.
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
class PathToolsController::EditHost : public SelectionEditHost {
public:
    explicit EditHost(PathToolsController& tools) : m_tools(tools), m_host(tools.m_host) {}
    qvSvgDocument* ActiveDocument() const override { return m_host.activeDocument(); }
    std::vector<wxlunasvg::SVGElement*> Selection() const override { return m_host.layers->Selection(); }
    // The sw:: qualifier is needed: without it the name would find this method and call itself
    // without end.
    void ExtendSelectionWithDescendants() override { sw::ExtendSelectionWithDescendants(); }
    void Submit(std::unique_ptr<Command> command) override { m_host.history().Submit(std::move(command)); }
    void Undo() override { m_host.history().Undo(); }
    void Redo() override { m_host.history().Redo(); }
    bool CanUndo() const override { return m_host.history().CanUndo(); }
    bool CanRedo() const override { return m_host.history().CanRedo(); }
    bool HasOpenTransaction() const override { return m_host.history().HasOpenTransaction(); }
    bool BeginTransaction(const std::string& name, const std::string& label) override
    {
        return m_host.history().BeginTransaction(name, label);
    }
    bool CommitTransaction(const std::string& name) override { return m_host.history().CommitTransaction(name); }
    bool RollbackTransaction(const std::string& name) override
    {
        return m_host.history().RollbackTransaction(name);
    }
    void RepaintCanvas() override
    {
        if (SvgCanvas* canvas = m_host.canvas())
            canvas->DocumentChanged();
    }
    void PopulateLayers() override
    {
        // The list is rebuilt just when both it and a document exist; otherwise its rows stay as
        // they are.
        qvSvgDocument* document = m_host.activeDocument();
        if (ElementListPanel* list = m_host.layers->List(); list && document)
            list->Populate(document->GetElementModel());
    }
    void UpdateStatusText() override { m_host.updateStatusText(); }
    void RefreshSelectionInfo() override { m_host.refreshSelectionInfo(); }
    void UpdateTitle() override { m_host.updateTitle(); }
    void SetStatusMessage(const wxString& text) override { m_host.setStatusMessage(text); }
    ControlBar* GetControlBar() const override { return m_host.controlBar(); }
    wxConfigBase* SettingsStore() const override { return m_host.settingsStore; }
    bool IsExplorerPageActive() const override { return m_host.explorerShown(); }
    int ActiveToolId() const override { return m_host.activeToolId(); }
    void BeginLayerRename() override
    {
        if (ElementListPanel* list = m_host.layers->List())
            list->BeginRename(-1);
    }
    void SelectAllElements() override
    {
        if (SvgCanvas* canvas = m_host.canvas())
            canvas->SelectAll(true);
    }
    void OpenWebAddress(const wxString& address) override { wxLaunchDefaultBrowser(address); }
    wxWindow* DialogParent() const override { return m_host.window; }
    void QueueCommand(int id) override
    {
        // Queued, not processed at once, so the command runs after the current handler has
        // returned. wxQueueEvent takes ownership of the heap event, so it must not be deleted
        // here.
        auto* event = new wxCommandEvent(wxEVT_MENU, id);
        event->SetEventObject(m_host.window);
        wxQueueEvent(m_host.window, event);
    }
    bool HasLayersList() const override { return m_host.layers->List() != nullptr; }
    void FinishPenPathForCommand() override
    {
        // Goes by the active tool id, so with another tool active the canvas's tool is not even
        // looked at.
        if (m_host.activeToolId() == kToolPen)
            m_tools.FinishPenPath();
    }
    bool IsControlKeyHeldForCommand() const override
    {
        // During a bridge dispatch the answer is no and the real keyboard is not read, so a Ctrl
        // key that happens to be down cannot change such a command.
        return !m_host.bridgeDispatchRunning() && wxGetKeyState(WXK_CONTROL);
    }
    bool IsLockedForEditing(const wxlunasvg::SVGElement* element) const override
    {
        // Locks are kept by the layers list, so without one no element counts as locked here.
        const ElementListPanel* list = m_host.layers->List();
        return list && list->IsLockedForEditing(element);
    }
    void RefreshLayersNow() override
    {
        if (ElementListPanel* list = m_host.layers->List()) {
            // Refresh just marks the list for repainting; Update then paints it right away, before
            // the handler returns to the event loop.
            list->Refresh();
            list->Update();
        }
    }

private:
    PathToolsController& m_tools;
    const Host& m_host;
};

PathToolsController::PathToolsController(Host host) : m_host(std::move(host))
{
    // The adapter comes first, since the selection controller is constructed with a reference to
    // it.
    m_editHost = std::make_unique<EditHost>(*this);
    m_selectionEdit = std::make_unique<SelectionEditController>(*m_editHost);
}

PathToolsController::~PathToolsController() = default;

void PathToolsController::Bind()
{
    wxWindow& window = *m_host.window;
    window.Bind(wxEVT_MENU, &PathToolsController::OnConnectSelectedPoints, this, kCommandConnectSelectedPoints);
    // The control bar is attached just if it exists by now; Bind does not look for it again.
    if (ControlBar* bar = m_host.controlBar())
        m_selectionEdit->AttachControlBar(*bar);
    SelectionEditController& edit = *m_selectionEdit;
    // Binds one command id to a method of the selection controller, which receives the event
    // directly without passing through this class.
    auto bind = [&window, &edit](int id, void (SelectionEditController::*handler)(wxCommandEvent&)) {
        window.Bind(wxEVT_MENU, handler, &edit, id);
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
    // This loop and the ones below take in both end ids and every id between them, so the ids of
    // each group must stay consecutive. An id added inside a range goes to that range's handler,
    // which is shared by the whole group.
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
    for (int id = kCommandPathUnion; id <= kCommandPathExclude; ++id)
        bind(id, &SelectionEditController::OnPathBoolean);
}

void PathToolsController::FinishPenPath()
{
    // With any other tool on the canvas the cast gives null and there is nothing to finish, so
    // callers need not check the tool first.
    if (auto* pen = dynamic_cast<PenTool*>(m_host.canvas()->GetTool()))
        pen->FinishPath();
}

void PathToolsController::PenWorkingPathChanged(const EditablePath* path)
{
    auto* pen = dynamic_cast<PenTool*>(m_host.canvas()->GetTool());
    if (!pen)
        return;
    // A null path stands for no working path: the pen is then resynchronised with an empty one.
    pen->ResyncAfterUndo(path ? *path : EditablePath());
}

bool PathToolsController::CanConnectSelectedPoints()
{
    SvgCanvas* canvas = m_host.canvas();
    if (m_host.explorerShown() || !canvas)
        return false;
    // Ctrl held for the shortcut may have put a temporary tool in place.
    int tool = m_host.activeToolId();
    // A temporary tool stands in for the one it replaced. If direct selection was active and the
    // held key put another tool in its place, the check below still sees direct selection; a zero
    // id means there is no temporary tool.
    if (canvas->TemporaryToolId() != 0 && tool == canvas->TemporaryToolId())
        tool = canvas->ToolReplacedByTemporary();
    // Holding the mouse capture means a drag is under way on the canvas, and a join would change
    // the path beneath it.
    if (tool != kToolDirectSelection || canvas->HasCapture())
        return false;
    qvSvgDocument* document = m_host.activeDocument();
    if (!document || !document->GetElementModel())
        return false;
    // The elements are read last, after the cheap checks, since this loads and relinks the paths
    // of the selected points.
    return SelectedEndpointRequest().has_value();
}

void PathToolsController::OnConnectSelectedPoints(wxCommandEvent&)
{
    // Repeats the availability check, because a command event can arrive when the menu item's
    // state is out of date.
    if (!CanConnectSelectedPoints())
        return;
    const std::optional<EndpointConnectionRequest> request = SelectedEndpointRequest();
    if (!request)
        return;
    // The selected elements and point keys are taken down before the join is submitted, while they
    // still describe the unjoined paths.
    ElementSerials before;
    for (wxlunasvg::SVGElement* element : CanvasSelectedElements())
        before.push_back(static_cast<std::uint32_t>(element->serial()));
    auto command = std::make_unique<ConnectPathPointsCommand>(m_host.activeDocument()->GetElementModel(), *request,
                                                              before, GetEditorSelection().selectedPointKeys);
    // The command is checked before it reaches the history, so a join that cannot be made leaves
    // no undo step and just shows the message.
    if (!command->IsValid()) {
        swsvg::CurrentDocumentServices().MessageBox(
            _("Unable to connect the selected points without changing the path positions."), wxOK | wxICON_WARNING,
            _("Connect Selected Points"), {});
        return;
    }
    m_host.history().Submit(std::move(command));
    m_host.updateTitle();
}

}  // namespace sw
