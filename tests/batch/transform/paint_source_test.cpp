/*
 * Checks the helpers that read paint data from SVG and write it back: number and attribute
 * formatting, lookup of presentation values through style, attributes and ancestors, and parsing
 * of colours and dash lists. The lookups run on small documents held by Tree. Number formatters
 * and readers report bad input by throwing, which ThrownText turns into text, while the colour and
 * dash parsers return false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "batch/transform/PaintSource.h"
#include "common/paint/ColorText.h"

namespace {

// Parses a small document and answers the element whose id is `id`.
class Tree {
public:
    explicit Tree(const std::string& text)
    {
        wxLogNull quiet;
        wxMemoryInputStream stream(text.data(), text.size());
        EXPECT_TRUE(m_document.Load(stream)) << text;
    }

    // The node belongs to the document, so it is valid only while the Tree lives. A missing id
    // gives null.
    const wxXmlNode* Find(const char* id) const { return Find(m_document.GetRoot(), wxString::FromUTF8(id)); }

private:
    static const wxXmlNode* Find(const wxXmlNode* node, const wxString& id)
    {
        for (; node; node = node->GetNext()) {
            if (node->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (node->GetAttribute("id") == id)
                return node;
            if (const wxXmlNode* found = Find(node->GetChildren(), id))
                return found;
        }
        return nullptr;
    }

    wxXmlDocument m_document;
};

// Gives an empty string when nothing is thrown, so comparing with a message also fails if the call
// succeeds.
std::string ThrownText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(PaintNumbers, SvgCoordinates)
{
    // Seventeen significant digits let a double read back unchanged, hence the long form of 0.1.
    // Negative zero loses its sign. The largest finite float is still accepted, while 3.5e38 is
    // refused although a double can hold it.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-0.0, "0"},  {0.0, "0"},           {1.5, "1.5"},     {0.1, "0.10000000000000001"},
        {1e20, "1e+20"}, {0.00001, "1.0000000000000001e-05"}, {-12, "-12"},
        {3.4028234663852886e38, "3.4028234663852886e+38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::FormatSvgCoordinate(c.value), c.text) << c.text;
    for (const double bad : {std::nan(""), 3.5e38, -3.5e38, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ThrownText([&] { sw::FormatSvgCoordinate(bad); }),
                  "A generated coordinate is outside the supported numeric range.");
}

TEST(PaintNumbers, GradientCoordinates)
{
    // Values are rounded to 15 decimal places and lose trailing zeros, so 1e-16 gives 0 and
    // 0.25000000000000006 gives 0.25.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.5, "0.5"}, {1, "1"}, {0, "0"}, {-0.0, "0"}, {0.1, "0.1"}, {1e-16, "0"},
                 {0.25000000000000006, "0.25"}, {0.123456789012345, "0.123456789012345"}};
    for (const auto& c : cases)
        EXPECT_EQ(sw::FormatGradientCoordinate(c.value), c.text) << c.text;
    // The range is tested before rounding: 1.0000000000000002 would print as 1 and -1e-300 as 0,
    // yet both are refused.
    for (const double bad : {1.0000000000000002, -1e-300, std::nan("")})
        EXPECT_EQ(ThrownText([&] { sw::FormatGradientCoordinate(bad); }),
                  "A generated gradient coordinate is outside [0,1].");
}

TEST(PaintAttributes, EscapesOnlyWhatBreaksTheQuotedValue)
{
    // Line breaks become character references because an XML reader turns raw ones in an attribute
    // into spaces.
    EXPECT_EQ(sw::EscapePaintAttribute("a&b\"c<d>e'f\tg\nh\ri"), "a&amp;b&quot;c&lt;d>e'f\tg&#10;h&#13;i");
    EXPECT_EQ(sw::FormatPaintAttribute("fill", "url(#a)"), " fill=\"url(#a)\"");
    EXPECT_EQ(sw::FormatPaintAttribute("style", ""), " style=\"\"");
}

TEST(PresentationValues, OwnInheritedAndResolved)
{
    const Tree tree(R"(<svg xmlns="http://www.w3.org/2000/svg" id="root" color="red" fill="blue" opacity="0.5">
        <g id="g" style="fill: green; stroke:inherit" stroke=" black ">
          <rect id="r" color="currentColor" fill="currentColor" stroke="inherit" opacity="inherit"/>
          <rect id="s" style="fill:#fff;;stroke:red" fill="red"/>
        </g></svg>)");
    const wxXmlNode* g = tree.Find("g");
    const wxXmlNode* r = tree.Find("r");
    ASSERT_TRUE(g && r);
    // Style wins over the attribute; attribute text is trimmed.
    EXPECT_EQ(sw::ReadOwnPresentationValue(g, "fill"), "green");
    EXPECT_EQ(sw::ReadOwnPresentationValue(g, "stroke"), "inherit");
    EXPECT_EQ(sw::ReadOwnPresentationValue(g, "opacity"), "");
    // A refused style still gives what it delivered before the fault.
    EXPECT_EQ(sw::ReadOwnPresentationValue(tree.Find("s"), "fill"), "#fff");

    // For color itself, currentColor means the inherited value, so the lookup goes on to the
    // root's red. For fill it is returned as written.
    EXPECT_EQ(sw::ReadInheritedPresentationValue(r, "color", "black"), "red");
    EXPECT_EQ(sw::ReadInheritedPresentationValue(r, "fill", "black"), "currentColor");
    // The inherit on r leads to the inherit in g's style, which hides g's black attribute, and the
    // root sets no stroke, so the fallback is used.
    EXPECT_EQ(sw::ReadInheritedPresentationValue(r, "stroke", "none"), "none");
    EXPECT_EQ(sw::ReadInheritedPresentationValue(r, "stroke-width", "1"), "1");

    // inherit resolves to the parent's own value, through further inherits.
    EXPECT_EQ(sw::ReadResolvedPresentationValue(r, "stroke", "none"), "none");
    // Opacity does not inherit by itself: inherit takes the value of the parent g, which sets
    // none, so the result is the default 1 and not the root's 0.5.
    EXPECT_EQ(sw::ReadResolvedPresentationValue(r, "opacity", "1"), "1");
    EXPECT_EQ(sw::ReadResolvedPresentationValue(r, "fill", "black"), "currentColor");
    EXPECT_EQ(sw::ReadResolvedPresentationValue(nullptr, "fill", "black"), "black");
}

TEST(PresentationValues, PaintNumbersAndUnpaintedElements)
{
    const Tree tree(R"(<svg xmlns="http://www.w3.org/2000/svg" stroke-width="3">
        <rect id="half" opacity="50%" stroke-width="2px"/>
        <rect id="inh" opacity="inherit"/>
        <rect id="bad" opacity="nan"/>
        <rect id="hidden" visibility="collapse"/>
        <g style="display:none"><rect id="undisplayed"/></g>
        <g opacity="0"><rect id="undercleared" opacity="inherit"/></g>
        <rect id="zero" opacity="0%"/>
        <g visibility="hidden"><rect id="shown" visibility="visible"/></g>
        </svg>)");
    EXPECT_DOUBLE_EQ(sw::ReadPaintNumber(tree.Find("half"), "opacity", "1", false), 0.5);
    EXPECT_DOUBLE_EQ(sw::ReadPaintNumber(tree.Find("half"), "stroke-width", "1", true), 2);
    // The last argument says whether the property inherits: with true the root's 3 is found, with
    // false the default 1 is used.
    EXPECT_DOUBLE_EQ(sw::ReadPaintNumber(tree.Find("inh"), "stroke-width", "1", true), 3);
    EXPECT_DOUBLE_EQ(sw::ReadPaintNumber(tree.Find("inh"), "stroke-width", "1", false), 1);
    EXPECT_DOUBLE_EQ(sw::ReadPaintNumber(tree.Find("inh"), "opacity", "1", false), 1);
    EXPECT_EQ(ThrownText([&] { sw::ReadPaintNumber(tree.Find("bad"), "opacity", "1", false); }),
              "An SVG paint number cannot be represented safely.");
    EXPECT_EQ(ThrownText([&] { sw::IsElementUnpainted(tree.Find("bad")); }),
              "An SVG paint number cannot be represented safely.");

    // A child cannot undo an ancestor's display none or zero opacity, but it can undo visibility:
    // "shown" sets visible inside a hidden group and is painted.
    for (const char* id : {"hidden", "undisplayed", "undercleared", "zero"})
        EXPECT_TRUE(sw::IsElementUnpainted(tree.Find(id))) << id;
    for (const char* id : {"half", "inh", "shown"})
        EXPECT_FALSE(sw::IsElementUnpainted(tree.Find(id))) << id;
}

TEST(PaintColours, ExactAlpha)
{
    // Alpha does not pass through eight bits: 0.5 stays 0.5 and does not become 128/255. Values
    // above 1 are clamped, so 7 gives 1. In #1238 each digit is doubled, so the alpha is 0x88, or
    // 136/255.
    const struct {
        const char* text;
        sw::Colour colour;
        double alpha;
    } cases[] = {
        {"#3366CC", {0x33, 0x66, 0xCC}, 1},
        {"rgba(255, 0, 0, 0.5)", {255, 0, 0}, 0.5},
        {"rgba(0,0,255,40%)", {0, 0, 255}, 0.4},
        {"rgba(0,0,255,7)", {0, 0, 255}, 1},
        {"#11223380", {0x11, 0x22, 0x33}, 128 / 255.0},
        {"#1238", {0x11, 0x22, 0x33}, 0x88 / 255.0},
        {"red", {255, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        sw::Colour colour;
        double alpha = -1;
        ASSERT_TRUE(sw::ParseRgbaColor(c.text, colour, alpha)) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
        EXPECT_EQ(alpha, c.alpha) << c.text;
    }
    for (const char* bad : {"#3366CCx", "red;", "", "currentColor", "rgba(1 2 3 / 0.5)", "rgba(1,2,3,0.5px)"}) {
        sw::Colour colour;
        double alpha = 0;
        EXPECT_FALSE(sw::ParseRgbaColor(bad, colour, alpha)) << bad;
    }
}

TEST(PaintDashes, ListsAndRefusals)
{
    // Whitespace or a single comma separates the numbers. Lists of odd length come back as they
    // are, without the repetition to an even count that SVG applies when dashing.
    const struct {
        const char* text;
        std::vector<double> values;
    } good[] = {{"5", {5}}, {"1 2  3", {1, 2, 3}}, {"1,2,3", {1, 2, 3}}, {" 1 , 2 ,3 ", {1, 2, 3}}, {"0", {0}}};
    for (const auto& c : good) {
        std::vector<double> values;
        EXPECT_TRUE(sw::ParsePaintDashArray(c.text, values)) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
    // Stray commas, negative values, units and percentages are refused, and so is an empty list;
    // 1e39 is beyond the float range.
    for (const char* bad : {"", "  ", "1,,2", "1,", "1, ", "1 -2", "2px", "4%", "1e39", ",1"}) {
        std::vector<double> values;
        EXPECT_FALSE(sw::ParsePaintDashArray(bad, values)) << bad;
    }
}

}  // namespace
