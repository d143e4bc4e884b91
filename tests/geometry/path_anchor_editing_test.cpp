/*
 * Checks anchor-level editing of a parsed path: corner classification, dragging, hit testing,
 * smoothing, removal, cutting and simplification. Each case parses path data into an EditablePath,
 * applies an edit, then compares either the point list or the text written back. Anchors and
 * handles share one points list, so with two cubics indices 0, 3 and 6 are anchors and the rest
 * handles. Where an edit changes that list, the tests call Relink before relying on links or flags
 * again.
 */
#include "geometry/PathEditor.h"
#include "geometry/support/PathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sw;

namespace {

using namespace pathtest;

TEST(PathAnchorEditingTest, ClassifiesCornersAndSmoothAnchors)
{
    // Handles at (-2,0) and (3,0) lie on one line through the anchor, so it is smooth although
    // their lengths differ. Lifting one by only 0.1 in the next check makes a corner.
    EXPECT_FALSE(Parse("M-10,0 C-5,0 -2,0 0,0 C3,0 5,0 10,0").points[3].IsCorner());
    EXPECT_TRUE(Parse("M-10,0 C-5,0 -2,0 0,0 C3,0.1 5,0 10,0").points[3].IsCorner());
    const EditablePath open = Parse("M0,0 C0,5 5,10 10,10");
    EXPECT_FALSE(open.points[0].IsCorner());  // start of an open path
    EXPECT_TRUE(open.points[3].IsCorner());   // end of an open path
    EXPECT_TRUE(Parse("M0,0 L10,0 L10,10 Z").points[0].IsCorner());
}

TEST(PathAnchorEditingTest, DragsAnchorsAndHandles)
{
    for (bool snap : {true, false}) {
        EditablePath path = Parse("M0,0 C1,1 9.2,3.7 10.2,3.7 C11.2,3.7 20,1 20,0");
        // Moves are measured from originX and originY, not from the current position, so these
        // must be set before a drag.
        for (PathPoint& p : path.points) {
            p.originX = p.x;
            p.originY = p.y;
        }
        PathPoint& anchor = path.points[3];
        anchor.MoveRounded(0.4f, 0.4f, snap);
        // The sum is rounded, not the offset: 10.2 + 0.4 = 10.6 snaps to 11, and 3.7 + 0.4 = 4.1
        // snaps to 4.
        const float ex = snap ? 11.f : 10.6f;
        const float ey = snap ? 4.f : 4.1f;
        EXPECT_FLOAT_EQ(anchor.x, ex);
        EXPECT_FLOAT_EQ(anchor.y, ey);
        // Handles follow by the distance the anchor really moved, 0.8 when snapped rather than the
        // 0.4 asked for, which keeps the curve's shape around it.
        EXPECT_NEAR(path.points[2].x, 9.2f + (ex - 10.2f), 1e-5);
        EXPECT_NEAR(path.points[4].y, 3.7f + (ey - 3.7f), 1e-5);
    }

    EditablePath path = Parse("M-10,0 C-5,0 0,-1 0,0 C1,1 5,0 10,0");
    for (PathPoint& p : path.points) {
        p.originX = p.x;
        p.originY = p.y;
    }
    PathPoint& out = path.points[4];
    ASSERT_EQ(out.oppositeHandle, &path.points[2]);
    // With both flags true the opposite handle mirrors direction and length, giving (-3, -4).
    out.MoveHandle(2.f, 3.f, true, true);  // to (3, 4)
    EXPECT_NEAR(path.points[2].x, -3.f, 1e-5);
    EXPECT_NEAR(path.points[2].y, -4.f, 1e-5);
    // With the last flag false only the direction is mirrored. The length is the 1 it had at its
    // origin (0, -1), not the 5 left by the previous call: (3, 4) / 5 negated is (-0.6, -0.8).
    out.MoveHandle(2.f, 3.f, true, false);
    EXPECT_NEAR(path.points[2].x, -0.6f, 1e-5);
    EXPECT_NEAR(path.points[2].y, -0.8f, 1e-5);
    out.MoveHandle(-1.f, -1.f, true, true);  // onto the anchor: nothing to follow
    EXPECT_NEAR(path.points[2].x, -0.6f, 1e-5);
}

TEST(PathAnchorEditingTest, FindsTheNearestPlace)
{
    const PathHit line = Parse("M0,0 L10,0").InsertAnchorAt({4.f, 3.f});
    EXPECT_FLOAT_EQ(line.x, 4.f);
    EXPECT_FLOAT_EQ(line.y, 0.f);
    EXPECT_FLOAT_EQ(line.distance, 3.f);
    EXPECT_EQ(line.segmentStart, 0);
    EXPECT_FALSE(line.onCurve);

    // The closing edge from (10,10) back to (0,0) passes about 0.71 from the point, nearer than
    // either drawn edge, and is named by the anchor it leaves from.
    const PathHit closing = Parse("M0,0 L10,0 L10,10 Z").InsertAnchorAt({4.f, 5.f});
    EXPECT_EQ(closing.segmentStart, 2);

    const PathHit curve = Parse("M0,0 C0,10 10,10 10,0").InsertAnchorAt({5.f, 9.f});
    EXPECT_TRUE(curve.onCurve);
    EXPECT_EQ(curve.segmentStart, 0);
    EXPECT_NEAR(curve.x, 5.f, 1e-4);
    // At the middle of the curve y is 0.75 * 10 = 7.5.
    EXPECT_NEAR(curve.y, 7.5f, 1e-4);
    EXPECT_FLOAT_EQ(curve.control2X, 10.f);

    EXPECT_EQ(EditablePath().InsertAnchorAt({0.f, 0.f}).segmentStart, -1);
}

TEST(PathAnchorEditingTest, MakesAnchorsSmoothAndCorner)
{
    EditablePath line = Parse("M0,0 L10,0 L20,0");
    ASSERT_TRUE(line.MakeAnchorSmooth(&line.points[1]));
    line.Relink(-1, true);
    // Both neighbouring lines become cubics, so the outer anchors gain handles lying on
    // themselves. For neighbours in one line the new handles stand at right angles to it, 2 units
    // out.
    ExpectPoints(line, {{0, 0, A}, {0, 0, H}, {10, 2, H}, {10, 0, A}, {10, -2, H}, {20, 0, H}, {20, 0, A}}, "smooth");
    EXPECT_FALSE(line.points[3].IsCorner());
    EXPECT_FALSE(line.MakeAnchorSmooth(&line.points[3]));  // already smooth
    EXPECT_FALSE(line.MakeAnchorSmooth(&line.points[2]));  // a handle

    // The inserted handles moved the middle anchor from index 1 to 3, so its address is taken
    // again.
    ASSERT_TRUE(line.MakeAnchorCorner(&line.points[3]));
    line.Relink(-1, true);
    ExpectPoints(line, {{0, 0, A}, {10, 0, A}, {20, 0, A}}, "corner again");
    EXPECT_FALSE(line.MakeAnchorCorner(&line.points[1]));
    EditablePath other = Parse("M0,0 L10,0 L20,0");
    EXPECT_FALSE(line.MakeAnchorSmooth(&other.points[1]));  // not a point of this path
    EXPECT_FALSE(line.RemovePoint(&other.points[1]));
    EXPECT_EQ(line.points.size(), 3u);

    EditablePath elbow = Parse("M-1,0 L0,0 L0,1");
    ASSERT_TRUE(elbow.MakeAnchorSmooth(&elbow.points[1]));
    elbow.Relink(-1, true);
    ASSERT_EQ(elbow.points.size(), 7u);
    // The handles run parallel to the chord between the neighbours, (-1,0) to (0,1). Their length
    // is again 2, though the neighbours are only 1 away: 2 / sqrt(2) = 1.414214.
    EXPECT_NEAR(elbow.points[2].x, -1.414214f, 1e-5);  // in handle
    EXPECT_NEAR(elbow.points[2].y, -1.414214f, 1e-5);
    EXPECT_NEAR(elbow.points[4].x, 1.414214f, 1e-5);  // out handle
    EXPECT_NEAR(elbow.points[4].y, 1.414214f, 1e-5);

    EditablePath square = Parse("M0,0 L10,0 L10,10 L0,10 Z");
    ASSERT_TRUE(square.MakeAnchorSmooth(&square.points[0]));
    square.Relink(-1, true);
    EXPECT_TRUE(square.closed);
    // A curved closing segment needs its own end anchor, so the start is repeated at the end;
    // making the corner again takes that copy away.
    EXPECT_TRUE(square.closingDuplicatesStart);
    EXPECT_TRUE(square.closingHasHandle);
    EXPECT_FALSE(square.points[0].IsCorner());
    ASSERT_TRUE(square.MakeAnchorCorner(&square.points[0]));
    square.Relink(-1, true);
    EXPECT_EQ(square.ToPathData(), "M0,0L10,0L10,10L0,10z");
}

TEST(PathAnchorEditingTest, RemovesPointsAndSeams)
{
    EditablePath twoCubics = Parse("M0,0 C0,5 5,10 10,10 C15,10 20,5 20,0");
    ASSERT_TRUE(twoCubics.RemovePoint(&twoCubics.points[3]));
    twoCubics.Relink(-1, true);
    // The removed anchor takes its two handles with it, and the outer handles (0,5) and (20,5)
    // shape the single cubic that remains.
    ExpectPoints(twoCubics, {{0, 0, A}, {0, 5, H}, {20, 5, H}, {20, 0, A}}, "joined cubic");

    EditablePath handle = Parse("M0,0 C0,5 5,10 10,10");
    ASSERT_TRUE(handle.RemovePoint(&handle.points[1]));
    EXPECT_FLOAT_EQ(handle.points[1].y, 0.f);  // moved onto its anchor
    EXPECT_FALSE(handle.RemovePoint(nullptr));

    EditablePath pair = Parse("M0,0 L10,0 Z");
    EXPECT_TRUE(pair.NormalizeEnds());
    EXPECT_TRUE(pair.points.empty());

    EditablePath seam = Parse("M0,0 L10,0 L10,10 L0,0 Z");
    ASSERT_TRUE(seam.NormalizeEnds());
    seam.Relink(-1, true);
    // The old start is gone, the next anchor (10,0) begins the path, and the end anchor repeats
    // that new start.
    EXPECT_EQ(seam.ToPathData(), "M10,0L10,10L10,0z");
    EXPECT_FALSE(Parse("M0,0 L10,0 L10,10").NormalizeEnds());
}

TEST(PathAnchorEditingTest, CutsSegments)
{
    EditablePath square = Parse("M0,0 L10,0 L10,10 L0,10 Z");
    EditablePath rest;
    ASSERT_TRUE(square.CutSegment(1, rest));
    EXPECT_FALSE(square.closed);
    // Cutting a closed path opens it: drawing starts after the cut and runs through the old close
    // to the anchor before it, leaving nothing for rest.
    EXPECT_EQ(square.ToPathData(), "M10,10L0,10L0,0L10,0");
    EXPECT_TRUE(rest.points.empty());

    EditablePath open = Parse("M0,0 L1,0 L2,0 L3,0");
    ASSERT_TRUE(open.CutSegment(1, rest));
    EXPECT_EQ(open.ToPathData(), "M0,0L1,0");
    rest.Relink(1, true);
    EXPECT_EQ(rest.ToPathData(), "M2,0L3,0");
    EXPECT_TRUE(rest.isSubpath);

    EditablePath lead = Parse("M0,0 C1,1 2,1 3,0 L6,0 L9,0");
    ASSERT_TRUE(lead.CutSegment(0, rest));
    // A lone anchor cut off at either end is dropped instead of becoming a piece of its own.
    EXPECT_EQ(lead.ToPathData(), "M3,0L6,0L9,0");
    EXPECT_EQ(lead.points.size(), 3u);  // no stray handle left in front

    EditablePath tail = Parse("M0,0 L3,0 L6,0 C7,1 8,1 9,0");
    ASSERT_TRUE(tail.CutSegment(2, rest));
    EXPECT_EQ(tail.points.size(), 3u);

    EditablePath seamed = Parse("M0,0 L10,0 L10,10 L0,0 Z");
    ASSERT_TRUE(seamed.CutSegment(1, rest));
    // The repeated start anchor is merged, so (0,0) appears once.
    EXPECT_EQ(seamed.ToPathData(), "M10,10L0,0L10,0");

    EditablePath shortOpen = Parse("M0,0 L10,0");
    EXPECT_FALSE(shortOpen.CutSegment(0, rest));  // fewer than three anchors
    EditablePath openEnd = Parse("M0,0 L1,0 L2,0");
    EXPECT_FALSE(openEnd.CutSegment(2, rest));  // an open path has no closing segment
}

TEST(PathAnchorEditingTest, RemovesRedundantPoints)
{
    struct Case {
        const char* text;
        float tolerance;
        const char* expected;
    };
    const Case cases[] = {
        {"M0,0 L5,0.001 L10,0", 0.01f, "M0,0L10,0"}, {"M0,0 L5,0.5 L10,0", 0.01f, "M0,0L5,.5L10,0"},
        {"M0,0 L5,0 L10,0", 0.0001f, "M0,0L10,0"},   {"M0,0 C3,0.001 7,0 10,0 L10,5", 0.01f, "M0,0L10,0L10,5"},
        {"M0,0 L0.001,0 L5,5", 0.01f, "M0,0L5,5"},   {"M0,0 L10,0 L10,10 L0,0.001 Z", 0.01f, "M0,0L10,0L10,10z"},
        {"M0,0 L10,0 L5,0", 0.01f, "M0,0L10,0L5,0"},  // doubles back: outside the extent
    };
    // A point goes when it strays from the line between its neighbours by less than the tolerance:
    // 0.001 passes at 0.01, 0.5 does not. Near-flat handles and near-coincident anchors go too,
    // also across a close.
    for (const Case& c : cases) {
        EditablePath path = Parse(c.text);
        path.RemoveRedundantPoints(c.tolerance);
        EXPECT_EQ(path.ToPathData(), c.expected) << c.text;
    }
}

}  // namespace
