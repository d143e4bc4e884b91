// Capture of shapes and icons as styles, and the source inspection and target
// checks that refuse what a style cannot reproduce.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "styles/library/StyleCapture.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "styles/library/support/StyleIcon.h"

namespace {

using namespace swstyles;

using Icon = swstyles::testing::StyleIcon;

// Wraps a body of SVG markup in the icon shared by these tests. Callers give rootAttributes with
// its own leading space, as in ' color="red"', and leave it out when the root needs nothing extra.
std::string CaptureSvg(const std::string& body, const std::string& rootAttributes = "")
{
    return swstyles::testing::IconSvg(body, rootAttributes);
}

// Starts every capture from a fresh default style, so one ElementStyle can serve several captures
// in a test without values left over from the last. The diagnostic is passed through as it is,
// which is why tests that check for an empty code declare a new one for each case.
bool CaptureById(const Icon& icon, const std::string& id, ElementStyle& style, Diagnostic& d)
{
    style = ElementStyle();
    // Key and name are set before the capture because it keeps what the caller chose. The tests
    // check that "k" survives a successful capture and also a refused one.
    style.key = "k";
    style.name = "N";
    return CaptureElementStyle(icon.Context(), icon.Get(id), style, d);
}

// With no paint written anywhere, the fill becomes solid black and the stroke none, and the ten
// properties match those of a new ElementStyle. The comparison covers the whole map, so a missing
// or additional property also fails.
TEST(StyleCapture, BareRectTakesTheSvgDefaults)
{
    Icon icon(CaptureSvg("<rect id=\"r\" width=\"4\" height=\"4\"/>"));
    ElementStyle style;
    Diagnostic d;
    ASSERT_TRUE(CaptureById(icon, "r", style, d)) << d.message;
    EXPECT_EQ(style.fill.kind, PaintKind::Solid);
    EXPECT_EQ(style.fill.color, "#000000");
    EXPECT_EQ(style.stroke.kind, PaintKind::None);
    // No paint here refers to currentColor, so no colour context is recorded.
    EXPECT_FALSE(style.colorContext);
    EXPECT_EQ(style.properties, ElementStyle().properties);
    EXPECT_EQ(style.key, "k");
    EXPECT_EQ(style.name, "N");
}

// The three keywords differ on whether a property inherits by nature. Opacity does not, so
// "inherit" takes .5 from the group while "unset" falls back to 1. Fill does, so "unset" gives the
// group's green. "initial" ignores the group in both cases, giving a black fill and a stroke width
// of 1 in place of 3.
TEST(StyleCapture, InheritanceKeywordsResolveAlongTheTree)
{
    Icon icon(CaptureSvg("<g fill=\"#00ff00\" opacity=\".5\" stroke-width=\"3\">"
                  "<rect id=\"inherit\" fill=\"inherit\" opacity=\"inherit\" width=\"1\" height=\"1\"/>"
                  "<rect id=\"unset\" fill=\"unset\" opacity=\"unset\" width=\"1\" height=\"1\"/>"
                  "<rect id=\"initial\" fill=\"initial\" stroke-width=\"initial\" width=\"1\" height=\"1\"/>"
                  "</g>"));
    ElementStyle style;
    Diagnostic d;
    ASSERT_TRUE(CaptureById(icon, "inherit", style, d)) << d.message;
    EXPECT_EQ(style.fill.color, "#00FF00");
    // Property values keep the text that was written, here ".5" with no leading zero added.
    EXPECT_EQ(style.properties["opacity"], ".5");
    // This rectangle has no stroke-width of its own, so the 3 comes from the group by plain
    // inheritance.
    EXPECT_EQ(style.properties["stroke-width"], "3");
    ASSERT_TRUE(CaptureById(icon, "unset", style, d)) << d.message;
    EXPECT_EQ(style.fill.color, "#00FF00");
    EXPECT_EQ(style.properties["opacity"], "1");
    ASSERT_TRUE(CaptureById(icon, "initial", style, d)) << d.message;
    EXPECT_EQ(style.fill.color, "#000000");
    EXPECT_EQ(style.properties["stroke-width"], "1");
}

// The rectangle's color is itself currentColor, which refers to the inherited colour and so leads
// up to the root. The capture has to end at the colour noted when the icon was loaded, not at what
// the root says now.
TEST(StyleCapture, RootColourIsTheOneRecordedAtLoad)
{
    Icon icon(CaptureSvg("<rect id=\"r\" color=\"currentColor\" fill=\"currentColor\" width=\"1\" height=\"1\"/>",
                  " color=\"red\""));
    EXPECT_EQ(icon.rootColor, "red");
    // Changing the live attribute separates the two sources. A capture that read the root again
    // would record #0000FF below.
    icon.document->rootElement()->setAttribute("color", "blue");
    ElementStyle style;
    Diagnostic d;
    ASSERT_TRUE(CaptureById(icon, "r", style, d)) << d.message;
    // The paint stays symbolic as currentColor, and the colour it stood for is kept beside it in
    // colorContext.
    EXPECT_EQ(style.fill.kind, PaintKind::CurrentColor);
    // An ASSERT is needed because the next line dereferences the optional value.
    ASSERT_TRUE(style.colorContext);
    EXPECT_EQ(*style.colorContext, "#FF0000");
}

// Only a plain local reference to an existing gradient is accepted, with or without quotes.
// Another file, a fallback colour after the reference, a missing id and an hsl colour are each
// refused, and the message is compared in full along with the code.
TEST(StyleCapture, PaintReferences)
{
    const std::string defs = "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/>"
                             "<stop offset=\"1\" stop-color=\"#000\"/></linearGradient></defs>";
    // An empty code marks a fill that must be accepted. The same empty text is compared with the
    // diagnostic, so a successful capture must also leave a new diagnostic empty.
    struct Case {
        std::string fill;
        std::string code;
        std::string message;
    } cases[] = {
        {"url(#g)", "", ""},
        {"url('#g')", "", ""},
        {"url(file.svg#g)", "styles.external_resource", "Styles accept only local gradient references."},
        {"url(#g) red", "styles.unsupported_paint",
         "Paint fallbacks or malformed references are not supported by styles."},
        {"url(#missing)", "styles.unsupported_paint",
         "The paint resource is missing or is not a linear/radial gradient."},
        {"hsl(0,100%,50%)", "styles.unsupported_paint", "The paint is not a supported solid color or gradient."},
    };
    for (const Case& c : cases) {
        // The fill goes into an inline style inside a double-quoted attribute, which leaves single
        // quotes free for the url('#g') case.
        Icon icon(CaptureSvg(defs + "<rect id=\"r\" style=\"fill:" + c.fill + "\" width=\"1\" height=\"1\"/>"));
        ElementStyle style;
        Diagnostic d;
        const bool ok = CaptureById(icon, "r", style, d);
        EXPECT_EQ(ok, c.code.empty()) << c.fill;
        EXPECT_EQ(d.code, c.code) << c.fill;
        EXPECT_EQ(d.message, c.message) << c.fill;
        // The paint is examined only after success, since a refused capture promises nothing about
        // it.
        if (ok) {
            EXPECT_EQ(style.fill.kind, PaintKind::LinearGradient);
            EXPECT_EQ(style.fill.stops.size(), 2u);
        }
    }
}

// Gradient a refers to b and has no stops of its own. What a states wins (units, x1, x2), what
// only b states is taken from there (spread and both stops), and what neither states gets a
// default (interpolation, transform, y1, y2).
TEST(StyleCapture, GradientChainReadsAsItsOwnerPrinted)
{
    Icon icon(CaptureSvg("<defs><linearGradient id=\"a\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" x2=\"24\" href=\"#b\"/>"
                  "<linearGradient id=\"b\" spreadMethod=\"reflect\"><stop offset=\"0\" stop-color=\"#fff\"/>"
                  "<stop offset=\"1\" stop-color=\"currentColor\" stop-opacity=\".5\"/></linearGradient></defs>"
                  "<path id=\"p\" d=\"M0 0H4V4Z\" fill=\"url(#a)\"/>"));
    ElementStyle style;
    Diagnostic d;
    ASSERT_TRUE(CaptureById(icon, "p", style, d)) << d.message;
    const Paint& fill = style.fill;
    EXPECT_EQ(fill.kind, PaintKind::LinearGradient);
    EXPECT_EQ(fill.units, "userSpaceOnUse");
    EXPECT_EQ(fill.spread, "reflect");
    EXPECT_EQ(fill.interpolation, "sRGB");
    EXPECT_EQ(fill.transform, "");
    // Comparing the whole map also shows that no further coordinate is stored. Written values keep
    // their text, so "24" stays as it is, while the two missing ones appear as "0%" even though
    // the units are userSpaceOnUse.
    const std::map<std::string, std::string> coordinates{{"x1", "0"}, {"x2", "24"}, {"y1", "0%"}, {"y2", "0%"}};
    EXPECT_EQ(fill.coordinates, coordinates);
    ASSERT_EQ(fill.stops.size(), 2u);
    // The short colour #fff is widened to six upper-case digits, and the missing opacity becomes
    // "1".
    EXPECT_EQ(fill.stops[0], (PaintStop{"0", "#FFFFFF", "1"}));
    // A currentColor stop is not resolved to a colour when captured, and ".5" keeps its text.
    EXPECT_EQ(fill.stops[1], (PaintStop{"1", "currentColor", ".5"}));
}

// The default focus must be worked out after the chain is followed. Gradient a has neither cx nor
// fx, b supplies cx="3", so fx becomes "3". No cy exists anywhere, so fy takes the default centre,
// "50%". Settling fx on a alone would have given "50%" there too.
TEST(StyleCapture, RadialFocusDefaultsToTheInheritedCentre)
{
    Icon icon(CaptureSvg("<defs><radialGradient id=\"a\" href=\"#b\"/><radialGradient id=\"b\" cx=\"3\">"
                  "<stop offset=\"0\" stop-color=\"red\"/></radialGradient></defs>"
                  "<circle id=\"c\" r=\"4\" fill=\"url(#a)\"/>"));
    ElementStyle style;
    Diagnostic d;
    ASSERT_TRUE(CaptureById(icon, "c", style, d)) << d.message;
    EXPECT_EQ(style.fill.kind, PaintKind::RadialGradient);
    EXPECT_EQ(style.fill.coordinates.at("fx"), "3");
    EXPECT_EQ(style.fill.coordinates.at("fy"), "50%");
    // A missing fr is left out of the map and not filled in with a zero.
    EXPECT_EQ(style.fill.coordinates.count("fr"), 0u);
}

// Each body defines a gradient g that a rectangle uses, with one thing wrong along the chain. A
// colour context fails when a currentColor stop takes its colour from the gradient's own color
// attribute and that differs from the shape's, because a style holds a single colorContext for all
// its paints.
TEST(StyleCapture, GradientChainsRefuseCyclesAndOwnColourContexts)
{
    struct Case {
        std::string body;
        std::string code;
    } cases[] = {
        {"<defs><linearGradient id=\"g\" href=\"#g\"><stop/></linearGradient></defs>", "styles.gradient_cycle"},
        {"<defs><linearGradient id=\"g\" href=\"#nowhere\"><stop/></linearGradient></defs>",
         "styles.missing_gradient"},
        {"<defs><linearGradient id=\"g\" href=\"x.svg#g\"><stop/></linearGradient></defs>",
         "styles.external_resource"},
        {"<defs><linearGradient id=\"g\"/></defs>", "styles.empty_gradient"},
        {"<defs><linearGradient id=\"g\" color=\"blue\"><stop stop-color=\"currentColor\"/></linearGradient></defs>",
         "styles.gradient_color_context"},
        {"<defs><linearGradient id=\"g\"><stop stop-color=\"hsl(1,2%,3%)\"/></linearGradient></defs>",
         "styles.unsupported_stop"},
        {"<g mask=\"url(#m)\"><linearGradient id=\"g\"><stop/></linearGradient></g><mask id=\"m\"/>",
         "styles.unsupported_effect"},
    };
    // The rectangle itself is plain in every case, so the refusal has to come from the gradient.
    // In the last case it comes from the mask on the gradient's parent group, although the
    // rectangle lies outside that group.
    for (const Case& c : cases) {
        Icon icon(CaptureSvg(c.body + "<rect id=\"r\" fill=\"url(#g)\" width=\"1\" height=\"1\"/>"));
        ElementStyle style;
        Diagnostic d;
        EXPECT_FALSE(CaptureById(icon, "r", style, d)) << c.body;
        EXPECT_EQ(d.code, c.code) << c.body;
    }
    // Equal contexts written differently agree.
    Icon icon(CaptureSvg("<defs><linearGradient id=\"g\" color=\"red\"><stop stop-color=\"currentColor\"/>"
                  "</linearGradient></defs><rect id=\"r\" color=\"#ff0000\" fill=\"url(#g)\" width=\"1\" height=\"1\"/>"));
    // The gradient says "red" and the shape "#ff0000". The contexts are compared as colours and
    // not as text, so this currentColor stop is accepted.
    ElementStyle style;
    Diagnostic d;
    EXPECT_TRUE(CaptureById(icon, "r", style, d)) << d.message;
}

// Fixes the limit on both sides: 64 linked gradients are accepted and 65 are refused. The longer
// chain repeats no gradient, yet it reports the same code as a real cycle, so that code also means
// the chain was too long.
TEST(StyleCapture, ChainOfSixtyFourIsTheLongestAccepted)
{
    // Builds gradients g0 to g(length-1), each pointing to the next. With length 2, g0 refers to
    // g1 and g1 holds the stop.
    auto chain = [](int length) {
        std::string defs = "<defs>";
        // Only the last gradient has a stop, so a capture starting at g0 has to walk the full
        // chain before it finds any colour.
        for (int i = 0; i < length; ++i) {
            defs += "<linearGradient id=\"g" + std::to_string(i) + "\"";
            if (i + 1 < length)
                defs += " href=\"#g" + std::to_string(i + 1) + "\"/>";
            else
                defs += "><stop stop-color=\"red\"/></linearGradient>";
        }
        return defs + "</defs><rect id=\"r\" fill=\"url(#g0)\" width=\"1\" height=\"1\"/>";
    };
    ElementStyle style;
    Diagnostic d;
    Icon ok(CaptureSvg(chain(64)));
    EXPECT_TRUE(CaptureById(ok, "r", style, d)) << d.message;
    Icon tooLong(CaptureSvg(chain(65)));
    EXPECT_FALSE(CaptureById(tooLong, "r", style, d));
    EXPECT_EQ(d.code, "styles.gradient_cycle");
}

// Names and short hex forms become upper-case six-digit hex, and eight-digit hex keeps its alpha
// pair. In rgba texts the spaces go and percent channels become whole numbers, as 100% becomes
// 255, but the alpha keeps its exact text, so "0.50" and ".5" stay different.
TEST(StyleCapture, ColourTexts)
{
    struct Case {
        std::string in;
        std::string out;  // empty: refused
    } cases[] = {
        {"red", "#FF0000"},
        {"#f00", "#FF0000"},
        {"rgba(255, 0, 0, 0.50)", "rgba(255,0,0,0.50)"},
        {"rgba(255,0,0,.5)", "rgba(255,0,0,.5)"},
        {"RGBA(100%,0%,0%,1)", "rgba(255,0,0,1)"},
        {"#ff000080", "#FF000080"},
        {"transparent", "#00000000"},
        {"hsl(0,100%,50%)", ""},
        {"", ""},
        {"red blue", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(NormalizeCapturedColor(c.in, out), !c.out.empty()) << c.in;
        // The output is compared only for accepted texts. What a refused one leaves in it is not
        // part of the contract.
        if (!c.out.empty()) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
    // Equality works on the colour value and not on the text, so an rgba colour with alpha 1
    // matches opaque hex.
    EXPECT_TRUE(ColorsEqual("#f00", "rgba(255,0,0,1)"));
    EXPECT_TRUE(ColorsEqual("red", "#ff0000"));
    // Two empty texts are equal, although an empty text on its own is refused as a colour above.
    EXPECT_TRUE(ColorsEqual("", ""));
    // currentColor is not resolved here, so it does not match any particular colour by chance of
    // context.
    EXPECT_FALSE(ColorsEqual("currentColor", "red"));
    EXPECT_FALSE(ColorsEqual("#ff000080", "red"));
    // Both colours are fully transparent, but one has red channels and the other black. The
    // channels still count when the alpha is zero.
    EXPECT_FALSE(ColorsEqual("#ff000000", "transparent"));
    // #f000 widens to red with alpha 00, which matches an alpha of 0%.
    EXPECT_TRUE(ColorsEqual("#f000", "rgba(255,0,0,0%)"));
}

// A group is refused even when it holds just one shape, and text is refused as well. The caller
// must pick the shape itself.
TEST(StyleCapture, OnlyShapesAreCaptured)
{
    Icon icon(CaptureSvg("<g id=\"g\"><rect width=\"1\" height=\"1\"/></g><text id=\"t\">a</text>"));
    for (const std::string id : {"g", "t"}) {
        ElementStyle style;
        Diagnostic d;
        EXPECT_FALSE(CaptureById(icon, id, style, d));
        EXPECT_EQ(d.code, "styles.capture_requires_shape");
        EXPECT_EQ(d.message, "Select exactly one drawable shape to capture a style; groups cannot be captured.");
        // The refusal leaves the caller's key in place.
        EXPECT_EQ(style.key, "k");
    }
}

// Two ancestors are translucent, yet a single note is added. The shape itself has full opacity, so
// the note tells the user why the preview looks fainter than the style will.
TEST(StyleCapture, AncestorOpacityIsNotedOnce)
{
    Icon icon(CaptureSvg("<g opacity=\".5\"><g opacity=\".4\"><rect id=\"r\" width=\"1\" height=\"1\"/></g></g>"));
    ElementStyle style;
    style.key = "k";
    Diagnostic d;
    std::vector<std::string> notes;
    // Called directly and not through CaptureById, because that helper sets a name and passes no
    // list for notes. Here the empty name is replaced by "New Style".
    ASSERT_TRUE(CaptureElementStyle(icon.Context(), icon.Get("r"), style, d, &notes));
    EXPECT_EQ(style.name, "New Style");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Ancestor group opacity affects the preview but is not inherited into this style.");
}

// Shapes are grouped by how they look and not by size or by how a colour is written. The first two
// rectangles are "red" and "#f00" with different widths and share style 1, and the blue one makes
// style 2. The image, the text and the hidden rectangle are listed as skipped without failing the
// capture.
TEST(StyleCapture, WholeIconCountsDistinctAppearances)
{
    Icon icon(CaptureSvg("<rect id=\"a\" fill=\"red\" width=\"1\" height=\"1\"/><rect fill=\"#f00\" width=\"2\" height=\"1\"/>"
                  "<rect fill=\"blue\" width=\"1\" height=\"1\"/><image id=\"img\" width=\"1\" height=\"1\"/>"
                  "<text>x</text><defs><rect width=\"1\" height=\"1\"/></defs>"
                  "<g><rect fill=\"red\" width=\"3\" height=\"3\" visibility=\"hidden\"/></g>"));
    IconStyleCaptureResult result;
    Diagnostic d;
    ASSERT_TRUE(CaptureIconStyles(icon.Context(), result, d)) << d.message;
    ASSERT_EQ(result.styles.size(), 2u);
    EXPECT_EQ(result.styles[0].style.name, "Style 1");
    // Keys and names are numbered from one, in the order in which new appearances are met.
    EXPECT_EQ(result.styles[0].style.key, "style-captured-1");
    EXPECT_EQ(result.styles[0].useCount, 2u);
    EXPECT_EQ(result.styles[1].style.name, "Style 2");
    EXPECT_EQ(result.styles[1].useCount, 1u);
    // Skipped elements come in document order, each with the code that a single capture or target
    // check would give.
    ASSERT_EQ(result.skipped.size(), 3u);
    EXPECT_EQ(result.skipped[0].elementName, "image");
    EXPECT_EQ(result.skipped[0].elementId, "img");
    EXPECT_EQ(result.skipped[0].code, "styles.capture_requires_shape");
    EXPECT_EQ(result.skipped[1].elementName, "text");
    EXPECT_EQ(result.skipped[2].code, "styles.hidden_target");
    // Candidates include the skipped ones: three visible rectangles, the image, the text and the
    // hidden rectangle make 6. The rectangle inside defs is not drawn directly and is not counted.
    EXPECT_EQ(result.candidateCount, 6u);
}

// The caller decides what is locked through a predicate. A locked shape is reported among the
// skipped, and the call still succeeds even though it is the only shape in the icon.
TEST(StyleCapture, WholeIconLockedShapeIsSkipped)
{
    Icon icon(CaptureSvg("<rect id=\"a\" width=\"1\" height=\"1\"/>"));
    IconStyleCaptureResult result;
    Diagnostic d;
    const auto locked = [](const wxlunasvg::Element& e) { return e.getAttribute("id") == "a"; };
    ASSERT_TRUE(CaptureIconStyles(icon.Context(), result, d, locked));
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].code, "styles.locked_target");
}

// The root counts as a node, so 9999 rectangles make exactly the permitted 10000 and one more goes
// over.
TEST(StyleCapture, WholeIconNodeLimit)
{
    auto icon = [](int rects) {
        std::string body;
        for (int i = 0; i < rects; ++i)
            body += "<rect width=\"1\" height=\"1\"/>";
        return CaptureSvg(body);
    };
    IconStyleCaptureResult result;
    Diagnostic d;
    Icon exact(icon(9999));
    EXPECT_TRUE(CaptureIconStyles(exact.Context(), result, d)) << d.message;
    EXPECT_EQ(result.nodeCount, 10000u);
    Icon over(icon(10000));
    // The result still holds the output of the accepted run, so the refusal has to empty its
    // styles and not leave the earlier ones looking like a partial answer.
    EXPECT_FALSE(CaptureIconStyles(over.Context(), result, d));
    EXPECT_EQ(d.code, "styles.capture_node_limit");
    EXPECT_TRUE(result.styles.empty());
}

// ---- inspection and target checks ----

TEST(SourceInspection, RootFilterRefusesEveryRequest)
{
    // A finding on the root touches every shape below it. The rectangle has no filter of its own,
    // yet it cannot be captured.
    Icon icon(CaptureSvg("<defs><filter id=\"f\"/></defs><rect id=\"r\" width=\"1\" height=\"1\"/>", " filter=\"url(#f)\""));
    const std::string reason =
        "The original SVG uses unsupported appearance property 'filter'. It cannot be captured or replaced "
        "faithfully by a style.";
    ElementStyle style;
    Diagnostic d;
    EXPECT_FALSE(CaptureById(icon, "r", style, d));
    EXPECT_EQ(d.code, "styles.unsupported_appearance");
    EXPECT_EQ(d.message, reason);
    IconStyleCaptureResult result;
    // For a root finding the whole-icon capture fails outright with the same message, where a
    // finding on one shape could have been listed as skipped.
    EXPECT_FALSE(CaptureIconStyles(icon.Context(), result, d));
    EXPECT_EQ(d.message, reason);
}

// The rectangle is plain in every case, and what matters stands on an ancestor, beside it or in a
// style sheet. A filter of none and a blend mode of normal are let through, while isolation is
// refused even at "auto". CSS comments and quoted strings are passed over, but the text of a
// markup comment inside a style element is still read as CSS.
TEST(SourceInspection, FindingsPerSource)
{
    // Clip paths and hidden ancestors have codes of their own, so the code cannot be assumed from
    // the fact that the finding came from an ancestor.
    struct Case {
        std::string body;
        std::string code;  // of capturing #r; empty: accepted
        std::string message;
    } cases[] = {
        {"<g filter=\"none\"><rect id=\"r\" width=\"1\" height=\"1\"/></g>", "", ""},
        {"<clipPath id=\"c\"/><g clip-path=\"url(#c)\"><rect id=\"r\" width=\"1\" height=\"1\"/></g>",
         "styles.unsupported_effect", "Styles cannot faithfully copy or replace clip-path. Remove the effect first."},
        {"<g style=\"mix-blend-mode: multiply\"><rect id=\"r\" width=\"1\" height=\"1\"/></g>",
         "styles.unsupported_appearance", "The original inline CSS uses unsupported appearance property 'mix-blend-mode'."},
        {"<g style=\"mix-blend-mode:normal\"><rect id=\"r\" width=\"1\" height=\"1\"/></g>", "", ""},
        {"<g isolation=\"auto\"><rect id=\"r\" width=\"1\" height=\"1\"/></g>", "styles.unsupported_appearance",
         "The original SVG uses unsupported appearance property 'isolation'. It cannot be captured or replaced "
         "faithfully by a style."},
        {"<style>rect{paint-order:stroke}</style><rect id=\"r\" width=\"1\" height=\"1\"/>",
         "styles.unsupported_appearance",
         "The SVG stylesheet uses unsupported appearance property 'paint-order'; its affected elements cannot be "
         "mapped safely."},
        {"<style>rect{fill:red/* ;paint-order:stroke */}</style><rect id=\"r\" width=\"1\" height=\"1\"/>", "", ""},
        {"<style>rect{font-family:\";paint-order:stroke\"}</style><rect id=\"r\" width=\"1\" height=\"1\"/>", "",
         ""},
        {"<style><!-- ;paint-order:stroke --></style><rect id=\"r\" width=\"1\" height=\"1\"/>",
         "styles.unsupported_appearance",
         "The SVG stylesheet uses unsupported appearance property 'paint-order'; its affected elements cannot be "
         "mapped safely."},
        {"<g><title>t</title><desc/><metadata><x/></metadata><rect id=\"r\" width=\"1\" height=\"1\"/></g>", "", ""},
        {"<defs><unknown/></defs><rect id=\"r\" width=\"1\" height=\"1\"/>", "", ""},
        {"<g><unknown/><rect id=\"r\" width=\"1\" height=\"1\"/></g>", "styles.unsupported_appearance",
         "The original SVG contains unsupported child element 'unknown'."},
        {"<g display=\"none\"><rect id=\"r\" width=\"1\" height=\"1\"/></g>", "styles.hidden_target",
         "A selected element or descendant is hidden. Show it before using a style."},
    };
    for (const Case& c : cases) {
        Icon icon(CaptureSvg(c.body));
        ElementStyle style;
        Diagnostic d;
        // An unknown element is harmless inside defs but refuses its parent group elsewhere, and
        // with it the rectangle beside it.
        EXPECT_EQ(CaptureById(icon, "r", style, d), c.code.empty()) << c.body;
        EXPECT_EQ(d.code, c.code) << c.body;
        EXPECT_EQ(d.message, c.message) << c.body;
    }
}

// The function returns the first property that is both listed and not harmless, or an empty text.
// Whether a value is harmless is decided narrowly: "0" passes for fr, while "0%" and "0.0" do not.
TEST(SourceInspection, HarmlessValues)
{
    EXPECT_EQ(FindUnsupportedCssProperty("fr:0"), "");
    EXPECT_EQ(FindUnsupportedCssProperty("fr:0%"), "fr");
    // The name is reported trimmed and in lower case, however it was written.
    EXPECT_EQ(FindUnsupportedCssProperty("FR : 0.0"), "fr");
    EXPECT_EQ(FindUnsupportedCssProperty("color-interpolation-filters:linearRGB"), "color-interpolation-filters");
    EXPECT_EQ(FindUnsupportedCssProperty("color-interpolation:sRGB;fill:red"), "");
    // Names must match as a whole, so a longer name that merely ends in "filter" is not a finding.
    EXPECT_EQ(FindUnsupportedCssProperty("x-filter:blur(1px)"), "");
    // The harmless filter does not end the search, which goes on through the next rule to
    // vector-effect.
    EXPECT_EQ(FindUnsupportedCssProperty("a{filter:none}b{vector-effect:non-scaling-stroke}"), "vector-effect");
    // A comment that is not closed runs to the end of the text and takes the filter with it.
    EXPECT_EQ(FindUnsupportedCssProperty("fill:red /* unclosed ;filter:url(#f)"), "");

    // The same rule applied to an attribute in a document: fr="0" leaves no finding behind.
    Icon zero(CaptureSvg("<defs><radialGradient id=\"g\" fr=\"0\"><stop/></radialGradient></defs>"
                  "<rect id=\"r\" fill=\"url(#g)\" width=\"1\" height=\"1\"/>"));
    EXPECT_TRUE(zero.unsupported.empty());
    // With "0%" the finding lands on the gradient, and the rectangle is refused because it paints
    // with that gradient.
    Icon percent(CaptureSvg("<defs><radialGradient id=\"g\" fr=\"0%\"><stop/></radialGradient></defs>"
                     "<rect id=\"r\" fill=\"url(#g)\" width=\"1\" height=\"1\"/>"));
    EXPECT_EQ(percent.unsupported.size(), 1u);
    ElementStyle style;
    Diagnostic d;
    EXPECT_FALSE(CaptureById(percent, "r", style, d));
    EXPECT_EQ(d.code, "styles.unsupported_appearance");
}

// A finding belongs to an element present at load. Once that element leaves the tree, nobody can
// tell which shapes the finding concerns, so every capture in the document is refused, including
// that of a rectangle with nothing wrong.
TEST(SourceInspection, RemovedFindingRefusesTheDocument)
{
    Icon icon(CaptureSvg("<rect id=\"gone\" style=\"paint-order:stroke\" width=\"1\" height=\"1\"/>"
                  "<rect id=\"r\" width=\"1\" height=\"1\"/>"));
    ASSERT_EQ(icon.unsupported.size(), 1u);
    wxlunasvg::SVGElement* gone = icon.Get("gone").element();
    // The returned value is held to the end of the test while the map still has its entry for the
    // detached element.
    auto removed = gone->parentElement()->removeChild(gone);
    ElementStyle style;
    Diagnostic d;
    EXPECT_FALSE(CaptureById(icon, "r", style, d));
    EXPECT_EQ(d.code, "styles.unmapped_source");
    // The message says the document was left alone and then repeats the original finding, so the
    // user learns what caused it.
    EXPECT_NE(d.message.find("This request has not changed the document. The original inline CSS uses"),
              std::string::npos);
    IconStyleCaptureResult result;
    EXPECT_FALSE(CaptureIconStyles(icon.Context(), result, d));
    EXPECT_EQ(d.code, "styles.unmapped_source");
}

// The element model comes from good markup, but the inspection is handed text that cannot be
// parsed. It must not return an empty map, which would read as nothing found. A finding on the
// root refuses every shape, as the root filter test shows.
TEST(SourceInspection, UnreadableSourceIsOneRootFinding)
{
    const std::string good = CaptureSvg("<rect id=\"r\" width=\"1\" height=\"1\"/>");
    auto document = wxlunasvg::Document::loadFromData(good);
    ASSERT_TRUE(document);
    UnsupportedSourceMap map;
    std::string color;
    InspectSourceAppearance(*document, "<svg><unclosed", map, color);
    // The size is asserted first because the lines below dereference begin().
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, document->rootElement());
    EXPECT_EQ(map.begin()->second, "The original SVG appearance cannot be inspected safely for style capture.");
}

// A group is replaced by the shapes inside it at any depth, and the groups themselves do not
// appear among the targets.
TEST(StyleTargets, GroupsExpandToCheckedShapes)
{
    Icon icon(CaptureSvg("<g id=\"g\"><rect id=\"a\" width=\"1\" height=\"1\"/><g><circle id=\"b\" r=\"1\"/></g></g>"
                  "<g id=\"withImage\"><rect width=\"1\" height=\"1\"/><image width=\"1\" height=\"1\"/></g>"));
    std::vector<wxlunasvg::Element> targets;
    // Shared between calls so that overlapping selections give each shape once. Shape a is
    // collected by the first call, so expanding g afterwards adds only b and the total is 2.
    std::unordered_set<const wxlunasvg::SVGElement*> visited;
    Diagnostic d;
    ASSERT_TRUE(CollectStyleTargets(icon.Context(), icon.Get("a"), targets, visited, d, {}));
    ASSERT_TRUE(CollectStyleTargets(icon.Context(), icon.Get("g"), targets, visited, d, {}));
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], icon.Get("a"));
    EXPECT_EQ(targets[1], icon.Get("b"));

    targets.clear();
    visited.clear();
    // One unsuitable element fails the whole group, unlike whole-icon capture, which skips an
    // image and carries on.
    EXPECT_FALSE(CollectStyleTargets(icon.Context(), icon.Get("withImage"), targets, visited, d, {}));
    EXPECT_EQ(d.code, "styles.unsupported_target");

    // The same id exists in both icons, so only the owning document tells them apart. A target
    // must belong to the document of the context it is checked against.
    Icon other(CaptureSvg("<rect id=\"a\" width=\"1\" height=\"1\"/>"));
    EXPECT_FALSE(CheckStyleTarget(icon.Context(), other.Get("a"), d, {}, StyleTargetMode::Resource));
    EXPECT_EQ(d.code, "styles.invalid_target");
}

}  // namespace

// The map the inspection leaves, element by element, where the one reading
// of the source could go wrong: the order findings replace each other in,
// subtrees that are not looked into, a walk that stops, and a style sheet
// read from several children. `model` is the tree the element model holds
// when it is not the source's own.
TEST(SourceInspection, FindingsByElement)
{
    const std::string kStructure = "The original SVG element structure cannot be mapped safely for styles.";
    const std::string kSheet =
        "The SVG stylesheet uses unsupported appearance property 'paint-order'; its affected elements cannot be "
        "mapped safely.";
    // These three helpers build the exact messages, so each expectation names just the tag or
    // property that matters and whether it was found in an attribute or in inline CSS.
    auto unknown = [](const std::string& tag) {
        return "The original SVG contains unsupported child element '" + tag + "'.";
    };
    auto inlineCss = [](const std::string& property) {
        return "The original inline CSS uses unsupported appearance property '" + property + "'.";
    };
    auto attribute = [](const std::string& property) {
        return "The original SVG uses unsupported appearance property '" + property +
               "'. It cannot be captured or replaced faithfully by a style.";
    };
    // The body is the source text to inspect. The model defaults to empty, which means the element
    // tree is loaded from that same body. An expected list may be empty, which requires that
    // nothing at all is found.
    struct Case {
        std::string body;
        std::vector<std::pair<std::string, std::string>> expected;  // element id ("" the root), reason
        std::string model = {};
    } cases[] = {
        // The inline style is read after the attributes, whatever their order.
        {"<g id=\"g\" style=\"isolation:isolate\" filter=\"url(#f)\"/>", {{"g", inlineCss("isolation")}}},
        // A sheet is read where it stands: a later child's finding replaces
        // the sheet's on the root, an earlier one is replaced by it.
        {"<style>rect{paint-order:stroke}</style><foo/>", {{"", unknown("foo")}}},
        {"<foo/><style>rect{paint-order:stroke}</style>", {{"", kSheet}}},
        {"<g><style>a{paint-order:stroke}</style></g><foo/>", {{"", unknown("foo")}}},
        // Text, CDATA and comment children join; a reference is decoded.
        {"<style>\n  a{fill:red}<![CDATA[;paint-]]><!--order-->:<![CDATA[stroke]]></style>", {{"", kSheet}}},
        {"<style>a{fill:red}&#59;paint-order:stroke</style>", {{"", kSheet}}},
        // Nothing below an unknown element, a title or a description is read.
        {"<g id=\"g\"><foo><rect style=\"paint-order:stroke\"/></foo><rect id=\"r\" filter=\"url(#f)\"/></g>",
         {{"g", unknown("foo")}, {"r", attribute("filter")}}},
        {"<title><style>a{paint-order:stroke}</style></title><desc><foo/></desc>", {}},
        {"<g id=\"g\"><g id=\"h\" mix-blend-mode=\"multiply\"><rect id=\"r\" fr=\"1\"/></g></g>",
         {{"h", attribute("mix-blend-mode")}, {"r", attribute("fr")}}},
        // Past a child that does not line up with the model, no later child
        // of that element is looked at; its other children still are.
        {"<g id=\"g\"><rect/><foo/><circle filter=\"url(#f)\"/></g><rect id=\"r\" filter=\"url(#f)\"/>",
         {{"g", kStructure}, {"r", attribute("filter")}},
         "<g id=\"g\"><circle/></g><rect id=\"r\"/>"},
        {"<g id=\"g\"><rect/><rect/></g>", {{"g", kStructure}}, "<g id=\"g\"><rect/></g>"},
        // Values are read as the parser hands them over: references decoded
        // (two on one tag, each kept), white space trimmed.
        {"<rect id=\"r\" style=\"&#105;solation:isolate\" filter=\"&#117;rl(#f)\"/>"
         "<rect id=\"s\" paint-order=\"&#115;troke\"/><rect id=\"t\" fr=\"&#10;0\t\"/>",
         {{"r", inlineCss("isolation")}, {"s", attribute("paint-order")}}},
        // A text the in-place reading gives up on part way (an instruction,
        // a named entity of a document type) is read again from the start.
        {"<rect id=\"r\" filter=\"url(#f)\"/><?x y?><g id=\"g\" isolation=\"isolate\"/>",
         {{"r", attribute("filter")}, {"g", attribute("isolation")}}},
    };
    for (const Case& c : cases) {
        const std::string source = CaptureSvg(c.body);
        // The inspection always reads the source made from the body, while the tree may come from
        // the model instead. That is how a case makes the two disagree.
        auto document = wxlunasvg::Document::loadFromData(c.model.empty() ? source : CaptureSvg(c.model));
        ASSERT_TRUE(document) << c.body;
        UnsupportedSourceMap map;
        std::string color;
        InspectSourceAppearance(*document, source, map, color);
        std::vector<std::pair<std::string, std::string>> found;
        // Turns element pointers into ids that the table can name. The root is written as an empty
        // id, and any other element without an id would look the same, so elements expected to
        // have findings carry one.
        for (const auto& [element, reason] : map)
            found.emplace_back(element == document->rootElement() ? std::string() : element->getAttribute(wxlunasvg::PropertyID::Id), reason);
        // The map is not in document order, so both lists are sorted before they are compared. The
        // expected one is copied first because the case is const.
        std::sort(found.begin(), found.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        // Whole lists are compared, so an additional finding fails just as a missing one does.
        EXPECT_EQ(found, expected) << c.body;
    }
}
