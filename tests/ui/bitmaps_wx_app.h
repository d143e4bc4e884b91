// Starts the toolkit's GUI once for the bitmaps test program, so that
// bitmaps, device contexts, cursors and the clipboard work under the virtual
// display.
#pragma once

#include "support/WxGuiTestApp.h"

namespace bitmaps_test {

inline ::testing::Environment* const g_wxGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("bitmaps-test", false));

}  // namespace bitmaps_test
