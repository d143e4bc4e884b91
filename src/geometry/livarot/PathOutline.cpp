// The outline of a stroked curve path, kept as curves: each subpath's two
// sides are offset command by command and joined with caps or closes.
#include <cmath>

#include "geometry/livarot/ArcGeometry.h"
#include "geometry/livarot/Path.h"

namespace livarot {

namespace {

// To the right of the direction of travel on a y-down screen.
Point RightNormal(Point d) { return {-d.y, d.x}; }

// Returns a default Point when the length is at or below minimum, so the division cannot be by
// zero.
Point UnitOr(Point v, double minimum)
{
    const double length = std::hypot(v.x, v.y);
    if (length <= minimum)
        return {};
    return v / length;
}

// One evaluated point of a curve. The sign of radius tells CurvatureFactor whether the offset side
// is longer or shorter than the curve. speed stays 0 where the first derivative vanishes, which
// gives zero-length handles there.
struct CurveSample {
    Point position;
    Point tangent;
    double speed = 0.0;
    double radius = 0.0;
};

// Evaluates a cubic in Hermite form, where both tangents are derivatives over t from 0 to 1. Where
// the velocity vanishes, the direction comes from the next derivative that does not, so a normal
// still exists at a cusp or a zero handle.
CurveSample EvaluateCubic(Point start, const PathDescrCubicTo& cubic, double t, bool atEnd)
{
    const Point s = cubic.startTangent, e = cubic.endTangent, p1 = cubic.p;
    const Point a3 = 2.0 * (start - p1) + s + e;
    const Point a2 = 3.0 * (p1 - start) - 2.0 * s - e;
    CurveSample out;
    out.position = t * t * t * a3 + t * t * a2 + t * s + start;
    const Point v = 3 * t * t * a3 + 2 * t * a2 + s;
    const Point acc = 6 * t * a3 + 2.0 * a2;
    const Point jerk = 6.0 * a3;
    const double lv = std::hypot(v.x, v.y);
    if (lv > 1e-4) {
        out.speed = lv;
        out.tangent = v / lv;
        // On a straight stretch the cross product is 0 and the radius becomes infinite, which
        // CurvatureFactor turns into a factor of 1.
        out.radius = -lv * lv * lv / Cross(v, acc);
        return out;
    }
    const double la = std::hypot(acc.x, acc.y);
    const double lj = std::hypot(jerk.x, jerk.y);
    if (la > 1e-4) {
        out.tangent = acc / la;
        out.radius = -la * la * la / Cross(acc, jerk);
    } else if (lj > 1e-4) {
        out.tangent = jerk / lj;
        out.radius = 1e8;
    }
    // With zero velocity at t = 1, the velocity just before the end is about (t - 1) times the
    // acceleration, so travel runs against the acceleration.
    if (atEnd)
        out.tangent = -out.tangent;
    return out;
}

// Here speed is the derivative per radian of the arc angle, not per unit of t as in EvaluateCubic.
// OutlineWriter::Arc makes up the difference by multiplying by the angle swept.
CurveSample EvaluateArc(Point start, const PathDescrArcTo& arc, double t)
{
    CurveSample out;
    if (arc.rx <= 1e-4 || arc.ry <= 1e-4) {
        out.position = start;
        return out;
    }
    const double rotation = arc.angle * kPi / 180.0;
    const ArcFrame frame = ArcCenterAndAngles(start, arc.p, arc.rx, arc.ry, rotation, arc.large, arc.clockwise);
    const double theta = frame.startAngle * (1 - t) + frame.endAngle * t;
    const Point axis{std::cos(rotation), std::sin(rotation)};
    out.position = frame.center + Rotate(Point{arc.rx * std::cos(theta), arc.ry * std::sin(theta)}, axis);
    // A clockwise arc is travelled with falling angle, which flips the first derivative. The
    // second derivative keeps its sign, because the flip applies twice.
    const double sign = arc.clockwise ? -1.0 : 1.0;
    const Point d1 = Rotate(Point{-arc.rx * std::sin(theta), arc.ry * std::cos(theta)}, axis);
    const Point d2 = Rotate(Point{-arc.rx * std::cos(theta), -arc.ry * std::sin(theta)}, axis);
    const Point v = sign * d1;
    out.speed = std::hypot(d1.x, d1.y);
    out.tangent = out.speed > 0 ? v / out.speed : Point{};
    const double cross = Cross(v, d2);
    out.radius = cross != 0 ? -out.speed * out.speed * out.speed / cross : 0.0;
    return out;
}

// Ratio of the offset curve's speed to the original's. With w = 2, a radius of 10 gives 1.2 and
// -10 gives 0.8. With a radius of -1 it is -1, so the offset runs backwards. Radii within 0.01 of
// zero give 1 to keep the quotient from exploding.
double CurvatureFactor(double w, double radius) { return std::fabs(radius) <= 0.01 ? 1.0 : 1.0 + w / radius; }

// At t = 0.5 this is the chord's midpoint plus (s - e) / 8. From (0,0) to (8,0) with tangents
// (0,8) and (0,-8) it gives (4,2).
Point HermiteAt(Point p0, Point s, Point p1, Point e, double t)
{
    const Point a3 = 2.0 * (p0 - p1) + s + e;
    const Point a2 = 3.0 * (p1 - p0) - 2.0 * s - e;
    return t * t * t * a3 + t * t * a2 + t * s + p0;
}

// Writes the offset of one source command as cubics. It relies on dest already standing at the
// offset start point, since only end points are appended. tolerance2 is a squared distance, and w
// is the signed offset along RightNormal.
struct OutlineWriter {
    Path* dest;
    double tolerance2;
    double w;
    int pieceIndex;

    // Tries one cubic for the whole piece and splits in half if its middle strays from the true
    // offset. piece always runs over its own 0 to 1, while t0 and t1 only record which span of the
    // source command it covers. At depth 0 the cubic is accepted untested, so a depth of 8 yields
    // at most 256 cubics.
    void Cubic(Point p0, const PathDescrCubicTo& piece, double t0, double t1, int depth)
    {
        const CurveSample a = EvaluateCubic(p0, piece, 0, false);
        const CurveSample m = EvaluateCubic(p0, piece, 0.5, false);
        const CurveSample b = EvaluateCubic(p0, piece, 1, true);
        const double f0 = CurvatureFactor(w, a.radius) * a.speed;
        const double f1 = CurvatureFactor(w, b.radius) * b.speed;
        if (depth > 0) {
            const Point start = a.position + w * RightNormal(a.tangent);
            const Point end = b.position + w * RightNormal(b.tangent);
            const Point mid = HermiteAt(start, f0 * a.tangent, end, f1 * b.tangent, 0.5);
            const Point target = m.position + w * RightNormal(m.tangent);
            if (Dot(mid - target, mid - target) > tolerance2) {
                const double tm = (t0 + t1) / 2;
                // Each half covers half the parameter range, so its derivatives, and with them its
                // tangents, are half as long.
                const PathDescrCubicTo first(m.position, a.tangent * (a.speed / 2), m.tangent * (m.speed / 2));
                const PathDescrCubicTo second(piece.p, m.tangent * (m.speed / 2), b.tangent * (b.speed / 2));
                Cubic(p0, first, t0, tm, depth - 1);
                Cubic(m.position, second, tm, t1, depth - 1);
                return;
            }
        }
        Append(b.position + w * RightNormal(b.tangent), f0 * a.tangent, f1 * b.tangent, t0, t1);
    }

    // Same scheme as Cubic, but the arc stays whole and only the range t0 to t1 narrows. A quarter
    // circle of radius 10 offset outwards by 2 misses its middle by about 0.18. The limit for w =
    // 2 is 0.1, so it is written as two cubics.
    void Arc(Point start, const PathDescrArcTo& arc, double delta, double t0, double t1, int depth)
    {
        const double tm = (t0 + t1) / 2;
        const CurveSample a = EvaluateArc(start, arc, t0);
        const CurveSample m = EvaluateArc(start, arc, tm);
        const CurveSample b = EvaluateArc(start, arc, t1);
        // Speed per radian times the radians in this span gives the derivative over the new
        // cubic's own 0 to 1.
        const double f0 = delta * (t1 - t0) * CurvatureFactor(w, a.radius) * a.speed;
        const double f1 = delta * (t1 - t0) * CurvatureFactor(w, b.radius) * b.speed;
        if (depth > 0) {
            const Point s = a.position + w * RightNormal(a.tangent);
            const Point e = b.position + w * RightNormal(b.tangent);
            const Point mid = HermiteAt(s, f0 * a.tangent, e, f1 * b.tangent, 0.5);
            const Point target = m.position + w * RightNormal(m.tangent);
            if (Dot(mid - target, mid - target) > tolerance2) {
                Arc(start, arc, delta, t0, tm, depth - 1);
                Arc(start, arc, delta, tm, t1, depth - 1);
                return;
            }
        }
        Append(b.position + w * RightNormal(b.tangent), f0 * a.tangent, f1 * b.tangent, t0, t1);
    }

    void Append(Point end, Point startTangent, Point endTangent, double t0, double t1)
    {
        const int index = dest->CubicTo(end, startTangent, endTangent);
        // A negative index means that no command was added, so there is nothing to tag with its
        // source piece and span.
        if (index >= 0) {
            PathDescr* command = dest->commands[index].get();
            command->polylineIndex = pieceIndex;
            command->tStart = t0;
            command->tEnd = t1;
        }
    }
};

// Gives the joins access to the line just written, so that they can move its end to a corner
// instead of adding a command. Returns null if the last command is not a line.
PathDescrLineTo* LastLine(Path* dest)
{
    if (dest->commands.empty() || dest->commands.back()->Kind() != kDescrLineTo)
        return nullptr;
    return static_cast<PathDescrLineTo*>(dest->commands.back().get());
}

}  // namespace

// Tells whether a command starting at k draws nothing. Moves, closes and indices out of range
// count as degenerate, and OutlineSide skips such lines, cubics and arcs so that they do not
// supply a normal to a join.
bool Path::IsDegenerateCommand(int index, Point k) const
{
    if (index < 0 || index >= static_cast<int>(commands.size()))
        return true;
    const PathDescr* command = commands[index].get();
    switch (command->Kind()) {
    case kDescrLineTo:
        return LInfinity(static_cast<const PathDescrLineTo*>(command)->p - k) < 1e-5;
    case kDescrCubicTo: {
        const auto* c = static_cast<const PathDescrCubicTo*>(command);
        const Point a3 = 2.0 * (k - c->p) + c->startTangent + c->endTangent;
        const Point a2 = 3.0 * (c->p - k) - 2.0 * c->startTangent - c->endTangent;
        // All the coefficients must vanish, not just the chord: a loop that returns to k with long
        // tangents still draws something.
        return LInfinity(a3) < 1e-4 && LInfinity(a2) < 1e-4 && LInfinity(c->startTangent) < 1e-4;
    }
    case kDescrArcTo: {
        const auto* a = static_cast<const PathDescrArcTo*>(command);
        if (LInfinity(a->p - k) >= 1e-5)
            return false;
        // With coinciding ends, only a large arc with real radii still counts as drawing.
        return !(a->large && a->rx >= 1e-5 && a->ry >= 1e-5);
    }
    default:
        return true;
    }
}

// Takes the outline around vertex p, from p + w * a to p + w * b, where a and b are the unit
// normals of the incoming and outgoing pieces. nextKind matters because a following line may start
// from a shifted corner, while a curve must start exactly at p + w * b.
void Path::OutlineVertexJoin(Path* dest, Point p, Point a, Point b, double w, int join, double miterLimit, int nextKind,
                             OutlineJoinState& state)
{
    const bool same = p == state.previousVertex;
    const bool bit = state.toggle;
    // The state is updated before any early return, so even a straight vertex counts as a visit.
    if (same)
        state.toggle = !state.toggle;
    state.previousVertex = p;
    const double u = a.x * b.y - b.x * a.y;
    // The directions practically agree, so the two offset ends coincide and no join is needed.
    if (std::fabs(u) < 1e-7 && Dot(a, b) > 0)
        return;
    // s lies along the bisector of the two normals and c is the cosine of half the turn, so p + (w
    // / c) * s is where both offset lines meet. For a = (1,0), b = (0,1) and w = -2 that is p +
    // (-2,-2). Both s and c flip sign with the turn, which cancels out.
    const Point s = UnitOr(Point{b.y - a.y, a.x - b.x}, 0.0);
    const double c = Dot(b, s);
    const bool inside = (u > 0 && w >= 0) || (u < 0 && w < 0);
    if (inside) {
        PathDescrLineTo* last = LastLine(dest);
        // The inner corner is trimmed to the crossing point only between two lines that turn by
        // less than 90 degrees. Otherwise a line leads straight to the next offset start.
        if (last != nullptr && nextKind == kDescrLineTo && std::fabs(c) > 0.7071067811865476) {
            last->p = p + (w / c) * s;
            return;
        }
        dest->LineTo(p + w * b);
        return;
    }
    // An exact reversal has u = 0 and no outer side of its own. With toggle false, the first visit
    // to the vertex counts as outside and an immediate second visit does not, so just one of the
    // two sides gets the join.
    const bool outside = u != 0 || bit == same;
    if (!outside || join == kJoinBevel) {
        dest->LineTo(p + w * b);
        return;
    }
    if (join == kJoinRound) {
        // At a full reversal the chord is 2 * |w|, so the small excess keeps rounding from leaving
        // the radius too short to span it.
        const double r = std::fabs(w) * 1.0001;
        dest->ArcTo(p + w * b, r, r, 0, false, w > 0);
        return;
    }
    const double m = w / c;
    // The limit is compared with the distance from vertex to tip, in path units rather than as a
    // ratio to w. A reversal has c = 0 and an infinite m, so a finite limit turns it into a bevel.
    if (miterLimit < std::fabs(m)) {
        dest->LineTo(p + w * b);
        return;
    }
    const Point tip = p + m * s;
    if (PathDescrLineTo* last = LastLine(dest))
        last->p = tip;
    else
        dest->LineTo(tip);
    // At a close, the next piece is the contour's first one, already written. If that is a line,
    // its start moves to the tip through the MoveTo; otherwise the outline must return to the
    // offset point where the curve began.
    if (nextKind == kDescrClose) {
        int move = static_cast<int>(dest->commands.size()) - 1;
        while (move >= 0 && dest->commands[move]->Kind() != kDescrMoveTo)
            --move;
        if (move >= 0 && move + 1 < static_cast<int>(dest->commands.size()) &&
            dest->commands[move + 1]->Kind() == kDescrLineTo) {
            static_cast<PathDescrMoveTo*>(dest->commands[move].get())->p = tip;
        } else {
            dest->LineTo(p + w * b);
        }
    } else if (nextKind != kDescrLineTo) {
        dest->LineTo(p + w * b);
    }
}

// Offsets commands first to first + count by w and returns the last drawn end point and direction,
// which the caller needs for the cap. With skipMove the first contour continues from dest's
// current point, so the caller must have brought the outline there.
OutlineSideResult Path::OutlineSide(Path* dest, int first, int count, double tolerance2, double w, int join,
                                    double miterLimit, bool skipMove, OutlineJoinState& state) const
{
    OutlineSideResult result;
    const int stop = std::min(first + count, static_cast<int>(commands.size()));
    if (dest == nullptr || first < 0 || first >= stop)
        return result;
    Point k;
    int index = first;
    if (commands[first]->Kind() == kDescrMoveTo) {
        k = static_cast<const PathDescrMoveTo*>(commands[first].get())->p;
        ++index;
    }
    result.endPosition = k;
    bool open = false;
    bool firstContour = true;
    Point firstPoint, firstNormal, lastNormal;

    // Called before each drawn piece: the first one opens the contour and records the point and
    // normal that the close will need, later ones join to the previous piece.
    auto begin = [&](Point normal, int nextKind) {
        if (!open) {
            open = true;
            firstPoint = k;
            firstNormal = normal;
            if (!(skipMove && firstContour))
                dest->MoveTo(k + w * normal);
            firstContour = false;
        } else {
            OutlineVertexJoin(dest, k, lastNormal, normal, w, join, miterLimit, nextKind, state);
        }
    };

    for (; index < stop; ++index) {
        const PathDescr* command = commands[index].get();
        const int pieceIndex = index - first;
        switch (command->Kind()) {
        case kDescrLineTo: {
            const Point e = static_cast<const PathDescrLineTo*>(command)->p;
            Point d;
            if (IsDegenerateCommand(index, k)) {
                // A zero-length line is kept only if the path is just a move and that line, so
                // that a dot still gets its caps. The side written first into the empty dest takes
                // direction (-1,0) and the other (1,0), which puts them opposite each other.
                if (commands.size() != 2)
                    break;
                d = dest->commands.empty() ? Point{-1, 0} : Point{1, 0};
            } else {
                d = UnitOr(e - k, 1e-6);
            }
            const Point normal = RightNormal(d);
            begin(normal, kDescrLineTo);
            const int added = dest->LineTo(e + w * normal);
            if (added >= 0) {
                dest->commands[added]->polylineIndex = pieceIndex;
                dest->commands[added]->tStart = 0;
                dest->commands[added]->tEnd = 1;
            }
            k = e;
            lastNormal = normal;
            result = {e, d};
            break;
        }
        case kDescrCubicTo: {
            if (IsDegenerateCommand(index, k))
                break;
            const auto& cubic = *static_cast<const PathDescrCubicTo*>(command);
            const CurveSample s0 = EvaluateCubic(k, cubic, 0, false);
            const CurveSample s1 = EvaluateCubic(k, cubic, 1, true);
            begin(RightNormal(s0.tangent), kDescrCubicTo);
            OutlineWriter writer{dest, tolerance2, w, pieceIndex};
            writer.Cubic(k, cubic, 0, 1, 8);
            k = cubic.p;
            lastNormal = RightNormal(s1.tangent);
            result = {cubic.p, s1.tangent};
            break;
        }
        case kDescrArcTo: {
            if (IsDegenerateCommand(index, k))
                break;
            const auto& arc = *static_cast<const PathDescrArcTo*>(command);
            const CurveSample s0 = EvaluateArc(k, arc, 0);
            const CurveSample s1 = EvaluateArc(k, arc, 1);
            // The arc is written as cubics, so the join is told that a curve follows.
            begin(RightNormal(s0.tangent), kDescrCubicTo);
            const ArcFrame inverted =
                ArcCenterAndAngles(k, arc.p, arc.rx, arc.ry, arc.angle * kPi / 180.0, arc.large, !arc.clockwise, false);
            double delta = inverted.endAngle - inverted.startAngle;
            // Makes the sweep non-negative: from 3π/2 to π/2 gives -π, which becomes π. Direction
            // already sits in the tangent's sign, so a negative sweep would turn the handles
            // around.
            if (delta < 0)
                delta += 2 * kPi;
            OutlineWriter writer{dest, tolerance2, w, pieceIndex};
            writer.Arc(k, arc, delta, 0, 1, 8);
            k = arc.p;
            lastNormal = RightNormal(s1.tangent);
            result = {arc.p, s1.tangent};
            break;
        }
        case kDescrClose: {
            if (!open)
                break;
            // If the contour already ends at its first point, one join closes it. Otherwise the
            // implied closing line is offset as well, with a join at both of its ends.
            if (LInfinity(k - firstPoint) < 1e-4) {
                OutlineVertexJoin(dest, firstPoint, lastNormal, firstNormal, w, join, miterLimit, kDescrClose, state);
            } else {
                const Point d = UnitOr(firstPoint - k, 0.0);
                const Point normal = RightNormal(d);
                OutlineVertexJoin(dest, k, lastNormal, normal, w, join, miterLimit, kDescrLineTo, state);
                dest->LineTo(firstPoint + w * normal);
                OutlineVertexJoin(dest, firstPoint, normal, firstNormal, w, join, miterLimit, kDescrClose, state);
            }
            dest->Close();
            open = false;
            break;
        }
        default:
            break;
        }
    }
    return result;
}

// Outlines each subpath by running OutlineSide over a reversed copy and over the original, both
// with the same w, so that each pass covers one side. A closed subpath gives two separate
// contours; an open one gives a single contour linked by two caps.
void Path::BuildStrokeOutline(Path* dest, double w, int join, int cap, double miterLimit)
{
    EndSubpath();
    // This must come before the Clear, which would otherwise erase the input when dest is this
    // path.
    if (dest == nullptr || dest == this || commands.size() < 2)
        return;
    dest->Clear();
    dest->EnablePolylineBackData(false);
    if (!std::isfinite(w) || !std::isfinite(miterLimit))
        return;
    Path reversed;
    // The allowed deviation is 5 percent of |w|, squared: w = 2 gives 0.01, a distance of 0.1.
    const double tolerance2 = w * 0.0025 * w;
    // The join's memory of the previous vertex lives for this outline only,
    // so one outline never depends on another built before it.
    OutlineJoinState state;
    const int n = static_cast<int>(commands.size());

    // Leads from one side's end at q to the other side's start, with d pointing out of the path.
    // For q = (10,0), d = (1,0) and w = 2, the square cap goes from (10,2) through (12,2) and
    // (12,-2) to (10,-2). The round cap uses two quarter arcs that meet at (12,0).
    auto addCap = [&](Point q, Point d) {
        const Point side{d.y, -d.x};
        if (cap == kCapSquare) {
            dest->LineTo(q + w * d + w * Point{-d.y, d.x});
            dest->LineTo(q + w * d + w * side);
            dest->LineTo(q + w * side);
        } else if (cap == kCapRound) {
            dest->ArcTo(q + w * d, w, w, 0, false, true);
            dest->ArcTo(q + w * side, w, w, 0, false, true);
        } else {
            dest->LineTo(q + w * side);
        }
    };

    for (int c = 0; c < n;) {
        int end = c + 1;
        while (end < n && commands[end]->Kind() != kDescrMoveTo)
            ++end;
        const int start = c;
        c = end;
        if (end - start < 2)
            continue;
        // Trailing closes are set aside, so that last is a drawing command and the reversal starts
        // from its end point.
        int last = end - 1;
        while (last > start && commands[last]->Kind() == kDescrClose)
            --last;
        if (last <= start)
            continue;
        reversed.Clear();
        // PreviousPoint(i) serves here as the end of command i, so PreviousPoint(k - 1) is where
        // command k starts and its reverse ends.
        reversed.MoveTo(PreviousPoint(last));
        for (int k = last; k > start; --k) {
            const Point b = PreviousPoint(k - 1);
            const PathDescr* command = commands[k].get();
            switch (command->Kind()) {
            case kDescrLineTo:
                reversed.LineTo(b);
                break;
            case kDescrCubicTo: {
                const auto* cubic = static_cast<const PathDescrCubicTo*>(command);
                // Reversing swaps the tangents and negates them: (10,0) and (0,10) become (0,-10)
                // and (-10,0).
                reversed.CubicTo(b, -cubic->endTangent, -cubic->startTangent);
                break;
            }
            case kDescrArcTo: {
                const auto* arc = static_cast<const PathDescrArcTo*>(command);
                reversed.ArcTo(b, arc->rx, arc->ry, arc->angle, arc->large, !arc->clockwise);
                break;
            }
            default:
                break;
            }
        }
        const int reversedCount = static_cast<int>(reversed.commands.size());
        if (commands[end - 1]->Kind() == kDescrClose) {
            reversed.Close();
            reversed.OutlineSide(dest, 0, reversedCount + 1, tolerance2, w, join, miterLimit, false, state);
            // The count takes in exactly one close after last. For move, line, line, close, last
            // is 2 and the count is 4.
            OutlineSide(dest, start, last + 2 - start, tolerance2, w, join, miterLimit, false, state);
        } else {
            const OutlineSideResult back =
                reversed.OutlineSide(dest, 0, reversedCount, tolerance2, w, join, miterLimit, false, state);
            addCap(back.endPosition, back.endDirection);
            // The cap above ended on this side's first offset point, so the MoveTo is skipped to
            // keep one contour.
            const OutlineSideResult forward =
                OutlineSide(dest, start, last + 1 - start, tolerance2, w, join, miterLimit, true, state);
            addCap(forward.endPosition, forward.endDirection);
            dest->Close();
        }
    }
}

}  // namespace livarot
