// Where the canvas's mouse, wheel, scroll and key events go: to the current
// tool, to the zoom rectangle, or to the canvas's own shortcuts.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/MoveCommands.h"
#include "commands/PathPointCommands.h"
#include "commands/SimpleElementCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "editor/actions/EditorActions.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "geometry/HitTest.h"
#include "geometry/PathEditor.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

// The period of the edge scroll while a drag holds the capture.
constexpr int kEdgeScrollPeriodMs = 40;

wxFrame* CanvasFrameOf(wxWindow* window) { return wxDynamicCast(wxGetTopLevelParent(window), wxFrame); }


}  // namespace

CanvasHost& SvgCanvas::Host() const
{
    static CanvasHost plain;
    return m_host ? *m_host : plain;
}

void SvgCanvas::SetTool(std::unique_ptr<Tool> tool)
{
    std::unique_ptr<Tool> previous = std::move(m_tool);
    m_tool = std::move(tool);
    previous.reset();
    Refresh(false);
}

void SvgCanvas::PostCommand(int id, bool takeFocus)
{
    if (wxFrame* frame = CanvasFrameOf(this)) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        if (takeFocus)
            SetFocus();
    }
}

bool SvgCanvas::IsCommandEnabled(int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    if (GetEventHandler()->ProcessEvent(event) && event.GetSetEnabled())
        return event.GetEnabled();
    return true;
}

void SvgCanvas::ReleaseCaptureIfHeld()
{
    if (HasCapture())
        ReleaseMouse();
    m_edgeScrollTimer.Stop();
}

void SvgCanvas::BeginZoomArea()
{
    m_zoomArea = true;
    m_zoomDragging = false;
    m_zoomStart = m_zoomEnd = {0.f, 0.f};
    m_savedCursor = GetCursor();
    SetCursor(wxCursor(wxCURSOR_CROSS));
}

void SvgCanvas::EndZoomArea()
{
    if (m_zoomDragging)
        ReleaseCaptureIfHeld();
    m_zoomArea = false;
    m_zoomDragging = false;
    SetCursor(m_savedCursor.IsOk() ? m_savedCursor : wxCursor(wxCURSOR_ARROW));
    SetHelpMessage(wxString());
    SetCursorMessage(wxString(), {0.f, 0.f});
    Refresh(false);
}

void SvgCanvas::BeginMouseReleaseWait()
{
    m_releaseWait = true;
    if (m_tool)
        m_tool->Cancel();
    m_pointerOperation = false;
    m_zoomDragging = false;
    ReleaseCaptureIfHeld();
    m_releaseTimer.Start(10);
}

bool SvgCanvas::CheckMouseReleaseWait(const wxMouseEvent& event)
{
    if (!m_releaseWait)
        return false;
    ReleaseCaptureIfHeld();
    m_pointerOperation = false;
    m_zoomDragging = false;
    if (event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown())
        return true;
    m_releaseWait = false;
    m_releaseTimer.Stop();
    return true;
}

void SvgCanvas::PollMouseRelease()
{
    const wxMouseState state = wxGetMouseState();
    if (m_releaseWait && (state.LeftIsDown() || state.MiddleIsDown() || state.RightIsDown()))
        return;
    m_releaseWait = false;
    m_releaseTimer.Stop();
}

void SvgCanvas::OnLeftDown(wxMouseEvent& event)
{
    if (CheckMouseReleaseWait(event))
        return;
    if (!HasDocument()) {
        const int row = WelcomeRowAt(event.GetPosition());
        if (row >= 0) {
            wxCommandEvent command(wxEVT_MENU, m_welcomeHitAreas[static_cast<std::size_t>(row)].second);
            command.SetEventObject(this);
            GetEventHandler()->ProcessEvent(command);
        }
        return;
    }
    if (m_zoomArea) {
        m_zoomStart = m_zoomEnd = ClientToDocument(event.GetPosition());
        m_zoomDragging = true;
        m_pointerOperation = true;
        if (!HasCapture())
            CaptureMouse();
        SetFocus();
        BecomeFocusedEditingView();
        SetCursorMessage(_("Drag to select the area to zoom"), m_zoomEnd);
        Refresh(false);
        return;
    }
    if (!HasCapture())
        CaptureMouse();
    m_pointerOperation = true;
    m_edgeScrollTimer.Start(kEdgeScrollPeriodMs);
    if (m_tool)
        m_tool->OnMouseDown(event);
    SetFocus();
    BecomeFocusedEditingView();
    event.Skip();
}

void SvgCanvas::OnLeftDoubleClick(wxMouseEvent& event)
{
    if (!HasDocument()) {
        wxCommandEvent open(wxEVT_MENU, kCommandOpen);
        open.SetEventObject(this);
        GetEventHandler()->ProcessEvent(open);
        return;
    }
    if (m_tool && !m_zoomArea && m_tool->OnDoubleClick(event))
        return;
    // GTK reports the second press of a quick double click only as the
    // double click, never as a press of its own: without this, a quick
    // second click (a SHIFT toggle, a drag right after a pick) would never
    // reach the tool, and its release would arrive without a press.
    OnLeftDown(event);
}

void SvgCanvas::OnMouseMove(wxMouseEvent& event)
{
    if (CheckMouseReleaseWait(event))
        return;
    if (!HasDocument()) {
        Host().SetCursorPosition(-10000.f, -10000.f);
        UpdateWelcomeHover(event.GetPosition());
        return;
    }
    const floatPoint p = ClientToDocument(event.GetPosition());
    if (m_zoomArea) {
        Host().SetCursorPosition(p.x, p.y);
        if (m_zoomDragging && event.LeftIsDown()) {
            m_zoomEnd = p;
            SetCursorMessage(_("Drag to select the area to zoom"), p);
            Refresh(false);
        }
        return;
    }
    // A held button whose press began elsewhere (dragged in from another
    // window) is not this canvas's gesture.
    if ((event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown()) && !m_pointerOperation)
        return;
    if (m_tool)
        m_tool->OnMouseMove(event);
    const swgfx::Point rounded = swgfx::Point{std::round(p.x * 10.f) / 10.f, std::round(p.y * 10.f) / 10.f};
    const swgfx::Point shown = m_snapToGrid ? swgfx::Point{std::round(p.x), std::round(p.y)} : rounded;
    Host().SetCursorPosition(shown.x, shown.y);
}

void SvgCanvas::OnLeaveWindow(wxMouseEvent& event)
{
    Host().SetCursorPosition(-10000.f, -10000.f);
    if (!HasDocument() && m_hoveredWelcomeRow != -1) {
        m_hoveredWelcomeRow = -1;
        SetCursor(wxNullCursor);
        Refresh(false);
    }
    event.Skip();
}

int SvgCanvas::WelcomeCommandAt(const wxPoint& point) const
{
    for (const auto& [area, command] : m_welcomeHitAreas)
        if (area.Contains(point))
            return command;
    return 0;
}

int SvgCanvas::WelcomeRowAt(const wxPoint& point)
{
    for (std::size_t i = 0; i < m_welcomeHitAreas.size(); ++i)
        if (m_welcomeHitAreas[i].first.Contains(point) && IsCommandEnabled(m_welcomeHitAreas[i].second))
            return static_cast<int>(i);
    return -1;
}

void SvgCanvas::UpdateWelcomeHover(const wxPoint& point)
{
    const int row = WelcomeRowAt(point);
    if (row == m_hoveredWelcomeRow)
        return;
    m_hoveredWelcomeRow = row;
    SetCursor(row >= 0 ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    Refresh(false);
}

void SvgCanvas::OnLeftUp(wxMouseEvent& event)
{
    // A tool or command run from here may close the main window.
    wxWeakRef<wxWindow> frame(CanvasFrameOf(this));
    if (CheckMouseReleaseWait(event) || !HasDocument())
        return;
    if (m_zoomArea) {
        if (!m_zoomDragging) {
            Host().RestorePreviousTool();
            return;
        }
        m_zoomEnd = ClientToDocument(event.GetPosition());
        ReleaseCaptureIfHeld();
        m_zoomDragging = false;
        m_pointerOperation = false;
        const float wd = std::fabs(m_zoomEnd.x - m_zoomStart.x);
        const float hd = std::fabs(m_zoomEnd.y - m_zoomStart.y);
        if (wd >= 0.5f && hd >= 0.5f) {
            const wxSize client = GetClientSize();
            if (frame && client.GetWidth() >= 1 && client.GetHeight() >= 1) {
                const float m = static_cast<float>(CanvasScaleForDpi(this, 80));
                const float zoom = std::round(
                    std::min(std::max(1.f, client.GetHeight() - m) / hd, std::max(1.f, client.GetWidth() - m) / wd));
                const floatPoint centre{std::min(m_zoomStart.x, m_zoomEnd.x) + wd / 2,
                                        std::min(m_zoomStart.y, m_zoomEnd.y) + hd / 2};
                EndZoomArea();
                Host().SetCanvasZoom(std::max(zoom, 1.f), centre);
            }
            Host().RestorePreviousTool();
        } else {
            SetInfoMessage(_("Select a larger area to zoom"));
            if (frame)
                Host().RestorePreviousTool();
            else
                EndZoomArea();
        }
    } else if (m_pointerOperation) {
        if (m_tool)
            m_tool->OnMouseUp(event);
        m_pointerOperation = false;
        ReleaseCaptureIfHeld();
        Refresh();
    }
    if (frame)
        Host().QueueStylesAvailabilityRefresh();
}

void SvgCanvas::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    wxWeakRef<wxWindow> frame(CanvasFrameOf(this));
    m_edgeScrollTimer.Stop();
    if (m_tool)
        m_tool->Cancel();
    m_pointerOperation = false;
    EndTemporaryToolSwitch();
    m_sKey = false;
    PollMouseRelease();
    if (m_zoomArea) {
        if (frame)
            Host().RestorePreviousTool();
        else
            EndZoomArea();
    }
    Refresh(false);
}

void SvgCanvas::OnEdgeScrollTimer()
{
    if (!HasCapture() || !m_pointerOperation) {
        m_edgeScrollTimer.Stop();
        return;
    }
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    const wxSize client = GetClientSize();
    const int step = CanvasScaleForDpi(this, 45);
    int dx = 0, dy = 0;
    if (pointer.x < 0)
        dx = -step;
    else if (pointer.x >= client.GetWidth())
        dx = step;
    if (pointer.y < 0)
        dy = -step;
    else if (pointer.y >= client.GetHeight())
        dy = step;
    if (dx == 0 && dy == 0)
        return;
    const wxPoint start = GetViewStart();
    const wxPoint before = start;
    ScrollClamped(start.x + dx, start.y + dy);
    if (GetViewStart() == before)
        return;
    // The tool sees the pointer move over the document that slid under it.
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(pointer);
    const wxMouseState state = wxGetMouseState();
    motion.SetState(state);
    motion.SetPosition(pointer);
    motion.SetEventObject(this);
    if (m_tool && state.LeftIsDown())
        m_tool->OnMouseMove(motion);
    Refresh(false);
}

void SvgCanvas::ScrollClamped(int x, int y)
{
    const wxSize client = GetClientSize();
    const wxSize virtualSize = GetVirtualSize();
    x = std::clamp(x, 0, std::max(0, virtualSize.GetWidth() - client.GetWidth()));
    y = std::clamp(y, 0, std::max(0, virtualSize.GetHeight() - client.GetHeight()));
    Scroll(x, y);
}

void SvgCanvas::OnMouseWheel(wxMouseEvent& event)
{
    if (event.ControlDown()) {
        if (HasDocument() && event.GetWheelRotation() != 0)
            PostCommand(event.GetWheelRotation() > 0 ? kCommandZoomIn : kCommandZoomOut);
        else
            event.Skip();
        return;
    }
    if (event.GetWheelDelta() == 0 || event.GetWheelRotation() == 0) {
        event.Skip();
        return;
    }
    const double r = static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta();
    const int unit = CanvasScaleForDpi(this, 15);
    wxPoint start = GetViewStart();
    if (event.AltDown()) {
        start.x -= static_cast<int>(std::lround(unit * r));
    } else {
        const int lines = std::max(3, event.GetLinesPerAction());
        start.y -= static_cast<int>(std::lround(lines * r * unit));
    }
    ScrollClamped(start.x, start.y);
}

void SvgCanvas::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    const bool line = type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_LINEDOWN;
    const bool page = type == wxEVT_SCROLLWIN_PAGEUP || type == wxEVT_SCROLLWIN_PAGEDOWN;
    if (!HasCapture() || (!line && !page)) {
        event.Skip();
        return;
    }
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const wxSize client = GetClientSize();
    int step = CanvasScaleForDpi(this, 45);
    if (page)
        step = std::max(0, (horizontal ? client.GetWidth() : client.GetHeight()) - CanvasScaleForDpi(this, 15));
    if (type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_PAGEUP)
        step = -step;
    const wxPoint start = GetViewStart();
    if (horizontal)
        ScrollClamped(start.x + step, start.y);
    else
        ScrollClamped(start.x, start.y + step);
}

void SvgCanvas::OnSetFocus(wxFocusEvent& event)
{
    // A Ctrl released while another window had the keyboard (Ctrl+O's
    // dialog) never reached the canvas: the temporary tool ends here.
    if (m_tempSwitch && !wxGetKeyState(WXK_CONTROL))
        EndTemporaryToolSwitch(false);
    BecomeFocusedEditingView();
    event.Skip();
}

void SvgCanvas::BecomeFocusedEditingView()
{
    // Only a canvas inside the main window speaks for it.
    if (CanvasFrameOf(this))
        Host().SetFocusedEditingView(this);
}

void SvgCanvas::OnKillFocus(wxFocusEvent& event)
{
    // The keyboard went elsewhere (a field, a dialog): it stays there.
    EndTemporaryToolSwitch(false);
    m_sKey = false;
    event.Skip();
}

void SvgCanvas::BeginTemporaryToolSwitch()
{
    if (!CanvasFrameOf(this) || m_tempSwitch || m_pointerOperation || HasCapture())
        return;
    if (m_tool && m_tool->IsDrawing())
        return;
    const int current = Host().ActiveToolId();
    int temporary = 0;
    switch (current) {
    case kToolSelection:
    case kToolRectangle:
    case kToolEllipse:
    case kToolLine:
    case kToolPen:
        temporary = kToolDirectSelection;
        break;
    case kToolDirectSelection:
        temporary = kToolSelection;
        break;
    default:
        return;
    }
    m_tempSwitch = true;
    m_tempPreviousTool = current;
    m_tempTool = temporary;
    PostCommand(temporary);
}

void SvgCanvas::EndTemporaryToolSwitch(bool takeFocus)
{
    if (!m_tempSwitch)
        return;
    const int previous = m_tempPreviousTool;
    const int temporary = m_tempTool;
    m_tempSwitch = false;
    m_tempPreviousTool = m_tempTool = 0;
    // The user may have picked another tool by hand meanwhile.
    if (Host().ActiveToolId() == temporary)
        PostCommand(previous, takeFocus);
}

void SvgCanvas::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (m_zoomArea && key == WXK_ESCAPE) {
        if (CanvasFrameOf(this))
            Host().RestorePreviousTool();
        else
            EndZoomArea();
        return;
    }
    if (key == WXK_TAB && !event.ControlDown() && !event.AltDown()) {
        if (CanvasFrameOf(this) && Host().CanToggleWorkspacePanes()) {
            if (Host().WorkspacePanesHidden())
                Host().RestoreWorkspacePanes();
            else
                Host().HideWorkspacePanes();
        } else {
            event.Skip();
        }
        return;
    }
    if (!HasDocument()) {
        event.Skip();
        return;
    }
    if (key == WXK_MENU || key == WXK_WINDOWS_MENU || (key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT)) {
        OpenKeyboardContextMenu();
        return;
    }
    if (key == WXK_CONTROL) {
        BeginTemporaryToolSwitch();
        return;
    }
    if (key == WXK_ESCAPE) {
        const bool busy = m_pointerOperation || wxWindow::GetCapture() != nullptr || m_tempSwitch || m_releaseWait ||
                          (m_tool && m_tool->IsDrawing());
        if (m_tool)
            m_tool->OnKeyDown(event);
        wxFrame* frame = CanvasFrameOf(this);
        if (event.GetModifiers() == wxMOD_NONE && HasDocument() && HasFocus() && !busy && frame && IsShownOnScreen() &&
            frame->IsEnabled() && IsEnabled() && !Host().IsExplorerPageActive() && Host().CanToggleWorkspacePanes()) {
            wxCommandEvent close(wxEVT_MENU, kCommandClose);
            close.SetEventObject(this);
            frame->GetEventHandler()->ProcessEvent(close);
        }
        return;
    }
    if (m_tool)
        m_tool->OnKeyDown(event);
    if (key == WXK_ALT)
        return;
    if (event.GetModifiers() == wxMOD_NONE) {
        // Single keys that pick a tool or toggle a canvas aid.
        const int command = CanvasKeyCommand(key, false);
        switch (key) {
        case 'C':
            Host().CycleLineCap();
            return;
        case 'J':
            Host().CycleLineJoin();
            return;
        case 'S':
            m_sKey = true;
            return;
        default:
            break;
        }
        if (command != 0) {
            PostCommand(command);
            return;
        }
    }
    // The numeric keypad's zoom keys, whatever modifier is held.
    if (const int command = CanvasKeyCommand(key, true)) {
        PostCommand(command);
        return;
    }
    if (!HandleArrowKey(event))
        event.Skip();
}

bool SvgCanvas::HandleArrowKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool arrow = IsNudgeArrowKey(key);
    const bool paging = key == WXK_HOME || key == WXK_END || key == WXK_PAGEUP || key == WXK_PAGEDOWN ||
                        key == WXK_NUMPAD_HOME || key == WXK_NUMPAD_END || key == WXK_NUMPAD_PAGEUP ||
                        key == WXK_NUMPAD_PAGEDOWN;
    if (!arrow && !paging)
        return false;
    int dx = 0, dy = 0;
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        dx = -1;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        dx = 1;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        dy = -1;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        dy = 1;
        break;
    default:
        break;
    }
    if (CanvasSelectedElements().empty()) {
        const int step = CanvasScaleForDpi(this, event.ShiftDown() ? 180 : 45);
        const wxSize client = GetClientSize();
        const int page = std::max(0, client.GetHeight() - CanvasScaleForDpi(this, 45));
        wxPoint start = GetViewStart();
        switch (key) {
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            start.y = 0;
            break;
        case WXK_END:
        case WXK_NUMPAD_END:
            start.y = GetVirtualSize().GetHeight();
            break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            start.y -= page;
            break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            start.y += page;
            break;
        default:
            start.x += dx * step;
            start.y += dy * step;
            break;
        }
        ScrollClamped(start.x, start.y);
        return true;
    }
    if (!arrow) {
        // With a selection the Element menu's order keys: the canvas takes
        // them before the window could scroll with them.
        if (!event.ControlDown() || event.AltDown() || event.ShiftDown())
            return false;
        int command = 0;
        switch (key) {
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            command = kCommandBringToTop;
            break;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            command = kCommandBringUp;
            break;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            command = kCommandSendDown;
            break;
        default:
            command = kCommandSendToBottom;
            break;
        }
        FlushPendingNudge();
        PostCommand(command);
        return true;
    }
    const float d = event.AltDown() || event.ShiftDown() ? 1.0f : 0.1f;
    // Path points come first, before the selection is extended by its
    // descendants: republishing the selection empties the point selection
    // and the edited paths, and a path has no descendants to add anyway.
    // Keys that no longer name a point (their path left the selection) do
    // not stop the elements from moving.
    if (m_tool && m_tool->ToolId() == kToolDirectSelection && !GetEditorSelection().selectedPointKeys.empty()) {
        FlushPendingNudge();
        DeselectUneditableElements();
        if (!GetEditorSelection().selectedPointKeys.empty() && NudgeSelectedPathPoints(dx * d, dy * d))
            return true;
    }
    // A held key repeats faster than a large icon moves: the presses that
    // came while a move was applied (they wait in the queue behind it) join
    // one move, one step of the history, made once they are all in, by the
    // steps they add up to; so the work ends soon after the key is let go.
    // A duplicate is made per key.
    if (event.AltDown()) {
        FlushPendingNudge();
        ApplyNudge(dx * d, dy * d, true);
        return true;
    }
    if (m_nudgePending) {
        m_pendingNudge.x += dx * d;
        m_pendingNudge.y += dy * d;
        return true;
    }
    ApplyNudge(dx * d, dy * d, false);
    m_nudgePending = true;
    CallAfter([this] { ApplyPendingNudge(); });
    return true;
}

SvgCanvas::PendingNudgeFilter::PendingNudgeFilter(SvgCanvas& canvas) : m_canvas(canvas)
{
    wxEvtHandler::AddFilter(this);
}

SvgCanvas::PendingNudgeFilter::~PendingNudgeFilter() { wxEvtHandler::RemoveFilter(this); }

int SvgCanvas::PendingNudgeFilter::FilterEvent(wxEvent& event)
{
    if (m_canvas.m_nudgePending && !m_canvas.EventLeavesNudgeWaiting(event))
        m_canvas.FlushPendingNudge();
    return Event_Skip;
}

bool SvgCanvas::EventLeavesNudgeWaiting(const wxEvent& event) const
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK) {
        if (!IsNudgeArrowKey(static_cast<const wxKeyEvent&>(event).GetKeyCode()))
            return false;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (window == this)
            return true;
        for (wxWindow* source : m_arrowKeySources)
            for (wxWindow* at = window; at; at = at->GetParent())
                if (at == source)
                    return true;
        return false;
    }
    // Events that change nothing and read nothing of the document; any
    // other (menus, buttons, clicks, timers, calls queued from threads or
    // the bridge, the pending calls of the window) sees the move first.
    static const wxEventType kInert[] = {
        wxEVT_PAINT,        wxEVT_ERASE_BACKGROUND, wxEVT_NC_PAINT,      wxEVT_IDLE,          wxEVT_UPDATE_UI,
        wxEVT_SIZE,         wxEVT_MOVE,             wxEVT_MOTION,        wxEVT_ENTER_WINDOW,  wxEVT_LEAVE_WINDOW,
        wxEVT_SET_CURSOR,   wxEVT_SET_FOCUS,        wxEVT_KILL_FOCUS,    wxEVT_CHILD_FOCUS,   wxEVT_SHOW,
        wxEVT_MENU_OPEN,    wxEVT_MENU_CLOSE,       wxEVT_MENU_HIGHLIGHT, wxEVT_ACTIVATE,     wxEVT_ACTIVATE_APP,
        wxEVT_SYS_COLOUR_CHANGED, wxEVT_DPI_CHANGED, wxEVT_CREATE,       wxEVT_DESTROY,       wxEVT_MOUSE_CAPTURE_CHANGED,
    };
    return std::find(std::begin(kInert), std::end(kInert), type) != std::end(kInert);
}

void SvgCanvas::FlushPendingNudge()
{
    if (m_flushingNudge || (m_pendingNudge.x == 0.f && m_pendingNudge.y == 0.f))
        return;
    const floatPoint step = m_pendingNudge;
    m_pendingNudge = {};
    m_flushingNudge = true;
    if (m_document)
        ApplyNudge(step.x, step.y, false);
    m_flushingNudge = false;
    // m_nudgePending stays: presses still queued behind this move join the
    // next, which the queued call applies.
}

void SvgCanvas::ApplyPendingNudge()
{
    const floatPoint step = m_pendingNudge;
    m_pendingNudge = {};
    if (m_document && (step.x != 0.f || step.y != 0.f)) {
        // Presses that wait behind this move join the next one.
        ApplyNudge(step.x, step.y, false);
        CallAfter([this] { ApplyPendingNudge(); });
        return;
    }
    m_nudgePending = false;
}

void SvgCanvas::ApplyNudge(float dx, float dy, bool duplicate)
{
    ExtendCanvasSelectionWithDescendants();
    DeselectUneditableElements();
    const std::vector<wxlunasvg::SVGElement*> targets = CanvasSelectedElements();
    if (targets.empty())
        return;
    std::vector<ElementAttributeSnapshot> snapshots(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        snapshots[i].Capture(targets[i]);
    if (duplicate)
        Host().Submit(std::make_unique<DuplicateCommand>(targets, dx, dy));
    else
        Host().Submit(std::make_unique<MoveCommand>(targets, std::move(snapshots), dx, dy));
    m_document->UpdateAfterEdit();
    m_document->GetElementModel()->updateLayout();
    DocumentChanged();
    Host().RefreshSelectionInfo();
}

bool SvgCanvas::NudgeSelectedPathPoints(float dx, float dy)
{
    EditorSelection& selection = GetEditorSelection();
    // Every point moves once however it is reached (selected itself, as a
    // handle of a selected anchor, or as the closing twin of a selected
    // start), so a handle selected with its anchor does not move twice.
    std::vector<PathPoint*> moving;
    std::unordered_set<const PathPoint*> seen;
    std::unordered_set<int> owners;
    const auto take = [&](PathPoint* point) {
        if (point && seen.insert(point).second)
            moving.push_back(point);
    };
    for (const PathPointKey key : selection.selectedPointKeys) {
        PathPoint* point = FindEditablePathPoint(key);
        if (!point)
            continue;
        PathPoint* twin = point->path ? point->path->SeamTwin(point) : nullptr;
        for (PathPoint* anchorOrHandle : {point, twin}) {
            if (!anchorOrHandle)
                continue;
            take(anchorOrHandle);
            if (anchorOrHandle->IsAnchor()) {
                take(anchorOrHandle->inHandle);
                take(anchorOrHandle->outHandle);
            }
        }
        owners.insert(point->path ? point->path->elementSerial : point->elementSerial);
    }
    // Only the paths that own a moved point are written and recorded: the
    // command writes the edited paths over every target it holds.
    std::vector<wxlunasvg::SVGElement*> targets;
    std::vector<ElementAttributeSnapshot> snapshots;
    for (wxlunasvg::SVGElement* element : CanvasSelectedElements()) {
        if (!element || element->id() != wxlunasvg::ElementID::Path ||
            !owners.count(static_cast<int>(element->serial())))
            continue;
        targets.push_back(element);
        snapshots.emplace_back().Capture(element);
    }
    if (moving.empty() || targets.empty())
        return false;
    // An exact step, not a rounded move: rounding to the grid would swallow
    // a tenth-unit step on a whole-unit point, and it would pull points that
    // lie between grid lines by more than the step.
    for (PathPoint* point : moving) {
        point->x += dx;
        point->y += dy;
        point->originX = point->x;
        point->originY = point->y;
    }
    // Undo clears the editor selection; the point selection stays ours.
    const std::vector<PathPointKey> keys = selection.selectedPointKeys;
    Host().Submit(std::make_unique<ModifyPathCommand>(targets, std::move(snapshots), selection.EditedPaths()));
    selection.selectedPointKeys = keys;
    m_document->UpdateAfterEdit();
    m_document->GetElementModel()->updateLayout();
    DocumentChanged();
    CurrentEditorHost().CollectSelection();
    return true;
}

void SvgCanvas::OnKeyUp(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_CONTROL) {
        EndTemporaryToolSwitch();
        return;
    }
    if (key == 'S') {
        m_sKey = false;
        return;
    }
    if (HasDocument() && !CanvasSelectedElements().empty() && m_tool) {
        m_tool->OnKeyDown(event);
        return;
    }
    event.Skip();
}

std::unique_ptr<wxMenu> SvgCanvas::BuildContextMenu()
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kCommandCut, _("&Cut"));
    menu->Append(kCommandCopy, _("&Copy"));
    menu->Append(kCommandCopyMinified, _("Copy &Minified"));
    menu->Append(kCommandPaste, _("&Paste"));
    menu->Append(kCommandDuplicate, _("Du&plicate"));
    menu->AppendSeparator();
    menu->Append(kCommandBringToTop, _("Bring to &Top"));
    menu->Append(kCommandBringUp, _("Bring &Up"));
    menu->Append(kCommandSendDown, _("Send &Down"));
    menu->Append(kCommandSendToBottom, _("Send to &Bottom"));
    menu->AppendSeparator();
    menu->Append(kCommandGroup, _("&Group"));
    menu->Append(kCommandUngroup, _("&Ungroup"));
    menu->AppendSeparator();
    menu->Append(kCommandConvertToPath, _("Con&vert To Path"));
    menu->Append(kCommandMakeCompoundPath, _("Make &Compound Path"));
    auto* fillRule = new wxMenu;
    fillRule->AppendCheckItem(kCommandFillRuleNonZero, _("Non-Zero"));
    fillRule->AppendCheckItem(kCommandFillRuleEvenOdd, _("Even-Odd"));
    menu->AppendSubMenu(fillRule, _("Fill &Rule"));
    menu->Append(kCommandReleaseCompoundPath, _("Re&lease Compound Path"));
    // Translators: converts the stroke of each selected path into a filled
    // path of the stroke's outline; name the conversion, not only a noun.
    menu->Append(kCommandOutlineStroke, _("&Outline Stroke"));
    menu->AppendSeparator();
    menu->Append(kCommandAddAllColorsToPalette, _("Add All Icon Colors to Palette"));
    Host().AppendStylesMenu(menu.get(), Host().IconHasEmbeddedStyles());
    menu->AppendSeparator();
    menu->Append(kCommandRename, _("&Rename"));
    menu->Append(kCommandClear, _("Cl&ear"));
    return menu;
}

wxlunasvg::SVGElement* SvgCanvas::ContextHitAt(const floatPoint& p) const
{
    if (!HasDocument())
        return nullptr;
    m_document->GetElementModel()->updateLayout();
    const EditorHost& host = CurrentEditorHost();
    const std::vector<wxlunasvg::SVGElement*>& elements = m_document->GetElements();
    const float tolerance = 8.f / m_zoom;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        wxlunasvg::SVGElement* element = *it;
        if (!element || !wxlunasvg::isBasicShapeKind(element->id()) || host.IsElementLocked(element))
            continue;
        // The outline alone: a right click inside a filled shape, away from
        // its edges, takes nothing.
        if (PointOnElementOutline({p.x, p.y}, element, tolerance))
            return element;
    }
    return nullptr;
}

void SvgCanvas::OnRightDown(wxMouseEvent& event)
{
    if (!HasDocument())
        return;
    const floatPoint p = ClientToDocument(event.GetPosition());
    m_contextPoint = p;
    wxlunasvg::SVGElement* hit = ContextHitAt(p);
    if (hit && !IsInsideCanvasSelection(hit)) {
        ReplaceCanvasSelection({hit});
        Host().RefreshSelectionInfo();
        Refresh();
    }
    wxFrame* frame = CanvasFrameOf(this);
    if (!frame)
        return;
    SetFocus();
    BecomeFocusedEditingView();
    event.Skip();
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    if (m_contextMenuShown)
        m_contextMenuShown(*menu);
    const wxPoint at = frame->ScreenToClient(ClientToScreen(event.GetPosition()));
    frame->PopupMenu(menu.get(), at);
}

void SvgCanvas::OnContextMenuRequest(wxContextMenuEvent& event)
{
    // A right press opened its menu already; a request from the keyboard
    // carries no point.
    if (event.GetPosition() == wxDefaultPosition)
        OpenKeyboardContextMenu();
}

// The menu of the selection as it is, at the centre of its bounds (of the
// canvas with nothing selected), which is the point the menu's commands
// act at.
void SvgCanvas::OpenKeyboardContextMenu()
{
    wxFrame* frame = CanvasFrameOf(this);
    if (!HasDocument() || !frame)
        return;
    const wxSize size = GetClientSize();
    wxPoint client(size.x / 2, size.y / 2);
    floatPoint centre = ClientToDocument(client);
    float x = 0, y = 0, width = 0, height = 0;
    if (SelectionBox(x, y, width, height)) {
        centre = {x + width / 2, y + height / 2};
        client = CalcScrolledPosition(wxPoint(static_cast<int>(std::lround((centre.x + m_margin) * m_zoom)),
                                              static_cast<int>(std::lround((centre.y + m_margin) * m_zoom))));
        client.x = std::clamp(client.x, 0, std::max(0, size.x - 1));
        client.y = std::clamp(client.y, 0, std::max(0, size.y - 1));
    }
    m_contextPoint = centre;
    BecomeFocusedEditingView();
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    if (m_contextMenuShown)
        m_contextMenuShown(*menu);
    frame->PopupMenu(menu.get(), frame->ScreenToClient(ClientToScreen(client)));
}

}  // namespace sw
