// Starts the toolkit's GUI once for the control bar's test program (under
// the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <wx/frame.h>

#include "ui/FirstShow.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/WxGuiTestApp.h"

namespace controlbar_test {

inline ::testing::Environment* const g_controlBarGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("controlbar-test", true));

// A window to hold a bar, shown as the main window is: at once, at its own
// size, rather than first laid out at a placeholder size while a window
// manager reports the frame.
inline wxFrame* NewBarFrame(const wxString& title, const wxPoint& at, const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, at, size);
    sw::ShowWithoutWaitingForTheFrame(*frame);
    return frame;
}

}  // namespace controlbar_test
