// The command line's PNG export of a folder on one core: what it asks of
// the system per input file, and its time beside resvg's and beside the
// engine's own road.
//
//   cli_export_bench <folder> [--program <ShapewrightCli>] [--size 256]
//                    [--resvg <node_modules>] [--calls-only]
//
// The process pins itself to the first core it may use (run it under
// `taskset -c N` to choose); every program it starts inherits that core.
//
// First the calls: "ShapewrightCli export --type png --sizes S --input-dir
// <folder> --output-dir <empty folder> --format json" once under
// `strace -c -f`, and the line
//   calls: N files, stat X/file, open Y/file, readlink Z/file, threads T
// (stat counts every status call: newfstatat, fstat, lstat, stat, statx;
// open counts openat and open; threads counts clone and clone3).
//
// Then the time: the same export, whole process from start to exit, beside
// resvg (the npm package @resvg/resvg-js through node, scripts/
// fetch-resvg.sh) reading, rendering at S px, encoding and writing each
// file, timed inside node as raster_bench times it (node's start and module
// load not counted). Each side's time is the fastest of up to five passes,
// the sides in turn, each into an emptied folder. Then raster_bench (beside
// this program) on the same folder and size, for the engine's own ratio in
// the same run. Last line:
//   export: N files, S px, cpu C, stat X/file, open Y/file, readlink Z/file,
//   threads T; ours A s, resvg B s, ratio R; raster_bench ratio Q; R/Q F;
//   bytes ours O, resvg P; processor M
// (one line; the bytes are those of the last pass of each side).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "platform/ProcessSpawn.h"
#include "platform/support/Programs.h"
#include "support/BenchSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPasses = 5;
constexpr double kPassBudgetSeconds = 20;

int PinToOneCore()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &mask))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
    }
    return -1;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string LastLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t last = text.rfind('\n');
    return last == std::string::npos ? text : text.substr(last + 1);
}

void EmptyFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

std::vector<std::string> ExportWords(const std::string& program, const fs::path& input, int size,
                                     const fs::path& out)
{
    return {program,     "export", "--type", "png", "--sizes", std::to_string(size), "--input-dir", input.string(),
            "--output-dir", out.string(), "--format", "json"};
}

struct Calls {
    bool ok = false;
    std::map<std::string, long> counts;  // system call -> calls
};

// The summary table of `strace -c`: one row per call, its count in the
// fourth column (the fifth when an errors column is filled).
Calls CountCalls(const std::vector<std::string>& words, const fs::path& table, const fs::path& output)
{
    Calls calls;
    std::vector<std::string> traced{swtest::FindProgram("strace"), "-c", "-f", "-o", table.string()};
    if (traced.front().empty())
        return calls;
    traced.insert(traced.end(), words.begin(), words.end());
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(traced, output.string());
    if (!end.started || end.exitCode != 0)
        return calls;
    std::istringstream rows(ReadText(table));
    std::string row;
    while (std::getline(rows, row)) {
        std::istringstream cells(row);
        std::vector<std::string> cell;
        for (std::string word; cells >> word;)
            cell.push_back(word);
        if (cell.size() < 5 || cell.back() == "total" || cell[0].find('.') == std::string::npos)
            continue;
        try {
            calls.counts[cell.back()] = std::stol(cell[3]);
        } catch (...) {
        }
    }
    calls.ok = !calls.counts.empty();
    return calls;
}

long Sum(const Calls& calls, std::initializer_list<const char*> names)
{
    long total = 0;
    for (const char* name : names) {
        const auto found = calls.counts.find(name);
        if (found != calls.counts.end())
            total += found->second;
    }
    return total;
}

const char* const kResvgScript =
    "// Reads, renders at one size, encodes as PNG and writes each SVG file\n"
    "// of a folder with resvg; prints the files done and the seconds spent.\n"
    "const path = require('path');\n"
    "const fs = require('fs');\n"
    "const { Resvg } = require(path.join(process.argv[2], '@resvg', 'resvg-js'));\n"
    "const size = Number(process.argv[3]);\n"
    "const folder = process.argv[4];\n"
    "const out = process.argv[5];\n"
    "const options = { fitTo: { mode: 'width', value: size }, font: { loadSystemFonts: false } };\n"
    "const start = process.hrtime.bigint();\n"
    "const files = fs.readdirSync(folder).filter((f) => f.endsWith('.svg')).sort();\n"
    "files.forEach((file) => {\n"
    "  const svg = fs.readFileSync(path.join(folder, file));\n"
    "  const png = new Resvg(svg, options).render().asPng();\n"
    "  fs.writeFileSync(path.join(out, file.slice(0, -4) + '.png'), png, { flag: 'wx' });\n"
    "});\n"
    "const seconds = Number(process.hrtime.bigint() - start) / 1e9;\n"
    "process.stdout.write(files.length + ' ' + seconds + '\\n');\n";

struct Side {
    double best = 0;
    double spent = 0;
    int passes = 0;
    bool failed = false;
    bool More() const { return !failed && passes < kPasses && spent < kPassBudgetSeconds; }
    void Take(bool ok, double seconds)
    {
        ++passes;
        if (!ok) {
            failed = true;
            return;
        }
        spent += seconds;
        if (best == 0 || seconds < best)
            best = seconds;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    fs::path input;
    std::string program;
    std::string modules;
    int size = 256;
    bool callsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (arg == "--size" && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (arg == "--resvg" && i + 1 < argc)
            modules = fs::absolute(argv[++i]).string();
        else if (arg == "--calls-only")
            callsOnly = true;
        else if (input.empty())
            input = arg;
        else
            input.clear(), i = argc;
    }
    if (input.empty() || !fs::is_directory(input) || size < 1 || size > 2048) {
        std::fprintf(stderr, "usage: cli_export_bench <folder> [--program <ShapewrightCli>] [--size 256] "
                             "[--resvg <node_modules>] [--calls-only]\n");
        return 2;
    }
    input = fs::absolute(input);
    const fs::path here = fs::path(swplatform::RunningProgramPath()).parent_path();
    if (program.empty())
        program = (here / "ShapewrightCli").string();
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(input))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            ++files;
    if (files == 0) {
        std::fprintf(stderr, "cli_export_bench: no SVG files in %s\n", input.c_str());
        return 2;
    }
    const int cpu = PinToOneCore();
    const fs::path root = fs::temp_directory_path() / ("cli_export_bench-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(root, ec);

    // Calls per file.
    const fs::path tracedOut = root / "traced";
    EmptyFolder(tracedOut);
    const Calls calls = CountCalls(ExportWords(program, input, size, tracedOut), root / "strace.txt",
                                   root / "traced.json");
    if (!calls.ok) {
        std::printf("calls: strace or the export failed\n");
        fs::remove_all(root, ec);
        return 1;
    }
    const double perFile = double(files);
    const double stats = double(Sum(calls, {"newfstatat", "fstat", "lstat", "stat", "statx"})) / perFile;
    const double opens = double(Sum(calls, {"openat", "open"})) / perFile;
    const double readlinks = double(Sum(calls, {"readlink", "readlinkat"})) / perFile;
    const long threads = Sum(calls, {"clone", "clone3"});
    std::printf("calls: %zu files, stat %.1f/file, open %.1f/file, readlink %.1f/file, threads %ld\n", files, stats,
                opens, readlinks, threads);
    std::fflush(stdout);
    if (callsOnly) {
        fs::remove_all(root, ec);
        return 0;
    }

    // One-core time beside resvg.
    const std::string node = swtest::FindProgram("node");
    if (modules.empty() && !node.empty()) {
        const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
            {"bash", std::string(SW_SOURCE_DIR) + "/scripts/fetch-resvg.sh"}, (root / "fetch.txt").string());
        if (end.started && end.exitCode == 0)
            modules = LastLine(ReadText(root / "fetch.txt"));
    }
    const bool haveResvg = !node.empty() && !modules.empty() && fs::exists(fs::path(modules) / "@resvg" / "resvg-js");
    const fs::path script = root / "resvg-png.js";
    std::ofstream(script) << kResvgScript;
    const fs::path ours = root / "ours";
    const fs::path theirs = root / "resvg";
    Side mine, peer;
    while (mine.More() || (haveResvg && peer.More())) {
        if (mine.More()) {
            EmptyFolder(ours);
            const auto start = std::chrono::steady_clock::now();
            const swplatform::ProgramEnd end =
                swplatform::RunProgramAndWait(ExportWords(program, input, size, ours), (root / "ours.json").string());
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            mine.Take(end.started && end.exitCode == 0, seconds);
        }
        if (haveResvg && peer.More()) {
            EmptyFolder(theirs);
            const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
                {node, script.string(), modules, std::to_string(size), input.string(), theirs.string()},
                (root / "resvg.txt").string());
            std::istringstream report(ReadText(root / "resvg.txt"));
            std::size_t done = 0;
            double seconds = 0;
            const bool ok = end.started && end.exitCode == 0 && (report >> done >> seconds) && done == files;
            peer.Take(ok, seconds);
        }
    }
    double engineRatio = 0;
    const fs::path rasterBench = here / "raster_bench";
    if (haveResvg && fs::exists(rasterBench)) {
        const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
            {rasterBench.string(), input.string(), "--sizes", std::to_string(size), "--no-formats", "--resvg", modules},
            (root / "raster.txt").string());
        const std::string line = LastLine(ReadText(root / "raster.txt"));
        const std::size_t at = line.find("ratio ");
        if (end.started && end.exitCode == 0 && at != std::string::npos)
            engineRatio = std::atof(line.c_str() + at + 6);
    }
    const std::uintmax_t ourBytes = sw_bench::FolderBytes(ours);
    const std::uintmax_t peerBytes = haveResvg ? sw_bench::FolderBytes(theirs) : 0;
    fs::remove_all(root, ec);
    if (mine.failed || mine.best <= 0) {
        std::printf("export: failed\n");
        return 1;
    }
    const double ratio = haveResvg && !peer.failed && mine.best > 0 ? peer.best / mine.best : 0;
    std::printf("export: %zu files, %d px, cpu %d, stat %.1f/file, open %.1f/file, readlink %.1f/file, threads %ld; "
                "ours %.3f s, resvg %.3f s, ratio %.2f; raster_bench ratio %.2f; R/Q %.2f; bytes ours %ju, resvg %ju; "
                "processor %s\n",
                files, size, cpu, stats, opens, readlinks, threads, mine.best, peer.best, ratio, engineRatio,
                engineRatio > 0 ? ratio / engineRatio : 0.0, ourBytes, peerBytes, sw_bench::ProcessorModel().c_str());
    return 0;
}
