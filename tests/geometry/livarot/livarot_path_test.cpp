/*
 * Drives a Path through its whole cycle: drawing commands go in, a flatten call turns them into
 * the polyline in points, and Simplify fits that polyline back into commands. The building calls
 * return the index of the new entry, or -1 when they add nothing, and most checks rest on that.
 * The commands and the polyline are separate stores, joined by polylineIndex on a command and by
 * piece and t on a point, so a new flattening has to follow a change of the commands before points
 * describes them. The text tests fix the exact SVG output, blanks included.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "geometry/livarot/Path.h"

using livarot::Path;
using livarot::Point;

namespace {

std::string Number(double x)
{
    auto out = livarot::InitPathTextStream();
    livarot::WritePathNumber(out, x);
    return out.str();
}

std::string SvgText(const Path& path)
{
    auto out = livarot::InitPathTextStream();
    path.WriteSvgData(out);
    return out.str();
}

}  // namespace

// Four significant digits are kept, so 1.23456 gives 1.235. The exponent form takes over below
// 1e-4 and from 1e4 upwards: 12345.6 has five digits before the point and becomes 1.235e+04. The
// value 100.25 is exact in binary and lies halfway, and the tie goes to the even digit, 100.2.
// Negative zero must lose its sign.
TEST(LivarotPathText, NumbersAtPrecisionFour)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"}, {1.23456, "1.235"}, {0.000025, "2.5e-05"}, {12345.6, "1.235e+04"}, {3.0, "3"},   {-0.0, "0"},
        {-7.0, "-7"}, {-0.5, "-0.5"},     {1e10, "1e+10"},       {100.25, "100.2"},      {2.5, "2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.value), c.text) << c.value;
}

// Zeros go from the end of the mantissa, not from the end of the string, or 1.000e+04 would keep
// its zeros. A number without a point, such as 120, has to stay whole because its zeros carry
// value.
TEST(LivarotPathText, TrimKeepsExponentAndDropsBarePoint)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"1.500", "1.5"}, {"2.000", "2"}, {"2.500e-05", "2.5e-05"}, {"1.000e+04", "1e+04"}, {"120", "120"}};
    for (const Case& c : cases) {
        std::string text = c.in;
        livarot::TrimTrailingZeros(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(LivarotPathText, WritesAbsoluteCommandsEachFollowedByBlank)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    // The last two arguments are tangents, not control points. The SVG control points lie a third
    // of a tangent away from the ends: (10,0) + (0,3)/3 = (10,1) and (10,10) - (0,3)/3 = (10,9).
    path.CubicTo({10, 10}, {0, 3}, {0, 3});
    // The final true comes out as sweep flag 0 in the text, so the path's direction flag is the
    // opposite of SVG's. The forced point that follows leaves no trace in the output.
    path.ArcTo({0, 10}, 5, 5, 0, false, true);
    path.AppendForced();
    path.Close();
    EXPECT_EQ(SvgText(path), "M 0 0 L 10 0 C 10 1 10 9 10 10 A 5 5 0 0 0 0 10 z ");
}

// With no subpath open there is no start point to draw from, so the call stores a move instead of
// the line, cubic or arc. That is why index 0 comes back and the one command has the kind of a
// move.
TEST(LivarotPathBuild, DrawingWithoutSubpathStartsOne)
{
    Path line, cubic, arc;
    EXPECT_EQ(line.LineTo({1, 2}), 0);
    EXPECT_EQ(cubic.CubicTo({1, 2}, {1, 0}, {1, 0}), 0);
    EXPECT_EQ(arc.ArcTo({1, 2}, 3, 3, 0, false, false), 0);
    for (Path* p : {&line, &cubic, &arc}) {
        ASSERT_EQ(p->commands.size(), 1u);
        EXPECT_EQ(p->commands[0]->Kind(), livarot::kDescrMoveTo);
        EXPECT_TRUE(p->SubpathOpen());
    }
}

TEST(LivarotPathBuild, RefusalsReturnMinusOne)
{
    Path path;
    EXPECT_EQ(path.Close(), -1);
    EXPECT_EQ(path.AppendForced(), -1);
    path.MoveTo({0, 0});
    path.LineTo({1, 0});
    // Index 2 is the slot of the close command itself, after the move and the line. Closing ends
    // the subpath, which is why a second Close and a forced point are refused right after it.
    EXPECT_EQ(path.Close(), 2);
    EXPECT_TRUE(path.hasClose);
    EXPECT_EQ(path.Close(), -1);
    EXPECT_EQ(path.AppendForced(), -1);
    EXPECT_EQ(path.commands.size(), 3u);

    // Non-finite coordinates and radii are refused before anything is stored, so the command count
    // stays at 3.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(path.MoveTo({nan, 0}), -1);
    EXPECT_EQ(path.LineTo({0, inf}), -1);
    EXPECT_EQ(path.ArcTo({1, 1}, inf, 1, 0, false, false), -1);
    EXPECT_EQ(path.commands.size(), 3u);
}

TEST(LivarotPathBuild, PreviousPointSkipsCloseAndForced)
{
    Path path;
    path.MoveTo({1, 1});
    path.LineTo({4, 5});
    path.AppendForced();
    path.Close();
    // Index 3 is the close and index 2 the forced point. Neither has a position of its own, so the
    // search walks back to the line at index 1 and does not answer with the subpath start (1,1).
    Point p = path.PreviousPoint(3);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 5);
}

TEST(LivarotPathBuild, ClearKeepsPolyline)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({1, 0});
    path.FlattenSimple(0.1);
    ASSERT_EQ(path.points.size(), 2u);
    path.Clear();
    EXPECT_TRUE(path.commands.empty());
    EXPECT_EQ(path.flags, 0);
    EXPECT_EQ(path.points.size(), 2u);
}

// A point equal to its predecessor is dropped with -1, except when it begins a subpath. A forced
// point is the deliberate repeat: it copies the last position and is told apart by kind 2.
TEST(LivarotPolyline, RepeatsAndForcedPoints)
{
    Path path;
    EXPECT_EQ(path.AppendForcedPolylinePoint(), -1);
    EXPECT_EQ(path.AppendPolylinePoint({1, 1}, true), 0);
    EXPECT_EQ(path.AppendForcedPolylinePoint(), -1);       // right after a move
    EXPECT_EQ(path.AppendPolylinePoint({1, 1}, true), 1);  // a move is always added
    EXPECT_EQ(path.AppendPolylinePoint({2, 1}, false), 2);
    EXPECT_EQ(path.AppendPolylinePoint({2, 1}, false), -1);
    EXPECT_EQ(path.AppendForcedPolylinePoint(), 3);
    EXPECT_EQ(path.points[3].kind, 2);
    EXPECT_EQ(path.points[3].position.x, 2);
}

TEST(LivarotFlatten, TrackedCutsLinesAtThreshold)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({0.25, 0});
    path.FlattenTracked(0.1);
    ASSERT_EQ(path.points.size(), 4u);
    // The line is cut every 0.1 from its start and the remainder of 0.05 makes the last piece. The
    // command's polylineIndex names the last point it produced, here 3.
    const double xs[] = {0, 0.1, 0.2, 0.25};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(path.points[i].position.x, xs[i], 1e-12);
    EXPECT_EQ(path.points[0].kind, 1);
    EXPECT_EQ(path.commands[1]->polylineIndex, 3);
}

TEST(LivarotFlatten, ZeroLengthLineAndRedundantClose)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({5, 0});
    path.LineTo({5, 0});
    path.LineTo({5, 5});
    path.LineTo({0, 0});
    path.Close();
    path.FlattenSimple(0.1);
    // Six commands give four points. The repeated (5,0) adds none and shares the index of the line
    // before it. The close adds none either, since the line before it already returned to the
    // start, so it marks that last point as closed.
    ASSERT_EQ(path.points.size(), 4u);
    EXPECT_EQ(path.commands[2]->polylineIndex, path.commands[1]->polylineIndex);
    EXPECT_EQ(path.commands[5]->polylineIndex, 3);
    EXPECT_TRUE(path.points[3].closed);

    // Flattening again replaces the earlier points. This variant leaves closed unset and records
    // the origin instead: the last point comes from command 4, the line back to the start, at its
    // end t = 1.
    path.Flatten(0.1);
    ASSERT_EQ(path.points.size(), 4u);
    for (const auto& point : path.points)
        EXPECT_FALSE(point.closed);
    EXPECT_EQ(path.points[3].piece, 4);
    EXPECT_EQ(path.points[3].t, 1.0);
}

TEST(LivarotFlatten, CircleOfTwoArcsStaysWithinThreshold)
{
    Path path;
    path.MoveTo({10, 0});
    path.ArcTo({-10, 0}, 10, 10, 0, false, false);
    path.ArcTo({10, 0}, 10, 10, 0, false, false);
    path.Close();
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 0)
            path.Flatten(0.03);
        else
            path.FlattenSimple(0.03);
        ASSERT_GT(path.points.size(), 20u);
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            const Point p = path.points[i].position;
            EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 1e-9);
            if (i == 0)
                continue;
            const Point q = path.points[i - 1].position;
            const Point mid = (p + q) / 2.0;
            // The middle of a chord is where it strays farthest from the circle, so this
            // difference is the flattening error. At radius 10 an error of 0.03 allows about 0.155
            // radians per chord, some 41 chords for the circle, well over the 20 points asked for.
            EXPECT_LE(10.0 - std::hypot(mid.x, mid.y), 0.03 + 1e-9);
        }
    }
}

TEST(LivarotFlatten, CubicWithBackDataCarriesParameters)
{
    Path path;
    path.MoveTo({0, 0});
    path.CubicTo({100, 0}, {0, 300}, {0, -300});
    path.Flatten(0.5);
    ASSERT_GT(path.points.size(), 3u);
    double previous = -1;
    for (std::size_t i = 1; i < path.points.size(); ++i) {
        EXPECT_EQ(path.points[i].piece, 1);
        EXPECT_GT(path.points[i].t, previous);
        previous = path.points[i].t;
    }
    EXPECT_EQ(path.points.back().t, 1.0);
}

TEST(LivarotFlatten, HugeGeometryWithTinyThresholdEnds)
{
    Path line;
    line.MoveTo({0, 0});
    // Dividing 1e300 by 1e-9 overflows a double, so a piece count computed that way would be
    // infinite.
    line.LineTo({1e300, 0});
    line.FlattenTracked(1e-9);
    // Far too long to cut: the line stays whole, end point included.
    ASSERT_EQ(line.points.size(), 2u);
    EXPECT_EQ(line.points[1].position.x, 1e300);
    EXPECT_TRUE(line.points[1].longLine);

    Path arc;
    arc.MoveTo({-1e6, 0});
    arc.ArcTo({1e6, 0}, 1e6, 1e6, 0, true, false);
    // An error of 2e-8 at radius 1e6 allows steps of about 4e-7 radians, nearly eight million
    // chords for this half circle. The point limit has to hold while the arc still gets a usable
    // number of points.
    arc.Flatten(2e-8);
    EXPECT_LE(static_cast<int>(arc.points.size()), livarot::kMaxPolylinePoints);
    EXPECT_GT(arc.points.size(), 1000u);
}

TEST(LivarotSimplify, TwoPointsGiveMoveAndLine)
{
    Path path;
    path.AppendPolylinePoint({0, 0}, true);
    path.AppendPolylinePoint({3, 4}, false);
    path.Simplify(0.1);
    ASSERT_EQ(path.commands.size(), 2u);
    EXPECT_EQ(path.commands[0]->Kind(), livarot::kDescrMoveTo);
    EXPECT_EQ(path.commands[1]->Kind(), livarot::kDescrLineTo);
}

TEST(LivarotSimplify, RunBackToStartCloses)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.LineTo({10, 10});
    path.LineTo({0, 10});
    path.Close();
    path.FlattenTracked(0.05);
    path.Simplify(0.05);
    ASSERT_FALSE(path.commands.empty());
    EXPECT_EQ(path.commands.back()->Kind(), livarot::kDescrClose);
}

TEST(LivarotSimplify, CircleRefitsIntoFewCurvesNearTheCircle)
{
    Path path;
    path.MoveTo({10, 0});
    path.ArcTo({-10, 0}, 10, 10, 0, false, false);
    path.ArcTo({10, 0}, 10, 10, 0, false, false);
    path.Close();
    path.FlattenTracked(0.05);
    // The size is taken now because the later FlattenSimple overwrites points with samples of the
    // refitted curves.
    const std::size_t flatCount = path.points.size();
    path.Simplify(0.05);
    EXPECT_LT(path.commands.size(), flatCount / 4);
    // Sample the refit curves and check they stay near the circle.
    path.FlattenSimple(0.01);
    for (const auto& point : path.points) {
        // The allowance of 0.15 covers the errors that add up on the way: 0.05 from flattening,
        // 0.05 from fitting and 0.01 from sampling the result.
        EXPECT_NEAR(std::hypot(point.position.x, point.position.y), 10.0, 0.15);
    }
}

TEST(LivarotSimplify, ForcedPointSurvivesAsCurveEnd)
{
    Path path;
    path.AppendPolylinePoint({0, 0}, true);
    // The ripple of 0.01 is far below the threshold of 0.5, so this run can be fitted as one
    // piece. At i = 20 the height is back at 0, which puts the corner exactly on (20,0).
    for (int i = 1; i <= 20; ++i)
        path.AppendPolylinePoint({i * 1.0, 0.01 * (i % 2)}, false);
    path.AppendForcedPolylinePoint();
    for (int i = 21; i <= 40; ++i)
        path.AppendPolylinePoint({20.0, (i - 20) * 1.0}, false);
    path.Simplify(0.5);
    bool foundCorner = false;
    // PreviousPoint(i) gives the end of command i. The comparison is exact because a forced point
    // must end a curve at its own coordinates, not merely near them.
    for (int i = 0; i < static_cast<int>(path.commands.size()); ++i) {
        Point p = path.PreviousPoint(i);
        if (p.x == 20 && p.y == 0)
            foundCorner = true;
    }
    EXPECT_TRUE(foundCorner);
}
