/*
 * Redraws a potrace outline with fewer, smoother segments. ResampleCurve turns the curve into
 * evenly spaced points, SnapToDisc moves those that follow a given disc onto it, and
 * FindOutlineAnchors picks where the outline may break. WriteRefittedOutline then writes arcs
 * along the disc and has FitSpan fit lines and cubics between the other anchors. The result counts
 * only if IsSimplePolygon finds no crossing in its flattened form. On any failure along that path,
 * WriteRefittedCurve writes the traced curve unchanged instead.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "trace/OutlineRefit.h"
#include "trace/TraceSteps.h"

namespace sw {

namespace {

// Flattening and resampling of one outline, in image pixels.
constexpr double kCornerLegMin = 1.8;
// Radians, about 29 degrees.
constexpr double kCornerAngleMin = 0.5;
constexpr double kFlattenStep = 0.45;
// Also the step at which fitted cubics are flattened for the crossing test.
constexpr double kResampleSpacing = 0.4;
constexpr std::size_t kMaxOutlinePoints = 65536;
// At a spacing of 0.4 this length gives 32768 points, which bounds the work of the later steps.
constexpr double kMaxOutlineLength = 13107.2;
// Straight and curved spans must stay this close to the outline.
constexpr double kFitTolerance = 0.24;
// The square of kFitTolerance, compared with squared distances; the two have to change together.
constexpr double kFitToleranceSquared = 0.0576;
// Each arc turns at most 165 degrees.
constexpr double kMaxArcSweep = 2.8797932657906435;
constexpr double kDiscTolerance = 0.29;
// Counted in segments between resampled points, so a run must follow the disc for about 6 pixels.
constexpr int kMinDiscRun = 15;

double Cross(const OutlinePoint& a, const OutlinePoint& b) { return a.x * b.y - a.y * b.x; }
double Dot(const OutlinePoint& a, const OutlinePoint& b) { return a.x * b.x + a.y * b.y; }
OutlinePoint Sub(const OutlinePoint& a, const OutlinePoint& b) { return {a.x - b.x, a.y - b.y}; }
double Length(const OutlinePoint& a) { return std::hypot(a.x, a.y); }
// Unsigned angle between two directions, from 0 to pi; left and right turns give the same value.
double TurnAngle(const OutlinePoint& a, const OutlinePoint& b) { return std::atan2(std::fabs(Cross(a, b)), Dot(a, b)); }

OutlinePoint Bezier(const OutlinePoint& p0, const OutlinePoint& p1, const OutlinePoint& p2, const OutlinePoint& p3,
                    double t)
{
    const double s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

void AppendPoint(std::string& out, const OutlinePoint& p)
{
    AppendCompactNumber(out, p.x);
    out += ' ';
    AppendCompactNumber(out, p.y);
}

// Shared by all spans of one outline. The budget falls with each fitting round, while out and flat
// grow in step: the path text, and the same shape as points for the crossing test.
struct FitState {
    long long budget = 0;
    std::string* out = nullptr;
    std::vector<OutlinePoint>* flat = nullptr;
};

// Writes one span from its first to its last point, assuming that the first is already the current
// point. It tries a line, then a least-squares cubic, and otherwise splits and recurses. False
// makes the caller drop the whole outline, so text written before a failure does not matter.
bool FitSpan(const OutlinePoint* points, int count, int depth, FitState& state)
{
    if (count < 2 || depth > 24 || state.flat->size() > kMaxOutlinePoints)
        return false;
    const OutlinePoint p0 = points[0], p3 = points[count - 1];
    const OutlinePoint chord = Sub(p3, p0);
    const double chordLength = Length(chord);
    bool straight = true;
    double furthest = 0;
    for (int i = 0; i < count && straight; ++i) {
        const OutlinePoint d = Sub(points[i], p0);
        double along = 0, off2 = 0;
        if (chordLength > 0) {
            along = std::clamp(Dot(d, chord) / (chordLength * chordLength), 0.0, 1.0);
            const OutlinePoint foot{p0.x + along * chord.x, p0.y + along * chord.y};
            const OutlinePoint e = Sub(points[i], foot);
            off2 = Dot(e, e);
        } else {
            off2 = Dot(d, d);
        }
        // Nearness to the chord is not enough, as a span that doubles back would be flattened
        // away. On a chord of length 10, going from 0.5 back to 0.4 is a retreat of 1 pixel and
        // rules the line out.
        if (off2 > kFitToleranceSquared || (furthest - along) * chordLength > kFitTolerance)
            straight = false;
        furthest = std::max(furthest, along);
    }
    if (straight) {
        *state.out += 'L';
        AppendPoint(*state.out, p3);
        state.flat->push_back(p3);
        return true;
    }

    // Each point starts with its share of the travelled length as curve parameter; the rounds
    // below refine these values.
    std::vector<double> u(static_cast<std::size_t>(count), 0.0);
    double total = 0;
    for (int i = 1; i < count; ++i) {
        total += Length(Sub(points[i], points[i - 1]));
        u[i] = total;
    }
    if (total <= 1e-9)
        return false;
    for (int i = 1; i < count; ++i)
        u[i] /= total;
    // The middle serves as split point if no round gets as far as measuring an error.
    int split = count / 2;
    double bestError = std::numeric_limits<double>::infinity();
    for (int iteration = 0; iteration < 14; ++iteration) {
        // Each round costs one unit per point. The budget is common to the whole outline, so an
        // outline that keeps splitting gives up instead of running long.
        state.budget -= count;
        if (state.budget < 0)
            return false;
        // Normal equations for the two inner control points, solved as offsets from p0. Both ends
        // are fixed, so only the inner points contribute.
        double c11 = 0, c12 = 0, c22 = 0, x1x = 0, x1y = 0, x2x = 0, x2y = 0;
        for (int i = 1; i + 1 < count; ++i) {
            const double t = u[i], s = 1 - t;
            const double b1 = 3 * t * s * s, b2 = 3 * t * t * s, b3 = t * t * t;
            const double rx = points[i].x - p0.x - chord.x * b3, ry = points[i].y - p0.y - chord.y * b3;
            c11 += b1 * b1;
            c12 += b1 * b2;
            c22 += b2 * b2;
            x1x += b1 * rx;
            x1y += b1 * ry;
            x2x += b2 * rx;
            x2y += b2 * ry;
        }
        const double det = c11 * c22 - c12 * c12;
        // Too few distinct parameters leave the system singular. A span of three points has one
        // inner point, which makes the determinant zero up to rounding.
        if (!(c11 > 0) || !(c22 > 0) || det <= 1e-12 * c11 * c22)
            break;
        const OutlinePoint p1{p0.x + (x1x * c22 - x2x * c12) / det, p0.y + (x1y * c22 - x2y * c12) / det};
        const OutlinePoint p2{p0.x + (c11 * x2x - c12 * x1x) / det, p0.y + (c11 * x2y - c12 * x1y) / det};
        // Handles longer than twice the span would make the cubic swing or loop far outside the
        // points.
        if (Length(Sub(p1, p0)) > 2 * total || Length(Sub(p2, p3)) > 2 * total)
            break;
        double largest = -1;
        int largestIndex = split;
        bool moved = false;
        double previous = 0;
        for (int i = 1; i + 1 < count; ++i) {
            const double t = u[i], s = 1 - t;
            const OutlinePoint b = Bezier(p0, p1, p2, p3, t);
            const OutlinePoint e = Sub(b, points[i]);
            const double error = Dot(e, e);
            if (error > largest) {
                largest = error;
                largestIndex = i;
            }
            const OutlinePoint d1{3 * (s * s * (p1.x - p0.x) + 2 * s * t * (p2.x - p1.x) + t * t * (p3.x - p2.x)),
                                  3 * (s * s * (p1.y - p0.y) + 2 * s * t * (p2.y - p1.y) + t * t * (p3.y - p2.y))};
            const OutlinePoint d2{6 * (s * (p2.x - 2 * p1.x + p0.x) + t * (p3.x - 2 * p2.x + p1.x)),
                                  6 * (s * (p2.y - 2 * p1.y + p0.y) + t * (p3.y - 2 * p2.y + p1.y))};
            // One Newton step moves the parameter towards the nearest place on the cubic; the
            // floor keeps the divisor positive.
            double next = t - Dot(e, d1) / std::max(Dot(d1, d1) + Dot(e, d2), 1e-8);
            // Parameters stay within 0 to 1 and never decrease, so the points keep their order
            // along the curve.
            next = std::max(std::min(next, 1.0), previous);
            if (std::fabs(next - t) >= 1e-6)
                moved = true;
            u[i] = next;
            previous = next;
        }
        // The error was measured with the parameters of this round's fit; the updated ones matter
        // only if another round follows.
        if (largest <= kFitToleranceSquared) {
            *state.out += 'C';
            AppendPoint(*state.out, p1);
            *state.out += ' ';
            AppendPoint(*state.out, p2);
            *state.out += ' ';
            AppendPoint(*state.out, p3);
            const double length = Length(Sub(p1, p0)) + Length(Sub(p2, p1)) + Length(Sub(p3, p2));
            // The control polygon is at least as long as the curve, so the steps are no coarser
            // than needed: a length of 3.1 gives 8. Counting from 1 avoids repeating p0, which is
            // already in flat.
            const int steps = std::max(2, static_cast<int>(std::ceil(length / kResampleSpacing)));
            for (int j = 1; j <= steps; ++j)
                state.flat->push_back(Bezier(p0, p1, p2, p3, static_cast<double>(j) / steps));
            return true;
        }
        // If no round succeeds, the span splits at the worst point of its best round.
        if (largest < bestError) {
            bestError = largest;
            split = largestIndex;
        }
        // With unchanged parameters, the next round would compute the same cubic again.
        if (!moved)
            break;
    }
    if (count > 4) {
        // Each half keeps at least three points and they share point t, so the pieces join. With 5
        // points t is 2 and both halves have 3.
        const int t = std::clamp(split, 2, count - 3);
        return FitSpan(points, t + 1, depth + 1, state) && FitSpan(points + t, count - t, depth + 1, state);
    }
    // Up to four points that no cubic fits are joined by lines, which pass through every one of
    // them.
    for (int i = 1; i < count; ++i) {
        *state.out += 'L';
        AppendPoint(*state.out, points[i]);
        state.flat->push_back(points[i]);
    }
    return true;
}

// Guards both the refit and the fallback, which index the last segment and divide by scale. The
// negated comparisons also reject NaN.
bool ValidCurve(const potrace_curve_t& curve, double height, double scale)
{
    if (curve.n <= 0 || !curve.tag || !curve.c || !(height > 0) || !(scale > 0))
        return false;
    auto usable = [](const potrace_dpoint_t& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= 1e8 && std::fabs(p.y) <= 1e8;
    };
    for (int j = 0; j < curve.n; ++j) {
        const int tag = curve.tag[j];
        if (tag != POTRACE_CURVETO && tag != POTRACE_CORNER)
            return false;
        // A corner segment does not use its first control point, so that one is checked for curves
        // only.
        if ((tag == POTRACE_CURVETO && !usable(curve.c[j][0])) || !usable(curve.c[j][1]) || !usable(curve.c[j][2]))
            return false;
    }
    return true;
}

}  // namespace

// Turns a valid curve into a closed ring of points in image pixels, y down, without repeating the
// first at the end. Returns false for outlines that are too long, too short or too thin to refit;
// corners receives indices into points.
bool ResampleCurve(const potrace_curve_t& curve, double height, double scale, std::vector<OutlinePoint>& points,
                   std::vector<int>& corners)
{
    auto convert = [height, scale](const potrace_dpoint_t& p) {
        return OutlinePoint{p.x / scale, (height - p.y) / scale};
    };
    std::vector<OutlinePoint> flat;
    std::vector<double> lengths;
    std::vector<int> flatCorners;
    double length = 0;
    auto add = [&](const OutlinePoint& p) {
        if (!flat.empty()) {
            const double step = Length(Sub(p, flat.back()));
            // Skipping coinciding points keeps the running lengths strictly increasing.
            if (step < 1e-6)
                return;
            length += step;
        }
        flat.push_back(p);
        lengths.push_back(length);
    };
    add(convert(curve.c[curve.n - 1][2]));
    for (int j = 0; j < curve.n; ++j) {
        // Taken as a copy, since add may reallocate flat while the value is still in use.
        const OutlinePoint previous = flat.back();
        const OutlinePoint end = convert(curve.c[j][2]);
        if (curve.tag[j] == POTRACE_CORNER) {
            const OutlinePoint vertex = convert(curve.c[j][1]);
            add(vertex);
            const OutlinePoint in = Sub(vertex, previous), out = Sub(end, vertex);
            // Only a clear turn between two long enough legs is fixed as a corner here; weaker
            // ones are left to the scoring in FindOutlineAnchors. The leg length also ensures that
            // add has kept the vertex, so the last index is its own.
            if (Length(in) >= kCornerLegMin && Length(out) >= kCornerLegMin && TurnAngle(in, out) >= kCornerAngleMin)
                flatCorners.push_back(static_cast<int>(flat.size()) - 1);
            add(end);
        } else {
            const OutlinePoint c1 = convert(curve.c[j][0]), c2 = convert(curve.c[j][1]);
            const double polygon = Length(Sub(c1, previous)) + Length(Sub(c2, c1)) + Length(Sub(end, c2));
            const int steps = static_cast<int>(std::clamp(polygon / kFlattenStep, 2.0, 1999.0));
            for (int k = 1; k <= steps; ++k)
                add(Bezier(previous, c1, c2, end, static_cast<double>(k) / steps));
        }
        // Tested after each segment, so flat can overshoot the limit by no more than one segment's
        // points.
        if (flat.size() > kMaxOutlinePoints || length > kMaxOutlineLength)
            return false;
    }
    // The sum is twice the enclosed area. A 10 by 10 square has length 40 and sum 200, well over
    // the 50 required. A 20 by 1 bar has length 42 and sum 40, short of 52.5, so it keeps its
    // traced curve.
    double area = 0;
    for (std::size_t i = 1; i + 1 < flat.size(); ++i)
        area += Cross(Sub(flat[i], flat[0]), Sub(flat[i + 1], flat[0]));
    if (length < 10 || std::fabs(area) < std::max(1.25 * length, 12.0))
        return false;

    // Rounding down makes the real spacing length / n slightly wider than 0.4: a length of 41
    // gives 102 points about 0.402 apart.
    const int n = static_cast<int>(length / kResampleSpacing);
    points.assign(static_cast<std::size_t>(n), OutlinePoint{});
    std::size_t segment = 0;
    for (int i = 0; i < n; ++i) {
        const double at = i * length / n;
        while (segment + 2 < flat.size() && lengths[segment + 1] < at)
            ++segment;
        const double span = lengths[segment + 1] - lengths[segment];
        const double f = span > 0 ? std::clamp((at - lengths[segment]) / span, 0.0, 1.0) : 0.0;
        points[i] = {flat[segment].x + f * (flat[segment + 1].x - flat[segment].x),
                     flat[segment].y + f * (flat[segment + 1].y - flat[segment].y)};
    }
    corners.clear();
    for (const int c : flatCorners) {
        // The nearest sample is moved onto the vertex to keep the corner sharp. A vertex near the
        // end can round up to n, which the modulo wraps to 0.
        const int index = static_cast<int>(std::lround(n * lengths[c] / length)) % n;
        points[index] = flat[c];
        corners.push_back(index);
    }
    return true;
}

// Returns the indices at which spans may begin and end, unsorted and at least two. Given corners
// come first, then the sharpest remaining turns.
std::vector<int> FindOutlineAnchors(const std::vector<OutlinePoint>& points, const std::vector<int>& corners)
{
    const int n = static_cast<int>(points.size());
    auto at = [&points, n](int i) { return points[static_cast<std::size_t>(((i % n) + n) % n)]; };
    // Turns are measured over a narrow and a wide window, normally 4 and 9 samples, and less on
    // small outlines.
    const int w1 = std::min(n / 8, 4), w2 = std::min(n / 6, 9);
    std::vector<double> score(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        const double h = TurnAngle(Sub(at(i), at(i - w1)), Sub(at(i + w1), at(i)));
        const double v = TurnAngle(Sub(at(i), at(i - w2)), Sub(at(i + w2), at(i)));
        // On an even bend the turn grows with the window, so h / v is about 4 / 9 = 0.44 and stays
        // under 0.47. Only a turn concentrated near the point passes.
        if (h > 0.36 && v > 0.5 && h > 0.47 * v)
            score[i] = h + 0.3 * v;
    }
    auto clearAround = [&score, n](int i) {
        for (int d = -6; d <= 6; ++d)
            score[static_cast<std::size_t>(((i + d) % n + n) % n)] = 0;
    };
    std::vector<int> anchors(corners);
    for (const int c : corners)
        clearAround(c);
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        if (score[i] > 0)
            order.push_back(i);
    // Strongest turns go first, and the stable sort leaves equal scores in outline order.
    std::stable_sort(order.begin(), order.end(), [&score](int a, int b) { return score[a] > score[b]; });
    for (const int i : order) {
        // Tested again because an anchor chosen earlier in this loop clears the scores up to 6
        // samples away.
        if (score[i] > 0) {
            anchors.push_back(i);
            clearAround(i);
        }
    }
    if (anchors.empty()) {
        int lowest = 0;
        for (int i = 1; i < n; ++i)
            if (points[i].y < points[lowest].y)
                lowest = i;
        anchors.push_back(lowest);
    }
    // A smooth outline gets a second anchor half way round, so that the loop divides into two
    // spans.
    if (anchors.size() == 1)
        anchors.push_back((anchors[0] + n / 2) % n);
    return anchors;
}

// marks[i] stands for the segment from point i to the next, not for the point itself.
// WriteRefittedOutline relies on that when it looks for the ends of the runs.
std::vector<bool> SnapToDisc(std::vector<OutlinePoint>& points, const TraceDisc& disc)
{
    const int n = static_cast<int>(points.size());
    const OutlinePoint centre{disc.cx, disc.cy};
    std::vector<bool> marks(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const OutlinePoint a = Sub(points[i], centre), b = Sub(points[(i + 1) % n], centre);
        // Both ends must lie near the circle and the segment must run anticlockwise on screen, the
        // direction in which the arcs are later drawn.
        marks[i] = std::fabs(Length(a) - disc.r) < kDiscTolerance && std::fabs(Length(b) - disc.r) < kDiscTolerance &&
                   b.y * a.x - b.x * a.y < 0;
    }
    const auto unmarked = std::find(marks.begin(), marks.end(), false);
    if (unmarked != marks.end()) {
        // The scan starts behind an unmarked segment so that a run across index 0 is counted
        // whole. With n = 100, segments 95 to 99 and 0 to 11 form one run of 17; from index 0 they
        // would look like 12 and 5, both too short.
        const int first = static_cast<int>(unmarked - marks.begin());
        int i = 0;
        while (i < n) {
            const int start = (first + 1 + i) % n;
            if (!marks[start]) {
                ++i;
                continue;
            }
            int run = 0;
            while (i + run < n && marks[(first + 1 + i + run) % n])
                ++run;
            if (run < kMinDiscRun)
                for (int j = 0; j < run; ++j)
                    marks[(first + 1 + i + j) % n] = false;
            i += run;
        }
    }
    for (int i = 0; i < n; ++i) {
        // A point moves if the segment before or after it is marked, so both end points of a run
        // lie exactly on the circle.
        if (!marks[i] && !marks[(i + n - 1) % n])
            continue;
        const OutlinePoint r = Sub(points[i], centre);
        const double length = Length(r);
        if (length > 0)
            points[i] = {centre.x + r.x * disc.r / length, centre.y + r.y * disc.r / length};
    }
    return marks;
}

// Expects the first point repeated at the end. Segments are sorted by their left edge, and each is
// compared only with later ones that begin before it ends. Running out of budget counts as not
// simple.
bool IsSimplePolygon(const std::vector<OutlinePoint>& flat)
{
    const std::size_t k = flat.size();
    if (k < 4 || k > kMaxOutlinePoints + 1)
        return false;
    const std::size_t segments = k - 1;
    std::vector<std::size_t> order(segments);
    for (std::size_t i = 0; i < segments; ++i)
        order[i] = i;
    auto minX = [&flat](std::size_t s) { return std::min(flat[s].x, flat[s + 1].x); };
    auto maxX = [&flat](std::size_t s) { return std::max(flat[s].x, flat[s + 1].x); };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return minX(a) < minX(b); });
    long long budget = 300 * static_cast<long long>(segments);
    auto orient = [&flat](std::size_t a, std::size_t b, std::size_t c) {
        return Cross(Sub(flat[b], flat[a]), Sub(flat[c], flat[a]));
    };
    for (std::size_t p = 0; p < segments; ++p) {
        const std::size_t s = order[p];
        const double right = maxX(s);
        const double sLow = std::min(flat[s].y, flat[s + 1].y), sHigh = std::max(flat[s].y, flat[s + 1].y);
        for (std::size_t q = p + 1; q < segments && minX(order[q]) <= right; ++q) {
            if (--budget < 0)
                return false;
            const std::size_t t = order[q];
            const std::size_t gap = s > t ? s - t : t - s;
            // Neighbours share an end point, as the first and last segments do, and would always
            // count as touching.
            if (gap == 1 || gap == segments - 1)
                continue;
            const double tLow = std::min(flat[t].y, flat[t + 1].y), tHigh = std::max(flat[t].y, flat[t + 1].y);
            if (tHigh < sLow || tLow > sHigh)
                continue;
            // Two segments meet when each has its ends on different sides of the other's line; a
            // product of zero counts a mere touch as well.
            if (orient(s, s + 1, t) * orient(s, s + 1, t + 1) <= 0 && orient(t, t + 1, s) * orient(t, t + 1, s + 1) <= 0)
                return false;
        }
    }
    return true;
}

// Takes the points by value because snapping moves them. disc may be null, and then no segment is
// marked. Text is appended to out only on success.
bool WriteRefittedOutline(std::vector<OutlinePoint> points, const std::vector<int>& corners, const TraceDisc* disc,
                          std::string& out)
{
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return false;
    std::vector<bool> marks(static_cast<std::size_t>(n), false);
    if (disc)
        marks = SnapToDisc(points, *disc);
    std::vector<int> found = FindOutlineAnchors(points, corners);
    std::vector<int> anchors;
    for (const int a : found)
        if (!marks[a])
            anchors.push_back(a);
    // Each change between disc and free segments becomes an anchor, so a span is wholly one or the
    // other and its first mark decides for all of it.
    for (int i = 0; i < n; ++i)
        if (marks[i] != marks[(i + n - 1) % n])
            anchors.push_back(i);
    // Reached when the whole outline follows the disc: its anchors were dropped and no run has an
    // end.
    if (anchors.empty())
        anchors = {0, n / 2};
    std::sort(anchors.begin(), anchors.end());
    anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
    if (anchors.size() < 2)
        return false;
    // The first anchor is repeated one turn later and the points are extended to match, so the
    // span across index 0 is contiguous in memory. With n = 100, anchors 10 and 60 become 10, 60
    // and 110.
    anchors.push_back(anchors.front() + n);
    std::vector<OutlinePoint> loop(points);
    for (int i = 0; i <= anchors.front(); ++i)
        loop.push_back(points[i]);

    std::string text;
    std::vector<OutlinePoint> flat;
    text += 'M';
    AppendPoint(text, loop[anchors.front()]);
    flat.push_back(loop[anchors.front()]);
    FitState state{200LL * n, &text, &flat};
    for (std::size_t j = 0; j + 1 < anchors.size(); ++j) {
        const int a = anchors[j], b = anchors[j + 1];
        if (marks[a % n]) {
            const OutlinePoint centre{disc->cx, disc->cy};
            double sweep = 0;
            // Adding up the small signed steps gives the full angle, even past half a turn, where
            // the angle between the two ends alone would be ambiguous.
            for (int k = a; k < b; ++k) {
                const OutlinePoint r0 = Sub(loop[k], centre), r1 = Sub(loop[k + 1], centre);
                sweep += std::atan2(Cross(r0, r1), Dot(r0, r1));
            }
            if (!(sweep < 0 && sweep > -2 * M_PI))
                return false;
            // A sweep of -4 radians needs ceil(1.39) = 2 arcs. Each arc stays under half a turn,
            // which lets the large-arc flag written below be 0; the sweep flag 0 means
            // anticlockwise.
            const int arcs = static_cast<int>(std::ceil(sweep / -kMaxArcSweep));
            if (b - a < arcs)
                return false;
            for (int k = 1; k <= arcs; ++k) {
                text += 'A';
                AppendCompactNumber(text, disc->r);
                text += ' ';
                AppendCompactNumber(text, disc->r);
                text += " 0 0 0 ";
                AppendPoint(text, loop[a + (b - a) * k / arcs]);
            }
            for (int k = a + 1; k <= b; ++k)
                flat.push_back(loop[k]);
        } else if (!FitSpan(loop.data() + a, b - a + 1, 0, state)) {
            return false;
        }
    }
    text += 'Z';
    if (!IsSimplePolygon(flat))
        return false;
    out += text;
    return true;
}

// Appends one closed subpath to out. False means that the curve was unusable and nothing was
// written; a failed refit still returns true, with the traced curve as the result.
bool WriteRefittedCurve(const potrace_curve_t& curve, double bitmapHeight, double scale, const TraceDisc* disc,
                        std::string& out)
{
    if (!ValidCurve(curve, bitmapHeight, scale))
        return false;
    std::vector<OutlinePoint> points;
    std::vector<int> corners;
    if (ResampleCurve(curve, bitmapHeight, scale, points, corners) && WriteRefittedOutline(points, corners, disc, out))
        return true;
    auto point = [&](const potrace_dpoint_t& p) {
        AppendCompactNumber(out, p.x / scale);
        out += ' ';
        AppendCompactNumber(out, (bitmapHeight - p.y) / scale);
    };
    out += 'M';
    point(curve.c[curve.n - 1][2]);
    for (int j = 0; j < curve.n; ++j) {
        if (curve.tag[j] == POTRACE_CURVETO) {
            out += 'C';
            point(curve.c[j][0]);
            out += ' ';
        } else {
            out += 'L';
        }
        point(curve.c[j][1]);
        out += ' ';
        point(curve.c[j][2]);
    }
    out += 'Z';
    return true;
}

}  // namespace sw
