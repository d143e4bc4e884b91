/*
 * Runs the tracer for a preview and paints the pictures and arrow button that go with it. The
 * four-argument trace function hands TraceBitmapToSvg to the five-argument one, which decides
 * between one and two passes and writes each into the caller's result. Painting is split in two
 * layers: the window functions create the buffered paint device and read size, scaling and mouse,
 * then pass plain values to functions that draw on any device context. Nothing is kept between
 * calls, so a changed look shows only at the next repaint.
 */
#include "editor/dialogs/TracePreview.h"

#include <algorithm>
#include <cmath>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/window.h>

#include "ui/InterfacePalette.h"
#include "ui/TraceBitmap.h"

namespace sw {

void TraceBitmapForPreview(TraceResult& result, const wxImage& image, const TraceOptions& options, bool preview,
                           const PreviewTracer& trace)
{
    if (!image.IsOk() || !trace)
        return;
    // The tracer demands these two outputs, but they are dropped here; callers get only what lands
    // in `result`.
    int width = 0;
    int height = 0;
    const int larger = std::max(image.GetWidth(), image.GetHeight());
    // A trace that is not a preview, or an image already large enough, takes one pass at its own
    // size with the options untouched.
    if (!preview || larger >= kTracePreviewSide) {
        trace(image, result.svg, width, height, options, &result);
        return;
    }
    // With monochrome requested the outcome is known beforehand, so this pass is skipped and only
    // the enlarged one runs.
    if (options.mode != TraceMode::Monochrome) {
        // A colour result at the image's own size is the preview; only one
        // that came out monochrome gains from the larger trace.
        const bool traced = trace(image, result.svg, width, height, options, &result);
        if (!traced || result.mode != TraceMode::Monochrome)
            return;
    }
    // `larger` is below the preview side here, so the factor is above 1: a 400 × 300 image gets 3
    // and is traced at 1200 × 900.
    const double scale = static_cast<double>(kTracePreviewSide) / larger;
    const int scaledWidth = std::max(1, static_cast<int>(std::lround(image.GetWidth() * scale)));
    const int scaledHeight = std::max(1, static_cast<int>(std::lround(image.GetHeight() * scale)));
    const wxImage scaled = image.Scale(scaledWidth, scaledHeight, wxIMAGE_QUALITY_HIGH);
    // The mode is pinned on a copy, so an automatic choice already made on the original pixels
    // can't turn out differently on the enlarged ones.
    TraceOptions monochrome = options;
    monochrome.mode = TraceMode::Monochrome;
    trace(scaled, result.svg, width, height, monochrome, &result);
}

void TraceBitmapForPreview(TraceResult& result, const wxImage& image, const TraceOptions& options, bool preview)
{
    TraceBitmapForPreview(result, image, options, preview, PreviewTracer(TraceBitmapToSvg));
}

wxColour TraceCheckerColour(bool dark, bool odd)
{
    const unsigned char grey = dark ? (odd ? 70 : 54) : (odd ? 250 : 232);
    return wxColour(grey, grey, grey);
}

wxPoint CentredBitmapOrigin(const wxSize& client, const wxSize& bitmap)
{
    return wxPoint((client.x - bitmap.x) / 2, (client.y - bitmap.y) / 2);
}

void PaintTracePreview(wxDC& dc, const wxSize& client, int square, bool dark, const wxBitmap& bitmap)
{
    // A square of zero would leave x and y standing still and the loops below would not end.
    square = std::max(1, square);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int row = 0, y = 0; y < client.y; ++row, y += square) {
        for (int column = 0, x = 0; x < client.x; ++column, x += square) {
            dc.SetBrush(wxBrush(TraceCheckerColour(dark, (row + column) % 2 != 0)));
            dc.DrawRectangle(x, y, square, square);
        }
    }
    // Drawn last and with its mask in use, so the squares show through the transparent parts.
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, CentredBitmapOrigin(client, bitmap.GetSize()), true);
}

void PaintTracePreviewPanel(wxWindow& panel, const wxBitmap& bitmap, bool dark)
{
    // wxAutoBufferedPaintDC may only be created while a paint event is handled, and expects the
    // window's background style to be wxBG_STYLE_PAINT.
    wxAutoBufferedPaintDC dc(&panel);
    PaintTracePreview(dc, panel.GetClientSize(), panel.FromDIP(8), dark, bitmap);
}

wxColour DisabledArrowColour(const wxColour& text, const wxColour& background)
{
    // The added 50 rounds to the nearest whole: text 255 over background 32 gives 15515 / 100 =
    // 155. Weights summing to 100 keep the result within 0 to 255.
    auto mix = [](int a, int b) { return static_cast<unsigned char>((a * 55 + b * 45 + 50) / 100); };
    return wxColour(mix(text.Red(), background.Red()), mix(text.Green(), background.Green()),
                    mix(text.Blue(), background.Blue()));
}

void PaintTraceArrowButton(wxDC& dc, const wxSize& size, bool enabled, const wxPoint& mouse, bool pressed,
                           const wxColour& text, int halfWidth, int halfHeight)
{
    const wxColour background(32, 32, 32);
    const wxColour hover = pressed ? wxColour(72, 72, 72) : wxColour(54, 54, 54);
    const wxColour line(80, 80, 80);
    // With an odd height the lower half takes the spare pixel: 21 splits into 10 and 11. The hover
    // test uses the same border as the fills.
    const int half = size.y / 2;
    // `mouse` must be in the button's own coordinates. A disabled button lights neither half, and
    // `pressed` shows only in the half under the mouse.
    const bool hovered = enabled && wxRect(size).Contains(mouse);
    const bool upper = hovered && mouse.y < half;
    const bool lower = hovered && mouse.y >= half;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(upper ? hover : background));
    dc.DrawRectangle(0, 0, size.x, half);
    dc.SetBrush(wxBrush(lower ? hover : background));
    dc.DrawRectangle(0, half, size.x, size.y - half);
    // The lines come after both fills, which would otherwise cover them.
    dc.SetPen(wxPen(line));
    dc.DrawLine(0, 0, 0, size.y);
    dc.DrawLine(0, half, size.x, half);

    const wxColour arrow = enabled ? text : DisabledArrowColour(text, background);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(arrow));
    const int centre = size.x / 2;
    // Each arrow is centred in its half: a height of 20 puts them at 5 and 15, and a half height
    // of 2 then gives the upper one its tip at 3 and its base at 7.
    const int upY = size.y / 4;
    const wxPoint up[3] = {{centre, upY - halfHeight}, {centre - halfWidth, upY + halfHeight},
                           {centre + halfWidth, upY + halfHeight}};
    dc.DrawPolygon(3, up);
    const int downY = (size.y + half) / 2;
    const wxPoint down[3] = {{centre, downY + halfHeight}, {centre - halfWidth, downY - halfHeight},
                             {centre + halfWidth, downY - halfHeight}};
    dc.DrawPolygon(3, down);
}

void PaintTraceArrowButtonWindow(wxWindow& button, bool pressed)
{
    wxAutoBufferedPaintDC dc(&button);
    // The mouse is read while painting, so the highlight follows it only if the button is
    // refreshed as the mouse moves, enters or leaves.
    PaintTraceArrowButton(dc, button.GetClientSize(), button.IsEnabled(),
                          button.ScreenToClient(wxGetMousePosition()), pressed, ThemeTextColour(),
                          std::max(1, button.FromDIP(3)), std::max(1, button.FromDIP(2)));
}

}  // namespace sw
