// XAML DrawingGroup markup of element subtrees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvg;

namespace {

// Wraps the fragment in an svg root that declares the SVG namespace, so each test writes just the
// elements it needs. EXPECT_TRUE records a parse failure without leaving the function, so the
// result can be null and callers must check it.
std::unique_ptr<wxlunasvg::Document> LoadDrawing(const std::string& body)
{
    auto doc = wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>");
    EXPECT_TRUE(doc) << body;
    return doc;
}

// Exports the subtree whose id is "e", so each fragment has to put id="e" on the element under
// test. A failed load gives an empty string. That can't pass for a legitimately empty export,
// because LoadDrawing has already recorded the failure.
std::string Export(const std::string& body, bool minify = false, int precision = 1)
{
    auto doc = LoadDrawing(body);
    return doc ? XamlDrawingGroupExporter(doc->getElementById("e"), nullptr, minify, precision) : std::string();
}

// Returns the text between the first "from" and the next "to". With from Dashes=" and to ", the
// text Dashes="2,1" gives 2,1. A missing "from" yields a marker that shows up in the failure
// message, and a missing "to" yields the rest of the text, because substr clamps the oversized
// count.
std::string Between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t a = text.find(from);
    if (a == std::string::npos)
        return "<missing " + from + ">";
    // Starts past "from", since "from" may itself end in the character that "to" looks for, as
    // Dashes=" does.
    const std::size_t b = text.find(to, a + from.size());
    return text.substr(a + from.size(), b - a - from.size());
}

}  // namespace

TEST(XamlDrawing, PlainRectWithDefaults)
{
    // The omitted x and y are written as 0, and a shape without a fill attribute is painted black.
    EXPECT_EQ(Export(R"svg(<rect id="e" width="4" height="3"/>)svg"), "<GeometryDrawing Brush=\"Black\">\n"
                                                                      "<GeometryDrawing.Geometry>\n"
                                                                      "<RectangleGeometry Rect=\"0,0,4,3\"/>\n"
                                                                      "</GeometryDrawing.Geometry>\n"
                                                                      "</GeometryDrawing>\n");
    // With neither fill nor stroke there is nothing to paint, so the whole drawing is dropped
    // instead of being written without a brush.
    EXPECT_EQ(Export(R"svg(<rect id="e" width="4" height="3" fill="none"/>)svg"), "");
}

TEST(XamlDrawing, BrushesAndOpacityFolding)
{
    struct Case {
        const char* attributes;
        const char* drawingLine;
    };
    // Alpha is rounded to the nearest byte: 0.5 * 255 = 127.5 gives 80 in hex. An alpha already in
    // the colour is multiplied, so 80 at half opacity becomes 40. A plain hex colour keeps its
    // spelling until an opacity attribute is present; even "1" then turns it into eight upper-case
    // digits.
    const Case cases[] = {
        {R"svg(fill="#ff0000")svg", R"svg(<GeometryDrawing Brush="#ff0000">)svg"},
        {R"svg(fill="#ff0000" fill-opacity="0.5")svg", R"svg(<GeometryDrawing Brush="#80FF0000">)svg"},
        {R"svg(fill="#ff0000" fill-opacity="1")svg", R"svg(<GeometryDrawing Brush="#FFFF0000">)svg"},
        // A brush attribute has no opacity: named colours and colour
        // functions are resolved so that it folds into the alpha.
        {R"svg(fill="red" fill-opacity="50%")svg", R"svg(<GeometryDrawing Brush="#80FF0000">)svg"},
        {R"svg(fill="rgb(0 0 255)")svg", R"svg(<GeometryDrawing Brush="#FF0000FF">)svg"},
        {R"svg(fill="hsl(0, 100%, 50%)" fill-opacity="0")svg", R"svg(<GeometryDrawing Brush="#00FF0000">)svg"},
        {R"svg(fill="currentColor" color="#0f0")svg", R"svg(<GeometryDrawing Brush="#FF00FF00">)svg"},
        {R"svg(fill="currentColor")svg", R"svg(<GeometryDrawing Brush="#FF000000">)svg"},
        // CSS puts alpha last: #RRGGBBAA and #RGBA.
        {R"svg(fill="#ff000080" fill-opacity="0.5")svg", R"svg(<GeometryDrawing Brush="#40FF0000">)svg"},
        {R"svg(fill="#ff000080")svg", R"svg(<GeometryDrawing Brush="#80ff0000">)svg"},
        {R"svg(fill="#f008" fill-opacity="1")svg", R"svg(<GeometryDrawing Brush="#88FF0000">)svg"},
        {R"svg(fill="url(#g)")svg", R"svg(<GeometryDrawing Brush="{StaticResource g}">)svg"},
        {R"svg(fill="Transparent")svg", R"svg(<GeometryDrawing Brush="Transparent">)svg"},
    };
    for (const Case& c : cases) {
        const std::string out = Export(std::string("<rect id=\"e\" width=\"1\" height=\"1\" ") + c.attributes + "/>");
        // Compares just the first output line, as the geometry is the same for each case. If the
        // export is empty, find returns npos, substr returns the empty text and the mismatch is
        // reported.
        EXPECT_EQ(out.substr(0, out.find('\n')), c.drawingLine) << c.attributes;
    }
}

TEST(XamlDrawing, OpacityGroup)
{
    // A gradient's opacity has no alpha to go into; as the only paint, the
    // drawing's opacity carries it.
    const std::string gradient =
        Export(R"svg(<rect id="e" width="1" height="1" fill="url(#g)" fill-opacity="0.5" opacity="0.5"/>)svg");
    // The two opacities multiply, 0.5 * 0.5 = 0.25, and end up on one wrapping group. Calling
    // rfind with position 0 can match at the very start only, so this is a prefix test.
    EXPECT_EQ(gradient.rfind("<DrawingGroup Opacity=\"0.25\">\n<DrawingGroup.Children>\n"
                             "<GeometryDrawing Brush=\"{StaticResource g}\">",
                             0),
              0u)
        << gradient;
    // A solid stroke colour can take the opacity as alpha 80, so no Opacity attribute may appear
    // anywhere; having both would fade the line twice.
    const std::string pen = Export(R"svg(<line id="e" x2="5" stroke="blue" stroke-opacity="0.5"/>)svg");
    EXPECT_NE(pen.find("<Pen Brush=\"#800000FF\" Thickness=\"1\"/>"), std::string::npos) << pen;
    EXPECT_EQ(pen.find("Opacity"), std::string::npos) << pen;

    // Full opacity, as a number or a percentage, must not add a wrapping DrawingGroup.
    for (const char* opacity : {"1", "100%"}) {
        const std::string out =
            Export(std::string("<rect id=\"e\" width=\"1\" height=\"1\" opacity=\"") + opacity + "\"/>");
        EXPECT_EQ(out.rfind("<GeometryDrawing", 0), 0u) << opacity;
    }
    const std::string out = Export(R"svg(<rect id="e" width="1" height="1" opacity="0.5"/>)svg");
    EXPECT_EQ(out.rfind("<DrawingGroup Opacity=\"0.5\">\n<DrawingGroup.Children>\n<GeometryDrawing", 0), 0u) << out;
    EXPECT_NE(out.find("</DrawingGroup.Children>\n</DrawingGroup>\n"), std::string::npos);
}

TEST(XamlDrawing, Pens)
{
    // A zero-width stroke must not produce a pen, even though the stroke has a colour.
    const std::string zero =
        Export(R"svg(<rect id="e" width="1" height="1" fill="none" stroke="red" stroke-width="0"/>)svg");
    EXPECT_EQ(zero.find("Pen"), std::string::npos) << zero;
    // A line has no interior, so no Brush is written despite the default black fill. The single
    // SVG linecap value has to set both the start and end caps of the pen.
    const std::string plain = Export(R"svg(<line id="e" x2="5" stroke="red" stroke-linecap="round"/>)svg");
    EXPECT_EQ(plain, "<GeometryDrawing>\n<GeometryDrawing.Pen>\n"
                     "<Pen Brush=\"red\" Thickness=\"1\" StartLineCap=\"Round\" EndLineCap=\"Round\"/>\n"
                     "</GeometryDrawing.Pen>\n<GeometryDrawing.Geometry>\n"
                     "<LineGeometry StartPoint=\"0,0\" EndPoint=\"5,0\"/>\n"
                     "</GeometryDrawing.Geometry>\n</GeometryDrawing>\n");
    // The dash list mixes comma and blank separators with unit suffixes. The stroke width is 1
    // here, so the numbers come through unscaled.
    const std::string dashed =
        Export(R"svg(<line id="e" x2="5" stroke="red" stroke-dasharray="5, 3px 2%" stroke-dashoffset="1"/>)svg");
    EXPECT_NE(dashed.find("<Pen.DashStyle><DashStyle Dashes=\"5,3,2\" Offset=\"1\"/></Pen.DashStyle>\n</Pen>\n"),
              std::string::npos)
        << dashed;
    EXPECT_EQ(Export(R"svg(<line id="e" x2="5" stroke="red" stroke-dasharray="none"/>)svg").find("DashStyle"),
              std::string::npos);
}

TEST(XamlDrawing, DashesAreInPenWidths)
{
    // XAML measures dashes and their offset in multiples of the pen thickness, while SVG uses user
    // units, so each is divided by the width of 2: 4 and 2 become 2 and 1, and 3 becomes 1.5. The
    // thickness itself stays 2.
    const std::string out = Export(
        R"svg(<line id="e" x2="5" stroke="red" stroke-width="2" stroke-dasharray="4 2" stroke-dashoffset="3"/>)svg");
    EXPECT_EQ(Between(out, "Dashes=\"", "\""), "2,1") << out;
    EXPECT_EQ(Between(out, "Offset=\"", "\""), "1.5") << out;
    EXPECT_EQ(Between(out, "Thickness=\"", "\""), "2") << out;
    // An unusable width leaves the lengths as they are.
    const std::string bad =
        Export(R"svg(<line id="e" x2="5" stroke="red" stroke-width="abc" stroke-dasharray="4 2"/>)svg");
    EXPECT_EQ(Between(bad, "Dashes=\"", "\""), "4,2") << bad;
}

TEST(XamlDrawing, KindsAndSkipping)
{
    // The fill of a polyline is ignored, so without a stroke nothing is left to draw. With a
    // stroke, below, it gets a pen but still no Brush.
    EXPECT_EQ(Export(R"svg(<polyline id="e" points="0,0 1,1" fill="red"/>)svg"), "");
    const std::string polyline = Export(R"svg(<polyline id="e" points=" 0,0  1,1 " fill="red" stroke="blue"/>)svg");
    EXPECT_EQ(polyline.substr(0, polyline.find('\n')), "<GeometryDrawing>");
    EXPECT_NE(polyline.find("<PathGeometry Figures=\"M 0,0 1,1\" FillRule=\"Nonzero\"/>"), std::string::npos)
        << polyline;
    // A polygon is closed with Z, which the polyline above must not have.
    EXPECT_NE(Export(R"svg(<polygon id="e" points="0,0 1,1 1,0" clip-rule="evenodd"/>)svg")
                  .find("Figures=\"M 0,0 1,1 1,0 Z\" FillRule=\"EvenOdd\""),
              std::string::npos);
    EXPECT_NE(Export(R"svg(<ellipse id="e" cx="1" cy="2" rx="3"/>)svg")
                  .find("<EllipseGeometry Center=\"1,2\" RadiusX=\"3\" RadiusY=\"0\"/>"),
              std::string::npos);
    EXPECT_EQ(Export(R"svg(<path id="e" d=""/>)svg"), "");
    // A group whose children all drop out is dropped too, leaving no empty DrawingGroup behind.
    // The capital in "Hidden", like "NONE" below, checks that keywords match in any letter case.
    EXPECT_EQ(Export(R"svg(<g id="e"><rect width="1" height="1" visibility="Hidden"/><path/></g>)svg"), "");
    EXPECT_EQ(Export(R"svg(<rect id="e" width="1" height="1" display="NONE"/>)svg"), "");
    // Text and image elements contribute no drawing, so a group holding nothing else exports as
    // empty.
    EXPECT_EQ(Export(R"svg(<g id="e"><text>hi</text><image width="1" height="1"/></g>)svg"), "");
    const std::string group = Export(R"svg(<g id="e" opacity="0.2"><circle r="1"/></g>)svg");
    EXPECT_EQ(
        group.rfind("<DrawingGroup Opacity=\"0.2\">\n<DrawingGroup.Children>\n<GeometryDrawing Brush=\"Black\">", 0),
        0u)
        << group;
}

TEST(XamlDrawing, MinifyAndEscaping)
{
    // Opacity 0.4 gives alpha 0.4 * 255 = 102, hex 66. In 66AABBCC both digits of each pair are
    // equal, so minifying shortens it to 6abc. In path data, minifying drops leading and trailing
    // zeros and any separator that isn't needed.
    const std::string out = Export(
        R"svg(<path id="e" d="M 0.50,1 L 2 , 3" fill="#AABBCC" fill-opacity="0.4" stroke="#FFFFFF"/>)svg", true, 1);
    EXPECT_NE(out.find("Brush=\"#6abc\""), std::string::npos) << out;
    EXPECT_NE(out.find("Figures=\"M.5 1 L2 3\""), std::string::npos) << out;
    EXPECT_NE(out.find("Brush=\"#fff\""), std::string::npos) << out;
    // The XML parser decodes the entities, so the exporter has to escape the quote and the angle
    // bracket again or the attribute would end early. The fill isn't a known colour and is passed
    // on as text.
    const std::string escaped = Export(R"svg(<path id="e" d="M0 0" fill="a&quot;&lt;b"/>)svg");
    EXPECT_NE(escaped.find("Brush=\"a&quot;&lt;b\""), std::string::npos) << escaped;
}

TEST(XamlDrawing, Helpers)
{
    // Leading blanks and a unit suffix don't stop a zero from being recognised, but text that
    // isn't a number doesn't count as zero.
    EXPECT_TRUE(IsZeroNumberText("0"));
    EXPECT_TRUE(IsZeroNumberText(" 0.0px"));
    EXPECT_FALSE(IsZeroNumberText("abc"));
    EXPECT_FALSE(IsZeroNumberText("1e99"));
    // An empty opacity means unset and counts as 1, unreadable text counts as different from 1,
    // and a value this close to 1 is taken as 1.
    EXPECT_FALSE(IsNotUnitOpacity(""));
    EXPECT_TRUE(IsNotUnitOpacity("x"));
    EXPECT_FALSE(IsNotUnitOpacity("1.0000001"));
    // The precision argument of 1 has no effect unless minifying is on. With it on, precision 2
    // leaves two decimals and the leading zero goes.
    EXPECT_EQ(FormatXamlNumber(0.1234567, false, 1), "0.123457");
    EXPECT_EQ(FormatXamlNumber(0.1234567, true, 2), ".12");
    // Alpha is the first argument and also comes first in the text, which is the XAML order.
    EXPECT_EQ(FormatArgbHex(0x80, 0xFF, 0, 0x11, false), "#80FF0011");
    EXPECT_FALSE(ParseArgbHex("#12345"));
    EXPECT_FALSE(ParseArgbHex("#ggg"));
    // With false as the last argument a named colour is refused, and after a refusal the string
    // must be unchanged. In BrushesAndOpacityFolding the exporter does fold an opacity into "red".
    std::string named = "red";
    EXPECT_FALSE(FoldOpacityIntoColor(named, "0.5", false));
    EXPECT_EQ(named, "red");
}
