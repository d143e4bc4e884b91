// Starts the toolkit's GUI once for the main window test program (under the
// virtual display of tests/gui-run.sh) and keeps screenshots.
#pragma once

#include <filesystem>
#include <system_error>

#include "ui/support/WxGuiTestApp.h"
#include "editor/documents/AutoSave.h"
#include "platform/FileIo.h"
#include "platform/UserFolders.h"

namespace frame_test {

inline ::testing::Environment* const g_frameGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("frame-test", true));

using wx_gui_test::KeepShot;

// A window destroyed with unsaved work keeps its auto-save copy, as at the
// end of a desktop session; every window of this program shares one process
// id, so the copy goes before the next window would offer it.
inline void DropOwnAutoSaveCopy()
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(swplatform::UserDataFolder()) /
                                sw::AutoSaveFileName(swplatform::CurrentProcessId()),
                            ignored);
}

class DropAutoSaveCopies : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { DropOwnAutoSaveCopy(); }
};

inline const bool g_dropAutoSaveCopies = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropAutoSaveCopies);
    return true;
}();

}  // namespace frame_test
