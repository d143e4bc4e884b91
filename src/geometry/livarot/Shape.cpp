/*
 * Keeps a directed graph of points and edges in plain vectors, threads the edges around each point
 * into a doubly linked list of indices, and readies the graph for a sweep. Path::FillShape feeds
 * it: polyline points go in through AppendPoint and are joined by AppendEdge, which hooks both
 * ends into the lists. An edge sits in two lists at once, so a step along a list must compare the
 * edge's ends with the point to pick the right links. Optional side arrays run parallel to the
 * points and edges, each guarded by a flag. PreparePointsForSweep must run before
 * PrepareEdgesForSweep and SortPointsByRoundedPosition, which read the rounded positions it
 * stores.
 */
#include "geometry/livarot/Shape.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "geometry/livarot/Sweep.h"

namespace livarot {

// Multiplying and dividing by a power of two only shifts the exponent, so in ordinary ranges the
// one rounding is nearbyint itself. 0.3 becomes 153.6, then 154, then 0.30078125. Ties go to even
// because that is the default floating-point mode, which nearbyint follows: 2.5/512 gives 2/512
// and 3.5/512 gives 4/512.
double RoundToGrid(double v) { return std::nearbyint(v * 512.0) / 512.0; }

Shape::Shape() = default;
// Defined here rather than in the header because the unique_ptr members point to classes the
// header only declares, and destroying them needs the complete types.
Shape::~Shape() = default;

// ---------------------------------------------------------------- storage

void Shape::ResizePointArrays()
{
    // An enabled side array is kept as long as the capacity, not the count, so an append can write
    // its slot without a further check. Call this after raising pointCapacity; a disabled array is
    // left alone and gets its size when switched on.
    if (hasPointSweepData)
        pointSweepData.resize(pointCapacity);
}

void Shape::ResizeEdgeArrays()
{
    if (hasEdgeGeometry)
        edgeGeometry.resize(edgeCapacity);
    if (hasEdgeSweepData)
        edgeSweepData.resize(edgeCapacity);
    if (hasEdgeWinding)
        edgeWinding.resize(edgeCapacity);
    if (hasBackData)
        edgeBackData.resize(edgeCapacity);
}

void Shape::ClearGraph(int pointCap, int edgeCap)
{
    points.clear();
    edges.clear();
    // An empty graph counts as clean; the first AppendEdge takes that back.
    shapeType = 1;
    // Capacities only grow, so a reused shape keeps its memory and its enabled side arrays stay
    // long enough. The flags of those arrays survive a clear too.
    if (pointCapacity < pointCap) {
        pointCapacity = pointCap;
        points.reserve(pointCapacity);
        ResizePointArrays();
    }
    if (edgeCapacity < edgeCap) {
        edgeCapacity = edgeCap;
        edges.reserve(edgeCapacity);
        ResizeEdgeArrays();
    }
    pointsChanged = false;
    edgesChanged = false;
    roundedValid = false;
}

void Shape::CopyGraph(const Shape* source)
{
    if (source == nullptr) {
        ClearGraph(0, 0);
        return;
    }
    // The edge side arrays are dropped before the capacities change, so none is left enabled at an
    // outdated length. Only the bare graph is copied: a caller that wants side data must switch it
    // on again afterwards.
    SwitchEdgeGeometry(false);
    SwitchEdgeSweepData(false);
    SwitchEdgeWinding(false);
    SwitchBackData(false);
    sweepTree.reset();
    sweepQueue.reset();
    points.clear();
    edges.clear();
    pointCapacity = std::max(pointCapacity, source->PointCount());
    edgeCapacity = std::max(edgeCapacity, source->EdgeCount());
    roundedValid = false;
    shapeType = source->shapeType;
    pointsChanged = source->pointsChanged;
    edgesChanged = source->edgesChanged;
    // Only the flag is cleared and the vector keeps its old entries, which is why roundedValid has
    // to be false as well.
    hasPointSweepData = false;
    points = source->points;
    edges = source->edges;
}

int Shape::AppendPoint(double x, double y)
{
    int n = PointCount();
    if (n >= pointCapacity) {
        // Growth runs 0, 1, 3, 7, 15, so repeated appends copy each entry only a few times on
        // average. It must precede the write to pointSweepData[n] below.
        pointCapacity = 2 * n + 1;
        ResizePointArrays();
    }
    ShapePoint point;
    point.x = x;
    point.y = y;
    points.push_back(point);
    // The new entry gets the same state PreparePointsForSweep would give it, so roundedValid can
    // stay true across an append.
    if (hasPointSweepData) {
        PointSweepData& data = pointSweepData[n];
        data = PointSweepData{};
        data.roundedX = RoundToGrid(x);
        data.roundedY = RoundToGrid(y);
    }
    pointsChanged = true;
    return n;
}

int Shape::AppendEdge(int start, int end)
{
    // Loops are refused because the lists tell an edge's role at a point by comparing its start
    // with that point, which is ambiguous if both ends are the same. Callers must test for -1.
    // Indices that are not negative must name existing points.
    if (start == end || start < 0 || end < 0)
        return -1;
    // A new edge may cross others, so the graph no longer counts as clean until a sweep says so.
    shapeType = 0;
    int n = EdgeCount();
    if (n >= edgeCapacity) {
        edgeCapacity = 2 * n + 1;
        ResizeEdgeArrays();
    }
    ShapeEdge edge;
    // Taken from the unrounded coordinates, once. Moving a point later does not update the edges
    // that touch it.
    edge.dx = points[end].x - points[start].x;
    edge.dy = points[end].y - points[start].y;
    edges.push_back(edge);
    // The edge must already be in the vector, with both ends at -1, because the link methods work
    // on edges[n] and would first unlink an end that is set.
    LinkEdgeStart(start, n);
    LinkEdgeEnd(end, n);
    if (hasEdgeGeometry) {
        edgeGeometry[n] = EdgeGeometry{};
        edgeGeometry[n].roundedDx = edge.dx;
        edgeGeometry[n].roundedDy = edge.dy;
    }
    if (hasEdgeSweepData)
        edgeSweepData[n] = EdgeSweepData{};
    if (hasEdgeWinding)
        edgeWinding[n] = EdgeWinding{};
    // Reset rather than left alone, since the slot may still hold the data of an edge removed
    // earlier.
    if (hasBackData)
        edgeBackData[n] = EdgeBackData{};
    edgesChanged = true;
    return n;
}

void Shape::RemoveEdge(int e)
{
    if (e < 0 || e >= EdgeCount())
        return;
    shapeType = 0;
    // Both ends leave their lists first, so ExchangeEdges finds -1 there and repairs only the
    // links of the edge that survives.
    UnlinkEdgeStart(e);
    UnlinkEdgeEnd(e);
    int last = EdgeCount() - 1;
    // The last edge moves into the gap, which keeps the vector dense without shifting the rest.
    // Its index changes to e, so an index to it held elsewhere is stale after this call. With 6
    // edges, removing edge 2 turns edge 5 into edge 2.
    if (e != last)
        ExchangeEdges(e, last);
    edges.pop_back();
    edgesChanged = true;
}

void Shape::LinkEdgeStart(int p, int e)
{
    // Must happen before lastEdge is read below: if the edge were still the tail of this same
    // list, it would become its own predecessor.
    if (edges[e].start >= 0)
        UnlinkEdgeStart(e);
    ShapeEdge& edge = edges[e];
    edge.start = p;
    ShapePoint& point = points[p];
    point.outDegree++;
    edge.prevAtStart = point.lastEdge;
    edge.nextAtStart = -1;
    if (point.lastEdge >= 0) {
        ShapeEdge& tail = edges[point.lastEdge];
        // The old tail may start or end at p, and only the link belonging to that end may be
        // changed; the other one is part of another point's list.
        if (tail.start == p)
            tail.nextAtStart = e;
        else
            tail.nextAtEnd = e;
    }
    // In an empty list the new edge is both head and tail.
    if (point.firstEdge < 0)
        point.firstEdge = e;
    point.lastEdge = e;
}

void Shape::LinkEdgeEnd(int p, int e)
{
    if (edges[e].end >= 0)
        UnlinkEdgeEnd(e);
    ShapeEdge& edge = edges[e];
    edge.end = p;
    ShapePoint& point = points[p];
    point.inDegree++;
    edge.prevAtEnd = point.lastEdge;
    edge.nextAtEnd = -1;
    if (point.lastEdge >= 0) {
        ShapeEdge& tail = edges[point.lastEdge];
        // An edge whose other end is already linked here cannot exist (no
        // loops), so the tail's role at p is decided by its start.
        if (tail.start == p)
            tail.nextAtStart = e;
        else
            tail.nextAtEnd = e;
    }
    if (point.firstEdge < 0)
        point.firstEdge = e;
    point.lastEdge = e;
}

namespace {

void SetNextAt(std::vector<ShapeEdge>& edges, int x, int p, int value)
{
    // Tells the role of x by its start alone, so x must really touch p; otherwise the else branch
    // would overwrite a link in some other list.
    if (edges[x].start == p)
        edges[x].nextAtStart = value;
    else
        edges[x].nextAtEnd = value;
}

void SetPrevAt(std::vector<ShapeEdge>& edges, int x, int p, int value)
{
    if (edges[x].start == p)
        edges[x].prevAtStart = value;
    else
        edges[x].prevAtEnd = value;
}

}  // namespace

void Shape::UnlinkEdgeStart(int e)
{
    ShapeEdge& edge = edges[e];
    int p = edge.start;
    // An end that is already free is left as it is, so a repeated call does not lower the degree
    // twice.
    if (p < 0)
        return;
    ShapePoint& point = points[p];
    point.outDegree--;
    // Without a predecessor the edge was the head, so the list now begins at its successor. If it
    // was alone, both links are -1 and the point ends up with an empty list.
    if (edge.prevAtStart >= 0)
        SetNextAt(edges, edge.prevAtStart, p, edge.nextAtStart);
    else
        point.firstEdge = edge.nextAtStart;
    if (edge.nextAtStart >= 0)
        SetPrevAt(edges, edge.nextAtStart, p, edge.prevAtStart);
    else
        point.lastEdge = edge.prevAtStart;
    edge.prevAtStart = edge.nextAtStart = -1;
    edge.start = -1;
}

void Shape::UnlinkEdgeEnd(int e)
{
    ShapeEdge& edge = edges[e];
    int p = edge.end;
    if (p < 0)
        return;
    ShapePoint& point = points[p];
    point.inDegree--;
    if (edge.prevAtEnd >= 0)
        SetNextAt(edges, edge.prevAtEnd, p, edge.nextAtEnd);
    else
        point.firstEdge = edge.nextAtEnd;
    if (edge.nextAtEnd >= 0)
        SetPrevAt(edges, edge.nextAtEnd, p, edge.prevAtEnd);
    else
        point.lastEdge = edge.prevAtEnd;
    edge.prevAtEnd = edge.nextAtEnd = -1;
    edge.end = -1;
}

void Shape::Reverse(int e)
{
    ShapeEdge& edge = edges[e];
    // The edge keeps its index, so its neighbours' links to it stay right. Swapping its own link
    // pairs together with its ends keeps it at the same place in both lists.
    std::swap(edge.start, edge.end);
    std::swap(edge.nextAtStart, edge.nextAtEnd);
    std::swap(edge.prevAtStart, edge.prevAtEnd);
    edge.dx = -edge.dx;
    edge.dy = -edge.dy;
    // The ends are already swapped here: the new start was the end before, so one incoming edge
    // there turns into an outgoing one, and the reverse holds at the new end.
    if (edge.start >= 0) {
        points[edge.start].outDegree++;
        points[edge.start].inDegree--;
    }
    if (edge.end >= 0) {
        points[edge.end].inDegree++;
        points[edge.end].outDegree--;
    }
    if (hasEdgeGeometry)
        edgeGeometry[e].weight = -edgeGeometry[e].weight;
    // Left and right change sides when the direction flips.
    if (hasEdgeWinding)
        std::swap(edgeWinding[e].leftWinding, edgeWinding[e].rightWinding);
    if (hasBackData)
        std::swap(edgeBackData[e].tStart, edgeBackData[e].tEnd);
}

void Shape::ExchangeEdges(int a, int b)
{
    if (a == b)
        return;
    std::swap(edges[a], edges[b]);
    if (hasEdgeGeometry)
        std::swap(edgeGeometry[a], edgeGeometry[b]);
    if (hasEdgeSweepData)
        std::swap(edgeSweepData[a], edgeSweepData[b]);
    if (hasEdgeWinding)
        std::swap(edgeWinding[a], edgeWinding[b]);
    if (hasBackData)
        std::swap(edgeBackData[a], edgeBackData[b]);
    // The two edges may be neighbours in a list and so refer to each other. With a = 2 and b = 5,
    // a record that moved from slot 2 to slot 5 and named 5 as its next must now name 2.
    auto map = [a, b](int& i) {
        if (i == a)
            i = b;
        else if (i == b)
            i = a;
    };
    for (int s : {a, b}) {
        ShapeEdge& edge = edges[s];
        map(edge.nextAtStart);
        map(edge.prevAtStart);
        map(edge.nextAtEnd);
        map(edge.prevAtEnd);
    }
    // Runs only after both records are remapped, since it follows their links to make each
    // neighbour, or the point's head or tail, refer to the new slot. Free ends are skipped, as
    // RemoveEdge needs.
    for (int s : {a, b}) {
        const ShapeEdge edge = edges[s];
        if (edge.start >= 0) {
            if (edge.prevAtStart >= 0)
                SetNextAt(edges, edge.prevAtStart, edge.start, s);
            else
                points[edge.start].firstEdge = s;
            if (edge.nextAtStart >= 0)
                SetPrevAt(edges, edge.nextAtStart, edge.start, s);
            else
                points[edge.start].lastEdge = s;
        }
        if (edge.end >= 0) {
            if (edge.prevAtEnd >= 0)
                SetNextAt(edges, edge.prevAtEnd, edge.end, s);
            else
                points[edge.end].firstEdge = s;
            if (edge.nextAtEnd >= 0)
                SetPrevAt(edges, edge.nextAtEnd, edge.end, s);
            else
                points[edge.end].lastEdge = s;
        }
    }
}

void Shape::ExchangePoints(int a, int b)
{
    if (a == b)
        return;
    // The edges are gathered before any end is renamed, because the walk picks its next link by
    // comparing ends with p.
    std::vector<int> touched;
    for (int p : {a, b}) {
        for (int e = points[p].firstEdge; e >= 0;) {
            const ShapeEdge& edge = edges[e];
            // An edge joining a and b turns up in both walks. Listing it twice would swap its ends
            // twice and so undo the change.
            bool seen = p == b && (edge.start == a || edge.end == a);
            if (!seen)
                touched.push_back(e);
            e = edge.start == p ? edge.nextAtStart : edge.nextAtEnd;
        }
    }
    for (int e : touched) {
        ShapeEdge& edge = edges[e];
        if (edge.start == a)
            edge.start = b;
        else if (edge.start == b)
            edge.start = a;
        if (edge.end == a)
            edge.end = b;
        else if (edge.end == b)
            edge.end = a;
    }
    // The list heads travel with the point records, and the links inside the lists are edge
    // indices, so no link needs repair.
    std::swap(points[a], points[b]);
    if (hasPointSweepData)
        std::swap(pointSweepData[a], pointSweepData[b]);
}

// ---------------------------------------------------------------- switches

void Shape::SwitchBackData(bool on)
{
    if (on == hasBackData)
        return;
    hasBackData = on;
    if (on)
        edgeBackData.assign(edgeCapacity, EdgeBackData{});
    else
        std::vector<EdgeBackData>().swap(edgeBackData);
}

void Shape::SwitchEdgeGeometry(bool on)
{
    if (on == hasEdgeGeometry)
        return;
    hasEdgeGeometry = on;
    if (on) {
        edgeGeometry.assign(edgeCapacity, EdgeGeometry{});
        // Gives a usable direction before any sweep preparation; PrepareEdgesForSweep later
        // replaces it with the difference of the rounded ends.
        for (int i = 0; i < EdgeCount(); ++i) {
            edgeGeometry[i].roundedDx = edges[i].dx;
            edgeGeometry[i].roundedDy = edges[i].dy;
        }
    } else {
        std::vector<EdgeGeometry>().swap(edgeGeometry);
    }
}

void Shape::SwitchEdgeSweepData(bool on)
{
    if (on == hasEdgeSweepData)
        return;
    hasEdgeSweepData = on;
    if (on)
        edgeSweepData.assign(edgeCapacity, EdgeSweepData{});
    else
        std::vector<EdgeSweepData>().swap(edgeSweepData);
}

void Shape::SwitchEdgeWinding(bool on)
{
    if (on == hasEdgeWinding)
        return;
    hasEdgeWinding = on;
    if (on)
        edgeWinding.assign(edgeCapacity, EdgeWinding{});
    else
        std::vector<EdgeWinding>().swap(edgeWinding);
}

void Shape::SwitchPointSweepData(bool on)
{
    // A request to switch off is ignored; among the methods here only CopyGraph clears the flag.
    if (!on || hasPointSweepData)
        return;
    hasPointSweepData = true;
    roundedValid = false;
    // The vector may still hold entries from an earlier use, and resize keeps them. The cleared
    // roundedValid makes PreparePointsForSweep fill in the rounded positions again.
    pointSweepData.resize(pointCapacity);
}

// ---------------------------------------------------------------- sweep preparation

void Shape::PreparePointsForSweep()
{
    // Needs the point sweep data switched on. Code that writes a coordinate straight into points
    // has to clear roundedValid, or this returns early and the old rounded position stays in use.
    if (roundedValid)
        return;
    for (int i = 0; i < PointCount(); ++i) {
        PointSweepData& data = pointSweepData[i];
        data.pending = 0;
        data.nextAsking = -1;
        data.roundedX = RoundToGrid(points[i].x);
        data.roundedY = RoundToGrid(points[i].y);
    }
    roundedValid = true;
}

void Shape::PrepareEdgesForSweep()
{
    // Needs edge geometry, edge sweep data and rounded points in place, and both ends of every
    // edge linked, since they index pointSweepData directly.
    for (int i = 0; i < EdgeCount(); ++i) {
        const ShapeEdge& edge = edges[i];
        EdgeGeometry& g = edgeGeometry[i];
        g.roundedDx = pointSweepData[edge.end].roundedX - pointSweepData[edge.start].roundedX;
        g.roundedDy = pointSweepData[edge.end].roundedY - pointSweepData[edge.start].roundedY;
        g.length2 = g.roundedDx * g.roundedDx + g.roundedDy * g.roundedDy;
        // Two distinct points can round to the same grid position. The inverses are then 0 instead
        // of infinity, so sine and cosine come out as 0 and not NaN.
        g.inverseLength2 = g.length2 > 0 ? 1.0 / g.length2 : 0.0;
        g.length = std::sqrt(g.length2);
        g.inverseLength = g.length > 0 ? 1.0 / g.length : 0.0;
        g.sine = g.roundedDy * g.inverseLength;
        g.cosine = g.roundedDx * g.inverseLength;
        // Makes the angle independent of the edge's direction by always pointing it down the
        // screen. For roundedDx = 3 and roundedDy = -4 the length is 5, and sine -0.8, cosine 0.6
        // become 0.8 and -0.6. The rounded deltas keep their sign, and a horizontal edge keeps its
        // cosine.
        if (g.sine < 0) {
            g.sine = -g.sine;
            g.cosine = -g.cosine;
        }
        edgeSweepData[i] = EdgeSweepData{};
    }
}

namespace {

// Reorders the points lo..hi by `order` (new slot k takes old slot order[k]).
void ApplyPointOrder(Shape& shape, int lo, const std::vector<int>& order)
{
    const int n = static_cast<int>(order.size());
    std::vector<int> where(n);
    // Inverts the order so that edges can look up the new slot of an old one. With lo = 10 and
    // order {12, 10, 11}, where becomes {11, 12, 10}, and an edge starting at 12 now starts at 10.
    for (int k = 0; k < n; ++k)
        where[order[k] - lo] = lo + k;
    // One pass over all edges renames every end at once, so an end cannot be renamed twice. Ends
    // outside the range stay as they are.
    for (int e = 0; e < shape.EdgeCount(); ++e) {
        ShapeEdge& edge = shape.edges[e];
        if (edge.start >= lo && edge.start < lo + n)
            edge.start = where[edge.start - lo];
        if (edge.end >= lo && edge.end < lo + n)
            edge.end = where[edge.end - lo];
    }
    // Goes through a copy because old and new slots overlap. Each record takes its list head and
    // tail along.
    std::vector<ShapePoint> movedPoints(n);
    for (int k = 0; k < n; ++k)
        movedPoints[k] = shape.points[order[k]];
    std::copy(movedPoints.begin(), movedPoints.end(), shape.points.begin() + lo);
    if (shape.hasPointSweepData) {
        std::vector<PointSweepData> movedData(n);
        for (int k = 0; k < n; ++k)
            movedData[k] = shape.pointSweepData[order[k]];
        std::copy(movedData.begin(), movedData.end(), shape.pointSweepData.begin() + lo);
    }
}

}  // namespace

void Shape::SortPointsForSweep(int lo, int hi)
{
    // The range includes hi. The point sweep data must be on, as its entries move together with
    // the points.
    if (hi <= lo)
        return;
    auto before = [this](int a, int b) {
        // Compares the stored coordinates, not the rounded ones, top to bottom and then left to
        // right. sortIndex decides between points at the same place.
        if (points[a].y != points[b].y)
            return points[a].y < points[b].y;
        if (points[a].x != points[b].x)
            return points[a].x < points[b].x;
        return pointSweepData[a].sortIndex < pointSweepData[b].sortIndex;
    };
    // Points without edges can be moved freely, as no edge refers to them by index; one linked
    // point in the range forces the slower path that renames edge ends.
    bool hasEdges = false;
    for (int i = lo; i <= hi && !hasEdges; ++i)
        hasEdges = points[i].firstEdge >= 0;
    // The rows of a sweep are short and carry no edges yet: sort them in
    // place, so that a row costs no allocation.
    if (!hasEdges && hi - lo < 32) {
        for (int i = lo + 1; i <= hi; ++i) {
            for (int j = i; j > lo && before(j, j - 1); --j) {
                std::swap(points[j], points[j - 1]);
                std::swap(pointSweepData[j], pointSweepData[j - 1]);
            }
        }
        return;
    }
    std::vector<int> order(hi - lo + 1);
    std::iota(order.begin(), order.end(), lo);
    std::sort(order.begin(), order.end(), before);
    if (!hasEdges) {
        std::vector<ShapePoint> movedPoints(order.size());
        std::vector<PointSweepData> movedData(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            movedPoints[k] = points[order[k]];
            movedData[k] = pointSweepData[order[k]];
        }
        std::copy(movedPoints.begin(), movedPoints.end(), points.begin() + lo);
        std::copy(movedData.begin(), movedData.end(), pointSweepData.begin() + lo);
        return;
    }
    ApplyPointOrder(*this, lo, order);
}

void Shape::SortPointsByRoundedPosition()
{
    const int n = PointCount();
    if (n < 2)
        return;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Points on the same grid position end up next to each other, and the stable sort keeps them
    // in their former order. The rounded positions must be up to date.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const PointSweepData& pa = pointSweepData[a];
        const PointSweepData& pb = pointSweepData[b];
        if (pa.roundedY != pb.roundedY)
            return pa.roundedY < pb.roundedY;
        return pa.roundedX < pb.roundedX;
    });
    ApplyPointOrder(*this, 0, order);
}

namespace {

// Numbers the eight directions clockwise on screen, starting from straight up, with y growing
// downwards: (0, -1) is 0, (1, 0) is 2, (0, 1) is 4 and (-1, 0) is 6. Odd codes are the open
// quadrants between them. A zero vector gives -1 and so sorts before all others.
int SectorCode(double x, double y)
{
    if (x == 0 && y < 0)
        return 0;
    if (x > 0 && y < 0)
        return 1;
    if (x > 0 && y == 0)
        return 2;
    if (x > 0 && y > 0)
        return 3;
    if (x == 0 && y > 0)
        return 4;
    if (x < 0 && y > 0)
        return 5;
    if (x < 0 && y == 0)
        return 6;
    if (x < 0 && y < 0)
        return 7;
    return -1;
}

// One end of an edge as seen from the point being sorted: x and y lead away from that point,
// whichever way the edge runs.
struct IncidenceEntry {
    int edge;
    double x;
    double y;
    bool endsHere;
    int sector;
};

// True when a goes before b around the point (clockwise on screen from up).
bool DirectionBefore(const IncidenceEntry& a, const IncidenceEntry& b)
{
    if (a.sector != b.sector)
        return a.sector < b.sector;
    // Within one sector the directions are less than a quarter turn apart, so the sign of the
    // cross product settles the order. For a = (1, -2) and b = (2, -1) it is 3, and a, nearer to
    // straight up, goes first.
    double cross = a.x * b.y - a.y * b.x;
    if (cross > 1e-6)
        return true;
    if (cross < -1e-6)
        return false;
    // Among directions taken as equal, arriving edges come before leaving ones.
    return a.endsHere && !b.endsHere;
}

}  // namespace

void Shape::SortIncidenceLists()
{
    // Linking appends at the tail, so a list is in angular order only after this pass. The flag
    // spares the work when no edge was added or removed since.
    if (!edgesChanged)
        return;
    edgesChanged = false;
    std::vector<IncidenceEntry> entries;
    for (int p = 0; p < PointCount(); ++p) {
        // A list of one edge is already sorted, and skipping empty ones makes front() and back()
        // below valid.
        if (points[p].TotalDegree() < 2)
            continue;
        entries.clear();
        for (int e = points[p].firstEdge; e >= 0;) {
            const ShapeEdge& edge = edges[e];
            bool endsHere = edge.end == p;
            double x = endsHere ? -edge.dx : edge.dx;
            double y = endsHere ? -edge.dy : edge.dy;
            entries.push_back({e, x, y, endsHere, SectorCode(x, y)});
            e = endsHere ? edge.nextAtEnd : edge.nextAtStart;
        }
        // A merge sort: the tolerance makes the order not quite transitive,
        // which an unguarded quicksort cannot be trusted with.
        std::stable_sort(entries.begin(), entries.end(), DirectionBefore);
        const int n = static_cast<int>(entries.size());
        points[p].firstEdge = entries.front().edge;
        points[p].lastEdge = entries.back().edge;
        for (int k = 0; k < n; ++k) {
            ShapeEdge& edge = edges[entries[k].edge];
            int prev = k > 0 ? entries[k - 1].edge : -1;
            int next = k + 1 < n ? entries[k + 1].edge : -1;
            // Only the links of the end at p are rewritten; the other pair belongs to the list of
            // the edge's other point.
            if (entries[k].endsHere) {
                edge.prevAtEnd = prev;
                edge.nextAtEnd = next;
            } else {
                edge.prevAtStart = prev;
                edge.nextAtStart = next;
            }
        }
    }
}

// ---------------------------------------------------------------- queries

int Shape::WindingAt(double px, double py) const
{
    // Counts the edges crossed by a ray going up from the point: +1 for one running leftwards, -1
    // for one running rightwards. Inside a square whose top edge runs leftwards the result is 1.
    int sum = 0;
    int firstTally = 0;
    int secondTally = 0;
    for (const ShapeEdge& edge : edges) {
        if (edge.start < 0 || edge.end < 0)
            continue;
        const ShapePoint& s = points[edge.start];
        const ShapePoint& e = points[edge.end];
        double minX = std::min(s.x, e.x);
        double maxX = std::max(s.x, e.x);
        if (px < minX || px > maxX)
            continue;
        // A vertical edge on the ray is not counted; its neighbours settle the crossing at its
        // ends.
        if (s.x == px && e.x == px)
            continue;
        if (px > minX && px < maxX) {
            if (std::min(s.y, e.y) >= py)
                continue;
            // The sign tells on which side of the edge the point lies. Together with the test on
            // s.x it accepts only edges above the point; a point exactly on the edge gives 0 and
            // adds nothing.
            double f = (py - s.y) * edge.dx - (px - s.x) * edge.dy;
            if (f < 0) {
                if (px < s.x)
                    sum += 1;
            } else if (f > 0) {
                if (s.x < px)
                    sum -= 1;
            }
        } else if (px == e.x) {
            if (e.y < py) {
                if (s.x < px)
                    firstTally -= 1;
                else if (s.x > px)
                    secondTally += 1;
            }
        } else if (px == s.x) {
            if (s.y < py) {
                if (e.x < px)
                    firstTally += 1;
                else if (e.x > px)
                    secondTally -= 1;
            }
        }
    }
    return sum + (firstTally + secondTally) / 2;
}

bool Shape::IsEulerian() const
{
    // Equal degrees everywhere mean the edges can be split into closed contours. An empty graph
    // passes.
    for (const ShapePoint& point : points) {
        if (point.inDegree != point.outDegree)
            return false;
    }
    return true;
}

bool Shape::AllFinite() const
{
    // A NaN compares false with everything, which would break the strict ordering the point sorts
    // depend on.
    for (const ShapePoint& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- filling

void Path::FillShape(Shape* shape, int pathId) const { FillShape(shape, pathId, false, true, false); }

void Path::FillShape(Shape* shape, int pathId, bool addToGraph, bool closeOpen, bool invert) const
{
    if (shape == nullptr)
        return;
    const int n = static_cast<int>(points.size());
    // Happens before the check on n, so a path with fewer than two points leaves a replaced shape
    // empty.
    if (!addToGraph)
        shape->ClearGraph(n, n);
    if (n < 2)
        return;
    // Comes after ClearGraph so that the array gets the new capacity. Later code asks
    // shape->hasBackData, since the data may already be on from an earlier path.
    if (backData)
        shape->SwitchBackData(true);
    // Points already in the graph stay where they are; ours follow them.
    const int base = shape->PointCount();
    for (const PolylinePoint& point : points)
        shape->AppendPoint(point.position.x, point.position.y);
    // An inverted fill runs every edge the other way round, which flips the
    // sign of the winding it contributes.
    const auto edge = [&](int from, int to) {
        return invert ? shape->AppendEdge(base + to, base + from) : shape->AppendEdge(base + from, base + to);
    };

    int first = 0;
    int lastKept = 0;
    int lastEdge = -1;
    bool endsOnFirst = false;
    auto closeSubpath = [&]() {
        // The last edge is moved onto the first point, so the contour shares one vertex there.
        // With five points where 4 repeats 0, the edge from 3 to 4 becomes 3 to 0, and point 4
        // stays in the graph without edges. An inverted edge begins at the newer point, so its
        // start moves instead.
        if (lastEdge >= 0 && endsOnFirst) {
            if (invert) {
                shape->UnlinkEdgeStart(lastEdge);
                shape->LinkEdgeStart(base + first, lastEdge);
            } else {
                shape->UnlinkEdgeEnd(lastEdge);
                shape->LinkEdgeEnd(base + first, lastEdge);
            }
            return;
        }
        // A closed subpath ended on its start and was joined above; only an
        // open one is left to close.
        if (!closeOpen)
            return;
        int e = edge(lastKept, first);
        // A subpath of a single kept point asks for an edge from a point to itself, which
        // AppendEdge refuses with -1.
        if (e >= 0 && shape->hasBackData) {
            shape->edgeBackData[e] = invert ? EdgeBackData{pathId, points[first].piece, 1.0, 0.0}
                                            : EdgeBackData{pathId, points[first].piece, 0.0, 1.0};
        }
    };
    for (int i = 1; i < n; ++i) {
        const PolylinePoint& point = points[i];
        // The previous subpath must be closed before first and lastKept move on, since
        // closeSubpath reads them by reference.
        if (point.kind == 1) {
            closeSubpath();
            first = lastKept = i;
            lastEdge = -1;
            endsOnFirst = false;
            continue;
        }
        // Measured from the last kept point, not the previous one, so a run of tiny steps still
        // gets an edge once it adds up. Along a line in steps of 4e-6, two points are skipped and
        // the third, at 1.2e-5, is kept.
        if (LInfinity(point.position - points[lastKept].position) < 1e-5)
            continue;
        int e = edge(lastKept, i);
        if (e >= 0 && shape->hasBackData) {
            // t is only comparable within one piece. From t = 0.5 to 0.75 on the same piece the
            // edge records that range; coming from another piece it records 0 to 0.75.
            double tStart = points[lastKept].piece == point.piece ? points[lastKept].t : 0.0;
            // The parameters run the way the edge runs.
            shape->edgeBackData[e] = invert ? EdgeBackData{pathId, point.piece, point.t, tStart}
                                            : EdgeBackData{pathId, point.piece, tStart, point.t};
        }
        lastEdge = e;
        endsOnFirst = LInfinity(point.position - points[first].position) < 1e-5;
        lastKept = i;
    }
    // No starting point follows the last subpath, so it is closed here.
    closeSubpath();
}

}  // namespace livarot
