/*
 * Paints toolbar tools over a flat panel colour. Both button methods first measure the label, let
 * PlaceToolFace turn the sizes into positions, and then paint the state colour before the bitmap
 * and label, which it would otherwise cover. The state, placement and scaling functions work from
 * their arguments alone, while the drawing methods ask for the appearance again at each paint
 * instead of storing it.
 */
#include "ui/QuorvelToolBarArtProvider.h"

#include <algorithm>

#include <wx/aui/framemanager.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include "platform/ui/AccessibleToolBar.h"
#include "ui/InterfaceState.h"
#include "ui/InterfaceWindows.h"
#include "ui/ThemedIndicators.h"

namespace sw {

namespace {

bool ToolBarArtIsDark() { return EffectiveAppearance() == 2; }

void FillState(wxDC& dc, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const ToolbarItemState state = ToolbarItemStateOf(item.GetState(), item.IsSticky());
    if (state == ToolbarItemState::None)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToolbarItemStateColour(state, ToolBarArtIsDark())));
    dc.DrawRoundedRectangle(rect, 3.0);
}

// The keyboard's mark, inside the tool's own rectangle so that it needs no
// room between tools.
void DrawKeyboardMark(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const auto* bar = dynamic_cast<const wxAuiToolBar*>(wnd);
    // A null window fails the cast and ends here too. Four pixels is the least side that leaves
    // something to outline: Deflate(1) turns 4 into 2.
    if (bar == nullptr || swplatform::KeyboardMarkedTool(*bar) != item.GetId() || rect.width < 4 || rect.height < 4)
        return;
    // The transparent brush leaves what is already painted inside the mark visible.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ToolbarFocusMarkColour(ToolBarArtIsDark()), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(wxRect(rect).Deflate(1));
}

}  // namespace

ToolbarItemState ToolbarItemStateOf(int stateFlags, bool sticky)
{
    // Several flags can be set at once, so the order of the tests decides: a checked tool under
    // the pointer stays Checked and does not fall back to the weaker Hover colour.
    if (stateFlags & wxAUI_BUTTON_STATE_DISABLED)
        return ToolbarItemState::None;
    if (stateFlags & wxAUI_BUTTON_STATE_PRESSED)
        return ToolbarItemState::Pressed;
    if (stateFlags & wxAUI_BUTTON_STATE_CHECKED)
        return ToolbarItemState::Checked;
    if ((stateFlags & wxAUI_BUTTON_STATE_HOVER) || sticky)
        return ToolbarItemState::Hover;
    return ToolbarItemState::None;
}

wxColour ToolbarItemStateColour(ToolbarItemState state, bool dark)
{
    switch (state) {
    case ToolbarItemState::Hover:
        return dark ? wxColour(46, 88, 143) : wxColour(201, 218, 239);
    case ToolbarItemState::Pressed:
    case ToolbarItemState::Checked:
        return dark ? wxColour(67, 129, 209) : wxColour(143, 191, 255);
    case ToolbarItemState::None:
        break;
    }
    // None has no colour, and the result is an invalid wxColour. FillState returns before it would
    // ask for one.
    return wxColour();
}

wxColour ToolbarFocusMarkColour(bool dark) { return dark ? wxColour(255, 255, 255) : wxColour(32, 32, 32); }

// Truncates rather than rounds: 5 pixels at a factor of 1.5 become 7.
int ScaledArtPixels(int n, double factor) { return factor <= 1.0 ? n : static_cast<int>(factor * n); }

// Integer division gives 4 up to a factor of 1. Above it, 8 is scaled and halved with rounding up:
// 1.25 gives (10 + 1) / 2 = 5 and 1.5 gives (12 + 1) / 2 = 6. Just above 1 the result is still 4,
// so the size does not jump there.
int DropDownChevronStep(double factor) { return factor <= 1.0 ? 9 / 2 : (static_cast<int>(factor * 8) + 1) / 2; }

ToolFacePlacement PlaceToolFace(const wxRect& rect, const wxSize& bitmap, const wxSize& text, bool textBelow, int gap)
{
    ToolFacePlacement place;
    // The label stands one pixel above the bottom edge and the bitmap is centred in the height
    // left over it. In a 40 x 40 rectangle at the origin, a 20 x 12 label goes to (11, 27) and a
    // 16 x 16 bitmap to (12, 6).
    if (textBelow) {
        place.label = {rect.x + rect.width / 2 - text.x / 2 + 1, rect.y + rect.height - text.y - 1};
        place.bitmap = {rect.x + rect.width / 2 - bitmap.x / 2,
                        rect.y + (rect.height - text.y) / 2 - bitmap.y / 2};
        return place;
    }
    const int bitmapWidth = std::max(bitmap.x, 0);
    const int textWidth = std::max(text.x, 0);
    // The gap counts only between two things that are both there, so that a lone bitmap or label
    // is centred exactly.
    const int between = (bitmapWidth < 1 || textWidth < 1) ? 0 : std::max(gap, 0);
    // Bitmap, gap and label are centred as one block: 16 + 5 + 20 in a width of 60 puts the bitmap
    // at 9 and the label at 30. A block wider than the rectangle gives a negative offset and
    // sticks out on both sides.
    place.bitmap.x = rect.x + (rect.width - bitmapWidth - between - textWidth) / 2;
    place.label.x = place.bitmap.x + bitmapWidth + between;
    place.bitmap.y = rect.y + (rect.height - std::max(bitmap.y, 0)) / 2;
    place.label.y = rect.y + (rect.height - std::max(text.y, 0)) / 2;
    return place;
}

// The copy takes over the font, flags and text orientation held by the base class; the caller owns
// it.
wxAuiToolBarArt* QuorvelToolBarArtProvider::Clone() { return new QuorvelToolBarArtProvider(*this); }

void QuorvelToolBarArtProvider::DrawBackground(wxDC& dc, wxWindow* /*wnd*/, const wxRect& rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(CurrentThemedPaneColours().pane));
    dc.DrawRectangle(rect);
}

void QuorvelToolBarArtProvider::DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect)
{
    DrawBackground(dc, wnd, rect);
}

wxSize QuorvelToolBarArtProvider::MeasureLabel(wxDC& dc, const wxAuiToolBarItem& item) const
{
    if (!(m_flags & wxAUI_TB_TEXT))
        return wxSize(0, 0);
    // The font stays selected in the dc. DrawLabel sets none itself, so MeasureLabel has to run
    // before it.
    dc.SetFont(m_font);
    int width = 0, height = 0;
    // The height comes from a fixed sample, not from the label. Tools with an empty label
    // therefore reserve the same text row, and bitmaps of equal height line up along the bar when
    // labels stand below them.
    dc.GetTextExtent(wxS("ABCDHgj"), &width, &height);
    const int sampleHeight = height;
    dc.GetTextExtent(item.GetLabel(), &width, &height);
    return wxSize(width, sampleHeight);
}

void QuorvelToolBarArtProvider::DrawLabel(wxDC& dc, const wxAuiToolBarItem& item, const wxPoint& at) const
{
    if (item.GetLabel().empty())
        return;
    const bool dark = ToolBarArtIsDark();
    wxColour text = dark ? wxColour(240, 240, 240) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    if (item.GetState() & wxAUI_BUTTON_STATE_DISABLED)
        text = dark ? wxColour(120, 120, 120) : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetTextForeground(text);
    if (m_flags & wxAUI_TB_TEXT)
        dc.DrawText(item.GetLabel(), at);
}

void QuorvelToolBarArtProvider::DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const wxSize text = MeasureLabel(dc, item);
    const bool disabled = (item.GetState() & wxAUI_BUTTON_STATE_DISABLED) != 0;
    const wxBitmap bitmap = disabled ? item.GetDisabledBitmapFor(wnd) : item.GetBitmapFor(wnd);
    // An invalid bitmap counts as 0 x 0, so a label laid out beside it is centred alone.
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
    const ToolFacePlacement place =
        PlaceToolFace(rect, bitmapSize, text, m_textOrientation == wxAUI_TBTOOL_TEXT_BOTTOM,
                      ScaledArtPixels(5, DisplayScaleFactor()));
    FillState(dc, item, rect);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, place.bitmap, true);
    DrawLabel(dc, item, place.label);
    // Drawn last, so that neither the state colour nor the bitmap hides the dots.
    DrawKeyboardMark(dc, wnd, item, rect);
}

void QuorvelToolBarArtProvider::DrawDropDownButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item,
                                                   const wxRect& rect)
{
    const double factor = DisplayScaleFactor();
    const int dropWidth = GetElementSize(wxAUI_TBART_DROPDOWN_SIZE);
    // The face is centred in the part left of the arrow, while the state colour and the keyboard
    // mark below take the full `rect`, so that both parts light up as one tool.
    const wxRect button(rect.x, rect.y, rect.width - dropWidth - 1, rect.height);
    const wxSize text = MeasureLabel(dc, item);
    const wxBitmap arrow = m_buttonDropDownBmp.GetBitmapFor(wnd);
    // The arrow image itself is not drawn; half its size only helps to place the chevron, which is
    // made of lines.
    const wxSize arrowHalf = arrow.IsOk() ? arrow.GetLogicalSize() / 2 : wxSize(0, 0);
    const bool disabled = (item.GetState() & wxAUI_BUTTON_STATE_DISABLED) != 0;
    const wxBitmap bitmap = disabled ? item.GetDisabledBitmapFor(wnd) : item.GetBitmapFor(wnd);
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
    const ToolFacePlacement place = PlaceToolFace(button, bitmapSize, text,
                                                  m_textOrientation == wxAUI_TBTOOL_TEXT_BOTTOM,
                                                  ScaledArtPixels(4, factor));
    FillState(dc, item, rect);
    DrawKeyboardMark(dc, wnd, item, rect);
    if (!bitmap.IsOk())
        return;
    dc.DrawBitmap(bitmap, place.bitmap, true);
    const int q = DropDownChevronStep(factor);
    const int x = rect.x + rect.width - dropWidth + (dropWidth + 1) / 2 - arrowHalf.x - ScaledArtPixels(5, factor) + 1;
    const int y = rect.y + rect.height / 2 - arrowHalf.y - ScaledArtPixels(2, factor);
    dc.SetPen(wxPen(ToolBarArtIsDark() ? wxColour(210, 210, 210) : wxColour(80, 80, 80), 2));
    // Two strokes meet at the bottom point (x + q, y + q), so the chevron is 2q wide and q high: 8
    // by 4 at a factor of 1.
    dc.DrawLine(x, y, x + q, y + q);
    dc.DrawLine(x + q, y + q, x + 2 * q, y);
    DrawLabel(dc, item, place.label);
}

}  // namespace sw
