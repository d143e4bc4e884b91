// Starts the toolkit's GUI once for the IDE set-up dialog tests.
#pragma once

#include "ui/support/WxGuiTestApp.h"

namespace ide_ui_test {

inline ::testing::Environment* const g_wxGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("ide-ui-test", true));

}  // namespace ide_ui_test
