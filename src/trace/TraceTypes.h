// The records of one bitmap trace: what the caller asks for, what it gets
// back, and the read-only pixel view every tracer works on.
//
// Callers may rely on: tracing keeps no state between calls and shares
// none between threads; every failure is a false result with nothing
// written (no exception leaves a tracer, memory exhaustion aside).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sw {

enum class TraceMode : std::int32_t { Monochrome = 0, Color = 1, Auto = 2 };

struct TraceOptions {
    // Luminance cut for monochrome, 0..255; negative asks for Otsu's.
    std::int32_t threshold = -1;
    // Speckle area for the monochrome trace (negative counts as 0).
    std::int32_t turdsize = 2;
    // Corner threshold and curve optimisation of the monochrome trace.
    double alphamax = 0.0;
    bool opticurve = false;
    // Trace light pixels instead of dark ones (monochrome).
    bool invert = false;
    TraceMode mode = TraceMode::Monochrome;
    // 0 lets the colour tracers choose; otherwise clamped to 2..16.
    std::int32_t maxColors = 0;
    // Lets the general colour tracer smooth pixels and remove specks.
    bool reduceNoise = true;
};

struct TraceResult {
    // The mode actually used (Monochrome or Color); written on success only.
    TraceMode mode = TraceMode::Auto;
    std::string svg;
};

// An image as the tracers read it; owns nothing. A pixel's alpha is 0 when
// the image has a mask and its RGB is the mask colour, else its alpha
// byte, or 255 without an alpha plane.
struct TracePixelView {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const unsigned char* rgb = nullptr;    // width x height RGB triples, top row first
    const unsigned char* alpha = nullptr;  // width x height bytes, or null
    bool hasMask = false;
    unsigned char maskRed = 0;
    unsigned char maskGreen = 0;
    unsigned char maskBlue = 0;

    const unsigned char* Rgb(std::size_t index) const { return rgb + 3 * index; }
    bool IsMasked(std::size_t index) const
    {
        const unsigned char* p = Rgb(index);
        return hasMask && p[0] == maskRed && p[1] == maskGreen && p[2] == maskBlue;
    }
    int Alpha(std::size_t index) const
    {
        if (IsMasked(index))
            return 0;
        return alpha ? alpha[index] : 255;
    }
};

// The largest image any tracer accepts (1200 x 1200); callers scale down
// to at most 1200 pixels on the longer side first.
inline constexpr std::int32_t kMaxTracePixels = 1440000;
// Limits that make a trace fail rather than run away.
inline constexpr long long kMaxTraceTransitions = 200000;
inline constexpr long long kMaxTraceSegments = 12000;
inline constexpr std::size_t kMaxTraceSvgBytes = 8388608;

// The whole trace of a view: checks the size, resolves the mode, runs the
// tracer and, on success, moves the text to `svgOut`, the view's size to
// `widthOut` and `heightOut` and the resolved mode to `resultOut`. On
// failure `svgOut` is empty, both sizes 0 and `resultOut` untouched.
bool TracePixels(const TracePixelView& view, std::string& svgOut, int& widthOut, int& heightOut,
                 const TraceOptions& options, TraceResult* resultOut);

// The automatic mode's choice for a view: Color or Monochrome.
TraceMode DecideTraceMode(const TracePixelView& view);

}  // namespace sw
