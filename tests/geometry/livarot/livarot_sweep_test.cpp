// Clean-up under a fill rule and boolean operations, checked against an
// independent scanline measure of the same polygons.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/livarot/support/ScanlineStrip.h"

using livarot::Path;
using livarot::Point;
using livarot::Shape;

namespace {

using swtest::Polygon;
using swtest::Ring;

// Each ring becomes one closed subpath of straight segments, with Close joining the last point
// back to ring[0]. A ring must hold at least one point, since ring[0] is read without a check; a
// polygon with no rings gives an empty path.
std::unique_ptr<Path> PathOf(const Polygon& polygon)
{
    auto path = std::make_unique<Path>();
    for (const Ring& ring : polygon) {
        path->MoveTo(ring[0]);
        for (std::size_t i = 1; i < ring.size(); ++i)
            path->LineTo(ring[i]);
        path->Close();
    }
    return path;
}

// Builds the graph that Clean sweeps, with no fill rule applied to it yet. Crossings and doubled
// edges are still as drawn, so its WindingAt can serve as the reference for what a cleaned shape
// ought to cover.
std::unique_ptr<Shape> RawShape(const Polygon& polygon)
{
    auto path = PathOf(polygon);
    path->Flatten(0.05);
    auto shape = std::make_unique<Shape>();
    path->FillShape(shape.get(), 0);
    return shape;
}

std::unique_ptr<Shape> Clean(const Polygon& polygon, int rule, int* result = nullptr)
{
    auto raw = RawShape(polygon);
    auto shape = std::make_unique<Shape>();
    // The raw graph dies when the function returns while the cleaned shape lives on. The code that
    // comes back is 0 on success; a caller that passes no result pointer learns of a refusal only
    // through the shape it gets.
    int r = shape->BuildFromGraph(raw.get(), rule);
    if (result)
        *result = r;
    return shape;
}

// Shoelace sum: half the cross product of the two ends of each edge. The terms are independent, so
// edges may be stored in any order as long as together they form closed loops. A hole's loop runs
// the other way and subtracts itself.
double Area(const Shape& shape)
{
    double sum = 0;
    for (const auto& edge : shape.edges) {
        Point a = shape.PointAt(edge.start), b = shape.PointAt(edge.end);
        sum += livarot::Cross(a, b) / 2;
    }
    // The sign is dropped, so the measure says nothing about orientation; ExpectInsideOnLeft and
    // WindingAt cover that. For Square(0, 0, 10) two edges touch the origin and give 0, the other
    // two give 50 each, hence 100 in size.
    return std::fabs(sum);
}

Ring Square(double x, double y, double size, bool clockwiseOnScreen = false)
{
    Ring ring{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    // The ring as listed runs clockwise with y pointing down. Reversing all but the first point
    // keeps the start corner and flips the direction: (0,0), (0,10), (10,10), (10,0). The default
    // therefore has winding +1 inside, and the clockwise form -1.
    if (!clockwiseOnScreen)
        std::reverse(ring.begin() + 1, ring.end());
    return ring;
}

Ring Star(Point centre, double outer, double inner, int spikes, double phase)
{
    Ring ring;
    for (int i = 0; i < 2 * spikes; ++i) {
        // Outer and inner vertices alternate, a half-turn divided by spikes apart. With 5 spikes
        // that is 10 vertices at 36 degree steps, the even ones on the outer radius.
        double a = phase + i * 3.14159265358979 / spikes;
        double r = i % 2 == 0 ? outer : inner;
        ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return ring;
}

// Points are joined in the order drawn, so the ring usually crosses itself many times. The braces
// fix the order of the two draws, x before y. The engine's sequence is set by the standard but the
// distribution's is not, so the polygons may differ between standard libraries.
Ring RandomRing(std::mt19937& rng, int count, double extent)
{
    std::uniform_real_distribution<double> d(0, extent);
    Ring ring;
    for (int i = 0; i < count; ++i)
        ring.push_back({d(rng), d(rng)});
    return ring;
}

// Winding numbers along a horizontal line: sorted crossings with their signs.
// Area where keep(windingA, windingB) holds, by thin horizontal strips.
template <typename Keep> double ScanlineArea(const Polygon& a, const Polygon& b, Keep keep, int rows = 6000)
{
    // The bounds start inverted so that the first point sets both. One of the polygons may be
    // empty, as when a single polygon is measured, but not both: with no point at all the height
    // stays inverted and the strips mean nothing.
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Polygon* p : {&a, &b}) {
        for (const Ring& ring : *p) {
            for (Point q : ring) {
                lo = std::min(lo, q.y);
                hi = std::max(hi, q.y);
            }
        }
    }
    const double dy = (hi - lo) / rows;
    double area = 0;
    for (int k = 0; k < rows; ++k) {
        // Sampling at mid-height makes a strip exact when no vertex or crossing falls within it,
        // because widths change linearly there. It also keeps the line off vertices at round
        // coordinates: for heights 0 to 10 and 6000 rows the first line is at 1/1200.
        const double y = lo + (k + 0.5) * dy;
        area += swtest::StripArea(a, b, keep, y, dy);
    }
    return area;
}

// ScanlineArea for several keeps at once, each strip's crossings sorted once.
template <std::size_t N>
std::array<double, N> ScanlineAreas(const Polygon& a, const Polygon& b,
                                    const std::array<std::function<bool(int, int)>, N>& keeps, int rows = 6000)
{
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Polygon* p : {&a, &b}) {
        for (const Ring& ring : *p) {
            for (Point q : ring) {
                lo = std::min(lo, q.y);
                hi = std::max(hi, q.y);
            }
        }
    }
    const double dy = (hi - lo) / rows;
    // The braces zero the totals before strips are added. Entry i of the result belongs to
    // keeps[i], an order the callers rely on when they pick areas by index.
    std::array<double, N> areas{};
    for (int k = 0; k < rows; ++k) {
        const double y = lo + (k + 0.5) * dy;
        const std::array<double, N> strip = swtest::StripAreas(a, b, keeps, y, dy);
        for (std::size_t i = 0; i < N; ++i)
            areas[i] += strip[i];
    }
    return areas;
}

bool OnGrid(double v) { return std::floor(v * 512) == v * 512; }

// Every edge must have the figure on its left and the outside on its right.
void ExpectInsideOnLeft(const Shape& result, const std::function<bool(Point)>& inside)
{
    for (const auto& edge : result.edges) {
        Point a = result.PointAt(edge.start), b = result.PointAt(edge.end);
        Point d = b - a;
        double length = std::hypot(d.x, d.y);
        // Very short edges are left out: a probe 0.01 from the middle of one could land beyond a
        // neighbouring edge and report the wrong side.
        if (length < 0.05)
            continue;
        Point m = (a + b) / 2.0;
        // Unit normal to the left of the direction of travel with y pointing down. An edge from
        // (0,0) to (0,10) has d = (0,10) and left = (1,0), which points into a default Square.
        Point left{d.y / length, -d.x / length};
        // The probe distance is about five grid steps of 1/512, so the inside test may use the
        // unrounded input although the edge itself has been moved onto the grid.
        EXPECT_TRUE(inside(m + 0.01 * left)) << m.x << "," << m.y;
        EXPECT_FALSE(inside(m - 0.01 * left)) << m.x << "," << m.y;
    }
}

}  // namespace

TEST(LivarotCleanUp, TooSmallOrUnbalancedInput)
{
    Shape one;
    one.AppendPoint(0, 0);
    one.AppendPoint(1, 0);
    one.AppendEdge(0, 1);
    Shape out;
    out.AppendPoint(5, 5);
    // A single edge cannot enclose anything, so the build succeeds with an empty graph. The point
    // put into out beforehand shows that old contents are cleared even on this early way out.
    EXPECT_EQ(out.BuildFromGraph(&one, livarot::kFillNonZero), 0);
    EXPECT_EQ(out.PointCount(), 0);
    EXPECT_EQ(out.EdgeCount(), 0);

    Shape fork;
    for (int i = 0; i < 3; ++i)
        fork.AppendPoint(i, i * i);
    fork.AppendEdge(0, 1);
    fork.AppendEdge(0, 2);
    // Point 0 has two edges leaving and none arriving, so the edges cannot form closed loops and
    // no consistent winding exists. The build refuses with 5 and leaves no edges behind.
    EXPECT_EQ(out.BuildFromGraph(&fork, livarot::kFillNonZero), 5);
    EXPECT_EQ(out.EdgeCount(), 0);
}

TEST(LivarotCleanUp, RefusesNonFiniteCoordinates)
{
    auto raw = RawShape({Square(0, 0, 10)});
    // The coordinate is spoilt after the graph is built, so its edges are still balanced and the
    // refusal can only come from the value itself.
    raw->points[1].x = std::numeric_limits<double>::quiet_NaN();
    Shape out;
    EXPECT_EQ(out.BuildFromGraph(raw.get(), livarot::kFillNonZero), 5);
    EXPECT_EQ(out.EdgeCount(), 0);
}

TEST(LivarotCleanUp, SquareOrientationAgainstEachRule)
{
    // The rules are even-odd, non-zero and positive, numbered 0 to 2. A clockwise square has
    // winding -1, which is odd and non-zero but not positive, so rule 2 alone drops it.
    struct Case {
        bool clockwise;
        int rule;
        int edges;
    } cases[] = {
        {true, 0, 4}, {true, 1, 4}, {true, 2, 0}, {false, 0, 4}, {false, 1, 4}, {false, 2, 4},
    };
    for (const Case& c : cases) {
        int result = -1;
        auto shape = Clean({Square(0, 0, 10, c.clockwise)}, c.rule, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(shape->EdgeCount(), c.edges) << c.clockwise << " rule " << c.rule;
        EXPECT_EQ(shape->shapeType, 1);
        if (c.edges > 0) {
            // Exact comparison holds because the corners 0 and 10 already lie on the 1/512 grid
            // and rounding does not move them.
            EXPECT_DOUBLE_EQ(Area(*shape), 100.0);
            EXPECT_EQ(shape->WindingAt(5, 5), 1);  // the result always runs with its inside on the left
        }
    }
}

TEST(LivarotCleanUp, WindingOfRawSquares)
{
    auto cw = RawShape({Square(0, 0, 10, true)});
    auto ccw = RawShape({Square(0, 0, 10, false)});
    EXPECT_EQ(cw->WindingAt(5, 5), -1);
    EXPECT_EQ(ccw->WindingAt(5, 5), 1);
    EXPECT_EQ(cw->WindingAt(15, 5), 0);
    EXPECT_EQ(ccw->WindingAt(5, -3), 0);
}

TEST(LivarotCleanUp, FigureEightKeepsBothLoopsUnderNonZero)
{
    // The two diagonals cross at (5,5) and leave two triangles of area 25, one with winding +1 and
    // the other with -1. Their signed areas would cancel in the raw outline; the total of 50 is
    // reached only once both loops run with the inside on the left.
    const Polygon eight{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}};
    auto raw = RawShape(eight);
    auto shape = Clean(eight, livarot::kFillNonZero);
    EXPECT_EQ(shape->EdgeCount(), 6);
    EXPECT_NEAR(Area(*shape), 50.0, 1e-9);
    // Stays 0 unless a point sits exactly at (5,5), so the check also proves that the crossing
    // became a vertex. Four edge ends meet there: each triangle contributes one arriving and one
    // leaving.
    int crossingDegree = 0;
    for (int i = 0; i < shape->PointCount(); ++i) {
        if (shape->points[i].x == 5 && shape->points[i].y == 5)
            crossingDegree = shape->points[i].TotalDegree();
    }
    EXPECT_EQ(crossingDegree, 4);
    ExpectInsideOnLeft(*shape, [&](Point p) { return raw->WindingAt(p.x, p.y) != 0; });
}

TEST(LivarotCleanUp, OutputLiesOnGridAndMergesClosePoints)
{
    // The triangle's corners lie a small fraction of a grid step from round values: 0.0001 is
    // about 0.05 steps and rounds to 0. The star's points fall at arbitrary places between grid
    // lines.
    const Polygon shapes{Star({10.1234567, 10.7654321}, 9.3, 3.1, 7, 0.3),
                         {{0.0001, 0.0001}, {20.00003, 0.0002}, {0.0002, 20.0001}}};
    auto raw = RawShape(shapes);
    auto shape = Clean(shapes, livarot::kFillNonZero);
    ASSERT_GT(shape->EdgeCount(), 0);
    for (const auto& point : shape->points) {
        EXPECT_TRUE(OnGrid(point.x) && OnGrid(point.y)) << point.x << "," << point.y;
    }
    // Points that round to the same grid position must be merged into one. Two entries at one
    // place would split the edges meeting there between them and break the balance that IsEulerian
    // checks.
    for (int i = 0; i < shape->PointCount(); ++i) {
        for (int j = i + 1; j < shape->PointCount(); ++j) {
            EXPECT_FALSE(shape->points[i].x == shape->points[j].x && shape->points[i].y == shape->points[j].y);
        }
    }
    EXPECT_TRUE(shape->IsEulerian());
    ExpectInsideOnLeft(*shape, [&](Point p) { return raw->WindingAt(p.x, p.y) != 0; });
}

TEST(LivarotCleanUp, DoubledOutlineAndCancellingEdges)
{
    // Two outlines in the same direction give winding 2, which is non-zero and positive but even,
    // so even-odd keeps nothing. Opposite directions give 1 - 1 = 0, which none of the three rules
    // keeps.
    const Polygon twice{Square(0, 0, 10), Square(0, 0, 10)};
    EXPECT_EQ(Clean(twice, livarot::kFillNonZero)->EdgeCount(), 4);
    EXPECT_EQ(Clean(twice, livarot::kFillPositive)->EdgeCount(), 4);
    EXPECT_EQ(Clean(twice, livarot::kFillEvenOdd)->EdgeCount(), 0);
    const Polygon opposite{Square(0, 0, 10, false), Square(0, 0, 10, true)};
    for (int rule = 0; rule < 3; ++rule)
        EXPECT_EQ(Clean(opposite, rule)->EdgeCount(), 0);
}

TEST(LivarotCleanUp, RandomSelfCrossingPolygonsMatchScanline)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 6; ++round) {
        Polygon polygon{RandomRing(rng, 12 + round * 3, 100)};
        for (int rule : {livarot::kFillEvenOdd, livarot::kFillNonZero}) {
            auto shape = Clean(polygon, rule);
            double expected = ScanlineArea(polygon, Polygon{}, [rule](int wa, int) {
                // The remainder is compared with 0 and not with 1 because C++ keeps the sign: -1 %
                // 2 is -1, and a region wound backwards must still count as odd. The second
                // polygon is empty, so its winding is ignored.
                return rule == livarot::kFillEvenOdd ? (wa % 2) != 0 : wa != 0;
            });
            // The half percent allows for the strips' sampling error and for rounding onto the
            // grid; the two measures share no code that would make them agree exactly.
            EXPECT_NEAR(Area(*shape), expected, 0.005 * expected) << "round " << round << " rule " << rule;
            for (const auto& point : shape->points)
                EXPECT_TRUE(OnGrid(point.x) && OnGrid(point.y));
        }
    }
}

TEST(LivarotBoolean, DisjointSquares)
{
    // Kinds 0 to 3 are union, intersection, difference a minus b, and exclusion. With nothing in
    // common, union and exclusion keep both squares, while the difference keeps only the first.
    struct Case {
        int kind;
        int edges;
        double area;
    } cases[] = {{0, 8, 200}, {1, 0, 0}, {2, 4, 100}, {3, 8, 200}};
    for (const Case& c : cases) {
        auto a = Clean({Square(0, 0, 10)}, 1);
        auto b = Clean({Square(20, 0, 10)}, 1);
        Shape out;
        EXPECT_EQ(out.Boolean(a.get(), b.get(), c.kind), 0);
        EXPECT_EQ(out.EdgeCount(), c.edges) << "kind " << c.kind;
        EXPECT_NEAR(Area(out), c.area, 1e-9);
        // Area and edge count would be the same if b had been kept instead of a, so the position
        // is checked: a ends at x = 10 and b starts at 20. Points with no edges are skipped since
        // they bound nothing.
        if (c.kind == 2) {
            for (const auto& point : out.points) {
                if (point.TotalDegree() > 0) {
                    EXPECT_LE(point.x, 10);
                }
            }
        }
    }
}

TEST(LivarotBoolean, RefusalsAndEmptyOperands)
{
    auto a = Clean({Square(0, 0, 10)}, 1);
    Shape out;
    // The same shape given twice and a null operand are both refused with 5, as is the raw shape
    // further down, which has not been through a clean-up.
    EXPECT_EQ(out.Boolean(a.get(), a.get(), 0), 5);
    EXPECT_EQ(out.Boolean(a.get(), nullptr, 0), 5);
    Shape empty;
    // An empty operand is not a refusal. The call returns 0 and even a union comes out empty, not
    // as a copy of the other operand, so a caller must tell this case apart by the edge count.
    EXPECT_EQ(out.Boolean(a.get(), &empty, 0), 0);
    EXPECT_EQ(out.EdgeCount(), 0);
    auto raw = RawShape({Square(0, 0, 10)});
    EXPECT_EQ(out.Boolean(a.get(), raw.get(), 0), 5);
}

TEST(LivarotBoolean, IdenticalOperandsAndSharedEdge)
{
    auto a = Clean({Square(0, 0, 10)}, 1);
    auto b = Clean({Square(0, 0, 10)}, 1);
    // Indexed by kind. Coinciding outlines must count as one: union and intersection give back the
    // square's 4 edges, difference and exclusion leave nothing, with no slivers along the doubled
    // border.
    const int expectedEdges[] = {4, 4, 0, 0};
    for (int kind = 0; kind < 4; ++kind) {
        Shape out;
        EXPECT_EQ(out.Boolean(a.get(), b.get(), kind), 0);
        EXPECT_EQ(out.EdgeCount(), expectedEdges[kind]) << kind;
    }
    auto c = Clean({Square(10, 0, 10)}, 1);
    Shape joined;
    EXPECT_EQ(joined.Boolean(a.get(), c.get(), 0), 0);
    EXPECT_NEAR(Area(joined), 200, 1e-9);
    // The edge count of the union is not asserted, since vertices may remain at (10,0) and (10,10)
    // along the straight sides. What must vanish is the wall between the squares, where both sides
    // are inside.
    for (const auto& edge : joined.edges) {
        Point s = joined.PointAt(edge.start), e = joined.PointAt(edge.end);
        EXPECT_FALSE(s.x == 10 && e.x == 10) << "shared edge survived the union";
    }
    Shape meet;
    EXPECT_EQ(meet.Boolean(a.get(), c.get(), 1), 0);
    EXPECT_EQ(meet.EdgeCount(), 0);
}

TEST(LivarotBoolean, OverlappingShapesMatchScanlineAreas)
{
    std::mt19937 rng(777);
    // In the third pair the inner square runs against the outer one, so the windings sum to 0
    // there and the non-zero rule leaves a hole: 10000 - 2500 = 7500 is kept.
    std::vector<std::pair<Polygon, Polygon>> inputs = {
        {{Square(0, 0, 10)}, {Square(5.3, 4.7, 10)}},
        {{Star({50, 50}, 40, 15, 9, 0.1)}, {Star({60, 45}, 35, 20, 6, 0.7)}},
        {{Square(0, 0, 100), Square(25, 25, 50, true)}, {Star({50, 50}, 45, 10, 5, 0)}},
    };
    for (int i = 0; i < 3; ++i)
        inputs.push_back({{RandomRing(rng, 15, 100)}, {RandomRing(rng, 15, 100)}});
    auto nonZero = [](int w) { return w != 0; };
    for (const auto& [pa, pb] : inputs) {
        auto a = Clean(pa, 1);
        auto b = Clean(pb, 1);
        // The covered area sets the tolerance for the four kinds. An intersection or difference
        // can be close to 0, where a margin relative to its own size would leave no room for
        // sampling error.
        const double covered = ScanlineArea(pa, pb, [&](int wa, int wb) { return nonZero(wa) || nonZero(wb); });
        for (int kind = 0; kind < 4; ++kind) {
            Shape out;
            ASSERT_EQ(out.Boolean(a.get(), b.get(), kind), 0);
            double expected = ScanlineArea(pa, pb, [&](int wa, int wb) {
                bool ia = nonZero(wa), ib = nonZero(wb);
                switch (kind) {
                case 0:
                    return ia || ib;
                case 1:
                    return ia && ib;
                case 2:
                    return ia && !ib;
                default:
                    return ia != ib;
                }
            });
            EXPECT_NEAR(Area(out), expected, 0.005 * covered) << "kind " << kind;
            EXPECT_TRUE(out.IsEulerian());
            for (const auto& point : out.points)
                EXPECT_TRUE(OnGrid(point.x) && OnGrid(point.y));
        }
    }
}

TEST(LivarotBoolean, DegenerateContactsMatchScanline)
{
    // Shared partial edges, a vertex on another edge, collinear overlaps,
    // horizontal runs and near-coincident points that round together.
    std::vector<std::pair<Polygon, Polygon>> inputs = {
        {{Square(0, 0, 10)}, {Square(10, 5, 10)}},
        {{Square(0, 0, 10)}, {{{5, 10}, {15, 0}, {15, 10}}}},
        {{Square(0, 0, 10)}, {Square(2, 0, 6)}},
        {{{{0, 0}, {10, 0}, {20, 0}, {20, 5}, {0, 5}}}, {{{5, 0}, {15, 0}, {15, -5}, {5, -5}}}},
        {{Square(0, 0, 10)}, {Square(10.0004, 3, 5)}},
        {{Square(0, 0, 10)}, {{{0, 0}, {10, 10}, {0, 10}}}},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto& [pa, pb] = inputs[i];
        // The operands are rounded here, before Boolean sees them. In the pair with 10.0004, that
        // value is 5120.2 grid steps and becomes exactly 10, so the gap closes into a shared edge;
        // the lost area, 0.0004 * 5 = 0.002, is far below the tolerance.
        auto a = Clean(pa, 1);
        auto b = Clean(pb, 1);
        const double covered = ScanlineArea(pa, pb, [](int wa, int wb) { return wa != 0 || wb != 0; });
        for (int kind = 0; kind < 4; ++kind) {
            Shape out;
            ASSERT_EQ(out.Boolean(a.get(), b.get(), kind), 0) << i;
            const double expected = ScanlineArea(pa, pb, [kind](int wa, int wb) {
                bool ia = wa != 0, ib = wb != 0;
                return kind == 0 ? (ia || ib) : kind == 1 ? (ia && ib) : kind == 2 ? (ia && !ib) : (ia != ib);
            });
            EXPECT_NEAR(Area(out), expected, 0.005 * covered) << "case " << i << " kind " << kind;
            EXPECT_TRUE(out.IsEulerian());
        }
    }
}

TEST(LivarotBoolean, ManyRandomOperandsStayConsistent)
{
    std::mt19937 rng(2024);
    for (int round = 0; round < 25; ++round) {
        // Ring sizes grow with the round, from 8 to 32 points in pa and 10 to 34 in pb, so the
        // crossings tend to get denser. The second ring in pa can overlap the first and raise or
        // cancel its winding.
        Polygon pa{RandomRing(rng, 8 + round, 50), RandomRing(rng, 5, 50)};
        Polygon pb{RandomRing(rng, 10 + round, 50)};
        auto a = Clean(pa, 1);
        auto b = Clean(pb, 1);
        const double covered = ScanlineArea(pa, pb, [](int wa, int wb) { return wa != 0 || wb != 0; });
        for (int kind = 0; kind < 4; ++kind) {
            Shape out;
            ASSERT_EQ(out.Boolean(a.get(), b.get(), kind), 0) << round;
            const double expected = ScanlineArea(pa, pb, [kind](int wa, int wb) {
                bool ia = wa != 0, ib = wb != 0;
                return kind == 0 ? (ia || ib) : kind == 1 ? (ia && ib) : kind == 2 ? (ia && !ib) : (ia != ib);
            });
            EXPECT_NEAR(Area(out), expected, 0.005 * covered) << "round " << round << " kind " << kind;
        }
    }
}

TEST(LivarotBoolean, CoarseLatticeDegeneraciesMatchScanline)
{
    // Points on a coarse lattice give coincident points, overlapping collinear
    // edges, vertices lying on other edges and crossings sharing a grid row in
    // almost every case; the lattice step is off the 1/512 grid.
    std::mt19937 rng(99);
    // Only 21 * 21 = 441 positions exist, so repeats are common. A step of 1.37 is 701.44 grid
    // units, which means that most lattice points must be rounded.
    std::uniform_int_distribution<int> coordinate(0, 20);
    auto ring = [&](int count) {
        Ring r;
        for (int i = 0; i < count; ++i)
            r.push_back({1.37 * coordinate(rng), 1.37 * coordinate(rng)});
        return r;
    };
    for (int round = 0; round < 200; ++round) {
        Polygon pa{ring(4 + round % 25)};
        Polygon pb{ring(3 + round % 4), ring(4)};
        int ra = -1, rb = -1;
        auto a = Clean(pa, 1, &ra);
        auto b = Clean(pb, 1, &rb);
        ASSERT_EQ(ra, 0);
        ASSERT_EQ(rb, 0);
        // A ring whose points all fall on one line, or that retraces itself, encloses nothing and
        // cleans to no edges; a closed figure needs at least two.
        if (a->EdgeCount() < 2 || b->EdgeCount() < 2) {
            // An operand that cleaned away to nothing gives an empty result;
            // the callers keep their previous result then.
            Shape out;
            EXPECT_EQ(out.Boolean(a.get(), b.get(), 0), 0);
            EXPECT_EQ(out.EdgeCount(), 0);
            continue;
        }
        // The scanline measure is the dear part: one pass for the covered
        // area and the four kinds.
        std::array<std::function<bool(int, int)>, 5> keeps;
        keeps[0] = [](int wa, int wb) { return wa != 0 || wb != 0; };
        // Slot 0 holds the covered area, so a kind is found at kind + 1. The lambda takes kind by
        // value because it is called after the loop has ended, when a reference to the loop
        // variable would dangle.
        for (int kind = 0; kind < 4; ++kind)
            keeps[kind + 1] = [kind](int wa, int wb) {
                bool ia = wa != 0, ib = wb != 0;
                return kind == 0 ? (ia || ib) : kind == 1 ? (ia && ib) : kind == 2 ? (ia && !ib) : (ia != ib);
            };
        const std::array<double, 5> areas = ScanlineAreas(pa, pb, keeps);
        const double covered = areas[0];
        for (int kind = 0; kind < 4; ++kind) {
            Shape out;
            ASSERT_EQ(out.Boolean(a.get(), b.get(), kind), 0) << round;
            const double expected = areas[kind + 1];
            EXPECT_NEAR(Area(out), expected, 0.005 * covered + 1e-9) << "round " << round << " kind " << kind;
        }
    }
}

TEST(LivarotCleanUp, CoarseLatticePolygonsMatchScanline)
{
    // Lattice points off the 1/512 grid make crossings that round into the
    // corners of one grid cell; pieces there must not cross each other.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coordinate(0, 20);
    for (int round = 0; round < 700; ++round) {
        Polygon polygon;
        const int rings = 1 + round % 3;
        for (int k = 0; k < rings; ++k) {
            Ring ring;
            // Between 3 and 32 points. The count comes from the same engine as the coordinates, so
            // adding or reordering a draw changes all the polygons after it.
            const int count = 3 + static_cast<int>(rng() % 30);
            for (int i = 0; i < count; ++i)
                ring.push_back({1.37 * coordinate(rng), 1.37 * coordinate(rng)});
            polygon.push_back(ring);
        }
        // One scanline pass for the covered area and the three rules.
        std::array<std::function<bool(int, int)>, 4> keeps;
        keeps[0] = [](int wa, int) { return wa != 0; };
        for (int rule = 0; rule < 3; ++rule)
            keeps[rule + 1] = [rule](int wa, int) {
                return rule == livarot::kFillEvenOdd   ? (wa % 2) != 0
                       : rule == livarot::kFillNonZero ? wa != 0
                                                       : wa > 0;
            };
        // A quarter of the default rows, to keep 700 rounds affordable. The tolerance is tied to
        // the non-zero area because the positive rule may keep little or nothing of a polygon
        // wound mostly backwards.
        const std::array<double, 4> areas = ScanlineAreas(polygon, Polygon{}, keeps, 1500);
        const double covered = areas[0];
        for (int rule = 0; rule < 3; ++rule) {
            int result = -1;
            auto shape = Clean(polygon, rule, &result);
            ASSERT_EQ(result, 0);
            const double expected = areas[rule + 1];
            // The small constant matters when a polygon has no area at all: the relative part is
            // then 0, and rounding residue in either sum would fail the check.
            EXPECT_NEAR(Area(*shape), expected, 0.005 * covered + 1e-9) << "round " << round << " rule " << rule;
            EXPECT_TRUE(shape->IsEulerian());
        }
    }
}

TEST(LivarotBoolean, CrossingInTheRowOfAHoleTop)
{
    // The top of the union's hole and a crossing just left of it round into
    // the same grid row; the hole's winding must come from the region east of
    // that crossing, not from the piece below it.
    auto scaled = [](std::vector<Point> points) {
        for (Point& p : points)
            p = 1.37 * p;
        return points;
    };
    const Polygon pa{scaled({{20, 15}, {15, 20}, {19, 12}, {16, 17}, {8, 14},  {15, 1},  {12, 0}, {13, 3},
                             {4, 15},  {8, 17},  {19, 18}, {19, 5},  {11, 17}, {12, 1},  {4, 14}, {8, 12},
                             {8, 16},  {9, 0},   {19, 16}, {0, 5},   {16, 4},  {10, 17}, {9, 7}})};
    const Polygon pb{scaled({{19, 14}, {13, 9}, {6, 10}, {14, 19}, {19, 2}}),
                     scaled({{8, 16}, {0, 7}, {6, 3}, {5, 11}})};
    auto a = Clean(pa, 1);
    auto b = Clean(pb, 1);
    Shape out;
    ASSERT_EQ(out.Boolean(a.get(), b.get(), livarot::kBoolUnion), 0);
    const double expected = ScanlineArea(pa, pb, [](int wa, int wb) { return wa != 0 || wb != 0; });
    EXPECT_NEAR(Area(out), expected, 0.005 * expected);
    // The area check has half a percent of slack, in which a small hole filled by mistake could
    // pass. Asking for the winding at a point within the hole tests it directly.
    EXPECT_EQ(out.WindingAt(15.8, 7.0), 0);  // inside the hole left by both operands
}

// One sweep over many clean shapes keeps the area the rule asks for: for
// random self-crossing operands under either fill rule, with holes, empty
// and missing shapes among them, the same area as joining them one by one
// (union for one or more, exclusion for an odd count, intersection for
// all); the shapes themselves are left as they were.
TEST(LivarotCover, OneSweepKeepsWhatTheCoverCountAsks)
{
    std::mt19937 rng(176);
    for (int round = 0; round < 30; ++round) {
        const int count = 2 + round % 6;
        std::vector<std::unique_ptr<Shape>> shapes;
        for (int i = 0; i < count; ++i) {
            Polygon polygon{RandomRing(rng, 5 + (round + i) % 9, 60)};
            // The extra square changes direction from round to round, so it adds 1 to the winding
            // in some rounds and subtracts 1 in others, where it can cut a hole into a non-zero
            // shape.
            if (i % 3 == 1)
                polygon.push_back(Square(20, 20, 15, round % 2 == 0));
            shapes.push_back(Clean(polygon, (round + i) % 2 == 0 ? livarot::kFillNonZero : livarot::kFillEvenOdd));
            ASSERT_EQ(shapes.back()->shapeType, 1);
        }
        // Borrowed pointers: shapes keeps ownership and must outlive the calls. They stay valid
        // although that vector grew, because it moves the owning pointers and not the shapes.
        std::vector<const Shape*> all;
        for (const auto& shape : shapes)
            all.push_back(shape.get());
        // Folds the shapes pairwise as the reference answer. Exclusion repeated this way keeps
        // points covered an odd number of times: under three shapes, in ^ in gives out, and out ^
        // in gives in again.
        const auto joined = [&](int kind) {
            auto result = std::make_unique<Shape>();
            result->CopyGraph(shapes.front().get());
            // CopyGraph is followed by setting the type to 1, the value a clean-up leaves, so that
            // Boolean takes the copy as a cleaned operand. The mark is true here because the
            // source came from Clean.
            result->shapeType = 1;
            for (std::size_t i = 1; i < shapes.size(); ++i) {
                auto next = std::make_unique<Shape>();
                EXPECT_EQ(next->Boolean(result.get(), shapes[i].get(), kind), 0);
                result = std::move(next);
            }
            return Area(*result);
        };
        // The sum of the separate areas, not of their union, so overlaps count repeatedly. The
        // factor beside it is smaller than in the scanline tests because both sides come from
        // sweeps and carry no strip sampling error.
        double covered = 0;
        for (const auto& shape : shapes)
            covered += Area(*shape);
        const std::vector<std::size_t> edgesBefore = [&] {
            std::vector<std::size_t> sizes;
            for (const auto& shape : shapes)
                sizes.push_back(shape->edges.size());
            return sizes;
        }();
        const struct {
            int rule;
            int kind;
        } rules[] = {{livarot::kCoverAny, livarot::kBoolUnion},
                     {livarot::kCoverOdd, livarot::kBoolExclusion},
                     {livarot::kCoverAll, livarot::kBoolIntersection}};
        for (const auto& rule : rules) {
            Shape out;
            ASSERT_EQ(out.BuildFromCover(all.data(), count, rule.rule), 0) << round;
            EXPECT_TRUE(out.IsEulerian());
            EXPECT_NEAR(Area(out), joined(rule.kind), 0.002 * covered) << "round " << round << " rule " << rule.rule;
        }
        for (std::size_t i = 0; i < shapes.size(); ++i)
            EXPECT_EQ(shapes[i]->edges.size(), edgesBefore[i]);
        // A missing or empty shape covers nothing: the union and the
        // exclusion are unchanged, and nothing lies under all of them.
        Shape empty;
        // The null goes between real shapes and the empty one at the end, so neither may stop the
        // sweep or shift its count. For kCoverAll they still count as shapes to be covered by,
        // which no point can satisfy.
        std::vector<const Shape*> withGaps = all;
        withGaps.insert(withGaps.begin() + 1, nullptr);
        withGaps.push_back(&empty);
        Shape any, odd, every;
        ASSERT_EQ(any.BuildFromCover(withGaps.data(), static_cast<int>(withGaps.size()), livarot::kCoverAny), 0);
        ASSERT_EQ(odd.BuildFromCover(withGaps.data(), static_cast<int>(withGaps.size()), livarot::kCoverOdd), 0);
        ASSERT_EQ(every.BuildFromCover(withGaps.data(), static_cast<int>(withGaps.size()), livarot::kCoverAll), 0);
        EXPECT_NEAR(Area(any), joined(livarot::kBoolUnion), 0.002 * covered);
        EXPECT_NEAR(Area(odd), joined(livarot::kBoolExclusion), 0.002 * covered);
        EXPECT_EQ(every.EdgeCount(), 0);
    }
    Shape out;
    // No shapes at all is valid input with an empty answer, even with a null array. Using the
    // output as its own operand is refused with 5.
    EXPECT_EQ(out.BuildFromCover(nullptr, 0, livarot::kCoverAny), 0);
    EXPECT_EQ(out.EdgeCount(), 0);
    const Shape* self[] = {&out};
    EXPECT_EQ(out.BuildFromCover(self, 1, livarot::kCoverAny), 5);
    EXPECT_EQ(out.BuildFromCover(self, 1, 7), 5);
}

// A stop flag set before or during a sweep ends it as one over its budget,
// leaving an empty graph.
TEST(LivarotCover, AStopFlagEndsTheSweep)
{
    std::mt19937 rng(9);
    auto a = Clean(Polygon{RandomRing(rng, 400, 100)}, livarot::kFillNonZero);
    auto b = Clean(Polygon{RandomRing(rng, 400, 100)}, livarot::kFillNonZero);
    const Shape* both[] = {a.get(), b.get()};
    // Declared ahead of out, which holds only its address, so the flag outlives the shape that
    // reads it.
    std::atomic<bool> stop{true};
    Shape out;
    out.stop = &stop;
    EXPECT_EQ(out.BuildFromCover(both, 2, livarot::kCoverOdd), livarot::kSweepOverBudget);
    EXPECT_EQ(out.EdgeCount(), 0);
    // Boolean obeys the same flag and reports the same code, so a caller can treat a stopped sweep
    // alike from either entry point.
    EXPECT_EQ(out.Boolean(a.get(), b.get(), livarot::kBoolUnion), livarot::kSweepOverBudget);
    stop = false;
    // Clearing the flag is enough to use the same shape again: a stopped sweep leaves nothing
    // behind that spoils the next one.
    EXPECT_EQ(out.BuildFromCover(both, 2, livarot::kCoverOdd), 0);
    EXPECT_GT(out.EdgeCount(), 0);
}
