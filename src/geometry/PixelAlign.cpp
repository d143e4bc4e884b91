/*
 * Moves the nodes of SVG path data so that the edges of its stroke, or the outline itself when
 * there is no width, fall on a grid of 1/targetScale. The text becomes tokens, the tokens become
 * subpaths of absolute lines and cubics, and those are measured for area and nesting while still
 * in their original place. Near-horizontal and near-vertical straight edges then put constraints
 * on their end nodes, and each axis is settled on its own from groups of close constraints. An
 * axis without such edges falls back to the subpaths' bounding boxes. Control points are moved
 * after both axes are placed, since they need the old and new node positions, and the result is
 * written last.
 */
#include "geometry/PixelAlign.h"

#include "common/text/PathDataLexer.h"
#include "graphics/Arc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace sw {

namespace {

// The most operands a path command takes (an arc's seven).
constexpr int kMostPathOperands = 7;

// One command as it was written: a lower-case letter still means relative operands, and operands
// the command does not take stay 0.
struct PathToken {
    char letter = 0;
    std::array<double, kMostPathOperands> args{};
};

// Votes for a node's aligned place are only ever averaged in the order they
// come, so a running sum and a count hold all of them.
struct AlignVotes {
    double sum = 0;
    std::size_t count = 0;

    void Add(double vote)
    {
        sum += vote;
        ++count;
    }
};

// x and y keep the position that was read; the result goes to alignedX and alignedY. Both are
// needed to the end, because control points are moved by the difference between them.
struct AlignNode {
    double x = 0, y = 0;
    double alignedX = 0, alignedY = 0;
    AlignVotes xVotes, yVotes;
};

// Control points are absolute, and are read only when isCurve is set.
struct AlignSegment {
    bool isCurve = false;
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;
};

// Segment i runs from node i to node i + 1, so a subpath with nodes has exactly one segment fewer
// than nodes. The closing edge of a closed subpath is not stored as a segment; only the flag tells
// of it.
struct AlignSubpath {
    bool closed = false;
    std::vector<AlignNode> nodes;
    std::vector<AlignSegment> segments;
};

struct Bounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct Pt {
    double x = 0, y = 0;
};

// Measured once from the unaligned subpath of the same index. depth counts the other subpaths
// whose polygon holds this one's first point, so an odd depth means a hole and an even one an
// outer contour.
struct SubpathInfo {
    double signedArea = 0;
    int depth = 0;
    bool degenerate = false;
    bool flipSides = false;
    Bounds bounds;
    std::vector<Pt> polygon;
};

// A wish of one straight edge for one of its end nodes: the stroke edge at target = centre + side
// * half width should land on the grid. node points into a subpath's node vector, so no node or
// subpath may be added while constraints exist.
struct EdgeConstraint {
    AlignNode* node = nullptr;
    bool vertical = false;
    double target = 0;
    double centre = 0;
    int side = 1;
};

[[noreturn]] void Fail(const char* message) { throw std::runtime_error(message); }

// Hand-written data is taken leniently, as the editor takes it.
class AlignReader {
public:
    explicit AlignReader(std::string_view data) : m_lex(data, PathSyntax::Lenient) {}

    void SkipSeparators() { m_lex.SkipSeparators(); }
    bool AtEnd() const { return m_lex.AtEnd(); }
    bool ReadCommand(char& letter) { return m_lex.ReadCommand(letter); }

    // The lexer cuts out the number's text, and the conversion must use up all of that text. A
    // number too large for a double, such as 1e999, is refused here, so later code starts from
    // finite operands.
    double ReadNumber()
    {
        SkipSeparators();
        std::string_view text = m_lex.ReadNumber();
        if (text.empty()) {
            // What starts like a number but is none is malformed.
            if (!AtEnd() && std::string_view("+-.0123456789eE").find(m_lex.Peek()) != std::string_view::npos)
                Fail("pxa: malformed number in path data");
            Fail("pxa: expected number in path data");
        }
        // from_chars does not accept a leading plus sign, though path data may have one.
        if (text.front() == '+')
            text.remove_prefix(1);
        double value = 0.0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
            Fail("pxa: malformed number in path data");
        return value;
    }

    // Flags need a read of their own because SVG lets them stand without separators: in "0110" the
    // flags are 0 and 1 and the number 10 follows, which a number read would swallow whole.
    double ReadFlag()
    {
        SkipSeparators();
        bool set = false;
        if (!m_lex.ReadFlag(set))
            Fail("pxa: expected arc flag (0 or 1)");
        return set ? 1.0 : 0.0;
    }

private:
    PathDataLexer m_lex;
};

// Splits the text into one token per command, giving repeated operand groups a letter of their
// own: "M0 0 5 0 5 5" yields M, L, L. Each round either reads a letter or at least one operand, or
// throws, so the loop comes to an end.
std::vector<PathToken> TokenizeAlignPathData(std::string_view data)
{
    std::vector<PathToken> tokens;
    AlignReader reader(data);
    char current = 0;
    for (;;) {
        reader.SkipSeparators();
        if (reader.AtEnd())
            break;
        char letter;
        if (!reader.ReadCommand(letter)) {
            // current is 0 at the start and again after a closepath, so numbers in either place
            // are refused instead of being taken for a repeated command.
            if (!current)
                Fail("pxa: path must start with a command");
            letter = current;
        }
        PathToken token;
        token.letter = letter;
        const char upper = PathCommandUpper(letter);
        const int count = PathOperandCount(upper);
        for (int i = 0; i < count && i < kMostPathOperands; ++i) {
            // Operands 3 and 4 of an arc are its large-arc and sweep flags.
            if (upper == 'A' && (i == 3 || i == 4))
                token.args[i] = reader.ReadFlag();
            else
                token.args[i] = reader.ReadNumber();
        }
        tokens.push_back(std::move(token));
        // Further pairs after a moveto are linetos of the same kind, relative after m and absolute
        // after M.
        if (letter == 'M')
            current = 'L';
        else if (letter == 'm')
            current = 'l';
        else if (upper == 'Z')
            current = 0;
        else
            current = letter;
    }
    return tokens;
}

// Node and segment are added together, which keeps the subpath at one more node than segments; the
// subpath must already hold its starting node.
void AppendSegment(AlignSubpath& sub, double x, double y, const AlignSegment& seg)
{
    AlignNode node;
    node.x = x;
    node.y = y;
    sub.nodes.push_back(node);
    sub.segments.push_back(seg);
}

// Appends the arc as cubics, each covering about a quarter turn at most, by turning the end-point
// form of SVG into centre, radii and angles first.
void AlignArcToCubics(AlignSubpath& sub, double x0, double y0, double rx, double ry, double phiDeg, bool fA, bool fS,
                      double x1, double y1)
{
    // Without a radius, or with both ends in one place, there is no ellipse to compute. The piece
    // becomes a cubic with its control points on its ends, so it looks straight but counts as a
    // curve and sets no edge constraint.
    if (rx == 0 || ry == 0 || (x0 == x1 && y0 == y1)) {
        AlignSegment seg{true, x0, y0, x1, y1};
        AppendSegment(sub, x1, y1, seg);
        return;
    }
    const double phi = std::fmod(phiDeg, 360.0) * std::numbers::pi / 180.0;
    const swgfx::ArcCentre arc = swgfx::arcEndpointToCentre(x0, y0, x1, y1, std::fabs(rx), std::fabs(ry), phi, fA, fS);
    // The radii are taken back from the conversion because SVG enlarges radii that are too small
    // to span the two end points.
    rx = arc.rx;
    ry = arc.ry;
    const double cphi = arc.cosPhi, sphi = arc.sinPhi, cx = arc.cx, cy = arc.cy;
    const double ux = arc.ux, uy = arc.uy, vx = arc.vx, vy = arc.vy;
    const double t1 = swgfx::vectorAngle(1, 0, ux, uy);
    double dt = swgfx::vectorAngle(ux, uy, vx, vy);
    // The angle between the vectors does not say which way round the arc goes. The sweep flag
    // does: set means a positive dt, clear a negative one, so a quarter turn of +90 degrees with
    // the flag clear becomes -270.
    if (!fS && dt > 0)
        dt -= 2 * std::numbers::pi;
    else if (fS && dt < 0)
        dt += 2 * std::numbers::pi;
    // At least one piece, so that dt / n is defined even for dt = 0. A sweep of 200 degrees gives
    // n = 3, d of about 66.7 degrees and k of about 0.399.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(dt) / (std::numbers::pi / 2))));
    const double d = dt / n;
    const double k = 4.0 / 3.0 * std::tan(d / 4);
    // P is the point of the rotated ellipse at angle t and D its derivative there; k times D is
    // the length and direction of a control arm, which makes neighbouring pieces meet smoothly.
    auto P = [&](double t) {
        return Pt{cx + rx * cphi * std::cos(t) - ry * sphi * std::sin(t),
                  cy + rx * sphi * std::cos(t) + ry * cphi * std::sin(t)};
    };
    auto D = [&](double t) {
        return Pt{-rx * cphi * std::sin(t) - ry * sphi * std::cos(t),
                  -rx * sphi * std::sin(t) + ry * cphi * std::cos(t)};
    };
    for (int i = 0; i < n; ++i) {
        const double a = t1 + i * d;
        const double b = a + d;
        const Pt pa = P(a), da = D(a), pb = P(b), db = D(b);
        AlignSegment seg{true, pa.x + k * da.x, pa.y + k * da.y, pb.x - k * db.x, pb.y - k * db.y};
        // The last piece ends on the operand itself rather than on the computed point, so rounding
        // does not leak into the commands that follow.
        Pt end = pb;
        if (i == n - 1)
            end = Pt{x1, y1};
        AppendSegment(sub, end.x, end.y, seg);
    }
}

// Walks the tokens with a current point (cx, cy) and a subpath start (sx, sy), turning every
// drawing command into absolute lines and cubics. A moveto alone still makes a subpath, of one
// node and no segments.
std::vector<AlignSubpath> BuildAlignSubpaths(const std::vector<PathToken>& tokens)
{
    std::vector<AlignSubpath> subpaths;
    double cx = 0, cy = 0, sx = 0, sy = 0;
    // The control point of the last curve, meaningful only while lastCommand is a curve letter.
    // For Q and T it is the quadratic's own point, not one of the cubic's.
    double lastCtrlX = 0, lastCtrlY = 0;
    char lastCommand = 0;
    bool needSubpath = true;

    for (const PathToken& tok : tokens) {
        const char upper = PathCommandUpper(tok.letter);
        const bool rel = tok.letter != upper;
        const std::array<double, kMostPathOperands>& a = tok.args;
        auto abs = [&](double x, double y) { return rel ? Pt{x + cx, y + cy} : Pt{x, y}; };
        if (upper == 'M') {
            const Pt p = abs(a[0], a[1]);
            AlignSubpath sub;
            AlignNode node;
            node.x = p.x;
            node.y = p.y;
            sub.nodes.push_back(node);
            subpaths.push_back(std::move(sub));
            cx = sx = p.x;
            cy = sy = p.y;
            needSubpath = false;
            lastCommand = 'M';
            continue;
        }
        if (upper == 'Z') {
            // A closepath before any subpath is passed over. Otherwise the current point goes back
            // to the start, where a following relative command counts from.
            if (!subpaths.empty()) {
                subpaths.back().closed = true;
                cx = sx;
                cy = sy;
            }
            needSubpath = true;
            lastCommand = 'Z';
            continue;
        }
        // A drawing command that does not follow a moveto opens its own subpath at the current
        // point: after "M1 1H5V5Z" an "L3 3" starts a second one at (1, 1). At the very start that
        // point is (0, 0).
        if (needSubpath) {
            AlignSubpath sub;
            AlignNode node;
            node.x = cx;
            node.y = cy;
            sub.nodes.push_back(node);
            subpaths.push_back(std::move(sub));
            sx = cx;
            sy = cy;
            needSubpath = false;
        }
        // Taken only after the possible push_back above, which could move the vector's elements
        // and leave an earlier reference dangling.
        AlignSubpath& sub = subpaths.back();
        // H and V count as L for the reflection rules of S and T.
        auto lineTo = [&](double x, double y) {
            AppendSegment(sub, x, y, AlignSegment{});
            cx = x;
            cy = y;
            lastCommand = 'L';
        };
        // `control` is the point a following S or T reflects.
        auto curveTo = [&](const AlignSegment& seg, Pt control, Pt e) {
            AppendSegment(sub, e.x, e.y, seg);
            lastCtrlX = control.x;
            lastCtrlY = control.y;
            cx = e.x;
            cy = e.y;
            lastCommand = upper;
        };
        switch (upper) {
        case 'L': {
            const Pt p = abs(a[0], a[1]);
            lineTo(p.x, p.y);
            break;
        }
        case 'H':
            lineTo(rel ? a[0] + cx : a[0], cy);
            break;
        case 'V':
            lineTo(cx, rel ? a[0] + cy : a[0]);
            break;
        case 'C':
        case 'S': {
            Pt c1, c2, e;
            if (upper == 'C') {
                c1 = abs(a[0], a[1]);
                c2 = abs(a[2], a[3]);
                e = abs(a[4], a[5]);
            } else {
                // The reflection 2 * current - control holds only after C or S; after anything
                // else the first control point is the current point. With the current point (4, 0)
                // and a last control at (3, 2) it gives (5, -2).
                c1 = (lastCommand == 'C' || lastCommand == 'S') ? Pt{2 * cx - lastCtrlX, 2 * cy - lastCtrlY}
                                                                : Pt{cx, cy};
                c2 = abs(a[0], a[1]);
                e = abs(a[2], a[3]);
            }
            curveTo(AlignSegment{true, c1.x, c1.y, c2.x, c2.y}, c2, e);
            break;
        }
        case 'Q':
        case 'T': {
            Pt q, e;
            if (upper == 'Q') {
                q = abs(a[0], a[1]);
                e = abs(a[2], a[3]);
            } else {
                q = (lastCommand == 'Q' || lastCommand == 'T') ? Pt{2 * cx - lastCtrlX, 2 * cy - lastCtrlY}
                                                               : Pt{cx, cy};
                e = abs(a[0], a[1]);
            }
            // Raises the quadratic to a cubic by going two thirds of the way from each end to q:
            // from (0, 0) over (3, 3) to (6, 0) the control points are (2, 2) and (4, 2). q itself
            // is handed on as the point for T to reflect.
            curveTo(AlignSegment{true, cx + 2.0 / 3.0 * (q.x - cx), cy + 2.0 / 3.0 * (q.y - cy),
                                 e.x + 2.0 / 3.0 * (q.x - e.x), e.y + 2.0 / 3.0 * (q.y - e.y)},
                    q, e);
            break;
        }
        case 'A': {
            const Pt e = abs(a[5], a[6]);
            AlignArcToCubics(sub, cx, cy, a[0], a[1], a[2], a[3] != 0, a[4] != 0, e.x, e.y);
            cx = e.x;
            cy = e.y;
            // Ends any run of curves, so an S or T after an arc starts from the current point
            // instead of reflecting an old control.
            lastCommand = 'A';
            break;
        }
        default:
            break;
        }
    }
    return subpaths;
}

Pt CubicAt(const Pt& p0, const Pt& c1, const Pt& c2, const Pt& p3, double t)
{
    const double u = 1 - t;
    return Pt{u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
              u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
}

// The subpath as a polygon, closed implicitly from last point to first. Each curve becomes 18
// chords; that only has to serve area and nesting, as the bounds are worked out from the curve
// itself.
std::vector<Pt> FlattenSubpath(const AlignSubpath& sub)
{
    std::vector<Pt> poly;
    if (sub.nodes.empty())
        return poly;
    poly.push_back(Pt{sub.nodes[0].x, sub.nodes[0].y});
    for (std::size_t i = 0; i < sub.segments.size(); ++i) {
        const AlignSegment& s = sub.segments[i];
        const Pt p0{sub.nodes[i].x, sub.nodes[i].y};
        const Pt p3{sub.nodes[i + 1].x, sub.nodes[i + 1].y};
        if (!s.isCurve) {
            poly.push_back(p3);
            continue;
        }
        for (int k = 1; k <= 18; ++k)
            poly.push_back(CubicAt(p0, Pt{s.c1x, s.c1y}, Pt{s.c2x, s.c2y}, p3, k / 18.0));
    }
    return poly;
}

// Where one coordinate of a cubic turns, as parameters strictly between 0 and 1. A, B and C are
// the coefficients of a third of the derivative. For 0, 3, 3, 0 they are 0, -6 and 3, which gives
// t = 0.5 and the value 2.25 there.
std::vector<double> CubicExtremaParameters(double q0, double q1, double q2, double q3)
{
    const double A = -q0 + 3 * q1 - 3 * q2 + q3;
    const double B = 2 * (q0 - 2 * q1 + q2);
    const double C = q1 - q0;
    std::vector<double> roots;
    // Without a quadratic term the division by 2 * A would blow up, so the linear equation is
    // solved; if that has no slope either, the coordinate has no turning point.
    if (std::fabs(A) < 1e-12) {
        if (std::fabs(B) >= 1e-12)
            roots.push_back(-C / B);
    } else {
        const double disc = B * B - 4 * A * C;
        if (disc >= 0) {
            const double sq = std::sqrt(disc);
            roots.push_back((-B + sq) / (2 * A));
            roots.push_back((-B - sq) / (2 * A));
        }
    }
    std::vector<double> inside;
    for (double t : roots)
        if (t > 1e-12 && t < 0.999999999999)
            inside.push_back(t);
    return inside;
}

// The exact box of lines and curves, control points left out because they may lie outside the
// curve. The subpath must have at least one node.
Bounds SubpathBounds(const AlignSubpath& sub)
{
    Bounds b{sub.nodes[0].x, sub.nodes[0].y, sub.nodes[0].x, sub.nodes[0].y};
    auto add = [&b](double x, double y) {
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
    };
    for (const AlignNode& n : sub.nodes)
        add(n.x, n.y);
    for (std::size_t i = 0; i < sub.segments.size(); ++i) {
        const AlignSegment& s = sub.segments[i];
        if (!s.isCurve)
            continue;
        const Pt p0{sub.nodes[i].x, sub.nodes[i].y};
        const Pt p3{sub.nodes[i + 1].x, sub.nodes[i + 1].y};
        const Pt c1{s.c1x, s.c1y}, c2{s.c2x, s.c2y};
        std::vector<double> ts = CubicExtremaParameters(p0.x, c1.x, c2.x, p3.x);
        const std::vector<double> ty = CubicExtremaParameters(p0.y, c1.y, c2.y, p3.y);
        // The turning points of x and y can share one list, because each parameter yields a point
        // of the curve, which belongs inside the box in both coordinates.
        ts.insert(ts.end(), ty.begin(), ty.end());
        for (double t : ts) {
            const Pt p = CubicAt(p0, c1, c2, p3, t);
            add(p.x, p.y);
        }
    }
    return b;
}

// Even-odd test with a ray towards larger x: each edge crossed flips the answer.
bool PolygonContainsPoint(const std::vector<Pt>& poly, double x, double y)
{
    if (poly.size() < 3)
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Pt& pi = poly[i];
        const Pt& pj = poly[j];
        // Comparing both ends with the same strict sign counts a vertex on the ray once and skips
        // horizontal edges, so the division by pj.y - pi.y never meets zero.
        if ((y < pi.y) != (y < pj.y) && x < (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y) + pi.x)
            inside = !inside;
    }
    return inside;
}

// The boxes of the subpaths that can hold another subpath's first point,
// in a tree of boxes: a point visits only the boxes around it, so the
// nesting of many separate subpaths is found in about n log n rather than by
// testing every pair. Only the candidates change, never the answer: a box is
// widened past what rounding in the crossing test could reach, and a
// polygon with a coordinate that is not finite is tested for every point.
class ContainerBoxTree {
public:
    // The polygons and degenerate flags of all infos must be filled in before this runs. Polygons
    // under three points or with almost no area are left out and so never count as containers.
    explicit ContainerBoxTree(const std::vector<SubpathInfo>& infos)
    {
        for (std::size_t j = 0; j < infos.size(); ++j) {
            const SubpathInfo& info = infos[j];
            if (info.polygon.size() < 3 || info.degenerate)
                continue;
            Bounds box{info.polygon[0].x, info.polygon[0].y, info.polygon[0].x, info.polygon[0].y};
            for (const Pt& p : info.polygon) {
                box.minX = std::min(box.minX, p.x);
                box.maxX = std::max(box.maxX, p.x);
                box.minY = std::min(box.minY, p.y);
                box.maxY = std::max(box.maxY, p.y);
            }
            bool finite = true;
            for (const Pt& p : info.polygon)
                finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            // Beyond the test itself, this keeps NaN out of the boxes, where it would break the
            // ordering that nth_element relies on.
            if (!finite) {
                m_always.push_back(j);
                continue;
            }
            // The crossing's x is within a few units of rounding of the
            // edge's ends; the y comparisons are exact.
            const double slack = 1e-9 * (1.0 + std::max(std::fabs(box.minX), std::fabs(box.maxX)));
            box.minX -= slack;
            box.maxX += slack;
            m_items.push_back(Item{box, j});
        }
        Build();
    }

    // Calls visit(j) for every candidate polygon j that may hold (x, y).
    template <typename Visit>
    void ForEachNear(double x, double y, Visit&& visit) const
    {
        for (std::size_t j : m_always)
            visit(j);
        if (m_nodes.empty())
            return;
        // A stack of node indices instead of recursion; a node whose box does not hold the point
        // drops its whole subtree.
        std::vector<std::size_t> pending{0};
        while (!pending.empty()) {
            const Node& node = m_nodes[pending.back()];
            pending.pop_back();
            if (!Holds(node.box, x, y))
                continue;
            // Children are set in pairs, so a missing left child marks a leaf.
            if (node.left == kNone) {
                for (std::size_t k = node.begin; k < node.end; ++k)
                    if (Holds(m_items[k].box, x, y))
                        visit(m_items[k].index);
                continue;
            }
            pending.push_back(node.left);
            pending.push_back(node.right);
        }
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kLeafItems = 8;

    struct Item {
        Bounds box;
        std::size_t index = 0;
    };
    // Stands for the items from begin up to, but not including, end; its children split that range
    // without copying items.
    struct Node {
        Bounds box;
        std::size_t begin = 0, end = 0;
        std::size_t left = kNone, right = kNone;
    };

    static bool Holds(const Bounds& b, double x, double y)
    {
        return x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY;
    }

    // Splits from the top at the median until at most 8 items are left: 20 items give 10 and 10,
    // then four leaves of 5. Halving by count keeps the tree shallow even when many boxes
    // coincide.
    void Build()
    {
        if (m_items.empty())
            return;
        m_nodes.push_back(Node{Bounds{}, 0, m_items.size()});
        std::vector<std::size_t> pending{0};
        while (!pending.empty()) {
            const std::size_t at = pending.back();
            pending.pop_back();
            // Copied out, and nodes addressed by index, because the push_back calls below may move
            // the node vector.
            const std::size_t begin = m_nodes[at].begin;
            const std::size_t end = m_nodes[at].end;
            Bounds box = m_items[begin].box;
            for (std::size_t k = begin; k < end; ++k) {
                box.minX = std::min(box.minX, m_items[k].box.minX);
                box.maxX = std::max(box.maxX, m_items[k].box.maxX);
                box.minY = std::min(box.minY, m_items[k].box.minY);
                box.maxY = std::max(box.maxY, m_items[k].box.maxY);
            }
            m_nodes[at].box = box;
            if (end - begin <= kLeafItems)
                continue;
            const bool alongX = box.maxX - box.minX >= box.maxY - box.minY;
            const std::size_t mid = begin + (end - begin) / 2;
            // Reorders only within this node's own range, so the ranges of nodes already split off
            // stay valid.
            std::nth_element(m_items.begin() + static_cast<std::ptrdiff_t>(begin),
                             m_items.begin() + static_cast<std::ptrdiff_t>(mid),
                             m_items.begin() + static_cast<std::ptrdiff_t>(end),
                             [alongX](const Item& a, const Item& b) {
                                 // Compares min + max, twice the box's centre, which orders just
                                 // as the centre would.
                                 return alongX ? a.box.minX + a.box.maxX < b.box.minX + b.box.maxX
                                               : a.box.minY + a.box.maxY < b.box.minY + b.box.maxY;
                             });
            m_nodes[at].left = m_nodes.size();
            m_nodes.push_back(Node{Bounds{}, begin, mid});
            m_nodes[at].right = m_nodes.size();
            m_nodes.push_back(Node{Bounds{}, mid, end});
            pending.push_back(m_nodes[at].left);
            pending.push_back(m_nodes[at].right);
        }
    }

    std::vector<Item> m_items;
    std::vector<std::size_t> m_always;
    std::vector<Node> m_nodes;
};

// Two passes, because the nesting of one subpath needs the polygons and areas of all others.
std::vector<SubpathInfo> AnalyseSubpaths(const std::vector<AlignSubpath>& subs)
{
    std::vector<SubpathInfo> infos(subs.size());
    for (std::size_t i = 0; i < subs.size(); ++i) {
        SubpathInfo& info = infos[i];
        info.polygon = FlattenSubpath(subs[i]);
        if (info.polygon.size() >= 3) {
            double sum = 0;
            for (std::size_t k = 0; k < info.polygon.size(); ++k) {
                const Pt& a = info.polygon[k];
                // The remainder brings the last point back to the first. The square (0,0), (4,0),
                // (4,4), (0,4) sums to 32 and has area +16; drawn the other way round it has -16.
                const Pt& b = info.polygon[(k + 1) % info.polygon.size()];
                sum += a.x * b.y - b.x * a.y;
            }
            info.signedArea = sum / 2;
        }
        info.degenerate = std::fabs(info.signedArea) < 1e-9;
        if (!subs[i].nodes.empty())
            info.bounds = SubpathBounds(subs[i]);
    }
    const ContainerBoxTree containers(infos);
    for (std::size_t i = 0; i < subs.size(); ++i) {
        if (infos[i].polygon.empty())
            continue;
        // Nesting is judged by the first point alone, not by whether the whole subpath lies
        // inside.
        const Pt first = infos[i].polygon.front();
        int depth = 0;
        containers.ForEachNear(first.x, first.y, [&](std::size_t j) {
            if (j != i && PolygonContainsPoint(infos[j].polygon, first.x, first.y))
                ++depth;
        });
        infos[i].depth = depth;
        const bool positive = infos[i].signedArea > 0;
        // Makes the side choice independent of drawing direction: for an outer contour the outer
        // stroke edge is aligned, for a hole the edge facing into the hole. Reversing a contour
        // changes the sign of its area and so this flag with it.
        infos[i].flipSides = (depth % 2 == 1) ? positive : !positive;
    }
    return infos;
}

}  // namespace

namespace {

// Writes the value rounded to four decimals with no trailing zeros: 12.0305 gives 120305, split
// into 12 and 305 and written "12.0305", and -2.5 gives "-2.5". It works on the scaled integer, so
// the digits do not depend on a locale.
void AppendAlignedNumber(std::string& out, double value)
{
    const double n = std::nearbyint(value * 10000.0);
    std::array<char, 400> buffer{};
    if (!std::isfinite(n)) {
        // Only arithmetic overflow gets here (the reader refuses non-finite
        // numbers); write what the value is rather than digits of nothing.
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + 16, n);
        out.append(buffer.data(), ec == std::errc() ? end : buffer.data());
        return;
    }
    const double magnitude = std::fabs(n);
    const double whole = std::floor(magnitude / 10000.0);
    const double fraction = magnitude - whole * 10000.0;
    // The sign is written apart, since the digits come from the magnitude. A tiny negative value
    // rounds to negative zero, which is not below 0, and so comes out as "0".
    if (n < 0)
        out += '-';
    // A whole part within 64 bits is an integer held exactly: its digits
    // are the integer's, written without the floating-point formatter.
    if (whole < 9.0e18) {
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<std::uint64_t>(whole));
        out.append(buffer.data(), ec == std::errc() ? end : buffer.data());
    } else {
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole, std::chars_format::fixed, 0);
        out.append(buffer.data(), ec == std::errc() ? end : buffer.data());
    }
    const int rest = static_cast<int>(fraction);
    if (rest == 0)
        return;
    // The decimals padded to four with leading zeros, the trailing zeros
    // left out. Past 2^53 the fraction is inexact and may hold more than
    // four digits; they are all kept, as they come.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, rest);
    std::size_t used = ec == std::errc() ? static_cast<std::size_t>(end - digits) : 0;
    out += '.';
    for (std::size_t pad = used; pad < 4; ++pad)
        out += '0';
    // Trailing zeros go only after the padding was counted from the full digits: a rest of 500
    // needs one leading zero and becomes ".05", whereas stripped first it would be padded as 5 and
    // become ".0005".
    while (used > 0 && digits[used - 1] == '0')
        --used;
    out.append(digits, used);
}

}  // namespace

std::string FormatAlignedNumber(double value)
{
    std::string out;
    AppendAlignedNumber(out, value);
    return out;
}

PixelAlignResult AlignPathDataToPixels(std::string_view pathData, double strokeWidth, const PixelAlignOptions& options)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales;
    // p below depends on it.
    if (!(options.targetScale > 0) || !std::isfinite(options.targetScale))
        Fail("pxa: targetScale must be a finite positive number");
    if (pathData.size() > kMaxAlignPathDataBytes)
        Fail("pxa: path data too large");
    const double scale = options.targetScale;
    const double p = 1.0 / scale;
    // Rounds to the nearest grid line, halves away from zero: at scale 2 the step is 0.5, and 0.7
    // goes to 0.5.
    auto snap = [p](double v) { return std::round(v / p) * p; };

    double w;
    if (options.strokeWidthOverride) {
        // An override is taken as it is, without rounding; a negative one is reported back
        // unchanged but counts as no width when h is formed.
        w = *options.strokeWidthOverride;
    } else if (strokeWidth > 0) {
        // Rounded in pixels, never below one: 1.3 at scale 2 is 2.6 pixels, becomes 3 and so 1.5
        // units, while 0.2 at scale 1 becomes 1.
        w = options.roundStrokeWidth ? std::max(std::round(strokeWidth * scale), 1.0) / scale : strokeWidth;
    } else {
        w = 0;
    }
    // Distance from the path to either edge of its stroke. With 0 both edges are the path itself,
    // and the same steps align a plain fill.
    const double h = std::max(w, 0.0) / 2;
    PixelAlignResult result;
    result.strokeWidth = w;

    const std::vector<PathToken> tokens = TokenizeAlignPathData(pathData);
    std::vector<AlignSubpath> subs = BuildAlignSubpaths(tokens);
    // Data without any command gives empty path data, with the stroke width already set.
    if (subs.empty())
        return result;
    const std::vector<SubpathInfo> infos = AnalyseSubpaths(subs);

    // Edge constraints.
    std::vector<EdgeConstraint> xCons, yCons;
    // For edges with no clear outside: takes the side whose stroke edge is already nearer the
    // grid, with ties going to -1. At scale 1 with h = 0.75 and centre 3.25 the plus edge is at 4
    // and the minus edge at 2.5, so the answer is +1.
    auto chooseStrokeSide = [&](double centre) {
        const double ePlus = std::fabs(snap(centre + h) - (centre + h));
        const double eMinus = std::fabs(snap(centre - h) - (centre - h));
        return ePlus < eMinus ? 1 : -1;
    };
    const double tol = options.angleToleranceDeg;
    // Turns one straight edge into two constraints, one for each end, if it lies within the
    // tolerance of an axis; any other edge gives none. A horizontal edge settles only y and a
    // vertical one only x, so a corner gets one of each.
    auto addEdge = [&](std::size_t s, AlignNode& A, AlignNode& B) {
        const double dx = B.x - A.x;
        const double dy = B.y - A.y;
        if (std::fabs(dx) < 1e-12 && std::fabs(dy) < 1e-12)
            return;
        const double angle = std::atan2(std::fabs(dy), std::fabs(dx)) * 180.0 / std::numbers::pi;
        bool vertical;
        double centre;
        if (angle <= tol + 1e-9) {
            vertical = false;
            // Both ends get the same target from their mean, which straightens a slightly tilted
            // edge: ends at y = 10 and 10.2 both aim from 10.1.
            centre = (A.y + B.y) / 2;
        } else if (angle >= 90 - tol - 1e-9) {
            vertical = true;
            centre = (A.x + B.x) / 2;
        } else {
            return;
        }
        const SubpathInfo& info = infos[s];
        int side = 0;
        if (!info.degenerate) {
            const double L = std::hypot(dx, dy);
            if (!(L > 0))
                return;
            // The part of the edge's normal that lies along the axis being aligned, turned to the
            // wanted side by flipSides. For the top edge (0,0) to (4,0) of an outer square with
            // positive area it is 1, then -1, so the target is -h, the outer edge of the stroke.
            double u = vertical ? -dy / L : dx / L;
            if (!info.flipSides)
                u = -u;
            if (std::fabs(u) >= 0.35)
                side = u < 0 ? -1 : 1;
        }
        if (side == 0)
            side = chooseStrokeSide(centre);
        const double target = centre + side * h;
        std::vector<EdgeConstraint>& list = vertical ? xCons : yCons;
        list.push_back(EdgeConstraint{&A, vertical, target, centre, side});
        list.push_back(EdgeConstraint{&B, vertical, target, centre, side});
    };
    for (std::size_t s = 0; s < subs.size(); ++s) {
        AlignSubpath& sub = subs[s];
        if (sub.nodes.size() < 2)
            continue;
        for (std::size_t i = 0; i < sub.segments.size(); ++i)
            if (!sub.segments[i].isCurve)
                addEdge(s, sub.nodes[i], sub.nodes[i + 1]);
        // The closing edge has no segment and is added by hand; if the path was already drawn back
        // to its start, its zero length makes addEdge pass over it. closeOpenSubpaths only adds
        // this constraint and does not close the written path.
        if (sub.closed || options.closeOpenSubpaths)
            addEdge(s, sub.nodes.back(), sub.nodes.front());
    }

    // Resolving and placing, one axis at a time.
    std::array<bool, 2> mapped{false, false};
    std::array<double, 2> mapLo{0, 0}, mapHi{0, 0}, mapNewLo{0, 0}, mapNewHi{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const bool isX = axis == 0;
        std::vector<EdgeConstraint>& cons = isX ? xCons : yCons;
        // Grouping below compares neighbours, so targets must ascend. The stable sort keeps equal
        // ones in path order, so sums are added up in a fixed order.
        std::stable_sort(cons.begin(), cons.end(),
                         [](const EdgeConstraint& a, const EdgeConstraint& b) { return a.target < b.target; });
        std::vector<double> shifts;
        for (std::size_t g = 0; g < cons.size();) {
            std::size_t e = g + 1;
            // Measured from neighbour to neighbour, so a chain may spread wider than the
            // tolerance: targets 0, 0.2 and 0.4 at a tolerance of 0.25 form one group with mean
            // 0.2, which snaps to 0 at scale 1.
            while (e < cons.size() && cons[e].target - cons[e - 1].target <= options.mergeTolerance)
                ++e;
            double sum = 0;
            for (std::size_t k = g; k < e; ++k)
                sum += cons[k].target;
            const double mean = sum / static_cast<double>(e - g);
            const double snapped = snap(mean);
            shifts.push_back(snapped - mean);
            for (std::size_t k = g; k < e; ++k) {
                // Goes back from the snapped stroke edge to the path's own line. With h = 0.5,
                // side +1 and a target of 2.7 snapped to 3, the vote is 2.5, so a line at 2.2
                // moves by 0.3.
                const double vote = snapped - cons[k].side * h;
                (isX ? cons[k].node->xVotes : cons[k].node->yVotes).Add(vote);
            }
            g = e;
        }
        auto coord = [isX](AlignNode& n) -> double& { return isX ? n.x : n.y; };
        auto aligned = [isX](AlignNode& n) -> double& { return isX ? n.alignedX : n.alignedY; };
        if (!shifts.empty()) {
            double shiftSum = 0;
            for (double s : shifts)
                shiftSum += s;
            // The mean over groups, not over constraints: a line shared by many edges weighs no
            // more than one with a single edge. Nodes without a vote, such as those between
            // curves, move by it to stay near their neighbours.
            const double meanShift = shiftSum / static_cast<double>(shifts.size());
            for (AlignSubpath& sub : subs) {
                for (AlignNode& n : sub.nodes) {
                    const AlignVotes& votes = isX ? n.xVotes : n.yVotes;
                    if (votes.count == 0)
                        aligned(n) = coord(n) + meanShift;
                    else
                        aligned(n) = votes.sum / static_cast<double>(votes.count);
                }
            }
            // Once any edge has constrained this axis, the bounding boxes are not used for it.
            continue;
        }
        // Reached only when the axis has no usable straight edge, as with a circle. boxEdges holds
        // the extent of the geometry and strokeEdges where its stroke ends: inside the box for a
        // hole, outside it otherwise.
        std::vector<double> boxEdges, strokeEdges;
        if (options.useBoundingBoxes) {
            for (std::size_t s = 0; s < subs.size(); ++s) {
                if (subs[s].nodes.empty())
                    continue;
                const Bounds& b = infos[s].bounds;
                const double lo = isX ? b.minX : b.minY;
                const double hi = isX ? b.maxX : b.maxY;
                boxEdges.push_back(lo);
                boxEdges.push_back(hi);
                if (infos[s].depth % 2 == 1 && h > 0) {
                    strokeEdges.push_back(lo + h);
                    strokeEdges.push_back(hi - h);
                } else {
                    strokeEdges.push_back(lo - h);
                    strokeEdges.push_back(hi + h);
                }
            }
        }
        bool didMap = false;
        if (boxEdges.size() >= 2 && strokeEdges.size() >= 2) {
            const double lo = *std::min_element(boxEdges.begin(), boxEdges.end());
            const double hi = *std::max_element(boxEdges.begin(), boxEdges.end());
            if (hi > lo) {
                const double sLo = *std::min_element(strokeEdges.begin(), strokeEdges.end());
                const double sHi = *std::max_element(strokeEdges.begin(), strokeEdges.end());
                // Each end moves by as much as its stroke edge needs to reach the grid. Extent 1.2
                // to 8.9 with h = 0.5 at scale 1 has stroke edges 0.7 and 9.4, which go to 1 and
                // 9, so the extent becomes 1.5 to 8.5.
                const double newLo = lo + (snap(sLo) - sLo);
                const double newHi = hi + (snap(sHi) - sHi);
                // A small shape can have both ends snapped to one place, as 1.2 and 1.4 without a
                // stroke both go to 1. Stretching would flatten it, so it is only shifted below.
                if (newHi > newLo) {
                    didMap = true;
                    mapped[axis] = true;
                    mapLo[axis] = lo;
                    mapHi[axis] = hi;
                    mapNewLo[axis] = newLo;
                    mapNewHi[axis] = newHi;
                    for (AlignSubpath& sub : subs)
                        for (AlignNode& n : sub.nodes)
                            aligned(n) = newLo + (coord(n) - lo) * (newHi - newLo) / (hi - lo);
                }
            }
        }
        // Moves everything by one amount, keeping the shape's size. With bounding boxes switched
        // off there are no edges to weigh and the shift stays 0.
        if (!didMap) {
            double shift = 0;
            if (!strokeEdges.empty()) {
                // Each candidate is weighed against every edge, and many
                // edges give the same candidate (subpaths on the same grid
                // offsets): a value is weighed once and its sum reused, so
                // the scan below decides exactly as before.
                std::unordered_map<std::uint64_t, double> weighed;
                // The total distance from the grid left over all stroke edges after shifting by s.
                auto cost = [&](double s) {
                    const auto [at, fresh] = weighed.try_emplace(std::bit_cast<std::uint64_t>(s), 0.0);
                    if (!fresh)
                        return at->second;
                    double c = 0;
                    for (double v : strokeEdges)
                        c += std::fabs((v + s) - snap(v + s));
                    at->second = c;
                    return c;
                };
                double best = snap(strokeEdges[0]) - strokeEdges[0];
                double bestCost = cost(best);
                for (std::size_t k = 1; k < strokeEdges.size(); ++k) {
                    const double candidate = snap(strokeEdges[k]) - strokeEdges[k];
                    const double c = cost(candidate);
                    // Costs within 1e-12 count as equal, and then the shorter move wins. Edges 1.2
                    // and 1.4 offer -0.2 and -0.4, each leaving about 0.2, so -0.2 is taken.
                    if (c < bestCost - 1e-12 ||
                        (std::fabs(c - bestCost) <= 1e-12 && std::fabs(candidate) < std::fabs(best))) {
                        best = candidate;
                        bestCost = c;
                    }
                }
                // Staying put is not among the candidates unless an edge is already on the grid,
                // so it is compared here, and wins only if it is clearly cheaper.
                shift = (bestCost - 1e-12 > cost(0.0)) ? 0.0 : best;
            }
            for (AlignSubpath& sub : subs)
                for (AlignNode& n : sub.nodes)
                    aligned(n) = coord(n) + shift;
        }
    }

    // Control points follow their end points.
    if (options.moveControlPoints) {
        // The same linear map the nodes of this axis went through, so a curve is stretched as a
        // whole. It may be called only for a mapped axis, where the old extent is known to be
        // above zero.
        auto mapAxis = [&](int axis, double v) {
            return mapNewLo[axis] + (v - mapLo[axis]) * (mapNewHi[axis] - mapNewLo[axis]) / (mapHi[axis] - mapLo[axis]);
        };
        for (AlignSubpath& sub : subs) {
            for (std::size_t i = 0; i < sub.segments.size(); ++i) {
                AlignSegment& s = sub.segments[i];
                if (!s.isCurve)
                    continue;
                const AlignNode& a = sub.nodes[i];
                const AlignNode& b = sub.nodes[i + 1];
                if (mapped[0]) {
                    s.c1x = mapAxis(0, s.c1x);
                    s.c2x = mapAxis(0, s.c2x);
                } else {
                    // Without a map each control point takes the move of the node it belongs to,
                    // the first that of the segment's start and the second that of its end, which
                    // keeps its offset from that node.
                    s.c1x += a.alignedX - a.x;
                    s.c2x += b.alignedX - b.x;
                }
                if (mapped[1]) {
                    s.c1y = mapAxis(1, s.c1y);
                    s.c2y = mapAxis(1, s.c2y);
                } else {
                    s.c1y += a.alignedY - a.y;
                    s.c2y += b.alignedY - b.y;
                }
            }
        }
    }

    // Writing.
    std::string& out = result.pathData;
    out.reserve(pathData.size() + pathData.size() / 2 + 16);
    const auto pair = [&out](double x, double y) {
        AppendAlignedNumber(out, x);
        out += ',';
        AppendAlignedNumber(out, y);
    };
    bool firstSubpath = true;
    // Only absolute M, L, C and Z are written: arcs, quadratics and shorthand commands have become
    // cubics or lines by now. A subpath closes with Z only if the input closed it.
    for (const AlignSubpath& sub : subs) {
        if (sub.nodes.empty())
            continue;
        if (!firstSubpath)
            out += ' ';
        firstSubpath = false;
        out += 'M';
        pair(sub.nodes[0].alignedX, sub.nodes[0].alignedY);
        for (std::size_t i = 0; i < sub.segments.size(); ++i) {
            const AlignSegment& s = sub.segments[i];
            const AlignNode& n = sub.nodes[i + 1];
            if (s.isCurve) {
                out += " C";
                pair(s.c1x, s.c1y);
                out += ' ';
                pair(s.c2x, s.c2y);
                out += ' ';
            } else {
                out += " L";
            }
            pair(n.alignedX, n.alignedY);
        }
        if (sub.closed)
            out += " Z";
    }
    return result;
}

}  // namespace sw
