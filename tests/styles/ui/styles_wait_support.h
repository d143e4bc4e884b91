// How the Styles tests let the window catch up after a step: every event the
// display server has sent this program is handled (real_input::Drain), then
// a few more turns of the loop give deferred calls and idle handlers that
// queue further work their go. Nothing here waits on the clock, so a loaded
// machine cannot end it early and a quiet one does not wait for nothing.
#pragma once

#include <wx/app.h>
#include <wx/window.h>

#include "ui/support/RealInput.h"

namespace styles_test {

inline void CatchUp(int turns = 10)
{
    real_input::Drain();
    for (int i = 0; i < turns; ++i)
        wxYield();
}

// Waits until a shown window is on the screen, then catches up.
inline void WaitShown(wxWindow* window)
{
    real_input::PumpUntil([&] { return window->IsShownOnScreen(); }, 10000);
    CatchUp();
}

}  // namespace styles_test
