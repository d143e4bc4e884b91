// The trace dialog's preview helpers with a recording tracer: when a small
// image is traced again larger, the checkerboard's squares and centring,
// and the arrow button's colours.
#include <gtest/gtest.h>

#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/TracePreview.h"

namespace trace_preview_test {

using sw::TraceMode;

// One entry per run of the tracer, in the order of the runs. The size shows whether the image was
// enlarged first, and the mode shows what was asked for, not what came out.
struct TraceCall {
    wxSize size;
    TraceMode mode;
};

// Traces nothing; records each call and reports `used` as the mode it used
// (the asked mode when that is not automatic).
sw::PreviewTracer Recorder(std::vector<TraceCall>& calls, TraceMode used, bool succeed = true)
{
    // The list is captured by reference, so it has to outlive the tracer, while the mode and the
    // outcome are copied into it.
    return [&calls, used, succeed](const wxImage& image, std::string& svg, int& width, int& height,
                                   const sw::TraceOptions& options, sw::TraceResult* result) {
        calls.push_back({image.GetSize(), options.mode});
        // A failed run leaves the result's mode alone and hands back an empty SVG with zero sizes.
        if (succeed)
            result->mode = options.mode == TraceMode::Auto ? used : options.mode;
        svg = succeed ? "<svg/>" : "";
        width = succeed ? image.GetWidth() : 0;
        height = succeed ? image.GetHeight() : 0;
        return succeed;
    };
}

TEST(TraceBitmapForPreview, RetracesSmallMonochromeResultsAtThePreviewSize)
{
    struct Case {
        const char* name;
        wxSize image;
        TraceMode mode;
        TraceMode used;
        bool preview;
        bool succeed;
        std::vector<TraceCall> expected;
    };
    // An enlarged image has its longer side brought to 1200: 300 x 100 grows four times to 1200 x
    // 400, and 100 x 300 to 400 x 1200. For 1000 x 1 the factor is 1.2, and the short side stays
    // at 1. An automatic trace runs at the original size first, and only a monochrome outcome
    // leads to a second run, which then asks for monochrome outright. Asking for monochrome from
    // the start saves that first run.
    const Case cases[] = {
        {"large enough", {1200, 600}, TraceMode::Auto, TraceMode::Monochrome, true, true,
         {{{1200, 600}, TraceMode::Auto}}},
        {"automatic came out monochrome", {300, 100}, TraceMode::Auto, TraceMode::Monochrome, true, true,
         {{{300, 100}, TraceMode::Auto}, {{1200, 400}, TraceMode::Monochrome}}},
        {"automatic came out in colour", {300, 100}, TraceMode::Auto, TraceMode::Color, true, true,
         {{{300, 100}, TraceMode::Auto}}},
        {"a failed first trace is the result", {300, 100}, TraceMode::Auto, TraceMode::Monochrome, true, false,
         {{{300, 100}, TraceMode::Auto}}},
        {"monochrome goes straight to the large trace", {100, 300}, TraceMode::Monochrome, TraceMode::Monochrome,
         true, true, {{{400, 1200}, TraceMode::Monochrome}}},
        {"tiny sides stay at least one pixel", {1000, 1}, TraceMode::Monochrome, TraceMode::Monochrome, true, true,
         {{{1200, 1}, TraceMode::Monochrome}}},
        {"not a preview", {300, 100}, TraceMode::Auto, TraceMode::Monochrome, false, true,
         {{{300, 100}, TraceMode::Auto}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TraceCall> calls;
        sw::TraceOptions options;
        options.mode = c.mode;
        sw::TraceResult result;
        wxImage image(c.image.x, c.image.y);
        sw::TraceBitmapForPreview(result, image, options, c.preview, Recorder(calls, c.used, c.succeed));
        // A different number of runs ends the test here, because the loop below uses the same
        // index for both lists.
        ASSERT_EQ(calls.size(), c.expected.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].size, c.expected[i].size) << i;
            EXPECT_EQ(calls[i].mode, c.expected[i].mode) << i;
        }
    }
    std::vector<TraceCall> calls;
    sw::TraceResult result;
    sw::TraceBitmapForPreview(result, wxImage(), sw::TraceOptions{}, true, Recorder(calls, TraceMode::Monochrome));
    EXPECT_TRUE(calls.empty()) << "an invalid image is not traced";
    // With no run there is nothing to fill in the result, so it keeps its initial mode.
    EXPECT_EQ(result.mode, TraceMode::Auto);
}

TEST(TraceBitmapForPreview, RunsTheRealTracer)
{
    // A small black disc on white comes out monochrome and is traced again
    // at 1200 pixels: the SVG is a quarter of that.
    wxImage image(300, 150);
    // A new wxImage starts out black, so the white has to be painted before the disc.
    image.SetRGB(wxRect(0, 0, 300, 150), 255, 255, 255);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            if ((x - 150) * (x - 150) + (y - 75) * (y - 75) < 50 * 50)
                image.SetRGB(x, y, 0, 0, 0);
    sw::TraceOptions options;
    options.mode = TraceMode::Auto;
    sw::TraceResult result;
    // No tracer is passed, so the default one does the work.
    sw::TraceBitmapForPreview(result, image, options, true);
    EXPECT_EQ(result.mode, TraceMode::Monochrome);
    // The second trace runs at 1200 x 600, yet the SVG must state the image's own 300 x 150.
    // Otherwise the preview would come out four times too large.
    EXPECT_NE(result.svg.find("width=\"300\" height=\"150\""), std::string::npos) << result.svg.substr(0, 120);
    EXPECT_NE(result.svg.find("fill=\"currentColor\""), std::string::npos);

    // A colour image keeps its own size.
    wxImage colour(60, 40);
    colour.SetRGB(wxRect(0, 0, 60, 40), 255, 255, 255);
    colour.SetRGB(wxRect(10, 10, 30, 20), 200, 20, 20);
    sw::TraceResult colourResult;
    sw::TraceBitmapForPreview(colourResult, colour, options, true);
    EXPECT_EQ(colourResult.mode, TraceMode::Color);
    EXPECT_NE(colourResult.svg.find("width=\"60\" height=\"40\""), std::string::npos);
    // The rectangle's colour in hexadecimal: 200 is C8 and 20 is 14.
    EXPECT_NE(colourResult.svg.find("#C81414"), std::string::npos);
}

// Converts the whole bitmap for every pixel asked for, which is fine for the small bitmaps here.
// The bitmap should no longer be selected into a memory DC when it is read.
wxColour PixelAt(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST(TracePreviewPainting, CheckerboardInBothAppearancesWithTheBitmapCentred)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const int even = dark ? 54 : 232;
        const int odd = dark ? 70 : 250;
        wxBitmap target(40, 24, 24);
        {
            // The inner block ends the DC's life, which releases the bitmap before its pixels are
            // read.
            wxMemoryDC dc(target);
            sw::PaintTracePreview(dc, {40, 24}, 8, dark, wxNullBitmap);
        }
        // The shade follows from column plus row, counted in squares of 8 pixels. Point (39, 23)
        // lies in column 4, row 2, and the sum 6 is even. Point (31, 16) lies in column 3, row 2,
        // and 5 is odd. The points next to a square's edge catch a pattern shifted by one pixel.
        const struct {
            int x, y, grey;
        } samples[] = {{0, 0, even}, {8, 0, odd}, {0, 8, odd}, {9, 9, even}, {39, 23, even}, {31, 16, odd}};
        for (const auto& s : samples)
            EXPECT_EQ(PixelAt(target, s.x, s.y), wxColour(s.grey, s.grey, s.grey)) << s.x << "," << s.y;
    }
    EXPECT_EQ(sw::CentredBitmapOrigin({100, 60}, {40, 20}), wxPoint(30, 20));
    // Half of 100 - 140 is -20, so a bitmap that is too wide loses the same amount on both sides
    // instead of starting at the left edge.
    EXPECT_EQ(sw::CentredBitmapOrigin({100, 60}, {140, 20}), wxPoint(-20, 20)) << "wider than its panel";

    wxImage red(10, 10);
    red.SetRGB(wxRect(0, 0, 10, 10), 255, 0, 0);
    wxBitmap target(30, 30, 24);
    {
        wxMemoryDC dc(target);
        sw::PaintTracePreview(dc, {30, 30}, 8, false, wxBitmap(red));
    }
    // The 10 x 10 bitmap starts at (30 - 10) / 2 = 10 and covers 10 to 19. The pixels at 9 and 20
    // must still show the checkerboard.
    EXPECT_EQ(PixelAt(target, 10, 10), *wxRED);
    EXPECT_EQ(PixelAt(target, 19, 19), *wxRED);
    EXPECT_NE(PixelAt(target, 9, 9), *wxRED);
    EXPECT_NE(PixelAt(target, 20, 20), *wxRED);
}

TEST(TracePreviewPainting, ArrowButtonHalvesAndArrowColours)
{
    const wxColour text(200, 100, 0);
    // The disabled arrow mixes 55 parts of the text colour with 45 of the background, and the
    // added 50 rounds to the nearest whole number. Red gives 12490 / 100 = 124, green 69 and blue
    // 14.
    EXPECT_EQ(sw::DisabledArrowColour(text, wxColour(32, 32, 32)),
              wxColour((200 * 55 + 32 * 45 + 50) / 100, (100 * 55 + 32 * 45 + 50) / 100, (0 + 32 * 45 + 50) / 100));

    auto paint = [&](bool enabled, wxPoint mouse, bool pressed) {
        wxBitmap target(20, 40, 24);
        wxMemoryDC dc(target);
        sw::PaintTraceArrowButton(dc, {20, 40}, enabled, mouse, pressed, text, 3, 2);
        // The bitmap is released by hand because the DC is still alive when the return value is
        // made.
        dc.SelectObject(wxNullBitmap);
        return target;
    };
    const wxColour background(32, 32, 32);
    // The button is 20 x 40, so its halves meet at a height of 20: a mouse at 5 lights the upper
    // half and one at 30 the lower. Pressing gives a lighter grey than hovering, 72 against 54,
    // and the other half keeps the background.
    const struct {
        const char* name;
        bool enabled;
        wxPoint mouse;
        bool pressed;
        wxColour upper;
        wxColour lower;
    } cases[] = {
        {"outside", true, {50, 50}, false, background, background},
        {"over the upper half", true, {5, 5}, false, wxColour(54, 54, 54), background},
        {"pressing the lower half", true, {5, 30}, true, background, wxColour(72, 72, 72)},
        {"disabled never lights", false, {5, 5}, false, background, background},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxBitmap shot = paint(c.enabled, c.mouse, c.pressed);
        // The points at x = 15 near the top and bottom edges avoid both the arrows and the lines,
        // so they show the plain fill of each half.
        EXPECT_EQ(PixelAt(shot, 15, 2), c.upper);
        EXPECT_EQ(PixelAt(shot, 15, 37), c.lower);
        EXPECT_EQ(PixelAt(shot, 0, 10), wxColour(80, 80, 80)) << "the line on the left";
        EXPECT_EQ(PixelAt(shot, 15, 20), wxColour(80, 80, 80)) << "the line across";
        // The up arrow sits around a quarter of the height, the down arrow
        // around the middle of the lower half.
        const wxColour arrow = c.enabled ? text : sw::DisabledArrowColour(text, background);
        EXPECT_EQ(PixelAt(shot, 10, 10), arrow);
        EXPECT_EQ(PixelAt(shot, 10, 29), arrow);
    }
}

}  // namespace trace_preview_test
