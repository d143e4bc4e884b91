/*
 * Checks that a folder opened as a handle can be listed and traced back to its path after a
 * rename, and that file systems are classed correctly. The listing test fills a temporary folder,
 * opens it, moves it away and only then reads it, so the answers must come from the handle and not
 * from the old name. The file system test needs no fixture and asks the running system about /tmp,
 * /proc and the mount table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "platform/FileIo.h"
#include "platform/FolderListing.h"

namespace {

namespace fs = std::filesystem;

class FolderListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-folder-listing-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The root must be free of links: opening refuses a link anywhere on the path, and the
        // final path is later compared as plain text.
        root_ = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(FolderListingTest, ListsTheHeldFolderWhereverItMoved)
{
    fs::create_directory(root_ / "icons");
    std::ofstream(root_ / "icons" / "a.svg") << "x";
    fs::create_directory(root_ / "icons" / "sub");
    fs::create_symlink("a.svg", root_ / "icons" / "link.svg");
    ASSERT_EQ(mkfifo((root_ / "icons" / "pipe").c_str(), 0600), 0);
    swplatform::ScopedFileHandle held;
    ASSERT_FALSE(swplatform::OpenFolderPathWithoutLinks(root_ / "icons", held));
    fs::rename(root_ / "icons", root_ / "moved");
    std::string final;
    ASSERT_FALSE(swplatform::QueryFinalPath(held, final));
    EXPECT_EQ(final, (root_ / "moved").string());

    swplatform::FolderListing listing;
    ASSERT_FALSE(listing.Open(held));
    std::set<std::pair<std::string, swplatform::PathType>> seen;
    std::string name;
    swplatform::PathType type = swplatform::PathType::NotFound;
    std::error_code error;
    // Next gives false when it stops, so error is checked after the loop to tell a complete
    // listing from a broken one.
    while (listing.Next(name, type, error))
        seen.emplace(name, type);
    EXPECT_FALSE(error);
    // The whole set is compared, so an extra entry such as "." or ".." would fail too.
    EXPECT_EQ(seen, (std::set<std::pair<std::string, swplatform::PathType>>{
                        {"a.svg", swplatform::PathType::Regular},
                        {"sub", swplatform::PathType::Directory},
                        {"link.svg", swplatform::PathType::Symlink},
                        {"pipe", swplatform::PathType::Other}}));

    fs::remove_all(root_ / "moved");
    EXPECT_EQ(swplatform::QueryFinalPath(held, final), std::errc::no_such_file_or_directory) << "deleted";
    swplatform::ScopedFileHandle closed;
    EXPECT_TRUE(swplatform::QueryFinalPath(closed, final));
}

TEST(FileSystems, ClassAndMountTable)
{
    // Starts as a value that is not expected, so Local can only come from the call.
    swplatform::FileSystemClass kind = swplatform::FileSystemClass::Network;
    ASSERT_FALSE(swplatform::QueryFileSystemClass("/tmp", kind));
    EXPECT_EQ(kind, swplatform::FileSystemClass::Local);
    ASSERT_FALSE(swplatform::QueryFileSystemClass("/proc", kind));
    EXPECT_EQ(kind, swplatform::FileSystemClass::Unsupported);
    EXPECT_EQ(swplatform::QueryFileSystemClass("/no/such/place", kind), std::errc::no_such_file_or_directory);

    std::vector<swplatform::MountPoint> mounts;
    ASSERT_FALSE(swplatform::ReadMountPoints(mounts));
    bool root = false, proc = false;
    for (const swplatform::MountPoint& mount : mounts) {
        root = root || mount.path == "/";
        proc = proc || (mount.path == "/proc" && mount.type == "proc");
    }
    EXPECT_TRUE(root);
    EXPECT_TRUE(proc);
}

}  // namespace
