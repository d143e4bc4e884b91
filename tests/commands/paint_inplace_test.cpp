/*
 * Checks the transforms that change a loaded icon directly, with no command and no undo: stroke
 * options, palette and size. They report through a result in which "applied" says the request was
 * valid and had something to work on, "changed" whether the icon differs afterwards, and "count"
 * how many places were touched. The tests separate a refused request from an accepted one that
 * alters nothing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "commands/InPlaceTransforms.h"
#include "support/GeometryCommandFixtures.h"

using namespace geometry_fixtures;

namespace {

// Takes the colours by value and moves them on, so a test can write the palette as a braced list.
sw::IconExplorerBatchPaletteOptions PaletteOf(std::vector<sw::Colour> colours)
{
    sw::IconExplorerBatchPaletteOptions options;
    options.colors = std::move(colours);
    return options;
}

TEST(InPlaceStroke, OptionChecksAndTargets)
{
    struct Case {
        const char* name;
        const char* body;
        sw::IconExplorerBatchStrokeOptions options;
        bool applied;
    };
    sw::IconExplorerBatchStrokeOptions joinOnly3;
    // Index 3 lies outside the accepted joins and is the sole option set, so nothing valid is left
    // to apply.
    joinOnly3.lineJoin = 3;
    sw::IconExplorerBatchStrokeOptions none;
    sw::IconExplorerBatchStrokeOptions width0;
    // Zero is a legal width and must be told apart from an unset one; a negative width is refused.
    width0.strokeWidth = 0.f;
    sw::IconExplorerBatchStrokeOptions negative;
    negative.strokeWidth = -1.f;
    sw::IconExplorerBatchStrokeOptions cap1;
    cap1.lineCap = 1;
    const char* stroked = "<path id=\"p\" d=\"M0 0H9\" stroke=\"red\"/>";
    // In the last case the options are valid, but the path inherits "none" and the rect has no
    // stroke, so there is no target and the result is still not applied.
    const Case cases[] = {
        {"join index 3", stroked, joinOnly3, false},
        {"nothing present", stroked, none, false},
        {"negative width", stroked, negative, false},
        {"width zero", stroked, width0, true},
        {"no stroke anywhere", "<g stroke=\"none\"><path id=\"p\" d=\"M0 0H9\"/></g><rect id=\"r\"/>", cap1, false},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.body);
        EXPECT_EQ(sw::ApplyStrokeOptionsInPlace(document.get(), c.options).applied, c.applied) << c.name;
    }
}

TEST(InPlaceStroke, InheritedStrokeIsWrittenOnTheShape)
{
    // The path has no stroke attribute and draws with its group's red. Giving it a width means
    // writing the inherited colour on the path itself, while the bare rect stays without a stroke.
    auto document = LoadIcon("<g stroke=\"red\"><path id=\"p\" d=\"M0 0H9\"/></g><rect id=\"bare\"/>");
    sw::IconExplorerBatchStrokeOptions options;
    options.strokeWidth = 3.f;
    options.lineCap = 2;
    const sw::InPlaceTransformResult result = sw::ApplyStrokeOptionsInPlace(document.get(), options);
    EXPECT_TRUE(result.applied);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.count, 1);
    wxlunasvg::SVGElement* path = ById(*document, "p");
    EXPECT_EQ(path->getAttribute("stroke"), "red");
    EXPECT_EQ(path->getAttribute("stroke-width"), "3");
    EXPECT_EQ(path->getAttribute("stroke-linecap"), "square");
    EXPECT_FALSE(ById(*document, "bare")->hasAttribute("stroke"));
}

TEST(InPlaceResizeAndPalette, RefusalsAndUnchangedResults)
{
    auto document = LoadIcon("<rect id=\"r\" width=\"10\" height=\"10\" fill=\"#FF0000\"/>");
    // A comparison with NaN is false, so a test for "not above zero" written as "<= 0" would let
    // it through; it needs its own case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(sw::ResizeIconInPlace(document.get(), 0.f, 10.f).applied);
    EXPECT_FALSE(sw::ResizeIconInPlace(document.get(), 10.f, -1.f).applied);
    EXPECT_FALSE(sw::ResizeIconInPlace(document.get(), nan, 10.f).applied);

    // These zero-alpha colours are markers and no paints, so the palette holds nothing to map a
    // fill to and is refused.
    const sw::InPlaceTransformResult markers = sw::ApplyPaletteInPlace(
        document.get(), PaletteOf({sw::Colour(0, 0, 0, 0), sw::Colour(1, 0, 1, 0), sw::Colour(1, 2, 0, 0)}));
    EXPECT_FALSE(markers.applied);

    // The fill already is the palette's colour: the request is accepted, but nothing is written
    // and nothing counted.
    const sw::InPlaceTransformResult same = sw::ApplyPaletteInPlace(document.get(), PaletteOf({sw::Colour(255, 0, 0)}));
    EXPECT_TRUE(same.applied);
    EXPECT_FALSE(same.changed);
    EXPECT_EQ(same.count, 0);

    // With a single palette colour, red has to become it whatever the distance; 250 is written as
    // FA.
    const sw::InPlaceTransformResult blue = sw::ApplyPaletteInPlace(document.get(), PaletteOf({sw::Colour(0, 0, 250)}));
    EXPECT_TRUE(blue.changed);
    EXPECT_EQ(blue.count, 1);
    EXPECT_EQ(ById(*document, "r")->getAttribute("fill"), "#0000FA");

    const sw::InPlaceTransformResult resized = sw::ResizeIconInPlace(document.get(), 200.f, 200.f);
    EXPECT_TRUE(resized.applied);
    EXPECT_EQ(resized.count, 1);
}

}  // namespace
