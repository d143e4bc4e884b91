// How the Styles tests let the window catch up after a step: every event the
// display server has sent this program is handled (real_input::Drain), then
// a few more turns of the loop give deferred calls and idle handlers that
// queue further work their go. Nothing here waits on the clock, so a loaded
// machine cannot end it early and a quiet one does not wait for nothing.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/string.h>
#include <wx/window.h>

#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace styles_test {

inline void CatchUp(int turns = 10)
{
    real_input::Drain();
    for (int i = 0; i < turns; ++i)
        wxYield();
}

// Waits until a shown window is on the screen at the size it was given (see
// real_input::AwaitShownAtSize), then catches up.
inline void WaitShown(wxWindow* window, const wxSize& size)
{
    real_input::AwaitShownAtSize(window, size);
    CatchUp();
}

// A dialog's screenshot once what it was asked to show is drawn (the shot
// itself waits for the paints).
inline void KeepDialogShot(wxWindow* dialog, const wxString& name)
{
    CatchUp();
    wx_gui_test::KeepWindowShot(dialog, name);
}

}  // namespace styles_test
