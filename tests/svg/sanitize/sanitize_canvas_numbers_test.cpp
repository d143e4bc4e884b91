// Canvas rescaling, the geometry number rewrite and the drawing resize.
#include <gtest/gtest.h>

#include <string>

#include "support/XmlTreeSupport.h"
#include "svg/sanitize/SvgImport.h"

using namespace sanitize_test;

namespace {

// The tilde in the raw string delimiter lets the sources below hold a bracket followed by a quote,
// as in mask="url(#m)", which would end a plain raw string. This piece has no spaces at its ends,
// so each user writes the space after "<svg" and adds its own viewBox.
const std::string kNs = R"~(xmlns="http://www.w3.org/2000/svg")~";

// Siblings are walked by the loop and children by recursion, so a call with the root covers the
// whole tree. A null node gives true, which is how a leaf ends the recursion. A transform left on
// a shape itself is accepted, since the tests ask only that containers have passed theirs down.
bool NoTransformOffShapes(const wxXmlNode* node)
{
    for (; node; node = node->GetNext()) {
        // Text and comment nodes carry no attributes and no children, so there is nothing to look
        // at in them.
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // The attribute's presence counts, not its value: an identity or empty transform on a
        // group fails too.
        if (!swsvg::IsGeometryElementName(node->GetName()) && node->HasAttribute("transform"))
            return false;
        if (!NoTransformOffShapes(node->GetChildren()))
            return false;
    }
    return true;
}

TEST(SanitizeNumbers, TextRewrite)
{
    // Values are rounded to four decimals and trailing zeros go: 1.123456 becomes 1.1235 and
    // 1.000049 becomes 1. A small negative value turns into a plain 0, without its sign. Numbers
    // that touch are told apart by a second point or a minus, so "1.5.5" is 1.5 and 0.5, written
    // with a space. An exponent is written out (3e2 is 300) and the letters after it stay.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"M0.333333 0.5L1.000049 2", "M0.3333 0.5L1 2"},
        {"0.00004", "0"},
        {"-0.00004", "0"},
        {"matrix(1.123456 0 0 1 0 0)", "matrix(1.1235 0 0 1 0 0)"},
        {"1.5.5", "1.5 0.5"},
        {"1-2", "1 -2"},
        {"+3e2px", "300px"},
        {"no numbers", "no numbers"},
    };
    for (const auto& c : cases) {
        wxString out;
        ASSERT_TRUE(swsvg::RewriteNumbersInText(c.in, out)) << c.in;
        EXPECT_EQ(out.utf8_string(), c.out) << c.in;
    }
    // 1e999 overflows a double to infinity, which has no SVG spelling, so the call must fail
    // rather than write something.
    wxString out;
    EXPECT_FALSE(swsvg::RewriteNumbersInText("1e999", out));
}

TEST(SanitizeNumbers, DocumentRewriteKeepsRootSizeDescriptionsAndComments)
{
    // The same kind of number stands on the root, on an inner svg, in a title, a class, path data
    // and a style, so the test shows where rounding applies and where it does not.
    const std::string source =
        "<!-- lead -->\n<svg " + kNs +
        R"~( width="24.123456" height="24.5" viewBox="0 0 24.123456 24.5">)~"
        R"~(<svg id="inner" width="2.123456" height="1"/><title>1.123456</title>)~"
        R"~(<path id="p" class="c1.123456" d="M0.333333 0.5L1.000049 2" style="stroke-width: 1.234567;;fill:red"/></svg>)~";
    wxString out;
    ASSERT_TRUE(swsvg::RewriteSvgGeometryNumbers(wxString::FromUTF8(source), out));
    const std::string text = out.utf8_string();
    EXPECT_NE(text.find("<!-- lead -->\n<svg"), std::string::npos) << text;
    auto document = ParseTree(text);
    // The root's width and viewBox keep all six decimals because they fix the canvas that
    // everything else is measured against.
    EXPECT_EQ(AttrOf(document->GetRoot(), "width"), "24.123456");
    EXPECT_EQ(AttrOf(document->GetRoot(), "viewBox"), "0 0 24.123456 24.5");
    // The inner element is an svg as well, yet its width is rounded from 2.123456 to 2.1235: the
    // exemption goes with being the root, not with the element name.
    EXPECT_EQ(AttrOf(ById(*document, "inner"), "width"), "2.1235");
    EXPECT_EQ(AttrOf(ById(*document, "p"), "d"), "M0.3333 0.5L1 2");
    // A class is a name that style rules match by its exact text, so digits in it must not be
    // touched.
    EXPECT_EQ(AttrOf(ById(*document, "p"), "class"), "c1.123456");
    // 1.234567 becomes 1.2346, and the empty declaration between the two semicolons disappears
    // while the order of the others holds.
    EXPECT_EQ(AttrOf(ById(*document, "p"), "style"), "stroke-width: 1.2346;fill:red");
    EXPECT_NE(text.find("<title>1.123456</title>"), std::string::npos);
}

TEST(SanitizeNumbers, GradientScaleMovesIntoCoordinates)
{
    // The scale of 0.01 is multiplied into the end point: 10000 times 0.01 is 100. Four decimals
    // are plenty for a coordinate of that size, whereas a tiny scale factor would lose much of its
    // precision.
    const std::string source = "<svg " + kNs +
                               R"~( viewBox="0 0 100 100"><linearGradient id="g" gradientUnits="userSpaceOnUse" )~"
                               R"~(gradientTransform="scale(0.01)" x2="10000"/></svg>)~";
    wxString out;
    ASSERT_TRUE(swsvg::RewriteSvgGeometryNumbers(wxString::FromUTF8(source), out));
    auto document = ParseTree(out.utf8_string());
    EXPECT_EQ(AttrOf(ById(*document, "g"), "x2"), "100");
    // The transform is kept as an identity matrix rather than removed.
    EXPECT_EQ(AttrOf(ById(*document, "g"), "gradientTransform"), "matrix(1 0 0 1 0 0)");
    // A radial gradient's focal radius scales with its radius, a percentage
    // of the viewport included; an absent one stays absent.
    const std::string radial =
        "<svg " + kNs +
        R"~( viewBox="0 0 100 100"><radialGradient id="f" gradientUnits="userSpaceOnUse" gradientTransform="scale(2)" )~"
        R"~(cx="20" cy="20" r="10" fr="4"/><radialGradient id="p" gradientUnits="userSpaceOnUse" )~"
        R"~(gradientTransform="scale(0.5)" r="20%" fr="10%"/><radialGradient id="n" gradientUnits="userSpaceOnUse" )~"
        R"~(gradientTransform="scale(2)" r="10"/></svg>)~";
    ASSERT_TRUE(swsvg::RewriteSvgGeometryNumbers(wxString::FromUTF8(radial), out));
    document = ParseTree(out.utf8_string());
    // With scale(2), r goes from 10 to 20 and fr from 4 to 8, so the ratio between the two circles
    // is unchanged.
    EXPECT_EQ(AttrOf(ById(*document, "f"), "r"), "20");
    EXPECT_EQ(AttrOf(ById(*document, "f"), "fr"), "8");
    // A percentage radius is resolved first: 20% of the 100 by 100 viewport is 20, and scale(0.5)
    // makes it 10. In the same way fr is 10% of 100, halved to 5.
    EXPECT_EQ(AttrOf(ById(*document, "p"), "r"), "10");
    EXPECT_EQ(AttrOf(ById(*document, "p"), "fr"), "5");
    EXPECT_FALSE(ById(*document, "n")->HasAttribute("fr"));
    // A bounding-box gradient whose rounded transform moves it too far fails
    // the whole rewrite; a singular one is taken as rounded.
    for (const auto& [transform, ok] :
         {std::pair{"matrix(0.00001 0 0 0.00001 0 0)", false}, std::pair{"matrix(1 2 2 4 0 0)", true}}) {
        // Without gradientUnits the gradient is relative to the bounding box. At four decimals
        // 0.00001 becomes 0, which collapses the first matrix. The second has determinant 1*4 -
        // 2*2 = 0 and is singular before any rounding.
        const std::string text = "<svg " + kNs + R"~( viewBox="0 0 1 1"><linearGradient gradientTransform=")~" +
                                 transform + R"~("/></svg>)~";
        EXPECT_EQ(swsvg::RewriteSvgGeometryNumbers(wxString::FromUTF8(text), out), ok) << transform;
    }
    // The last row of the loop succeeded and left text in out, so the empty string checked next
    // shows that a failing call clears it.
    EXPECT_FALSE(swsvg::RewriteSvgGeometryNumbers("<svg/>", out));
    EXPECT_TRUE(out.empty());
}

TEST(SanitizeCanvas, KeepPlanGivesTheTextBack)
{
    // Just the source rectangle is set and the mode stays at its default, the plan that asks for
    // no change.
    swsvg::SvgCanvasInfo plan;
    plan.source = {0, 0, 23.2, 24};
    wxString out;
    swsvg::PixelSize size;
    // The size comes from the plan, as the text names none. A width of 23.2 is reported as 24, so
    // a fractional canvas takes the next whole pixel and is not cut off.
    ASSERT_TRUE(swsvg::NormalizeSvgCanvas("<svg/>", plan, out, &size));
    EXPECT_EQ(out, "<svg/>");
    EXPECT_EQ(size.width, 24);
    EXPECT_EQ(size.height, 24);
}

TEST(SanitizeCanvas, OversizedViewBoxIsRescaled)
{
    // The 2048 by 1024 canvas is to come out at 1024 by 512, a factor of 0.5 on both axes. The
    // group holds both a transform and the stroke its child inherits, the two things that have to
    // be carried along.
    const wxString source = wxString::FromUTF8(
        "<!-- c -->\n<svg " + kNs +
        R"~( viewBox="0 0 2048 1024"><g transform="translate(10 0)" stroke="black" stroke-width="4">)~"
        R"~(<rect id="r" x="0" y="0" width="100" height="50"/></g></svg>)~");
    swsvg::SvgCanvasInfo plan;
    ASSERT_TRUE(swsvg::ReadSvgCanvasInfo(source, plan));
    // Mode 0 would hand the text back as it is, and the checks below would then say nothing about
    // rescaling.
    ASSERT_NE(plan.mode, 0);
    wxString out;
    swsvg::PixelSize size;
    ASSERT_TRUE(swsvg::NormalizeSvgCanvas(source, plan, out, &size)) << out.utf8_string();
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 512);
    const std::string text = out.utf8_string();
    EXPECT_NE(text.find("<!-- c -->\n<svg"), std::string::npos) << text;
    auto document = ParseTree(text);
    EXPECT_EQ(AttrOf(document->GetRoot(), "viewBox"), "0 0 1024 512");
    // The source has no width or height; the rescaled root gains both, in agreement with its new
    // viewBox.
    EXPECT_EQ(AttrOf(document->GetRoot(), "width"), "1024");
    EXPECT_EQ(AttrOf(document->GetRoot(), "height"), "512");
    // The group's translate(10 0) has to end up in the shapes below it, so no container may still
    // hold a transform.
    EXPECT_TRUE(NoTransformOffShapes(document->GetRoot())) << text;
    // The inherited stroke width is halved with the drawing.
    EXPECT_NE(text.find("stroke-width=\"2\""), std::string::npos) << text;
}

TEST(SanitizeCanvas, RefusesWhatTheMappingWouldChange)
{
    // The root is 2048 square around a 2:1 viewBox. Under "none" x is scaled by 1 and y by 2,
    // which would turn an even stroke into an uneven one, so a stroke is refused whether it is set
    // on the path or inherited from the group. stroke="none" has nothing to distort and passes.
    // The use and the nested svg are refused even when the scaling is uniform.
    const struct {
        const char* body;
        const char* aspect;
        bool ok;
    } cases[] = {
        {R"~(<use href="#p"/><path id="p" d="M0 0H9"/>)~", "", false},
        {R"~(<g><svg viewBox="0 0 4 4"/></g>)~", "", false},
        {R"~(<path d="M0 0H9" stroke="red"/>)~", "none", false},
        {R"~(<g stroke="red"><path d="M0 0H9"/></g>)~", "none", false},
        {R"~(<path d="M0 0H9" stroke="none"/>)~", "none", true},
    };
    for (const auto& c : cases) {
        // An empty aspect in a row stands for "xMidYMid meet", the value SVG assumes when the
        // attribute is left out.
        const wxString source = wxString::FromUTF8(
            "<svg " + kNs + R"~( viewBox="0 0 2048 1024" width="2048" )~" + R"~(height="2048" preserveAspectRatio=")~" +
            (*c.aspect ? c.aspect : "xMidYMid meet") + "\">" + c.body + "</svg>");
        swsvg::SvgCanvasInfo plan;
        // Reading the plan succeeds for every row, so a refusal can come only from the mapping
        // that follows.
        ASSERT_TRUE(swsvg::ReadSvgCanvasInfo(source, plan)) << c.body;
        wxString out;
        swsvg::PixelSize size;
        EXPECT_EQ(swsvg::NormalizeSvgCanvas(source, plan, out, &size), c.ok) << c.body;
        if (!c.ok) {
            // A refused drawing gives no text, and a width of -1 tells the caller that there is no
            // size either.
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(size.width, -1);
        }
    }
}

TEST(SanitizeResize, DoublesTheDrawing)
{
    // Going from 24 to 48 doubles the lengths. The title holds "24" as well, to show that text
    // which looks like a dimension is left alone.
    const std::string source = "<!-- r -->\n<svg " + kNs +
                               R"~( viewBox="0 0 24 24"><title id="t">24</title>)~"
                               R"~(<path id="p" d="M2 2L10 4" stroke="black" stroke-width="2"/></svg>)~";
    wxString out, error;
    ASSERT_TRUE(swsvg::ResizeDrawingOfIcon(wxString::FromUTF8(source), 48, 48, true, nullptr, out, &error))
        << error.utf8_string();
    const std::string text = out.utf8_string();
    EXPECT_NE(text.find("<!-- r -->\n<svg"), std::string::npos) << text;
    auto document = ParseTree(text);
    EXPECT_EQ(AttrOf(document->GetRoot(), "viewBox"), "0 0 48 48");
    // The stroke width doubles with the outline, 2 to 4; otherwise the icon would look thinner at
    // its new size.
    EXPECT_EQ(AttrOf(ById(*document, "p"), "stroke-width"), "4");
    // The end point's x of 10 becomes 20. The check looks for that number alone, so it does not
    // depend on how the path commands are spelt.
    EXPECT_NE(AttrOf(ById(*document, "p"), "d").find("20"), std::string::npos) << text;
    EXPECT_NE(text.find("<title id=\"t\">24</title>"), std::string::npos);
    // The same size gives the text back, refusable content and all.
    const std::string masked = "<svg " + kNs + R"~( viewBox="0 0 24 24"><path mask="url(#m)" d="M0 0H1"/></svg>)~";
    // A mask is refused when the size really changes, as the Refusals test shows. Here the target
    // equals the viewBox, and the text must come back byte for byte.
    ASSERT_TRUE(swsvg::ResizeDrawingOfIcon(wxString::FromUTF8(masked), 24, 24, false, nullptr, out, &error));
    EXPECT_EQ(out.utf8_string(), masked);
}

TEST(SanitizeResize, OriginAspectAndTransforms)
{
    // Row one scales by 2 about the viewBox origin: x = 10 stays and x = 20 becomes 10 + (20 - 10)
    // * 2 = 30. Row two keeps the aspect, so the factor is the smaller of 2 and 1, and the spare
    // 24 units are split: 10 + 12 = 22 and 20 + 12 = 32. Row three stretches x alone, 10 to 20 and
    // 20 to 40.
    const struct {
        const char* viewBox;
        double width, height;
        bool keepAspect;
        const char* newViewBox;
        const char* pathData;
    } cases[] = {
        {"10 10 24 24", 48, 48, false, "10 10 48 48", "M10 10L30 10"},
        {"0 0 24 24", 48, 24, true, "0 0 48 24", "M22 10L32 10"},
        {"0 0 24 24", 48, 24, false, "0 0 48 24", "M20 10L40 10"},
    };
    for (const auto& c : cases) {
        const std::string source =
            "<svg " + kNs + " viewBox=\"" + c.viewBox +
            R"~("><g transform="translate(0 0)"><path id="p" d="M10 10H20" fill="red"/></g></svg>)~";
        wxString out, error;
        // An empty set is not the same as passing nullptr: it asks for an exact result. The path
        // has a fill and no stroke, so even the stretched row can meet that.
        const std::set<std::string> reserved;
        ASSERT_TRUE(swsvg::ResizeDrawingOfIcon(wxString::FromUTF8(source), c.width, c.height, c.keepAspect, &reserved,
                                               out, &error))
            << c.viewBox << ": " << error.utf8_string();
        auto document = ParseTree(out.utf8_string());
        EXPECT_EQ(AttrOf(document->GetRoot(), "viewBox"), c.newViewBox) << c.viewBox;
        // The group's translate(0 0) moves nothing but still has to go, as a container may keep no
        // transform.
        EXPECT_TRUE(NoTransformOffShapes(document->GetRoot())) << out.utf8_string();
        EXPECT_EQ(AttrOf(ById(*document, "p"), "d"), c.pathData) << out.utf8_string();
    }
    // A desc keeps whatever it holds.
    const std::string described = "<svg " + kNs +
                                  R"~( viewBox="0 0 24 24"><desc><g transform="scale(2)">x</g></desc>)~"
                                  R"~(<rect id="r" width="2" height="2" transform="rotate(45)"/></svg>)~";
    wxString out, error;
    ASSERT_TRUE(swsvg::ResizeDrawingOfIcon(wxString::FromUTF8(described), 48, 48, true, nullptr, out, &error))
        << error.utf8_string();
    // The group in the desc keeps its scale(2), so NoTransformOffShapes would report false for
    // this document; the text is searched instead. The line break and four spaces are the writer's
    // indentation.
    EXPECT_NE(out.utf8_string().find("<desc>\n    <g transform=\"scale(2)\">x</g>"), std::string::npos)
        << out.utf8_string();
}

TEST(SanitizeResize, Refusals)
{
    // Each row's message names the first obstacle met. A mask counts from the style as well as
    // from the attribute, while clip-path="none" is harmless and it is marker-end that refuses its
    // row. The id clash is found although one holder is a title, which draws nothing. The last two
    // rows have plain artwork and fail on the width alone.
    const struct {
        const char* body;
        double width;
        const char* error;
    } cases[] = {
        {R"~(<path style="mask:url(#m)" d="M0 0H1"/>)~", 48,
         "Drawing resize is not yet supported for clipped, masked, filtered, or marked artwork."},
        {R"~(<path mask="url(#m)" d="M0 0H1"/>)~", 48,
         "Drawing resize is not yet supported for clipped, masked, filtered, or marked artwork."},
        {R"~(<path clip-path="none" marker-end="url(#k)" d="M0 0H1"/>)~", 48,
         "Drawing resize is not yet supported for clipped, masked, filtered, or marked artwork."},
        {R"~(<path pathLength="4" d="M0 0H1"/>)~", 48,
         "Drawing resize is not yet supported for vector effects or authored path-length calibration."},
        {R"~(<path vector-effect="non-scaling-stroke" d="M0 0H1"/>)~", 48,
         "Drawing resize is not yet supported for vector effects or authored path-length calibration."},
        {R"~(<use href="#p"/><path id="p" d="M0 0H1"/>)~", 48,
         "The icon contains content whose drawing resize cannot yet be preserved safely."},
        {R"~(<title id="a"/><path id="a" d="M0 0H1"/>)~", 48,
         "The icon projection contains duplicate or empty identifiers."},
        {R"~(<svg viewBox="0 0 1 1"/>)~", 48,
         "Drawing resize is not yet supported for icons with nested SVG viewports and clipping."},
        {R"~(<path d="M0 0H1"/>)~", 0, "The resized icon dimensions must be finite positive SVG lengths."},
        {R"~(<path d="M0 0H1"/>)~", -4, "The resized icon dimensions must be finite positive SVG lengths."},
    };
    for (const auto& c : cases) {
        const std::string source = "<svg " + kNs + R"~( viewBox="0 0 24 24">)~" + c.body + "</svg>";
        // The starting text shows that a refusal leaves out as it was, unlike
        // RewriteSvgGeometryNumbers, which empties it.
        wxString out = "unchanged", error;
        EXPECT_FALSE(swsvg::ResizeDrawingOfIcon(wxString::FromUTF8(source), c.width, 48, false, nullptr, out, &error))
            << c.body;
        EXPECT_EQ(error.utf8_string(), c.error) << c.body;
        EXPECT_EQ(out, "unchanged");
    }
    wxString out, error;
    // A vector effect of "none" in the style wins over the attribute.
    EXPECT_TRUE(swsvg::ResizeDrawingOfIcon(
        wxString::FromUTF8("<svg " + kNs + R"~( viewBox="0 0 24 24"><path style="vector-effect:none" )~" +
                           R"~(vector-effect="non-scaling-stroke" d="M0 0H1"/></svg>)~"),
        48, 48, false, nullptr, out, &error))
        << error.utf8_string();
    // With no viewBox there is no source size to work out a scale from, even though the target is
    // valid.
    EXPECT_FALSE(swsvg::ResizeDrawingOfIcon("<svg " + kNs + "/>", 48, 48, false, nullptr, out, &error));
    EXPECT_EQ(error, "The icon needs a finite positive viewBox before its drawing can be resized.");
    // A stretched stroke cannot be carried exactly with a reserved id set.
    const std::set<std::string> reserved;
    // 24 by 24 to 48 by 24 without keeping the aspect gives factors of 2 and 1, which a single
    // stroke width cannot express.
    EXPECT_FALSE(
        swsvg::ResizeDrawingOfIcon("<svg " + kNs + R"~( viewBox="0 0 24 24"><path d="M0 0H1" stroke="red"/></svg>)~",
                                   48, 24, false, &reserved, out, &error));
    EXPECT_EQ(error, "The drawing cannot be resized exactly. Nonuniform transforms of stroked artwork require "
                     "preserving its stroke outline.");
}

TEST(SanitizeResize, PaintReferencesTakeThePlainForm)
{
    auto document = ParseTree(
        "<svg " + kNs + R"~(><path id="a" class="k" fill=" url( '#g' ) "/><path id="b" fill="url(#g) red"/></svg>)~");
    // The tree is changed in place, so the same document is read again below.
    swsvg::NormalizePaintReferences(document->GetRoot());
    // The outer blanks, the blanks inside the brackets and the quotes all go, leaving one spelling
    // for later comparisons.
    EXPECT_EQ(AttrOf(ById(*document, "a"), "fill"), "url(#g)");
    // The class on the same element is dropped in this pass too.
    EXPECT_FALSE(HasAttr(ById(*document, "a"), "class"));
    // A reference followed by a fallback colour is more than a bare reference and keeps its text.
    EXPECT_EQ(AttrOf(ById(*document, "b"), "fill"), "url(#g) red");
}

}  // namespace
