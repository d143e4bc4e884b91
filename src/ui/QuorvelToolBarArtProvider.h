// The look of every toolbar of the control bar: the panel colour behind
// everything, a rounded shade behind hovered, pressed and checked tools, and
// the image and label centred together.
#pragma once

#include <wx/aui/auibar.h>

namespace sw {

class QuorvelToolBarArtProvider : public wxAuiGenericToolBarArt {
public:
    wxAuiToolBarArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
    void DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawDropDownButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;

private:
    void DrawToolFace(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect);
};

}  // namespace sw
