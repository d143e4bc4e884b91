// Clean-up and union of generated polygon graphs from 1,000 to 100,000 edges,
// with the time per n log n and the fitted growth exponent; the offset of a
// 32,000-point star and the outline of a long dashed line, each in a child
// process whose time and peak memory are printed with its result or refusal
// (the operations must finish or refuse within 1 s and 200 MB). With --icons, also
// checks the clean-up and stroke outline of every path of a folder of icons
// against an independent scanline measure of their area (the icon area test
// runs a sample of the same check).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/support/IconAreaCheck.h"
#include "geometry/support/StarPath.h"

namespace {

constexpr int kPointsPerStar = 40;

// Jittered stars on a grid, each overlapping its neighbours, so the number of
// crossings grows with the number of edges rather than with its square.
std::unique_ptr<livarot::Path> Stars(int edges, std::uint32_t seed, double offset)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_real_distribution<double> phase(0, 6.283185307179586);
    const int stars = std::max(1, edges / kPointsPerStar);
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(stars))));
    auto path = std::make_unique<livarot::Path>();
    for (int s = 0; s < stars; ++s) {
        const double cx = (s % columns) * 10.0 + offset + jitter(rng);
        const double cy = (s / columns) * 10.0 + offset + jitter(rng);
        const double start = phase(rng);
        for (int i = 0; i < kPointsPerStar; ++i) {
            const double a = start + i * 6.283185307179586 / kPointsPerStar;
            const double r = i % 2 == 0 ? 7.5 : 4.0;
            const livarot::Point p{cx + r * std::cos(a), cy + r * std::sin(a)};
            if (i == 0)
                path->MoveTo(p);
            else
                path->LineTo(p);
        }
        path->Close();
    }
    return path;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Offset and simplify of long straight shapes, whose cost once grew with the
// square of their length. Each case is timed over a few rounds, best kept.
void LongStraightShapes()
{
    struct Case {
        const char* name;
        const char* data;
    };
    const Case cases[] = {
        {"bar 12000x10", "M0 0H12000V10H0Z"},
        {"bar 120000x10", "M0 0H120000V10H0Z"},
        {"wedge 3.5e39", "M3.5e39 0 L0 3.5e39 Z"},
    };
    std::printf("%-16s %12s %12s\n", "long shape", "offset_s", "simplify_s");
    for (const Case& c : cases) {
        double best[2] = {-1, -1};
        for (int op = 0; op < 2; ++op) {
            // A slow case is timed once rather than three times.
            for (int round = 0; round < 3 && best[op] < 1.0; ++round) {
                const auto t0 = std::chrono::steady_clock::now();
                if (op == 0)
                    (void)sw::OffsetPathDataUtf8(c.data, 1.0f);
                else
                    (void)sw::SimplifyPathDataUtf8(c.data, 0.5f);
                const double seconds = Seconds(std::chrono::steady_clock::now() - t0);
                best[op] = best[op] < 0 ? seconds : std::min(best[op], seconds);
            }
        }
        std::printf("%-16s %12.6f %12.6f\n", c.name, best[0], best[1]);
    }
}

// Runs `operation` in a child process, so that its peak memory is its own,
// and prints one line: wall time, peak resident size, and the size of the
// result or the refusal. False when the child did not report (it crashed).
template <typename Operation>
bool TimedInChild(const char* name, Operation operation, double& seconds, double& megabytes)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(pipeEnds[0]);
        std::string report;
        try {
            report = std::to_string(operation().size()) + " bytes written";
        } catch (const std::exception& e) {
            report = std::string("refused: ") + e.what();
        }
        const ssize_t written = write(pipeEnds[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    seconds = Seconds(std::chrono::steady_clock::now() - t0);
    megabytes = usage.ru_maxrss / 1024.0;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("%-34s %8.3f s %8.1f MB  %s\n", name, seconds, megabytes, ok ? report.c_str() : "crashed");
    return ok;
}

// The star offsets and the dashed outline that once took tens of seconds and
// gigabytes. False when one of them crashed or went past 1 s or 200 MB.
bool HeavyPathOperations()
{
    const std::string star = pathtest::StarPathData(32000);
    struct Case {
        const char* name;
        std::function<std::string()> run;
    };
    const Case cases[] = {
        {"offset star 32000 by 1", [&] { return sw::OffsetPathDataUtf8(star, 1.0f); }},
        {"offset star 32000 by 8", [&] { return sw::OffsetPathDataUtf8(star, 8.0f); }},
        {"outline dashed line 300000",
         [] { return sw::OutlineStrokeToPathData("M0 0H300000", 1.0f, "round", "round", "", "2,1", ""); }},
    };
    bool within = true;
    for (const Case& c : cases) {
        double seconds = 0, megabytes = 0;
        if (!TimedInChild(c.name, c.run, seconds, megabytes) || seconds >= 1.0 || megabytes >= 200.0)
            within = false;
    }
    return within;
}

// Clean-up of `count` identical squares stacked on each other: every edge
// coincides with count - 1 others. Prints one line; false when the sweep fails
// or the result is not the one square.
bool CoincidentSquares(int count)
{
    livarot::Path path;
    for (int i = 0; i < count; ++i) {
        path.MoveTo({0, 0});
        path.LineTo({10, 0});
        path.LineTo({10, 10});
        path.LineTo({0, 10});
        path.Close();
    }
    path.Flatten(0.05);
    livarot::Shape raw, clean;
    path.FillShape(&raw, 0);
    const auto t0 = std::chrono::steady_clock::now();
    const int r = clean.BuildFromGraph(&raw, livarot::kFillNonZero);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("coincident squares %d: %.6f s, %d edges\n", count, seconds, clean.EdgeCount());
    return r == 0 && clean.EdgeCount() == 4;
}

struct Sample {
    int edges;
    double seconds;
};

// The largest use of the offset and outline budget over a set of paths, and
// how many of them the budget refused.
struct BudgetUse {
    sw::PathOperationUse most;
    int runs = 0;
    int refused = 0;

    template <typename Operation>
    void Measure(Operation operation)
    {
        ++runs;
        try {
            (void)operation();
        } catch (const sw::PathOperationTooComplex&) {
            ++refused;
        } catch (const std::exception&) {
        }
        const sw::PathOperationUse& use = sw::LastPathOperationUse();
        most.points = std::max(most.points, use.points);
        most.crossings = std::max(most.crossings, use.crossings);
        most.outputBytes = std::max(most.outputBytes, use.outputBytes);
    }

    void Print(const char* name) const
    {
        std::printf("%s: %d runs, %d refused, at most %lld points, %lld crossings, %zu bytes (budget %lld, %lld, %zu)\n",
                    name, runs, refused, most.points, most.crossings, most.outputBytes, sw::kMaxPathOperationPoints,
                    sw::kMaxPathOperationCrossings, sw::kMaxPathOperationOutputBytes);
    }
};

struct IconCounts {
    int paths = 0;
    int wrong = 0;
    BudgetUse offset;
    BudgetUse outline;
};

// Every path of every SVG file under the folder: its clean-up under the
// non-zero rule and its width-1 outline against the scanline area. A path
// counts as wrong once, whichever of the two disagrees.
IconCounts IconAreaAgreement(const std::filesystem::path& folder)
{
    IconCounts counts;
    for (const std::filesystem::path& file : swtest::SvgFilesUnder(folder)) {
        std::ifstream in(file);
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& d : swtest::PathDataOf(svg)) {
            const swtest::PathAreaCheck check = swtest::CheckPathArea(d);
            if (!check.parsed)
                continue;
            ++counts.paths;
            for (float distance : {-1.0f, 1.0f, 2.0f})
                counts.offset.Measure([&] { return sw::OffsetPathDataUtf8(d, distance); });
            for (const char* dashes : {"none", "2,1"}) {
                counts.outline.Measure(
                    [&] { return sw::OutlineStrokeToPathData(d, 2.0f, "round", "round", "", dashes, ""); });
            }
            if (!check.cleanUpAgrees || !check.outlineAgrees) {
                ++counts.wrong;
                std::fprintf(stderr, "area disagrees: %s\n", file.string().c_str());
            }
        }
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path iconFolder;
    bool usage = false;
    if (!args.empty() && args[0] == "--icons") {
        if (args.size() < 2) {
            usage = true;
        } else {
            iconFolder = args[1];
            args.erase(args.begin(), args.begin() + 2);
        }
    }
    if (usage || args.size() > 1 || (args.size() == 1 && (args[0] == "-h" || args[0] == "--help"))) {
        std::printf(
            "usage: livarot_bench [--icons icon-folder] [output-folder]\n"
            "Runs clean-up (non-zero rule) and union on generated polygon graphs of 1,000 to 100,000 edges.\n"
            "The graphs come from a fixed seed, so no folder of inputs is needed; with output-folder, the union\n"
            "of each size is written there as an SVG file. The offset of a 32,000-point star by 1 and by 8 and the\n"
            "outline of a dashed 300,000-unit line each run in a child process; the exit status is 1 when one of\n"
            "them takes 1 s or 200 MB or more. With --icons, every path of every SVG file under\n"
            "icon-folder is cleaned up and outlined and compared by area with a scanline measure; the line\n"
            "\"N paths, W wrong\" gives the count. Two lines before it give the largest use of the offset and\n"
            "outline budget over those paths (offset by -1, 1 and 2; outline at width 2, plain and dashed).\n");
        return !usage && args.size() == 1 ? 0 : 2;
    }
    if (!iconFolder.empty() && !std::filesystem::is_directory(iconFolder)) {
        std::fprintf(stderr, "icon folder %s is not a folder\n", iconFolder.string().c_str());
        return 1;
    }
    std::filesystem::path outFolder;
    if (args.size() == 1) {
        outFolder = args[0];
        std::error_code ec;
        std::filesystem::create_directories(outFolder, ec);
        if (ec) {
            std::fprintf(stderr, "cannot create output folder %s: %s\n", args[0].c_str(), ec.message().c_str());
            return 1;
        }
    }

    LongStraightShapes();
    const bool heavyWithin = HeavyPathOperations();

    const int sizes[] = {1000, 3000, 10000, 30000, 100000};
    std::vector<Sample> samples;
    std::printf("%10s %10s %12s %12s %12s %16s\n", "edges", "new_points", "cleanup_s", "union_s", "total_s",
                "ns/(n log2 n)");
    for (int size : sizes) {
        auto first = Stars(size / 2, 1234u + size, 0.0);
        auto second = Stars(size / 2, 4321u + size, 5.0);
        first->Flatten(0.05);
        second->Flatten(0.05);
        livarot::Shape rawA, rawB, cleanA, cleanB, result;
        first->FillShape(&rawA, 0);
        second->FillShape(&rawB, 1);
        const int n = rawA.EdgeCount() + rawB.EdgeCount();
        const int repeats = std::max(3, 200000 / size);
        double cleanupTime = 0, unionTime = 0;
        // The first round grows the shapes' arrays; it is not timed.
        for (int r = -1; r < repeats; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            int ra = cleanA.BuildFromGraph(&rawA, livarot::kFillNonZero);
            int rb = cleanB.BuildFromGraph(&rawB, livarot::kFillNonZero);
            auto t1 = std::chrono::steady_clock::now();
            int ru = result.Boolean(&cleanA, &cleanB, livarot::kBoolUnion);
            auto t2 = std::chrono::steady_clock::now();
            if (ra != 0 || rb != 0 || ru != 0) {
                std::fprintf(stderr, "sweep failed at %d edges (%d %d %d)\n", n, ra, rb, ru);
                return 1;
            }
            if (r < 0)
                continue;
            cleanupTime += Seconds(t1 - t0);
            unionTime += Seconds(t2 - t1);
        }
        cleanupTime /= repeats;
        unionTime /= repeats;
        const double total = cleanupTime + unionTime;
        // Points the clean-up added beyond the inputs' (crossings, less merges).
        const int newPoints = std::max(0, cleanA.PointCount() + cleanB.PointCount() - n);
        std::printf("%10d %10d %12.6f %12.6f %12.6f %16.3f\n", n, newPoints, cleanupTime, unionTime, total,
                    total * 1e9 / (n * std::log2(static_cast<double>(n))));
        samples.push_back({n, total});
        if (!outFolder.empty()) {
            livarot::Path out;
            result.ConvertToPath(&out);
            auto text = livarot::InitPathTextStream();
            out.WriteSvgData(text);
            std::ofstream file(outFolder / ("union-" + std::to_string(n) + ".svg"));
            file << "<svg xmlns=\"http://www.w3.org/2000/svg\"><path fill-rule=\"nonzero\" d=\"" << text.str()
                 << "\"/></svg>\n";
            if (!file) {
                std::fprintf(stderr, "cannot write into %s\n", outFolder.string().c_str());
                return 1;
            }
        }
    }
    for (int count : {400, 1000}) {
        if (!CoincidentSquares(count)) {
            std::fprintf(stderr, "coincident squares %d: wrong result\n", count);
            return 1;
        }
    }
    // Least-squares slope of log(time) against log(n): 1.0 is linear, and
    // n log n over this range shows as about 1.1.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        const double x = std::log(static_cast<double>(s.edges)), y = std::log(s.seconds);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double m = static_cast<double>(samples.size());
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    double nlognSlope = 0;
    {
        double ty = 0, txy = 0;
        for (const Sample& s : samples) {
            const double x = std::log(static_cast<double>(s.edges));
            const double y = std::log(s.edges * std::log2(static_cast<double>(s.edges)));
            ty += y;
            txy += x * y;
        }
        nlognSlope = (m * txy - sx * ty) / (m * sxx - sx * sx);
    }
    if (!iconFolder.empty()) {
        const IconCounts counts = IconAreaAgreement(iconFolder);
        counts.offset.Print("offset by -1, 1 and 2");
        counts.outline.Print("outline at width 2, plain and dashed 2,1");
        std::printf("%d paths, %d wrong\n", counts.paths, counts.wrong);
    }
    std::printf("growth exponent %.3f (n log n over these sizes: %.3f)\n", slope, nlognSlope);
    return heavyWithin ? 0 : 1;
}
