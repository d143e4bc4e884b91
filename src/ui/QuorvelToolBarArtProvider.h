// The look of every toolbar of the main window (tool palette, control bar,
// panels): the panel colour behind everything, a rounded state colour behind
// pressed, checked and hovered (or held) tools, the image with its label
// below or to its right, a chevron on drop-down tools, and a dotted
// rectangle around the tool the keyboard has marked while the bar holds the
// focus.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

namespace sw {

// The state an item's background shows, tested in this order: a disabled
// item has none, then pressed, checked, hovered or held (sticky).
enum class ToolbarItemState { None, Pressed, Checked, Hover };
ToolbarItemState ToolbarItemStateOf(int stateFlags, bool sticky);
// The background colour of a state in the light or dark look.
wxColour ToolbarItemStateColour(ToolbarItemState state, bool dark);
// The colour of the keyboard's mark in the light or dark look: it reads at
// 3:1 at least on the panel and on every state colour.
wxColour ToolbarFocusMarkColour(bool dark);

// n pixels at the interface scale factor: n up to a factor of 1, else the
// factor times n, truncated.
int ScaledArtPixels(int n, double factor);
// Half the chevron's width (and its height) on drop-down tools.
int DropDownChevronStep(double factor);

// Where an item's bitmap and label go inside `rect`.
struct ToolFacePlacement {
    wxPoint bitmap;
    wxPoint label;
};
// Label below the bitmap, or right of it with `gap` pixels between (none
// when either is empty).
ToolFacePlacement PlaceToolFace(const wxRect& rect, const wxSize& bitmap, const wxSize& text, bool textBelow,
                                int gap);

class QuorvelToolBarArtProvider : public wxAuiGenericToolBarArt {
public:
    wxAuiToolBarArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawDropDownButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;

private:
    // The label's size as laid out (zero without text) and its sample height.
    wxSize MeasureLabel(wxDC& dc, const wxAuiToolBarItem& item) const;
    void DrawLabel(wxDC& dc, const wxAuiToolBarItem& item, const wxPoint& at) const;
};

}  // namespace sw
