/*
 * Turns a sharp corner of an editable path into a cubic fillet, recognises such a fillet from its
 * four points and folds it back into a corner. The measurements work on unit directions that leave
 * the corner along its two edges. CollectCornerWidgets looks for fillets first and sharp corners
 * second, HitTestCornerWidget picks the nearest of its results, and RoundCorner repeats the sharp
 * measurement before it builds the curve. A CornerWidget refers to its path by pointer and point
 * index, so it holds good only until points are inserted or removed.
 */
#include "geometry/CornerRounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "common/settings/Settings.h"

namespace sw {

namespace {

// Corner math runs in doubles; the float coordinates of the path are widened before they are
// subtracted, and results are narrowed again when they are stored in a widget or a point.
struct CornerVec {
    double x = 0.0;
    double y = 0.0;
};

CornerVec CornerSub(const PathPoint& a, const PathPoint& b) { return {double(a.x) - b.x, double(a.y) - b.y}; }
double CornerDot(CornerVec a, CornerVec b) { return a.x * b.x + a.y * b.y; }
double CornerCross(CornerVec a, CornerVec b) { return a.x * b.y - a.y * b.x; }
double CornerLength(CornerVec a) { return std::hypot(a.x, a.y); }

// The unit vector, or zero when it is shorter than the floor.
CornerVec CornerUnit(CornerVec a)
{
    const double len = CornerLength(a);
    if (len <= 1e-6)
        return {};
    return {a.x / len, a.y / len};
}

// The comparison is exact, so a handle moved off its anchor by the smallest step already gives a
// direction. A null handle yields false, which is why callers test the handle itself as well.
bool CornerOnPoint(const PathPoint* handle, const PathPoint& anchor)
{
    return handle && handle->x == anchor.x && handle->y == anchor.y;
}

// The closing twin of the anchor at index i, or null.
const PathPoint* CornerTwinOf(const EditablePath& path, int i)
{
    // Only a closed path whose last anchor repeats the first has twins. The two anchors are one
    // corner to the user, but the handles of that corner may be split between them.
    if (!path.closed || !path.closingDuplicatesStart || path.firstAnchorIndex < 0 || path.lastAnchorIndex < 0)
        return nullptr;
    if (i == path.firstAnchorIndex)
        return &path.points[path.lastAnchorIndex];
    if (i == path.lastAnchorIndex)
        return &path.points[path.firstAnchorIndex];
    return nullptr;
}

// The twin's handle wins over the anchor's own. At the seam the curve arrives at the closing copy,
// so the incoming handle of the first anchor is found there.
const PathPoint* CornerInHandleOf(const EditablePath& path, int i)
{
    if (const PathPoint* twin = CornerTwinOf(path, i); twin && twin->inHandle)
        return twin->inHandle;
    return path.points[i].inHandle;
}

const PathPoint* CornerOutHandleOf(const EditablePath& path, int i)
{
    if (const PathPoint* twin = CornerTwinOf(path, i); twin && twin->outHandle)
        return twin->outHandle;
    return path.points[i].outHandle;
}

// The sharp-corner measurement shared by the widget and the rounding.
struct CornerMeasure {
    // Unit vectors pointing away from the corner, toward the previous and the next part of the
    // path; theta is the angle between them, so a fold has a theta near 0 and a straight line one
    // near pi.
    CornerVec in;
    CornerVec out;
    double theta = 0.0;
    // How far the neighbour anchors reach along those directions. This is the room a tangent
    // length has on either side; it is not the length of a curved edge.
    double projIn = 0.0;
    double projOut = 0.0;
};

// Rejects what cannot be rounded: a control point, an open path's end, a smooth anchor, an edge
// without length or a straight run. On failure m may be partly filled.
bool MeasureSharpCorner(const EditablePath& path, int i, CornerMeasure& m)
{
    const int count = static_cast<int>(path.points.size());
    if (i < 0 || i >= count || !path.points[i].IsAnchor())
        return false;
    // The seam corner is measured at the first anchor alone; otherwise it would be reported twice.
    if (path.closingDuplicatesStart && i == path.lastAnchorIndex)
        return false;
    const int prev = path.NeighbourAnchor(i, false);
    const int next = path.NeighbourAnchor(i, true);
    if (prev < 0 || next < 0)
        return false;
    const PathPoint& a = path.points[i];
    const PathPoint* hin = CornerInHandleOf(path, i);
    const PathPoint* hout = CornerOutHandleOf(path, i);
    // Two distinct handles with a cross product near zero lie on one line through the anchor. The
    // product is not normalised: with handles 10 long, 0.1 corresponds to about 0.001 radians off
    // the line.
    if (hin && hout && !CornerOnPoint(hin, a) && !CornerOnPoint(hout, a) && !(hin->x == hout->x && hin->y == hout->y) &&
        std::fabs(CornerCross(CornerSub(*hin, a), CornerSub(*hout, a))) < 0.1)
        return false;  // smooth
    // A handle that sits on its anchor gives no direction, so the straight line to the neighbour
    // anchor stands in for it.
    m.in = CornerUnit(CornerSub(hin && !CornerOnPoint(hin, a) ? *hin : path.points[prev], a));
    m.out = CornerUnit(CornerSub(hout && !CornerOnPoint(hout, a) ? *hout : path.points[next], a));
    if (CornerLength(m.in) <= 1e-6 || CornerLength(m.out) <= 1e-6)
        return false;
    // Opposite unit vectors add up to zero: the path runs straight through, and there is no
    // bisector to place a widget or an arc centre on.
    if (CornerLength({m.in.x + m.out.x, m.in.y + m.out.y}) <= 1e-6)
        return false;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN;
    // hence the clamp.
    m.theta = std::acos(std::clamp(CornerDot(m.in, m.out), -1.0, 1.0));
    m.projIn = CornerDot(CornerSub(path.points[prev], a), m.in);
    m.projOut = CornerDot(CornerSub(path.points[next], a), m.out);
    // A handle that points away from its neighbour anchor gives a negative projection and leaves
    // no room for a fillet.
    return m.projIn > 1e-4 && m.projOut > 1e-4;
}

void FillCornerDirections(CornerWidget& w, CornerVec in, CornerVec out)
{
    w.inDirX = static_cast<float>(in.x);
    w.inDirY = static_cast<float>(in.y);
    w.outDirX = static_cast<float>(out.x);
    w.outDirY = static_cast<float>(out.y);
}

// Uses the directions, corner and distance already stored in the widget, so those must be set
// first. With distance 0 the widget sits on the corner itself.
void PlaceCornerWidget(CornerWidget& w)
{
    const CornerVec bis = CornerUnit({double(w.inDirX) + w.outDirX, double(w.inDirY) + w.outDirY});
    w.widgetX = static_cast<float>(w.cornerX + bis.x * w.distance);
    w.widgetY = static_cast<float>(w.cornerY + bis.y * w.distance);
}

// The edited paths the hit tests visit: each path, or its subpaths when it
// holds two or more.
template <typename Visit>
void VisitEditedPaths(std::vector<EditablePath>& paths, const EditablePathFilter& editable, Visit visit)
{
    // The filter is asked about the path actually visited: for a compound path that is each
    // subpath, not the parent. An empty filter admits everything.
    auto one = [&](EditablePath& p) {
        if (!editable || editable(p))
            visit(p);
    };
    for (EditablePath& path : paths) {
        if (path.subpaths.size() >= 2)
            for (EditablePath& sub : path.subpaths)
                one(sub);
        else
            one(path);
    }
}

}  // namespace

// Samples the curve at 51 evenly spaced parameters, so the answer is a multiple of 0.02 and not an
// exact minimum. On equal distances the smaller parameter stays, and if no distance compares as
// smaller the result is 0.
float FindNearestCubicParameter(swgfx::Point p0, swgfx::Point p1, swgfx::Point p2, swgfx::Point p3, swgfx::Point point)
{
    double best = std::numeric_limits<double>::infinity();
    float bestT = 0.f;
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        const double u = 1.0 - t;
        const double bx = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        const double by = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        const double d = std::hypot(bx - point.x, by - point.y);
        if (d < best) {
            best = d;
            bestT = static_cast<float>(t);
        }
    }
    return bestT;
}

// Expects unit directions leaving the apex, and a tangent length measured along them. The outputs
// are written only after the checks have passed, so a false result leaves them untouched.
bool ComputeCornerFillet(swgfx::Point apex, swgfx::Point dirIn, swgfx::Point dirOut, float tangent,
                         swgfx::Point& startPoint, swgfx::Point& endPoint, swgfx::Point& control1,
                         swgfx::Point& control2)
{
    // A zero direction has no angle to fill.
    if (std::hypot(dirIn.x, dirIn.y) <= 1e-6f || std::hypot(dirOut.x, dirOut.y) <= 1e-6f || !std::isfinite(tangent))
        return false;
    // For a right angle with tangent 10, h is 45 degrees, the radius is tan(h) * 10 = 10 and the
    // centre lies 10 / sin(h), about 14.14, from the apex on the bisector.
    const float cosTheta = std::clamp(dirIn.x * dirOut.x + dirIn.y * dirOut.y, -1.f, 1.f);
    const float h = std::acos(cosTheta) / 2.f;
    // Half an angle near zero means the edges fold back on each other; the radius vanishes and the
    // division by sin(h) below would blow up.
    if (std::fabs(std::tan(h)) <= 1e-6f || std::sin(h) <= 1e-6f)
        return false;
    float mx = dirIn.x + dirOut.x, my = dirIn.y + dirOut.y;
    const float ml = std::hypot(mx, my);
    if (ml <= 1e-6f)
        return false;
    mx /= ml;
    my /= ml;
    const float r = std::tan(h) * tangent;
    const float cx = apex.x + mx * (r / std::sin(h));
    const float cy = apex.y + my * (r / std::sin(h));
    const swgfx::Point t1{apex.x + dirIn.x * tangent, apex.y + dirIn.y * tangent};
    const swgfx::Point t2{apex.x + dirOut.x * tangent, apex.y + dirOut.y * tangent};
    auto unit = [](float x, float y) {
        const float len = std::hypot(x, y);
        return len <= 1e-6f ? swgfx::Point{0.f, 0.f} : swgfx::Point{x / len, y / len};
    };
    const swgfx::Point e1 = unit(t1.x - cx, t1.y - cy);
    const swgfx::Point e2 = unit(t2.x - cx, t2.y - cy);
    // The signed sweep from the first to the second tangent point as seen from the centre. Its
    // sign tells which way the path turns at this corner.
    const float phi = std::atan2(e1.x * e2.y - e1.y * e2.x, e1.x * e2.x + e1.y * e2.y);
    // The usual handle length for a cubic that approximates an arc. With a sweep of 90 degrees and
    // radius 10 it is 4/3 * tan(22.5 degrees) * 10, about 5.52.
    const float l = 4.f / 3.f * std::tan(std::fabs(phi) / 4.f) * r;
    if (!std::isfinite(r) || !std::isfinite(l) || !std::isfinite(cx) || !std::isfinite(cy))
        return false;
    startPoint = t1;
    endPoint = t2;
    // Each handle is perpendicular to its radius and must point toward the apex, so the quarter
    // turn flips with the sign. With apex (0,0), directions (1,0) and (0,1) and tangent 10 the
    // sweep is negative, and the handles land near (4.48,0) and (0,4.48).
    if (phi >= 0) {
        control1 = {t1.x - l * e1.y, t1.y + l * e1.x};
        control2 = {t2.x + l * e2.y, t2.y - l * e2.x};
    } else {
        control1 = {t1.x + l * e1.y, t1.y - l * e1.x};
        control2 = {t2.x - l * e2.y, t2.y + l * e2.x};
    }
    return true;
}

double CornerWidget::Angle() const
{
    return std::acos(std::clamp(double(inDirX) * outDirX + double(inDirY) * outDirY, -1.0, 1.0));
}

// Projects the pointer on the bisector and converts that distance to a tangent length and a
// radius. The outputs stay unchanged when it returns false.
bool CornerWidget::RadiusForPointer(float px, float py, float& tangentLength, float& radius) const
{
    for (float v : {px, py, cornerX, cornerY, inDirX, inDirY, outDirX, outDirY})
        if (!std::isfinite(v))
            return false;
    const CornerVec sum{double(inDirX) + outDirX, double(inDirY) + outDirY};
    if (CornerLength(sum) <= 1e-6)
        return false;
    const CornerVec bis = CornerUnit(sum);
    const double half = Angle() / 2.0;
    const double c = std::cos(half);
    if (c <= 1e-4)
        return false;
    // The widget of a sharp corner rests at `distance` while the radius is still 0, so that offset
    // is taken off. The widget of a rounded corner already stands at tangent / cos(half), so its
    // own place gives back the present tangent: at a right angle 14.14 * 0.7071 = 10.
    double along = (double(px) - cornerX) * bis.x + (double(py) - cornerY) * bis.y;
    if (!rounded)
        along -= distance;
    // A pointer behind the starting place gives tangent 0 rather than a negative length.
    const double tangent = std::max(along, 0.0) * c;
    const double r = tangent * std::tan(half);
    if (!std::isfinite(tangent) || !std::isfinite(r))
        return false;
    tangentLength = static_cast<float>(tangent);
    radius = static_cast<float>(r);
    return true;
}

// With widgetMode the corner must also have space for a visible widget. Without it the distance
// stays 0, limit is not used and the widget lies on the corner.
bool MeasureCorner(const EditablePath& path, int i, float limit, CornerWidget& out, bool widgetMode)
{
    CornerMeasure m;
    if (!MeasureSharpCorner(path, i, m))
        return false;
    double distance = 0.0;
    if (widgetMode) {
        // Below 0.12 radians, about 7 degrees, the edges nearly overlap, and a widget on the
        // bisector could not be told from them.
        if (m.theta < 0.12)
            return false;
        const double c = std::cos(m.theta / 2.0);
        if (c <= 1e-4)
            return false;
        // Half of the distance at which the tangent would use up the shorter edge, capped by
        // limit. With a right angle and edges of 20 and 30 this is 20 / 0.7071 * 0.5, about 14.14.
        distance = std::min(std::min(m.projIn, m.projOut) / c * 0.5, double(limit));
        if (distance <= 1e-4)
            return false;
    }
    out = CornerWidget{};
    // The widget borrows the path and gives callers write access to it although this function only
    // reads. The path must stay at its address as long as the widget is used.
    out.path = const_cast<EditablePath*>(&path);
    out.anchorIndex = i;
    out.cornerX = path.points[i].x;
    out.cornerY = path.points[i].y;
    FillCornerDirections(out, m.in, m.out);
    out.distance = static_cast<float>(distance);
    PlaceCornerWidget(out);
    return true;
}

// Recognises a fillet by shape alone, since no mark on the points says that they came from
// rounding. The four points must be consecutive in the array; the search does not wrap past its
// end. `out` is written only on success.
bool DetectRoundedCorner(const EditablePath& path, int a, CornerWidget& out)
{
    const int count = static_cast<int>(path.points.size());
    if (a < 0 || a + 3 >= count)
        return false;
    const PathPoint& s = path.points[a];
    const PathPoint& h1 = path.points[a + 1];
    const PathPoint& h2 = path.points[a + 2];
    const PathPoint& e = path.points[a + 3];
    if (!s.IsAnchor() || !h1.IsControl() || !h2.IsControl() || !e.IsAnchor())
        return false;
    const int prev = path.NeighbourAnchor(a, false);
    const int next = path.NeighbourAnchor(a + 3, true);
    if (prev < 0 || next < 0)
        return false;
    const PathPoint* hin = CornerInHandleOf(path, a);
    const PathPoint* hout = CornerOutHandleOf(path, a + 3);
    const CornerVec in = CornerUnit(CornerSub(hin && !CornerOnPoint(hin, s) ? *hin : path.points[prev], s));
    const CornerVec outDir = CornerUnit(CornerSub(hout && !CornerOnPoint(hout, e) ? *hout : path.points[next], e));
    if (CornerLength(in) <= 1e-6 || CornerLength(outDir) <= 1e-6)
        return false;
    const double theta = std::acos(std::clamp(CornerDot(in, outDir), -1.0, 1.0));
    if (theta < 0.12)
        return false;
    // The curve has to leave S against the incoming edge's direction and reach E along the
    // outgoing one. A cosine of 0.75 allows about 41 degrees of deviation.
    const CornerVec leave = CornerUnit(CornerSub(h1, s));
    const CornerVec arrive = CornerUnit(CornerSub(e, h2));
    if (CornerDot(leave, {-in.x, -in.y}) < 0.75 || CornerDot(arrive, outDir) < 0.75)
        return false;
    // The edge lines S - W*in and E - X*out meet at the corner.
    const double det = -CornerCross(in, outDir);
    if (std::fabs(det) < 1e-6)
        return false;
    // Solves for the distances w and x from both ends back to the corner. With S (10,0), E (0,10)
    // and directions (1,0) and (0,1), det is -1, both distances are 10 and the corner is (0,0).
    const CornerVec d = CornerSub(s, e);
    const double w = CornerCross(d, {-outDir.x, -outDir.y}) / det;
    const double x = CornerCross(in, d) / det;
    if (w <= 1e-4 || x <= 1e-4)
        return false;
    // A circular fillet has equal tangent lengths, so they may differ by at most 8 percent of
    // their mean: 10 and 10.5 pass, 10 and 11 do not. The handle lengths meet the same test below.
    const double t = (w + x) / 2.0;
    if (t <= 1e-4 || std::fabs(w - x) > 0.08 * t)
        return false;
    const double l1 = CornerLength(CornerSub(h1, s));
    const double l2 = CornerLength(CornerSub(e, h2));
    const double hl = (l1 + l2) / 2.0;
    if (hl > 1e-4 && std::fabs(l1 - l2) > 0.08 * hl)
        return false;
    if (CornerLength({in.x + outDir.x, in.y + outDir.y}) <= 1e-6)
        return false;
    const double c = std::cos(theta / 2.0);
    if (c <= 1e-4)
        return false;
    const double cx = s.x - w * in.x;
    const double cy = s.y - w * in.y;
    const double pin = (double(path.points[prev].x) - cx) * in.x + (double(path.points[prev].y) - cy) * in.y;
    const double pout = (double(path.points[next].x) - cx) * outDir.x + (double(path.points[next].y) - cy) * outDir.y;
    // The neighbours must lie outward from the rebuilt corner, and the tangent may exceed the
    // shorter projection by up to 26 percent. With a neighbour 20 away, a tangent up to 25.2 is
    // accepted.
    if (pin <= 1e-4 || pout <= 1e-4 || t > std::min(pin, pout) * 1.05 * 1.2)
        return false;
    out = CornerWidget{};
    out.path = const_cast<EditablePath*>(&path);
    out.filletStart = a;
    out.filletEnd = a + 3;
    out.rounded = true;
    out.cornerX = static_cast<float>(cx);
    out.cornerY = static_cast<float>(cy);
    FillCornerDirections(out, in, outDir);
    // The same relation that RadiusForPointer inverts, so a drag that begins on the widget begins
    // with the present tangent.
    out.distance = static_cast<float>(t / c);
    PlaceCornerWidget(out);
    return true;
}

// Appends to `out` without clearing it. Fillets go first because their end anchors would otherwise
// be measured again as corners of their own.
void CollectCornerWidgets(EditablePath& path, float zoom, std::vector<CornerWidget>& out, float scale)
{
    // The cap is given in screen size and divided by the zoom to reach path units: at zoom 2 and
    // scale 1 it is 9. The lower bound on zoom avoids a division by zero.
    const float limit = 18.f * std::max(scale, 1.f) / std::max(zoom, 0.0001f);
    const int count = static_cast<int>(path.points.size());
    std::vector<char> taken(path.points.size(), 0);
    auto take = [&](int i) {
        taken[i] = 1;
        // A fillet that touches the seam also claims the other copy of that anchor.
        if (const PathPoint* twin = CornerTwinOf(path, i))
            taken[twin->index >= 0 && twin->index < count ? twin->index : i] = 1;
    };
    CornerWidget w;
    if (count > 3) {
        for (int a = 0; a + 3 < count; ++a) {
            if (!DetectRoundedCorner(path, a, w))
                continue;
            out.push_back(w);
            take(a);
            take(a + 3);
        }
    }
    for (int i = 0; i < count; ++i)
        if (!taken[i] && path.points[i].IsAnchor() && MeasureCorner(path, i, limit, w, true))
            out.push_back(w);
}

// Replaces the anchor with two anchors joined by a cubic: the old one moves to the first tangent
// point, and two handles and a new anchor follow it. The path is unchanged when this returns
// false.
bool RoundCorner(EditablePath& path, int a, float tangent)
{
    if (!std::isfinite(tangent) || tangent <= 0.001f)
        return false;
    if (path.closingDuplicatesStart && a == path.lastAnchorIndex)
        a = path.firstAnchorIndex;
    CornerMeasure m;
    if (!MeasureSharpCorner(path, a, m))
        return false;
    // Keeps the tangent point short of the neighbour anchor, so that the remaining edge keeps some
    // length. With a shorter projection of 20 the tangent ends at 19.8 at most.
    tangent = std::min(tangent, static_cast<float>(0.99 * std::min(m.projIn, m.projOut)));
    if (tangent <= 0.001f)
        return false;
    const PathPoint& anchor = path.points[a];
    const swgfx::Point apex{anchor.x, anchor.y};
    swgfx::Point p1, p2, c1, c2;
    if (!ComputeCornerFillet(apex, {float(m.in.x), float(m.in.y)}, {float(m.out.x), float(m.out.y)}, tangent, p1, p2,
                             c1, c2))
        return false;
    const PathPoint* twin = CornerTwinOf(path, a);
    // Kept as an index, and used before the insertion below, which may move the points and leave
    // pointers into them dangling.
    const int twinIndex = twin ? twin->index : -1;
    PathPoint* inHandle = const_cast<PathPoint*>(CornerInHandleOf(path, a));
    // The outer handles travel with the tangent point on their side, which preserves their length
    // and direction. The outgoing one shifts by p2 since it will follow the new anchor there.
    if (inHandle) {
        inHandle->x += p1.x - apex.x;
        inHandle->y += p1.y - apex.y;
    }
    if (PathPoint* outHandle = path.points[a].outHandle) {
        outHandle->x += p2.x - apex.x;
        outHandle->y += p2.y - apex.y;
    }
    path.points[a].x = p1.x;
    path.points[a].y = p1.y;
    // Both copies of the seam anchor must keep the same coordinates, or the closed path would come
    // apart at its start.
    if (twinIndex >= 0) {
        path.points[twinIndex].x = p1.x;
        path.points[twinIndex].y = p1.y;
    }
    const PathPoint inserted[3] = {
        {c1.x, c1.y, PathPoint::kControl}, {c2.x, c2.y, PathPoint::kControl}, {p2.x, p2.y, PathPoint::kAnchor}};
    path.points.insert(path.points.begin() + a + 1, std::begin(inserted), std::end(inserted));
    // Inserting three points shifts the later indices and can move the whole array, so the links
    // between points must be renewed before anything follows them.
    path.Relink(-1, false);
    return true;
}

// Folds the given fillets back into corners and translates the selection keys to the new point
// numbers. Works on copies and replaces keys and points at the end, so a false result changes
// neither.
bool CollapseRoundedCorners(EditablePath& path, const std::vector<CornerWidget>& widgets,
                            std::vector<PathPointKey>& keys)
{
    const int count = static_cast<int>(path.points.size());
    if (count == 0 || widgets.empty() || path.firstAnchorIndex < 0 || path.lastAnchorIndex < 0 ||
        path.firstAnchorIndex >= count || path.lastAnchorIndex >= count)
        return false;
    const bool seam = path.closingDuplicatesStart;
    // group[i] names the anchor that i is folded into, at first itself, and position holds where
    // that anchor goes. A fillet at points 4 to 7 sets group[7] to 4, position[4] to the corner,
    // and marks 5 and 6 as removed.
    std::vector<int> group(count);
    std::vector<swgfx::Point> position(count);
    for (int i = 0; i < count; ++i) {
        group[i] = i;
        position[i] = {path.points[i].x, path.points[i].y};
    }
    auto mapped = [&](int i) { return seam && i == path.lastAnchorIndex ? path.firstAnchorIndex : i; };
    std::vector<char> removed(count, 0);
    std::vector<char> merged(count, 0);
    std::unordered_set<int> usedStarts;
    bool changed = false;
    for (const CornerWidget& w : widgets) {
        // Sharp widgets and those of other paths are passed over, so a mixed list may be given.
        // The index and point type checks below skip widgets that no longer fit the points.
        if (!w.rounded || w.path != &path)
            continue;
        const int s = w.filletStart;
        const int e = w.filletEnd;
        if (s < 0 || e != s + 3 || e >= count || !path.points[s].IsAnchor() || !path.points[e].IsAnchor() ||
            !path.points[s + 1].IsControl() || !path.points[s + 2].IsControl() || !std::isfinite(w.cornerX) ||
            !std::isfinite(w.cornerY))
            continue;
        const int start = mapped(s);
        // A second widget for the same start is ignored, so duplicates in the list do no harm.
        if (!usedStarts.insert(start).second)
            continue;
        position[start] = {w.cornerX, w.cornerY};
        removed[s + 1] = removed[s + 2] = 1;
        const int end = mapped(e);
        if (!usedStarts.count(end) && end != start) {
            group[end] = start;
            merged[end] = 1;
        }
        changed = true;
    }
    if (!changed)
        return false;
    // Follows the chain of merged anchors to the one that remains. The guard bounds the walk by
    // the point count should the groups form a ring.
    auto resolve = [&](int i) {
        int g = group[mapped(i)];
        for (int guard = 0; guard < count && group[g] != g; ++guard)
            g = group[g];
        return g;
    };

    std::vector<PathPoint> next;
    next.reserve(path.points.size());
    std::vector<int> newIndex(count, -1);
    for (int i = 0; i < count; ++i) {
        const PathPoint& p = path.points[i];
        if (p.IsControl()) {
            if (removed[i])
                continue;
            // A remaining handle shifts by as much as its anchor does. If an anchor at (0,10)
            // folds into a corner at (0,0), its handle at (0,14) goes to (0,4).
            float dx = 0.f, dy = 0.f;
            if (p.anchor) {
                const int ai = p.anchor->index;
                const int g = resolve(ai);
                dx = position[g].x - p.anchor->x;
                dy = position[g].y - p.anchor->y;
            }
            newIndex[i] = static_cast<int>(next.size());
            next.emplace_back(p.x + dx, p.y + dy, PathPoint::kControl);
            continue;
        }
        const int g = resolve(i);
        const bool twin = seam && i == path.lastAnchorIndex;
        // A merged anchor disappears, except for the two at the seam, which mark where the path
        // begins and ends and stay at the corner's place.
        if (merged[mapped(i)] && !twin && i != path.firstAnchorIndex)
            continue;
        newIndex[i] = static_cast<int>(next.size());
        next.emplace_back(position[g].x, position[g].y, PathPoint::kAnchor);
    }
    // A closed path ending on a copy of its start after a straight segment
    // closes by itself.
    if (path.closed && next.size() >= 3 && next.back().IsAnchor() && next[next.size() - 2].IsAnchor() &&
        next.front().IsAnchor() && next.back().x == next.front().x && next.back().y == next.front().y) {
        next.pop_back();
        newIndex[path.lastAnchorIndex] = -1;
    }

    // Keys carry the serial of the element they belong to; the first anchor's serial takes
    // precedence, and the path's own is used when that one is missing or negative.
    const int serial =
        path.firstAnchor && path.firstAnchor->elementSerial >= 0 ? path.firstAnchor->elementSerial : path.elementSerial;
    std::vector<PathPointKey> rewritten;
    rewritten.reserve(keys.size());
    auto add = [&](PathPointKey k) {
        if (std::find(rewritten.begin(), rewritten.end(), k) == rewritten.end())
            rewritten.push_back(k);
    };
    for (const PathPointKey key : keys) {
        // The low 32 bits hold the element serial; the rest is subpath * stride + point index, so
        // division and remainder by the stride separate the two.
        const int keySerial = static_cast<int>(static_cast<std::uint32_t>(key & 0xffffffff));
        const std::int64_t upper = key >> 32;
        const int keySub = static_cast<int>(upper / kPathPointKeySubpathStride);
        const int index = static_cast<int>(upper % kPathPointKeySubpathStride);
        // Keys of other elements or subpaths pass through as they are. A path outside a compound,
        // with an index below 1, is matched as subpath 0.
        if (key < 0 || keySerial != serial || keySub != (path.subpathIndex >= 1 ? path.subpathIndex : 0)) {
            add(key);
            continue;
        }
        if (index >= count)
            continue;
        int target = -1;
        if (path.points[index].IsControl())
            target = newIndex[index];
        else {
            const int g = resolve(index);
            // An anchor's key follows the anchor it was folded into. When both ends of a fillet
            // were selected their keys become equal, and `add` keeps one. Keys of removed handles
            // find no target and drop out.
            target = newIndex[g] >= 0 ? newIndex[g] : newIndex[index];
        }
        if (target >= 0)
            add(MakePathPointKey(serial, target, path.subpathIndex));
    }
    // The points are replaced last, because the key loop still looks up the old ones.
    keys = std::move(rewritten);
    path.points = std::move(next);
    path.Relink(-1, false);
    return true;
}

namespace {

// Whether a widget of the path may lie within `reach` of the pointer. On a
// path whose handles all sit on their anchors every corner is sharp, and its
// widget lies within `limit` of its anchor: such a path whose anchors' box is
// farther than that from the pointer has none near. A path with a curve may
// hold a rounded corner, whose widget is placed off its points, and is
// always measured.
bool CornerWidgetsMayReach(const EditablePath& path, swgfx::Point pointer, double limit, double reach)
{
    if (path.points.empty())
        return false;
    double left = path.points.front().x, right = left;
    double top = path.points.front().y, bottom = top;
    for (const PathPoint& p : path.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return true;
        if (p.IsControl() && !(p.anchor && p.anchor->x == p.x && p.anchor->y == p.y))
            return true;
        left = std::min<double>(left, p.x), right = std::max<double>(right, p.x);
        top = std::min<double>(top, p.y), bottom = std::max<double>(bottom, p.y);
    }
    // The distance to the box on either axis, 0 when the pointer is within its span. With a box
    // from 0 to 100, a pointer at 130, limit 18 and reach 10, dx is 30 against about 28.03, and
    // the path is skipped.
    const double dx = std::max({left - pointer.x, 0.0, double(pointer.x) - right});
    const double dy = std::max({top - pointer.y, 0.0, double(pointer.y) - bottom});
    // A little slack for the rounding of the widget's place to floats.
    const double within = (limit + reach) * 1.001 + 1e-3;
    return dx <= within && dy <= within && std::hypot(dx, dy) <= within;
}

}  // namespace

// Finds the widget strictly nearer than maxDistance; on a tie the earlier one stays. `out` is
// written only on a hit, and its path pointer aims into `paths`, so that vector must not be
// resized while the result is in use.
bool HitTestCornerWidget(std::vector<EditablePath>& paths, swgfx::Point pointer, float zoom, float maxDistance,
                         CornerWidget& out, const EditablePathFilter& editable, float scale)
{
    if (!CurrentSettings().showCornerHandles || paths.empty())
        return false;
    double best = maxDistance;
    bool found = false;
    std::vector<CornerWidget> widgets;
    // The farthest CollectCornerWidgets places a sharp corner's widget from its anchor.
    const double limit = 18.0 * std::max(scale, 1.f) / std::max(zoom, 0.0001f);
    VisitEditedPaths(paths, editable, [&](EditablePath& path) {
        // `best` shrinks with each hit, so later paths are ruled out by their box sooner.
        if (!CornerWidgetsMayReach(path, pointer, limit, best))
            return;
        widgets.clear();
        CollectCornerWidgets(path, zoom, widgets, scale);
        for (const CornerWidget& w : widgets) {
            const double d = std::hypot(double(w.widgetX) - pointer.x, double(w.widgetY) - pointer.y);
            if (d < best) {
                best = d;
                out = w;
                found = true;
            }
        }
    });
    return found;
}

// The returned pointer aims into the points of a visited path and is valid until those points are
// inserted, removed or moved; null when nothing lies within tolerance.
PathPoint* HitTestPathPoint(std::vector<EditablePath>& paths, swgfx::Point pointer, float tolerance,
                            const EditablePathFilter& editable)
{
    PathPoint* result = nullptr;
    double resultDistance = 0.0;
    VisitEditedPaths(paths, editable, [&](EditablePath& path) {
        for (PathPoint& p : path.points) {
            // A handle lying on its anchor is skipped, so that the anchor below it is what gets
            // hit.
            if (p.IsControl() && p.anchor && p.anchor->x == p.x && p.anchor->y == p.y)
                continue;
            // No distance is below either of its sides: most points of a
            // large selection are passed over without one.
            const double dx = double(p.x) - pointer.x, dy = double(p.y) - pointer.y;
            if (std::fabs(dx) >= tolerance || std::fabs(dy) >= tolerance)
                continue;
            const double d = std::hypot(dx, dy);
            if (d >= tolerance)
                continue;
            // An anchor displaces a handle found earlier even from farther away: a handle at 2
            // gives way to a later anchor at 3. In other cases the strictly nearer point wins.
            if (!result || (result->IsControl() && p.IsAnchor()) || d < resultDistance) {
                result = &p;
                resultDistance = d;
            }
        }
    });
    return result;
}

namespace {

// The unit vector from `from` to `to`; zero when they are closer than 1e-6.
swgfx::Point UnitToward(swgfx::Point from, swgfx::Point to)
{
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double length = std::hypot(dx, dy);
    // Written as a negated comparison so that a NaN length also ends in the zero vector.
    if (!(length > 1e-6))
        return {0.f, 0.f};
    return {static_cast<float>(dx / length), static_cast<float>(dy / length)};
}

// A handle counts as a direction only when it does not lie on its anchor.
const PathPoint* DistinctHandle(const PathPoint* handle, const PathPoint& anchor)
{
    return handle && !(handle->x == anchor.x && handle->y == anchor.y) ? handle : nullptr;
}

}  // namespace

// Measures an anchor whose IsCorner holds, taking the handles from that anchor alone, without a
// look at a closing twin. The corner and directions may already be written when a later check
// returns false; room is set only on success.
bool MeasureEditablePathCorner(const EditablePath& path, int anchorIndex, swgfx::Point& corner,
                               swgfx::Point& previousDirection, swgfx::Point& nextDirection, float& room)
{
    const int count = static_cast<int>(path.points.size());
    if (anchorIndex < 0 || anchorIndex >= count)
        return false;
    const PathPoint& anchor = path.points[static_cast<std::size_t>(anchorIndex)];
    if (!anchor.IsAnchor() || !anchor.IsCorner())
        return false;
    auto isAnchor = [&](int i) { return path.points[static_cast<std::size_t>(i)].IsAnchor(); };
    int previous = -1;
    for (int i = anchorIndex - 1; i >= 0 && previous < 0; --i)
        if (isAnchor(i))
            previous = i;
    // On a closed path the search goes on from the other end of the array, so the first and last
    // anchors have neighbours too. On an open path they fail here.
    if (previous < 0 && path.closed)
        for (int i = count - 1; i > anchorIndex && previous < 0; --i)
            if (isAnchor(i))
                previous = i;
    int next = -1;
    for (int i = anchorIndex + 1; i < count && next < 0; ++i)
        if (isAnchor(i))
            next = i;
    if (next < 0 && path.closed && anchorIndex >= 1)
        for (int i = 0; i < anchorIndex && next < 0; ++i)
            if (isAnchor(i))
                next = i;
    if (previous < 0 || next < 0)
        return false;
    const PathPoint& before = path.points[static_cast<std::size_t>(previous)];
    const PathPoint& after = path.points[static_cast<std::size_t>(next)];
    corner = {anchor.x, anchor.y};
    const PathPoint* incoming = DistinctHandle(anchor.inHandle, anchor);
    const PathPoint* outgoing = DistinctHandle(anchor.outHandle, anchor);
    previousDirection = UnitToward(corner, incoming ? swgfx::Point{incoming->x, incoming->y}
                                                    : swgfx::Point{before.x, before.y});
    nextDirection =
        UnitToward(corner, outgoing ? swgfx::Point{outgoing->x, outgoing->y} : swgfx::Point{after.x, after.y});
    if (std::hypot(previousDirection.x, previousDirection.y) <= 1e-6f ||
        std::hypot(nextDirection.x, nextDirection.y) <= 1e-6f)
        return false;
    const float previousRoom =
        (before.x - corner.x) * previousDirection.x + (before.y - corner.y) * previousDirection.y;
    const float nextRoom = (after.x - corner.x) * nextDirection.x + (after.y - corner.y) * nextDirection.y;
    if (previousRoom <= 1e-4f || nextRoom <= 1e-4f)
        return false;
    // The shorter of the two projections bounds the tangent length, as a fillet takes the same
    // length from both edges.
    room = std::min(previousRoom, nextRoom);
    return true;
}

// Rounds by the same fillet as RoundCorner but does not relink: the insertion shifts later indices
// and may move the points, so the caller must renew the links before following a handle or anchor
// pointer.
bool RoundEditablePathCorner(EditablePath& path, int anchorIndex, float tangentDistance)
{
    swgfx::Point corner, previousDirection, nextDirection;
    float room = 0.f;
    if (!MeasureEditablePathCorner(path, anchorIndex, corner, previousDirection, nextDirection, room))
        return false;
    const float distance = std::min(tangentDistance, 0.99f * room);
    // The negated form also turns away a NaN distance, which std::min passes on from its first
    // argument.
    if (!(distance > 0.001f))
        return false;
    swgfx::Point t1, t2, c1, c2;
    if (!ComputeCornerFillet(corner, previousDirection, nextDirection, distance, t1, t2, c1, c2))
        return false;
    PathPoint& anchor = path.points[static_cast<std::size_t>(anchorIndex)];
    // Handles are shifted through the old pointers, so this has to come before the insertion.
    if (PathPoint* incoming = anchor.inHandle) {
        incoming->x += t1.x - corner.x;
        incoming->y += t1.y - corner.y;
    }
    if (PathPoint* outgoing = anchor.outHandle) {
        outgoing->x += t2.x - corner.x;
        outgoing->y += t2.y - corner.y;
    }
    anchor.x = t1.x;
    anchor.y = t1.y;
    const PathPoint added[] = {PathPoint(c1.x, c1.y, PathPoint::kControl), PathPoint(c2.x, c2.y, PathPoint::kControl),
                               PathPoint(t2.x, t2.y, PathPoint::kAnchor)};
    path.points.insert(path.points.begin() + anchorIndex + 1, std::begin(added), std::end(added));
    return true;
}

}  // namespace sw
