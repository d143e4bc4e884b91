// Starts the toolkit's GUI once for the parameter dialogs' test program
// (under the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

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

}  // namespace dialogs_test
