// The sprite tool bar: New Icon, Import and Export, the icon commands, the
// moves, Edit Shared Symbol (a check tool) and "More..." for the whole
// sprite menu. Every tool sends the sprite command of its offset, so the
// main window's handlers and update rules serve the menu and the bar alike.
// Icons are drawn at 20 by 20 pixels for the theme and the display scale,
// with a faded copy for the disabled state, and drawn again only when either
// changed.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/string.h>

#include "ui/QuorvelToolBarArtProvider.h"

namespace sw {

// The shared art, drawing each label without its leading blanks: the labels
// carry two blanks on each side so that the tools are measured wider, but
// the text sits next to its icon.
class SpriteToolBarArtProvider : public QuorvelToolBarArtProvider {
public:
    wxAuiToolBarArt* Clone() override;
    void DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect) override;
};

// The icon of a tool (offset 14 shares offset 4's); empty for no tool.
wxString SpriteToolIconSvg(int offset);

class SpriteToolBar : public wxAuiToolBar {
public:
    explicit SpriteToolBar(wxWindow* parent);

    // Icons for the theme and scale (only when they changed) and the
    // shared-symbol tool's label, tip and check state.
    void RefreshTools(bool dark, bool sharedEditing);
    // Icon renderings so far: a theme switch renders all ten again.
    int IconRenderings() const { return m_renderings; }

private:
    bool m_rendered = false;
    bool m_dark = false;
    double m_scale = 0;
    int m_renderings = 0;
};

}  // namespace sw
