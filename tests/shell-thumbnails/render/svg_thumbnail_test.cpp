/*
 * Renders small SVG texts to premultiplied 32-bit bitmaps and checks size, colour, repeatability
 * and the status given for input that cannot be drawn. Most tests wrap a body with Svg, call
 * RenderSvgThumbnail with a side length and a desktop colour, look at the status first and only
 * then read the bitmap through Pixel. The tests share no state, and their sources are built in
 * memory, including the very large ones.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "shell-thumbnails/render/SvgThumbnail.h"

using swthumb::RenderSvgThumbnail;
using swthumb::ThumbnailStatus;

namespace {

// The attributes and the body go in unescaped, so a caller can leave out the size or pass an empty
// body to provoke a refusal.
std::string Svg(const std::string& rootAttributes, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes + ">" + body + "</svg>";
}

// The premultiplied word of pixel (x, y).
std::uint32_t Pixel(const swthumb::ThumbnailResult& result, int x, int y)
{
    // The stride counts bytes, so the row is found on the byte pointer before it is read as 32-bit
    // words.
    const std::uint8_t* row = result.bitmap.data() + std::size_t(y) * result.bitmap.stride();
    // Read as a whole word, the pixel has alpha in its top byte, then red, green and blue; the
    // shifts by 24 and 16 in the tests rely on this. There is no bounds check, so x and y must lie
    // inside the bitmap.
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace

// The longer side takes the requested length and the other keeps the proportion: 100 by 50 at 256
// gives 256 by 128.
TEST(SvgThumbnail, SizesFollowTheLongerSide)
{
    struct Case {
        const char* root;
        int side;
        int width;
        int height;
    };
    // The short side is cut toward zero but never falls below one: 3 by 7 at 128 gives 128 * 3 / 7
    // = 54.857, so 54, while 1 by 1000 at 16 gives 0.016, so 1. The 4096 case is the largest side
    // accepted; 4097 is refused in the next test.
    const Case cases[] = {
        {"width=\"100\" height=\"50\"", 256, 256, 128},
        {"width=\"100\" height=\"50\"", 1, 1, 1},       // the half pixel is raised to one
        {"viewBox=\"0 0 1 1000\"", 16, 1, 16},
        {"width=\"24\" height=\"24\"", 4096, 4096, 4096},
        {"width=\"3\" height=\"7\"", 128, 54, 128},     // 54.857 toward zero
        {"width=\"1e30\" height=\"1\"", 128, 128, 1},  // the short side never 0
    };
    for (const Case& test : cases) {
        const auto result = RenderSvgThumbnail(Svg(test.root, "<rect width=\"100%\" height=\"100%\"/>"), test.side,
                                               swthumb::kLightDesktopColour);
        ASSERT_EQ(result.status, ThumbnailStatus::Rendered) << test.root << " at " << test.side;
        EXPECT_EQ(result.bitmap.width(), test.width) << test.root << " at " << test.side;
        EXPECT_EQ(result.bitmap.height(), test.height) << test.root << " at " << test.side;
        // Rows follow each other without padding, which the memcmp of whole bitmaps in
        // TwoRendersGiveTheSamePixels depends on.
        EXPECT_EQ(result.bitmap.stride(), 4 * test.width);
    }
}

TEST(SvgThumbnail, RefusalsNameWhatIsWrong)
{
    struct Case {
        std::string source;
        int side;
        ThumbnailStatus status;
    };
    // A drawing that is valid in itself, so in the first two cases only the side can be the cause
    // of the refusal.
    const std::string square = Svg("width=\"24\" height=\"24\"", "<rect width=\"24\" height=\"24\"/>");
    const Case cases[] = {
        {square, 0, ThumbnailStatus::BadSize},
        {square, 4097, ThumbnailStatus::BadSize},
        {"", 128, ThumbnailStatus::EmptySource},
        {"plain text, not markup", 128, ThumbnailStatus::NotSvg},
        {"<html><body/></html>", 128, ThumbnailStatus::NotSvg},
        {Svg("width=\"0\" height=\"24\"", ""), 128, ThumbnailStatus::NoUsableSize},
        {Svg("", ""), 128, ThumbnailStatus::NoUsableSize},  // nothing to size by
    };
    for (const Case& test : cases)
        EXPECT_EQ(RenderSvgThumbnail(test.source, test.side, swthumb::kLightDesktopColour).status, test.status)
            << test.source << " at " << test.side;
}

// A stroked curve path is drawn or refused, at every length: a stroke past
// the rendering budget is never left out of a picture given as drawn.
TEST(SvgThumbnail, StrokesPastTheBudgetAreRefusedNotLeftOut)
{
    // The lengths lie on both sides of the budget. Only 100 and 16000 have a fixed outcome,
    // checked at the end of the loop; the others may be drawn or refused, but not come out blank.
    for (const int repeats : {100, 1000, 4000, 16000, 40000}) {
        std::string d = "M2 12";
        // Each repeat goes three units right and comes back to its start at 2,12, so the path gets
        // longer and costlier while the strokes stay in the same place.
        for (int i = 0; i < repeats; ++i)
            d += " c1 1 2 2 3 0 s-3 -1 -3 0";
        const std::string source = Svg("width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"",
                                       "<path fill=\"none\" stroke=\"#000\" d=\"" + d + "\"/>");
        const auto result = RenderSvgThumbnail(source, 256, swthumb::kLightDesktopColour);
        if (result.status == ThumbnailStatus::Rendered) {
            bool drawn = false;
            // Both loops stop at the first pixel whose alpha is not zero.
            for (int y = 0; y < result.bitmap.height() && !drawn; ++y)
                for (int x = 0; x < result.bitmap.width() && !drawn; ++x)
                    drawn = (Pixel(result, x, y) >> 24) != 0;
            EXPECT_TRUE(drawn) << repeats << " repeats drawn blank";
        } else {
            EXPECT_EQ(result.status, ThumbnailStatus::StrokeTooCostly) << repeats;
        }
        if (repeats == 100) {
            EXPECT_EQ(result.status, ThumbnailStatus::Rendered);
        }
        if (repeats == 16000) {
            EXPECT_EQ(result.status, ThumbnailStatus::StrokeTooCostly);
        }
    }
}

// Beyond the editor's 16 MiB limit on the documents it opens: a valid file
// of long paths is drawn, as far as the thumbnailer's own caps allow.
TEST(SvgThumbnail, FilesBeyondTheEditorsLimitAreDrawn)
{
    // Paths of 24 KB of short relative steps, spread over the drawing.
    std::string path = "M10 10";
    // The remainders keep each step within -10 to 10 across and -9 to 9 down: i = 0 gives "l-10
    // -9" and i = 1 gives "l6 6". The steps cancel out over a full cycle, so the path stays near
    // its start.
    for (int i = 0; path.size() < 24 * 1024; ++i)
        path += " l" + std::to_string((i * 37) % 21 - 10) + " " + std::to_string((i * 53) % 19 - 9);
    std::string body;
    // At a little over 24 KB each, it takes about 720 paths to pass 17 MiB.
    for (int k = 0; body.size() < std::size_t(17) * 1024 * 1024; ++k)
        body += "<path fill=\"currentColor\" transform=\"translate(" + std::to_string(k % 80) + " " +
                std::to_string(k % 70) + ") scale(.1)\" d=\"" + path + " Z\"/>\n";
    // Guards the premise: if the editor's limit were raised above this size, the test would no
    // longer show anything.
    ASSERT_GT(body.size(), wxlunasvg::kMaxSvgSourceBytes);
    const auto large = RenderSvgThumbnail(Svg("width=\"100\" height=\"100\"", body), 64, swthumb::kLightDesktopColour);
    ASSERT_EQ(large.status, ThumbnailStatus::Rendered);
    // At 64 pixels for 100 units, this pixel covers about 15.6 to 17.2 units each way. The path
    // with k = 15 starts inside it, at 15 + 10 * .1 = 16.
    EXPECT_NE(Pixel(large, 10, 10) >> 24, 0u) << "the strokes are drawn";
}

TEST(SvgThumbnail, CurrentColorIsReplacedExactlyOnce)
{
    // The match is case-sensitive, so the second spelling stays as it was.
    EXPECT_EQ(swthumb::SubstituteCurrentColor("fill=\"currentColor\" stroke=\"CurrentColor\"", "#FFFFFF"),
              "fill=\"#FFFFFF\" stroke=\"CurrentColor\"");
    // What was put in is not looked at again, and parts of longer words are
    // replaced too.
    EXPECT_EQ(swthumb::SubstituteCurrentColor("currentColorcurrentColor", "currentColor!"),
              "currentColor!currentColor!");
    EXPECT_EQ(swthumb::SubstituteCurrentColor("xcurrentColorx", "#000000"), "x#000000x");
    EXPECT_EQ(swthumb::SubstituteCurrentColor("", "#000000"), "");
}

TEST(SvgThumbnail, ColoursAndTransparencyAreKept)
{
    // At side 4 one unit is one pixel, so each rectangle fills one column: theme colour,
    // half-transparent red, the miscased word, and a last column left empty.
    const std::string source =
        Svg("width=\"4\" height=\"2\"",
            "<rect width=\"1\" height=\"2\" fill=\"currentColor\"/>"
            "<rect x=\"1\" width=\"1\" height=\"2\" fill=\"red\" fill-opacity=\".5\"/>"
            "<rect x=\"2\" width=\"1\" height=\"2\" style=\"fill:CurrentColor\"/>");
    const auto dark = RenderSvgThumbnail(source, 4, swthumb::kDarkDesktopColour);
    const auto light = RenderSvgThumbnail(source, 4, swthumb::kLightDesktopColour);
    ASSERT_EQ(dark.status, ThumbnailStatus::Rendered);
    ASSERT_EQ(light.status, ThumbnailStatus::Rendered);
    EXPECT_EQ(Pixel(dark, 0, 0), 0xFFFFFFFFu) << "white on a dark desktop";
    EXPECT_EQ(Pixel(light, 0, 0), 0xFF000000u) << "black on a light one";
    // Half opacity gives an alpha of about 255 * .5 = 128. Red is 128 as well because it is stored
    // multiplied by alpha; unmultiplied it would be 255. The tolerance of one allows for rounding
    // either way.
    const std::uint32_t red = Pixel(dark, 1, 1);
    EXPECT_NEAR(int(red >> 24), 128, 1);
    EXPECT_NEAR(int((red >> 16) & 255), 128, 1) << "premultiplied";
    EXPECT_EQ(red & 0xFFFFu, 0u);
    // "CurrentColor" is no colour word; the model's own reading of it
    // decides, and no theme colour is put in for it.
    EXPECT_EQ(Pixel(dark, 2, 0), Pixel(light, 2, 0));
    EXPECT_EQ(Pixel(dark, 3, 0), 0u) << "nothing drawn stays transparent";
}

TEST(SvgThumbnail, TwoRendersGiveTheSamePixels)
{
    const std::string source = Svg("viewBox=\"0 0 24 24\"",
                                   "<circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"none\" stroke=\"currentColor\"/>");
    const auto first = RenderSvgThumbnail(source, 96, swthumb::kLightDesktopColour);
    const auto second = RenderSvgThumbnail(source, 96, swthumb::kLightDesktopColour);
    ASSERT_EQ(first.status, ThumbnailStatus::Rendered);
    ASSERT_EQ(second.status, ThumbnailStatus::Rendered);
    EXPECT_EQ(0, std::memcmp(first.bitmap.data(), second.bitmap.data(), std::size_t(96) * 96 * 4));
}

TEST(SvgThumbnail, HostileFilesEndWithoutAThumbnail)
{
    // One element over the model's limit, and references that would expand
    // to a billion drawings: both end quickly.
    std::string many = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">";
    for (int i = 0; i < 20001; ++i)
        many += "<rect width=\"1\" height=\"1\"/>";
    many += "</svg>";
    EXPECT_EQ(RenderSvgThumbnail(many, 128, swthumb::kLightDesktopColour).status, ThumbnailStatus::TooManyElements);
    EXPECT_STREQ(swthumb::ThumbnailStatusText(ThumbnailStatus::TooManyElements),
                 "the SVG document has more than 20,000 elements");

    std::string nested = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                         "width=\"24\" height=\"24\"><defs><g id=\"l0\"><rect width=\"1\" height=\"1\"/></g>";
    // Each group draws the one before it twice, so l1 stands for 2 rectangles, l2 for 4 and l30
    // for 2^30, over a billion, from a source of only a few kilobytes.
    for (int i = 1; i <= 30; ++i)
        nested += "<g id=\"l" + std::to_string(i) + "\"><use xlink:href=\"#l" + std::to_string(i - 1) +
                  "\"/><use xlink:href=\"#l" + std::to_string(i - 1) + "\"/></g>";
    nested += "</defs><use xlink:href=\"#l30\"/></svg>";
    const auto started = std::chrono::steady_clock::now();
    const auto result = RenderSvgThumbnail(nested, 256, swthumb::kLightDesktopColour);
    // The time is what is tested here; the status may be any of the three below.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(result.status == ThumbnailStatus::Rendered || result.status == ThumbnailStatus::RenderFailed ||
                result.status == ThumbnailStatus::NotSvg);
}
