#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/FileIo.h"

namespace {

namespace fs = std::filesystem;

class HeldFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-held-folder-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern);
        fs::create_directories(root_ / "out");
        fs::create_directories(root_ / "elsewhere");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(HeldFolderTest, LinksAnywhereOnThePathAreRefused)
{
    fs::create_directory_symlink(root_ / "out", root_ / "link");
    std::ofstream(root_ / "file") << "x";
    swplatform::ScopedFileHandle folder;
    EXPECT_FALSE(swplatform::OpenFolderPathWithoutLinks(root_ / "out", folder));
    EXPECT_EQ(swplatform::OpenFolderPathWithoutLinks(root_ / "link", folder), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(swplatform::OpenFolderPathWithoutLinks(root_ / "link" / "sub", folder),
              std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(swplatform::OpenFolderPathWithoutLinks(root_ / "file", folder), std::errc::not_a_directory);
    EXPECT_EQ(swplatform::OpenFolderPathWithoutLinks(root_ / "none", folder), std::errc::no_such_file_or_directory);
}

TEST_F(HeldFolderTest, WorkStaysInTheHeldFolderAfterItsPathIsSwappedForALink)
{
    swplatform::ScopedFileHandle out;
    ASSERT_FALSE(swplatform::OpenFolderPathWithoutLinks(root_ / "out", out));
    swplatform::FileIdentity before;
    ASSERT_FALSE(swplatform::QueryIdentity(out, before));
    EXPECT_TRUE(before.directory);

    // The folder moves away and a link to another folder takes its name.
    fs::rename(root_ / "out", root_ / "moved");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "out");

    ASSERT_FALSE(swplatform::CreateFolderIn(out, "stage", 0700));
    swplatform::ScopedFileHandle stage;
    ASSERT_FALSE(swplatform::OpenSubfolderIn(out, "stage", stage));
    swplatform::ScopedFileHandle file;
    ASSERT_FALSE(swplatform::CreateExclusiveIn(stage, "a.new", 0644, file));
    std::size_t written = 0;
    ASSERT_FALSE(swplatform::WriteSome(file, "abc", 3, written));
    ASSERT_FALSE(file.Close());
    ASSERT_FALSE(swplatform::RenameNoReplaceBetween(stage, "a.new", out, "a.png"));
    EXPECT_FALSE(swplatform::SyncFolder(out));
    EXPECT_FALSE(swplatform::FlushFileSystemOfHeld(out));
    EXPECT_TRUE(fs::exists(root_ / "moved" / "a.png"));
    EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));

    // The no-replace move keeps what is there.
    ASSERT_FALSE(swplatform::CreateExclusiveIn(stage, "b.new", 0644, file));
    ASSERT_FALSE(file.Close());
    EXPECT_EQ(swplatform::RenameNoReplaceBetween(stage, "b.new", out, "a.png"), std::errc::file_exists);
    ASSERT_FALSE(swplatform::OpenForReadingIn(out, "a.png", file));
    char buffer[8];
    std::size_t got = 0;
    ASSERT_FALSE(swplatform::ReadSome(file, buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), "abc");

    ASSERT_FALSE(swplatform::RemoveFileIn(stage, "b.new"));
    EXPECT_FALSE(swplatform::RemoveFolderIn(out, "stage"));
    EXPECT_FALSE(fs::exists(root_ / "moved" / "stage"));
    // A link inside the held folder is not followed on reading.
    fs::create_symlink(root_ / "moved" / "a.png", root_ / "moved" / "l.png");
    EXPECT_EQ(swplatform::OpenForReadingIn(out, "l.png", file), std::errc::too_many_symbolic_link_levels);
}

// A change stamp vouches for a file only once its last change has settled,
// and then any later change to it, even one that puts the size and the
// modification time back, gives a different stamp.
TEST_F(HeldFolderTest, ChangeStampsSettleAndTellEveryLaterChange)
{
    swplatform::ScopedFileHandle out;
    ASSERT_FALSE(swplatform::OpenFolderPathWithoutLinks(root_ / "out", out));
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / "out" / name, std::ios::binary) << bytes;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"rewritten in place, time put back",
         [&] {
             const auto time = fs::last_write_time(root_ / "out" / "f");
             write("f", "bytes!");
             fs::last_write_time(root_ / "out" / "f", time);
         }},
        {"permissions", [&] { fs::permissions(root_ / "out" / "f", fs::perms::owner_read); }},
        {"replaced by another file", [&] {
             write("g", "bytes.");
             fs::rename(root_ / "out" / "g", root_ / "out" / "f");
         }},
        {"appended", [&] { std::ofstream(root_ / "out" / "f", std::ios::app) << "+"; }},
    };
    for (const Case& c : cases) {
        const auto written = std::chrono::system_clock::now();
        write("f", "bytes.");
        swplatform::FileChangeStamp fresh;
        ASSERT_FALSE(swplatform::QueryChangeStampIn(out, "f", fresh));
        // Asked at once the stamp cannot vouch for the file yet. A thread that
        // a busy machine held back for most of the settling time (50 ms, less
        // a clock tick of the file system's time stamps) asked too late to tell.
        if (std::chrono::system_clock::now() - written < std::chrono::milliseconds(40)) {
            EXPECT_FALSE(fresh.settled) << c.name;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        swplatform::FileChangeStamp before;
        swplatform::FileChangeStamp byPath;
        ASSERT_FALSE(swplatform::QueryChangeStampIn(out, "f", before));
        ASSERT_FALSE(swplatform::QueryChangeStamp(root_ / "out" / "f", byPath));
        EXPECT_TRUE(before.settled) << c.name;
        EXPECT_TRUE(before.identity.regular);
        EXPECT_TRUE(before.SameAs(fresh)) << c.name;
        EXPECT_TRUE(before.SameAs(byPath)) << c.name;
        c.change();
        swplatform::FileChangeStamp after;
        ASSERT_FALSE(swplatform::QueryChangeStampIn(out, "f", after));
        EXPECT_FALSE(after.SameAs(before)) << c.name;
        fs::permissions(root_ / "out" / "f", fs::perms::owner_all);
        fs::remove(root_ / "out" / "f");
    }
    // A link gives its own status, not its target's.
    write("t", "target");
    fs::create_symlink(root_ / "out" / "t", root_ / "out" / "l");
    swplatform::FileChangeStamp link;
    ASSERT_FALSE(swplatform::QueryChangeStampIn(out, "l", link));
    EXPECT_FALSE(link.identity.regular);
    EXPECT_EQ(swplatform::QueryChangeStampIn(out, "none", link), std::errc::no_such_file_or_directory);
}

}  // namespace
