/*
 * Commits optimize batches to real files in a scratch folder and checks what the disk holds after
 * success, refusal, an injected failure, a kill, a requested stop and a rival writer. A test plans
 * three icons, then hands the plan, its id and a context to CommitModifyingBatch, which compares
 * the files with what was planned. Faults come in through the hooks the engine is built with,
 * which replace or wrap the default file steps. The step counts rest on the commit's order: the
 * stages first, then a link and a swap per icon, then the removals of the backups.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchPlanText.h"
#include "platform/FileIo.h"
#include "support/batch_engine_fixture.h"

namespace sw {
namespace {

using testing::BatchScratch;
using Category = IconExplorerBatchDiagnosticCategory;
using Status = IconExplorerBatchStatus;

// An icon with room to shrink: blank lines, runs of spaces and trailing zeros make the optimizer
// change it. The number goes into the path, so that no two icons hold the same bytes; Spaced(3)
// starts its path at "M 2.000 3.000".
std::string Spaced(int n)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n\n    <path   d=\"M 2.000 " +
           std::to_string(n) + ".000 L 20.000 2.000\"   fill=\"#FF0000\"/>\n\n</svg>";
}

// Puts icon1.svg to icon3.svg, holding Spaced(1) to Spaced(3), in the scratch folder before each
// test.
class BatchCommitTest : public BatchScratch {
protected:
    void SetUp() override
    {
        BatchScratch::SetUp();
        for (int i = 1; i <= 3; ++i)
            Write(Name(i), Spaced(i));
    }

    // Counts from 1, while plan.planItems counts from 0: icon i is planItems[i - 1].
    static std::string Name(int i) { return "icon" + std::to_string(i) + ".svg"; }

    // Reads the icons as they are on disk now and plans to optimize them, so a test that wants the
    // commit to notice a change must make it after this call. All three must come out changed, as
    // later step counts and path counts rely on it.
    IconExplorerBatchPlan Plan(const IconExplorerBatchEngine& engine)
    {
        IconExplorerBatchRequest request;
        request.operation = IconExplorerBatchOperation::OptimizeSvgFiles;
        request.options = SvgBatchOptimizeOptions{};
        auto selection = ReadBatchSelection(engine, {WxPath(Name(1)), WxPath(Name(2)), WxPath(Name(3))}, {}, 5, 6,
                                            nullptr);
        // EXPECT rather than ASSERT, as gtest's fatal checks cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(selection);
        request.selection = *selection;
        auto plan = engine.PlanModifyingBatch(request);
        EXPECT_EQ(plan.status, Status::planned);
        EXPECT_EQ(plan.changedCount, 3u);
        return plan;
    }

    // Every file in the folder but the icons themselves.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_root)) {
            const std::string name = entry.path().filename().string();
            // A search from position 0 matches at the very start or not at all. The run's hidden
            // names, such as ".icon3.svg...", start with a dot and so are listed.
            if (name.rfind("icon", 0) != 0)
                names.push_back(name);
        }
        return names;
    }

    // Both ends are included. Tests that spoil the third icon themselves ask for 1 to 2.
    void ExpectOriginals(int from, int to)
    {
        for (int i = from; i <= to; ++i)
            EXPECT_EQ(Read(Name(i)), Spaced(i)) << Name(i);
    }

    // The three icons as the plan was made from, and nothing beside them.
    void PutBackOriginals()
    {
        for (int i = 1; i <= 3; ++i)
            Write(Name(i), Spaced(i));
        // The list is complete before the first removal, so the folder is not altered while it is
        // being walked.
        for (const auto& name : Leftovers())
            std::filesystem::remove(Path(name));
    }
};

// The engine's own file-system steps, each of which calls `step` first.
IconExplorerBatchHooks HooksCallingFirst(const std::function<void()>& step)
{
    // Hooks not set here are filled in by the engine, so reads and queries go through without
    // counting as steps. `step` is copied into each hook, but whatever it captures by reference
    // must outlive the engine.
    IconExplorerBatchHooks hooks;
    // The step runs before the change it stands for: a process that ends in step n has made n - 1
    // of the changes.
    hooks.writeFile = [step](const wxString& p, const std::string& b, std::error_code& e) {
        step();
        return DefaultBatchWriteFile(p, b, e);
    };
    hooks.linkFile = [step](const wxString& a, const wxString& b, std::error_code& e) {
        step();
        return DefaultBatchLinkFile(a, b, e);
    };
    hooks.exchangeFiles = [step](const wxString& a, const wxString& b, std::error_code& e) {
        step();
        return DefaultBatchExchangeFiles(a, b, e);
    };
    hooks.removeFile = [step](const wxString& p, std::error_code& e) {
        step();
        return DefaultBatchRemoveFile(p, e);
    };
    return hooks;
}

// The plain run. The saving reported must equal the planned one, and the hidden stage and backup
// names must be gone.
TEST_F(BatchCommitTest, SuccessLeavesPlannedBytesAndNoTemporaryFiles)
{
    IconExplorerBatchEngine engine;
    const auto plan = Plan(engine);
    // The empty context has no editor document, so nothing stands in the way of the commit.
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::completed);
    EXPECT_EQ(result.paths.size(), 3u);
    EXPECT_EQ(result.committedPaths.size(), 3u);
    EXPECT_TRUE(result.recoveryPaths.empty());
    EXPECT_TRUE(result.unrecoveredPaths.empty());
    // Compared byte for byte with the plan, in the order the icons were selected.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Read(Name(i + 1)), plan.planItems[static_cast<std::size_t>(i)].output);
    EXPECT_TRUE(Leftovers().empty());
    ASSERT_TRUE(result.byteTotals);
    EXPECT_EQ(result.byteTotals->savedBytes, plan.byteTotals->savedBytes);
}

// The swap puts a newly written file under the icon's name, so the old mode has to be carried over
// to it. Owner-only access (0600) would show if the new file had kept an ordinary default mode
// such as 0644.
TEST_F(BatchCommitTest, ReplacedFilesKeepTheirPermissions)
{
    const auto privateMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::filesystem::permissions(Path(Name(2)), privateMode);
    IconExplorerBatchEngine engine;
    const auto plan = Plan(engine);
    ASSERT_EQ(engine.CommitModifyingBatch(plan, plan.planId, {}).status, Status::completed);
    EXPECT_EQ(std::filesystem::status(Path(Name(2))).permissions(), privateMode);
    EXPECT_EQ(Read(Name(2)), plan.planItems[1].output);
}

// Four ways for a plan and its approval to disagree: another id, no id, changed content under the
// old id, and a plan whose status is not planned. Each must give the same code and message and
// leave the disk alone.
TEST_F(BatchCommitTest, AlteredOrMisapprovedPlansAreStaleAndTouchNothing)
{
    IconExplorerBatchEngine engine;
    const auto plan = Plan(engine);
    std::string wrong = plan.planId;
    // Swaps the last character for one that is sure to differ: '0' becomes '1', and any other
    // character becomes '0'. The length stays the same.
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    auto altered = plan;
    // A single added space, with planId left as it was. It can be noticed only if the commit
    // checks the id against the plan's content.
    altered.planItems[1].output += " ";
    auto unplanned = plan;
    unplanned.status = Status::cancelled;

    // Each pair is a plan and the id it is approved with. The altered plan is approved with its
    // own id, so comparing those two strings alone would let it through.
    for (const auto& [candidate, approved] :
         std::vector<std::pair<IconExplorerBatchPlan, std::string>>{
             {plan, wrong}, {plan, ""}, {altered, altered.planId}, {unplanned, plan.planId}}) {
        const auto result = engine.CommitModifyingBatch(candidate, approved, {});
        EXPECT_EQ(result.status, Status::rejected);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(result.diagnostics.empty());
        EXPECT_EQ(result.diagnostics.back().code, "batch.plan.stale");
        EXPECT_EQ(result.diagnostics.back().message, "The batch plan identifier is stale or invalid");
    }
    ExpectOriginals(1, 3);
    EXPECT_TRUE(Leftovers().empty());
}

// One plan is used for every refusal, as a refused commit leaves the files as they were. The order
// matters: the context cases come while all three icons are intact, and the last two spoil the
// third.
TEST_F(BatchCommitTest, ChangedContextEditorOrInputsRejectBeforeStaging)
{
    IconExplorerBatchEngine engine;
    const auto plan = Plan(engine);

    IconExplorerBatchContext moved;
    // Differs from the default context with which the other tests commit this same kind of plan.
    moved.explorerGeneration = 99;
    auto result = engine.CommitModifyingBatch(plan, plan.planId, moved);
    EXPECT_EQ(result.status, Status::rejected);
    EXPECT_EQ(result.diagnostics.back().code, "batch.plan.explorer_changed");

    IconExplorerBatchContext editor;
    editor.hasEditorDocument = true;
    // The open document is one of the icons to be replaced, which is enough to refuse the whole
    // batch, not just that icon.
    editor.editorDocumentPath = WxPath(Name(2));
    result = engine.CommitModifyingBatch(plan, plan.planId, editor);
    EXPECT_EQ(result.status, Status::rejected);
    EXPECT_EQ(result.diagnostics.back().code, "batch.current_editor_conflict");

    // Still a readable file, but with other bytes than planned. Once it is removed below, the
    // finding changes from a changed input to an unavailable one.
    Write(Name(3), "<svg/>");
    result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::rejected);
    EXPECT_EQ(result.diagnostics.back().code, "batch.plan.input_changed");
    EXPECT_EQ(result.diagnostics.back().phase, "preflight");

    std::filesystem::remove(Path(Name(3)));
    result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.diagnostics.back().code, "batch.plan.input_unavailable");
    EXPECT_EQ(result.diagnostics.back().cause, "input_missing");
    // The third icon is left out because the test itself rewrote and then removed it.
    ExpectOriginals(1, 2);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BatchCommitTest, TemporaryNamesAndLeftoversBesideTheTarget)
{
    // The temporary name stays in the target's folder and is made of a dot, the file's name, the
    // plan id, the item's index and a suffix. Being in the same folder keeps it on the same file
    // system, which links and swaps need.
    EXPECT_EQ(MakeBatchTempPath("/a/b/icon.svg", "sw2-x", 3, ".stage"), "/a/b/.icon.svg.shapewright-sw2-x-3.stage");

    IconExplorerBatchEngine engine;
    const auto plan = Plan(engine);
    // Item indexes count from 0, so the third icon has index 2. The plan has to exist first, since
    // its id is part of the name.
    const std::string leftover = ".icon3.svg.shapewright-" + plan.planId + "-2.stage";
    Write(leftover, "someone's");
    // The first two stages are written before the third meets the taken name. The run must then
    // remove its own two stages and leave the file it did not create.
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::failed);
    EXPECT_EQ(result.diagnostics.back().code, "batch.stage.write_failed");
    EXPECT_EQ(result.diagnostics.back().message, "Unable to stage transformed SVG");
    EXPECT_EQ(Read(leftover), "someone's");
    ExpectOriginals(1, 3);
    // Exactly this one name may remain, which covers both the kept file and the two removed
    // stages.
    EXPECT_EQ(Leftovers(), std::vector<std::string>{leftover});
}

TEST_F(BatchCommitTest, RefusedStageWriteIsAPermissionFinding)
{
    IconExplorerBatchHooks hooks;
    // Fails without writing anything, so the first stage already ends the run.
    hooks.writeFile = [](const wxString&, const std::string&, std::error_code& error) {
        error = std::make_error_code(std::errc::permission_denied);
        return false;
    };
    IconExplorerBatchEngine engine(std::move(hooks));
    const auto plan = Plan(engine);
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    const auto& last = result.diagnostics.back();
    // The error code decides the category. With permission_denied the finding takes the permission
    // code, and the usual batch.stage.write_failed moves to `cause`; in the test above the same
    // failure over a taken name kept it as the code.
    EXPECT_EQ(last.category, Category::permission_denied);
    EXPECT_EQ(last.code, "batch.permission_denied");
    EXPECT_EQ(last.phase, "stage");
    EXPECT_EQ(last.cause, "batch.stage.write_failed");
}

// Covers the time between the first check of the inputs and the first swap, which needs a second
// check once staging is done.
TEST_F(BatchCommitTest, InputEditedWhileStagingIsCaught)
{
    IconExplorerBatchHooks hooks;
    int writes = 0;
    hooks.writeFile = [this, &writes](const wxString& path, const std::string& bytes, std::error_code& error) {
        // The third write is the last stage, so the first icon has already been checked and staged
        // when it changes. Write here is the fixture's helper and does not pass through the hook,
        // so it adds nothing to the count.
        if (++writes == 3)
            Write(Name(1), "<svg/>");
        return DefaultBatchWriteFile(path, bytes, error);
    };
    IconExplorerBatchEngine engine(std::move(hooks));
    const auto plan = Plan(engine);
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::rejected);
    // Not the code for a change found before staging, which is batch.plan.input_changed.
    EXPECT_EQ(result.diagnostics.back().code, "batch.plan.input_changed_before_commit");
    EXPECT_EQ(result.diagnostics.back().phase, "preflight");
    EXPECT_TRUE(Leftovers().empty());
}

// When the second swap fails, the first icon is already new, the second has its extra name, and
// the third is only staged. All of that has to be undone.
TEST_F(BatchCommitTest, FailedSecondSwapPutsTheFirstTwoBackAndLeavesTheThird)
{
    IconExplorerBatchHooks hooks;
    int swaps = 0;
    hooks.exchangeFiles = [&swaps](const wxString& from, const wxString& to, std::error_code& error) {
        // Tests for exactly 2, so any later swap, such as one that puts the first icon back, goes
        // through.
        if (++swaps == 2) {
            error = std::make_error_code(std::errc::io_error);
            return false;
        }
        return DefaultBatchExchangeFiles(from, to, error);
    };
    IconExplorerBatchEngine engine(std::move(hooks));
    const auto plan = Plan(engine);
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::failed);
    EXPECT_EQ(result.diagnostics.back().code, "batch.commit.replace_failed");
    ExpectOriginals(1, 3);
    // A run that was put back in full reports no replaced file and nothing to recover by hand.
    EXPECT_TRUE(result.paths.empty());
    EXPECT_TRUE(result.recoveryPaths.empty());
    EXPECT_TRUE(result.unrecoveredPaths.empty());
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BatchCommitTest, ABackupThatCannotBeRemovedIsReported)
{
    IconExplorerBatchHooks hooks;
    hooks.removeFile = [](const wxString& path, std::error_code& error) {
        // Refuses by suffix, so that other removals still work.
        if (path.EndsWith(".backup")) {
            error = std::make_error_code(std::errc::io_error);
            return false;
        }
        return DefaultBatchRemoveFile(path, error);
    };
    IconExplorerBatchEngine engine(std::move(hooks));
    const auto plan = Plan(engine);
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    // Not failed: all swaps were made and the icons hold their new bytes. What remains is three
    // backups, listed for the user in recoveryPaths.
    EXPECT_EQ(result.status, Status::completed_with_diagnostics);
    EXPECT_EQ(result.recoveryPaths.size(), 3u);
    EXPECT_EQ(result.diagnostics.back().code, "batch.commit.backup_cleanup_failed");
    // Each backup still holds the original it kept.
    for (std::size_t i = 0; i < result.recoveryPaths.size(); ++i)
        EXPECT_EQ(Read(std::filesystem::path(BatchPathBytes(result.recoveryPaths[i])).filename().string()),
                  Spaced(static_cast<int>(i) + 1));
}

// A plan whose items are all unchanged still commits as completed, with a saving of 0 and without
// touching a file.
TEST_F(BatchCommitTest, NothingChangedCommitsNothing)
{
    IconExplorerBatchEngine engine;
    auto plan = Plan(engine);
    for (auto& item : plan.planItems) {
        item.state = IconExplorerBatchItemState::unchanged;
        item.output.clear();
    }
    // The items were edited by hand, so the id must be made again; with the old one the commit
    // would be refused as stale.
    plan.planId = MakeBatchPlanId(plan, nullptr);
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::completed);
    ASSERT_TRUE(result.byteTotals);
    // The plan's own totals were left as planned, so the 0 cannot be a copy of them.
    EXPECT_EQ(result.byteTotals->savedBytes, 0u);
    ExpectOriginals(1, 3);
    EXPECT_TRUE(Leftovers().empty());
}

// The commit is killed before each of its file-system changes in turn; every
// icon must hold its old or its new bytes whenever it stops.
TEST_F(BatchCommitTest, KilledAtAnyStepEveryTargetHoldsOldOrNewBytes)
{
    // Planned once, in the parent. Each child gets its copy through fork, and the icons are put
    // back before each round so that the plan still matches them.
    IconExplorerBatchEngine planner;
    const auto plan = Plan(planner);
    // Has no upper bound: it ends with the first child that finishes the commit before reaching
    // step stopAt.
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        PutBackOriginals();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            auto step = [&steps, stopAt] {
                // _exit skips destructors and exit handlers, so nothing tidies the folder on the
                // way out, as with a real kill. Code 3 tells the parent that the step was reached.
                if (++steps == stopAt)
                    _exit(3);
            };
            IconExplorerBatchEngine engine(HooksCallingFirst(step));
            const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
            // The child must leave here as well; otherwise it would go on running the parent's
            // loop and the remaining tests.
            _exit(result.status == Status::completed ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal, for instance by a crash, fails here and is not taken for a
        // planned stop.
        ASSERT_TRUE(WIFEXITED(status));
        for (int i = 1; i <= 3; ++i) {
            const std::string bytes = Read(Name(i));
            // Anything else, such as an empty or half-written file, would mean that an icon was
            // changed in place.
            EXPECT_TRUE(bytes == Spaced(i) || bytes == plan.planItems[static_cast<std::size_t>(i - 1)].output)
                << Name(i);
        }
        if (WEXITSTATUS(status) != 3) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_GT(stopAt, 9);  // three stages, links, swaps and backup removals
            break;
        }
    }
}

// The process's end (SIGTERM) asked for as each of the commit's steps
// begins, in a child: the commit stops at a clean point, put back as a cancel
// does while it stages, finished once its swaps began, and the end's wait
// returns only once it has. A commit begun after the end was asked for
// writes nothing.
TEST_F(BatchCommitTest, AnEndAskedForAtAnyStepStopsTheCommitAtACleanPoint)
{
    IconExplorerBatchEngine planner;
    const auto plan = Plan(planner);
    // Three stages, then a second name and a swap per icon, then the
    // removals of the second names.
    constexpr int kStages = 3;
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE(stopAt);
        PutBackOriginals();
        // The stop stays in force for the rest of the process, so each round needs a child of its
        // own to keep it out of the parent and the later rounds.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int steps = 0;
            bool early = false;
            std::atomic<bool> awaited{false};
            std::thread waiter;
            auto step = [&] {
                // Looked at before the count, so it also runs for the steps after the stop. If the
                // wait has returned by then, it returned while the commit was still changing
                // files.
                early = early || awaited.load();
                if (++steps != stopAt)
                    return;
                StopBatchCommits();
                // The wait needs its own thread: this code runs inside the commit, and waiting
                // here would hold up the very commit being waited for.
                waiter = std::thread([&awaited] {
                    awaited = AwaitBatchCommitsStopped(std::chrono::steady_clock::now() + std::chrono::hours(1));
                });
            };
            IconExplorerBatchEngine engine(HooksCallingFirst(step));
            const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
            // The thread exists only if step stopAt was reached.
            if (waiter.joinable())
                waiter.join();
            // Code 4 means that the wait ended too soon, or that a stop was asked for and the wait
            // did not report the commits as stopped.
            if (early || (steps >= stopAt && !awaited))
                _exit(4);
            // After the end was asked for, a commit writes nothing (the
            // icons still hold the bytes it was planned from once the run
            // was put back).
            if (result.status == Status::cancelled) {
                // An unchanged step count shows that the later commit did not even try a
                // file-system change, which comparing the files alone would not tell.
                const int before = steps;
                const auto later = engine.CommitModifyingBatch(plan, plan.planId, {});
                if (later.status != Status::cancelled || steps != before)
                    _exit(5);
            }
            _exit(result.status == Status::completed ? 0 : result.status == Status::cancelled ? 3 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        // 3 stages, 3 links with 3 swaps, and 3 removals make 3 * 3 + 3 = 12 steps. Round 13 asks
        // for no stop, so its commit completes with code 0 and ends the loop.
        const bool reached = stopAt <= 3 * kStages + 3;
        if (!reached) {
            EXPECT_EQ(code, 0);
            break;
        }
        // A stop asked for while staging puts the run back (the stage being
        // written when it came is removed); from the first second name on the
        // swaps are finished.
        EXPECT_EQ(code, stopAt <= kStages ? 3 : 0);
        // Stops at steps 1 to 3 must show the old bytes, stops at steps 4 to 12 the planned ones.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(Read(Name(i)), stopAt <= kStages ? Spaced(i) : plan.planItems[static_cast<std::size_t>(i - 1)].output)
                << Name(i);
        // gtest evaluates the streamed text only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
    }
}

// Another program writes the second icon while the commit swaps, in each way
// a person's tools write, at each of the swap's steps for that icon. Every
// byte it wrote stays under the icon's name or under a visible name beside
// it, the result names the icon and does not say the batch completed, and
// no hidden name of the run is left.
TEST_F(BatchCommitTest, AWriterDuringTheSwapsKeepsEveryByteItWrote)
{
    // The ways differ in what becomes of the old file. AtomicReplace puts a new file under the
    // name, and InPlace rewrites the same file, which a hard link made earlier also shows. Delete
    // and RenameAway leave the name empty.
    enum class Writer { AtomicReplace, InPlace, Delete, RenameAway };
    enum class Moment { AfterLastCheck, BetweenLinkAndSwap, BeforeBackupRemoval };
    // No icon uses 77, and the comment at the end sets it further apart, so these bytes cannot be
    // mistaken for an original or a planned output.
    const std::string theirs = Spaced(77) + "<!-- theirs -->";
    IconExplorerBatchEngine planner;
    const auto plan = Plan(planner);
    const std::filesystem::path target = Path(Name(2));
    const wxString targetText = WxPath(Name(2));
    // Also on a file system that cannot swap two names in one step.
    for (const bool fallback : {false, true})
        for (const Writer writer : {Writer::AtomicReplace, Writer::InPlace, Writer::Delete, Writer::RenameAway}) {
            for (const Moment moment :
                 {Moment::AfterLastCheck, Moment::BetweenLinkAndSwap, Moment::BeforeBackupRemoval}) {
                SCOPED_TRACE(::testing::Message()
                             << "writer " << static_cast<int>(writer) << ", moment " << static_cast<int>(moment)
                             << (fallback ? ", no one-step swap" : ""));
                // The setting outlives this round, so it is set again in each and turned off after
                // the loops.
                swplatform::UseNameExchangeFallbackForTesting(fallback);
                PutBackOriginals();
                bool written = false;
                auto write = [&] {
                    // Writes once per round. The hooks may be called again while the run is being
                    // put back, and a second write would blur what is tested.
                    if (written)
                        return;
                    written = true;
                    switch (writer) {
                    case Writer::AtomicReplace:
                        Write("their-editor.tmp", theirs);
                        std::filesystem::rename(Path("their-editor.tmp"), target);
                        break;
                    case Writer::InPlace: {
                        std::ofstream out(target, std::ios::binary | std::ios::trunc);
                        out << theirs;
                        break;
                    }
                    case Writer::Delete:
                        std::filesystem::remove(target);
                        break;
                    case Writer::RenameAway:
                        std::filesystem::rename(target, Path("moved-away.svg"));
                        break;
                    }
                };
                IconExplorerBatchHooks hooks;
                hooks.linkFile = [&](const wxString& a, const wxString& b, std::error_code& e) {
                    // The first name given to the link step is the existing file, so this strikes
                    // just before the icon gets its second name.
                    if (moment == Moment::AfterLastCheck && a == targetText)
                        write();
                    return DefaultBatchLinkFile(a, b, e);
                };
                hooks.exchangeFiles = [&](const wxString& a, const wxString& b, std::error_code& e) {
                    // The second name given to the swap is the icon's. Its extra name has been
                    // made by now, and its new bytes are not yet in place.
                    if (moment == Moment::BetweenLinkAndSwap && b == targetText)
                        write();
                    return DefaultBatchExchangeFiles(a, b, e);
                };
                hooks.removeFile = [&](const wxString& p, std::error_code& e) {
                    // Index 1 is the second icon. Backups are removed after every swap, so all
                    // three icons are new at this moment.
                    if (moment == Moment::BeforeBackupRemoval && p.EndsWith("-1.backup"))
                        write();
                    return DefaultBatchRemoveFile(p, e);
                };
                IconExplorerBatchEngine engine(std::move(hooks));
                const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
                // Guards the round itself: if no hook had matched its path, the checks below would
                // pass judgement on an undisturbed commit.
                ASSERT_TRUE(written);
                // Failed even when every swap had been made, since the second icon no longer holds
                // what the batch gave it.
                EXPECT_EQ(result.status, Status::failed);
                bool named = false;
                for (const auto& diagnostic : result.diagnostics)
                    named = named || diagnostic.path == targetText;
                EXPECT_TRUE(named);
                // What they wrote, where a person can see it.
                if (writer == Writer::AtomicReplace || writer == Writer::InPlace) {
                    // Their bytes may be under the icon's own name or under a visible name
                    // beginning with "icon2 (kept".
                    bool kept = Read(Name(2)) == theirs;
                    for (const auto& entry : std::filesystem::directory_iterator(m_root))
                        kept = kept || (entry.path().filename().string().rfind("icon2 (kept", 0) == 0 &&
                                        Read(entry.path().filename().string()) == theirs);
                    EXPECT_TRUE(kept);
                }
                if (writer == Writer::Delete) {
                    // An icon that its owner deleted must not be brought back from a backup.
                    EXPECT_FALSE(std::filesystem::exists(target));
                }
                if (writer == Writer::RenameAway) {
                    // The moved file must still be there, and the name it left must not be filled
                    // again.
                    EXPECT_FALSE(std::filesystem::exists(target));
                    EXPECT_TRUE(std::filesystem::exists(Path("moved-away.svg")));
                }
                // The swap reached the second icon: the others are all old (the
                // run was put back) or, once every swap was made, all new.
                const bool swapped = moment == Moment::BeforeBackupRemoval;
                for (const int i : {1, 3})
                    EXPECT_EQ(Read(Name(i)),
                              swapped ? plan.planItems[static_cast<std::size_t>(i - 1)].output : Spaced(i))
                        << Name(i);
                // Visible names may stay, since they can hold the other program's bytes; hidden
                // names belong to the run.
                for (const auto& name : Leftovers())
                    EXPECT_NE(name.front(), '.') << name;
                // Removing a missing file is no error here, so this needs no test of which writer
                // ran.
                std::filesystem::remove(Path("moved-away.svg"));
            }
        }
    // Later tests in this process must get the normal swap again.
    swplatform::UseNameExchangeFallbackForTesting(false);
}

}  // namespace
}  // namespace sw
