// Starts the toolkit's GUI once for the parameter dialogs' test program
// (under the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "ui/qvMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/TestLeftovers.h"
#include "ui/support/WxGuiTestApp.h"

namespace dialogs_test {

inline ::testing::Environment* const g_dialogsGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("dialogs-test", true));

// Each test ends what it left (ui/support/TestLeftovers.h).
inline const bool g_endWhatEachTestLeaves = wx_gui_test::EndWhatEachTestLeaves();

// Shows the dialog without a modal loop, keeps its screenshot, hides it.
inline void KeepShotOf(wxDialog& dialog, const wxString& name)
{
    dialog.Show();
    modal_test::AwaitReady(dialog);
    modal_test::KeepDialogShot(&dialog, name);
    dialog.Hide();
}

// Answers every message box the dialog under test shows with OK and keeps
// what each said.
class BoxAnswerer {
public:
    std::vector<wxString> messages;
    std::vector<wxString> headings;

    BoxAnswerer()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window); box && box->IsModal()) {
                    messages.push_back(box->GetMessageText());
                    headings.push_back(box->GetHeadingText());
                    box->EndModal(wxID_OK);
                }
        });
        m_timer.Start(10);
    }

private:
    wxTimer m_timer;
};

// Waits until the message box the answerer closed has gone and `dialog` has
// the keyboard again (the focus comes back with the display server's focus
// events, some time after the box ends), or the dialog ended.
inline bool BackFromTheBox(wxDialog& dialog)
{
    return real_input::PumpUntil(
        [&] {
            if (!dialog.IsModal())
                return true;
            for (wxWindow* window : wxTopLevelWindows)
                if (dynamic_cast<qvMessageBoxDialog*>(window) && window->IsShown())
                    return false;
            wxWindow* focus = wxWindow::FindFocus();
            return focus && wxGetTopLevelParent(focus) == &dialog;
        },
        5000);
}

// After a key that ends the dialog or has a box refuse what it holds: waits
// for either, and for the keyboard to come back from the box.
inline void AwaitEndOrRefusal(wxDialog& dialog, const BoxAnswerer& boxes)
{
    real_input::PumpUntil([&] { return !dialog.IsModal() || !boxes.messages.empty(); }, 5000);
    BackFromTheBox(dialog);
    real_input::Drain();
}

}  // namespace dialogs_test
