// Starts the toolkit's GUI once for the sampler's test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include "ui/support/WxGuiTestApp.h"

namespace sampler_test {

inline ::testing::Environment* const g_samplerGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("sampler-test", true));

}  // namespace sampler_test
