// Drops on an Explorer folder: which operation a drop performs, what its
// plan refuses, and what moves and copies leave behind when a step fails.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerDrop.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::DropTargetAt;
using ops_test::FileListDragOf;
using ops_test::Picture;
using ops_test::PrivateDragOf;
using ops_test::ScratchFolder;
using DropStatus = sw::IconExplorerDropStatus;
using Op = sw::IconExplorerDropOperation;
using Mod = sw::IconExplorerDragModifier;

// Each row pairs one payload, target and modifier with the expected operation. The variants are
// copies that differ from their base in one field, so when a row's result differs from its base's,
// that field is the cause.
TEST(ExplorerDropFeedback, OperationRule)
{
    ScratchFolder from;
    ScratchFolder other;
    from.WriteIcon("star.svg");
    const sw::IconExplorerDragPayload own = PrivateDragOf(from.Text(), {from.PathOf("star.svg")});
    sw::IconExplorerDragPayload noIdentity = own;
    // Without a file id the item cannot be shown to share the target's volume, so a plain drop
    // falls back from Move to Copy, as the "identity unknown" row expects.
    noIdentity.items[0].snapshot.identity.fileId.reset();
    const sw::IconExplorerDragPayload list = FileListDragOf({from.PathOf("star.svg")});
    const sw::IconExplorerDropTarget home = DropTargetAt(from.Text());
    const sw::IconExplorerDropTarget away = DropTargetAt(other.Text());
    sw::IconExplorerDropTarget homeIcon = home;
    homeIcon.overSvgIcon = true;
    sw::IconExplorerDropTarget awayIcon = away;
    awayIcon.overSvgIcon = true;
    sw::IconExplorerDropTarget none = away;
    // Only the kind differs from away, for which the same payload and modifier give Move, so the
    // None in the last row comes from the kind alone.
    none.kind = 5;
    // The rows hold references, not copies. Payloads and targets must therefore be named locals
    // that outlive the table; a temporary written into a row would be a risk to the loop below.
    const struct {
        const char* label;
        const sw::IconExplorerDragPayload& payload;
        const sw::IconExplorerDropTarget& target;
        Mod modifier;
        Op expected;
    } cases[] = {
        {"ctrl and shift", own, away, Mod::CtrlShift, Op::None},
        {"ctrl and shift, file list", list, away, Mod::CtrlShift, Op::None},
        {"own folder", own, home, Mod::None, Op::None},
        {"own folder with ctrl", own, home, Mod::Ctrl, Op::Duplicate},
        {"own icon with ctrl", own, homeIcon, Mod::Ctrl, Op::Duplicate},
        {"same volume", own, away, Mod::None, Op::Move},
        {"same volume with ctrl", own, away, Mod::Ctrl, Op::Copy},
        {"with shift", own, away, Mod::Shift, Op::Move},
        {"identity unknown", noIdentity, away, Mod::None, Op::Copy},
        {"file list", list, away, Mod::None, Op::Copy},
        {"file list with shift", list, away, Mod::Shift, Op::Move},
        {"file list into its folder", list, home, Mod::None, Op::Copy},
        {"file list into its folder, shift", list, home, Mod::Shift, Op::None},
        {"file list onto an icon", list, awayIcon, Mod::None, Op::None},
        {"no target", own, none, Mod::None, Op::None},
    };
    for (const auto& c : cases) {
        // The feedback has to agree with itself: accepted is true exactly when the operation is
        // not None, while itemCount stays 1 even for a refused drop.
        const sw::IconExplorerDropFeedback feedback = sw::ComputeExplorerDropFeedback(c.payload, c.target, c.modifier);
        EXPECT_EQ(feedback.operation, c.expected) << c.label;
        EXPECT_EQ(feedback.accepted, c.expected != Op::None) << c.label;
        EXPECT_EQ(feedback.itemCount, 1u) << c.label;
    }
}

// One payload of two files is planned again and again with a single condition changed each time.
// The steps that alter the disk come last, because they spoil the target or the payload for any
// plan after them.
TEST(ExplorerDropPlan, RefusalsAndNotices)
{
    ScratchFolder from;
    ScratchFolder into;
    from.WriteIcon("star.svg");
    from.WriteIcon("moon.svg");
    const sw::IconExplorerDropTarget target = DropTargetAt(into.Text());
    const auto payload = PrivateDragOf(from.Text(), {from.PathOf("star.svg"), from.PathOf("moon.svg")});

    sw::IconExplorerDropHooks open;
    // The hook answers by full path and reports only the second file as unsaved, so a plan that
    // looked at the first item alone would miss it.
    open.openDocumentState = [&](const std::string& path) {
        return path == from.PathOf("moon.svg") ? sw::IconExplorerOpenDocumentState::OpenWithUnsavedChanges
                                               : sw::IconExplorerOpenDocumentState::NotOpen;
    };
    // Shift makes this a move, which would take the file away from under its editor. The whole
    // plan is refused, and openPath names the file that caused it.
    const auto blocked = sw::PlanExplorerDrop(payload, target, Mod::Shift, sw::IconExplorerConflictChoice::KeepBoth, open);
    EXPECT_EQ(blocked.status, DropStatus::OpenInEditor);
    EXPECT_EQ(blocked.openPath, from.PathOf("moon.svg"));
    // The same open file does not block a copy, since the source stays where it is. The plan is
    // Ready but carries a notice, which goes away once the payload says the saved version was
    // acknowledged.
    const auto copying = sw::PlanExplorerDrop(payload, target, Mod::Ctrl, sw::IconExplorerConflictChoice::KeepBoth, open);
    EXPECT_EQ(copying.status, DropStatus::Ready);
    EXPECT_TRUE(copying.unsavedCopyNotice);
    auto acknowledged = payload;
    acknowledged.savedVersionAcknowledged = true;
    EXPECT_FALSE(
        sw::PlanExplorerDrop(acknowledged, target, Mod::Ctrl, sw::IconExplorerConflictChoice::KeepBoth, open)
            .unsavedCopyNotice);

    // The target is still empty, so no name collides here; the Cancel choice ends the plan even
    // without a conflict.
    EXPECT_EQ(sw::PlanExplorerDrop(payload, target, Mod::Ctrl, sw::IconExplorerConflictChoice::Cancel, {}).status,
              DropStatus::Cancelled);
    EXPECT_EQ(sw::PlanExplorerDrop(payload, target, Mod::CtrlShift, sw::IconExplorerConflictChoice::KeepBoth, {}).status,
              DropStatus::NothingToDo);
    // A payload with no items counts as invalid, unlike the valid payload just above, whose
    // modifiers merely select no operation.
    EXPECT_EQ(sw::PlanExplorerDrop({}, target, Mod::None, sw::IconExplorerConflictChoice::KeepBoth, {}).status,
              DropStatus::InvalidPayload);
    // The folder was replaced since the page resolved it.
    sw::IconExplorerDropTarget moved = target;
    // Renaming the old folder keeps it alive while the new one is made, so the two cannot share an
    // inode number. Deleting it first could let the file system reuse the number and make the new
    // folder look like the old one.
    fs::rename(into.Text(), into.Text() + "-old");
    fs::create_directory(into.Text());
    EXPECT_EQ(sw::PlanExplorerDrop(payload, moved, Mod::None, sw::IconExplorerConflictChoice::KeepBoth, {}).status,
              DropStatus::TargetUnavailable);
    fs::remove_all(into.Text() + "-old");
    // A source edited since the drag began.
    from.Write("star.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>edited</title></svg>");
    // The target is resolved afresh, since the old one would be refused as unavailable first. What
    // remains out of date is star.svg, whose snapshot in the payload predates the edit.
    EXPECT_EQ(sw::PlanExplorerDrop(payload, DropTargetAt(into.Text()), Mod::None,
                                   sw::IconExplorerConflictChoice::KeepBoth, {})
                  .status,
              DropStatus::SourceChanged);
}

TEST(ExplorerDropPlan, ConflictChoices)
{
    ScratchFolder from;
    ScratchFolder into;
    from.WriteIcon("star.svg");
    from.WriteIcon("moon.svg");
    into.Write("star.svg", "theirs");
    const sw::IconExplorerDropTarget target = DropTargetAt(into.Text());
    const auto payload = PrivateDragOf(from.Text(), {from.PathOf("star.svg"), from.PathOf("moon.svg")});

    const auto both = sw::PlanExplorerDrop(payload, target, Mod::Ctrl, sw::IconExplorerConflictChoice::KeepBoth, {});
    ASSERT_EQ(both.status, DropStatus::Ready);
    ASSERT_EQ(both.conflicts.size(), 1u);
    // conflicts holds indices into copyPlan.entries, not names. Here the one index leads to
    // star.svg, whose destination became star-copy.svg because the name was taken.
    EXPECT_EQ(both.copyPlan.entries[both.conflicts[0]].destination, into.PathOf("star-copy.svg"));
    // The drop is a copy, so the sources stay as their snapshots describe them and the same
    // payload can be planned again below.
    const auto done = sw::ExecuteExplorerDrop(both, {});
    ASSERT_EQ(done.status, DropStatus::Ready);
    EXPECT_EQ(done.destinationCount, 2u);
    EXPECT_EQ(ops_test::ReadText(into.PathOf("star.svg")), "theirs");
    EXPECT_TRUE(fs::exists(into.PathOf("star-copy.svg")));

    // A new folder is needed because the first one now also holds moon.svg and star-copy.svg,
    // which would add conflicts.
    ScratchFolder second;
    second.Write("star.svg", "theirs");
    const auto skip = sw::PlanExplorerDrop(payload, DropTargetAt(second.Text()), Mod::Ctrl,
                                           sw::IconExplorerConflictChoice::Skip, {});
    ASSERT_EQ(skip.status, DropStatus::Ready);
    // A skipped item leaves the plan entirely: it is counted in skippedCount but is neither an
    // entry nor a conflict. With star.svg gone, moon.svg becomes entry 0.
    EXPECT_TRUE(skip.conflicts.empty());
    EXPECT_EQ(skip.skippedCount, 1u);
    ASSERT_EQ(skip.copyPlan.entries.size(), 1u);
    EXPECT_EQ(skip.copyPlan.entries[0].destination, second.PathOf("moon.svg"));

    second.Write("moon.svg", "theirs too");
    // Now both names are taken, so skipping leaves no entries, and the plan reports NothingToDo
    // rather than an empty Ready.
    const auto all = sw::PlanExplorerDrop(payload, DropTargetAt(second.Text()), Mod::Ctrl,
                                          sw::IconExplorerConflictChoice::Skip, {});
    EXPECT_EQ(all.status, DropStatus::NothingToDo);
    EXPECT_EQ(all.skippedCount, 2u);
}

TEST(ExplorerDropMove, SameVolumeRenameFailsAndTheFirstGoesBack)
{
    ScratchFolder from;
    ScratchFolder into;
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        from.WriteIcon(name);
    const auto before = Picture(from.Text());
    const auto payload = PrivateDragOf(from.Text(), {from.PathOf("a.svg"), from.PathOf("b.svg"), from.PathOf("c.svg")});
    const auto plan = sw::PlanExplorerDrop(payload, DropTargetAt(into.Text()), Mod::None,
                                           sw::IconExplorerConflictChoice::KeepBoth, {});
    ASSERT_EQ(plan.status, DropStatus::Ready);
    ASSERT_EQ(plan.operation, Op::Move);
    // One plan serves both passes, so the order matters. The first pass puts every source back and
    // the plan still fits; the second strands a.svg in the target, after which it could not run
    // again.
    for (const bool undoFails : {false, true}) {
        int renames = 0;
        sw::IconExplorerDropHooks hooks;
        // The parameter from is a path and hides the ScratchFolder of the same name inside this
        // lambda.
        hooks.renameFile = [&](const std::string& from, const std::string& to, std::error_code& error) {
            ++renames;
            // Rename 1 moves a.svg, rename 2 is b.svg and fails, and rename 3 takes a.svg back.
            // Failing the third as well breaks the undo; c.svg is never reached.
            if (renames == 2 || (undoFails && renames == 3)) {
                error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
            return sw::MoveExplorerItem(from, to, error);
        };
        const auto result = sw::ExecuteExplorerDrop(plan, hooks);
        // This holds in both passes: even a file stuck in the target is not listed as a
        // destination, but as a failure.
        EXPECT_TRUE(result.destinations.empty());
        if (!undoFails) {
            EXPECT_EQ(result.status, DropStatus::Failed);
            EXPECT_EQ(Picture(from.Text()), before);
            EXPECT_TRUE(Picture(into.Text()).empty());
            continue;
        }
        EXPECT_EQ(result.status, DropStatus::NotFullyUndone);
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].destination, into.PathOf("a.svg"));
        EXPECT_TRUE(fs::exists(into.PathOf("a.svg")));
    }
    // With nothing failing every file moves.
    ScratchFolder later;
    for (const char* name : {"a.svg", "b.svg"})
        later.WriteIcon(name);
    const auto again = PrivateDragOf(later.Text(), {later.PathOf("a.svg"), later.PathOf("b.svg")});
    ScratchFolder destination;
    // Empty hooks leave the real file operations in place, so this run changes the disk without
    // any injected step.
    const auto moved = sw::ExecuteExplorerDrop(
        sw::PlanExplorerDrop(again, DropTargetAt(destination.Text()), Mod::None, sw::IconExplorerConflictChoice::KeepBoth,
                             {}),
        {});
    EXPECT_EQ(moved.status, DropStatus::Ready);
    EXPECT_EQ(moved.movedCount, 2u);
    EXPECT_TRUE(Picture(later.Text()).empty());
    EXPECT_EQ(Picture(destination.Text()).size(), 2u);
}

// A move that has to copy (the target's volume unknown here, as for another
// drive) removes the sources only after every copy is in place; when the
// third source cannot be removed the first two count as moved and the
// copies of the rest go, unless a source vanished meanwhile: then its copy
// is the only one left and stays.
TEST(ExplorerDropMove, CopyThenRemoveStopsAtAFailedRemoval)
{
    for (const bool sourceVanishes : {false, true}) {
        ScratchFolder from;
        ScratchFolder into;
        std::vector<std::string> sources;
        for (const char* name : {"a.svg", "b.svg", "c.svg", "d.svg"})
            sources.push_back(from.WriteIcon(name));
        const auto before = Picture(from.Text());
        sw::IconExplorerDropTarget target = DropTargetAt(into.Text());
        auto payload = PrivateDragOf(from.Text(), sources);
        const auto plan =
            sw::PlanExplorerDrop(payload, target, Mod::Shift, sw::IconExplorerConflictChoice::KeepBoth, {});
        ASSERT_EQ(plan.status, DropStatus::Ready);
        sw::IconExplorerDropPlan acrossVolumes = plan;
        // The serial is altered after planning and only in the copied plan, so planning still saw
        // the real folder. XOR with a nonzero value is certain to give a different serial.
        acrossVolumes.target.folderIdentity->volumeSerial ^= 0x5a5a;  // another drive
        sw::IconExplorerDropHooks hooks;
        // The altered identity no longer matches the folder on disk, so the check for a replaced
        // target has to be answered here or the drop would stop before copying.
        hooks.targetUnchanged = [](const sw::IconExplorerDropTarget&) { return true; };
        int removals = 0;
        hooks.removeFile = [&](const std::string& path, std::error_code& error) {
            // Removals 1 and 2 delete a.svg and b.svg for real, and the third fails. Later calls
            // have a count above 3 and delete for real again.
            if (++removals == 3) {  // c.svg, under the temporary name it is removed from
                if (sourceVanishes)
                    fs::remove(path);
                error = std::make_error_code(sourceVanishes ? std::errc::no_such_file_or_directory
                                                            : std::errc::permission_denied);
                return false;
            }
            return sw::DeleteExplorerItemFile(path, error);
        };
        const auto result = sw::ExecuteExplorerDrop(acrossVolumes, hooks);
        EXPECT_EQ(result.status, DropStatus::NotFullyUndone);
        EXPECT_EQ(result.movedCount, 2u);
        const auto after = Picture(into.Text());
        // Only bytes are compared, because a copy is a new file and cannot match the whole
        // recorded state of its source.
        EXPECT_EQ(after.at("a.svg").bytes, before.at("a.svg").bytes);
        EXPECT_EQ(after.at("b.svg").bytes, before.at("b.svg").bytes);
        EXPECT_EQ(after.count("d.svg"), 0u) << ops_test::Describe(after);
        EXPECT_EQ(after.count("c.svg"), sourceVanishes ? 1u : 0u) << ops_test::Describe(after);
        const auto left = Picture(from.Text());
        EXPECT_EQ(left.count("a.svg") + left.count("b.svg"), 0u);
        // When the removal is refused, c.svg must be back under its own name, although it had been
        // given a temporary one for the removal.
        EXPECT_EQ(left.count("c.svg"), sourceVanishes ? 0u : 1u);
        EXPECT_EQ(left.count("d.svg"), 1u);
        std::size_t unrecoverable = 0;
        for (const auto& failure : result.failures)
            if (failure.error == std::errc::state_not_recoverable)
                ++unrecoverable;
        // Both counts follow the files that stay in the target: a.svg and b.svg, plus c.svg when
        // its source vanished.
        EXPECT_EQ(unrecoverable, sourceVanishes ? 3u : 2u);
        EXPECT_EQ(result.destinations.size(), sourceVanishes ? 3u : 2u);
    }
}

// Another program's files from a memory-backed folder, dropped with Shift
// onto a folder of the build tree (another file system): copied, then the
// sources removed.
TEST(ExplorerDropMove, ShiftDropFromAnotherFileSystem)
{
    struct stat shm {};
    struct stat here {};
    // The target is created below the current directory, so comparing the device of "." with that
    // of /dev/shm tells whether the drop will really cross file systems.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(".", &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    // mkdtemp writes the chosen name into this buffer, so it must be a writable array, and the
    // path may be read from it only after the call.
    char pattern[] = "/dev/shm/sw-drop-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string shmFolder = pattern;
    const fs::path into = fs::current_path() / ("sw-drop-into-" + std::to_string(::getpid()));
    fs::create_directories(into);
    struct RemoveBoth {
        std::string a, b;
        // Runs on every way out of the test, including a failed ASSERT. The error_code overloads
        // keep a failed cleanup from throwing out of a destructor.
        ~RemoveBoth()
        {
            std::error_code ignored;
            fs::remove_all(a, ignored);
            fs::remove_all(b, ignored);
        }
    } cleanup{shmFolder, into.string()};
    std::vector<std::string> sources;
    for (const char* name : {"one.svg", "two.svg", "three.svg"}) {
        const std::string path = shmFolder + "/" + name;
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the payload is built from the files.
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>" << name << "</title></svg>";
        sources.push_back(path);
    }
    const auto payload = FileListDragOf(sources);
    // A file list copies by default, so Shift is what makes this a move.
    const auto plan = sw::PlanExplorerDrop(payload, DropTargetAt(into.string()), Mod::Shift,
                                           sw::IconExplorerConflictChoice::KeepBoth, {});
    ASSERT_EQ(plan.status, DropStatus::Ready);
    EXPECT_EQ(plan.operation, Op::Move);
    // No hooks are passed, so the crossing is real: a plain rename cannot work between two
    // devices, and the files have to be copied and their sources removed.
    const auto result = sw::ExecuteExplorerDrop(plan, {});
    EXPECT_EQ(result.status, DropStatus::Ready);
    EXPECT_EQ(result.movedCount, 3u);
    EXPECT_EQ(Picture(into.string()).size(), 3u);
    EXPECT_TRUE(Picture(shmFolder).empty());
}

}  // namespace
