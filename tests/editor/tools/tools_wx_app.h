// Starts the toolkit's GUI once for the tools test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include "ui/support/TestLeftovers.h"
#include "ui/support/WxGuiTestApp.h"

namespace tools_test {

inline ::testing::Environment* const g_toolsGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("tools-test", true));

// Each test ends what it left (ui/support/TestLeftovers.h).
inline const bool g_endWhatEachTestLeaves = wx_gui_test::EndWhatEachTestLeaves();

using wx_gui_test::KeepShot;

}  // namespace tools_test
