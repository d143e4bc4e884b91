// Starts the toolkit's GUI once for the control bar's test program (under
// the virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include "ui/support/ModalDriver.h"
#include "ui/support/WxGuiTestApp.h"

namespace controlbar_test {

inline ::testing::Environment* const g_controlBarGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("controlbar-test", true));

}  // namespace controlbar_test
