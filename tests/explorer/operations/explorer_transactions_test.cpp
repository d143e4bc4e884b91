/*
 * Runs rename, batch rename, deletion and folder creation on scratch folders on disk and checks
 * both the returned status and what is left in the folder. A typical test writes its files, takes
 * a picture of the folder, resolves targets from a pinned source, runs the operation and compares
 * a second picture with the first. Targets are resolved before the operation and describe the
 * files as they were then, so the order of set-up steps matters. Failures that a real disk will
 * not produce on demand are injected through hooks, which replace a single step and otherwise pass
 * the call on to the real function.
 */
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::FileTarget;
using ops_test::FileTargets;
using ops_test::Picture;
using ops_test::PinnedSource;
using ops_test::ScratchFolder;
using Status = sw::IconExplorerFileOperationStatus;

// Each case gets its own folder, so a completed rename cannot affect the next row.
TEST(ExplorerRename, Outcomes)
{
    // The source is always star.svg. Changing only the letter case (Star.svg) counts as a real
    // rename, while the unchanged name is refused as InvalidName. A new extension has its own
    // status, and con.svg shows that a reserved Windows device name is refused in lower case and
    // with an extension too.
    const struct {
        std::string newName;
        Status expected;
        const char* present;  // another file that exists first, or nullptr
    } cases[] = {
        {"Star.svg", Status::Completed, nullptr},
        {"sun.svg", Status::Completed, nullptr},
        {"star.svg", Status::InvalidName, nullptr},
        {"star.png", Status::InvalidExtension, nullptr},
        {"con.svg", Status::InvalidName, nullptr},
        {"moon.svg", Status::DestinationExists, "moon.svg"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        folder.WriteIcon("star.svg");
        if (c.present)
            folder.WriteIcon(c.present);
        // Taken after the optional second file is written, so the unchanged check for moon.svg
        // covers the file in the way as well as the source.
        const auto before = Picture(folder.Text());
        const auto target = FileTarget(PinnedSource(folder.Text()), folder.PathOf("star.svg"));
        const sw::IconExplorerFileOperationResult result = sw::RenameExplorerItem(target, c.newName, {});
        EXPECT_EQ(result.status, c.expected) << c.newName;
        const auto after = Picture(folder.Text());
        if (c.expected == Status::Completed) {
            // Equal size rules out a leftover temporary file or a copy under the old name; the
            // next check then ties the new name to the old entry.
            ASSERT_EQ(after.size(), before.size()) << ops_test::Describe(after);
            EXPECT_EQ(after.at(c.newName), before.at("star.svg"));
            EXPECT_EQ(result.path, folder.PathOf(c.newName));
        } else {
            EXPECT_EQ(after, before) << c.newName;
        }
    }
}

// Folders follow the same name rules as files, and a target whose file has changed since it was
// resolved is refused.
TEST(ExplorerRename, FolderAndStaleTarget)
{
    ScratchFolder folder;
    fs::create_directory(folder.PathOf("old"));
    folder.WriteIcon("star.svg");
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    const auto sub = ops_test::FolderTarget(source, folder.PathOf("old"));
    EXPECT_EQ(sw::RenameExplorerItem(sub, "CON", {}).status, Status::InvalidName);
    // The refusal above leaves the target usable, so the same one can be renamed now.
    EXPECT_EQ(sw::RenameExplorerItem(sub, "new", {}).status, Status::Completed);
    EXPECT_TRUE(fs::is_directory(folder.PathOf("new")));

    // Must be resolved before the write below; resolved afterwards, it would describe the new
    // content and there would be nothing stale to detect.
    const auto star = FileTarget(source, folder.PathOf("star.svg"));
    folder.Write("star.svg", "changed since it was listed");
    EXPECT_EQ(sw::RenameExplorerItem(star, "sun.svg", {}).status, Status::StaleSelection);
    EXPECT_TRUE(fs::exists(folder.PathOf("star.svg")));
}

// Where the file system folds letter case the new name is the file itself;
// a second name of the same file (a hard link) stands in for that here. A
// failure between the two moves of that road puts the file back, and when
// the undo fails too, the folder's journal lets the next operation do it.
TEST(ExplorerRename, SameFileRoadRollsBack)
{
    // The first pass lets the undo succeed; the second makes it fail as well and goes on to
    // recovery.
    for (const bool undoFails : {false, true}) {
        ScratchFolder folder;
        folder.WriteIcon("star.svg");
        const auto target = FileTarget(PinnedSource(folder.Text()), folder.PathOf("star.svg"));
        // Both names now lead to one file, so the destination exists and yet is not a different
        // file, which would give DestinationExists.
        fs::create_hard_link(folder.PathOf("star.svg"), folder.PathOf("Star.svg"));
        const auto before = Picture(folder.Text());
        int moves = 0;
        sw::IconExplorerFileOperationHooks hooks;
        hooks.move = [&](const std::string& from, const std::string& to, std::error_code& error) {
            ++moves;
            // Move 1 goes through, move 2 throws and move 3 is the undo, which throws only in the
            // second pass. Throwing instead of setting the error code checks that an exception
            // from a step also ends in a status and does not escape the call.
            if (moves == 2 || (undoFails && moves == 3))
                throw std::runtime_error("step failed");
            return sw::MoveExplorerItem(from, to, error);
        };
        const sw::IconExplorerFileOperationResult result = sw::RenameExplorerItem(target, "Star.svg", hooks);
        // Two forward moves and one undo attempt in both passes: a failed undo is not retried.
        EXPECT_EQ(moves, 3);
        if (!undoFails) {
            EXPECT_EQ(result.status, Status::FilesystemFailure);
            EXPECT_EQ(Picture(folder.Text()), before) << ops_test::Describe(Picture(folder.Text()));
            continue;
        }
        EXPECT_EQ(result.status, Status::RollbackFailure);
        // The thrown exception carries no error code, so the failed undo is reported as a general
        // io_error.
        EXPECT_EQ(result.rollbackError, std::errc::io_error);
        // Recovery takes only the folder and no hooks, so the failing move above has no part in
        // it. One file was left displaced, hence one restored.
        const sw::IconExplorerRecoveryResult recovered = sw::RecoverExplorerFolderOperations(folder.Text());
        EXPECT_FALSE(recovered.error) << recovered.error.message();
        EXPECT_EQ(recovered.filesRestored, 1u);
        EXPECT_EQ(Picture(folder.Text()), before) << ops_test::Describe(Picture(folder.Text()));
    }
}

// Both new names are held by the other selected file, so moving either one straight to its
// destination would collide. Names held inside the selection must therefore not count as taken.
TEST(ExplorerBatchRename, SwapsNamesInsideTheSelection)
{
    ScratchFolder folder;
    folder.WriteIcon("icon-1.svg");
    folder.WriteIcon("icon-2.svg");
    const auto before = Picture(folder.Text());
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    // icon-2 first: it becomes icon-1, icon-1 becomes icon-2.
    const auto targets = FileTargets(source, folder, {"icon-2.svg", "icon-1.svg"});
    const sw::IconExplorerBatchRenameResult result = sw::BatchRenameExplorerFiles(targets, {"icon", true, true}, {});
    ASSERT_EQ(result.status, Status::Completed);
    const auto after = Picture(folder.Text());
    ASSERT_EQ(after.size(), 2u) << ops_test::Describe(after);
    // Numbers follow the order of the targets, not the old names: icon-2.svg is first and gets 1,
    // so the contents must have crossed over.
    EXPECT_EQ(after.at("icon-1.svg"), before.at("icon-2.svg"));
    EXPECT_EQ(after.at("icon-2.svg"), before.at("icon-1.svg"));
}

TEST(ExplorerBatchRename, RefusalsMoveNothing)
{
    ScratchFolder folder;
    folder.WriteIcon("a.svg");
    folder.WriteIcon("b.svg");
    folder.WriteIcon("x-2.svg");  // outside the selection, a generated name
    const auto before = Picture(folder.Text());
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    const auto targets = FileTargets(source, folder, {"a.svg", "b.svg"});
    // In the first row b.svg is second and would become x-2.svg, which a file outside the
    // selection holds. The last two rows use a usable prefix and fail on the selection itself: a
    // single target gives InvalidName, the same target twice gives StaleSelection.
    const struct {
        sw::IconExplorerBatchRenamePattern pattern;
        std::vector<sw::IconExplorerResolvedFileOperationTarget> targets;
        Status expected;
    } cases[] = {
        {{"x", true, false}, targets, Status::DestinationExists},
        {{"COM", false, false}, targets, Status::InvalidName},
        {{"icon ", true, false}, targets, Status::InvalidName},
        {{"a\\b", true, false}, targets, Status::InvalidName},
        {{"..", true, false}, targets, Status::InvalidName},
        {{"y", true, false}, {targets[0]}, Status::InvalidName},
        {{"y", true, false}, {targets[0], targets[0]}, Status::StaleSelection},
    };
    for (const auto& c : cases) {
        const sw::IconExplorerBatchRenameResult result = sw::BatchRenameExplorerFiles(c.targets, c.pattern, {});
        EXPECT_EQ(result.status, c.expected) << c.pattern.prefix;
        EXPECT_TRUE(result.items.empty());
        // The cases share one folder and one earlier picture, so a refusal that moved anything
        // would show here and in the rows after it.
        EXPECT_EQ(Picture(folder.Text()), before) << c.pattern.prefix;
    }
}

// A deletion cannot be undone, so a failure part way through leaves the finished ones gone and
// must bring the rest back under their names.
TEST(ExplorerDeleteFiles, SecondDeletionFails)
{
    ScratchFolder folder;
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        folder.WriteIcon(name);
    const auto before = Picture(folder.Text());
    const auto targets = FileTargets(PinnedSource(folder.Text()), folder, {"a.svg", "b.svg", "c.svg"});
    int deletions = 0;
    sw::IconExplorerFileOperationHooks hooks;
    hooks.deleteFile = [&](const std::string& path, std::error_code& error) {
        // Only the second call fails: a.svg is really deleted, b.svg is refused, and c.svg is
        // still to come.
        if (++deletions == 2) {
            error = std::make_error_code(std::errc::permission_denied);
            return false;
        }
        return sw::DeleteExplorerItemFile(path, error);
    };
    const sw::IconExplorerDeleteFilesResult result = sw::DeleteExplorerFiles(targets, hooks);
    // The status is RollbackFailure because a.svg cannot return, although putting the others back
    // went well, which is why rollbackError stays empty below.
    EXPECT_EQ(result.status, Status::RollbackFailure);
    EXPECT_EQ(result.deletedCount, 1u);
    EXPECT_EQ(result.error, std::errc::permission_denied);
    EXPECT_FALSE(result.rollbackError);
    auto expected = before;
    expected.erase("a.svg");
    EXPECT_EQ(Picture(folder.Text()), expected) << ops_test::Describe(Picture(folder.Text()));
}

TEST(ExplorerDeleteFiles, EveryTemporaryNameTaken)
{
    ScratchFolder folder;
    folder.WriteIcon("a.svg");
    folder.WriteIcon("b.svg");
    // Written before the picture is taken, so the final comparison also proves that this file was
    // left alone.
    const std::string taken = folder.Write(".shapewright-rename-1-1.tmp", "someone else's");
    const auto before = Picture(folder.Text());
    const auto targets = FileTargets(PinnedSource(folder.Text()), folder, {"a.svg", "b.svg"});
    int asked = 0;
    sw::IconExplorerFileOperationHooks hooks;
    // Every request gets the same occupied path, so no attempt can find a free name.
    hooks.temporaryPath = [&](const std::string&) {
        ++asked;
        return taken;
    };
    const sw::IconExplorerDeleteFilesResult deleted = sw::DeleteExplorerFiles(targets, hooks);
    EXPECT_EQ(deleted.status, Status::FilesystemFailure);
    EXPECT_EQ(deleted.error, std::errc::file_exists);
    EXPECT_TRUE(deleted.items.empty());
    // The search is bounded: it gives up after 64 tries instead of looping for ever. This has to
    // be checked before the batch rename, which shares the hook and would raise the count.
    EXPECT_EQ(asked, 64);
    const sw::IconExplorerBatchRenameResult renamed = sw::BatchRenameExplorerFiles(targets, {"n", true, false}, hooks);
    EXPECT_EQ(renamed.status, Status::FilesystemFailure);
    EXPECT_EQ(renamed.error, std::errc::file_exists);
    EXPECT_EQ(Picture(folder.Text()), before);
}

TEST(ExplorerDeleteFiles, RefusesMixedAndRepeatedTargets)
{
    ScratchFolder one;
    ScratchFolder two;
    one.WriteIcon("a.svg");
    two.WriteIcon("b.svg");
    const auto a = FileTarget(PinnedSource(one.Text()), one.PathOf("a.svg"));
    const auto b = FileTarget(PinnedSource(two.Text()), two.PathOf("b.svg"));
    // The multiple-file call refuses a single target, a repeated one and targets from two folders,
    // all with the same status. A lone file goes through DeleteExplorerFile, which still accepts
    // the target after the three refusals.
    EXPECT_EQ(sw::DeleteExplorerFiles({a}, {}).status, Status::StaleSelection);
    EXPECT_EQ(sw::DeleteExplorerFiles({a, a}, {}).status, Status::StaleSelection);
    EXPECT_EQ(sw::DeleteExplorerFiles({a, b}, {}).status, Status::StaleSelection);
    EXPECT_TRUE(fs::exists(one.PathOf("a.svg")));
    EXPECT_TRUE(fs::exists(two.PathOf("b.svg")));
    EXPECT_EQ(sw::DeleteExplorerFile(a, {}).status, Status::Completed);
    EXPECT_FALSE(fs::exists(one.PathOf("a.svg")));
}

TEST(ExplorerCreateFolder, Outcomes)
{
    ScratchFolder folder;
    fs::create_directory(folder.PathOf("icons"));
    // A plain file without an extension, so that it holds exactly the name a folder would want.
    folder.WriteIcon("taken");
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    const sw::IconExplorerResolvedFolderMutationTarget target{source.generation, source};
    using CreateStatus = sw::IconExplorerCreateFolderStatus;
    const struct {
        std::string name;
        CreateStatus expected;
    } cases[] = {
        {"CON", CreateStatus::InvalidName},       {"   ", CreateStatus::InvalidName},
        {"icons", CreateStatus::FolderExists},    {"taken", CreateStatus::FileExists},
        {"fresh", CreateStatus::Created},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::CreateExplorerFolder(target, c.name, {}).status, c.expected) << c.name;
    EXPECT_TRUE(fs::is_directory(folder.PathOf("fresh")));
    // The status only says InvalidName; nameCheck gives the reason, here that a name of nothing
    // but spaces counts as empty.
    EXPECT_EQ(sw::CreateExplorerFolder(target, "   ", {}).nameCheck, sw::IconExplorerFolderNameCheck::Empty);

    // Another process makes the folder between the probe and the creation.
    sw::IconExplorerCreateFolderHooks racing;
    // The flag lives inside the closure, hence mutable. The first probe creates the folder and
    // still answers Missing with a cleared error, so the operation goes on to create a folder that
    // already exists; later probes see the real disk.
    racing.destinationKind = [&, first = true](const std::string& path, std::error_code& error) mutable {
        if (first) {
            first = false;
            fs::create_directory(path);
            error.clear();
            return sw::IconExplorerCreateFolderDestinationKind::Missing;
        }
        return sw::QueryExplorerDestinationKind(path, error);
    };
    // Losing the race must be reported as FolderExists, not as Created for a folder that this call
    // did not make.
    EXPECT_EQ(sw::CreateExplorerFolder(target, "raced", racing).status, CreateStatus::FolderExists);

    sw::IconExplorerCreateFolderHooks refusing;
    // A target that fails verification stops the operation, and the check below shows that no
    // folder was made.
    refusing.verifyFolderTarget = [](const sw::IconExplorerResolvedFolderMutationTarget&) { return false; };
    EXPECT_EQ(sw::CreateExplorerFolder(target, "other", refusing).status, CreateStatus::FolderChanged);
    EXPECT_FALSE(fs::exists(folder.PathOf("other")));
}

}  // namespace
