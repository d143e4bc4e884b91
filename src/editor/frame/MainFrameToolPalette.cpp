#include "editor/frame/MainFrame.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>

#include "editor/controlbar/ColourMenuForBar.h"
#include "editor/panels/ToolPalette.h"

namespace sw {

void MainFrame::BuildToolPalette()
{
    if (m_toolPalette)
        return;
    m_toolPalette = CreateToolPalette(this);
    if (m_aui.GetPane(wxS("ToolBar")).IsOk())
        return;
    m_aui.AddPane(m_toolPalette, wxAuiPaneInfo()
                                     .Name(wxS("ToolBar"))
                                     .ToolbarPane()
                                     .Left()
                                     .Layer(1)
                                     .Row(0)
                                     .Gripper(false)
                                     .CloseButton(false)
                                     .Resizable(false));
    // The layout that "restore the interface" brings back includes the
    // palette.
    m_defaultLayout = m_aui.SavePerspective();
    m_aui.Update();
}

void MainFrame::InstallControlBarColourMenu()
{
    if (m_controlBar)
        m_controlBar->SetColourMenu(MakeControlBarColourMenu());
}

}  // namespace sw
