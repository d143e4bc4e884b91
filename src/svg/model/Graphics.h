// Value types of the element model's geometry: points, boxes, affine
// transforms and shared paths. They sit on top of the swgfx layer and are what
// the canvas, the element classes and the rest of the program exchange.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/Geometry.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"

namespace wxlunasvg {

struct Point {
    float x = 0.f;
    float y = 0.f;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}
};

// The model's box. Valid when w >= 0 and h >= 0; the invalid box
// (0, 0, -1, -1) stands for "no box".
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float w = 0.f;
    float h = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}

    static constexpr Rect invalid() { return Rect(0, 0, -1, -1); }
    static constexpr Rect empty() { return Rect(0, 0, 0, 0); }

    constexpr bool isValid() const { return w >= 0 && h >= 0; }
    constexpr bool isInvalid() const { return !isValid(); }
    constexpr float right() const { return x + w; }
    constexpr float bottom() const { return y + h; }

    // Smallest box holding both; an invalid side is ignored.
    Rect& merge(const Rect& other);
    // Overlap of both (the empty box when it has no area); an invalid side
    // is ignored.
    Rect intersection(const Rect& other) const;
    Rect& intersect(const Rect& other) { return *this = intersection(other); }

    bool operator==(const Rect& o) const = default;
};

// Affine transform: (x, y) -> (a*x + c*y + e, b*x + d*y + f).
class Transform {
public:
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f;

    constexpr Transform() = default;
    constexpr Transform(float a_, float b_, float c_, float d_, float e_, float f_)
        : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_)
    {
    }
    explicit constexpr Transform(const swgfx::Matrix& m) : a(m.a), b(m.b), c(m.c), d(m.d), e(m.e), f(m.f) {}

    constexpr swgfx::Matrix toMatrix() const { return swgfx::Matrix(a, b, c, d, e, f); }

    static constexpr Transform makeTranslation(float tx, float ty) { return Transform(1, 0, 0, 1, tx, ty); }
    static constexpr Transform makeScale(float sx, float sy) { return Transform(sx, 0, 0, sy, 0, 0); }
    static Transform makeRotation(float degrees, float cx = 0.f, float cy = 0.f);

    // The product that applies `other` first and this transform second.
    Transform multiply(const Transform& other) const;
    // "this, then other": applies this transform first and `other` second.
    Transform then(const Transform& other) const { return other.multiply(*this); }

    Point transformPoint(float x, float y) const { return Point(a * x + c * y + e, b * x + d * y + f); }
    Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
    // Axis-aligned box of the four mapped corners; invalid stays invalid.
    Rect transformRect(const Rect& r) const;

    // Replaces this transform with the transform list read from the text;
    // gives the parser's result (identity on failure).
    bool parse(const char* text, std::size_t length);

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    bool operator==(const Transform& o) const = default;
};

enum class SegmentKind : std::uint8_t { MoveTo = 0, LineTo = 1, CubicTo = 2, Close = 3 };

// A path shared between copies by reference count; copies cost no geometry.
// Every modification goes through detach(), which copies shared data first.
class Path {
public:
    Path() = default;
    Path(const Path& other);
    Path(Path&& other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    Path& operator=(const Path& other);
    Path& operator=(Path&& other) noexcept;
    ~Path();

    bool isNull() const { return m_data == nullptr; }
    bool isEmpty() const { return m_data == nullptr || m_data->empty(); }

    // Reads SVG path data into a fresh (emptied) path; gives the parser's
    // result. What a partly invalid text leaves is the parser's rule.
    bool parse(const char* text, std::size_t length);

    void moveTo(float x, float y) { detach()->moveTo(x, y); }
    void lineTo(float x, float y) { detach()->lineTo(x, y); }
    void cubicTo(float x1, float y1, float x2, float y2, float x3, float y3)
    {
        detach()->cubicTo(x1, y1, x2, y2, x3, y3);
    }
    void close() { detach()->close(); }
    void addRect(float x, float y, float w, float h) { detach()->addRect(x, y, w, h); }
    void addRoundRect(float x, float y, float w, float h, float rx, float ry)
    {
        detach()->addRoundRect(x, y, w, h, rx, ry);
    }
    void addEllipse(float cx, float cy, float rx, float ry) { detach()->addEllipse(cx, cy, rx, ry); }
    // Empties the path (keeps shared data of other holders untouched).
    void reset();

    // Box of every stored point, control points included; (0, 0, 0, 0) for
    // an empty or null path.
    Rect boundingBox() const;

    // The shared geometry, or null. For the canvas and the iterator.
    const swgfx::Path* data() const { return m_data; }
    // Geometry that this holder alone owns (made or copied as needed).
    swgfx::Path* detach();

private:
    swgfx::Path* m_data = nullptr;
};

// Walks the commands of a path. The path must not be null.
class PathIterator {
public:
    explicit PathIterator(const Path& path);
    // Writes the current command's points (3 for cubic, 1 otherwise).
    SegmentKind currentSegment(Point points[3]) const;
    bool isDone() const { return m_index >= m_size; }
    void next();

private:
    const swgfx::PathCommand* m_commands = nullptr;
    const swgfx::Point* m_points = nullptr;
    int m_size = 0;
    int m_index = 0;
    int m_pointIndex = 0;
};

// Widens the running extremes so they cover the cubic segment exactly.
void extendBoxByCubic(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float& minX, float& minY,
                      float& maxX, float& maxY);

}  // namespace wxlunasvg
