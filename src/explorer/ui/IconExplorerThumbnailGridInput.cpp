// The grid's input: size and scroll events, the mouse, the keys, and drags
// out of the grid and drops on it.
#include "explorer/ui/IconExplorerThumbnailGrid.h"

#include <dlfcn.h>

#include <algorithm>
#include <iterator>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include <wx/dnd.h>
#include <wx/settings.h>
#include <wx/translation.h>

namespace sw {

void IconExplorerThumbnailGrid::OnSize(wxSizeEvent& event)
{
    ClearTooltip();
    Relayout(true);
    RequestThumbnails(true);
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnDpiChanged(wxDPIChangedEvent& event)
{
    m_scaled.clear();
    m_tiles.clear();
    m_nameLabels.clear();
    m_sizeLabels.clear();
    ClearTooltip();
    Relayout(true);
    RequestThumbnails(true);
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnMouseWheel(wxMouseEvent& event)
{
    ClearTooltip();
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    const int rotation = event.GetWheelRotation();
    const int delta = event.GetWheelDelta();
    if (rotation == 0 || delta == 0)
        return;
    const int line = std::max(FromDIP(16), 1);
    const int lines = event.GetLinesPerAction();
    const std::int64_t wide = lines < 0 ? std::max(GetClientSize().y - line, 1)
                                        : static_cast<std::int64_t>(line) * std::max(lines, 1);
    const int step = static_cast<int>(std::min<std::int64_t>(wide, std::numeric_limits<int>::max()));
    if (std::abs(delta) != m_wheelDelta || step != m_wheelStep) {
        m_wheelRemainder = 0;
        m_wheelDelta = std::abs(delta);
        m_wheelStep = step;
    }
    const std::int64_t total = static_cast<std::int64_t>(rotation) * step + m_wheelRemainder;
    m_wheelRemainder = static_cast<int>(total % std::abs(delta));
    const std::int64_t pixels = total / std::abs(delta);
    if (pixels == 0)
        return;
    const int maximum = std::max(m_layout.totalHeight - GetClientSize().y, 0);
    const std::int64_t wanted = GetScrollOffset() - pixels;
    const int offset = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, maximum));
    if (offset != GetScrollOffset())
        ScrollToOffset(offset);
    else if (offset != wanted)
        m_wheelRemainder = 0;
}

void IconExplorerThumbnailGrid::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL) {
        event.Skip();
        return;
    }
    ClearTooltip();
    m_wheelRemainder = 0;
    const int current = GetScrollOffset();
    const wxEventType type = event.GetEventType();
    int target = current;
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = std::max(m_layout.totalHeight - GetClientSize().y, 0);
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target = current - 1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = current + 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = current - GetScrollPageSize(wxVERTICAL);
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = current + GetScrollPageSize(wxVERTICAL);
    else
        target = event.GetPosition();
    ScrollToOffset(target);
}

void IconExplorerThumbnailGrid::OnLeftDown(wxMouseEvent& event)
{
    UpdateLayout();
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    if (!HasFocus())
        SetFocus();
    if (!hit) {
        SetCurrentEntry(std::nullopt);
        m_pendingClick.reset();
        Interact(IconExplorerInteractionKind::Clear, std::nullopt, false, false);
        return;
    }
    const IconExplorerEntry& entry = m_entries[*hit];
    const IconExplorerEntryId id = entry.id;
    SetCurrentEntry(id);
    m_dragCandidate.reset();
    if (entry.kind == IconExplorerEntryKind::SvgFile) {
        m_dragCandidate = id;
        m_dragStart = event.GetPosition();
    }
    if (entry.kind == IconExplorerEntryKind::SvgFile && m_selectionSet.count(id) && !event.ControlDown() &&
        !event.ShiftDown()) {
        // A press on a selected file waits for the release: the press may
        // start a drag of the whole selection.
        m_pendingClick = id;
        return;
    }
    m_pendingClick.reset();
    Interact(IconExplorerInteractionKind::PointerSelect, id, event.ControlDown(), event.ShiftDown());
}

void IconExplorerThumbnailGrid::OnLeftUp(wxMouseEvent& event)
{
    m_dragCandidate.reset();
    if (m_pendingClick) {
        const IconExplorerEntryId id = *m_pendingClick;
        m_pendingClick.reset();
        Interact(IconExplorerInteractionKind::PointerSelect, id, false, false);
    }
    if (!m_activating)
        event.Skip();
}

void IconExplorerThumbnailGrid::OnLeftDouble(wxMouseEvent& event)
{
    UpdateLayout();
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    if (!HasFocus())
        SetFocus();
    if (!hit) {
        SetCurrentEntry(std::nullopt);
        Interact(IconExplorerInteractionKind::Clear, std::nullopt, false, false);
        return;
    }
    const IconExplorerEntryId id = m_entries[*hit].id;
    SetCurrentEntry(id);
    Interact(IconExplorerInteractionKind::PointerSelect, id, false, false);
    if (m_activation) {
        m_activating = true;
        const ActivationAction action = m_activation;
        action(IconExplorerActivationSource::Pointer, id, event.ShiftDown());
        m_activating = false;
    }
}

void IconExplorerThumbnailGrid::OnRightUp(wxMouseEvent& event)
{
    UpdateLayout();
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    std::optional<IconExplorerEntryId> id;
    if (hit) {
        id = m_entries[*hit].id;
        SetCurrentEntry(id);
    }
    if (!HasFocus())
        SetFocus();
    Interact(IconExplorerInteractionKind::ContextSelect, id, false, false);
    if (m_contextMenu) {
        const ContextMenuAction action = m_contextMenu;
        action(ClientToScreen(event.GetPosition()), id);
    }
}

void IconExplorerThumbnailGrid::OnMotion(wxMouseEvent& event)
{
    UpdateLayout();
    if (m_dragCandidate && event.LeftIsDown() && !m_dragInProgress) {
        const wxPoint moved = event.GetPosition() - m_dragStart;
        const int thresholdX = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), 2);
        const int thresholdY = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 2);
        if (std::abs(moved.x) >= thresholdX || std::abs(moved.y) >= thresholdY) {
            const IconExplorerEntryId entry = *m_dragCandidate;
            m_dragCandidate.reset();
            // A drag of the selection: the press was no click.
            m_pendingClick.reset();
            ClearTooltip();
            StartDrag(entry);
            return;
        }
    } else if (!event.LeftIsDown()) {
        m_dragCandidate.reset();
    }
    const std::optional<std::uint64_t> hit = HitTest(event.GetPosition());
    if (hit && m_entries[*hit].kind == IconExplorerEntryKind::SvgFile) {
        const IconExplorerEntryId& id = m_entries[*hit].id;
        if (!(m_tooltipEntry && *m_tooltipEntry == id)) {
            m_tooltipEntry = id;
            m_tooltipText.clear();
        }
        UpdateTooltip();
    } else {
        ClearTooltip();
    }
    event.Skip();
}

void IconExplorerThumbnailGrid::OnLeave(wxMouseEvent& event)
{
    ClearTooltip();
    event.Skip();
}

void IconExplorerThumbnailGrid::OnFocus(wxFocusEvent& event)
{
    if (!CurrentEntry() && m_anchor && PositionOf(*m_anchor))
        m_current = m_anchor;
    Refresh(false);
    event.Skip();
}

void IconExplorerThumbnailGrid::OnKillFocus(wxFocusEvent& event)
{
    Refresh(false);
    event.Skip();
}

// The menu of the entry that has the keys, at its cell (the folder's own
// menu at the grid's centre when no entry has them).
void IconExplorerThumbnailGrid::OpenKeyboardContextMenu()
{
    const std::optional<IconExplorerEntryId> target = KeyTarget();
    if (target) {
        SetCurrentEntry(target);
        Interact(IconExplorerInteractionKind::ContextSelect, target, false, false);
        if (m_contextMenu) {
            const wxRect cell = CellRect(*PositionOf(*target));
            const ContextMenuAction action = m_contextMenu;
            action(ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2)), target);
        }
    } else if (m_contextMenu) {
        Interact(IconExplorerInteractionKind::ContextSelect, std::nullopt, false, false);
        const wxSize client = GetClientSize();
        const ContextMenuAction action = m_contextMenu;
        action(ClientToScreen(wxPoint(client.x / 2, client.y / 2)), std::nullopt);
    }
}

void IconExplorerThumbnailGrid::OnCharHook(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const bool control = event.ControlDown();
    const bool shift = event.ShiftDown();
    const std::optional<IconExplorerEntryId> target = KeyTarget();
    switch (code) {
    case WXK_TAB:
        event.Skip();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (target && m_activation) {
            const ActivationAction action = m_activation;
            action(IconExplorerActivationSource::Keyboard, *target, shift);
        }
        return;
    case WXK_ESCAPE:
        Interact(IconExplorerInteractionKind::Clear, std::nullopt, false, false);
        return;
    case WXK_SPACE:
        if (target)
            Interact(IconExplorerInteractionKind::SelectCurrent, target, control, false);
        return;
    case WXK_F10:
    case WXK_MENU:
    case WXK_WINDOWS_MENU:
        if (code == WXK_F10 && !shift)
            break;
        OpenKeyboardContextMenu();
        return;
    default:
        break;
    }
    if (control && (code == 'A' || code == 'a')) {
        Interact(IconExplorerInteractionKind::SelectAll, std::nullopt, false, false);
        return;
    }
    std::optional<ExplorerGridMove> move;
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        move = ExplorerGridMove::Left;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        move = ExplorerGridMove::Right;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        move = ExplorerGridMove::Up;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        move = ExplorerGridMove::Down;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        move = ExplorerGridMove::Home;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        move = ExplorerGridMove::End;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        move = ExplorerGridMove::PageUp;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        move = ExplorerGridMove::PageDown;
        break;
    default:
        event.Skip();
        return;
    }
    UpdateLayout();
    const int pitch = m_layout.rowHeight;
    const std::uint64_t pageRows =
        pitch < 1 ? 1 : std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(GetClientSize().y, 1) / pitch), 1);
    const std::optional<std::uint64_t> from = target ? PositionOf(*target) : std::nullopt;
    const std::optional<std::uint64_t> to = MoveGridIndex(*move, from, m_entries.size(), m_layout.columns, pageRows);
    if (!to)
        return;
    EnsureVisible(*to);
    const IconExplorerEntryId id = m_entries[*to].id;
    SetCurrentEntry(id);
    Interact(IconExplorerInteractionKind::KeyboardSelect, id, control, shift);
}

// ---- drags out of the grid and drops on it ----

void IconExplorerThumbnailGrid::SetCurrentFolder(const std::string& path, const std::string& key)
{
    if (path == m_folderPath && key == m_folderKey)
        return;
    ResetDragState();
    m_folderPath = path;
    m_folderKey = key;
}

IconExplorerDropTarget IconExplorerThumbnailGrid::DropTargetAt(const wxPoint& client)
{
    UpdateLayout();
    IconExplorerDropTarget target;
    const std::optional<std::uint64_t> hit = HitTest(client);
    if (hit && m_entries[*hit].kind != IconExplorerEntryKind::SvgFile) {
        const IconExplorerEntry& entry = m_entries[*hit];
        target.kind = entry.kind == IconExplorerEntryKind::Folder ? 1 : 2;
        target.folderPath = entry.id.path;
        target.folderKey = entry.id.key;
        target.folderIdentity = entry.folderIdentity;
        target.entry = entry;
        return target;
    }
    if (m_folderPath.empty() || m_folderKey.empty())
        return target;
    target.kind = 0;
    target.folderPath = m_folderPath;
    target.folderKey = m_folderKey;
    target.overSvgIcon = hit.has_value();
    return target;
}

IconExplorerDropFeedback IconExplorerThumbnailGrid::AskDropFeedback(const IconExplorerDropTarget& target,
                                                                    const IconExplorerDragPayload* payload,
                                                                    IconExplorerDragModifier modifier)
{
    if (payload)
        m_hoverPayload = *payload;
    else
        m_hoverPayload.reset();
    if (!m_dropFeedback)
        return {};
    return m_dropFeedback(target, payload, modifier);
}

void IconExplorerThumbnailGrid::SetDragNavigationArmed(bool armed)
{
    if (armed == m_dragNavigationArmed)
        return;
    m_dragNavigationArmed = armed;
    if (m_dropHighlight)
        RefreshId(*m_dropHighlight);
}

void IconExplorerThumbnailGrid::UpdateDropHover(const IconExplorerDropTarget& target, const wxPoint& client,
                                                bool inside, bool accepted)
{
    m_hoverActive = inside;
    if (inside) {
        m_hoverPoint = client;
        m_hoverTarget = target;
    } else {
        m_hoverTarget = IconExplorerDropTarget{};
        m_hoverPayload.reset();
        m_autoScrollSpeed = 0;
    }
    std::optional<IconExplorerEntryId> highlight;
    if (inside && accepted && target.entry && (target.kind == 1 || target.kind == 2))
        highlight = target.entry->id;
    if (highlight == m_dropHighlight)
        return;
    const std::optional<IconExplorerEntryId> old = m_dropHighlight;
    m_dropHighlight = highlight;
    if (old)
        RefreshId(*old);
    if (highlight)
        RefreshId(*highlight);
}

bool IconExplorerThumbnailGrid::AutoScrollDuringDrag()
{
    m_autoScrollSpeed = 0;
    const int h = GetClientSize().y;
    if (!m_hoverActive || h <= 0 || m_hoverPoint.y < 0 || m_hoverPoint.y > h)
        return false;
    const int zone = std::min(std::max(FromDIP(32), 1), h / 2);
    if (zone <= 0)
        return false;
    const int top = std::max(FromDIP(48), 1);
    const int y = m_hoverPoint.y;
    if (y < zone)
        m_autoScrollSpeed = -std::max(1, (zone - y) * top / zone);
    else if (y > h - zone)
        m_autoScrollSpeed = std::max(1, (zone - (h - y)) * top / zone);
    else
        return false;
    const int current = GetScrollOffset();
    const int next = std::clamp(current + m_autoScrollSpeed, 0, std::max(m_layout.totalHeight - h, 0));
    if (next == current)
        return false;
    const IconExplorerDropTarget kept = m_hoverTarget;
    ScrollToOffset(next);
    const IconExplorerDropTarget target = DropTargetAt(m_hoverPoint);
    const IconExplorerDropFeedback feedback =
        m_dropFeedback ? m_dropFeedback(target, m_hoverPayload ? &*m_hoverPayload : nullptr, ReadExplorerDragModifier())
                       : IconExplorerDropFeedback{};
    UpdateDropHover(target, m_hoverPoint, true, feedback.accepted);
    if (m_dropLifecycle) {
        if (!SameExplorerDropPlace(kept, target))
            m_dropLifecycle(IconExplorerNativeDropLifecycle::TargetChanged, &target, false);
        else
            m_dropLifecycle(IconExplorerNativeDropLifecycle::ScrolledSameTarget, nullptr, false);
    }
    return true;
}

namespace {

// The toolkit's own drag picture of a bitmap icon shows an empty window in
// place of the picture: the drag is given the card as a pixel buffer once
// the toolkit has set its own, which it does right after the drag began.
// GTK's calls are looked up in the process, as the toolkit's headers do not
// bring GTK's.
class DragPicture {
public:
    DragPicture(wxWindow& source, const wxBitmap& picture) : m_state(std::make_shared<State>())
    {
        using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void (*)(void*, void*), int);
        static const auto connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
        using Child = void* (*)(void*);
        static const auto child = reinterpret_cast<Child>(::dlsym(RTLD_DEFAULT, "gtk_bin_get_child"));
        using IsA = int (*)(void*, unsigned long);
        using BinType = unsigned long (*)();
        static const auto isA = reinterpret_cast<IsA>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        static const auto binType = reinterpret_cast<BinType>(::dlsym(RTLD_DEFAULT, "gtk_bin_get_type"));
        void* widget = source.GetHandle();
        if (!connect || !widget || !picture.IsOk())
            return;
        const wxImage image = picture.ConvertToImage();
        State& state = *m_state;
        state.width = image.GetWidth();
        state.height = image.GetHeight();
        state.pixels.resize(static_cast<std::size_t>(state.width) * state.height * 4);
        for (int y = 0; y < state.height; ++y)
            for (int x = 0; x < state.width; ++x) {
                unsigned char* at = state.pixels.data() + (static_cast<std::size_t>(y) * state.width + x) * 4;
                at[0] = image.GetRed(x, y);
                at[1] = image.GetGreen(x, y);
                at[2] = image.GetBlue(x, y);
                at[3] = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            }
        state.window = &source;
        // The drag starts from the window's drawing area, the child of its
        // scrolled frame where it has one.
        if (child && isA && binType && isA(widget, binType()))
            if (void* inner = child(widget))
                widget = inner;
        m_widget = widget;
        m_handler = connect(widget, "drag-begin", reinterpret_cast<void (*)()>(&DragPicture::OnBegin), this, nullptr, 0);
    }
    ~DragPicture()
    {
        using Disconnect = void (*)(void*, unsigned long);
        static const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
        m_state->alive = false;
        if (disconnect && m_widget && m_handler)
            disconnect(m_widget, m_handler);
    }
    DragPicture(const DragPicture&) = delete;
    DragPicture& operator=(const DragPicture&) = delete;

private:
    struct State {
        bool alive = true;
        wxWindow* window = nullptr;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> pixels;
    };

    static void OnBegin(void*, void* context, void* self)
    {
        const std::shared_ptr<State> state = static_cast<DragPicture*>(self)->m_state;
        if (!context || !state->window || state->pixels.empty())
            return;
        // The toolkit's own picture follows the start of the drag; this one
        // comes after it, from the drag's own loop.
        state->window->CallAfter([state, context] {
            using NewPixbuf = void* (*)(const unsigned char*, int, int, int, int, int, int, void*, void*);
            using SetIcon = void (*)(void*, void*, int, int);
            using Unref = void (*)(void*);
            static const auto newPixbuf = reinterpret_cast<NewPixbuf>(::dlsym(RTLD_DEFAULT, "gdk_pixbuf_new_from_data"));
            static const auto setIcon = reinterpret_cast<SetIcon>(::dlsym(RTLD_DEFAULT, "gtk_drag_set_icon_pixbuf"));
            static const auto unref = reinterpret_cast<Unref>(::dlsym(RTLD_DEFAULT, "g_object_unref"));
            if (!state->alive || !newPixbuf || !setIcon || !unref)
                return;
            // RGB with alpha, 8 bits a channel; the buffer outlives the drag.
            void* pixbuf = newPixbuf(state->pixels.data(), 0, 1, 8, state->width, state->height, state->width * 4,
                                     nullptr, nullptr);
            if (!pixbuf)
                return;
            setIcon(context, pixbuf, state->width / 2, state->height / 2);
            unref(pixbuf);
        });
    }

    std::shared_ptr<State> m_state;
    void* m_widget = nullptr;
    unsigned long m_handler = 0;
};

}  // namespace

wxBitmap IconExplorerThumbnailGrid::CreateDragImage(const IconExplorerDragPayload& payload)
{
    return DrawExplorerDragImage(
        payload,
        [this](const std::string& key) -> wxBitmap {
            for (std::uint64_t position = 0; position < m_entries.size(); ++position) {
                if (m_entries[position].id.key != key)
                    continue;
                const auto found = m_thumbnails.find(position);
                if (found == m_thumbnails.end() || found->second.state != 1)
                    return wxBitmap();
                const std::shared_ptr<const IconExplorerThumbnailPixels> pixels = found->second.pixels.lock();
                return pixels ? ScaledThumbnailBitmap(position, pixels) : wxBitmap();
            }
            return wxBitmap();
        },
        GetDPIScaleFactor());
}

void IconExplorerThumbnailGrid::StartDrag(const IconExplorerEntryId& entry)
{
    if (!m_dragProvider || m_dragInProgress)
        return;
    const std::optional<IconExplorerDragPayload> payload = m_dragProvider(entry);
    if (!payload || !payload->IsValid())
        return;
    wxDataObject* data = MakeExplorerDragDataObject(*payload);
    if (!data)
        return;
    // The drag loop does not own the data object: it goes when the drag ends.
    const std::unique_ptr<wxDataObject> owned(data);
    const wxBitmap image = CreateDragImage(*payload);
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(image);
    if (m_dragImageObserver)
        m_dragImageObserver(image);
    wxDropSource source(*data, this, icon, icon, icon);
    const DragPicture picture(*this, image);
    m_dragInProgress = true;
    int result = wxDragNone;
    {
        const RestoreActiveExplorerDrag active(*payload);
        // A file open in an editor may be copied, never moved away.
        const bool open = std::any_of(payload->items.begin(), payload->items.end(),
                                      [](const IconExplorerDragItem& item) { return item.openInEditor; });
        result = source.DoDragDrop(open ? wxDrag_CopyOnly : wxDrag_DefaultMove);
    }
    if (m_dropLifecycle) {
        const IconExplorerNativeDropLifecycle ended = result == wxDragMove ? IconExplorerNativeDropLifecycle::OwnDragEndedMove
                                                      : result == wxDragCopy
                                                          ? IconExplorerNativeDropLifecycle::OwnDragEndedCopy
                                                          : IconExplorerNativeDropLifecycle::OwnDragEndedNone;
        m_dropLifecycle(ended, nullptr, result == wxDragMove || result == wxDragCopy);
    }
    m_dragInProgress = false;
    ResetDragState();
}

void IconExplorerThumbnailGrid::ResetDragState()
{
    m_dragCandidate.reset();
    m_pendingClick.reset();
    m_autoScrollSpeed = 0;
    m_hoverActive = false;
    m_hoverTarget = IconExplorerDropTarget{};
    m_hoverPayload.reset();
    if (m_dropHighlight) {
        const IconExplorerEntryId old = *m_dropHighlight;
        m_dropHighlight.reset();
        RefreshId(old);
    }
}

}  // namespace sw
