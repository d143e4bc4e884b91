/*
 * Feeds small SVG texts to sw::ParseGeometrySource and checks which it takes and with what words
 * it refuses the rest. Icon wraps a body in a root element, and Refusal turns one parse into a
 * single string, so the tables can compare acceptance and refusal in the same way. Tests that need
 * the measured canvas or bounds call the parser themselves and read the GeometrySourceInfo it
 * fills. The messages are compared in full, except for two whose tail is left open, so rewording a
 * refusal means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "geometry/operations/GeometrySource.h"

namespace {

// Both strings go in verbatim, so broken markup in the body reaches the parser as written. The
// root argument replaces the default viewBox rather than adding to it: a caller that wants a
// viewBox and something else must repeat the viewBox.
std::string Icon(const std::string& body, const std::string& root = "viewBox=\"0 0 24 24\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
}

// Returns the refusal message, or the word "accepted" when the parse succeeds, which lets one
// EXPECT_EQ cover both outcomes.
std::string Refusal(const std::string& source)
{
    sw::GeometrySourceInfo info;
    std::string message;
    if (sw::ParseGeometrySource(source, info, message))
        return "accepted";
    // A refused source must leave the info reading as empty. A canvas width of 24 next to an error
    // message would look like a usable measurement.
    EXPECT_FALSE(info.painted);
    EXPECT_EQ(info.canvasWidth, 0);
    return message;
}

// Pads a comment inside the root so that the whole text has `size` bytes.
std::string IconOfSize(std::size_t size)
{
    // Icon closes the root after the body, so this text ends in "<!--</svg>". The 6 bytes cut off
    // below are that "</svg>", which leaves the comment open for the padding.
    const std::string head = Icon("<rect width=\"4\" height=\"4\"/><!--");
    const std::string tail = "--></svg>";
    std::string text = head.substr(0, head.size() - 6);
    // The subtraction is unsigned, so size must be at least the length of head and tail together
    // or the count wraps to a huge number. The filler is a plain letter because "--" may not occur
    // inside an XML comment.
    text.append(size - text.size() - tail.size(), 'x');
    return text + tail;
}

TEST(GeometrySourceLoading, SizeAndElementLimits)
{
    // 16 * 1024 * 1024 is 16777216, so the limit itself is still accepted and one byte more is
    // refused.
    EXPECT_EQ(Refusal(IconOfSize(16777216)), "accepted");
    EXPECT_EQ(Refusal(IconOfSize(16777217)), "SVG exceeds the 16 MiB geometry limit.");

    std::string body;
    // The root counts as an element too: 19,999 groups and the root make exactly 20,000, and the
    // extra group below makes 20,001.
    for (int i = 0; i < 19999; ++i)
        body += "<g/>";
    EXPECT_EQ(Refusal(Icon(body)), "accepted");
    EXPECT_EQ(Refusal(Icon(body + "<g/>")), "SVG exceeds the 20,000-element geometry limit.");
}

TEST(GeometrySourceLoading, CanvasRules)
{
    sw::GeometrySourceInfo info;
    std::string message;
    // This root has no viewBox, so the canvas comes from width and height. "24px" and "24" must
    // read as the same number.
    ASSERT_TRUE(sw::ParseGeometrySource(
        Icon("<rect x=\"2\" y=\"3\" width=\"4\" height=\"5\" fill=\"red\"/>", "width=\"24px\" height=\"24\""), info,
        message))
        << message;
    // Without a viewBox there is no origin to read, so the canvas starts at 0,0.
    EXPECT_EQ(info.canvasX, 0);
    EXPECT_EQ(info.canvasY, 0);
    EXPECT_EQ(info.canvasWidth, 24);
    EXPECT_EQ(info.canvasHeight, 24);
    EXPECT_TRUE(info.painted);
    // The bounds follow the rectangle and not the canvas: x starts at 2, and y runs from 3 to 3 +
    // 5 = 8.
    EXPECT_EQ(info.minX, 2);
    EXPECT_EQ(info.maxY, 8);

    struct Case {
        const char* root;
        const char* message;
    };
    // In order: a percentage has no definite size without a viewBox, a viewBox needs four numbers,
    // and a zero width leaves no canvas. The last origin, -1e30, would still fit in a float, so
    // the accepted range is narrower than mere finiteness.
    const Case cases[] = {
        {"width=\"100%\" height=\"24\"", "SVG without a viewBox requires definite numeric or px width and height."},
        {"viewBox=\"0 0 24\"", "Invalid SVG coordinate list."},
        {"viewBox=\"0 0 0 24\"", "Canvas dimensions are empty or outside the renderer's numeric range."},
        {"viewBox=\"-1e30 0 1 24\"", "Canvas dimensions are empty or outside the renderer's numeric range."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(Icon("<rect width=\"4\" height=\"4\"/>", c.root)), c.message) << c.root;
}

TEST(GeometrySourceLoading, PrescanAndParseFailures)
{
    // What check refuses is named in its words.
    EXPECT_EQ(Refusal("<?xml-stylesheet href=\"a.css\"?>" + Icon("")),
              "Scripts, active content and references outside the file are not supported: the processing instruction xml-stylesheet.");
    // The group is still open when the root's end tag comes, which is a well-formedness error. In
    // the next case the unclosed comment swallows the end tag itself.
    EXPECT_EQ(Refusal(Icon("<g>")), "Invalid SVG XML.");
    EXPECT_EQ(Refusal(Icon("<!-- open")), "Invalid SVG XML.");
    // C0 AF is an overlong form of "/", which UTF-8 forbids. Searching backwards from position 0
    // can match only at the start, so this tests a prefix and leaves the reported offset open.
    EXPECT_EQ(Refusal(Icon("<desc>\xC0\xAF</desc>")).rfind("Invalid UTF-8 byte sequence at zero-based byte offset", 0),
              0u);
    // 1e39 is an ordinary double but lies beyond the largest float, about 3.4e38, and so it counts
    // as non-finite here.
    EXPECT_EQ(Refusal(Icon("<path d=\"M0 0L1e39 0\"/>")).rfind("SVG contains a non-finite", 0), 0u);
}

TEST(GeometrySourceLoading, NothingPaintedIsNotRefused)
{
    // One info serves both parses below. The first leaves painted false, so a true value after the
    // second must come from that second parse.
    sw::GeometrySourceInfo info;
    std::string message;
    ASSERT_TRUE(sw::ParseGeometrySource(Icon("<rect width=\"4\" height=\"4\" fill=\"none\"/>"), info, message));
    EXPECT_FALSE(info.painted);
    // Although nothing is painted, the canvas is still filled in from the viewBox. Callers must
    // test painted before they use the bounds.
    EXPECT_EQ(info.canvasWidth, 24);
    // A byte-order mark is not given to the parser, yet offsets still count it.
    ASSERT_TRUE(sw::ParseGeometrySource("\xEF\xBB\xBF" + Icon("<rect width=\"4\" height=\"4\"/>"), info, message))
        << message;
    EXPECT_TRUE(info.painted);
}

TEST(GeometryAllowList, RefusalsNameTheirCause)
{
    // A null message marks a body that must be accepted.
    struct Case {
        const char* body;
        const char* message;
    };
    // Some rows show how far a rule reaches. A gradient inside metadata cannot serve as paint, yet
    // an id inside metadata still counts as a duplicate. Gradient cycles are refused even when no
    // shape uses them. In the transforms, 1e39 is too large for a float, while 1e-50 is not zero
    // but smaller than any float can hold, and each has its own message.
    const Case cases[] = {
        // What check refuses is named in its words.
        {"<metadata><script/></metadata>", "Scripts, active content and references outside the file are not supported: the script element."},
        {"<metadata><SCRIPT/></metadata>", "Scripts, active content and references outside the file are not supported: the SCRIPT element."},
        {"<foreignObject/>", "Active SVG content is not supported."},
        {"<metadata><anything at=\"all\"/></metadata>", "Scripts, active content and references outside the file are not supported: the at attribute of the anything element."},
        {"<text>a</text>", "Unsupported SVG element: text."},
        {"<use/>", "Unsupported SVG element: use."},
        {"<style/>", "Unsupported SVG element: style."},
        {"<rect id=\"r\"/><path fill=\"url(#r)\" d=\"M0 0H4V4z\"/>",
         "Paint references must resolve to local linear or radial gradients."},
        {"<metadata><linearGradient id=\"g\"/></metadata><path fill=\"url(#g)\" d=\"M0 0H4V4z\"/>",
         "Paint references must resolve to local linear or radial gradients."},
        {"<linearGradient id=\"a\" href=\"#b\"/><linearGradient id=\"b\" href=\"#a\"/>",
         "Cyclic gradient references are not supported."},
        {"<linearGradient id=\"a\" href=\"#a\"/>", "Cyclic gradient references are not supported."},
        {"<g xml:base=\"http://example.com/\"/>", "Scripts, active content and references outside the file are not supported: the xml:base attribute of the g element."},
        {"<metadata><x onload=\"1\"/></metadata>", "Scripts, active content and references outside the file are not supported: the onload attribute of the x element."},
        {"<g my:onclick=\"1\"/>", "Scripts, active content and references outside the file are not supported: the my:onclick attribute of the g element."},
        {"<g id=\"a\"/><metadata><x id=\"a\"/></metadata>", "Empty or duplicate SVG identifiers are not supported."},
        {"<g opacity=\"inherit\"/>",
         "Explicit inherited opacity on root artwork cannot be preserved by a transform group."},
        {"<g style=\"opacity: inherit\"/>",
         "Explicit inherited opacity on root artwork cannot be preserved by a transform group."},
        {"<rect stroke-width=\"-1\"/>", "Unsupported presentation value: stroke-width."},
        {"<circle r=\"-1\"/>", "Unsupported SVG coordinate or length: r."},
        {"<rect x=\"50%\"/>", "Unsupported SVG coordinate or length: x."},
        {"<defs transform=\"scale(2)\"/>", "Root or resource transforms cannot be measured safely."},
        {"<g transform=\"scale(1e39)\"/>", "SVG contains a non-finite or out-of-range number in g @transform."},
        {"<g transform=\"scale(1e-50)\"/>", "SVG transform contains an out-of-range number."},
        {"<g transform=\"scale(\"/>", "Invalid SVG transform."},
        {"<path d=\"M0 0 Q\"/>", "Invalid SVG path geometry."},
        {"<polygon points=\"1 2 3\"/>", "Invalid SVG coordinate list."},
        {"<linearGradient spreadMethod=\"mirror\"/>", "Unsupported SVG geometry semantics."},
        {"<g style=\"font-size: 2px\"/>", "Unsupported inline CSS declaration."},
        {"<g filter=\"url(#f)\"/>", "Unsupported SVG attribute: filter."},
        // The geometry batches resolve no focal radius and no colour space:
        // refused by name, never dropped.
        {"<radialGradient fr=\"0.2\"/>", "Unsupported SVG attribute: fr."},
        {"<rect color-interpolation=\"linearRGB\"/>", "Unsupported SVG attribute: color-interpolation."},
        {"<g color-interpolation-filters=\"sRGB\"/>", "Unsupported SVG attribute: color-interpolation-filters."},
        {"<linearGradient href=\"other.svg#a\"/>", "Scripts, active content and references outside the file are not supported: the href attribute of the linearGradient element."},
        {"<g><g xmlns=\"http://www.w3.org/2000/svg\"/></g>", nullptr},  // repeats the root's namespace
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(Icon(c.body)), c.message ? c.message : "accepted") << c.body;

    // These sources are written out in full because Icon always gives the root an unprefixed name
    // and the SVG namespace. A prefixed root is refused even though its prefix is bound to that
    // namespace.
    EXPECT_EQ(Refusal("<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"/>"),
              "An unprefixed SVG root in the SVG namespace is required.");
    // The root here has no namespace, so the group's declaration changes it and counts as foreign.
    // The last row of the table above passes because its group repeats what the root already
    // declares.
    EXPECT_EQ(Refusal("<svg viewBox=\"0 0 24 24\"><g xmlns=\"http://www.w3.org/2000/svg\"/></svg>"),
              "Nested foreign namespaces are not supported.");
    EXPECT_EQ(Refusal("<svg viewBox=\"0 0 24 24\" transform=\"scale(2)\"/>"),
              "Root or resource transforms cannot be measured safely.");
}

TEST(GeometryAllowList, AdmittedVocabulary)
{
    // Each entry has a near twin among the refusals. An inherited opacity is fine one group
    // further down, since only root artwork is affected. A gradient may use x1="50%" where a rect
    // may not use x="50%". The at attribute passes inside metadata when its element has a
    // namespace of its own.
    const char* accepted[] = {
        "<g><g opacity=\"inherit\"><rect width=\"2\" height=\"2\"/></g></g>",
        "<linearGradient id=\"g\" x1=\"50%\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
        "<rect fill=\"url(#g)\" width=\"2\" height=\"2\" data-name=\"x\" inkscape:label=\"y\"/>",
        "<title>t</title><desc>d</desc><metadata><x:anything xmlns:x=\"urn:x\" at=\"all\"/></metadata>",
    };
    // The inkscape prefix must be bound on the root, or inkscape:label would not be
    // namespace-well-formed. The URI bound here is arbitrary.
    for (const char* body : accepted)
        EXPECT_EQ(Refusal(Icon(body, "viewBox=\"0 0 24 24\" xmlns:inkscape=\"urn:x\"")), "accepted") << body;
}

}  // namespace
