// A picture of the canvas's visible area into which the point-editing
// decorations (outlines, handle arms, anchors, handles and corner widgets)
// are written directly, then drawn with one bitmap. A selection of many
// thousands of paths shows hundreds of thousands of points; drawing each as
// a shape of its own costs a drawing call and a stroke each, while writing a
// ready-made marker into memory costs its few pixels.
//
// Callers may rely on: the cost of a pass is bounded by the markers and
// lines asked for, each clipped to the area first; a marker asked for again
// with its centre on the pixel where the same marker was last centred adds
// nothing (it would cover its own picture; where a neighbour was drawn over
// that since, the neighbour stays on top); coordinates that are not finite
// are dropped, never wrapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>

class wxGraphicsContext;

namespace sw {

// A small premultiplied picture with its centre, drawn once per look.
struct OverlayMarker {
    int width = 0;
    int height = 0;
    // Pixel of the picture that lands on the marked point.
    int centreX = 0;
    int centreY = 0;
    std::vector<std::uint32_t> pixels;  // premultiplied ARGB, row by row
};

// A circle of `radius` pixels, outlined with `penWidth` pixels of `pen` and
// filled with `fill` (either may be fully transparent), antialiased.
OverlayMarker MakeCircleMarker(double radius, double penWidth, const wxColour& pen, const wxColour& fill);
// A square of side `side` with a one-pixel outline of `pen`, filled with
// `fill`.
OverlayMarker MakeSquareMarker(int side, const wxColour& pen, const wxColour& fill);

// `above` drawn over `below`, their centres on one pixel: one marker for a
// look made of two shapes.
OverlayMarker StackMarkers(OverlayMarker below, const OverlayMarker& above);

class OverlayRaster {
public:
    // The area in the context's coordinates: (left, top) and its size in
    // pixels.
    OverlayRaster(int left, int top, int width, int height);

    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    // Registers a marker; the result names it in Stamp.
    int AddMarker(OverlayMarker marker);
    // Writes the marker with its centre at (x, y), rounded to the pixel.
    void Stamp(int marker, double x, double y);
    // A one-pixel line from (x0, y0) to (x1, y1) in `colour`.
    void Line(double x0, double y0, double x1, double y1, const wxColour& colour);
    // Whether a point lies in the area grown by `margin` pixels.
    bool Covers(double x, double y, double margin) const;
    // Whether a box (left <= right, top <= bottom) meets the area grown by
    // `margin` pixels.
    bool Meets(double left, double top, double right, double bottom, double margin) const;
    // How many markers and lines were asked for since the area was made,
    // drawn or not.
    std::size_t Asked() const { return m_asked; }

    // Draws what was written, if anything, at the area's place. The bitmap
    // made for it is kept until something is written again, so a picture
    // drawn at every paint is converted once.
    void DrawTo(wxGraphicsContext& gc) const;

private:
    void Blend(int x, int y, std::uint32_t premultiplied);
    void Touch();

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_touched = false;
    std::size_t m_asked = 0;
    std::vector<std::uint32_t> m_pixels;
    std::vector<OverlayMarker> m_markers;
    // The marker last centred on each pixel, plus one (0: none): a repeat
    // there is skipped.
    std::vector<std::uint16_t> m_lastMarker;
    mutable wxBitmap m_bitmap;
    mutable int m_bitmapX = 0;
    mutable int m_bitmapY = 0;
    mutable bool m_bitmapCurrent = false;
};

// A picture of many points made over as many paints as it needs: each
// paint adds the items its share of the paint budget allows and shows what
// is made so far; a finished picture is drawn again as it is while its key
// (everything it was made from) stands.
class OverlayProgress {
public:
    // True when the picture under way is for `key` and the area; otherwise
    // it starts again, empty, for them (false).
    bool Continue(std::uint64_t key, int left, int top, int width, int height);
    OverlayRaster& Raster() { return *m_raster; }
    // What the picture under way asked its raster for (0 before the first).
    std::size_t Asked() const { return m_raster ? m_raster->Asked() : 0; }
    // The items before `next` are in the picture.
    std::size_t next = 0;
    bool finished = false;

private:
    std::optional<OverlayRaster> m_raster;
    std::uint64_t m_key = 0;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
};

// Folds `value` into a key made of several inputs.
inline std::uint64_t MixOverlayKey(std::uint64_t key, std::uint64_t value)
{
    key ^= value + 0x9E3779B97F4A7C15ULL + (key << 6) + (key >> 2);
    return key * 0xFF51AFD7ED558CCDULL;
}

}  // namespace sw
