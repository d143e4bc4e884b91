// Shapes that touch along grid lines or cross right below a row of vertices:
// the winding a separate component starts with must not depend on how the
// sweep cut the edges of that row. Checked by area against an independent
// scanline measure.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/livarot/support/ScanlineStrip.h"

using namespace sw;

using livarot::Path;
using livarot::Point;
using livarot::Shape;

namespace {

using swtest::Polygon;
using swtest::Ring;

std::unique_ptr<Shape> RawShape(const Polygon& polygon)
{
    Path path;
    for (const Ring& ring : polygon) {
        path.MoveTo(ring[0]);
        for (std::size_t i = 1; i < ring.size(); ++i)
            path.LineTo(ring[i]);
        path.Close();
    }
    path.Flatten(0.05);
    auto shape = std::make_unique<Shape>();
    path.FillShape(shape.get(), 0);
    return shape;
}

std::unique_ptr<Shape> Clean(const Polygon& polygon, int rule)
{
    auto raw = RawShape(polygon);
    auto shape = std::make_unique<Shape>();
    EXPECT_EQ(shape->BuildFromGraph(raw.get(), rule), 0);
    return shape;
}

// Signed so that a result turned inside out shows as a wrong area.
double SignedArea(const Shape& shape)
{
    double sum = 0;
    for (const auto& edge : shape.edges)
        sum += livarot::Cross(shape.PointAt(edge.start), shape.PointAt(edge.end)) / 2;
    return sum;
}

// Area where keep(windingA, windingB) holds. Vertices and contacts here sit on
// a coarse lattice, so strips centred between lattice rows measure exactly.
template <typename Keep> double ScanlineArea(const Polygon& a, const Polygon& b, Keep keep, double step = 1.0 / 64)
{
    double lo = 1e300, hi = -1e300;
    for (const Polygon* p : {&a, &b}) {
        for (const Ring& ring : *p) {
            for (Point q : ring) {
                lo = std::min(lo, q.y);
                hi = std::max(hi, q.y);
            }
        }
    }
    double area = 0;
    for (double y = lo + step / 2; y < hi; y += step) {
        area += swtest::StripArea(a, b, keep, y, step);
    }
    return area;
}

// ScanlineArea for several keeps at once, each strip's crossings sorted once.
template <std::size_t N>
std::array<double, N> ScanlineAreas(const Polygon& a, const Polygon& b,
                                    const std::array<std::function<bool(int, int)>, N>& keeps, double step)
{
    double lo = 1e300, hi = -1e300;
    for (const Polygon* p : {&a, &b}) {
        for (const Ring& ring : *p) {
            for (Point q : ring) {
                lo = std::min(lo, q.y);
                hi = std::max(hi, q.y);
            }
        }
    }
    std::array<double, N> areas{};
    for (double y = lo + step / 2; y < hi; y += step) {
        const std::array<double, N> strip = swtest::StripAreas(a, b, keeps, y, step);
        for (std::size_t k = 0; k < N; ++k)
            areas[k] += strip[k];
    }
    return areas;
}

Ring Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

bool KeepFor(int kind, int wa, int wb)
{
    const bool ia = wa != 0, ib = wb != 0;
    switch (kind) {
    case livarot::kBoolUnion:
        return ia || ib;
    case livarot::kBoolIntersection:
        return ia && ib;
    case livarot::kBoolDifference:
        return ia && !ib;
    default:
        return ia != ib;
    }
}

}  // namespace

TEST(LivarotContacts, TouchingRectanglesAndASeparateSquare)
{
    // A square, a rectangle standing on its bottom edge along the grid row
    // y = 3, and a separate square whose top lies in the same row.
    const Polygon a{Rect(2, 1, 4, 3)};
    const Polygon b{Rect(2, 3, 3, 5), Rect(6, 3, 8, 5)};
    const struct {
        int kind;
        double area;
    } cases[] = {{livarot::kBoolUnion, 10},
                 {livarot::kBoolIntersection, 0},
                 {livarot::kBoolDifference, 4},
                 {livarot::kBoolExclusion, 10}};
    for (const auto& c : cases) {
        auto sa = Clean(a, livarot::kFillNonZero);
        auto sb = Clean(b, livarot::kFillNonZero);
        Shape out;
        ASSERT_EQ(out.Boolean(sa.get(), sb.get(), c.kind), 0) << "kind " << c.kind;
        EXPECT_NEAR(std::fabs(SignedArea(out)), c.area, 1e-9) << "kind " << c.kind;
        EXPECT_TRUE(out.IsEulerian());
    }
    const Polygon all{Rect(2, 1, 4, 3), Rect(2, 3, 3, 5), Rect(6, 3, 8, 5)};
    for (int rule : {livarot::kFillEvenOdd, livarot::kFillNonZero, livarot::kFillPositive}) {
        Polygon oriented = all;
        // The positive rule keeps one orientation only; use the one it keeps
        // for a lone square.
        if (rule == livarot::kFillPositive && SignedArea(*Clean({Rect(0, 0, 1, 1)}, rule)) == 0) {
            for (Ring& r : oriented)
                std::reverse(r.begin(), r.end());
        }
        auto shape = Clean(oriented, rule);
        EXPECT_NEAR(std::fabs(SignedArea(*shape)), 10, 1e-9) << "rule " << rule;
    }
    const std::string offset = OffsetPathDataUtf8("M2 1H4V3H2Z M2 3H3V5H2Z M6 3H8V5H6Z", 0.1f);
    // Two outlines: the joined blocks and the separate square, grown by 0.1.
    EXPECT_EQ(std::count(offset.begin(), offset.end(), 'M'), 2) << offset;
    EXPECT_NE(offset.find("8.1 5.1"), std::string::npos) << offset;
}

TEST(LivarotContacts, RandomRectanglesWithOnGridContactsMatchScanline)
{
    // Integer corners make contacts along whole grid lines and corners
    // common; each operand is a few such rectangles, touching or overlapping.
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> coordinate(0, 8);
    int wrong = 0;
    int total = 0;
    for (int round = 0; round < 300; ++round) {
        Polygon operands[2];
        for (Polygon& p : operands) {
            const int count = 1 + round % 3;
            for (int k = 0; k < count; ++k) {
                int x0 = coordinate(rng), x1 = coordinate(rng), y0 = coordinate(rng), y1 = coordinate(rng);
                if (x0 == x1 || y0 == y1) {
                    --k;
                    continue;
                }
                if (x0 > x1)
                    std::swap(x0, x1);
                if (y0 > y1)
                    std::swap(y0, y1);
                p.push_back(Rect(x0, y0, x1, y1));
            }
        }
        auto sa = Clean(operands[0], livarot::kFillNonZero);
        auto sb = Clean(operands[1], livarot::kFillNonZero);
        for (int kind = livarot::kBoolUnion; kind <= livarot::kBoolExclusion; ++kind) {
            Shape out;
            ASSERT_EQ(out.Boolean(sa.get(), sb.get(), kind), 0);
            const double expected =
                ScanlineArea(operands[0], operands[1], [kind](int wa, int wb) { return KeepFor(kind, wa, wb); });
            ++total;
            if (std::fabs(std::fabs(SignedArea(out)) - expected) > 1e-6) {
                ++wrong;
                ADD_FAILURE() << "round " << round << " kind " << kind << ": " << SignedArea(out) << " vs " << expected;
            }
        }
        Polygon both = operands[0];
        both.insert(both.end(), operands[1].begin(), operands[1].end());
        auto cleaned = Clean(both, livarot::kFillNonZero);
        EXPECT_NEAR(std::fabs(SignedArea(*cleaned)), ScanlineArea(both, Polygon{}, [](int w, int) { return w != 0; }),
                    1e-6)
            << "round " << round;
    }
    EXPECT_EQ(wrong, 0) << "of " << total;
}

TEST(LivarotContacts, CrossingsWithinACellOfAVertexRowMatchScanline)
{
    // Vertices on a row, and slanted edges that cross one or two grid cells
    // below it: the crossing and the row round close together.
    // The shapes depend on the column and the cells alone: each of those
    // pairs once (random rounds drew the same few pairs again and again).
    const double cell = 1.0 / 512;
    for (int round = 0; round < 7 * 2; ++round) {
        const double row = 4;
        const double below = row + (1 + round % 2) * cell;
        // A triangle whose two slanted edges cross another's right below the
        // row where a separate square and the triangles' tips start.
        const double x = round / 2;
        Polygon a{{{x, row}, {x + 3, below + 3}, {x - 3, below + 3}}, Rect(x + 4, row, x + 6, row + 2)};
        Polygon b{{{x - 1, below - 2}, {x + 2, below + 2}, {x - 4, below + 2}}, Rect(x - 7, row, x - 5, row + 3)};
        // The fine scanline measure is the dear part: once for the four kinds.
        const std::array<int, 4> kinds{livarot::kBoolUnion, livarot::kBoolIntersection, livarot::kBoolDifference,
                                       livarot::kBoolExclusion};
        std::array<std::function<bool(int, int)>, 4> keeps;
        for (std::size_t k = 0; k < kinds.size(); ++k)
            keeps[k] = [kind = kinds[k]](int wa, int wb) { return KeepFor(kind, wa, wb); };
        const std::array<double, 4> areas = ScanlineAreas(a, b, keeps, cell / 8);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const int kind = kinds[k];
            auto sa = Clean(a, livarot::kFillNonZero);
            auto sb = Clean(b, livarot::kFillNonZero);
            Shape out;
            ASSERT_EQ(out.Boolean(sa.get(), sb.get(), kind), 0);
            EXPECT_TRUE(out.IsEulerian());
            const double expected = areas[k];
            EXPECT_NEAR(std::fabs(SignedArea(out)), expected, 0.002 * expected + 0.01)
                << "round " << round << " kind " << kind;
        }
    }
}

TEST(LivarotContacts, OffsetOfARealIconWithCrossingsNearAVertexRow)
{
    // An icon whose offset crosses itself a grid cell or two below a row of
    // vertices; read from the fetched icon set when it is there.
    const std::string file =
        std::string(SW_SOURCE_DIR) + "/.cache/icons/simple-icons/node_modules/simple-icons/icons/pyscaffold.svg";
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        GTEST_SKIP() << "run scripts/fetch-icons.sh simple-icons";
    std::string svg;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        svg.append(buffer, n);
    std::fclose(in);
    const std::size_t d = svg.find(" d=\"");
    ASSERT_NE(d, std::string::npos);
    const std::string data = svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
    for (float distance : {0.1f, 0.05f, -0.05f}) {
        const std::string offset = OffsetPathDataUtf8(data, distance);
        EXPECT_NE(offset.find('M'), std::string::npos) << "distance " << distance;
    }
}
