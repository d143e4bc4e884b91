// swgfx::Path: a reference-counted list of move, line, cubic and close
// commands with single-precision points, and its iterator.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/Geometry.h"
#include "graphics/Matrix.h"

namespace swgfx {

// Most dashes cloneDashed produces for one path.
constexpr int kMaxDashOutput = 200000;

// Command kinds, numbered as the element model numbers its segments.
enum class PathCommand : std::uint8_t { MoveTo = 0, LineTo = 1, CubicTo = 2, Close = 3 };

// Points each command owns in points(): MoveTo 1, LineTo 1, CubicTo 3
// (two control points, then the end point), Close 1 (the start point of the
// contour it closes, i.e. the point it returns to).
constexpr int pointsOf(PathCommand c) { return c == PathCommand::CubicTo ? 3 : 1; }

// Path geometry. Callers may rely on:
// - The first command of a non-empty path is MoveTo. lineTo, quadTo,
//   cubicTo and arcTo on an empty path, or directly after a close, first add
//   an implicit MoveTo to the current point (the start of the closed contour
//   after a close, (0, 0) on an empty path).
// - Every moveTo is recorded, also one directly after another.
// - contourCount() counts MoveTo commands.
// - Quadratic curves and elliptical arcs are stored as cubic segments.
// - Points are stored as given (NaN and infinities too); isFinite() tells,
//   and the canvas refuses to draw a path that is not finite.
//
// Sharing: the reference count lives inside the object, so a holder may keep
// a raw pointer. create() and clone() give a heap object with count 1;
// retain() adds a holder, release() removes one and deletes the object at
// zero. A Path made on the stack or as a member is a plain value and must not
// be retained or released. The count is atomic; the geometry itself belongs
// to one thread at a time.
class Path {
public:
    Path() = default;
    Path(const Path& other);             // copies geometry; the copy's count is 1
    Path& operator=(const Path& other);  // copies geometry; the count is kept
    ~Path() = default;

    static Path* create();
    Path* retain();
    void release();
    int refCount() const { return m_refs.load(std::memory_order_acquire); }
    // A new heap path (count 1) with the same geometry.
    Path* clone() const;

    // Building.
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    // Quadratic curve from the current point, stored as a cubic.
    void quadTo(float x1, float y1, float x2, float y2);
    void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
    // SVG elliptical arc from the current point to (x, y) (SVG 1.1 F.6 rules:
    // radii made absolute and scaled up when too small; a zero radius gives
    // a line; an end point equal to the current point adds nothing). Stored
    // as cubic segments of at most 90 degrees each.
    void arcTo(float rx, float ry, float xAxisRotationDegrees, bool largeArc, bool sweep, float x, float y);
    // Closes the current contour (nothing on an empty path or right after a
    // close). The current point returns to the contour's start.
    void close();

    // Shapes, each a closed contour of its own.
    // Rectangle: move (x, y), lines to (x+w, y), (x+w, y+h), (x, y+h), close.
    void addRect(float x, float y, float w, float h);
    // Rounded rectangle with radii rx, ry (clamped to half the sides; a plain
    // rectangle when either is <= 0), drawn clockwise from (x + rx, y), as
    // SVG 2 describes the rect element's path.
    void addRoundRect(float x, float y, float w, float h, float rx, float ry);
    // Ellipse of four cubic quarters, clockwise from (cx + rx, cy), as SVG 2
    // describes the ellipse and circle elements' paths.
    void addEllipse(float cx, float cy, float rx, float ry);
    void addCircle(float cx, float cy, float r) { addEllipse(cx, cy, r, r); }
    // Appends every command of `other`, its points mapped by `m` when given.
    void addPath(const Path& other, const Matrix* m = nullptr);

    // Removes every command, point and contour (storage is kept).
    void reset();
    // Keeps the first `commandCount` commands (and their points) only.
    void truncate(int commandCount);
    void reserve(int commands, int points);
    // Maps every point by m.
    void transform(const Matrix& m);

    // Reading.
    bool empty() const { return m_commands.empty(); }
    int commandCount() const { return static_cast<int>(m_commands.size()); }
    int pointCount() const { return static_cast<int>(m_points.size()); }
    int contourCount() const { return m_contours; }
    std::span<const PathCommand> commands() const { return m_commands; }
    std::span<const Point> points() const { return m_points; }
    // The current point ((0, 0) for an empty path).
    Point currentPoint() const;
    bool isFinite() const;

    // Box of the path. tight = false: the box of every stored point, control
    // points included; tight = true: the exact box of the curves. An empty
    // path gives (0, 0, 0, 0).
    Rect extents(bool tight = false) const;
    // Total length of the outline (curves flattened), closes included.
    float length() const;

    // A new heap path (count 1) of move, line and close commands only,
    // curves flattened so that the polyline stays within `tolerance`
    // (in the path's units) of the curve.
    Path* cloneFlattened(float tolerance = 0.1f) const;
    // A new heap path (count 1) holding the "on" parts of the dash pattern
    // (lengths in path units, repeated; odd counts are repeated twice as SVG
    // says), starting `offset` into the pattern, each dash a MoveTo followed
    // by LineTo commands. Gives nullptr when the pattern is unusable (empty,
    // a negative or non-finite length, or all lengths 0) or would give more
    // than kMaxDashOutput dashes: draw undashed then. The walk also gives up
    // on a flattened piece it cannot walk along (points so far from the
    // origin that a dash adds nothing to a position), so it ends within
    // the cap whatever the coordinates; `overBudget`, when given, tells
    // these refusals from an unusable pattern.
    // Curves are flattened first with `tolerance`.
    Path* cloneDashed(float offset, const float* dashes, int dashCount, float tolerance = 0.1f,
                      bool* overBudget = nullptr) const;

private:
    void ensureMoveTo();

    std::atomic<int> m_refs{1};
    std::vector<swgfx::PathCommand> m_commands;
    std::vector<swgfx::Point> m_points;
    int m_contours = 0;
    Point m_start;          // start of the current contour
    bool m_closed = false;  // last command was Close
};

// Walks the commands of a path in order. The path must outlive the iterator
// and stay unchanged while it walks.
class PathIterator {
public:
    explicit PathIterator(const Path& path);
    bool done() const { return m_index >= m_count; }
    // Writes the current command's points (3 for a cubic, 1 otherwise) and
    // returns its kind.
    PathCommand current(Point points[3]) const;
    void next();
    int index() const { return m_index; }

private:
    const PathCommand* m_commands;
    const Point* m_points;
    int m_count;
    int m_index = 0;
    int m_pointIndex = 0;
};

// An owning handle to a heap Path: holds one reference.
class PathRef {
public:
    PathRef() = default;
    // Adopts a reference the caller owns (from create(), clone(), ...).
    static PathRef adopt(Path* p)
    {
        PathRef r;
        r.m_p = p;
        return r;
    }
    static PathRef make() { return adopt(Path::create()); }
    PathRef(const PathRef& o) : m_p(o.m_p ? o.m_p->retain() : nullptr) {}
    PathRef(PathRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    PathRef& operator=(PathRef o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~PathRef()
    {
        if (m_p)
            m_p->release();
    }
    Path* get() const { return m_p; }
    Path* operator->() const { return m_p; }
    Path& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    Path* detachRaw()
    {
        Path* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    Path* m_p = nullptr;
};

// Tight box of one cubic segment, widening minX..maxY (passed by reference).
void extendBoxByCubic(swgfx::Point p0, swgfx::Point p1, swgfx::Point p2, swgfx::Point p3, float& minX, float& minY, float& maxX, float& maxY);

}  // namespace swgfx
