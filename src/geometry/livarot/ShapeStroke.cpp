// Strokes of polylines into raw polygon graphs, the join and cap geometry
// they share with the offset, and the offset itself.
#include <cmath>

#include "geometry/livarot/ArcGeometry.h"
#include "geometry/livarot/Shape.h"

namespace livarot {

namespace {

// A vector shorter than 1e-7 gives the zero vector rather than a division by almost nothing. The
// joins below then see a cross and a dot product of zero and take the corner for a reversal, not
// for a straight run.
Point Unit(Point v)
{
    const double length = std::hypot(v.x, v.y);
    if (length < 1e-7)
        return {};
    return v / length;
}

// Left normal on a y-down screen.
Point LeftNormal(Point d) { return {d.y, -d.x}; }

double Distance2(Point a, Point b) { return Dot(a - b, a - b); }

}  // namespace

// ---------------------------------------------------------------- caps, joins, arcs

void Shape::AddArc(int a, int b, Point startPosition, Point endPosition, Point startRadial, Point endRadial,
                   Point center, double w)
{
    // Lays a chain of edges from a to b on a circle about center. The radius comes from
    // startPosition; the two radials only decide how far and which way to turn. A width under 0.5,
    // or a squared chord under twice the width, gets one straight edge: at w = 10 that is a chord
    // shorter than about 4.47.
    const float wf = static_cast<float>(w);
    if (wf < 0.5f || Distance2(startPosition, endPosition) / wf < 2) {
        AppendEdge(a, b);
        return;
    }
    const double dot = Dot(startRadial, endRadial);
    const double angle = dot <= -1 ? kPi : (dot >= 1 ? 0.0 : std::acos(dot));
    bool counterClockwise;
    double total = angle;
    // Exact opposites have no shorter way round, and the test in the other branch would come out
    // as zero. They always turn counter-clockwise. A round cap facing (1, 0) starts at radial (0,
    // 1), and a quarter turn that way gives (1, 0), so the cap bulges forwards.
    if (startRadial.x == -endRadial.x && startRadial.y == -endRadial.y) {
        total = kPi;
        counterClockwise = true;
    } else {
        counterClockwise = startRadial.y * endRadial.x - startRadial.x * endRadial.y > 0;
    }
    // The wider the stroke, the smaller the angle between points. At w = 10 the step is 0.52, so a
    // half circle gets 6 inner points and the last edge to b covers the remaining 0.02. With a
    // count of 0 that last edge is the whole arc.
    const double step = 10.0 / (wf + 10.0) + 0.02;
    const int count = static_cast<int>(std::floor(total / step));
    const Point radius = startPosition - center;
    int previous = a;
    for (int k = 1; k <= count; ++k) {
        const double turn = (counterClockwise ? -1.0 : 1.0) * step * k;
        const double c = std::cos(turn), s = std::sin(turn);
        const Point p = center + Point{radius.x * c - radius.y * s, radius.x * s + radius.y * c};
        const int index = AppendPoint(p);
        AppendEdge(previous, index);
        previous = index;
    }
    AppendEdge(previous, b);
}

SidePair Shape::AddStrokeCap(double w, int cap, Point point, Point direction)
{
    // The direction points out of the stroke. The cap's edges run from the right point round the
    // front to the left one, which continues a right side drawn forwards into a left side drawn
    // back. The returned pair is where those sides attach.
    const Point n = LeftNormal(direction);
    const Point l = point + w * n;
    const Point r = point - w * n;
    if (cap == kCapSquare) {
        const int f1 = AppendPoint(point + w * direction + w * n);
        const int f2 = AppendPoint(point + w * direction - w * n);
        const int li = AppendPoint(l);
        const int ri = AppendPoint(r);
        AppendEdge(ri, f2);
        AppendEdge(f2, f1);
        AppendEdge(f1, li);
        return {li, ri};
    }
    const int li = AppendPoint(l);
    const int ri = AppendPoint(r);
    if (cap == kCapRound)
        AddArc(ri, li, r, l, -n, n, point, w);
    else
        AppendEdge(ri, li);
    return {li, ri};
}

StrokeJoinPairs Shape::AddStrokeJoin(double w, int join, Point p, Point dirIn, Point dirOut, double miterLimit)
{
    // Returns where the sides of the incoming segment end and where those of the outgoing one
    // begin, with edges between them that take the left side backwards and the right side
    // forwards. With y pointing down, a positive c is a turn to the right, so the left side is the
    // outer one.
    const Point nIn = LeftNormal(dirIn);
    const Point nOut = LeftNormal(dirOut);
    const double c = Cross(dirIn, dirOut);
    if (std::fabs(c) < 1e-4 && Dot(dirIn, dirOut) > 0.9999) {
        const int l = AppendPoint(p + w * nIn);
        const int r = AppendPoint(p - w * nIn);
        return {{l, r}, {l, r}};
    }
    if (std::fabs(c) < 1e-4) {
        const Point pa = p + w * nIn, pb = p - w * nIn;
        const int a = AppendPoint(pa);
        const int b = AppendPoint(pb);
        if (join == kJoinRound)
            AddArc(b, a, pb, pa, -nIn, nIn, p, w);
        else
            AppendEdge(b, a);
        // When the path doubles back, the incoming left is the outgoing right, hence the swapped
        // pair below. Two side edges will leave a and two will arrive at b, so two edges from b to
        // a are needed to keep both points balanced.
        AppendEdge(b, a);
        return {{a, b}, {b, a}};
    }
    const int centre = AppendPoint(p);
    const Point le = p + w * nIn, ls = p + w * nOut;
    const Point re = p - w * nIn, rs = p - w * nOut;
    const int leI = AppendPoint(le);
    const int lsI = AppendPoint(ls);
    const int reI = AppendPoint(re);
    const int rsI = AppendPoint(rs);
    if (c > 0) {
        AppendEdge(reI, centre);
        AppendEdge(centre, rsI);
        if (join == kJoinMiter) {
            // Here m points to the inner side, so t is negative and the tip falls outside. Turning
            // from (1, 0) to (0, 1) at the origin with w = 10 gives t = -14.14 and the tip (10,
            // -10). The limit is a length held against 14.14, not a ratio; a smaller one gives a
            // bevel.
            const Point m = Unit(dirOut - dirIn);
            const double t = w / Dot(m, nOut);
            if (miterLimit > std::fabs(t)) {
                const int tip = AppendPoint(p + t * m);
                AppendEdge(lsI, tip);
                AppendEdge(tip, leI);
            } else {
                AppendEdge(lsI, leI);
            }
        } else if (join == kJoinRound) {
            AddArc(lsI, leI, ls, le, nOut, nIn, p, w);
        } else {
            AppendEdge(lsI, leI);
        }
    } else {
        AppendEdge(lsI, centre);
        AppendEdge(centre, leI);
        if (join == kJoinMiter) {
            const Point m = Unit(dirIn - dirOut);
            const double t = w / Dot(m, nOut);
            if (miterLimit > std::fabs(t)) {
                const int tip = AppendPoint(p - t * m);
                AppendEdge(reI, tip);
                AppendEdge(tip, rsI);
            } else {
                AppendEdge(reI, rsI);
            }
        } else if (join == kJoinRound) {
            AddArc(reI, rsI, re, rs, -nIn, -nOut, p, w);
        } else {
            AppendEdge(reI, rsI);
        }
    }
    return {{leI, reI}, {lsI, rsI}};
}

void Shape::AddEdgeWithBackData(int a, int b, const JoinBackData& backData)
{
    // Both ends get the same t because a join grows out of a single vertex of the source. A
    // negative index means that there is no new edge to write to.
    const int e = AppendEdge(a, b);
    if (e >= 0 && hasBackData)
        edgeBackData[e] = {backData.pathId, backData.piece, backData.t, backData.t};
}

OffsetJoinPoints Shape::AddOutsideJoin(double d, int join, Point p, Point dirIn, Point dirOut, double miterLimit,
                                       const JoinBackData& backData, double, double)
{
    // Works at distance d on the right of the edges, which is the outside of a clean shape, as its
    // filled side is on the left. q ends the offset of the incoming edge, r starts that of the
    // outgoing one, and the edges run from q to r.
    const Point nIn = LeftNormal(dirIn);
    const Point nOut = LeftNormal(dirOut);
    const double c = Cross(dirIn, dirOut);
    if (std::fabs(c) < 1e-4 && Dot(dirIn, dirOut) > 0.9999) {
        const int q = AppendPoint(p - d * nIn);
        return {q, q};
    }
    const Point qp = p - d * nIn;
    const Point rp = std::fabs(c) < 1e-4 ? p + d * nIn : p - d * nOut;
    const int q = AppendPoint(qp);
    const int r = AppendPoint(rp);
    // On a right turn or a reversal a straight edge is enough, whatever the join. Only a left turn
    // opens a gap on this side that the join style has to fill.
    if (c > -1e-4) {
        AddEdgeWithBackData(q, r, backData);
        return {q, r};
    }
    if (join == kJoinMiter) {
        const Point b = Unit(nIn + nOut);
        // h is the cosine of half the turn. The sharp tip lies d / h from p, and the straight line
        // from q to r crosses the bisector at h * d. At a square corner with d = 10 these are
        // 14.14 and 7.07. Raising m to at least 7.07 keeps the cut from falling inside that line.
        const double h = Dot(b, nOut);
        const double m = std::max(miterLimit, h * d);
        if (m >= d / h) {
            const int tip = AppendPoint(p - (d / h) * b);
            AddEdgeWithBackData(q, tip, backData);
            AddEdgeWithBackData(tip, r, backData);
        } else {
            // The miter is cut square at distance m from p, and k is half the width of the cut. In
            // the square corner above a limit of 10 gives k = 4.14; at the lower bound of 7.07 the
            // cut would meet q and r themselves.
            const double k = (d / h - m) * h / Dot(b, dirOut);
            const Point perp{b.y, -b.x};
            Point c1 = p - m * b - k * perp;
            Point c2 = p - m * b + k * perp;
            if (Distance2(c1, qp) > Distance2(c2, qp))
                std::swap(c1, c2);
            const int i1 = AppendPoint(c1);
            const int i2 = AppendPoint(c2);
            AddEdgeWithBackData(q, i1, backData);
            AddEdgeWithBackData(i1, i2, backData);
            AddEdgeWithBackData(i2, r, backData);
        }
    } else if (join == kJoinRound) {
        AddArc(q, r, qp, rp, -nIn, -nOut, p, d);
    } else {
        AddEdgeWithBackData(q, r, backData);
    }
    return {q, r};
}

OffsetJoinPoints Shape::AddInsideJoin(double d, int join, Point p, Point dirIn, Point dirOut, double miterLimit,
                                      const JoinBackData& backData, double, double)
{
    // The mirror image of AddOutsideJoin, on the left of the edges. Its edges run from r to q,
    // against the contour, because Offset turns them round once the joins are built.
    const Point nIn = LeftNormal(dirIn);
    const Point nOut = LeftNormal(dirOut);
    const double c = Cross(dirIn, dirOut);
    if (std::fabs(c) < 1e-4 && Dot(dirIn, dirOut) > 0.9999) {
        const int q = AppendPoint(p + d * nIn);
        return {q, q};
    }
    const Point qp = p + d * nIn;
    const Point rp = std::fabs(c) < 1e-4 ? p - d * nIn : p + d * nOut;
    const int q = AppendPoint(qp);
    const int r = AppendPoint(rp);
    if (c < 1e-4) {
        AddEdgeWithBackData(r, q, backData);
        return {q, r};
    }
    if (join == kJoinMiter) {
        const Point b = Unit(nIn + nOut);
        const double h = Dot(b, nOut);
        const double m = std::max(miterLimit, h * d);
        if (m >= d / h) {
            const int tip = AppendPoint(p + (d / h) * b);
            AddEdgeWithBackData(r, tip, backData);
            AddEdgeWithBackData(tip, q, backData);
        } else {
            const double k = (d / h - m) * h / Dot(b, dirOut);
            const Point perp{b.y, -b.x};
            Point c1 = p + m * b + k * perp;
            Point c2 = p + m * b - k * perp;
            if (Distance2(c1, rp) > Distance2(c2, rp))
                std::swap(c1, c2);
            const int i1 = AppendPoint(c1);
            const int i2 = AppendPoint(c2);
            AddEdgeWithBackData(r, i1, backData);
            AddEdgeWithBackData(i1, i2, backData);
            AddEdgeWithBackData(i2, q, backData);
        }
    } else if (join == kJoinRound) {
        AddArc(r, q, rp, qp, nOut, nIn, p, d);
    } else {
        AddEdgeWithBackData(r, q, backData);
    }
    return {q, r};
}

// ---------------------------------------------------------------- stroke of a polyline

void Path::StrokeToShape(Shape* shape, bool closed, double w, int join, int cap, double miterLimit) const
{
    if (shape == nullptr)
        return;
    const int n = static_cast<int>(points.size());
    shape->ClearGraph(3 * n, 3 * n);
    shape->SwitchBackData(false);
    if (!std::isfinite(w) || !std::isfinite(miterLimit))
        return;
    for (int first = 0; first < n;) {
        int end = first + 1;
        while (end < n && points[end].kind != 1)
            ++end;
        const int count = end - first;
        if (count >= 2) {
            const bool meets = LInfinity(points[end - 1].position - points[first].position) < 1e-5;
            StrokeSubpath(first, count, shape, meets || closed, w, join, cap, miterLimit);
        } else if (cap == kCapRound) {
            const Point p = points[first].position;
            // Two half circles facing opposite ways make a dot. The left point of one and the
            // right point of the other share a position but not an index, so the two edges of no
            // length are what closes the outline.
            const SidePair a = shape->AddStrokeCap(w, cap, p, {1, 0});
            const SidePair b = shape->AddStrokeCap(w, cap, p, {-1, 0});
            shape->AppendEdge(b.left, a.right);
            shape->AppendEdge(a.left, b.right);
        }
        first = end;
    }
}

void Path::StrokeSubpath(int first, int count, Shape* shape, bool closed, double w, int join, int cap,
                         double miterLimit) const
{
    if (shape == nullptr || count < 2)
        return;
    // Walks the points segment by segment. The sides of a segment are drawn only when the join or
    // cap at its far end is known; until then current keeps the points where they begin, and on a
    // closed path closing keeps those where the last segment must end.
    const Point p0 = points[first].position;
    int last = first + count - 1;
    if (closed) {
        while (last > first && Distance2(points[last].position, p0) <= 0.001)
            --last;
        if (last == first)
            return;
    }
    int i1 = first + 1;
    while (i1 <= last && Distance2(points[i1].position, p0) <= 0)
        ++i1;
    if (i1 > last) {
        if (cap == kCapRound) {
            const SidePair a = shape->AddStrokeCap(w, cap, p0, {1, 0});
            const SidePair b = shape->AddStrokeCap(w, cap, p0, {-1, 0});
            shape->AppendEdge(b.left, a.right);
            shape->AppendEdge(a.left, b.right);
        }
        return;
    }
    const Point p1 = points[i1].position;
    const Point dOut = Unit(p1 - p0);
    SidePair current;
    SidePair closing;
    if (closed) {
        const Point dIn = Unit(p0 - points[last].position);
        const StrokeJoinPairs j = shape->AddStrokeJoin(w, join, p0, dIn, dOut, miterLimit);
        closing = j.endOfIncoming;
        current = j.startOfOutgoing;
    } else {
        // Seen from the start cap, facing backwards, the sides swap.
        const SidePair capPair = shape->AddStrokeCap(w, cap, p0, -dOut);
        current = {capPair.right, capPair.left};
    }
    // The left side runs from the end back to the start and the right side forwards, matching the
    // direction of the edges in caps and joins. Swapping either would leave points with unequal
    // numbers of edges in and out.
    auto addSides = [&](const SidePair& end) {
        shape->AppendEdge(end.left, current.left);
        shape->AppendEdge(current.right, end.right);
    };
    Point c = p1;
    Point d = dOut;
    int index = i1;
    for (;;) {
        int next = index + 1;
        while (next <= last) {
            // A point within about 0.032 of the last one kept (0.001 squared) is passed over. The
            // final point is skipped only if it coincides exactly, so the stroke still reaches the
            // true end of the path.
            const double limit = next == last ? 0.0 : 0.001;
            if (Distance2(points[next].position, c) > limit)
                break;
            ++next;
        }
        if (next > last)
            break;
        const Point e = Unit(points[next].position - c);
        const StrokeJoinPairs j = shape->AddStrokeJoin(w, join, c, d, e, miterLimit);
        addSides(j.endOfIncoming);
        current = j.startOfOutgoing;
        c = points[next].position;
        d = e;
        index = next;
    }
    if (closed) {
        const Point e = Unit(p0 - c);
        const StrokeJoinPairs j = shape->AddStrokeJoin(w, join, c, d, e, miterLimit);
        addSides(j.endOfIncoming);
        current = j.startOfOutgoing;
        addSides(closing);
    } else {
        addSides(shape->AddStrokeCap(w, cap, c, d));
    }
}

// ---------------------------------------------------------------- offset

int Shape::Offset(Shape* source, double distance, int join, double miterLimit)
{
    // Tested before ClearGraph, which would otherwise wipe the source of a shape offset onto
    // itself.
    if (source == this)
        return 5;
    ClearGraph(0, 0);
    if (source == nullptr)
        return 5;
    SwitchBackData(source->hasBackData);
    if (!std::isfinite(distance) || !std::isfinite(miterLimit) || !source->AllFinite() ||
        source->EdgeCount() > kMaxShapeEdges) {
        return 5;
    }
    if (distance == 0) {
        pointCapacity = std::max(pointCapacity, source->PointCount());
        edgeCapacity = std::max(edgeCapacity, source->EdgeCount());
        ResizePointArrays();
        ResizeEdgeArrays();
        if (hasPointSweepData)
            roundedValid = false;
        points = source->points;
        edges = source->edges;
        return 0;
    }
    if (source->PointCount() < 2 || source->EdgeCount() < 2 || source->shapeType != 1)
        return 5;
    source->SortIncidenceLists();
    source->SwitchEdgeWinding(true);
    source->SwitchEdgeSweepData(true);
    for (int e = 0; e < source->EdgeCount(); ++e)
        source->edgeSweepData[e] = EdgeSweepData{};

    auto direction = [&](int e) {
        const ShapeEdge& edge = source->edges[e];
        return Unit(Point{edge.dx, edge.dy});
    };
    for (int i = 0; i < source->EdgeCount(); ++i) {
        const ShapeEdge& edge = source->edges[i];
        const int s = edge.start;
        int n;
        // The sorted list goes round the vertex, so running off one end continues at the other.
        // The sign of the distance picks the neighbour on the side being moved, which matters
        // where several contours touch at one vertex.
        if (distance > 0)
            n = edge.nextAtStart >= 0 ? edge.nextAtStart : source->points[s].firstEdge;
        else
            n = edge.prevAtStart >= 0 ? edge.prevAtStart : source->points[s].lastEdge;
        if (n < 0)
            continue;
        JoinBackData back;
        if (source->hasBackData) {
            const EdgeBackData& bi = source->edgeBackData[i];
            const EdgeBackData& bn = source->edgeBackData[n];
            back.pathId = bi.pathId;
            // The join keeps the piece and its t only where edge n ends at the very t at which
            // edge i starts. At a corner between two pieces just the path is known.
            if (bn.pathId == bi.pathId && bn.piece == bi.piece && bn.tEnd == bi.tStart) {
                back.piece = bi.piece;
                back.t = bi.tStart;
            }
        }
        const Point at = source->PointAt(s);
        const OffsetJoinPoints joint =
            distance > 0 ? AddOutsideJoin(distance, join, at, direction(n), direction(i), miterLimit, back)
                         : AddInsideJoin(-distance, join, at, direction(n), direction(i), miterLimit, back);
        // An offset edge can be drawn only when both of its ends exist, and its end is found while
        // another edge is being handled. Both are therefore parked on the source edges until the
        // last loop.
        source->edgeSweepData[i].startResult = joint.r;
        source->edgeSweepData[n].endResult = joint.q;
    }
    // At this moment the graph holds nothing but join edges from AddInsideJoin, running from r to
    // q. They are reversed before the moved edges are added, as those already run the right way.
    if (distance < 0) {
        for (int e = 0; e < EdgeCount(); ++e)
            Reverse(e);
    }
    for (int i = 0; i < source->EdgeCount(); ++i) {
        const int e = AppendEdge(source->edgeSweepData[i].startResult, source->edgeSweepData[i].endResult);
        if (e >= 0 && hasBackData)
            edgeBackData[e] = source->edgeBackData[i];
    }
    source->SwitchEdgeSweepData(false);
    source->SwitchEdgeWinding(false);
    return 0;
}

}  // namespace livarot
