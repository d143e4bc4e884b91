/*
 * Follows an SVG string through substitution of currentColor, rendering at given sizes and
 * encoding, and checks the result at each stage. Small helpers build a 24-unit SVG, render it and
 * turn one pixel into text, so that a case can be a source and an expected string. The batch and
 * single-entry exporters are then tested for the sizes, formats and colours they accept, for the
 * message of each refusal and for leaving no output behind. The last tests compare an ICO with
 * separately rendered pixels and check the limit on stroke work.
 */
#include "common/raster/support/bitmaps_test_support.h"

#include "common/raster/ExportGate.h"
#include "common/raster/ui/ImageRender.h"
#include "common/raster/ui/ImageEncoding.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

#include <cstring>

#include <wx/mstream.h>

using namespace sw;
using namespace bitmaps_test;

namespace {

// The fallback for currentColor. Red differs from SVG's default black fill, so a substitution that
// did not happen shows up.
const wxColour kRed(255, 0, 0);

// Only builds the source text; nothing is drawn here. rootAttributes is pasted straight after the
// closing quote of viewBox, so it must begin with a space, as in " color=\"blue\"".
std::string RenderSvg(const std::string& inner, const std::string& rootAttributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"" +
           rootAttributes + ">" + inner + "</svg>";
}

// A failed render is reported without stopping the test, and an empty image comes back, which Rgb
// then prints as "invalid" instead of reading pixels from it.
wxImage RenderOne(const std::string& svg, int w, int h, const wxColour& colour = kRed)
{
    std::vector<wxImage> images;
    std::string message;
    EXPECT_TRUE(RenderSvgAtSizes(svg, colour, {{w, h}}, images, message)) << message << "\n" << svg;
    return images.empty() ? wxImage() : images.front();
}

// Gives "red,green,blue/alpha", so a mismatch prints the whole pixel at once. A valid image must
// have an alpha plane, since wxImage requires one for GetAlpha.
std::string Rgb(const wxImage& image, int x, int y)
{
    if (!image.IsOk())
        return "invalid";
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y)) + "/" + std::to_string(image.GetAlpha(x, y));
}

// The load result is not checked here: a file that cannot be decoded comes back as an invalid
// image, and the caller's size check has to catch it.
wxImage Decode(const std::string& bytes, wxBitmapType type)
{
    EnsureRasterImageHandlers();
    wxMemoryInputStream in(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(in, type);
    return image;
}

}  // namespace

TEST(RenderSvgAtSizes, CurrentColorReachesInheritingElements)
{
    struct Case {
        std::string svg;
        std::string pixel;
    };
    // The fallback applies when the root sets no colour, and also when the root's colour is itself
    // currentColor, in any case and with a trailing space; a real colour such as blue wins. The
    // group cases need the paint to reach a child that has no fill or says inherit. The stroke
    // case, 48 wide around y = 12, spans -12 to 36 and so covers the whole 24-unit box.
    const Case cases[] = {
        {RenderSvg("<rect width=\"24\" height=\"24\" fill=\"currentColor\"/>"), "255,0,0/255"},
        {RenderSvg("<rect width=\"24\" height=\"24\" fill=\"currentColor\"/>", " color=\"CurrentColor \""),
         "255,0,0/255"},
        {RenderSvg("<rect width=\"24\" height=\"24\" fill=\"currentColor\"/>", " color=\"blue\""), "0,0,255/255"},
        {RenderSvg("<g fill=\"currentColor\"><path d=\"M0 0H24V24H0z\"/></g>"), "255,0,0/255"},
        {RenderSvg("<g fill=\"currentColor\"><path fill=\"inherit\" d=\"M0 0H24V24H0z\"/></g>"), "255,0,0/255"},
        {RenderSvg("<g fill=\"#00ff00\"><path d=\"M0 0H24V24H0z\"/></g>"), "0,255,0/255"},
        {RenderSvg("<g stroke=\"currentColor\" stroke-width=\"48\" fill=\"none\"><path d=\"M0 12H24\"/></g>"),
         "255,0,0/255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rgb(RenderOne(c.svg, 8, 8), 4, 4), c.pixel) << c.svg;
}

TEST(RenderSvgAtSizes, SubstitutionWritesInheritedPaint)
{
    const std::string svg = RenderSvg("<g id=\"g\" fill=\"currentColor\"><path id=\"p\" d=\"M0 0h1\"/>"
                                      "<path id=\"q\" fill=\"inherit\" d=\"M0 0h1\"/></g>"
                                      "<g fill=\"red\"><path id=\"r\" d=\"M0 0h1\"/></g>");
    auto document = wxlunasvg::Document::loadFromData(svg);
    ASSERT_TRUE(document);
    // Changes the document in place, so the lookups below see the tree after substitution.
    SubstituteCurrentColor(document->rootElement(), "", "");
    // Both children end up with the keyword itself as their own attribute: one had no fill, the
    // other said inherit.
    EXPECT_EQ(document->getElementById("p").getAttribute("fill"), "currentColor");
    EXPECT_EQ(document->getElementById("q").getAttribute("fill"), "currentColor");
    // A paint inherited as a plain colour needs no substitution, so nothing is written on the
    // child.
    EXPECT_FALSE(document->getElementById("r").hasAttribute("fill"));
}

TEST(RenderSvgAtSizes, SizeOnlyIconGetsViewBoxAndScales)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                            "<rect x=\"12\" width=\"12\" height=\"24\" fill=\"currentColor\"/></svg>";
    // From 24 to 48 pixels doubles everything, so the rectangle starting at x = 12 begins at pixel
    // 24: 40 lies inside and 20 outside. Drawn unscaled it would cover 12 to 24, and both pixel
    // checks would come out the other way round.
    const wxImage image = RenderOne(svg, 48, 48);
    ASSERT_EQ(image.GetWidth(), 48);
    EXPECT_EQ(Rgb(image, 40, 10), "255,0,0/255");
    EXPECT_EQ(Rgb(image, 20, 10), "0,0,0/0");

    std::vector<wxImage> images;
    std::string message;
    // A zero width leaves no area to derive a view box from.
    EXPECT_FALSE(RenderSvgAtSizes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"24\"/>", kRed,
                                  {{16, 16}}, images, message));
    EXPECT_EQ(message, "SVG has no valid renderable viewport.");
    // The reference points into another document, which is refused with its own message although
    // the rest of the source is valid.
    EXPECT_FALSE(RenderSvgAtSizes(RenderSvg("<use href=\"x.svg#a\"/>"), kRed, {{16, 16}}, images, message));
    EXPECT_EQ(message, "Batch export does not allow external or escaped resource references.");
}

TEST(EncodeBatchRaster, SizeAndFormatRules)
{
    const std::string svg = RenderSvg("<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"currentColor\"/>");
    std::string bytes, message;
    // 2048 is the largest side accepted; 2049 is among the refusals below.
    ASSERT_TRUE(EncodeBatchRaster(svg, kRed, "png", {2048}, bytes, message)) << message;
    EXPECT_EQ(Decode(bytes, wxBITMAP_TYPE_PNG).GetWidth(), 2048);

    // The sizes are given out of order on purpose: the directory must list them ascending.
    ASSERT_TRUE(EncodeBatchRaster(svg, kRed, "ico", {256, 16, 32}, bytes, message)) << message;
    // An ICO has a 6-byte header with the image count at offset 4, followed by 16-byte entries
    // that start with the width. The three widths are therefore at 6, 22 and 38. One byte cannot
    // hold 256, so the format writes it as 0.
    ASSERT_EQ(Le16(bytes, 4), 3u);
    EXPECT_EQ(std::uint8_t(bytes[6]), 16);
    EXPECT_EQ(std::uint8_t(bytes[22]), 32);
    EXPECT_EQ(std::uint8_t(bytes[38]), 0);

    // The sizes 1 to 33 are distinct and each is within range, so only their number can be the
    // reason for refusal.
    std::vector<std::int32_t> many;
    for (int i = 1; i <= 33; ++i)
        many.push_back(i);
    struct Case {
        const char* format;
        std::vector<std::int32_t> sizes;
        wxColour colour;
    };
    // PNG takes exactly one size. ICO takes several but no duplicates, none above 256 and not an
    // empty list. BMP is not a batch format, and the colour must be valid and fully opaque: alpha
    // 254 is already too low.
    const Case refused[] = {
        {"png", {2049}, kRed},     {"png", {16, 32}, kRed}, {"png", {0}, kRed},
        {"ico", {16, 16}, kRed},   {"ico", many, kRed},     {"ico", {257}, kRed},
        {"ico", {}, kRed},         {"bmp", {16}, kRed},     {"png", {16}, wxColour(255, 0, 0, 254)},
        {"ico", {16}, wxColour()},
    };
    for (const Case& c : refused) {
        // Old content in the output lets the empty check prove that a refusal clears it.
        bytes = "stale";
        // Broken SVG: the refusal must come before any parsing.
        EXPECT_FALSE(EncodeBatchRaster("<svg", c.colour, c.format, c.sizes, bytes, message)) << c.format;
        EXPECT_EQ(message, "Invalid batch raster format, sizes or currentColor.") << c.format;
        EXPECT_TRUE(bytes.empty());
    }
    // With valid arguments the same broken source gets as far as the parser, and the message
    // changes accordingly.
    EXPECT_FALSE(EncodeBatchRaster("<svg", kRed, "png", {16}, bytes, message));
    EXPECT_EQ(message, "Unable to parse SVG for batch export.");
}

TEST(ExportSpriteEntryBitmap, FormatsAndSizeRules)
{
    const std::string svg = RenderSvg("<rect width=\"24\" height=\"24\" fill=\"currentColor\"/>");
    std::string bytes, message;
    // Two numbers are width and height here, not two separate sizes as in a batch ICO.
    ASSERT_TRUE(ExportSpriteEntryBitmap(svg, kRed, "jpeg", {640, 480}, bytes, message)) << message;
    const wxImage jpeg = Decode(bytes, wxBITMAP_TYPE_JPEG);
    EXPECT_EQ(jpeg.GetWidth(), 640);
    EXPECT_EQ(jpeg.GetHeight(), 480);

    ASSERT_TRUE(ExportSpriteEntryBitmap(svg, kRed, "png", {300, 200}, bytes, message)) << message;
    EXPECT_EQ(Decode(bytes, wxBITMAP_TYPE_PNG).GetSize(), wxSize(300, 200));
    // A single number means a square for PNG, whereas the jpeg case below is refused without a
    // height.
    ASSERT_TRUE(ExportSpriteEntryBitmap(svg, kRed, "png", {300}, bytes, message)) << message;
    EXPECT_EQ(Decode(bytes, wxBITMAP_TYPE_PNG).GetSize(), wxSize(300, 300));

    // For ICNS the list is a set of square members. The first one follows the 8-byte file header,
    // and icp4 is the 16-pixel type, so the members are sorted although 32 was given first.
    ASSERT_TRUE(ExportSpriteEntryBitmap(svg, kRed, "icns", {32, 16}, bytes, message)) << message;
    EXPECT_EQ(bytes.substr(0, 4), "icns");
    EXPECT_EQ(bytes.substr(8, 4), "icp4");

    struct Case {
        const char* format;
        std::vector<std::int32_t> sizes;
        wxColour colour;
        const char* message;
    };
    // The pair 16, 16 is a valid width and height for TIFF but a duplicate member for ICNS. The
    // webp case has good sizes and a good colour, so its refusal comes from the format alone.
    const Case refused[] = {
        {"jpeg", {640}, kRed, "Enter a bitmap width and height from 1 to 2048 pixels."},
        {"gif", {0, 16}, kRed, "Enter a bitmap width and height from 1 to 2048 pixels."},
        {"icns", {48}, kRed, "ICNS supports square sizes of 16, 32, 64, 128, 256, 512 or 1024 pixels."},
        {"icns", {16, 16}, kRed, "ICNS supports square sizes of 16, 32, 64, 128, 256, 512 or 1024 pixels."},
        {"tiff", {16, 16}, wxColour(0, 0, 0, 254), "The currentColor fallback must be an opaque color."},
        {"webp", {16, 16}, kRed, "Unable to encode the requested sprite bitmap format in this build."},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(ExportSpriteEntryBitmap(svg, c.colour, c.format, c.sizes, bytes, message)) << c.format;
        EXPECT_EQ(message, c.message) << c.format;
        EXPECT_TRUE(bytes.empty()) << c.format;
    }
}

// The batch ICO, read back by an outside tool, holds exactly the rendered pixels.
TEST(EncodeBatchRaster, IcoExtractsToRenderedPixels)
{
    if (!HasTool("icotool"))
        GTEST_SKIP() << "icotool not installed";
    EnsureRasterImageHandlers();  // to read the extracted members back
    // Opacity 0.7 gives partly transparent pixels, where an error in converting colour or alpha
    // would show.
    const std::string svg = RenderSvg("<circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"none\" stroke=\"currentColor\" "
                                      "stroke-width=\"2\" opacity=\"0.7\"/>");
    const wxColour colour(30, 120, 200);
    std::string ico, message;
    ASSERT_TRUE(EncodeBatchRaster(svg, colour, "ico", {16, 32, 256}, ico, message)) << message;
    std::vector<wxImage> rendered;
    ASSERT_TRUE(RenderSvgAtSizes(svg, colour, {{16, 16}, {32, 32}, {256, 256}}, rendered, message)) << message;

    TempDir dir;
    WriteBytes(dir.file("a.ico"), ico);
    // The members go into a directory of their own so that the loop below does not meet a.ico.
    const std::filesystem::path out = dir.path() / "x";
    std::filesystem::create_directory(out);
    bool ok = false;
    RunTool(dir, "icotool -x -o '" + out.string() + "' '" + dir.file("a.ico") + "'", ok);
    ASSERT_TRUE(ok);
    int compared = 0;
    for (const auto& file : std::filesystem::directory_iterator(out)) {
        wxImage extracted;
        ASSERT_TRUE(extracted.LoadFile(file.path().string(), wxBITMAP_TYPE_PNG));
        for (const wxImage& source : rendered) {
            // Directory order is unspecified, so each extracted file is paired with its source by
            // width, which is different for each of the three sizes.
            if (source.GetWidth() != extracted.GetWidth())
                continue;
            ASSERT_TRUE(extracted.HasAlpha());
            const int n = source.GetWidth() * source.GetHeight();
            int differing = 0;
            for (int i = 0; i < n; ++i) {
                const int a = source.GetAlpha()[i];
                differing += extracted.GetAlpha()[i] != a;
                // Colour under zero alpha is invisible and may differ, so it is compared only
                // where alpha is above zero.
                if (a != 0)
                    differing += std::memcmp(extracted.GetData() + i * 3, source.GetData() + i * 3, 3) != 0;
            }
            EXPECT_EQ(differing, 0) << source.GetWidth();
            ++compared;
        }
    }
    // Without this count a missing member, or an empty directory, would pass unnoticed.
    EXPECT_EQ(compared, 3);
}

// A megabyte of short stroked segments with round joins (which passes the
// source checks) is refused at a size its strokes cannot be drawn in bounds,
// before the rasteriser spends minutes on it, and drawn at a small size.
TEST(EncodeBatchRaster, StrokesBeyondTheBudgetAreRefused)
{
    std::string d = "M1 1";
    // Each round adds 12 characters and two segments, out and back to 1,1, so the path never
    // leaves the view. From 4 characters it takes 86667 rounds, giving 173334 segments.
    while (d.size() < 1040000)
        d += " l1 1 l-1 -1";
    const std::string svg = RenderSvg("<path stroke=\"#000\" stroke-width=\"3\" stroke-linejoin=\"round\" fill=\"none\" d=\"" +
                                      d + "\"/>");
    std::string bytes, message;
    // At 1024 pixels for 24 units the 3-unit stroke is 128 pixels wide, which makes each of the
    // many round joins costly.
    EXPECT_FALSE(EncodeBatchRaster(svg, kRed, "png", {1024}, bytes, message));
    EXPECT_EQ(message, "SVG strokes exceed the safe rendering budget at this size (too many joins for their width). "
                       "Simplify the paths or export a smaller size; the source was not changed.");
    EXPECT_TRUE(bytes.empty());
    // An ordinary stroked icon at the largest size is drawn.
    ASSERT_TRUE(EncodeBatchRaster(RenderSvg("<path stroke=\"#000\" stroke-width=\"2\" stroke-linejoin=\"round\" "
                                            "fill=\"none\" d=\"M2 2h20v20H2zM6 6l12 12M18 6L6 18\"/>"),
                                  kRed, "png", {2048}, bytes, message))
        << message;
}
