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
    swinstall::InstallerNote note;
    ASSERT_TRUE(guard.Hold((root / "home/opt").string(), note)) << swinstall::EnglishNote(note);
    EXPECT_TRUE(guard.Verify(note)) << swinstall::EnglishNote(note);

    fs::rename(root / "home", root / "moved");
    fs::create_directories(root / "home/opt");
    EXPECT_FALSE(guard.Verify(note));
    std::string error = swinstall::EnglishNote(note);
    EXPECT_NE(error.find((root / "home").string()), std::string::npos) << error;
    guard.Release();

    fs::create_directory_symlink(root / "moved", root / "link");
    EXPECT_FALSE(guard.Hold((root / "link/opt").string(), note));
    error = swinstall::EnglishNote(note);
    EXPECT_NE(error.find("ELOOP"), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace
