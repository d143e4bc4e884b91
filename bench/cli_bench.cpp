// Start-up cost of the command-line program as a script sees it: the whole
// process, toolkit start included, for "--version" and for
// "command list --format json" (which builds every operation's schema).
//
// Usage: cli_bench [--check <folder>] [--export <folder>] [--sprite] [path/to/ShapewrightCli] [runs]
// Default program: ShapewrightCli beside this benchmark; default 20 runs.
// Last line: "version V ms, list L ms" (medians); with --check it adds
// "check N files, F files/s" for "check --input-dir <folder> --recursive
// --format json" (its median run; N from the result's reviewed count).
// With --export it copies the first 1,000 SVG files of the folder (by name)
// and adds "export O outputs: dry D s, full F s, C cores busy; rsvg-convert
// one core S s, all cores A s": "export --type png --sizes 16,32,48" as a
// dry run and for real, the dry run's processor time over its wall time, and
// rsvg-convert making the same O PNG files one after another and on every
// core.
// With --sprite it writes the generated 16 MiB sprite that sprite_bench
// --large loads and adds "sprite list L s, rename R s": "sprite list" on it
// and "sprite rename" of one icon to a new file; the line before the summary
// splits the rename into its review (the list run), planning (a dry run less
// the review) and apply shares, and the line before that gives "sprite
// create" of an icon whose uses nest four deep, ten at each level (10,000
// copies of one shape, just inside the expansion's budget).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/ProcessSpawn.h"
#include "platform/support/Programs.h"
#include "support/GeneratedIcons.h"

extern char** environ;

namespace {

// Runs the program once with its output discarded (a check may also exit 1
// for a failed file); milliseconds from just
// before the spawn to the child's exit, or a negative value on failure.
double TimeOneRun(const std::string& program, const std::vector<std::string>& arguments, bool anyExit = false)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = swtest::SpawnProgram(words, {{STDOUT_FILENO, "/dev/null", O_WRONLY},
                                                   {STDERR_FILENO, "/dev/null", O_WRONLY}});
    if (pid < 0)
        return -1;
    const int code = swtest::WaitExitStatus(pid);
    if (code < 0 || (!anyExit && code != 0) || (anyExit && code > 1))
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `runs` runs of each of two commands, alternating; both medians.
bool TimeAlternateRuns(const std::vector<std::string>& first, const std::vector<std::string>& second, int runs,
                       double& firstMedian, double& secondMedian)
{
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    for (int i = 0; i < runs; ++i) {
        const double a = TimeOneRun(first.front(), {first.begin() + 1, first.end()});
        const double b = TimeOneRun(second.front(), {second.begin() + 1, second.end()});
        if (a < 0 || b < 0)
            return false;
        firstTimes.push_back(a);
        secondTimes.push_back(b);
    }
    firstMedian = Median(firstTimes);
    secondMedian = Median(secondTimes);
    return true;
}

bool TimeRuns(const std::string& program, const std::vector<std::string>& arguments, int runs, double& median)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = TimeOneRun(program, arguments);
        if (ms < 0)
            return false;
        times.push_back(ms);
    }
    median = Median(times);
    return true;
}

}  // namespace

// The number after "reviewed": in the JSON result of one run of the program.
long CountReviewed(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string command = "'" + program + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    ::pclose(pipe);
    const std::string key = "\"reviewed\":";
    const std::size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + key.size());
}

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double ChildrenCpuSeconds()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs every command on up to `parallel` children at once; false when one
// could not start or failed.
bool RunAll(const std::vector<std::vector<std::string>>& commands, unsigned parallel)
{
    std::size_t next = 0;
    unsigned running = 0;
    bool ok = true;
    while (next < commands.size() || running > 0) {
        while (running < parallel && next < commands.size()) {
            const pid_t pid = swtest::SpawnProgram(commands[next++], {{STDERR_FILENO, "/dev/null", O_WRONLY}},
                                                   nullptr, true);
            if (pid < 0)
                return false;
            ++running;
        }
        int status = 0;
        if (::waitpid(-1, &status, 0) < 0)
            return false;
        --running;
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}

// The export figures, or an empty text after reporting why there are none.
std::string MeasureExport(const std::string& program, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> svgs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            svgs.push_back(entry.path());
    std::sort(svgs.begin(), svgs.end());
    if (svgs.size() > 1000)
        svgs.resize(1000);
    char pattern[] = "/tmp/sw-cli-bench-XXXXXX";
    if (svgs.empty() || !::mkdtemp(pattern)) {
        std::fprintf(stderr, "cli_bench: no SVG files in %s\n", folder.c_str());
        return {};
    }
    const fs::path work = pattern;
    const fs::path inputs = work / "in";
    fs::create_directories(inputs);
    for (const fs::path& svg : svgs)
        fs::copy_file(svg, inputs / svg.filename());
    const std::vector<std::int32_t> sizes = {16, 32, 48};
    std::vector<std::string> job = {"export", "--input-dir", inputs.string(), "--output-dir", (work / "out").string(),
                                    "--type", "png", "--sizes", "16,32,48", "--format", "json"};
    std::vector<std::string> dry = job;
    dry.push_back("--dry-run");

    const double cpuBefore = ChildrenCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    const bool dryOk = TimeOneRun(program, dry) >= 0;
    const double dryWall = Seconds(start);
    const double busy = (ChildrenCpuSeconds() - cpuBefore) / dryWall;
    start = std::chrono::steady_clock::now();
    const bool fullOk = TimeOneRun(program, job) >= 0;
    const double fullWall = Seconds(start);

    std::vector<std::vector<std::string>> renders;
    fs::create_directories(work / "rsvg");
    for (const fs::path& svg : svgs)
        for (const std::int32_t size : sizes) {
            const std::string side = std::to_string(size);
            renders.push_back({"rsvg-convert", "-w", side, "-h", side, (inputs / svg.filename()).string(), "-o",
                               (work / "rsvg" / (svg.stem().string() + "-" + side + ".png")).string()});
        }
    start = std::chrono::steady_clock::now();
    const bool oneOk = RunAll(renders, 1);
    const double oneCore = Seconds(start);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    start = std::chrono::steady_clock::now();
    const bool allOk = RunAll(renders, cores);
    const double allCores = Seconds(start);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (!dryOk || !fullOk || !oneOk || !allOk) {
        std::fprintf(stderr, "cli_bench: an export or rsvg-convert run failed\n");
        return {};
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "export %zu outputs: dry %.2f s, full %.2f s, %.1f cores busy; rsvg-convert one core %.2f s, all "
                  "cores %.2f s",
                  renders.size(), dryWall, fullWall, busy, oneCore, allCores);
    return line;
}

// The sprite figures, or an empty text after reporting why there are none.
std::string MeasureSprite(const std::string& program)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/sw-cli-sprite-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::fprintf(stderr, "cli_bench: no temporary folder\n");
        return {};
    }
    const fs::path work = pattern;
    const fs::path sprite = work / "large.svg";
    {
        const std::string text = GeneratedLargeSprite();
        FILE* out = std::fopen(sprite.c_str(), "wb");
        const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out)
            std::fclose(out);
        if (!written) {
            std::fprintf(stderr, "cli_bench: cannot write %s\n", sprite.c_str());
            return {};
        }
    }
    const std::vector<std::string> list = {"sprite", "list", "--input", sprite.string(), "--format", "json"};
    // The new id is as long as the old one: the sprite fills the 16 MiB
    // limit, which a longer id would pass.
    const std::vector<std::string> rename = {"sprite", "rename", "--entry-id", "s5", "--new-id", "r5",
                                             "--input", sprite.string(), "--output", (work / "renamed.svg").string(),
                                             "--format", "json"};
    std::vector<std::string> dry = rename;
    dry.push_back("--dry-run");
    const fs::path tree = work / "use-tree.svg";
    {
        std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                           "<defs><path id=\"a0\" d=\"M1 1h2v2z\"/>";
        for (int level = 1; level <= 4; ++level) {
            text += "<g id=\"a" + std::to_string(level) + "\">";
            for (int i = 0; i < 10; ++i)
                text += "<use href=\"#a" + std::to_string(level - 1) + "\" x=\"" + std::to_string(i % 3) + "\"/>";
            text += "</g>";
        }
        text += "</defs><use href=\"#a4\"/></svg>";
        FILE* out = std::fopen(tree.c_str(), "wb");
        const bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out)
            std::fclose(out);
        if (!written) {
            std::fprintf(stderr, "cli_bench: cannot write %s\n", tree.c_str());
            return {};
        }
    }
    const double createMs = TimeOneRun(program, {"sprite", "create", "--input", tree.string(), "--output",
                                                 (work / "created.svg").string(), "--format", "json"});
    const bool created = fs::exists(work / "created.svg");
    const double listMs = TimeOneRun(program, list);
    const double dryMs = TimeOneRun(program, dry);
    const double renameMs = TimeOneRun(program, rename);
    const bool renamed = fs::exists(work / "renamed.svg");
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (listMs < 0 || dryMs < 0 || renameMs < 0 || !renamed || createMs < 0 || !created) {
        std::fprintf(stderr, "cli_bench: a sprite run failed\n");
        return {};
    }
    std::printf("sprite create of 10,000 nested uses: %.2f s\n", createMs / 1000);
    std::printf("sprite rename shares: review %.2f s, planning %.2f s, apply %.2f s\n", listMs / 1000,
                std::max(0.0, dryMs - listMs) / 1000, std::max(0.0, renameMs - dryMs) / 1000);
    char line[128];
    std::snprintf(line, sizeof line, "sprite list %.2f s, rename %.2f s", listMs / 1000, renameMs / 1000);
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string checkFolder;
    if (args.size() >= 2 && args[0] == "--check") {
        checkFolder = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    std::string exportFolder;
    if (args.size() >= 2 && args[0] == "--export") {
        exportFolder = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    bool sprite = false;
    if (!args.empty() && args[0] == "--sprite") {
        sprite = true;
        args.erase(args.begin());
    }
    const std::filesystem::path self = swplatform::RunningProgramPath();
    std::string program = !args.empty() ? args[0] : (self.parent_path() / "ShapewrightCli").string();
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 20;
    if (!std::filesystem::exists(program)) {
        std::fprintf(stderr, "cli_bench: program not found: %s\n", program.c_str());
        return 2;
    }
    double version = 0, list = 0, peerVersion = 0;
    const std::string peer = swtest::FindProgram("rsvg-convert");
    const bool versionsTimed = peer.empty() ? TimeRuns(program, {"--version"}, runs, version)
                                            : TimeAlternateRuns({program, "--version"}, {peer, "--version"}, runs,
                                                                version, peerVersion);
    if (!versionsTimed || !TimeRuns(program, {"command", "list", "--format", "json"}, runs, list)) {
        std::fprintf(stderr, "cli_bench: a run of %s failed\n", program.c_str());
        return 1;
    }
    char peerText[128];
    if (peer.empty())
        std::snprintf(peerText, sizeof peerText, ", no rsvg-convert");
    else
        std::snprintf(peerText, sizeof peerText, ", rsvg-convert --version %.1f ms, version ratio %.2f", peerVersion,
                      peerVersion > 0 ? version / peerVersion : 0.0);
    std::printf("%d runs each of %s\n", runs, program.c_str());
    std::string exported;
    if (!exportFolder.empty()) {
        exported = MeasureExport(program, exportFolder);
        if (exported.empty())
            return 1;
        exported = ", " + exported;
    }
    if (sprite) {
        const std::string measured = MeasureSprite(program);
        if (measured.empty())
            return 1;
        exported += ", " + measured;
    }
    if (checkFolder.empty()) {
        std::printf("version %.1f ms, list %.1f ms%s%s\n", version, list, exported.c_str(), peerText);
        return 0;
    }
    // A check of a folder exits 1 when some file fails; the time counts all the same.
    const std::vector<std::string> check = {"check", "--input-dir", checkFolder, "--recursive", "--format", "json"};
    const long files = CountReviewed(program, check);
    if (files <= 0) {
        std::fprintf(stderr, "cli_bench: check of %s reviewed no file\n", checkFolder.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < std::min(runs, 5); ++i)
        times.push_back(TimeOneRun(program, check, true));
    const double ms = Median(times);
    if (ms <= 0) {
        std::fprintf(stderr, "cli_bench: a check run failed\n");
        return 1;
    }
    std::printf("version %.1f ms, list %.1f ms, check %ld files, %.0f files/s%s%s\n", version, list, files,
                files * 1000.0 / ms, exported.c_str(), peerText);
    return 0;
}
