/*
 * Stores outlines as a list of commands beside a flat list of points, and computes boxes, lengths,
 * flattened copies and dashed copies from them. The shape, quadratic and arc builders all end in
 * moveTo, lineTo, cubicTo and close, which keep the two lists, the contour count, the contour
 * start and the closed flag in step. Readers step through both lists with PathIterator, whose
 * point index advances by as many points as the current command owns. length, cloneFlattened and
 * cloneDashed share one walk that turns curves into straight pieces and passes them to callbacks.
 * Code that edits the lists directly must update the derived members as well, as truncate and
 * transform do.
 */
#include "graphics/Path.h"

#include "graphics/Arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace swgfx {

namespace {

// Handle length for a quarter circle of radius 1; addRoundRect and addEllipse scale it by each
// radius.
constexpr float kKappa = 0.55228474983f;  // 4/3 * (sqrt(2) - 1)
// Upper limit on lines per cubic; past it a very large curve may stray further than the requested
// tolerance.
constexpr int kMaxFlattenSegments = 1024;

float dist(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Number of lines that keep a cubic within `tolerance` of its curve.
int cubicSegments(Point p0, Point p1, Point p2, Point p3, float tolerance)
{
    // The second differences of the control points measure how far the cubic bends; the larger of
    // the two per axis bounds its second derivative. For (0,0), (0,10), (10,10), (10,0) both axes
    // give 10, so dd is about 14.14, and a tolerance of 0.1 yields ceil(sqrt(106.07)) = 11 lines.
    const float ddx = std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    const float ddy = std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    const float dd = std::hypot(ddx, ddy);
    // With an infinite or NaN bend no count can be computed, so the curve becomes one line to its
    // end point.
    if (!std::isfinite(dd))
        return 1;
    // The floor of 1e-4 keeps a zero or negative tolerance from dividing by zero or giving the
    // root of a negative number.
    const float n = std::ceil(std::sqrt(0.75f * dd / std::max(tolerance, 1e-4f)));
    // Evenly spaced control points on a line give 0 here and still need one piece; the negated
    // test also catches NaN.
    if (!(n >= 1))
        return 1;
    // Comparing as float first keeps a huge count from overflowing the conversion to int.
    return n > kMaxFlattenSegments ? kMaxFlattenSegments : int(n);
}

// Weighs the four points with the Bernstein polynomials; at t = 0.5 the weights are 1/8, 3/8, 3/8
// and 1/8.
Point cubicAt(Point p0, Point p1, Point p2, Point p3, float t)
{
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// Calls line(from, to) for every straight piece of the flattened path and
// contour(start) when a contour begins.
template <typename OnMove, typename OnLine, typename OnClose>
void flattenWalk(const Path& path, float tolerance, OnMove onMove, OnLine onLine, OnClose onClose)
{
    PathIterator it(path);
    Point pts[3];
    // The iterator hands out only a command's own points, so the walk itself remembers where the
    // previous one ended.
    Point cur{0, 0};
    for (; !it.done(); it.next()) {
        switch (it.current(pts)) {
        case PathCommand::MoveTo:
            cur = pts[0];
            onMove(cur);
            break;
        case PathCommand::LineTo:
            onLine(cur, pts[0]);
            cur = pts[0];
            break;
        case PathCommand::CubicTo: {
            const int n = cubicSegments(cur, pts[0], pts[1], pts[2], tolerance);
            Point prev = cur;
            for (int i = 1; i <= n; ++i) {
                // The last piece takes the stored end point rather than a computed one, so
                // rounding leaves no gap before the next command.
                const Point p = i == n ? pts[2] : cubicAt(cur, pts[0], pts[1], pts[2], float(i) / float(n));
                onLine(prev, p);
                prev = p;
            }
            cur = pts[2];
            break;
        }
        case PathCommand::Close:
            // The line back to the start is reported before onClose, even when its length is zero;
            // cloneFlattened relies on this order.
            onLine(cur, pts[0]);
            cur = pts[0];
            onClose(cur);
            break;
        }
    }
}

}  // namespace

// The atomic count cannot be copied, so the members are listed by hand and m_refs starts at 1. A
// new geometry member must be added here and in operator=.
Path::Path(const Path& o)
    : m_commands(o.m_commands), m_points(o.m_points), m_contours(o.m_contours), m_start(o.m_start), m_closed(o.m_closed)
{
}

// m_refs is left alone because the holders of this object stay the same when its geometry is
// replaced.
Path& Path::operator=(const Path& o)
{
    if (this != &o) {
        m_commands = o.m_commands;
        m_points = o.m_points;
        m_contours = o.m_contours;
        m_start = o.m_start;
        m_closed = o.m_closed;
    }
    return *this;
}

Path* Path::create() { return new Path(); }

Path* Path::retain()
{
    // Relaxed order is enough for the increment: the caller already holds a reference, so the
    // object cannot vanish meanwhile.
    m_refs.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void Path::release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // acquire and release order makes the other holders' earlier writes visible before the delete.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

Path* Path::clone() const { return new Path(*this); }

void Path::moveTo(float x, float y)
{
    m_commands.push_back(PathCommand::MoveTo);
    m_points.push_back({x, y});
    // Remembered for close(), which stores it as its point, and for the implicit MoveTo after a
    // close.
    m_start = {x, y};
    m_closed = false;
    ++m_contours;
}

// Every drawing method calls this first. moveTo clears m_closed and fills the list, so the second
// call, made when quadTo or arcTo reaches cubicTo, adds nothing.
void Path::ensureMoveTo()
{
    if (m_commands.empty())
        moveTo(0, 0);
    else if (m_closed)
        moveTo(m_start.x, m_start.y);
}

void Path::lineTo(float x, float y)
{
    ensureMoveTo();
    m_commands.push_back(PathCommand::LineTo);
    m_points.push_back({x, y});
}

void Path::quadTo(float x1, float y1, float x2, float y2)
{
    ensureMoveTo();
    const Point p0 = currentPoint();
    // Raises the degree without changing the curve: each cubic control point lies two thirds of
    // the way from an end point to the quadratic's control point. With x values 0, 3, 6 the cubic
    // gets 0, 2, 4, 6.
    const float cx1 = p0.x + 2.f / 3.f * (x1 - p0.x);
    const float cy1 = p0.y + 2.f / 3.f * (y1 - p0.y);
    const float cx2 = x2 + 2.f / 3.f * (x1 - x2);
    const float cy2 = y2 + 2.f / 3.f * (y1 - y2);
    cubicTo(cx1, cy1, cx2, cy2, x2, y2);
}

void Path::cubicTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    ensureMoveTo();
    m_commands.push_back(PathCommand::CubicTo);
    m_points.push_back({x1, y1});
    m_points.push_back({x2, y2});
    m_points.push_back({x3, y3});
}

void Path::close()
{
    if (m_commands.empty() || m_closed)
        return;
    m_commands.push_back(PathCommand::Close);
    // Storing the start as the close's own point lets currentPoint() simply return the last point,
    // and gives iterators the end of the closing line.
    m_points.push_back(m_start);
    m_closed = true;
}

void Path::arcTo(float rxf, float ryf, float angleDeg, bool largeArc, bool sweep, float x, float y)
{
    ensureMoveTo();
    const Point p0 = currentPoint();
    if (p0.x == x && p0.y == y)
        return;
    double rx = std::fabs(double(rxf)), ry = std::fabs(double(ryf));
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        lineTo(x, y);
        return;
    }
    const ArcCentre arc = arcEndpointToCentre(double(p0.x), double(p0.y), double(x), double(y), rx, ry,
                                              double(angleDeg) * std::numbers::pi / 180.0, largeArc, sweep);
    const double cosPhi = arc.cosPhi, sinPhi = arc.sinPhi;
    const double cx = arc.cx, cy = arc.cy, theta1 = arc.theta1, dtheta = arc.dtheta;
    // The radii come back from the centre calculation because it may have enlarged them to reach
    // both end points; the requested ones would miss the end point.
    rx = arc.rx;
    ry = arc.ry;
    // This also protects the segment count below, since a non-finite angle cannot be converted to
    // int.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(dtheta)) {
        lineTo(x, y);
        return;
    }
    // The small subtraction absorbs rounding: a half circle computed as 2.00000000001 quarters
    // gives 2 segments, not 3. The minimum of 1 keeps the division below valid for a tiny sweep.
    const int segments = std::max(1, int(std::ceil(std::fabs(dtheta) / (std::numbers::pi / 2) - 1e-7)));
    const double delta = dtheta / segments;
    // Handle length for an arc of delta on the unit circle; at 90 degrees it is about 0.5523, the
    // same as kKappa. A negative delta makes it negative, so the handles follow the sweep
    // direction.
    const double t = 4.0 / 3.0 * std::tan(delta / 4);
    double th = theta1;
    double cosTh = std::cos(th), sinTh = std::sin(th);
    for (int i = 0; i < segments; ++i) {
        const double th2 = th + delta;
        const double cosTh2 = std::cos(th2), sinTh2 = std::sin(th2);
        // Unit-circle control points, then scale, rotate and move.
        const double e1x = cosTh - t * sinTh, e1y = sinTh + t * cosTh;
        const double e2x = cosTh2 + t * sinTh2, e2y = sinTh2 - t * cosTh2;
        // Maps a unit-circle point onto the ellipse: scale by the radii, rotate by the axis angle,
        // then shift to the centre.
        auto mapX = [&](double ux_, double uy_) { return cx + rx * ux_ * cosPhi - ry * uy_ * sinPhi; };
        auto mapY = [&](double ux_, double uy_) { return cy + rx * ux_ * sinPhi + ry * uy_ * cosPhi; };
        float ex = float(mapX(cosTh2, sinTh2)), ey = float(mapY(cosTh2, sinTh2));
        // Ends on exactly the requested point, so the trigonometry's rounding error does not carry
        // into the commands that follow.
        if (i == segments - 1) {
            ex = x;
            ey = y;
        }
        cubicTo(float(mapX(e1x, e1y)), float(mapY(e1x, e1y)), float(mapX(e2x, e2y)), float(mapY(e2x, e2y)), ex, ey);
        th = th2;
        cosTh = cosTh2;
        sinTh = sinTh2;
    }
}

void Path::addRect(float x, float y, float w, float h)
{
    // Five commands with one point each; the fourth side has no lineTo because the close draws it.
    reserve(commandCount() + 5, pointCount() + 5);
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    close();
}

void Path::addRoundRect(float x, float y, float w, float h, float rx, float ry)
{
    // With w = 10 and rx = 8 the radius becomes 5, and the straight top edge shrinks to zero
    // length but is still recorded.
    rx = std::min(rx, w * 0.5f);
    ry = std::min(ry, h * 0.5f);
    // The negated tests send NaN radii to the plain rectangle too, as well as the negative radii
    // that a negative width or height produces.
    if (!(rx > 0) || !(ry > 0)) {
        addRect(x, y, w, h);
        return;
    }
    const float right = x + w, bottom = y + h;
    const float kx = rx * kKappa, ky = ry * kKappa;
    // One move, four lines, four cubics and a close: 10 commands and 1 + 4 + 12 + 1 = 18 points.
    reserve(commandCount() + 10, pointCount() + 18);
    moveTo(x + rx, y);
    lineTo(right - rx, y);
    cubicTo(right - rx + kx, y, right, y + ry - ky, right, y + ry);
    lineTo(right, bottom - ry);
    cubicTo(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom);
    lineTo(x + rx, bottom);
    cubicTo(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry);
    lineTo(x, y + ry);
    cubicTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    close();
}

void Path::addEllipse(float cx, float cy, float rx, float ry)
{
    const float kx = rx * kKappa, ky = ry * kKappa;
    // One move, four cubics and a close take 1 + 12 + 1 = 14 points.
    reserve(commandCount() + 6, pointCount() + 14);
    moveTo(cx + rx, cy);
    cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    close();
}

void Path::addPath(const Path& other, const Matrix* m)
{
    // The iterator keeps raw pointers into the source's lists, and appending to the same lists
    // could reallocate them mid-walk, so a path is appended to itself through a copy.
    if (&other == this) {
        const Path copy(other);
        addPath(copy, m);
        return;
    }
    reserve(commandCount() + other.commandCount(), pointCount() + other.pointCount());
    PathIterator it(other);
    Point p[3];
    for (; !it.done(); it.next()) {
        const PathCommand c = it.current(p);
        if (m)
            m->map(p, p, pointsOf(c));
        switch (c) {
        case PathCommand::MoveTo:
            moveTo(p[0].x, p[0].y);
            break;
        case PathCommand::LineTo:
            lineTo(p[0].x, p[0].y);
            break;
        case PathCommand::CubicTo:
            cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathCommand::Close:
            // The mapped point is not needed: close() uses m_start, which the contour's moveTo set
            // from an already mapped point.
            close();
            break;
        }
    }
}

void Path::reset()
{
    m_commands.clear();
    m_points.clear();
    m_contours = 0;
    m_start = {};
    m_closed = false;
}

void Path::truncate(int count)
{
    if (count >= commandCount())
        return;
    if (count <= 0) {
        reset();
        return;
    }
    // Commands own different numbers of points, so the cut in the point list and the contour data
    // are recounted from the front. Cutting M L L Z M L to 4 commands keeps 4 points and 1
    // contour, and leaves the path closed.
    int pointTotal = 0;
    int contours = 0;
    Point start{};
    for (int i = 0; i < count; ++i) {
        if (m_commands[std::size_t(i)] == PathCommand::MoveTo) {
            ++contours;
            start = m_points[std::size_t(pointTotal)];
        }
        pointTotal += pointsOf(m_commands[std::size_t(i)]);
    }
    m_commands.resize(std::size_t(count));
    m_points.resize(std::size_t(pointTotal));
    m_contours = contours;
    m_start = start;
    // Restored so that a lineTo after the cut opens a new contour if the last kept command is a
    // Close.
    m_closed = m_commands.back() == PathCommand::Close;
}

namespace {

// Repeated appends (one glyph after another) reserve a little more each time;
// growing by at least doubling keeps a long run of them linear.
template <typename Vector> void reserveGrowing(Vector& v, int wanted)
{
    // The sign test must come first, because a negative count cast to size_t would become
    // enormous.
    if (wanted <= 0 || std::size_t(wanted) <= v.capacity())
        return;
    // With capacity 100 and 105 wanted this reserves 200, so the next small appends do not
    // reallocate.
    v.reserve(std::max(std::size_t(wanted), v.capacity() * 2));
}

}  // namespace

// Both arguments are wanted totals, not extra amounts; callers add their needs to the present
// counts.
void Path::reserve(int commands, int points)
{
    reserveGrowing(m_commands, commands);
    reserveGrowing(m_points, points);
}

void Path::transform(const Matrix& m)
{
    m.map(m_points.data(), m_points.data(), pointCount());
    // The start is a separate copy of a point, so it must be mapped too; otherwise a later close
    // would return to the old position.
    m_start = m.map(m_start);
}

Point Path::currentPoint() const { return m_points.empty() ? Point{} : m_points.back(); }

bool Path::isFinite() const
{
    for (const Point& p : m_points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

namespace {

// The roots of a t^2 + b t + c, without the cancellation of the school
// formula: a is often the rounding residue of a symmetric segment
// (written coordinates are rounded), and dividing by it threw the root
// inside the segment far away, so that the box missed the curve's extreme.
int cubicStationaryRoots(double a, double b, double c, double roots[2])
{
    // Without a square term the equation is linear with one root; if b is zero as well the
    // derivative is constant and has no isolated root.
    if (a == 0) {
        if (b == 0)
            return 0;
        roots[0] = -c / b;
        return 1;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return 0;
    // copysign gives the root the sign of b, so the two terms add instead of cancelling. For a =
    // 1, b = -3, c = 2, q is 2 and the roots are q / a = 2 and c / q = 1.
    const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));
    // A zero q means b and the discriminant are both zero, which leaves a double root at 0; c / q
    // would divide by zero.
    if (q == 0) {
        roots[0] = 0;
        return 1;
    }
    roots[0] = q / a;
    roots[1] = c / q;
    return 2;
}

}  // namespace

// Only widens the box passed in, so the caller must start it from a real point, as extents() does.
void extendBoxByCubic(Point p0, Point p1, Point p2, Point p3, float& minX, float& minY, float& maxX, float& maxY)
{
    auto widen = [&](Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    };
    widen(p0);
    widen(p3);
    // Where the derivative of one coordinate vanishes (divided by 3).
    auto extremes = [&](double a0, double a1, double a2, double a3) {
        double t[2];
        // For y values 0, 10, 10, 0 the coefficients are 0, -20 and 10, giving the root 0.5 and a
        // box reaching 7.5, although the control points lie at 10. Roots outside 0..1 are not on
        // the segment and are skipped.
        const int n = cubicStationaryRoots(3 * a1 - a0 - 3 * a2 + a3, 2 * (a0 - 2 * a1 + a2), a1 - a0, t);
        for (int i = 0; i < n; ++i)
            if (t[i] > 0 && t[i] < 1)
                widen(cubicAt(p0, p1, p2, p3, float(t[i])));
    };
    extremes(p0.x, p1.x, p2.x, p3.x);
    extremes(p0.y, p1.y, p2.y, p3.y);
}

Rect Path::extents(bool tight) const
{
    if (m_points.empty())
        return {};
    float minX = m_points[0].x, minY = m_points[0].y, maxX = minX, maxY = minY;
    // A cubic lies within the hull of its control points, so this cheaper box still encloses the
    // curves but may be larger than the tight one.
    if (!tight) {
        for (const Point& p : m_points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    } else {
        PathIterator it(*this);
        Point p[3];
        Point cur{};
        for (; !it.done(); it.next()) {
            switch (it.current(p)) {
            case PathCommand::MoveTo:
            case PathCommand::LineTo:
            case PathCommand::Close:
                minX = std::min(minX, p[0].x);
                minY = std::min(minY, p[0].y);
                maxX = std::max(maxX, p[0].x);
                maxY = std::max(maxY, p[0].y);
                cur = p[0];
                break;
            case PathCommand::CubicTo:
                extendBoxByCubic(cur, p[0], p[1], p[2], minX, minY, maxX, maxY);
                cur = p[2];
                break;
            }
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

float Path::length() const
{
    // Summed in double so that many short pieces do not lose precision against a large total.
    double total = 0;
    flattenWalk(
        *this, 0.1f, [](Point) {}, [&](Point a, Point b) { total += dist(a, b); }, [](Point) {});
    return float(total);
}

Path* Path::cloneFlattened(float tolerance) const
{
    Path* out = Path::create();
    out->reserve(commandCount(), pointCount());
    flattenWalk(
        *this, tolerance, [&](Point p) { out->moveTo(p.x, p.y); },
        [&](Point, Point b) {
            // The close's own line is added by close().
            out->lineTo(b.x, b.y);
        },
        [&](Point) {
            // Replace the explicit line back to the start by the close.
            if (!out->m_commands.empty() && out->m_commands.back() == PathCommand::LineTo) {
                // Command and point are removed together to keep the lists in step; the contour
                // count and start do not depend on a LineTo.
                out->m_commands.pop_back();
                out->m_points.pop_back();
            }
            out->close();
        });
    return out;
}

Path* Path::cloneDashed(float offset, const float* dashes, int dashCount, float tolerance, bool* overBudget) const
{
    if (overBudget)
        *overBudget = false;
    if (!dashes || dashCount <= 0)
        return nullptr;
    double sum = 0;
    for (int i = 0; i < dashCount; ++i) {
        if (!std::isfinite(dashes[i]) || dashes[i] < 0)
            return nullptr;
        sum += dashes[i];
    }
    if (!(sum > 0) || !std::isfinite(offset))
        return nullptr;
    // Doubling an odd count lets the parity of the index tell dash from gap. Lengths 5, 3, 2
    // become 5 on, 3 off, 2 on, 5 off, 3 on, 2 off, with a period of 20.
    const int n = dashCount % 2 ? dashCount * 2 : dashCount;
    const double period = dashCount % 2 ? sum * 2 : sum;
    {
        // Bound the work: the control polygon is at least as long as the
        // outline.
        double polygon = 0;
        for (std::size_t i = 1; i < m_points.size(); ++i)
            polygon += std::hypot(double(m_points[i].x) - m_points[i - 1].x, double(m_points[i].y) - m_points[i - 1].y);
        // Estimates pattern entries as repeats times entries per repeat: a polygon of 1000 with
        // period 10 and n = 2 gives 200. The negated test also refuses a NaN length, which is then
        // not reported as over budget.
        if (!(polygon / period * n <= double(kMaxDashOutput))) {
            if (overBudget)
                *overBudget = std::isfinite(polygon);
            return nullptr;
        }
    }
    auto dashAt = [&](int i) { return double(dashes[i % dashCount]); };

    // Start state from the offset.
    double phase = std::fmod(double(offset), period);
    // fmod keeps the sign of the offset, so -3 with period 10 gives -3 and becomes 7.
    if (phase < 0)
        phase += period;
    int startIndex = 0;
    // Skip the dashes the offset has passed; a zero-length dash at the very
    // start stays (it draws its caps).
    for (int guard = 0; guard < 4 * n && (phase > dashAt(startIndex) || (phase == dashAt(startIndex) && phase > 0));
         ++guard) {
        // With lengths 4 and 2 and offset 5, the phase drops to 1 at index 1, so the path starts
        // in the gap with 1 unit left. The guard ends the loop even if rounding keeps the phase
        // from settling.
        phase -= dashAt(startIndex);
        startIndex = (startIndex + 1) % n;
    }
    const double startRemain = dashAt(startIndex) - phase;

    Path* out = Path::create();
    int index = startIndex;
    double remain = startRemain;
    bool on = (index % 2) == 0;
    bool penDown = false;
    // The control polygon bounds the flattened outline only where points
    // are exact: far from the origin a single float step is larger than
    // the whole pattern, the flattened pieces grow by it, and a piece longer
    // than a double can count in dashes would never be walked to its end.
    // So the walk counts what it makes and gives up past the cap, and gives
    // up at once on a step that does not move along the piece.
    long long steps = 0;
    // Each dash costs about two steps, one for itself and one for its gap; the 4 * n is slack for
    // partial repeats.
    const long long mostSteps = 2LL * kMaxDashOutput + 4LL * n;
    bool abandoned = false;
    flattenWalk(
        *this, tolerance,
        [&](Point p) {
            // flattenWalk has no way to stop early, so after giving up the callbacks just return
            // until it ends.
            if (abandoned)
                return;
            // The pattern starts afresh at each contour instead of running on from the previous
            // one.
            index = startIndex;
            remain = startRemain;
            on = (index % 2) == 0;
            penDown = false;
            if (on) {
                out->moveTo(p.x, p.y);
                penDown = true;
            }
        },
        [&](Point a, Point b) {
            if (abandoned)
                return;
            double segLen = dist(a, b);
            if (!(segLen > 0))
                return;
            double pos = 0;
            // With lengths 4 and 2, a piece of 10 gives dashes 0 to 4 and 6 to 10. The second ends
            // exactly at the piece's end, so the loop stops with remain at 0 and the switch to the
            // gap happens on the next piece.
            while (segLen - pos > remain) {
                // A zero remain is exempt from the progress test because a zero-length dash
                // rightly stays in place; the step count still bounds it.
                if (++steps > mostSteps || (remain > 0 && pos + remain <= pos)) {
                    abandoned = true;
                    return;
                }
                pos += remain;
                const float t = float(pos / segLen);
                const Point q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                if (on)
                    out->lineTo(q.x, q.y);
                index = (index + 1) % n;
                remain = dashAt(index);
                on = !on;
                penDown = false;
                if (on) {
                    // If the new dash has length zero, the next turn adds a line to this same
                    // point, leaving a dot for the caps.
                    out->moveTo(q.x, q.y);
                    penDown = true;
                }
            }
            // What is left of the entry carries over to the next piece, so a dash bends around
            // corners and along flattened curves.
            remain -= segLen - pos;
            if (on) {
                if (!penDown) {
                    out->moveTo(a.x, a.y);
                    penDown = true;
                }
                out->lineTo(b.x, b.y);
            }
        },
        [](Point) {});
    if (abandoned) {
        // Drops the only reference to the half-built path, which deletes it.
        out->release();
        if (overBudget)
            *overBudget = true;
        return nullptr;
    }
    return out;
}

// Takes raw pointers and a fixed count, so appending to the path during a walk could leave the
// pointers dangling.
PathIterator::PathIterator(const Path& path)
    : m_commands(path.commands().data()), m_points(path.points().data()), m_count(path.commandCount())
{
}

PathCommand PathIterator::current(Point points[3]) const
{
    // The index is not checked here; callers test done() first.
    const PathCommand c = m_commands[m_index];
    const int n = pointsOf(c);
    for (int i = 0; i < n; ++i)
        points[i] = m_points[m_pointIndex + i];
    return c;
}

void PathIterator::next()
{
    // The point index must move first, since the step size is read from the command that m_index
    // still names.
    m_pointIndex += pointsOf(m_commands[m_index]);
    ++m_index;
}

}  // namespace swgfx
