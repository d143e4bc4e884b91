// The Editor's vertical tool palette: built from the action table's palette
// slots, its check tools following the tool in use, docked in the "ToolBar"
// pane at the left.
#pragma once

class wxAuiManager;
class wxAuiToolBar;
class wxWindow;

namespace sw {

class ActionState;

class ToolPaletteController {
public:
    ToolPaletteController(wxWindow& window, wxAuiManager& docking, ActionState& rules);

    // Builds the palette once; true when it docked it in a new pane.
    bool Build();
    wxAuiToolBar* Palette() const { return m_palette; }

private:
    wxWindow& m_window;
    wxAuiManager& m_docking;
    ActionState& m_rules;
    wxAuiToolBar* m_palette = nullptr;
};

}  // namespace sw
