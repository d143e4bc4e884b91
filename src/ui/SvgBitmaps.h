// Interface pictures from SVG text: toolkit bitmaps, icons, bundles for the
// display scales, the control bar's icon with a drop-down chevron, cursors
// with a hot spot, the dark-appearance and disabled looks, and the scaling
// of pixel lengths for the display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/cursor.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/string.h>

#include "common/raster/ui/RasterEncoders.h"

namespace wxlunasvg {
class Bitmap;
}

namespace sw {

// Display scales of every bundle, in order.
constexpr double kBundleScales[] = {1.0, 1.25, 1.5, 2.0, 3.0};

// A bundle of one bitmap per display scale, `sizes[i]` for kBundleScales[i],
// each made by `make(i)` when it is first asked for: a window shows one
// scale, and many bundles (menu glyphs, disabled looks) are never shown. It
// answers as the bundle of all the bitmaps would; a size it does not hold
// comes from that bundle, made then.
wxBitmapBundle MakeBundleOnDemand(const std::vector<wxSize>& sizes, std::function<wxBitmap(std::size_t)> make);

// A toolkit bitmap with alpha from premultiplied rendered pixels; invalid
// for an empty or unusable source.
wxBitmap BitmapFromSvgBitmap(const wxlunasvg::Bitmap& bitmap);
wxBitmap BitmapFromRenderedPixels(const RenderedPixels& pixels);
// The same straight-alpha pixels as a toolkit image, without passing through
// a display bitmap; invalid for an empty or unusable source.
wxImage ImageFromSvgBitmap(const wxlunasvg::Bitmap& bitmap);

// Renders the text (UTF-8 SVG) at the size on the background 0xRRGGBBAA; a
// side <= 0 follows the document's aspect. Invalid when the text does not
// parse or does not render.
wxBitmap RenderSvgToBitmap(const wxString& svg, int width, int height, std::uint32_t background);
wxIcon RenderSvgToIcon(const wxString& svg, int size);
// One bitmap per bundle scale, resampled from one rendering at 3x; empty
// when the text does not parse.
wxBitmapBundle MakeSvgBitmapBundle(const wxString& svg, int baseWidth, int baseHeight);

wxBitmapBundle MakeDropDownIconBundle(const wxString& svg);
wxBitmap RenderDropDownIconBitmap(const wxString& svg, int width, int height, double entryScale);
// `square` holds straight RGBA bytes (r, g, b, a in memory order).
wxBitmap ComposeDropDownIconBitmap(const RenderedPixels& square, int width, int height, double entryScale);

class HiDpiCursor : public wxCursor {
public:
    HiDpiCursor(const wxString& svg, int size, int hotSpotX, int hotSpotY);
    // Fills the cursor from an image carrying the options "HotSpotX" and
    // "HotSpotY"; logs a warning and stays empty when that fails.
    void InitFromHiDpiImage(const wxImage& image);
};

// Dark appearance only: black strokes and fills become light grey, the two
// accent tints darken and white becomes "none".
void ThemeIconSvg(wxString& svg);
// Parts marked opacity="1" fade to 0.3.
void MakeDisabledIconSvg(wxString& svg);
// n when the display scale factor is at most 1, else n x factor truncated.
int ScaleForDpi(int length);

}  // namespace sw
