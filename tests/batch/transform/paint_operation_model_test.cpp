/*
 * Feeds SVG text built in memory to sw::ExtractPaintOperations and checks what it puts into the
 * model or why it refuses. Extract bundles the outcome of that call; tests that look at records,
 * viewports or ids pass in their own model and assert ok before reading it, while the others let a
 * temporary model go. The last test works on source text instead, splicing edits into it and
 * rewriting start tags from extracted records.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "batch/transform/PaintOperationModel.h"

namespace {

const char kOpen[] = R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 24 24">)x";

struct Extracted {
    bool ok = false;
    // Separates text that is not well-formed XML from well-formed SVG whose content is refused;
    // both leave ok false.
    bool parseFailure = false;
    std::string message;
};

Extracted Extract(sw::PaintOperationModel& model, const std::string& text, bool standalone = false)
{
    Extracted e;
    e.ok = sw::ExtractPaintOperations(model, text, e.message, e.parseFailure, standalone);
    return e;
}

Extracted Extract(const std::string& text, bool standalone = false)
{
    sw::PaintOperationModel model;
    return Extract(model, text, standalone);
}

std::string Svg(const std::string& body) { return std::string(kOpen) + body + "</svg>"; }

// A document of exactly `size` bytes, padded inside a comment.
std::string SvgOfSize(std::size_t size)
{
    const std::string head = Svg("<rect width=\"4\" height=\"4\"/><!--");
    const std::string tail = "--></svg>";
    // Cuts the six characters of the closing svg tag that Svg appended, which leaves the comment
    // open for the padding.
    std::string text = head.substr(0, head.size() - 6);
    // The requested size must cover the fixed text at both ends, since the subtraction is unsigned
    // and would wrap for a smaller one.
    text += std::string(size - text.size() - tail.size(), 'x');
    return text + tail;
}

TEST(PaintOperationModel, SourceLimits)
{
    const std::string exact = SvgOfSize(16777216);
    ASSERT_EQ(exact.size(), 16777216u);
    EXPECT_TRUE(Extract(exact).ok);
    const Extracted over = Extract(SvgOfSize(16777217));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.message, "SVG exceeds the 16 MiB paint-operation limit.");

    const auto gradients = [](int count) {
        std::string body = "<defs><linearGradient id=\"base\"/>";
        // Each of these gradients names the base through both href and xlink:href, so the accepted
        // document with 256 of them holds 257 gradient elements and 512 references.
        for (int i = 0; i < count; ++i)
            body += "<linearGradient id=\"g" + std::to_string(i) + "\" href=\"#base\" xlink:href=\"#base\"/>";
        return Svg(body + "</defs><rect width=\"4\" height=\"4\" fill=\"url(#g0)\"/>");
    };
    EXPECT_TRUE(Extract(gradients(256)).ok);
    EXPECT_EQ(Extract(gradients(257)).message, "Gradient reference complexity exceeds the paint-operation limit.");
}

TEST(PaintOperationModel, Refusals)
{
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {R"x(<g transform="scale(0)"><rect width="4" height="4"/></g>)x",
         "Singular or nonfinite transforms are unsupported."},
        {R"x(<rect width="4" height="4"><title>t</title><desc>d</desc></rect><path d="M0 0h4"><linearGradient/></path>)x",
         "Rendered or resource children inside geometry are unsupported."},
    };
    for (const auto& c : cases) {
        const Extracted e = Extract(Svg(c.body));
        EXPECT_FALSE(e.ok) << c.body;
        EXPECT_FALSE(e.parseFailure) << c.body;
        EXPECT_EQ(e.message, c.message) << c.body;
    }
    const Extracted broken = Extract(std::string(kOpen) + "<rect>");
    EXPECT_FALSE(broken.ok);
    EXPECT_TRUE(broken.parseFailure);
}

TEST(PaintOperationModel, GeometryPairsWithRecords)
{
    sw::PaintOperationModel model;
    const Extracted e = Extract(model, Svg(R"x(<defs><path id="inert" d="M0 0h9"/>)x"
                                            R"x(<linearGradient id="lg"><stop offset="0"/></linearGradient></defs>)x"
                                            R"x(<g fill="#3366CC"><path id="p" d="M0 0h4v4z"/></g>)x"
                                            R"x(<rect width="2" height="2" stroke="red" fill="url(#lg)"/>)x"));
    ASSERT_TRUE(e.ok) << e.message;
    // The path inside defs is not rendered and gets no geometry entry, yet its id is still
    // collected. One position in geometryIndices, renderedGeometry and resolvedColours stands for
    // the same shape.
    ASSERT_EQ(model.geometryIndices.size(), 2u);
    ASSERT_EQ(model.renderedGeometry.size(), 2u);
    EXPECT_EQ(model.records[model.geometryIndices[0]].name, "path");
    EXPECT_EQ(model.records[model.geometryIndices[1]].name, "rect");
    // Colours are packed as alpha, red, green, blue, with the fill first and the stroke second.
    // The path sets no fill and takes #3366CC from its group, giving 0xFF3366CC.
    EXPECT_EQ(model.resolvedColours[0].first, 0xFF3366CCu);
    EXPECT_EQ(model.resolvedColours[1].second, 0xFFFF0000u);
    EXPECT_EQ(model.ids, (std::set<std::string>{"inert", "lg", "p"}));
    // Asserted before the lookup, because operator[] on a missing key would insert a null pointer.
    ASSERT_EQ(model.gradientsById.count("lg"), 1u);
    EXPECT_EQ(model.gradientsById["lg"]->GetName(), "linearGradient");
}

TEST(PaintOperationModel, StandaloneViewports)
{
    sw::PaintOperationModel model;
    const std::string nested = Svg(R"x(<svg x="2" y="3" width="10" height="10" viewBox="0 0 5 5" overflow="visible">)x"
                                   R"x(<rect width="5" height="5"/></svg>)x");
    const Extracted e = Extract(model, nested, true);
    ASSERT_TRUE(e.ok) << e.message;
    ASSERT_EQ(model.nestedViewports.size(), 1u);
    const sw::NestedViewport& v = model.nestedViewports[0];
    EXPECT_FALSE(v.clip);
    EXPECT_EQ(model.records[v.index].name, "g");
    const wxXmlNode* node = model.records[v.index].node;
    EXPECT_EQ(node->GetName(), "g");
    EXPECT_FALSE(node->HasAttribute("viewBox") || node->HasAttribute("width") || node->HasAttribute("overflow"));
    EXPECT_EQ(model.viewBoxSizes.size(), 2u);
    // The viewport spans x 2 to 12 and y 3 to 13 in the units of its parent, not of its 5 by 5
    // viewBox, and the far corner still counts as inside.
    EXPECT_TRUE(sw::NestedViewportContainsPoint(v, {12, 13}));
    EXPECT_FALSE(sw::NestedViewportContainsPoint(v, {12.5f, 13}));
    EXPECT_EQ(sw::NestedViewportClipPathData(v), "M2,3L12,3L12,13L2,13Z");

    // Only the folding admits a nested viewport.
    EXPECT_EQ(Extract(nested).message, "Unsupported SVG element: svg.");

    const struct {
        std::string text;
        const char* message;
    } refused[] = {
        {Svg(R"x(<svg width="10" viewBox="0 0 5 5"><rect width="5" height="5"/></svg>)x"),
         "Standalone export requires finite positive numeric nested viewports."},
        {Svg(R"x(<svg width="10" height="10" viewBox="0 0 5 5" overflow="scroll"/>)x"),
         "Only hidden or visible viewport clipping can be flattened."},
        {R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" transform="translate(1)"/>)x",
         "Root artwork transforms must be materialized inside the logical SVG canvas before standalone export."},
        {R"x(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"/>)x",
         "Standalone export requires a finite positive root viewBox."},
    };
    for (const auto& c : refused) {
        const Extracted r = Extract(c.text, true);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
    }
}

TEST(PaintOperationModel, EditsAndStartTags)
{
    // Offsets refer to the original text and the edits need not be sorted: b becomes X, and both
    // insertions at 4 land between d and e. Of two insertions at one offset, the later in the list
    // comes out first, hence 21.
    EXPECT_EQ(sw::ApplySourceEdits("abcdef", {{1, 2, "X"}, {4, 4, "1"}, {4, 4, "2"}, {0, 0, "<"}}), "<aXcd21ef");

    // A gained non-ASCII byte makes an ASCII declaration untruthful.
    const std::string ascii = R"x(<?xml version="1.0" encoding="us-ascii"?><svg/>)x";
    EXPECT_EQ(sw::ApplySourceEdits(ascii, {{ascii.size() - 2, ascii.size() - 2, " id=\"\xC3\xA9\""}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg id=\"\xC3\xA9\"/>");

    sw::PaintOperationModel model;
    ASSERT_TRUE(Extract(model, Svg(R"x(<rect width="4" height="4"/><g id="a&amp;b" fill="red" style="opacity:1">)x"
                                   R"x(<path d="M0 0h1"/></g>)x"))
                    .ok);
    // Record 0 is the root svg, so the rect is 1 and the group 2. Even with no properties to set,
    // the tag gains an empty style.
    EXPECT_EQ(sw::RewriteStartTag(model.records[1], {}), R"x(<rect width="4" height="4" style=""/>)x");
    // The replaced fill attribute goes away, the existing declaration stays in front, and the new
    // ones follow by name rather than in the order given.
    EXPECT_EQ(sw::RewriteStartTag(model.records[2], {{"stroke", "none"}, {"fill", "url(#x)"}}),
              R"x(<g id="a&amp;b" style="opacity:1;fill:url(#x);stroke:none;">)x");
}

}  // namespace
