// Output destinations and the report on real temporary trees: redirected
// paths, destination naming, the single-asset and asset-count rules, the
// report's reservation, its re-checks and its staged save in the held folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "cli/output/OutputDestinations.h"
#include "cli/output/ReportWriter.h"
#include "cli/result/ResultEnvelope.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using swcli::CommandLine;
using swcli::InputFile;
using swcli::InputSet;
using swcli::ReportReservation;
using Format = sw::IconExplorerExportFormat;

// Every test has its own folder, command line, inputs and envelope. The members build on one
// another: AddInput fills the inputs, and ResolvedNames and Reserve pass them on with the command
// line and leave their findings in the envelope.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-output-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        envelope = swcli::CreateResultEnvelope(line);
    }
    void TearDown() override
    {
        // The save hook is shared by the whole process, so it is removed even when a test stopped
        // early.
        swcli::SetReportSaveHookForTesting(nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path Write(const fs::path& relative, const std::string& bytes = "<svg/>")
    {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A missing file reads as empty text, just like an empty one, so a test that cares about the
    // difference has to look at the folder too.
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void AddInput(const fs::path& relative)
    {
        // Only the paths are filled in, without a snapshot. The file goes into both lists, because
        // files names the assets while sourcePaths says what must not be replaced.
        InputFile file;
        file.path = Write("in" / relative);
        file.relativePath = relative;
        inputs.files.push_back(file);
        inputs.sourcePaths.push_back(file.path);
    }
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> codes;
        for (const json& diagnostic : envelope["diagnostics"])
            codes.push_back(diagnostic["code"]);
        return codes;
    }
    bool Reserve(ReportReservation& reservation, const fs::path& report,
                 const std::vector<sw::IconExplorerExportDestination>& destinations = {})
    {
        line.report = report;
        return swcli::ReserveReport(line, inputs, destinations, reservation, envelope);
    }
    std::vector<std::string> ResolvedNames(bool& ok)
    {
        // Request and envelope start afresh on each call, so destinations and findings of an
        // earlier call cannot mix with the new ones. The inputs and the command line are kept.
        request = {};
        envelope = swcli::CreateResultEnvelope(line);
        ok = swcli::ResolveOutputs(line, inputs, request, envelope);
        std::vector<std::string> names;
        for (const auto& destination : request.options.destinations)
            names.push_back(destination.path.lexically_relative(root / "out").native());
        return names;
    }

    fs::path root;
    CommandLine line;
    InputSet inputs;
    sw::IconExplorerExportRequest request;
    json envelope;
};

TEST_F(OutputTest, RedirectedAndUnsafePathsAreRefused)
{
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    Write("file");
    struct Case {
        fs::path path;
        bool ok;
        std::string message;
    };
    // The accepted rows show that missing folders are no obstacle and that dots are resolved by
    // name. The refused ones have a link above the file, a link as the last part, a folder where a
    // file should go, and a file where a folder is needed.
    const std::vector<Case> cases = {
        {root / "not" / "yet" / "there.png", true, ""},
        {root / "real" / ".." / "real" / "a.png", true, ""},
        {root / "link" / "a.png", false, "Symbolic-link output paths are not supported."},
        {root / "link", false, "Symbolic-link output paths are not supported."},
        {root / "real", false, "The path is redirected or contains an unexpected file/directory."},
        // A file on the way is named in a sentence, not in the system's bare
        // error text.
        {root / "file" / "a.png", false,
         "The output path cannot be made: " + (root / "file").string() + " is a file, not a folder."},
        {root / "file" / "deeper" / "a.png", false,
         "The output path cannot be made: " + (root / "file").string() + " is a file, not a folder."},
    };
    for (const Case& c : cases) {
        fs::path normalised;
        std::string message;
        EXPECT_EQ(swcli::RefuseRedirectedOutput(c.path, normalised, message), c.ok) << c.path << ": " << message;
        // The normalised path is compared only for accepted rows; a refused row promises just its
        // message.
        if (c.ok)
            EXPECT_EQ(normalised, c.path.lexically_normal());
        else if (!c.message.empty())
            EXPECT_EQ(message, c.message) << c.path;
        else
            EXPECT_FALSE(message.empty());
    }
    // A relative path is made absolute against the working folder.
    fs::path normalised;
    std::string message;
    // No such folder has to exist in the working directory, since the call only works out and
    // checks the path.
    ASSERT_TRUE(swcli::RefuseRedirectedOutput("out/x.png", normalised, message)) << message;
    EXPECT_EQ(normalised, fs::current_path() / "out/x.png");
}

TEST_F(OutputTest, DestinationsAreNamedPerInputInOrder)
{
    AddInput("a/x.svg");
    AddInput("b/y.svg");
    line.outputDir = root / "out";
    line.command = "export";
    line.assetType = "png";
    line.sizes = {16, 32};
    bool ok = false;
    // The inputs form the outer loop and the sizes the inner one, so two inputs at two sizes give
    // four names. Entry 2 is therefore the first asset of the second input, which the source index
    // below confirms.
    EXPECT_EQ(ResolvedNames(ok),
              (std::vector<std::string>{"a/x-16x16.png", "a/x-32x32.png", "b/y-16x16.png", "b/y-32x32.png"}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(request.options.pngSizes, (std::vector<std::int32_t>{16, 32}));
    EXPECT_TRUE(request.options.icoSizes.empty());
    EXPECT_EQ(request.options.outputFolder, root / "out");
    // The grants are reached through a pointer, so their presence has to be settled before the
    // next line uses them.
    ASSERT_TRUE(request.context.grants);
    EXPECT_EQ(request.context.grants->inputs, request.sources);
    EXPECT_EQ(request.options.destinations[2].sourceIndex, 1u);

    line.assetType = "ico";
    // An ICO file holds all sizes at once, so there is one name per input and the sizes move into
    // the destination.
    EXPECT_EQ(ResolvedNames(ok), (std::vector<std::string>{"a/x.ico", "b/y.ico"}));
    EXPECT_EQ(request.options.destinations[0].sizes, (std::vector<std::int32_t>{16, 32}));

    line.command = "make-versions";
    // The hot version is listed first on purpose: the names must follow the order of the command
    // line, not that of the alphabet.
    line.versions = {{Format::SvgHot, "-hot"}, {Format::SvgDark, "-dark"}};
    EXPECT_EQ(ResolvedNames(ok),
              (std::vector<std::string>{"a/x-hot.svg", "a/x-dark.svg", "b/y-hot.svg", "b/y-dark.svg"}));
    EXPECT_EQ(request.options.destinations[1].format, Format::SvgDark);

    line.command = "optimize";
    // For std::filesystem a name that only starts with a dot has no extension. All of .hidden is
    // the stem, so .svg is added to it and replaces nothing.
    inputs.files[0].relativePath = "a/.hidden";
    EXPECT_EQ(ResolvedNames(ok), (std::vector<std::string>{"a/.hidden.svg", "b/y.svg"}));
    EXPECT_EQ(request.options.destinations[0].format, Format::SvgOptimized);
    ASSERT_TRUE(request.options.optimize);
}

TEST_F(OutputTest, OneOutputFileTakesOneAssetAndTheJobIsBounded)
{
    AddInput("x.svg");
    line.command = "export";
    line.assetType = "png";
    line.sizes = {16, 32};
    // One input at two PNG sizes makes two assets, which one output file cannot hold.
    line.output = root / "out" / "x.png";
    bool ok = true;
    ResolvedNames(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Codes(), std::vector<std::string>{"cli.output.single_asset_required"});
    EXPECT_EQ(envelope["exitCode"], 2);

    // The same two sizes fit into a single ICO file, so now the job passes.
    line.assetType = "ico";
    line.output = root / "out" / "x.ico";
    ResolvedNames(ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(request.options.destinations.size(), 1u);
    EXPECT_EQ(request.options.destinations[0].path, root / "out" / "x.ico");

    // A second input makes two assets again, even as ICO.
    AddInput("y.svg");
    ResolvedNames(ok);
    EXPECT_FALSE(ok);

    // 2,731 inputs at three sizes name 8,193 assets, one too many; 2,730 pass.
    line.output.reset();
    line.outputDir = root / "out";
    line.assetType = "png";
    line.sizes = {16, 24, 48};
    // All copies share one relative path, so they name the same few files over and over. That does
    // not matter at this step, which only counts: 2,730 times 3 is 8,190, and one more input makes
    // 8,193, over the limit of 8,192.
    inputs.files.resize(2730, inputs.files[0]);
    ResolvedNames(ok);
    EXPECT_TRUE(ok);
    inputs.files.push_back(inputs.files[0]);
    ResolvedNames(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Codes(), std::vector<std::string>{"cli.output.artifact_limit"});
    EXPECT_EQ(envelope["exitCode"], 2);
}

TEST_F(OutputTest, OutputFolderUnderALinkIsRefused)
{
    AddInput("x.svg");
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "link");
    line.command = "optimize";
    // The link is not the last part of the path, and the out folder below it does not exist yet.
    // The check must therefore look at each folder on the way.
    line.outputDir = root / "link" / "out";
    bool ok = true;
    ResolvedNames(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Codes(), std::vector<std::string>{"cli.output.invalid_path"});
    EXPECT_EQ(envelope["exitCode"], 11);
    // A folder named like the probe makes the root unusable.
    fs::create_directories(root / "out2" / swcli::kDestinationProbeName);
    line.outputDir = root / "out2";
    ResolvedNames(ok);
    EXPECT_FALSE(ok);
}

TEST_F(OutputTest, ReportReservationRefusesCollisionsInOrder)
{
    AddInput("x.svg");
    fs::create_directories(root / "folder.json");
    // The hard link has another name but is the same file as the input. Comparing paths would not
    // notice it, so this row needs the identity of the file.
    fs::create_hard_link(inputs.files[0].path, root / "alias.json");
    Write("old.json", "{}\n");
    sw::IconExplorerExportDestination destination;
    destination.path = root / "out" / "x.png";
    struct Case {
        fs::path report;
        bool overwrite;
        std::string code;
        std::string message;
    };
    // The refused rows up to the alias ask for overwriting, which shows that this permission does
    // not lift the other rules. It matters only for old.json, refused without it and accepted with
    // it.
    const std::vector<Case> cases = {
        {inputs.files[0].path, true, "cli.report.input_collision", "The report cannot replace an input or manifest."},
        {root / "out" / "x.png", true, "cli.report.output_collision", "The report cannot replace a generated asset."},
        {root / "missing" / "r.json", true, "cli.report.parent_unavailable",
         "The report parent must already exist and be an ordinary directory."},
        {root / "folder.json", true, "cli.report.invalid_path",
         "The path is redirected or contains an unexpected file/directory."},
        {root / "alias.json", true, "cli.report.collision_or_change",
         "The report aliases an input or file-list manifest."},
        {root / "old.json", false, "cli.report.exists", "An existing report requires --overwrite."},
        {root / "old.json", true, "", ""},
        {root / "new.json", false, "", ""},
    };
    for (const Case& c : cases) {
        // Each case gets a new envelope, so that exactly one code can be expected.
        envelope = swcli::CreateResultEnvelope(line);
        line.overwrite = c.overwrite;
        ReportReservation reservation;
        const bool ok = Reserve(reservation, c.report, {destination});
        EXPECT_EQ(ok, c.code.empty()) << c.report;
        EXPECT_EQ(reservation.reserved, ok);
        if (!c.code.empty()) {
            ASSERT_EQ(Codes(), std::vector<std::string>{c.code}) << c.report;
            EXPECT_EQ(envelope["diagnostics"][0]["message"], c.message);
        } else {
            // A reservation already puts the report into the envelope, marked as not written; only
            // the later save may change that.
            EXPECT_EQ(envelope["report"], (json{{"path", c.report.native()}, {"written", false}}));
            EXPECT_EQ(reservation.existed, fs::exists(c.report));
            // The bytes found at reservation time are kept as the baseline, so a later change to
            // the file can be noticed. For a new report they are empty.
            EXPECT_EQ(reservation.baseline.bytes, reservation.existed ? "{}\n" : "");
        }
    }
}

TEST_F(OutputTest, ReportIsWrittenIndentedAndReplacesOnlyWhatWasReserved)
{
    AddInput("x.svg");
    const fs::path report = root / "r.json";
    ReportReservation reservation;
    ASSERT_TRUE(Reserve(reservation, report));
    // The byte 0xFF is not valid UTF-8, and the JSON library's default dump would throw on it. The
    // file must hold the replacement character U+FFFD instead, the bytes EF BF BD.
    envelope["outputs"].push_back(json{{"path", "\xff"}});
    swcli::WriteReport(reservation, inputs, {}, {}, envelope);
    EXPECT_EQ(envelope["report"]["written"], true);
    EXPECT_EQ(envelope["status"], "completed");
    const std::string text = Read(report);
    // The envelope is serialised again after the save and must equal the file. The text on disk
    // therefore already says that the report was written.
    EXPECT_EQ(text, swcli::SerializeReport(envelope));
    EXPECT_EQ(json::parse(text)["outputs"][0]["path"], "\xef\xbf\xbd");
    EXPECT_NE(text.find("\n  \"apiVersion\""), std::string::npos);
    EXPECT_EQ(text.back(), '\n');

    // Reserved again over the existing file, then changed before writing.
    line.overwrite = true;
    ReportReservation again;
    ASSERT_TRUE(Reserve(again, report));
    // The gate runs inside WriteReport, after the reservation. It changes the file and still
    // answers true, so only the comparison with the baseline can stop the save.
    const swcli::ReportGate rewrite = [&](const ReportReservation&) {
        std::ofstream(report, std::ios::binary) << "changed";
        return true;
    };
    swcli::WriteReport(again, inputs, {}, rewrite, envelope);
    EXPECT_EQ(envelope["report"]["written"], false);
    EXPECT_EQ(envelope["status"], "failed");
    EXPECT_EQ(envelope["exitCode"], 11);
    EXPECT_EQ(envelope["diagnostics"].back()["code"], "cli.report.write_failed");
    EXPECT_EQ(envelope["diagnostics"].back()["message"], "The report destination changed or cannot be read safely.");
    EXPECT_EQ(Read(report), "changed");

    // A gate that answers false leaves it unwritten with the plain message.
    envelope = swcli::CreateResultEnvelope(line);
    ReportReservation third;
    // Reserving again takes the changed text as the new baseline, so this time nothing but the
    // gate's answer stands in the way.
    ASSERT_TRUE(Reserve(third, report));
    swcli::WriteReport(third, inputs, {}, [](const ReportReservation&) { return false; }, envelope);
    EXPECT_EQ(envelope["diagnostics"].back()["message"],
              "The explicit report could not be written. Asset outcomes are shown separately.");
    EXPECT_EQ(Read(report), "changed");

    // Unreserved: nothing happens.
    envelope = swcli::CreateResultEnvelope(line);
    // A reservation that was never made is the ordinary case of a job without a report, so the
    // call must leave the envelope untouched.
    swcli::WriteReport(ReportReservation{}, inputs, {}, {}, envelope);
    EXPECT_FALSE(envelope.contains("report"));
    EXPECT_TRUE(envelope["diagnostics"].empty());
}

// The report folder is swapped for a link to another folder once the report
// is staged: the report must not land in the other folder, and no staged
// file may be left in either.
fs::path g_swapFolder;
// A plain function pointer cannot capture the test's paths, so they are handed over in globals.
fs::path g_swapTarget;

void SwapFolderForLink(const fs::path&)
{
    // The order is forced: the name has to be free before the link can take it.
    fs::rename(g_swapFolder, g_swapFolder.string() + ".moved");
    fs::create_directory_symlink(g_swapTarget, g_swapFolder);
}

TEST_F(OutputTest, ReportFolderSwappedWhileSavingRedirectsNothing)
{
    AddInput("x.svg");
    fs::create_directories(root / "reports");
    fs::create_directories(root / "elsewhere");
    const fs::path report = root / "reports" / "r.json";
    ReportReservation reservation;
    ASSERT_TRUE(Reserve(reservation, report));
    g_swapFolder = root / "reports";
    g_swapTarget = root / "elsewhere";
    swcli::SetReportSaveHookForTesting(&SwapFolderForLink);
    swcli::WriteReport(reservation, inputs, {}, {}, envelope);
    EXPECT_EQ(envelope["report"]["written"], false);
    EXPECT_EQ(envelope["exitCode"], 11);
    EXPECT_EQ(envelope["diagnostics"].back()["code"], "cli.report.write_failed");
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    // The folder that was held open is now found under this name. Being empty, it shows that the
    // staged file was removed there as well.
    EXPECT_TRUE(fs::is_empty(root / "reports.moved"));

    // Even past every check, the rename goes through the held folder.
    ReportReservation held;
    // Removing a symbolic link deletes only the link and not its target. The real folder can then
    // take back its name for the second half.
    fs::remove(root / "reports");
    fs::rename(root / "reports.moved", root / "reports");
    ASSERT_TRUE(Reserve(held, report));
    std::string error;
    // The swap is now done by hand before the save, and SaveReportInFolder is called directly, so
    // the checks of WriteReport have no part in the result.
    fs::rename(root / "reports", root / "reports.moved");
    fs::create_directory_symlink(root / "elsewhere", root / "reports");
    swcli::SetReportSaveHookForTesting(nullptr);
    // The null baseline means that the file must be new. The name is resolved in the held folder,
    // wherever that folder has moved to.
    ASSERT_TRUE(swcli::SaveReportInFolder(held.parent, "r.json", "{}\n", nullptr, error, {})) << error;
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    EXPECT_EQ(Read(root / "reports.moved" / "r.json"), "{}\n");
}

TEST_F(OutputTest, StagedSaveKeepsTheDestinationOnEveryFailure)
{
    fs::create_directories(root / "d");
    swplatform::ScopedFileHandle folder;
    // A false result means success here, as with an error code.
    ASSERT_FALSE(swplatform::OpenFolderPathWithoutLinks(root / "d", folder));
    std::string error;
    // Create-only onto an existing file; a baseline that no longer matches;
    // a callable that throws; a file that appears before the rename.
    Write("d/a.json", "old");
    EXPECT_FALSE(swcli::SaveReportInFolder(folder, "a.json", "new", nullptr, error, {}));
    EXPECT_EQ(error, "The save destination already exists or is not a regular file.");
    sw::DiskBaseline baseline;
    ASSERT_TRUE(sw::ReadSourceFileSnapshot(root / "d" / "a.json", baseline));
    // The file changes after its baseline was taken, so the save has to refuse although a baseline
    // was supplied.
    Write("d/a.json", "edited");
    EXPECT_FALSE(swcli::SaveReportInFolder(folder, "a.json", "new", &baseline, error, {}));
    EXPECT_EQ(error, "The source file changed or is unavailable. Save explicitly before opening another icon.");
    // The baseline is taken again so that it matches, and only the exception can prevent the save.
    // The exception must reach the caller and leave the file as it was.
    ASSERT_TRUE(sw::ReadSourceFileSnapshot(root / "d" / "a.json", baseline));
    EXPECT_THROW(swcli::SaveReportInFolder(folder, "a.json", "new", &baseline, error,
                                           [] { throw std::runtime_error("stop"); }),
                 std::runtime_error);
    // The callable runs after the first look at the destination and before the final rename. The
    // file it creates must survive, so the rename itself has to refuse an existing name. The
    // different message shows that this later step did it.
    EXPECT_FALSE(swcli::SaveReportInFolder(folder, "b.json", "new", nullptr, error,
                                           [&] { std::ofstream(root / "d" / "b.json") << "raced"; }));
    EXPECT_EQ(error, "Failed to commit the saved file; the destination may be locked or already exist.");
    EXPECT_EQ(Read(root / "d" / "a.json"), "edited");
    EXPECT_EQ(Read(root / "d" / "b.json"), "raced");
    // The baseline still matches because none of the failures touched a.json. Empty text is a
    // proper content and must replace the old one.
    ASSERT_TRUE(swcli::SaveReportInFolder(folder, "a.json", "", &baseline, error, {})) << error;
    EXPECT_EQ(Read(root / "d" / "a.json"), "");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root / "d"))
        left.push_back(entry.path().filename());
    // A directory iterator gives no particular order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    // After four failed saves and one good one only the two real files may be left; a forgotten
    // staged file would appear here as a further name.
    EXPECT_EQ(left, (std::vector<std::string>{"a.json", "b.json"}));
}

}  // namespace
