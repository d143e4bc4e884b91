#include "installer/engine/InstallFolderGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A level of the path renamed away and replaced by another folder is
// noticed; a link on the way is refused from the start.
TEST(InstallFolderGuard, NoticesASwappedLevelAndRefusesLinks) {
    const fs::path root = fs::temp_directory_path() / "sw-install-guard-test";
    fs::remove_all(root);
    fs::create_directories(root / "home/opt");
    swinstall::InstallFolderGuard guard;
    std::string error;
    ASSERT_TRUE(guard.Hold((root / "home/opt").string(), error)) << error;
    EXPECT_TRUE(guard.Verify(error)) << error;

    fs::rename(root / "home", root / "moved");
    fs::create_directories(root / "home/opt");
    EXPECT_FALSE(guard.Verify(error));
    EXPECT_NE(error.find((root / "home").string()), std::string::npos) << error;
    guard.Release();

    fs::create_directory_symlink(root / "moved", root / "link");
    EXPECT_FALSE(guard.Hold((root / "link/opt").string(), error));
    EXPECT_NE(error.find("ELOOP"), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace
