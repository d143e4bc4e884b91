// Picks from a control bar button's pop-up menu by a key.
#pragma once

#include <dlfcn.h>

#include <functional>

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace controlbar_test {

// Clicks `button` and types `key` into the menu it pops up. The menu runs
// its own loop, so timers act inside it: the first, once the menu has taken
// the toolkit's grab (a key sooner would reach the window under it), runs
// `whileOpen` and types the key; the second closes the menu with Escape only
// when the key did not, so a missed pick fails the checks instead of hanging
// the test.
inline void ClickAndTypeIntoMenu(wxWindow* button, int key, const std::function<void()>& whileOpen = {})
{
    using Current = void* (*)();
    static const auto grabbing = reinterpret_cast<Current>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
    wxTimer pick;
    wxTimer rescue;
    pick.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (grabbing != nullptr && grabbing() == nullptr)
            return;
        pick.Stop();
        if (whileOpen)
            whileOpen();
        wxUIActionSimulator input;
        input.Char(key);
    });
    rescue.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        wxUIActionSimulator input;
        input.Char(WXK_ESCAPE);
    });
    pick.Start(20);
    rescue.StartOnce(4000);
    modal_test::ClickWindow(button);
    real_input::Drain();
}

}  // namespace controlbar_test
