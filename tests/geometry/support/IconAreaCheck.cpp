/*
 * Measures filled areas in two independent ways, so the livarot clean-up can be checked against a
 * plain scan. Flattened paths become directed segments, and a scan line adds up the widths where
 * the winding number passes a rule. The area of the cleaned graph comes from its edges alone, and
 * the two must agree within a tolerance. Paths have to be flattened before their segments are
 * taken, since the segments are built from the flattened points.
 */
#include "geometry/support/IconAreaCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "geometry/LivarotPathData.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

using namespace sw;

namespace swtest {
namespace {

using livarot::Point;

// Direction matters: it decides whether a crossing adds to or takes from the winding number.
struct Segment {
    Point a, b;
};

std::vector<Segment> Segments(const livarot::Path& path)
{
    std::vector<Segment> out;
    std::size_t first = 0;
    // Fills treat each subpath as closed, so an edge from its last point back to its first is
    // added. A subpath of a single point gives none.
    auto close = [&](std::size_t end) {
        if (end > first + 1)
            out.push_back({path.points[end - 1].position, path.points[first].position});
    };
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        // Kind 1 starts a subpath: with starts at 0 and 4, reaching 4 first adds the edge from 3
        // to 0. The last subpath has no start after it and is closed below the loop.
        if (path.points[i].kind == 1) {
            close(i);
            first = i;
            continue;
        }
        if (i > first)
            out.push_back({path.points[i - 1].position, path.points[i].position});
    }
    close(path.points.size());
    return out;
}

// Area where keep(winding) holds: slabs between the distinct vertex heights,
// each measured in thin strips, with only the edges alive there.
template <typename Keep> double ScanlineArea(std::vector<Segment> segments, Keep keep)
{
    // Horizontal edges never cross a scan line between two heights, and would divide by zero in
    // the x formula below.
    std::erase_if(segments, [](const Segment& s) { return s.a.y == s.b.y; });
    std::vector<double> ys;
    for (const Segment& s : segments) {
        ys.push_back(s.a.y);
        ys.push_back(s.b.y);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // Sorting by the smaller y lets "next" move forward only, so each segment enters the alive
    // list once. That list holds pointers into this vector, which must not be changed from here
    // on.
    std::sort(segments.begin(), segments.end(),
              [](const Segment& l, const Segment& r) { return std::min(l.a.y, l.b.y) < std::min(r.a.y, r.b.y); });
    std::vector<const Segment*> alive;
    std::size_t next = 0;
    std::vector<std::pair<double, int>> crossings;
    double area = 0;
    // Crossings inside a slab bend the covered width; strips a small part
    // of the height keep that error far below the tolerance.
    const double strip = ys.empty() ? 1 : std::max(ys.back() - ys.front(), 1e-9) / 4096;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const double y0 = ys[k], y1 = ys[k + 1];
        // Heights are distinct, so there is at least one step. For a total height of 100 a strip
        // is about 0.0244, and a slab of height 1 gets ceil(40.96) = 41 steps.
        const int kSteps = static_cast<int>(std::min(4096.0, std::ceil((y1 - y0) / strip)));
        while (next < segments.size() && std::min(segments[next].a.y, segments[next].b.y) <= y0) {
            alive.push_back(&segments[next++]);
        }
        std::erase_if(alive, [y0](const Segment* s) { return std::max(s->a.y, s->b.y) <= y0; });
        const double dy = (y1 - y0) / kSteps;
        for (int step = 0; step < kSteps; ++step) {
            // Width changes linearly between straight edges that don't cross, so sampling
            // mid-strip gives the exact area there.
            const double y = y0 + (step + 0.5) * dy;
            crossings.clear();
            for (const Segment* s : alive) {
                if ((s->a.y < y) == (s->b.y < y))
                    continue;
                // Interpolates x at this height: from (0,0) to (4,2), y = 1 gives x = 2. Edges
                // with growing y count +1, the others -1.
                crossings.push_back(
                    {s->a.x + (y - s->a.y) * (s->b.x - s->a.x) / (s->b.y - s->a.y), s->b.y > s->a.y ? 1 : -1});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            // After adding crossing i, the winding holds for the span up to crossing i + 1; beyond
            // the last crossing nothing is covered.
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (keep(winding))
                    area += (crossings[i + 1].first - crossings[i].first) * dy;
            }
        }
    }
    return area;
}

// Half the cross product of each edge's ends sums to the enclosed area when the edges form closed
// loops; a unit square at the origin gives (0 + 1 + 1 + 0) / 2 = 1. The sign is dropped only from
// the total, so loops running the other way, such as holes, subtract.
double GraphArea(const livarot::Shape& shape)
{
    double sum = 0;
    for (const auto& edge : shape.edges)
        sum += livarot::Cross(shape.PointAt(edge.start), shape.PointAt(edge.end)) / 2;
    return std::fabs(sum);
}

bool Agrees(double got, double expected, double relative, const std::vector<Segment>& segments)
{
    double perimeter = 0;
    for (const Segment& s : segments)
        perimeter += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    return std::fabs(got - expected) <= std::max(relative * expected, perimeter / 1024);
}

}  // namespace

std::vector<std::string> PathDataOf(const std::string& svg)
{
    std::vector<std::string> out;
    for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) {
        const std::size_t end = svg.find('>', at);
        // The leading space keeps id="..." from matching, and a match past the tag's end belongs
        // to a later element. Only double-quoted values are found, and they are copied without
        // decoding entities.
        const std::size_t d = svg.find(" d=\"", at);
        if (d == std::string::npos || d > end)
            continue;
        const std::size_t close = svg.find('"', d + 4);
        if (close != std::string::npos)
            out.push_back(svg.substr(d + 4, close - d - 4));
    }
    return out;
}

std::vector<std::filesystem::path> SvgFilesUnder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// All paths share one winding count, so overlaps of paths wound the same way count once, while
// opposite windings can cancel. Data that doesn't parse is left out.
double NonZeroAreaOfPaths(const std::vector<std::string>& pathData)
{
    std::vector<Segment> segments;
    for (const std::string& data : pathData) {
        auto path = PathFromSvgData(data);
        if (!path)
            continue;
        path->Flatten(0.01);
        const std::vector<Segment> own = Segments(*path);
        segments.insert(segments.end(), own.begin(), own.end());
    }
    return ScanlineArea(segments, [](int w) { return w != 0; });
}

PathAreaCheck CheckPathArea(const std::string& pathData)
{
    PathAreaCheck check;
    auto source = PathFromSvgData(pathData);
    if (!source)
        return check;
    check.parsed = true;
    // Fill clean-up under the non-zero rule.
    livarot::Path& filled = *source;
    filled.Flatten(0.01);
    livarot::Shape raw, clean;
    filled.FillShape(&raw, 0);
    // The expected area uses the same flattened points as the graph, so flattening error doesn't
    // enter the comparison.
    check.cleanUpExpected = ScanlineArea(Segments(filled), [](int w) { return w != 0; });
    // BuildFromGraph reports success as 0. That result is kept and joined with the area test
    // below, so a failed build can't pass on a matching area.
    check.cleanUpAgrees = clean.BuildFromGraph(&raw, livarot::kFillNonZero) == 0;
    check.cleanUpArea = GraphArea(clean);
    check.cleanUpAgrees =
        check.cleanUpAgrees && Agrees(check.cleanUpArea, check.cleanUpExpected, 0.005, Segments(filled));
    // Stroke outline of width 1, kept where the outline winds positively.
    livarot::Path outline;
    // The width passed is half the stroke, 0.5 to each side of the line.
    source->BuildStrokeOutline(&outline, 0.5, livarot::kJoinRound, livarot::kCapRound, 4);
    outline.Flatten(1.0);  // as the outline operation does
    livarot::Shape rawOutline, cleanOutline;
    outline.FillShape(&rawOutline, 0);
    check.outlineExpected = ScanlineArea(Segments(outline), [](int w) { return w > 0; });
    check.outlineAgrees = cleanOutline.BuildFromGraph(&rawOutline, livarot::kFillPositive) == 0;
    check.outlineArea = GraphArea(cleanOutline);
    check.outlineAgrees =
        check.outlineAgrees && Agrees(check.outlineArea, check.outlineExpected, 0.005, Segments(outline));
    return check;
}

}  // namespace swtest
