// The toolkit once for the Preferences test program, and the scripting of a
// modal sheet: a script runs inside the sheet's modal loop, a watchdog ends
// a loop that the script failed to end.
#pragma once

#include <functional>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/ui/PreferencesPropertySheet.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace sheet_test {

inline ::testing::Environment* const g_sheetGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("sheet-test", true));

// The result a watchdog gives a sheet that the script left open.
constexpr int kLeftOpen = -99;

// Lets the display and the toolkit's deferred calls catch up: every event
// the display server has for this program is handled (real_input::Drain),
// then `rounds` more turns give deferred calls and idle handlers that queue
// further work their go. Nothing here waits on the clock.
inline void Settle(int rounds = 20)
{
    real_input::Drain();
    for (int i = 0; i < rounds; ++i)
        wxYield();
}

// Shows the sheet modally; `script` runs once it is shown and must end it
// (by OK, Cancel, a key, the close box).
inline int RunSheet(sw::PreferencesPropertySheet& sheet, std::function<void(sw::PreferencesPropertySheet&)> script)
{
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&sheet](wxTimerEvent&) {
        if (sheet.IsModal()) {
            ADD_FAILURE() << "the script left the sheet open";
            sheet.EndModal(kLeftOpen);
        }
    });
    watchdog.StartOnce(15000);
    sheet.CallAfter([&sheet, script] {
        Settle();
        script(sheet);
    });
    return sheet.ShowModal();
}

// Clicks a button of the sheet as the user does.
inline void ClickButton(wxWindow* button)
{
    wxUIActionSimulator input;
    const wxPoint at = button->GetScreenRect().GetLeftTop() + wxPoint(button->GetSize().x / 2, button->GetSize().y / 2);
    input.MouseMove(at);
    real_input::PumpUntil([&] { return wxGetMousePosition() == at; }, 5000);
    Settle(5);
    input.MouseClick();
    Settle(5);
}

}  // namespace sheet_test
