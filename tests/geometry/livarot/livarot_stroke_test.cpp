// Strokes, offsets, stroke outlines and the way back from polygons to paths.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

using livarot::Path;
using livarot::Point;
using livarot::Shape;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string StrokeSvgText(const Path& path)
{
    auto out = livarot::InitPathTextStream();
    path.WriteSvgData(out);
    return out.str();
}

// Needs at least one point, since the first becomes the move. With close set, the last side comes
// from the close command and the start is not repeated as a line.
std::unique_ptr<Path> Polyline(const std::vector<Point>& points, bool close)
{
    auto path = std::make_unique<Path>();
    path->MoveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        path->LineTo(points[i]);
    if (close)
        path->Close();
    return path;
}

// Adds up half the cross product of the ends of each edge, the shoelace sum. The order of the
// edges does not matter, so contours need not be followed, and a hole running the other way
// subtracts itself. Overlaps would count twice, so the area checks use cleaned shapes.
double StrokeArea(const Shape& shape)
{
    double sum = 0;
    for (const auto& edge : shape.edges)
        sum += livarot::Cross(shape.PointAt(edge.start), shape.PointAt(edge.end)) / 2;
    return std::fabs(sum);
}

// The raw stroke may overlap itself at joins, so it goes through a non-zero fill before it is
// measured. The path's own hasClose decides between a ring and a stroke with caps. The polyline
// stored in the path is replaced on the way.
std::unique_ptr<Shape> StrokeAndClean(Path& path, double w, int join, int cap, double miter)
{
    path.FlattenSimple(0.05);
    Shape raw;
    path.StrokeToShape(&raw, path.hasClose, w, join, cap, miter);
    auto clean = std::make_unique<Shape>();
    EXPECT_EQ(clean->BuildFromGraph(&raw, livarot::kFillNonZero), 0);
    return clean;
}

std::unique_ptr<Shape> CleanFill(Path& path, int rule = livarot::kFillNonZero)
{
    // This flattening records the command and parameter behind each point, which FillShape passes
    // on to the edges. ConvertToPathNested needs them to find the source curves again. Path id 0
    // is the place of this path in the sources arrays below.
    path.Flatten(0.05);
    Shape raw;
    path.FillShape(&raw, 0);
    auto clean = std::make_unique<Shape>();
    EXPECT_EQ(clean->BuildFromGraph(&raw, rule), 0);
    return clean;
}

// StrokeArea of a circular sector of angle t drawn as the stroke draws arcs: chords
// every 10 / (r + 10) + 0.02 radians and a last shorter one.
double ArcFanArea(double r, double t)
{
    // For r = 1 and a quarter turn the step is 10/11 + 0.02, about 0.929, so there is one full
    // chord and a rest of 0.642. The fan covers about 0.700, against 0.785 for the true sector,
    // and so the tests cannot use the area of a circle.
    const double step = 10.0 / (r + 10.0) + 0.02;
    const int k = static_cast<int>(std::floor(t / step));
    return 0.5 * r * r * (k * std::sin(step) + std::sin(t - k * step));
}

int CountKind(const Path& path, int kind)
{
    int n = 0;
    for (const auto& command : path.commands)
        n += command->Kind() == kind;
    return n;
}

}  // namespace

// The width argument is half the stroke width: a length of 10 with 1 on either side gives 20.
// Square caps lengthen the segment by 1 at both ends, giving 12 * 2 = 24, and add four corner
// points.
TEST(LivarotStroke, OpenSegmentCaps)
{
    struct Case {
        int cap;
        int points;
        int edges;
        double area;
    } cases[] = {{livarot::kCapButt, 4, 4, 20}, {livarot::kCapSquare, 8, 8, 24}};
    for (const Case& c : cases) {
        auto path = Polyline({{0, 0}, {10, 0}}, false);
        path->FlattenSimple(0.05);
        Shape raw;
        path->StrokeToShape(&raw, false, 1, livarot::kJoinMiter, c.cap, 4);
        EXPECT_EQ(raw.PointCount(), c.points);
        EXPECT_EQ(raw.EdgeCount(), c.edges);
        EXPECT_TRUE(raw.IsEulerian());
        EXPECT_EQ(raw.WindingAt(5, 0.5), 1);  // the stroke lies on the left of every edge
        auto clean = StrokeAndClean(*path, 1, livarot::kJoinMiter, c.cap, 4);
        EXPECT_NEAR(StrokeArea(*clean), c.area, 1e-9);
    }
}

TEST(LivarotStroke, ButtSegmentRunsRightSideForward)
{
    auto path = Polyline({{0, 0}, {10, 0}}, false);
    path->FlattenSimple(0.05);
    Shape raw;
    path->StrokeToShape(&raw, false, 1, livarot::kJoinMiter, livarot::kCapButt, 4);
    // Follow the single loop from the point below the start (the right side).
    int start = -1;
    for (int i = 0; i < raw.PointCount(); ++i) {
        if (raw.points[i].x == 0 && raw.points[i].y == 1)
            start = i;
    }
    ASSERT_GE(start, 0);
    const Point expected[] = {{10, 1}, {10, -1}, {0, -1}, {0, 1}};
    int p = start;
    // Four steps from (0,1) must lead back to (0,1), which proves a single closed loop as well as
    // its direction. With y growing downwards, y = 1 is the right-hand side of a line drawn
    // towards larger x.
    for (Point e : expected) {
        int edge = -1;
        for (int k = 0; k < raw.EdgeCount(); ++k) {
            if (raw.edges[k].start == p)
                edge = k;
        }
        ASSERT_GE(edge, 0);
        p = raw.edges[edge].end;
        EXPECT_EQ(raw.points[p].x, e.x);
        EXPECT_EQ(raw.points[p].y, e.y);
    }
}

TEST(LivarotStroke, DotsAndRoundCaps)
{
    // Three equal points have no length and no direction. Round caps still draw the dot as two
    // half discs, while butt caps add nothing and leave an empty shape.
    auto dot = Polyline({{5, 5}, {5, 5}, {5, 5}}, false);
    auto round = StrokeAndClean(*dot, 2, livarot::kJoinRound, livarot::kCapRound, 4);
    EXPECT_NEAR(StrokeArea(*round), 2 * ArcFanArea(2, kPi), 0.02);
    auto butt = StrokeAndClean(*dot, 2, livarot::kJoinRound, livarot::kCapButt, 4);
    EXPECT_EQ(butt->EdgeCount(), 0);
    auto segment = Polyline({{0, 0}, {10, 0}}, false);
    auto rounded = StrokeAndClean(*segment, 2, livarot::kJoinRound, livarot::kCapRound, 4);
    // The body measures 10 by 4, since the half width is 2, and the two caps add a half disc each.
    EXPECT_NEAR(StrokeArea(*rounded), 40 + 2 * ArcFanArea(2, kPi), 0.02);
}

TEST(LivarotStroke, MiterTipAndLimit)
{
    // Right then down on screen: a clockwise turn with the outside on the left.
    for (double limit : {5.0, 1.0}) {
        auto path = Polyline({{0, 0}, {10, 0}, {10, 10}}, false);
        path->FlattenSimple(0.05);
        Shape raw;
        path->StrokeToShape(&raw, false, 1, livarot::kJoinMiter, livarot::kCapButt, limit);
        bool tip = false;
        // Both sides lie 1 away from the corner (10,0), so their outer lines meet at (11,-1). For
        // a right angle the miter is about 1.414 times the width, within a limit of 5 but beyond a
        // limit of 1, where the corner is cut off.
        for (const auto& point : raw.points)
            tip = tip || (point.x == 11 && point.y == -1);
        EXPECT_EQ(tip, limit == 5.0) << limit;
        auto clean = StrokeAndClean(*path, 1, livarot::kJoinMiter, livarot::kCapButt, limit);
        // The two bars cover 20 each and overlap in a unit square inside the corner, which leaves
        // 39. The full miter adds the unit square outside the corner, the cut one half of it.
        EXPECT_NEAR(StrokeArea(*clean), limit == 5.0 ? 40 : 39.5, 1e-6);
    }
}

TEST(LivarotStroke, ClosedSquareGivesRing)
{
    auto path = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto clean = StrokeAndClean(*path, 1, livarot::kJoinMiter, livarot::kCapButt, 4);
    // The outer contour is 12 by 12 and the inner one 8 by 8. The centre must have winding 0, so
    // the inner contour has to run against the outer one.
    EXPECT_NEAR(StrokeArea(*clean), 144 - 64, 1e-9);
    EXPECT_EQ(clean->WindingAt(5, 5), 0);
    EXPECT_EQ(clean->WindingAt(-0.5, 5), 1);
}

TEST(LivarotOffset, ZeroCopiesAndRawIsRefused)
{
    auto path = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto clean = CleanFill(*path);
    Shape copy;
    // A distance of 0 must give a plain copy. The comparison goes index by index, so the order of
    // the edges is part of what is checked.
    EXPECT_EQ(copy.Offset(clean.get(), 0, livarot::kJoinMiter, 4), 0);
    EXPECT_EQ(copy.PointCount(), clean->PointCount());
    ASSERT_EQ(copy.EdgeCount(), clean->EdgeCount());
    for (int i = 0; i < copy.EdgeCount(); ++i) {
        EXPECT_EQ(copy.edges[i].start, clean->edges[i].start);
        EXPECT_EQ(copy.edges[i].end, clean->edges[i].end);
    }
    Shape raw;
    path->FillShape(&raw, 0);
    Shape out;
    // The graph comes straight from FillShape and has not been through BuildFromGraph. Offset
    // refuses such input with 5 and leaves the destination empty.
    EXPECT_EQ(out.Offset(&raw, 1, livarot::kJoinMiter, 4), 5);
    EXPECT_EQ(out.EdgeCount(), 0);
}

TEST(LivarotOffset, GrowAndShrinkSquare)
{
    struct Case {
        double distance;
        int join;
        double area;
        double tolerance;
    } cases[] = {
        {1, livarot::kJoinMiter, 144, 1e-9},     {-1, livarot::kJoinMiter, 64, 1e-9},
        {1, livarot::kJoinBevel, 144 - 2, 1e-9}, {1, livarot::kJoinRound, 140 + 4 * ArcFanArea(1, kPi / 2), 0.01},
        {-6, livarot::kJoinMiter, 0, 1e-9},
    };
    for (const Case& c : cases) {
        auto path = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
        auto clean = CleanFill(*path);
        Shape raw;
        ASSERT_EQ(raw.Offset(clean.get(), c.distance, c.join, 4), 0);
        Shape result;
        // The offset outline is an intermediate graph. The area is measured after the positive
        // fill rule has settled which parts of it count.
        ASSERT_EQ(result.BuildFromGraph(&raw, livarot::kFillPositive), 0);
        EXPECT_NEAR(StrokeArea(result), c.area, c.tolerance) << c.distance << " join " << c.join;
    }
}

// The outline starts beside the end of the line, runs back along y = -1, goes round the start cap,
// returns along y = 1 and finishes with the end cap. A round cap is two quarter arcs, meeting at
// (-1,0) for the start and at (11,0) for the end.
TEST(LivarotOutline, OpenLineWithEachCap)
{
    struct Case {
        int cap;
        const char* text;
    } cases[] = {
        {livarot::kCapButt, "M 10 -1 L 0 -1 L 0 1 L 10 1 L 10 -1 z "},
        {livarot::kCapSquare, "M 10 -1 L 0 -1 L -1 -1 L -1 1 L 0 1 L 10 1 L 11 1 L 11 -1 L 10 -1 z "},
        {livarot::kCapRound, "M 10 -1 L 0 -1 A 1 1 0 0 0 -1 0 A 1 1 0 0 0 0 1 L 10 1 A 1 1 0 0 0 11 0 "
                             "A 1 1 0 0 0 10 -1 z "},
    };
    for (const Case& c : cases) {
        auto path = Polyline({{0, 0}, {10, 0}}, false);
        Path out;
        path->BuildStrokeOutline(&out, 1, livarot::kJoinMiter, c.cap, 4);
        EXPECT_EQ(StrokeSvgText(out), c.text);
    }
}

TEST(LivarotOutline, ClosedRectangleHasTwoContours)
{
    auto path = Polyline({{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true);
    Path out;
    path->BuildStrokeOutline(&out, 1, livarot::kJoinMiter, livarot::kCapButt, 4);
    EXPECT_EQ(CountKind(out, livarot::kDescrMoveTo), 2);
    EXPECT_EQ(CountKind(out, livarot::kDescrClose), 2);
    out.Flatten(0.05);
    Shape raw;
    out.FillShape(&raw, 0);
    Shape clean;
    ASSERT_EQ(clean.BuildFromGraph(&raw, livarot::kFillNonZero), 0);
    // The outer contour measures 12 by 7 and the inner one 8 by 3, so the ring is 84 - 24 = 60. A
    // hole drawn in the same direction as the outer contour would be filled by the non-zero rule
    // and give 84.
    EXPECT_NEAR(StrokeArea(clean), 12 * 7 - 8 * 3, 1e-6);
}

TEST(LivarotOutline, OutputDoesNotDependOnEarlierOutlines)
{
    // A path that turns back on itself exercises the join's memory of the
    // previous vertex; an outline built before must not change the result.
    auto turnBack = Polyline({{0, 0}, {10, 0}, {0, 0}}, false);
    auto other = Polyline({{10, 0}, {20, 5}, {10, 0}}, false);
    for (int join : {livarot::kJoinRound, livarot::kJoinMiter}) {
        Path first, between, again;
        turnBack->BuildStrokeOutline(&first, 1, join, livarot::kCapButt, 4);
        // This path begins and ends at (10,0), the very point where the first one turns back, so a
        // vertex remembered from it would be easily mistaken for one of the first path's own.
        other->BuildStrokeOutline(&between, 1, join, livarot::kCapButt, 4);
        turnBack->BuildStrokeOutline(&again, 1, join, livarot::kCapButt, 4);
        EXPECT_EQ(StrokeSvgText(first), StrokeSvgText(again)) << join;
    }
}

TEST(LivarotOutline, CurvesAndDegenerateInput)
{
    Path circle;
    circle.MoveTo({10, 0});
    circle.ArcTo({-10, 0}, 10, 10, 0, false, false);
    circle.ArcTo({10, 0}, 10, 10, 0, false, false);
    circle.Close();
    Path out;
    circle.BuildStrokeOutline(&out, 1, livarot::kJoinRound, livarot::kCapButt, 4);
    out.FlattenSimple(0.01);
    ASSERT_FALSE(out.points.empty());
    for (const auto& point : out.points) {
        double r = std::hypot(point.position.x, point.position.y);
        // The outline has a contour at radius 11 and another at radius 9. The margin of 0.06
        // allows for offset curves that are fitted and then sampled at 0.01.
        EXPECT_TRUE(std::fabs(r - 11) < 0.06 || std::fabs(r - 9) < 0.06) << r;
    }

    Path zero;
    zero.MoveTo({3, 3});
    zero.LineTo({3, 3});
    Path dot;
    zero.BuildStrokeOutline(&dot, 1, livarot::kJoinRound, livarot::kCapRound, 4);
    // A line without length still gets both round caps, and at two quarter arcs per cap that makes
    // four.
    EXPECT_EQ(CountKind(dot, livarot::kDescrArcTo), 4);

    Path single;
    single.MoveTo({1, 1});
    Path nothing;
    nothing.MoveTo({0, 0});
    single.BuildStrokeOutline(&nothing, 1, livarot::kJoinRound, livarot::kCapRound, 4);
    EXPECT_EQ(nothing.commands.size(), 1u);  // too short: the destination is left alone
}

TEST(LivarotToPath, TriangleBecomesLines)
{
    Shape shape;
    shape.AppendPoint(0, 0);
    shape.AppendPoint(10, 0);
    shape.AppendPoint(5, 8);
    shape.AppendEdge(0, 1);
    shape.AppendEdge(1, 2);
    shape.AppendEdge(2, 0);
    Path out;
    shape.ConvertToPath(&out);
    // The contour starts at the end of edge 0, which is (10,0), and follows the edges from there.
    // Edge 0 itself gets no line of its own before the z, since the last line already stops at its
    // start, (0,0).
    EXPECT_EQ(StrokeSvgText(out), "M 10 0 L 5 8 L 0 0 z ");

    Shape tiny;
    // A shape with a single point and no edges has no contour to convert, and the destination
    // keeps the move it already had.
    tiny.AppendPoint(0, 0);
    Path untouched;
    untouched.MoveTo({1, 1});
    tiny.ConvertToPath(&untouched);
    EXPECT_EQ(untouched.commands.size(), 1u);
}

TEST(LivarotToPath, NestedRebuildsSourceCurves)
{
    Path circle;
    circle.MoveTo({10, 0});
    circle.ArcTo({-10, 0}, 10, 10, 0, false, false);
    circle.ArcTo({10, 0}, 10, 10, 0, false, false);
    circle.Close();
    auto clean = CleanFill(circle);
    Path* sources[] = {&circle};
    Path out;
    clean->ConvertToPathNested(&out, 1, sources, false);
    // Cleaning may split an arc at a point of the polygon, so more than two arcs are accepted.
    // Straight lines are not: one would mean that the chords were written out instead of the curve
    // behind them.
    ASSERT_GE(CountKind(out, livarot::kDescrArcTo), 2);
    EXPECT_EQ(CountKind(out, livarot::kDescrLineTo), 0);
    for (const auto& command : out.commands) {
        if (command->Kind() != livarot::kDescrArcTo)
            continue;
        // The cast relies on the Kind test just before it. The radii are compared exactly because
        // they must be taken over from the source arc, not measured from the polygon.
        const auto* arc = static_cast<const livarot::PathDescrArcTo*>(command.get());
        EXPECT_EQ(arc->rx, 10);
        EXPECT_EQ(arc->ry, 10);
    }

    auto square = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    auto cleanSquare = CleanFill(*square);
    Path* squareSources[] = {square.get()};
    Path lines;
    cleanSquare->ConvertToPathNested(&lines, 1, squareSources, false);
    // The source has three line commands and a close. The side made by the close comes back as a
    // line as well, so there are four.
    EXPECT_EQ(CountKind(lines, livarot::kDescrLineTo), 4);
}

TEST(LivarotToPath, ForcedPointsAtJunctions)
{
    // The two diagonals cross at (5,5), where cleaning puts a point with four edges. That leaves
    // two triangles touching there, hence two closes. The crossing is no corner of the source
    // path, and the forced point marks it unless the last argument turns this off.
    auto eight = Polyline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
    auto clean = CleanFill(*eight);
    Path* sources[] = {eight.get()};
    Path marked, plain;
    clean->ConvertToPathNested(&marked, 1, sources, false);
    clean->ConvertToPathNested(&plain, 1, sources, true);
    EXPECT_GE(CountKind(marked, livarot::kDescrForced), 1);
    EXPECT_EQ(CountKind(plain, livarot::kDescrForced), 0);
    EXPECT_EQ(CountKind(marked, livarot::kDescrClose), 2);
}
