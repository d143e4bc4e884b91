// export, optimize and make-versions end to end: the built program on small
// trees for what a script sees, and the run in this process where a hook
// must change the tree, fail a commit step or interrupt at a chosen point.
// Every test also checks that no input was written.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <wx/init.h>

#include "cli/output/OutputDestinations.h"
#include "cli/run/Run.h"
#include "cli/run/support/CliProgram.h"
#include "common/text/Sha256.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using swcli_test::RunCli;

// The optimize test expects a byte-for-byte copy of this text, so it must hold nothing the
// optimizer can shorten. Its only paint is currentColor, which leaves make-versions no fixed
// colour to change.
const std::string kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
    "stroke=\"currentColor\" stroke-width=\"2\"><circle cx=\"12\" cy=\"12\" r=\"10\"/><path d=\"M12 8v8\"/></svg>\n";
// Six-decimal coordinates and line breaks give the optimizer something to remove, and the fixed
// red and green give make-versions something to recolour. It must also differ from kIcon, because
// tests overwrite an icon with it to produce a content change.
const std::string kColoured =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n  <rect x=\"2.123456\" y=\"2.654321\" "
    "width=\"20\" height=\"20\" fill=\"#ff0000\"/>\n  <path d=\"M 4.123456 4.987654 L 20.555555 20.444444\" "
    "stroke=\"#00ff00\"/>\n</svg>\n";
// Holds a symbol and no drawing of its own. One such file in an input folder is enough to make the
// whole export fail, even with ordinary icons beside it.
const std::string kSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\"><symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M1 1h2\"/>"
    "</symbol></svg>\n";

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected non-empty bytes fails instead of throwing. Binary mode keeps sizes and hashes true to
// the disk.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own temporary folder with inputs under "in", and remembers what Input wrote
// there. A test that alters or removes an input on purpose has to put the first bytes back before
// it ends, or TearDown fails it.
class WriteProgram : public ::testing::Test {
protected:
    // wxInitializer starts wxWidgets in its constructor and shuts it down in its destructor, so
    // holding it by pointer keeps the library up from the first test of the suite to the last,
    // in-process runs included.
    static void SetUpTestSuite() { s_toolkit = new wxInitializer; }
    static void TearDownTestSuite()
    {
        delete s_toolkit;
        s_toolkit = nullptr;
    }
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. If it fails, the ASSERT keeps the test body from running.
        char pattern[] = "/tmp/sw-write-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "in");
    }
    void TearDown() override
    {
        // Whatever a test did, its inputs hold their first bytes.
        for (const auto& [path, bytes] : manifest)
            EXPECT_EQ(ReadFile(path), bytes) << path;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Creates the parent folders, writes the bytes and records them for the check in TearDown.
    // Calling it again for the same path replaces both the file and the record, while a direct
    // write through ofstream leaves the record as it was.
    fs::path Input(const fs::path& relative, const std::string& bytes = kIcon)
    {
        const fs::path path = root / "in" / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before a run can read them.
        std::ofstream(path, std::ios::binary) << bytes;
        manifest[path] = bytes;
        return path;
    }
    // Runs the program with JSON output and parses standard output alone. A failing run must
    // therefore print a complete envelope too: anything that is not JSON makes parse throw and
    // ends the test. An unexpected exit code is only recorded, so the caller's own checks still
    // run.
    json Cli(std::vector<std::string> arguments, int expectedExit)
    {
        arguments.push_back("--format");
        arguments.push_back("json");
        const auto result = RunCli(arguments);
        EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
        return json::parse(result.out);
    }
    // The run in this process, with hooks.
    json InProcess(const std::vector<std::string>& arguments, const swcli::ExecutionHooks& hooks, int expectedExit)
    {
        std::vector<std::string> words = arguments;
        words.push_back("--format=json");
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(swcli::Run(words, out, err, hooks), expectedExit) << out.str() << err.str();
        return json::parse(out.str());
    }
    // Keeps the envelope's order and its repeats, so a test can ask for the first code or compare
    // the whole list, including the same code reported twice.
    static std::vector<std::string> Codes(const json& envelope)
    {
        std::vector<std::string> codes;
        for (const json& diagnostic : envelope["diagnostics"])
            codes.push_back(diagnostic["code"]);
        return codes;
    }
    // Lists folders as well as files, relative to the given folder, and sorts them because
    // directory iteration has no fixed order. A folder that does not exist gives the same empty
    // list as an empty one, so "nothing was written" can be checked whether or not the run created
    // it.
    std::vector<std::string> Tree(const fs::path& folder) const
    {
        std::vector<std::string> names;
        if (!fs::exists(folder))
            return names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(entry.path().lexically_relative(folder).native());
        std::sort(names.begin(), names.end());
        return names;
    }

    inline static wxInitializer* s_toolkit = nullptr;
    fs::path root;
    // Maps each input to the bytes Input last wrote there, which TearDown compares with the disk.
    std::map<fs::path, std::string> manifest;
};

TEST_F(WriteProgram, ExportWritesEveryPngAndIcoOnceAndDryRunPlansTheSameBytes)
{
    // The dry run has to come first: it must leave no output folder behind, which could not be
    // seen once the real export had created it. Both use the same arguments, so their output lists
    // can be compared index by index.
    Input("a.svg");
    Input("sub/b.svg", kColoured);
    const std::string in = (root / "in").native();
    const std::string out = (root / "out").native();
    const std::vector<std::string> png = {"export", "--input-dir", in, "--recursive", "--output-dir", out,
                                          "--type", "png", "--sizes", "16,24,48"};

    std::vector<std::string> dry = png;
    dry.push_back("--dry-run");
    const json planned = Cli(dry, 0);
    EXPECT_EQ(planned["status"], "planned");
    EXPECT_FALSE(fs::exists(root / "out"));

    const json written = Cli(png, 0);
    EXPECT_EQ(written["status"], "completed");
    const json& counts = written["counts"];
    // Requested and reviewed count source icons, here 2, while the counts in the loop below are
    // per file: 2 icons times 3 sizes make 6.
    EXPECT_EQ(counts["requested"], 2);
    EXPECT_EQ(counts["reviewed"], 2);
    for (const char* name : {"planned", "written", "created"})
        EXPECT_EQ(counts[name], 6) << name;
    EXPECT_EQ(counts["replaced"], 0);
    ASSERT_EQ(written["outputs"].size(), 6u);
    const std::vector<std::string> expected = {"a-16x16.png", "a-24x24.png", "a-48x48.png",
                                               "sub/b-16x16.png", "sub/b-24x24.png", "sub/b-48x48.png"};
    // Outputs are grouped by source and follow the size list within each. So i < 3 selects a.svg
    // and i % 3 selects the size: index 4 is sub/b.svg at 24 pixels.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const json& item = written["outputs"][i];
        const fs::path path = root / "out" / expected[i];
        EXPECT_EQ(item["path"], path.native());
        EXPECT_EQ(item["source"], (root / "in" / (i < 3 ? "a.svg" : "sub/b.svg")).native());
        EXPECT_EQ(item["type"], "png");
        EXPECT_EQ(item["status"], "written");
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(item["byteSize"], bytes.size());
        EXPECT_EQ(item["sha256"], sw::Sha256Hex(bytes));
        // A PNG signature starts with the byte 0x89, so the readable letters begin at offset 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
        // The dry run planned exactly these bytes.
        EXPECT_EQ(planned["outputs"][i]["sha256"], item["sha256"]);
        EXPECT_EQ(planned["outputs"][i]["status"], "planned");
        const std::int32_t side = std::vector<std::int32_t>{16, 24, 48}[i % 3];
        EXPECT_EQ(item["sizes"], json::array({side}));
    }

    // A rerun refuses to replace without --overwrite and replaces with it.
    const json refused = Cli(png, 7);
    // All six files are still there from the run before, and the refusal covers the whole job: the
    // written count stays 0.
    EXPECT_EQ(Codes(refused).front(), "explorer.export.output_exists");
    EXPECT_EQ(refused["counts"]["written"], 0);
    std::vector<std::string> again = png;
    again.push_back("--overwrite");
    const json replaced = Cli(again, 0);
    EXPECT_EQ(replaced["counts"]["replaced"], 6);
    EXPECT_EQ(replaced["counts"]["created"], 0);

    const json ico = Cli({"export", "--input-dir", in, "--recursive", "--output-dir", (root / "ico").native(), "--type",
                          "ico", "--sizes", "16,32,256"},
                         0);
    ASSERT_EQ(ico["outputs"].size(), 2u);
    EXPECT_EQ(ico["outputs"][0]["sizes"], json::array({16, 32, 256}));
    const std::string icon = ReadFile(root / "ico" / "a.ico");
    // An ICO file has a 6-byte header and then 16 bytes for each directory entry, so three entries
    // need 6 + 3 * 16 = 54 bytes. The entries start at 6, 22 and 38, the offsets read below, and
    // the ASSERT keeps those reads inside the string.
    ASSERT_GE(icon.size(), 6u + 3 * 16);
    // The header opens with a reserved zero and then type 1, both as little-endian 16-bit values.
    // The length 4 is given because a plain literal would end at its first zero byte.
    EXPECT_EQ(icon.substr(0, 4), std::string("\0\0\1\0", 4));
    // The low byte of the image count. Going through unsigned char keeps byte values of 128 and
    // more from comparing as negative.
    EXPECT_EQ(static_cast<unsigned char>(icon[4]), 3);
    // Width bytes of the three directory entries; 0 stands for 256.
    EXPECT_EQ(static_cast<unsigned char>(icon[6]), 16);
    EXPECT_EQ(static_cast<unsigned char>(icon[22]), 32);
    EXPECT_EQ(static_cast<unsigned char>(icon[38]), 0);
    EXPECT_TRUE(fs::exists(root / "ico" / "sub" / "b.ico"));
}

TEST_F(WriteProgram, BadRequestsWriteNothing)
{
    const fs::path a = Input("a.svg");
    const fs::path b = Input("b.svg");
    Input("sprite.svg", kSprite);
    fs::create_directories(root / "real");
    // One case asks for output below this link. Checking that "real" stays empty shows that
    // nothing was written through it.
    fs::create_directory_symlink(root / "real", root / "link");
    const std::string out = (root / "out").native();
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string code;
    };
    // The cases run on one shared tree without a reset, which works only because none of them may
    // write. The optimize case points the output at the input folder, so each copy would land on
    // its own source; it is refused as a collision although --overwrite is given. The last case
    // reads the whole folder, and sprite.svg alone stops the export of a.svg and b.svg.
    const std::vector<Case> cases = {
        {{"export", "--input", a.native(), "--input", b.native(), "--output", out + "/a.png", "--type", "png",
          "--sizes", "16"},
         2,
         "cli.output.single_asset_required"},
        {{"export", "--input", a.native(), "--output-dir", (root / "link" / "o").native(), "--type", "png", "--sizes",
          "16"},
         11,
         "cli.output.invalid_path"},
        {{"export", "--input", a.native(), "--output", out + "/a.bin", "--type", "png", "--sizes", "16"},
         2,
         "explorer.export.invalid_options"},
        {{"optimize", "--input", a.native(), "--input", b.native(), "--output-dir", (root / "in").native(),
          "--overwrite"},
         7,
         "explorer.export.output_collision"},
        {{"export", "--input-dir", (root / "in").native(), "--output-dir", out, "--type", "png", "--sizes", "16"},
         1,
         "cli.sprite.operation_not_available"},
    };
    for (const Case& c : cases) {
        const json result = Cli(c.arguments, c.exitCode);
        const std::vector<std::string> codes = Codes(result);
        // The expected code may stand anywhere in the list, since a request can report other
        // diagnostics next to it.
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end()) << c.arguments[0] << " " << c.code;
        EXPECT_EQ(result["counts"]["written"], 0);
        EXPECT_EQ(result["status"], "failed");
        EXPECT_FALSE(fs::exists(root / "out"));
        EXPECT_TRUE(fs::is_empty(root / "real"));
    }
    // The full listing also catches stray files left beside the inputs, which the manifest check
    // in TearDown would not notice.
    EXPECT_EQ(Tree(root / "in"), (std::vector<std::string>{"a.svg", "b.svg", "sprite.svg"}));
}

TEST_F(WriteProgram, OptimizeAndVersionsReportUnchangedCopiesAndRounding)
{
    Input("plain.svg");
    Input("colour.svg", kColoured);
    const std::string in = (root / "in").native();
    const json optimized = Cli({"optimize", "--input-dir", in, "--output-dir", (root / "opt").native(),
                                "--round-coordinates", "--decimal-places", "2"},
                               0);
    EXPECT_EQ(optimized["counts"]["written"], 2);
    const std::vector<std::string> codes = Codes(optimized);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "cli.optimize.rounded_coordinates"), codes.end());
    const std::string copy = ReadFile(root / "opt" / "colour.svg");
    EXPECT_LT(copy.size(), kColoured.size());
    // With two decimals the coordinate 4.123456 cannot survive, and the size check above shows
    // that the copy really became shorter.
    EXPECT_EQ(copy.find("4.123456"), std::string::npos);
    // Without rounding, an icon with nothing to shorten is copied as it is.
    const json plain = Cli({"optimize", "--input", (root / "in" / "plain.svg").native(), "--output",
                            (root / "opt2" / "plain.svg").native()},
                           0);
    // Unchanged does not mean skipped: the output file is still written, with the bytes of its
    // source.
    EXPECT_EQ(plain["counts"]["unchanged"], 1);
    EXPECT_EQ(ReadFile(root / "opt2" / "plain.svg"), kIcon);

    const json versions = Cli({"make-versions", "--input-dir", in, "--output-dir", (root / "ver").native(),
                               "--versions", "dark,hot", "--dry-run"},
                              0);
    std::vector<std::string> names;
    for (const json& item : versions["outputs"])
        names.push_back(fs::path(item["path"].get<std::string>()).filename().native() + ":" +
                        item["version"].get<std::string>());
    // The order is not that of the command line: "dark,hot" was asked for, yet hot comes before
    // dark for each icon. The icons follow their names, although plain.svg was created first.
    EXPECT_EQ(names, (std::vector<std::string>{"colour-hot.svg:hot", "colour-dark.svg:dark", "plain-hot.svg:hot",
                                               "plain-dark.svg:dark"}));
    // Only the currentColor icon comes out byte-identical in both versions.
    EXPECT_EQ(versions["counts"]["unchanged"], 1);
    EXPECT_FALSE(fs::exists(root / "ver"));

    // Adds 300 * 1024 = 307,200 spaces inside the path data, so the text is huge while the drawing
    // stays tiny. It is created only now because the runs above read the whole folder.
    Input("huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0" +
                          std::string(300 * 1024, ' ') + "h1\"/></svg>");
    const json budget = Cli({"make-versions", "--input", (root / "in" / "huge.svg").native(), "--output-dir",
                             (root / "ver").native(), "--versions", "hot"},
                            1);
    ASSERT_FALSE(budget["diagnostics"].empty());
    // A result of 0 from rfind with start position 0 means the code begins with this prefix. Only
    // the prefix is fixed here, so the exact code may vary.
    EXPECT_EQ(budget["diagnostics"][0]["code"].get<std::string>().rfind("cli.versions.", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "ver"));
}

TEST_F(WriteProgram, ReportHoldsTheResultAndIsGuardedLikeAnOutput)
{
    const fs::path a = Input("a.svg");
    const fs::path report = root / "r.json";
    const std::vector<std::string> job = {"export", "--input", a.native(), "--output-dir", (root / "out").native(),
                                          "--type", "png", "--sizes", "16", "--report", report.native()};
    // Calls RunCli directly so that the ASSERT can end the test when the first run fails, as the
    // steps below need the report it leaves behind.
    const auto first = RunCli([&] {
        std::vector<std::string> words = job;
        words.push_back("--format=json");
        return words;
    }());
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const json printed = json::parse(first.out);
    EXPECT_EQ(printed["report"], (json{{"path", report.native()}, {"written", true}}));
    // The file equals the printed envelope, indented by two spaces and ended by a newline. That
    // includes its own "report" entry with written set to true, so the text is composed before the
    // write it describes has finished.
    EXPECT_EQ(ReadFile(report), printed.dump(2) + "\n");

    // A rerun without --overwrite stops before any output is planned.
    fs::remove_all(root / "out");
    // The outputs were just removed, so the report left by the first run is the only thing
    // standing in the way.
    const json again = Cli(job, 7);
    EXPECT_EQ(again["diagnostics"][0]["message"], "An existing report requires --overwrite.");
    EXPECT_FALSE(fs::exists(root / "out"));
    EXPECT_TRUE(again["outputs"].empty());

    // The report may be neither an input nor another name of one.
    fs::create_hard_link(a, root / "alias.json");
    // The hard link has another path but is the same file as a.svg, so comparing path names would
    // not be enough to detect it.
    for (const fs::path& target : {a, root / "alias.json"}) {
        std::vector<std::string> words = job;
        // Replaces the report path, which works only while that path is the last word of the job.
        // Adding --overwrite afterwards rules out the plain "already exists" refusal, so what
        // remains is the guard on inputs.
        words.back() = target.native();
        words.push_back("--overwrite");
        const json refused = Cli(words, 7);
        EXPECT_EQ(refused["status"], "failed");
        EXPECT_FALSE(fs::exists(root / "out"));
    }
}

TEST_F(WriteProgram, HooksSeeChangedInputsFailedCommitsAndChangedReports)
{
    const fs::path a = Input("a.svg");
    Input("b.svg");
    Input("c.svg");
    const std::string in = (root / "in").native();
    const std::vector<std::string> job = {"export", "--input-dir", in, "--output-dir", (root / "out").native(),
                                          "--type", "png", "--sizes", "16"};

    // An input rewritten once it was read: the job works from the bytes it
    // read, and the comparison with the disk before the commit refuses it;
    // nothing is committed.
    swcli::ExecutionHooks rewrite;
    // Writes past Input on purpose, so the manifest keeps the first bytes and the file has to be
    // restored by hand once the run is checked.
    rewrite.afterInputsResolved = [&] { std::ofstream(a, std::ios::binary) << kColoured; };
    json result = InProcess(job, rewrite, 7);
    EXPECT_EQ(Codes(result), (std::vector<std::string>{"explorer.export.source_changed",
                                                       "explorer.export.source_changed"}));
    EXPECT_EQ(result["diagnostics"][0]["cause"], "content_changed");
    EXPECT_EQ(result["diagnostics"][0]["path"], a.string());
    EXPECT_EQ(result["counts"]["written"], 0);
    EXPECT_TRUE(Tree(root / "out").empty());
    // Puts the recorded bytes back, both for the runs that follow and for the check in TearDown.
    std::ofstream(a, std::ios::binary) << kIcon;

    // The third commit step fails: everything moved so far is taken back.
    swcli::ExecutionHooks failing;
    int commits = 0;
    // Returning true lets the step go on and false makes it fail. The counter moves only at commit
    // points, because the left side of the || already decides the others: the first two commits
    // pass, the third makes the count 3 and fails.
    failing.exportHooks.failurePoint = [&](sw::IconExplorerExportFailurePoint point, const fs::path&) {
        return point != sw::IconExplorerExportFailurePoint::commit || ++commits != 3;
    };
    result = InProcess(job, failing, 11);
    EXPECT_EQ(result["status"], "rolled_back");
    EXPECT_EQ(result["counts"]["written"], 0);
    for (const json& item : result["outputs"])
        EXPECT_EQ(item["status"], "not_written");
    EXPECT_TRUE(Tree(root / "out").empty()) << Tree(root / "out").size();

    // A report changed between its reservation and its writing is kept as
    // it is, and the committed outputs stay.
    const fs::path report = root / "r.json";
    // An existing report is the reason --overwrite is needed in this run; the output folder is
    // empty again after the rollback.
    std::ofstream(report) << "{}\n";
    std::vector<std::string> reported = job;
    for (const char* word : {"--report", report.c_str(), "--overwrite"})
        reported.push_back(word);
    swcli::ExecutionHooks changing;
    changing.beforeReportWrite = [&](const swcli::ReportReservation&) {
        // Changes the file after it was reserved and then returns true, so the hook itself stops
        // nothing: the program has to notice the change on its own.
        std::ofstream(report) << "{\"edited\":1}\n";
        return true;
    };
    result = InProcess(reported, changing, 11);
    EXPECT_EQ(result["status"], "failed");
    EXPECT_EQ(result["report"]["written"], false);
    EXPECT_EQ(result["diagnostics"].back()["message"], "The report destination changed or cannot be read safely.");
    EXPECT_EQ(ReadFile(report), "{\"edited\":1}\n");
    // The run counts as failed with exit code 11, yet all three outputs stay written: a report
    // that cannot be written does not undo the commit.
    EXPECT_EQ(result["counts"]["written"], 3);
    EXPECT_EQ(Tree(root / "out"), (std::vector<std::string>{"a-16x16.png", "b-16x16.png", "c-16x16.png"}));
}

// The job works from its one read of each input and proves each folder once;
// what changes between the review and the commit is still refused before
// anything of it is committed: an input turned into a link (to a file with
// the same bytes), rewritten or removed, a destination that appears before
// the commit or while it runs; and an output folder that is a link to the
// input folder is refused before anything is read.
TEST_F(WriteProgram, ChangesBetweenReviewAndCommitAreRefused)
{
    const fs::path a = Input("a.svg");
    Input("b.svg");
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "elsewhere" / "a.svg", std::ios::binary) << kIcon;
    const fs::path out = root / "out";
    const std::vector<std::string> job = {"export", "--input-dir", (root / "in").native(), "--output-dir",
                                          out.native(),  "--type",      "png",                  "--sizes",
                                          "16"};
    using Point = sw::IconExplorerExportFailurePoint;
    // One change made to the disk in the middle of a run. The change is called when the run
    // reaches the given point, and the exit code, diagnostic code and cause describe the refusal
    // expected from it.
    struct Case {
        const char* what;
        Point point;
        std::function<void()> change;
        int exitCode;
        std::string code;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {"input replaced by a link", Point::staging,
         [&] {
             // The file has to go first, because create_symlink fails when something already
             // exists at that path.
             fs::remove(a);
             fs::create_symlink(root / "elsewhere" / "a.svg", a);
         },
         7, "explorer.export.source_changed", "input_unavailable"},
        {"input rewritten", Point::staging, [&] { std::ofstream(a, std::ios::binary) << kColoured; }, 7,
         "explorer.export.source_changed", "content_changed"},
        {"input removed", Point::staging, [&] { fs::remove(a); }, 7, "explorer.export.source_changed",
         "input_missing"},
        {"destination appears before the commit", Point::staging,
         [&] { std::ofstream(out / "b-16x16.png") << "theirs"; }, 7, "explorer.export.output_changed",
         "existence_changed"},
        // Once a's output has moved: b's step finds it, and a's is taken back.
        {"destination appears during the commit", Point::commit,
         [&] { std::ofstream(out / "b-16x16.png") << "theirs"; }, 7, "explorer.export.output_changed",
         "existence_changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without an output folder, so a file planted by the case before cannot
        // be taken for one that appeared now.
        fs::remove_all(out);
        bool changed = false;
        swcli::ExecutionHooks hooks;
        // The point can be reached more than once, so the flag makes the change happen a single
        // time. The hook returns true in every case, which means that a failure comes from the
        // program's own checks and not from a forced one.
        hooks.exportHooks.failurePoint = [&](Point point, const fs::path&) {
            if (!changed && point == c.point) {
                changed = true;
                c.change();
            }
            return true;
        };
        const json result = InProcess(job, hooks, c.exitCode);
        // Shows that the run got as far as the chosen point, so a case cannot pass on a refusal
        // that came earlier.
        EXPECT_TRUE(changed);
        const std::vector<std::string> codes = Codes(result);
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end()) << result["diagnostics"].dump(1);
        if (!c.cause.empty()) {
            EXPECT_EQ(result["diagnostics"][0]["cause"], c.cause) << result["diagnostics"].dump(1);
        }
        EXPECT_EQ(result["counts"]["written"], 0);
        // Nothing was committed, and what appeared is kept as it is.
        for (const std::string& name : Tree(out))
            EXPECT_EQ(name, "b-16x16.png");
        if (fs::exists(out / "b-16x16.png")) {
            EXPECT_EQ(ReadFile(out / "b-16x16.png"), "theirs");
        }
        // The path may be a link at this moment, and writing to it would go through to the file in
        // "elsewhere". Removing it deletes the link itself, and remove does not mind when the path
        // is already gone.
        fs::remove(a);
        std::ofstream(a, std::ios::binary) << kIcon;
    }
    EXPECT_EQ(ReadFile(root / "elsewhere" / "a.svg"), kIcon);

    fs::create_directory_symlink(root / "in", root / "link");
    const json linked = Cli({"export", "--input-dir", (root / "in").native(), "--output-dir",
                             (root / "link").native(), "--type", "png", "--sizes", "16"},
                            11);
    EXPECT_EQ(Codes(linked), std::vector<std::string>{"cli.output.invalid_path"});
    EXPECT_EQ(Tree(root / "in"), (std::vector<std::string>{"a.svg", "b.svg"}));
}

TEST_F(WriteProgram, InterruptionLeavesTheFolderAsItWasOrCompletesTheJob)
{
    // Six icons at two sizes make the 12 outputs expected of a completed run; together with
    // keep.txt the folder then holds 13 entries.
    for (int i = 0; i < 6; ++i)
        Input("icon" + std::to_string(i) + ".svg", i % 2 ? kIcon : kColoured);
    fs::create_directories(root / "out");
    // A file the job does not own. It has to survive both outcomes, and it makes "as it was"
    // something more than an empty folder.
    std::ofstream(root / "out" / "keep.txt") << "mine";
    const std::vector<std::string> job = {"export", "--input-dir", (root / "in").native(), "--output-dir",
                                          (root / "out").native(), "--type", "png", "--sizes", "16,32",
                                          "--overwrite"};
    // Brings the folder back to keep.txt alone, so every run starts from the same state.
    const auto clear = [&] {
        for (const auto& entry : fs::directory_iterator(root / "out"))
            if (entry.path().filename() != "keep.txt")
                fs::remove(entry.path());
    };
    // One whole run counts how often the job asks; then the query answers
    // true from its n-th poll on, at ten points spread over reading,
    // review, planning, applying and after the commit.
    std::atomic<int> polls{0};
    swcli::ExecutionHooks counting;
    // The count never falls below zero here, so the answer is always false: the run is never
    // cancelled and only counts its polls.
    counting.cancelRequested = [&] { return ++polls < 0; };
    InProcess(job, counting, 0);
    clear();
    const int total = polls.load();
    // With ten polls or fewer, the start points computed below would fall together.
    ASSERT_GT(total, 10);
    int cancelledRuns = 0;
    int completedRuns = 0;
    for (int point = 0; point < 10; ++point) {
        // Spreads the points evenly from the first poll to one past the last. With a total of 90
        // they are 1, 11, 21 and so on up to 91, which a run polling 90 times never reaches, so
        // that run completes. Multiplying before dividing keeps the integer steps even.
        const int after = 1 + total * point / 9;
        polls = 0;
        swcli::ExecutionHooks hooks;
        hooks.cancelRequested = [&] { return ++polls >= after; };
        std::vector<std::string> words = job;
        words.push_back("--format=json");
        std::ostringstream out;
        std::ostringstream err;
        // InProcess needs to know the exit code beforehand, but here either outcome is allowed, so
        // Run is called directly and the code is judged afterwards.
        const int code = swcli::Run(words, out, err, hooks);
        const json result = json::parse(out.str());
        const std::vector<std::string> tree = Tree(root / "out");
        for (const std::string& name : tree)
            EXPECT_EQ(name.find(".sw-"), std::string::npos) << name;
        // Only two endings are accepted: exit code 8 with the folder untouched, or 0 with every
        // output in place. A run that leaves some of the 12 files fails in both branches.
        if (code == 8) {
            ++cancelledRuns;
            EXPECT_EQ(result["status"], "cancelled") << after;
            EXPECT_EQ(tree, std::vector<std::string>{"keep.txt"}) << after;
        } else {
            ++completedRuns;
            EXPECT_EQ(code, 0) << after << " " << out.str();
            EXPECT_EQ(result["counts"]["written"], 12) << after;
            EXPECT_EQ(tree.size(), 13u) << after;
            clear();
        }
    }
    // Makes sure that both branches above were really exercised: at least six of the ten runs were
    // cancelled and at least one completed.
    EXPECT_GT(cancelledRuns, 5);
    EXPECT_GE(completedRuns, 1);
}

}  // namespace
