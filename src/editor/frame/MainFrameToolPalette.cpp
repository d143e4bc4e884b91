#include "editor/frame/MainFrame.h"

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>

#include "editor/controlbar/ColourMenuForBar.h"
#include "editor/controlbar/QuorvelToolBarArtProvider.h"
#include "editor/frame/MainFrameCommands.h"
#include "editor/panels/ToolPalette.h"

namespace sw {

void MainFrame::BuildToolPalette()
{
    if (m_toolPalette)
        return;
    // The program's toolbar art: the toolkit's own paints the system's
    // light face in the dark appearance too.
    m_toolPalette = CreateToolPalette(this, new QuorvelToolBarArtProvider);
    // A click toggles a check tool by itself; the palette shows the tool in
    // use instead, whatever was clicked.
    m_toolPalette->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(event.GetId() == m_activeToolId); },
        kCommandToolFirst, kCommandToolLast);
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
