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

// Waits until a shown window is on the screen at the size it was given (or
// more: the window manager's frame can count in), then catches up. Under a
// window manager the toolkit can report the window at a few pixels for a
// while after it shows, until the manager has framed it: places taken from a
// layout of that size are not where the window ends up.
inline void WaitShown(wxWindow* window, const wxSize& size)
{
    const auto atItsSize = [&] {
        return window->IsShownOnScreen() && window->GetSize().x >= size.x && window->GetSize().y >= size.y;
    };
    EXPECT_TRUE(real_input::PumpUntil(atItsSize, 10000))
        << "the window stayed at " << window->GetSize().x << " x " << window->GetSize().y << " instead of "
        << size.x << " x " << size.y;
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
