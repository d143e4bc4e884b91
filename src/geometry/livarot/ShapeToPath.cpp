// Walking the cycles of a clean polygon back into a curve path, optionally
// rebuilding the source curves from the edges' back data.
#include <cmath>

#include "geometry/livarot/ArcGeometry.h"
#include "geometry/livarot/Shape.h"

namespace livarot {

// Sets up the temporary tables both converters walk with, then orders the edges around each point.
// Run it before any call to ChooseNextEdge, which reads the visited marks and the incidence lists,
// and pair it with FinishConversion.
void Shape::PrepareConversion()
{
    SwitchPointSweepData(true);
    SwitchEdgeGeometry(true);
    SwitchEdgeWinding(true);
    for (int i = 0; i < PointCount(); ++i) {
        pointSweepData[i].roundedX = RoundToGrid(points[i].x);
        pointSweepData[i].roundedY = RoundToGrid(points[i].y);
    }
    // Vectors are taken between the rounded ends, not the raw points, so this loop has to follow
    // the one that fills roundedX and roundedY.
    for (int e = 0; e < EdgeCount(); ++e) {
        const ShapeEdge& edge = edges[e];
        edgeGeometry[e].roundedDx = pointSweepData[edge.end].roundedX - pointSweepData[edge.start].roundedX;
        edgeGeometry[e].roundedDy = pointSweepData[edge.end].roundedY - pointSweepData[edge.start].roundedY;
    }
    edgesChanged = true;
    SortIncidenceLists();
    // Both walks rely on a fresh record being unvisited and having a negative prevEdge: the first
    // edge of a walk never gets a prevEdge, and that is what ends the backtracking.
    for (int e = 0; e < EdgeCount(); ++e)
        edgeWinding[e] = EdgeWinding{};
}

void Shape::FinishConversion()
{
    SwitchPointSweepData(false);
    SwitchEdgeGeometry(false);
    SwitchEdgeWinding(false);
}

// Turns around p through its incidence list, starting just after arrivedBy, and returns the first
// unvisited edge that leaves p, or -1. With a list a, b, c, d and arrival by c, it tries d, a, b
// and gives up on meeting c again.
int Shape::ChooseNextEdge(int p, int arrivedBy) const
{
    // Each edge sits in two lists, so the link to follow depends on which end lies at p. A
    // negative link wraps to the head, making the list circular.
    auto successor = [&](int x) {
        const ShapeEdge& edge = edges[x];
        int next = edge.start == p ? edge.nextAtStart : edge.nextAtEnd;
        return next >= 0 ? next : points[p].firstEdge;
    };
    // Bounds the turn even if the links never lead back to arrivedBy.
    const int limit = points[p].TotalDegree() + 1;
    int x = arrivedBy;
    for (int steps = 0; steps < limit; ++steps) {
        x = successor(x);
        if (x < 0 || x == arrivedBy)
            return -1;
        if (!edgeWinding[x].visited && edges[x].start == p)
            return x;
    }
    return -1;
}

namespace {

// The first edge of a walk at point p: its first outgoing edge, reached over
// the incoming ones at the head of its list.
int WalkStartAt(const Shape& shape, int p)
{
    for (int e = shape.points[p].firstEdge; e >= 0;) {
        const ShapeEdge& edge = shape.edges[e];
        if (edge.start == p)
            return e;
        e = edge.nextAtEnd;
    }
    return -1;
}

}  // namespace

// Writes straight segments only, by a depth-first walk over the directed edges. Too small a shape
// returns before Clear, leaving dest as it was.
void Shape::ConvertToPath(Path* dest)
{
    if (dest == nullptr || PointCount() < 2 || EdgeCount() < 2)
        return;
    dest->Clear();
    PrepareConversion();
    for (int cursor = 0; cursor < PointCount(); ++cursor) {
        const int head = points[cursor].firstEdge;
        if (head < 0 || edgeWinding[head].visited)
            continue;
        const int first = WalkStartAt(*this, cursor);
        if (first < 0)
            continue;
        // The contour starts at the end of the first edge; Close later draws that edge. For A-B,
        // B-C, C-A starting with A-B, the output is move to B, line to C, line to A, close.
        dest->MoveTo(PointAt(edges[first].end));
        edgeWinding[first].visited = 1;
        bool pendingMove = false;
        int c = first;
        while (c >= 0) {
            const int p = edges[c].end;
            const int n = ChooseNextEdge(p, c);
            if (n >= 0) {
                if (pendingMove) {
                    dest->MoveTo(PointAt(p));
                    pendingMove = false;
                }
                edgeWinding[n].visited = 1;
                edgeWinding[n].prevEdge = c;
                edgeWinding[c].nextEdge = n;
                dest->LineTo(PointAt(edges[n].end));
                c = n;
                continue;
            }
            if (!pendingMove)
                dest->Close();
            // Steps back along the walk to look for edges left over at earlier points. Any found
            // there starts a new contour at that point; pendingMove delays the MoveTo until then
            // and stops a second Close.
            c = edgeWinding[c].prevEdge;
            pendingMove = true;
        }
    }
    FinishConversion();
}

// Same walk as ConvertToPath, but it only links edges through nextEdge and hands each finished
// contour to WriteContour, which can then merge neighbouring edges. Without back data it falls
// back to plain segments, and noForced has no effect.
void Shape::ConvertToPathNested(Path* dest, int pathCount, Path* const* paths, bool noForced)
{
    if (!hasBackData) {
        ConvertToPath(dest);
        return;
    }
    if (dest == nullptr || PointCount() < 2 || EdgeCount() < 2)
        return;
    dest->Clear();
    PrepareConversion();
    for (int cursor = 0; cursor < PointCount(); ++cursor) {
        const int head = points[cursor].firstEdge;
        if (head < 0 || edgeWinding[head].visited)
            continue;
        const int e = WalkStartAt(*this, cursor);
        if (e < 0)
            continue;
        edgeWinding[e].visited = 1;
        int f = e;
        // f is the first edge of the contour being gathered and s its start point.
        int s = edges[e].start;
        bool pendingMove = false;
        int c = e;
        while (c >= 0) {
            const int p = edges[c].end;
            const int n = ChooseNextEdge(p, c);
            if (n >= 0) {
                if (pendingMove) {
                    pendingMove = false;
                    f = n;
                    s = edges[n].start;
                } else if (p == s) {
                    // Back at the start point with edges still to take, so the contour ends here.
                    // The chain must be cut and written before c is linked to n below, or the
                    // output would run on into the next contour. s stays valid because n also
                    // leaves p.
                    edgeWinding[c].nextEdge = -1;
                    WriteContour(dest, pathCount, paths, f, noForced);
                    f = n;
                }
                edgeWinding[n].visited = 1;
                edgeWinding[n].prevEdge = c;
                edgeWinding[c].nextEdge = n;
                c = n;
                continue;
            }
            // Writes the contour once, at the dead end, and not again while stepping back. A
            // contour of a single edge is dropped.
            if (!pendingMove && c != f) {
                edgeWinding[c].nextEdge = -1;
                WriteContour(dest, pathCount, paths, f, noForced);
            }
            c = edgeWinding[c].prevEdge;
            pendingMove = true;
        }
    }
    FinishConversion();
}

// Follows nextEdge from firstEdge until a negative link, emitting one command per run of edges
// that came from the same source piece. Edges whose back data names no usable path or piece become
// straight lines.
void Shape::WriteContour(Path* dest, int pathCount, Path* const* paths, int firstEdge, bool noForced)
{
    dest->MoveTo(PointAt(edges[firstEdge].start));
    // A contour never holds more edges than the shape; the bound keeps a
    // corrupted chain from looping.
    int budget = EdgeCount() + 1;
    for (int b = firstEdge; b >= 0 && budget-- > 0;) {
        const EdgeBackData& data = edgeBackData[b];
        const int k = data.pathId;
        const int i = data.piece;
        const Path* source = (k >= 0 && k < pathCount) ? paths[k] : nullptr;
        int last = b;
        int next = edgeWinding[b].nextEdge;
        if (source == nullptr || i < 0 || i >= static_cast<int>(source->commands.size())) {
            dest->LineTo(PointAt(edges[b].end));
        } else {
            const PathDescr* command = source->commands[i].get();
            const int kind = command->Kind();
            if (kind == kDescrLineTo || kind == kDescrCubicTo || kind == kDescrArcTo) {
                const double t0 = data.tStart;
                double t1 = data.tEnd;
                // Extends the run while the next edge continues the same piece at nearly the same
                // t. Unless noForced is set, it stops at points where more than two edges meet or
                // met before clean-up, so that a command ends there.
                while (next >= 0 && budget > 0) {
                    const int q = edges[next].start;
                    if (!noForced && (points[q].TotalDegree() > 2 || points[q].degreeBeforeCleanUp > 2))
                        break;
                    const EdgeBackData& nd = edgeBackData[next];
                    if (nd.pathId != k || nd.piece != i || std::fabs(nd.tStart - t1) > 1e-4)
                        break;
                    t1 = nd.tEnd;
                    last = next;
                    next = edgeWinding[next].nextEdge;
                    --budget;
                }
                const Point end = PointAt(edges[last].end);
                const Point p0 = source->PreviousPoint(i - 1);
                if (kind == kDescrLineTo) {
                    dest->LineTo(end);
                } else if (kind == kDescrCubicTo) {
                    const auto* cubic = static_cast<const PathDescrCubicTo*>(command);
                    const Point s = cubic->startTangent, e = cubic->endTangent, p1 = cubic->p;
                    // Derivative of the cubic given by end points and end tangents: it yields s at
                    // t = 0 and e at t = 1. Scaling by t1 - t0 fits the tangents to the sub-range:
                    // 0.25 to 0.75 halves them, and a reversed 1 to 0 gives -e, then -s.
                    auto derivative = [&](double t) {
                        return 3 * t * t * (2.0 * p0 - 2.0 * p1 + s + e) + 2 * t * (3.0 * p1 - 3.0 * p0 - 2.0 * s - e) +
                               s;
                    };
                    dest->CubicTo(end, derivative(t0) * (t1 - t0), derivative(t1) * (t1 - t0));
                } else {
                    const auto* arc = static_cast<const PathDescrArcTo*>(command);
                    const ArcFrame frame = ArcCenterAndAngles(p0, arc->p, arc->rx, arc->ry, arc->angle * kPi / 180.0,
                                                              arc->large, arc->clockwise);
                    // The large flag is worked out again for the part kept: half of a 270 degree
                    // arc spans 135 degrees and is no longer large. Running backwards in t flips
                    // the direction.
                    const double sweep = (frame.endAngle - frame.startAngle) * (t1 - t0);
                    const bool clockwise = t1 < t0 ? !arc->clockwise : arc->clockwise;
                    dest->ArcTo(end, arc->rx, arc->ry, arc->angle, std::fabs(sweep) > kPi, clockwise);
                }
            } else {
                dest->LineTo(PointAt(edges[b].end));
            }
        }
        if (next < 0)
            break;
        // Marks the joint between two commands as forced where three or more edges meet. The
        // contour's own start point gets no mark, as the loop has already ended there.
        if (!noForced) {
            const int q = edges[next].start;
            const int degree = points[q].TotalDegree();
            bool forced = degree >= 3;
            // A point that lost edges in clean-up is forced too, unless the same piece runs on
            // through it. The tolerance is looser than for merging: t of 0.40 then 0.43 counts as
            // continuing, 0.40 then 0.50 does not.
            if (!forced && degree == 2 && points[q].degreeBeforeCleanUp >= 3) {
                const EdgeBackData& in = edgeBackData[last];
                const EdgeBackData& out = edgeBackData[next];
                const bool continues =
                    in.pathId == out.pathId && in.piece == out.piece && std::fabs(in.tEnd - out.tStart) <= 0.05;
                forced = !continues;
            }
            if (forced)
                dest->AppendForced();
        }
        b = next;
    }
    dest->Close();
}

}  // namespace livarot
