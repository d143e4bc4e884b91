// Starts the toolkit's GUI once for the Explorer page's test program (under
// the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include "ui/support/WxGuiTestApp.h"

namespace explorer_ui_test {

inline ::testing::Environment* const g_explorerGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("explorer-ui-test", true));

}  // namespace explorer_ui_test
