#include "batch/transform/OutlineKernel.h"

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

double Distance(const Point& a, const Point& b)
{
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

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
    std::size_t index = 0;
    bool on = true;
    double left = 0;  // of the current dash
};

[[noreturn]] void ThrowDashed() { throw std::runtime_error(SW_TEXT("Dashed geometry cannot be represented safely.")); }

}  // namespace

std::string ParsePaintPath(const wxlunasvg::Path* path)
{
    std::string data;
    if (!path || path->isNull())
        return data;
    int count = 0;
    for (wxlunasvg::PathIterator it(*path); !it.isDone(); it.next()) {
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

std::unique_ptr<livarot::Path> BuildOutlinePath(const wxlunasvg::Path& path)
{
    auto out = std::make_unique<livarot::Path>();
    if (path.isNull())
        return out;
    int count = 0;
    Point current, start;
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
            current = start;
            break;
        }
    }
    return out;
}

PaintPathStatistics MeasurePaintPath(const wxlunasvg::Path& path)
{
    PaintPathStatistics stats;
    if (path.isNull())
        return stats;
    Point current, start;
    const auto reach = [&](const Point& p) {
        stats.controlPolygonLength += Distance(current, p);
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
    remaining = wxlunasvg::Path();
    if (path.isNull())
        return;
    for (const std::vector<Command>& subpath : SplitSubpaths(path)) {
        const Point start = subpath.front().points[0];
        bool draws = false, stays = true;
        for (const Command& c : subpath) {
            if (c.kind != SegmentKind::LineTo && c.kind != SegmentKind::CubicTo)
                continue;
            draws = true;
            const int n = c.kind == SegmentKind::CubicTo ? 3 : 1;
            for (int i = 0; i < n; ++i)
                stays = stays && c.points[i].x == start.x && c.points[i].y == start.y;
        }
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
    if (!(patternLength > 0.f) || !std::isfinite(patternLength))
        ThrowDashed();
    float offset = std::fmod(phase, patternLength);
    if (offset < 0.f)
        offset += patternLength;

    DashState initial;
    {
        float rest = offset;
        while (rest > 0.f && rest >= dashes[initial.index % dashes.size()]) {
            rest -= dashes[initial.index % dashes.size()];
            ++initial.index;
            initial.on = !initial.on;
        }
        initial.left = static_cast<double>(dashes[initial.index % dashes.size()]) - rest;
    }

    // Subpaths as plain element-model paths, a line or curve after a close
    // starting again at the closed subpath's start.
    struct Subpath {
        swgfx::Path geometry;
        Point start;
        bool closed = false;
        bool hasElements = false;
    };
    std::vector<Subpath> subpaths;
    for (wxlunasvg::PathIterator it(path); !it.isDone(); it.next()) {
        Point p[3];
        const SegmentKind kind = it.currentSegment(p);
        if (kind == SegmentKind::MoveTo) {
            subpaths.emplace_back();
            subpaths.back().start = p[0];
            subpaths.back().geometry.moveTo(p[0].x, p[0].y);
            continue;
        }
        if (subpaths.empty() || (subpaths.back().closed && kind != SegmentKind::Close)) {
            const Point start = subpaths.empty() ? Point() : subpaths.back().start;
            subpaths.emplace_back();
            subpaths.back().start = start;
            subpaths.back().geometry.moveTo(start.x, start.y);
        }
        Subpath& s = subpaths.back();
        if (kind == SegmentKind::Close) {
            if (s.hasElements) {
                s.geometry.close();
                s.closed = true;
            }
            continue;
        }
        s.hasElements = true;
        if (kind == SegmentKind::LineTo)
            s.geometry.lineTo(p[0].x, p[0].y);
        else
            s.geometry.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    }

    std::size_t totalPoints = 0;
    for (const Subpath& s : subpaths) {
        // Count the pattern's transitions first, so that a pattern far too
        // fine for the subpath is refused before any dash exists.
        DashState state = initial;
        int transitions = 0;
        {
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
                    while (rest > state.left) {
                        rest -= state.left;
                        ++state.index;
                        state.on = !state.on;
                        state.left = dashes[state.index % dashes.size()];
                        if (++transitions > kMaxDashTransitions)
                            throw std::runtime_error(SW_TEXT("Dash seam complexity exceeds the paint-operation limit."));
                    }
                    state.left -= rest;
                }
                previous = point;
            }
        }

        std::unique_ptr<swgfx::Path, void (*)(swgfx::Path*)> dashed(
            s.geometry.cloneDashed(offset, dashes.data(), static_cast<int>(dashes.size())),
            [](swgfx::Path* p) {
                if (p)
                    p->release();
            });
        if (!dashed)
            ThrowDashed();
        std::vector<std::vector<Point>> polylines;
        std::size_t subpathPoints = 0;
        const auto commands = dashed->commands();
        const auto points = dashed->points();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const swgfx::Point p = points[i];
            if (!IsRendererFinite(p.x) || !IsRendererFinite(p.y) || ++subpathPoints > kMaxDashedPoints ||
                ++totalPoints > kMaxDashedPoints)
                ThrowDashed();
            if (commands[i] == swgfx::PathCommand::MoveTo)
                polylines.emplace_back();
            else if (commands[i] != swgfx::PathCommand::LineTo || polylines.empty())
                ThrowDashed();
            polylines.back().push_back(Point(p.x, p.y));
        }

        bool closeSingle = false;
        const auto at = [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; };
        if (s.closed && initial.on && state.on && !polylines.empty() && polylines.front().size() >= 2 &&
            polylines.back().size() >= 2 && at(polylines.front().front(), s.start) &&
            at(polylines.back().back(), s.start)) {
            if (polylines.size() == 1) {
                polylines.front().pop_back();
                closeSingle = true;
            } else {
                std::vector<Point> joined = std::move(polylines.back());
                joined.insert(joined.end(), polylines.front().begin() + 1, polylines.front().end());
                polylines.front() = std::move(joined);
                polylines.pop_back();
            }
        }
        for (const std::vector<Point>& line : polylines) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                const auto x = static_cast<float>(line[i].x / scale), y = static_cast<float>(line[i].y / scale);
                if (i == 0)
                    result.moveTo(x, y);
                else
                    result.lineTo(x, y);
            }
            if (closeSingle)
                result.close();
        }
    }
    return result;
}

void CheckRoundSubdivisionBudget(const livarot::Path& path, double tolerance)
{
    double work = 0;
    for (const auto& command : path.commands) {
        if (command->Kind() == livarot::kDescrCubicTo) {
            work += 256;
        } else if (command->Kind() == livarot::kDescrArcTo) {
            const auto* arc = static_cast<const livarot::PathDescrArcTo*>(command.get());
            const double r = std::fmax(arc->rx, arc->ry);
            if (!IsRendererFinite(r) || !(r > 1e-4) || !(tolerance > 1e-8))
                throw std::runtime_error(SW_TEXT("Round stroke is below the outline kernel's supported precision."));
            const double theta = 2.0 * std::acos(std::fmax(1.0 - tolerance / r, -1.0));
            if (!std::isfinite(theta) || !(theta > 0))
                throw std::runtime_error(SW_TEXT("Round stroke exceeds the outline subdivision range."));
            work += std::ceil(2.0 * std::numbers::pi / theta) + 1;
        } else {
            work += 1;
        }
        if (work > kMaxRoundSubdivisionWork)
            throw std::runtime_error(SW_TEXT("Stroke outline exceeds the bounded subdivision work budget."));
    }
}

}  // namespace sw
