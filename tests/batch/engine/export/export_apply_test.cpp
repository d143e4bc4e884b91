/*
 * Drives the batch export through planning and applying in a scratch folder, then compares the
 * outcome, the findings and the files left on disk. The fixture holds one request that tests
 * adjust before they plan; the plan is then applied under its own id, and a changed plan, context,
 * source or folder has to be noticed. Trouble comes in through the engine's hooks: the
 * failure-point callback is told the step and the path, and either returns false to make the step
 * fail or alters files and returns true. After a failure the destinations must hold their former
 * bytes, save where someone else edited them. Several tests run the same case with one and four
 * workers and expect equal results.
 */
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>


#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "common/raster/ExportGate.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Format = IconExplorerExportFormat;
using Outcome = IconExplorerExportOutcome;
using Point = IconExplorerExportFailurePoint;
namespace fs = std::filesystem;

// The render service given to the engines. It ignores the source path and the colour argument, so
// the picture follows from the bytes, format and sizes alone; planning and applying the same
// source can then be compared byte for byte.
bool EncodeRaster(const fs::path&, const std::string& bytes, Format format, const std::vector<std::int32_t>& sizes,
                  std::uint32_t, std::string& output, std::string& message)
{
    return EncodeBatchRaster(bytes, sw::Colour(0, 0, 0), ExportFormatName(format), sizes, output, message);
}

// Appends the badge's text to the base as an XML comment, so a change in either input shows in the
// composed text.
bool ComposeBadge(const fs::path&, const std::string& base, const fs::path&, const std::string& badge,
                  std::string& output, std::string&, std::vector<IconExplorerExportDiagnostic>&)
{
    output = base + "<!--" + badge + "-->";
    return true;
}

// Runs a command through the shell with its output discarded and returns its exit code, or -1 if
// it did not exit normally. A tool that is not installed gives the shell's 127, so a check against
// 0 fails and does not pass by accident.
int ToolStatus(const std::string& command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test starts with three sources and an empty output folder. Two sources are requested, and
// each gives a PNG at 16 and at 32 plus one ICO holding both sizes, so the default request plans 2
// * 3 = 6 outputs, with those of a.svg ahead of those of b.svg.
class ExportApplyTest : public testing::ExportScratch {
protected:
    void SetUp() override
    {
        ExportScratch::SetUp();
        out = Folder("out");
        for (const char* name : {"a.svg", "b.svg", "c.svg"})
            Write(std::string("in/") + name, testing::SampleSvg(name[0]));
        request.sources = {At("in/a.svg"), At("in/b.svg")};
        request.options.outputFolder = out;
        request.options.renderPreviews = false;
        request.options.pngSizes = {16, 32};
        request.options.icoSizes = {16, 32};
    }

    // Plans the request as it stands at the call, so changes to it must come first. The check is
    // not fatal, as the function returns a value; a failed plan is still handed back to the test.
    IconExplorerExportPlan PlanWith(const IconExplorerBatchExport& engine) const
    {
        IconExplorerExportPlan plan = engine.Plan(request);
        EXPECT_EQ(plan.outcome, Outcome::planned)
            << (plan.diagnostics.empty() ? std::string() : plan.diagnostics[0].message);
        return plan;
    }

    // Searches from the scratch root and not from the output folder, so staging left in a folder
    // that a test moved away is found too. rfind with position 0 matches only at the start of the
    // name.
    std::vector<std::string> StagingFolders() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_root)) {
            if (entry.path().filename().string().rfind(".sw-export-", 0) == 0)
                found.push_back(entry.path().string());
        }
        return found;
    }

    // Gives one line per finding, in order, as code/cause: message. Tests print it on failure,
    // search it for a cause, and compare it between worker counts, so a different order of
    // findings counts as a difference.
    static std::string Causes(const IconExplorerExportApplyResult& result)
    {
        std::string text;
        for (const auto& d : result.diagnostics)
            text += d.code + "/" + d.cause + ": " + d.message + "\n";
        return text;
    }

    fs::path out;
    IconExplorerExportRequest request;
};

TEST_F(ExportApplyTest, AFullCommitWritesVerifiedFilesAndCleansUp)
{
    std::vector<std::string> phases;
    IconExplorerExportHooks hooks;
    hooks.progress = [&](const std::string& phase, std::uint64_t done, std::uint64_t total) {
        phases.push_back(phase + std::to_string(done) + "/" + std::to_string(total));
    };
    const IconExplorerBatchExport engine(EncodeRaster, hooks);
    request.options.replaceExisting = true;
    // One of the six destinations already has a file, so this commit covers replacing as well as
    // creating.
    Write("out/a_16x16.png", "former");
    const auto plan = PlanWith(engine);
    ASSERT_EQ(plan.outputs.size(), 6u);
    // Drops whatever planning reported, so front() below is the first report of the apply.
    phases.clear();
    const auto result = engine.Apply(plan, plan.id, request.context);
    ASSERT_EQ(result.outcome, Outcome::completed) << Causes(result);
    EXPECT_EQ(result.planId, plan.id);
    ASSERT_EQ(result.committedPaths.size(), 6u);
    EXPECT_EQ(result.committedOutputs.size(), 6u);
    EXPECT_TRUE(result.unrecoveredPaths.empty());
    EXPECT_TRUE(StagingFolders().empty());
    // Outside tools read the written files, so the check does not lean on the engine's own view of
    // them.
    for (const auto& path : result.committedPaths) {
        if (path.extension() == ".png")
            EXPECT_EQ(ToolStatus("pngcheck -q '" + path.string() + "'"), 0) << path;
        else
            EXPECT_EQ(ToolStatus("icotool -l '" + path.string() + "'"), 0) << path;
    }
    // Staging is reported before the commit: the first report is one of six staged and the last is
    // six of six committed.
    EXPECT_EQ(phases.front(), "stage1/6");
    EXPECT_EQ(phases.back(), "commit6/6");
}

TEST_F(ExportApplyTest, StalePlansAndCancelsWriteNothing)
{
    const IconExplorerBatchExport engine(EncodeRaster);
    const auto plan = PlanWith(engine);

    // The sources are gone: a refusal before any read names the stale plan.
    fs::remove(At("in/a.svg"));
    // An id that is not the plan's own. The single finding shows that the missing source was not
    // even looked at.
    auto result = engine.Apply(plan, std::string(64, '0'), request.context);
    EXPECT_EQ(result.outcome, Outcome::rejected);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].message, "The plan or Explorer selection is stale. Plan the export again.");

    // The id stays while one size grows by a byte, so the id no longer fits the content and the
    // plan counts as stale.
    IconExplorerExportPlan edited = plan;
    edited.outputs[0].byteSize += 1;
    result = engine.Apply(edited, edited.id, request.context);
    EXPECT_EQ(result.diagnostics.at(0).message, "The plan or Explorer selection is stale. Plan the export again.");

    // With plan and id in order the apply gets as far as the sources, and only now is the removed
    // one named.
    result = engine.Apply(plan, plan.id, request.context);
    EXPECT_EQ(result.diagnostics.at(0).cause, "input_missing");

    Write("in/a.svg", testing::SampleSvg('a'));
    const auto again = PlanWith(engine);
    // A callback that asks for a cancel from the start gives an outcome of its own, without a
    // finding, unlike a refusal.
    result = engine.Apply(again, again.id, request.context, [] { return true; });
    EXPECT_EQ(result.outcome, Outcome::cancelled);
    EXPECT_TRUE(result.diagnostics.empty());
    EXPECT_TRUE(StagingFolders().empty());
    EXPECT_TRUE(fs::is_empty(out));

    // The same plan and id under another Explorer revision: the context a plan was made in is
    // compared as well.
    IconExplorerExportContext moved = request.context;
    moved.explorerRevision = 9;
    result = engine.Apply(again, again.id, moved);
    EXPECT_EQ(result.diagnostics.at(0).cause, "context_changed");
    EXPECT_TRUE(fs::is_empty(out));
}

// The fingerprint is worked out again while the files are checked: a plan
// edited after approval is refused with the stale-plan finding alone,
// whatever the checks found meanwhile, and nothing is written.
TEST_F(ExportApplyTest, AnEditedPlanGetsTheStaleFindingAloneOnAnyWorkerCount)
{
    for (const unsigned workers : {1u, 4u}) {
        IconExplorerBatchExport engine(EncodeRaster);
        engine.SetRenderWorkers(workers);
        // The round before removed this source, and planning needs it back.
        Write("in/a.svg", testing::SampleSvg('a'));
        const auto plan = PlanWith(engine);
        // Two troubles at once, a missing source and an edited plan. With several workers the
        // missing file may be met first, yet it must not show up beside the stale finding.
        fs::remove(At("in/a.svg"));
        IconExplorerExportPlan edited = plan;
        edited.outputs.back().byteSize += 1;
        const auto result = engine.Apply(edited, edited.id, request.context);
        EXPECT_EQ(result.outcome, Outcome::rejected);
        ASSERT_EQ(result.diagnostics.size(), 1u) << Causes(result);
        EXPECT_EQ(result.diagnostics[0].message, "The plan or Explorer selection is stale. Plan the export again.");
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(ExportApplyTest, TakenStagingNamesAreNotReused)
{
    const IconExplorerBatchExport engine(EncodeRaster);
    const auto plan = PlanWith(engine);
    // Staging folders are named from this prefix, the process id and a number; the engine runs in
    // this process, so getpid gives the same id.
    const std::string prefix = ".sw-export-" + std::to_string(::getpid()) + "-";
    // Takes the numbers 1 to 5000 beforehand. The apply must give up once its tries are used and
    // must not adopt a folder that it did not create.
    for (int n = 1; n <= 5000; ++n)
        fs::create_directory(out / (prefix + std::to_string(n)));
    const auto result = engine.Apply(plan, plan.id, request.context);
    EXPECT_EQ(result.outcome, Outcome::rejected);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].message, "Cannot reserve private export staging.");
    EXPECT_EQ(result.diagnostics[0].phase, "stage");
}

TEST_F(ExportApplyTest, ADestinationThatAppearsBeforeItsCommitRollsBackTheEarlierOnes)
{
    request.options.replaceExisting = true;
    // Leaves four PNG outputs, committed in the order a at 16, a at 32, b at 16, b at 32.
    request.options.icoSizes.clear();
    Write("out/a_16x16.png", "first former");
    Write("out/a_32x32.png", "second former");
    IconExplorerExportHooks hooks;
    // While the second output is being committed, a file appears at the third one's destination.
    // The hook returns true, so the second commit goes through and the trouble is met one step
    // later, with two replaced files to bring back.
    hooks.failurePoint = [&](Point point, const fs::path& path) {
        if (point == Point::commit && path.filename() == "a_32x32.png")
            Write("out/b_16x16.png", "someone else");
        return true;
    };
    const IconExplorerBatchExport engine(EncodeRaster, hooks);
    const auto plan = PlanWith(engine);
    const auto result = engine.Apply(plan, plan.id, request.context);
    EXPECT_EQ(result.outcome, Outcome::rolled_back) << Causes(result);
    // The plan recorded b_16x16.png as absent. Leave to replace existing files does not cover one
    // that turned up after planning.
    EXPECT_NE(Causes(result).find("existence_changed"), std::string::npos) << Causes(result);
    EXPECT_EQ(Read(out / "a_16x16.png"), "first former");
    EXPECT_EQ(Read(out / "a_32x32.png"), "second former");
    // The rollback takes back its own work only; the newcomer's file stays as it is.
    EXPECT_EQ(Read(out / "b_16x16.png"), "someone else");
    // The output after the failed step was not reached.
    EXPECT_FALSE(fs::exists(out / "b_32x32.png"));
    EXPECT_TRUE(StagingFolders().empty());
}

TEST_F(ExportApplyTest, InjectedFailuresRollBackCleanly)
{
    struct Case {
        Point point;
        const char* file;
        Outcome outcome;
        const char* message;
    };
    const Case cases[] = {
        {Point::staging, "a_16x16.png", Outcome::rejected, "Injected staging failure."},
        {Point::backup, "a_32x32.png", Outcome::rolled_back, "Injected backup failure."},
        {Point::commit, "a_16x16.png", Outcome::rejected, "Injected commit failure."},
        {Point::commit, "b.ico", Outcome::rolled_back, "Injected commit failure."},
    };
    request.options.replaceExisting = true;
    for (const Case& c : cases) {
        // Each round starts from a new folder with one former file. Only a_32x32.png has something
        // to back up, which is why the backup case names it.
        fs::remove_all(out);
        Folder("out");
        Write("out/a_32x32.png", "kept");
        IconExplorerExportHooks hooks;
        hooks.failurePoint = [&](Point point, const fs::path& path) {
            // False for the one step and file of the case; the other steps go on.
            return !(point == c.point && path.filename() == c.file);
        };
        const IconExplorerBatchExport engine(EncodeRaster, hooks);
        const auto plan = PlanWith(engine);
        const auto result = engine.Apply(plan, plan.id, request.context);
        EXPECT_EQ(result.outcome, c.outcome) << c.file << "\n" << Causes(result);
        EXPECT_NE(Causes(result).find(c.message), std::string::npos) << Causes(result);
        EXPECT_EQ(Read(out / "a_32x32.png"), "kept");
        // The single entry left must be the former a_32x32.png, so neither new outputs nor a
        // staging folder remain.
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << c.file;
    }
}

// Putting back the former file would destroy an edit that someone made after the commit. The
// engine leaves such a file alone, keeps the former bytes in a recovery folder and reports the
// path as unrecovered.
TEST_F(ExportApplyTest, AnEditedCommittedOutputIsLeftWithARecoveryJournal)
{
    request.options.replaceExisting = true;
    request.options.icoSizes.clear();
    request.sources = {At("in/a.svg")};
    Write("out/a_16x16.png", "first former");
    Write("out/a_32x32.png", "second former");
    IconExplorerExportHooks hooks;
    // At the second commit the first output is already in place. The hook edits that file and then
    // fails the step, so the rollback that follows meets bytes that the export did not write.
    hooks.failurePoint = [&](Point point, const fs::path& path) {
        if (point == Point::commit && path.filename() == "a_32x32.png") {
            Write("out/a_16x16.png", "edited by someone");
            return false;
        }
        return true;
    };
    const IconExplorerBatchExport engine(EncodeRaster, hooks);
    const auto plan = PlanWith(engine);
    const auto result = engine.Apply(plan, plan.id, request.context);
    ASSERT_EQ(result.outcome, Outcome::failed_with_recovery) << Causes(result);
    EXPECT_NE(Causes(result).find("Recovery data retained. Inspect the journal and original files before retrying."),
              std::string::npos);
    ASSERT_FALSE(result.recoveryFolder.empty());
    EXPECT_EQ(Read(out / "a_16x16.png"), "edited by someone");
    // Retained originals are named by output index, here 0 for a_16x16.png.
    EXPECT_EQ(Read(result.recoveryFolder / "0.original"), "first former");
    // The second output's commit was refused, so its former file is in place and needs no
    // recovery.
    EXPECT_EQ(Read(out / "a_32x32.png"), "second former");
    ASSERT_EQ(result.committedOutputs.size(), 1u);
    EXPECT_EQ(result.unrecoveredPaths, std::vector<fs::path>{out / "a_16x16.png"});

    std::istringstream journal(Read(result.recoveryFolder / "recovery.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(journal, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Shapewright export recovery v1");
    EXPECT_EQ(lines[1], "plan " + plan.id);
    EXPECT_EQ(lines[2], "phase recovery-required");
    EXPECT_EQ(lines[3], "0 \"" + (out / "a_16x16.png").string() + "\" 1 " + Sha256Hex("first former") + " " +
                            plan.outputs[0].sha256 + " 1 1");
    EXPECT_EQ(lines[4], "1 \"" + (out / "a_32x32.png").string() + "\" 1 " + Sha256Hex("second former") + " " +
                            plan.outputs[1].sha256 + " 0 0");
}

// A folder its caller holds spares the per-file walks only while its handle
// shows the identity recorded; an input it holds is still judged before the
// commit, through a folder opened from the root.
TEST_F(ExportApplyTest, HeldInputFoldersStandOnlyForWhatTheirHandlesProve)
{
    fs::create_symlink(At("in/a.svg"), At("in/link.svg"));
    Folder("elsewhere");
    Write("elsewhere/a.svg", testing::SampleSvg('a'));
    Write("elsewhere/b.svg", testing::SampleSvg('b'));
    request.options.icoSizes.clear();
    request.options.pngSizes = {16};
    // Opens the folder and returns it with the identity read from that handle, or with an inode
    // one too high when recordedRightly is false: a folder with inode 500 is then recorded as 501.
    // Both platform calls give a false value on success.
    const auto hold = [&](bool recordedRightly) {
        auto handle = std::make_shared<swplatform::ScopedFileHandle>();
        swplatform::FileIdentity found;
        EXPECT_FALSE(swplatform::OpenFolderPathWithoutLinks(At("in"), *handle));
        EXPECT_FALSE(swplatform::QueryIdentity(*handle, found));
        return IconExplorerHeldFolder{At("in"), handle, found.device, found.inode + (recordedRightly ? 0 : 1)};
    };
    {
        // With the wrong inode the handle does not vouch for the folder, so the input is walked by
        // its path and the symbolic link is refused.
        SCOPED_TRACE("a held folder not the one recorded is walked by path");
        request.sources = {At("in/link.svg")};
        request.options.destinations = {{0, Format::Png, {16}, "link16.png"}};
        request.context.grants = IconExplorerExportGrants{{At("in/link.svg")}, {}, {hold(false)}};
        const IconExplorerBatchExport engine(EncodeRaster);
        const auto plan = engine.Plan(request);
        EXPECT_NE(plan.outcome, Outcome::planned);
        ASSERT_FALSE(plan.diagnostics.empty());
        EXPECT_EQ(plan.diagnostics[0].code, "explorer.export.invalid_path") << plan.diagnostics[0].message;
    }
    enum class Change { none, inputLinked, folderLinked };
    const struct {
        const char* what;
        Change change;
    } cases[] = {{"nothing changed", Change::none},
                 {"an input replaced by a link", Change::inputLinked},
                 {"the held folder replaced by a link to a copy", Change::folderLinked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        Folder("out");
        request.sources = {At("in/a.svg"), At("in/b.svg")};
        request.options.destinations = {{0, Format::Png, {16}, "a16.png"}, {1, Format::Png, {16}, "b16.png"}};
        // A new handle for each round, since the last case moves the folder away and back.
        request.context.grants = IconExplorerExportGrants{request.sources, {}, {hold(true)}};
        bool changed = false;
        IconExplorerExportHooks hooks;
        // The first staging step comes after planning and before any commit, so the change falls
        // between the two. The flag keeps it to one change, as staging calls the hook for each
        // output.
        hooks.failurePoint = [&](Point point, const fs::path&) {
            if (point != Point::staging || changed)
                return true;
            changed = true;
            if (c.change == Change::inputLinked) {
                // The link leads to a file made from the same sample, so its content alone would
                // not give the swap away. The folder case below works the same way with a copy of
                // both sources.
                fs::rename(At("in/a.svg"), At("in/a.svg.kept"));
                fs::create_symlink(At("elsewhere/a.svg"), At("in/a.svg"));
            } else if (c.change == Change::folderLinked) {
                fs::rename(At("in"), At("in.kept"));
                fs::create_directory_symlink(At("elsewhere"), At("in"));
            }
            return true;
        };
        const IconExplorerBatchExport engine(EncodeRaster, hooks);
        const auto plan = PlanWith(engine);
        const auto result = engine.Apply(plan, plan.id, request.context);
        if (c.change == Change::none) {
            EXPECT_EQ(result.outcome, Outcome::completed) << Causes(result);
            EXPECT_EQ(result.committedPaths.size(), 2u);
        } else {
            EXPECT_NE(result.outcome, Outcome::completed);
            EXPECT_NE(Causes(result).find("source_changed"), std::string::npos) << Causes(result);
            EXPECT_TRUE(result.committedPaths.empty());
            EXPECT_TRUE(fs::is_empty(out)) << Causes(result);
        }
        // Shows that the hook ran; otherwise a round could pass or fail for another reason.
        EXPECT_TRUE(changed);
        // Put the inputs back as they were.
        if (changed && c.change == Change::inputLinked) {
            fs::remove(At("in/a.svg"));
            fs::rename(At("in/a.svg.kept"), At("in/a.svg"));
        } else if (changed && c.change == Change::folderLinked) {
            // remove takes away the link itself and not the folder it leads to, which frees the
            // name for the real folder.
            fs::remove(At("in"));
            fs::rename(At("in.kept"), At("in"));
        }
    }
}

// The export must neither follow the new link nor count the moved folder as the planned
// destination. Both folders end up empty and the staging is gone.
TEST_F(ExportApplyTest, AFolderSwappedForALinkWhileStagingRedirectsNothing)
{
    Folder("outside");
    request.context.grants = IconExplorerExportGrants{{At("in/a.svg")}, {}, {}};
    request.sources = {At("in/a.svg")};
    request.options.pngSizes = {16, 32};
    request.options.icoSizes.clear();
    // The subfolder has to exist before planning, so that the plan records the real folder that is
    // swapped later.
    Folder("out/icons");
    request.options.destinations = {{0, Format::Png, {16}, "icons/a16.png"}, {0, Format::Png, {32}, "icons/a32.png"}};
    bool swapped = false;
    IconExplorerExportHooks hooks;
    // The real folder is moved aside and a link to outside takes its name, at the first staging
    // step only.
    hooks.failurePoint = [&](Point point, const fs::path&) {
        if (point == Point::staging && !swapped) {
            swapped = true;
            fs::rename(out / "icons", At("moved-icons"));
            fs::create_directory_symlink(At("outside"), out / "icons");
        }
        return true;
    };
    const IconExplorerBatchExport engine(EncodeRaster, hooks);
    const auto plan = PlanWith(engine);
    const auto result = engine.Apply(plan, plan.id, request.context);
    EXPECT_NE(result.outcome, Outcome::completed);
    EXPECT_TRUE(fs::is_empty(At("outside")));
    EXPECT_TRUE(fs::is_empty(At("moved-icons")));
    EXPECT_NE(Causes(result).find("An output directory or ancestor changed after planning. Plan the export again."),
              std::string::npos)
        << Causes(result);
    EXPECT_TRUE(StagingFolders().empty());
}

// A job with its sources in memory has no input files to compare, but its output folder is still
// held to the one seen at planning.
TEST_F(ExportApplyTest, AMemoryJobRefusesAReplacedOutputFolder)
{
    request.sources.clear();
    request.context.grants = IconExplorerExportGrants{};
    request.context.sourceContextKey = "sprite:1";
    request.memorySources = {{"a.svg", testing::SampleSvg()}};
    request.options.pngSizes = {16};
    request.options.icoSizes.clear();
    request.options.destinations = {{0, Format::Png, {16}, "a.png"}};
    const IconExplorerBatchExport engine(EncodeRaster);
    const auto plan = PlanWith(engine);

    auto result = engine.Apply(plan, plan.id, request.context);
    ASSERT_EQ(result.outcome, Outcome::completed) << Causes(result);
    // The first apply shows that the plan is good. Removing its file makes the destination absent
    // again as planned, so that the second refusal comes from the folder alone.
    fs::remove(out / "a.png");

    // The path is the same but leads to a newly made folder, so only the folder's identity can
    // tell the difference.
    fs::rename(out, At("old-out"));
    Folder("out");
    result = engine.Apply(plan, plan.id, request.context);
    EXPECT_EQ(result.outcome, Outcome::rejected);
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics.back().message,
              "An output directory or ancestor changed after planning. Plan the export again.");
    EXPECT_TRUE(fs::is_empty(out));
    // Nothing may reach the folder that was planned for either, though it still exists under
    // another name.
    EXPECT_TRUE(fs::is_empty(At("old-out")));
}

TEST_F(ExportApplyTest, PreviewsProveThePairStillMatches)
{
    // Without raster sizes the outputs come from the overlay alone: two sources with one badge
    // give two outputs.
    request.options.pngSizes.clear();
    request.options.icoSizes.clear();
    request.options.overlay = IconExplorerBatchOverlayOptions{8, 40, 0, false, 0, false};
    request.overlays = {{Write("badges/dot.svg", testing::SampleSvg(9)), "-dot"}};
    const IconExplorerBatchExport engine(EncodeRaster, {}, {}, ComposeBadge);
    const auto plan = PlanWith(engine);
    ASSERT_EQ(plan.outputs.size(), 2u);

    std::string base;
    std::string composed;
    std::string message;
    ASSERT_TRUE(engine.ValidatePreview(plan, 1, base, composed, message)) << message;
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the letters sit at
    // positions 1 to 3.
    EXPECT_EQ(base.substr(1, 3), "PNG");
    EXPECT_EQ(composed.substr(1, 3), "PNG");
    // Index 2 is one past the last output. The refusal also empties base, which still held the
    // picture from the call before.
    EXPECT_FALSE(engine.ValidatePreview(plan, 2, base, composed, message));
    EXPECT_EQ(message, "The preview plan is stale or invalid. Plan the batch again.");
    EXPECT_TRUE(base.empty());

    // Another drawing under the same badge path after planning: the preview names the file, and
    // the apply refuses the plan too.
    Write("badges/dot.svg", testing::SampleSvg(8));
    EXPECT_FALSE(engine.ValidatePreview(plan, 0, base, composed, message));
    EXPECT_EQ(message.rfind("Preview input changed: " + ToGenericUtf8(At("badges/dot.svg")), 0), 0u) << message;

    const auto result = engine.Apply(plan, plan.id, request.context);
    EXPECT_EQ(result.outcome, Outcome::rejected);
    EXPECT_EQ(result.diagnostics.at(0).code, "explorer.export.overlay_changed");
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// Worker count must not show in the results. Plans are compared as text and by id, first with a
// source that cannot be read as SVG, so that rejected plans and their findings are compared as
// well.
TEST_F(ExportApplyTest, SeveralRenderWorkersGiveTheSamePlanAndFiles)
{
    request.sources.clear();
    for (int i = 0; i < 40; ++i)
        request.sources.push_back(Write("many/i" + std::to_string(i) + ".svg", testing::SampleSvg(i)));
    request.sources.push_back(Write("many/broken.svg", "<svg"));
    IconExplorerBatchExport one(EncodeRaster);
    IconExplorerBatchExport four(EncodeRaster);
    four.SetRenderWorkers(4);
    const auto serial = one.Plan(request);
    const auto parallel = four.Plan(request);
    EXPECT_EQ(serial.outcome, Outcome::rejected);  // the broken source
    EXPECT_EQ(WritePlanText(serial), WritePlanText(parallel));

    // The broken source leaves both the disk and the request, so the plans from here on succeed.
    fs::remove(request.sources.back());
    request.sources.pop_back();
    EXPECT_EQ(PlanWith(four).id, PlanWith(one).id);

    // Each output is rendered once per step, ahead on the workers.
    std::atomic<int> calls{0};
    // Counts renders from several threads, hence the atomic. Planning 40 sources with 3 outputs
    // each takes 120 calls and the apply renders each output once more, giving 240; work done
    // ahead and then repeated would raise the count.
    IconExplorerBatchExport counting([&](auto&&... args) {
        ++calls;
        return EncodeRaster(args...);
    });
    counting.SetRenderWorkers(4);
    const auto plan = PlanWith(counting);
    EXPECT_EQ(calls.load(), 120);
    const auto result = counting.Apply(plan, plan.id, request.context);
    EXPECT_EQ(calls.load(), 240);
    ASSERT_EQ(result.outcome, Outcome::completed) << Causes(result);
    EXPECT_EQ(result.committedPaths.size(), 120u);
}

// Workers stage ahead of the serial steps; whatever goes wrong on the way,
// several workers end exactly where one does, with nothing of the work done
// ahead left behind.
TEST_F(ExportApplyTest, StagingTroubleEndsAlikeOnOneAndSeveralWorkers)
{
    request.sources = {At("in/a.svg"), At("in/b.svg"), At("in/c.svg")};
    // A file that the export does not own; it is listed in each result, so its loss in one of the
    // runs would show.
    Write("out/kept.txt", "kept");
    struct Case {
        const char* name;
        const char* staging;  // a staging failure at this destination
        const char* brokenAtApply;  // the render service fails on this source during the apply
        const char* changed;  // this source changes when staging starts
        int cancelAfter;  // staged outputs before a cancel, or -1
    };
    const Case cases[] = {
        {"staging failure", "b_32x32.png", nullptr, nullptr, -1},
        {"render failure", nullptr, "b.svg", nullptr, -1},
        {"source change", nullptr, nullptr, "c.svg", -1},
        {"cancel", nullptr, nullptr, nullptr, 4},
        {"nothing wrong", nullptr, nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        std::string ends[2];
        for (const unsigned workers : {1u, 4u}) {
            // The source-change case rewrites this file during the apply, so it is put back before
            // each plan.
            Write("in/c.svg", testing::SampleSvg('c'));
            // Planning uses the same render service, so the failure is held back until the plan is
            // made.
            bool applying = false;
            std::atomic<int> staged{0};
            IconExplorerExportHooks hooks;
            // The source is rewritten while no output has been reported as staged, that is, after
            // planning. Repeated calls in that span write the same bytes again.
            hooks.failurePoint = [&](Point point, const fs::path& path) {
                if (point == Point::staging && c.changed && staged == 0)
                    Write(std::string("in/") + c.changed, testing::SampleSvg('z'));
                return !(c.staging && point == Point::staging && path.filename() == c.staging);
            };
            // Counts finished staging steps, which the cancel callback below reads: with
            // cancelAfter at 4, the apply is told to stop once four of nine outputs are staged.
            hooks.progress = [&](const std::string& phase, std::uint64_t, std::uint64_t) {
                if (phase == "stage")
                    ++staged;
            };
            IconExplorerBatchExport engine(
                [&](const fs::path& source, const std::string& bytes, Format format,
                    const std::vector<std::int32_t>& sizes, std::uint32_t colour, std::string& output,
                    std::string& message) {
                    if (applying && c.brokenAtApply && source.filename() == c.brokenAtApply) {
                        message = "The renderer gave up.";
                        return false;
                    }
                    return EncodeRaster(source, bytes, format, sizes, colour, output, message);
                },
                hooks);
            engine.SetRenderWorkers(workers);
            const auto plan = PlanWith(engine);
            ASSERT_EQ(plan.outputs.size(), 9u);
            applying = true;
            // With cancelAfter at -1 the first test is false, so the other cases do not cancel.
            const auto result = engine.Apply(plan, plan.id, request.context,
                                             [&] { return c.cancelAfter >= 0 && staged >= c.cancelAfter; });
            // Puts the outcome, the findings in order and the paths left in the output folder into
            // one string, so a single comparison covers all three.
            std::string end = std::to_string(static_cast<int>(result.outcome)) + "\n" + Causes(result);
            for (const auto& entry : fs::recursive_directory_iterator(out))
                end += entry.path().lexically_relative(out).string() + "\n";
            ends[workers == 1 ? 0 : 1] = end;
            if (std::string(c.name) != "nothing wrong") {
                EXPECT_NE(result.outcome, Outcome::completed) << c.name;
                EXPECT_EQ(end.find(".sw-export-"), std::string::npos) << c.name << "\n" << end;
            }
            // Clears what a successful round wrote, so the next plan again meets only kept.txt.
            for (const auto& path : result.committedPaths)
                fs::remove(path);
        }
        EXPECT_EQ(ends[0], ends[1]) << c.name;
    }
}

}  // namespace
}  // namespace sw

namespace sw {
namespace {

// The output folder's parent is swapped for a link to a look-alike folder
// in the middle of the commit: the path still leads to a valid folder, but
// not to the one held, so nothing more is moved, nothing reaches the
// look-alike, and the outputs committed before are taken back through the
// folders still held.
TEST_F(ExportApplyTest, AnAncestorSwappedDuringTheCommitSendsNothingThroughTheLink)
{
    Folder("out/deep");
    // Mirrors out/deep, so the output path still resolves after the swap and a check for mere
    // existence would pass.
    Folder("outside/deep");
    request.options.outputFolder = At("out/deep");
    request.options.icoSizes.clear();
    bool swapped = false;
    IconExplorerExportHooks hooks;
    // Strikes at the third of four commits, when both outputs of a.svg are already in place and
    // have to be taken back.
    hooks.failurePoint = [&](Point point, const fs::path& path) {
        if (point == Point::commit && path.filename() == "b_16x16.png" && !swapped) {
            swapped = true;
            fs::rename(At("out"), At("moved"));
            fs::create_directory_symlink(At("outside"), At("out"));
        }
        return true;
    };
    const IconExplorerBatchExport engine(EncodeRaster, hooks);
    const auto plan = PlanWith(engine);
    ASSERT_EQ(plan.outputs.size(), 4u);
    const auto result = engine.Apply(plan, plan.id, request.context);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(result.outcome, Outcome::rolled_back) << Causes(result);
    EXPECT_NE(Causes(result).find("An output directory or ancestor changed after planning. Plan the export again."),
              std::string::npos)
        << Causes(result);
    // Nothing came through the link, and the real folder, now under moved, was emptied again
    // although its path had changed.
    EXPECT_TRUE(fs::is_empty(At("outside/deep")));
    EXPECT_TRUE(fs::is_empty(At("moved/deep")));
    EXPECT_TRUE(result.committedPaths.empty());
}

// Workers read each staged file ahead of its commit step and each moved
// destination behind it. A change made after those reads is still caught,
// at the step it belongs to and with the finding one worker gives, and
// everything moved is taken back.
TEST_F(ExportApplyTest, CommitTroubleEndsAlikeOnOneAndSeveralWorkers)
{
    request.sources.clear();
    // Twelve sources at two PNG sizes give 24 outputs, so step 15 has committed outputs behind it
    // to take back and others still ahead.
    for (int i = 0; i < 12; ++i)
        request.sources.push_back(Write("many/i" + std::to_string(i) + ".svg", testing::SampleSvg(i)));
    request.options.icoSizes.clear();
    constexpr std::size_t kTarget = 15;  // the step whose callback makes the change
    enum class Change { none, stagedResized, stagedSameSizeAndTime, earlierDestinationEdited };
    struct Case {
        const char* name;
        Change change;
        Outcome outcome;
        const char* finding;  // code/cause of the first finding
    };
    const Case cases[] = {
        {"staged file rewritten", Change::stagedResized, Outcome::rolled_back,
         "explorer.export.stage_failed/content_changed"},
        // Same size and modification time: the status change time tells.
        {"staged file rewritten in place", Change::stagedSameSizeAndTime, Outcome::rolled_back,
         "explorer.export.stage_failed/content_changed"},
        {"earlier destination edited", Change::earlierDestinationEdited, Outcome::failed_with_recovery,
         "explorer.export.output_changed/committed_output_changed"},
        {"nothing wrong", Change::none, Outcome::completed, ""},
    };
    for (const Case& c : cases) {
        std::string ends[2];
        for (const unsigned workers : {1u, 4u}) {
            fs::remove_all(out);
            Folder("out");
            // Declared ahead of the hooks because the callback reads it by reference. It is filled
            // before Apply, and the test for the commit step comes first in the callback, so the
            // empty list is not indexed during planning.
            IconExplorerExportPlan plan;
            IconExplorerExportHooks hooks;
            hooks.failurePoint = [&](Point point, const fs::path& path) {
                if (point != Point::commit || path != plan.outputs[kTarget].path)
                    return true;
                const std::vector<std::string> staging = StagingFolders();
                EXPECT_EQ(staging.size(), 1u);
                // Staged files are named by output index, so the one about to be committed is
                // 15.new.
                const fs::path staged = fs::path(staging.front()) / (std::to_string(kTarget) + ".new");
                if (c.change == Change::stagedResized) {
                    Write(staged.lexically_relative(m_root).string(), "tampered");
                } else if (c.change == Change::stagedSameSizeAndTime) {
                    // Flips bits in the last byte and restores the time: size and modification
                    // time stay while the content differs. A PNG ends in 0x82, which becomes 0x82
                    // ^ 0x5A = 0xD8.
                    const auto time = fs::last_write_time(staged);
                    std::string bytes = Read(staged);
                    bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
                    Write(staged.lexically_relative(m_root).string(), bytes);
                    fs::last_write_time(staged, time);
                } else if (c.change == Change::earlierDestinationEdited) {
                    // Output 12 was committed three steps earlier, so a worker may already have
                    // read it back. The edit belongs to someone else and is not overwritten, which
                    // is why this case ends with recovery and not with a rollback.
                    Write(plan.outputs[kTarget - 3].path.lexically_relative(m_root).string(), "edited");
                }
                return true;
            };
            IconExplorerBatchExport engine(EncodeRaster, hooks);
            engine.SetRenderWorkers(workers);
            plan = PlanWith(engine);
            ASSERT_EQ(plan.outputs.size(), 24u);
            const auto result = engine.Apply(plan, plan.id, request.context);
            EXPECT_EQ(result.outcome, c.outcome) << c.name << ", " << workers << " workers\n" << Causes(result);
            // The case without trouble has an empty finding and skips this check.
            if (*c.finding) {
                ASSERT_FALSE(result.diagnostics.empty()) << c.name;
                EXPECT_EQ(result.diagnostics[0].code + "/" + result.diagnostics[0].cause, c.finding)
                    << c.name << ", " << workers << " workers\n"
                    << Causes(result);
            }
            std::string end = std::to_string(static_cast<int>(result.outcome)) + "\n" + Causes(result);
            for (const auto& path : result.committedPaths)
                end += path.filename().string() + "\n";
            for (const auto& path : result.unrecoveredPaths)
                end += "unrecovered " + path.filename().string() + "\n";
            // Directory order is unspecified; the set sorts the names, so both runs list them
            // alike.
            std::set<std::string> files;
            for (const auto& entry : fs::recursive_directory_iterator(out))
                files.insert(entry.path().lexically_relative(out).string());
            for (const std::string& file : files)
                end += file + "\n";
            // Holds in the recovery case too: no path left in the output folder, and no finding,
            // carries the staging prefix.
            EXPECT_EQ(end.find(".sw-export-"), std::string::npos) << c.name << "\n" << end;
            ends[workers == 1 ? 0 : 1] = end;
        }
        EXPECT_EQ(ends[0], ends[1]) << c.name;
    }
}

}  // namespace
}  // namespace sw
