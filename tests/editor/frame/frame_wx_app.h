// Starts the toolkit's GUI once for the main window test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include "common/ui/support/WxGuiTestApp.h"

namespace frame_test {

inline ::testing::Environment* const g_frameGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("frame-test", true));

using wx_gui_test::KeepShot;

}  // namespace frame_test
