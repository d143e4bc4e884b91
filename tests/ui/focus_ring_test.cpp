#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "bitmaps_wx_app.h"
#include "ui/FocusRing.h"
#include "ui/PanelColours.h"
#include "ui/ToolkitTheme.h"

namespace {

TEST(FocusRing, TheMarkStandsOutFromEveryGround)
{
    // Every ground in steps of 15 per channel, the greys and the saturated
    // colours between the named ones included.
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const wxColour ground(r, g, b);
                const wxColour mark = sw::FocusMarkColourOn(ground);
                ASSERT_GE(sw::ContrastRatio(mark, ground), sw::kMinimumFocusMarkContrast)
                    << ground.GetAsString(wxC2S_HTML_SYNTAX) << " takes " << mark.GetAsString(wxC2S_HTML_SYNTAX);
                ASSERT_EQ(mark.Alpha(), 255);
            }
}

TEST(FocusRing, TheAppearancesColourWhereItStandsOut)
{
    const struct Case {
        wxColour ground;
        wxColour mark;
    } cases[] = {
        // The panels and fields of both appearances keep the one colour.
        {wxColour(255, 255, 255), sw::FocusMarkColour(false)},
        {wxColour(240, 240, 240), sw::FocusMarkColour(false)},
        {wxColour(195, 195, 195), sw::FocusMarkColour(false)},
        {wxColour(143, 191, 255), sw::FocusMarkColour(false)},
        {wxColour(46, 46, 46), sw::FocusMarkColour(true)},
        {wxColour(20, 20, 20), sw::FocusMarkColour(true)},
        // Each appearance's colour on the other's: they stand apart.
        {sw::FocusMarkColour(false), sw::FocusMarkColour(true)},
        {sw::FocusMarkColour(true), sw::FocusMarkColour(false)},
        // Grounds the appearance's colour is lost on: a mid grey, a mid
        // blue as a desktop's highlight may be.
        {wxColour(119, 119, 119), wxColour(0, 0, 0)},
        {wxColour(0x3a, 0x6e, 0xa5), wxColour(255, 255, 255)},
        // Alpha is no part of the ground.
        {wxColour(255, 255, 255, 0), sw::FocusMarkColour(false)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::FocusMarkColourOn(c.ground), c.mark) << c.ground.GetAsString(wxC2S_HTML_SYNTAX);
}

// What DrawFocusRing paints on a canvas of `size` filled with `fill`, the
// ring inside `rect`.
wxImage Painted(const wxSize& size, const wxColour& fill, const wxRect& rect, const wxColour& ground)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ring");
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(fill));
        dc.Clear();
        sw::DrawFocusRing(*frame, dc, rect, ground);
    }
    frame->Destroy();
    return bitmap.ConvertToImage();
}

wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(FocusRing, TheRingLiesInsideItsRectWithALineOfGroundWithin)
{
    const wxColour content(200, 30, 30);
    const wxColour ground(240, 240, 240);
    const wxRect rect(5, 6, 40, 30);
    const wxImage image = Painted(wxSize(60, 50), content, rect, ground);
    auto* probe = new wxFrame(nullptr, wxID_ANY, "probe");
    const int width = sw::FocusRingWidth(*probe);
    probe->Destroy();
    ASSERT_GE(width, 2);
    const wxColour mark = sw::FocusMarkColourOn(ground);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const wxPoint at(x, y);
            const bool inRing = rect.Contains(at) && !wxRect(rect).Deflate(width).Contains(at);
            const bool inLine = wxRect(rect).Deflate(width).Contains(at) && !wxRect(rect).Deflate(width + 1).Contains(at);
            const wxColour expected = inRing ? mark : inLine ? ground : content;
            ASSERT_EQ(At(image, x, y), expected) << "at " << x << "," << y;
        }
}

TEST(FocusRing, ARectTooSmallForTheRingIsLeftAlone)
{
    const wxColour content(10, 120, 60);
    for (const wxSize& size : {wxSize(6, 40), wxSize(40, 6), wxSize(0, 0), wxSize(-3, 20)}) {
        const wxImage image = Painted(wxSize(50, 50), content, wxRect(wxPoint(4, 4), size), *wxWHITE);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(At(image, x, y), content) << size.x << "x" << size.y << " at " << x << "," << y;
    }
}

}  // namespace
