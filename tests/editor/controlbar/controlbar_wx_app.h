// Starts the toolkit's GUI once for the control bar's test program.
#pragma once

#include "common/ui/support/WxGuiTestApp.h"

namespace controlbar_test {

inline ::testing::Environment* const g_controlbarGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("controlbar-test", false));

}  // namespace controlbar_test
