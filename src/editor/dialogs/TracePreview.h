// Helpers of the bitmap trace dialog: the trace its preview task runs (a
// small image is traced again at a preview size when it came out
// monochrome), the checkerboard behind the preview pictures, and the small
// up/down arrow button. They hold no state.
#pragma once

#include <functional>
#include <string>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "trace/TraceTypes.h"

class wxBitmap;
class wxDC;
class wxImage;
class wxPaintEvent;
class wxWindow;

namespace sw {

// The tracer the preview runs, with TraceBitmapToSvg's signature: (image,
// SVG text out, width out, height out, options, result) -> success.
using PreviewTracer =
    std::function<bool(const wxImage&, std::string&, int&, int&, const TraceOptions&, TraceResult*)>;

// Below this larger side a preview that came out monochrome is traced again
// scaled up to it, where the outlines follow the shapes more closely.
inline constexpr int kTracePreviewSide = 1200;

// Fills `result` by the tracer; nothing for an invalid image. `result`
// starts with the mode automatic and empty text.
void TraceBitmapForPreview(TraceResult& result, const wxImage& image, const TraceOptions& options, bool preview,
                           const PreviewTracer& trace);
// The same with the real tracer, TraceBitmapToSvg.
void TraceBitmapForPreview(TraceResult& result, const wxImage& image, const TraceOptions& options, bool preview);

// The two checkerboard greys: 232 and 250 in the light appearance, 54 and
// 70 in the dark; `odd` is the square whose column and row add up odd.
wxColour TraceCheckerColour(bool dark, bool odd);
// Where a bitmap is drawn centred in a client area (negative when larger).
wxPoint CentredBitmapOrigin(const wxSize& client, const wxSize& bitmap);
// Covers the area with squares of `square` pixels, then the bitmap centred.
void PaintTracePreview(wxDC& dc, const wxSize& client, int square, bool dark, const wxBitmap& bitmap);
// The preview panel's paint handler: 8 device-independent pixels a square.
void PaintTracePreviewPanel(wxWindow& panel, const wxBitmap& bitmap, bool dark);

// The arrow of a disabled button: per channel (text × 55 + background × 45
// + 50) / 100.
wxColour DisabledArrowColour(const wxColour& text, const wxColour& background);
// Paints the up/down button: two halves that light under the mouse, the
// line on the left and across, and the two arrows.
void PaintTraceArrowButton(wxDC& dc, const wxSize& size, bool enabled, const wxPoint& mouse, bool pressed,
                           const wxColour& text, int halfWidth, int halfHeight);
// The button's paint handler, with the mouse where it is now.
void PaintTraceArrowButtonWindow(wxWindow& button, bool pressed);

}  // namespace sw
