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

#include <cstdint>
#include <vector>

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

    // Draws what was written, if anything, at the area's place.
    void DrawTo(wxGraphicsContext& gc) const;

private:
    void Blend(int x, int y, std::uint32_t premultiplied);

    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_touched = false;
    std::vector<std::uint32_t> m_pixels;
    std::vector<OverlayMarker> m_markers;
    // The marker last centred on each pixel, plus one (0: none): a repeat
    // there is skipped.
    std::vector<std::uint16_t> m_lastMarker;
};

}  // namespace sw
