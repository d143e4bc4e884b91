// The overlay picture that the point-editing decorations are written into:
// markers land on their pixel, lines are clipped before they are walked,
// and what lies outside or is not a number is left out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <wx/graphics.h>
#include <wx/image.h>

#include "canvas_wx_app.h"
#include "editor/canvas/OverlayRaster.h"

namespace {

constexpr int kSize = 40;

// What the raster draws over a white image of the area (0, 0, 40, 40).
wxImage Drawn(const std::function<void(sw::OverlayRaster&, int circle, int square)>& write)
{
    wxImage image(kSize, kSize);
    image.SetRGB(wxRect(0, 0, kSize, kSize), 255, 255, 255);
    sw::OverlayRaster raster(0, 0, kSize, kSize);
    const int circle = raster.AddMarker(sw::MakeCircleMarker(3.0, 2.0, wxColour(0, 0, 255), wxColour(255, 0, 0)));
    const int square = raster.AddMarker(sw::MakeSquareMarker(8, wxColour(0, 128, 0), *wxWHITE));
    write(raster, circle, square);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        raster.DrawTo(*gc);
    }
    return image;
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool AllWhite(const wxImage& image)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (At(image, x, y) != *wxWHITE)
                return false;
    return true;
}

TEST(OverlayRaster, MarkersLandOnTheirPixel)
{
    const wxImage image = Drawn([](sw::OverlayRaster& r, int circle, int square) {
        r.Stamp(circle, 10.2, 10.4);
        r.Stamp(square, 30, 8);
    });
    // The circle: filled in the middle, its ring at the radius, nothing
    // beyond the pen.
    EXPECT_EQ(At(image, 10, 10), wxColour(255, 0, 0));
    EXPECT_EQ(At(image, 13, 10), wxColour(0, 0, 255));
    EXPECT_EQ(At(image, 16, 10), *wxWHITE);
    // The square: outline of eight pixels around a white inside.
    EXPECT_EQ(At(image, 26, 4), wxColour(0, 128, 0));
    EXPECT_EQ(At(image, 33, 11), wxColour(0, 128, 0));
    EXPECT_EQ(At(image, 30, 8), *wxWHITE);
    EXPECT_EQ(At(image, 34, 8), *wxWHITE);
}

TEST(OverlayRaster, WhatCannotShowIsLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::function<void(sw::OverlayRaster&, int, int)> write;
    } cases[] = {
        {"nothing", [](sw::OverlayRaster&, int, int) {}},
        {"marker far outside", [](sw::OverlayRaster& r, int c, int) { r.Stamp(c, -500, 20); }},
        {"marker not a number", [=](sw::OverlayRaster& r, int c, int) { r.Stamp(c, nan, 20); }},
        {"unknown marker", [](sw::OverlayRaster& r, int, int) { r.Stamp(7, 20, 20); }},
        {"line outside", [](sw::OverlayRaster& r, int, int) { r.Line(-10, -10, 100, -5, *wxBLACK); }},
        {"line to infinity", [=](sw::OverlayRaster& r, int, int) { r.Line(5, 5, inf, 5, *wxBLACK); }},
        {"line not a number", [=](sw::OverlayRaster& r, int, int) { r.Line(nan, 5, 20, 5, *wxBLACK); }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(AllWhite(Drawn(c.write))) << c.what;
}

TEST(OverlayRaster, LongLinesAreClippedAndRepeatsAddNothing)
{
    // A line from far outside on both sides costs its visible part and
    // draws the whole row.
    const wxImage line = Drawn([](sw::OverlayRaster& r, int, int) { r.Line(-1e12, 5.5, 1e12, 5.5, *wxBLACK); });
    for (int x = 0; x < kSize; ++x)
        ASSERT_EQ(At(line, x, 5), *wxBLACK) << x;
    EXPECT_EQ(At(line, 20, 6), *wxWHITE);

    // The same marker asked for many times at one pixel looks as once:
    // its soft edge does not darken.
    const wxImage once = Drawn([](sw::OverlayRaster& r, int circle, int) { r.Stamp(circle, 20, 20); });
    const wxImage often = Drawn([](sw::OverlayRaster& r, int circle, int) {
        for (int i = 0; i < 1000; ++i)
            r.Stamp(circle, 20.1, 19.9);
    });
    for (int y = 14; y < 27; ++y)
        for (int x = 14; x < 27; ++x)
            ASSERT_EQ(At(once, x, y), At(often, x, y)) << x << "," << y;
}

}  // namespace
