// Offset and simplify of shapes with long straight runs, huge coordinates or
// tolerances below what coordinates can carry: results compared by area and
// by the distance of the result from the input, not by their boxes alone.
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace sw;

namespace {

using livarot::Point;

// The path data as a fine polyline, one list of points per subpath.
std::vector<std::vector<Point>> Polylines(const std::string& data, double threshold)
{
    std::vector<std::vector<Point>> out;
    std::unique_ptr<livarot::Path> path = PathFromSvgData(data);
    if (!path)
        return out;
    path->FlattenSimple(threshold);
    for (const livarot::PolylinePoint& p : path->points) {
        if (p.kind == 1 || out.empty())
            out.emplace_back();
        if (p.kind != 2)
            out.back().push_back(p.position);
    }
    return out;
}

// Sum of the signed areas of the subpaths, each closed by its chord.
double Area(const std::string& data)
{
    double twice = 0;
    for (const auto& ring : Polylines(data, 0.005))
        for (std::size_t i = 0; i < ring.size(); ++i)
            twice += livarot::Cross(ring[i], ring[(i + 1) % ring.size()]);
    return twice / 2;
}

double DistanceToSegment(Point p, Point a, Point b)
{
    const Point d = b - a;
    const double len2 = livarot::Dot(d, d);
    const double t = len2 > 0 ? std::clamp(livarot::Dot(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const Point q = a + t * d - p;
    return std::hypot(q.x, q.y);
}

// How far the result strays from the input: the largest distance from a
// point of the result's fine polyline to the input's polyline.
double Stray(const std::string& result, const std::string& input)
{
    std::vector<std::pair<Point, Point>> segments;
    for (const auto& ring : Polylines(input, 0.005))
        for (std::size_t i = 0; i + 1 < ring.size(); ++i)
            segments.emplace_back(ring[i], ring[i + 1]);
    double worst = 0;
    for (const auto& ring : Polylines(result, 0.05))
        for (Point p : ring) {
            double nearest = INFINITY;
            for (const auto& [a, b] : segments)
                nearest = std::min(nearest, DistanceToSegment(p, a, b));
            worst = std::max(worst, nearest);
        }
    return worst;
}

int Count(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

std::string Sawtooth(int teeth)
{
    std::string data = "M0 0";
    for (int i = 0; i < teeth; ++i)
        data += " L" + std::to_string(2 * i + 1) + " 1 L" + std::to_string(2 * i + 2) + " 0";
    return data + " Z";
}

// A gentle arc of radius 200 drawn as 100 lines of length 1, closed by its
// chord: thousands of cut points, more than one fit takes. (It runs near the
// origin, where four significant digits keep its points exact enough.)
std::string GentleArc()
{
    std::string data = "M0 0";
    for (int i = 1; i <= 100; ++i) {
        const double a = i * 0.005;
        data += " L" + std::to_string(200 * std::cos(a) - 200) + " " + std::to_string(200 * std::sin(a));
    }
    return data + " Z";
}

TEST(PathLongShapes, SimplifyKeepsShapeAndStraightRuns)
{
    struct Case {
        std::string data;
        float tolerance;
        double area;  // 0: the input's
        double areaSlack;
        double stray;
        bool linesOnly;
    };
    const Case cases[] = {
        // Long bars: once cut every 0.05 units, and the longest cut so finely
        // that the polyline's budget ran out before its second side.
        {"M0 0H12000V10H0Z", 0.5f, 120000, 1e-3, 1e-6, true},
        {"M0 0H60000V10H0Z", 0.1f, 600000, 1e-3, 1e-6, true},
        // Long lines beside a half circle of radius 5; no fitted curve may
        // bulge past the corners where they meet. (The half circle sits at
        // the origin, where four significant digits keep it exact enough.)
        {"M-100 0H0A5 5 0 0 1 0 10H-100Z", 0.1f, 1000 + M_PI * 12.5, 0.2, 0.15, false},
        {"M-1000 0H0A5 5 0 0 1 0 10H-1000Z", 0.1f, 10000 + M_PI * 12.5, 0.2, 0.15, false},
        {"M0 0C100 50 200 50 300 0Z", 0.1f, 7500, 1, 0.15, false},
        {GentleArc(), 0.1f, 0, 0.5, 0.15, false},
        // Collinear pieces come out as one line each.
        {"M0 0L5 0L10 0L10 10L0 10Z", 0.1f, 100, 1e-6, 1e-6, true},
        // 2,000 teeth at a tolerance below any distance that the coordinates
        // can carry: every tooth survives.
        {Sawtooth(2000), 1e-45f, 2000, 1e-6, 1e-6, true},
    };
    for (const Case& c : cases) {
        const std::string out = SimplifyPathDataUtf8(c.data, c.tolerance);
        const std::string what = c.data.substr(0, 60) + " -> " + out.substr(0, 200);
        const double area = c.area > 0 ? c.area : std::fabs(Area(c.data));
        EXPECT_NEAR(std::fabs(Area(out)), area, c.areaSlack) << what;
        EXPECT_LE(Stray(out, c.data), c.stray) << what;
        if (c.linesOnly) {
            EXPECT_EQ(Count(out, 'C'), 0) << what;
        }
    }
}

TEST(PathLongShapes, OffsetOfLongBarsKeepsTheirArea)
{
    struct Case {
        const char* data;
        float distance;
        const char* expected;
    };
    const Case cases[] = {
        {"M0 0H12000V10H0Z", 1, "M-1 -1H12001V11H-1Z"},
        {"M0 0H12000V10H0Z", -1, "M1 1H11999V9H1Z"},
        {"M0 0H10V-12000H0Z", 1, "M-1 1H11V-12001H-1Z"},
    };
    for (const Case& c : cases) {
        const std::string out = OffsetPathDataUtf8(c.data, c.distance);
        const std::string what = std::string(c.data) + " by " + std::to_string(c.distance) + " -> " + out;
        // The refit (tolerance 0.1) may round a miter corner by a small chip.
        // Whole offsets keep the far corners exact in four significant digits.
        EXPECT_NEAR(std::fabs(Area(out)), std::fabs(Area(c.expected)), 0.5) << what;
        EXPECT_LE(Stray(out, c.expected), 0.15) << what;
    }
}

TEST(PathLongShapes, SimplifyBeyondFloatRangeKeepsItsCorners)
{
    const std::string out = SimplifyPathDataUtf8("M3.5e39 0 L0 3.5e39 Z", 0.5f);
    EXPECT_EQ(out, "M 3.5e+39 0 L 0 3.5e+39 L 3.5e+39 0 z ");
}

// Collinear lines are joined, but not across a forced point.
TEST(PathLongShapes, CollinearLinesJoinExceptAtForcedPoints)
{
    for (bool forced : {false, true}) {
        livarot::Path path;
        path.AppendPolylinePoint({0, 0}, true);
        path.AppendPolylinePoint({5, 0}, false);
        if (forced)
            path.AppendForcedPolylinePoint();
        path.AppendPolylinePoint({10, 0}, false);
        path.Simplify(0.1);
        std::vector<Point> ends;
        for (std::size_t i = 1; i < path.commands.size(); ++i) {
            ASSERT_EQ(path.commands[i]->Kind(), livarot::kDescrLineTo) << forced;
            ends.push_back(static_cast<const livarot::PathDescrLineTo&>(*path.commands[i]).p);
        }
        const std::vector<Point> expected = forced ? std::vector<Point>{{5, 0}, {10, 0}} : std::vector<Point>{{10, 0}};
        EXPECT_EQ(ends, expected) << forced;
    }
}

}  // namespace
