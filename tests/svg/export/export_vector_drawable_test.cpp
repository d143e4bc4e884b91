// Android VectorDrawable text of documents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvg;

namespace {

// Exports the whole document from its root. The exporter holds a bare pointer into doc, so both
// live in this function and only the text leaves it. A failed load gives an empty string.
std::string ExportText(const std::string& svg, int precision = 1)
{
    auto doc = wxlunasvg::Document::loadFromData(svg);
    EXPECT_TRUE(doc) << svg;
    if (!doc)
        return {};
    VectorDrawableExporter exporter;
    exporter.document = doc.get();
    exporter.precision = precision;
    return exporter.Export(wxlunasvg::Element(doc->rootElement()));
}

// Returns only what stands inside the vector element, so tests need not repeat its header. The
// header's attribute lines end in a quote, so the first ">" before a newline is the end of the
// opening tag. If either tag is missing, the whole text comes back and shows up in the failed
// comparison.
std::string Body(const std::string& body, int precision = 1)
{
    const std::string out = ExportText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">" + body + "</svg>", precision);
    const std::size_t start = out.find(">\n");
    const std::size_t end = out.rfind("</vector>");
    return start == std::string::npos || end == std::string::npos ? out : out.substr(start + 2, end - start - 2);
}

// The value of `name="..."` after `from`.
std::string Value(const std::string& text, const std::string& name)
{
    // The blank in front makes the name match as a whole attribute and not as the tail of a longer
    // one. Only the first occurrence in the text is read, so tests pass in markup where that is
    // the one they mean.
    const std::size_t a = text.find(" " + name + "=\"");
    if (a == std::string::npos)
        return "<none>";
    // The three extra characters are the leading blank, the equals sign and the opening quote.
    const std::size_t start = a + name.size() + 3;
    return text.substr(start, text.find('"', start) - start);
}

}  // namespace

TEST(VectorDrawable, HeaderSizeAndAlpha)
{
    // A width of 0 and a missing height both fall back to 24, for the size in dp as well as for
    // the viewport, and a document without content still gets its closing tag.
    const std::string none = ExportText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="0"/>)svg");
    EXPECT_EQ(none, "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                    "        xmlns:aapt=\"http://schemas.android.com/aapt\"\n"
                    "        android:width=\"24dp\"\n"
                    "        android:height=\"24dp\"\n"
                    "        android:viewportWidth=\"24\"\n"
                    "        android:viewportHeight=\"24\">\n"
                    "</vector>\n");
    // An opacity of 1 is the default on Android, so no alpha is written for it.
    EXPECT_EQ(Value(ExportText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16" opacity="1"/>)svg"),
                    "android:alpha"),
              "<none>");
    const std::string half =
        ExportText(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16" opacity="0.5"/>)svg");
    // Numbers lose the zero before the decimal point.
    EXPECT_EQ(Value(half, "android:alpha"), ".5");
    EXPECT_EQ(Value(half, "android:width"), "32dp");
    EXPECT_EQ(Value(half, "android:viewportHeight"), "16");
}

TEST(VectorDrawable, SkippedElements)
{
    // All of these must leave the body entirely empty, without even a group for the hidden g.
    // Display and visibility values match in any letter case and with blanks around them.
    EXPECT_EQ(
        Body(R"svg(<rect width="1" height="1" display="NONE"/><g visibility=" hidden "><rect width="1" height="1"/></g>
                   <defs><rect width="1" height="1"/></defs><linearGradient/><clipPath><rect/></clipPath>
                   <mask/><pattern/><style>rect{}</style><text>hi</text>)svg"),
        "");
}

TEST(VectorDrawable, GroupTransforms)
{
    struct Case {
        const char* transform;
        const char* groupLine;
    };
    // A mirror in x has no single form here: it is written as a flip in y followed by a half turn.
    // The point (2,1) becomes (2,-1) and then (-2,1), which is what scale(-1, 1) gives.
    const Case cases[] = {
        {"translate(10, 5)", R"svg(  <group android:translateX="10" android:translateY="5">)svg"},
        {"rotate(90)", R"svg(  <group android:rotation="90">)svg"},
        {"scale(-1, 1)", R"svg(  <group android:rotation="180" android:scaleY="-1">)svg"},
        {"scale(2 3)", R"svg(  <group android:scaleX="2" android:scaleY="3">)svg"},
    };
    for (const Case& c : cases) {
        const std::string out = Body(std::string("<g id=\"ignored\" transform=\"") + c.transform +
                                     "\"><rect x=\"2\" width=\"4\" height=\"4\"/></g>");
        // Position 8 is just behind "  <group", so the name is expected before the transform
        // attributes, and the table can leave it out.
        EXPECT_EQ(out.substr(0, out.find('\n')), std::string(c.groupLine).insert(8, " android:name=\"ignored\""))
            << c.transform;
    }
}

// Android rotates and scales about the pivot and then translates: the
// written attributes must map points exactly as the SVG matrix does.
TEST(VectorDrawable, RotatedAndFlippedGroupsStayInPlace)
{
    // The list mixes a plain turn, a turn about a point, a flip with an offset and a matrix
    // joining rotation, scale and translation. These are the cases where the order of the steps
    // changes the result.
    for (const char* transform :
         {"rotate(90)", "rotate(30 12 12)", "scale(-1 1) translate(-24 0)", "matrix(0 -2 2 0 3 4)"}) {
        // Four decimals keep the rounding of the written attributes well below the tolerance of
        // 0.01 used further down.
        const std::string out = Body(
            std::string("<g transform=\"") + transform + "\"><rect x=\"2\" y=\"3\" width=\"4\" height=\"5\"/></g>", 4);
        const std::string line = out.substr(0, out.find('\n'));
        // An attribute that is not written takes Android's default, which is 0 for translation,
        // pivot and rotation but 1 for the scales.
        auto num = [&](const char* name, float def) {
            const std::string v = Value(line, name);
            return v == "<none>" ? def : std::stof(v);
        };
        const float tx = num("android:translateX", 0), ty = num("android:translateY", 0);
        const float px = num("android:pivotX", 0), py = num("android:pivotY", 0);
        const float rot = num("android:rotation", 0) * float(M_PI) / 180.f;
        const float sx = num("android:scaleX", 1), sy = num("android:scaleY", 1);
        wxlunasvg::Transform svg;
        ASSERT_TRUE(svg.parse(transform, std::strlen(transform)));
        // The points are the origin and two opposite corners of the rect, (2,3) and (2+4, 3+5) =
        // (6,8). They do not lie on one line, so agreement on these three fixes the whole affine
        // map.
        for (auto [x, y] : {std::pair{0.f, 0.f}, std::pair{2.f, 3.f}, std::pair{6.f, 8.f}}) {
            // Android: translate(-pivot), scale, rotate, translate(pivot + translate).
            float ax = (x - px) * sx, ay = (y - py) * sy;
            // The rotated values go into new variables because ry still needs the unrotated ax.
            // Scaling has to come first: with unequal or negative scales, turning first would give
            // another map.
            const float rx = ax * std::cos(rot) - ay * std::sin(rot);
            const float ry = ax * std::sin(rot) + ay * std::cos(rot);
            ax = rx + px + tx;
            ay = ry + py + ty;
            const wxlunasvg::Point expected = svg.transformPoint(x, y);
            EXPECT_NEAR(ax, expected.x, 0.01) << transform << " at " << x << "," << y << "\n" << line;
            EXPECT_NEAR(ay, expected.y, 0.01) << transform << " at " << x << "," << y << "\n" << line;
        }
    }
}

TEST(VectorDrawable, PathPaint)
{
    struct Case {
        const char* attributes;
        const char* name;
        const char* value;
    };
    // Colours move their alpha from the end to the front, so #ff000080 becomes #80FF0000. Defaults
    // such as a miter limit of 4 are left out, and a stroke width of 0 drops the stroke alpha with
    // it. The fill rule ignores letter case but not a leading blank, so " evenodd" counts as
    // nonzero.
    const Case cases[] = {
        {R"svg(fill="none")svg", "android:fillColor", "#00000000"},
        {R"svg(fill="none")svg", "android:strokeColor", "<none>"},
        {"", "android:fillColor", "#FF000000"},
        {R"svg(fill="currentColor")svg", "android:fillColor", "#FF000000"},
        {R"svg(fill="#ff000080")svg", "android:fillColor", "#80FF0000"},
        {R"svg(fill-rule="EvenOdd")svg", "android:fillType", "evenOdd"},
        {R"svg(fill-rule="nonzero")svg", "android:fillType", "nonZero"},
        {R"svg(fill-rule=" evenodd")svg", "android:fillType", "nonZero"},
        {"", "android:fillType", "<none>"},
        {R"svg(stroke="red" stroke-linecap="ROUND")svg", "android:strokeLineCap", "round"},
        {R"svg(stroke="red" stroke-linecap="inherit")svg", "android:strokeLineCap", "butt"},
        {R"svg(stroke-linejoin="Bevel")svg", "android:strokeLineJoin", "bevel"},
        {R"svg(stroke-miterlimit="4")svg", "android:strokeMiterLimit", "<none>"},
        {R"svg(stroke-miterlimit="8")svg", "android:strokeMiterLimit", "8"},
        {R"svg(stroke="red" stroke-width="0" stroke-opacity="0.5")svg", "android:strokeWidth", "<none>"},
        {R"svg(stroke="red" stroke-width="0" stroke-opacity="0.5")svg", "android:strokeAlpha", "<none>"},
        {R"svg(stroke="red" stroke-width="2" stroke-opacity="0.5")svg", "android:strokeAlpha", ".5"},
        {R"svg(stroke-width="2")svg", "android:strokeWidth", "2"},
        {R"svg(id=" a&lt;b ")svg", "android:name", "a&lt;b"},
    };
    for (const Case& c : cases) {
        // The path has two points and nothing else, so each expected value can only come from the
        // attribute under test or from a default.
        const std::string out = Body(std::string("<path d=\"M0 0L1 1\" ") + c.attributes + "/>");
        EXPECT_EQ(Value(out, c.name), c.value) << c.attributes << "\n" << out;
    }
}

TEST(VectorDrawable, OpacityIsCarriedDown)
{
    // A VectorDrawable group has no alpha of its own, so the group's 0.5 is multiplied into the
    // path: 0.5 * 0.5 = .25. The group itself is written bare.
    const std::string out = Body(R"svg(<g opacity="0.5"><path d="M0 0L1 1" fill-opacity="0.5"/></g>)svg");
    EXPECT_EQ(Value(out, "android:fillAlpha"), ".25") << out;
    EXPECT_EQ(out.substr(0, out.find('\n')), "  <group>");
}

TEST(VectorDrawable, Gradients)
{
    // A reference to a gradient that does not exist paints nothing. The path is still written,
    // with a transparent fill and no gradient element.
    const std::string missing = Body(R"svg(<path d="M0 0" fill="url(#g)"/>)svg");
    EXPECT_EQ(missing, "  <path android:pathData=\"M0 0\" android:fillColor=\"#00000000\" />\n");

    const std::string linear = Body(R"svg(<linearGradient id="g" spreadMethod="reflect">
        <stop offset="0.333" stop-color="red"/><stop offset="1" stop-color="blue" stop-opacity="0.5"/></linearGradient>
        <rect x="2" y="4" width="10" height="20" fill="url(#g)"/>)svg");
    // Without coordinates a linear gradient runs across the box of the shape: from x = 2 to 2 + 10
    // = 12, with y staying at the top edge, 4.
    EXPECT_EQ(Value(linear, "android:type"), "linear") << linear;
    EXPECT_EQ(Value(linear, "android:startX"), "2");
    EXPECT_EQ(Value(linear, "android:startY"), "4");
    EXPECT_EQ(Value(linear, "android:endX"), "12");
    EXPECT_EQ(Value(linear, "android:endY"), "4");
    EXPECT_EQ(Value(linear, "android:tileMode"), "mirror");
    // Offsets keep two decimals although the precision is 1, so stops that lie close together stay
    // apart. A stop opacity of 0.5 becomes the alpha byte 80.
    EXPECT_NE(linear.find("        <item android:offset=\".33\" android:color=\"#FFFF0000\"/>\n"
                          "        <item android:offset=\"1\" android:color=\"#800000FF\"/>\n"),
              std::string::npos)
        << linear;

    const std::string radial = Body(R"svg(<radialGradient id="g" spreadMethod="pad">
        <stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></radialGradient>
        <rect x="2" y="4" width="10" height="20" stroke="url(#g)" fill="none"/>)svg");
    EXPECT_NE(radial.find("<aapt:attr name=\"android:strokeColor\">"), std::string::npos) << radial;
    // The centre is the middle of the box: 2 + 10/2 = 7 and 4 + 20/2 = 14. VectorDrawable has a
    // single radius, and here it is half of the longer side, 20/2 = 10. A pad spread is the
    // default and writes no tile mode.
    EXPECT_EQ(Value(radial, "android:centerX"), "7");
    EXPECT_EQ(Value(radial, "android:centerY"), "14");
    EXPECT_EQ(Value(radial, "android:gradientRadius"), "10");
    EXPECT_EQ(Value(radial, "android:tileMode"), "<none>");
}

TEST(VectorDrawable, UseAndCycles)
{
    const std::string out =
        Body(R"svg(<defs><circle id="c" cx="1" cy="1" r="1"/></defs><use id="u" href="#c" x="5"/>)svg");
    // The use becomes a group that carries its offset, and the circle inside keeps its own name.
    // The path starts at the leftmost point, cx - r = 0, and goes round in two half arcs, since
    // one arc cannot end where it began.
    EXPECT_EQ(out, "  <group android:name=\"u\" android:translateX=\"5\">\n"
                   "  <path android:pathData=\"M0,1a1,1 0 1,0 2,0a1,1 0 1,0 -2,0z\" android:name=\"c\" "
                   "android:fillColor=\"#FF000000\" />\n"
                   "  </group>\n");
    // Cycles through use elements end.
    const std::string cycles = Body(R"svg(<g id="loop"><use href="#loop"/><path d="M0 0"/></g>
        <use id="a" href="#b"/><use id="b" href="#a"/><symbol id="s"><use href="#s"/></symbol><use href="#s"/>)svg");
    // The main point is that the export returns at all; a closing tag in the result shows that it
    // wrote its groups to the end.
    EXPECT_NE(cycles.find("</group>"), std::string::npos);
}

TEST(VectorDrawable, UseFanOutIsBounded)
{
    // Each level uses the one below it ten times: 10^8 paths if expanded.
    std::string body = "<defs><path id=\"l0\" d=\"M0 0L1 1\"/>";
    for (int level = 1; level <= 8; ++level) {
        body += "<g id=\"l" + std::to_string(level) + "\">";
        for (int i = 0; i < 10; ++i)
            body += "<use href=\"#l" + std::to_string(level - 1) + "\"/>";
        body += "</g>";
    }
    body += "</defs><use href=\"#l8\"/>";
    const std::string out = Body(body);
    std::size_t paths = 0;
    // Starting again at at + 1 steps past the match just counted, so the search moves forward.
    for (std::size_t at = out.find("<path "); at != std::string::npos; at = out.find("<path ", at + 1))
        ++paths;
    // The limit may cut the expansion short but must not drop everything, hence a lower bound next
    // to the upper one.
    EXPECT_GT(paths, 0u);
    EXPECT_LE(paths, static_cast<std::size_t>(wxlunasvg::kMaxSvgElements));
}

TEST(VectorDrawable, Shapes)
{
    EXPECT_EQ(Value(Body(R"svg(<rect width="10" height="10"/>)svg"), "android:pathData"), "M0,0h10v10h-10z");
    EXPECT_EQ(Value(Body(R"svg(<line x1="1" y1="2" x2="3" y2="4"/>)svg"), "android:pathData"), "M1,2L3,4");
    // There is no ry here, so the value of r serves as the vertical radius. With the centre at 0,0
    // the outline starts at x = -2.
    EXPECT_EQ(Value(Body(R"svg(<ellipse rx="2" r="1"/>)svg"), "android:pathData"),
              "M-2,0a2,1 0 1,0 4,0a2,1 0 1,0 -4,0z");
    // Points keep their numbers but lose the commas, and the Z closes the polygon. A path without
    // data writes no element at all.
    EXPECT_EQ(Value(Body(R"svg(<polygon points="1,1 2,2"/>)svg"), "android:pathData"), "M1 1 2 2 Z");
    EXPECT_EQ(Body(R"svg(<path/>)svg"), "");
}
