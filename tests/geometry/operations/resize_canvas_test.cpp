/*
 * Runs sw::ResizeSvgCanvas on whole SVG texts and checks the state, the rewritten text and the
 * diagnostics. A resize gives the root its new width, height and viewBox and wraps the artwork in
 * a group whose matrix fits the old canvas into the new one, centred. Resize is the common way in
 * and checks on each call that an item which was not changed comes back as its source. The last
 * test calls sw::RewriteRootSize alone, with element records filled in by hand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/operations/ResizeCanvas.h"
#include "svg/validation/PrologChecks.h"

namespace {

using sw::IconExplorerBatchItemState;

// State and diagnostics are independent: an unchanged item can still carry a warning.
struct ResizeOutcome {
    IconExplorerBatchItemState state;
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
};

// The rewriter parameter lets a test replace the step that edits the root tag. The flags argument
// sets preserveAspectRatio and nothing else.
ResizeOutcome Resize(const std::string& source, float width, float height,
                     sw::RootSizeRewriter rewriter = sw::RewriteRootSize, bool flags = true)
{
    sw::IconExplorerBatchResizeOptions options;
    options.width = width;
    options.height = height;
    options.preserveAspectRatio = flags;
    ResizeOutcome outcome;
    outcome.state = sw::ResizeSvgCanvas(options, "icon.svg", source, outcome.output, outcome.diagnostics, rewriter);
    // Unless the state is changed, the output must equal the source byte for byte. This also holds
    // for failures and for input that is not SVG at all.
    if (outcome.state != IconExplorerBatchItemState::changed) {
        EXPECT_EQ(outcome.output, source);
    }
    return outcome;
}

// The line breaks matter: the expected output keeps them outside the inserted group, which
// encloses just the path.
const std::string kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
    "<path d=\"M2 2H22V22z\"/>\n</svg>\n";

TEST(ResizeCanvas, FitsTheOldCanvasCentred)
{
    // The scale is the smaller of 48/24 = 2 and 32/24 = 1.333, so the artwork becomes 32 by 32.
    // The spare width is split evenly, (48 - 32) / 2 = 8, and no height is left over.
    const ResizeOutcome outcome = Resize(kIcon, 48, 32);
    ASSERT_EQ(outcome.state, IconExplorerBatchItemState::changed);
    EXPECT_TRUE(outcome.diagnostics.empty());
    EXPECT_EQ(outcome.output,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"32\" viewBox=\"0 0 48 32\">\n"
              "<g transform=\"matrix(1.3333333333333333 0 0 1.3333333333333333 8 0)\"><path d=\"M2 2H22V22z\"/></g>\n"
              "</svg>\n");

    const ResizeOutcome offset =
        Resize("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"10 10 20 20\"><rect x=\"10\" y=\"10\" width=\"5\" "
               "height=\"5\"/></svg>",
               40, 40);
    ASSERT_EQ(offset.state, IconExplorerBatchItemState::changed);
    // The scale is 40/20 = 2. The new viewBox starts at 0,0, so the old origin must be moved back
    // by 10 * 2 = 20 on both axes.
    EXPECT_NE(offset.output.find("matrix(2 0 0 2 -20 -20)"), std::string::npos) << offset.output;
    // Width and height were absent from this root and are added behind the existing viewBox.
    EXPECT_NE(offset.output.find(" viewBox=\"0 0 40 40\" width=\"40\" height=\"40\">"), std::string::npos);

    // The view box keeps its size, the document's does not.
    const ResizeOutcome document =
        Resize("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\" width=\"64\"><rect width=\"5\" "
               "height=\"5\"/></svg>",
               32, 32);
    // The viewBox is already 32 by 32, so the matrix is the identity. The width of 64 still has to
    // become 32, which makes this a change: comparing the viewBox alone would miss it.
    ASSERT_EQ(document.state, IconExplorerBatchItemState::changed);
    EXPECT_NE(document.output.find("matrix(1 0 0 1 0 0)"), std::string::npos);
    EXPECT_NE(document.output.find("width=\"32\""), std::string::npos);
}

TEST(ResizeCanvas, SameSizeIsUnchanged)
{
    const ResizeOutcome outcome = Resize(kIcon, 24, 24);
    EXPECT_EQ(outcome.state, IconExplorerBatchItemState::unchanged);
    EXPECT_TRUE(outcome.diagnostics.empty());

    // The rect starts at x = -2 and so sticks out of the canvas. The size already fits and the
    // text stays as it is, but the overhang is still reported.
    const ResizeOutcome overrun = Resize(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><rect x=\"-2\" "
        "width=\"10\" height=\"10\"/></svg>",
        24, 24);
    EXPECT_EQ(overrun.state, IconExplorerBatchItemState::unchanged);
    ASSERT_EQ(overrun.diagnostics.size(), 1u);
    EXPECT_EQ(overrun.diagnostics[0].code, "geometry_canvas_clipping");
}

TEST(ResizeCanvas, OptionsAndRefusals)
{
    // One value for each way to fail: below 8, within the range but not whole, above 1024, and not
    // a number.
    for (float width : {7.9f, 8.5f, 1025.f, std::numeric_limits<float>::quiet_NaN()}) {
        // The source is not SVG, so getting the options error and not a parse error shows that the
        // options are checked first.
        const ResizeOutcome outcome = Resize("junk", width, 16);
        EXPECT_EQ(outcome.state, IconExplorerBatchItemState::failed) << width;
        ASSERT_EQ(outcome.diagnostics.size(), 1u);
        EXPECT_EQ(outcome.diagnostics[0].code, "resize_invalid_options");
        EXPECT_EQ(outcome.diagnostics[0].message,
                  "Resize requires integer dimensions 8..1024 and proportional centered scaling.");
    }
    // Turning off proportional scaling is refused even with valid dimensions. Here at(0) throws if
    // no diagnostic came back, where [0] would be undefined.
    EXPECT_EQ(Resize("junk", 16, 16, sw::RewriteRootSize, false).diagnostics.at(0).code, "resize_invalid_options");
    // Both limits are inclusive, and the sides may differ widely: the scale is min(8/24, 1024/24)
    // = 1/3.
    EXPECT_EQ(Resize(kIcon, 8, 1024).state, IconExplorerBatchItemState::changed);

    struct Case {
        std::string source;
        const char* code;
        const char* message;
    };
    // The first row shows why percentages are refused. On the old canvas cx="50%" means 12, which
    // the group's scale of 2 should carry to 24. On the new 48 unit canvas it would already mean
    // 24 and be scaled on to 48. The last row is broken XML, which has a code of its own.
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><radialGradient id=\"g\" "
         "gradientUnits=\"userSpaceOnUse\" cx=\"50%\"><stop/></radialGradient><rect width=\"4\" height=\"4\" "
         "fill=\"url(#g)\"/></svg>",
         "resize_unsupported",
         "Viewport-relative userSpaceOnUse gradient coordinates cannot be preserved when resizing this canvas. Use "
         "explicit numeric gradient coordinates first."},
        // A focal radius is not resized: refused by name, not dropped.
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><radialGradient id=\"g\" "
         "gradientUnits=\"userSpaceOnUse\" cx=\"12\" cy=\"12\" r=\"6\" fr=\"2\"><stop/></radialGradient><rect "
         "width=\"4\" height=\"4\" fill=\"url(#g)\"/></svg>",
         "resize_unsupported", "Unsupported SVG attribute: fr."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"24\"><rect/></svg>", "resize_unsupported",
         "SVG without a viewBox requires definite numeric or px width and height."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect>", "resize_parse_failure",
         "Invalid SVG XML."},
    };
    for (const Case& c : cases) {
        const ResizeOutcome outcome = Resize(c.source, 48, 48);
        // Stops the test before diagnostics[0] is read from an empty list.
        ASSERT_EQ(outcome.diagnostics.size(), 1u) << c.message;
        EXPECT_EQ(outcome.diagnostics[0].code, c.code);
        EXPECT_EQ(outcome.diagnostics[0].message, c.message);
    }
    // Numeric coordinates, and zero per cent, are the same in every viewport.
    const char* accepted[] = {
        "<radialGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" cx=\"12\" cy=\"12\" "
        "r=\"6\"><stop/></radialGradient>",
        "<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0%\" x2=\"4\"><stop/></linearGradient>",
    };
    for (const char* gradient : accepted) {
        const ResizeOutcome outcome =
            Resize(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">") + gradient +
                       "<rect width=\"4\" height=\"4\" fill=\"url(#g)\"/></svg>",
                   48, 48);
        EXPECT_EQ(outcome.state, IconExplorerBatchItemState::changed) << gradient;
    }
}

TEST(ResizeCanvas, NoArtworkStillResizes)
{
    // The drawing holds only an empty defs, so there is nothing to scale and no group is added.
    // The root is still rewritten, and the lack of artwork is not reported.
    const ResizeOutcome outcome =
        Resize("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><defs/></svg>", 16, 16);
    ASSERT_EQ(outcome.state, IconExplorerBatchItemState::changed);
    EXPECT_EQ(
        outcome.output,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\" width=\"16\" height=\"16\"><defs/></svg>");
    EXPECT_TRUE(outcome.diagnostics.empty());
}

TEST(ResizeCanvas, AFailingRootRewriteIsADiagnostic)
{
    // The return type is written out because the body only throws, and the lambda would otherwise
    // be deduced to return void.
    const sw::RootSizeRewriter throwing = [](std::string_view, const swsvg::SourceElementRecord&, double,
                                             double) -> std::string {
        throw std::runtime_error("Invalid root attribute");
    };
    // kIcon resizes without trouble elsewhere in these tests, so the rewriter is the only cause of
    // failure. Its exception must be turned into a diagnostic and must not escape, and Resize also
    // checks that the source comes back untouched.
    const ResizeOutcome outcome = Resize(kIcon, 48, 48, throwing);
    EXPECT_EQ(outcome.state, IconExplorerBatchItemState::unsupported);
    ASSERT_EQ(outcome.diagnostics.size(), 1u);
    EXPECT_EQ(outcome.diagnostics[0].code, "resize_unsupported");
}

TEST(RootSizeRewrite, QuotesAndInsertions)
{
    struct Case {
        const char* tag;
        const char* expected;
    };
    // A value that is present is replaced in place and keeps its quote style and the spaces around
    // "=". Missing attributes are added in the order width, height, viewBox, in front of ">" or
    // "/>".
    const Case cases[] = {
        {"<svg viewBox='0 0 24 24' width=\"24px\">", "<svg viewBox='0 0 48 32' width=\"48\" height=\"32\">"},
        {"<svg\n  height = '1'/>", "<svg\n  height = '32' width=\"48\" viewBox=\"0 0 48 32\"/>"},
        {"<svg>", "<svg width=\"48\" height=\"32\" viewBox=\"0 0 48 32\">"},
    };
    for (const Case& c : cases) {
        swsvg::SourceElementRecord root;
        root.name = "svg";
        root.start = 0;
        // The end offset is one past the closing ">", which here is the length of the whole tag.
        root.startTagEnd = std::char_traits<char>::length(c.tag);
        EXPECT_EQ(sw::RewriteRootSize(c.tag, root, 48, 32), c.expected) << c.tag;
    }
    // This record is reused for all the broken tags, so its end offset has to be set again for
    // each.
    swsvg::SourceElementRecord root;
    root.name = "svg";
    // An attribute without a value, a value without quotes and a quote that is never closed. Each
    // must throw, since no value range can be replaced reliably.
    const char* broken[] = {"<svg width>", "<svg width=24>", "<svg width=\"24>"};
    for (const char* tag : broken) {
        root.startTagEnd = std::char_traits<char>::length(tag);
        EXPECT_THROW(sw::RewriteRootSize(tag, root, 48, 32), std::runtime_error) << tag;
    }
}

}  // namespace
