// Colour and gradient swatches for menus and buttons at the display scales,
// and the pictures of the control bar's fill and stroke buttons.
#pragma once

#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "common/paint/GradientData.h"

class wxMenu;
class wxMenuItem;

namespace sw {

// Paint markers, equal only when all four channels are.
bool IsNoPaintMarkerColour(const wxColour& colour);
bool IsCurrentColorMarkerColour(const wxColour& colour);
bool IsGradientMarkerColour(const wxColour& colour);

// [n]f: n when f <= 1, else n x f truncated.
int ScaleForEntry(int length, double entryScale);

// The drawing options' fill and stroke gradients that the fill and stroke
// pictures show for the gradient marker. The options live above this
// library: whoever holds them installs the source at start-up; until then
// both are the default gradient.
using DrawingGradientSource = GradientData (*)(bool stroke);
void SetDrawingGradientSource(DrawingGradientSource source);
GradientData CurrentDrawingFillGradient();
GradientData CurrentDrawingStrokeGradient();

// The entries of a swatch bundle: `make`(wxRound(base x f) for both sides,
// f) for each bundle scale f, invalid ones left out.
std::vector<wxBitmap> SwatchBundleEntries(int baseWidth, int baseHeight,
                                          const std::function<wxBitmap(int, int, double)>& make);
// The bitmap resampled to wxRound(base width x f) x wxRound(14 x f).
std::vector<wxBitmap> ResampledMenuEntries(const wxBitmap& bitmap, int baseWidth);

wxBitmap MakeColorSwatchBitmap(const wxColour& colour, int width, int height);
wxBitmapBundle MakeColorSwatchBundle(const wxColour& colour, int baseWidth, int baseHeight);
// The bitmap resampled to base width x 14 at each bundle scale.
wxBitmapBundle MakeBundleFromBitmap(const wxBitmap& bitmap, int baseWidth);

wxBitmap MakeNoPaintSwatchBitmap(int width, int height, double entryScale);
wxBitmap MakeFillSwatchBitmap(const wxColour& colour, int width, int height, double entryScale);
wxBitmap MakeStrokeSwatchBitmap(const wxColour& colour, int width, int height, double entryScale);
wxBitmapBundle MakeFillSwatchBundle(const wxColour& colour, int baseWidth, int baseHeight);
wxBitmapBundle MakeStrokeSwatchBundle(const wxColour& colour, int baseWidth, int baseHeight);

// The three points of the drop-down chevron on an entry of the size.
struct ChevronPoints {
    wxPoint start, bottom, end;
    int penWidth = 0;
};
ChevronPoints DropDownChevronPoints(int width, int height, double entryScale);

// Menu items with an empty help string; the menu owns them.
wxMenuItem* AppendColorSwatchMenuItem(wxMenu* menu, int id, const wxString& label, const wxColour& colour);
wxMenuItem* InsertColorSwatchMenuItem(wxMenu* menu, int id, size_t pos, const wxString& label, const wxColour& colour);
wxMenuItem* AppendGradientMenuItem(wxMenu* menu, int id, const wxString& label, const GradientData& gradient);
wxMenuItem* AppendBitmapMenuItem(wxMenu* menu, int id, const wxString& label, const wxBitmapBundle& bitmap);
wxMenuItem* AppendPlainMenuItem(wxMenu* menu, int id, const wxString& label);

}  // namespace sw
