/*
 * Writes small SVG files to a temporary folder, builds insertable SVG text from them and searches
 * that text for the expected paint, grouping and coordinates. The fixture holds the drawing
 * options and the placement, and a test changes them between builds, so each build depends on the
 * assignments above it. Built text also goes through an external XML checker when one is
 * installed. The parsing and placement helpers are called directly with edge-case input.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "commands/library/ElementInsertion.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

// The defaults keep paints easy to tell apart, red for fill and blue for stroke. The placement
// fills a 24-unit icon, so a drawing with a 24-unit view box keeps its coordinates.
class ElementInsertion : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-element-insertion-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        options.fillColour = sw::Colour(255, 0, 0);
        options.strokeColour = sw::Colour(0, 0, 255);
        placement.centreX = 12;
        placement.centreY = 12;
        placement.size = 24;
        placement.documentWidth = 24;
        placement.documentHeight = 24;
        placement.strokeWidth = 1;
        placement.snap = true;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The counter makes the file name and the id differ for each call, so the first element of a
    // test has the id "shapes-e1". Adding a call before it would change the ids that a test
    // expects.
    SwPredefinedElement Element(const std::string& body, const std::string& rootAttributes = "viewBox=\"0 0 24 24\"")
    {
        const std::string path = folder + "/e" + std::to_string(++count) + ".svg";
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" " << rootAttributes << ">" << body
                            << "</svg>";
        SwPredefinedElement element;
        element.id = "shapes-e" + std::to_string(count);
        element.name = "E";
        element.group = "Shapes";
        element.fileName = fs::path(path).filename();
        element.filledPath = path;
        return element;
    }
    // Failures are recorded without stopping, so the caller still gets the text and can print it
    // with its own checks.
    std::string Build(const SwPredefinedElement& element, ElementVariant variant)
    {
        std::string svg, error;
        EXPECT_TRUE(BuildPredefinedElementSvg(element, static_cast<int>(variant), placement, options, 2, svg, error))
            << error;
        EXPECT_TRUE(WellFormed(svg)) << svg;
        return svg;
    }
    // The outside checker the insertion must satisfy.
    bool WellFormed(const std::string& svg)
    {
        // Without xmllint the check passes, so malformed output is caught just on machines that
        // have the tool.
        if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
            return true;
        const std::string path = folder + "/out.svg";
        std::ofstream(path) << svg;
        return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
    }

    std::string folder;
    int count = 0;
    swstyles::DrawingOptions options;
    PredefinedElementPlacement placement;
};

// A plain substring search: attribute order, quoting and spacing in the expected pieces must match
// the output exactly.
bool Has(const std::string& svg, const std::string& piece)
{
    return svg.find(piece) != std::string::npos;
}

}  // namespace

TEST_F(ElementInsertion, SinglePathTakesTheCurrentPaint)
{
    const SwPredefinedElement current =
        Element("<path fill=\"currentColor\" stroke-width=\"3\" d=\"M0 0 L24 0 L24 24 Z\"/>");
    // A lone path takes id and paint directly, without a group around it. Its currentColor is
    // replaced by the fill colour, and its own stroke-width goes, as the filled variant has no
    // stroke.
    const std::string filled = Build(current, ElementVariant::Filled);
    EXPECT_TRUE(Has(filled, "fill=\"#FF0000\"")) << filled;
    EXPECT_TRUE(Has(filled, "stroke=\"none\"")) << filled;
    EXPECT_FALSE(Has(filled, "stroke-width")) << filled;
    EXPECT_TRUE(Has(filled, "id=\"shapes-e1\"")) << filled;
    EXPECT_TRUE(Has(filled, "viewBox=\"0 0 24 24\"")) << filled;
    EXPECT_FALSE(Has(filled, "<g")) << filled;

    // Without a stroke colour the line variant falls back to currentColor with width 2 and round
    // ends. The cap and the dashes set here must then have no effect.
    options.strokeColour = kNoPaintColour;
    options.lineCap = 2;
    options.dashArray = "2 1";
    const std::string line = Build(current, ElementVariant::Line);
    EXPECT_TRUE(Has(line, "fill=\"none\"")) << line;
    EXPECT_TRUE(Has(line, "stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" "
                          "stroke-linejoin=\"round\"")) << line;
    EXPECT_FALSE(Has(line, "dasharray")) << line;

    // With a colour the chosen settings count again: width 1 as in the placement, cap 2 written as
    // square, and the dash pattern.
    options.strokeColour = sw::Colour(0, 0, 255);
    const std::string dashed = Build(current, ElementVariant::Line);
    EXPECT_TRUE(Has(dashed, "stroke=\"#0000FF\" stroke-width=\"1\" stroke-linecap=\"square\" "
                            "stroke-linejoin=\"round\" stroke-dasharray=\"2 1\"")) << dashed;

    // Paint that the file states itself wins over the options in both variants.
    const SwPredefinedElement explicitPaint =
        Element("<path fill=\"#00ff00\" stroke=\"none\" d=\"M0 0 L24 0 L24 24 Z\"/>");
    for (ElementVariant variant : {ElementVariant::Filled, ElementVariant::Line}) {
        const std::string svg = Build(explicitPaint, variant);
        EXPECT_TRUE(Has(svg, "fill=\"#00ff00\"")) << svg;
        EXPECT_TRUE(Has(svg, "stroke=\"none\"")) << svg;
        // First and last position are equal when there is a single fill attribute; a second one
        // would make the element malformed XML.
        EXPECT_EQ(svg.find("fill="), svg.rfind("fill=")) << svg;
    }

    // A style declaration overrides the attribute, which is dropped.
    const SwPredefinedElement styled =
        Element("<path fill=\"#123456\" style=\"fill:currentColor;opacity:.8\" d=\"M0 0 L24 0 L24 24 Z\"/>");
    // Opacity is given in per cent. The styled path has its own opacity in the style, so the
    // result stays there and no opacity attribute is added beside it; the path without one gets
    // the attribute, 50 giving .5.
    options.opacity = 50;
    const std::string fromStyle = Build(styled, ElementVariant::Filled);
    EXPECT_FALSE(Has(fromStyle, "#123456")) << fromStyle;
    EXPECT_TRUE(Has(fromStyle, "style=\"opacity:")) << fromStyle;
    EXPECT_FALSE(Has(fromStyle, "opacity=\"")) << fromStyle;
    const std::string translucent = Build(current, ElementVariant::Filled);
    EXPECT_TRUE(Has(translucent, "opacity=\".5\"")) << translucent;
}

TEST_F(ElementInsertion, OtherFilesAreGroupedWithThePaint)
{
    // None of these is a lone path with usable data: a clip path beside the path, two paths, a
    // nested path, a circle, and a path with no data. The circle is used again below by its index,
    // 3, so keep the order.
    const char* bodies[] = {
        "<clipPath id=\"c\"><rect width=\"10\" height=\"10\"/></clipPath>"
        "<path clip-path=\"url(#c)\" d=\"M0 0 L24 0 L24 24 Z\"/>",
        "<path d=\"M0 0 L24 0 L24 24 Z\"/><path d=\"M0 0 L0 24 L24 24 Z\"/>",
        "<g><path d=\"M0 0 L24 0 L24 24 Z\"/></g>",
        "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#00ff00\"/>",
        "<path d=\"\"/>",
    };
    // The sanitiser may carry the group's transform and paint down to its
    // children; what counts is the group and the paint that reaches them.
    for (const char* body : bodies) {
        const std::string svg = Build(Element(body), ElementVariant::Filled);
        EXPECT_TRUE(Has(svg, "<g id=\"shapes-e")) << body << "\n" << svg;
        // The circle has its own fill, so the group's red need not appear anywhere in its output.
        if (!Has(body, "#00ff00")) {
            EXPECT_TRUE(Has(svg, "fill=\"#FF0000\"")) << svg;
        }
    }
    // The circle sets no stroke, so it takes the blue one from the group.
    const std::string line = Build(Element(bodies[3]), ElementVariant::Line);
    EXPECT_TRUE(Has(line, "stroke=\"#0000FF\"")) << line;
    EXPECT_TRUE(Has(line, "fill=\"#00ff00\"")) << "children keep their own paint\n" << line;
}

TEST_F(ElementInsertion, GradientPaintGoesIntoDefs)
{
    // The marker in the colour makes the builder paint with the gradient in the options.
    options.fillColour = kGradientMarker;
    // A gradient without an id gets a stand-by name, used both in the definition and in the
    // reference to it.
    options.fillGradient.id.clear();
    const SwPredefinedElement element = Element("<path d=\"M0 0 L24 0 L24 24 Z\"/>");
    const std::string svg = Build(element, ElementVariant::Filled);
    EXPECT_TRUE(Has(svg, "fill=\"url(#SW_ELEMENT_FILL)\"")) << svg;
    EXPECT_TRUE(Has(svg, "<defs><linearGradient id=\"SW_ELEMENT_FILL\"")) << svg;
    EXPECT_EQ(options.fillGradient.id, "") << "the option is not changed";

    options.fillGradient.id = "mine";
    EXPECT_TRUE(Has(Build(element, ElementVariant::Filled), "url(#mine)"));
}

TEST_F(ElementInsertion, PlacementFitsAndRounds)
{
    // 48 x 24 into 24: scale 0.5, 24 x 12, left 0, top 6.
    auto t = placement.ComputeTransform(0, 0, 48, 24, ElementVariant::Filled);
    EXPECT_DOUBLE_EQ(t.scale, 0.5);
    EXPECT_DOUBLE_EQ(t.tx, 0);
    EXPECT_DOUBLE_EQ(t.ty, 6);
    // The same numbers through the whole build: x 48 becomes 24, y 0 becomes 6 and y 24 becomes 24
    // * 0.5 + 6 = 18, written into the path data itself.
    const std::string svg = Build(Element("<path fill=\"currentColor\" d=\"M0 0 L48 0 L48 24 Z\"/>",
                                          "viewBox=\"0 0 48 24\""),
                                  ElementVariant::Filled);
    EXPECT_TRUE(Has(svg, "d=\"M0,6 L24,6 L24,18 Z\"")) << svg;

    // Line, snap off, width 1: the corner lands on half units.
    placement.snap = false;
    // The corner would fall at 12.2 - 5 = 7.2. It goes to 7.5 and not to the nearer 7.0, because a
    // line of width 1 centred on a half unit covers one whole unit.
    placement.size = 10;
    placement.centreX = 12.2f;
    placement.centreY = 12.2f;
    t = placement.ComputeTransform(0, 0, 24, 24, ElementVariant::Line);
    EXPECT_DOUBLE_EQ(t.tx, 7.5);
    EXPECT_DOUBLE_EQ(t.ty, 7.5);

    // Held inside the icon, but not when the element is wider than it.
    EXPECT_FLOAT_EQ(ClampElementOffset(20, 10, 24, false), 14);
    EXPECT_FLOAT_EQ(ClampElementOffset(-3, 10, 24, false), 0);
    // The limit is 24.5 - 10 = 14.5, brought down to the whole unit 14; rounding up would push the
    // element over the edge.
    EXPECT_FLOAT_EQ(ClampElementOffset(20, 10, 24.5f, true), 14);
    EXPECT_FLOAT_EQ(ClampElementOffset(20, 30, 24, false), 20);

    double x, y, w, h;
    ASSERT_TRUE(ReadElementViewBox("<svg width=\"24px\" height=\"12\"/>", x, y, w, h));
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 12);
    // A percentage gives no usable size, and then both numbers fall back to 24, even though the
    // height alone could be read.
    ASSERT_TRUE(ReadElementViewBox("<svg width=\"50%\" height=\"12\"/>", x, y, w, h));
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 24);
    // A view box with zero height is dropped as a whole, its origin too, so x is 0 and not 1, and
    // the size comes from width and height.
    ASSERT_TRUE(ReadElementViewBox("<svg viewBox=\"1,2 30 0\" width=\"10\" height=\"5\"/>", x, y, w, h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 10);
    EXPECT_FALSE(ReadElementViewBox("<html/>", x, y, w, h));
}

TEST_F(ElementInsertion, ReadsFailuresWithTheirMessages)
{
    // Starts with old text to show that a failed build empties the result, so a caller cannot
    // insert what an earlier build left.
    std::string svg = "stale", error;
    SwPredefinedElement missing;
    missing.filledPath = folder + "/none.svg";
    EXPECT_FALSE(BuildPredefinedElementSvg(missing, 0, placement, options, 2, svg, error));
    EXPECT_EQ(error, "The selected SVG file could not be found.");
    EXPECT_EQ(svg, "");

    SwPredefinedElement broken = Element("");
    // Opening the stream truncates the valid file that Element wrote, so the path exists but its
    // content is no SVG.
    std::ofstream(broken.filledPath) << "this is no svg";
    EXPECT_FALSE(BuildPredefinedElementSvg(broken, 0, placement, options, 2, svg, error));
    EXPECT_EQ(error, "The selected SVG file is invalid.");

    // A Line request without a line file draws the filled file as a line.
    SwPredefinedElement noLine = Element("<path d=\"M0 0 L24 0 L24 24 Z\"/>");
    noLine.linePath = folder + "/none.svg";
    EXPECT_TRUE(Has(Build(noLine, ElementVariant::Line), "fill=\"none\""));

    // The tag name matches in any case, and a ">" inside a quoted value does not end the tag.
    EXPECT_EQ(ExtractSvgInnerContent("<SVG a=\"x>y\"><p/></svg>"), "<p/>");
    EXPECT_EQ(ExtractSvgInnerContent("<svg><p/>"), "");
    // Names and values are trimmed, and pieces without a colon or without a name are dropped. The
    // name keeps its case, so compare it without regard to case.
    const auto declarations = ParseStyleDeclarations(" fill : red ;;novalue; :x; Stroke:Blue");
    ASSERT_EQ(declarations.size(), 2u);
    EXPECT_EQ(declarations[1].first, "Stroke");
    EXPECT_EQ(ClassifyElementPaint(" CurrentColor "), ElementPaintKind::CurrentColor);
    // "none" is a decision by the file, not a missing paint, which is why a path's stroke="none"
    // survives a line build.
    EXPECT_EQ(ClassifyElementPaint("none"), ElementPaintKind::Explicit);
    EXPECT_EQ(ClassifyElementPaint(" "), ElementPaintKind::Unset);
}

// A library element with content the editor does not edit brings it along,
// placed with the rest of the drawing.
TEST_F(ElementInsertion, ContentTheEditorDoesNotEditComesAlong)
{
    // Text, embedded XHTML and an element name that SVG does not know, next to a path that is
    // edited as usual.
    const SwPredefinedElement element =
        Element("<path d=\"M0 0 L24 0 L24 24 Z\"/><text x=\"2\" y=\"20\">Hi</text>"
                "<foreignObject width=\"4\" height=\"4\"><div xmlns=\"http://www.w3.org/1999/xhtml\">note</div>"
                "</foreignObject><sparkle class=\"s\"/>");
    const std::string svg = Build(element, ElementVariant::Filled);
    // Placed as the rest is: the group's placement and paint are written
    // onto each.
    for (const char* kept : {">Hi</text>", "<div xmlns=\"http://www.w3.org/1999/xhtml\">note</div>",
                             "<sparkle class=\"s\" transform="})
        EXPECT_TRUE(Has(svg, kept)) << kept << "\n" << svg;
}
