/*
 * Holds an outline as one flat list of anchors and control points and edits it: finding the
 * nearest segment, smoothing, sharpening, removing, cutting and simplifying. Relink derives the
 * rest from the order of that list: handle links, indexes, the end anchors and the closing flags.
 * The links are raw pointers into the list, so an edit that adds or erases points leaves them
 * stale; CutSegment and RemoveRedundantPoints relink their own path, while after the other edits
 * the caller has to. A cubic segment is anchor, control, control, anchor. A closed path may end in
 * a copy of its first anchor, the seam.
 */
#include "geometry/PathEditor.h"

#include "common/settings/Settings.h"
#include "geometry/PathPointPosition.h"
#include "svg/model/wxlunasvg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace sw {

namespace {

using path_points::SamePosition;

float Dist(float ax, float ay, float bx, float by)
{
    return static_cast<float>(std::hypot(static_cast<double>(ax) - bx, static_cast<double>(ay) - by));
}

// Distance from p to the nearest point of segment ab.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    // Stays 0 for a segment without length, so that the result is the distance to a.
    double t = 0.0;
    if (len2 > 0.0)
        t = std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0, 1.0);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// The unnormalised extent test: the point projects onto segment ab within
// the tolerance.
bool WithinExtent(double px, double py, double ax, double ay, double bx, double by, double t)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    if (len2 <= t * t)
        return std::hypot(px - ax, py - ay) <= t;
    // The dot product is the distance along ab times the length of ab, and so is the allowance.
    // With a segment 10 long and t = 0.5 the point may lie 0.05 beyond either end.
    const double dot = (px - ax) * vx + (py - ay) * vy;
    return dot >= -t && dot <= len2 + t;
}

// A cubic stays within the hull of its four points, so when both handles lie close to the chord
// and between its ends the curve can be replaced by a straight line.
bool CubicIsFlat(const PathPoint& p0, const PathPoint& c1, const PathPoint& c2, const PathPoint& p3, double t)
{
    // A chord this short has no usable direction. Each handle must then lie near its own end, or a
    // loop returning to its start would count as flat.
    if (Dist(p0.x, p0.y, p3.x, p3.y) <= t)
        return Dist(c1.x, c1.y, p0.x, p0.y) <= t && Dist(c2.x, c2.y, p3.x, p3.y) <= t;
    for (const PathPoint* c : {&c1, &c2}) {
        if (DistanceToSegment(c->x, c->y, p0.x, p0.y, p3.x, p3.y) > t)
            return false;
        if (!WithinExtent(c->x, c->y, p0.x, p0.y, p3.x, p3.y, t))
            return false;
    }
    return true;
}

// The wrapper takes a mutable pointer, hence the cast; only the id is read. The element must still
// exist.
int SerialOf(const wxlunasvg::SVGElement* element)
{
    return wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).uniqueId();
}

}  // namespace

// ---------------------------------------------------------------------------
// PathPoint

bool PathPoint::IsCorner() const
{
    // A missing handle, a handle lying on the anchor or two handles in one place give no line
    // through the anchor, so each of these counts as a corner.
    auto cornerFrom = [this](const PathPoint* a, const PathPoint* b) {
        if (!a || !b)
            return true;
        if ((a->x == x && a->y == y) || (b->x == x && b->y == y) || (a->x == b->x && a->y == b->y))
            return true;
        // Twice the area of the triangle of the anchor and both handles. The limit below is
        // absolute, so longer handles are judged more strictly: two handles of length 10 pass as
        // smooth up to a bend of about 0.06 degrees.
        const double cross = (static_cast<double>(a->y) - y) * (static_cast<double>(b->x) - x) -
                             (static_cast<double>(b->y) - y) * (static_cast<double>(a->x) - x);
        return std::fabs(cross) >= 0.1;
    };
    // The first anchor of a closed path has its incoming handle at the other end of the list, on
    // the seam copy. On an open path it never counts as a corner, so MakeAnchorSmooth refuses it.
    if (path && path->firstAnchor == this) {
        if (!path->closed)
            return false;
        const PathPoint* last = path->points.empty() ? nullptr : &path->points.back();
        return cornerFrom(outHandle, last ? last->inHandle : nullptr);
    }
    return cornerFrom(outHandle, inHandle);
}

// dx and dy are the whole offset from the origin position, not a step since the last call. The
// origin is not changed here, so repeated calls during a drag do not add up rounding.
void PathPoint::MoveRounded(float dx, float dy, bool snapToGrid)
{
    auto round = [snapToGrid](float v) -> float {
        const double d = v;
        // Whole units on the grid, tenths otherwise: from an origin of 2.26 and an offset of 1 the
        // result is 3 or 3.3.
        return static_cast<float>(snapToGrid ? std::round(d) : std::round(10.0 * d) / 10.0);
    };
    x = round(originX + dx);
    y = round(originY + dy);
    // The handles follow the rounded move, not dx and dy, so that they keep their place relative
    // to the anchor. In the example above they move by 1.04.
    const float moveX = x - originX;
    const float moveY = y - originY;
    for (PathPoint* handle : {inHandle, outHandle}) {
        if (!handle)
            continue;
        handle->x = handle->originX + moveX;
        handle->y = handle->originY + moveY;
    }
}

// Like MoveRounded, this works from the origin positions with the whole offset. The opposite
// handle is turned to stay in line through the anchor.
void PathPoint::MoveHandle(float dx, float dy, bool keepCollinear, bool mirror)
{
    x = originX + dx;
    y = originY + dy;
    if (!keepCollinear || !oppositeHandle || !anchor)
        return;
    const double ox = anchor->originX;
    const double oy = anchor->originY;
    const double ddx = x - ox;
    const double ddy = y - oy;
    const double len = std::hypot(ddx, ddy);
    // On the anchor itself there is no direction to follow: leave the
    // opposite handle where it is.
    if (len == 0.0)
        return;
    // Mirroring gives the opposite handle the same length; otherwise it keeps the length it had at
    // its origin. With the anchor at (0,0), this handle moved to (3,4) and the opposite one from
    // (-10,0), it goes to (-3,-4) or to (-6,-8).
    const double oppositeLen = mirror ? len : std::hypot(oppositeHandle->originX - ox, oppositeHandle->originY - oy);
    oppositeHandle->x = static_cast<float>(ox - ddx / len * oppositeLen);
    oppositeHandle->y = static_cast<float>(oy - ddy / len * oppositeLen);
}

// The largest distance means no hit, so that a comparison with any tolerance or real hit rejects
// it.
PathHit::PathHit() : distance(std::numeric_limits<float>::max()) {}

// ---------------------------------------------------------------------------
// EditablePath: values, linking

EditablePath::EditablePath(const EditablePath& other)
    : points(other.points), element(other.element), sourceData(other.sourceData), closed(other.closed),
      closingHasHandle(other.closingHasHandle), closingDuplicatesStart(other.closingDuplicatesStart),
      firstAnchorIndex(other.firstAnchorIndex), lastAnchorIndex(other.lastAnchorIndex), subpaths(other.subpaths),
      isSubpath(other.isSubpath), elementSerial(other.elementSerial), subpathIndex(other.subpathIndex)
{
    // The copied points still link into the other path's buffer, and Relink points them at this
    // one. It also asks the element for its serial, so the element must be null or still exist
    // when a path is copied.
    Relink(subpathIndex, true);
}

EditablePath& EditablePath::operator=(const EditablePath& other)
{
    if (this == &other)
        return *this;
    // Copied first and then moved in, so that this path is unchanged if the copying throws.
    EditablePath copy(other);
    *this = std::move(copy);
    return *this;
}

EditablePath::EditablePath(EditablePath&& other) noexcept
    : points(std::move(other.points)), element(other.element), sourceData(std::move(other.sourceData)),
      closed(other.closed), closingHasHandle(other.closingHasHandle),
      closingDuplicatesStart(other.closingDuplicatesStart), firstAnchorIndex(other.firstAnchorIndex),
      lastAnchorIndex(other.lastAnchorIndex), subpaths(std::move(other.subpaths)), isSubpath(other.isSubpath),
      elementSerial(other.elementSerial), subpathIndex(other.subpathIndex)
{
    // These point into the buffer that has just been taken over, so they stay right as they are.
    firstAnchor = other.firstAnchor;
    lastAnchor = other.lastAnchor;
    // The buffer moved as it was, so the links between points stay valid;
    // only the owner changed. The element is not read here: a path may
    // outlive its element, and moving it must stay safe.
    for (PathPoint& p : points)
        p.path = this;
    // The source must not keep anchor pointers into a buffer it no longer owns.
    other.Clear();
}

EditablePath& EditablePath::operator=(EditablePath&& other) noexcept
{
    if (this == &other)
        return *this;
    points = std::move(other.points);
    element = other.element;
    sourceData = std::move(other.sourceData);
    closed = other.closed;
    closingHasHandle = other.closingHasHandle;
    closingDuplicatesStart = other.closingDuplicatesStart;
    subpaths = std::move(other.subpaths);
    isSubpath = other.isSubpath;
    elementSerial = other.elementSerial;
    subpathIndex = other.subpathIndex;
    firstAnchor = other.firstAnchor;
    firstAnchorIndex = other.firstAnchorIndex;
    lastAnchor = other.lastAnchor;
    lastAnchorIndex = other.lastAnchorIndex;
    for (PathPoint& p : points)
        p.path = this;
    other.Clear();
    return *this;
}

// The element and its serial go too, so code that refills a cleared path has to set them again.
void EditablePath::Clear()
{
    points.clear();
    element = nullptr;
    sourceData.clear();
    closed = false;
    closingHasHandle = false;
    closingDuplicatesStart = false;
    isSubpath = false;
    firstAnchor = nullptr;
    firstAnchorIndex = -1;
    lastAnchor = nullptr;
    lastAnchorIndex = -1;
    subpaths.clear();
    elementSerial = 0;
    subpathIndex = 0;
}

void EditablePath::Relink(int newSubpathIndex, bool normalise)
{
    // A negative number keeps the present subpath index.
    if (newSubpathIndex >= 0)
        subpathIndex = newSubpathIndex;
    // Done before the links are rebuilt, so that they describe the list as this step leaves it.
    if (normalise)
        NormaliseStraightCubics();

    firstAnchor = nullptr;
    lastAnchor = nullptr;
    firstAnchorIndex = -1;
    lastAnchorIndex = -1;
    closingHasHandle = false;
    closingDuplicatesStart = false;
    if (points.empty()) {
        closed = false;
        return;
    }
    const int serial = element ? SerialOf(element) : 0;
    const int count = static_cast<int>(points.size());
    // A pass of its own: the next loop sets links on the point after the current anchor, and
    // clearing in the same loop would wipe them again.
    for (int i = 0; i < count; ++i) {
        PathPoint& p = points[i];
        p.path = this;
        if (element)
            p.elementSerial = serial;
        p.index = i;
        p.subpathIndex = subpathIndex;
        p.isStart = false;
        p.isEnd = false;
        p.inHandle = nullptr;
        p.outHandle = nullptr;
        p.anchor = nullptr;
        p.oppositeHandle = nullptr;
    }
    bool lastHasHandle = false;
    for (int j = 0; j < count; ++j) {
        PathPoint& a = points[j];
        if (!a.IsAnchor())
            continue;
        if (!firstAnchor) {
            firstAnchor = &a;
            firstAnchorIndex = j;
        }
        lastAnchor = &a;
        lastAnchorIndex = j;
        // The order of the list alone decides what belongs together. In anchor, control, anchor
        // the lone control becomes the out handle of the first and the in handle of the second,
        // and its anchor link ends on the second.
        if (j > 0 && points[j - 1].IsControl()) {
            a.inHandle = &points[j - 1];
            a.inHandle->anchor = &a;
        }
        if (j + 1 < count && points[j + 1].IsControl()) {
            a.outHandle = &points[j + 1];
            a.outHandle->anchor = &a;
        }
        if (a.inHandle && a.outHandle) {
            a.inHandle->oppositeHandle = a.outHandle;
            a.outHandle->oppositeHandle = a.inHandle;
        }
        // Overwritten at every anchor, so that after the loop it tells about the last one.
        lastHasHandle = a.inHandle || a.outHandle;
    }
    if (!firstAnchor)
        return;
    if (closed) {
        // Compared exactly: a seam copy moved by the least amount no longer counts as one.
        closingDuplicatesStart = firstAnchor->x == lastAnchor->x && firstAnchor->y == lastAnchor->y;
        closingHasHandle = lastHasHandle;
        // Across the seam the out handle of the first anchor and the in handle of the last are
        // opposite each other, so that dragging one can turn the other.
        if (closingDuplicatesStart && firstAnchor->outHandle && lastAnchor->inHandle) {
            firstAnchor->outHandle->oppositeHandle = lastAnchor->inHandle;
            lastAnchor->inHandle->oppositeHandle = firstAnchor->outHandle;
        }
    } else {
        // The ends of an open path have no handle on their outer side. A control point there stays
        // in the list but is not linked from the end anchor.
        firstAnchor->isStart = true;
        firstAnchor->inHandle = nullptr;
        if (firstAnchor->outHandle)
            firstAnchor->outHandle->oppositeHandle = nullptr;
        lastAnchor->isEnd = true;
        lastAnchor->outHandle = nullptr;
        if (lastAnchor->inHandle)
            lastAnchor->inHandle->oppositeHandle = nullptr;
    }
    // One anchor has nothing to close onto.
    if (CountAnchors() < 2) {
        closed = false;
        closingHasHandle = false;
        closingDuplicatesStart = false;
    }
}

// A seam copy counts as an anchor of its own: a closed triangle with one counts 4.
int EditablePath::CountAnchors() const
{
    return static_cast<int>(
        std::count_if(points.begin(), points.end(), [](const PathPoint& p) { return p.IsAnchor(); }));
}

namespace {

// The point of segment a-b nearest to p, by projection clamped to the ends.
void NearestOnSegment(float ax, float ay, float bx, float by, float px, float py, float& x, float& y)
{
    const float vx = bx - ax;
    const float vy = by - ay;
    const float length = vx * vx + vy * vy;
    float t = length > 0.f ? ((px - ax) * vx + (py - ay) * vy) / length : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    x = ax + vx * t;
    y = ay + vy * t;
}

}  // namespace

// Returns the index of the point the nearest segment starts at. Without a segment the result is -1
// and nearestX and nearestY are left untouched.
int EditablePath::FindNearestSegment(float x, float y, float& nearestX, float& nearestY) const
{
    // Curves are only sampled, in steps of 0.02 of the parameter, so the point found on a curve is
    // the nearest sample and not the exact nearest point.
    constexpr int kCubicSamples = 50;
    const int count = static_cast<int>(points.size());
    int start = 0;
    while (start < count && !points[static_cast<std::size_t>(start)].IsAnchor())
        ++start;
    int best = -1;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](int segment, float cx, float cy) {
        // The squared distance orders the same way and saves the root. Of equal distances the
        // first one found wins.
        const float distance = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = segment;
            nearestX = cx;
            nearestY = cy;
        }
    };
    int i = start;
    while (i < count - 1) {
        const PathPoint& p0 = points[static_cast<std::size_t>(i)];
        if (i + 3 < count && points[static_cast<std::size_t>(i + 1)].IsControl() &&
            points[static_cast<std::size_t>(i + 2)].IsControl() && points[static_cast<std::size_t>(i + 3)].IsAnchor()) {
            const PathPoint& p1 = points[static_cast<std::size_t>(i + 1)];
            const PathPoint& p2 = points[static_cast<std::size_t>(i + 2)];
            const PathPoint& p3 = points[static_cast<std::size_t>(i + 3)];
            for (int k = 0; k <= kCubicSamples; ++k) {
                const float t = static_cast<float>(k) / kCubicSamples;
                const float u = 1.f - t;
                const float a = u * u * u, b = 3.f * u * u * t, c = 3.f * u * t * t, d = t * t * t;
                consider(i, a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
            }
            // The end anchor of the cubic is the start of the next segment.
            i += 3;
            continue;
        }
        const PathPoint& next = points[static_cast<std::size_t>(i + 1)];
        if (next.IsAnchor()) {
            float cx = 0.f, cy = 0.f;
            NearestOnSegment(p0.x, p0.y, next.x, next.y, x, y, cx, cy);
            consider(i, cx, cy);
        }
        ++i;
    }
    // The line drawn by the close goes by the index of the last point. With a seam copy it has no
    // length and only offers the end of the last segment again, which cannot win a tie.
    if (closed && count > 1 && start < count) {
        const PathPoint& last = points.back();
        const PathPoint& first = points[static_cast<std::size_t>(start)];
        float cx = 0.f, cy = 0.f;
        NearestOnSegment(last.x, last.y, first.x, first.y, x, y, cx, cy);
        consider(count - 1, cx, cy);
    }
    return best;
}

// The two anchors at the seam are one corner of the outline. Moving only one of them parts them,
// and the next Relink then clears closingDuplicatesStart.
PathPoint* EditablePath::SeamTwin(const PathPoint* point)
{
    if (!point || !closed || !closingDuplicatesStart || !firstAnchor || !lastAnchor)
        return nullptr;
    if (point == firstAnchor)
        return lastAnchor;
    if (point == lastAnchor)
        return firstAnchor;
    return nullptr;
}

int EditablePath::NeighbourAnchor(int index, bool forward) const
{
    const int count = static_cast<int>(points.size());
    if (index < 0 || index >= count || !points[index].IsAnchor())
        return -1;
    const PathPoint* start = &points[index];
    // The seam twin lies on the same spot and is no neighbour. In a closed square with points 0 to
    // 3 and the copy at 4, going back from 0 skips 4 and gives 3.
    const PathPoint* twin = nullptr;
    if (closed && closingDuplicatesStart && firstAnchor && lastAnchor) {
        if (start == firstAnchor)
            twin = lastAnchor;
        else if (start == lastAnchor)
            twin = firstAnchor;
    }
    int i = index;
    // At most every other point is looked at once, so the walk ends even when there is no second
    // anchor.
    for (int step = 0; step < count - 1; ++step) {
        i += forward ? 1 : -1;
        if (i < 0 || i >= count) {
            if (!closed)
                return -1;
            // Wraps both ways: -1 becomes count - 1 and count becomes 0.
            i = (i + count) % count;
        }
        const PathPoint& p = points[i];
        if (p.IsAnchor() && &p != twin)
            return i;
    }
    return -1;
}

// Found by address, so a copy of a point with the same coordinates is not in the list, and the
// answer is right even while the stored index is out of date.
int EditablePath::IndexOf(const PathPoint* point) const
{
    if (!point || points.empty())
        return -1;
    const PathPoint* first = points.data();
    // std::less orders pointers that may point outside this buffer.
    const std::less<const PathPoint*> before;
    if (before(point, first) || !before(point, first + points.size()))
        return -1;
    return static_cast<int>(point - first);
}

// ---------------------------------------------------------------------------
// Point keys

PathPointKey MakePathPointKey(int elementSerial, int index, int subpathIndex)
{
    // The index and the subpath share the upper half: point 3 of subpath 2 gives 3 + 2 * stride.
    // The index must stay below the stride, or it would read as a point of the next subpath.
    const std::int64_t upper =
        static_cast<std::int64_t>(index) + static_cast<std::int64_t>(kPathPointKeySubpathStride) * subpathIndex;
    // The serial is made unsigned at 32 bits first, as a negative one would otherwise spread its
    // sign over the upper half.
    return static_cast<PathPointKey>((static_cast<std::uint64_t>(upper) << 32) |
                                     static_cast<std::uint32_t>(elementSerial));
}

bool PathPointKeyMatches(PathPointKey key, const PathPoint& point)
{
    // Negative keys stand for no point.
    if (key < 0)
        return false;
    const int serial = static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff));
    const std::int64_t upper = key >> 32;
    // A linked point goes by its path's serial; its own is used only while it has no path.
    const int pointSerial = point.path ? point.path->elementSerial : point.elementSerial;
    if (serial != pointSerial)
        return false;
    // Such a key carries just an index, so the point's subpath is not compared.
    if (upper < kPathPointKeySubpathStride)
        return point.index == upper;
    return point.subpathIndex == upper / kPathPointKeySubpathStride &&
           point.index == upper % kPathPointKeySubpathStride;
}

// ---------------------------------------------------------------------------
// Anchor editing

PathHit EditablePath::InsertAnchorAt(swgfx::Point query) const
{
    // Nothing is inserted here. The hit tells the caller where to split: the place, the index the
    // segment starts at and, for a curve, both control points. Without any segment the distance
    // keeps its largest value.
    PathHit hit;
    double best = std::numeric_limits<float>::max();
    const int count = static_cast<int>(points.size());
    int first = 0;
    while (first < count && !points[first].IsAnchor())
        ++first;
    if (first >= count)
        return hit;
    const double qx = query.x;
    const double qy = query.y;

    auto testLine = [&](const PathPoint& a, const PathPoint& b, int segmentStart) {
        const double vx = static_cast<double>(b.x) - a.x;
        const double vy = static_cast<double>(b.y) - a.y;
        const double len2 = vx * vx + vy * vy;
        // A segment without length has no direction to project on. This also passes over the
        // closing line of a path with a seam copy.
        if (len2 == 0.0)
            return;
        const double t = std::clamp(((qx - a.x) * vx + (qy - a.y) * vy) / len2, 0.0, 1.0);
        const double px = a.x + t * vx;
        const double py = a.y + t * vy;
        const double d = std::hypot(qx - px, qy - py);
        if (d < best) {
            best = d;
            hit.distance = static_cast<float>(d);
            hit.x = static_cast<float>(px);
            hit.y = static_cast<float>(py);
            hit.onCurve = false;
            hit.segmentStart = segmentStart;
        }
    };

    // The last anchor passed, where the next segment starts. Pointers into the list hold here
    // because nothing in it changes.
    const PathPoint* p0 = &points[first];
    int l = first + 1;
    while (l < count) {
        const PathPoint& p = points[l];
        if (p.IsControl() && l + 2 < count && points[l + 1].IsControl() && points[l + 2].IsAnchor()) {
            const PathPoint& c1 = p;
            const PathPoint& c2 = points[l + 1];
            const PathPoint& p3 = points[l + 2];
            // Sampled at 51 places including both ends, so the hit lies on the curve but is not
            // the exact nearest point.
            for (int k = 0; k <= 50; ++k) {
                const double t = k / 50.0;
                const double u = 1.0 - t;
                const double bx = u * u * u * p0->x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x;
                const double by = u * u * u * p0->y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y;
                const double d = std::hypot(qx - bx, qy - by);
                if (d < best) {
                    best = d;
                    hit.distance = static_cast<float>(d);
                    hit.x = static_cast<float>(bx);
                    hit.y = static_cast<float>(by);
                    hit.onCurve = true;
                    hit.control1X = c1.x;
                    hit.control1Y = c1.y;
                    hit.control2X = c2.x;
                    hit.control2Y = c2.y;
                    // The first control is at l, so its start anchor is just before it.
                    hit.segmentStart = l - 1;
                }
            }
            p0 = &p3;
            l += 3;
        } else if (p.IsAnchor()) {
            testLine(*p0, p, l - 1);
            p0 = &p;
            ++l;
        } else {
            ++l;
        }
    }
    if (closed)
        testLine(*p0, points[first], count - 1);
    return hit;
}

// With handles at the closing end the last point is taken as the seam copy and the search starts
// before it: a closed outline of four cubics has 13 points, and the anchor before point 0 is found
// at 9. Otherwise the last point itself comes before the first anchor, as in a closed square,
// where it is 3.
int EditablePath::PreviousAnchorForEdit(int i) const
{
    const int n = static_cast<int>(points.size());
    if (closed && i == firstAnchorIndex) {
        if (closingHasHandle) {
            for (int j = n - 2; j >= 0; --j)
                if (points[j].IsAnchor())
                    return j;
            return -1;
        }
        return n - 1;
    }
    for (int j = i - 1; j >= 0; --j)
        if (points[j].IsAnchor())
            return j;
    return -1;
}

// Only a last point without handles goes on to the first anchor. Where the path ends in a curved
// seam, the plain search already finds the copy, for instance 12 after 9.
int EditablePath::NextAnchorForEdit(int i) const
{
    const int n = static_cast<int>(points.size());
    if (closed && i == n - 1 && !closingHasHandle)
        return firstAnchorIndex;
    for (int j = i + 1; j < n; ++j)
        if (points[j].IsAnchor())
            return j;
    return -1;
}

// Gives the anchor two handles of length 2, turned at right angles to the bisector of the
// directions to its neighbours, and makes cubics of straight segments beside it. The links must be
// current on entry. Points may be inserted, so anchorPoint and other pointers into the list must
// not be used afterwards.
bool EditablePath::MakeAnchorSmooth(const PathPoint* anchorPoint)
{
    const int i = IndexOf(anchorPoint);
    if (i < 0 || !anchorPoint->IsAnchor() || !anchorPoint->IsCorner())
        return false;
    const int n = static_cast<int>(points.size());
    const float x = points[i].x;
    const float y = points[i].y;
    const int prev = PreviousAnchorForEdit(i);
    const int next = NextAnchorForEdit(i);

    auto unit = [](double vx, double vy, double& ox, double& oy) {
        const double len = std::hypot(vx, vy);
        // Neighbours on the same spot give a zero vector, which stays zero instead of being
        // divided by zero.
        ox = len != 0.0 ? vx / len : vx;
        oy = len != 0.0 ? vy / len : vy;
    };
    double px = 0, py = 0, qx = 0, qy = 0;
    if (prev >= 0)
        unit(static_cast<double>(points[prev].x) - x, static_cast<double>(points[prev].y) - y, px, py);
    if (next >= 0)
        unit(static_cast<double>(points[next].x) - x, static_cast<double>(points[next].y) - y, qx, qy);
    double bx, by;
    if (std::hypot(px + qx, py + qy) == 0.0) {
        bx = px;
        by = py;
    } else {
        unit(px + qx, py + qy, bx, by);
    }
    // The sign tells to which side the path turns, and so which end of the tangent faces the next
    // anchor. For an anchor at (0,0) between (-10,0) and (0,10) it is -1: the out handle goes to
    // (1.41,1.41), towards the next anchor, and the in handle to (-1.41,-1.41).
    const double c = qy * px - qx * py;
    float outX, outY, inX, inY;
    if (c < 0.0) {
        outX = static_cast<float>(x + 2 * by);
        outY = static_cast<float>(y - 2 * bx);
        inX = static_cast<float>(x - 2 * by);
        inY = static_cast<float>(y + 2 * bx);
    } else {
        outX = static_cast<float>(x - 2 * by);
        outY = static_cast<float>(y + 2 * bx);
        inX = static_cast<float>(x + 2 * by);
        inY = static_cast<float>(y - 2 * bx);
    }
    // Everything read from the links is taken before the list changes.
    const bool prevHasOut = prev >= 0 && points[prev].outHandle != nullptr;
    // A handle at the far end means that the segment is a cubic already, so its control points are
    // moved and none are added.
    const bool nextHasIn = next >= 0 && points[next].inHandle != nullptr;
    const float nextX = next >= 0 ? points[next].x : 0.f;
    const float nextY = next >= 0 ? points[next].y : 0.f;
    const float prevX = prev >= 0 ? points[prev].x : 0.f;
    const float prevY = prev >= 0 ? points[prev].y : 0.f;

    if (closed && i == firstAnchorIndex) {
        if (closingHasHandle) {
            if (n >= 2) {
                // The in handle of the first anchor lies at the end of the list, just before the
                // seam copy.
                points[n - 2].x = inX;
                points[n - 2].y = inY;
            }
        } else {
            // A copy and not a reference, because the first emplace_back may move the buffer.
            const PathPoint last = points.back();
            // The straight closing line becomes a cubic with an end anchor of its own. For a
            // square of 4 points these are 4, a control on the last anchor, 5, the in handle, and
            // 6, the seam copy.
            points.emplace_back(last.x, last.y, PathPoint::kControl);
            points.emplace_back(inX, inY, PathPoint::kControl);
            points.emplace_back(x, y, PathPoint::kAnchor);
        }
        if (next >= 0) {
            if (nextHasIn) {
                points[i + 1].x = outX;
                points[i + 1].y = outY;
            } else {
                points.insert(points.begin() + i + 1, PathPoint(outX, outY, PathPoint::kControl));
                points.insert(points.begin() + i + 2, PathPoint(nextX, nextY, PathPoint::kControl));
            }
        }
        return true;
    }

    // Where the anchor stands once points have been inserted before it.
    int at = i;
    if (prev >= 0) {
        if (prevHasOut) {
            points[i - 1].x = inX;
            points[i - 1].y = inY;
        } else {
            // Both go in at i, so the second one lands in front: the control on the previous
            // anchor, then the in handle, then the anchor at i + 2.
            points.insert(points.begin() + i, PathPoint(inX, inY, PathPoint::kControl));
            points.insert(points.begin() + i, PathPoint(prevX, prevY, PathPoint::kControl));
            at = i + 2;
        }
    }
    if (next < 0)
        return true;
    // The next segment is the line drawn by the close, which has no end point in the list. As a
    // cubic it needs one, so a copy of the start is added.
    if (next == firstAnchorIndex && closed) {
        const PathPoint& start = points[firstAnchorIndex];
        // Read before the inserts, which may move the buffer under the reference.
        const float sx = start.x;
        const float sy = start.y;
        points.insert(points.begin() + at + 1, PathPoint(outX, outY, PathPoint::kControl));
        points.insert(points.begin() + at + 2, PathPoint(sx, sy, PathPoint::kControl));
        points.insert(points.begin() + at + 3, PathPoint(sx, sy, PathPoint::kAnchor));
    } else if (nextHasIn) {
        points[at + 1].x = outX;
        points[at + 1].y = outY;
    } else {
        // The second control lies on the next anchor, so that this anchor gets no visible handle
        // from the change.
        points.insert(points.begin() + at + 1, PathPoint(outX, outY, PathPoint::kControl));
        points.insert(points.begin() + at + 2, PathPoint(nextX, nextY, PathPoint::kControl));
    }
    return true;
}

// While the far end of a segment has a handle, the segment stays a cubic and this anchor's handle
// is only put onto the anchor, which IsCorner takes as a corner. Otherwise the handle is erased,
// and the links are stale afterwards.
bool EditablePath::MakeAnchorCorner(const PathPoint* anchorPoint)
{
    const int i = IndexOf(anchorPoint);
    if (i < 0 || !anchorPoint->IsAnchor() || anchorPoint->IsCorner())
        return false;
    const int n = static_cast<int>(points.size());
    const int prev = PreviousAnchorForEdit(i);
    const int next = NextAnchorForEdit(i);
    const bool prevHasOut = prev >= 0 && points[prev].outHandle != nullptr;
    const bool nextHasIn = next >= 0 && points[next].inHandle != nullptr;
    const float x = points[i].x;
    const float y = points[i].y;

    // The two handles of the first anchor lie at opposite ends of the list, one before the seam
    // copy and one after the anchor. Both are put onto the anchor and nothing is erased.
    if (closed && i == firstAnchorIndex && prevHasOut) {
        if (closingHasHandle && n >= 2 && points[n - 2].IsControl()) {
            points[n - 2].x = x;
            points[n - 2].y = y;
        }
        if (i + 1 < n && points[i + 1].IsControl()) {
            points[i + 1].x = x;
            points[i + 1].y = y;
        }
        return true;
    }
    const bool hasIn = points[i].inHandle != nullptr;
    const bool hasOut = points[i].outHandle != nullptr;
    // The out side first, so that removing it leaves index i - 1 in place.
    if (hasOut) {
        if (nextHasIn) {
            points[i + 1].x = x;
            points[i + 1].y = y;
        } else {
            points.erase(points.begin() + i + 1);
        }
    }
    if (hasIn) {
        if (prevHasOut) {
            points[i - 1].x = x;
            points[i - 1].y = y;
        } else {
            points.erase(points.begin() + i - 1);
        }
    }
    return true;
}

bool EditablePath::RemovePoint(const PathPoint* point)
{
    if (!point || points.empty())
        return false;
    // A control point is not erased but put onto its anchor, because a cubic needs both of its
    // controls in the list.
    if (point->IsControl()) {
        if (point->anchor) {
            const float ax = point->anchor->x;
            const float ay = point->anchor->y;
            const int index = IndexOf(point);
            if (index >= 0) {
                points[index].x = ax;
                points[index].y = ay;
            } else {
                // A point that is not in this list is changed itself.
                const_cast<PathPoint*>(point)->x = ax;
                const_cast<PathPoint*>(point)->y = ay;
            }
        }
        return true;
    }
    const int i = IndexOf(point);
    if (i < 0)
        return false;
    // An anchor goes with both its handles, and the outer handles of its neighbours join into one
    // cubic: from A0 c1 c2 A3 c4 c5 A6, removing A3 leaves A0 c1 c5 A6.
    std::vector<int> doomed{i};
    for (const PathPoint* handle : {point->inHandle, point->outHandle}) {
        const int h = IndexOf(handle);
        if (h >= 0)
            doomed.push_back(h);
    }
    std::sort(doomed.begin(), doomed.end());
    // One index listed twice would take a second, unrelated point with it.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    // From the back, so that the indexes still to come stay right.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        points.erase(points.begin() + *it);
    if (CountAnchors() < 2) {
        closed = false;
        closingDuplicatesStart = false;
    }
    return true;
}

// Takes the first anchor out of a closed path that ends in its copy and moves the seam to the
// second anchor. A0 A1 A2 A3 A0 becomes A1 A2 A3 A1. True means that the list has changed and
// needs relinking.
bool EditablePath::NormalizeEnds()
{
    const int n = static_cast<int>(points.size());
    // The first, second and last anchor.
    int f = -1, s = -1, e = -1;
    for (int j = 0; j < n; ++j) {
        if (!points[j].IsAnchor())
            continue;
        if (f < 0)
            f = j;
        else if (s < 0)
            s = j;
        e = j;
    }
    if (f < 0)
        return false;
    // A seam copy is included in this count. Too short a path is emptied altogether.
    if (CountAnchors() < 3) {
        points.clear();
        closed = false;
        closingDuplicatesStart = false;
        return true;
    }
    if (!closed || !SamePosition(points[f], points[e]))
        return false;
    // The handles that matter: fh leaves the first anchor, g arrives at the second and h arrives
    // at the seam copy. From A0 c1 c2 A3 c4 c5 A6 c7 c8 A0 the result is A3 c4 c5 A6 c7 c2 A3,
    // with c2 in the place of c8.
    const int fh = (f + 1 < n && points[f + 1].IsControl()) ? f + 1 : -1;
    const int g = (s > 0 && points[s - 1].IsControl()) ? s - 1 : -1;
    const int h = (e > 0 && points[e - 1].IsControl()) ? e - 1 : -1;
    std::vector<PathPoint> result;
    result.reserve(points.size());
    for (int j = 0; j < n; ++j) {
        if (j == f || j == fh || j == g)
            continue;
        if (j == h) {
            if (g >= 0) {
                result.push_back(points[g]);
            } else {
                // The first segment was straight and has no handle to pass on, so the closing
                // curve gets one lying on its new end.
                PathPoint moved = points[h];
                moved.x = points[s].x;
                moved.y = points[s].y;
                result.push_back(moved);
            }
            continue;
        }
        if (j == e) {
            result.push_back(points[s]);
            continue;
        }
        result.push_back(points[j]);
    }
    points = std::move(result);
    if (CountAnchors() < 2) {
        closed = false;
        closingDuplicatesStart = false;
    }
    return true;
}

// Takes out the segment that starts at point a. A closed path is opened there and an open one
// loses its end segment. Only a cut in the middle of an open path fills `receiving`; in all other
// cases it is left as it was.
bool EditablePath::CutSegment(int a, EditablePath& receiving)
{
    const int n = static_cast<int>(points.size());
    if (n == 0 || a < 0 || a >= n || CountAnchors() < 3)
        return false;
    // Both ends are included, and from beyond to gives an empty list.
    auto range = [this](int from, int to) {
        std::vector<PathPoint> out;
        for (int j = from; j <= to && j < static_cast<int>(points.size()); ++j)
            out.push_back(points[j]);
        return out;
    };
    auto append = [](std::vector<PathPoint>& to, const std::vector<PathPoint>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    auto giveRest = [&](int from) {
        receiving.Clear();
        // The copied points still link into this path's list, so the receiving path has to be
        // relinked before its links are used. Its element stays null after the Clear.
        receiving.points = range(from, n - 1);
        receiving.elementSerial = elementSerial;
        receiving.closed = false;
        receiving.isSubpath = true;
    };
    // A closed path opened at the cut: it now runs from `restart` round to a.
    // Its seam copy is dropped so that the start is not drawn twice.
    auto rotateOpen = [&](int restart) {
        std::vector<PathPoint> rotated;
        // Without a seam copy the start has to be added as the new end: cutting segment 0 of a
        // closed A0 A1 A2 A3 gives A1 A2 A3 A0, and cutting segment 1 gives A2 A3 A0 A1.
        if (a == 0) {
            rotated = range(restart, n - 1);
            if (!closingDuplicatesStart)
                rotated.push_back(points[0]);
        } else {
            rotated = range(restart, closingDuplicatesStart ? n - 2 : n - 1);
            append(rotated, range(0, a));
        }
        points = std::move(rotated);
        closed = false;
    };

    const bool cubic = a + 3 < n && points[a + 1].IsControl() && points[a + 2].IsControl() && points[a + 3].IsAnchor();
    if (!cubic) {
        // From the last point there is only the line drawn by the close, and clearing the flag
        // removes it. An open path has no segment there.
        if (a == n - 1 || !points[a + 1].IsAnchor()) {
            if (!closed)
                return false;
            closed = false;
        } else if (closed) {
            rotateOpen(a + 1);
        } else if (a == 0) {
            points.erase(points.begin());
        } else if (a + 1 == n - 1) {
            points.pop_back();
        } else {
            // Before the resize, which drops the points copied here.
            giveRest(a + 1);
            points.resize(static_cast<std::size_t>(a) + 1);
        }
    } else if (points[a].IsAnchor() && CubicIsFlat(points[a], points[a + 1], points[a + 2], points[a + 3], 0.0001)) {
        points.erase(points.begin() + a + 1, points.begin() + a + 3);
    } else if (closed) {
        // For the last cubic the restart is the seam copy. The first range is then empty, and what
        // stays is the list from 0 to a.
        rotateOpen(a + 3);
    } else if (a == 0) {
        // The segment's start anchor goes with both its handles, so that no
        // stray handle is left before the new first anchor.
        points.erase(points.begin(), points.begin() + 3);
    } else if (a + 3 == n - 1) {
        points.erase(points.begin() + a + 1, points.end());
    } else {
        giveRest(a + 3);
        points.resize(static_cast<std::size_t>(a) + 1);
    }
    Relink(-1, true);
    return true;
}

void EditablePath::RemoveRedundantPoints(float tolerance)
{
    const double t = tolerance;
    // Each pass copies what it keeps, so that long paths stay linear; a point
    // is always compared with the last point kept, as if the dropped ones
    // had been erased in place.
    std::vector<PathPoint> kept;
    kept.reserve(points.size());

    // Flat cubics become straight segments.
    for (std::size_t i = 0; i < points.size();) {
        kept.push_back(points[i]);
        if (points[i].IsAnchor() && i + 3 < points.size() && points[i + 1].IsControl() && points[i + 2].IsControl() &&
            points[i + 3].IsAnchor() && CubicIsFlat(points[i], points[i + 1], points[i + 2], points[i + 3], t)) {
            // Jumps to the end anchor and so leaves out both controls.
            i += 3;
            continue;
        }
        ++i;
    }
    points.swap(kept);
    kept.clear();

    // Short straight segments.
    for (const PathPoint& p : points) {
        // The earlier point stays. With a tolerance of 1 and anchors at 0, 0.6 and 1.2, the second
        // goes and the third stays, being 1.2 from the first.
        if (!kept.empty() && kept.back().IsAnchor() && p.IsAnchor() &&
            Dist(kept.back().x, kept.back().y, p.x, p.y) <= t)
            continue;
        kept.push_back(p);
    }
    points.swap(kept);
    kept.clear();

    // A straight closing segment onto the start is already drawn by the close.
    if (closed && points.size() >= 2 && points.front().IsAnchor() && points.back().IsAnchor() &&
        (points.size() == 2 || points[points.size() - 2].IsAnchor()) &&
        Dist(points.front().x, points.front().y, points.back().x, points.back().y) <= t) {
        // Only after a straight segment: a curve that ends on the start needs its end anchor.
        points.pop_back();
    }

    // Anchors in line with their neighbours.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PathPoint& p = points[i];
        // The first and last point always stay, and the first one ensures that `kept` is not empty
        // here. All three must be anchors, so that both segments are straight. With a tolerance of
        // 0.1, (5,0.05) between (0,0) and (10,0) is dropped.
        if (i > 0 && i + 1 < points.size() && p.IsAnchor() && kept.back().IsAnchor() && points[i + 1].IsAnchor()) {
            const PathPoint& a = kept.back();
            const PathPoint& b = points[i + 1];
            if (DistanceToSegment(p.x, p.y, a.x, a.y, b.x, b.y) <= t && WithinExtent(p.x, p.y, a.x, a.y, b.x, b.y, t))
                continue;
        }
        kept.push_back(p);
    }
    points.swap(kept);
    Relink(-1, true);
}

}  // namespace sw
