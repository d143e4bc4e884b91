// Gradient elements as the element writer gives them back must read as the
// gradient value they were written from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/paint/GradientData.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace sw;
using namespace swsvg;

namespace {

// Turns a gradient into one line of text so that a mismatch shows the complete value. A linear
// gradient shows its angle and end points, a radial one its centre and radius, so fields of the
// other kind do not affect the comparison. The alpha of a stop colour is left out, while the stop
// opacity is included.
std::string ShowGradient(const GradientData& g)
{
    std::string out = std::to_string(g.kind) + " id=" + g.id;
    // Numbers are scaled by 1000 and rounded, so 0.25 prints as 250 and 75 as 75000. Differences
    // too small to change the third decimal mostly vanish.
    const auto number = [](double v) { return std::to_string(std::lround(v * 1000)); };
    if (g.kind == 0)
        out += " angle=" + number(g.angle) + " " + number(g.x1) + "," + number(g.y1) + "," + number(g.x2) + "," +
               number(g.y2);
    else
        out += " c=" + number(g.cx) + "," + number(g.cy) + " r=" + number(g.r);
    for (const GradientStop& s : g.stops)
        out += " [" + number(s.offset) + " " + number(s.opacity) + " " + std::to_string(s.colour.Red()) + "," +
               std::to_string(s.colour.Green()) + "," + std::to_string(s.colour.Blue()) + "]";
    return out;
}

TEST(GradientRoundTrip, WriterOutputReadsBack)
{
    GradientData linear;
    linear.id = "lin";
    // The end points are not set here. They appear in the markup that ToSvg derives from the
    // angle.
    linear.angle = 90;
    linear.stops = {GradientStop{0.0, 1.0, sw::Colour(0xAB, 0x0C, 0x01, 255)},
                    GradientStop{0.25, 0.5, sw::Colour(0x10, 0x20, 0x30, 255)},
                    GradientStop{1.0, 1.0, sw::Colour(255, 255, 255, 255)}};
    GradientData radial;
    radial.kind = 1;
    radial.id = "rad";
    radial.cx = 40;
    radial.cy = 60;
    radial.r = 75;
    radial.stops = {GradientStop{0.0, 0.75, sw::Colour(1, 2, 3, 255)},
                    GradientStop{1.0, 1.0, sw::Colour(0, 0, 0, 255)}};

    for (const GradientData& source : {linear, radial}) {
        GradientData expected;
        // The reference is the markup read back directly, not the source itself, because writing
        // rounds numbers and computes the end points. What remains to compare is the effect of
        // passing through the document and its writer.
        ASSERT_TRUE(ParseGradientData(source.ToSvg(), expected)) << source.ToSvg();
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs>" + source.ToSvg() + "</defs></svg>";
        const auto document = wxlunasvg::Document::loadFromData(svg);
        ASSERT_TRUE(document) << svg;
        const wxlunasvg::Element element = document->getElementById(source.id);
        ASSERT_FALSE(element.isNull()) << svg;
        // Compact and indented output must both be readable, since they differ in the white space
        // around the stops.
        for (const bool minify : {false, true}) {
            const std::string written = SvgDomSerializer(document.get(), element, nullptr, minify, 2);
            // A fresh value for each pass keeps a failed read from passing on the previous result.
            GradientData read;
            EXPECT_TRUE(ParseGradientData(written, read)) << written;
            EXPECT_EQ(ShowGradient(read), ShowGradient(expected)) << written;
        }
    }
}

TEST(GradientRoundTrip, DocumentGradientsReadThroughTheWriter)
{
    const struct {
        const char* element;  // as a user's file may hold it
        const char* expected;
    } cases[] = {
        {"<linearGradient id='a' x1='0' y1='0.5' x2='1' y2='.5'><stop offset='0' stop-color='#FFFFFF'/>"
         "<stop offset='1' stop-color='#000' stop-opacity='.25'/></linearGradient>",
         "0 id=a angle=0 0,50000,100000,50000 [0 1000 255,255,255] [1000 250 0,0,0]"},
        {"<radialGradient id='b' cx='.25' cy='75%' r='0.5'><stop offset='100%' stop-color='#aabbcc'/>"
         "<stop offset='0%' style='stop-color:#102030;stop-opacity:0.5'/></radialGradient>",
         "1 id=b c=25000,75000 r=50000 [0 500 16,32,48] [1000 1000 170,187,204]"},
        {"<linearGradient id='c' x1='0' y1='0' x2='0' y2='1' gradientTransform='rotate(0)'>"
         "<stop offset='0'/><stop offset='1' stop-color='#fff'/></linearGradient>",
         "0 id=c angle=90000 0,0,0,100000 [0 1000 0,0,0] [1000 1000 255,255,255]"},
    };
    for (const auto& c : cases) {
        const std::string svg = std::string("<svg xmlns='http://www.w3.org/2000/svg' "
                                            "xmlns:xlink='http://www.w3.org/1999/xlink'><defs>") +
                                c.element + "</defs></svg>";
        const auto document = wxlunasvg::Document::loadFromData(svg);
        ASSERT_TRUE(document) << svg;
        const wxlunasvg::SVGRootElement* root = document->rootElement();
        // Steps from the root to defs and then to the gradient, so the element under test must
        // come first inside defs.
        const wxlunasvg::Element element(root->firstChildElement()->firstChildElement());
        for (const bool minify : {false, true}) {
            const std::string written = SvgDomSerializer(document.get(), element, nullptr, minify, 2);
            GradientData read;
            EXPECT_TRUE(ParseGradientData(written, read)) << written;
            EXPECT_EQ(ShowGradient(read), c.expected) << written;
        }
    }
}

}  // namespace
