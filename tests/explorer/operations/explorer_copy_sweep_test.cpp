// The fault sweep over the operations that copy, move between folders,
// create or remove folders (duplicate, group by move and by copy, a drop
// that moves, a single rename, a new folder): a clean run counts the steps
// that change the disk; then the k-th step fails (an error, then an
// exception), alone and with the m-th undo step failing too; and a child
// process is killed right after step k. Afterwards every file is as it was
// or where the completed operation puts it, no temporary name is left once
// the folder's journals are replayed, and no byte is lost.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerDrop.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerFolderTransactions.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::FileState;
using ops_test::FolderPicture;
using ops_test::ScratchFolder;

// Files and folders under the folder, by path relative to it; a file's
// inode shows whether it was moved (kept) or copied (new).
FolderPicture TreePicture(const std::string& folder)
{
    // Keyed by relative path, so pictures of two different scratch folders can be compared by
    // name, and a file in a sub-folder shows up as "g/x.svg".
    FolderPicture picture;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        // lstat describes a link itself and not the file it points to, so a link put in place of a
        // file would show as a change.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        // Folders get a fixed size and inode of 0, because a folder's real size can change as
        // entries come and go. The "<folder>" text is the mark the later checks use to tell
        // folders from files.
        picture[name] = S_ISDIR(st.st_mode) ? FileState{0, 0, "<folder>"}
                                            : FileState{static_cast<std::uint64_t>(st.st_size),
                                                        static_cast<std::uint64_t>(st.st_ino),
                                                        ops_test::ReadText(entry.path())};
    }
    return picture;
}

// Error and Exception stop the chosen step before it touches the disk; Exit lets the step happen
// and then ends the process, so it leaves the disk as a crash between two steps would.
enum class SweepMode { Error, Exception, Exit };

// Numbers the disk-changing calls of one operation from 1 and interferes at chosen numbers. The
// hooks it hands out capture this object's address, so it must stay in place and outlive the
// operation. The member order matters too, since the tests fill it as {k, m, mode, 0, {}}.
struct SweepInjector {
    // Step numbers start at 1, so 0 means that no step fails, which is how the clean runs count
    // their steps.
    int failAt = 0;
    // Counted from the failed step and not from the start: failAt 3 with undoFailAt 2 fails steps
    // 3 and 5, the latter being the second call after the failure. 0 leaves the undo alone.
    int undoFailAt = 0;
    SweepMode mode = SweepMode::Error;
    // Failed steps are counted as well as successful ones, so the numbering goes on through the
    // undo.
    int count = 0;
    // Another process's change, offered a chance before every step and check.
    std::function<void()> outside;

    // Every counted hook ends up here; "real" is the production function bound to its arguments,
    // and it runs only if the step is allowed to happen.
    bool Step(const std::function<bool(std::error_code&)>& real, std::error_code& error)
    {
        // Runs before the step is counted or done, so a change made here is already on disk when
        // the real call starts.
        if (outside)
            outside();
        ++count;
        // The process ends whether or not the real call succeeded. _exit runs no destructors and
        // no exit handlers, so nothing in the child tidies the folder or finishes the journal.
        // Status 0 tells the parent that step k was reached.
        if (mode == SweepMode::Exit) {
            const bool done = real(error);
            if (count == failAt)
                ::_exit(0);
            return done;
        }
        // The failAt > 0 test keeps a clean run free of faults even with undoFailAt set: without
        // it, failAt 0 and undoFailAt 2 would fail step 2.
        if (count != failAt && !(failAt > 0 && undoFailAt > 0 && count == failAt + undoFailAt))
            return real(error);
        // Thrown with the error argument untouched, so the operation has to cope with a failure
        // that arrives without an error code.
        if (mode == SweepMode::Exception)
            throw std::runtime_error("injected step failure");
        error = std::make_error_code(std::errc::permission_denied);
        return false;
    }

    // The three calls that change files are routed through Step. Each lambda passes its own error
    // object on, so a real failure reaches the operation just as an injected one does.
    sw::IconExplorerFileOperationHooks FileHooks()
    {
        sw::IconExplorerFileOperationHooks hooks;
        hooks.move = [this](const std::string& from, const std::string& to, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::MoveExplorerItem(from, to, e); }, error);
        };
        hooks.deleteFile = [this](const std::string& path, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::DeleteExplorerItemFile(path, e); }, error);
        };
        hooks.copy = [this](const std::string& from, const std::string& to, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::CopyExplorerFileContent(from, to, e); }, error);
        };
        // Checks change nothing, so they bypass Step and leave the numbering alone. They are
        // hooked just to give the outside change more moments to strike, which means "outside" has
        // to be set before the hooks are built.
        if (outside) {
            hooks.verifyTarget = [this](const sw::IconExplorerResolvedFileOperationTarget& target) {
                outside();
                return sw::VerifyFileOperationTarget(target);
            };
            hooks.exists = [this](const std::string& path, std::error_code& error) {
                outside();
                return sw::ExplorerItemExists(path, error);
            };
        }
        return hooks;
    }
    // File and folder steps share the one counter, so step k of a group may be creating the
    // folder, moving a file or removing the folder again.
    sw::IconExplorerGroupHooks GroupHooks()
    {
        sw::IconExplorerGroupHooks hooks;
        hooks.fileOperations = FileHooks();
        hooks.createFolder.createDirectory = [this](const std::string& path, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::CreateExplorerDirectory(path, e); }, error);
        };
        hooks.removeDirectory = [this](const std::string& path, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::RemoveExplorerDirectory(path, e); }, error);
        };
        return hooks;
    }
    sw::IconExplorerDropHooks DropHooks()
    {
        sw::IconExplorerDropHooks hooks;
        hooks.fileOperations = FileHooks();
        // The drop has rename and remove hooks of its own; giving them the same functions keeps
        // each such call inside the same count.
        hooks.renameFile = hooks.fileOperations.move;
        hooks.removeFile = hooks.fileOperations.deleteFile;
        return hooks;
    }
};

// The different status types of the operations are reduced to these three. NothingChanged is a
// promise that the tests check against the disk, not just another word for failure.
enum class SweepOutcome { Completed, NothingChanged, NotFullyUndone };

// One row of the sweep: how to run the operation, and what the folder must look like afterwards.
// The names are relative to the scratch folder, as in TreePicture.
struct TreeOperation {
    const char* name;
    std::function<SweepOutcome(const ScratchFolder&, SweepInjector&)> run;
    // Where files arrive when the operation completes: the path, the start
    // name it comes from and whether it is a copy (a move keeps the inode).
    std::map<std::string, std::pair<std::string, bool>> arrivals;
    std::set<std::string> leaves;       // start names gone once completed
    std::set<std::string> newFolders;  // folders the completed operation makes
};

// Any status other than Completed and RollbackFailure claims an unchanged folder, so a new failure
// status is held to the strict comparison by default.
SweepOutcome CopyOutcome(sw::IconExplorerFileOperationStatus status)
{
    using S = sw::IconExplorerFileOperationStatus;
    return status == S::Completed ? SweepOutcome::Completed
           : status == S::RollbackFailure ? SweepOutcome::NotFullyUndone
                                          : SweepOutcome::NothingChanged;
}

std::vector<TreeOperation> TreeOperations()
{
    // The helper lambdas are captured by value further down, because the returned operations run
    // after this function's locals are gone.
    auto targets = [](const ScratchFolder& folder, std::vector<std::string> names) {
        return ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder, names);
    };
    // Move and copy differ in one flag, so both group rows select the same three files and use the
    // same folder name "g".
    auto groupRequest = [targets](const ScratchFolder& folder, bool move) {
        const sw::IconExplorerSource source = ops_test::PinnedSource(folder.Text());
        sw::IconExplorerGroupIconsRequest request;
        request.folderTarget = {source.generation, source};
        request.targets = targets(folder, {"icon-1.svg", "icon-2.svg", "x.svg"});
        request.folderName = "g";
        request.move = move;
        return request;
    };
    // As in CopyOutcome, every status that is neither success nor a failed undo is taken to mean
    // that the folder is as it was.
    auto groupOutcome = [](sw::IconExplorerGroupStatus status) {
        return status == sw::IconExplorerGroupStatus::Grouped          ? SweepOutcome::Completed
               : status == sw::IconExplorerGroupStatus::NotFullyUndone ? SweepOutcome::NotFullyUndone
                                                                       : SweepOutcome::NothingChanged;
    };
    // The order counts: FolderChangedUnderTheOperation picks from the first five rows by index, so
    // a new row for a rename or a plain folder belongs after them.
    return {
        {"duplicate three",
         [targets](const ScratchFolder& folder, SweepInjector& injector) {
             return CopyOutcome(sw::DuplicateExplorerFiles(targets(folder, {"icon-1.svg", "icon-2.svg", "x.svg"}),
                                                           false, injector.FileHooks())
                                    .status);
         },
         {{"icon-1-copy.svg", {"icon-1.svg", true}},
          {"icon-2-copy.svg", {"icon-2.svg", true}},
          {"x-copy.svg", {"x.svg", true}}},
         {},
         {}},
        {"group by move",
         [groupRequest, groupOutcome](const ScratchFolder& folder, SweepInjector& injector) {
             // All three files leave their start names and must turn up in "g" with their inodes,
             // which shows that they were moved and not copied and deleted.
             return groupOutcome(sw::GroupExplorerIcons(groupRequest(folder, true), injector.GroupHooks()).status);
         },
         {{"g/icon-1.svg", {"icon-1.svg", false}}, {"g/icon-2.svg", {"icon-2.svg", false}}, {"g/x.svg", {"x.svg", false}}},
         {"icon-1.svg", "icon-2.svg", "x.svg"},
         {"g"}},
        {"group by copy",
         [groupRequest, groupOutcome](const ScratchFolder& folder, SweepInjector& injector) {
             // With move off the originals stay, so "leaves" is empty and the arrivals are
             // compared by bytes alone.
             return groupOutcome(sw::GroupExplorerIcons(groupRequest(folder, false), injector.GroupHooks()).status);
         },
         {{"g/icon-1.svg", {"icon-1.svg", true}}, {"g/icon-2.svg", {"icon-2.svg", true}}, {"g/x.svg", {"x.svg", true}}},
         {},
         {"g"}},
        {"drop move into a sub-folder",
         [](const ScratchFolder& folder, SweepInjector& injector) {
             const auto payload = ops_test::PrivateDragOf(folder.Text(), {folder.PathOf("icon-1.svg"), folder.PathOf("x.svg")});
             // Planning and execution share one set of hooks, so the step numbers and the outside
             // change run on from the plan into the execution.
             const sw::IconExplorerDropHooks hooks = injector.DropHooks();
             const auto plan = sw::PlanExplorerDrop(payload, ops_test::DropTargetAt(folder.PathOf("into")),
                                                    sw::IconExplorerDragModifier::None,
                                                    sw::IconExplorerConflictChoice::KeepBoth, hooks);
             // A plan that is not ready is never executed, so the folder must still be untouched.
             if (plan.status != sw::IconExplorerDropStatus::Ready)
                 return SweepOutcome::NothingChanged;
             // Ready is also the status of a drop that was carried out, so here it stands for
             // success and not for a plan still waiting.
             const auto status = sw::ExecuteExplorerDrop(plan, hooks).status;
             return status == sw::IconExplorerDropStatus::Ready            ? SweepOutcome::Completed
                    : status == sw::IconExplorerDropStatus::NotFullyUndone ? SweepOutcome::NotFullyUndone
                                                                           : SweepOutcome::NothingChanged;
         },
         {{"into/icon-1.svg", {"icon-1.svg", false}}, {"into/x.svg", {"x.svg", false}}},
         {"icon-1.svg", "x.svg"},
         {}},
        {"drop move as across volumes",
         [](const ScratchFolder& folder, SweepInjector& injector) {
             // The target's volume told apart from the files', as for another
             // drive: the move copies, then removes the sources.
             const auto payload = ops_test::PrivateDragOf(folder.Text(), {folder.PathOf("icon-1.svg"), folder.PathOf("x.svg")});
             sw::IconExplorerDropHooks hooks = injector.DropHooks();
             // The altered serial below no longer matches the real folder, so the check that the
             // target is unchanged is answered with true here.
             hooks.targetUnchanged = [](const sw::IconExplorerDropTarget&) { return true; };
             sw::IconExplorerDropTarget target = ops_test::DropTargetAt(folder.PathOf("into"));
             // XOR with a non-zero constant gives a different serial whatever the real one is, so
             // the target cannot match the files' volume by chance. The identity is dereferenced
             // unchecked, so DropTargetAt must have filled it in.
             target.folderIdentity->volumeSerial ^= 0x5a5a;
             // Shift asks for a move in spite of the differing volumes. The row therefore expects
             // copies under "into", marked true for new inodes, and yet both start names gone.
             const auto plan = sw::PlanExplorerDrop(payload, target, sw::IconExplorerDragModifier::Shift,
                                                    sw::IconExplorerConflictChoice::KeepBoth, hooks);
             if (plan.status != sw::IconExplorerDropStatus::Ready)
                 return SweepOutcome::NothingChanged;
             const auto status = sw::ExecuteExplorerDrop(plan, hooks).status;
             return status == sw::IconExplorerDropStatus::Ready            ? SweepOutcome::Completed
                    : status == sw::IconExplorerDropStatus::NotFullyUndone ? SweepOutcome::NotFullyUndone
                                                                           : SweepOutcome::NothingChanged;
         },
         {{"into/icon-1.svg", {"icon-1.svg", true}}, {"into/x.svg", {"x.svg", true}}},
         {"icon-1.svg", "x.svg"},
         {}},
        {"rename one",
         [targets](const ScratchFolder& folder, SweepInjector& injector) {
             // The selection holds one file, so element 0 exists. A rename within the folder keeps
             // the inode, hence the false in the arrival.
             return CopyOutcome(sw::RenameExplorerItem(targets(folder, {"x.svg"})[0], "y.svg", injector.FileHooks()).status);
         },
         {{"y.svg", {"x.svg", false}}},
         {"x.svg"},
         {}},
        {"new folder",
         [](const ScratchFolder& folder, SweepInjector& injector) {
             const sw::IconExplorerSource source = ops_test::PinnedSource(folder.Text());
             const auto status =
                 sw::CreateExplorerFolder({source.generation, source}, "made", injector.GroupHooks().createFolder).status;
             // There is no third outcome here: if creation fails, whatever the reason, the folder
             // must compare equal to its start.
             return status == sw::IconExplorerCreateFolderStatus::Created ? SweepOutcome::Completed
                                                                          : SweepOutcome::NothingChanged;
         },
         {},
         {},
         {"made"}},
    };
}

// "keep.svg" is in no operation's selection, so a change to it shows an operation reaching too
// far. "into" exists from the start because the drops need a target folder.
void PopulateTree(const ScratchFolder& folder)
{
    for (const char* name : {"icon-1.svg", "icon-2.svg", "x.svg", "keep.svg"})
        folder.WriteIcon(name);
    fs::create_directory(folder.PathOf("into"));
}

// Searches the whole relative path, so a leftover inside "g" or "into" is found as well as one at
// the top.
bool HasTemporaryNameIn(const FolderPicture& picture)
{
    return std::any_of(picture.begin(), picture.end(),
                       [](const auto& item) { return item.first.find(".shapewright-rename-") != std::string::npos; });
}

// Every name now is a start file unchanged, a completed arrival (a copy
// with its source's bytes, a moved file with its inode too) or a folder the
// operation makes; every start file is at its start name or at an arrival;
// nothing under a temporary name.
void ExpectStartOrCompleted(const FolderPicture& start, const TreeOperation& op, const FolderPicture& now,
                            const std::string& label)
{
    // Two passes are needed: the first goes over what is there now and finds names that should not
    // exist, the second goes over the start files and finds those that vanished.
    EXPECT_FALSE(HasTemporaryNameIn(now)) << label << "\n" << ops_test::Describe(now);
    for (const auto& [name, state] : now) {
        const auto atStart = start.find(name);
        // The whole state is compared, not just the name, so a start name that now holds something
        // else falls through to the arrival and folder checks.
        if (atStart != start.end() && atStart->second == state)
            continue;
        const auto arrival = op.arrivals.find(name);
        if (arrival != op.arrivals.end()) {
            // at() throws if the table names a source that PopulateTree did not make, so a
            // mistyped row fails the test and does not pass unnoticed.
            const FileState& source = start.at(arrival->second.first);
            EXPECT_EQ(state.bytes, source.bytes) << label << ": " << name;
            // A copy has an inode of its own, so only a moved file can be held to its source's:
            // "g/x.svg" after a group by move must carry the inode x.svg had.
            if (!arrival->second.second) {
                EXPECT_EQ(state.inode, source.inode) << label << ": " << name << " is not the moved file";
            }
            continue;
        }
        // A new folder is allowed but not demanded, because a run that was cut short may or may
        // not have left it.
        EXPECT_TRUE(op.newFolders.count(name) && state.bytes == "<folder>")
            << label << ": unexpected " << name << "\n" << ops_test::Describe(now);
    }
    for (const auto& [name, state] : start) {
        if (state.bytes == "<folder>")
            continue;
        const auto here = now.find(name);
        bool found = here != now.end() && here->second == state;
        // Both places are accepted, since an interrupted copy-then-remove can leave the file at
        // its start name and at its arrival. An arrival counts only for its own source, by bytes
        // for a copy and by inode for a move.
        for (const auto& [path, from] : op.arrivals)
            if (from.first == name && now.count(path) &&
                (from.second ? now.at(path).bytes == state.bytes : now.at(path).inode == state.inode))
                found = true;
        EXPECT_TRUE(found) << label << ": " << name << " lost\n" << ops_test::Describe(now);
        // Finding a copy is not enough for a file the operation should leave alone: after
        // "duplicate three", icon-1.svg itself must still be there unchanged.
        if (!op.leaves.count(name)) {
            EXPECT_TRUE(here != now.end() && here->second == state) << label << ": " << name << " changed";
        }
    }
}

// The Explorer replays the journals of every folder it opens.
void RecoverTree(const ScratchFolder& folder, const std::string& label)
{
    // "g" exists only if a group got far enough to make it, so missing folders are skipped. The
    // others are replayed even if nothing was interrupted in them, and that too must give no
    // error.
    for (const std::string& opened : {folder.Text(), folder.PathOf("g"), folder.PathOf("into")}) {
        if (!fs::is_directory(opened))
            continue;
        const sw::IconExplorerRecoveryResult recovered = sw::RecoverExplorerFolderOperations(opened);
        EXPECT_FALSE(recovered.error) << label << ": " << recovered.error.message();
    }
}

FolderPicture CompletedTree(const FolderPicture& start, const TreeOperation& op)
{
    FolderPicture done = start;
    for (const std::string& name : op.leaves)
        done.erase(name);
    for (const std::string& name : op.newFolders)
        done[name] = {0, 0, "<folder>"};
    // States come from "start" and not from "done", because the source of a move has just been
    // erased there: for "rename one", x.svg is gone and y.svg takes its state.
    for (const auto& [path, from] : op.arrivals)
        done[path] = start.at(from.first);
    return done;
}

// The picture with copies' inodes blanked, to compare a completed run.
FolderPicture WithoutCopyInodes(FolderPicture picture, const TreeOperation& op)
{
    // Only copies are blanked, so a moved file is still compared by inode. The count test stops
    // operator[] from adding an empty entry for an arrival that is missing, which would hide it.
    for (const auto& [path, from] : op.arrivals)
        if (from.second && picture.count(path))
            picture[path].inode = 0;
    return picture;
}

TEST(ExplorerTreeSweep, FailingStepsRollBack)
{
    int runs = 0;
    std::map<SweepOutcome, int> outcomes;
    for (const TreeOperation& op : TreeOperations()) {
        // The step count is measured and not written down, so the sweep follows the operation when
        // its steps change.
        int steps = 0;
        {
            ScratchFolder folder;
            PopulateTree(folder);
            const FolderPicture start = TreePicture(folder.Text());
            SweepInjector clean;
            ASSERT_EQ(op.run(folder, clean), SweepOutcome::Completed) << op.name;
            // Both sides go through WithoutCopyInodes, since CompletedTree gives copies their
            // source's inode and the real copies have new ones.
            EXPECT_EQ(WithoutCopyInodes(TreePicture(folder.Text()), op),
                      WithoutCopyInodes(CompletedTree(start, op), op))
                << op.name << "\n"
                << ops_test::Describe(TreePicture(folder.Text()));
            steps = clean.count;
        }
        // With no steps the loops below would not run at all and the test would pass without
        // trying anything.
        ASSERT_GE(steps, 1) << op.name;
        // An operation of 3 steps gives 2 modes x 3 failing steps x 4 undo choices = 24 runs. If k
        // + m lies beyond the last call made, no second fault occurs and the run acts like m = 0.
        for (const SweepMode mode : {SweepMode::Error, SweepMode::Exception})
            for (int k = 1; k <= steps; ++k)
                for (int m = 0; m <= steps; ++m) {
                    const std::string label = std::string(op.name) + (mode == SweepMode::Error ? " error" : " throw") +
                                              " at step " + std::to_string(k) + ", undo " + std::to_string(m);
                    ScratchFolder folder;
                    PopulateTree(folder);
                    // Taken anew for each run, because each scratch folder has files with inodes
                    // of its own.
                    const FolderPicture start = TreePicture(folder.Text());
                    SweepInjector injector{k, m, mode, 0, {}};
                    // In Exception mode the operation must catch the throw and turn it into a
                    // status; one that escaped from here would fail the test.
                    const SweepOutcome outcome = op.run(folder, injector);
                    ++runs;
                    ++outcomes[outcome];
                    const FolderPicture now = TreePicture(folder.Text());
                    // Compared before any journal is replayed: an operation that reports nothing
                    // changed must have undone its work itself, and a replay here would hide what
                    // it left behind.
                    if (outcome == SweepOutcome::NothingChanged) {
                        EXPECT_EQ(now, start) << label << "\n" << ops_test::Describe(now);
                        continue;
                    }
                    // A step failed with the work done, or an undo failed:
                    // the journals put back what they can, and each file is
                    // then as before or as completed.
                    RecoverTree(folder, label);
                    ExpectStartOrCompleted(start, op, TreePicture(folder.Text()), label);
                }
    }
    // These two make sure the sweep reached both kinds of ending; without a failed undo, for
    // instance, the recovery branch would have proved little.
    EXPECT_GT(outcomes[SweepOutcome::NothingChanged], 0);
    EXPECT_GT(outcomes[SweepOutcome::NotFullyUndone], 0);
    std::printf("tree fault sweep: %d runs, %d rolled back, %d completed, %d with a failed undo\n", runs,
                outcomes[SweepOutcome::NothingChanged], outcomes[SweepOutcome::Completed],
                outcomes[SweepOutcome::NotFullyUndone]);
}

TEST(ExplorerTreeSweep, KilledProcessIsRecovered)
{
    int kills = 0;
    for (const TreeOperation& op : TreeOperations()) {
        // Counted in the parent without faults, so every k below is a step that the child should
        // also reach.
        int steps = 0;
        {
            ScratchFolder folder;
            PopulateTree(folder);
            SweepInjector clean;
            ASSERT_EQ(op.run(folder, clean), SweepOutcome::Completed) << op.name;
            steps = clean.count;
        }
        for (int k = 1; k <= steps; ++k) {
            const std::string label = std::string(op.name) + " killed after step " + std::to_string(k);
            ScratchFolder folder;
            PopulateTree(folder);
            // Taken before the fork, so it shows the folder before the child has touched it.
            const FolderPicture start = TreePicture(folder.Text());
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // The child must leave through _exit on every path. Returning would let a second
            // process carry on with the test loop and destroy the same scratch folder.
            if (child == 0) {
                SweepInjector injector{k, 0, SweepMode::Exit, 0, {}};
                (void)op.run(folder, injector);
                ::_exit(3);  // the step never came
            }
            int wstatus = 0;
            ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
            // Status 0 comes only from the injector at step k. The 3 or a signal would mean that
            // the kill did not happen where the label says, and the checks below would then prove
            // nothing.
            ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << label;
            ++kills;
            RecoverTree(folder, label);
            // The kill may fall on either side of the point where the operation counts as done, so
            // both the start and the completed place are accepted for each file.
            ExpectStartOrCompleted(start, op, TreePicture(folder.Text()), label);
        }
    }
    std::printf("tree kill sweep: %d kills\n", kills);
}

// Another process deletes, renames away or replaces one of the selected
// files at some point of a copy, group or drop. Whatever the operation then
// reports, the other process's file keeps its bytes, the file outside the
// selection is untouched, no temporary name is left, and every selected
// file the other process did not take is still somewhere with its bytes.
TEST(ExplorerTreeSweep, FolderChangedUnderTheOperation)
{
    // Kept in a variable for the whole test, because "op" below is a reference into it.
    const std::vector<TreeOperation> operations = TreeOperations();
    // A fixed seed makes every execution go through the same 200 cases, so the run number in a
    // failure label is enough to repeat it.
    std::uint32_t seed = 1091;
    auto next = [&seed](std::uint32_t bound) {
        // The unsigned arithmetic wraps at 32 bits by design. The low bits of such a generator
        // repeat quickly, so the shift drops eight of them before the remainder gives a value from
        // 0 to bound - 1.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    // These two files are in the selection of all five operations used here; icon-2.svg is not, as
    // the drops leave it out.
    const char* selected[] = {"icon-1.svg", "x.svg"};
    std::map<SweepOutcome, int> outcomes;
    int changes = 0;
    for (int run = 0; run < 200; ++run) {
        // 200 runs over 5 operations give each of them 40.
        const TreeOperation& op = operations[run % 5];  // the copies, groups and drops
        ScratchFolder folder;
        PopulateTree(folder);
        const FolderPicture start = TreePicture(folder.Text());
        // A value from 1 to 14, counted in calls of "outside" and not in steps. An operation that
        // makes fewer calls than this never sees the change, and "changed" then stays false.
        const int changeAt = 1 + static_cast<int>(next(14));
        const int action = static_cast<int>(next(3));
        const std::string victim = selected[next(2)];
        const std::string label = std::string(op.name) + " run " + std::to_string(run) + ": action " +
                                  std::to_string(action) + " on " + victim + " at " + std::to_string(changeAt);
        int seen = 0;
        bool changed = false;
        const std::string theirs = "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>theirs</title></svg>";
        SweepInjector injector;
        injector.outside = [&] {
            // The counter goes up on every call and matches once, so each run has at most one
            // outside change.
            if (++seen != changeAt)
                return;
            const std::string path = folder.PathOf(victim);
            std::error_code error;
            // The operation may already have moved the victim on; then there is nothing to take
            // and the run counts as unchanged.
            if (!fs::exists(path, error))
                return;
            changed = true;
            if (action == 0) {
                fs::remove(path, error);
            } else if (action == 1) {
                fs::rename(path, folder.PathOf("moved-away.svg"), error);
            } else {
                // Written under another name and then renamed over the victim, so the replacement
                // appears in one step with a new inode, and no half-written file is ever seen
                // under the victim's name.
                folder.Write("incoming.part", theirs);
                fs::rename(folder.PathOf("incoming.part"), path, error);
            }
        };
        const SweepOutcome outcome = op.run(folder, injector);
        ++outcomes[outcome];
        changes += changed ? 1 : 0;
        RecoverTree(folder, label);
        const FolderPicture now = TreePicture(folder.Text());
        EXPECT_FALSE(HasTemporaryNameIn(now)) << label << "\n" << ops_test::Describe(now);
        EXPECT_EQ(now.at("keep.svg"), start.at("keep.svg")) << label;
        // With no outside change and no injected fault there is no reason to stop, so anything but
        // completion is an error.
        if (!changed) {
            EXPECT_EQ(outcome, SweepOutcome::Completed) << label;
            continue;
        }
        // Looks for the bytes under any name, because a file may by now be at its start name, at
        // its arrival or moved away.
        auto holds = [&now](const std::string& bytes) {
            return std::any_of(now.begin(), now.end(), [&](const auto& item) { return item.second.bytes == bytes; });
        };
        if (action == 1) {
            EXPECT_EQ(now.count("moved-away.svg"), 1u) << label << "\n" << ops_test::Describe(now);
        }
        if (action == 2) {
            // Their file stays under the name they gave it.
            EXPECT_TRUE(now.count(victim) && now.at(victim).bytes == theirs) << label << "\n" << ops_test::Describe(now);
        }
        for (const char* name : selected) {
            // The victim's original bytes may be gone after a delete or a replacement, so it is
            // left out for actions 0 and 2. Renaming it away destroys nothing, so with action 1 it
            // must be found too.
            if (name != victim || action == 1) {
                EXPECT_TRUE(holds(start.at(name).bytes)) << label << ": " << name << " lost\n" << ops_test::Describe(now);
            }
        }
    }
    // Guards the test itself: if the changes mostly came too late to matter, more than half of the
    // 200 runs would check nothing but a normal completion.
    EXPECT_GT(changes, 100);
    EXPECT_GT(outcomes[SweepOutcome::NothingChanged], 0);
    std::printf("tree outside changes: %d changed, %d refused or rolled back, %d completed, %d not fully undone\n",
                changes, outcomes[SweepOutcome::NothingChanged], outcomes[SweepOutcome::Completed],
                outcomes[SweepOutcome::NotFullyUndone]);
}

}  // namespace
