/*
 * Walks an element tree and grows two boxes: one of the shapes' outlines with their counted
 * strokes, hidden or not, and one of what is really painted. MeasurePaintedBounds carries style,
 * transform and hidden state down the tree, maps a shape's path in one go to the final space, and
 * asks IsPaintVisible whether fill and stroke count. A stroke then widens the path's box, by its
 * real reach where the mapping keeps circles round and by an even margin elsewhere. Points enter a
 * box through IncludePoint, which refuses what the renderer cannot hold; a refusal returns false
 * up the recursion and leaves the boxes half filled. Gradient lengths that cannot be used throw
 * instead, and nothing here catches that. CheckCanvasMapping is a separate test of a finished box
 * against the root's own transform.
 */
#include "geometry/operations/PaintBounds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "common/text/TextNote.h"
#include "graphics/Parsers.h"
#include "svg/model/Element.h"
#include "svg/model/GeometryElements.h"
#include "svg/model/Graphics.h"
#include "svg/model/LayoutState.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/SourceHelpers.h"

namespace sw {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

namespace {

// Where a cubic's coordinate along one axis (control values a0..a3) may
// turn: the roots of its derivative, not yet limited to (0, 1). Gives how
// many of `roots` it filled; callers keep those strictly inside.
int CubicAxisTurns(double a0, double a1, double a2, double a3, double roots[2])
{
    // A, B and C are the derivative divided by 3, as A*t*t + B*t + C. For control values 0, 4, 4,
    // 0 this gives A = 0, B = -8, C = 4, so the linear branch finds the one turn at t = 0.5.
    const double A = 3 * a1 - a0 - 3 * a2 + a3, B = 2 * (a0 - 2 * a1 + a2), C = a1 - a0;
    int count = 0;
    if (A != 0) {
        const double D = B * B - 4 * A * C;
        if (D >= 0) {
            const double root = std::sqrt(D);
            // B and the root are added with equal signs, so close values do not cancel and lose
            // digits. The second root follows from the product of the roots, C / A. When q is 0, B
            // and C are 0 too and both roots are 0.
            const double q = -(B + (B < 0 ? -root : root)) / 2;
            roots[count++] = q / A;
            roots[count++] = q != 0 ? C / q : 0;
        }
    } else if (B != 0) {
        // With A and B both 0 the derivative is constant, so the coordinate has no turning point
        // and the count stays 0.
        roots[count++] = -C / B;
    }
    return count;
}

// 2^-19: how far a stroke's transform may stray from a similarity.
constexpr double kSimilarityTolerance = 1.9073486328125e-06;
constexpr double kSqrt2 = 1.4142135623730951;

bool IsGradient(const SVGElement* element)
{
    return element && (element->id() == ElementID::LinearGradient || element->id() == ElementID::RadialGradient);
}

bool KindMatches(const SVGElement* element, GradientKind kind)
{
    return kind == GradientKind::Any || (kind == GradientKind::Linear && element->id() == ElementID::LinearGradient) ||
           (kind == GradientKind::Radial && element->id() == ElementID::RadialGradient);
}

// The attribute on this element alone, trimmed; an empty result stands for absent in the lookups
// below. The view points into the element's own text, so it must not outlive that.
std::string_view OwnValue(const SVGElement* element, PropertyID property)
{
    return wxlunasvg::trimSpaces(element->getAttribute(property));
}

// The search starts at the root of the tree that holds the element, so an element from anywhere in
// that tree will do as a starting point.
const SVGElement* FindById(const SVGElement* anyElement, std::string_view id)
{
    const wxlunasvg::SVGRootElement* root = anyElement->rootElement();
    return root ? root->findElementById(id) : nullptr;
}

// The gradient that a gradient's href names by a local "#id", or null.
const SVGElement* HrefGradient(const SVGElement* gradient)
{
    const std::string_view href = OwnValue(gradient, PropertyID::Href);
    // A bare "#" names nothing and is turned away here with references that are not local.
    if (href.size() < 2 || href.front() != '#')
        return nullptr;
    const SVGElement* target = FindById(gradient, href.substr(1));
    return IsGradient(target) ? target : nullptr;
}

GeometryTransform FromModel(const wxlunasvg::Transform& t) { return {t.a, t.b, t.c, t.d, t.e, t.f}; }

// Maps one float point, refusing any coordinate, product or result that the
// renderer cannot hold.
bool MapPoint(const GeometryTransform& m, float px, float py, double& x, double& y)
{
    const double fx = px, fy = py;
    if (!IsRendererFinite(fx) || !IsRendererFinite(fy))
        return false;
    // The products are checked before they are added, because two out-of-range products of
    // opposite sign could cancel into a sum that looks acceptable.
    const double xa = fx * m.a, xb = fx * m.b, yc = fy * m.c, yd = fy * m.d;
    if (!IsRendererFinite(xa) || !IsRendererFinite(xb) || !IsRendererFinite(yc) || !IsRendererFinite(yd))
        return false;
    x = xa + yc + m.e;
    y = xb + yd + m.f;
    return IsRendererFinite(x) && IsRendererFinite(y);
}

// The points a segment of `kind` carries, mapped by `m`; false when one is
// not finite there.
bool MapSegmentPoints(const GeometryTransform& m, wxlunasvg::SegmentKind kind, const wxlunasvg::Point points[3],
                      double mapped[3][2])
{
    // A close carries no points, so `mapped` stays unset for it and callers must not read it in
    // that case.
    const int count = kind == wxlunasvg::SegmentKind::CubicTo ? 3 : kind == wxlunasvg::SegmentKind::Close ? 0 : 1;
    for (int i = 0; i < count; ++i)
        if (!MapPoint(m, points[i].x, points[i].y, mapped[i][0], mapped[i][1]))
            return false;
    return true;
}

bool IncludeBox(PaintBounds& target, const PaintBounds& box)
{
    // An empty box adds nothing and counts as success. Without this test its default corners would
    // pull the target toward a point that was not drawn.
    if (!box.valid)
        return true;
    return target.IncludePoint(box.minX, box.minY) && target.IncludePoint(box.maxX, box.maxY);
}

// The width is in the element's own user units, before a transform; callers scale it themselves. A
// percentage resolves against the diagonal.
double ResolvedStrokeWidth(const SVGElement* element, const wxlunasvg::InheritedStyleState& state)
{
    return wxlunasvg::LengthResolver(element, wxlunasvg::Units::UserSpaceOnUse)
        .resolve(state.strokeWidth(), wxlunasvg::LengthAxis::Diagonal);
}


// How a stroke ends and turns, as the state gives it.
struct StrokeShape {
    double half = 0;  // half the width, in the mapped space
    int cap = 0;      // 0 butt, 1 round, 2 square
    int join = 0;     // 0 miter, 1 round, 2 bevel
    double miterLimit = 4;
    bool dashed = false;
};

struct Vec {
    double x = 0, y = 0;
};

// A vector of no length gives the zero vector instead of a division by zero. IsZero relies on this
// exact result to recognise a piece without a direction.
Vec Unit(double x, double y)
{
    const double length = std::hypot(x, y);
    return length > 0 ? Vec{x / length, y / length} : Vec{};
}

bool IsZero(const Vec& v) { return v.x == 0 && v.y == 0; }

// One drawn piece of a subpath: a line (two points) or a cubic (four).
struct StrokePiece {
    // A line fills p[0] and p[1] and leaves the rest unset, so the end point's index must be
    // chosen by `cubic`: 3 for a curve, 1 for a line.
    double p[4][2];
    bool cubic = false;
    Vec startTangent, endTangent;  // zero for a piece of no length
};

// The directions in which a round cap or join reaches as far as it goes:
// the four axis directions, those inside the arc from `from` to `to`
// (unit normals, turning the short way).
template <typename Take>
void ForAxisDirectionsInArc(const Vec& from, const Vec& to, Take take)
{
    const Vec axes[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const double span = from.x * to.y - from.y * to.x;
    const Vec middle = Unit(from.x + to.x, from.y + to.y);
    for (const Vec& d : axes) {
        // A direction lies in the arc when the turns from `from` to it and from it to `to` both go
        // the way of the whole turn. From (1, 0) to (0, 1), the axis (0, 1) gives 1 and 0 and
        // passes, while (-1, 0) gives 0 and -1 and fails. The test against `middle` matters when
        // both normals coincide, where it drops the opposite direction.
        const double a = from.x * d.y - from.y * d.x, b = d.x * to.y - d.y * to.x;
        const bool between = (span >= 0 ? a >= 0 && b >= 0 : a <= 0 && b <= 0) &&
                             d.x * middle.x + d.y * middle.y >= 0;
        if (between)
            take(d);
    }
}

// The box the stroke of one subpath covers: each piece swept by the normal
// at every point (ends, and a cubic's axis extremes, where the normal lies
// along the axis), each join as far as it reaches (a miter to its tip when
// within the limit, a round join to its arc, a bevel no further than the
// pieces) and each cap (square ones by half the width along the ends,
// round ones to their half circles).
bool IncludeSubpathStroke(const std::vector<StrokePiece>& pieces, bool closed, const StrokeShape& shape,
                          PaintBounds& box)
{
    const double h = shape.half;
    auto include = [&](double x, double y) { return box.IncludePoint(x, y); };
    // The normal is the tangent turned by a quarter, (-t.y, t.x). Both sides are taken, so the
    // tangent's sign makes no difference.
    auto includeNormal = [&](double x, double y, const Vec& t) {
        return include(x - t.y * h, y + t.x * h) && include(x + t.y * h, y - t.x * h);
    };
    auto includeRound = [&](double x, double y, const Vec& from, const Vec& to) {
        bool ok = true;
        ForAxisDirectionsInArc(from, to, [&](const Vec& d) { ok = ok && include(x + d.x * h, y + d.y * h); });
        return ok;
    };
    // Pieces of no length have no normal to sweep along. Leaving them out lets the pieces on
    // either side meet in one join, at the point they share.
    std::vector<const StrokePiece*> drawn;
    for (const StrokePiece& piece : pieces)
        if (!IsZero(piece.startTangent))
            drawn.push_back(&piece);
    if (drawn.empty()) {
        // A subpath of no length draws a dot or a square only with a cap.
        if (pieces.empty() || shape.cap == 0)
            return true;
        const double x = pieces.front().p[0][0], y = pieces.front().p[0][1];
        return include(x - h, y - h) && include(x + h, y + h);
    }
    for (const StrokePiece* piece : drawn) {
        const int last = piece->cubic ? 3 : 1;
        if (!includeNormal(piece->p[0][0], piece->p[0][1], piece->startTangent) ||
            !includeNormal(piece->p[last][0], piece->p[last][1], piece->endTangent))
            return false;
        if (!piece->cubic)
            continue;
        for (int axis = 0; axis < 2; ++axis) {
            double roots[2];
            const int count =
                CubicAxisTurns(piece->p[0][axis], piece->p[1][axis], piece->p[2][axis], piece->p[3][axis], roots);
            for (int i = 0; i < count; ++i) {
                const double t = roots[i];
                // The ends are already covered by their normals. Written as a negation, the test
                // also skips a root that is not a number.
                if (!(t > 0 && t < 1))
                    continue;
                const double u = 1 - t, w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                // The curve's point in Bernstein form. For y control values 0, 4, 4, 0 the turn at
                // t = 0.5 lies at 3, so a half width of 1 reaches 4 there, not the 5 that the
                // control points would suggest.
                const double x = w0 * piece->p[0][0] + w1 * piece->p[1][0] + w2 * piece->p[2][0] + w3 * piece->p[3][0];
                const double y = w0 * piece->p[0][1] + w1 * piece->p[1][1] + w2 * piece->p[2][1] + w3 * piece->p[3][1];
                // Along this axis the curve turns back: its normal lies on it.
                if (!(axis == 0 ? include(x - h, y) && include(x + h, y) : include(x, y - h) && include(x, y + h)))
                    return false;
            }
        }
    }
    // `in` must end where `out` starts, as the corner is read from `out` alone. The joins add to
    // the box only what sticks out past the two swept pieces.
    auto join = [&](const StrokePiece& in, const StrokePiece& out) {
        const double x = out.p[0][0], y = out.p[0][1];
        const Vec a = in.endTangent, b = out.startTangent;
        const double cross = a.x * b.y - a.y * b.x, dot = a.x * b.x + a.y * b.y;
        // Going straight on leaves no gap, so there is nothing to add.
        if (cross == 0 && dot > 0)
            return true;
        if (cross == 0 && shape.join == 1)
            return include(x - h, y - h) && include(x + h, y + h);  // turned right back: a half circle ahead
        // A dash may end at the corner: its round cap reaches all round.
        if (shape.dashed && shape.cap == 1 && !(include(x - h, y - h) && include(x + h, y + h)))
            return false;
        // The outer side of the turn: the normals away from it.
        const double side = cross > 0 ? -1 : 1;
        // Going from direction (1, 0) to (0, 1), `cross` is 1 and `side` is -1, which gives the
        // normals (0, -1) and (1, 0): the gap on the outside of the corner.
        const Vec from{-a.y * side, a.x * side}, to{-b.y * side, b.x * side};
        switch (shape.join) {
        case 1:
            return includeRound(x, y, from, to);
        case 2:
            return true;
        default: {
            // `dot` is the cosine of the turn, and this is the cosine of half of it. A right-angle
            // turn gives 0.707 and a miter ratio of 1.414, well within a limit of 4. The max keeps
            // rounding from passing a negative number to the root, and a path that doubles right
            // back gives 0 and is treated as past the limit.
            const double cosHalf = std::sqrt(std::max(0.0, (1 + dot) / 2));
            if (!(cosHalf > 0) || 1 / cosHalf > shape.miterLimit)
                return true;  // past the limit the miter is a bevel
            // The incoming minus the outgoing direction points out of the corner. For the turn
            // from (1, 0) to (0, 1) the tip lands at (h, -h) from the corner.
            const Vec tip = Unit(a.x - b.x, a.y - b.y);
            return include(x + tip.x * h / cosHalf, y + tip.y * h / cosHalf);
        }
        }
    };
    for (std::size_t i = 1; i < drawn.size(); ++i)
        if (!join(*drawn[i - 1], *drawn[i]))
            return false;
    // A closed subpath has a join where its end meets its start, and no caps.
    if (closed)
        return join(*drawn.back(), *drawn.front());
    const StrokePiece& first = *drawn.front();
    const StrokePiece& lastPiece = *drawn.back();
    const int end = lastPiece.cubic ? 3 : 1;
    const double sx = first.p[0][0], sy = first.p[0][1], ex = lastPiece.p[end][0], ey = lastPiece.p[end][1];
    const Vec s = first.startTangent, e = lastPiece.endTangent;
    switch (shape.cap) {
    case 1:
        // Each half circle in two quarters, from one side through the end.
        return includeRound(sx, sy, Vec{-s.y, s.x}, Vec{-s.x, -s.y}) &&
               includeRound(sx, sy, Vec{-s.x, -s.y}, Vec{s.y, -s.x}) &&
               includeRound(ex, ey, Vec{-e.y, e.x}, Vec{e.x, e.y}) && includeRound(ex, ey, Vec{e.x, e.y}, Vec{e.y, -e.x});
    case 2:
        // The end is moved outward by half the width and then swept to both sides, which gives the
        // square's corners. A line from 0 to 10 along x with h = 1 reaches x = -1 and x = 11.
        return includeNormal(sx - s.x * h, sy - s.y * h, s) && includeNormal(ex + e.x * h, ey + e.y * h, e);
    // A butt cap ends at the normals of the end points, which the sweep has already taken in.
    default:
        return true;
    }
}

// The tangent at a piece's start or end: toward the first control point
// that differs from the end point.
Vec PieceTangent(const double (*points)[2], int count, bool atStart)
{
    // A cubic whose control point sits on its end has no direction from that pair, so the next
    // point is tried. When the points all coincide the result is zero, and IncludeSubpathStroke
    // leaves the piece out.
    if (atStart) {
        for (int i = 1; i < count; ++i)
            if (points[i][0] != points[0][0] || points[i][1] != points[0][1])
                return Unit(points[i][0] - points[0][0], points[i][1] - points[0][1]);
    } else {
        for (int i = count - 2; i >= 0; --i)
            if (points[i][0] != points[count - 1][0] || points[i][1] != points[count - 1][1])
                return Unit(points[count - 1][0] - points[i][0], points[count - 1][1] - points[i][1]);
    }
    return {};
}

// The box a path's stroke covers once mapped through `m`, a similarity, as
// far as the stroke really reaches.
bool IncludeStrokeReach(const wxlunasvg::Path* path, const GeometryTransform& m, const StrokeShape& shape,
                        PaintBounds& box)
{
    // Pieces are gathered in the mapped space for one subpath at a time, since joins and caps
    // depend on its neighbours and on whether it closes. Because `m` is a similarity, round caps
    // stay circles and one half width serves in all directions.
    std::vector<StrokePiece> pieces;
    double curX = 0, curY = 0, startX = 0, startY = 0;
    bool open = false;
    auto add = [&](const double (*points)[2], int count) {
        StrokePiece piece;
        piece.cubic = count == 4;
        for (int i = 0; i < count; ++i) {
            piece.p[i][0] = points[i][0];
            piece.p[i][1] = points[i][1];
        }
        piece.startTangent = PieceTangent(piece.p, count, true);
        piece.endTangent = PieceTangent(piece.p, count, false);
        pieces.push_back(piece);
    };
    auto finish = [&](bool closed) {
        // A move with nothing drawn after it leaves `open` false and adds no cap. The list and the
        // flag are reset even on failure.
        const bool ok = !open || IncludeSubpathStroke(pieces, closed, shape, box);
        pieces.clear();
        open = false;
        return ok;
    };
    wxlunasvg::Point points[3];
    for (wxlunasvg::PathIterator it(*path); !it.isDone(); it.next()) {
        const wxlunasvg::SegmentKind kind = it.currentSegment(points);
        double mapped[3][2];
        if (!MapSegmentPoints(m, kind, points, mapped))
            return false;
        switch (kind) {
        case wxlunasvg::SegmentKind::MoveTo:
            if (!finish(false))
                return false;
            curX = startX = mapped[0][0];
            curY = startY = mapped[0][1];
            break;
        case wxlunasvg::SegmentKind::LineTo: {
            const double line[2][2] = {{curX, curY}, {mapped[0][0], mapped[0][1]}};
            add(line, 2);
            open = true;
            curX = mapped[0][0];
            curY = mapped[0][1];
            break;
        }
        case wxlunasvg::SegmentKind::CubicTo: {
            const double cubic[4][2] = {{curX, curY}, {mapped[0][0], mapped[0][1]}, {mapped[1][0], mapped[1][1]},
                                        {mapped[2][0], mapped[2][1]}};
            add(cubic, 4);
            open = true;
            curX = mapped[2][0];
            curY = mapped[2][1];
            break;
        }
        case wxlunasvg::SegmentKind::Close: {
            // The closing line is added even when the path is already back at its start; it then
            // has no length and is passed over when joining. For a move followed directly by a
            // close it is the one piece, which lets a round or square cap still draw its dot.
            const double line[2][2] = {{curX, curY}, {startX, startY}};
            add(line, 2);
            open = true;
            if (!finish(true))
                return false;
            // Segments may follow a close without a new move, and they continue from the subpath's
            // start.
            curX = startX;
            curY = startY;
            break;
        }
        }
    }
    return finish(false);
}
}  // namespace

// Also the way to notice a failed ComposeTransforms, whose result carries an infinite entry.
bool IsRendererSafeMatrix(const GeometryTransform& m)
{
    return IsRendererFinite(m.a) && IsRendererFinite(m.b) && IsRendererFinite(m.c) && IsRendererFinite(m.d) &&
           IsRendererFinite(m.e) && IsRendererFinite(m.f);
}

// The result applies `first` and then `second`, so the order of the arguments matters. A move by 5
// followed by a scale of 2 gives an offset of 5 * 2 = 10, and x = 1 maps to 12.
GeometryTransform ComposeTransforms(const GeometryTransform& first, const GeometryTransform& second)
{
    const GeometryTransform& l = first;
    const GeometryTransform& p = second;
    const double products[12] = {l.a * p.a, l.b * p.c, l.a * p.b, l.b * p.d, l.c * p.a, l.d * p.c,
                                 l.c * p.b, l.d * p.d, l.e * p.a, l.f * p.c, l.e * p.b, l.f * p.d};
    // The products are tested one by one before they are summed, as in MapPoint. A failure has no
    // return code: the matrix returned holds HUGE_VAL, so callers must pass the result to
    // IsRendererSafeMatrix before using it.
    for (double product : products)
        if (!IsRendererFinite(product))
            return {HUGE_VAL, 0, 0, 1, 0, 0};
    return {products[0] + products[1], products[2] + products[3],       products[4] + products[5],
            products[6] + products[7], products[8] + products[9] + p.e, products[10] + products[11] + p.f};
}

bool PaintBounds::IncludePoint(double x, double y)
{
    if (!IsRendererFinite(x) || !IsRendererFinite(y))
        return false;
    if (!valid) {
        minX = maxX = x;
        minY = maxY = y;
        valid = true;
        return true;
    }
    // The new limits are worked out aside and stored at the end, so a refused point leaves the box
    // as it was.
    const double nMinX = std::min(minX, x), nMaxX = std::max(maxX, x);
    const double nMinY = std::min(minY, y), nMaxY = std::max(maxY, y);
    // Two coordinates can each be in range while the distance between them is not, so the width
    // and height are checked too.
    if (!IsRendererFinite(nMaxX - nMinX) || !IsRendererFinite(nMaxY - nMinY))
        return false;
    minX = nMinX;
    maxX = nMaxX;
    minY = nMinY;
    maxY = nMaxY;
    return true;
}

// The box follows the curve and not its control points: y values 0, 4, 4, 0 reach 3, not 4. It is
// added to what the box already holds.
bool IncludeCubicExtrema(PaintBounds& box, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                         double y3)
{
    if (!box.IncludePoint(x0, y0) || !box.IncludePoint(x3, y3))
        return false;
    const double p[2][4] = {{x0, x1, x2, x3}, {y0, y1, y2, y3}};
    for (const auto& axis : p) {
        double roots[2];
        const int count = CubicAxisTurns(axis[0], axis[1], axis[2], axis[3], roots);
        for (int i = 0; i < count; ++i) {
            const double t = roots[i];
            if (!(t > 0 && t < 1))
                continue;
            const double u = 1 - t;
            const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            const double x = w0 * x0 + w1 * x1 + w2 * x2 + w3 * x3;
            const double y = w0 * y0 + w1 * y1 + w2 * y2 + w3 * y3;
            // At a turn of one axis the whole point is included. The other coordinate is on the
            // curve as well, so it cannot make the box too large.
            if (!box.IncludePoint(x, y))
                return false;
        }
    }
    return true;
}

// `segments` takes the subpaths that draw something, and `area` those among them whose points do
// not lie on one line and can therefore hold a fill. `hasSegments` is raised but not cleared, so
// the caller starts it at false. A null path succeeds and adds nothing.
bool MeasurePathBounds(const wxlunasvg::Path* path, const GeometryTransform& m, PaintBounds& segments,
                       PaintBounds& area, bool& hasSegments)
{
    if (path == nullptr || path->isNull())
        return true;
    double curX = 0, curY = 0, startX = 0, startY = 0, dirX = 0, dirY = 0;
    PaintBounds sub;
    bool subSegments = false, subArea = false;

    // A subpath goes into the two boxes as a whole once it ends, because whether it has an area is
    // not known before that.
    auto closeSubpath = [&] {
        if (subSegments && sub.valid && !IncludeBox(segments, sub))
            return false;
        if (subArea && sub.valid && !IncludeBox(area, sub))
            return false;
        return true;
    };
    auto noteDirection = [&](double x, double y) {
        const double dx = x - startX, dy = y - startY;
        // The first point away from the start sets the reference direction; later ones are
        // compared with it by cross product, without a tolerance. From (0, 0), the points (2, 2)
        // and (4, 4) give equal products and no area, and a further (4, 0) gives 0 against 8 and
        // marks one.
        if (dirX == 0 && dirY == 0) {
            dirX = dx;
            dirY = dy;
        } else if (dirX * dy != dirY * dx) {
            subArea = true;
        }
    };

    wxlunasvg::Point points[3];
    for (wxlunasvg::PathIterator it(*path); !it.isDone(); it.next()) {
        const wxlunasvg::SegmentKind kind = it.currentSegment(points);
        double mapped[3][2];
        if (!MapSegmentPoints(m, kind, points, mapped))
            return false;
        switch (kind) {
        case wxlunasvg::SegmentKind::MoveTo:
            if (!closeSubpath())
                return false;
            curX = startX = mapped[0][0];
            curY = startY = mapped[0][1];
            sub = PaintBounds();
            subSegments = subArea = false;
            dirX = dirY = 0;
            break;
        case wxlunasvg::SegmentKind::LineTo:
            noteDirection(mapped[0][0], mapped[0][1]);
            subSegments = hasSegments = true;
            // The current point is included here and not at the move, so a move that draws nothing
            // leaves no trace in the box.
            if (!sub.IncludePoint(curX, curY) || !sub.IncludePoint(mapped[0][0], mapped[0][1]))
                return false;
            curX = mapped[0][0];
            curY = mapped[0][1];
            break;
        case wxlunasvg::SegmentKind::CubicTo:
            // Control points count as well, since a cubic stays on a line only when its four
            // points do.
            for (const auto& point : mapped)
                noteDirection(point[0], point[1]);
            subSegments = hasSegments = true;
            if (!IncludeCubicExtrema(sub, curX, curY, mapped[0][0], mapped[0][1], mapped[1][0], mapped[1][1],
                                     mapped[2][0], mapped[2][1]))
                return false;
            curX = mapped[2][0];
            curY = mapped[2][1];
            break;
        case wxlunasvg::SegmentKind::Close:
            if (subSegments && (!sub.IncludePoint(curX, curY) || !sub.IncludePoint(startX, startY)))
                return false;
            // The box, flags and direction are kept on a close. What follows without a new move
            // starts from the same point and belongs to the same box until the next move or the
            // end.
            curX = startX;
            curY = startY;
            break;
        }
    }
    return closeSubpath();
}

// For properties that pass down on their own: an element without a value defers to its parent, as
// does an explicit "inherit". For the colour property "currentColor" also means the parent's
// value, so it must not be returned as a colour.
std::string ResolveInheritedProperty(const SVGElement* element, PropertyID property, std::string_view fallback)
{
    for (; element; element = element->parentElement()) {
        const std::string_view value = OwnValue(element, property);
        if (value.empty() || value == "inherit" || (property == PropertyID::Color && value == "currentColor"))
            continue;
        return std::string(value);
    }
    return std::string(fallback);
}

// For properties that do not pass down on their own: a missing value gives the fallback at once,
// and just the word "inherit" leads to the parent. A stop without an opacity thus gets "1" even
// inside a gradient that states 0.5.
std::string ResolveExplicitInherit(const SVGElement* element, PropertyID property, std::string_view fallback)
{
    while (element) {
        const std::string_view value = OwnValue(element, property);
        if (value.empty())
            return std::string(fallback);
        if (value != "inherit")
            return std::string(value);
        element = element->parentElement();
    }
    return std::string(fallback);
}

double VisiblePaintAlpha(const SVGElement* element, std::string_view paint)
{
    if (paint == "none")
        return 0;
    // `resolved` is declared outside the branch because `paint` becomes a view into it and is
    // still read below.
    std::string resolved;
    if (paint == "currentColor") {
        resolved = ResolveInheritedProperty(element, PropertyID::Color, "black");
        paint = resolved;
    }
    swgfx::Color colour;
    // The parser's result must equal the length of the text, so a colour followed by other
    // characters is refused. A text that cannot be read counts as paint that does not show.
    if (paint.empty() || swgfx::parseColor(colour, paint) != static_cast<int>(paint.size()))
        return 0;
    return colour.a;
}

std::string GradientAttributeValue(const SVGElement* gradient, PropertyID property, std::string_view fallback,
                                   GradientKind kind)
{
    std::unordered_set<const SVGElement*> visited;
    // The nearest gradient along the href chain that has a value decides. `visited` ends the walk
    // when gradients refer to each other in a circle, and the fallback is used.
    while (gradient && visited.insert(gradient).second) {
        // A gradient of the other kind is passed over for this property but its href is still
        // followed, so a linear gradient does not pick up values that a radial one in between
        // carries.
        if (KindMatches(gradient, kind)) {
            const std::string_view value = OwnValue(gradient, property);
            if (!value.empty())
                return std::string(value);
        }
        gradient = HrefGradient(gradient);
    }
    return std::string(fallback);
}

// Failure is an exception here, not a return value. It passes through IsPaintVisible and
// MeasurePaintedBounds, so whoever starts the measurement has to be ready for it.
double ResolveGradientCoordinate(const SVGElement* gradient, PropertyID property, std::string_view fallback,
                                 wxlunasvg::LengthAxis axis, GradientKind kind)
{
    const std::string text = GradientAttributeValue(gradient, property, fallback, kind);
    wxlunasvg::LengthValue length;
    if (!length.parse(text, wxlunasvg::NegativeLengthRule::Allow))
        throw std::runtime_error("Invalid gradient length");
    // The units may come from a gradient of either kind, unlike the coordinate itself, hence the
    // different filter.
    const bool userSpace = GradientAttributeValue(gradient, PropertyID::GradientUnits, "objectBoundingBox",
                                                  GradientKind::Any) == "userSpaceOnUse";
    const double value = wxlunasvg::LengthResolver(gradient, userSpace ? wxlunasvg::Units::UserSpaceOnUse
                                                                       : wxlunasvg::Units::ObjectBoundingBox)
                             .resolve(length, axis);
    if (!IsRendererFinite(value))
        throw std::runtime_error("Gradient coordinate is out of range");
    return value;
}

// True when a linear gradient's two points coincide or a radial one's radius is 0, compared
// exactly. The y values are resolved, and can throw, just when the x values agree.
bool IsDegenerateGradient(const SVGElement* gradient)
{
    using wxlunasvg::LengthAxis;
    if (gradient->id() == ElementID::LinearGradient) {
        const double x1 =
            ResolveGradientCoordinate(gradient, PropertyID::X1, "0%", LengthAxis::Horizontal, GradientKind::Linear);
        const double x2 =
            ResolveGradientCoordinate(gradient, PropertyID::X2, "100%", LengthAxis::Horizontal, GradientKind::Linear);
        if (x1 != x2)
            return false;
        const double y1 =
            ResolveGradientCoordinate(gradient, PropertyID::Y1, "0%", LengthAxis::Vertical, GradientKind::Linear);
        const double y2 =
            ResolveGradientCoordinate(gradient, PropertyID::Y2, "0%", LengthAxis::Vertical, GradientKind::Linear);
        return y1 == y2;
    }
    return ResolveGradientCoordinate(gradient, PropertyID::R, "50%", LengthAxis::Diagonal, GradientKind::Radial) == 0;
}

bool IsPaintVisible(const SVGElement* element, PropertyID property, double opacity)
{
    // The negated comparison also turns away an opacity that is not a number.
    if (!(opacity > 0))
        return false;
    // With nothing stated on the element or above it, a fill is black and a stroke is absent, so
    // an unstyled shape counts as filled but not as stroked.
    const std::string paint =
        ResolveInheritedProperty(element, property, property == PropertyID::Fill ? "black" : "none");
    if (paint.compare(0, 4, "url(") != 0)
        return VisiblePaintAlpha(element, paint) > 0;
    const std::size_t hash = paint.find('#');
    if (hash == std::string::npos)
        return false;
    // The id ends at a quote, a bracket or white space, so url("#g1") gives g1 with or without the
    // quotes.
    const std::size_t end = paint.find_first_of("'\") \t\r\n", hash + 1);
    if (end == std::string::npos)
        return false;
    const SVGElement* gradient = FindById(element, std::string_view(paint).substr(hash + 1, end - hash - 1));
    if (!IsGradient(gradient))
        return false;
    // Taken from the gradient the paint names, before the walk, because the stops may come from
    // another gradient along the chain.
    const bool degenerate = IsDegenerateGradient(gradient);
    std::unordered_set<const SVGElement*> visited;
    // The first gradient on the chain that has stops supplies them all; stops further along are
    // not mixed in. A circle without stops ends as not visible.
    for (const SVGElement* current = gradient; current; current = HrefGradient(current)) {
        if (!visited.insert(current).second)
            return false;
        bool anyStop = false, anyVisible = false, lastVisible = false;
        for (wxlunasvg::SVGNode* child : current->children()) {
            if (!child->isElement() || static_cast<const SVGElement*>(child)->id() != ElementID::Stop)
                continue;
            const auto* stop = static_cast<const SVGElement*>(child);
            anyStop = true;
            double stopOpacity = 0;
            if (!swsvg::ParseSvgNumber(ResolveExplicitInherit(stop, PropertyID::Stop_Opacity, "1"), stopOpacity, false,
                                       true))
                return false;
            // This is overwritten at each stop, so after the loop it describes the last one, while
            // `anyVisible` gathers over them all.
            lastVisible = stopOpacity > 0 &&
                          VisiblePaintAlpha(stop, ResolveExplicitInherit(stop, PropertyID::Stop_Color, "black")) > 0;
            anyVisible = anyVisible || lastVisible;
        }
        // A degenerate gradient paints the flat colour of its last stop. With an opaque stop
        // followed by one of opacity 0, it shows nothing, whereas the same stops on a normal
        // gradient do show.
        if (anyStop)
            return degenerate ? lastVisible : anyVisible;
    }
    return false;
}

// `geometry` takes the shapes whether or not they show, `painted` those that do. `operation` is
// applied last and kept out of the transform handed to children, so that it is not applied twice.
// The depth limit bounds the recursion, and `message` is set for one refusal, the stroke
// transform; other failures leave it alone.
bool MeasurePaintedBounds(const SVGElement* element, const wxlunasvg::InheritedStyleState& parentState,
                          const GeometryTransform& current, bool hidden, PaintBounds& painted, PaintBounds& geometry,
                          const GeometryTransform& operation, int depth, std::string* message, bool* strokes)
{
    if (depth > kMaxPaintBoundsDepth)
        return false;
    // The state refers to the parent's state and lives on this call's stack, which suits the
    // recursion: children finish before it goes.
    const wxlunasvg::InheritedStyleState state(&parentState, element);
    const ElementID kind = element->id();
    // These hold definitions that draw nothing where they stand, so their whole subtree is
    // skipped.
    if (kind == ElementID::Defs || kind == ElementID::LinearGradient || kind == ElementID::RadialGradient)
        return true;

    // At the top `current` is taken as complete and the element's own transform is not read. Below
    // that, an element's own transform comes first and its ancestors' after it.
    const GeometryTransform transform =
        depth == 0 ? current : ComposeTransforms(FromModel(element->localTransform()), current);
    if (!IsRendererSafeMatrix(transform))
        return false;
    // Once set, this holds for the whole subtree, as a child cannot undo an ancestor's display or
    // zero opacity. Visibility can be turned back on by a child and is therefore tested per
    // element further down.
    hidden = hidden || state.display() != 0 || state.opacity() == 0.f;

    bool fillCounts = false, strokeCounts = false, widened = false;
    PaintBounds segments, area;
    if (element->isGeometryElement()) {
        const GeometryTransform full = ComposeTransforms(transform, operation);
        if (!IsRendererSafeMatrix(full))
            return false;
        bool hasSegments = false;
        const auto* shape = static_cast<const wxlunasvg::SVGGeometryElement*>(element);
        if (!MeasurePathBounds(&shape->path(), full, segments, area, hasSegments) || !IncludeBox(geometry, segments))
            return false;

        const double strokeWidth = ResolvedStrokeWidth(element, state);
        strokeCounts = IsPaintVisible(element, PropertyID::Stroke, state.strokeOpacity()) && strokeWidth > 0;
        if (strokeCounts) {
            const GeometryTransform& t = transform;
            // p and q are the squared lengths of the mapped x and y axes. A similarity keeps them
            // equal and at right angles: a scale of 2 gives 4 and 4 and passes, a scale of 2 by 1
            // gives 4 and 1 and is refused. `operation` is left out of this test, and a hidden
            // shape is tested too.
            const double p = t.a * t.a + t.b * t.b, q = t.c * t.c + t.d * t.d, m = std::max(p, q);
            if (!(p > 0) || !(q > 0) || !(std::fabs(p - q) <= m * kSimilarityTolerance) ||
                !(std::fabs(t.a * t.c + t.b * t.d) <= m * kSimilarityTolerance)) {
                if (message)
                    *message = SW_TEXT("Existing nonuniform, skewed or singular stroke transforms cannot be "
                                       "preserved on Editor import.");
                return false;
            }
        }
        // A fill needs a subpath that encloses something; a straight path or a line element has
        // none, whatever its fill says.
        fillCounts =
            IsPaintVisible(element, PropertyID::Fill, state.fillOpacity()) && area.valid && kind != ElementID::Line;
        // The square root of the determinant's size is the factor by which a similarity lengthens
        // everything, also when it mirrors.
        const double scale = std::sqrt(std::fabs(full.a * full.d - full.b * full.c));
        // The element's own transform has passed the earlier test, but `operation` may still
        // stretch or skew. Circles would then become ellipses, which the exact reach does not
        // handle, so such strokes take the margin branch.
        const bool similar = std::fabs(full.a * full.a + full.b * full.b - (full.c * full.c + full.d * full.d)) <=
                                 (full.a * full.a + full.b * full.b) * kSimilarityTolerance &&
                             std::fabs(full.a * full.c + full.b * full.d) <=
                                 (full.a * full.a + full.b * full.b) * kSimilarityTolerance;
        // A dash may end anywhere with a square cap, whose corners reach past
        // the undashed stroke: that one is still widened on every side.
        const bool dashed = !state.strokeDasharray().empty();
        if (strokeCounts && hasSegments && similar && scale > 0 && !(dashed && state.strokeLinecap() == 2)) {
            StrokeShape stroke;
            // The path is measured after mapping, so the width must be scaled too: a width of 4
            // under a scale of 3 gives a half width of 6.
            stroke.half = strokeWidth * 0.5 * scale;
            stroke.cap = state.strokeLinecap();
            stroke.join = state.strokeLinejoin();
            stroke.miterLimit = state.strokeMiterlimit();
            stroke.dashed = dashed;
            if (!IsRendererFinite(stroke.half))
                return false;
            PaintBounds reach;
            if (!IncludeStrokeReach(&shape->path(), full, stroke, reach) || !IncludeBox(segments, reach))
                return false;
            widened = segments.valid;
            if (!IncludeBox(geometry, segments))
                return false;
        } else if (strokeCounts && hasSegments) {
            // How many half widths a stroke can reach from its path: up to the miter limit at a
            // miter, the square root of 2 at the corner of a square cap, otherwise 1. The larger
            // is used on all sides, which may be more than is painted but not less.
            const double join = state.strokeLinejoin() == 0 ? state.strokeMiterlimit() : 1.0;
            const double cap = state.strokeLinecap() == 2 ? kSqrt2 : 1.0;
            const double reach = strokeWidth * 0.5 * std::max(join, cap);
            if (!IsRendererFinite(reach))
                return false;
            // Bounds the shift of a mapped offset along each axis. A width of 2 with a miter limit
            // of 4 reaches 4; under a scale of 2 by 1 that becomes 8 in x and 4 in y.
            const double x = (std::fabs(full.a) + std::fabs(full.c)) * reach;
            const double y = (std::fabs(full.b) + std::fabs(full.d)) * reach;
            if (!IsRendererFinite(x) || !IsRendererFinite(y))
                return false;
            if (segments.valid) {
                segments.minX -= x;
                segments.minY -= y;
                segments.maxX += x;
                segments.maxY += y;
                // The margin is added directly and not through IncludePoint, so the edges have to
                // be checked again here.
                if (!IsRendererFinite(segments.minX) || !IsRendererFinite(segments.minY) ||
                    !IsRendererFinite(segments.maxX) || !IsRendererFinite(segments.maxY))
                    return false;
                widened = true;
            }
            if (!IncludeBox(geometry, segments))
                return false;
        }
    }

    if (!hidden && state.visibility() == 0) {
        // The fill takes the unwidened `area`, so open straight subpaths of the same path do not
        // enlarge it.
        if (fillCounts && !IncludeBox(painted, area))
            return false;
        if (strokeCounts && segments.valid) {
            if (!IncludeBox(painted, segments))
                return false;
            // This is raised but not cleared here, so the caller must start it at false.
            if (strokes && widened)
                *strokes = true;
        }
    }

    for (wxlunasvg::SVGNode* child : element->children()) {
        if (!child->isElement())
            continue;
        // Children get the transform without `operation` and this element's hidden state. The
        // first refusal ends the whole walk.
        if (!MeasurePaintedBounds(static_cast<const SVGElement*>(child), state, transform, hidden, painted, geometry,
                                  operation, depth + 1, message, strokes))
            return false;
    }
    return true;
}

// The root's own transform is tested here because MeasurePaintedBounds does not read it for the
// element it starts from.
bool CheckCanvasMapping(const wxlunasvg::Document& document, const PaintBounds& box)
{
    const wxlunasvg::SVGRootElement* root = document.rootElement();
    if (!root)
        return false;
    const double width = root->intrinsicWidth(), height = root->intrinsicHeight();
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0))
        return false;
    const GeometryTransform view = FromModel(root->localTransform());
    if (!IsRendererSafeMatrix(view))
        return false;
    // With nothing measured there are no corners to map; the size and the matrix have been checked
    // by then and still had to pass.
    if (!box.valid)
        return true;
    // An affine map takes a box's extremes at its corners, so four points stand for all the
    // content.
    const double corners[4][2] = {
        {box.minX, box.minY}, {box.maxX, box.minY}, {box.minX, box.maxY}, {box.maxX, box.maxY}};
    for (const auto& corner : corners) {
        // The same checks as in MapPoint, done on doubles, since its float parameters would round
        // the corners first.
        const double xa = corner[0] * view.a, xb = corner[0] * view.b, yc = corner[1] * view.c, yd = corner[1] * view.d;
        if (!IsRendererFinite(xa) || !IsRendererFinite(xb) || !IsRendererFinite(yc) || !IsRendererFinite(yd) ||
            !IsRendererFinite(xa + yc + view.e) || !IsRendererFinite(xb + yd + view.f))
            return false;
    }
    return true;
}

}  // namespace sw
