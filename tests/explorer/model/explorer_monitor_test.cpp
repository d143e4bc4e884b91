// The folder monitor on real folders changed by a shell, its notifications
// coming through inotify and the console event loop.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/model/ExplorerFolderMonitor.h"
#include "explorer/model/ExplorerPaths.h"
#include "platform/ProcessSpawn.h"
#include "support/ExplorerEventLoop.h"
#include "support/ExplorerFixtures.h"

namespace {

using explorer_test::ConsoleLoop;
using explorer_test::TempFolder;

// One call of the monitor's callback. The arrival time is taken from the system clock so that it
// can be compared with a file's write time.
struct MonitorFlush {
    std::uint64_t generation = 0;
    std::string folderKey;
    std::vector<std::string> keys;
    std::chrono::system_clock::time_point at;
};

// The order of the members matters. The folder exists before the monitor starts, and the monitor
// is destroyed first, while the flushes its callback writes to are still alive. The callback holds
// this object's address, so the object must not be moved or copied.
struct WatchedFolder {
    TempFolder folder;
    std::vector<MonitorFlush> flushes;
    sw::IconExplorerFolderMonitor monitor{[this](std::uint64_t generation, const std::string& key,
                                                 std::vector<std::string> keys) {
        flushes.push_back({generation, key, std::move(keys), std::chrono::system_clock::now()});
    }};

    WatchedFolder() { EXPECT_TRUE(monitor.Start(folder.Text(), sw::MakeExplorerPathKey(folder.Text()))); }
    std::string Key(const std::string& name) const { return sw::MakeExplorerPathKey((folder.Path() / name).string()); }
};

// Blocks this thread until the script ends, so the loop does not turn and the changes wait for the
// next pump. A failed assertion here returns from this helper only; the calling test is marked
// failed but goes on.
void RunShell(const std::string& script)
{
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait({"sh", "-c", script});
    ASSERT_TRUE(end.started && end.exitCode == 0) << script;
}

TEST(ExplorerMonitor, BurstOfTouchesGivesOneFlushAfterTheQuietTime)
{
    ConsoleLoop loop;
    WatchedFolder watched;
    const std::string dir = watched.folder.Text();
    // Ten touches 100 ms apart, from a shell running beside the loop; the
    // marker outside the folder says the shell is done.
    TempFolder scratch;
    const std::string marker = (scratch.Path() / "done").string();
    // The files are touched from f9 down to f0, while the keys are expected from f0 up, so the
    // flush has to sort them. The gaps of 0.1 s are shorter than the quiet time, so each touch
    // puts the flush off again.
    const std::string script = "cd '" + dir +
                               "' && for i in 9 8 7 6 5 4 3 2 1 0; do touch f$i.svg; sleep 0.1; done; touch '" + marker +
                               "'";
    // Started without waiting, because the loop must keep turning while the touches come in.
    ASSERT_TRUE(swplatform::SpawnDetachedProgram({"sh", "-c", script}));
    ASSERT_TRUE(loop.PumpUntil([&] { return std::filesystem::exists(marker); }, std::chrono::seconds(20)));
    ASSERT_TRUE(loop.PumpUntil([&] { return !watched.flushes.empty(); }, std::chrono::seconds(5)));
    // A sentinel change proves no second flush came for the burst.
    RunShell("touch '" + dir + "/sentinel.svg'");
    ASSERT_TRUE(loop.PumpUntil([&] { return watched.flushes.size() >= 2; }, std::chrono::seconds(5)));
    // A burst split in two would make the sentinel's flush the third or later.
    ASSERT_EQ(watched.flushes.size(), 2u);

    const MonitorFlush& burst = watched.flushes.front();
    EXPECT_EQ(burst.generation, watched.monitor.Generation());
    EXPECT_EQ(burst.folderKey, sw::MakeExplorerPathKey(dir));
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(watched.Key("f" + std::to_string(i) + ".svg"));
    EXPECT_EQ(burst.keys, expected);  // ascending, duplicates gone
    // f0.svg is touched last, so its write time marks the end of the burst. It is converted from
    // the file clock to the system clock before it is subtracted from the flush's arrival time.
    const auto lastTouch = std::filesystem::last_write_time(watched.folder.Path() / "f0.svg");
    const auto lastTouchSystem = std::chrono::file_clock::to_sys(lastTouch);
    const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(burst.at - lastTouchSystem).count();
    EXPECT_GE(quiet, 280) << "flushed before the burst was quiet";
    EXPECT_LT(quiet, 2000);
    EXPECT_EQ(watched.flushes.back().keys, std::vector<std::string>{watched.Key("sentinel.svg")});
    EXPECT_EQ(watched.monitor.Diagnostics().flushes, 2u);
}

TEST(ExplorerMonitor, WhatCountsAsAChange)
{
    // One row of changes with the keys its first flush must hold. The names in keys are relative
    // to the watched folder and in the order the flush gives them; ignoredGrows says whether
    // notesIgnored must be above 0 at the end.
    struct MonitorCase {
        const char* name;
        const char* setup;   // run before the watch starts
        const char* change;  // run while watching
        // Handed to NoteChangedPath as the save path does (relative to the
        // watched folder), or nothing.
        const char* noted;
        std::vector<std::string> keys;
        bool ignoredGrows;
    };
    // The rows with an ignored path also touch mark.svg. That gives a flush to wait for, and its
    // keys must then lack the ignored path.
    const MonitorCase cases[] = {
        {"a change two levels down is ignored", "mkdir -p sub/deeper", "touch sub/deeper/x.svg; touch mark.svg",
         "sub/deeper/x.svg", {"mark.svg"}, true},
        {"a sibling folder's file is ignored", "", "touch mark.svg", "../sibling/x.svg", {"mark.svg"}, true},
        {"mv inside gives both keys", "touch a.svg", "mv a.svg b.svg", nullptr, {"a.svg", "b.svg"}, false},
        {"mv out of the folder gives the old key", "touch a.svg", "mv a.svg ../out-of-view.svg", nullptr,
         {"a.svg"}, false},
        {"a file deleted", "touch gone.svg", "rm gone.svg", nullptr, {"gone.svg"}, false},
    };
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleLoop loop;
        // The watched folder lies one level down, so that ../out-of-view.svg still lands inside
        // the temporary folder.
        TempFolder outer;
        const std::filesystem::path dir = outer.Path() / "watched";
        std::filesystem::create_directory(dir);
        // The "true;" lets the setup be empty: a script ending in "&&" would be a syntax error in
        // the shell.
        RunShell("cd '" + dir.string() + "' && true; " + c.setup);
        std::vector<MonitorFlush> flushes;
        sw::IconExplorerFolderMonitor monitor(
            [&](std::uint64_t generation, const std::string& key, std::vector<std::string> keys) {
                flushes.push_back({generation, key, std::move(keys), std::chrono::system_clock::now()});
            });
        ASSERT_TRUE(monitor.Start(dir.string(), sw::MakeExplorerPathKey(dir.string())));
        if (c.noted) {
            // Normalizing turns watched/../sibling/x.svg into sibling/x.svg beside the watched
            // folder. False means the path is not a direct child of that folder and was not taken.
            EXPECT_FALSE(monitor.NoteChangedPath((dir / c.noted).lexically_normal().string()));
        }
        RunShell("cd '" + dir.string() + "' && " + c.change);
        ASSERT_TRUE(loop.PumpUntil([&] { return !flushes.empty(); }, std::chrono::seconds(5)));
        std::vector<std::string> expected;
        for (const std::string& name : c.keys)
            expected.push_back(sw::MakeExplorerPathKey((dir / name).string()));
        // All changes of a row must come together in the first flush; for the move inside the
        // folder that means the old and the new name.
        EXPECT_EQ(flushes.front().keys, expected);
        EXPECT_EQ(monitor.Diagnostics().notesIgnored > 0, c.ignoredGrows);
    }
}

TEST(ExplorerMonitor, SuspendStopAndStartRules)
{
    ConsoleLoop loop;
    WatchedFolder watched;
    const std::string dir = watched.folder.Text();

    // Suspended: collected, not flushed; the resume starts the quiet time.
    watched.monitor.Suspend();
    EXPECT_TRUE(watched.monitor.NoteChangedPath(dir + "/held.svg"));
    EXPECT_TRUE(watched.monitor.NoteChangedPath(dir));  // the folder itself: no key
    // These turns give a timer the chance to fire, so an empty list shows that the suspension held
    // the flush back.
    for (int i = 0; i < 40; ++i)
        loop.Turn(10);
    EXPECT_TRUE(watched.flushes.empty());
    // Taken before Resume, so the 280 ms below are counted from the resume and not from the older
    // note.
    const auto resumed = std::chrono::system_clock::now();
    watched.monitor.Resume();
    ASSERT_TRUE(loop.PumpUntil([&] { return !watched.flushes.empty(); }, std::chrono::seconds(5)));
    // The note for the folder itself was accepted too, yet it adds no key to the flush.
    EXPECT_EQ(watched.flushes.front().keys, std::vector<std::string>{watched.Key("held.svg")});
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(watched.flushes.front().at - resumed).count(), 280);

    // Stop after a note, before the timer: nothing comes.
    EXPECT_TRUE(watched.monitor.NoteChangedPath(dir + "/late.svg"));
    watched.monitor.Stop();
    EXPECT_FALSE(watched.monitor.Diagnostics().watching);
    for (int i = 0; i < 40; ++i)
        loop.Turn(10);
    // The one flush is still that of the resume. Once stopped, the monitor also refuses new notes.
    EXPECT_EQ(watched.flushes.size(), 1u);
    EXPECT_FALSE(watched.monitor.NoteChangedPath(dir + "/ignored.svg"));

    // A start that cannot watch still begins a generation.
    const std::uint64_t before = watched.monitor.Generation();
    EXPECT_FALSE(watched.monitor.Start("", ""));
    EXPECT_FALSE(watched.monitor.Start(dir + "/missing-folder", sw::MakeExplorerPathKey(dir + "/missing-folder")));
    // Two failed starts, one with an empty path and one with a missing folder, each raise the
    // generation by one.
    EXPECT_EQ(watched.monitor.Generation(), before + 2);
    EXPECT_FALSE(watched.monitor.Diagnostics().watching);
}

}  // namespace

namespace {

// More changes than the kernel queues before the loop reads them: what
// changed is lost, so the monitor drops its watcher and asks for a full
// look at the folder.
TEST(ExplorerMonitor, AnOverflowedQueueBecomesAFlush)
{
    ConsoleLoop loop;
    WatchedFolder watched;
    // This value stays in use if the proc file cannot be opened.
    std::uint64_t queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    // Each temporary stream creates its file and closes it at once, which gives at least one event
    // per file. The loop does not turn meanwhile, so the kernel's queue gets at least 100 events
    // more than it holds.
    for (std::uint64_t i = 0; i < queued + 100; ++i)
        std::ofstream(watched.folder.Path() / ("n" + std::to_string(i) + ".svg"));
    ASSERT_TRUE(loop.PumpUntil([&] { return !watched.flushes.empty(); }, std::chrono::seconds(20)));
    // The overflow counts as an ignored note, and the watch has ended by the time the flush
    // arrives.
    EXPECT_GE(watched.monitor.Diagnostics().notesIgnored, 1u);
    EXPECT_FALSE(watched.monitor.Diagnostics().watching);
}

}  // namespace
