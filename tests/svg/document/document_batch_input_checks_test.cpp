/*
 * Runs tables of inputs through the overlay option check and the sprite recogniser, and compares
 * each verdict with the one written beside the input. The options are plain field values judged by
 * IsValid; the recogniser takes SVG text and answers whether it holds a symbol or view element
 * that counts. The last test builds its texts in loops, because nesting depth is what it probes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "svg/document/BatchInputChecks.h"

using namespace swsvg;

namespace {

TEST(OverlayOptions, Validity)
{
    // NaN compares false with every number, so a range check that only rejects values below or
    // above its limits would let it through. The nan and inf rows hold the check to refusing both.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::int32_t anchor;
        double size;
        double margin;
        double clearance;
        bool valid;
    } cases[] = {
        {0, 50, 0, 0, true},     {8, 100, 2, 1, true},    {-1, 50, 0, 0, false},  {9, 50, 0, 0, false},
        {4, 0, 0, 0, false},     {4, 100.5, 0, 0, false}, {4, nan, 0, 0, false},  {4, 50, nan, 0, false},
        {4, 50, -0.1, 0, false}, {4, 50, 0, -1, false},   {4, 50, 0, inf, false}, {4, 50, inf, 0, false},
    };
    for (const auto& c : cases) {
        sw::IconExplorerBatchOverlayOptions options;
        options.anchor = c.anchor;
        options.sizePercent = c.size;
        options.margin = c.margin;
        options.clearance = c.clearance;
        // The cutout is on in every row, so the clearance rows are judged with it in use.
        options.cutout = true;
        EXPECT_EQ(options.IsValid(), c.valid) << c.anchor << " " << c.size << " " << c.margin << " " << c.clearance;
    }
}

TEST(SpriteSource, Recognition)
{
    // The namespace decides, not the prefix: svg:symbol counts when svg is bound to the SVG
    // namespace and not when it is bound to urn:other, while a text that declares no namespace is
    // accepted.
    const struct {
        const char* source;
        bool sprite;
    } cases[] = {
        {"<svg xmlns='http://www.w3.org/2000/svg'><symbol id='a'/></svg>", true},
        {"<svg xmlns='http://www.w3.org/2000/svg'><defs><g><view id='v'/></g></defs></svg>", true},
        {"<svg xmlns='http://www.w3.org/2000/svg'><metadata><symbol/></metadata></svg>", false},
        {"<svg xmlns='http://www.w3.org/2000/svg'><title><symbol/></title></svg>", false},
        {"<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:symbol/></svg:svg>", true},
        {"<svg:svg xmlns:svg='urn:other'><svg:symbol/></svg:svg>", false},
        {"<svg xmlns='urn:other'><symbol/></svg>", false},
        {"<svg><symbol/></svg>", true},
        {"<svg xmlns='http://www.w3.org/2000/svg'><symbol></svg>", false},
        {"<svg xmlns='http://www.w3.org/2000/svg'><path/></svg>", false},
        {"", false},
        // The nearest declaration decides; a description or foreign object
        // is not looked into; a symbol found early still needs the rest of
        // the text well-formed.
        {"<svg xmlns='http://www.w3.org/2000/svg'><g xmlns='urn:other'><symbol/></g></svg>", false},
        {"<svg xmlns='urn:other'><g xmlns='http://www.w3.org/2000/svg'><symbol/></g></svg>", true},
        {"<svg xmlns:s='urn:other'><g xmlns:s='http://www.w3.org/2000/svg'/><s:view/></svg>", false},
        {"<svg xmlns='http://www.w3.org/2000/svg'><desc><symbol/></desc><foreignObject><view/></foreignObject>"
         "</svg>",
         false},
        {"<svg xmlns='http://www.w3.org/2000/svg'><symbol/><g></svg>", false},
        {"<svg xmlns='http://www.w3.org/2000/svg'><symbol/></svg><extra/>", false},
        {"<svg xmlns='http://www.w3.org/2000/&#115;vg'><style>a{fill:red}</style><symbol/></svg>", true},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><svg xmlns='http://www.w3.org/2000/svg'><desc>\xe9</desc>"
         "<symbol/></svg>",
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSvgSpriteSource(c.source), c.sprite) << c.source;
    // A null argument is answered with false.
    EXPECT_FALSE(ContainsSvgSymbolOrView(nullptr));
}

TEST(SpriteSource, DeepNestingIsRefusedBeforeParsing)
{
    // The text is well-formed and does hold a symbol, so only its 200000 open levels can be the
    // reason for the refusal.
    std::string deep = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int i = 0; i < 200000; ++i)
        deep += "<g>";
    deep += "<symbol/>";
    for (int i = 0; i < 200000; ++i)
        deep += "</g>";
    deep += "</svg>";
    EXPECT_FALSE(IsSvgSpriteSource(deep));

    std::string shallow = "<svg xmlns='http://www.w3.org/2000/svg'>";
    // 500 levels are still accepted. The quoted > in each tag must not be taken for the tag's end.
    for (int i = 0; i < 500; ++i)
        shallow += "<g a='>'>";
    shallow += "<symbol/>";
    for (int i = 0; i < 500; ++i)
        shallow += "</g>";
    shallow += "</svg>";
    EXPECT_TRUE(IsSvgSpriteSource(shallow));
}

}  // namespace
