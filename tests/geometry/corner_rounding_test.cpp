/*
 * Checks the rounding of path corners: placing a corner's drag widget, replacing the corner by a
 * cubic fillet, recognising that fillet again and collapsing it to one anchor. The tests parse
 * short path strings, act on them by point index and compare the points that result. Rounding
 * turns one anchor into four points (start anchor, two handles, end anchor), so indexes used
 * afterwards refer to the longer list. The last tests look up points and widgets under a pointer,
 * one of them against a plain search over all widgets. One test replaces the global settings for a
 * moment and must put them back.
 */
#include "geometry/CornerRounding.h"
#include "geometry/support/PathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/settings/Settings.h"

using namespace sw;

namespace {

using namespace pathtest;

TEST(CornerRoundingTest, NearestCubicParameterSamplesFiftySteps)
{
    // At t = 0.5 this curve is at x = (3*10 + 10) / 8 = 5 and y = (3*10 + 3*10) / 8 = 7.5, which
    // is sample 25 of 50. Queries beyond the ends settle on 0 or 1.
    const swgfx::Point p0{0, 0}, p1{0, 10}, p2{10, 10}, p3{10, 0};
    struct Case {
        swgfx::Point query;
        float t;
    } cases[] = {
        {{0, 0}, 0.f}, {{10, 0}, 1.f}, {{5, 7.5f}, 0.5f}, {{-5, -5}, 0.f}, {{20, -3}, 1.f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FindNearestCubicParameter(p0, p1, p2, p3, c.query), c.t) << c.query.x << "," << c.query.y;
    // A point equally near to every sample takes the smallest parameter.
    EXPECT_FLOAT_EQ(FindNearestCubicParameter({3, 3}, {3, 3}, {3, 3}, {3, 3}, {0, 0}), 0.f);
}

TEST(CornerRoundingTest, FilletOfARightAngle)
{
    swgfx::Point t1, t2, c1, c2;
    // For a right angle the tangent length is 10 / tan(45 degrees) = 10, so the fillet touches the
    // two directions at (0, 10) and (10, 0).
    ASSERT_TRUE(ComputeCornerFillet({0, 0}, {0, 1}, {1, 0}, 10.f, t1, t2, c1, c2));
    EXPECT_NEAR(t1.x, 0, 1e-4);
    EXPECT_NEAR(t1.y, 10, 1e-4);
    EXPECT_NEAR(t2.x, 10, 1e-4);
    EXPECT_NEAR(t2.y, 0, 1e-4);
    EXPECT_NEAR(c1.x, 0, 1e-3);
    // The handle of a quarter circle is 0.55228 times the radius. Measured from the tangent point
    // towards the corner, that leaves 10 - 5.5228 = 4.4772.
    EXPECT_NEAR(c1.y, 4.4772, 1e-3);
    EXPECT_NEAR(c2.x, 4.4772, 1e-3);
    EXPECT_NEAR(c2.y, 0, 1e-3);
    // Straight through, folded back or zero directions have no fillet.
    EXPECT_FALSE(ComputeCornerFillet({0, 0}, {-1, 0}, {1, 0}, 3.f, t1, t2, c1, c2));
    // With equal directions the half angle is 0, and radius / tan(0) gives no finite tangent
    // length.
    EXPECT_FALSE(ComputeCornerFillet({0, 0}, {1, 0}, {1, 0}, 3.f, t1, t2, c1, c2));
    EXPECT_FALSE(ComputeCornerFillet({0, 0}, {0, 0}, {1, 0}, 3.f, t1, t2, c1, c2));
}

TEST(CornerRoundingTest, SquareCornerWidgetAndRounding)
{
    EditablePath square = Parse("M0,0 L10,0 L10,10 L0,10 Z");
    CornerWidget w;
    // Index 1 is the corner at (10, 0).
    ASSERT_TRUE(MeasureCorner(square, 1, 18.f, w, true));
    EXPECT_FALSE(w.rounded);
    // The expected distance is 5 / cos(45 degrees) = 7.071, the length from (10, 0) to (5, 5). It
    // is below the limit of 18, which therefore plays no part here.
    EXPECT_NEAR(std::hypot(w.widgetX - 10.f, w.widgetY - 0.f), 10.0 / std::cos(M_PI / 4) * 0.5, 1e-3);
    EXPECT_NEAR(w.widgetX, 5.f, 1e-3);
    EXPECT_NEAR(w.widgetY, 5.f, 1e-3);
    // At a high zoom the 18-pixel limit holds the widget nearer.
    ASSERT_TRUE(MeasureCorner(square, 1, 18.f / 10.f, w, true));
    // The limit is now 18 / 10 = 1.8 path units, less than the 7.071 the corner would allow, so
    // the limit decides.
    EXPECT_NEAR(w.distance, 1.8f, 1e-4);

    ASSERT_TRUE(RoundCorner(square, 1, 3.f));
    // The fillet starts 3 before the corner and ends 3 after it, with handles 3 * 0.55228 =
    // 1.656854 long. Four points replace one, so the list grows from 4 to 7.
    ExpectPoints(
        square,
        {{0, 0, 0}, {7, 0, 0}, {7 + 1.656854f, 0, 1}, {10, 3 - 1.656854f, 1}, {10, 3, 0}, {10, 10, 0}, {0, 10, 0}},
        "rounded square");
    CornerWidget fillet;
    // Detection is given the fillet's start anchor, index 1; its end anchor is three points on, at
    // 4. The corner is where the two edges would meet if extended.
    ASSERT_TRUE(DetectRoundedCorner(square, 1, fillet));
    EXPECT_EQ(fillet.filletEnd, 4);
    EXPECT_NEAR(fillet.cornerX, 10.f, 1e-3);
    EXPECT_NEAR(fillet.cornerY, 0.f, 1e-3);
    float tangent = 0, radius = 0;
    // Feeding the widget's own position back must return the radius it was drawn for, so a drag
    // starts without a jump. At a right angle tangent and radius are equal.
    ASSERT_TRUE(fillet.RadiusForPointer(fillet.widgetX, fillet.widgetY, tangent, radius));
    EXPECT_NEAR(radius, 3.f, 1e-3);
    EXPECT_NEAR(tangent, 3.f, 1e-3);

    // Nothing is selected here, so there are no keys to carry over.
    std::vector<PathPointKey> keys;
    ASSERT_TRUE(CollapseRoundedCorners(square, {fillet}, keys));
    ExpectPoints(square, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, "collapsed square");
}

TEST(CornerRoundingTest, RoundingIsCutToTheShorterEdge)
{
    EditablePath open = Parse("M0,100 L0,0 L100,0");
    ASSERT_TRUE(RoundCorner(open, 1, 500.f));
    // Both edges are 100 long, so the 500 asked for is cut to 99. The fillet runs from (0, 99) to
    // (99, 0), the latter at index 4.
    EXPECT_NEAR(open.points[1].y, 99.f, 1e-3);
    EXPECT_NEAR(open.points[4].x, 99.f, 1e-3);
    // Tiny or non-finite tangent lengths change nothing.
    EditablePath again = Parse("M0,100 L0,0 L100,0");
    EXPECT_FALSE(RoundCorner(again, 1, 0.f));
    // NaN makes every ordered comparison false, so it needs a case of its own beside 0. A rounding
    // that went through would have left six points instead of three.
    EXPECT_FALSE(RoundCorner(again, 1, NAN));
    EXPECT_EQ(again.points.size(), 3u);
}

TEST(CornerRoundingTest, CornersThatGetNoWidget)
{
    struct Case {
        const char* data;
        // Counts handles as well as anchors: in the smooth case the points before (0, 0) are one
        // anchor and two handles, so that anchor has index 3.
        int index;
        const char* why;
    } cases[] = {
        {"M0,0 L10,0 L20,0", 1, "straight through"},
        {"M0,0 L10,0 L20,0", 0, "open end"},
        {"M-10,0 C-5,0 -2,0 0,0 C3,0 5,5 10,10", 3, "smooth anchor"},
        {"M0,0 L10,0 L10,10", 2, "last anchor of an open path"},
    };
    for (const Case& c : cases) {
        EditablePath path = Parse(c.data);
        CornerWidget w;
        EXPECT_FALSE(MeasureCorner(path, c.index, 18.f, w, true)) << c.why;
    }
}

TEST(CornerRoundingTest, ClosedSeamRoundsThroughTheFirstAnchor)
{
    // The last line returns to the start before Z, so the first and last anchors are two points at
    // the same place.
    EditablePath square = Parse("M0,0 L10,0 L10,10 L0,10 L0,0 Z");
    ASSERT_TRUE(square.closingDuplicatesStart);
    const int last = square.lastAnchorIndex;
    CornerWidget w;
    // The closing twin is not measured, although RoundCorner accepts it on the next line. The seam
    // thus gets one widget through the first anchor instead of two.
    EXPECT_FALSE(MeasureCorner(square, last, 18.f, w, true));
    ASSERT_TRUE(RoundCorner(square, last, 2.f));
    // Start and closing twin both moved to the fillet's start.
    EXPECT_NEAR(square.points.front().y, 2.f, 1e-4);
    EXPECT_NEAR(square.points.back().y, 2.f, 1e-4);
    // The fillet runs from (0, 2) over handles 1 and 2 to its end anchor (2, 0) on the first edge.
    EXPECT_NEAR(square.points[3].x, 2.f, 1e-4);

    std::vector<CornerWidget> widgets;
    CollectCornerWidgets(square, 1.f, widgets);
    int rounded = 0;
    for (const CornerWidget& cw : widgets)
        rounded += cw.rounded ? 1 : 0;
    EXPECT_EQ(rounded, 1);
    // Three sharp corners and one fillet, which counts once although it has two anchors.
    EXPECT_EQ(widgets.size(), 4u);
}

TEST(CornerRoundingTest, CollapseCarriesSelectedKeys)
{
    EditablePath path = Parse("M0,20 L0,0 L20,0 L20,20");
    // Keys made with 7 name points of this path; the one made with 8 stands for another element
    // and must come through unchanged.
    path.elementSerial = 7;
    path.Relink(-1, false);
    ASSERT_TRUE(RoundCorner(path, 1, 5.f));
    // Points now: 0 anchor, 1 fillet start, 2 3 handles, 4 fillet end, 5, 6.
    std::vector<PathPointKey> keys = {MakePathPointKey(7, 4, 0), MakePathPointKey(7, 6, 0), MakePathPointKey(8, 4, 0),
                                      MakePathPointKey(7, 1, 0)};
    CornerWidget fillet;
    ASSERT_TRUE(DetectRoundedCorner(path, 1, fillet));
    // Key 4 becomes 1, key 6 becomes 6 - 3 = 3, and key 1 stays 1 but is dropped as a repeat of
    // the first.
    ASSERT_TRUE(CollapseRoundedCorners(path, {fillet}, keys));
    ASSERT_EQ(path.points.size(), 4u);
    // The end anchor's key folds onto the corner, later keys shift down,
    // other elements' keys stay, and nothing is listed twice.
    const std::vector<PathPointKey> expected = {MakePathPointKey(7, 1, 0), MakePathPointKey(7, 3, 0),
                                                MakePathPointKey(8, 4, 0)};
    EXPECT_EQ(keys, expected);
}

TEST(CornerRoundingTest, HitTests)
{
    // An anchor beats a nearer handle listed before it; a nearer handle
    // listed after it wins.
    struct Case {
        const char* data;
        swgfx::Point pointer;
        bool anchor;
        int index;
    } cases[] = {
        {"M0,0 C10,0 0,9.5 0,10", {0.f, 9.6f}, true, 3},
        {"M0,0 C0,0.5 10,0 10,1", {0.f, 0.4f}, false, 1},
    };
    // In both cases the anchor is 0.4 from the pointer and the handle 0.1, so the order in the
    // list is what decides.
    for (const Case& c : cases) {
        std::vector<EditablePath> one;
        one.push_back(Parse(c.data));
        PathPoint* hit = HitTestPathPoint(one, c.pointer, 2.f);
        ASSERT_NE(hit, nullptr) << c.data;
        EXPECT_EQ(hit->IsAnchor(), c.anchor) << c.data;
        EXPECT_EQ(hit->index, c.index) << c.data;
    }
    std::vector<EditablePath> paths;
    paths.push_back(Parse("M0,0 C0,0.5 10,0 10,0 L10,10"));
    PathPoint* hit = nullptr;
    // A handle on its anchor is never hit; out of tolerance finds nothing.
    hit = HitTestPathPoint(paths, {10.f, 0.f}, 1.f);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->IsAnchor());
    EXPECT_EQ(HitTestPathPoint(paths, {50.f, 50.f}, 8.f), nullptr);
    // The pointer is exactly on an anchor, but the filter refuses the only path.
    EXPECT_EQ(HitTestPathPoint(paths, {0.f, 0.f}, 8.f, [](const EditablePath&) { return false; }), nullptr);

    std::vector<EditablePath> squares;
    // One corner, its widget at (5, 5).
    squares.push_back(Parse("M0,10 L0,0 L10,0"));
    CornerWidget w;
    ASSERT_TRUE(HitTestCornerWidget(squares, {5.2f, 5.f}, 1.f, 8.f, w));
    EXPECT_EQ(w.anchorIndex, 1);
    EXPECT_FALSE(HitTestCornerWidget(squares, {50.f, 50.f}, 1.f, 8.f, w));
    Settings off = CurrentSettings();
    off.showCornerHandles = false;
    // Settings are global and outlast the test, so the old ones are kept for the restore below.
    // The check in between uses EXPECT, since a failing ASSERT would return first and leave the
    // handles off for later tests.
    const Settings saved = CurrentSettings();
    SetCurrentSettings(off);
    EXPECT_FALSE(HitTestCornerWidget(squares, {5.2f, 5.f}, 1.f, 8.f, w));
    SetCurrentSettings(saved);
}

// Paths far from the pointer are passed over unmeasured: the widget found is
// still the nearest widget of all the paths, on sharp and rounded corners and
// at zooms that move the widgets.
TEST(CornerRoundingTest, WidgetHitIsTheNearestWidgetOfAllPaths)
{
    std::vector<EditablePath> paths;
    paths.push_back(Parse("M0,10 L0,0 L10,0"));
    // A fillet of radius 4 around (40, 40): 44 - 4 * 0.55228 = 41.79, written as 41.8.
    paths.push_back(Parse("M40,50 L40,44 C40,41.8 41.8,40 44,40 L50,40"));
    paths.push_back(Parse("M100,100 L130,100 L115,80 Z"));
    const float reach = 8.f;
    int hits = 0;
    for (const float zoom : {0.5f, 1.f, 4.f}) {
        // Collected anew for each zoom because widget positions depend on it. The list does not
        // grow during the scan, so pointers into it stay valid.
        std::vector<CornerWidget> all;
        for (EditablePath& path : paths)
            CollectCornerWidgets(path, zoom, all);
        for (float x = -10; x <= 140; x += 2.5f)
            for (float y = -10; y <= 120; y += 2.5f) {
                const CornerWidget* nearest = nullptr;
                double best = reach;
                for (const CornerWidget& w : all) {
                    const double d = std::hypot(double(w.widgetX) - x, double(w.widgetY) - y);
                    // Strictly less: a widget exactly 8 away is no hit, and of two equally near
                    // ones the earlier is kept. HitTestCornerWidget has to agree on both.
                    if (d < best) {
                        best = d;
                        nearest = &w;
                    }
                }
                CornerWidget found;
                const bool hit = HitTestCornerWidget(paths, {x, y}, zoom, reach, found);
                // Must be an ASSERT: a hit where the plain search found nothing would otherwise go
                // on to read through a null nearest.
                ASSERT_EQ(hit, nearest != nullptr) << x << "," << y << " at zoom " << zoom;
                if (!hit)
                    continue;
                ++hits;
                EXPECT_EQ(found.path, nearest->path) << x << "," << y << " at zoom " << zoom;
                EXPECT_EQ(found.anchorIndex, nearest->anchorIndex) << x << "," << y << " at zoom " << zoom;
                EXPECT_EQ(found.filletStart, nearest->filletStart) << x << "," << y << " at zoom " << zoom;
            }
    }
    // Without a single hit the scan would have compared misses alone and proved nothing about
    // which widget is chosen.
    EXPECT_GT(hits, 0);
}

}  // namespace
