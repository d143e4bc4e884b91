// swgfx: the vector graphics layer under the element model. It knows nothing
// of SVG elements.
//
// Plain value types shared by every part of the layer.
#pragma once

#include <cmath>

namespace swgfx {

// A point in single precision, as every coordinate of the layer.
struct Point {
    float x = 0.f;
    float y = 0.f;
};

// An axis-aligned rectangle. Callers may rely on: w and h are never
// negative in what the layer returns.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float w = 0.f;
    float h = 0.f;
};

// A colour as four floats, each normally 0..1, straight (not premultiplied).
struct Color {
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
    float a = 0.f;
};

inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace swgfx
