/*
 * Builds a command list, writes it as SVG path data and stores the polyline that flattening fills.
 * The building methods share the flag kSubpathOpen: a move sets it, closing or ending the subpath
 * clears it, and a drawing command that finds it clear becomes a move to its own end point.
 * Writing walks the list in order and hands each command the point before it, which a cubic needs
 * to turn its tangents into control points. Numbers are rounded by the flags and precision of the
 * stream passed in, so that stream has to be set up first.
 */
#include "geometry/livarot/Path.h"

#include <climits>
#include <cmath>
#include <locale>

namespace livarot {

namespace {

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void WritePoint(std::ostream& out, Point p)
{
    WritePathNumber(out, p.x) << ' ';
    WritePathNumber(out, p.y) << ' ';
}

}  // namespace

// ---------------------------------------------------------------- commands

void PathDescr::WriteSvg(std::ostream&, Point) const {}
// The base versions write nothing, so a forced point leaves no trace in the path data; in a dump,
// closes and forced points show as empty lines.
void PathDescr::Dump(std::ostream&) const {}

void PathDescrMoveTo::WriteSvg(std::ostream& out, Point) const
{
    out << "M ";
    WritePoint(out, p);
}
std::unique_ptr<PathDescr> PathDescrMoveTo::Clone() const { return std::make_unique<PathDescrMoveTo>(*this); }
void PathDescrMoveTo::Dump(std::ostream& out) const { out << "  m " << p.x << ' ' << p.y; }

void PathDescrLineTo::WriteSvg(std::ostream& out, Point) const
{
    out << "L ";
    WritePoint(out, p);
}
std::unique_ptr<PathDescr> PathDescrLineTo::Clone() const { return std::make_unique<PathDescrLineTo>(*this); }
void PathDescrLineTo::Dump(std::ostream& out) const { out << "  l " << p.x << ' ' << p.y; }

void PathDescrCubicTo::WriteSvg(std::ostream& out, Point start) const
{
    out << "C ";
    // A cubic's derivative at its start is three times the step to its first control, so a third
    // of the tangent gives that control: from (0,0) with startTangent (3,0) it is (1,0).
    WritePoint(out, start + startTangent / 3.0);
    WritePoint(out, p - endTangent / 3.0);
    WritePoint(out, p);
}
std::unique_ptr<PathDescr> PathDescrCubicTo::Clone() const { return std::make_unique<PathDescrCubicTo>(*this); }
void PathDescrCubicTo::Dump(std::ostream& out) const
{
    out << "  c " << p.x << ' ' << p.y << ' ' << startTangent.x << ' ' << startTangent.y << ' ' << endTangent.x << ' '
        << endTangent.y << ' ';
}

void PathDescrArcTo::WriteSvg(std::ostream& out, Point) const
{
    out << "A ";
    WritePathNumber(out, rx) << ' ';
    WritePathNumber(out, ry) << ' ';
    WritePathNumber(out, angle) << ' ';
    out << (large ? "1" : "0") << ' ' << (clockwise ? "0" : "1") << ' ';
    WritePoint(out, p);
}
std::unique_ptr<PathDescr> PathDescrArcTo::Clone() const { return std::make_unique<PathDescrArcTo>(*this); }
void PathDescrArcTo::Dump(std::ostream& out) const
{
    out << "  a " << p.x << ' ' << p.y << ' ' << rx << ' ' << ry << ' ' << angle << ' ' << (clockwise ? 1 : 0) << ' '
        << (large ? 1 : 0);
}

void PathDescrClose::WriteSvg(std::ostream& out, Point) const { out << "z "; }
std::unique_ptr<PathDescr> PathDescrClose::Clone() const { return std::make_unique<PathDescrClose>(*this); }

std::unique_ptr<PathDescr> PathDescrForced::Clone() const { return std::make_unique<PathDescrForced>(*this); }

// ---------------------------------------------------------------- building

int Path::AppendCommand(std::unique_ptr<PathDescr> command)
{
    commands.push_back(std::move(command));
    return static_cast<int>(commands.size()) - 1;
}

int Path::MoveTo(Point p)
{
    if (!Finite(p))
        return -1;
    flags &= ~kSubpathOpen;
    int index = AppendCommand(std::make_unique<PathDescrMoveTo>(p));
    flags |= kSubpathOpen;
    return index;
}

int Path::LineTo(Point p)
{
    if (!Finite(p))
        return -1;
    // After a close or EndSubpath there is no point to draw from, so the target becomes the start
    // of a new subpath and no line is drawn.
    if (!SubpathOpen())
        return MoveTo(p);
    return AppendCommand(std::make_unique<PathDescrLineTo>(p));
}

int Path::CubicTo(Point p, Point startTangent, Point endTangent)
{
    if (!Finite(p) || !Finite(startTangent) || !Finite(endTangent))
        return -1;
    // Here the tangents are dropped as well; the end point survives as a move.
    if (!SubpathOpen())
        return MoveTo(p);
    return AppendCommand(std::make_unique<PathDescrCubicTo>(p, startTangent, endTangent));
}

int Path::ArcTo(Point p, double rx, double ry, double angle, bool large, bool clockwise)
{
    if (!Finite(p) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(angle))
        return -1;
    if (!SubpathOpen())
        return MoveTo(p);
    return AppendCommand(std::make_unique<PathDescrArcTo>(p, rx, ry, angle, large, clockwise));
}

int Path::Close()
{
    // This refuses a second close in a row, and a close before a move.
    if (!SubpathOpen())
        return -1;
    flags &= ~kSubpathOpen;
    hasClose = true;
    return AppendCommand(std::make_unique<PathDescrClose>());
}

int Path::AppendForced()
{
    if (!SubpathOpen() || commands.empty())
        return -1;
    return AppendCommand(std::make_unique<PathDescrForced>());
}

// Adds no command: the subpath stays open as drawn, and the next drawing command starts another.
void Path::EndSubpath() { flags &= ~kSubpathOpen; }

void Path::Clear()
{
    // The polyline is left alone; Simplify relies on that, as it clears the commands and then
    // rebuilds them from the points.
    commands.clear();
    flags = 0;
}

// ---------------------------------------------------------------- polyline

void Path::EnablePolylineBackData(bool on)
{
    if (backData == on)
        return;
    // Points stored under the other setting would mix entries with and without piece and t, so a
    // change of setting drops them.
    backData = on;
    points.clear();
}

void Path::ClearPolyline() { points.clear(); }

int Path::AppendPolylinePoint(Point position, bool isMoveTo)
{
    // Repeated positions are left out by exact comparison, but a start point is kept even then,
    // since it separates subpaths. Callers must expect -1 both for a repeat and for a full
    // polyline.
    if (!isMoveTo && !points.empty() && points.back().position.x == position.x &&
        points.back().position.y == position.y) {
        return -1;
    }
    if (static_cast<int>(points.size()) >= kMaxPolylinePoints)
        return -1;
    PolylinePoint point;
    point.kind = isMoveTo ? 1 : 0;
    point.position = position;
    points.push_back(point);
    return static_cast<int>(points.size()) - 1;
}

int Path::AppendPolylinePoint(Point position, int piece, double t, bool isMoveTo)
{
    if (!backData)
        return AppendPolylinePoint(position, isMoveTo);
    int index = AppendPolylinePoint(position, isMoveTo);
    if (index >= 0) {
        points[index].piece = piece;
        points[index].t = t;
    }
    return index;
}

int Path::AppendForcedPolylinePoint()
{
    // A forced point repeats the position before it, which AppendPolylinePoint would drop, so it
    // is pushed directly. Right after a subpath start there is no segment to end, and it is
    // refused.
    if (points.empty() || points.back().kind == 1)
        return -1;
    if (static_cast<int>(points.size()) >= kMaxPolylinePoints)
        return -1;
    PolylinePoint point;
    point.kind = 2;
    point.position = points.back().position;
    if (backData) {
        point.piece = points.back().piece;
        point.t = points.back().t;
    }
    points.push_back(point);
    return static_cast<int>(points.size()) - 1;
}

// Index i itself counts. For a close the result is the last drawn point, not the subpath's start;
// an index out of range gives (0,0).
Point Path::PreviousPoint(int i) const
{
    // Close and Forced carry no point: walk back to the last one that does.
    while (i >= 0 && i < static_cast<int>(commands.size())) {
        const PathDescr* command = commands[i].get();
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
            --i;
            break;
        }
    }
    return {};
}

// ---------------------------------------------------------------- text

std::ostringstream InitPathTextStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // With no float field set, the precision counts significant digits, and showpoint keeps the
    // zeros: 123.456 gives "123.5" and 0.5 gives "0.5000", which TrimTrailingZeros then shortens.
    out.setf(std::ios::showpoint);
    out.unsetf(std::ios::floatfield);
    out.precision(4);
    return out;
}

// Works before an exponent too: "0.5000" becomes "0.5", "1.200e-05" becomes "1.2e-05", and "3.000"
// becomes "3". Text without a dot stays as it is, so the zeros of "100" are not lost.
void TrimTrailingZeros(std::string& text)
{
    std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        return;
    std::size_t e = text.find('e', dot);
    std::size_t stop = e == std::string::npos ? text.size() : e;
    std::size_t last = text.find_last_not_of('0', stop - 1);
    if (last == std::string::npos || last < dot || last >= stop)
        return;
    std::size_t from = last == dot ? dot : last + 1;
    text.erase(from, stop - from);
}

std::ostream& WritePathNumber(std::ostream& out, double x)
{
    // The range is tested first because casting a double outside int is undefined; NaN fails the
    // test and takes the stream path. Whole numbers skip the precision: 123457 keeps its digits
    // instead of becoming "1.235e+05".
    if (x >= static_cast<double>(INT_MIN) && x <= static_cast<double>(INT_MAX) &&
        x == static_cast<double>(static_cast<int>(x))) {
        out << static_cast<int>(x);
        return out;
    }
    // The text has to exist as a string before it can be trimmed, so it is formatted aside with
    // the caller's flags and precision.
    std::ostringstream temp;
    temp.imbue(std::locale::classic());
    temp.flags(out.flags());
    temp.precision(out.precision());
    temp << x;
    std::string text = temp.str();
    TrimTrailingZeros(text);
    out << text;
    return out;
}

void Path::WriteSvgData(std::ostream& out) const
{
    for (int i = 0; i < static_cast<int>(commands.size()); ++i) {
        Point start = i == 0 ? Point{} : PreviousPoint(i - 1);
        commands[i]->WriteSvg(out, start);
    }
}

void Path::Dump(std::ostream& out) const
{
    for (const auto& command : commands) {
        command->Dump(out);
        out << '\n';
    }
}

}  // namespace livarot
