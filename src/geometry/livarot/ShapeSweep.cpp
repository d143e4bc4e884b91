// The downward sweep with snap rounding shared by the clean-up under a fill
// rule and the boolean operations, and the duplicate merge and winding walk
// that follow it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/livarot/Shape.h"
#include "geometry/livarot/Sweep.h"

namespace livarot {

namespace {

// Points of the current row have indexes from rowStart upwards, so a value left from an earlier
// row is smaller. That is why the ranges need no reset between rows.
bool Touched(const Shape* shape, int edge, int rowStart) { return shape->edgeSweepData[edge].rowFirst >= rowStart; }

bool HasEndPoint(const Shape* shape, int edge, int point)
{
    return shape->edges[edge].start == point || shape->edges[edge].end == point;
}

// An edge sits in two linked lists, one for each of its ends, so the point decides which pair of
// links to follow.
int NextAt(const Shape& shape, int e, int p)
{
    const ShapeEdge& edge = shape.edges[e];
    return edge.start == p ? edge.nextAtStart : edge.nextAtEnd;
}

int PrevAt(const Shape& shape, int e, int p)
{
    const ShapeEdge& edge = shape.edges[e];
    return edge.start == p ? edge.prevAtStart : edge.prevAtEnd;
}

int OtherEnd(const Shape& shape, int e, int p)
{
    const ShapeEdge& edge = shape.edges[e];
    return edge.start == p ? edge.end : edge.start;
}

}  // namespace

// ---------------------------------------------------------------- row bookkeeping

void Shape::RecordChange(int point, int rowStart, int kind, Shape* leftShape, int leftEdge, Shape* rightShape,
                         int rightEdge)
{
    // Notes what happened to an edge at a point of the row: 0 for an edge that begins, 1 for one
    // that ends, 2 for a crossing of two. The neighbours are read from the sweep line as it stands
    // at the call, so an ending edge must be recorded before its node is removed, and a crossing
    // before the two edges are exchanged.
    SweepChange change;
    change.kind = kind;
    change.point = point;
    change.leftShape = leftShape;
    change.leftEdge = leftEdge;
    change.rightShape = rightShape;
    change.rightEdge = rightEdge;
    if (SweepTree* node = leftShape->edgeSweepData[leftEdge].node; node && node->prev) {
        change.leftNeighbourShape = node->prev->shape;
        change.leftNeighbourEdge = node->prev->edge;
    }
    Shape* rs = rightEdge >= 0 ? rightShape : leftShape;
    int re = rightEdge >= 0 ? rightEdge : leftEdge;
    if (SweepTree* node = rs->edgeSweepData[re].node; node && node->next) {
        change.rightNeighbourShape = node->next->shape;
        change.rightNeighbourEdge = node->next->edge;
    }
    changes.push_back(change);

    auto touch = [&](Shape* shape, int edge) {
        EdgeSweepData& data = shape->edgeSweepData[edge];
        // The first change in a row links the edge into the row's list, through which flush later
        // renumbers its range. The points are not sorted yet, so the leftmost and rightmost are
        // found by x rather than by index.
        if (data.rowFirst < rowStart) {
            data.rowFirst = point;
            data.rowNextShape = rowHeadShape;
            data.rowNextEdge = rowHeadEdge;
            rowHeadShape = shape;
            rowHeadEdge = edge;
        } else if (points[point].x < points[data.rowFirst].x) {
            data.rowFirst = point;
        }
        if (data.rowLast < rowStart || points[point].x > points[data.rowLast].x)
            data.rowLast = point;
    };
    touch(leftShape, leftEdge);
    if (rightEdge >= 0)
        touch(rightShape, rightEdge);
}

int Shape::MergeRowPoints(int first, int end)
{
    // Sorts the points of one row, folds equal ones together and returns the new end of the row.
    // Old indexes are translated through newIndex. With points at x = 3, 1, 3 in slots 10 to 12,
    // the sorted slots hold 1, 3, 3; old 10 and 12 both become 11, old 11 becomes 10, and 12 is
    // returned.
    for (int i = first; i < end; ++i)
        pointSweepData[i].sortIndex = i;
    SortPointsForSweep(first, end - 1);
    for (int i = first; i < end; ++i)
        pointSweepData[pointSweepData[i].sortIndex].newIndex = i;
    int w = first;
    for (int i = first; i < end; ++i) {
        PointSweepData& data = pointSweepData[i];
        if (i == first || points[i].x != points[i - 1].x || points[i].y != points[i - 1].y) {
            // For the length of this pass pending holds the final index of a sorted slot. It is
            // not moved down with the other fields, since the last loop still looks it up by slot.
            data.pending = w;
            if (w < i) {
                points[w].x = points[i].x;
                points[w].y = points[i].y;
                PointSweepData& target = pointSweepData[w];
                target.roundedX = data.roundedX;
                target.roundedY = data.roundedY;
                target.windingShape = data.windingShape;
                target.windingEdge = data.windingEdge;
            }
            ++w;
        } else {
            data.pending = pointSweepData[i - 1].pending;
            PointSweepData& merged = pointSweepData[data.pending];
            // If the point that is kept has no edge to its left on record, it takes over the one
            // noted by its duplicate.
            if (merged.windingShape == nullptr && merged.windingEdge < 0) {
                merged.windingShape = data.windingShape;
                merged.windingEdge = data.windingEdge;
            }
        }
    }
    for (int o = first; o < end; ++o) {
        // Two steps in one: from the old index to the sorted slot, then from the slot to its place
        // after folding.
        pointSweepData[o].newIndex = pointSweepData[pointSweepData[o].newIndex].pending;
    }
    return w;
}

void Shape::ExtendRowRanges(int rowEnd, int rowStart)
{
    // This is the snapping: an edge that passes close to a point of the row is made to go through
    // it. Edges that changed in the row grow their range point by point while the next one is
    // near. Their neighbours on the line are then tried outwards on both sides. Indexes are final
    // and ordered by x here, so a range can grow by counting.
    auto near = [&](Shape* shape, int edge, int i) { return PointNearEdge(shape, edge, PointAt(i), i); };
    auto update = [&](Shape* shape, int edge, int i) {
        EdgeSweepData& data = shape->edgeSweepData[edge];
        // An edge reached for the first time gets a range of one point. It need not join the row's
        // list, because that list serves only the renumbering, which is already done.
        if (data.rowFirst < rowStart) {
            data.rowFirst = data.rowLast = i;
        } else {
            data.rowFirst = std::min(data.rowFirst, i);
            data.rowLast = std::max(data.rowLast, i);
        }
    };
    for (const SweepChange& change : changes) {
        int lo = change.point;
        int hi = change.point;
        for (int side = 0; side < 2; ++side) {
            Shape* shape = side == 0 ? change.leftShape : change.rightShape;
            int edge = side == 0 ? change.leftEdge : change.rightEdge;
            if (shape == nullptr || edge < 0)
                continue;
            EdgeSweepData& data = shape->edgeSweepData[edge];
            lo = std::min({lo, data.rowFirst, data.rowLast});
            hi = std::max({hi, data.rowFirst, data.rowLast});
            while (data.rowFirst - 1 >= rowStart && near(shape, edge, data.rowFirst - 1))
                data.rowFirst--;
            while (data.rowLast + 1 < rowEnd && near(shape, edge, data.rowLast + 1))
                data.rowLast++;
        }
        Shape* shape = change.leftNeighbourShape;
        int edge = change.leftNeighbourEdge;
        // Goes from neighbour to neighbour as long as each takes at least one point. An edge that
        // takes none ends the walk, and so does one that already has a range in this row or has
        // left the sweep line.
        while (shape != nullptr && edge >= 0 && !Touched(shape, edge, rowStart)) {
            bool any = false;
            for (int i = hi; i >= lo; --i) {
                if (near(shape, edge, i)) {
                    update(shape, edge, i);
                    any = true;
                }
            }
            for (int i = lo - 1; i >= rowStart && near(shape, edge, i); --i) {
                update(shape, edge, i);
                any = true;
            }
            if (!any)
                break;
            SweepTree* node = shape->edgeSweepData[edge].node;
            if (node == nullptr || node->prev == nullptr)
                break;
            shape = node->prev->shape;
            edge = node->prev->edge;
        }
        shape = change.rightNeighbourShape;
        edge = change.rightNeighbourEdge;
        while (shape != nullptr && edge >= 0 && !Touched(shape, edge, rowStart)) {
            bool any = false;
            for (int i = lo; i <= hi; ++i) {
                if (near(shape, edge, i)) {
                    update(shape, edge, i);
                    any = true;
                }
            }
            for (int i = hi + 1; i < rowEnd && near(shape, edge, i); ++i) {
                update(shape, edge, i);
                any = true;
            }
            if (!any)
                break;
            SweepTree* node = shape->edgeSweepData[edge].node;
            if (node == nullptr || node->next == nullptr)
                break;
            shape = node->next->shape;
            edge = node->next->edge;
        }
    }
}

void Shape::EmitRowEdges(int rowEnd, int rowStart, Shape* secondOperand, int kind)
{
    // The sweep stored the starting point of a new edge under its index from before the row was
    // merged. This puts in the final index, and it has to happen for all changes before the first
    // piece is drawn.
    for (const SweepChange& change : changes) {
        if (change.kind == 0)
            change.leftShape->edgeSweepData[change.leftEdge].current = change.point;
    }
    for (const SweepChange& change : changes) {
        AdvanceEdge(rowEnd, rowStart, change.leftShape, change.leftEdge, secondOperand, kind);
        if (change.rightEdge >= 0) {
            AdvanceEdge(rowEnd, rowStart, change.rightShape, change.rightEdge, secondOperand, kind);
        }
        // A walk that meets an edge an earlier walk in the same direction
        // went through stops there: the rest of the run was covered. Without
        // this, edges stacked on each other make the row quadratic.
        Shape* shape = change.leftNeighbourShape;
        int edge = change.leftNeighbourEdge;
        while (shape != nullptr && edge >= 0 && shape->edgeSweepData[edge].rowFirst >= rowStart &&
               shape->edgeSweepData[edge].walkedWest != rowStart) {
            shape->edgeSweepData[edge].walkedWest = rowStart;
            AdvanceEdge(rowEnd, rowStart, shape, edge, secondOperand, kind);
            SweepTree* node = shape->edgeSweepData[edge].node;
            if (node == nullptr || node->prev == nullptr)
                break;
            shape = node->prev->shape;
            edge = node->prev->edge;
        }
        shape = change.rightNeighbourShape;
        edge = change.rightNeighbourEdge;
        while (shape != nullptr && edge >= 0 && shape->edgeSweepData[edge].rowLast >= rowStart &&
               shape->edgeSweepData[edge].walkedEast != rowStart) {
            shape->edgeSweepData[edge].walkedEast = rowStart;
            AdvanceEdge(rowEnd, rowStart, shape, edge, secondOperand, kind);
            SweepTree* node = shape->edgeSweepData[edge].node;
            if (node == nullptr || node->next == nullptr)
                break;
            shape = node->next->shape;
            edge = node->next->edge;
        }
    }
}

void Shape::AdvanceEdge(int rowEnd, int rowStart, Shape* shape, int edge, Shape* secondOperand, int kind)
{
    EdgeSweepData& data = shape->edgeSweepData[edge];
    // An edge can come up through several changes and neighbour walks in one row. advancedTo lets
    // only the first of them draw its pieces.
    if (data.advancedTo < rowStart && data.rowFirst >= rowStart) {
        // In a difference or exclusion the edges of the second operand are drawn backwards, so
        // that its area counts -1 instead of 1. ApplyKeepRule relies on this.
        const bool forward = !(shape == secondOperand && (kind == kBoolDifference || kind == kBoolExclusion));
        const double dx = shape->edgeGeometry[edge].roundedDx;
        const double dy = shape->edgeGeometry[edge].roundedDy;
        bool ascending;
        bool downward;
        // Works out how the edge runs when followed in sweep order, top to bottom and left to
        // right within a row. An edge with dx = 4 and dy = -2 is swept from its end down to its
        // start, moving left, so its points are taken from rowLast back to rowFirst and downward
        // is false.
        if (dy > 0) {
            ascending = dx >= 0;
            downward = true;
        } else if (dy < 0) {
            ascending = dx < 0;
            downward = false;
        } else {
            ascending = true;
            downward = dx >= 0;
        }
        const int firstPoint = ascending ? data.rowFirst : data.rowLast;
        // A one-grid step down and sideways would cut the corner of the cell
        // past a point that sits right below the edge's current point, and
        // two such diagonals can cross; the piece goes through that point.
        if (data.current >= 0 && data.current < PointCount() &&
            points[rowStart].y == points[data.current].y + 1.0 / 512.0) {
            const double cx = points[data.current].x;
            const double step = points[firstPoint].x - cx;
            if (step == 1.0 / 512.0 || step == -1.0 / 512.0) {
                for (int below : {firstPoint - 1, firstPoint + 1}) {
                    if (below >= rowStart && below < rowEnd && points[below].x == cx) {
                        EmitEdgePiece(shape, edge, below, forward, downward);
                        break;
                    }
                }
            }
        }
        if (ascending) {
            for (int i = data.rowFirst; i <= data.rowLast; ++i)
                EmitEdgePiece(shape, edge, i, forward, downward);
        } else {
            for (int i = data.rowLast; i >= data.rowFirst; --i)
                EmitEdgePiece(shape, edge, i, forward, downward);
        }
    }
    data.advancedTo = rowEnd - 1;
}

void Shape::EmitEdgePiece(Shape* shape, int edge, int target, bool forward, bool downward)
{
    EdgeSweepData& data = shape->edgeSweepData[edge];
    // Moves the edge on to the target and draws the piece in between. An edge with no current
    // point yet just takes the target as its beginning.
    const int from = data.current;
    data.current = target;
    if (from < 0)
        return;
    // The piece points the way of the input edge, unless forward is false. When both flags are
    // false the two reversals cancel out and it runs from the old point to the target.
    const int a = downward == forward ? from : target;
    const int b = downward == forward ? target : from;
    const int added = AppendEdge(a, b);
    // Without a new edge the points waiting for an answer stay on the input edge, and the next
    // piece takes them.
    if (added < 0)
        return;
    if (hasBackData && shape->hasBackData) {
        const EdgeBackData& source = shape->edgeBackData[edge];
        EdgeBackData& out = edgeBackData[added];
        out.pathId = source.pathId;
        out.piece = source.piece;
        const EdgeGeometry& g = shape->edgeGeometry[edge];
        if (g.length2 < 1e-5) {
            out.tStart = out.tEnd = source.tStart;
        } else {
            const PointSweepData& s = shape->pointSweepData[shape->edges[edge].start];
            auto param = [&](int p) {
                // Projects the output point onto the rounded edge and blends the source
                // parameters. Halfway along an edge that runs from 0.2 to 0.6 the result is 0.4.
                // It is worked out for a and b separately, so a reversed piece gets its two values
                // in the right order.
                double t = ((points[p].x - s.roundedX) * g.roundedDx + (points[p].y - s.roundedY) * g.roundedDy) *
                           g.inverseLength2;
                return source.tStart * (1 - t) + source.tEnd * t;
            };
            out.tStart = param(a);
            out.tEnd = param(b);
        }
    }
    // The points in this list named the input edge as the one to their left. They now learn the
    // index of the output edge that stands for it, and the list moves along with it, since
    // MergeEdgeInto may renumber that edge later.
    int list = data.firstAsking;
    edgeSweepData[added].firstAsking = list;
    for (int t = list; t >= 0; t = pointSweepData[t].nextAsking)
        pointSweepData[t].windingEdge = added;
    data.firstAsking = -1;
}

// ---------------------------------------------------------------- the sweep

int Shape::RunSweep(Shape* const* operands, int operandCount, int kind, bool isBoolean)
{
    // Sweeps one or two shapes from top to bottom into this one, with the vertices and crossings
    // of a row collected first and turned into edges by flush when the next row begins. Afterwards
    // duplicates are merged and windings computed. When it gives up with kSweepOverBudget it
    // leaves its working data in place, and the caller must run AbandonSweep.
    Shape* second = isBoolean ? operands[1] : nullptr;
    const bool skip = isBoolean;
    int totalEdges = 0;
    for (int k = 0; k < operandCount; ++k)
        totalEdges += operands[k]->EdgeCount();

    for (int k = 0; k < operandCount; ++k) {
        Shape* s = operands[k];
        s->SwitchPointSweepData(true);
        s->SwitchEdgeGeometry(true);
        s->SwitchEdgeSweepData(true);
    }
    sweepTree = std::make_unique<SweepTreeList>(totalEdges);
    sweepQueue = std::make_unique<SweepEventQueue>(totalEdges);
    SwitchPointSweepData(true);
    SwitchEdgeGeometry(true);
    SwitchEdgeSweepData(true);
    SwitchEdgeWinding(true);
    bool backData = true;
    for (int k = 0; k < operandCount; ++k)
        backData = backData && operands[k]->hasBackData;
    SwitchBackData(backData);
    for (int k = 0; k < operandCount; ++k) {
        Shape* s = operands[k];
        s->PreparePointsForSweep();
        s->PrepareEdgesForSweep();
        s->SortPointsByRoundedPosition();
    }
    changes.clear();
    rowHeadShape = nullptr;
    rowHeadEdge = -1;
    crossingsFound = 0;

    double lastY = 0;
    bool haveY = false;
    for (int k = 0; k < operandCount; ++k) {
        if (operands[k]->PointCount() == 0)
            continue;
        double y = operands[k]->pointSweepData[0].roundedY;
        if (!haveY || y < lastY)
            lastY = y;
        haveY = true;
    }
    // Starting above the topmost point makes that point open a new row. The flush this sets off
    // works on an empty row and leaves the point at index 0.
    lastY -= 1;
    int rowStart = 0;
    int next[2] = {0, 0};
    SweepTreeList& list = *sweepTree;
    SweepEventQueue& queue = *sweepQueue;

    auto flush = [&](int end, bool waiting) {
        // Finishes the row from rowStart up to end. The order matters: points are merged first,
        // then the ranges and changes that refer to them are renumbered, and only then can the
        // ranges be extended and the edges drawn.
        const int m = MergeRowPoints(rowStart, end);
        {
            Shape* s = rowHeadShape;
            int e = rowHeadEdge;
            while (s != nullptr && e >= 0) {
                EdgeSweepData& data = s->edgeSweepData[e];
                data.rowFirst = pointSweepData[data.rowFirst].newIndex;
                data.rowLast = pointSweepData[data.rowLast].newIndex;
                Shape* ns = data.rowNextShape;
                int ne = data.rowNextEdge;
                data.rowNextShape = nullptr;
                data.rowNextEdge = -1;
                s = ns;
                e = ne;
            }
        }
        for (SweepChange& change : changes) {
            change.point = pointSweepData[change.point].newIndex;
            if (change.kind == 2)
                continue;
            const ShapeEdge& edge = change.leftShape->edges[change.leftEdge];
            EdgeSweepData& data = change.leftShape->edgeSweepData[change.leftEdge];
            // Input points were sorted in sweep order, so the end with the lower index is the top.
            // An edge that begins at its top reaches the output at its start if the start is the
            // top, and at its end otherwise; for an ending edge it is the other way round.
            const bool startIsTop = edge.start < edge.end;
            if ((change.kind == 0) == startIsTop)
                data.startResult = change.point;
            else
                data.endResult = change.point;
        }
        ExtendRowRanges(m, rowStart);
        EmitRowEdges(m, rowStart, second, kind);
        // Each point that noted an input edge to its left is hung on that edge's list. This comes
        // after the row's own pieces have been drawn, so it is the next piece, drawn from a later
        // row, that answers.
        for (int t = rowStart; t < m; ++t) {
            PointSweepData& data = pointSweepData[t];
            if (data.windingShape == nullptr || data.windingEdge < 0)
                continue;
            EdgeSweepData& source = data.windingShape->edgeSweepData[data.windingEdge];
            data.nextAsking = source.firstAsking;
            source.firstAsking = t;
        }
        if (waiting) {
            // The first point of the new row was appended before this row was finished. If the row
            // shrank from 10 to 12 down to 10 and 11, that point moves from slot 13 to 12, which
            // becomes the new rowStart. Nothing refers to it by index yet, so the move is free.
            if (m < end) {
                points[m] = points[end];
                pointSweepData[m] = pointSweepData[end];
            }
            points.resize(m + 1);
        } else {
            points.resize(m);
        }
        rowStart = m;
        changes.clear();
        rowHeadShape = nullptr;
        rowHeadEdge = -1;
    };

    auto createPoint = [&](double x, double y) {
        // A point further down than the current row completes that row, and flush may move the
        // point, so the index to use is rowStart and not the one AppendPoint gave.
        int p = AppendPoint(x, y);
        if (y > lastY) {
            flush(p, true);
            p = rowStart;
            lastY = y;
        }
        return p;
    };

    auto visitPoint = [&](Shape* s, int u, int p) {
        // Handles an input vertex u that became output point p. Edges to points with lower indexes
        // end here and those to higher ones begin here. If both kinds exist, the last ending edge
        // hands its node on the sweep line to the last beginning one, which saves a search for the
        // position.
        int lastUpper = -1;
        int lastLower = -1;
        int lowerCount = 0;
        for (int e = s->points[u].firstEdge; e >= 0; e = NextAt(*s, e, u)) {
            int other = OtherEnd(*s, e, u);
            if (other < u)
                lastUpper = e;
            else if (other > u) {
                lastLower = e;
                ++lowerCount;
            }
        }
        const bool reuse = lowerCount > 0 && lastUpper >= 0 && s->edgeSweepData[lastUpper].node != nullptr;
        for (int e = s->points[u].firstEdge; e >= 0; e = NextAt(*s, e, u)) {
            if (OtherEnd(*s, e, u) >= u || (reuse && e == lastUpper))
                continue;
            SweepTree* node = s->edgeSweepData[e].node;
            if (node == nullptr)
                continue;
            RecordChange(p, rowStart, 1, s, e, nullptr, -1);
            s->edgeSweepData[e].node = nullptr;
            SweepTree* left = node->prev;
            SweepTree* right = node->next;
            node->RemoveFromLine(list, queue);
            // Removing a node brings its two neighbours together, and they may cross further down.
            // The test is left out if either of them also meets this vertex, since that edge is
            // about to be removed or replaced.
            if (left && right && !(left->shape == s && HasEndPoint(s, left->edge, u)) &&
                !(right->shape == s && HasEndPoint(s, right->edge, u))) {
                QueueCrossing(left, 1, skip);
            }
        }
        if (lastLower < 0)
            return;
        SweepTree* main = nullptr;
        if (!reuse) {
            main = list.AddNode(s, lastLower);
            if (main == nullptr)
                return;
            s->edgeSweepData[lastLower].node = main;
            main->InsertAtPoint(list, queue, this, p);
            // The edge to the left of the new one is remembered as the one that bounds the area
            // the point lies in. It is still an input edge; its output index follows when a piece
            // of it is drawn.
            pointSweepData[p].windingShape = main->prev ? main->prev->shape : nullptr;
            pointSweepData[p].windingEdge = main->prev ? main->prev->edge : -1;
        } else {
            main = s->edgeSweepData[lastUpper].node;
            RecordChange(p, rowStart, 1, s, lastUpper, nullptr, -1);
            s->edgeSweepData[lastUpper].node = nullptr;
            // Crossings foretold for the old edge mean nothing for the new one, so they go before
            // the node changes its edge. Both sides are tested afresh below.
            main->DropEvents(queue);
            main->Retarget(s, lastLower);
            s->edgeSweepData[lastLower].node = main;
        }
        QueueCrossing(main, 1, skip);
        QueueCrossing(main, 0, skip);
        s->edgeSweepData[lastLower].current = p;
        RecordChange(p, rowStart, 0, s, lastLower, nullptr, -1);
        for (int e = s->points[u].firstEdge; e >= 0; e = NextAt(*s, e, u)) {
            if (OtherEnd(*s, e, u) <= u || e == lastLower)
                continue;
            SweepTree* node = list.AddNode(s, e);
            if (node == nullptr)
                continue;
            s->edgeSweepData[e].node = node;
            // The other beginning edges share the point with main, so they are placed next to it
            // instead of being searched for along the whole line.
            node->InsertBeside(list, queue, main, u);
            PointSweepData& pd = pointSweepData[p];
            if (pd.windingShape == nullptr && pd.windingEdge < 0 && node->prev) {
                pd.windingShape = node->prev->shape;
                pd.windingEdge = node->prev->edge;
            }
            QueueCrossing(node, 1, skip);
            QueueCrossing(node, 0, skip);
            s->edgeSweepData[e].current = p;
            RecordChange(p, rowStart, 0, s, e, nullptr, -1);
        }
    };

    for (long long step = 0;; ++step) {
        // The stop flag is read once in 4096 steps, which is often enough to end a long sweep
        // without slowing each step.
        if ((step & 4095) == 0 && stop != nullptr && stop->load(std::memory_order_relaxed))
            return kSweepOverBudget;
        int candidate = -1;
        for (int k = 0; k < operandCount; ++k) {
            Shape* s = operands[k];
            if (next[k] >= s->PointCount())
                continue;
            if (candidate < 0) {
                candidate = k;
                continue;
            }
            const PointSweepData& a = s->pointSweepData[next[k]];
            const PointSweepData& b = operands[candidate]->pointSweepData[next[candidate]];
            // Of two operands the vertex higher up goes first, then the one further left. In a
            // full tie the later operand wins.
            if (a.roundedY < b.roundedY || (a.roundedY == b.roundedY && a.roundedX <= b.roundedX))
                candidate = k;
        }
        SweepTree* left = nullptr;
        SweepTree* right = nullptr;
        double ex = 0, ey = 0;
        const bool haveEvent = queue.Peek(left, right, ex, ey);
        if (candidate < 0 && !haveEvent)
            break;
        bool takeEvent = haveEvent && candidate < 0;
        if (haveEvent && !takeEvent) {
            const PointSweepData& c = operands[candidate]->pointSweepData[next[candidate]];
            // A crossing goes before the vertex if it lies higher, or to the left in the same row,
            // or if the vertex still has crossings pending on it. At the same position with none
            // pending, the vertex goes first.
            takeEvent = c.pending > 0 || c.roundedY > ey || (c.roundedY == ey && c.roundedX > ex);
        }
        if (takeEvent) {
            if (++crossingsFound > crossingLimit)
                return kSweepOverBudget;
            queue.Pop(left, right, ex, ey);
            // Rounding may put a crossing a hair above the current row; it
            // belongs to that row rather than reopening an earlier one.
            const double y = std::max(RoundToGrid(ey), lastY);
            const int p = createPoint(RoundToGrid(ex), y);
            // The exchange gives each of the two edges a new outer neighbour, so the crossings
            // foretold with the old ones are dropped first and the outer sides tested again
            // afterwards. The pair itself has just crossed and is not tested again.
            left->DropEvent(queue, 0);
            right->DropEvent(queue, 1);
            RecordChange(p, rowStart, 2, left->shape, left->edge, right->shape, right->edge);
            left->ExchangeWithRightNeighbour();
            QueueCrossing(left, 0, skip);
            QueueCrossing(right, 1, skip);
            continue;
        }
        Shape* s = operands[candidate];
        const int u = next[candidate]++;
        // A vertex without edges leaves no point in the output.
        if (s->points[u].firstEdge < 0)
            continue;
        const PointSweepData& rounded = s->pointSweepData[u];
        const int p = createPoint(rounded.roundedX, rounded.roundedY);
        visitPoint(s, u, p);
    }
    flush(PointCount(), false);

    // A winding request left on an input edge never reached an output edge;
    // it must not be read as an output edge index.
    for (int k = 0; k < operandCount; ++k) {
        Shape* s = operands[k];
        for (int e = 0; e < s->EdgeCount(); ++e) {
            for (int t = s->edgeSweepData[e].firstAsking; t >= 0; t = pointSweepData[t].nextAsking) {
                pointSweepData[t].windingEdge = -1;
            }
            s->edgeSweepData[e].firstAsking = -1;
        }
    }

    MergeDuplicateEdges();
    for (ShapePoint& point : points)
        point.degreeBeforeCleanUp = point.inDegree + point.outDegree;
    edgesChanged = true;
    ComputeWindings();
    return 0;
}

namespace {

// For a clean-up, `rule` is a FillRule, or kFillPositive with a threshold:
// an area is filled where its winding number is at least `threshold`.
void ApplyKeepRule(Shape& out, int rule, bool isBoolean, int threshold = 1)
{
    // Keeps an edge only if exactly one of its sides is filled, and turns it so that the filled
    // side is on its left. Under the even-odd rule windings of 3 and 2 become 1 and 0, and the
    // edge stays; 3 and 1 both become 1, and it goes. An edge whose merged weight is 0 has equal
    // windings and always goes.
    for (int i = 0; i < out.EdgeCount();) {
        EdgeWinding& w = out.edgeWinding[i];
        int left = w.leftWinding;
        int right = w.rightWinding;
        bool keep;
        bool reverse;
        if (!isBoolean) {
            if (rule == kFillEvenOdd) {
                left = std::abs(left % 2);
                right = std::abs(right % 2);
                w.leftWinding = left;
                w.rightWinding = right;
                keep = (left == 1) != (right == 1);
                reverse = left == 0;
            } else if (rule == kFillPositive) {
                // With a threshold of 3, an edge between 3 and 2 is kept while one between 2 and 1
                // is dropped.
                keep = (left >= threshold) != (right >= threshold);
                reverse = left < threshold;
            } else {
                keep = (left != 0) != (right != 0);
                reverse = left == 0;
            }
        } else {
            // With the second operand drawn backwards, the area of the first alone counts 1, that
            // of the second alone -1 and the overlap 0. A difference keeps just the 1. An
            // exclusion drops the sign, so that -1 is filled as well. In an intersection nothing
            // is reversed and the overlap counts 2.
            if (rule == kBoolExclusion) {
                left = std::abs(left);
                right = std::abs(right);
                w.leftWinding = left;
                w.rightWinding = right;
            }
            const int least = rule == kBoolIntersection ? 2 : 1;
            keep = (left >= least) != (right >= least);
            reverse = left < least;
        }
        if (keep) {
            if (reverse)
                out.Reverse(i);
            out.edgeGeometry[i].weight = 1;
            ++i;
        } else {
            out.edgeGeometry[i].weight = 0;
            // The index stays where it is, because slot i now holds an edge that has not been
            // judged yet, or the list has come to its end.
            out.RemoveEdge(i);
        }
    }
}

bool UsableSize(const Shape* s)
{
    return s->EdgeCount() <= kMaxShapeEdges && s->PointCount() <= kMaxShapePoints && s->AllFinite();
}

}  // namespace

void Shape::AbandonSweep(Shape* const* operands, int operandCount)
{
    // Leaves this shape empty but usable after a sweep that was given up. The tree and the queue
    // go first, while the shapes they refer to still have their sweep data.
    sweepTree.reset();
    sweepQueue.reset();
    changes.clear();
    rowHeadShape = nullptr;
    rowHeadEdge = -1;
    SwitchEdgeGeometry(false);
    SwitchEdgeSweepData(false);
    SwitchEdgeWinding(false);
    for (int k = 0; k < operandCount; ++k) {
        operands[k]->SwitchEdgeGeometry(false);
        operands[k]->SwitchEdgeSweepData(false);
        // Events still queued have left counts on the input's points; the
        // next sweep must prepare them afresh.
        operands[k]->roundedValid = false;
    }
    points.clear();
    edges.clear();
    shapeType = 1;
}

int Shape::BuildFromGraph(Shape* input, int rule) { return SweepGraph(input, rule, 1); }

int Shape::SweepGraph(Shape* input, int rule, int threshold)
{
    // Cleans one graph under a fill rule. The result is 0 on success, 5 for input that cannot be
    // used, 4 if the outcome does not close, and kSweepOverBudget if the sweep was stopped. A
    // graph with fewer than two points or edges encloses nothing and gives an empty shape with 0.
    ClearGraph(0, 0);
    if (input == nullptr || input == this)
        return 5;
    if (input->PointCount() < 2 || input->EdgeCount() < 2)
        return 0;
    if (!input->IsEulerian())
        return 5;
    if (!UsableSize(input))
        return 5;
    Shape* operands[1] = {input};
    // The kind passed here has no effect: there is no second operand, so AdvanceEdge draws the
    // edges forwards without looking at it.
    if (RunSweep(operands, 1, 0, false) != 0) {
        AbandonSweep(operands, 1);
        return kSweepOverBudget;
    }
    ApplyKeepRule(*this, rule, false, threshold);
    sweepTree.reset();
    sweepQueue.reset();
    SwitchEdgeGeometry(false);
    SwitchEdgeSweepData(false);
    SwitchEdgeWinding(false);
    input->SwitchEdgeGeometry(false);
    input->SwitchEdgeSweepData(false);
    // A graph whose contours do not close would be written out as a wrong
    // shape; the caller must hear of it rather than take it as the result.
    if (!IsEulerian()) {
        points.clear();
        edges.clear();
        return 4;
    }
    shapeType = 1;
    return 0;
}

int Shape::BuildFromCover(const Shape* const* shapes, int count, int rule)
{
    ClearGraph(0, 0);
    if (count < 0 || (count > 0 && shapes == nullptr) || rule < kCoverAny || rule > kCoverAll)
        return 5;
    // Added up in a wider type, so that the sum over many shapes can be held against the limits
    // below before it is narrowed to int.
    long long pointTotal = 0, edgeTotal = 0;
    int covering = 0;
    for (int k = 0; k < count; ++k) {
        const Shape* s = shapes[k];
        if (s == this)
            return 5;
        if (s == nullptr || s->EdgeCount() < 2)
            continue;
        if (s->shapeType != 1 || !UsableSize(s))
            return 5;
        pointTotal += s->PointCount();
        edgeTotal += s->EdgeCount();
        ++covering;
    }
    // Where all must lie, one that covers nothing leaves nothing.
    if (covering == 0 || (rule == kCoverAll && covering < count))
        return 0;
    if (pointTotal > kMaxShapePoints || edgeTotal > kMaxShapeEdges)
        return 5;
    // Each clean shape has winding 1 inside and 0 outside, so in the union
    // of their edges the winding number counts the shapes over a point.
    Shape graph;
    graph.ClearGraph(static_cast<int>(pointTotal), static_cast<int>(edgeTotal));
    graph.points.reserve(static_cast<std::size_t>(pointTotal));
    graph.edges.reserve(static_cast<std::size_t>(edgeTotal));
    for (int k = 0; k < count; ++k) {
        const Shape* s = shapes[k];
        if (s == nullptr || s->EdgeCount() < 2)
            continue;
        // Points are appended in their old order, so adding base to an index of the source gives
        // its index in the common graph.
        const int base = graph.PointCount();
        for (const ShapePoint& p : s->points)
            graph.AppendPoint(p.x, p.y);
        for (const ShapeEdge& e : s->edges)
            graph.AppendEdge(base + e.start, base + e.end);
    }
    if (rule == kCoverOdd)
        return SweepGraph(&graph, kFillEvenOdd, 1);
    // With three shapes, an area under two of them has winding 2. kCoverAll asks for 3 and drops
    // it, kCoverAny asks for 1 and keeps it, and kCoverOdd above drops it as even.
    return SweepGraph(&graph, kFillPositive, rule == kCoverAll ? covering : 1);
}

int Shape::Boolean(Shape* first, Shape* second, int kind)
{
    // The three shapes must be distinct: the sweep keeps its working data inside each operand and
    // writes its result here. The test comes before ClearGraph, so a refused call of this sort
    // leaves the old contents alone.
    if (first == nullptr || second == nullptr || first == second || first == this || second == this)
        return 5;
    ClearGraph(0, 0);
    if (first->PointCount() < 2 || first->EdgeCount() < 2 || second->PointCount() < 2 || second->EdgeCount() < 2) {
        return 0;
    }
    if (first->shapeType != 1 || second->shapeType != 1)
        return 5;
    if (!UsableSize(first) || !UsableSize(second) || first->EdgeCount() + second->EdgeCount() > kMaxShapeEdges) {
        return 5;
    }
    if (kind < kBoolUnion || kind > kBoolExclusion)
        return 5;
    Shape* operands[2] = {first, second};
    if (RunSweep(operands, 2, kind, true) != 0) {
        AbandonSweep(operands, 2);
        return kSweepOverBudget;
    }
    ApplyKeepRule(*this, kind, true);
    sweepTree.reset();
    sweepQueue.reset();
    SwitchEdgeGeometry(false);
    SwitchEdgeSweepData(false);
    SwitchEdgeWinding(false);
    for (Shape* s : operands) {
        s->SwitchEdgeGeometry(false);
        s->SwitchEdgeSweepData(false);
    }
    if (IsEulerian()) {
        shapeType = 1;
        return 0;
    }
    points.clear();
    edges.clear();
    return 4;
}

// ---------------------------------------------------------------- duplicates and windings

void Shape::MergeEdgeInto(int e, int c, int& watchA, int& watchB)
{
    // Folds edge e into edge c, which joins the same two points, and deletes e. The weight is
    // added if both run the same way and subtracted if not, so two opposite edges of weight 1
    // leave a 0. Points waiting on e are told to look at c, and the two lists are joined.
    EdgeGeometry& ge = edgeGeometry[e];
    EdgeGeometry& gc = edgeGeometry[c];
    gc.weight += edges[c].start == edges[e].start ? ge.weight : -ge.weight;
    ge.weight = 0;
    int list = edgeSweepData[e].firstAsking;
    if (list >= 0) {
        int tail = -1;
        for (int t = list; t >= 0; t = pointSweepData[t].nextAsking) {
            pointSweepData[t].windingEdge = c;
            tail = t;
        }
        (void)tail;
        int& head = edgeSweepData[c].firstAsking;
        if (head < 0) {
            head = list;
        } else {
            int t = head;
            while (pointSweepData[t].nextAsking >= 0)
                t = pointSweepData[t].nextAsking;
            pointSweepData[t].nextAsking = list;
        }
        edgeSweepData[e].firstAsking = -1;
    }
    UnlinkEdgeStart(e);
    UnlinkEdgeEnd(e);
    const int last = EdgeCount() - 1;
    if (e != last) {
        // The last edge is about to move into the slot of e, so the points that wait on it must
        // follow its new index.
        for (int t = edgeSweepData[last].firstAsking; t >= 0; t = pointSweepData[t].nextAsking) {
            pointSweepData[t].windingEdge = e;
        }
        ExchangeEdges(e, last);
        // The caller walks the lists while edges change place. If it holds the index of the last
        // edge, that index becomes e: with 8 edges and e = 3, a held 7 turns into 3.
        if (watchA == last)
            watchA = e;
        if (watchB == last)
            watchB = e;
    }
    edges.pop_back();
    edgesChanged = true;
}

void Shape::MergeDuplicateEdges()
{
    for (int p = 0; p < PointCount(); ++p) {
        if (points[p].TotalDegree() == 2) {
            // With two edges at the point, the first and the last are the whole list, and one
            // comparison settles it.
            int a = points[p].firstEdge;
            int b = points[p].lastEdge;
            if (a != b && OtherEnd(*this, a, p) == OtherEnd(*this, b, p)) {
                int none = -1;
                MergeEdgeInto(b, a, none, none);
            }
            continue;
        }
        for (int c = points[p].firstEdge; c >= 0;) {
            const int other = OtherEnd(*this, c, p);
            for (int x = points[p].firstEdge; x >= 0;) {
                // Read before the merge, because afterwards x is gone. MergeEdgeInto corrects both
                // c and nx if one of them was the edge that moved.
                int nx = NextAt(*this, x, p);
                if (x != c && OtherEnd(*this, x, p) == other)
                    MergeEdgeInto(x, c, c, nx);
                x = nx;
            }
            c = NextAt(*this, c, p);
        }
    }
    for (int e = 0; e < EdgeCount(); ++e) {
        // An edge outweighed by opposite duplicates ends up below zero: a weight of 1 with two
        // opposite edges gives -1. Such an edge is turned round.
        if (edgeGeometry[e].weight < 0)
            Reverse(e);
    }
}

namespace {

// Winding numbers just above a row and left of a point, counted from the
// output graph itself: the sum of the signed weights of the edges that cross
// the row line from above, west of the point. Edges are taken in order of
// their top so that each row sees only the edges alive across it.
class RowWindings {
public:
    explicit RowWindings(const Shape& shape) : m_shape(shape)
    {
        const int n = shape.EdgeCount();
        // Sorted by a copy of each top beside its edge: a comparison that
        // looked both ends up would cost more than the rest of the walk.
        std::vector<std::pair<double, int>> tops;
        tops.reserve(n);
        for (int e = 0; e < n; ++e) {
            const Point a = shape.PointAt(shape.edges[e].start);
            const Point b = shape.PointAt(shape.edges[e].end);
            // A horizontal edge never crosses a row line, and an edge of weight 0 does not change
            // the winding, so neither is counted.
            if (a.y != b.y && shape.edgeGeometry[e].weight != 0)
                tops.emplace_back(std::min(a.y, b.y), e);
        }
        std::sort(tops.begin(), tops.end());
        m_byTop.reserve(tops.size());
        for (const auto& [top, e] : tops)
            m_byTop.push_back(e);
    }

    int At(int point)
    {
        // The rows asked for must not go back up, because Load only ever moves forward through the
        // edges. Points numbered in sweep order satisfy this. Within a row the crossings are kept,
        // so several points cost one Load and a bisection each. The sum stored with the last
        // crossing to the west is the answer.
        const Point t = m_shape.PointAt(point);
        if (!m_haveRow || t.y != m_rowY)
            Load(t.y);
        // Crossings west of t: those with x below t.x, found by bisection on
        // the sorted crossings, each compared exactly against t.
        std::size_t lo = 0;
        std::size_t hi = m_crossings.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (WestOf(m_crossings[mid].edge, t))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo == 0 ? 0 : m_crossings[lo - 1].sum;
    }

private:
    struct Crossing {
        double x;
        int edge;
        int sum;
    };

    double Top(int e) const
    {
        return std::min(m_shape.PointAt(m_shape.edges[e].start).y, m_shape.PointAt(m_shape.edges[e].end).y);
    }
    double Bottom(int e) const
    {
        return std::max(m_shape.PointAt(m_shape.edges[e].start).y, m_shape.PointAt(m_shape.edges[e].end).y);
    }

    // Whether the edge crosses the row line strictly west of t. The points lie
    // on the rounding grid, so the products below are exact.
    bool WestOf(int e, Point t) const
    {
        Point a = m_shape.PointAt(m_shape.edges[e].start);
        Point b = m_shape.PointAt(m_shape.edges[e].end);
        if (a.y > b.y)
            std::swap(a, b);
        // Since b lies below a, multiplying out the division keeps the direction of the
        // comparison. For an edge from (0, 0) to (4, 8) and t = (3, 4) it compares 16 with 24, so
        // the edge, at x = 2 in that row, is west. An edge that meets t itself is not.
        return (t.y - a.y) * (b.x - a.x) < (t.x - a.x) * (b.y - a.y);
    }

    void Load(double y)
    {
        m_haveRow = true;
        m_rowY = y;
        // Edges with their top above y and their bottom at y or below are the ones present just
        // above the row. One that ends in the row therefore counts, and one that begins there does
        // not.
        while (m_nextTop < m_byTop.size() && Top(m_byTop[m_nextTop]) < y)
            m_alive.push_back(m_byTop[m_nextTop++]);
        std::erase_if(m_alive, [&](int e) { return Bottom(e) < y; });
        m_crossings.clear();
        for (int e : m_alive) {
            Point a = m_shape.PointAt(m_shape.edges[e].start);
            Point b = m_shape.PointAt(m_shape.edges[e].end);
            const int weight = m_shape.edgeGeometry[e].weight;
            // Facing down the screen, an edge has its left side to the east, so stepping over it
            // eastwards adds its weight, and stepping over an upward edge takes it away. With a
            // downward edge at x = 0 and an upward one at x = 10, both of weight 1, the sums are 1
            // and 0.
            const int signedWeight = a.y < b.y ? weight : -weight;
            if (a.y > b.y)
                std::swap(a, b);
            const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            m_crossings.push_back({x, e, signedWeight});
        }
        std::sort(m_crossings.begin(), m_crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int sum = 0;
        for (Crossing& c : m_crossings) {
            // Turns each crossing's own weight into the running total up to and including it,
            // which is what At reads.
            sum += c.sum;
            c.sum = sum;
        }
    }

    const Shape& m_shape;
    std::vector<int> m_byTop;
    std::vector<int> m_alive;
    std::vector<Crossing> m_crossings;
    std::size_t m_nextTop = 0;
    double m_rowY = 0;
    bool m_haveRow = false;
};

}  // namespace

void Shape::ComputeWindings()
{
    // Gives both sides of each edge a winding number. For each connected part it takes one number
    // from RowWindings and spreads it from edge to edge through the shared points, with a walk
    // that goes deep first and uses prevEdge as its stack. The lists must be sorted by angle,
    // since the walk relies on neighbours in a list having the same area between them.
    for (int e = 0; e < EdgeCount(); ++e) {
        EdgeWinding& w = edgeWinding[e];
        w.visited = 0;
        w.nextEdge = w.prevEdge = -1;
    }
    SortIncidenceLists();
    RowWindings rowWindings(*this);
    for (int i = 0; i < PointCount(); ++i) {
        const int d = points[i].firstEdge;
        if (d < 0 || edgeWinding[d].visited)
            continue;
        // The first point of a component sees, west of it and just above,
        // the region that holds the whole component's outside. Counting the
        // edges that cross into that region does not depend on how the sweep
        // happened to cut and attach pieces in the same row.
        int winding = rowWindings.At(i);
        if (points[i].TotalDegree() == 1 && edges[d].end == i) {
            if (edgeGeometry[d].weight != 0)
                pointSweepData[edges[d].start].windingEdge = pointSweepData[i].windingEdge;
            else
                Reverse(d);
        }
        // The outer area lies to the left of d if d leaves the point and to its right if d
        // arrives. An arriving edge of weight 1 with 0 outside thus gets 1 on the left and 0 on
        // the right.
        if (edges[d].end == i)
            winding += edgeGeometry[d].weight;
        edgeWinding[d].leftWinding = winding;
        edgeWinding[d].rightWinding = winding - edgeGeometry[d].weight;
        edgeWinding[d].visited = 1;
        edgeWinding[d].prevEdge = edgeWinding[d].nextEdge = -1;

        int f = d;
        int pivot = edges[d].end;
        for (;;) {
            int g = -1;
            // Goes round the pivot from f, over edges already numbered, to the first one that is
            // not. h is left on the edge just before it, so h and g bound the same area. The step
            // limit and the test for f end the search after one full circle.
            int h = f;
            const int limit = points[pivot].TotalDegree() + 1;
            for (int steps = 0; steps < limit; ++steps) {
                int x = PrevAt(*this, h, pivot);
                if (x < 0)
                    x = points[pivot].lastEdge;
                if (x < 0 || x == f)
                    break;
                if (!edgeWinding[x].visited) {
                    g = x;
                    break;
                }
                h = x;
            }
            if (g >= 0) {
                // Takes the number of the area between h and g from the side of h that faces it.
                // If h arrives with 0 on its right and g leaves with weight 1, g gets 0 on its
                // right and 1 on its left.
                const int v = pivot == edges[h].end ? edgeWinding[h].rightWinding : edgeWinding[h].leftWinding;
                const int weight = edgeGeometry[g].weight;
                if (pivot == edges[g].start) {
                    edgeWinding[g].rightWinding = v;
                    edgeWinding[g].leftWinding = v + weight;
                } else {
                    edgeWinding[g].leftWinding = v;
                    edgeWinding[g].rightWinding = v - weight;
                }
                edgeWinding[g].visited = 1;
                edgeWinding[g].prevEdge = f;
                edgeWinding[f].nextEdge = g;
                f = g;
                pivot = OtherEnd(*this, g, pivot);
                continue;
            }
            // Nothing is left at this point, so the walk goes back one edge. The pivot returns to
            // the end that f shares with the edge it was reached from, where other edges may still
            // be waiting. The first edge has no predecessor, which ends the walk.
            const int back = edgeWinding[f].prevEdge;
            if (back < 0)
                break;
            pivot = OtherEnd(*this, f, pivot);
            f = back;
        }
    }
}

}  // namespace livarot
