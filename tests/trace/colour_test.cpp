// The general colour tracer (palette, stacking, layers that reach under
// the ones above, translucent layers) and the flat-colour tracer (its
// decomposition, its refusals, discs written as arcs).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/TestImages.h"
#include "trace/TraceSteps.h"
#include "trace/TraceTypes.h"

namespace colour_test {

using trace_test::Rgba;
using trace_test::TestImage;

// The checks are EXPECT, not ASSERT, because gtest's ASSERT macros need a function that returns
// void. After a failed trace the caller still gets whatever text svg holds, so a test that indexes
// into the result checks the count first or uses at().
std::string TraceColour(const TestImage& image, int maxColors = 0)
{
    sw::TraceOptions options;
    options.mode = sw::TraceMode::Color;
    options.maxColors = maxColors;
    std::string svg;
    int width = 0, height = 0;
    sw::TraceResult result;
    EXPECT_TRUE(sw::TracePixels(image.View(), svg, width, height, options, &result));
    EXPECT_EQ(result.mode, sw::TraceMode::Color);
    return svg;
}

struct Box {
    // The box starts inside out, so the first point read sets all four sides. An outline without
    // numbers keeps x0 greater than x1.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

// The bounding box of each closed outline of path data.
std::vector<Box> OutlineBoxes(const std::string& data)
{
    std::vector<Box> boxes;
    std::size_t start = 0;
    while (start < data.size()) {
        const std::size_t end = data.find('Z', start);
        // Without a further 'Z' end is npos, and the count npos - start makes substr take the rest
        // of the text. Such an unclosed tail still gets a box of its own.
        const std::vector<double> numbers = trace_test::PathNumbers(data.substr(start, end - start));
        Box box;
        // Numbers are taken as absolute x, y pairs. That fits M, L and C data, where control
        // points widen the box too, but not arcs, whose radii and flags would be read as points.
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
            box.x0 = std::min(box.x0, numbers[i]);
            box.x1 = std::max(box.x1, numbers[i]);
            box.y0 = std::min(box.y0, numbers[i + 1]);
            box.y1 = std::max(box.y1, numbers[i + 1]);
        }
        boxes.push_back(box);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return boxes;
}

TEST(GeneralColourTrace, StacksTheLargerColourFirstAndGrowsItUnderTheOther)
{
    // Hard edges: the flat tracer declines (no mixed pixel at all).
    TestImage image(40, 40);
    // FillRect leaves out its end column and row, so red has 20 x 20 = 400 of the 1600 pixels and
    // white 1200. That is why white is expected first in the stack.
    image.FillRect(10, 10, 30, 30, {255, 0, 0, 255});
    sw::FlatColorImage flat;
    // Checked first to make sure that the trace below comes from the general tracer; a change that
    // let the flat one accept this image would make the numbers below meaningless.
    EXPECT_FALSE(sw::DecomposeFlatColors(image.View(), 16, flat));
    const std::string svg = TraceColour(image);
    EXPECT_EQ(trace_test::AttributeValues(svg, "fill"), (std::vector<std::string>{"#FFFFFF", "#FF0000"}));
    const std::vector<std::string> data = trace_test::AttributeValues(svg, "d");
    ASSERT_EQ(data.size(), 2u);
    const std::vector<Box> white = OutlineBoxes(data[0]);
    ASSERT_EQ(white.size(), 2u) << "the image and the hole where red shows";
    // Red runs from 10 to 30. The lower layer reaches one pixel under it on each side, so the hole
    // left in white runs from 11 to 29.
    EXPECT_EQ(white[1].x0, 11) << "white covers the ring of red pixels inside the square's border";
    EXPECT_EQ(white[1].x1, 29);
    const std::vector<Box> red = OutlineBoxes(data[1]);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0].x0, 10) << "red covers exactly the square";
    EXPECT_EQ(red[0].y0, 10);
    EXPECT_EQ(red[0].x1, 30);
    EXPECT_EQ(red[0].y1, 30);
    EXPECT_EQ(svg.find("fill-opacity"), std::string::npos);

    // Red the larger colour: red first, reaching one pixel into white.
    TestImage mostlyRed(40, 40, {255, 0, 0, 255});
    // White now has 10 x 10 = 100 pixels against 1500 red ones, which turns the order round; the
    // hole of 15 to 25 shrinks to 16 to 24.
    mostlyRed.FillRect(15, 15, 25, 25, {255, 255, 255, 255});
    const std::string swapped = TraceColour(mostlyRed);
    EXPECT_EQ(trace_test::AttributeValues(swapped, "fill"), (std::vector<std::string>{"#FF0000", "#FFFFFF"}));
    const std::vector<Box> hole = OutlineBoxes(trace_test::AttributeValues(swapped, "d")[0]);
    ASSERT_EQ(hole.size(), 2u);
    EXPECT_EQ(hole[1].x0, 16);
    EXPECT_EQ(hole[1].x1, 24);
}

TEST(GeneralColourTrace, ColourTextAndTranslucentLayers)
{
    TestImage green(30, 30);
    green.FillRect(5, 5, 25, 25, {0x12, 0xAB, 0x0F, 255});
    // The searched text has stroke directly after fill, so it also proves that an opaque layer
    // carries no fill-opacity.
    EXPECT_NE(TraceColour(green).find("fill=\"#12AB0F\" stroke=\"none\""), std::string::npos);

    TestImage translucent(30, 30, {0, 0, 0, 0}, true);
    // Alpha 128 of 255 is 0.50196, written with three decimals as 0.502.
    translucent.FillRect(5, 5, 25, 25, {0, 0, 255, 128});
    const std::string svg = TraceColour(translucent);
    EXPECT_NE(svg.find("<path fill=\"#0000FF\" fill-opacity=\"0.502\" stroke=\"none\" fill-rule=\"nonzero\" d=\""),
              std::string::npos)
        << svg;

    // Translucent layers never grow into their neighbours.
    TestImage beside(40, 20, {0, 0, 0, 0}, true);
    beside.FillRect(0, 0, 40, 20, {255, 255, 255, 255});
    // FillRect replaces pixels instead of blending, so the square keeps alpha 128 over what was
    // white. White still leads with 600 pixels against 200.
    beside.FillRect(10, 5, 30, 15, {0, 0, 255, 128});
    const std::string layered = TraceColour(beside);
    const std::vector<std::string> fills = trace_test::AttributeValues(layered, "fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0], "#FFFFFF");
    const std::vector<Box> white = OutlineBoxes(trace_test::AttributeValues(layered, "d")[0]);
    ASSERT_EQ(white.size(), 2u);
    // An opaque square here would give 11, as in the stacking test; 10 shows that white did not
    // grow under the translucent one.
    EXPECT_EQ(white[1].x0, 10) << "white stops where the translucent square begins";
}

TEST(GeneralColourTrace, DoubledMapFollowsCoverage)
{
    // A pixel of colour 1 that is wholly colour 2 (coverage 255) among
    // colour-2 neighbours becomes colour 2 in all four sub-pixels.
    std::vector<unsigned char> map(9, 2);
    // Index 4 is the centre of the 3 x 3 map, the one pixel with neighbours on all sides.
    map[4] = 1;
    std::vector<sw::CoverageEntry> coverage(9);
    coverage[4] = {2, 255};
    const std::vector<unsigned char> doubled = sw::UpsampleIndexMap2x(3, 3, map, coverage);
    ASSERT_EQ(doubled.size(), 36u);
    for (const unsigned char index : doubled)
        EXPECT_EQ(index, 2);
    coverage[4] = {2, 0};
    // The doubled map is 6 wide, so row 2, column 2 is the upper left sub-pixel of the centre
    // pixel (1, 1).
    EXPECT_EQ(sw::UpsampleIndexMap2x(3, 3, map, coverage)[2 * 6 + 2], 1) << "no coverage keeps the index";
}

TestImage AntialiasedCircle(bool antialias)
{
    TestImage image(60, 60);
    // Centre and radius lie off the pixel grid, so the edge crosses pixels at many different
    // shares. The image has no alpha plane, so edge pixels are mixed with white; without
    // anti-aliasing only the two pure colours occur.
    image.Paint(trace_test::Circle(30.3, 29.6, 18.4), {200, 30, 60, 255}, antialias);
    return image;
}

TEST(FlatColourTrace, DecomposesAnAntialiasedCircle)
{
    sw::FlatColorImage flat;
    ASSERT_TRUE(sw::DecomposeFlatColors(AntialiasedCircle(true).View(), 16, flat));
    ASSERT_EQ(flat.palette.size(), 2u);
    EXPECT_EQ(flat.palette[0], (std::array<unsigned char, 3>{255, 255, 255})) << "white has more blocks";
    EXPECT_EQ(flat.palette[1], (std::array<unsigned char, 3>{200, 30, 60}));
    int mixed = 0;
    for (const sw::PixelMix& p : flat.pixels)
        if (p.coverage > 0) {
            ++mixed;
            // Primary is the background and secondary the disc, in palette order, for each mixed
            // pixel: with two colours there is only this one pair.
            EXPECT_EQ(p.primary, 0);
            EXPECT_EQ(p.secondary, 1);
        }
    // The outline is about 2 * pi * 18.4 = 116 pixels long, so 50 is a loose lower bound that does
    // not depend on the exact classification of edge pixels.
    EXPECT_GT(mixed, 50);

    EXPECT_FALSE(sw::DecomposeFlatColors(AntialiasedCircle(false).View(), 16, flat)) << "hard edges";
    const std::string hard = TraceColour(AntialiasedCircle(false));
    EXPECT_EQ(trace_test::AttributeValues(hard, "fill").size(), 2u) << "the general tracer takes it";

    const std::string svg = TraceColour(AntialiasedCircle(true));
    EXPECT_EQ(trace_test::AttributeValues(svg, "fill"), (std::vector<std::string>{"#FFFFFF", "#C81E3C"}));
    // Compact numbers: no decimal ends in a zero.
    const std::string data = trace_test::AttributeValues(svg, "d").at(1);
    for (std::size_t at = data.find('.'); at != std::string::npos; at = data.find('.', at + 1)) {
        std::size_t end = at + 1;
        while (end < data.size() && isdigit(data[end]))
            ++end;
        EXPECT_NE(data[end - 1], '0') << data.substr(at, end - at);
        // The length counts the point itself, so 4 means at most three decimals.
        EXPECT_LE(end - at, 4u);
    }
}

TEST(FlatColourTrace, RefusesWhatTheModelCannotExplain)
{
    TestImage speck(40, 40);
    speck.Paint(trace_test::Circle(20, 20, 10), {0, 0, 200, 255});
    // One black pixel, far from the disc, is the only difference from a plain anti-aliased disc,
    // so the refusal must come from it.
    speck.Set(3, 3, {0, 0, 0, 255});
    TestImage narrow(2, 100);
    TestImage halfTranslucent(40, 40, {255, 255, 255, 255}, true);
    halfTranslucent.Paint(trace_test::Circle(20, 20, 10), {0, 0, 200, 255});
    // The band overwrites rows 15 to 24 completely, the disc's middle included, and leaves alpha
    // 128 there.
    halfTranslucent.FillRect(0, 15, 40, 25, {255, 255, 255, 128});
    TestImage manyColours(170, 20);
    // 17 bands are one more than the limit of 16 passed below. With c up to 16 the products reach
    // 240, so both channels stay within a byte.
    for (int c = 0; c < 17; ++c)
        manyColours.FillRect(c * 10, 0, c * 10 + 10, 20,
                             {static_cast<unsigned char>(c * 15), static_cast<unsigned char>(255 - c * 15), 90, 255});
    // The disc's soft edge supplies mixed pixels; without them the image could be refused for its
    // hard edges alone.
    manyColours.Paint(trace_test::Circle(85, 10, 5.5), {0, 0, 0, 255});
    // The cases hold their images by value, so the pointers in each View stay valid throughout the
    // loop.
    const struct {
        const char* name;
        TestImage image;
    } cases[] = {{"a speck inside a uniform ring", speck},
                 {"two columns", narrow},
                 {"a translucent band across the middle", halfTranslucent},
                 {"17 key colours", manyColours}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw::FlatColorImage flat;
        EXPECT_FALSE(sw::DecomposeFlatColors(c.image.View(), 16, flat));
    }
}

TEST(FlatColourTrace, MergesTheLightestKeyColoursIntoTheirNearest)
{
    TestImage image(80, 80);
    // The disc covers about 2884 of the 6400 pixels and leaves about 3516 white, which keeps white
    // ahead of black in the palette.
    image.Paint(trace_test::Circle(40, 40, 30.3), {0, 0, 0, 255});
    image.Paint(trace_test::Circle(40.2, 40.2, 3.3), {60, 60, 60, 255});
    sw::FlatColorImage flat;
    // Three key colours meet a limit of 2. Grey 60 is 60 levels per channel from black and 195
    // from white, so it has to join black.
    ASSERT_TRUE(sw::DecomposeFlatColors(image.View(), 2, flat));
    ASSERT_EQ(flat.palette.size(), 2u);
    EXPECT_EQ(flat.palette[0], (std::array<unsigned char, 3>{255, 255, 255})) << "white has the most blocks";
    EXPECT_EQ(flat.palette[1], (std::array<unsigned char, 3>{0, 0, 0})) << "grey went into black";
    // Pixels that were grey must be renumbered as well; an index left at 2 would point past the
    // shortened palette.
    for (const sw::PixelMix& p : flat.pixels)
        EXPECT_LT(p.primary, 2);
}

TEST(FlatColourTrace, WritesADiscOnTransparencyWithArcs)
{
    TestImage disc(64, 64, {0, 0, 0, 0}, true);
    // On transparent pixels Paint stores the pure colour and puts the coverage into alpha, so the
    // soft edge lives in the alpha plane only.
    disc.Paint(trace_test::Circle(32.2, 31.7, 22.6), {20, 120, 220, 255});
    sw::FlatColorImage flat;
    ASSERT_TRUE(sw::DecomposeFlatColors(disc.View(), 16, flat));
    sw::TraceDisc found;
    ASSERT_TRUE(sw::DetectDiscSilhouette(flat, found));
    EXPECT_NEAR(found.cx, 32.2, 0.05);
    EXPECT_NEAR(found.cy, 31.7, 0.05);
    EXPECT_NEAR(found.r, 22.6, 0.05);
    const std::string svg = TraceColour(disc);
    const std::string data = trace_test::AttributeValues(svg, "d").at(0);
    // Two half circles (the outline has no anchor of its own), each in two
    // arcs of at most 165 degrees, all on the disc.
    EXPECT_EQ(trace_test::CountOf(data, "A"), 4) << data;
    EXPECT_EQ(data.find('C'), std::string::npos) << data;
    EXPECT_EQ(data.find('L'), std::string::npos) << data;
    const std::vector<double> numbers = trace_test::PathNumbers(data);
    // M gives two numbers and each A seven: two radii, rotation, large-arc flag, sweep flag, end x
    // and end y. The indexing below relies on this count, hence ASSERT.
    ASSERT_EQ(numbers.size(), 2u + 4 * 7);
    double previous = std::atan2(numbers[1] - found.cy, numbers[0] - found.cx);
    for (int arc = 0; arc < 4; ++arc) {
        const double* a = &numbers[2 + 7 * arc];
        EXPECT_NEAR(a[0], found.r, 0.001);
        EXPECT_EQ(a[2], 0);
        EXPECT_NEAR(std::hypot(a[5] - found.cx, a[6] - found.cy), found.r, 0.002);
        const double angle = std::atan2(a[6] - found.cy, a[5] - found.cx);
        double turn = std::fabs(angle - previous);
        // atan2 jumps by a full turn at 180 degrees: from 170 to -100 the plain difference is 270,
        // while the real turn is 90.
        turn = std::min(turn, 2 * M_PI - turn);
        EXPECT_LE(turn, 165.0 * M_PI / 180.0 + 1e-9) << arc;
        EXPECT_GT(turn, M_PI / 3) << arc;
        previous = angle;
    }

    TestImage square(64, 64, {0, 0, 0, 0}, true);
    square.Paint(trace_test::Rect(12.3, 12.3, 51.7, 51.7), {20, 120, 220, 255});
    // The square must decompose first, so that the refusal below is about its shape and not about
    // an image the flat tracer cannot take.
    ASSERT_TRUE(sw::DecomposeFlatColors(square.View(), 16, flat));
    EXPECT_FALSE(sw::DetectDiscSilhouette(flat, found)) << "a square is no disc";
}

}  // namespace colour_test
