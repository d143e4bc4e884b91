// The polygon graph, the sweep structures and the winding walk.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "geometry/livarot/Sweep.h"

using livarot::Path;
using livarot::Point;
using livarot::Shape;
using livarot::SweepEventQueue;
using livarot::SweepTree;
using livarot::SweepTreeList;

namespace {

// Checks that every incidence list is a consistent doubly linked list that
// holds exactly the edges touching the point.
void ExpectConsistentLinks(const Shape& shape)
{
    // Counts how often an edge turns up over all the lists. The total must be 2, once in the list
    // of its start point and once in that of its end point.
    std::vector<int> seen(shape.EdgeCount(), 0);
    for (int p = 0; p < shape.PointCount(); ++p) {
        int in = 0, out = 0, previous = -1;
        // An edge carries two pairs of links, one for the list at its start and one for the list
        // at its end. The walk must pick the pair that belongs to point p at every step, or it
        // would slip into the list of a neighbouring point.
        for (int e = shape.points[p].firstEdge; e >= 0;) {
            const auto& edge = shape.edges[e];
            // A failed ASSERT leaves this helper but not the test that called it, so the caller's
            // later checks still run.
            ASSERT_TRUE(edge.start == p || edge.end == p);
            const bool atStart = edge.start == p;
            EXPECT_EQ(atStart ? edge.prevAtStart : edge.prevAtEnd, previous);
            (atStart ? out : in)++;
            seen[e]++;
            previous = e;
            e = atStart ? edge.nextAtStart : edge.nextAtEnd;
        }
        EXPECT_EQ(shape.points[p].lastEdge, previous);
        EXPECT_EQ(shape.points[p].inDegree, in);
        EXPECT_EQ(shape.points[p].outDegree, out);
    }
    for (int count : seen)
        EXPECT_EQ(count, 2);
}

// A shape of the given points (already in sweep order) and edges, prepared
// for the sweep predicates.
std::unique_ptr<Shape> Prepared(const std::vector<Point>& points, const std::vector<std::pair<int, int>>& edges)
{
    auto shape = std::make_unique<Shape>();
    for (Point p : points)
        shape->AppendPoint(p);
    for (auto [a, b] : edges)
        shape->AppendEdge(a, b);
    // The side arrays have to be switched on before the two prepare calls, which fill them from
    // the points and edges appended above.
    shape->SwitchPointSweepData(true);
    shape->SwitchEdgeGeometry(true);
    shape->SwitchEdgeSweepData(true);
    shape->PreparePointsForSweep();
    shape->PrepareEdgesForSweep();
    return shape;
}

}  // namespace

TEST(LivarotGraph, AppendRemoveAndReverse)
{
    Shape shape;
    for (int i = 0; i < 4; ++i)
        shape.AppendPoint(i, i % 2);
    EXPECT_EQ(shape.shapeType, 1);
    // An edge from a point to itself and an edge with a negative point index are refused. Neither
    // counts as an edge, so shapeType keeps the value 1 it has while the shape holds points alone.
    EXPECT_EQ(shape.AppendEdge(3, 3), -1);
    EXPECT_EQ(shape.AppendEdge(-1, 2), -1);
    EXPECT_EQ(shape.shapeType, 1);
    shape.SwitchEdgeGeometry(true);
    shape.SwitchBackData(true);
    shape.SwitchEdgeWinding(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shape.AppendEdge(i, (i + 1) % 4), i);
    // The diagonal becomes edge 4 and gives points 0 and 2 a third edge, so their lists have a
    // middle entry whose links can go wrong when edges are moved.
    shape.AppendEdge(0, 2);
    EXPECT_EQ(shape.shapeType, 0);
    ExpectConsistentLinks(shape);

    // The values differ between the two sides, so a reversal that forgot to swap them would show.
    // Reversing must exchange the ends and the t range, swap left and right winding and negate
    // both direction and weight. Doing it twice must restore the edge.
    shape.edgeBackData[1] = {3, 7, 0.25, 0.75};
    shape.edgeWinding[1].leftWinding = 2;
    const auto before = shape.edges[1];
    shape.Reverse(1);
    EXPECT_EQ(shape.edges[1].start, before.end);
    EXPECT_EQ(shape.edges[1].dx, -before.dx);
    EXPECT_EQ(shape.edgeGeometry[1].weight, -1);
    EXPECT_EQ(shape.edgeBackData[1].tStart, 0.75);
    EXPECT_EQ(shape.edgeWinding[1].rightWinding, 2);
    ExpectConsistentLinks(shape);
    shape.Reverse(1);
    EXPECT_EQ(shape.edges[1].start, before.start);
    EXPECT_EQ(shape.edges[1].end, before.end);
    EXPECT_EQ(shape.edgeGeometry[1].weight, 1);
    EXPECT_EQ(shape.edgeBackData[1].tStart, 0.25);
    ExpectConsistentLinks(shape);

    // An index past the end is ignored and the count stays at 5.
    shape.RemoveEdge(99);
    EXPECT_EQ(shape.EdgeCount(), 5);
    shape.RemoveEdge(0);  // the last edge (0 -> 2) moves into slot 0
    EXPECT_EQ(shape.EdgeCount(), 4);
    EXPECT_EQ(shape.edges[0].start, 0);
    EXPECT_EQ(shape.edges[0].end, 2);
    EXPECT_EQ(shape.edgeBackData[0].pathId, -1);
    ExpectConsistentLinks(shape);
}

TEST(LivarotGraph, ExchangeKeepsTheGraph)
{
    Shape shape;
    for (int i = 0; i < 3; ++i)
        shape.AppendPoint(i * 3, i * i);
    shape.AppendEdge(0, 1);
    shape.AppendEdge(1, 2);
    shape.AppendEdge(2, 0);
    // Exchanging slots 0 and 1 makes edge 0 run 1 -> 2 and edge 1 run 0 -> 1. Links naming either
    // slot have to be rewritten with it, which the consistency check confirms.
    shape.ExchangeEdges(0, 1);
    EXPECT_EQ(shape.edges[0].start, 1);
    EXPECT_EQ(shape.edges[1].start, 0);
    ExpectConsistentLinks(shape);
    // Point 0 now holds what was point 2, at (6,4). Edges that named either point are renumbered,
    // so they still join the same positions.
    shape.ExchangePoints(0, 2);
    EXPECT_EQ(shape.points[0].x, 6);
    EXPECT_EQ(shape.edges[1].start, 2);  // was 0 -> 1
    EXPECT_EQ(shape.edges[1].end, 1);
    ExpectConsistentLinks(shape);
}

TEST(LivarotGraph, CopyDropsPerEdgeData)
{
    Shape source;
    source.AppendPoint(0, 0);
    source.AppendPoint(1, 0);
    source.AppendEdge(0, 1);
    Shape copy;
    // The arrays are on in the destination beforehand, so the checks show that copying turns them
    // off, not that they were never there. Copying from a null shape leaves an empty one.
    copy.SwitchEdgeGeometry(true);
    copy.SwitchBackData(true);
    copy.CopyGraph(&source);
    EXPECT_FALSE(copy.hasEdgeGeometry);
    EXPECT_FALSE(copy.hasBackData);
    EXPECT_EQ(copy.shapeType, 0);
    EXPECT_EQ(copy.EdgeCount(), 1);
    copy.CopyGraph(nullptr);
    EXPECT_EQ(copy.PointCount(), 0);
}

TEST(LivarotGraph, IncidenceOrderClockwiseFromUp)
{
    Shape shape;
    shape.AppendPoint(0, 0);
    shape.AppendPoint(1, 0);   // right
    shape.AppendPoint(0, -1);  // up
    shape.AppendPoint(-1, 0);  // left
    shape.AppendPoint(0, 1);   // down
    shape.AppendPoint(0, -2);  // up again, for an incoming edge
    const int right = shape.AppendEdge(0, 1);
    const int up = shape.AppendEdge(0, 2);
    const int left = shape.AppendEdge(0, 3);
    const int down = shape.AppendEdge(0, 4);
    // This edge arrives from above, so seen from point 0 it lies in the same direction as the
    // outgoing edge up. The tie is settled by putting the incoming edge first, although it was
    // added last.
    const int upIn = shape.AppendEdge(5, 0);
    shape.SortIncidenceLists();
    std::vector<int> order;
    for (int e = shape.points[0].firstEdge; e >= 0;) {
        order.push_back(e);
        // The outgoing edges continue through their start links, the incoming one through its end
        // links.
        e = shape.edges[e].start == 0 ? shape.edges[e].nextAtStart : shape.edges[e].nextAtEnd;
    }
    EXPECT_EQ(order, (std::vector<int>{upIn, up, right, down, left}));
    ExpectConsistentLinks(shape);
}

TEST(LivarotGraph, FillShapeClosesEverySubpath)
{
    Path path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0});
    path.LineTo({10, 10});
    path.LineTo({0, 0});  // ends on its start: no extra closing edge
    path.MoveTo({20, 0});
    path.LineTo({30, 0});
    path.LineTo({30, 0.000001});  // within 1e-5 of the previous point
    path.LineTo({30, 10});        // ends elsewhere: a closing edge
    path.Flatten(0.1);
    Shape shape;
    path.FillShape(&shape, 4);
    // The first subpath gives three edges. The second gives two, because the tiny step to (30,
    // 0.000001) is dropped, and a closing edge makes six. With all contours closed, as many edges
    // enter a point as leave it, which is what IsEulerian checks.
    EXPECT_EQ(shape.EdgeCount(), 6);
    EXPECT_TRUE(shape.IsEulerian());
    EXPECT_TRUE(shape.hasBackData);
    const auto& closing = shape.edgeBackData[shape.EdgeCount() - 1];
    EXPECT_EQ(closing.pathId, 4);
    // The closing edge has no drawing command of its own and is credited to command 4, the second
    // MoveTo, over the full range 0 to 1. The path id is also 4, but only because that number was
    // passed to FillShape.
    EXPECT_EQ(closing.piece, 4);
    EXPECT_EQ(closing.tStart, 0);
    EXPECT_EQ(closing.tEnd, 1);
    ExpectConsistentLinks(shape);
    Shape none;
    Path empty;
    empty.FillShape(&none, 0);
    EXPECT_EQ(none.EdgeCount(), 0);
}

TEST(LivarotEvents, FullQueueAndPendingCounts)
{
    auto shape = Prepared({{0, 0}, {4, 0}, {0, 4}, {4, 4}}, {{0, 3}, {1, 2}});
    SweepTreeList list(2);
    SweepEventQueue queue(1);
    SweepTree* a = list.AddNode(shape.get(), 0);
    SweepTree* b = list.AddNode(shape.get(), 1);
    ASSERT_NE(b, nullptr);
    // The list was made for two nodes, so a third gets a null pointer. The nodes stay in a fixed
    // pool and the test can hold on to a and b.
    EXPECT_EQ(list.AddNode(shape.get(), 0), nullptr);
    EXPECT_GE(queue.Push(a, b, 2, 2), 0);
    // A queued event counts as pending at the lower ends of both edges, points 3 and 2. The push
    // refused by the full queue must leave these counts alone, or they would not return to zero
    // when the one real event is popped.
    EXPECT_EQ(shape->pointSweepData[3].pending, 1);
    EXPECT_EQ(shape->pointSweepData[2].pending, 1);
    EXPECT_EQ(queue.Push(a, b, 3, 3), -1);
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(shape->pointSweepData[3].pending, 1);
    SweepTree *left, *right;
    double x, y;
    ASSERT_TRUE(queue.Pop(left, right, x, y));
    EXPECT_EQ(left, a);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(shape->pointSweepData[3].pending, 0);
    EXPECT_EQ(shape->pointSweepData[2].pending, 0);
    // Popping also clears the event index kept in both nodes: the right side of the left node and
    // the left side of the right one.
    EXPECT_EQ(a->rightEvent, -1);
    EXPECT_EQ(b->leftEvent, -1);
}

TEST(LivarotEvents, OrderBySweepPosition)
{
    std::vector<Point> points;
    std::vector<std::pair<int, int>> edges;
    // The integer division i / 6 puts points 0 to 5 on the line y = 0 and points 6 to 11 on y = 1,
    // so edge i runs down from point i to point i + 6.
    for (int i = 0; i < 12; ++i)
        points.push_back({double(i), double(i / 6)});
    for (int i = 0; i < 6; ++i)
        edges.push_back({i, i + 6});
    auto shape = Prepared(points, edges);
    SweepTreeList list(6);
    std::vector<SweepTree*> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(list.AddNode(shape.get(), i));
    SweepEventQueue queue(8);
    // The positions are free inputs, not real crossings of these edges. They are pushed out of
    // order, and two pairs share y = 2 or nearly so, to bring out that y decides first and x
    // breaks ties.
    const double positions[][2] = {{5, 2}, {1, 3}, {3, 2}, {2, 2}, {4, 1}};
    for (int i = 0; i < 5; ++i)
        queue.Push(nodes[i], nodes[i + 1], positions[i][0], positions[i][1]);
    queue.Remove(nodes[0]->rightEvent);  // an event in the middle of the pool
    std::vector<double> xs;
    SweepTree *left, *right;
    double x, y;
    while (queue.Pop(left, right, x, y))
        xs.push_back(x);
    // With (5,2) removed, what remains sorts to (4,1), (2,2), (3,2), (1,3). The removed event must
    // have given back its pending counts as well, or the loop below would find some left over.
    EXPECT_EQ(xs, (std::vector<double>{4, 2, 3, 1}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(shape->pointSweepData[i].pending, 0);
}

TEST(LivarotCrossing, SharedEndsSameShapeAndDirection)
{
    // 0 (0,0) top of a and b; a goes down-right, b down-left would diverge.
    auto shape = Prepared({{0, 0}, {-4, 4}, {4, 4}, {0, 8}}, {{0, 2}, {0, 1}, {1, 3}, {2, 3}, {1, 2}});
    Shape output;
    SweepTreeList list(10);
    // Each call takes a fresh node from the list, even for an edge used before. The six calls
    // below fit into its ten places.
    auto node = [&](int e) { return list.AddNode(shape.get(), e); };
    // Edges 2 (from (-4,4) down-right) and 3 (from (4,4) down-left) share
    // their bottom point: never a crossing.
    EXPECT_FALSE(output.TestCrossing(node(2), node(3), false).found);
    // Edges 0 (right arm) and 1 (left arm) in the wrong order on the line
    // share their top: a crossing there.
    auto top = output.TestCrossing(node(0), node(1), false);
    // The left node carries the arm to (4,4) and the right node the arm to (-4,4), so the two are
    // in the wrong order just below the shared top. The crossing is reported at that top, (0,0).
    EXPECT_TRUE(top.found);
    EXPECT_EQ(top.x, 0);
    EXPECT_EQ(top.y, 0);
    // Heading apart (cross product of downward directions <= 0).
    EXPECT_FALSE(output.TestCrossing(node(1), node(0), false).found);

    // Here no end is shared: the edges run (-4,0) to (4,8) and (4,0) to (-4,8) and meet halfway
    // down at (0,4). With the last argument true, the same pair, both taken from one shape, yields
    // no crossing.
    auto other = Prepared({{-4, 0}, {4, 0}, {-4, 8}, {4, 8}}, {{0, 3}, {1, 2}});
    SweepTreeList otherList(2);
    SweepTree* a = otherList.AddNode(other.get(), 0);
    SweepTree* b = otherList.AddNode(other.get(), 1);
    auto proper = output.TestCrossing(a, b, false);
    EXPECT_TRUE(proper.found);
    EXPECT_DOUBLE_EQ(proper.x, 0);
    EXPECT_DOUBLE_EQ(proper.y, 4);
    EXPECT_FALSE(output.TestCrossing(a, b, true).found);
}

TEST(LivarotCrossing, PointNearEdgeTolerance)
{
    auto shape = Prepared({{0, 0}, {10, 10}}, {{0, 1}});
    // These name the result points that the edge's ends turned into. The last argument of
    // PointNearEdge is compared with them, so index 0 is refused as the edge's own end, while 7
    // stands for an unrelated point.
    shape->edgeSweepData[0].startResult = 0;
    shape->edgeSweepData[0].endResult = 1;
    Shape output;
    const double g = 1.0 / 512;
    EXPECT_TRUE(output.PointNearEdge(shape.get(), 0, {5, 5}, 7));
    EXPECT_TRUE(output.PointNearEdge(shape.get(), 0, {5 + g, 5}, 7));
    EXPECT_FALSE(output.PointNearEdge(shape.get(), 0, {5, 5}, 0));    // its own end
    EXPECT_FALSE(output.PointNearEdge(shape.get(), 0, {10, 10}, 7));  // projects onto the end
    // This point lies square to the diagonal at (5,5), about 0.0138 away, and is too far. The
    // accepted (5 + g, 5) is about 0.0014 away.
    EXPECT_FALSE(output.PointNearEdge(shape.get(), 0, {5 + 5 * g, 5 - 5 * g}, 7));
}

TEST(LivarotWindings, MergedDuplicatesAndOutlineWindings)
{
    struct Case {
        bool sameDirection;
        int weight;
    } cases[] = {{true, 2}, {false, 0}};
    for (const Case& c : cases) {
        Shape shape;
        shape.SwitchPointSweepData(true);
        shape.SwitchEdgeGeometry(true);
        shape.SwitchEdgeSweepData(true);
        shape.SwitchEdgeWinding(true);
        shape.AppendPoint(0, 0);
        shape.AppendPoint(10, 0);
        shape.AppendPoint(5, 5);
        shape.AppendEdge(0, 1);
        if (c.sameDirection)
            shape.AppendEdge(0, 1);
        else
            shape.AppendEdge(1, 0);
        shape.AppendEdge(1, 2);
        shape.AppendEdge(2, 0);
        // Duplicates fold into one edge whose weight is the signed sum: 1 + 1 = 2 for the same
        // direction, 1 - 1 = 0 for opposite ones. An edge of weight 0 stays in the graph, so the
        // count is 3 in both cases.
        shape.MergeDuplicateEdges();
        EXPECT_EQ(shape.EdgeCount(), 3);
        int weight = -99;
        for (int e = 0; e < 3; ++e) {
            // The ends add up to 1 just for the edge between points 0 and 1, whichever way it
            // runs. The other two edges give 3 and 2. The start value of -99 would show that no
            // such edge was left.
            if (shape.edges[e].start + shape.edges[e].end == 1)
                weight = shape.edgeGeometry[e].weight;
        }
        EXPECT_EQ(weight, c.weight);
        ExpectConsistentLinks(shape);
    }

    // Counter-clockwise square on screen with a clockwise hole inside.
    Shape shape;
    shape.SwitchPointSweepData(true);
    shape.SwitchEdgeGeometry(true);
    shape.SwitchEdgeSweepData(true);
    shape.SwitchEdgeWinding(true);
    // The corners are listed in sweep order, by y and then by x, so that corner 2 is the first
    // point of the hole that a sweep meets.
    const Point corners[] = {{0, 0}, {10, 0}, {3, 3}, {6, 3}, {3, 6}, {6, 6}, {0, 10}, {10, 10}};
    for (Point p : corners)
        shape.AppendPoint(p);
    for (auto [a, b] :
         std::vector<std::pair<int, int>>{{0, 6}, {6, 7}, {7, 1}, {1, 0}, {2, 3}, {3, 5}, {5, 4}, {4, 2}}) {
        shape.AppendEdge(a, b);
    }
    // The hole shares no point with the outline, so following edges from the outline cannot reach
    // it. This link tells the walk which edge to take the surrounding winding from, here 1.
    shape.pointSweepData[2].windingEdge = 0;  // the outline's left side lies left of the hole
    shape.ComputeWindings();
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(shape.edgeWinding[e].leftWinding, 1) << e;
        EXPECT_EQ(shape.edgeWinding[e].rightWinding, 0) << e;
    }
    // The hole runs clockwise, so its left side faces the filled ring and its right side the empty
    // middle. That gives it the same pair of windings as the outline.
    for (int e = 4; e < 8; ++e) {
        EXPECT_EQ(shape.edgeWinding[e].leftWinding, 1) << e;
        EXPECT_EQ(shape.edgeWinding[e].rightWinding, 0) << e;
    }
}
