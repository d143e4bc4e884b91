// Copy plans, paste and duplicate on small real folders: the names copies
// get, what the plans refuse, and what the executor leaves behind when a
// step fails or another program changes the folder while it works.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerCopyTransactions.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::FileTarget;
using ops_test::FileTargets;
using ops_test::Picture;
using ops_test::PinnedSource;
using ops_test::ScratchFolder;
using Status = sw::IconExplorerFileOperationStatus;

// Keeps the order of the plan's entries, so comparing the result with a list checks the sorting as
// well as the names.
std::vector<std::string> DestinationNames(const sw::IconExplorerCopyPlan& plan)
{
    std::vector<std::string> names;
    for (const sw::IconExplorerCopyPlanEntry& entry : plan.entries)
        names.push_back(fs::path(entry.destination).filename().string());
    return names;
}

TEST(ExplorerCopyPlan, PasteNames)
{
    // Shared by all the cases, which works because they only make plans and write nothing here.
    ScratchFolder from;
    from.WriteIcon("star.svg");
    from.WriteIcon("moon.svg");
    from.Write("notes.txt", "not an icon");
    const struct {
        const char* label;
        std::vector<std::string> taken;  // in the destination first
        bool intoOwnFolder;
        std::vector<std::string> sources;
        std::vector<std::string> expected;
        // Sources that get no entry, whether unusable or repeated: star.svg given twice is 2
        // requested, 1 entry and 1 skipped.
        std::uint64_t skipped;
    } cases[] = {
        {"own name where free", {}, false, {"star.svg"}, {"star.svg"}, 0},
        {"into its own folder", {}, true, {"star.svg"}, {"star-copy.svg"}, 0},
        {"next free copy name", {"star.svg", "star-copy.svg"}, false, {"star.svg"}, {"star-copy-2.svg"}, 0},
        {"the same file twice", {}, false, {"star.svg", "star.svg"}, {"star.svg"}, 1},
        {"unusable paths skipped", {}, false, {"notes.txt", "gone.svg", "star.svg"}, {"star.svg"}, 2},
        {"sorted by key", {}, false, {"star.svg", "moon.svg"}, {"moon.svg", "star.svg"}, 0},
    };
    for (const auto& c : cases) {
        ScratchFolder fresh;
        // For the own-folder case the destination is the source folder, so star.svg is already
        // taken by the source itself and the plan must turn to star-copy.svg. The "taken" names go
        // into "fresh" and have no effect in that case.
        const ScratchFolder& destination = c.intoOwnFolder ? from : fresh;
        for (const std::string& name : c.taken)
            fresh.WriteIcon(name);
        std::vector<std::string> sources;
        for (const std::string& name : c.sources)
            sources.push_back(from.PathOf(name));
        const sw::IconExplorerCopyPlan plan = sw::PlanExplorerPaste(destination.Text(), sources, {});
        // Completed on a plan means that it can be carried out, even if some sources were skipped
        // along the way.
        EXPECT_EQ(plan.status, Status::Completed) << c.label;
        EXPECT_EQ(DestinationNames(plan), c.expected) << c.label;
        // The requested count includes the skipped sources, so it is compared with the input and
        // not with the number of entries.
        EXPECT_EQ(plan.requestedCount, c.sources.size()) << c.label;
        EXPECT_EQ(plan.skippedCount, c.skipped) << c.label;
        // Pasting a file into its own folder gives it a copy name but is still a paste; the mark
        // belongs to PlanExplorerDuplicate.
        EXPECT_EQ(plan.duplicate, 0u);
    }
}

TEST(ExplorerCopyPlan, FiftyCopiesTaken)
{
    ScratchFolder folder;
    folder.WriteIcon("star.svg");
    folder.WriteIcon("star-copy.svg");
    // With star-copy.svg this makes fifty taken copy names, the numbered ones running from 2 to 50
    // as there is no "-copy-1".
    for (int n = 2; n <= 50; ++n)
        folder.WriteIcon("star-copy-" + std::to_string(n) + ".svg");
    int asked = 0;
    sw::IconExplorerFileOperationHooks hooks;
    // Counts the lookups and then answers from the real folder, so the test sees how many names
    // were tried as well as which one was chosen.
    hooks.exists = [&](const std::string& path, std::error_code& error) {
        ++asked;
        return sw::ExplorerItemExists(path, error);
    };
    const auto pasted = sw::PlanExplorerPaste(folder.Text(), {folder.PathOf("star.svg")}, hooks);
    EXPECT_EQ(DestinationNames(pasted), std::vector<std::string>{"star-copy-51.svg"});
    // star.svg, star-copy.svg, the 49 names from -2 to -50 and the free -51 make 1 + 1 + 49 + 1 =
    // 52.
    EXPECT_EQ(asked, 52);  // star.svg itself first
    asked = 0;
    const auto target = FileTarget(PinnedSource(folder.Text()), folder.PathOf("star.svg"));
    const auto duplicated = sw::PlanExplorerDuplicate({target}, hooks);
    EXPECT_EQ(DestinationNames(duplicated), std::vector<std::string>{"star-copy-51.svg"});
    // One fewer than for the paste: a duplicate can never keep its own name, so the search starts
    // at star-copy.svg.
    EXPECT_EQ(asked, 51);
    EXPECT_EQ(duplicated.duplicate, 1u);
}

TEST(ExplorerCopyPlan, Refusals)
{
    ScratchFolder folder;
    folder.WriteIcon("star.svg");
    const sw::IconExplorerSource source = PinnedSource(folder.Text());
    const auto star = FileTarget(source, folder.PathOf("star.svg"));
    EXPECT_EQ(sw::PlanExplorerDuplicate({}, {}).status, Status::NoEligibleSelection);
    // Unlike a paste, which skips a repeated file, a duplicate refuses the whole selection when
    // one target appears twice.
    EXPECT_EQ(sw::PlanExplorerDuplicate({star, star}, {}).status, Status::StaleSelection);
    // Missing sources are skipped one by one, and a plan with none left is refused, not returned
    // as an empty success.
    EXPECT_EQ(sw::PlanExplorerPaste(folder.Text(), {folder.PathOf("gone.svg")}, {}).status,
              Status::NoEligibleSelection);

    std::string resolved;
    std::string key;
    std::error_code error;
    EXPECT_FALSE(sw::ResolveExplorerDestinationFolder("relative/folder", resolved, key, error));
    EXPECT_EQ(error, std::errc::invalid_argument);
    // Cleared so that the check after the next call sees what that call reports and not the
    // earlier invalid_argument.
    error.clear();
    // A path that exists but is no folder gives false with no error set, so callers must look at
    // the returned value and not at the error alone.
    EXPECT_FALSE(sw::ResolveExplorerDestinationFolder(folder.PathOf("star.svg"), resolved, key, error));
    EXPECT_FALSE(error);
    // The root keeps its slash, while the trailing slash of any other folder is dropped, as the
    // next case shows.
    EXPECT_TRUE(sw::ResolveExplorerDestinationFolder("/", resolved, key, error));
    EXPECT_EQ(resolved, "/");
    EXPECT_TRUE(sw::ResolveExplorerDestinationFolder(folder.Text() + "/", resolved, key, error));
    EXPECT_EQ(resolved, folder.Text());
    const auto intoFile = sw::PlanExplorerPaste(folder.PathOf("star.svg"), {folder.PathOf("star.svg")}, {});
    EXPECT_EQ(intoFile.status, Status::InvalidDestination);

    // The group plan keeps names: a taken one stops it.
    fs::create_directory(folder.PathOf("group"));
    folder.WriteIcon("group/star.svg");
    sw::IconExplorerDragSourceSnapshot snapshot;
    // Asserted because the rest of the test uses this snapshot.
    ASSERT_TRUE(sw::CaptureExplorerSourceSnapshot(folder.PathOf("star.svg"), snapshot, error));
    const std::string groupKey = sw::MakeExplorerPathKey(folder.PathOf("group"));
    EXPECT_EQ(sw::PlanExplorerGroupCopy(folder.PathOf("group"), {snapshot}, groupKey, {}).status,
              Status::DestinationExists);
    EXPECT_EQ(sw::PlanExplorerGroupCopy(folder.PathOf("group"), {}, groupKey, {}).status,
              Status::NoEligibleSelection);
    // An empty folder rules out a taken name, so the refusal below can only come from the repeated
    // snapshot.
    fs::create_directory(folder.PathOf("empty"));
    EXPECT_EQ(sw::PlanExplorerGroupCopy(folder.PathOf("empty"), {snapshot, snapshot},
                                        sw::MakeExplorerPathKey(folder.PathOf("empty")), {})
                  .status,
              Status::StaleSelection);
    // The key does not belong to the folder given. star.svg is taken in this folder as well, so
    // the status also shows that the key mismatch is reported ahead of the name clash.
    EXPECT_EQ(sw::PlanExplorerGroupCopy(folder.PathOf("group"), {snapshot}, "/elsewhere", {}).status,
              Status::InvalidDestination);

    // A snapshot no longer holds once the file's size changed.
    EXPECT_TRUE(sw::VerifyExplorerSourceSnapshot(snapshot, error));
    // The new text has another length, so the change is visible without relying on the file's time
    // stamp.
    folder.Write("star.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/><!-- longer now -->");
    EXPECT_FALSE(sw::VerifyExplorerSourceSnapshot(snapshot, error));
}

TEST(ExplorerCopyPlan, TwoSourcesOneNameGetTwoDestinations)
{
    ScratchFolder a;
    ScratchFolder b;
    // Empty when the plan is made, so a look at the disk finds star.svg free for both sources; the
    // plan must also remember the names it has already given out.
    ScratchFolder into;
    a.WriteIcon("star.svg");
    b.Write("star.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>other star</title></svg>");
    const auto plan = sw::PlanExplorerPaste(into.Text(), {a.PathOf("star.svg"), b.PathOf("star.svg")}, {});
    ASSERT_EQ(plan.status, Status::Completed);
    ASSERT_EQ(plan.entries.size(), 2u);
    // Compares the keys and not the paths, as two spellings of one name could differ as text and
    // still mean the same file.
    EXPECT_NE(plan.entries[0].destinationKey, plan.entries[1].destinationKey);
    const auto result = sw::ExecuteExplorerCopyMove(plan, {});
    ASSERT_EQ(result.status, Status::Completed);
    // Two files on disk show that the second copy did not replace the first.
    const auto after = Picture(into.Text());
    ASSERT_EQ(after.size(), 2u) << ops_test::Describe(after);
}

TEST(ExplorerPaste, CopiesAndPlanOnly)
{
    ScratchFolder from;
    ScratchFolder into;
    from.WriteIcon("star.svg");
    from.WriteIcon("moon.svg");
    // Includes the inodes, so the later comparison would also notice a source that was replaced by
    // an identical file.
    const auto sourcesBefore = Picture(from.Text());
    const std::vector<std::string> sources{from.PathOf("star.svg"), from.PathOf("moon.svg")};
    // With the plan-only flag the same call stops after planning: the status and entries are
    // filled in, and the folder must stay empty.
    const auto planned = sw::PasteExplorerFiles(into.Text(), sources, true, {});
    EXPECT_TRUE(planned.planOnly);
    EXPECT_EQ(planned.status, Status::Completed);
    EXPECT_EQ(planned.plan.entries.size(), 2u);
    EXPECT_TRUE(Picture(into.Text()).empty());

    const auto pasted = sw::PasteExplorerFiles(into.Text(), sources, false, {});
    ASSERT_EQ(pasted.status, Status::Completed);
    EXPECT_EQ(pasted.committedCount, 2u);
    EXPECT_EQ(pasted.destinationCount, 2u);
    const auto after = Picture(into.Text());
    ASSERT_EQ(after.size(), 2u) << ops_test::Describe(after);
    EXPECT_EQ(after.at("star.svg").bytes, sourcesBefore.at("star.svg").bytes);
    EXPECT_EQ(Picture(from.Text()), sourcesBefore);

    // The target comes from the source folder, so the duplicate lands beside its original and not
    // in "into".
    const auto target = FileTarget(PinnedSource(from.Text()), from.PathOf("star.svg"));
    const auto duplicated = sw::DuplicateExplorerFiles({target}, false, {});
    ASSERT_EQ(duplicated.status, Status::Completed);
    EXPECT_EQ(ops_test::ReadText(from.PathOf("star-copy.svg")), sourcesBefore.at("star.svg").bytes);
}

// Five files pasted into an empty folder with one step made to fail; the
// table says which step, and what must be left.
TEST(ExplorerCopyExecutor, FailuresRemoveWhatWasMade)
{
    const std::vector<std::string> names{"a.svg", "b.svg", "c.svg", "d.svg", "e.svg"};
    // Each fault is triggered inside one of the hooks below by comparing a call counter with the
    // position named here.
    enum class Fault {
        CopyThird,
        CommitThird,
        CommitDoneButFailed,
        VerifyThird,
        DestinationAppears,
        CommittedStays,
        ForeignAtDestination,
    };
    const struct {
        const char* label;
        Fault fault;
        Status expected;
        // Counts the files the executor removed again, staged copies and committed ones alike. A
        // failed third copy gives 3: two whole files and the partial one. A failure at a later
        // stage finds all five copies made and gives 5.
        std::uint64_t rolledBack;
        // What the operation still has at the destination. It is 1 only where a committed copy
        // cannot be removed; another program's file does not count.
        std::uint64_t destinationCount;
    } cases[] = {
        {"copy of the third fails", Fault::CopyThird, Status::FilesystemFailure, 3, 0},
        {"commit of the third fails", Fault::CommitThird, Status::FilesystemFailure, 5, 0},
        // The rename happened, only its flush failed: that copy goes too.
        {"third commit renamed but failed", Fault::CommitDoneButFailed, Status::FilesystemFailure, 5, 0},
        {"third copy fails its check", Fault::VerifyThird, Status::ValidationFailure, 5, 0},
        {"a destination appears before commit", Fault::DestinationAppears, Status::DestinationExists, 5, 0},
        {"a committed copy cannot be removed", Fault::CommittedStays, Status::RollbackFailure, 4, 1},
        {"another file replaced a committed copy", Fault::ForeignAtDestination, Status::FilesystemFailure, 4, 0},
    };
    for (const auto& c : cases) {
        ScratchFolder from;
        ScratchFolder into;
        std::vector<std::string> sources;
        for (const std::string& name : names)
            sources.push_back(from.WriteIcon(name));
        const auto sourcesBefore = Picture(from.Text());
        const std::string foreign = "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>theirs</title></svg>";
        // The counters start again for every case, so "third" refers to the third call of that
        // hook within one paste.
        int copies = 0;
        int verifies = 0;
        int moves = 0;
        sw::IconExplorerFileOperationHooks hooks;
        hooks.copy = [&](const std::string& source, const std::string& staged, std::error_code& error) {
            // The increment comes first in the condition, so the calls are counted in every case
            // and not just in this fault's.
            if (++copies == 3 && c.fault == Fault::CopyThird) {
                // A partial file of its own, then the failure.
                std::ofstream(staged, std::ios::binary) << "<svg";
                error = std::make_error_code(std::errc::no_space_on_device);
                return false;
            }
            return sw::CopyExplorerFileContent(source, staged, error);
        };
        hooks.verifyCopy = [&](const std::string& source, const std::string& staged, const std::string& destination,
                               std::error_code& error) {
            ++verifies;
            if (verifies == 3 && c.fault == Fault::VerifyThird) {
                error = std::make_error_code(std::errc::io_error);
                return false;
            }
            // Another file takes the name d.svg while the last copy is being checked, after the
            // plan had found the name free. The check itself still gives its true answer, so only
            // the name clash can stop the paste.
            if (verifies == 5 && c.fault == Fault::DestinationAppears)
                into.WriteIcon("d.svg");
            return sw::VerifyExplorerStagedCopy(source, staged, destination, error);
        };
        // The parameters hide the outer "from" folder here, but "into" still means the destination
        // folder.
        hooks.move = [&](const std::string& from, const std::string& to, std::error_code& error) {
            ++moves;
            if (moves == 3 && c.fault == Fault::CommitDoneButFailed) {
                (void)sw::MoveExplorerItem(from, to, error);
                // Overwrites the result of a real move, so the executor hears of a failure
                // although the file already has its final name. Trusting the report alone would
                // leave c.svg behind.
                error = std::make_error_code(std::errc::io_error);
                return false;
            }
            if (moves == 3 && (c.fault == Fault::CommitThird || c.fault == Fault::CommittedStays ||
                               c.fault == Fault::ForeignAtDestination)) {
                // a.svg was committed by the first move, so by the third it can be replaced. The
                // rename gives that name a different file, which the rollback must recognise as
                // not its own and leave in place.
                if (c.fault == Fault::ForeignAtDestination) {
                    into.Write("incoming.part", foreign);
                    fs::rename(into.PathOf("incoming.part"), into.PathOf("a.svg"));
                }
                error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
            return sw::MoveExplorerItem(from, to, error);
        };
        hooks.deleteFile = [&](const std::string& path, std::error_code& error) {
            // Only the final name matches, so the rollback can still remove the staged files and
            // fails on the committed b.svg alone.
            if (c.fault == Fault::CommittedStays && fs::path(path).filename() == "b.svg") {
                error = std::make_error_code(std::errc::permission_denied);
                return false;
            }
            return sw::DeleteExplorerItemFile(path, error);
        };
        const auto result = sw::PasteExplorerFiles(into.Text(), sources, false, hooks);
        EXPECT_EQ(result.status, c.expected) << c.label;
        EXPECT_EQ(result.rolledBackCount, c.rolledBack) << c.label;
        EXPECT_EQ(result.destinationCount, c.destinationCount) << c.label;
        EXPECT_EQ(Picture(from.Text()), sourcesBefore) << c.label;
        const auto after = Picture(into.Text());
        // Holds everything that may be in the folder, so a forgotten staged file fails the
        // comparison just as a missing file does.
        std::map<std::string, std::string> expected;
        // The text is read back from the disk, but the name must also appear in the picture, so
        // the case fails if the rollback removed this file.
        if (c.fault == Fault::DestinationAppears)
            expected["d.svg"] = ops_test::ReadText(into.PathOf("d.svg"));
        if (c.fault == Fault::CommittedStays) {
            expected["b.svg"] = sourcesBefore.at("b.svg").bytes;
            ASSERT_EQ(result.rollbackFailures.size(), 1u) << c.label;
            // A value of 1 marks a file that already had its final name, as opposed to a staged
            // copy that could not be removed.
            EXPECT_EQ(result.rollbackFailures[0].committed, 1u);
            EXPECT_EQ(result.rollbackFailures[0].path, into.PathOf("b.svg"));
            EXPECT_EQ(result.rollbackError, std::errc::permission_denied);
        }
        if (c.fault == Fault::ForeignAtDestination)
            expected["a.svg"] = foreign;
        // Reduced to names and bytes, because the inodes of newly written files cannot be known in
        // advance.
        std::map<std::string, std::string> got;
        for (const auto& [name, state] : after)
            got[name] = state.bytes;
        EXPECT_EQ(got, expected) << c.label << "\n" << ops_test::Describe(after);
    }
}

TEST(ExplorerCopyExecutor, DestinationTakenBeforeTheFirstCopy)
{
    ScratchFolder from;
    ScratchFolder into;
    from.WriteIcon("star.svg");
    const auto plan = sw::PlanExplorerPaste(into.Text(), {from.PathOf("star.svg")}, {});
    ASSERT_EQ(plan.status, Status::Completed);
    // Written after planning, so the plan still believes the name is free and the executor has to
    // look again for itself.
    into.Write("star.svg", "already here");
    int copies = 0;
    sw::IconExplorerFileOperationHooks hooks;
    hooks.copy = [&](const std::string& a, const std::string& b, std::error_code& error) {
        ++copies;
        return sw::CopyExplorerFileContent(a, b, error);
    };
    const auto result = sw::ExecuteExplorerCopyMove(plan, hooks);
    EXPECT_EQ(result.status, Status::DestinationExists);
    // The clash is found before any work is done: no copy is started, so there is nothing to roll
    // back.
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(Picture(into.Text()).size(), 1u);

    // A source that changed since the plan is refused the same way.
    const auto again = sw::PlanExplorerPaste(from.Text(), {from.PathOf("star.svg")}, {});
    // The plan into the file's own folder was ready to make star-copy.svg; the edit changes the
    // source's size, so it no longer matches what was planned.
    from.Write("star.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>edited meanwhile</title></svg>");
    EXPECT_EQ(sw::ExecuteExplorerCopyMove(again, {}).status, Status::StaleSelection);
    // The edited star.svg is the one file present, so the refused plan left neither a copy nor a
    // staged file.
    EXPECT_EQ(Picture(from.Text()).size(), 1u);
}

}  // namespace
