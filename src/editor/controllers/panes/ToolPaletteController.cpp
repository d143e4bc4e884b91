#include "editor/controllers/panes/ToolPaletteController.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>

#include "editor/actions/EditorActions.h"
#include "editor/panels/ToolPalette.h"
#include "ui/QuorvelToolBarArtProvider.h"

namespace sw {

ToolPaletteController::ToolPaletteController(wxWindow& window, wxAuiManager& docking, ActionState& rules)
    : m_window(window), m_docking(docking), m_rules(rules)
{
}

bool ToolPaletteController::Build()
{
    if (m_palette)
        return false;
    // The program's toolbar art: the toolkit's own paints the system's
    // light face in the dark appearance too.
    m_palette = CreateToolPalette(&m_window, new QuorvelToolBarArtProvider);
    // A click toggles a check tool by itself; the palette shows the tool in
    // use instead, whatever was clicked.
    BindPaletteRules(*m_palette, m_rules);
    if (m_docking.GetPane(wxS("ToolBar")).IsOk())
        return false;
    m_docking.AddPane(m_palette, wxAuiPaneInfo()
                                     .Name(wxS("ToolBar"))
                                     .ToolbarPane()
                                     .Left()
                                     .Layer(1)
                                     .Row(0)
                                     .Gripper(false)
                                     .CloseButton(false)
                                     .Resizable(false));
    return true;
}

}  // namespace sw
