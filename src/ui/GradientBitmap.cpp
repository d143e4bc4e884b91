/*
 * Paints a gradient description into a new bitmap in two layers: first a plain rectangle in the
 * last stop's colour, then the gradient itself over the same area. The stop list begins and ends
 * in transparent colour, so the plain layer shows through wherever the gradient fades out. Centre
 * and radius are percentages and the angle is in degrees; they are turned into pixels of the
 * requested size here.
 */
#include "ui/GradientBitmap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/dcmemory.h>

namespace sw {

namespace {

// Carries the alpha across as well; the three-argument colour would be opaque.
wxColour ToolkitColour(const Colour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

}  // namespace

wxGraphicsGradientStops MakeGradientBrushStops(const GradientData& gradient)
{
    // The constructor's two colours are the fixed ends at 0 and 1. The gradient's stops are added
    // between them and do not replace them, even with offsets of 0 or 1.
    wxGraphicsGradientStops stops(wxColour(0, 0, 0, 0), wxColour(0, 0, 0, 0));
    for (const GradientStop& stop : gradient.stops)
        stops.Add(ToolkitColour(stop.colour), static_cast<float>(stop.offset));
    return stops;
}

// Returns the bitmap by value. Callers need to test IsOk(), since a bad size and a failed
// allocation both give an invalid bitmap.
wxBitmap CreateGradientBitmap(const GradientData& gradient, int width, int height)
{
    if (width < 1 || height < 1)
        return wxBitmap();
    // The depth of 32 asks for an alpha channel next to the three colours.
    wxBitmap bitmap(width, height, 32);
    if (!bitmap.IsOk())
        return wxBitmap();
    {
        // The inner block ends the drawing before the bitmap is returned: the graphics context
        // goes first, then the memory DC, which releases the bitmap. A bitmap should not be used
        // elsewhere while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        // When no graphics context can be made, the bitmap is still returned, holding just the
        // cleared background.
        if (gc) {
            // back() needs at least one stop, hence the white fallback. The colour keeps its
            // alpha, so a translucent last stop gives a translucent base.
            const wxColour under =
                gradient.stops.empty() ? wxColour(255, 255, 255) : ToolkitColour(gradient.stops.back().colour);
            // Without a pen neither rectangle gets an outline.
            gc->SetPen(wxNullGraphicsPen);
            gc->SetBrush(gc->CreateBrush(wxBrush(under, wxBRUSHSTYLE_SOLID)));
            gc->DrawRectangle(0, 0, width, height);
            const wxGraphicsGradientStops stops = MakeGradientBrushStops(gradient);
            // Kind 1 is radial; every other value is drawn as a linear gradient.
            if (gradient.kind == 1) {
                const double xc = width * gradient.cx / 100.0;
                const double yc = height * gradient.cy / 100.0;
                // The distance from the centre to the farthest corner: on each axis the longer way
                // to an edge is taken. In a 200 x 100 bitmap with the centre at 25% and 50%, that
                // is hypot(150, 50), about 158.
                const double far = std::hypot(std::max(width - xc, xc), std::max(height - yc, yc));
                // The factor 2 makes a radius of 50 equal to that whole distance: 2 * 0.5 * 158 =
                // 158. A radius of 25 reaches half as far.
                const double radius = 2.0 * (gradient.r / 100.0) * far;
                // Both points passed are the same, so the focus lies in the centre and the rings
                // are concentric.
                gc->SetBrush(gc->CreateRadialGradientBrush(xc, yc, xc, yc, radius, stops));
            } else {
                const double a = gradient.angle * M_PI / 180.0;
                // The line runs through the middle of the bitmap, its ends on an ellipse that
                // touches the four sides. Angle 0 goes from (0, height / 2) to (width, height /
                // 2), and 90 from the top centre to the bottom centre, since y grows downwards. At
                // 45 degrees in a 100 x 100 bitmap it runs from about (14.6, 14.6) to (85.4,
                // 85.4), so it stops short of the corners.
                gc->SetBrush(gc->CreateLinearGradientBrush(
                    (50.0 - 50.0 * std::cos(a)) * width / 100.0, (50.0 - 50.0 * std::sin(a)) * height / 100.0,
                    (50.0 + 50.0 * std::cos(a)) * width / 100.0, (50.0 + 50.0 * std::sin(a)) * height / 100.0, stops));
            }
            // The second pass over the same area, now with the gradient brush; it has to follow
            // the plain fill, which would otherwise cover it.
            gc->DrawRectangle(0, 0, width, height);
        }
    }
    return bitmap;
}

}  // namespace sw
