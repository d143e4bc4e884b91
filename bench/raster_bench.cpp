// Renders every SVG icon under a folder into the bitmap outputs: a
// multi-size ICO, a full ICNS and a 64-pixel file of each single-image
// format, optionally writing them beside each other under --out.
//
//   raster_bench <folder> [--out <folder>] [--sizes 16,32,256,1024]
//                [--resvg <node_modules>] [--no-png] [--no-formats]
//
// First, per size, the batch PNG road beside resvg on one core: each icon
// is read, rendered, encoded as PNG and written to its own file, by this
// process and by resvg (the npm package @resvg/resvg-js through node,
// installed by scripts/fetch-resvg.sh or found at --resvg) in the same run.
// The process pins itself to the first core it may use (run it under
// `taskset -c N` to choose), and node inherits that core. Each side's time
// is the fastest of up to five passes over the folder (fewer once a side
// has spent 20 s), the sides' passes in turn, each into an emptied folder;
// each reads, writes and times its files alike; resvg's time is taken inside
// node, so its start and module load are not counted, and it loads no
// system fonts (icons hold no text). One line per size: images per second
// of both, their ratio, and the total bytes of both sides' files.
//
// Then the formats: prints each failure, then one line: N files, F failed,
// S s, R icons/s.
#include "common/raster/BitmapFileWrite.h"
#include "common/raster/ExportGate.h"
#include "common/raster/ui/ImageRender.h"
#include "common/raster/ui/IcnsFile.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/raster/ui/RasterEncoders.h"
#include "platform/ProcessSpawn.h"
#include "platform/support/Programs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxIconBytes = sw::kMaxBatchExportSvgBytes;
const std::vector<std::int32_t> kIcoSizes = {16, 24, 32, 48, 64, 128, 256};
const std::vector<std::pair<int, int>> kIcnsSizes = {{16, 16},   {32, 32},   {48, 48},   {64, 64},
                                                     {128, 128}, {256, 256}, {512, 512}, {1024, 1024}};
const char* const kSingleFormats[] = {"png", "bmp", "jpeg", "gif", "tiff", "pnm", "tga", "pcx", "xpm"};

bool ReadIcon(const fs::path& path, std::string& text, std::string& error)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxIconBytes) {
        error = ec ? "cannot read the file" : "file larger than the SVG limit";
        return false;
    }
    // One read of the whole file, as resvg's side reads it.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the file";
        return false;
    }
    text.resize(std::size_t(size));
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    if (got != text.size()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

// The last line that a program printed, or "" when it failed.
std::string ReadLastLine(const std::vector<std::string>& words, const fs::path& out)
{
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(words, out.string());
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!end.started || end.exitCode != 0)
        return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t last = text.rfind('\n');
    return last == std::string::npos ? text : text.substr(last + 1);
}

struct Output {
    std::string suffix;  // appended to the icon's path without ".svg"
    std::string bytes;
};

// Every output of one icon, or false with the first failure.
bool EncodeIcon(const std::string& svg, std::vector<Output>& outputs, std::string& error)
{
    const wxColour black(0, 0, 0);
    Output ico{".ico", {}};
    if (!sw::EncodeBatchRaster(svg, black, "ico", kIcoSizes, ico.bytes, error)) {
        error = "ico: " + error;
        return false;
    }
    outputs.push_back(std::move(ico));

    std::vector<wxImage> images;
    if (!sw::RenderSvgAtSizes(svg, black, kIcnsSizes, images, error)) {
        error = "icns: " + error;
        return false;
    }
    Output icns{".icns", {}};
    if (!sw::EncodeIcnsFile(images, icns.bytes, error)) {
        error = "icns: " + error;
        return false;
    }
    outputs.push_back(std::move(icns));

    images.clear();
    if (!sw::RenderSvgAtSizes(svg, black, {{64, 64}}, images, error)) {
        error = "64: " + error;
        return false;
    }
    for (const char* format : kSingleFormats) {
        Output single{std::string(".64.") + format, {}};
        if (!sw::EncodeRasterFormat(images, format, single.bytes, error)) {
            error = std::string(format) + ": " + error;
            return false;
        }
        outputs.push_back(std::move(single));
    }
    return true;
}

// --- PNG beside resvg ------------------------------------------------------

constexpr int kPngPasses = 5;
constexpr double kPngPassBudgetSeconds = 20;  // no further pass once a side has spent this

// The core this process runs on from now on: the first one it may use. The
// child processes it starts inherit it. -1 when the mask cannot be read.
int PinToOneCore(bool& wasPinned)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    wasPinned = false;
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return -1;
    wasPinned = CPU_COUNT(&mask) == 1;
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

const char* const kResvgPngScript =
    "// Reads, renders at one size, encodes as PNG and writes each SVG file\n"
    "// of a list with resvg; prints the files done, the seconds spent on\n"
    "// them and the bytes written.\n"
    "const path = require('path');\n"
    "const fs = require('fs');\n"
    "const { Resvg } = require(path.join(process.argv[2], '@resvg', 'resvg-js'));\n"
    "const size = Number(process.argv[3]);\n"
    "const files = fs.readFileSync(process.argv[4], 'utf8').split('\\n').filter((f) => f.length > 0);\n"
    "const out = process.argv[5];\n"
    "// Icons hold no text: loading the system's fonts for each one would\n"
    "// time the font scan, not the drawing.\n"
    "const options = { fitTo: { mode: 'width', value: size }, font: { loadSystemFonts: false } };\n"
    "let done = 0, bytes = 0;\n"
    "const start = process.hrtime.bigint();\n"
    "files.forEach((file, i) => {\n"
    "  const svg = fs.readFileSync(file);\n"
    "  const png = new Resvg(svg, options).render().asPng();\n"
    "  fs.writeFileSync(path.join(out, i + '.png'), png);\n"
    "  bytes += png.length;\n"
    "  done += 1;\n"
    "});\n"
    "const seconds = Number(process.hrtime.bigint() - start) / 1e9;\n"
    "process.stdout.write(done + ' ' + seconds + ' ' + bytes + '\\n');\n";

struct PngPass {
    bool ok = false;
    std::size_t files = 0;
    double seconds = 0;
    std::uintmax_t bytes = 0;
};

// One write per file, as resvg's side writes it.
bool WriteWhole(const fs::path& path, const std::string& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool wrote = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return close(fd) == 0 && wrote;
}

// One pass of the batch PNG road: read, render, encode, one write per file.
PngPass OursPngPass(const std::vector<fs::path>& icons, int size, const fs::path& out)
{
    PngPass pass;
    const wxColour black(0, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        std::string svg, error, png;
        if (!ReadIcon(icons[i], svg, error) || !sw::EncodeBatchRaster(svg, black, "png", {size}, png, error) ||
            !WriteWhole(out / (std::to_string(i) + ".png"), png)) {
            std::printf("FAILED %s at %d px: %s\n", icons[i].string().c_str(), size, error.c_str());
            return pass;
        }
        pass.bytes += png.size();
        ++pass.files;
    }
    pass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pass.ok = true;
    return pass;
}

struct ResvgSetup {
    std::string node;
    std::string modules;
    fs::path script;
    fs::path list;
    fs::path report;
};

PngPass ResvgPngPass(const ResvgSetup& resvg, int size, const fs::path& out)
{
    PngPass pass;
    const swplatform::ProgramEnd end = swplatform::RunProgramAndWait(
        {resvg.node, resvg.script.string(), resvg.modules, std::to_string(size), resvg.list.string(), out.string()},
        resvg.report.string());
    std::ifstream in(resvg.report);
    if (end.started && end.exitCode == 0 && (in >> pass.files >> pass.seconds >> pass.bytes))
        pass.ok = true;
    return pass;
}

// Each pass writes new files into an emptied folder: replacing the last
// pass's files would time the file system's truncation and early write-back
// of replaced files, which neither side asks for.
void EmptyFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

// One side's passes so far: the fastest, and the time spent.
struct PassRecord {
    PngPass best;
    double spent = 0;
    int passes = 0;
    bool failed = false;
    bool More() const { return !failed && passes < kPngPasses && spent < kPngPassBudgetSeconds; }
    void Take(const PngPass& pass)
    {
        ++passes;
        if (!pass.ok) {
            failed = true;
            return;
        }
        spent += pass.seconds;
        if (!best.ok || pass.seconds < best.seconds)
            best = pass;
    }
};

// The fastest of up to kPngPasses passes of each side, the two sides'
// passes taken in turn so that a change in the machine's load between them
// falls on both: on a busy machine one pass can take twice its time.
template <typename Own, typename Peer>
void FastestPasses(const fs::path& ownOut, Own own, const fs::path& peerOut, Peer peer, bool withPeer,
                   PngPass& ownBest, PngPass& peerBest)
{
    PassRecord mine, theirs;
    while (mine.More() || (withPeer && theirs.More())) {
        if (mine.More()) {
            EmptyFolder(ownOut);
            mine.Take(own());
        }
        if (withPeer && theirs.More()) {
            EmptyFolder(peerOut);
            theirs.Take(peer());
        }
    }
    ownBest = mine.failed ? PngPass{} : mine.best;
    peerBest = theirs.failed ? PngPass{} : theirs.best;
}

bool ParseSizes(const std::string& text, std::vector<int>& sizes)
{
    sizes.clear();
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        int value = 0;
        const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (ec != std::errc() || end != item.data() + item.size() || value < 1 || value > 2048)
            return false;
        sizes.push_back(value);
    }
    return !sizes.empty();
}

// Every PNG line; false when a side failed.
bool ComparePng(const std::vector<fs::path>& icons, const std::vector<int>& sizes, std::string modules,
                const fs::path& outRoot)
{
    bool wasPinned = false;
    const int cpu = PinToOneCore(wasPinned);
    ResvgSetup resvg;
    resvg.node = swtest::FindProgram("node");
    if (modules.empty() && !resvg.node.empty())
        modules = ReadLastLine({"bash", std::string(SW_SOURCE_DIR) + "/scripts/fetch-resvg.sh"}, outRoot / "fetch.txt");
    resvg.modules = modules;
    const bool haveResvg =
        !resvg.node.empty() && !modules.empty() && fs::exists(fs::path(modules) / "@resvg" / "resvg-js");
    resvg.script = outRoot / "resvg-png.js";
    resvg.list = outRoot / "icons.txt";
    resvg.report = outRoot / "resvg-report.txt";
    {
        std::ofstream(resvg.script) << kResvgPngScript;
        std::ofstream list(resvg.list);
        for (const fs::path& icon : icons)
            list << fs::absolute(icon).string() << "\n";
    }
    if (!haveResvg)
        std::printf("resvg: not available (node and scripts/fetch-resvg.sh)\n");
    bool ok = true;
    for (const int size : sizes) {
        const fs::path ours = outRoot / (std::to_string(size) + "-ours");
        const fs::path theirs = outRoot / (std::to_string(size) + "-resvg");
        PngPass own, peer;
        FastestPasses(
            ours, [&] { return OursPngPass(icons, size, ours); }, theirs,
            [&] { return ResvgPngPass(resvg, size, theirs); }, haveResvg, own, peer);
        const double ownRate = own.ok && own.seconds > 0 ? double(own.files) / own.seconds : 0;
        const double peerRate = peer.ok && peer.seconds > 0 ? double(peer.files) / peer.seconds : 0;
        ok = ok && own.ok && (!haveResvg || peer.ok);
        if (peerRate > 0)
            std::printf("png %d px, %zu icons, cpu %d%s: ours %.1f images/s, resvg %.1f images/s, ratio %.2f; "
                        "bytes ours %ju, resvg %ju (%.3f)\n",
                        size, icons.size(), cpu, wasPinned ? "" : " (pinned here)", ownRate, peerRate,
                        ownRate / peerRate, own.bytes, peer.bytes, double(own.bytes) / double(peer.bytes));
        else
            std::printf("png %d px, %zu icons, cpu %d: ours %.1f images/s, bytes ours %ju; resvg %s\n", size,
                        icons.size(), cpu, ownRate, own.bytes, haveResvg ? "failed" : "not run");
        std::fflush(stdout);
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path input;
    fs::path output;
    std::vector<int> pngSizes = {16, 32, 256, 1024};
    std::string resvgModules;
    bool png = true;
    bool formats = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "--sizes" && i + 1 < argc) {
            if (!ParseSizes(argv[++i], pngSizes))
                input.clear(), i = argc;
        } else if (arg == "--resvg" && i + 1 < argc)
            resvgModules = argv[++i];
        else if (arg == "--no-png")
            png = false;
        else if (arg == "--no-formats")
            formats = false;
        else if (input.empty())
            input = arg;
        else
            input.clear(), i = argc;
    }
    if (input.empty() || !fs::is_directory(input)) {
        std::fprintf(stderr, "usage: raster_bench <folder> [--out <folder>] [--sizes 16,32,256,1024] "
                             "[--resvg <node_modules>] [--no-png] [--no-formats]\n");
        return 2;
    }
    sw::EnsureRasterImageHandlers();

    std::vector<fs::path> icons;
    for (const auto& entry : fs::recursive_directory_iterator(input, fs::directory_options::skip_permission_denied))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            icons.push_back(entry.path());
    std::sort(icons.begin(), icons.end());

    bool pngOk = true;
    if (png) {
        // The PNG files go under --out when given, else into a scratch folder.
        const bool scratch = output.empty();
        const fs::path root = scratch ? fs::temp_directory_path() / ("raster_bench-" + std::to_string(getpid()))
                                      : output / "png";
        std::error_code ec;
        fs::create_directories(root, ec);
        pngOk = ComparePng(icons, pngSizes, resvgModules, root);
        if (scratch)
            fs::remove_all(root, ec);
    }
    if (!formats)
        return pngOk ? 0 : 1;

    std::size_t failed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& icon : icons) {
        std::string svg, error;
        std::vector<Output> outputs;
        if (!ReadIcon(icon, svg, error) || !EncodeIcon(svg, outputs, error)) {
            ++failed;
            std::printf("FAILED %s: %s\n", icon.string().c_str(), error.c_str());
            continue;
        }
        if (output.empty())
            continue;
        const fs::path relative = fs::relative(icon, input);
        const fs::path base = output / relative.parent_path() / relative.stem();
        std::error_code ec;
        fs::create_directories(base.parent_path(), ec);
        for (const Output& out : outputs) {
            if (!sw::WriteBitmapFileAtomically(base.string() + out.suffix, out.bytes, error)) {
                ++failed;
                std::printf("FAILED %s%s: %s\n", base.string().c_str(), out.suffix.c_str(), error.c_str());
                break;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = seconds > 0 ? double(icons.size()) / seconds : 0.0;
    std::printf("%zu files, %zu failed, %.2f s, %.1f icons/s\n", icons.size(), failed, seconds, rate);
    return failed == 0 && pngOk ? 0 : 1;
}
