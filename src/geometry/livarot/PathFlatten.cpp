// Flattening of curve paths into polylines, and the refit of polylines into
// lines and cubics.
#include <cmath>
#include <vector>

#include "geometry/livarot/ArcGeometry.h"
#include "geometry/livarot/Path.h"

namespace livarot {

// std::cos of a quarter turn gives about 6e-17 rather than 0, hence the snapping within 1e-6. The
// angle may be negative or span several turns: fmod keeps the sign, so a turn is added to bring it
// into one positive turn.
Point UnitOfAngle(double a)
{
    double r = std::fmod(a, 2 * kPi);
    if (r < 0)
        r += 2 * kPi;
    const double eps = 1e-6;
    if (r < eps || r > 2 * kPi - eps)
        return {1, 0};
    if (std::fabs(r - kPi / 2) < eps)
        return {0, 1};
    if (std::fabs(r - kPi) < eps)
        return {-1, 0};
    if (std::fabs(r - 3 * kPi / 2) < eps)
        return {0, -1};
    return {std::cos(a), std::sin(a)};
}

namespace {

// Expects a unit vector. Rounding can push x slightly past 1 or -1, where acos would give NaN, so
// those cases are answered first. The result lies within one turn, from 0 upwards.
double AngleOf(Point v)
{
    if (v.x <= -1)
        return kPi;
    if (v.x >= 1)
        return 0;
    double a = std::acos(v.x);
    return v.y < 0 ? 2 * kPi - a : a;
}

}  // namespace

// Undoes the rotation and divides by the radii, so that the ellipse becomes a unit circle and the
// chord becomes (l, m); rx and ry must not be zero. The centre is found there and mapped back. For
// a=(0,0), b=(1,1), radii 1, large and not clockwise: s=2, u=0.5, q=(0.5,-0.5), so the centre is
// (1,0) and the angles are π and π/2; the direction shift makes the start -π, a sweep of three
// quarters of a turn.
ArcFrame ArcCenterAndAngles(Point a, Point b, double rx, double ry, double rotation, bool large, bool clockwise,
                            bool applyDirection)
{
    ArcFrame frame;
    const Point d = b - a;
    const double sn = std::sin(rotation), cs = std::cos(rotation);
    const double l = (d.y * sn + d.x * cs) / rx;
    const double m = (d.y * cs - d.x * sn) / ry;
    const double s = l * l + m * m;
    // On the unit circle the centre lies sqrt(1 - s/4) from the chord's middle, at right angles to
    // it; (m, -l) has length sqrt(s), which leaves this factor. With equal end points, or a chord
    // of at least the diameter, u is 0 and the centre is the chord's middle.
    const double u = (s > 0 && s < 4) ? std::sqrt(1 / s - 0.25) : 0.0;
    const Point h{l / 2, m / 2};
    Point q{u * m, -u * l};
    frame.startAngle = AngleOf(-h - q);
    frame.endAngle = AngleOf(h - q);
    // Two circles pass through both ends; this takes the other centre. Negating q turns -h - q
    // into the negative of the old h - q, so the new start angle is the old end angle plus half a
    // turn, and the reverse.
    if (large == clockwise) {
        q = -q;
        std::swap(frame.startAngle, frame.endAngle);
        frame.startAngle += kPi;
        frame.endAngle += kPi;
        if (frame.startAngle >= 2 * kPi)
            frame.startAngle -= 2 * kPi;
        if (frame.endAngle >= 2 * kPi)
            frame.endAngle -= 2 * kPi;
    }
    frame.center = (a + b) / 2.0 + Rotate(Point{rx * q.x, ry * q.y}, Point{cs, sn});
    // Clockwise arcs must run through falling angles and the others through rising ones, so that
    // end minus start is the signed sweep that Flattener::Arc divides into steps.
    if (applyDirection) {
        if (clockwise) {
            if (frame.endAngle > frame.startAngle)
                frame.startAngle += 2 * kPi;
        } else if (frame.endAngle < frame.startAngle) {
            frame.startAngle -= 2 * kPi;
        }
    }
    return frame;
}

namespace {

// The back-data mode labels points with their command index and parameter and leaves polylineIndex
// alone; the other two modes store polylineIndex in the commands. The tracked mode also cuts lines
// and limits the chords of cubics, which prepares the polyline for a refit.
constexpr int kFlattenBackData = 0;
constexpr int kFlattenTracked = 1;
constexpr int kFlattenSimple = 2;

// Most cut points that one line gets from a tracked flattening; longer lines
// are not cut.
constexpr long long kMaxLineCuts = 512;

// Close and forced commands give (0,0) here. FlattenWalk asks for the first command, which the
// building methods make a move.
Point EndPointOf(const PathDescr* command)
{
    switch (command->Kind()) {
    case kDescrMoveTo:
        return static_cast<const PathDescrMoveTo*>(command)->p;
    case kDescrLineTo:
        return static_cast<const PathDescrLineTo*>(command)->p;
    case kDescrCubicTo:
        return static_cast<const PathDescrCubicTo*>(command)->p;
    case kDescrArcTo:
        return static_cast<const PathDescrArcTo*>(command)->p;
    default:
        return {};
    }
}

// Appends straight to the path's polyline. The curve methods add inner points and leave the
// command's own end point to FlattenWalk, so that the end is exact however the curve was divided.
struct Flattener {
    Path& path;
    int mode;
    double threshold;

    bool Full() const { return static_cast<int>(path.points.size()) >= kMaxPolylinePoints; }

    int Add(Point p, int piece, double t)
    {
        return mode == kFlattenBackData ? path.AppendPolylinePoint(p, piece, t, false)
                                        : path.AppendPolylinePoint(p, false);
    }

    // Adds the cut points of the line from a to b; false when the line is too
    // long to cut, and stays whole.
    bool CutLine(Point a, Point b)
    {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        // A line no longer than the threshold needs no cuts and counts as handled. The negated
        // test also sends a NaN length this way.
        if (!(threshold > 0 && threshold < length))
            return true;
        // The cut points only let the refit see the line that a curve runs
        // into. On a long line they would cost time out of all proportion
        // and could fill the polyline's whole budget, dropping the rest of
        // the path; sparse ones would let a fitted curve bulge between them.
        if (!(length / threshold <= kMaxLineCuts))
            return false;
        // Counted, not accumulated, so that the loop always ends.
        for (long long k = 1; k <= kMaxLineCuts && !Full(); ++k) {
            // With length 10 and threshold 4 the cuts fall at distances 4 and 8; 12 is past the
            // end and stops the loop.
            const double d = static_cast<double>(k) * threshold;
            if (!(d < length))
                break;
            path.AppendPolylinePoint((a * (length - d) + b * d) / length, false);
        }
        return true;
    }

    // Adds the end point of a tracked line, marked when the line stayed whole.
    int LineEnd(Point a, Point b, int piece)
    {
        // The cuts come first because the polyline is in drawing order. The end point can be
        // refused as a repeat or for lack of room, and then there is no entry to mark.
        const bool cut = CutLine(a, b);
        const int index = Add(b, piece, 1.0);
        if (!cut && index >= 0)
            path.points[index].longLine = true;
        return index;
    }

    // Halves the cubic until it is flat, adding the middle point between the two recursive calls
    // so that points come out in order. The level bounds the depth: starting at 8, one cubic gives
    // at most 255 inner points. A positive maxLength keeps splitting flat pieces whose chord is
    // longer.
    void Cubic(Point p0, Point s, Point p1, Point e, int level, double maxLength)
    {
        const Point d = p1 - p0;
        const double len = std::hypot(d.x, d.y);
        bool split;
        if (len < 0.01) {
            // With the ends nearly together the chord has no usable direction, so the size of the
            // tangents decides; this lets a loop that returns to its start still be split.
            split = !(Dot(s, s) < threshold && Dot(e, e) < threshold) && level > 0;
        } else {
            // The cross product over the chord length is how far a tangent reaches sideways from
            // the chord. The controls lie at a third of that, so the curve stays closer than the
            // threshold.
            bool flat = std::fabs(Cross(d, s)) / len < threshold && std::fabs(Cross(d, e)) / len < threshold;
            split = flat ? (maxLength > 0 && len > maxLength && level > 0) : level > 0;
        }
        if (!split || Full())
            return;
        // Value and tangent of the Hermite cubic at its middle. The tangent is already halved, as
        // each half runs over its own 0 to 1; the outer tangents are halved below for the same
        // reason. For (0,0) to (4,0) with s=(0,8) and e=(0,-8), q is (2,2) and t is (3,0).
        const Point q = (p0 + p1) / 2.0 + (s - e) / 8.0;
        const Point t = 0.75 * d - (s + e) / 8.0;
        Cubic(p0, s / 2.0, q, t, level - 1, maxLength);
        path.AppendPolylinePoint(q, false);
        Cubic(q, t, p1, e / 2.0, level - 1, maxLength);
    }

    // The same halving as in Cubic, but without a chord limit and with the parameter range carried
    // along, so that a middle point knows its place on the whole command: 0.5 at first, then 0.25
    // and 0.75.
    void CubicBack(Point p0, Point s, Point p1, Point e, int level, double t0, double t1, int piece)
    {
        if (level <= 0 || Full())
            return;
        const Point d = p1 - p0;
        const double d2 = Dot(d, d);
        bool flat;
        if (d2 < 1e-4) {
            flat = Dot(s, s) < threshold && Dot(e, e) < threshold;
        } else {
            const double len = std::sqrt(d2);
            flat = std::fabs(Cross(d, s)) < threshold * len && std::fabs(Cross(d, e)) < threshold * len;
        }
        if (flat)
            return;
        const Point q = (p0 + p1) / 2.0 + (s - e) / 8.0;
        const Point t = 0.75 * d - (s + e) / 8.0;
        const double tm = (t0 + t1) / 2;
        CubicBack(p0, s / 2.0, q, t, level - 1, t0, tm, piece);
        path.AppendPolylinePoint(q, piece, tm, false);
        CubicBack(q, t, p1, e / 2.0, level - 1, tm, t1, piece);
    }

    void Arc(Point a, const PathDescrArcTo& arc, int piece)
    {
        // Without inner points the arc becomes its chord. This test also protects the divisions by
        // the radii in ArcCenterAndAngles.
        if (arc.rx <= 1e-4 || arc.ry <= 1e-4 || threshold <= 1e-8)
            return;
        const double rotation = arc.angle * kPi / 180.0;
        const ArcFrame frame = ArcCenterAndAngles(a, arc.p, arc.rx, arc.ry, rotation, arc.large, arc.clockwise);
        // A chord spanning 2·acos(1 - h/r) departs from a circle of radius r by h. With radius 100
        // and threshold 0.5 the step is about 0.2, so a quarter turn takes 8 steps. Past twice the
        // radius acos has no value, and the quarter-turn cap stands in.
        const double arg = 1 - threshold / std::max(arc.rx, arc.ry);
        const bool tooCoarse = arg < -1;
        double step = tooCoarse ? kPi / 2 : std::min(2 * std::acos(arg), kPi / 2);
        const double delta = frame.endAngle - frame.startAngle;
        // A threshold tiny beside the radius rounds arg to 1 and the step to 0, which must not be
        // divided by.
        if (!(step > 0))
            return;
        long long n;
        if (mode == kFlattenBackData) {
            if (tooCoarse)
                return;
            // The rounding differs between the modes: a sweep of exactly 4 steps gives 4 pieces
            // here and 5 in the branch below.
            n = static_cast<long long>(std::ceil(std::fabs(delta) / step));
        } else {
            n = static_cast<long long>(std::fabs(delta) / step + 1);
        }
        if (n < 2)
            return;
        n = std::min<long long>(n, kMaxPolylinePoints);
        // One rotation is applied repeatedly instead of taking sine and cosine at each point; a
        // negative sweep turns it the other way. The loop stops before the end point, so the drift
        // of the product does not reach it.
        const Point stepUnit = UnitOfAngle(delta / static_cast<double>(n));
        Point unit = UnitOfAngle(frame.startAngle);
        for (long long k = 1; k < n && !Full(); ++k) {
            unit = Rotate(unit, stepUnit);
            const Point p = ArcPointAt(frame, arc.rx, arc.ry, rotation, unit);
            if (mode == kFlattenBackData)
                path.AppendPolylinePoint(p, piece, static_cast<double>(k) / n, false);
            else
                path.AppendPolylinePoint(p, false);
        }
    }
};

}  // namespace

void Path::FlattenWalk(double threshold, int mode)
{
    // Flattening also ends the open subpath: a line added to the path afterwards starts a new one.
    EndSubpath();
    EnablePolylineBackData(mode == kFlattenBackData);
    ClearPolyline();
    if (commands.empty())
        return;
    Flattener flattener{*this, mode, threshold};
    const double maxLength = mode == kFlattenTracked ? 4 * threshold : 0.0;

    Point current = EndPointOf(commands[0].get());
    Point subpathStart = current;
    {
        int index =
            mode == kFlattenBackData ? AppendPolylinePoint(current, 0, 0.0, true) : AppendPolylinePoint(current, true);
        if (mode != kFlattenBackData)
            commands[0]->polylineIndex = index;
    }
    for (int i = 1; i < static_cast<int>(commands.size()); ++i) {
        PathDescr* command = commands[i].get();
        int index = -1;
        Point end = current;
        bool moves = true;
        switch (command->Kind()) {
        case kDescrMoveTo:
            end = static_cast<PathDescrMoveTo*>(command)->p;
            index = mode == kFlattenBackData ? AppendPolylinePoint(end, i, 0.0, true) : AppendPolylinePoint(end, true);
            subpathStart = end;
            break;
        case kDescrLineTo:
            end = static_cast<PathDescrLineTo*>(command)->p;
            index = mode == kFlattenTracked ? flattener.LineEnd(current, end, i) : flattener.Add(end, i, 1.0);
            break;
        case kDescrCubicTo: {
            auto* cubic = static_cast<PathDescrCubicTo*>(command);
            end = cubic->p;
            if (mode == kFlattenBackData) {
                flattener.CubicBack(current, cubic->startTangent, end, cubic->endTangent, 8, 0.0, 1.0, i);
            } else {
                flattener.Cubic(current, cubic->startTangent, end, cubic->endTangent, 8, maxLength);
            }
            index = flattener.Add(end, i, 1.0);
            break;
        }
        case kDescrArcTo: {
            auto* arc = static_cast<PathDescrArcTo*>(command);
            end = arc->p;
            flattener.Arc(current, *arc, i);
            index = flattener.Add(end, i, 1.0);
            break;
        }
        case kDescrClose:
            end = subpathStart;
            index = mode == kFlattenTracked ? flattener.LineEnd(current, end, i) : flattener.Add(end, i, 1.0);
            // A closing edge of no length is dropped as a repeat and marks nothing here. In the
            // other modes the code after the switch borrows the previous command's index, and the
            // mark lands on that existing point.
            if (mode == kFlattenBackData && index > 0)
                points[index].closed = true;
            break;
        case kDescrForced:
            index = AppendForcedPolylinePoint();
            moves = false;
            break;
        default:
            moves = false;
            break;
        }
        if (mode != kFlattenBackData) {
            const int kind = command->Kind();
            // A command whose end point was dropped shares the point of the command before it.
            // Moves and forced points keep -1 instead, as borrowing would tie them to a point of
            // another kind.
            if (index < 0 && kind != kDescrForced && kind != kDescrMoveTo)
                index = commands[i - 1]->polylineIndex;
            command->polylineIndex = index;
            if (kind == kDescrClose && index > 0)
                points[index].closed = true;
        }
        if (moves) {
            // In the tracked mode a step of at most 1e-5 does not advance the current point, so
            // the following segment is measured from the older position and tiny steps add up
            // until they count.
            if (mode != kFlattenTracked || LInfinity(end - current) > 1e-5 || command->Kind() == kDescrMoveTo) {
                current = end;
            }
        }
    }
}

void Path::Flatten(double threshold) { FlattenWalk(threshold, kFlattenBackData); }
void Path::FlattenTracked(double threshold) { FlattenWalk(threshold, kFlattenTracked); }
void Path::FlattenSimple(double threshold) { FlattenWalk(threshold, kFlattenSimple); }

// ---------------------------------------------------------------- refit

namespace {

// A cubic in Hermite form without its start, which is the first point of the fitted window.
struct Candidate {
    Point end;
    Point startTangent;
    Point endTangent;
};

// Working arrays for one window of polyline points that starts at a fixed index and changes length
// between attempts. Loaded points and lengths stay from one attempt to the next; SimplifyRun
// resets the counters when the window's start moves.
struct FittingData {
    int count = 0;
    int capacity = 0;
    int loaded = 0;
    std::vector<double> xs, ys, params, lengths;
    double totalLength = 0.0;

    void Grow(int n)
    {
        // Resizing keeps the values already loaded, and doubling keeps the number of copies small
        // as the window grows.
        if (n < capacity)
            return;
        capacity = 2 * n + 1;
        xs.resize(capacity);
        ys.resize(capacity);
        params.resize(capacity);
        lengths.resize(capacity);
    }
};

[[gnu::always_inline]] inline Point Bezier(Point p0, Point c1, Point c2, Point p3, double t)
{
    const double s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * c1 + 3 * s * t * t * c2 + t * t * t * p3;
}

// Least squares for the two inner controls with fixed ends and parameters.
bool FitCubicControls(Point p0, Candidate& cand, double* xs, double* ys, const double* t, int n)
{
    const Point p3 = cand.end;
    // The ends are the first and last points.
    xs[0] = p0.x;
    ys[0] = p0.y;
    xs[n - 1] = p3.x;
    ys[n - 1] = p3.y;
    // One walk gathers the normal equations and both axes' right-hand
    // sides; each sum takes its terms in the same order as a walk of its own.
    double a11 = 0, a12 = 0, a22 = 0;
    double r[2][2] = {{0, 0}, {0, 0}};
    const double* axes[2] = {xs, ys};
    for (int i = 1; i < n - 1; ++i) {
        const double s = 1 - t[i];
        const double b1 = 3 * t[i] * s * s;
        const double b2 = 3 * t[i] * t[i] * s;
        a11 += b1 * b1;
        a12 += b1 * b2;
        a22 += b2 * b2;
        for (int axis = 0; axis < 2; ++axis) {
            const double* c = axes[axis];
            // What remains of the coordinate after the shares of the two fixed ends; the inner
            // controls have to explain this rest.
            const double w = c[i] - s * s * s * c[0] - t[i] * t[i] * t[i] * c[n - 1];
            r[axis][0] += 3 * t[i] * s * s * w;
            r[axis][1] += 3 * t[i] * t[i] * s * w;
        }
    }
    const double det = a11 * a22 - a12 * a12;
    // The equations have no unique solution when the points say too little, as with a single inner
    // point. Zero tangents are left so that no half-computed result remains.
    if (std::fabs(det) < 1e-6) {
        cand.startTangent = cand.endTangent = Point{};
        return false;
    }
    const double mx = std::max(std::fabs(a11) + std::fabs(a12), std::fabs(a12) + std::fabs(a22));
    double i11 = 1, i12 = 0, i22 = 1;
    if (mx > 0 && std::sqrt(std::fabs(det)) > 1e-6 * mx) {
        i11 = a22 / det;
        i12 = -a12 / det;
        i22 = a11 / det;
    }
    double control[2][2];
    for (int axis = 0; axis < 2; ++axis) {
        control[axis][0] = i11 * r[axis][0] + i12 * r[axis][1];
        control[axis][1] = i12 * r[axis][0] + i22 * r[axis][1];
    }
    const Point c1{control[0][0], control[1][0]};
    const Point c2{control[0][1], control[1][1]};
    // Back to Hermite form: the tangents are three times the steps between an end and its control.
    cand.startTangent = 3.0 * (c1 - p0);
    cand.endTangent = 3.0 * (p3 - c2);
    return true;
}

// Returns a squared distance, to be compared with the squared tolerance. Above 20 points it is the
// plain sum over the inner points, so long windows are judged more strictly; for fewer points it
// is weighted by segment length and divided by the total.
double FitError(Point p0, const Candidate& cand, const double* xs, const double* ys, const double* t,
                const double* lengths, int n, double total)
{
    const Point c1 = p0 + cand.startTangent / 3.0;
    const Point c2 = cand.end - cand.endTangent / 3.0;
    auto pt = [&](int i) { return Point{xs[i], ys[i]}; };
    auto e = [&](int i) {
        if (i == 0)
            return 0.0;
        Point d = Bezier(p0, c1, c2, cand.end, t[i]) - pt(i);
        return Dot(d, d);
    };
    double sum = 0;
    if (n > 20) {
        for (int i = 1; i < n - 1; ++i)
            sum += e(i);
        return sum;
    }
    for (int i = 1; i < n - 1; ++i) {
        // With few points the curve could bulge between them unseen, so it is also measured
        // against the middle of each segment visited; 0.3333 averages the three squared distances.
        Point mid = Bezier(p0, c1, c2, cand.end, (t[i - 1] + t[i]) / 2) - (pt(i - 1) + pt(i)) / 2.0;
        sum += (Dot(mid, mid) + e(i) + e(i - 1)) * 0.3333 * lengths[i];
    }
    return total > 0 ? sum / total : sum;
}

// One Newton step towards the parameter where the curve comes nearest to p. With evenly spaced
// controls from (0,0) to (3,0), t=0.5 and p=(1.8,0), the step is 2·0.9/18 = 0.1, and the curve at
// 0.6 is exactly p. A vanishing denominator leaves t as it was.
double RefineParameter(Point p, Point p0, Point p1, Point p2, Point p3, double t)
{
    const double s = 1 - t;
    const Point b = Bezier(p0, p1, p2, p3, t);
    const Point d1 = 3 * s * s * (p1 - p0) + 6 * s * t * (p2 - p1) + 3 * t * t * (p3 - p2);
    const Point d2 = 6 * s * (p2 - 2.0 * p1 + p0) + 6 * t * (p3 - 2.0 * p2 + p1);
    const Point d = p - b;
    const double den = 2 * (Dot(d1, d1) - Dot(d, d2));
    if (std::fabs(den) <= 1e-7)
        return t;
    return t + 2 * Dot(d, d1) / den;
}

// The shared part of a fit over n points with parameters t; xs, ys hold the
// points, lengths[i] the distance from point i-1 to i.
bool AttemptFitCore(Candidate& cand, double* xs, double* ys, double* t, const double* lengths, int n, double total,
                    double tol)
{
    const Point p0{xs[0], ys[0]};
    // One inner point makes the determinant in FitCubicControls zero, so the two segments
    // themselves serve as tangents and the fit is accepted without an error test.
    if (n == 3) {
        cand.startTangent = Point{xs[1], ys[1]} - p0;
        cand.endTangent = Point{xs[2], ys[2]} - Point{xs[1], ys[1]};
        return true;
    }
    if (!FitCubicControls(p0, cand, xs, ys, t, n))
        return false;
    const double error = FitError(p0, cand, xs, ys, t, lengths, n, total);
    if (error >= tol * tol)
        return false;
    const Point c1 = p0 + cand.startTangent / 3.0;
    const Point c2 = cand.end - cand.endTangent / 3.0;
    // Chord lengths only approximate the curve's parameters, so they are moved to the nearest
    // places and the fit is repeated. No parameter may fall below its predecessor, or the points
    // would change order. The caller's array keeps the refined values.
    for (int i = 1; i < n - 1; ++i) {
        t[i] = RefineParameter(Point{xs[i], ys[i]}, p0, c1, c2, cand.end, t[i]);
        if (t[i] < t[i - 1])
            t[i] = t[i - 1];
    }
    const Candidate first = cand;
    if (!FitCubicControls(p0, cand, xs, ys, t, n)) {
        cand = first;
        return true;
    }
    const double refined = FitError(p0, cand, xs, ys, t, lengths, n, total);
    // The second fit can be worse than the first; the first already met the tolerance, so it is
    // restored and the attempt still succeeds.
    if (!(refined < error + 1e-5))
        cand = first;
    return true;
}

// Most polyline points one fitted curve may cover. Every attempt at a fit
// walks all of its points, so without a bound a long smooth or straight run
// costs the square of its length; with it, the refit is linear.
constexpr int kMaxFitPoints = 512;

// Coordinates carry about sixteen significant digits, so a fit can never come
// closer to its points than a small fraction of their magnitude; a tolerance
// below that would only make every attempt fail.
constexpr double kRelativeTolerance = 1e-9;

// Whether the cubic from p0 runs along its chord without leaving it or
// turning back, within eps: then the line draws the same points.
bool RunsAlongChord(Point p0, const Candidate& cand, double eps)
{
    const Point d = cand.end - p0;
    const double len2 = Dot(d, d);
    // A chord without length gives no direction to compare with; the negated test covers NaN too.
    if (!(len2 > 0))
        return false;
    const double len = std::sqrt(len2);
    const Point controls[] = {p0 + cand.startTangent / 3.0, cand.end - cand.endTangent / 3.0};
    for (Point c : controls) {
        const Point v = c - p0;
        // A Bezier curve stays within the hull of its controls, so it is enough that both lie
        // beside the chord within eps and project between its ends.
        if (!(std::fabs(Cross(d, v)) <= eps * len))
            return false;
        const double along = Dot(d, v);
        if (!(along >= -eps * len && along <= len2 + eps * len))
            return false;
    }
    return true;
}

}  // namespace

void Path::Simplify(double tolerance)
{
    if (points.size() < 2)
        return;
    // Replaces the commands with curves made from the polyline, which Clear does not touch. With
    // fewer than two points the old commands stay.
    Clear();
    const int n = static_cast<int>(points.size());
    for (int o = 0; o < n;) {
        int end = o + 1;
        while (end < n && points[end].kind != 1)
            ++end;
        SimplifyRun(o, end - o, tolerance);
        o = end;
    }
}

// Works greedily: from the current point it looks for a long window that one cubic fits, writes it
// as a curve or a line, and goes on from the window's end. A lone point writes nothing, not even a
// move.
void Path::SimplifyRun(int o, int n, double requested)
{
    if (n < 2)
        return;
    MoveTo(points[o].position);
    FittingData fd;
    Candidate cand;

    double magnitude = 0;
    for (int i = o; i < o + n; ++i)
        magnitude = std::max(magnitude, LInfinity(points[i].position));
    // With coordinates up to 1e6 the finest tolerance is 0.001, whatever was requested.
    const double attainable = kRelativeTolerance * magnitude;
    // A tolerance that is not a number counts as the finest one.
    const double tol = requested > attainable ? requested : attainable;
    const double straightness = 0.01 * tol;

    // Lines that continue one another in the same direction become one,
    // unless they meet at a forced point, which stays a command end.
    bool lineOpen = false;
    Point lineStart;
    auto emitLine = [&](Point from, Point to, int fromIndex) {
        // A forced point shares its position with the point before it, so a join at that place can
        // show up at either of the two indices; both are looked at.
        const bool forcedJoin =
            points[o + fromIndex].kind == 2 || (fromIndex + 1 < n && points[o + fromIndex + 1].kind == 2);
        if (lineOpen && !forcedJoin) {
            const Point whole = to - lineStart;
            const double len = std::hypot(whole.x, whole.y);
            // The positive dot product keeps a line that doubles back apart. Otherwise the last
            // command is stretched in place: (0,0) to (1,0) followed by (1,0) to (2,0) becomes one
            // line to (2,0).
            if (len > 0 && Dot(from - lineStart, to - from) > 0 &&
                std::fabs(Cross(whole, from - lineStart)) <= straightness * len) {
                static_cast<PathDescrLineTo*>(commands.back().get())->p = to;
                return;
            }
        }
        lineOpen = LineTo(to) >= 0 && commands.back()->Kind() == kDescrLineTo;
        lineStart = from;
    };

    // Uses arrays of its own, since those in fd hold parameters changed by the attempt that
    // failed. For two points the candidate may stay stale, because the caller then writes a line
    // without reading it.
    auto direct = [&](int start, int count, double tolerance) {
        // Fits `count` polyline points from `start` with chord-length
        // parameters, leaving the result in the candidate.
        if (count == 2)
            return true;
        cand.end = points[start + count - 1].position;
        cand.startTangent = cand.endTangent = Point{};
        std::vector<double> xs(count), ys(count), t(count), lengths(count);
        double total = 0;
        for (int i = 0; i < count; ++i) {
            xs[i] = points[start + i].position.x;
            ys[i] = points[start + i].position.y;
            lengths[i] = i == 0 ? 0 : std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
            total += lengths[i];
            t[i] = total;
        }
        if (total < 1e-5)
            return false;
        for (int i = 0; i < count; ++i)
            t[i] /= total;
        // Dividing the running sum can miss 1 by a rounding error; the ends are set exactly.
        t[0] = 0;
        t[count - 1] = 1;
        return AttemptFitCore(cand, xs.data(), ys.data(), t.data(), lengths.data(), count, total, tolerance);
    };

    auto grow = [&](int s, int count, double tolerance) {
        fd.Grow(count);
        if (fd.loaded < count) {
            const double old = fd.totalLength;
            double total = fd.totalLength;
            for (int k = fd.loaded; k < count; ++k) {
                fd.xs[k] = points[s + k].position.x;
                fd.ys[k] = points[s + k].position.y;
            }
            fd.lengths[0] = fd.params[0] = 0;
            for (int k = std::max(fd.loaded, 1); k < count; ++k) {
                fd.lengths[k] = std::hypot(fd.xs[k] - fd.xs[k - 1], fd.ys[k] - fd.ys[k - 1]);
                total += fd.lengths[k];
                fd.params[k] = total;
            }
            if (total > 0) {
                // Old parameters are fractions of the old length and have to shrink with the new
                // one: 0, 0.5, 1 over length 2, extended by a point 2 further on, becomes 0, 0.25,
                // 0.5, 1.
                for (int k = 0; k < fd.loaded; ++k)
                    fd.params[k] *= old / total;
                for (int k = std::max(fd.loaded, 1); k < count; ++k)
                    fd.params[k] /= total;
            }
            fd.totalLength = total;
            fd.loaded = count;
        }
        // A window shorter than the last attempt gets its parameters afresh from the stored
        // lengths, which undoes the refinement made for the longer one.
        if (count < fd.count) {
            double total = 0;
            fd.params[0] = 0;
            for (int k = 1; k < count; ++k) {
                total += fd.lengths[k];
                fd.params[k] = total;
            }
            if (total > 0) {
                for (int k = 1; k < count; ++k)
                    fd.params[k] /= total;
            }
            fd.totalLength = total;
        }
        fd.count = count;
        cand.end = points[s + count - 1].position;
        cand.startTangent = cand.endTangent = Point{};
        // Two points, or a window of hardly any length, count as fitted with zero tangents, so
        // that the search can grow past a cluster of nearly equal points.
        if (count <= 2 || fd.totalLength < 1e-4)
            return true;
        return AttemptFitCore(cand, fd.xs.data(), fd.ys.data(), fd.params.data(), fd.lengths.data(), count,
                              fd.totalLength, tolerance);
    };

    // nextLong[i]: the first index at or after i whose point ends a whole
    // line (n when none); no fit reaches past the start of such a line.
    std::vector<int> nextLong(n + 1, n);
    for (int i = n - 1; i >= 0; --i)
        nextLong[i] = points[o + i].longLine ? i : nextLong[i + 1];

    int cur = 0;
    Point lastEnd = points[o].position;
    while (cur < n - 1) {
        if (points[o + cur + 1].longLine) {
            const Point from = lastEnd;
            lastEnd = points[o + cur + 1].position;
            emitLine(from, lastEnd, cur);
            ++cur;
            continue;
        }
        // The last index a window may reach. If a whole line ends at index 6, the limit is 5, the
        // point where that line starts; with no such line it is the run's last point.
        const int limit = std::min(n, nextLong[cur + 1]) - 1;
        fd.count = 0;
        fd.loaded = 0;
        fd.totalLength = 0;
        cand = Candidate{};
        int last = cur + 1;
        int fitCount = 2;
        bool forced = false;
        // After a failed attempt the candidate must be the fit of the points
        // that did fit; the next attempt overwrites it, so that fit is
        // worked out only once no attempt follows.
        bool refitPending = false;
        // Grows the window by 64 as long as the fit holds, then by 32 and so on down to 1. If
        // windows of up to 100 points fit, the counts accepted are 2, 66, 98 and 100. At least two
        // points are accepted, so the outer loop moves on.
        for (int step = 64; step > 0; step /= 2) {
            for (;;) {
                // Once the window has ended on a forced point, going beyond it takes a fit twenty
                // times finer, and this holds for the rest of the current piece.
                if (points[o + last].kind == 2)
                    forced = true;
                if (last + step > limit || fitCount + step > kMaxFitPoints)
                    break;
                refitPending = false;
                if (grow(o + cur, fitCount + step, forced ? 0.05 * tol : tol)) {
                    last += step;
                    fitCount += step;
                    continue;
                }
                refitPending = true;
                break;
            }
        }
        if (refitPending)
            direct(o + cur, fitCount, tol);
        const Point from = lastEnd;
        lastEnd = points[o + last].position;
        // A straight curve is written as a line so that it can merge with its neighbours through
        // emitLine.
        if (fitCount <= 2 || RunsAlongChord(from, cand, straightness)) {
            emitLine(from, lastEnd, cur);
        } else if (CubicTo(lastEnd, cand.startTangent, cand.endTangent) >= 0) {
            // A curve now stands between the lines, and emitLine must not stretch the last
            // command, which is no longer a line.
            lineOpen = false;
        } else {
            // Tangents beyond the range of doubles: the chord keeps the run whole.
            emitLine(from, lastEnd, cur);
        }
        cur = last;
    }
    // Closing goes by position alone: a run that returns to its start within 1e-5 is closed,
    // whether or not its points carry the closed mark.
    if (LInfinity(lastEnd - points[o].position) < 1e-5)
        Close();
}

}  // namespace livarot
