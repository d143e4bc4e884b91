// The SVG document text becomes: its paint from the drawing options, gradient
// definitions and their ids, opacity, the colour in force at the insertion
// point, and the refusal of a text without glyphs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "commands/TextOutlineSvg.h"
#include "styles/library/TextDefaults.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace {

// The alpha of 128 does not reach the output: the tests expect plain #FF0000, and an opacity only
// when opacityPercent asks for one.
sw::TextOutlinePaint SolidPaint()
{
    sw::TextOutlinePaint paint;
    paint.fill = sw::Colour(255, 0, 0, 128);
    paint.stroke = sw::kNoPaintColour;
    return paint;
}

sw::GradientData Gradient(const char* id)
{
    sw::GradientData gradient;
    gradient.id = id;
    return gradient;
}

TEST(TextOutlineSvg, WritesTheGlyphPathsInOneGroupWithThePaint)
{
    std::string svg;
    // The empty second path is left out, so three entries give two path elements. The whole text
    // is compared, which makes the order of the attributes count too.
    ASSERT_TRUE(sw::ComposeTextOutlineSvg({"M1,1 L2,2 Z", "", "M3,3 L4,4 Z"}, 32, 32, SolidPaint(), svg));
    EXPECT_EQ(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                   "<g fill=\"#FF0000\"><path d=\"M1,1 L2,2 Z\"/><path d=\"M3,3 L4,4 Z\"/></g></svg>");

    sw::TextOutlinePaint stroked = SolidPaint();
    stroked.stroke = sw::Colour(0, 0, 255);
    stroked.strokeWidth = 1.5;
    stroked.lineCap = 1;
    stroked.dashArray = "2,1";
    ASSERT_TRUE(sw::ComposeTextOutlineSvg({"M0,0 L1,1"}, 16, 8, stroked, svg));
    // A lineCap of 1 is written as round. The searched text stops after the dash array, so further
    // stroke attributes may follow.
    EXPECT_NE(svg.find("<g fill=\"#FF0000\" stroke=\"#0000FF\" stroke-width=\"1.5\" stroke-linecap=\"round\" "
                       "stroke-dasharray=\"2,1\""),
              std::string::npos)
        << svg;
    // The word is also part of fill-opacity and stroke-opacity, so neither of those may appear.
    EXPECT_EQ(svg.find("opacity"), std::string::npos);
}

TEST(TextOutlineSvg, GradientsGetDefinitionsWithTheirIds)
{
    struct Case {
        const char* name;
        sw::GradientData fill;
        bool strokeGradient;
        sw::GradientData stroke;
        const char* fillRef;
        const char* strokeRef;
        int definitions;
    };
    // A gradient without an id gets SVGID_TEXT_FILL. Equal gradients for fill and stroke share one
    // definition. Two that differ, here by the angle, but carry the same id need two definitions,
    // and the second becomes g_1 so that url(#g) stays unambiguous.
    const Case cases[] = {
        {"fill without id", Gradient(""), false, {}, "url(#SVGID_TEXT_FILL)", nullptr, 1},
        {"fill with id", Gradient("sky"), false, {}, "url(#sky)", nullptr, 1},
        {"same for both", Gradient(""), true, Gradient(""), "url(#SVGID_TEXT_FILL)", "url(#SVGID_TEXT_FILL)", 1},
        {"two with one id", Gradient("g"), true,
         [] {
             sw::GradientData other = Gradient("g");
             other.angle = 90;
             return other;
         }(),
         "url(#g)", "url(#g_1)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::TextOutlinePaint paint = SolidPaint();
        paint.fill = sw::kGradientMarker;
        paint.fillGradient = c.fill;
        if (c.strokeGradient) {
            paint.stroke = sw::kGradientMarker;
            paint.strokeGradient = c.stroke;
        }
        std::string svg;
        ASSERT_TRUE(sw::ComposeTextOutlineSvg({"M0,0 L1,1"}, 32, 32, paint, svg));
        EXPECT_NE(svg.find(std::string("fill=\"") + c.fillRef + "\""), std::string::npos) << svg;
        if (c.strokeRef) {
            EXPECT_NE(svg.find(std::string("stroke=\"") + c.strokeRef + "\""), std::string::npos) << svg;
        }
        std::size_t count = 0;
        // Counts opening tags only, as a closing tag has a slash after the bracket. Each search
        // starts one past the last hit, or it would find the same tag for ever.
        for (std::size_t at = svg.find("<linearGradient"); at != std::string::npos;
             at = svg.find("<linearGradient", at + 1))
            ++count;
        EXPECT_EQ(count, static_cast<std::size_t>(c.definitions)) << svg;
        EXPECT_NE(svg.find("<defs>"), std::string::npos);
    }
}

TEST(TextOutlineSvg, OpacityIsWrittenOnlyBelowFullAndZeroBelowOnePercent)
{
    struct Case {
        int percent;
        const char* expected;
    };
    // 50 percent is written as .5 without the leading zero. The space before opacity keeps the
    // search from matching fill-opacity.
    for (const Case& c : {Case{100, nullptr}, Case{50, " opacity=\".5\""}, Case{0, " opacity=\"0\""}}) {
        SCOPED_TRACE(c.percent);
        sw::TextOutlinePaint paint = SolidPaint();
        paint.opacityPercent = c.percent;
        std::string svg;
        ASSERT_TRUE(sw::ComposeTextOutlineSvg({"M0,0 L1,1"}, 32, 32, paint, svg));
        if (c.expected)
            EXPECT_NE(svg.find(c.expected), std::string::npos) << svg;
        else
            EXPECT_EQ(svg.find("opacity"), std::string::npos) << svg;
    }
}

TEST(TextOutlineSvg, NoGlyphsIsRefusedWithItsCode)
{
    // A refused call must leave the output as it was, so it starts with a known text.
    std::string svg = "untouched";
    sw::Diagnostic diagnostic;
    // A list of empty paths counts as no glyphs, just like the empty list in the last check.
    EXPECT_FALSE(sw::ComposeOptionsTextSvg(SolidPaint(), {"", ""}, "32", "32", "#000000", svg, diagnostic));
    EXPECT_EQ(diagnostic.code, "styles.defaults_text");
    EXPECT_EQ(diagnostic.message, "There are no glyph paths to create.");
    EXPECT_EQ(svg, "untouched");
    EXPECT_FALSE(sw::ComposeTextOutlineSvg({}, 32, 32, SolidPaint(), svg));
}

TEST(TextOutlineSvg, CurrentColourTakesTheColourInForceAtTheInsertionPoint)
{
    // r says currentColor, which for color itself means the inherited value, and inner says
    // inherit, so the colour comes from the outer group: #00ff00.
    const std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
        "<g color=\"#00ff00\"><g id=\"inner\" color=\"inherit\"><rect id=\"r\" width=\"1\" height=\"1\" "
        "color=\"currentColor\"/></g></g><rect id=\"plain\" width=\"1\" height=\"1\"/></svg>");
    ASSERT_TRUE(document);
    const swstyles::StyleSourceContext context{document.get(), nullptr, nullptr};
    const auto resolve = [&context](const wxlunasvg::SVGElement* reference) {
        std::optional<std::string> colour;
        swstyles::ResolveInsertionColorContext(colour, context, reference);
        // An unset colour reads as black here, so plain and the null reference pass whether the
        // function leaves the colour empty or sets black.
        return colour.value_or("#000000");
    };
    EXPECT_EQ(resolve(document->getElementById("r").element()), "#00ff00");
    EXPECT_EQ(resolve(document->getElementById("plain").element()), "#000000");
    EXPECT_EQ(resolve(nullptr), "#000000");

    sw::TextOutlinePaint paint = SolidPaint();
    paint.fill = sw::kCurrentColorMarker;
    std::string svg;
    sw::Diagnostic diagnostic;
    ASSERT_TRUE(sw::ComposeOptionsTextSvg(paint, {"M0,0 L1,1"}, "32", "32", "#00ff00", svg, diagnostic));
    // The colour is written on the same group as the fill, so currentColor resolves to it wherever
    // the group is inserted.
    EXPECT_NE(svg.find("<g fill=\"currentColor\" color=\"#00ff00\">"), std::string::npos) << svg;
}

TEST(TextOutlineSvg, UniqueIds)
{
    std::unordered_set<std::string> used;
    EXPECT_EQ(sw::MakeUniqueId("", used), "");
    EXPECT_EQ(sw::MakeUniqueId("a", used), "a");
    // The test inserts nothing between these calls, so the function itself must record in used
    // each id it hands out.
    EXPECT_EQ(sw::MakeUniqueId("a", used), "a_1");
    EXPECT_EQ(sw::MakeUniqueId("a", used), "a_2");
    for (int n = 3; n <= 100; ++n)
        used.insert("a_" + std::to_string(n));
    // With a_1 to a_100 all taken the plain id comes back, so the result is new only while a
    // suffix up to 100 is free.
    EXPECT_EQ(sw::MakeUniqueId("a", used), "a");
}

TEST(TextOutlineSvg, TextBecomesAnSvgOfOnePathPerCharacter)
{
    wxString svg;
    ASSERT_TRUE(sw::TextToOutlineSvgPlain(wxS("sans-serif"), wxS("ab cd"), 16, 16, 32, 32, svg));
    const std::string text = svg.utf8_string();
    EXPECT_EQ(
        text.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">", 0),
        0u);
    std::size_t paths = 0;
    for (std::size_t at = text.find("<path "); at != std::string::npos; at = text.find("<path ", at + 1))
        ++paths;
    // Five characters, but the space has no outline: a, b, c and d give four paths.
    EXPECT_EQ(paths, 4u);
    EXPECT_EQ(text.find("<text"), std::string::npos);
    wxString untouched = wxS("kept");
    EXPECT_FALSE(sw::TextToOutlineSvgPlain(wxS("sans-serif"), wxS("  "), 16, 16, 32, 32, untouched));
    EXPECT_EQ(untouched, wxS("kept"));
}

}  // namespace
