// Grouping selected icons into a new folder, deleting an empty folder, and
// the two steps under them: the folder-contents probe and the removal of a
// folder.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerFolderTransactions.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::FileTarget;
using ops_test::FileTargets;
using ops_test::FolderTarget;
using ops_test::Picture;
using ops_test::PinnedSource;
using ops_test::ScratchFolder;
using GroupStatus = sw::IconExplorerGroupStatus;
using DeleteStatus = sw::IconExplorerDeleteFolderStatus;

// Pins the folder once and builds both the folder target and the file targets from that one
// source, so they agree on its generation. The names are passed on unchecked: an empty list or a
// repeated name reaches the code under test, which has to refuse it itself.
sw::IconExplorerGroupIconsRequest GroupRequestFor(const ScratchFolder& folder, const std::vector<std::string>& names,
                                                  const std::string& folderName, bool move)
{
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    sw::IconExplorerGroupIconsRequest request;
    request.folderTarget = {source.generation, source};
    request.targets = FileTargets(source, folder, names);
    request.folderName = folderName;
    request.move = move;
    return request;
}

// One folder serves all six refusals, so each must leave it exactly as the snapshot shows or the
// cases after it would start from a different state. The copy at the end relies on this too: it
// needs the name "pair" to be still free.
TEST(ExplorerGroup, RefusalsCreateNothing)
{
    ScratchFolder folder;
    folder.WriteIcon("a.svg");
    folder.WriteIcon("b.svg");
    fs::create_directory(folder.PathOf("icons"));
    folder.Write("notes", "a file");
    const auto before = Picture(folder.Text());
    // The same name given twice yields two targets for one file, and the expected answer is
    // SelectionChanged, not a group of one.
    auto twice = GroupRequestFor(folder, {"a.svg", "a.svg"}, "pair", true);
    auto open = GroupRequestFor(folder, {"a.svg", "b.svg"}, "pair", true);
    open.openDocumentPath = folder.PathOf("b.svg");
    const struct {
        const char* label;
        sw::IconExplorerGroupIconsRequest request;
        GroupStatus expected;
    } cases[] = {
        {"reserved name", GroupRequestFor(folder, {"a.svg"}, "CON", true), GroupStatus::InvalidName},
        {"no files", GroupRequestFor(folder, {}, "pair", true), GroupStatus::NoSvgSelected},
        {"a folder has the name", GroupRequestFor(folder, {"a.svg"}, "icons", true), GroupStatus::FolderExists},
        {"a file has the name", GroupRequestFor(folder, {"a.svg"}, "notes", true), GroupStatus::FileExists},
        {"the same file twice", twice, GroupStatus::SelectionChanged},
        {"moving the open file", open, GroupStatus::OpenInEditor},
    };
    // The table holds its own copies of the requests, so switching `open` to copying further down
    // does not alter the case that expects OpenInEditor.
    for (const auto& c : cases) {
        const auto result = sw::GroupExplorerIcons(c.request, {});
        EXPECT_EQ(result.status, c.expected) << c.label;
        EXPECT_EQ(Picture(folder.Text()), before) << c.label;
    }
    // Index 0 must stay the "CON" row. The status says only InvalidName; the reason is carried
    // separately in nameCheck.
    EXPECT_EQ(sw::GroupExplorerIcons(cases[0].request, {}).nameCheck, sw::IconExplorerFolderNameCheck::ReservedName);

    // Copying the open file is fine: the original stays where it is.
    open.move = false;
    const auto copied = sw::GroupExplorerIcons(open, {});
    EXPECT_EQ(copied.status, GroupStatus::Grouped);
    // movedCount counts copied files as well: a.svg and b.svg give 2 although neither left its
    // place.
    EXPECT_EQ(copied.movedCount, 2u);
    EXPECT_TRUE(fs::exists(folder.PathOf("pair/b.svg")));
    EXPECT_TRUE(fs::exists(folder.PathOf("b.svg")));
}

// Five files are grouped while the third move fails, with the undo either working or failing at
// its first step. The undo goes through the same move hook as the forward moves, so a single
// counter can pick out either kind of call.
TEST(ExplorerGroup, MovesAndTakesThemBackOnFailure)
{
    const std::vector<std::string> names{"a.svg", "b.svg", "c.svg", "d.svg", "e.svg"};
    for (const int undoFailsAt : {0, 1, -1}) {  // -1: nothing fails
        ScratchFolder folder;
        for (const std::string& name : names)
            folder.WriteIcon(name);
        const auto before = Picture(folder.Text());
        int moves = 0;
        sw::IconExplorerGroupHooks hooks;
        hooks.fileOperations.move = [&](const std::string& from, const std::string& to, std::error_code& error) {
            ++moves;
            // Calls 1 and 2 move a.svg and b.svg, and call 3 fails on c.svg. The undo runs
            // backwards, so call 4 takes b.svg back and call 5 a.svg. With undoFailsAt 0 only call
            // 3 fails; with 1, call 4 fails as well (3 + 1).
            if (undoFailsAt >= 0 && (moves == 3 || (undoFailsAt > 0 && moves == 3 + undoFailsAt))) {
                error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
            // Calls that are not made to fail do the real move, so the checks below look at files
            // that truly changed place.
            return sw::MoveExplorerItem(from, to, error);
        };
        const auto result = sw::GroupExplorerIcons(GroupRequestFor(folder, names, "group", true), hooks);
        if (undoFailsAt < 0) {
            EXPECT_EQ(result.status, GroupStatus::Grouped);
            EXPECT_EQ(result.movedCount, 5u);
            EXPECT_EQ(Picture(folder.PathOf("group")).size(), 5u);
            continue;
        }
        if (undoFailsAt == 0) {
            EXPECT_EQ(result.status, GroupStatus::Failed);
            EXPECT_EQ(result.error, std::errc::permission_denied);
            // A complete undo leaves failures empty: the list names what could not be put back,
            // not the move that started the undo. That move's error is in result.error.
            EXPECT_TRUE(result.failures.empty());
            EXPECT_EQ(Picture(folder.Text()), before) << ops_test::Describe(Picture(folder.Text()));
            continue;
        }
        // The first undo (b.svg back) fails: b stays in the kept folder.
        EXPECT_EQ(result.status, GroupStatus::NotFullyUndone);
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_EQ(result.failures[0].source, folder.PathOf("b.svg"));
        // After an undo, movedCount is what remains in the new folder: two files were moved, a.svg
        // went back, b.svg did not.
        EXPECT_EQ(result.movedCount, 1u);
        EXPECT_TRUE(fs::exists(folder.PathOf("group/b.svg")));
        EXPECT_TRUE(fs::exists(folder.PathOf("a.svg")));
    }
}

TEST(ExplorerGroup, CopyFailureRemovesCopiesAndFolder)
{
    ScratchFolder folder;
    for (const char* name : {"a.svg", "b.svg", "c.svg"})
        folder.WriteIcon(name);
    const auto before = Picture(folder.Text());
    // Both rounds use one folder and one snapshot, so the first has to restore everything,
    // including the free name "g", before the second can run.
    for (const bool folderStays : {false, true}) {
        sw::IconExplorerGroupHooks hooks;
        int copies = 0;
        hooks.fileOperations.copy = [&](const std::string& from, const std::string& to, std::error_code& error) {
            // The third copy fails after a.svg and b.svg are already in "g", so there are two
            // copies and a folder to clean up.
            if (++copies == 3) {
                error = std::make_error_code(std::errc::no_space_on_device);
                return false;
            }
            return sw::CopyExplorerFileContent(from, to, error);
        };
        if (folderStays)
            hooks.removeDirectory = [](const std::string&, std::error_code&) -> bool {
                // A hook may throw instead of setting its error code. The exception must not
                // escape: it is reported as io_error in rollbackError, while result.error still
                // holds the copy's no_space_on_device.
                throw std::runtime_error("busy");
            };
        const auto result = sw::GroupExplorerIcons(GroupRequestFor(folder, {"a.svg", "b.svg", "c.svg"}, "g", false), hooks);
        EXPECT_EQ(result.error, std::errc::no_space_on_device);
        if (!folderStays) {
            EXPECT_EQ(result.status, GroupStatus::Failed);
            EXPECT_EQ(Picture(folder.Text()), before);
            continue;
        }
        EXPECT_EQ(result.status, GroupStatus::NotFullyUndone);
        ASSERT_EQ(result.failures.size(), 1u);
        // An empty source marks an entry about the folder itself; only the destination says what
        // was left behind.
        EXPECT_TRUE(result.failures[0].source.empty());
        EXPECT_EQ(result.failures[0].destination, folder.PathOf("g"));
        EXPECT_EQ(result.rollbackError, std::errc::io_error);
        // The copies are removed even though removing their folder then fails.
        EXPECT_TRUE(Picture(folder.PathOf("g")).empty());
        fs::remove(folder.PathOf("g"));
    }
}

TEST(ExplorerDeleteFolder, Outcomes)
{
    ScratchFolder folder;
    for (const char* name : {"empty", "hidden", "gone-later"})
        fs::create_directory(folder.PathOf(name));
    // A zero-length dot file is enough to make a folder count as not empty.
    folder.Write("hidden/.keep", "");
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    const auto empty = FolderTarget(source, folder.PathOf("empty"));
    const auto hidden = FolderTarget(source, folder.PathOf("hidden"));
    // The entry leading to the parent folder is built by hand as a target, to show that it is
    // refused as NotEligible.
    sw::IconExplorerResolvedFileOperationTarget parent;
    parent.generation = source.generation;
    parent.source = source;
    parent.entry = *sw::MakeExplorerParentEntry(source, source.generation).entry;
    parent.folderIdentity = parent.entry.folderIdentity;

    EXPECT_EQ(sw::DeleteExplorerFolderTransaction(hidden, {}).status, DeleteStatus::NotEmpty);
    EXPECT_EQ(sw::DeleteExplorerFolderTransaction(parent, {}).status, DeleteStatus::NotEligible);
    // Preparation answers Deleted when nothing stands in the way, yet removes nothing, as the next
    // check shows. Callers must not read that status from this step as proof that the folder is
    // gone.
    EXPECT_EQ(sw::PrepareExplorerFolderDelete(empty, {}).status, DeleteStatus::Deleted);
    EXPECT_TRUE(fs::exists(folder.PathOf("empty")));

    // The folder changes between the preparation and the removal.
    sw::IconExplorerDeleteFolderHooks changing;
    int checks = 0;
    changing.verifyTarget = [&](const sw::IconExplorerResolvedFileOperationTarget& target) {
        // The first check is the real one and passes; later ones return false without looking.
        // Getting FolderChanged therefore shows that the target is verified again after the
        // preparation.
        return ++checks == 1 && sw::VerifyFileOperationTarget(target);
    };
    EXPECT_EQ(sw::DeleteExplorerFolderTransaction(empty, changing).status, DeleteStatus::FolderChanged);
    EXPECT_TRUE(fs::exists(folder.PathOf("empty")));

    // A file arrives after the probe: the removal itself says not empty.
    sw::IconExplorerDeleteFolderHooks racing;
    racing.folderContentsState = [&](const std::string& path, std::error_code& error) {
        // The probe has to run before the file is written, so that it reports the folder as it was
        // and only the removal meets late.svg.
        const auto state = sw::ProbeExplorerFolderContents(path, error);
        folder.Write("empty/late.svg", "<svg/>");
        return state;
    };
    EXPECT_EQ(sw::DeleteExplorerFolderTransaction(empty, racing).status, DeleteStatus::NotEmpty);
    fs::remove(folder.PathOf("empty/late.svg"));

    // The target made at the start is still accepted although a file has come and gone in the
    // folder since: changed contents do not make it stale, unlike the replaced folder below.
    EXPECT_EQ(sw::DeleteExplorerFolderTransaction(empty, {}).status, DeleteStatus::Deleted);
    EXPECT_FALSE(fs::exists(folder.PathOf("empty")));

    // Replaced by another folder of the same name since it was listed (made
    // while the first still exists, so that it cannot take over its inode).
    const auto stale = FolderTarget(source, folder.PathOf("gone-later"));
    fs::create_directory(folder.PathOf("newcomer"));
    fs::remove(folder.PathOf("gone-later"));
    fs::rename(folder.PathOf("newcomer"), folder.PathOf("gone-later"));
    EXPECT_EQ(sw::DeleteExplorerFolderTransaction(stale, {}).status, DeleteStatus::FolderChanged);
    EXPECT_TRUE(fs::exists(folder.PathOf("gone-later")));
}

// Runs the probe and then the removal on the same path, row by row. "empty" must stay the last
// row: its removal succeeds, and "link" points to it, so the link's row needs it still in place.
// Both steps answer not_a_directory for the link, so neither follows it.
TEST(ExplorerFolderSteps, ContentsProbeAndRemoval)
{
    ScratchFolder folder;
    fs::create_directory(folder.PathOf("empty"));
    fs::create_directory(folder.PathOf("dotted"));
    folder.Write("dotted/.hidden", "x");
    folder.WriteIcon("file.svg");
    fs::create_directory_symlink(folder.PathOf("empty"), folder.PathOf("link"));
    using State = sw::IconExplorerFolderContentsState;
    const struct {
        const char* name;
        State state;
        std::errc error;  // for Failed
        std::errc removeError;  // the removal step's error; {} for success
    } cases[] = {
        {"dotted", State::NotEmpty, {}, std::errc::directory_not_empty},
        {"file.svg", State::Failed, std::errc::not_a_directory, std::errc::not_a_directory},
        {"link", State::Failed, std::errc::not_a_directory, std::errc::not_a_directory},
        {"missing", State::Failed, std::errc::no_such_file_or_directory, std::errc::no_such_file_or_directory},
        {"empty", State::Empty, {}, {}},
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_EQ(sw::ProbeExplorerFolderContents(folder.PathOf(c.name), error), c.state) << c.name;
        if (c.state == State::Failed) {
            EXPECT_EQ(error, c.error) << c.name << ": " << error.message();
        } else {
            EXPECT_FALSE(error) << c.name;
        }
        // Clears what the probe left, so that the error compared below can only come from the
        // removal.
        error.clear();
        const bool removed = sw::RemoveExplorerDirectory(folder.PathOf(c.name), error);
        // A zero errc in the table means that the removal should succeed, which holds for "empty"
        // alone.
        EXPECT_EQ(removed, c.removeError == std::errc{}) << c.name;
        if (!removed) {
            EXPECT_EQ(error, c.removeError) << c.name << ": " << error.message();
        }
    }
    EXPECT_FALSE(fs::exists(folder.PathOf("empty")));
    EXPECT_TRUE(fs::exists(folder.PathOf("dotted/.hidden")));
    EXPECT_TRUE(fs::exists(folder.PathOf("file.svg")));
    // The link's target is gone by now, so fs::exists, which follows links, would report false
    // here; is_symlink looks at the link itself.
    EXPECT_TRUE(fs::is_symlink(folder.PathOf("link")));
}

}  // namespace
