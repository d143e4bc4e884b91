#include "installer/engine/InstallFolderGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A level of the path renamed away and replaced by another folder is
// noticed. A link the person made to a folder of theirs is held as that
// folder: pointed elsewhere, it is noticed too; a link to a folder others
// can change is refused from the start, naming the link.
TEST(InstallFolderGuard, NoticesASwappedLevelAndJudgesLinks) {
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

    fs::create_directory_symlink("moved", root / "link");
    ASSERT_TRUE(guard.Hold((root / "link/opt").string(), note)) << swinstall::EnglishNote(note);
    EXPECT_TRUE(guard.Verify(note)) << swinstall::EnglishNote(note);
    fs::remove(root / "link");
    fs::create_directory_symlink("home", root / "link");
    EXPECT_FALSE(guard.Verify(note));
    error = swinstall::EnglishNote(note);
    EXPECT_NE(error.find((root / "link/opt").string()), std::string::npos) << error;
    guard.Release();

    fs::create_directories(root / "open/opt");
    fs::permissions(root / "open", fs::perms(0777));
    fs::create_directory_symlink("open", root / "to-open");
    EXPECT_FALSE(guard.Hold((root / "to-open/opt").string(), note));
    error = swinstall::EnglishNote(note);
    EXPECT_NE(error.find((root / "to-open").string()), std::string::npos) << error;
    fs::remove_all(root);
}

}  // namespace
