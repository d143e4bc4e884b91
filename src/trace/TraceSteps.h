// The steps of the tracers, for the tracers themselves and their tests:
// potrace's parameter block and bitmap, the SVG text pieces every writer
// shares, and each tracer's entry. Only TraceTypes.h is the library's face.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <potracelib.h>

#include "trace/TraceTypes.h"

namespace sw {

struct PotraceParamsFree {
    void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct PotraceStateFree {
    void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};
using PotraceParams = std::unique_ptr<potrace_param_t, PotraceParamsFree>;
using PotraceState = std::unique_ptr<potrace_state_t, PotraceStateFree>;

// A fresh parameter block with potrace's defaults, or null.
PotraceParams MakePotraceParams();

// A one-bit bitmap in potrace's own layout: rows bottom-up, each row a run
// of potrace words with pixel 0 in the most significant bit. The word is
// as wide as the library's `potrace_word` (64 bits on Debian), so the row
// stride follows from its size rather than from a fixed 32.
class InkBitmap {
public:
    static constexpr int kBitsPerWord = static_cast<int>(sizeof(potrace_word) * 8);

    InkBitmap(int width, int height)
        : m_width(width), m_height(height), m_dy((width + kBitsPerWord - 1) / kBitsPerWord),
          m_words(static_cast<std::size_t>(m_dy) * static_cast<std::size_t>(height), 0)
    {
    }
    // Pixel (x, y) of an image whose row 0 is the top.
    void Set(int x, int y)
    {
        potrace_word& word = m_words[static_cast<std::size_t>(m_height - 1 - y) * m_dy + x / kBitsPerWord];
        word |= potrace_word(1) << (kBitsPerWord - 1 - x % kBitsPerWord);
    }
    bool Get(int x, int y) const
    {
        const potrace_word word = m_words[static_cast<std::size_t>(m_height - 1 - y) * m_dy + x / kBitsPerWord];
        return (word >> (kBitsPerWord - 1 - x % kBitsPerWord)) & 1;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // potrace's record over these words; valid while the bitmap lives.
    potrace_bitmap_t Record()
    {
        potrace_bitmap_t record;
        record.w = m_width;
        record.h = m_height;
        record.dy = m_dy;
        record.map = m_words.data();
        return record;
    }

private:
    int m_width;
    int m_height;
    int m_dy;
    std::vector<potrace_word> m_words;
};

// Fills `bitmap` from `isInk(x, y)` row by row from the top, counting edge
// transitions (left and upper neighbours, outside counts as no ink); false
// once the count passes the limit after a row. `transitions` receives it.
template <typename IsInk>
bool FillInkBitmap(InkBitmap& bitmap, const IsInk& isInk, long long& transitions)
{
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    std::vector<unsigned char> above(static_cast<std::size_t>(width), 0);
    transitions = 0;
    for (int y = 0; y < height; ++y) {
        unsigned char left = 0;
        for (int x = 0; x < width; ++x) {
            const unsigned char ink = isInk(x, y) ? 1 : 0;
            if (ink)
                bitmap.Set(x, y);
            transitions += (ink != left) + (ink != above[x]);
            above[x] = ink;
            left = ink;
        }
        if (transitions > kMaxTraceTransitions)
            return false;
    }
    return true;
}

// Runs potrace on a filled bitmap and writes its curves as path data:
// "M x y", then per segment "C" and three points or "L" and two, then "Z",
// each number with a blank before it and exactly 3 decimals; a point (X, Y)
// is written as (scaleX X, scaleY (height - Y)). False when potrace fails,
// the trace is incomplete or the segments pass the limit.
bool TraceInkBitmapToPathData(InkBitmap& bitmap, const potrace_param_t& params, double scaleX, double scaleY,
                              std::string& dataOut);

// The shared writer of the monochrome and general colour tracers: builds
// the bitmap from `isInk`, traces it and writes the path data. No ink at
// all succeeds with empty data without calling potrace.
template <typename IsInk>
bool TraceBitmapMaskToPathData(int width, int height, const IsInk& isInk, const potrace_param_t& params,
                               double scaleX, double scaleY, std::string& dataOut)
{
    dataOut.clear();
    InkBitmap bitmap(width, height);
    long long transitions = 0;
    if (!FillInkBitmap(bitmap, isInk, transitions))
        return false;
    if (transitions == 0)
        return true;
    return TraceInkBitmapToPathData(bitmap, params, scaleX, scaleY, dataOut);
}

// SVG text pieces shared by every writer.
void AppendSvgRoot(std::string& svg, int width, int height);
void AppendHexColour(std::string& svg, unsigned char red, unsigned char green, unsigned char blue);
// Fixed notation with exactly 3 decimals, locale-free.
void AppendFixed3(std::string& text, double value);
// At most 3 decimals, no trailing zeros (1.23456 -> 1.235, -0.0004 -> 0).
void AppendCompactNumber(std::string& text, double value);

// Luminance (299 R + 587 G + 114 B) / 1000 in integers.
inline int Luminance(const unsigned char* rgb) { return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000; }

// Statistics of a pixel's up to 8 neighbours: how many are similar (RGB
// within 18 and alpha within 8), the largest alpha among the RGB-similar
// ones, and whether one is fully transparent.
struct NeighbourStats {
    int similar = 0;
    int largestSimilarAlpha = 0;
    bool touchesTransparency = false;
};
NeighbourStats GatherNeighbourStats(const TracePixelView& view, int x, int y, int alpha);

// Monochrome: histogram, threshold, ink bitmap, potrace, simplification.
bool TraceMonochrome(const TracePixelView& view, const TraceOptions& options, potrace_param_t& params,
                     std::string& svgOut);
// The same with the simplification step optional, and the ink flags
// handed to potrace (one byte per pixel, top row first) copied out: the
// hook through which the trace is compared with the potrace program.
bool TraceMonochromeSteps(const TracePixelView& view, const TraceOptions& options, potrace_param_t& params,
                          bool simplify, std::string& svgOut, std::vector<unsigned char>* inkOut);
int OtsuThreshold(const std::array<long long, 256>& histogram, long long count);
// Those ink flags as the bytes of a binary PBM ("P4"), the potrace
// program's input.
std::string EncodeInkPbm(int width, int height, const std::vector<unsigned char>& ink);
// Step 7 of the monochrome trace: the simplified path data, or `data`
// itself when the simplifier returns nothing or refuses the data.
std::string SimplifyTracedPathData(const std::string& data);

// General colour tracer: median-cut palette, index map, layers.
bool QuantizeAndTraceColor(const TracePixelView& view, const TraceOptions& options, potrace_param_t& params,
                           std::string& svgOut);

struct RgbaColour {
    unsigned char r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RgbaColour&) const = default;
};
inline constexpr unsigned char kNoColour = 16;
struct CoverageEntry {
    unsigned char secondary = kNoColour;
    unsigned char coverage = 0;
};
// Layers of the general colour tracer from an index map (scale 1) or a
// doubled one (scale 2); width and height are the image's.
bool WriteColorLayersSvg(const std::vector<RgbaColour>& palette, const std::vector<unsigned char>& map, int width,
                         int height, int scale, potrace_param_t& params, std::string& svgOut);
// Sees each general-colour layer as it is traced, on this thread only: the
// layer's ink flags (mapWidth x mapHeight, top row first), the map's scale,
// the parameter block and the path data written. For comparisons from
// outside; none is set unless a test sets one.
using ColorLayerObserver = std::function<void(int mapWidth, int mapHeight, const std::vector<unsigned char>& ink,
                                              int scale, const potrace_param_t& params, const std::string& data)>;
void SetColorLayerObserver(ColorLayerObserver observer);
std::vector<unsigned char> UpsampleIndexMap2x(int width, int height, const std::vector<unsigned char>& indexMap,
                                              const std::vector<CoverageEntry>& coverageMap);

// Flat-colour decomposition and its layers.
struct PixelMix {
    unsigned char primary = 0;
    unsigned char secondary = 0;
    unsigned char coverage = 0;
    unsigned char alpha = 0;
};
struct FlatColorImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<unsigned char, 3>> palette;
    std::vector<PixelMix> pixels;
};
bool DecomposeFlatColors(const TracePixelView& view, int k, FlatColorImage& out);
bool WriteFlatColorSvg(const FlatColorImage& image, std::string& svgOut);

struct TraceDisc {
    double cx = 0, cy = 0, r = 0;
};
bool DetectDiscSilhouette(const FlatColorImage& image, TraceDisc& disc);

// One potrace outline written in image pixels: refitted where that works,
// potrace's own curve scaled by 1 / s with y flipped otherwise. False only
// on invalid input.
bool WriteRefittedCurve(const potrace_curve_t& curve, double bitmapHeight, double scale, const TraceDisc* disc,
                        std::string& out);

}  // namespace sw
