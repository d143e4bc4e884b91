// Starts the toolkit's GUI once for the control bar's test program (under
// the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <wx/frame.h>

#include "ui/FirstShow.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/TestLeftovers.h"
#include "ui/support/WxGuiTestApp.h"

namespace controlbar_test {

inline ::testing::Environment* const g_controlBarGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("controlbar-test", true));

// Each test ends what it left (ui/support/TestLeftovers.h).
inline const bool g_endWhatEachTestLeaves = wx_gui_test::EndWhatEachTestLeaves();

// A window to hold a bar, shown as the main window is: at once, at its own
// size, rather than first laid out at a placeholder size while a window
// manager reports the frame.
inline wxFrame* NewBarFrame(const wxString& title, const wxPoint& at, const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, at, size);
    sw::ShowWithoutWaitingForTheFrame(*frame);
    return frame;
}

// Lets the toolkit handle what was sent so far and draw the window's next
// frame, in which GTK places its children: their sizes and places are then
// the ones on screen.
inline void AwaitDrawn(wxWindow* window)
{
    real_input::Drain();
    real_input::AwaitFrame(window->GetScreenRect().GetPosition() +
                           wxPoint(window->GetSize().x / 2, window->GetSize().y / 2));
    real_input::Drain();
}

// Waits until the frame is on screen and drawn once.
inline void AwaitShown(wxFrame* frame)
{
    real_input::PumpUntil([&] { return modal_test::IsViewable(frame); }, 5000);
    AwaitDrawn(frame);
}

}  // namespace controlbar_test
