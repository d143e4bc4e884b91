// Picks from a control bar button's pop-up menu by a key.
#pragma once

#include <functional>

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "ui/support/ModalDriver.h"

namespace controlbar_test {

// Clicks `button` and types `key` into the menu it pops up. The menu runs
// its own loop, so timers act inside it: the first runs `whileOpen` and
// types the key, the second closes the menu with Escape only when the key
// did not, so a missed pick fails the checks instead of hanging the test.
inline void ClickAndTypeIntoMenu(wxWindow* button, int key, const std::function<void()>& whileOpen = {})
{
    wxTimer pick;
    wxTimer rescue;
    pick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (whileOpen)
            whileOpen();
        wxUIActionSimulator input;
        input.Char(key);
    });
    rescue.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
    });
    pick.StartOnce(700);
    rescue.StartOnce(4000);
    modal_test::ClickWindow(button);
    modal_test::Settle(10);
}

}  // namespace controlbar_test
