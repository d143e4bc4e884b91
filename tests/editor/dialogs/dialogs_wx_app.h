// Starts the toolkit's GUI once for the parameter dialogs' test program
// (under the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <vector>

#include <wx/timer.h>

#include "ui/qvMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/WxGuiTestApp.h"

namespace dialogs_test {

inline ::testing::Environment* const g_dialogsGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("dialogs-test", true));

// Shows the dialog without a modal loop, keeps its screenshot, hides it.
inline void KeepShotOf(wxDialog& dialog, const wxString& name)
{
    dialog.Show();
    dialog.Raise();
    modal_test::Settle(20);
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
        m_timer.Start(50);
    }

private:
    wxTimer m_timer;
};

}  // namespace dialogs_test
