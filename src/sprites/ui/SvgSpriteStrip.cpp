/*
 * Draws a horizontally scrolling row of icons and turns mouse, wheel and keyboard input into
 * requests to select, move or open a menu. With handlers set it only passes the request on, and
 * the owner answers through SetSelection and SetItems. Painting, hit testing, scrolling and drop
 * positions share the same few sizes, so they have to change together. A press runs from
 * OnLeftDown through OnMotion to OnLeftUp, and EndPress is the common way out of it. Changes of
 * the view are gathered by NotifyViewport into one later call to the owner.
 */
#include "sprites/ui/SvgSpriteStrip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <wx/cshelp.h>
#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include "sprites/ui/SvgSpriteStripAccessible.h"
#include "ui/FocusRing.h"
#include "ui/ThumbnailSelectionColours.h"

namespace sw {

namespace {

constexpr int kStripMarginDip = 4;
// Each tick scrolls 18 DIP, so holding a drag at the edge moves the row by about 400 DIP a second.
constexpr int kAutoScrollMs = 45;

// Keys usable for carrying thumbnails over: all non-zero and distinct.
bool StripKeysUsable(const std::vector<SvgSpriteStrip::Item>& items, std::unordered_set<std::uint64_t>* keys)
{
    // The set both detects a repeat and hands the keys back to the caller; after a false answer it
    // is only partly filled.
    for (const SvgSpriteStrip::Item& item : items)
        if (item.key == 0 || !keys->insert(item.key).second)
            return false;
    return true;
}

void DrawStripCheckerboard(wxDC& dc, const wxRect& box, int cell, bool dark)
{
    // A cell of 0 would keep both loops from ending.
    cell = std::max(cell, 1);
    const wxColour first = dark ? wxColour(30, 30, 30) : wxColour(238, 238, 238);
    const wxColour second = dark ? wxColour(50, 50, 50) : wxColour(196, 196, 196);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int row = 0; row * cell < box.height; ++row)
        for (int column = 0; column * cell < box.width; ++column) {
            dc.SetBrush(wxBrush((row + column) % 2 == 0 ? first : second));
            const int x = box.x + column * cell;
            const int y = box.y + row * cell;
            // Tiles are cut at the right and bottom edges, since GetRight and GetBottom name the
            // last pixel inside. In a box 70 wide with cells of 6, the tile at 66 is 4 wide.
            dc.DrawRectangle(x, y, std::min(cell, box.GetRight() + 1 - x), std::min(cell, box.GetBottom() + 1 - y));
        }
}

}  // namespace

// Drops characters from the end until the rest fits together with the ellipsis. If nothing fits,
// the ellipsis alone comes back, even if it is wider than maxWidth. The width is measured in the
// font selected into dc, so the caller sets the font first.
wxString EllipsizeStripText(wxDC& dc, const wxString& text, int maxWidth)
{
    if (maxWidth <= 0)
        return wxString();
    if (dc.GetTextExtent(text).x <= maxWidth)
        return text;
    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    wxString shortened = text;
    while (!shortened.empty()) {
        shortened.RemoveLast();
        if (dc.GetTextExtent(shortened + ellipsis).x <= maxWidth)
            break;
    }
    return shortened + ellipsis;
}

SvgSpriteStrip::SvgSpriteStrip(wxWindow* parent)
    : wxScrolled<wxPanel>(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxHSCROLL | wxBORDER_NONE | wxWANTS_CHARS, wxS("panel")),
      m_autoScroll(this)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One pixel per scroll unit, so scroll positions can be used as pixels throughout; the 0 turns
    // vertical scrolling off.
    SetScrollRate(1, 0);
    SetName(_("Sprite icons"));
    SetHelpText(_("Select an icon to edit it. Changes are saved with the whole sprite."));
    UpdateSizeLimits();
    // Made before the screen reader window, whose answers are built from it.
    m_accessible = std::make_unique<SvgSpriteStripAccessible>(*this);
    m_screenReader = std::make_unique<swplatform::AccessibleWindow>(*this, MakeStripScreenReaderAnswers(*m_accessible));
    // Forced once: the stored flag starts equal to the argument.
    m_dark = true;
    ApplyTheme(false);

    Bind(wxEVT_PAINT, &SvgSpriteStrip::OnPaint, this);
    Bind(wxEVT_SIZE, &SvgSpriteStrip::OnSize, this);
    Bind(wxEVT_DPI_CHANGED, &SvgSpriteStrip::OnDpiChanged, this);
    Bind(wxEVT_LEFT_DOWN, &SvgSpriteStrip::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click, not as a button down. Without
    // this line that press would be lost.
    Bind(wxEVT_LEFT_DCLICK, &SvgSpriteStrip::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &SvgSpriteStrip::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &SvgSpriteStrip::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &SvgSpriteStrip::OnAutoScroll, this, m_autoScroll.GetId());
    Bind(wxEVT_CONTEXT_MENU, &SvgSpriteStrip::OnContextMenu, this);
    Bind(wxEVT_MOTION, &SvgSpriteStrip::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &SvgSpriteStrip::OnLeave, this);
    // A pointer that comes onto an item in one jump, or that the strip comes
    // to lie under, brings no motion: the crossing says where it is.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        UpdateHover(event.GetPosition());
        event.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, &SvgSpriteStrip::OnWheel, this);
    for (const wxEventType kind :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(wxEventTypeTag<wxScrollWinEvent>(kind), &SvgSpriteStrip::OnScrollWin, this);
    // wxWANTS_CHARS above is what lets Enter and the arrow keys arrive here instead of serving
    // dialog navigation.
    Bind(wxEVT_CHAR, &SvgSpriteStrip::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &SvgSpriteStrip::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &SvgSpriteStrip::OnFocus, this);
}

// wxWidgets asserts when a window is destroyed while it still holds the mouse capture.
SvgSpriteStrip::~SvgSpriteStrip()
{
    EndPress();
}

// 70 pixels at 96 DPI. SpriteWorkspacePanel::ThumbnailSide repeats the formula so that its bitmaps
// fit without scaling; change both together.
int SvgSpriteStrip::ThumbnailBox() const
{
    return std::max(static_cast<int>(std::lround(FromDIP(64) * 1.1)), 1);
}

// Grows with the box: 88 + 70 - 64 gives 94 pixels at 96 DPI. Items adjoin without a gap, which
// lets HitTest find one by a plain division.
int SvgSpriteStrip::ItemPitch() const { return FromDIP(88) + ThumbnailBox() - FromDIP(64); }

// The label line follows the font but takes at least 14 DIP. With that minimum the height at 96
// DPI is 78 + 14 + 70 + 3 - 64 = 101.
int SvgSpriteStrip::ItemHeight() const
{
    return FromDIP(78) + std::max(GetCharHeight(), FromDIP(14)) + ThumbnailBox() + FromDIP(3) - FromDIP(64);
}

// Room for the scroll bar is included whether or not it shows, so adding icons does not change the
// strip's height. The lower bound also covers the -1 that GetMetric returns for an unsupported
// metric.
int SvgSpriteStrip::StripHeight() const
{
    return std::max(FromDIP(14), wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this)) + FromDIP(8) + ItemHeight();
}

void SvgSpriteStrip::UpdateSizeLimits()
{
    SetMinSize(wxSize(ItemPitch(), StripHeight()));
    SetMaxSize(wxSize(-1, StripHeight()));
}

// Works in unscrolled coordinates and does not check the index against the list: one past the end
// gives the place after the last icon, which the drop line uses. With margin 4 and pitch 94, index
// 2 starts at 192.
wxRect SvgSpriteStrip::GetItemRect(std::size_t index) const
{
    const int margin = FromDIP(kStripMarginDip);
    const int pitch = ItemPitch();
    // The highest slot whose right edge still fits in an int; larger indices are held there so
    // that the product cannot overflow.
    const std::size_t most = static_cast<std::size_t>((INT_MAX - margin - pitch) / std::max(pitch, 1));
    const int slot = static_cast<int>(std::min(index, most));
    return wxRect(margin + pitch * slot, margin, pitch, ItemHeight());
}

wxRect SvgSpriteStrip::GetItemClientRect(std::size_t index) const
{
    wxRect r = GetItemRect(index);
    r.SetPosition(CalcScrolledPosition(r.GetPosition()));
    return r;
}

int SvgSpriteStrip::ViewX() const { return CalcUnscrolledPosition(wxPoint(0, 0)).x; }

// Cut at 0 because Scroll reads -1 as leaving the axis where it is.
void SvgSpriteStrip::ScrollToX(int x) { Scroll(std::max(x, 0), 0); }

// The result is ascending; SpriteWorkspacePanel runs binary searches on it.
std::vector<std::size_t> SvgSpriteStrip::GetVisibleItems() const
{
    std::vector<std::size_t> visible;
    const int pitch = std::max(ItemPitch(), 1);
    const int margin = FromDIP(kStripMarginDip);
    const wxSize client = GetClientSize();
    const std::size_t first = static_cast<std::size_t>(std::max(ViewX() - margin, 0) / pitch);
    // The 3 extra slots cover partly shown items at both ends, and Intersects removes the surplus.
    // With pitch 94, margin 4 and a view 500 wide at x 200, the candidates are 2 to 9 and 2 to 7
    // remain.
    const std::size_t last =
        std::min(first + static_cast<std::size_t>(std::max(client.x, 0) / pitch) + 3, m_items.size());
    const wxRect clientRect(wxPoint(0, 0), client);
    for (std::size_t i = first; i < last; ++i)
        if (GetItemClientRect(i).Intersects(clientRect))
            visible.push_back(i);
    return visible;
}

wxString SvgSpriteStrip::GetItemLabel(std::size_t index) const
{
    if (index >= m_items.size())
        return wxString();
    const Item& item = m_items[index];
    if (!item.title.empty())
        return item.title;
    if (!item.id.empty())
        return item.id;
    return _("Unnamed icon");
}

wxString SvgSpriteStrip::GetItemDescription(std::size_t index) const
{
    if (index >= m_items.size())
        return wxString();
    const Item& item = m_items[index];
    wxString text;
    const auto add = [&](const wxString& line) {
        if (!text.empty())
            text += wxS("\n");
        text += line;
    };
    if (!item.id.empty())
        add(wxS("#") + item.id);
    if (!item.editable)
        add(_("Protected"));
    if (!item.note.empty())
        add(item.note);
    return text;
}

std::size_t SvgSpriteStrip::HitTest(const wxPoint& client) const
{
    const wxPoint p = CalcUnscrolledPosition(client);
    const int margin = FromDIP(kStripMarginDip);
    // The left margin must be ruled out before the division, which rounds toward zero and would
    // turn a point just left of the first icon into index 0.
    if (p.x < margin || p.y < margin || p.y >= margin + ItemHeight())
        return kNone;
    const std::size_t index = static_cast<std::size_t>((p.x - margin) / std::max(ItemPitch(), 1));
    return index < m_items.size() ? index : kNone;
}

void SvgSpriteStrip::SetItems(std::vector<Item> items, bool keepThumbnails)
{
    // Pressed and drop indices refer to the old list, so a running drag ends here.
    EndPress();
    const std::size_t oldSelected = m_selected;
    const wxString oldId = oldSelected < m_items.size() ? m_items[oldSelected].id : wxString();

    if (keepThumbnails && items.size() == m_items.size()) {
        std::unordered_set<std::uint64_t> oldKeys;
        std::unordered_set<std::uint64_t> newKeys;
        // Bitmaps are matched by key, so both lists must have usable keys and each new key must
        // occur in the old list. Otherwise the new items keep only the thumbnails they brought
        // along.
        bool usable = StripKeysUsable(m_items, &oldKeys) && StripKeysUsable(items, &newKeys);
        for (const Item& item : items)
            usable = usable && oldKeys.count(item.key) != 0;
        if (usable) {
            // The pointers lead into m_items, so the bitmaps have to be copied before the new list
            // moves in.
            std::unordered_map<std::uint64_t, const Item*> byKey;
            for (const Item& old : m_items)
                byKey[old.key] = &old;
            for (Item& item : items) {
                const Item* old = byKey[item.key];
                if (!item.thumbnail.IsOk() && item.editable && old->editable)
                    item.thumbnail = old->thumbnail;
            }
        }
    }
    m_items = std::move(items);

    // The highlight follows the id first and falls back to the old position. With b selected at 1,
    // the new list c,a,b selects 2; if b is gone, 1 stays selected while the list is long enough.
    // Among equal ids the first wins.
    m_selected = kNone;
    if (!oldId.empty())
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].id == oldId) {
                m_selected = i;
                break;
            }
    if (m_selected == kNone && oldSelected < m_items.size())
        m_selected = oldSelected;

    m_hovered = kNone;
    UpdateVirtualSize();
    UpdateHover(ScreenToClient(wxGetMousePosition()));
    Refresh(false);
    NotifyViewport();
    // Reported last, when items and selection are final. The reader counts items from 1, hence the
    // + 1 below.
    m_screenReader->ChildrenChanged();
    m_screenReader->SelectionChanged();
    if (m_selected != kNone)
        m_screenReader->FocusMoved(static_cast<int>(m_selected + 1));
}

void SvgSpriteStrip::SetItemState(std::size_t index, bool editable, const wxString& note)
{
    if (index >= m_items.size())
        return;
    Item& item = m_items[index];
    // The panel repeats this call for the active icon on each refresh; equal values cost no
    // repaint.
    if (item.editable == editable && item.note == note)
        return;
    item.editable = editable;
    item.note = note;
    RefreshItem(index);
    if (index == m_hovered) {
        // The tooltip shows the new state at once.
        m_hovered = kNone;
        m_tooltipText.clear();
        UpdateHover(ScreenToClient(wxGetMousePosition()));
    }
}

// An invalid bitmap removes the thumbnail, and OnPaint then leaves the bare checkerboard.
void SvgSpriteStrip::SetItemThumbnail(std::size_t index, const wxBitmap& bitmap)
{
    if (index >= m_items.size())
        return;
    m_items[index].thumbnail = bitmap;
    RefreshItem(index);
}

// Takes over the owner's decision and does not call m_onSelect, so the owner can call it from
// inside its own update without a loop. An index past the end clears the selection.
void SvgSpriteStrip::SetSelection(std::size_t index)
{
    const std::size_t old = m_selected;
    m_selected = index < m_items.size() ? index : kNone;
    EnsureVisible(m_selected);
    if (old != m_selected) {
        RefreshItem(old);
        RefreshItem(m_selected);
        m_screenReader->SelectionChanged();
        if (m_selected != kNone)
            m_screenReader->FocusMoved(static_cast<int>(m_selected + 1));
    }
}

void SvgSpriteStrip::RefreshItem(std::size_t index)
{
    if (index >= m_items.size())
        return;
    RefreshRect(GetItemClientRect(index), false);
}

void SvgSpriteStrip::ApplyTheme(bool dark)
{
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour foreground = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // The system colours are compared too, because they can change while dark stays the same.
    if (dark == m_dark && GetBackgroundColour() == background && GetForegroundColour() == foreground)
        return;
    m_dark = dark;
    SetBackgroundColour(background);
    SetForegroundColour(foreground);
    Refresh(false);
    NotifyViewport();
}

void SvgSpriteStrip::SetViewportHandler(ViewportHandler handler)
{
    m_onViewport = std::move(handler);
    // Tells a new handler about the current view without waiting for the first scroll.
    NotifyViewport();
}

void SvgSpriteStrip::SetReorderHandler(ReorderHandler handler)
{
    // A drag begun under one handler must not be delivered to the next.
    EndPress();
    m_onReorder = std::move(handler);
}

// With a handler set, the highlight stays where it is until the owner calls SetSelection, so a
// refused switch leaves it unchanged. The icon is scrolled into view either way.
void SvgSpriteStrip::RequestSelection(std::size_t index, bool keyboard)
{
    if (index >= m_items.size())
        return;
    EnsureVisible(index);
    if (m_onSelect)
        m_onSelect(index, keyboard);
    else
        SetSelection(index);
}

void SvgSpriteStrip::EnsureVisible(std::size_t index)
{
    if (index >= m_items.size())
        return;
    const wxRect r = GetItemRect(index);
    const int margin = FromDIP(kStripMarginDip);
    const int viewX = ViewX();
    const int clientWidth = GetClientSize().x;
    // Before the strip is laid out on screen its width is not the one it
    // will show: scrolling by it would leave the icon outside the view.
    m_revealPending = !IsShownOnScreen() || clientWidth <= margin;
    // OnSize tries again, with the selected icon, once the strip has a new width.
    if (m_revealPending)
        return;
    // Scrolls just far enough to show the icon with its margin, the left edge taking precedence.
    // With pitch 94 and margin 4, item 7 starts at 662; in a view 500 wide at x 200 it scrolls to
    // 662 + 94 + 4 - 500 = 260.
    if (r.x - margin < viewX)
        ScrollToX(r.x - margin);
    else if (r.x + r.width + margin - 1 >= viewX + clientWidth)
        ScrollToX(r.x + r.width + margin - clientWidth);
    NotifyViewport();
}

// Calls made before the event loop runs again end in one call of the handler, which then sees the
// finished layout. The flag is cleared before the handler runs, so a handler that scrolls can ask
// for another round. The handler is tested again inside because it may have been replaced
// meanwhile.
void SvgSpriteStrip::NotifyViewport()
{
    if (!m_onViewport || m_viewportPending)
        return;
    m_viewportPending = true;
    CallAfter([this] {
        m_viewportPending = false;
        UpdateHover(ScreenToClient(wxGetMousePosition()));
        if (m_onViewport)
            m_onViewport();
    });
}

void SvgSpriteStrip::UpdateHover(const wxPoint& client)
{
    if (m_dragging)
        return;
    // HitTest alone would also accept points left or right of the window, where scrolled-out icons
    // lie.
    const bool inside = wxRect(wxPoint(0, 0), GetClientSize()).Contains(client);
    m_hovered = inside ? HitTest(client) : kNone;
    wxString text;
    if (m_hovered < m_items.size()) {
        text = GetItemLabel(m_hovered);
        const wxString description = GetItemDescription(m_hovered);
        if (!description.empty())
            text += wxS("\n") + description;
    }
    // Mouse motion comes here constantly; setting the same tooltip again each time is avoided.
    if (text == m_tooltipText)
        return;
    m_tooltipText = text;
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(text);
}

void SvgSpriteStrip::UpdateVirtualSize()
{
    // Computed in 64 bits and then capped, so a very long list cannot overflow the int width. The
    // 8 DIP are the margins on both sides.
    const long long width = static_cast<long long>(m_items.size()) * ItemPitch() + FromDIP(8);
    SetVirtualSize(static_cast<int>(std::min<long long>(width, INT_MAX)), ItemHeight() + FromDIP(8));
}

// Can be called with no press running. The fields are reset before the mouse is released, so an
// event caused by the release finds no press to act on; the repaint removes the drop line.
void SvgSpriteStrip::EndPress()
{
    const bool wasDragging = m_dragging;
    m_dragging = false;
    m_pressed = kNone;
    m_dropIndex = kNone;
    m_autoScroll.Stop();
    // After a lost capture there is nothing left to release, and ReleaseMouse asserts without a
    // capture.
    if (HasCapture())
        ReleaseMouse();
    if (wasDragging)
        Refresh(false);
}

void SvgSpriteStrip::UpdateDropIndex(const wxPoint& client)
{
    const int x = CalcUnscrolledPosition(client).x;
    const int pitch = std::max(ItemPitch(), 1);
    // Gives the gap to drop into, from 0 to the item count. Half a pitch is added so that the gap
    // changes at an icon's middle: with pitch 94 and margin 4, icon 1 covers 98 to 191, x 144
    // gives gap 1 and x 145 gives gap 2.
    const std::size_t slot = static_cast<std::size_t>(std::max(x + ItemPitch() / 2 - FromDIP(kStripMarginDip), 0) / pitch);
    const std::size_t drop = std::min(slot, m_items.size());
    if (drop != m_dropIndex) {
        m_dropIndex = drop;
        Refresh(false);
    }
}

void SvgSpriteStrip::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll offset, which is why the drawing below uses GetItemRect and
    // not GetItemClientRect.
    DoPrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());

    const int box = ThumbnailBox();
    const int pitch = std::max(ItemPitch(), 1);
    const int margin = FromDIP(kStripMarginDip);
    const wxSize client = GetClientSize();
    const std::size_t first = static_cast<std::size_t>(std::max(ViewX() - margin, 0) / pitch);
    const std::size_t last =
        std::min(first + static_cast<std::size_t>(std::max(client.x, 0) / pitch) + 3, m_items.size());
    const ThumbnailSelectionColours selection = CurrentThumbnailSelectionColours(m_dark);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const wxColour foreground = GetForegroundColour();
    // On this toolkit the paint DC draws through a graphics context that
    // already carries the scroll offset; thumbnails are scaled through it.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const int inset = std::max(FromDIP(2), 1);
    // An integer division: 70 / 12 gives cells of 5 DIP.
    const int cell = FromDIP(std::max(static_cast<int>(std::lround(70.4)) / 12, 4));

    const bool focused = HoldsKeyboardFocus(*this);
    for (std::size_t i = first; i < last; ++i) {
        const Item& item = m_items[i];
        const wxRect r = GetItemRect(i);
        const bool selected = i == m_selected;
        wxRect shrunk = r;
        shrunk.Deflate(inset);
        if (selected) {
            dc.SetPen(wxPen(selection.fill, 1));
            dc.SetBrush(wxBrush(selection.fill));
            dc.DrawRoundedRectangle(shrunk, FromDIP(4));
        } else {
            dc.SetPen(wxPen(shadow, 1));
            dc.SetBrush(wxBrush(face));
            dc.DrawRectangle(r);
        }
        const wxRect boxRect(r.x + (r.width - box) / 2, r.y + FromDIP(7), box, box);
        DrawStripCheckerboard(dc, boxRect, cell, m_dark);
        dc.SetPen(wxPen(shadow, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(boxRect);

        const wxBitmap& thumb = item.thumbnail;
        if (thumb.IsOk() && thumb.GetWidth() > 0 && thumb.GetHeight() > 0) {
            const double w = thumb.GetWidth();
            const double h = thumb.GetHeight();
            // Fits the whole bitmap into the box: one of 140 pixels, made for a content scale of
            // 2, is drawn at 0.5 into a box of 70.
            const double s = std::min(box / h, box / w);
            const double x = boxRect.x + (box - w * s) * 0.5;
            const double y = boxRect.y + (box - h * s) * 0.5;
            if (gc) {
                gc->DrawBitmap(thumb, x, y, w * s, h * s);
                // Flushed at once so that the badge and outline, drawn through the dc, come out on
                // top.
                gc->Flush();
            } else if (s == 1.0) {
                dc.DrawBitmap(thumb, static_cast<int>(x), static_cast<int>(y), true);
            }
        }

        // An outlined shape and a filled body form a padlock in the lower right corner. The body
        // is drawn second to cover the outline's lower part.
        if (!item.editable) {
            const int badge = FromDIP(17);
            const wxPoint at(boxRect.x + box - badge, boxRect.y + box - badge);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_dark ? wxColour(55, 55, 55) : wxColour(242, 242, 242)));
            dc.DrawRoundedRectangle(wxRect(at, wxSize(badge, badge)), FromDIP(3));
            dc.SetPen(wxPen(foreground, std::max(FromDIP(1), 1)));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRoundedRectangle(wxRect(at.x + FromDIP(5), at.y + FromDIP(3), FromDIP(7), FromDIP(8)), FromDIP(3));
            dc.SetBrush(wxBrush(foreground));
            dc.DrawRoundedRectangle(wxRect(at.x + FromDIP(4), at.y + FromDIP(8), FromDIP(9), FromDIP(6)), FromDIP(1));
        }

        dc.SetTextForeground(selected ? highlightText : foreground);
        const wxString label = EllipsizeStripText(dc, GetItemLabel(i), r.width - FromDIP(8));
        const int textWidth = dc.GetTextExtent(label).x;
        dc.DrawText(label, r.x + (r.width - textWidth) / 2, boxRect.y + box + FromDIP(5) - 1);

        // Drawn after the thumbnail and label so that nothing covers the outline. The focus ring
        // is moved in by about half the pen width, since the pen is centred on the rectangle's
        // edge.
        if (selected) {
            const int outline = std::max(FromDIP(3), 1);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(selection.anchorOutline, outline));
            dc.DrawRoundedRectangle(shrunk, FromDIP(4));
            // The focus is a ring of its own inside the selection's outline.
            if (focused)
                DrawFocusRing(*this, dc, wxRect(shrunk).Deflate((outline + 1) / 2), selection.fill);
        }
    }

    // Stands outside the loop because the gap may lie after the last icon. The comparison also
    // excludes kNone.
    if (m_dragging && m_dropIndex <= m_items.size()) {
        const int x = GetItemRect(m_dropIndex).x;
        const int y1 = FromDIP(3);
        const int y2 = FromDIP(5) + ItemHeight();
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), std::max(FromDIP(3), 2)));
        dc.DrawLine(x, y1, x, y2);
        dc.DrawLine(x - FromDIP(3), y1, x + FromDIP(3), y1);
        dc.DrawLine(x - FromDIP(3), y2, x + FromDIP(3), y2);
    }
}

void SvgSpriteStrip::OnSize(wxSizeEvent& event)
{
    UpdateVirtualSize();
    if (m_revealPending)
        EnsureVisible(m_selected);
    Refresh(false);
    NotifyViewport();
    event.Skip();
}

void SvgSpriteStrip::OnDpiChanged(wxDPIChangedEvent& event)
{
    // The sizes depend on the DPI, so limits and virtual size are renewed before scrolling, and
    // the parent lays out again for the new fixed height.
    UpdateSizeLimits();
    UpdateVirtualSize();
    EnsureVisible(m_selected);
    if (GetParent())
        GetParent()->Layout();
    Refresh(false);
    NotifyViewport();
    event.Skip();
}

void SvgSpriteStrip::OnLeftDown(wxMouseEvent& event)
{
    EndPress();
    m_pressed = HitTest(event.GetPosition());
    m_pressPoint = event.GetPosition();
    if (m_pressed == kNone)
        return;
    if (FindFocus() != this)
        SetFocus();
    // With the capture, motion and release still arrive when the pointer leaves the strip.
    // Selection waits for the release, because the press may turn into a drag.
    if (!HasCapture())
        CaptureMouse();
}

void SvgSpriteStrip::OnLeftUp(wxMouseEvent& event)
{
    // Copied before EndPress resets them.
    const std::size_t from = m_pressed;
    const bool wasDragging = m_dragging;
    if (m_dragging)
        UpdateDropIndex(event.GetPosition());
    const std::size_t to = m_dropIndex;
    const bool inside = wxRect(wxPoint(0, 0), GetClientSize()).Contains(event.GetPosition());
    EndPress();
    if (from >= m_items.size())
        return;
    if (wasDragging) {
        if (inside && to <= m_items.size()) {
            // The gap is counted with the dragged icon still in place, so gaps behind it shift
            // down by one. Dragging icon 1 to gap 4 moves it to position 3, while gaps 1 and 2
            // both mean that it stays.
            const std::size_t target = to > from ? to - 1 : to;
            if (target != from && m_onReorder) {
                m_onReorder(from, target);
                return;
            }
        }
        // A drag that moves nothing asks for the icon already selected, not the one that was
        // dragged.
        RequestSelection(m_selected, false);
        return;
    }
    // A click counts only when it is released over the icon it was pressed on.
    if (inside && HitTest(event.GetPosition()) == from)
        RequestSelection(from, false);
}

// wxWidgets expects a window that captures the mouse to handle this event. The press is dropped
// without a move or a selection.
void SvgSpriteStrip::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    EndPress();
}

void SvgSpriteStrip::OnAutoScroll(wxTimerEvent&)
{
    if (!m_dragging || !HasCapture()) {
        EndPress();
        return;
    }
    // The pointer is asked for directly, because one held still at the edge sends no motion
    // events. Positions beyond the strip's ends scroll as well.
    const wxPoint p = ScreenToClient(wxGetMousePosition());
    const int edge = FromDIP(24);
    int direction = 0;
    if (p.x < edge)
        direction = -1;
    else if (p.x >= GetClientSize().x - edge)
        direction = 1;
    if (direction != 0) {
        ScrollToX(ViewX() + direction * FromDIP(18));
        NotifyViewport();
    }
    // Updated even with the pointer at rest, since the icons move beneath it.
    UpdateDropIndex(p);
}

void SvgSpriteStrip::OnContextMenu(wxContextMenuEvent& event)
{
    EndPress();
    if (!m_onContextMenu) {
        event.Skip();
        return;
    }
    // The menu key delivers wxDefaultPosition instead of a point. The menu then belongs to the
    // selected icon and opens at its lower left corner, or near the strip's corner when none is
    // selected.
    const bool keyboard = event.GetPosition() == wxDefaultPosition;
    const std::size_t index = keyboard ? m_selected : HitTest(ScreenToClient(event.GetPosition()));
    // Requested before the menu opens, so that the menu can act on the icon clicked. A click on
    // empty space still opens it, with kNone as index.
    if (index < m_items.size())
        RequestSelection(index, keyboard);
    wxPoint at = event.GetPosition();
    if (keyboard) {
        if (index < m_items.size()) {
            const wxRect r = GetItemClientRect(index);
            at = ClientToScreen(wxPoint(r.x, r.y + r.height - 1));
        } else {
            at = ClientToScreen(wxPoint(FromDIP(4), FromDIP(4)));
        }
    }
    m_onContextMenu(index, at);
}

void SvgSpriteStrip::OnMotion(wxMouseEvent& event)
{
    if (m_pressed != kNone) {
        // The button came up without the strip seeing it, so the press is over.
        if (!event.LeftIsDown()) {
            EndPress();
            return;
        }
        if (!m_dragging && m_onReorder) {
            const wxPoint delta = event.GetPosition() - m_pressPoint;
            const int dragX = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), FromDIP(4));
            const int dragY = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), FromDIP(4));
            // Small movements remain a click. Without a reorder handler this point is not reached
            // and a press never becomes a drag.
            if (std::abs(delta.x) >= dragX || std::abs(delta.y) >= dragY) {
                m_dragging = true;
                // Cleared along with the tooltip itself, so that UpdateHover sees a difference and
                // sets it again after the drag.
                m_tooltipText.clear();
                UnsetToolTip();
                m_autoScroll.Start(kAutoScrollMs);
            }
        }
        if (m_dragging) {
            UpdateDropIndex(event.GetPosition());
            return;
        }
    }
    UpdateHover(event.GetPosition());
    event.Skip();
}

void SvgSpriteStrip::OnLeave(wxMouseEvent& event)
{
    // A point outside the client area clears both the hovered icon and the tooltip.
    UpdateHover(wxPoint(-1, -1));
    event.Skip();
}

void SvgSpriteStrip::OnWheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    if (delta == 0 || event.ControlDown()) {
        event.Skip();
        return;
    }
    // Finely stepped wheels send parts of a notch, which add up here: with a delta of 120, three
    // turns of 50 give no step, no step, then one step with 30 left over.
    const int total = m_wheelRemainder + event.GetWheelRotation();
    const int steps = total / delta;
    m_wheelRemainder = total % delta;
    if (steps == 0)
        return;
    // Turning the vertical wheel forward moves toward the first icon, hence the sign; the
    // horizontal axis keeps its own direction.
    const int amount =
        event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL ? -steps * ItemPitch() : steps * ItemPitch();
    ScrollToX(ViewX() + amount);
    UpdateHover(event.GetPosition());
    NotifyViewport();
}

void SvgSpriteStrip::OnScrollWin(wxScrollWinEvent& event)
{
    // The call is deferred, so the handler runs after the skipped event has done the scrolling.
    NotifyViewport();
    event.Skip();
}

void SvgSpriteStrip::OnChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE && m_pressed != kNone) {
        EndPress();
        RequestSelection(m_selected, false);
        return;
    }
    // Combinations with Ctrl or Alt are passed on for others to handle.
    if (m_items.empty() || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    // With nothing selected the keys count from the first icon, so Right asks for index 1. The
    // arrows stop at both ends and do not wrap round.
    const std::size_t cur = m_selected < m_items.size() ? m_selected : 0;
    switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        RequestSelection(cur, true);
        break;
    case WXK_HOME:
        RequestSelection(0, true);
        break;
    case WXK_END:
        RequestSelection(m_items.size() - 1, true);
        break;
    case WXK_LEFT:
        RequestSelection(cur == 0 ? 0 : cur - 1, true);
        break;
    case WXK_RIGHT:
        RequestSelection(cur + 1 < m_items.size() ? cur + 1 : cur, true);
        break;
    default:
        event.Skip();
        break;
    }
}

void SvgSpriteStrip::OnFocus(wxFocusEvent& event)
{
    // Only the selected icon carries the focus ring, so it alone is repainted.
    RefreshItem(m_selected);
    event.Skip();
}

}  // namespace sw
