#include "ui/QuorvelToolBarArtProvider.h"

#include <wx/aui/framemanager.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include "ui/InterfaceState.h"
#include "ui/InterfaceWindows.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"

namespace sw {

namespace {

bool ToolBarArtIsDark() { return EffectiveAppearance() == 2; }

}  // namespace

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

void QuorvelToolBarArtProvider::DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    DrawToolFace(dc, wnd, item, rect);
}

void QuorvelToolBarArtProvider::DrawDropDownButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item,
                                                   const wxRect& rect)
{
    DrawToolFace(dc, wnd, item, rect);
}

void QuorvelToolBarArtProvider::DrawToolFace(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const int state = item.GetState();
    const bool disabled = (state & wxAUI_BUTTON_STATE_DISABLED) != 0;
    const bool marked =
        (state & (wxAUI_BUTTON_STATE_HOVER | wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_CHECKED)) != 0;
    const bool dark = ToolBarArtIsDark();
    if (marked && !disabled) {
        const int shift = (state & wxAUI_BUTTON_STATE_PRESSED) ? 30 : (state & wxAUI_BUTTON_STATE_CHECKED) ? 22 : 14;
        const wxColour shade = CurrentThemedPaneColours().pane.ChangeLightness(dark ? 100 + shift : 100 - shift);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(shade));
        dc.DrawRoundedRectangle(rect, 3);
    }
    const wxBitmap bitmap = disabled ? item.GetDisabledBitmapFor(wnd) : item.GetBitmapFor(wnd);
    const bool showText = (GetFlags() & wxAUI_TB_TEXT) != 0 && !item.GetLabel().empty();
    wxSize imageSize = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
    wxSize textSize(0, 0);
    const int gap = showText && imageSize.x > 0 ? ScaleForDpi(5) : 0;
    if (showText) {
        dc.SetFont(GetFont());
        textSize = dc.GetTextExtent(item.GetLabel());
    }
    const int total = imageSize.x + gap + textSize.x;
    int x = rect.x + (rect.width - total) / 2;
    if (bitmap.IsOk()) {
        dc.DrawBitmap(bitmap, x, rect.y + (rect.height - imageSize.y) / 2, true);
        x += imageSize.x + gap;
    }
    if (showText) {
        wxColour text = dark ? wxColour(240, 240, 240) : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        if (disabled)
            text = dark ? wxColour(120, 120, 120) : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
        dc.SetTextForeground(text);
        dc.DrawText(item.GetLabel(), x, rect.y + (rect.height - textSize.y) / 2);
    }
}

}  // namespace sw
