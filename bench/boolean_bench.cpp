// Path booleans of a whole selection of random closed paths: how long the
// command's execute takes for union, exclusion and intersection, each run in
// a child process that is killed after a time limit.
//
//   boolean_bench [--paths 1000,15000] [--ops exclusion,union,intersection,difference]
//                 [--limit seconds] [--runs N] [--phases]
//
// The icon is the one the selection response bench writes: a 512 square of
// closed paths of 69 straight segments each, every corner within 20 units of
// the path's start, so that each path crosses itself many times and about 90
// paths lie over any point. Each line gives the operation, the number of
// paths, the fastest wall time of the runs (or "over" the limit), the peak
// resident size of the child and the length of the resulting data. With
// --phases, the steps of an exclusion are also timed one by one. Run it
// under taskset to pin it to one core or two.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "commands/BooleanPathCommands.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSegments = 69;

std::string RandomPathsIcon(int count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const double size = 512;
    std::uniform_real_distribution<double> place(20, size - 20), corner(-20, 20);
    std::uniform_int_distribution<int> colour(0, (1 << 24) - 1);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
    char piece[64];
    for (int i = 0; i < count; ++i) {
        const double cx = place(random), cy = place(random);
        std::snprintf(piece, sizeof piece, "<path fill=\"#%06x\" d=\"M%.2f %.2f", colour(random), cx, cy);
        text += piece;
        for (int s = 0; s < kSegments; ++s) {
            const double x = std::clamp(cx + corner(random), 0.0, size);
            const double y = std::clamp(cy + corner(random), 0.0, size);
            std::snprintf(piece, sizeof piece, " L%.2f %.2f", x, y);
            text += piece;
        }
        text += " Z\"/>\n";
    }
    return text + "</svg>\n";
}

std::unique_ptr<sw::BooleanPathCommand> MakeCommand(const std::string& op, wxlunasvg::Document* document,
                                                    std::vector<wxlunasvg::SVGElement*> targets)
{
    if (op == "union")
        return std::make_unique<sw::PathUnionCommand>(document, std::move(targets));
    if (op == "intersection")
        return std::make_unique<sw::PathIntersectionCommand>(document, std::move(targets));
    if (op == "difference")
        return std::make_unique<sw::PathDifferenceCommand>(document, std::move(targets));
    return std::make_unique<sw::PathExclusionCommand>(document, std::move(targets));
}

struct Run {
    bool finished = false;
    double seconds = 0;
    double megabytes = 0;
    std::string report;
};

// Loads the icon and runs the command in a child; only execute is timed.
Run RunInChild(const std::string& icon, const std::string& op, int limitSeconds)
{
    Run run;
    int ends[2];
    if (pipe(ends) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0)
        return run;
    if (child == 0) {
        close(ends[0]);
        auto document = wxlunasvg::Document::loadFromData(icon);
        std::vector<wxlunasvg::SVGElement*> targets;
        for (wxlunasvg::SVGNode* node : document->rootElement()->children())
            if (node->isElement())
                targets.push_back(static_cast<wxlunasvg::SVGElement*>(node));
        wxlunasvg::SVGElement* receiver = op == "difference" ? targets.back() : targets.front();
        auto command = MakeCommand(op, document.get(), targets);
        alarm(static_cast<unsigned>(limitSeconds));
        std::string report;
        const auto t0 = Clock::now();
        try {
            command->execute();
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            report = std::to_string(seconds) + " " + std::to_string(receiver->getAttribute("d").size()) + " bytes";
        } catch (const std::exception& e) {
            const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            report = std::to_string(seconds) + " refused: " + e.what();
        }
        const ssize_t written = write(ends[1], report.data(), report.size());
        _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    close(ends[1]);
    char buffer[512];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        run.report.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.megabytes = usage.ru_maxrss / 1024.0;
    run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (run.finished) {
        std::istringstream in(run.report);
        in >> run.seconds;
        std::getline(in, run.report);
    }
    return run;
}

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The steps of an exclusion done by hand on the same paths, each timed: the
// clean-up of every operand under its own fill rule, the one sweep over all
// of them, and the way back to path data.
void Phases(const std::string& icon)
{
    auto document = wxlunasvg::Document::loadFromData(icon);
    std::vector<std::string> data;
    for (wxlunasvg::SVGNode* node : document->rootElement()->children())
        if (node->isElement())
            data.push_back(static_cast<wxlunasvg::SVGElement*>(node)->getAttribute("d"));
    auto t0 = Clock::now();
    std::vector<std::unique_ptr<livarot::Shape>> shapes;
    long long edges = 0;
    for (const std::string& d : data) {
        std::unique_ptr<livarot::Path> path = sw::PathFromSvgData(d);
        path->FlattenSimple(0.05);
        livarot::Shape graph;
        path->FillShape(&graph, -1);
        auto shape = std::make_unique<livarot::Shape>();
        shape->BuildFromGraph(&graph, livarot::kFillNonZero);
        edges += shape->EdgeCount();
        shapes.push_back(std::move(shape));
    }
    const double clean = SecondsSince(t0);
    std::vector<const livarot::Shape*> all;
    for (const auto& shape : shapes)
        all.push_back(shape.get());
    t0 = Clock::now();
    livarot::Shape result;
    const int status = result.BuildFromCover(all.data(), static_cast<int>(all.size()), livarot::kCoverOdd);
    const double sweep = SecondsSince(t0);
    t0 = Clock::now();
    livarot::Path path;
    result.ConvertToPath(&path);
    const double convert = SecondsSince(t0);
    t0 = Clock::now();
    path.FlattenTracked(0.05);
    path.Simplify(0.05);
    const double simplify = SecondsSince(t0);
    t0 = Clock::now();
    std::ostringstream out = livarot::InitPathTextStream();
    path.WriteSvgData(out);
    const std::string text = sw::TidyPathData(out.str(), 0.0001f);
    const double write = SecondsSince(t0);
    std::printf("phases %zu paths: clean-up %.3f s (%lld edges), sweep %.3f s (status %d, %lld crossings, %d edges), "
                "to path %.3f s, simplify %.3f s, write %.3f s (%zu bytes)\n",
                data.size(), clean, edges, sweep, status, result.crossingsFound, result.EdgeCount(), convert, simplify,
                write, text.size());
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ','))
        if (!item.empty())
            items.push_back(item);
    return items;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> sizes = {"1000", "15000"};
    std::vector<std::string> ops = {"exclusion", "union", "intersection"};
    int limit = 120;
    int runs = 1;
    bool phases = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--phases") {
            phases = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", name.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (name == "--paths")
            sizes = SplitList(value);
        else if (name == "--ops")
            ops = SplitList(value);
        else if (name == "--limit")
            limit = std::max(1, std::atoi(value.c_str()));
        else if (name == "--runs")
            runs = std::max(1, std::atoi(value.c_str()));
        else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }
    std::printf("%-13s %6s %10s %9s  %s\n", "operation", "paths", "execute_s", "peak_MB", "result");
    for (const std::string& size : sizes) {
        const std::string icon = RandomPathsIcon(std::atoi(size.c_str()), 176);
        if (phases)
            Phases(icon);
        for (const std::string& op : ops) {
            Run best;
            for (int r = 0; r < runs; ++r) {
                Run run = RunInChild(icon, op, limit);
                if (r == 0 || (run.finished && (!best.finished || run.seconds < best.seconds)))
                    best = run;
                if (!run.finished)
                    break;
            }
            if (best.finished)
                std::printf("%-13s %6s %10.3f %9.1f %s\n", op.c_str(), size.c_str(), best.seconds, best.megabytes,
                            best.report.c_str());
            else
                std::printf("%-13s %6s %10s %9.1f  not ended within %d s\n", op.c_str(), size.c_str(), "over",
                            best.megabytes, limit);
            std::fflush(stdout);
        }
    }
    return 0;
}
