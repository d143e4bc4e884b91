#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/paint/ColorText.h"

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecovery.h"
#include "common/raster/ExportGate.h"
#include "common/text/Sha256.h"
#include "support/export_scratch.h"

namespace sw {
namespace {

using Format = IconExplorerExportFormat;
using Point = IconExplorerExportFailurePoint;
namespace fs = std::filesystem;

bool EncodeForRecovery(const fs::path&, const std::string& bytes, Format format, const std::vector<std::int32_t>& sizes,
                       std::uint32_t, std::string& output, std::string& message)
{
    return EncodeBatchRaster(bytes, sw::Colour(0, 0, 0), ExportFormatName(format), sizes, output, message);
}

class ExportRecoveryTest : public testing::ExportScratch {
protected:
    void SetUp() override
    {
        ExportScratch::SetUp();
        out = Folder("out");
        Write("in/a.svg", testing::SampleSvg('a'));
        Write("in/b.svg", testing::SampleSvg('b'));
        request.sources = {At("in/a.svg"), At("in/b.svg")};
        request.options.outputFolder = out;
        request.options.renderPreviews = false;
        request.options.pngSizes = {16, 32};
        request.options.replaceExisting = true;
        // Two destinations the job replaces, two it creates.
        Write("out/a_16x16.png", "former a16");
        Write("out/b_16x16.png", "former b16");
        Write("in/a.svg.keep", "not an output");
    }

    // Runs the whole apply in a second process that kills itself with
    // SIGKILL when it reaches `point` for `file` (any file when empty): what
    // is left on disk is what a killed export leaves.
    void ApplyKilledAt(Point point, const std::string& file, const fs::path& records = {})
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IconExplorerExportHooks hooks;
            hooks.failurePoint = [point, file](Point reached, const fs::path& path) {
                if (reached == point && (file.empty() || path.filename() == file))
                    ::kill(::getpid(), SIGKILL);
                return true;
            };
            const IconExplorerBatchExport engine(EncodeForRecovery, hooks);
            const IconExplorerExportPlan plan = engine.Plan(request);
            const ExportRunRecord record(records, out);
            if (plan.outcome == IconExplorerExportOutcome::planned)
                (void)engine.Apply(plan, plan.id, request.context);
            ::_exit(3);  // the kill point was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the export was not killed";
    }

    std::vector<fs::path> StagingFolders() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().filename().string().rfind(".sw-export-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    // Every file of the output folder outside staging, by name.
    std::map<std::string, std::string> Outputs() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = Read(entry.path());
        return files;
    }

    std::map<std::string, std::string> Inputs() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(At("in")))
            files[entry.path().filename().string()] = Sha256Hex(Read(entry.path()));
        return files;
    }

    fs::path out;
    IconExplorerExportRequest request;
};

TEST_F(ExportRecoveryTest, AKilledRunIsPutRightByTheNextAndSaysSo)
{
    const std::map<std::string, std::string> before = Outputs();
    const auto inputs = Inputs();
    struct KillCase {
        const char* what;
        Point point;
        const char* file;
        bool committed;  // the outputs stay new
        const char* says;
    };
    const KillCase cases[] = {
        {"while staging", Point::staging, "b_16x16.png", false, "nothing had been committed"},
        // The two 16 px bitmaps had former files, the 32 px ones are new.
        {"at the second destination", Point::commit, "a_32x32.png", false, "rolled back (1 former file put back)"},
        {"at the last destination", Point::commit, "b_32x32.png", false,
         "rolled back (2 former files put back, 1 new output removed)"},
        {"while cleaning up", Point::cleanup, "", true, "every output had been committed"},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        Folder("out");
        Write("out/a_16x16.png", "former a16");
        Write("out/b_16x16.png", "former b16");
        // The first item cleaned up is a staged or former file: any will do.
        ApplyKilledAt(c.point, c.file);
        ASSERT_EQ(StagingFolders().size(), 1u);
        const fs::path left = StagingFolders()[0];

        // A dry run only reports it.
        const auto reported = RecoverInterruptedExports(out, request.sources, true);
        ASSERT_EQ(reported.diagnostics.size(), 1u);
        EXPECT_EQ(reported.diagnostics[0].code, "explorer.export.interrupted_export_found");
        EXPECT_EQ(StagingFolders().size(), 1u);

        const auto recovered = RecoverInterruptedExports(out, request.sources, false);
        ASSERT_EQ(recovered.diagnostics.size(), 1u);
        EXPECT_EQ(recovered.diagnostics[0].code, "explorer.export.interrupted_export_recovered");
        EXPECT_EQ(recovered.diagnostics[0].severity, "warning");
        EXPECT_EQ(recovered.diagnostics[0].path, left);
        EXPECT_NE(recovered.diagnostics[0].message.find(c.says), std::string::npos) << recovered.diagnostics[0].message;
        EXPECT_EQ(recovered.cleared, std::vector<fs::path>{left});
        EXPECT_TRUE(StagingFolders().empty());
        if (c.committed) {
            EXPECT_EQ(Outputs().size(), 4u);
            EXPECT_NE(Outputs()["a_16x16.png"], "former a16");
        } else {
            EXPECT_EQ(Outputs(), before);
        }
        EXPECT_EQ(Inputs(), inputs);
        // A second look finds nothing more to do.
        EXPECT_TRUE(RecoverInterruptedExports(out, request.sources, false).diagnostics.empty());
    }
}

// The record a run keeps in the program's own folder lets the next start
// find the killed export wherever its outputs went, and goes with it; the
// record of a run still under way is left alone.
TEST_F(ExportRecoveryTest, AKilledRunIsFoundByItsRecordAtTheNextStart)
{
    const std::map<std::string, std::string> before = Outputs();
    const fs::path records = At("records");
    ApplyKilledAt(Point::commit, "b_32x32.png", records);
    ASSERT_EQ(StagingFolders().size(), 1u);
    const fs::path left = StagingFolders()[0];
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(records))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the killed run's record stays";
    EXPECT_EQ(Read(kept[0]), out.string());
    {
        const ExportRunRecord running(records, out);
        ASSERT_FALSE(running.Path().empty());
        const IconExplorerExportRecoveryResult recovered = RecoverRecordedExports(records);
        ASSERT_EQ(recovered.diagnostics.size(), 1u);
        EXPECT_EQ(recovered.diagnostics[0].code, "explorer.export.interrupted_export_recovered");
        EXPECT_EQ(recovered.cleared, std::vector<fs::path>{left});
        EXPECT_TRUE(StagingFolders().empty());
        EXPECT_EQ(Outputs(), before);
        EXPECT_FALSE(fs::exists(kept[0]));
        EXPECT_TRUE(fs::exists(running.Path())) << "this process still runs";
    }
    EXPECT_TRUE(fs::is_empty(records)) << "a run's end takes its record away";
    EXPECT_TRUE(RecoverRecordedExports(records).diagnostics.empty());
    EXPECT_TRUE(RecoverRecordedExports(At("missing")).diagnostics.empty());
}

TEST_F(ExportRecoveryTest, WhatCannotBeProvenIsKeptWhole)
{
    ApplyKilledAt(Point::commit, "b_16x16.png");
    ASSERT_EQ(StagingFolders().size(), 1u);
    const fs::path left = StagingFolders()[0];
    const auto keep = [&](const char* code) {
        const auto result = RecoverInterruptedExports(out, request.sources, false);
        ASSERT_EQ(result.diagnostics.size(), 1u);
        EXPECT_EQ(result.diagnostics[0].code, code) << result.diagnostics[0].message;
        EXPECT_EQ(result.retained, std::vector<fs::path>{left});
        EXPECT_TRUE(fs::exists(left / "recovery.txt"));
    };

    // A journal that names a protected input as its destination.
    const std::string journal = Read(left / "recovery.txt");
    std::string forged = journal;
    const std::string target = (out / "a_16x16.png").string();
    for (std::size_t at = forged.find(target); at != std::string::npos; at = forged.find(target, at))
        forged.replace(at, target.size(), At("in/a.svg").string());
    Write(fs::relative(left / "recovery.txt", m_root).string(), forged);
    const std::string input = Read(At("in/a.svg"));
    keep("explorer.export.interrupted_export_retained");
    EXPECT_EQ(Read(At("in/a.svg")), input);

    // A stray file in the folder.
    Write(fs::relative(left / "recovery.txt", m_root).string(), journal);
    Write(fs::relative(left / "notes.txt", m_root).string(), "x");
    keep("explorer.export.interrupted_export_retained");
    fs::remove(left / "notes.txt");

    // A folder that is not private to this user.
    fs::permissions(left, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    keep("explorer.export.interrupted_export_retained");
    fs::permissions(left, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::remove);

    // Put right at last.
    const auto result = RecoverInterruptedExports(out, request.sources, false);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].code, "explorer.export.interrupted_export_recovered")
        << result.diagnostics[0].message;
    EXPECT_EQ(Read(out / "a_16x16.png"), "former a16");
}

// A committed destination someone changed after the kill keeps the change:
// nothing is put back over it, its former file takes a free visible name
// beside it, the rest is rolled back, and the staging folder goes, so that
// the next look has nothing to tell.
TEST_F(ExportRecoveryTest, AnOutputChangedAfterTheKillKeepsTheChangeAndItsFormerFileBesideIt)
{
    for (const int taken : {0, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << taken << " of the visible names taken");
        fs::remove_all(out);
        Folder("out");
        Write("out/a_16x16.png", "former a16");
        Write("out/b_16x16.png", "former b16");
        ApplyKilledAt(Point::commit, "b_16x16.png");
        ASSERT_EQ(StagingFolders().size(), 1u);
        Write("out/a_16x16.png", "edited by someone");
        for (int n = 1; n <= taken; ++n)
            Write(n == 1 ? "out/a_16x16 (before export).png" : "out/a_16x16 (before export 2).png", "theirs");
        const std::string keptAs = taken == 0 ? "a_16x16 (before export).png"
                                   : taken == 1 ? "a_16x16 (before export 2).png"
                                                : "a_16x16 (before export 3).png";
        const auto result = RecoverInterruptedExports(out, request.sources, false);
        ASSERT_EQ(result.diagnostics.size(), 2u);
        EXPECT_EQ(result.diagnostics[0].code, "explorer.export.interrupted_export_recovered")
            << result.diagnostics[0].message;
        EXPECT_EQ(result.diagnostics[1].code, "explorer.export.interrupted_export_changed_kept");
        EXPECT_EQ(result.diagnostics[1].path, out / "a_16x16.png");
        EXPECT_NE(result.diagnostics[1].message.find("its former file is now " + keptAs), std::string::npos)
            << result.diagnostics[1].message;
        EXPECT_TRUE(StagingFolders().empty());
        EXPECT_EQ(Read(out / "a_16x16.png"), "edited by someone");
        EXPECT_EQ(Read(out / keptAs), "former a16");
        EXPECT_EQ(Read(out / "b_16x16.png"), "former b16");
        EXPECT_FALSE(fs::exists(out / "a_32x32.png"));
        EXPECT_TRUE(RecoverInterruptedExports(out, request.sources, false).diagnostics.empty()) << "told once";
    }
}

// Every output a person changed after the kill is kept and named, whether it
// replaced a former file (that file goes beside it) or was one of the
// export's new outputs (it had none); the rest is rolled back.
TEST_F(ExportRecoveryTest, EveryOutputChangedByHandIsKeptAndNamed)
{
    const struct {
        const char* output;
        const char* words;
    } cases[] = {
        {"a_16x16.png", "its former file is now a_16x16 (before export).png beside it."},
        {"a_32x32.png", "it had no former file."},
        {"b_16x16.png", "its former file is now b_16x16 (before export).png beside it."},
    };
    for (const auto& edited : cases) {
        SCOPED_TRACE(edited.output);
        fs::remove_all(out);
        Folder("out");
        Write("out/a_16x16.png", "former a16");
        Write("out/b_16x16.png", "former b16");
        // Killed as the last output was to take its place: the other three
        // were committed.
        ApplyKilledAt(Point::commit, "b_32x32.png");
        ASSERT_EQ(StagingFolders().size(), 1u);
        Write(fs::path("out") / edited.output, "edited by someone");
        const auto result = RecoverInterruptedExports(out, request.sources, false);
        ASSERT_EQ(result.diagnostics.size(), 2u);
        EXPECT_EQ(result.diagnostics[0].code, "explorer.export.interrupted_export_recovered");
        EXPECT_EQ(result.diagnostics[1].code, "explorer.export.interrupted_export_changed_kept");
        EXPECT_EQ(result.diagnostics[1].path, out / edited.output);
        EXPECT_EQ(result.diagnostics[1].message,
                  (out / edited.output).string() +
                      " was changed after the interrupted export and was kept as it is; " + edited.words);
        EXPECT_EQ(Read(out / edited.output), "edited by someone");
        for (const char* other : {"a_16x16.png", "b_16x16.png"}) {
            if (std::string(other) != edited.output) {
                EXPECT_EQ(Read(out / other), std::string("former ") + other[0] + "16") << other;
            }
        }
        if (std::string(edited.output) != "a_32x32.png") {
            EXPECT_FALSE(fs::exists(out / "a_32x32.png"));
        }
        EXPECT_FALSE(fs::exists(out / "b_32x32.png"));
        EXPECT_TRUE(StagingFolders().empty());
        EXPECT_TRUE(RecoverInterruptedExports(out, request.sources, false).diagnostics.empty()) << "told once";
    }
}

// An output folder that cannot be reached at the start (moved away) keeps
// the killed run's record, and is named at each start until it is reached.
TEST_F(ExportRecoveryTest, AnOutputFolderThatCannotBeReachedKeepsItsRecord)
{
    const std::map<std::string, std::string> before = Outputs();
    const fs::path records = At("records");
    ApplyKilledAt(Point::commit, "b_32x32.png", records);
    const fs::path away = At("away");
    fs::rename(out, away);
    for (int start = 0; start < 2; ++start) {
        const IconExplorerExportRecoveryResult waiting = RecoverRecordedExports(records);
        ASSERT_EQ(waiting.diagnostics.size(), 1u);
        EXPECT_EQ(waiting.diagnostics[0].code, "explorer.export.interrupted_export_retained");
        EXPECT_EQ(waiting.diagnostics[0].path, out);
        EXPECT_NE(waiting.diagnostics[0].message.find("No such file or directory"), std::string::npos)
            << waiting.diagnostics[0].message;
        EXPECT_FALSE(fs::is_empty(records)) << "the record stays";
    }
    fs::rename(away, out);
    const IconExplorerExportRecoveryResult recovered = RecoverRecordedExports(records);
    ASSERT_EQ(recovered.diagnostics.size(), 1u);
    EXPECT_EQ(recovered.diagnostics[0].code, "explorer.export.interrupted_export_recovered");
    EXPECT_EQ(Outputs(), before);
    EXPECT_TRUE(StagingFolders().empty());
    EXPECT_TRUE(fs::is_empty(records));
}

TEST_F(ExportRecoveryTest, ALiveExportsFolderIsNotLookedInto)
{
    // This process's own name, and one of a process that runs (the parent).
    for (const std::string& name : {".sw-export-" + std::to_string(::getpid()) + "-1",
                                   ".sw-export-" + std::to_string(::getppid()) + "-7"}) {
        Folder("out/" + name);
        Write("out/" + name + "/0.new", "staged");
    }
    const auto result = RecoverInterruptedExports(out, request.sources, false);
    EXPECT_TRUE(result.diagnostics.empty());
    EXPECT_EQ(StagingFolders().size(), 2u);
}

}  // namespace
}  // namespace sw
