// Every reader of SVG text on icons whose longest text grows: a text node
// (a description of many lines), an attribute value, path data and a style
// sheet, each filling an icon of 1, 2, 4, 8 and 16 MiB. A reader that is
// linear in the longest text takes about twice as long at each doubling.
//
//   long_text_bench [--program <ShapewrightCli>] [--resvg <node_modules>] [--limit <seconds>]
//                   [--keep <folder>] [--sizes 1,2,4,8,16]
//
// Readers: the editor's open (read, source checks, preparation, document),
// the source checks alone, the export gate, the sanitiser, the optimiser,
// three colour operations (Replace Colors, the colour inventory and the
// hue/saturation adjustment) and the command-line program's `check`,
// `inspect` and `export --type png --sizes 32` (the program beside this
// benchmark by default). Each run is a process of its own (the in-process
// readers are this program again with --run), so that a run past the limit
// (60 s by default) is stopped; the larger sizes of that reader and kind
// are then not run. The table gives processor time (of the reader alone in
// this program; of the whole process for the command line and resvg), which
// a busy machine disturbs less than the clock on the wall: the fastest of
// up to three runs while a cell takes under three seconds; a "*" marks a
// size the reader refused.
//
// resvg renders the same icons at 32 pixels through node and the npm
// package @resvg/resvg-js, installed by scripts/fetch-resvg.sh (or found at
// --resvg), in the same run.
//
// The last line: the worst ratio between the times of two doublings (of
// those whose larger time is at least 0.1 s), and the 16 MiB time on the
// wall of the command-line export beside resvg's for the kind where it is furthest
// behind (of the kinds it exports at that size).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <wx/log.h>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"
#include "batch/transform/ColorOperations.h"
#include "batch/transform/IconColorTransform.h"
#include "common/raster/ExportGate.h"
#include "editor/documents/DocumentPreparation.h"
#include "platform/ProcessMemory.h"
#include "platform/ProcessSpawn.h"
#include "platform/support/Programs.h"
#include "styles/embedded/EmbeddedStyleServices.h"
#include "svg/optimize/BatchOptimizer.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceDecoding.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor time of this process, every thread: on a busy machine the
// clock on the wall counts the other programs too.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Doublings whose larger time is shorter than this are not compared: there
// a cache that still holds the whole text, or one busy moment, decides the
// ratio rather than how the work grows.
constexpr double kRatioFloor = 0.1;

// ---- The icons ---------------------------------------------------------

const char* const kKinds[] = {"text", "attribute", "path", "style"};

const std::string kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n";
const std::string kShape = "<path class=\"c0\" fill=\"#336699\" d=\"M2 2h20v20H2z\"/>\n";

// Words in lines, as a long description is written.
std::string Prose(std::size_t bytes)
{
    std::string out;
    out.reserve(bytes);
    unsigned line = 0;
    while (out.size() < bytes) {
        char piece[96];
        std::snprintf(piece, sizeof piece, "Line %u of the description: shapes, colours and their meaning.\n", line++);
        out += piece;
    }
    out.resize(bytes);
    return out;
}

// The icon of `kind` whose file is exactly `bytes` long.
std::string MakeIcon(const std::string& kind, std::size_t bytes)
{
    std::string open, close;
    if (kind == "text") {
        open = kHead + "<desc>";
        close = "</desc>\n" + kShape + "</svg>\n";
    } else if (kind == "attribute") {
        open = kHead + "<path fill=\"#336699\" d=\"M2 2h20v20H2z\" data-note=\"";
        close = "\"/>\n</svg>\n";
    } else if (kind == "path") {
        open = kHead + "<path fill=\"#336699\" d=\"";
        close = "\"/>\n</svg>\n";
    } else {
        open = kHead + "<style>\n";
        close = "</style>\n" + kShape + "</svg>\n";
    }
    const std::size_t fill = bytes - open.size() - close.size();
    std::string body;
    body.reserve(fill);
    if (kind == "text" || kind == "attribute") {
        body = Prose(fill);
        if (kind == "attribute")
            std::replace(body.begin(), body.end(), '\n', ' ');
    } else if (kind == "path") {
        // Small squares on a grid, as the many short subpaths of a detailed
        // drawing: every one reaches a few pixels only.
        std::size_t square = 0;
        while (body.size() + 40 < fill) {
            char piece[48];
            std::snprintf(piece, sizeof piece, "M%zu.%02zu %zu.%02zuh.2v.2h-.2z", 2 + square % 1000 / 50,
                          square % 50 * 2, 2 + square / 1000 % 1000 / 50, square / 1000 % 50 * 2);
            body += piece;
            ++square;
        }
    } else {
        unsigned rule = 0;
        while (body.size() + 32 < fill) {
            char piece[64];
            std::snprintf(piece, sizeof piece, ".c%u { fill: #%06x; }\n", rule, (rule * 2654435761u) & 0xFFFFFFu);
            body += piece;
            ++rule;
        }
    }
    // White space makes up the exact size.
    body.append(fill - body.size(), kind == "path" ? ' ' : '\n');
    return open + body + close;
}

// ---- The readers run in this process (--run) ---------------------------

// The editor's engine with every question of the open answered Yes, as a
// user opening the file would answer.
class ScriptedStyleServices : public swsvgstyles::EmbeddedStyleDocumentServices {
public:
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return 2; }
    int MessageBoxWithCheck(const wxString&, long, const wxString&, const std::vector<wxString>&, const wxString&,
                            bool& checked) override
    {
        checked = false;
        return 2;
    }
};

bool OpenLikeTheEditor(const fs::path& file)
{
    const wxString path = wxString::FromUTF8(file.string());
    std::string plainBytes;
    sw::DiskBaseline snapshot;
    bool hasSnapshot = false;
    wxString message;
    if (!sw::ReadFileForOpen(path, plainBytes, snapshot, hasSnapshot, message))
        return false;
    const std::string& bytes = hasSnapshot ? snapshot.bytes : plainBytes;
    std::string decodedCopy;
    swsvg::SvgSourceDiagnostic decodeFailure;
    bool sameAsBytes = false;
    const bool decodable = swsvg::DecodeSourceBytesToUtf8(bytes, decodedCopy, decodeFailure, &sameAsBytes);
    const std::string& utf8 = sameAsBytes ? bytes : decodedCopy;
    swsvg::LoadedXmlTree checkedTree;
    const swsvg::SvgSourceValidationResult checked =
        swsvg::CheckDecodedSource(decodable, utf8, decodeFailure, true, &checkedTree);
    if (!checked.valid || !decodable)
        return false;
    const sw::DocumentRoadSeams seams;
    swsvg::SvgSourceDiagnostic diagnostic;
    bool declined = false;
    const std::unique_ptr<qvSvgDocument> document = sw::PrepareDecodedDocumentForEditing(
        bytes, utf8, path, false, diagnostic, declined, false, true, seams, &checkedTree);
    return document != nullptr;
}

bool RunReader(const std::string& reader, const fs::path& file, const std::string& source)
{
    using State = sw::IconExplorerBatchItemState;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    std::string output;
    if (reader == "open")
        return OpenLikeTheEditor(file);
    if (reader == "check") {
        std::string decoded;
        swsvg::SvgSourceDiagnostic failure;
        bool same = false;
        const bool decodable = swsvg::DecodeSourceBytesToUtf8(source, decoded, failure, &same);
        return swsvg::CheckDecodedSource(decodable, same ? source : decoded, failure, true).valid;
    }
    if (reader == "gate") {
        std::string accepted, message;
        return sw::CheckBatchExportSvgSafety(source, accepted, message);
    }
    if (reader == "sanitise") {
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        return !swsvg::SanitizeSvgBytesToUtf8(source, size, &diagnostic).empty();
    }
    if (reader == "optimise") {
        const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(source, sw::SvgBatchOptimizeOptions());
        return result.status != swsvg::SvgBatchOptimizeStatus::Invalid;
    }
    if (reader == "replace") {
        sw::IconExplorerBatchReplaceColorsOptions options;
        options.sourceColor = sw::Colour(0x33, 0x66, 0x99);
        options.replacementColor = sw::Colour(0x99, 0x66, 0x33);
        const State state = sw::ReplaceSvgColors(options, wxString(), source, output, diagnostics);
        return state == State::changed || state == State::unchanged;
    }
    if (reader == "inventory") {
        std::vector<sw::ColorInventoryEntry> inventory;
        const State state = sw::BuildColorInventory(wxString(), source, inventory, diagnostics);
        return state == State::changed || state == State::unchanged;
    }
    if (reader == "adjust") {
        std::string message;
        bool changed = false;
        return sw::TransformSvgIconColors(source, 6, 30, 20, output, changed, message, nullptr, {});
    }
    std::fprintf(stderr, "long_text_bench: unknown reader %s\n", reader.c_str());
    std::exit(2);
}

int RunInProcess(const std::string& reader, const fs::path& file)
{
    swplatform::KeepLargeAllocationsInHeap();
    wxLog::EnableLogging(false);
    swsvg::InstallDocumentServices(std::make_unique<ScriptedStyleServices>());
    std::ifstream in(file, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Clock::time_point start = Clock::now();
    const double cpuStart = ProcessorSeconds();
    const bool ok = RunReader(reader, file, source);
    const double cpu = ProcessorSeconds() - cpuStart;
    const double seconds = Seconds(Clock::now() - start);
    std::printf("%.6f %.6f %d\n", seconds, cpu, ok ? 1 : 0);
    std::fflush(stdout);
    // The document and trees are not freed one by one on the way out.
    std::_Exit(0);
}

// ---- Running and timing ------------------------------------------------

struct RunResult {
    bool finished = false;  // false: past the limit, or the run failed
    double seconds = 0;     // processor time
    double wall = 0;
    bool accepted = false;
};

// Waits for the child up to `limit` seconds; kills it past that. `cpu`
// receives the child's user and system time.
bool WaitWithin(pid_t pid, double limit, int& code, double& cpu)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
            return true;
        }
        if (done < 0)
            return false;
        if (Seconds(Clock::now() - start) > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct Setup {
    std::string self;
    std::string program;
    std::string node;
    std::string resvgModules;
    fs::path work;
    double limit = 60;
};

RunResult RunOnce(const Setup& setup, const std::string& reader, const fs::path& file)
{
    RunResult result;
    const fs::path report = setup.work / "report.txt";
    std::vector<std::string> words;
    const bool cli = reader.rfind("cli ", 0) == 0;
    const fs::path outFolder = setup.work / "out";
    if (reader == "resvg") {
        words = {setup.node, (setup.work / "resvg-render.js").string(), setup.resvgModules, file.string(),
                 (setup.work / "resvg.png").string()};
    } else if (cli) {
        const std::string command = reader.substr(4);
        words = {setup.program, command, "--input", file.string(), "--format", "json"};
        if (command == "export") {
            std::error_code ec;
            fs::remove_all(outFolder, ec);
            fs::create_directories(outFolder, ec);
            words.insert(words.end(), {"--type", "png", "--sizes", "32", "--output-dir", outFolder.string()});
        }
    } else {
        words = {setup.self, "--run", reader, file.string()};
    }
    const Clock::time_point start = Clock::now();
    const pid_t pid = swtest::SpawnProgram(words, {{STDOUT_FILENO, report, O_WRONLY | O_CREAT | O_TRUNC},
                                                   {STDERR_FILENO, "/dev/null", O_WRONLY}});
    if (pid < 0)
        return result;
    int code = -1;
    double cpu = 0;
    if (!WaitWithin(pid, setup.limit, code, cpu))
        return result;
    const double wall = Seconds(Clock::now() - start);
    if (cli || reader == "resvg") {
        // The command-line program's answers: 0 done, 1 a refused file.
        result.finished = code == 0 || (cli && code == 1);
        result.seconds = cpu;
        result.wall = wall;
        result.accepted = code == 0;
        return result;
    }
    std::ifstream in(report);
    int ok = 0;
    if (code == 0 && (in >> result.wall >> result.seconds >> ok)) {
        result.finished = true;
        result.accepted = ok == 1;
    }
    return result;
}

// The fastest of up to three runs while the cell stays under three seconds:
// on a busy machine one run can take twice its time.
RunResult TimeCell(const Setup& setup, const std::string& reader, const fs::path& file)
{
    RunResult best = RunOnce(setup, reader, file);
    double spent = best.wall;
    for (int i = 1; i < 3 && best.finished && spent < 3.0; ++i) {
        const RunResult again = RunOnce(setup, reader, file);
        if (!again.finished)
            break;
        spent += again.wall;
        if (again.seconds < best.seconds)
            best = again;
    }
    return best;
}

std::string ReadProgramOutput(const std::vector<std::string>& words)
{
    const fs::path out = fs::temp_directory_path() / ("long_text_bench-out-" + std::to_string(getpid()));
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(words, out.string());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(out, ec);
    if (!end.started || end.exitCode != 0)
        return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t lastLine = text.rfind('\n');
    return lastLine == std::string::npos ? text : text.substr(lastLine + 1);
}

const char* const kResvgScript =
    "// Renders one SVG file to a PNG 32 pixels wide with resvg.\n"
    "const path = require('path');\n"
    "const fs = require('fs');\n"
    "const { Resvg } = require(path.join(process.argv[2], '@resvg', 'resvg-js'));\n"
    "const svg = fs.readFileSync(process.argv[3]);\n"
    "const image = new Resvg(svg, { fitTo: { mode: 'width', value: 32 } }).render();\n"
    "fs.writeFileSync(process.argv[4], image.asPng());\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--run")
        return RunInProcess(argv[2], argv[3]);

    Setup setup;
    setup.self = swplatform::RunningProgramPath();
    setup.program = (fs::path(setup.self).parent_path() / "ShapewrightCli").string();
    fs::path keep;
    std::vector<std::size_t> sizes = {1, 2, 4, 8, 16};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--program" && i + 1 < argc)
            setup.program = argv[++i];
        else if (arg == "--resvg" && i + 1 < argc)
            setup.resvgModules = argv[++i];
        else if (arg == "--limit" && i + 1 < argc)
            setup.limit = std::strtod(argv[++i], nullptr);
        else if (arg == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else if (arg == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                sizes.push_back(std::strtoul(item.c_str(), nullptr, 10));
        } else {
            std::fprintf(stderr,
                         "usage: long_text_bench [--program <ShapewrightCli>] [--resvg <node_modules>] "
                         "[--limit <seconds>] [--keep <folder>] [--sizes 1,2,4,8,16]\n");
            return 2;
        }
    }
    std::error_code ec;
    setup.work = keep.empty() ? fs::temp_directory_path() / ("long_text_bench-" + std::to_string(getpid())) : keep;
    fs::create_directories(setup.work, ec);
    if (ec) {
        std::fprintf(stderr, "long_text_bench: %s: %s\n", setup.work.string().c_str(), ec.message().c_str());
        return 1;
    }

    setup.node = swtest::FindProgram("node");
    if (setup.resvgModules.empty() && !setup.node.empty())
        setup.resvgModules = ReadProgramOutput({"bash", std::string(SW_SOURCE_DIR) + "/scripts/fetch-resvg.sh"});
    const bool haveResvg = !setup.node.empty() && !setup.resvgModules.empty() &&
                           fs::exists(fs::path(setup.resvgModules) / "@resvg" / "resvg-js");
    if (haveResvg)
        std::ofstream(setup.work / "resvg-render.js") << kResvgScript;
    else
        std::printf("resvg: not available (node and scripts/fetch-resvg.sh)\n");
    const bool haveProgram = access(setup.program.c_str(), X_OK) == 0;
    if (!haveProgram)
        std::printf("ShapewrightCli: not found at %s\n", setup.program.c_str());

    std::vector<std::string> readers = {"open",    "check",     "gate",   "sanitise", "optimise",
                                        "replace", "inventory", "adjust"};
    if (haveProgram)
        readers.insert(readers.end(), {"cli check", "cli inspect", "cli export"});
    if (haveResvg)
        readers.push_back("resvg");

    std::vector<std::vector<fs::path>> files;
    for (const char* kind : kKinds) {
        files.emplace_back();
        for (std::size_t size : sizes) {
            const fs::path file = setup.work / (std::string(kind) + "-" + std::to_string(size) + "MiB.svg");
            std::ofstream(file, std::ios::binary) << MakeIcon(kind, size * kMiB);
            files.back().push_back(file);
        }
    }

    std::printf("%-12s %-10s", "reader", "kind");
    for (std::size_t size : sizes)
        std::printf(" %8zu MiB", size);
    std::printf("  worst\n");
    double worst = 0;
    std::string worstWhere;
    std::vector<double> cliExport16(std::size(kKinds), -1), resvg16(std::size(kKinds), -1);
    for (const std::string& reader : readers) {
        for (std::size_t k = 0; k < std::size(kKinds); ++k) {
            std::printf("%-12s %-10s", reader.c_str(), kKinds[k]);
            std::fflush(stdout);
            double previous = -1;
            double cellWorst = 0;
            bool stopped = false;
            for (std::size_t s = 0; s < sizes.size(); ++s) {
                if (stopped) {
                    std::printf(" %12s", "-");
                    continue;
                }
                const RunResult run = TimeCell(setup, reader, files[k][s]);
                if (!run.finished) {
                    std::printf(" %11s ", (">" + std::to_string(static_cast<int>(setup.limit)) + " s").c_str());
                    stopped = true;
                    // At least the limit over the last time: a lower bound.
                    if (previous > 0)
                        cellWorst = std::max(cellWorst, setup.limit / previous);
                    continue;
                }
                std::printf(" %10.3f%s ", run.seconds, run.accepted ? " " : "*");
                std::fflush(stdout);
                if (s > 0 && previous > 0 && sizes[s] == 2 * sizes[s - 1] && run.seconds >= kRatioFloor)
                    cellWorst = std::max(cellWorst, run.seconds / previous);
                previous = run.seconds;
                // Only an export that wrote its image is set beside resvg's.
                if (sizes[s] == 16 && reader == "cli export" && run.accepted)
                    cliExport16[k] = run.wall;
                if (sizes[s] == 16 && reader == "resvg")
                    resvg16[k] = run.wall;
            }
            std::printf(" %6.2f%s\n", cellWorst, stopped ? "+" : "");
            if (reader != "resvg" && cellWorst > worst) {
                worst = cellWorst;
                worstWhere = reader + ", " + kKinds[k];
            }
        }
    }
    if (keep.empty())
        fs::remove_all(setup.work, ec);

    std::string exportLine = "export at 16 MiB: not timed";
    double behind = -1;
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        if (cliExport16[k] <= 0 || resvg16[k] <= 0)
            continue;
        const double ratio = cliExport16[k] / resvg16[k];
        if (ratio > behind) {
            behind = ratio;
            char line[200];
            std::snprintf(line, sizeof line, "export at 16 MiB: ShapewrightCli %.3f s, resvg %.3f s (%.2fx, %s)",
                          cliExport16[k], resvg16[k], ratio, kKinds[k]);
            exportLine = line;
        }
    }
    std::printf("worst doubling ratio %.2f (%s); %s\n", worst, worstWhere.c_str(), exportLine.c_str());
    return 0;
}
