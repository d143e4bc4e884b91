// XAML Canvas markup of element subtrees.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "svg/export/XamlCanvasExporter.h"
#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

using namespace swsvg;

namespace {

// Owns the document and looks up elements in it. Tests hold a Doc in a local variable for as long
// as they use an element taken from it.
struct Doc {
    std::unique_ptr<wxlunasvg::Document> doc;
    wxlunasvg::Element byId(const char* id) const { return doc->getElementById(id); }
    wxlunasvg::Element root() const { return wxlunasvg::Element(doc->rootElement()); }
};

Doc LoadCanvas(const std::string& body)
{
    // A failed load is reported here, but the Doc still comes back with a null pointer, so callers
    // check doc before they call byId or root, which dereference it.
    Doc d;
    d.doc = wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                              "xmlns:xlink=\"http://www.w3.org/1999/xlink\">" +
                                              body + "</svg>");
    EXPECT_TRUE(d.doc) << body;
    return d;
}

// The markup of the element with id "e" in both forms.
std::string Full(const std::string& body, int precision = 2)
{
    Doc d = LoadCanvas(body);
    // The null argument means that no selection limits the export, and false asks for the full
    // form, which keeps names and copies most values as they were written.
    return d.doc ? XamlCanvasExporter(d.byId("e"), nullptr, false, precision) : std::string();
}

std::string Compact(const std::string& body, int precision = 2)
{
    Doc d = LoadCanvas(body);
    // Here true asks for the compact form, which drops names and defaults and rounds numbers to
    // the precision.
    return d.doc ? XamlCanvasExporter(d.byId("e"), nullptr, true, precision) : std::string();
}

}  // namespace

TEST(XamlCanvas, CircleAndEllipseInBothForms)
{
    // XAML places an ellipse by the corner of its box, so the centre moves by the radius: 10 - 5 =
    // 5, with a width of 2 * 5 = 10.
    const std::string circle = R"svg(<circle id="e" cx="10" cy="10" r="5"/>)svg";
    EXPECT_EQ(Full(circle), "<Ellipse Width=\"10\" Height=\"10\" Canvas.Left=\"5\" Canvas.Top=\"5\" x:Name=\"e\"/>\n");
    EXPECT_EQ(Compact(circle), "<Ellipse Width=\"10\" Height=\"10\" Canvas.Left=\"5\" Canvas.Top=\"5\"/>\n");
    // No fall-back from ry to rx.
    EXPECT_EQ(Compact(R"svg(<ellipse id="e" cx="4" cy="4" rx="2"/>)svg"),
              "<Ellipse Width=\"4\" Height=\"0\" Canvas.Left=\"2\" Canvas.Top=\"4\"/>\n");
}

TEST(XamlCanvas, RectRadii)
{
    EXPECT_EQ(Compact(R"svg(<rect id="e" width="4" height="3" ry="1"/>)svg"),
              "<Rectangle Canvas.Left=\"0\" Canvas.Top=\"0\" Width=\"4\" Height=\"3\" RadiusY=\"1\"/>\n");
    EXPECT_EQ(Compact(R"svg(<rect id="e" width="4" height="3" rx="0"/>)svg"),
              "<Rectangle Canvas.Left=\"0\" Canvas.Top=\"0\" Width=\"4\" Height=\"3\"/>\n");
    // The full form copies "0.0" as it was written, while the compact form reads it as a number
    // and drops a radius of zero.
    EXPECT_NE(Full(R"svg(<rect id="e" width="4" height="3" rx="0.0"/>)svg").find("RadiusX=\"0.0\""), std::string::npos);
    EXPECT_EQ(Compact(R"svg(<rect id="e" width="4" height="3" rx="0.0"/>)svg").find("RadiusX"), std::string::npos);
}

TEST(XamlCanvas, ShapeAttributeMapping)
{
    struct Case {
        const char* attributes;
        const char* expected;  // in the compact form; empty: nothing written
    };
    // Only the exact lower-case none becomes Transparent. A url is turned into a resource
    // reference only when nothing follows it, so one with a fallback colour is copied as it is.
    // Alpha moves to the front (#ff000080 becomes #80ff0000), doubled digits are shortened
    // (#AABBCC becomes #abc), and "1px" disappears because a thickness of 1 is the default.
    const Case cases[] = {
        {R"svg(fill="none" stroke="none")svg", R"svg( Fill="Transparent" Stroke="Transparent")svg"},
        {R"svg(fill="None")svg", R"svg( Fill="None")svg"},
        {R"svg(fill="url(#g1)")svg", R"svg( Fill="{StaticResource g1}")svg"},
        {R"svg(fill="url('#g1')")svg", R"svg( Fill="{StaticResource g1}")svg"},
        {R"svg(fill="URL( #g1 )")svg", R"svg( Fill="{StaticResource g1}")svg"},
        {R"svg(fill="url(#g1) red")svg", R"svg( Fill="url(#g1) red")svg"},
        {R"svg(fill="#AABBCC")svg", R"svg( Fill="#abc")svg"},
        {R"svg(fill="#ff000080")svg", R"svg( Fill="#80ff0000")svg"},
        {R"svg(stroke="red" stroke-width="1px")svg", R"svg( Stroke="red")svg"},
        {R"svg(stroke="red" stroke-width="2.504")svg", R"svg( Stroke="red" StrokeThickness="2.5")svg"},
        {R"svg(stroke-linecap="ROUND")svg", R"svg( StrokeStartLineCap="Round" StrokeEndLineCap="Round")svg"},
        {R"svg(stroke-linecap="inherit")svg", ""},
        {R"svg(visibility="hidden" display="none")svg", R"svg( Visibility="Collapsed")svg"},
        {R"svg(visibility="Visible")svg", ""},
        // A line has no fill-rule property, and an opacity folds into its
        // paint's alpha (with no paint there is nothing to fold into).
        {R"svg(fill-rule="EVENODD" fill-opacity="50%")svg", ""},
        {R"svg(stroke="#f00" stroke-opacity="0.5")svg", R"svg( Stroke="#80ff0000")svg"},
        {R"svg(opacity=".504" stroke-linejoin="bevel" stroke-dasharray="1 2")svg",
         R"svg( StrokeDashArray="1 2" StrokeLineJoin="Bevel" Opacity=".5")svg"},
    };
    for (const Case& c : cases) {
        const std::string out = Compact(std::string("<line id=\"e\" ") + c.attributes + "/>");
        // A line without coordinates still writes all four as 0, and the mapped attributes follow
        // them in a fixed order, so the whole element can be compared.
        EXPECT_EQ(out, std::string("<Line X1=\"0\" Y1=\"0\" X2=\"0\" Y2=\"0\"") + c.expected + "/>\n") << c.attributes;
    }
    // The full form writes a thickness even when it equals the default, and with its digits
    // unchanged.
    EXPECT_NE(Full(R"svg(<line id="e" stroke-width="1.000"/>)svg").find("StrokeThickness=\"1.000\""),
              std::string::npos);
}

TEST(XamlCanvas, GradientsStopsAndFractions)
{
    // A stop without attributes gets offset 0 and black, and a gradient without coordinates runs
    // from left to right, from 0,0 to 1,0.
    EXPECT_EQ(Full(R"svg(<linearGradient id="e"><stop offset="0.5" stop-color="red"/><stop/></linearGradient>)svg"),
              "<LinearGradientBrush x:Key=\"e\" StartPoint=\"0,0\" EndPoint=\"1,0\">\n"
              "<GradientStop Offset=\"0.5\" Color=\"red\" />\n"
              "<GradientStop Offset=\"0\" Color=\"#000\" />\n"
              "</LinearGradientBrush>\n");
    EXPECT_EQ(Full(R"svg(<radialGradient id="e"/>)svg"),
              "<RadialGradientBrush x:Key=\"e\" Center=\"0.5,0.5\" RadiusX=\"0.5\" RadiusY=\"0.5\">\n"
              "</RadialGradientBrush>\n");
    // Percentages keep their meaning when the compact form rounds them.
    EXPECT_NE(Compact(R"svg(<linearGradient id="e"><stop offset="12.34%" stop-color="#FF0000CC"/></linearGradient>)svg")
                  .find("<GradientStop Offset=\"0.123\" Color=\"#cf00\" />"),
              std::string::npos);

    Doc d = LoadCanvas(R"svg(<defs><linearGradient x1="25%"/></defs>)svg");
    // A gradient without an id still needs a key to be a resource, so "Gradient" stands in for it.
    const std::string out = XamlCanvasExporter(d.root(), nullptr, false, 2);
    EXPECT_NE(out.find("x:Key=\"Gradient\" StartPoint=\"0.25,0\""), std::string::npos) << out;

    // Only a percent sign causes the division by 100, so a bare 50 stays 50. Blanks around the
    // number are ignored.
    const std::pair<const char*, const char*> fractions[] = {
        {"50%", "0.5"}, {"50", "50"}, {"0.5", "0.5"}, {"100%", "1"}, {"0%", "0"}, {"12.34%", "0.123"}, {" 1 ", "1"},
    };
    for (const auto& [text, expected] : fractions)
        EXPECT_EQ(PercentToXamlFraction(text), expected) << text;
    // Failures arrive as the exceptions of the standard string conversions: invalid_argument when
    // no number can be read, out_of_range when it does not fit.
    EXPECT_THROW(PercentToXamlFraction("abc"), std::invalid_argument);
    EXPECT_THROW(PercentToXamlFraction("1e999"), std::out_of_range);
}

TEST(XamlCanvas, ResourcesAndContainers)
{
    // The data of all the child paths is joined into a single Figures value, with a blank after
    // each path, which is why one stands before the closing quote.
    EXPECT_EQ(Full(R"svg(<clipPath id="e"><path d="M0 0L1 1"/><path d="M2 2"/></clipPath>)svg"),
              "<PathGeometry x:Key=\"e\" Figures=\"M0 0L1 1 M2 2 \"/>\n");
    // A mask becomes a brush that paints a visual, and its shapes sit in a Canvas because the
    // Visual property takes a single object.
    EXPECT_EQ(Full(R"svg(<mask id="e"><rect width="1" height="1"/></mask>)svg"),
              "<VisualBrush x:Key=\"e\">\n  <VisualBrush.Visual>\n<Canvas>\n"
              "<Rectangle Canvas.Left=\"0\" Canvas.Top=\"0\" Width=\"1\" Height=\"1\"/>\n"
              "</Canvas>\n  </VisualBrush.Visual>\n</VisualBrush>\n");
    // The text pins the numeric element id, so renumbering the ids changes this output. Two
    // children go in and a single comment comes out: an element may also be passed over in
    // silence.
    EXPECT_EQ(Full(R"svg(<g id="e"><style>rect{}</style><stop/></g>)svg"),
              "<Canvas x:Name=\"e\">\n<!-- Unhandled element id 18 -->\n</Canvas>\n");
    EXPECT_EQ(Full(R"svg(<text id="e" fill="red">Hi<tspan>there</tspan></text>)svg"),
              "<TextBlock x:Name=\"e\" Foreground=\"red\">Hi<Run Text=\"there\"/></TextBlock>\n");
    // The line break between the points must come out as a blank, which keeps the attribute value
    // on one line.
    EXPECT_EQ(Compact(R"svg(<polygon id="e" points="1,2
   3,4"/>)svg"),
              "<Polygon Points=\"1,2 3,4\"/>\n");
    // Path data is tightened in the compact form: 0.50 becomes .5, and commas turn into single
    // blanks.
    EXPECT_EQ(Compact(R"svg(<path id="e" d="M 0.50,1 L 2 , 3"/>)svg"), "<Path Data=\"M.5 1 L2 3\"/>\n");
}

TEST(XamlCanvas, UseWritesItsCopyAndCyclesEnd)
{
    Doc d = LoadCanvas(R"svg(<defs><rect id="r" width="2" height="2"/></defs><use id="e" href="#r" x="5"/>
                    <g id="loop"><use href="#loop"/></g>
                    <use id="a" href="#b"/><use id="b" href="#a"/>)svg");
    ASSERT_TRUE(d.doc);
    EXPECT_EQ(XamlCanvasExporter(d.byId("e"), nullptr, true, 2),
              "<Rectangle Canvas.Left=\"0\" Canvas.Top=\"0\" Width=\"2\" Height=\"2\"/>\n");
    // The root holds a group that uses itself and two uses that point at each other. Getting any
    // result back is the proof that the recursion ends.
    const std::string all = XamlCanvasExporter(d.root(), nullptr, false, 2);
    EXPECT_NE(all.find("</Canvas>\n"), std::string::npos);
}

TEST(XamlCanvas, EscapesEveryCopiedValue)
{
    // The parser decodes the references on loading, so the model holds bare quotes, "<" and "&",
    // and the exporter has to encode them again. Coordinates are covered too, because the full
    // form copies their text even where it is not a number.
    const std::string out =
        Full(R"svg(<g id="e"><rect id="a&quot;&lt;b" x="1&quot;" width="1" height="1"/><line x1="&lt;" id="x&amp;y"/>
              <text>a&lt;b &amp; c</text><image href="p&quot;.png"/></g>)svg");
    EXPECT_NE(out.find("x:Name=\"a&quot;&lt;b\""), std::string::npos) << out;
    EXPECT_NE(out.find("Canvas.Left=\"1&quot;\""), std::string::npos) << out;
    EXPECT_NE(out.find("X1=\"&lt;\""), std::string::npos) << out;
    EXPECT_NE(out.find(">a&lt;b &amp; c<"), std::string::npos) << out;
    EXPECT_NE(out.find("Source=\"p&quot;.png\""), std::string::npos) << out;
}

TEST(XamlCanvas, SelectionLimitsTheGroups)
{
    Doc d = LoadCanvas(R"svg(<g id="g"><rect id="r" width="1" height="1"/></g><circle id="c" r="1"/>)svg");
    ASSERT_TRUE(d.doc);
    // The selection is a list of unique ids. With only the group in it, its Canvas is written but
    // the rect inside is left out, and the circle gives an empty string.
    const std::vector<std::uint32_t> groupOnly{static_cast<std::uint32_t>(d.byId("g").uniqueId())};
    EXPECT_EQ(XamlCanvasExporter(d.byId("g"), &groupOnly, true, 2), "<Canvas>\n</Canvas>\n");
    EXPECT_EQ(XamlCanvasExporter(d.byId("c"), &groupOnly, true, 2), "");
    // Selecting just the root stands for the whole document: both the nested rect and the circle
    // are written, although neither id is in the list.
    const std::vector<std::uint32_t> rootOnly{static_cast<std::uint32_t>(d.root().uniqueId())};
    const std::string whole = XamlCanvasExporter(d.root(), &rootOnly, true, 2);
    EXPECT_NE(whole.find("<Rectangle"), std::string::npos);
    EXPECT_NE(whole.find("<Ellipse"), std::string::npos);
    // A default-constructed Element refers to nothing and gives an empty string.
    EXPECT_EQ(XamlCanvasExporter(wxlunasvg::Element(), nullptr, true, 2), "");
}

TEST(XamlCanvas, UnreadableGeometryEndsTheExport)
{
    Doc d = LoadCanvas(R"svg(<g id="e"><rect width="1" height="1"/><circle r="abc"/></g>)svg");
    ASSERT_TRUE(d.doc);
    // A try block is used in place of EXPECT_THROW because the message matters too: it must quote
    // the value that could not be read. The rect before the circle is valid, yet nothing of it is
    // returned once the exception leaves the exporter.
    try {
        XamlCanvasExporter(d.byId("e"), nullptr, false, 2);
        // Reached only when nothing was thrown.
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("\"abc\""), std::string::npos) << error.what();
    }
    Doc big = LoadCanvas(R"svg(<circle id="e" r="1e99"/>)svg");
    // The number 1e99 is well formed but too large for a float, so the exception type differs from
    // that for unreadable text.
    EXPECT_THROW(XamlCanvasExporter(big.byId("e"), nullptr, false, 2), std::out_of_range);
    // A leading number is enough, as for the standard conversion.
    EXPECT_EQ(Compact(R"svg(<circle id="e" r="2px"/>)svg"),
              "<Ellipse Width=\"4\" Height=\"4\" Canvas.Left=\"-2\" Canvas.Top=\"-2\"/>\n");
}

// Forms the presentation schema defines: paint opacity in the colour's
// alpha, the fill rule only where the element has one, colour functions
// resolved.
TEST(XamlCanvas, PaintsAndFillRulesInSchemaForms)
{
    struct Case {
        const char* element;
        const char* expected;
    };
    // Rectangles have no fill rule, so it is dropped there. A path carries it in front of its
    // data, F0 for even-odd and F1 for nonzero, and a polygon has a property for it. Colour
    // functions and currentColor end up as alpha-first hex, with #ffff0000 shortened to #ff00,
    // while a plain name such as red is kept unless an opacity has to be folded in. For the brush
    // reference the two opacities multiply: 0.5 * 0.5 = .25.
    const Case cases[] = {
        {R"svg(<rect id="e" width="1" height="1" fill="#ff0000" fill-opacity="0.5" fill-rule="evenodd"/>)svg",
         R"svg(<Rectangle Canvas.Left="0" Canvas.Top="0" Width="1" Height="1" Fill="#80ff0000"/>)svg"},
        {R"svg(<path id="e" d="M0 0L1 1" fill-rule="evenodd" fill="red"/>)svg",
         R"svg(<Path Data="F0 M0 0L1 1" Fill="red"/>)svg"},
        {R"svg(<path id="e" d="M0 0L1 1" fill-rule="nonzero"/>)svg", R"svg(<Path Data="F1 M0 0L1 1"/>)svg"},
        {R"svg(<polygon id="e" points="0,0 1,1" fill-rule="evenodd"/>)svg",
         R"svg(<Polygon Points="0,0 1,1" FillRule="EvenOdd"/>)svg"},
        {R"svg(<path id="e" d="M0 0" fill="rgb(255, 0, 0)" stroke="hsl(120, 100%, 50%)"/>)svg",
         R"svg(<Path Data="M0 0" Fill="#ff00" Stroke="#f0f0"/>)svg"},
        {R"svg(<g color="#00f"><path id="e" d="M0 0" fill="currentColor" stroke="currentColor"/></g>)svg",
         R"svg(<Path Data="M0 0" Fill="#f00f" Stroke="#f00f"/>)svg"},
        {R"svg(<path id="e" d="M0 0" fill="currentColor" fill-opacity="0"/>)svg",
         R"svg(<Path Data="M0 0" Fill="#0000"/>)svg"},
        {R"svg(<path id="e" d="M0 0" fill="red" stroke="blue" stroke-opacity="50%"/>)svg",
         R"svg(<Path Data="M0 0" Fill="red" Stroke="#800000ff"/>)svg"},
        // A brush resource has no alpha: with no other paint the element's
        // opacity means the same.
        {R"svg(<path id="e" d="M0 0" fill="url(#g)" fill-opacity="0.5" opacity="0.5"/>)svg",
         R"svg(<Path Data="M0 0" Fill="{StaticResource g}" Opacity=".25"/>)svg"},
        {R"svg(<text id="e" fill="#000" fill-opacity="0.5">a</text>)svg",
         R"svg(<TextBlock Foreground="#80000000">a</TextBlock>)svg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compact(c.element), std::string(c.expected) + "\n") << c.element;
}

TEST(XamlCanvas, ResourcesComeFirstInTheCanvas)
{
    Doc d = LoadCanvas(R"svg(<rect width="1" height="1" fill="url(#a)"/>
        <defs><linearGradient id="a"><stop stop-color="red"/></linearGradient></defs>
        <g><radialGradient id="b"/><rect width="1" height="1" fill="url(#b)"/></g>
        <mask id="m"><rect width="1" height="1"/><circle r="1"/></mask>)svg");
    ASSERT_TRUE(d.doc);
    // The input defines one gradient after the shape that uses it and another inside a nested
    // group. A StaticResource is looked up while the markup is being read, so both have to be
    // moved ahead of the shapes.
    const std::string out = XamlCanvasExporter(d.root(), nullptr, true, 2);
    const std::size_t resources = out.find("<Canvas.Resources>");
    ASSERT_NE(resources, std::string::npos) << out;
    // The first newline of the output ends the root's opening tag, so no element can stand before
    // the resources.
    EXPECT_EQ(out.find("\n"), resources - 1) << out;  // right after the opening tag
    // A second block would mean that the nested group kept its gradient to itself.
    EXPECT_EQ(out.find("<Canvas.Resources>", resources + 1), std::string::npos) << out;
    const std::size_t end = out.find("</Canvas.Resources>");
    for (const char* key : {"x:Key=\"a\"", "x:Key=\"b\"", "x:Key=\"m\""}) {
        const std::size_t at = out.find(key);
        // A key that is missing fails as well: npos is greater than resources but not smaller than
        // end.
        EXPECT_TRUE(at > resources && at < end) << key << "\n" << out;
    }
    // The mask has two shapes, and one Canvas must enclose both: these two checks find its opening
    // tag before the first shape and its closing tag after the last.
    EXPECT_NE(out.find("<VisualBrush.Visual>\n<Canvas>\n<Rectangle"), std::string::npos) << out;
    EXPECT_NE(out.find("/>\n</Canvas>\n  </VisualBrush.Visual>"), std::string::npos) << out;
}

namespace {

// Every attribute value of XAML markup, references decoded, in order.
std::vector<std::string> XamlValues(const std::string& xaml)
{
    std::vector<std::string> values;
    // Relies on the exporters writing quotes inside values as references, so the next bare quote
    // ends the value. The search then goes on behind it.
    for (std::size_t at = xaml.find("=\""); at != std::string::npos; at = xaml.find("=\"", at)) {
        const std::size_t end = xaml.find('"', at + 2);
        std::string value = xaml.substr(at + 2, end - at - 2);
        std::string decoded;
        // Decodes in one pass from left to right, so the result of one reference is not decoded
        // again: "&amp;lt;" becomes "&lt;" and not "<".
        for (std::size_t i = 0; i < value.size(); ++i) {
            static const std::pair<const char*, char> kReferences[] = {
                {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
            bool replaced = false;
            for (const auto& [reference, c] : kReferences) {
                if (value.compare(i, std::strlen(reference), reference) == 0) {
                    decoded += c;
                    // One less than the length of the reference, because the loop adds the last
                    // step itself.
                    i += std::strlen(reference) - 1;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                decoded += value[i];
        }
        values.push_back(decoded);
        at = end + 1;
    }
    return values;
}

// XAML's rule: a value whose first character (after white space) is "{"
// is a markup extension unless it begins with the escape "{}". The only
// extension an exporter may write is its own reference to a brush resource
// by a plain name.
bool IsMarkupExtension(const std::string& value)
{
    // White space in front does not hide an extension, so " {StaticResource k}" counts as one. An
    // empty or blank value has no first character and does not.
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    return first != std::string::npos && value[first] == '{' && value.compare(first, 2, "{}") != 0;
}

bool IsOwnReference(const std::string& value)
{
    const std::string head = "{StaticResource ";
    // Checking the head first also makes back() valid, since a value that begins with it cannot be
    // empty. What remains between head and brace is the key: "{StaticResource g1}" has 19
    // characters, less 16 and 1 leaves "g1". A brace, comma, backslash, equals sign or blank in it
    // would give the reader more to parse than a plain name.
    return value.rfind(head, 0) == 0 && value.back() == '}' &&
           value.substr(head.size(), value.size() - head.size() - 1).find_first_of("{}\\,= ") == std::string::npos;
}

}  // namespace

// Values copied from the icon (run text, names, keys, sources, paints,
// geometry, sizes) that a XAML reader would take for a markup extension
// are written with the escape, in both XAML forms; each keeps its text.
TEST(XamlCanvas, ValuesFromTheIconAreNeverMarkupExtensions)
{
    // Some ids hold characters that no plain name has, such as {x:Null}, a{b and a,b=c, and they
    // are used through url() as well as defined. This tests both ends: the key must keep its text,
    // and the reference must not become an extension that the icon has shaped. The case with id g
    // shows that an ordinary reference is left unescaped.
    const struct {
        std::string body;
        std::string kept;  // a value of the canvas markup, as written
    } cases[] = {
        {R"svg(<text id="e"><tspan>{Binding Path=Password}</tspan></text>)svg", "Text=\"{}{Binding Path=Password}\""},
        {R"svg(<g id="e"><rect id="{x:Static SystemParameters.Password}" width="1" height="1"/></g>)svg",
         "x:Name=\"{}{x:Static SystemParameters.Password}\""},
        {R"svg(<g id="e"><image href="{Binding Source}" width="1" height="1"/></g>)svg", "Source=\"{}{Binding Source}\""},
        {R"svg(<g id="e"><rect fill="{Binding Fill}" stroke=" {StaticResource k}" width="1" height="1"/></g>)svg",
         "Fill=\"{}{Binding Fill}\""},
        {R"svg(<g id="e"><path d="M0 0h1v1z" stroke="#000" stroke-dasharray="{Binding}"/></g>)svg", "{}{Binding}"},
        {R"svg(<g id="e"><linearGradient id="{x:Null}"><stop offset="0" stop-color="{Binding}"/></linearGradient>)svg"
         R"svg(<rect fill="url(#{x:Null})" width="1" height="1"/></g>)svg",
         "x:Key=\"{}{x:Null}\""},
        {R"svg(<g id="e"><linearGradient id="a{b"/><rect fill="url(#a{b)" stroke="url(#a,b=c)" width="1" height="1"/></g>)svg",
         "x:Key=\"a{b\""},
        {R"svg(<g id="e"><linearGradient id="g"/><rect fill="url(#g)" width="1" height="1"/></g>)svg",
         "Fill=\"{StaticResource g}\""},
        {R"svg(<g id="e"><rect x="{Binding}" width="1" height="1"/><polygon points="{Binding}"/></g>)svg",
         "Canvas.Left=\"{}{Binding}\""},
        {R"svg(<g id="e"><g id="{}{a}" visibility="{hidden}"/></g>)svg", "x:Name=\"{}{}{a}\""},
    };
    for (const auto& c : cases) {
        // Adds the icon's body to each failure below, as the checks run on several outputs for
        // every case.
        SCOPED_TRACE(c.body);
        const std::string canvas = Full(c.body);
        EXPECT_NE(canvas.find(c.kept), std::string::npos) << canvas;
        // Full and Compact load and release documents of their own, so the drawing group exporter
        // needs one that stays alive for its call.
        auto document = wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\">" + c.body +
                                                          "</svg>");
        ASSERT_TRUE(document);
        for (const std::string& xaml :
             {canvas, Compact(c.body), XamlDrawingGroupExporter(document->getElementById("e"), nullptr, false, 2)}) {
            // Each value has to be plain text to a XAML reader or else the exporter's own brush
            // reference. Going through all values of all three outputs also covers attributes that
            // the kept column does not mention.
            for (const std::string& value : XamlValues(xaml))
                EXPECT_TRUE(!IsMarkupExtension(value) || IsOwnReference(value)) << value << " in\n" << xaml;
        }
    }
}

