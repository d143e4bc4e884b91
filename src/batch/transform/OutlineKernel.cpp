/*
 * Walks renderer paths one command at a time and turns them into path text, sweep-line paths,
 * figures about their size, or filtered and dashed copies. For dashing, lines and cubics become
 * Piece values in double precision; a PieceMeasure turns a distance along a piece into a curve
 * parameter, and Between cuts out the part between two parameters. DashPaintPath counts the
 * pattern's transitions on a flattened copy first, then cuts the real pieces, then joins the dash
 * across a closed start, and divides by the scale last. No state outlives a call, and going over a
 * limit throws std::runtime_error.
 */
#include "batch/transform/OutlineKernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "batch/transform/PaintSource.h"
#include "common/text/TextNote.h"
#include "geometry/livarot/Path.h"
#include "geometry/operations/PaintBounds.h"
#include "graphics/Path.h"

namespace sw {

namespace {

using wxlunasvg::Point;
using wxlunasvg::SegmentKind;

std::string PointText(const Point& p) { return FormatSvgCoordinate(p.x) + "," + FormatSvgCoordinate(p.y); }

// The first operand is widened so that the difference is taken in double and two large float
// coordinates of opposite sign do not overflow.
double Distance(const Point& a, const Point& b)
{
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// A move or line uses points[0] alone, a cubic uses all three with its end point last, and a close
// uses none.
struct Command {
    SegmentKind kind;
    Point points[3];
};

// The commands of one path split at its moves.
std::vector<std::vector<Command>> SplitSubpaths(const wxlunasvg::Path& path)
{
    std::vector<std::vector<Command>> subpaths;
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        Command command{};
        command.kind = it.currentSegment(command.points);
        // A path that does not begin with a move still gets a first group, so back() is valid.
        // Commands after a close stay in the same group until the next move.
        if (command.kind == SegmentKind::MoveTo || subpaths.empty())
            subpaths.emplace_back();
        subpaths.back().push_back(command);
    }
    return subpaths;
}

void Append(wxlunasvg::Path& out, const Command& c)
{
    switch (c.kind) {
    case SegmentKind::MoveTo: out.moveTo(c.points[0].x, c.points[0].y); break;
    case SegmentKind::LineTo: out.lineTo(c.points[0].x, c.points[0].y); break;
    case SegmentKind::CubicTo:
        out.cubicTo(c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y, c.points[2].x, c.points[2].y);
        break;
    case SegmentKind::Close: out.close(); break;
    }
}

// The dash state at a point of the pattern.
struct DashState {
    // Counts the dashes passed and is not wrapped itself; each read of the dash list takes it
    // modulo the list's size.
    std::size_t index = 0;
    bool on = true;
    double left = 0;  // of the current dash
};

[[noreturn]] void ThrowDashed() { throw std::runtime_error(SW_TEXT("Dashed geometry cannot be represented safely.")); }

// A line or cubic in double precision, measured and cut along its length.
// A dash is cut on the curve itself, not on a flattened copy of it: a dash
// made of chords ends square to its last chord, and a wide butt end then
// stands visibly off the curve's normal.
struct Piece {
    bool cubic = false;
    // A line fills only entries 0 and 3, a cubic also its control points in 1 and 2, so the ends
    // are found at the same places for both.
    double x[4] = {}, y[4] = {};

    void At(double t, double& px, double& py) const
    {
        if (!cubic) {
            px = x[0] + (x[3] - x[0]) * t;
            py = y[0] + (y[3] - y[0]) * t;
            return;
        }
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        px = a * x[0] + b * x[1] + c * x[2] + d * x[3];
        py = a * y[0] + b * y[1] + c * y[2] + d * y[3];
    }
    // The length of the cubic's derivative at t. It means nothing for a line, whose entries 1 and
    // 2 stay zero, so PieceMeasure handles lines before it gets here.
    double Speed(double t) const
    {
        const double u = 1 - t;
        const double dx = 3 * (u * u * (x[1] - x[0]) + 2 * u * t * (x[2] - x[1]) + t * t * (x[3] - x[2]));
        const double dy = 3 * (u * u * (y[1] - y[0]) + 2 * u * t * (y[2] - y[1]) + t * t * (y[3] - y[2]));
        return std::hypot(dx, dy);
    }
    // Five-point Gauss-Legendre over [a, b].
    double Length(double a, double b) const
    {
        static constexpr double kNode[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                            0.9061798459386640};
        static constexpr double kWeight[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                              0.2369268850561891, 0.2369268850561891};
        // The nodes are given for the interval from -1 to 1; half and mid carry them over to [a,
        // b], and the sum is scaled by half for the same reason.
        const double half = (b - a) / 2, mid = (a + b) / 2;
        double sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += kWeight[i] * Speed(mid + half * kNode[i]);
        return sum * half;
    }
    // The part between parameters t0 <= t1, its ends exactly on the curve.
    Piece Between(double t0, double t1) const
    {
        // A cubic end that is not cut (t0 of 0 or t1 of 1) keeps its copied coordinates bit for
        // bit. DashPaintPath compares such ends with the subpath's start for exact equality.
        Piece out = *this;
        if (!cubic) {
            At(t0, out.x[0], out.y[0]);
            At(t1, out.x[3], out.y[3]);
            return out;
        }
        // Keep [0, t1], then the share of it from t0.
        if (t1 < 1) {
            const double t = t1;
            const double ax = x[0] + (x[1] - x[0]) * t, ay = y[0] + (y[1] - y[0]) * t;
            const double bx = x[1] + (x[2] - x[1]) * t, by = y[1] + (y[2] - y[1]) * t;
            const double cx = x[2] + (x[3] - x[2]) * t, cy = y[2] + (y[3] - y[2]) * t;
            const double abx = ax + (bx - ax) * t, aby = ay + (by - ay) * t;
            const double bcx = bx + (cx - bx) * t, bcy = by + (cy - by) * t;
            out.x[1] = ax, out.y[1] = ay, out.x[2] = abx, out.y[2] = aby;
            out.x[3] = abx + (bcx - abx) * t, out.y[3] = aby + (bcy - aby) * t;
        }
        if (t0 > 0 && t1 > 0) {
            // `out` now runs only from 0 to t1, so t0 has to be expressed as a share of that part:
            // cutting 0.25 to 0.5 splits the left half at 0.5. The test above keeps t1 of zero out
            // of the division.
            const double t = t0 / t1;
            const Piece left = out;
            const double ax = left.x[0] + (left.x[1] - left.x[0]) * t, ay = left.y[0] + (left.y[1] - left.y[0]) * t;
            const double bx = left.x[1] + (left.x[2] - left.x[1]) * t, by = left.y[1] + (left.y[2] - left.y[1]) * t;
            const double cx = left.x[2] + (left.x[3] - left.x[2]) * t, cy = left.y[2] + (left.y[3] - left.y[2]) * t;
            const double abx = ax + (bx - ax) * t, aby = ay + (by - ay) * t;
            const double bcx = bx + (cx - bx) * t, bcy = by + (cy - by) * t;
            out.x[0] = abx + (bcx - abx) * t, out.y[0] = aby + (bcy - aby) * t;
            out.x[1] = bcx, out.y[1] = bcy, out.x[2] = cx, out.y[2] = cy;
        }
        return out;
    }
};

// A piece's length table, so that a length along it gives its parameter.
class PieceMeasure {
public:
    // A line's length is known directly and its table stays unused. For a cubic, m_lengths[i]
    // holds the length from the start to parameter i/16, summed interval by interval, so the
    // entries never decrease.
    explicit PieceMeasure(const Piece& piece) : m_piece(piece)
    {
        if (!piece.cubic) {
            m_total = std::hypot(piece.x[3] - piece.x[0], piece.y[3] - piece.y[0]);
            return;
        }
        m_lengths[0] = 0;
        for (int i = 0; i < kIntervals; ++i)
            m_lengths[i + 1] = m_lengths[i] + piece.Length(double(i) / kIntervals, double(i + 1) / kIntervals);
        m_total = m_lengths[kIntervals];
    }
    double Total() const { return m_total; }
    // Picks the table interval that holds the length, estimates the parameter by linear
    // interpolation and refines it with at most four Newton steps. A line needs only the ratio:
    // length 2.5 of 10 gives 0.25.
    double ParameterAt(double length) const
    {
        // The negated comparisons also catch NaN: a NaN length gives 0, and a NaN total gives 1
        // for a positive length.
        if (!(length > 0))
            return 0;
        if (!(length < m_total))
            return 1;
        if (!m_piece.cubic)
            return length / m_total;
        // Stops at the first interval whose end reaches the length; the bound keeps i at 15 or
        // less, so i + 1 stays inside the table.
        int i = 0;
        while (i + 1 < kIntervals && m_lengths[i + 1] < length)
            ++i;
        const double t0 = double(i) / kIntervals, t1 = double(i + 1) / kIntervals;
        // An interval without length would divide by zero, so its start is taken instead.
        const double share = m_lengths[i + 1] > m_lengths[i] ? (length - m_lengths[i]) / (m_lengths[i + 1] - m_lengths[i]) : 0;
        double t = t0 + (t1 - t0) * share;
        for (int step = 0; step < 4; ++step) {
            const double speed = m_piece.Speed(t);
            // Where the curve nearly stands still, as at an end that coincides with its control
            // point, the division below would throw the estimate far off, so the current one is
            // kept.
            if (!(speed > 1e-12))
                break;
            // The error is the length up to t minus the wanted length, and speed is the derivative
            // of that length. Clamping holds t in the interval found, so a step that overshoots
            // cannot leave it.
            t = std::clamp(t - (m_lengths[i] + m_piece.Length(t0, t) - length) / speed, t0, t1);
        }
        return t;
    }

private:
    static constexpr int kIntervals = 16;
    Piece m_piece;
    double m_lengths[kIntervals + 1] = {};
    double m_total = 0;
};

}  // namespace

std::string ParsePaintPath(const wxlunasvg::Path* path)
{
    std::string data;
    if (!path || path->isNull())
        return data;
    int count = 0;
    for (wxlunasvg::PathIterator it(*path); !it.isDone(); it.next()) {
        // The 20,000th command still passes and the next one throws, which bounds the text built
        // here.
        if (++count > kMaxPaintPathCommands)
            throw std::runtime_error(SW_TEXT("Path exceeds the 20,000-command paint-operation limit."));
        Point p[3];
        switch (it.currentSegment(p)) {
        case SegmentKind::MoveTo: data += "M" + PointText(p[0]); break;
        case SegmentKind::LineTo: data += "L" + PointText(p[0]); break;
        case SegmentKind::CubicTo: data += "C" + PointText(p[0]) + " " + PointText(p[1]) + " " + PointText(p[2]); break;
        case SegmentKind::Close: data += "Z"; break;
        }
    }
    return data;
}

// Rebuilds the path with each cubic given by its end point and the derivatives at its two ends.
// From 0,0 with controls 1,0 and 2,0 and end 3,0, both tangents are 3,0. A null path gives an
// empty result, not a null pointer.
std::unique_ptr<livarot::Path> BuildOutlinePath(const wxlunasvg::Path& path)
{
    auto out = std::make_unique<livarot::Path>();
    if (path.isNull())
        return out;
    int count = 0;
    Point current, start;
    // Each point passes this test before it is used, so a coordinate that fails it throws instead
    // of entering the sweep-line path.
    const auto check = [](const Point& p) {
        if (!IsRendererFinite(p.x) || !IsRendererFinite(p.y))
            throw std::runtime_error(SW_TEXT("Nonfinite geometry."));
        return livarot::Point{p.x, p.y};
    };
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        if (++count > kMaxPaintPathCommands)
            throw std::runtime_error(SW_TEXT("Path complexity exceeds the outlining limit."));
        Point p[3];
        switch (it.currentSegment(p)) {
        case SegmentKind::MoveTo:
            out->MoveTo(check(p[0]));
            current = start = p[0];
            break;
        case SegmentKind::LineTo:
            out->LineTo(check(p[0]));
            current = p[0];
            break;
        case SegmentKind::CubicTo: {
            // The control points are checked for the exception only; the tangents below are
            // computed from the float points, widened to double.
            check(p[0]);
            check(p[1]);
            const livarot::Point end = check(p[2]);
            const livarot::Point startTangent{3.0 * (static_cast<double>(p[0].x) - current.x),
                                              3.0 * (static_cast<double>(p[0].y) - current.y)};
            const livarot::Point endTangent{3.0 * (static_cast<double>(p[2].x) - p[1].x),
                                            3.0 * (static_cast<double>(p[2].y) - p[1].y)};
            out->CubicTo(end, startTangent, endTangent);
            current = p[2];
            break;
        }
        case SegmentKind::Close:
            out->Close();
            // After a close the pen is back at the subpath's start, and the start tangent of a
            // following cubic is measured from there.
            current = start;
            break;
        }
    }
    return out;
}

// Adds up the lines through all control points, which is never shorter than the curve itself, and
// counts closing lines but not moves. M0,0L3,0L3,4Z gives 3 + 4 + 5 = 12, with four commands, one
// subpath and a largest coordinate of 4.
PaintPathStatistics MeasurePaintPath(const wxlunasvg::Path& path)
{
    PaintPathStatistics stats;
    if (path.isNull())
        return stats;
    Point current, start;
    const auto reach = [&](const Point& p) {
        stats.controlPolygonLength += Distance(current, p);
        // fmax takes the other operand when one is NaN, so a NaN coordinate does not replace the
        // largest value found so far.
        stats.largestCoordinate = std::fmax(stats.largestCoordinate, std::fmax(std::fabs(p.x), std::fabs(p.y)));
        current = p;
    };
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        Point p[3];
        ++stats.commands;
        switch (it.currentSegment(p)) {
        case SegmentKind::MoveTo:
            ++stats.subpaths;
            current = start = p[0];
            stats.largestCoordinate = std::fmax(stats.largestCoordinate, std::fmax(std::fabs(p[0].x), std::fabs(p[0].y)));
            break;
        case SegmentKind::LineTo: reach(p[0]); break;
        case SegmentKind::CubicTo:
            ++stats.cubics;
            reach(p[0]);
            reach(p[1]);
            reach(p[2]);
            break;
        case SegmentKind::Close:
            stats.controlPolygonLength += Distance(current, start);
            current = start;
            break;
        }
    }
    return stats;
}

void SeparateZeroLengthSubpaths(const wxlunasvg::Path& path, std::vector<wxlunasvg::Point>& zeroLengthPoints,
                                wxlunasvg::Path& remaining)
{
    // Emptied before `path` is read, so the two must be different objects. The list of points, in
    // contrast, is added to and keeps what it held.
    remaining = wxlunasvg::Path();
    if (path.isNull())
        return;
    for (const std::vector<Command>& subpath : SplitSubpaths(path)) {
        const Point start = subpath.front().points[0];
        // `stays` is cleared by the first point that differs from the start, compared exactly. A
        // move alone, or a move and a close, leaves `draws` false and is copied to `remaining`.
        bool draws = false, stays = true;
        for (const Command& c : subpath) {
            if (c.kind != SegmentKind::LineTo && c.kind != SegmentKind::CubicTo)
                continue;
            draws = true;
            const int n = c.kind == SegmentKind::CubicTo ? 3 : 1;
            for (int i = 0; i < n; ++i)
                stays = stays && c.points[i].x == start.x && c.points[i].y == start.y;
        }
        // A group without a leading move has no known start, since its first point is already
        // where a line or cubic leads, so it is kept. M5,5L5,5Z is listed as 5,5 and dropped.
        if (draws && stays && subpath.front().kind == SegmentKind::MoveTo) {
            zeroLengthPoints.push_back(start);
            continue;
        }
        for (const Command& c : subpath)
            Append(remaining, c);
    }
}

wxlunasvg::Path DashPaintPath(const wxlunasvg::Path& path, float phase, const std::vector<float>& dashes,
                              double scale)
{
    wxlunasvg::Path result;
    if (path.isNull() || dashes.empty())
        return result;
    float patternLength = 0.f;
    for (const float d : dashes)
        patternLength += d;
    // The negation refuses NaN as well as zero. The loops below rely on a positive sum: with a
    // pattern of no length they would step through dashes without ever advancing.
    if (!(patternLength > 0.f) || !std::isfinite(patternLength))
        ThrowDashed();
    // fmod keeps the sign of the phase, so a negative result is moved up by one pattern: phase -3
    // with a pattern of 10 starts at 7.
    float offset = std::fmod(phase, patternLength);
    if (offset < 0.f)
        offset += patternLength;

    // Worked out once; each subpath starts from a copy of it, which is what restarts the pattern.
    DashState initial;
    {
        float rest = offset;
        // With dashes 4 and 2 and offset 5, the dash of 4 is passed, rest becomes 1, and the start
        // lies in the gap with 1 left. At offset 0 nothing is passed, so a first dash of no length
        // survives and draws its dot.
        while (rest > 0.f && rest >= dashes[initial.index % dashes.size()]) {
            rest -= dashes[initial.index % dashes.size()];
            ++initial.index;
            initial.on = !initial.on;
        }
        initial.left = static_cast<double>(dashes[initial.index % dashes.size()]) - rest;
    }

    // Subpaths as plain element-model paths, a line or curve after a close
    // starting again at the closed subpath's start; a close's line is kept
    // as a piece of its own.
    struct Subpath {
        // Used only to count transitions on a flattened copy; the dashes themselves are cut from
        // `pieces`.
        swgfx::Path geometry;
        std::vector<Piece> pieces;
        Point start;
        bool closed = false;
        bool hasElements = false;
    };
    std::vector<Subpath> subpaths;
    Point current;
    const auto line = [](const Point& a, const Point& b) {
        Piece piece;
        piece.x[0] = a.x, piece.y[0] = a.y, piece.x[3] = b.x, piece.y[3] = b.y;
        return piece;
    };
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        Point p[3];
        const SegmentKind kind = it.currentSegment(p);
        if (kind == SegmentKind::MoveTo) {
            subpaths.emplace_back();
            subpaths.back().start = current = p[0];
            subpaths.back().geometry.moveTo(p[0].x, p[0].y);
            continue;
        }
        // Drawing after a close opens a new subpath at the old start, or at the default point when
        // no move came first. A second close stays with the closed subpath and adds a line of no
        // length, which the dashing skips.
        if (subpaths.empty() || (subpaths.back().closed && kind != SegmentKind::Close)) {
            const Point start = subpaths.empty() ? Point() : subpaths.back().start;
            subpaths.emplace_back();
            subpaths.back().start = current = start;
            subpaths.back().geometry.moveTo(start.x, start.y);
        }
        Subpath& s = subpaths.back();
        if (kind == SegmentKind::Close) {
            // A close straight after a move has nothing to close and is ignored.
            if (s.hasElements) {
                s.geometry.close();
                s.closed = true;
                s.pieces.push_back(line(current, s.start));
                current = s.start;
            }
            continue;
        }
        s.hasElements = true;
        if (kind == SegmentKind::LineTo) {
            s.geometry.lineTo(p[0].x, p[0].y);
            s.pieces.push_back(line(current, p[0]));
            current = p[0];
        } else {
            s.geometry.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            // The line helper fills the two ends; the control points follow.
            Piece piece = line(current, p[2]);
            piece.cubic = true;
            piece.x[1] = p[0].x, piece.y[1] = p[0].y, piece.x[2] = p[1].x, piece.y[2] = p[1].y;
            s.pieces.push_back(piece);
            current = p[2];
        }
    }

    std::size_t totalPoints = 0;
    for (const Subpath& s : subpaths) {
        // Count the pattern's transitions first, so that a pattern far too
        // fine for the subpath is refused before any dash exists.
        {
            DashState counted = initial;
            int transitions = 0;
            // The flattened copy is a counted object; the deleter gives back the reference held
            // here on every way out, the throw below included.
            std::unique_ptr<swgfx::Path, void (*)(swgfx::Path*)> flat(s.geometry.cloneFlattened(),
                                                                      [](swgfx::Path* p) { p->release(); });
            const auto commands = flat->commands();
            const auto points = flat->points();
            std::size_t at = 0;
            swgfx::Point previous{};
            for (const swgfx::PathCommand command : commands) {
                const swgfx::Point point = points[at];
                at += static_cast<std::size_t>(swgfx::pointsOf(command));
                if (command != swgfx::PathCommand::MoveTo) {
                    double rest = std::hypot(static_cast<double>(point.x) - previous.x,
                                             static_cast<double>(point.y) - previous.y);
                    // The comparison is strict, as in the cutting loop further down, so a dash
                    // that ends exactly at the subpath's end causes no transition there.
                    while (rest > counted.left) {
                        rest -= counted.left;
                        ++counted.index;
                        counted.on = !counted.on;
                        counted.left = dashes[counted.index % dashes.size()];
                        if (++transitions > kMaxDashTransitions)
                            throw std::runtime_error(SW_TEXT("Dash seam complexity exceeds the paint-operation limit."));
                    }
                    counted.left -= rest;
                }
                previous = point;
            }
        }

        // Each dash is its start and the parts of lines and curves it covers;
        // a dash of no length keeps one line back to its start.
        struct Dash {
            double x = 0, y = 0;
            std::vector<Piece> pieces;
            bool empty = false;
        };
        std::vector<Dash> drawn;
        DashState state = initial;
        int transitions = 0;
        const auto begin = [&](double x, double y) {
            drawn.emplace_back();
            drawn.back().x = x;
            drawn.back().y = y;
        };
        // Ends the current dash. One that covers nothing gets a line from its start to itself, so
        // that a cap can still be drawn there, and is marked so that the join below leaves it
        // alone.
        const auto finish = [&]() {
            Dash& dash = drawn.back();
            if (dash.pieces.empty()) {
                Piece dot;
                dot.x[0] = dot.x[3] = dash.x;
                dot.y[0] = dot.y[3] = dash.y;
                dash.pieces.push_back(dot);
                dash.empty = true;
            }
        };
        // The first dash begins at the subpath's start before any piece is looked at; later ones
        // begin where a gap ends.
        if (state.on)
            begin(s.start.x, s.start.y);
        for (const Piece& piece : s.pieces) {
            const PieceMeasure measure(piece);
            const double length = measure.Total();
            if (!std::isfinite(length))
                ThrowDashed();
            // A piece without length has no direction to offer a dash, so it is passed over and
            // the pattern does not move.
            if (!(length > 0))
                continue;
            double pos = 0, from = 0;
            // A line of 10 with dashes 4 and 2 is cut at 4 and at 6. The next dash has 4 left,
            // which is not less than the remaining 4, so the loop ends and the rest is added
            // below: the dashes are 0 to 4 and 6 to 10.
            while (length - pos > state.left) {
                pos += state.left;
                const double to = measure.ParameterAt(pos);
                if (state.on) {
                    if (to > from)
                        drawn.back().pieces.push_back(piece.Between(from, to));
                    finish();
                }
                from = to;
                ++state.index;
                state.on = !state.on;
                state.left = dashes[state.index % dashes.size()];
                // Counted again because the flattened copy's chords can be shorter than the curves
                // cut here.
                if (++transitions > kMaxDashTransitions)
                    throw std::runtime_error(SW_TEXT("Dash seam complexity exceeds the paint-operation limit."));
                if (state.on) {
                    double x = 0, y = 0;
                    piece.At(to, x, y);
                    begin(x, y);
                }
            }
            // What is left of the dash or gap carries over to the next piece, so the pattern runs
            // on around corners.
            state.left -= length - pos;
            // A piece no dash boundary has cut is added unchanged. If the last cut fell on
            // parameter 1, nothing of the piece remains.
            if (state.on && from < 1)
                drawn.back().pieces.push_back(from > 0 ? piece.Between(from, 1) : piece);
        }
        // A dash begun at the very end draws nothing.
        if (!drawn.empty() && drawn.back().pieces.empty())
            drawn.pop_back();

        bool closeSingle = false;
        const auto endsAtStart = [&](const Dash& dash) {
            const Piece& last = dash.pieces.back();
            return last.x[3] == s.start.x && last.y[3] == s.start.y;
        };
        // Joining needs the pattern to be on at both ends of a closed subpath, and both dashes to
        // have length and to meet exactly at the start. Otherwise the two stay separate dashes.
        if (s.closed && initial.on && state.on && !drawn.empty() && !drawn.front().empty && !drawn.back().empty &&
            drawn.front().x == s.start.x && drawn.front().y == s.start.y && endsAtStart(drawn.back())) {
            if (drawn.size() == 1) {
                // The close draws the last line back to the start.
                if (drawn.front().pieces.size() > 1 && !drawn.front().pieces.back().cubic)
                    drawn.front().pieces.pop_back();
                // One dash covers the whole outline, so it is written as a closed subpath and its
                // start gets a join instead of two caps.
                closeSingle = true;
            } else {
                // The last dash comes first because it leads into the start. On a square of side
                // 10 with dashes 8 and 4, the dashes 36 to 40 and 0 to 8 become one of length 12,
                // and four dashes become three.
                Dash joined = std::move(drawn.back());
                joined.pieces.insert(joined.pieces.end(), drawn.front().pieces.begin(), drawn.front().pieces.end());
                drawn.front() = std::move(joined);
                drawn.pop_back();
            }
        }
        std::size_t subpathPoints = 0;
        // One point of the result, back at the caller's scale.
        const auto unscaled = [&](double x, double y) {
            const double ox = x / scale, oy = y / scale;
            // Coordinates are tested before and after the division. The two counters grow here as
            // a side effect, so each point written must pass through this function exactly once.
            if (!IsRendererFinite(x) || !IsRendererFinite(y) || !IsRendererFinite(ox) || !IsRendererFinite(oy) ||
                ++subpathPoints > kMaxDashedPoints || ++totalPoints > kMaxDashedPoints)
                ThrowDashed();
            return Point(static_cast<float>(ox), static_cast<float>(oy));
        };
        for (const Dash& dash : drawn) {
            const Point start = unscaled(dash.x, dash.y);
            result.moveTo(start.x, start.y);
            for (const Piece& piece : dash.pieces) {
                if (piece.cubic) {
                    const Point c1 = unscaled(piece.x[1], piece.y[1]), c2 = unscaled(piece.x[2], piece.y[2]),
                                end = unscaled(piece.x[3], piece.y[3]);
                    result.cubicTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
                } else {
                    const Point end = unscaled(piece.x[3], piece.y[3]);
                    result.lineTo(end.x, end.y);
                }
            }
            if (closeSingle)
                result.close();
        }
    }
    return result;
}

void CheckRoundSubdivisionBudget(const livarot::Path& path, double tolerance)
{
    // Added up as a double, so even large arc counts cannot overflow, and compared after each
    // command so that the walk stops early. 78 cubics cost 19,968 and pass; a 79th makes 20,224
    // and is refused.
    double work = 0;
    for (const auto& command : path.commands) {
        if (command->Kind() == livarot::kDescrCubicTo) {
            work += 256;
        } else if (command->Kind() == livarot::kDescrArcTo) {
            const auto* arc = static_cast<const livarot::PathDescrArcTo*>(command.get());
            // The larger radius needs more chords for the same tolerance, so it stands for the
            // whole ellipse.
            const double r = std::fmax(arc->rx, arc->ry);
            if (!IsRendererFinite(r) || !(r > 1e-4) || !(tolerance > 1e-8))
                throw std::runtime_error(SW_TEXT("Round stroke is below the outline kernel's supported precision."));
            // The angle one chord may span while it stays within the tolerance of the circle.
            // Radius 10 and tolerance 0.1 give about 0.283, so 23 chords and 24 units. The clamp
            // keeps acos in its domain when the tolerance exceeds twice the radius.
            const double theta = 2.0 * std::acos(std::fmax(1.0 - tolerance / r, -1.0));
            // For a tolerance tiny against the radius, 1 - tolerance / r rounds to 1 and the angle
            // to zero, which would make the division below infinite.
            if (!std::isfinite(theta) || !(theta > 0))
                throw std::runtime_error(SW_TEXT("Round stroke exceeds the outline subdivision range."));
            // Counts a full turn whatever part of it the arc covers, so the estimate errs on the
            // high side.
            work += std::ceil(2.0 * std::numbers::pi / theta) + 1;
        } else {
            work += 1;
        }
        if (work > kMaxRoundSubdivisionWork)
            throw std::runtime_error(SW_TEXT("Stroke outline exceeds the bounded subdivision work budget."));
    }
}

}  // namespace sw
