/*
 * Runs a folder watch against real changes on disk and compares what one read of its queue
 * returns. The order in each check is fixed: prepare the folders, open the watch, make the change,
 * then read, so that setup work never shows up among the changes. A table covers creating,
 * renaming and moving files and losing the folder itself, and a second test covers refused paths
 * and a full queue.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "platform/FolderWatch.h"

namespace {

namespace fs = std::filesystem;
using Kind = swplatform::FolderChange::Kind;

class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-folder-watch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern);
        fs::create_directory(root_ / "watched");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

// Each change made while watching, and what one read of the queue gives.
TEST_F(FolderWatchTest, ChangesOfDirectChildren)
{
    struct WatchCase {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& outside)> change;
        // An empty second member means the other path is not checked.
        std::vector<std::pair<Kind, std::string>> first;  // the first change read, and its other path
    };
    const WatchCase cases[] = {
        {"a new file", [](const fs::path& d, const fs::path&) { std::ofstream(d / "a.svg"); }, {{Kind::Created, ""}}},
        {"a rename inside is one change",
         [](const fs::path& d, const fs::path&) {
             // The unnamed stream is closed at the end of this statement, so the file exists
             // before the rename below.
             std::ofstream(d / "r.svg");
             fs::rename(d / "r.svg", d / "s.svg");
         },
         {{Kind::Created, ""}, {Kind::Renamed, "s.svg"}}},
        {"moved out is deleted",
         [](const fs::path& d, const fs::path& o) {
             std::ofstream(d / "m.svg");
             fs::rename(d / "m.svg", o / "m.svg");
         },
         {{Kind::Created, ""}, {Kind::Deleted, ""}}},
        {"moved in is created",
         [](const fs::path& d, const fs::path& o) {
             // Made outside the watched folder, so the move on the next line is the first thing
             // the watch can report.
             std::ofstream(o / "i.svg");
             fs::rename(o / "i.svg", d / "i.svg");
         },
         {{Kind::Created, ""}}},
        {"the folder itself going loses the changes",
         [](const fs::path& d, const fs::path& o) { fs::rename(d, o / "gone"); }, {{Kind::Lost, ""}}},
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / "watched";
        const fs::path outside = root_ / "outside";
        // Both folders are rebuilt for each case, since an earlier one may have left files behind
        // or moved the watched folder itself into outside.
        fs::remove_all(dir);
        fs::remove_all(outside);
        fs::create_directory(dir);
        fs::create_directory(outside);
        swplatform::FolderWatch watch;
        ASSERT_FALSE(watch.Open(dir.string()));
        c.change(dir, outside);
        std::vector<swplatform::FolderChange> changes;
        ASSERT_FALSE(watch.Read(changes));
        // The expected list is a prefix: further changes in the same read are allowed, but the
        // size must be checked first because the loop indexes into changes.
        ASSERT_GE(changes.size(), c.first.size());
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(changes[i].kind, c.first[i].first) << i;
            if (!c.first[i].second.empty()) {
                EXPECT_EQ(changes[i].newPath, (dir / c.first[i].second).string());
            }
        }
        fs::remove_all(root_ / "outside");
    }
}

TEST_F(FolderWatchTest, OverflowAndRefusals)
{
    // One object serves all four calls, so a refused Open must leave it fit for a later one.
    swplatform::FolderWatch watch;
    EXPECT_TRUE(watch.Open((root_ / "missing").string()));
    std::ofstream(root_ / "file.svg");
    EXPECT_TRUE(watch.Open((root_ / "file.svg").string())) << "not a folder";
    fs::create_symlink(root_ / "watched", root_ / "link");
    EXPECT_TRUE(watch.Open((root_ / "link").string())) << "a final link is not followed";

    ASSERT_FALSE(watch.Open((root_ / "watched").string()));
    // This value stays in use if the limit cannot be opened for reading.
    std::uint64_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    // Counts to the limit inclusive: with a limit of 16384 it makes 16385 files, one more creation
    // than the queue can hold while nothing reads it.
    for (std::uint64_t i = 0; i <= queued; ++i)
        std::ofstream(root_ / "watched" / ("n" + std::to_string(i)));
    std::vector<swplatform::FolderChange> changes;
    ASSERT_FALSE(watch.Read(changes));
    ASSERT_FALSE(changes.empty());
    // The overflow mark comes after the changes that still fitted, so Lost must be the last entry
    // of this single read.
    EXPECT_EQ(changes.back().kind, Kind::Lost);
}

}  // namespace
