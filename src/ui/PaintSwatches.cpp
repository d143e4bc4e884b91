/*
 * Draws the small pictures that show a paint (a colour, no paint, currentColor or a gradient) on
 * buttons and in menus. Special paints arrive as marker colours, which the drawing functions test
 * before treating a colour as plain. Each picture is drawn on a transparent canvas, and the bundle
 * functions repeat the drawing at every bundle scale so that it stays sharp. The drawing's own
 * gradients come through a replaceable source that has to be set before button pictures can show
 * them. The menu helpers at the end attach the finished bundles to new items.
 */
#include "ui/PaintSwatches.h"

#include "ui/GradientBitmap.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/math.h>
#include <wx/menu.h>
#include <wx/menuitem.h>

namespace sw {

namespace {

constexpr int kMenuSwatchWidth = 25;
constexpr int kMenuSwatchHeight = 14;

// Alpha is part of the match: opaque black is an ordinary colour, while black with zero alpha is
// the no-paint marker.
bool SameRgba(const wxColour& colour, int r, int g, int b, int a)
{
    return colour.IsOk() && colour.Red() == r && colour.Green() == g && colour.Blue() == b && colour.Alpha() == a;
}

// A width x height bitmap with alpha, every pixel transparent black.
wxBitmap ClearedSwatchBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return wxBitmap();
    wxImage image(width, height, true);
    if (!image.IsOk())
        return wxBitmap();
    image.InitAlpha();
    // InitAlpha makes a new alpha channel opaque, so it is cleared by hand. The depth of 32 below
    // keeps the channel in the bitmap.
    std::memset(image.GetAlpha(), 0, std::size_t(width) * std::size_t(height));
    return wxBitmap(image, 32);
}

// A memory context and a graphics context over a cleared bitmap; `gc` is
// null when the toolkit cannot draw on it, and the bitmap stays transparent.
struct SwatchCanvas {
    // The order of these members matters: they are destroyed in reverse, so the graphics context
    // goes before the DC it draws on, and the DC before its bitmap.
    wxBitmap bitmap;
    wxMemoryDC dc;
    std::unique_ptr<wxGraphicsContext> gc;

    SwatchCanvas(int width, int height) : bitmap(ClearedSwatchBitmap(width, height))
    {
        if (!bitmap.IsOk())
            return;
        dc.SelectObject(bitmap);
        gc.reset(wxGraphicsContext::Create(dc));
    }
    wxBitmap Finish()
    {
        // The graphics context is released first, so that its drawing is complete before the
        // bitmap is taken out of the DC. The bitmap must be deselected before others use it.
        gc.reset();
        if (bitmap.IsOk())
            dc.SelectObject(wxNullBitmap);
        return bitmap;
    }
};

void StrokeSwatchLine(wxGraphicsContext& gc, const wxColour& colour, int width, double x0, double y0, double x1,
                      double y1)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width).Style(wxPENSTYLE_SOLID)));
    gc.StrokeLine(x0, y0, x1, y1);
}

void FillSwatchRect(wxGraphicsContext& gc, const wxColour& colour, double x, double y, double w, double h)
{
    if (w <= 0 || h <= 0)
        return;
    // Without a pen the rectangle has no outline and covers just the given area.
    gc.SetPen(wxNullGraphicsPen);
    gc.SetBrush(gc.CreateBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID)));
    gc.DrawRectangle(x, y, w, h);
}

wxBitmap RenderCurrentColorIcon(int size)
{
    // The shared text is themed in place on purpose; doing so again
    // changes nothing.
    ThemeIconSvg(SvgCurrentColorSwatch);
    return RenderSvgToBitmap(SvgCurrentColorSwatch, size, size, 0);
}

void DrawSwatchChevron(wxGraphicsContext& gc, int width, int height, double entryScale)
{
    const ChevronPoints p = DropDownChevronPoints(width, height, entryScale);
    const wxColour colour =
        EffectiveAppearance() == kAppearanceDark ? wxColour(225, 225, 225, 255) : wxColour(80, 80, 80, 255);
    // The pen width comes with the points, so the stroke grows with the arrow.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(p.penWidth).Style(wxPENSTYLE_SOLID)));
    const wxPoint2DDouble points[] = {{double(p.start.x), double(p.start.y)},
                                      {double(p.bottom.x), double(p.bottom.y)},
                                      {double(p.end.x), double(p.end.y)}};
    gc.StrokeLines(3, points);
}

wxBitmapBundle BundleOfEntries(const std::vector<wxBitmap>& entries)
{
    // With no usable entries the result is an invalid bundle, which the menu helpers check for
    // before setting a picture.
    if (entries.empty())
        return wxBitmapBundle();
    return wxBitmapBundle::FromBitmaps(wxVector<wxBitmap>(entries.begin(), entries.end()));
}

// One source for the whole program, null until SetDrawingGradientSource is called; until then the
// two gradient getters return a default GradientData.
DrawingGradientSource& CurrentDrawingGradientSource()
{
    static DrawingGradientSource source = nullptr;
    return source;
}


}  // namespace

bool IsNoPaintMarkerColour(const wxColour& colour) { return SameRgba(colour, 0, 0, 0, 0); }
bool IsCurrentColorMarkerColour(const wxColour& colour) { return SameRgba(colour, 1, 0, 1, 0); }
bool IsGradientMarkerColour(const wxColour& colour) { return SameRgba(colour, 1, 2, 0, 0); }

int ScaleForEntry(int length, double entryScale)
{
    if (entryScale <= 1.0)
        return length;
    return static_cast<int>(length * entryScale);
}

void SetDrawingGradientSource(DrawingGradientSource source) { CurrentDrawingGradientSource() = source; }

GradientData CurrentDrawingFillGradient()
{
    const DrawingGradientSource source = CurrentDrawingGradientSource();
    // The argument selects the paint: false asks for the fill gradient, true for the stroke
    // gradient.
    return source ? source(false) : GradientData();
}

GradientData CurrentDrawingStrokeGradient()
{
    const DrawingGradientSource source = CurrentDrawingGradientSource();
    return source ? source(true) : GradientData();
}

wxBitmap MakeColorSwatchBitmap(const wxColour& colour, int width, int height)
{
    SwatchCanvas canvas(width, height);
    // Finish still returns the cleared bitmap here, so a caller gets an empty swatch of the right
    // size, or an invalid bitmap if the size was not positive.
    if (!canvas.gc)
        return canvas.Finish();
    wxGraphicsContext& gc = *canvas.gc;
    if (IsNoPaintMarkerColour(colour)) {
        const int left = ScaleForDpi(6);
        // The horizontal run is taken from the height, which makes the line a 45 degree diagonal:
        // with left at 6 and height 14 it goes from (8, 13) to (20, 1).
        StrokeSwatchLine(gc, wxColour(255, 0, 0, 255), ScaleForDpi(2), left + 2, height - 1, left + height, 1);
    } else if (IsCurrentColorMarkerColour(colour)) {
        const int size = ScaleForDpi(14);
        const wxBitmap icon = RenderCurrentColorIcon(size);
        if (icon.IsOk())
            gc.DrawBitmap(icon, ScaleForDpi(6), 0, size, size);
    } else if (colour.IsOk()) {
        FillSwatchRect(gc, colour, 0, 0, width, height);
    }
    return canvas.Finish();
}

std::vector<wxBitmap> SwatchBundleEntries(int baseWidth, int baseHeight,
                                          const std::function<wxBitmap(int, int, double)>& make)
{
    std::vector<wxBitmap> entries;
    for (double f : kBundleScales) {
        // The size is rounded, and the scale is passed along so that the maker can size its inner
        // details to match: a base of 25 x 14 at 1.5 asks for 38 x 21. A size the maker fails on
        // is left out of the result.
        const wxBitmap bitmap = make(wxRound(baseWidth * f), wxRound(baseHeight * f), f);
        if (bitmap.IsOk())
            entries.push_back(bitmap);
    }
    return entries;
}

std::vector<wxBitmap> ResampledMenuEntries(const wxBitmap& bitmap, int baseWidth)
{
    std::vector<wxBitmap> entries;
    if (!bitmap.IsOk() || baseWidth <= 0)
        return entries;
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return entries;
    for (double f : kBundleScales) {
        // The picture is stretched to the given width and the fixed menu height, whatever its own
        // proportions.
        const wxImage scaled =
            image.Scale(wxRound(baseWidth * f), wxRound(kMenuSwatchHeight * f), wxIMAGE_QUALITY_HIGH);
        if (scaled.IsOk())
            entries.push_back(wxBitmap(scaled));
    }
    return entries;
}

wxBitmapBundle MakeColorSwatchBundle(const wxColour& colour, int baseWidth, int baseHeight)
{
    return BundleOfEntries(SwatchBundleEntries(
        baseWidth, baseHeight, [&](int w, int h, double) { return MakeColorSwatchBitmap(colour, w, h); }));
}

wxBitmapBundle MakeBundleFromBitmap(const wxBitmap& bitmap, int baseWidth)
{
    return BundleOfEntries(ResampledMenuEntries(bitmap, baseWidth));
}

// Places the arrow in the rightmost strip of the picture, near the middle of its height. For 40 x
// 20 at scale 1 the strip is 10 wide and the pen 2, so each arm runs 4 across and 4 down: (30, 8),
// (34, 12), (38, 8).
ChevronPoints DropDownChevronPoints(int width, int height, double entryScale)
{
    const int e = ScaleForEntry(10, entryScale);
    const int t = ScaleForEntry(2, entryScale);
    const int u = ScaleForEntry(1, entryScale);
    const int l = (e - t) / 2;
    const int x0 = width - e;
    const int y0 = (height - e / 2) / 2 + u;
    // The right end is x0 + 2 * l rather than the picture's edge, which leaves room for the pen's
    // width.
    return ChevronPoints{wxPoint(x0, y0), wxPoint(x0 + l, y0 + l), wxPoint(x0 + 2 * l, y0), t};
}

wxBitmap MakeNoPaintSwatchBitmap(int width, int height, double entryScale)
{
    SwatchCanvas canvas(width, height);
    if (!canvas.gc)
        return canvas.Finish();
    const int r = ScaleForEntry(3, entryScale);
    // Both ends are measured from the height, so the red line crosses a square at the left and
    // stays clear of the chevron on a wide button. For height 20 at scale 1 it runs from (3, 17)
    // to (17, 3).
    StrokeSwatchLine(*canvas.gc, wxColour(255, 0, 0, 255), ScaleForEntry(3, entryScale), r, height - r, height - r, r);
    DrawSwatchChevron(*canvas.gc, width, height, entryScale);
    return canvas.Finish();
}

namespace {

// The parts the fill and stroke button pictures share: the currentColor
// glyph, and the preview of the drawing gradient left of the chevron.
void DrawButtonCurrentColorGlyph(wxGraphicsContext& gc, double entryScale)
{
    const int size = ScaleForEntry(14, entryScale);
    const wxBitmap icon = RenderCurrentColorIcon(size);
    if (icon.IsOk())
        gc.DrawBitmap(icon, ScaleForEntry(2, entryScale), ScaleForEntry(2, entryScale), size, size);
}

void DrawButtonGradientPreview(wxGraphicsContext& gc, const GradientData& gradient, int width, int height,
                               double entryScale)
{
    // Takes off a gap of 5 and the chevron's strip of 10, both scaled: a width of 40 at scale 1
    // leaves 25 for the gradient.
    const int w = width - ScaleForEntry(5, entryScale) - ScaleForEntry(10, entryScale);
    const wxBitmap swatch = CreateGradientBitmap(gradient, w, height);
    if (swatch.IsOk())
        gc.DrawBitmap(swatch, 0, 0, w, height);
}

}  // namespace

wxBitmap MakeFillSwatchBitmap(const wxColour& colour, int width, int height, double entryScale)
{
    // Handled before a canvas is made, as the no-paint picture builds its own, chevron included.
    if (IsNoPaintMarkerColour(colour))
        return MakeNoPaintSwatchBitmap(width, height, entryScale);
    SwatchCanvas canvas(width, height);
    if (!canvas.gc)
        return canvas.Finish();
    wxGraphicsContext& gc = *canvas.gc;
    const int e = ScaleForEntry(10, entryScale);
    // The markers are valid colours too, so they must be tested before the IsOk branch, which
    // would fill with their zero alpha.
    if (IsCurrentColorMarkerColour(colour)) {
        DrawButtonCurrentColorGlyph(gc, entryScale);
    } else if (IsGradientMarkerColour(colour)) {
        DrawButtonGradientPreview(gc, CurrentDrawingFillGradient(), width, height, entryScale);
    } else if (colour.IsOk()) {
        // A width of 40 at scale 1 gives a block 24 wide: 6 for the gap and 10 for the chevron are
        // taken off.
        FillSwatchRect(gc, colour, 0, 0, width - ScaleForEntry(6, entryScale) - e, height);
    }
    // Drawn for an invalid colour as well, so the button then shows the chevron alone.
    DrawSwatchChevron(gc, width, height, entryScale);
    return canvas.Finish();
}

// Mirrors the fill picture but leaves the middle open, so that the paint reads as an outline.
wxBitmap MakeStrokeSwatchBitmap(const wxColour& colour, int width, int height, double entryScale)
{
    if (IsNoPaintMarkerColour(colour))
        return MakeNoPaintSwatchBitmap(width, height, entryScale);
    SwatchCanvas canvas(width, height);
    if (!canvas.gc)
        return canvas.Finish();
    wxGraphicsContext& gc = *canvas.gc;
    const int e = ScaleForEntry(10, entryScale);
    if (IsCurrentColorMarkerColour(colour)) {
        DrawButtonCurrentColorGlyph(gc, entryScale);
    } else if (IsGradientMarkerColour(colour)) {
        DrawButtonGradientPreview(gc, CurrentDrawingStrokeGradient(), width, height, entryScale);
        const int inset = ScaleForEntry(5, entryScale);
        const wxColour frame =
            EffectiveAppearance() == kAppearanceDark ? wxColour(40, 40, 40, 255) : wxColour(210, 210, 210, 255);
        // Covers the middle of the preview and leaves a gradient border. For 40 x 20 at scale 1
        // the preview is 25 wide and the cover 15 x 10 at (5, 5), so 5 pixels show on every side.
        FillSwatchRect(gc, frame, inset, inset,
                       width - 2 * ScaleForEntry(4, entryScale) - ScaleForEntry(7, entryScale) - e, height - 2 * inset);
    } else if (colour.IsOk()) {
        // The thick border is built from nested one-pixel outlines, four at scale 1.
        const int rings = static_cast<int>(entryScale * 4);
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(1).Style(wxPENSTYLE_SOLID)));
        gc.SetBrush(wxNullGraphicsBrush);
        for (int i = 0; i < rings; ++i) {
            // Each ring starts one pixel further in and is two smaller both ways: at 40 x 20 and
            // scale 1 the first is 23 x 19, the next 21 x 17. The extra 1 allows for the outline's
            // own pixel, so the outer ring spans the same 24 pixels as the fill block.
            const int w = width - 2 * i - ScaleForEntry(6, entryScale) - e - 1;
            const int h = height - 2 * i - 1;
            // Small pictures run out of room before all the rings are drawn.
            if (w <= 0 || h <= 0)
                break;
            // The toolkit's cairo context moves odd-width outlines by half a
            // pixel itself, so each outline lands on whole pixels.
            gc.DrawRectangle(i, i, w, h);
        }
    }
    DrawSwatchChevron(gc, width, height, entryScale);
    return canvas.Finish();
}

wxBitmapBundle MakeFillSwatchBundle(const wxColour& colour, int baseWidth, int baseHeight)
{
    return BundleOfEntries(SwatchBundleEntries(
        baseWidth, baseHeight, [&](int w, int h, double f) { return MakeFillSwatchBitmap(colour, w, h, f); }));
}

wxBitmapBundle MakeStrokeSwatchBundle(const wxColour& colour, int baseWidth, int baseHeight)
{
    return BundleOfEntries(SwatchBundleEntries(
        baseWidth, baseHeight, [&](int w, int h, double f) { return MakeStrokeSwatchBitmap(colour, w, h, f); }));
}

wxMenuItem* AppendBitmapMenuItem(wxMenu* menu, int id, const wxString& label, const wxBitmapBundle& bitmap)
{
    // Checked before the item is created, since the menu is what takes ownership of it.
    if (!menu)
        return nullptr;
    auto* item = new wxMenuItem(menu, id, label, wxEmptyString, wxITEM_NORMAL);
    if (bitmap.IsOk())
        item->SetBitmap(bitmap);
    return menu->Append(item);
}

wxMenuItem* AppendColorSwatchMenuItem(wxMenu* menu, int id, const wxString& label, const wxColour& colour)
{
    return AppendBitmapMenuItem(menu, id, label, MakeColorSwatchBundle(colour, kMenuSwatchWidth, kMenuSwatchHeight));
}

wxMenuItem* InsertColorSwatchMenuItem(wxMenu* menu, int id, size_t pos, const wxString& label, const wxColour& colour)
{
    if (!menu)
        return nullptr;
    auto* item = new wxMenuItem(menu, id, label, wxEmptyString, wxITEM_NORMAL);
    const wxBitmapBundle bundle = MakeColorSwatchBundle(colour, kMenuSwatchWidth, kMenuSwatchHeight);
    if (bundle.IsOk())
        item->SetBitmap(bundle);
    // A position past the end is brought back to the item count, which adds the item last.
    return menu->Insert(std::min(pos, menu->GetMenuItemCount()), item);
}

wxMenuItem* AppendGradientMenuItem(wxMenu* menu, int id, const wxString& label, const GradientData& gradient)
{
    // The gradient is drawn once at the base size and then resampled for each scale, unlike the
    // colour swatches, which are drawn anew at each size.
    const wxBitmap swatch = CreateGradientBitmap(gradient, kMenuSwatchWidth, kMenuSwatchHeight);
    return AppendBitmapMenuItem(menu, id, label, MakeBundleFromBitmap(swatch, kMenuSwatchWidth));
}

wxMenuItem* AppendPlainMenuItem(wxMenu* menu, int id, const wxString& label)
{
    if (!menu)
        return nullptr;
    return menu->Append(new wxMenuItem(menu, id, label, wxEmptyString, wxITEM_NORMAL));
}

}  // namespace sw
