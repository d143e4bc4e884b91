// The built program as a script sees it: every finding of a writing run
// listed once, the changed count true, filters named in PNG exports, and a
// run killed with SIGKILL in the middle of its commit put right by the next
// run into the same folder, the inputs untouched throughout.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/run/support/CliProgram.h"
#include "common/text/Sha256.h"
#include "platform/support/Programs.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode returns the bytes exactly as stored, which the digests in this file depend on. A
// file that cannot be opened gives an empty string and no error, so a lost input shows up as a
// digest that differs.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Icons that draw in currentColor, so that the fallback colour decides the
// bytes of every PNG.
std::string Icon(int i)
{
    // The radius runs through 2 to 10 and the line's ends move with periods 20 and 23, so the 120
    // icons made below all differ. Icon(25) has r = 2 + 7 = 9 and the path "M5 2L22 2".
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
           "stroke=\"currentColor\" stroke-width=\"2\"><circle cx=\"12\" cy=\"12\" r=\"" +
           std::to_string(2 + i % 9) + "\"/><path d=\"M" + std::to_string(i % 20) + " 2L22 " + std::to_string(i % 23) +
           "\"/></svg>\n";
}

// Input() records a digest for each file it writes and TearDown() compares them all, so a test
// gets the check on its inputs without asking, provided it writes them through Input().
class RecoveryProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array,
        // and root can take the name only after the call.
        char pattern[] = "/tmp/sw-recovery-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "in");
    }
    void TearDown() override
    {
        // This has to come before the folder is removed, as it reads the inputs from it.
        for (const auto& [path, sha] : inputs)
            EXPECT_EQ(sw::Sha256Hex(ReadWhole(path)), sha) << path;
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void Input(const std::string& name, const std::string& bytes)
    {
        const fs::path path = root / "in" / name;
        // The unnamed stream is closed at the end of this statement, so the bytes are on file
        // before any program is started. The digest comes from the bytes asked for and not from
        // the file, so a short write is noticed as well.
        std::ofstream(path, std::ios::binary) << bytes;
        inputs[path] = sw::Sha256Hex(bytes);
    }
    // The arguments come by value, so a caller's list can be used again without the format option.
    // A wrong exit code is recorded but the output is still parsed; output that is not JSON throws
    // and fails the test.
    json Cli(std::vector<std::string> arguments, int expectedExit)
    {
        arguments.push_back("--format");
        arguments.push_back("json");
        const auto result = swcli_test::RunCli(arguments);
        EXPECT_EQ(result.exitCode, expectedExit) << result.out << result.err;
        return json::parse(result.out);
    }
    static std::size_t Repeated(const json& envelope)
    {
        std::map<std::tuple<std::string, std::string, std::string>, int> seen;
        std::size_t repeated = 0;
        // Two findings are the same when code, path and message all agree; a missing path counts
        // as empty. Comparing with exactly 2 counts each repeated finding once, however often it
        // recurs: three equal findings add 1, not 2.
        for (const json& d : envelope["diagnostics"])
            if (++seen[{d["code"], d.value("path", ""), d["message"]}] == 2)
                ++repeated;
        return repeated;
    }
    static std::vector<json> WithCode(const json& envelope, const std::string& code)
    {
        std::vector<json> found;
        for (const json& d : envelope["diagnostics"])
            if (d["code"] == code)
                found.push_back(d);
        return found;
    }
    std::vector<fs::path> Staging(const fs::path& folder) const
    {
        std::vector<fs::path> found;
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test. Subfolders are not entered, and a folder that does not exist throws.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind(".sw-export-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    fs::path root;
    std::map<fs::path, std::string> inputs;
};

TEST_F(RecoveryProgram, EachFindingOnceAndTheChangedCountTrue)
{
    // Rounding makes the optimiser report on every file: once while planning
    // and, before, once more for each committed copy.
    const std::string coloured = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect x=\"2.123456\" "
                                 "y=\"2.654321\" width=\"20\" height=\"20\" fill=\"#ff0000\"/><path d=\"M 4.123456 4.987654 "
                                 "L 20.555555 20.444444\" stroke=\"#00ff00\"/></svg>\n";
    // Both files hold the same bytes, so their findings can differ by path alone; that is why the
    // path belongs to the key in Repeated().
    Input("a.svg", coloured);
    Input("b.svg", coloured);
    Input("filtered.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><defs><filter id=\"f\">"
                          "<feGaussianBlur stdDeviation=\"1\"/></filter></defs><rect width=\"20\" height=\"20\" "
                          "fill=\"#f00\" filter=\"url(#f)\"/></svg>\n");
    const std::vector<std::string> optimize = {"optimize",    "--input-dir",          (root / "in").native(),
                                               "--output-dir", (root / "opt").native(), "--round-coordinates",
                                               "--decimal-places", "1"};
    const json first = Cli(optimize, 0);
    EXPECT_EQ(Repeated(first), 0u) << first["diagnostics"].dump(1);
    // A lower bound: a.svg and b.svg must each report at least once.
    EXPECT_GE(WithCode(first, "cli.optimize.rounded_coordinates").size(), 2u);
    EXPECT_EQ(first["counts"]["written"], 3);
    EXPECT_EQ(first["counts"]["changed"], 3);
    std::size_t warnings = 0;
    for (const json& d : first["diagnostics"])
        warnings += d["severity"] == "warning" ? 1 : 0;
    EXPECT_EQ(first["counts"]["warnings"], warnings);

    // The same job again replaces every copy with the bytes it holds.
    std::vector<std::string> again = optimize;
    again.push_back("--overwrite");
    const json same = Cli(again, 0);
    // Replaced counts the files written over and changed those whose bytes differ, so 3 and 0
    // belong together here.
    EXPECT_EQ(same["counts"]["replaced"], 3);
    EXPECT_EQ(same["counts"]["changed"], 0);
    EXPECT_EQ(Repeated(same), 0u);

    // A PNG export names the icon whose filter it cannot draw, once, and
    // still succeeds.
    const json png = Cli({"export", "--input-dir", (root / "in").native(), "--output-dir", (root / "png").native(),
                          "--type", "png", "--sizes", "16,32"},
                         0);
    const std::vector<json> filters = WithCode(png, "cli.export.filter_ignored");
    // One finding although two sizes are drawn. The assertion is fatal because the first element
    // is read next.
    ASSERT_EQ(filters.size(), 1u) << png["diagnostics"].dump(1);
    EXPECT_EQ(filters[0]["path"], (root / "in" / "filtered.svg").native());
    EXPECT_EQ(filters[0]["severity"], "warning");
    // Three icons at two sizes make 3 x 2 = 6 files.
    EXPECT_EQ(png["counts"]["written"], 6);
    EXPECT_EQ(png["counts"]["changed"], 6);
    EXPECT_EQ(Repeated(png), 0u);
}

// Waits for a name holding `part` to be created in (or moved into) the
// watched folder, through the kernel's notifications rather than by looking
// again and again; the name, or empty after a minute.
std::string WaitForName(int notify, int watch, const std::string& part)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The kernel writes whole event records into this buffer, and the cast below needs it aligned
    // for them.
    alignas(inotify_event) char buffer[64 * 1024];
    while (std::chrono::steady_clock::now() < deadline) {
        // Waiting at most a second at a time lets the loop look at the deadline again; a timeout
        // or an interrupted poll simply goes round once more.
        pollfd ready{notify, POLLIN, 0};
        if (::poll(&ready, 1, 1000) <= 0)
            continue;
        const ssize_t got = ::read(notify, buffer, sizeof buffer);
        // A failed read returns -1, so the loop body is skipped and the outer loop polls again.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Both watches share one descriptor, so events of the other folder must be passed
            // over. Returning drops the rest of the batch, which is harmless only while the second
            // watch is added after the first wait has returned.
            if (event->wd == watch && event->len > 0 && std::string(event->name).find(part) != std::string::npos)
                return event->name;
            // Records vary in length: len covers the name with its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return {};
}

TEST_F(RecoveryProgram, AnExportKilledWhileCommittingIsRolledBackByTheNextRun)
{
    for (int i = 0; i < 120; ++i)
        Input("icon" + std::to_string(i) + ".svg", Icon(i));
    const fs::path out = root / "out";
    // Only the colour differs between jobs, so the red run writes the same names as the black one
    // and has to replace them.
    const auto job = [&](const char* colour) {
        return std::vector<std::string>{"export", "--input-dir", (root / "in").native(), "--output-dir", out.native(),
                                        "--type", "png", "--sizes", "16,32,64,128,256", "--current-color", colour,
                                        "--overwrite"};
    };
    const json black = Cli(job("#000000"), 0);
    // 120 icons at five sizes make 600 files.
    ASSERT_EQ(black["counts"]["written"], 600);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(out))
        before[entry.path().filename().native()] = sw::Sha256Hex(ReadWhole(entry.path()));

    // The red run is killed once it has moved its first former file aside.
    const int notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(notify, 0);
    // The watch has to stand before the child starts, or the creation of its staging folder could
    // be missed.
    const int outWatch = ::inotify_add_watch(notify, out.c_str(), IN_CREATE);
    ASSERT_GE(outWatch, 0);
    std::vector<std::string> words{swcli_test::CliProgramPath()};
    for (const std::string& word : job("#FF0000"))
        words.push_back(word);
    // The child is started directly because its process id is needed for the kill. Its output goes
    // to /dev/null, so it cannot stall on a pipe that nobody reads.
    const pid_t child = swtest::SpawnProgram(
        words, {{STDOUT_FILENO, "/dev/null", O_WRONLY}, {STDERR_FILENO, "/dev/null", O_WRONLY}});
    ASSERT_GT(child, 0);
    const std::string staging = WaitForName(notify, outWatch, ".sw-export-");
    ASSERT_FALSE(staging.empty()) << "no staging folder appeared";
    const int stagingWatch = ::inotify_add_watch(notify, (out / staging).c_str(), IN_MOVED_TO);
    ASSERT_GE(stagingWatch, 0);
    // The answer is kept and asserted only after the child has been killed and reaped, so a wait
    // that fails does not leave it running.
    const bool sawBackup = !WaitForName(notify, stagingWatch, ".original").empty();
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child is reaped it can write nothing more, so the folder can be examined.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(notify);
    ASSERT_TRUE(sawBackup);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
    ASSERT_EQ(Staging(out), std::vector<fs::path>{out / staging});
    EXPECT_NE(ReadWhole(out / staging / "recovery.txt").find("phase committing"), std::string::npos);

    // A dry run says what it found and leaves it.
    std::vector<std::string> dry = job("#FF0000");
    dry.push_back("--dry-run");
    const json found = Cli(dry, 0);
    ASSERT_EQ(WithCode(found, "explorer.export.interrupted_export_found").size(), 1u) << found.dump(1);
    // The folder must survive the dry run, as the real run below has to recover it.
    EXPECT_EQ(Staging(out).size(), 1u);

    // The next run puts the black files back, then writes the red ones.
    const json red = Cli(job("#FF0000"), 0);
    const std::vector<json> recovered = WithCode(red, "explorer.export.interrupted_export_recovered");
    ASSERT_EQ(recovered.size(), 1u) << red["diagnostics"].dump(1);
    EXPECT_EQ(recovered[0]["path"], (out / staging).native());
    EXPECT_NE(recovered[0]["message"].get<std::string>().find("rolled back"), std::string::npos);
    EXPECT_TRUE(Staging(out).empty());
    EXPECT_EQ(red["counts"]["written"], 600);
    // All 600 count as changed only if every file held its black bytes again before the red ones
    // were written; one already red would count as unchanged.
    EXPECT_EQ(red["counts"]["changed"], 600);
    EXPECT_EQ(Repeated(red), 0u);
    // Each listed digest must match the file on disk and differ from the black file of the same
    // name.
    for (const json& item : red["outputs"]) {
        const fs::path path = item["path"].get<std::string>();
        EXPECT_EQ(sw::Sha256Hex(ReadWhole(path)), item["sha256"]) << path;
        EXPECT_NE(item["sha256"], before[path.filename().native()]) << path;
    }
}

}  // namespace
