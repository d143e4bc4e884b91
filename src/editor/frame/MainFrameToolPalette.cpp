#include "editor/frame/MainFrame.h"

#include <wx/aui/framemanager.h>

#include "editor/controlbar/ColourMenuForBar.h"
#include "editor/controllers/ToolPaletteController.h"

namespace sw {

void MainFrame::BuildToolPalette()
{
    if (!m_toolPalette->Build())
        return;
    // The layout that "restore the interface" brings back includes the
    // palette.
    m_defaultLayout = m_aui.SavePerspective();
    m_aui.Update();
}

wxAuiToolBar* MainFrame::GetToolPalette() const { return m_toolPalette->Palette(); }

void MainFrame::InstallControlBarColourMenu()
{
    if (m_controlBar)
        m_controlBar->SetColourMenu(MakeControlBarColourMenu());
}

}  // namespace sw
