// swgfx paints: gradient stops, spread methods, texture kinds.
#pragma once

#include <cstdint>

namespace swgfx {

// One gradient stop: offset 0..1 and a straight colour, floats 0..1.
struct GradientStop {
    float offset = 0.f;
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
};

// What a gradient does outside 0..1 (SVG spreadMethod).
enum class SpreadMethod : std::uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };

// How a texture paint covers what lies outside the image.
enum class TextureType : std::uint8_t {
    Plain = 0,    // transparent outside the image
    Tiled = 1,    // the image repeats in both directions
    Clamped = 2,  // the edge pixels extend outwards: for drawing an image into
                  // a rectangle, so that filtering does not fade its edges
};

}  // namespace swgfx
