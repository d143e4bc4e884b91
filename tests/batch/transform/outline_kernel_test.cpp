#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/transform/OutlineKernel.h"
#include "geometry/livarot/Path.h"

namespace {

wxlunasvg::Path Parse(const std::string& data)
{
    wxlunasvg::Path path;
    EXPECT_TRUE(path.parse(data.data(), data.size())) << data;
    return path;
}

std::string Thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

std::string Data(const wxlunasvg::Path& path) { return sw::ParsePaintPath(&path); }

TEST(OutlineKernel, PathDataAndCommandLimit)
{
    EXPECT_EQ(sw::ParsePaintPath(nullptr), "");
    EXPECT_EQ(Data(Parse("M0 0 10 0 10 10z")), "M0,0L10,0L10,10Z");
    EXPECT_EQ(Data(Parse("M0.1 0C1 2 3 4 5 6")), "M0.10000000149011612,0C1,2 3,4 5,6");

    std::string data = "M0 0";
    for (int i = 1; i < 20000; ++i)
        data += " L" + std::to_string(i % 7) + " 1";
    const wxlunasvg::Path limit = Parse(data);
    EXPECT_NO_THROW(sw::ParsePaintPath(&limit));
    EXPECT_NO_THROW(sw::BuildOutlinePath(limit));
    const wxlunasvg::Path over = Parse(data + " L3 3");
    EXPECT_EQ(Thrown([&] { sw::ParsePaintPath(&over); }), "Path exceeds the 20,000-command paint-operation limit.");
    EXPECT_EQ(Thrown([&] { sw::BuildOutlinePath(over); }), "Path complexity exceeds the outlining limit.");
}

TEST(OutlineKernel, SweepLinePathKeepsCommands)
{
    const auto outline = sw::BuildOutlinePath(Parse("M1 1L4 1C4 1 7 7 7 7C8 1 9 2 10 4Z"));
    ASSERT_EQ(outline->commands.size(), 5u);
    EXPECT_EQ(outline->commands[2]->Kind(), livarot::kDescrCubicTo);
    const auto* still = static_cast<const livarot::PathDescrCubicTo*>(outline->commands[2].get());
    EXPECT_EQ(still->startTangent.x, 0);
    EXPECT_EQ(still->startTangent.y, 0);
    EXPECT_EQ(still->endTangent.x, 0);
    EXPECT_EQ(still->endTangent.y, 0);
    const auto* curve = static_cast<const livarot::PathDescrCubicTo*>(outline->commands[3].get());
    EXPECT_EQ(curve->startTangent.x, 3);
    EXPECT_EQ(curve->startTangent.y, -18);
    EXPECT_EQ(curve->endTangent.x, 3);
    EXPECT_EQ(curve->endTangent.y, 6);
    EXPECT_EQ(outline->commands[4]->Kind(), livarot::kDescrClose);

    wxlunasvg::Path infinite;
    infinite.moveTo(0, 0);
    infinite.lineTo(std::numeric_limits<float>::infinity(), 0);
    EXPECT_EQ(Thrown([&] { sw::BuildOutlinePath(infinite); }), "Nonfinite geometry.");
}

TEST(OutlineKernel, Statistics)
{
    const sw::PaintPathStatistics square = sw::MeasurePaintPath(Parse("M0 0H1V1H0Z"));
    EXPECT_EQ(square.commands, 5);
    EXPECT_EQ(square.cubics, 0);
    EXPECT_EQ(square.subpaths, 1);
    EXPECT_DOUBLE_EQ(square.controlPolygonLength, 4);
    EXPECT_DOUBLE_EQ(square.largestCoordinate, 1);

    // Control points count along the polygon; a move is no distance.
    const sw::PaintPathStatistics curve = sw::MeasurePaintPath(Parse("M0 0C3 4 3 0 -6 0M0 -20"));
    EXPECT_EQ(curve.cubics, 1);
    EXPECT_EQ(curve.subpaths, 2);
    EXPECT_DOUBLE_EQ(curve.controlPolygonLength, 5 + 4 + 9);
    EXPECT_DOUBLE_EQ(curve.largestCoordinate, 20);
}

TEST(OutlineKernel, ZeroLengthSubpaths)
{
    std::vector<wxlunasvg::Point> points;
    wxlunasvg::Path remaining;
    sw::SeparateZeroLengthSubpaths(Parse("M5 5L5 5ZM1 1ZM5 5L6 5M2 3C2 3 2 3 2 3"), points, remaining);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 5);
    EXPECT_EQ(points[1].y, 3);
    EXPECT_EQ(Data(remaining), "M1,1ZM5,5L6,5");

    points.clear();
    sw::SeparateZeroLengthSubpaths(Parse("M5 5L5 5"), points, remaining);
    EXPECT_TRUE(remaining.isNull());
    EXPECT_EQ(points.size(), 1u);
}

TEST(OutlineKernel, DashingJoinsTheSeamOfClosedSubpaths)
{
    const wxlunasvg::Path square = Parse("M0 0H10V10H0Z");
    // 40 units of 4 on, 2 off: on at the start and at the end, so the last
    // dash runs on through the corner instead of meeting the first there.
    EXPECT_EQ(Data(sw::DashPaintPath(square, 0, {4, 2}, 1)),
              "M0,4L0,0L4,0M6,0L10,0M10,2L10,6M10,8L10,10L8,10M6,10L2,10M0,10L0,6");
    // One dash over the whole subpath closes it.
    EXPECT_EQ(Data(sw::DashPaintPath(square, 0, {50}, 1)), "M0,0L10,0L10,10L0,10Z");
    // An open subpath keeps its two ends apart.
    EXPECT_EQ(Data(sw::DashPaintPath(Parse("M0 0H10V10H0V0"), 0, {50}, 1)), "M0,0L10,0L10,10L0,10L0,0");
    // A phase that starts off, and a scale that is undone.
    EXPECT_EQ(Data(sw::DashPaintPath(Parse("M0 0H20"), 17, {4, 2}, 2)),
              "M0.5,0L2.5,0M3.5,0L5.5,0M6.5,0L8.5,0M9.5,0L10,0");
    // Each subpath restarts the pattern.
    EXPECT_EQ(Data(sw::DashPaintPath(Parse("M0 0H3M0 5H3"), 0, {2}, 1)), "M0,0L2,0M0,5L2,5");

    EXPECT_EQ(Thrown([&] { sw::DashPaintPath(Parse("M0 0H300000"), 0, {1}, 1); }),
              "Dash seam complexity exceeds the paint-operation limit.");
    EXPECT_EQ(Thrown([&] { sw::DashPaintPath(Parse("M0 0H5000M0 1H5000M0 2H5000M0 3H5000M0 4H5000"), 0, {1}, 1); }),
              "Dashed geometry cannot be represented safely.");
}

// A dash over a curve keeps the part of the curve it covers: its ends lie
// on the curve, and its first and last directions are the curve's own there,
// so a butt end is cut along the curve's normal and not across a chord.
TEST(OutlineKernel, DashesKeepTheCurvesTheyCover)
{
    // A circle of radius 100 about the origin, in four cubics.
    const wxlunasvg::Path circle = Parse("M100 0C100 55.2285 55.2285 100 0 100C-55.2285 100 -100 55.2285 -100 0"
                                         "C-100 -55.2285 -55.2285 -100 0 -100C55.2285 -100 100 -55.2285 100 0Z");
    for (const float phase : {0.f, 7.f, -31.f}) {
        SCOPED_TRACE(phase);
        const wxlunasvg::Path dashed = sw::DashPaintPath(circle, phase, {40, 20, 10, 40, 20, 10}, 1);
        int dashes = 0, cubics = 0;
        wxlunasvg::Point previous;
        for (wxlunasvg::PathIterator it(dashed); !it.isDone(); it.next()) {
            wxlunasvg::Point p[3];
            const wxlunasvg::SegmentKind kind = it.currentSegment(p);
            const auto onCircle = [](const wxlunasvg::Point& q) { EXPECT_NEAR(std::hypot(q.x, q.y), 100, 0.05); };
            if (kind == wxlunasvg::SegmentKind::MoveTo) {
                ++dashes;
                onCircle(p[0]);
            } else {
                ASSERT_EQ(kind, wxlunasvg::SegmentKind::CubicTo);
                ++cubics;
                onCircle(p[2]);
                // The handles at both ends run along the tangent there (as
                // closely as four cubics follow a circle).
                const double start = (p[0].x - previous.x) * previous.x + (p[0].y - previous.y) * previous.y;
                const double end = (p[2].x - p[1].x) * p[2].x + (p[2].y - p[1].y) * p[2].y;
                EXPECT_NEAR(start / (100 * std::hypot(p[0].x - previous.x, p[0].y - previous.y)), 0, 3e-3);
                EXPECT_NEAR(end / (100 * std::hypot(p[2].x - p[1].x, p[2].y - p[1].y)), 0, 3e-3);
                previous = p[2];
                continue;
            }
            previous = p[0];
        }
        EXPECT_GE(dashes, 12);
        EXPECT_GE(cubics, dashes);
    }
}

TEST(OutlineKernel, RoundSubdivisionBudget)
{
    // An arc of radius 10 at tolerance 0.01 costs 72 units.
    const auto arcs = [](int count, double radius) {
        auto path = std::make_unique<livarot::Path>();
        path->MoveTo(livarot::Point{0, 0});
        for (int i = 0; i < count; ++i)
            path->ArcTo(livarot::Point{i % 2 ? 0.0 : 1.0, 0}, radius, radius, 0, false, false);
        return path;
    };
    EXPECT_NO_THROW(sw::CheckRoundSubdivisionBudget(*arcs(277, 10), 0.01));
    EXPECT_EQ(Thrown([&] { sw::CheckRoundSubdivisionBudget(*arcs(278, 10), 0.01); }),
              "Stroke outline exceeds the bounded subdivision work budget.");
    EXPECT_EQ(Thrown([&] { sw::CheckRoundSubdivisionBudget(*arcs(1, 1e-5), 0.01); }),
              "Round stroke is below the outline kernel's supported precision.");
    EXPECT_EQ(Thrown([&] { sw::CheckRoundSubdivisionBudget(*arcs(1, 10), 1e-9); }),
              "Round stroke is below the outline kernel's supported precision.");

    // 78 cubics and a move fit (19,969); one more does not.
    const auto cubics = [](int count) {
        auto path = std::make_unique<livarot::Path>();
        path->MoveTo(livarot::Point{0, 0});
        for (int i = 0; i < count; ++i)
            path->CubicTo(livarot::Point{static_cast<double>(i), 1}, livarot::Point{1, 0}, livarot::Point{1, 0});
        return path;
    };
    EXPECT_NO_THROW(sw::CheckRoundSubdivisionBudget(*cubics(78), 0.01));
    EXPECT_ANY_THROW(sw::CheckRoundSubdivisionBudget(*cubics(79), 0.01));
}

}  // namespace
