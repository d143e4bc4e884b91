// An in-place batch killed (SIGKILL) at every step of its commit, in a child
// process, then recovered as the editor's next start does (from the records
// in its data folder: a start on another folder or on none) or as the
// opening of the batch's own folder does. Every icon must then hold its old
// bytes or its planned bytes, all of them the same way, with no hidden file
// or record left, and one report that says which, with the count.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchSelection.h"
#include "editor/controllers/explorer/ExplorerBatchJournal.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "explorer/operations/ExplorerRecoveryText.h"
#include "explorer/ui/BatchOutcomeTexts.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using Status = IconExplorerBatchStatus;

constexpr int kIcons = 4;

std::string Spaced(int n)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n\n    <path   d=\"M 2.000 " +
           std::to_string(n) + ".000 L 20.000 2.000\"   fill=\"#FF0000\" stroke=\"#000000\"/>\n\n</svg>";
}

std::string Name(int i) { return "icon" + std::to_string(i) + ".svg"; }

class ExplorerBatchJournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-batch-journal-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_icons = m_root / "icons";
        m_records = m_root / "records";
        fs::create_directories(m_icons);
        SetExplorerOperationRecordsFolder(m_records.string());
        SetBatchCommitJournalFactory(MakeExplorerBatchJournal);
        (void)TakeExplorerRecoveryReports();
    }

    void TearDown() override
    {
        SetBatchCommitJournalFactory({});
        SetExplorerOperationRecordsFolder({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    wxString WxPath(int i) const { return wxString::FromUTF8((m_icons / Name(i)).string()); }

    void WriteOriginals() const
    {
        for (const auto& entry : fs::directory_iterator(m_icons))
            fs::remove(entry.path());
        for (int i = 1; i <= kIcons; ++i)
            std::ofstream(m_icons / Name(i), std::ios::binary) << Spaced(i);
    }

    std::string Read(int i) const
    {
        std::ifstream in(m_icons / Name(i), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    IconExplorerBatchPlan Plan(IconExplorerBatchOperation operation = IconExplorerBatchOperation::OptimizeSvgFiles,
                               IconExplorerBatchOptions options = SvgBatchOptimizeOptions{}) const
    {
        const IconExplorerBatchEngine engine;
        std::vector<wxString> paths;
        for (int i = 1; i <= kIcons; ++i)
            paths.push_back(WxPath(i));
        IconExplorerBatchRequest request;
        request.operation = operation;
        request.options = std::move(options);
        auto selection = ReadBatchSelection(engine, paths, {}, 5, 6, nullptr);
        EXPECT_TRUE(selection);
        request.selection = *selection;
        IconExplorerBatchPlan plan = engine.PlanModifyingBatch(request);
        EXPECT_EQ(plan.status, Status::planned);
        EXPECT_EQ(plan.changedCount, static_cast<std::uint64_t>(kIcons));
        return plan;
    }

    static std::vector<std::string> Names(const fs::path& folder)
    {
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        return names;
    }

    std::vector<std::string> Hidden() const
    {
        std::vector<std::string> hidden;
        for (const std::string& name : Names(m_icons))
            if (name.front() == '.')
                hidden.push_back(name);
        return hidden;
    }

    // Kills the plan's commit at each of its steps in turn and recovers it.
    void KilledAtEveryStep(const IconExplorerBatchPlan& plan, const std::string& title);

    fs::path m_root;
    fs::path m_icons;
    fs::path m_records;
};

// Runs the commit in a child that kills itself as its step `killAt` begins
// (stage writes, second names, swaps and removals are steps); the child's
// exit status, 0 when it completed.
int CommitKilledAt(const IconExplorerBatchPlan& plan, int killAt)
{
    const pid_t child = fork();
    if (child == 0) {
        int steps = 0;
        auto step = [&steps, killAt] {
            if (++steps == killAt)
                ::raise(SIGKILL);
        };
        IconExplorerBatchHooks hooks;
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
        const IconExplorerBatchEngine engine(std::move(hooks));
        const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
        _exit(result.status == Status::completed || result.status == Status::completed_with_diagnostics ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Every in-place batch commits through the same journal, each with its own
// transform.
TEST_F(ExplorerBatchJournalTest, KilledAtEveryStepIsFinishedOrRolledBackWhole)
{
    using Op = IconExplorerBatchOperation;
    IconExplorerBatchResizeOptions resize;
    resize.width = 48;
    resize.height = 48;
    IconExplorerBatchAdjustColorsOptions invert;
    invert.adjustment = 4;
    IconExplorerBatchPaletteOptions palette;
    palette.colors = {Colour(0, 0, 255, 255)};
    palette.paletteName = "Blue";
    IconExplorerBatchStrokeOptions stroke;
    stroke.strokeWidth = 3.0f;
    stroke.color = Colour(0, 128, 0, 255);
    IconExplorerBatchReplaceColorsOptions replace;
    replace.sourceColor = Colour(255, 0, 0, 255);
    replace.replacementColor = Colour(0, 255, 0, 255);
    IconExplorerBatchGeometryOptions rotate;
    rotate.action = 3;
    IconExplorerBatchAutoGradientOptions gradient;
    const struct {
        IconExplorerBatchOperation operation;
        IconExplorerBatchOptions options;
        const char* title;
    } batches[] = {
        {Op::OptimizeSvgFiles, SvgBatchOptimizeOptions{}, "Optimize SVG Files"},
        {Op::ResizeIcons, resize, "Resize Icons"},
        {Op::AdjustColors, invert, "Adjust Icon Colors"},
        {Op::ApplyPalette, palette, nullptr},
        {Op::ChangeLineStroke, stroke, nullptr},
        {Op::ReplaceColors, replace, nullptr},
        {Op::ConvertToCurrentColor, IconExplorerBatchCurrentColorOptions{}, nullptr},
        {Op::RotateFlip, rotate, nullptr},
        {Op::ApplyAutoGradient, gradient, nullptr},
    };
    for (const auto& batch : batches) {
        const std::string title =
            batch.title ? std::string(batch.title)
                        : ExplorerBatchOperationTitle(static_cast<std::int32_t>(batch.operation)).utf8_string();
        SCOPED_TRACE(title);
        WriteOriginals();
        KilledAtEveryStep(Plan(batch.operation, batch.options), title);
    }
}

void ExplorerBatchJournalTest::KilledAtEveryStep(const IconExplorerBatchPlan& plan, const std::string& title)
{
    const std::string folder = m_icons.string();
    // The two ways a later start finds the run: the records of the data
    // folder, and the batch's own folder when it is opened.
    for (const bool fromRecords : {true, false}) {
        for (int killAt = 1;; ++killAt) {
            SCOPED_TRACE(testing::Message() << (fromRecords ? "records" : "folder") << ", killed at " << killAt);
            WriteOriginals();
            const int exit = CommitKilledAt(plan, killAt);
            if (exit == 0) {
                // Four stages, second names, swaps and removals.
                EXPECT_GT(killAt, 4 * kIcons);
                EXPECT_TRUE(Hidden().empty());
                EXPECT_TRUE(Names(m_records).empty());
                break;
            }
            ASSERT_EQ(exit, 128 + SIGKILL);
            EXPECT_FALSE(Hidden().empty()) << "the killed run leaves its journal";
            EXPECT_EQ(Names(m_records).size(), 1u) << "and its record";

            const IconExplorerRecoveryResult recovered = fromRecords
                                                             ? RecoverRecordedExplorerOperations(m_records.string())
                                                             : RecoverExplorerFolderOperations(folder);
            EXPECT_FALSE(recovered.error) << recovered.error.message();
            const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
            ASSERT_EQ(reports.size(), 1u);
            const IconExplorerRecoveryReport& report = reports.front();
            EXPECT_TRUE(report.problems.empty());
            EXPECT_EQ(report.operation, "batch " + title);

            // Killed while staging it is rolled back; from the first swap on,
            // every file being staged and checked, it is finished.
            const bool finished = killAt > kIcons;
            for (int i = 1; i <= kIcons; ++i)
                EXPECT_EQ(Read(i), finished ? plan.planItems[static_cast<std::size_t>(i - 1)].output : Spaced(i))
                    << Name(i) << " ends as the others do";
            EXPECT_EQ(report.outcome,
                      finished ? IconExplorerRecoveryOutcome::Finished : IconExplorerRecoveryOutcome::RolledBack);
            EXPECT_EQ((finished ? report.finished : report.restored).size(), static_cast<std::size_t>(kIcons));
            EXPECT_TRUE(Hidden().empty()) << Hidden().front();
            EXPECT_TRUE(fromRecords ? Names(m_records).empty() : true);

            const std::string text = FormatExplorerRecoveryMessage(reports);
            EXPECT_NE(text.find("The batch " + title + " in " + folder + " was cut short and has been " +
                                (finished ? "finished." : "rolled back.")),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("4 files: icon1.svg, icon2.svg, icon3.svg and icon4.svg."), std::string::npos) << text;
            // A later start has nothing more to do.
            (void)RecoverRecordedExplorerOperations(m_records.string());
            EXPECT_TRUE(Names(m_records).empty());
            EXPECT_TRUE(TakeExplorerRecoveryReports().empty());
        }
    }
}

// A person's change to an icon between the kill and the next start: the
// icon keeps it whatever the others do, the old bytes the batch still held
// of it (under the second name) take a visible name beside it, and the
// others end as they would without it: finished from the first swap on,
// put back while staging. Nothing hidden and no record stays, and the one
// report names the icon and the copy, so that a later start has nothing
// to do or tell.
TEST_F(ExplorerBatchJournalTest, AnIconChangedAfterTheKillKeepsTheChangeAndTheRestEndsAsPlanned)
{
    const std::string mine = "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- mine --></svg>";
    enum class Change { Rewritten, EditedInPlace, Removed };
    const struct {
        Change change;
        const char* what;
    } changes[] = {
        {Change::Rewritten, "saved over by a new file"},
        {Change::EditedInPlace, "written where it lies"},
        {Change::Removed, "removed"},
    };
    WriteOriginals();
    const IconExplorerBatchPlan plan = Plan();
    // The changed icon is the second: one swap before it, two after.
    const int changed = 2;
    const fs::path path = m_icons / Name(changed);
    const fs::path copy = m_icons / "icon2 (before batch).svg";
    // Steps: four stages, then per icon a second name, a swap and the
    // removal of the staged name (which the swap gave the old file), then
    // the removal of each second name.
    const int secondNameOfChanged = kIcons + 3 * (changed - 1) + 1;
    const int swapOfChanged = secondNameOfChanged + 1;
    const int removalOfChanged = 4 * kIcons + changed;
    for (const auto& change : changes) {
        for (const bool fromRecords : {true, false}) {
            for (int killAt = 1;; ++killAt) {
                SCOPED_TRACE(testing::Message() << change.what << ", " << (fromRecords ? "records" : "folder")
                                                << ", killed at " << killAt);
                WriteOriginals();
                const int exit = CommitKilledAt(plan, killAt);
                if (exit == 0)
                    break;
                ASSERT_EQ(exit, 128 + SIGKILL);
                switch (change.change) {
                case Change::Rewritten: {
                    const fs::path fresh = m_icons / "saved.tmp";
                    std::ofstream(fresh, std::ios::binary) << mine;
                    fs::rename(fresh, path);
                    break;
                }
                case Change::EditedInPlace:
                    std::ofstream(path, std::ios::binary | std::ios::trunc) << mine;
                    break;
                case Change::Removed:
                    fs::remove(path);
                    break;
                }
                (void)(fromRecords ? RecoverRecordedExplorerOperations(m_records.string())
                                   : RecoverExplorerFolderOperations(m_icons.string()));
                const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
                ASSERT_EQ(reports.size(), 1u);
                const IconExplorerRecoveryReport& report = reports.front();
                const bool finished = killAt > kIcons;
                EXPECT_TRUE(report.problems.empty()) << report.problems.front().reason;
                EXPECT_FALSE(report.journalKept);
                EXPECT_EQ(report.outcome,
                          finished ? IconExplorerRecoveryOutcome::Finished : IconExplorerRecoveryOutcome::RolledBack);
                EXPECT_EQ((finished ? report.finished : report.restored).size(), static_cast<std::size_t>(kIcons - 1));
                for (int i = 1; i <= kIcons; ++i)
                    if (i != changed) {
                        EXPECT_EQ(Read(i), finished ? plan.planItems[static_cast<std::size_t>(i - 1)].output
                                                    : Spaced(i))
                            << Name(i);
                    }
                if (change.change == Change::Removed)
                    EXPECT_FALSE(fs::exists(path));
                else
                    EXPECT_EQ(Read(changed), mine);
                // The batch held the old file under a second name from its
                // link to that name's removal; an edit made in that very
                // file while it was still in place leaves no old bytes.
                const bool secondName = killAt > secondNameOfChanged && killAt <= removalOfChanged;
                const bool sameFile = change.change == Change::EditedInPlace && killAt <= swapOfChanged;
                const bool copied = secondName && !sameFile;
                EXPECT_EQ(fs::exists(copy), copied);
                if (copied) {
                    std::ifstream in(copy, std::ios::binary);
                    std::stringstream bytes;
                    bytes << in.rdbuf();
                    EXPECT_EQ(bytes.str(), Spaced(changed));
                    fs::remove(copy);
                }
                EXPECT_TRUE(Hidden().empty()) << Hidden().front();
                ASSERT_EQ(report.kept.size(), 1u);
                EXPECT_EQ(report.kept.front().name, Name(changed));
                const std::string text = FormatExplorerRecoveryMessage(reports);
                EXPECT_NE(text.find(finished ? "has been finished." : "has been rolled back."), std::string::npos)
                    << text;
                EXPECT_EQ(text.find("icon2 (before batch).svg") != std::string::npos, copied) << text;
                EXPECT_EQ(text.find("was kept, so that"), std::string::npos) << text;
                // Told once: the next start finds nothing.
                (void)RecoverRecordedExplorerOperations(m_records.string());
                EXPECT_TRUE(Names(m_records).empty());
                EXPECT_TRUE(TakeExplorerRecoveryReports().empty());
            }
        }
    }
}

// A run that ends by itself, completed or rolled back by its own failure,
// leaves neither journal nor record.
TEST_F(ExplorerBatchJournalTest, ARunThatEndsLeavesNoJournal)
{
    WriteOriginals();
    const IconExplorerBatchPlan plan = Plan();
    for (const bool failSecondSwap : {false, true}) {
        SCOPED_TRACE(failSecondSwap);
        WriteOriginals();
        int swaps = 0;
        IconExplorerBatchHooks hooks;
        hooks.exchangeFiles = [&](const wxString& a, const wxString& b, std::error_code& e) {
            if (failSecondSwap && ++swaps == 2) {
                e = std::make_error_code(std::errc::io_error);
                return false;
            }
            return DefaultBatchExchangeFiles(a, b, e);
        };
        const IconExplorerBatchEngine engine(std::move(hooks));
        const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
        EXPECT_EQ(result.status, failSecondSwap ? Status::failed : Status::completed);
        EXPECT_EQ(Read(1), failSecondSwap ? Spaced(1) : plan.planItems[0].output);
        EXPECT_TRUE(Hidden().empty()) << Hidden().front();
        EXPECT_TRUE(Names(m_records).empty());
    }
}

// The commit waits on a progress window's events, in which a request may
// open the batch's folder: the recovery that opening runs leaves the
// journal of this process's batch under way alone.
TEST_F(ExplorerBatchJournalTest, ARecoveryWhileTheBatchRunsLeavesItsJournalAlone)
{
    WriteOriginals();
    const IconExplorerBatchPlan plan = Plan();
    int swaps = 0;
    std::vector<IconExplorerRecoveryReport> during;
    IconExplorerBatchHooks hooks;
    hooks.exchangeFiles = [&](const wxString& a, const wxString& b, std::error_code& e) {
        if (++swaps == 2) {
            (void)RecoverExplorerFolderOperations(m_icons.string());
            (void)RecoverRecordedExplorerOperations(m_records.string());
            during = TakeExplorerRecoveryReports();
        }
        return DefaultBatchExchangeFiles(a, b, e);
    };
    const IconExplorerBatchEngine engine(std::move(hooks));
    const auto result = engine.CommitModifyingBatch(plan, plan.planId, {});
    EXPECT_EQ(result.status, Status::completed);
    EXPECT_TRUE(during.empty());
    for (int i = 1; i <= kIcons; ++i)
        EXPECT_EQ(Read(i), plan.planItems[static_cast<std::size_t>(i - 1)].output) << Name(i);
    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
    EXPECT_TRUE(Names(m_records).empty());
}

}  // namespace
}  // namespace sw
