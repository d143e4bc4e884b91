// Starts the toolkit's GUI once for the canvas test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include "ui/support/WxGuiTestApp.h"

namespace canvas_test {

inline ::testing::Environment* const g_canvasGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("canvas-test", true));

using wx_gui_test::KeepShot;

}  // namespace canvas_test
