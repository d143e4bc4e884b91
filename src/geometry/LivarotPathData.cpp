/*
 * Turns SVG path text into livarot curve paths and writes livarot and swgfx paths back as text.
 * Reading is one loop: it takes a command letter, or repeats the last one, reads the operands and
 * emits an absolute segment, while the current point, the subpath start and the last control
 * points carry over from round to round. Arcs are split into cubics on the way. The curve path
 * takes a cubic as its end point and the tangents at both ends, so control points are turned into
 * tangents before they are handed over. The running points stay in double and only what is handed
 * over is rounded, so rounding does not build up along relative commands.
 */
#include "geometry/LivarotPathData.h"

#include "common/settings/Settings.h"
#include "common/text/PathDataLexer.h"
#include "geometry/livarot/Path.h"
#include "graphics/Arc.h"
#include "graphics/Path.h"
#include "svg/writer/ValueText.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace sw {

namespace {

using livarot::Point;

// Every point handed to the path passes through single precision, so that
// the result matches what the element model would draw.
Point ToFloat(Point p)
{
    return Point{static_cast<double>(static_cast<float>(p.x)), static_cast<double>(static_cast<float>(p.y))};
}

// The default is the message for 'a', the one letter with operands that has no case of its own.
const char* ErrorFor(char letter)
{
    switch (letter) {
    case 'M':
        return "bad M coords";
    case 'm':
        return "bad m coords";
    case 'L':
        return "bad L coords";
    case 'l':
        return "bad l coords";
    case 'H':
        return "bad H coord";
    case 'h':
        return "bad h coord";
    case 'V':
        return "bad V coord";
    case 'v':
        return "bad v coord";
    case 'C':
        return "bad C coords";
    case 'c':
        return "bad c coords";
    case 'S':
        return "bad S coords";
    case 's':
        return "bad s coords";
    case 'Q':
        return "bad Q coords";
    case 'q':
        return "bad q coords";
    case 'T':
        return "bad T coords";
    case 't':
        return "bad t coords";
    case 'A':
        return "bad A params";
    default:
        return "bad a params";
    }
}

}  // namespace

void AppendSvgArc(livarot::Path& path, double x0, double y0, double x, double y, double rx, double ry, double angle,
                  bool largeArc, bool sweep, double& lastControlX, double& lastControlY)
{
    // Coinciding ends leave no ellipse to choose, since endless many pass through one point, and a
    // zero radius means a straight line by the SVG rules. A line is added in both cases, of zero
    // length in the first.
    if ((std::fabs(x - x0) < 1e-15 && std::fabs(y - y0) < 1e-15) || rx == 0 || ry == 0) {
        path.LineTo(ToFloat(Point{x, y}));
        lastControlX = x;
        lastControlY = y;
        return;
    }
    // The angle comes in degrees, as in path data; the factor is pi / 180.
    const swgfx::ArcCentre arc =
        swgfx::arcEndpointToCentre(x0, y0, x, y, rx, ry, angle * 0.017453292519943295, largeArc, sweep);
    const double c = arc.cosPhi, s = arc.sinPhi, cx = arc.cx, cy = arc.cy;
    const double theta1 = arc.theta1, delta = arc.dtheta;
    // A radius so small that its square underflows scales up to infinity,
    // and the centre comes out not a number: such an arc is its chord.
    if (!std::isfinite(theta1) || !std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !std::isfinite(arc.rx) || !std::isfinite(arc.ry)) {
        path.LineTo(ToFloat(Point{x, y}));
        lastControlX = x;
        lastControlY = y;
        return;
    }
    // Radii too short to reach both ends are enlarged by the conversion, so the curves must use
    // the returned ones.
    rx = arc.rx;
    ry = arc.ry;
    // A cubic follows an elliptical arc closely only up to about a quarter turn. A sweep of 200
    // degrees gives ceil(2.22) = 3 pieces of 66.7 degrees each. The lower bound of 1 keeps the
    // division below defined for a sweep of 0.
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2))));
    const double step = delta / n;
    // Length of the control arms on the unit circle, 0.5523 for a quarter turn. It takes the sign
    // of the sweep, so the arms point along the direction of travel either way round.
    const double h = 4.0 / 3.0 * std::tan(step / 4);
    // From the ellipse's own axes to the path's coordinates: turn by the tilt, then shift to the
    // centre.
    auto map = [&](double px, double py) { return Point{c * px - s * py + cx, s * px + c * py + cy}; };
    Point start{x0, y0};
    Point c2{x, y};
    for (int k = 0; k < n; ++k) {
        const double a = theta1 + k * step;
        const double b = a + step;
        const Point c1 = map(rx * std::cos(a) - h * rx * std::sin(a), ry * std::sin(a) + h * ry * std::cos(a));
        c2 = map(rx * std::cos(b) + h * rx * std::sin(b), ry * std::sin(b) - h * ry * std::cos(b));
        const Point end = map(rx * std::cos(b), ry * std::sin(b));
        path.CubicTo(ToFloat(end), ToFloat(3.0 * (c1 - start)), ToFloat(3.0 * (end - c2)));
        start = end;
    }
    lastControlX = c2.x;
    lastControlY = c2.y;
}

bool ReadSvgPathData(livarot::Path* path, const char* data, PathDataError* error)
{
    // Always returns false, so that an error can be reported and returned in one statement; the
    // caller may pass no error object.
    auto fail = [error](std::int64_t position, const char* message) {
        if (error) {
            error->position = position;
            error->message = message;
        }
        return false;
    };
    if (!path || !data)
        return fail(0, "null Path or data");

    sw::PathDataLexer lex(std::string_view(data, std::strlen(data)), sw::PathSyntax::Lenient);
    auto here = [&lex] { return static_cast<std::int64_t>(lex.Position()); };
    // P is the current point and S the start of the subpath. K is the last cubic control point and
    // R the last quadratic one, kept for the reflection in S and T.
    Point P{0, 0}, S{0, 0}, K{0, 0}, R{0, 0};
    // The last letter written in the text. An operand group without a letter leaves it alone.
    char previousExplicit = 0;
    // The command for an operand group without a letter. It is 0 before the first command and
    // after a close, so "Z 5 5" is an error.
    char repeat = 0;

    for (;;) {
        lex.SkipSeparators();
        if (lex.AtEnd())
            return true;
        char command;
        bool isExplicit = false;
        if (lex.ReadCommand(command)) {
            isExplicit = true;
        } else if (repeat) {
            command = repeat;
        } else {
            return fail(here(), "expected path command");
        }
        const char upper = (command >= 'a' && command <= 'z') ? static_cast<char>(command - 'a' + 'A') : command;
        const bool relative = command != upper;
        // The arc needs the most: two radii, the rotation, two flags and the end point.
        double v[7] = {};
        const int count = sw::PathOperandCount(upper);
        for (int i = 0; i < count; ++i) {
            lex.SkipSeparators();
            if (lex.AtEnd())
                return fail(here(), ErrorFor(command));
            const bool isFlag = upper == 'A' && (i == 3 || i == 4);
            // A flag is one character in the path grammar: "01" is two flags.
            bool set = false;
            if (isFlag && lex.ReadFlag(set)) {
                v[i] = set ? 1.0 : 0.0;
                continue;
            }
            // Taken before the number is read, so that an error points at its first character.
            const std::int64_t at = here();
            const std::string_view text = lex.ReadNumber();
            const swsvg::LeadingNumber n = swsvg::ReadLeadingNumber(text);
            if (text.empty() || n.length != text.size() || n.outOfRange)
                return fail(at, ErrorFor(command));
            // Coordinates must be finite; other flag values count as set.
            if (!isFlag && !std::isfinite(n.value))
                return fail(at, ErrorFor(command));
            v[i] = n.value;
        }
        // Relative control points are measured from the segment's start, not from each other, so P
        // may change only after all of them are worked out.
        auto endPoint = [&](double x, double y) { return relative ? Point{x + P.x, y + P.y} : Point{x, y}; };
        auto reflects = [&](char a, char b) {
            return previousExplicit == a || previousExplicit == b ||
                   previousExplicit == static_cast<char>(a - 'A' + 'a') ||
                   previousExplicit == static_cast<char>(b - 'A' + 'a');
        };
        // A drawing command right after a close starts a new subpath at the
        // closed one's start; the curve path would otherwise take its end
        // point for a move and drop the segment.
        if (previousExplicit != 0 && (previousExplicit == 'Z' || previousExplicit == 'z') && upper != 'M' &&
            upper != 'Z')
            path->MoveTo(ToFloat(S));
        switch (upper) {
        case 'M': {
            const Point E = endPoint(v[0], v[1]);
            path->MoveTo(ToFloat(E));
            P = S = K = R = E;
            // Further pairs after a move are lines: "m 5 5 10 0" moves to (5,5) and draws to
            // (15,5).
            repeat = relative ? 'l' : 'L';
            break;
        }
        case 'L': {
            const Point E = endPoint(v[0], v[1]);
            path->LineTo(ToFloat(E));
            P = E;
            repeat = command;
            break;
        }
        case 'H': {
            const Point E{relative ? v[0] + P.x : v[0], P.y};
            path->LineTo(ToFloat(E));
            P = E;
            repeat = command;
            break;
        }
        case 'V': {
            const Point E{P.x, relative ? v[0] + P.y : v[0]};
            path->LineTo(ToFloat(E));
            P = E;
            repeat = command;
            break;
        }
        case 'C':
        case 'S': {
            Point c1, c2, E;
            if (upper == 'C') {
                c1 = endPoint(v[0], v[1]);
                c2 = endPoint(v[2], v[3]);
                E = endPoint(v[4], v[5]);
            } else {
                // The reflection of the last control point through the current point: after "C 0,0
                // 10,10 20,0" P is (20,0) and K is (10,10), which gives (30,-10). After any other
                // command the control point is the current point.
                c1 = reflects('C', 'S') ? 2.0 * P - K : P;
                c2 = endPoint(v[0], v[1]);
                E = endPoint(v[2], v[3]);
            }
            path->CubicTo(ToFloat(E), ToFloat(3.0 * (c1 - P)), ToFloat(3.0 * (E - c2)));
            K = c2;
            P = E;
            repeat = command;
            break;
        }
        case 'Q':
        case 'T': {
            Point q, E;
            if (upper == 'Q') {
                q = endPoint(v[0], v[1]);
                E = endPoint(v[2], v[3]);
            } else {
                q = reflects('Q', 'T') ? 2.0 * P - R : P;
                E = endPoint(v[0], v[1]);
            }
            // The cubic of the same shape has its control points two thirds of the way to q, so
            // three times that arm is 2 * (q - P). For P (0,0), q (6,6) and E (12,0) the tangents
            // are (12,12) and (12,-12).
            path->CubicTo(ToFloat(E), ToFloat(2.0 * (q - P)), ToFloat(2.0 * (E - q)));
            // Kept for T as well, so that a chain of T commands reflects the point worked out
            // last.
            R = q;
            P = E;
            repeat = command;
            break;
        }
        case 'A': {
            const Point E = endPoint(v[5], v[6]);
            double kx = 0, ky = 0;
            // The sign of a radius has no meaning in SVG and is dropped.
            AppendSvgArc(*path, P.x, P.y, E.x, E.y, std::fabs(v[0]), std::fabs(v[1]), v[2], v[3] != 0, v[4] != 0, kx,
                         ky);
            K = Point{kx, ky};
            P = E;
            repeat = command;
            break;
        }
        default:  // Z
            path->Close();
            // After a close the current point is the subpath's start, from which a following
            // relative command is measured.
            P = K = R = S;
            repeat = 0;
            break;
        }
        if (isExplicit)
            previousExplicit = command;
    }
}

std::unique_ptr<livarot::Path> PathFromSvgData(const std::string& utf8)
{
    // What was read before an error is thrown away with the path. Empty text gives an empty path,
    // not null, and text after an embedded zero byte is not read.
    auto path = std::make_unique<livarot::Path>();
    if (!ReadSvgPathData(path.get(), utf8.c_str(), nullptr))
        return nullptr;
    return path;
}

std::unique_ptr<livarot::Path> PathFromSvgData(const wxString& text)
{
    return PathFromSvgData(std::string(text.utf8_str()));
}

std::string LivarotPathToSvgData(const livarot::Path& path)
{
    std::ostringstream out = livarot::InitPathTextStream();
    for (std::size_t i = 0; i < path.commands.size(); ++i) {
        // Each command gets the point where the one before it ended; the first one gets a default
        // point.
        const Point start = i == 0 ? Point{} : path.PreviousPoint(static_cast<int>(i) - 1);
        path.commands[i]->WriteSvg(out, start);
    }
    return out.str();
}

std::string PathToSvgData(const swgfx::Path* path)
{
    if (!path)
        return std::string();
    // Read once, so that all numbers of one text have the same precision.
    const int decimals = sw::CurrentSettings().decimalPrecision;
    std::string out;
    // Every number goes straight into the one text: a move of thousands of
    // paths makes no string per number. About eight characters a number.
    out.reserve(static_cast<std::size_t>(path->points().size()) * 16 + path->commands().size() * 2);
    const auto pair = [&out, decimals](const swgfx::Point& p) {
        swsvg::AppendCompactNumber(out, static_cast<double>(p.x), decimals);
        out += ',';
        swsvg::AppendCompactNumber(out, static_cast<double>(p.y), decimals);
    };
    bool first = true;
    for (swgfx::PathIterator it(*path); !it.done(); it.next()) {
        swgfx::Point p[3];
        const swgfx::PathCommand kind = it.current(p);
        // The blank goes between items only, so the text has none at either end.
        if (!first)
            out += ' ';
        first = false;
        switch (kind) {
        case swgfx::PathCommand::MoveTo:
            out += 'M';
            pair(p[0]);
            break;
        case swgfx::PathCommand::LineTo:
            out += 'L';
            pair(p[0]);
            break;
        case swgfx::PathCommand::CubicTo:
            out += 'C';
            pair(p[0]);
            out += ' ';
            pair(p[1]);
            out += ' ';
            pair(p[2]);
            break;
        case swgfx::PathCommand::Close:
            out += 'Z';
            break;
        }
    }
    return out;
}

}  // namespace sw
