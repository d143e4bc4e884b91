/*
 * Runs SVG text through ApplyGeometryOperation and pins the resulting state, output text and
 * diagnostics, down to whole messages. The tests share two helpers: one applies an action given as
 * a plain number, the other reduces the diagnostics to a string that can be compared. By the
 * results expected here, 0 centres, 1 fits within a margin, 2 and 3 are quarter turns to the left
 * and right, 4 is a half turn, 5 and 6 mirror, and 7 takes a custom angle. The clipping report and
 * the number and matrix formatting are also called directly. The last test renders with wxlunasvg
 * and compares pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/operations/CanvasClipping.h"
#include "geometry/operations/GeometryOperations.h"

namespace {

using sw::IconExplorerBatchItemState;

// The root element is left open, so each user appends its content and the closing tag. The
// expected matrices depend on this 24 x 24 canvas with its centre at 12,12.
const std::string kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

struct Outcome {
    IconExplorerBatchItemState state;
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
};

// The fixed name "icon.svg" comes back as the path of a diagnostic, which RefusalsKeepTheSource
// checks.
Outcome Apply(const std::string& source, int action, double margin = 0, double angle = 0)
{
    sw::IconExplorerBatchGeometryOptions options;
    options.action = action;
    options.margin = margin;
    options.angleDegrees = angle;
    Outcome outcome;
    outcome.state = sw::ApplyGeometryOperation(options, "icon.svg", source, outcome.output, outcome.diagnostics);
    // Each test that goes through here also checks that a result other than changed hands back the
    // source byte for byte, so the callers don't repeat it.
    if (outcome.state != IconExplorerBatchItemState::changed) {
        EXPECT_EQ(outcome.output, source);
    }
    return outcome;
}

// Gives the code when there is exactly one diagnostic, otherwise the count in brackets, such as
// "(0)" or "(2)". A comparison with a code then fails readably, and a passed ASSERT_EQ on it
// proves that diagnostics[0] exists.
std::string OnlyCode(const Outcome& outcome)
{
    return outcome.diagnostics.size() == 1 ? outcome.diagnostics[0].code
                                           : "(" + std::to_string(outcome.diagnostics.size()) + ")";
}

TEST(GeometryOperation, RotationWrapsTheDrawableRunAndKeepsEveryOtherByte)
{
    // Mixed quote styles, a comment and uneven spacing would not survive parsing and writing the
    // document anew, so they show that the text is only inserted into.
    const std::string body = "\n  <!-- keep -->\n  <path d='M2 2H10V10z' fill=\"red\"/>\n  <rect x=\"12\" y=\"12\" "
                             "width=\"4\" height=\"4\"/>\n";
    const std::string source = "<?xml version=\"1.0\"?>\n" + kHead + body + "</svg>\n";
    const Outcome right = Apply(source, 3);
    ASSERT_EQ(right.state, IconExplorerBatchItemState::changed) << OnlyCode(right);
    EXPECT_TRUE(right.diagnostics.empty());
    // The group opens right before the first shape and closes right after the last: the comment
    // and outer whitespace stay outside, the line break between the shapes stays inside. The
    // matrix sends (x, y) to (24 - y, x), so the path's start 2,2 lands on 22,2.
    const std::string expected = "<?xml version=\"1.0\"?>\n" + kHead + "\n  <!-- keep -->\n  " +
                                 "<g transform=\"matrix(0 1 -1 0 24 0)\"><path d='M2 2H10V10z' fill=\"red\"/>\n  <rect "
                                 "x=\"12\" y=\"12\" width=\"4\" height=\"4\"/></g>\n</svg>\n";
    EXPECT_EQ(right.output, expected);

    struct Case {
        int action;
        const char* matrix;
    };
    // The last two numbers bring the turned or mirrored canvas back onto itself. Action 2 sends
    // (x, y) to (y, 24 - x), so the corner 0,0 goes to 0,24.
    const Case cases[] = {
        {2, "matrix(0 -1 1 0 0 24)"},
        {4, "matrix(-1 0 0 -1 24 24)"},
        {5, "matrix(-1 0 0 1 24 0)"},
        {6, "matrix(1 0 0 -1 0 24)"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Apply(source, c.action);
        ASSERT_EQ(outcome.state, IconExplorerBatchItemState::changed) << c.action;
        EXPECT_NE(outcome.output.find(std::string("<g transform=\"") + c.matrix + "\">"), std::string::npos)
            << outcome.output;
    }
}

TEST(GeometryOperation, RunsAreSplitByResources)
{
    // The defs element between the shapes ends the first run, so two groups with the same matrix
    // are expected. The neighbouring rect and circle share one, and the title stays outside.
    const std::string source = kHead + "<title>t</title><path d=\"M2 2H4V4z\"/><defs/><rect width=\"2\" height=\"2\"/>"
                                       "<circle cx=\"5\" cy=\"5\" r=\"1\"/></svg>";
    const Outcome outcome = Apply(source, 4);
    ASSERT_EQ(outcome.state, IconExplorerBatchItemState::changed);
    const std::string g = "<g transform=\"matrix(-1 0 0 -1 24 24)\">";
    EXPECT_EQ(outcome.output, kHead + "<title>t</title>" + g + "<path d=\"M2 2H4V4z\"/></g><defs/>" + g +
                                  "<rect width=\"2\" height=\"2\"/><circle cx=\"5\" cy=\"5\" r=\"1\"/></g></svg>");
}

TEST(GeometryOperation, CustomAngles)
{
    const std::string source = kHead + "<rect x=\"4\" y=\"4\" width=\"8\" height=\"8\"/></svg>";
    // 450 is 360 + 90 and must give the same text as the right turn. That leaves no room for a
    // rounding residue where the matrix should hold 0 or 1.
    EXPECT_EQ(Apply(source, 7, 0, 450).output, Apply(source, 3).output);
    // Whole turns in either direction leave nothing to do, so no group is added and no diagnostic
    // explains it.
    for (double angle : {360.0, -720.0}) {
        const Outcome outcome = Apply(source, 7, 0, angle);
        EXPECT_EQ(outcome.state, IconExplorerBatchItemState::unchanged) << angle;
        EXPECT_TRUE(outcome.diagnostics.empty());
    }
    const sw::GeometryTransform m = sw::CustomRotationMatrix(30, 12, 12);
    const double c = std::cos(30 * 0.017453292519943295), s = std::sin(30 * 0.017453292519943295);
    EXPECT_NEAR(m.a, c, 1e-15);
    EXPECT_NEAR(m.b, s, 1e-15);
    // Turning about a centre (cx, cy) needs e = cx - cx * cos + cy * sin to keep that centre in
    // place. For 30 degrees about 12,12 this is 12 - 10.392 + 6 = 7.608.
    EXPECT_NEAR(m.e, 12 - 12 * c + 12 * s, 1e-12);
    const sw::GeometryTransform left = sw::CustomRotationMatrix(-90, 12, 12);
    EXPECT_EQ(sw::FormatTransformMatrix(left), "matrix(0 -1 1 0 0 24)");
    // 190 and -170 are the same direction. Sines and cosines taken from the unreduced angles could
    // differ in their last digits, which the formatted text may show.
    EXPECT_EQ(sw::FormatTransformMatrix(sw::CustomRotationMatrix(190, 12, 12)),
              sw::FormatTransformMatrix(sw::CustomRotationMatrix(-170, 12, 12)));
}

TEST(GeometryOperation, CentreAndFit)
{
    // Painted bounds 2..12 x 2..22.
    const std::string source = kHead + "<rect x=\"2\" y=\"2\" width=\"10\" height=\"20\"/></svg>";
    const Outcome fit = Apply(source, 1, 1);
    ASSERT_EQ(fit.state, IconExplorerBatchItemState::changed) << OnlyCode(fit);
    // A margin of 1 leaves 22 x 22 for artwork of 10 x 20. The scale is the smaller of 22 / 10 and
    // 22 / 20, so 1.1. The offsets then carry the artwork's centre 7,12 to 12,12: 12 - 7.7 = 4.3
    // and 12 - 13.2 = -1.2.
    const sw::GeometryTransform expected{1.1, 0, 0, 1.1, 12 - 7 * 1.1, 12 - 12 * 1.1};
    EXPECT_NE(fit.output.find("<g transform=\"" + sw::FormatTransformMatrix(expected) + "\">"), std::string::npos)
        << fit.output;

    const Outcome centre = Apply(source, 0);
    ASSERT_EQ(centre.state, IconExplorerBatchItemState::changed);
    // The centre moves from x = 7 to 12, hence 5; vertically it is at 12 already, hence 0.
    EXPECT_NE(centre.output.find("matrix(1 0 0 1 5 0)"), std::string::npos) << centre.output;

    // Bounds 7..17 x 2..22 are centred on 12,12 already, so no group with an identity matrix may
    // be added.
    const std::string centred = kHead + "<rect x=\"7\" y=\"2\" width=\"10\" height=\"20\"/></svg>";
    const Outcome already = Apply(centred, 0);
    EXPECT_EQ(already.state, IconExplorerBatchItemState::unchanged);
    EXPECT_TRUE(already.diagnostics.empty());

    // Twelve units on both sides leave 24 - 2 * 12 = 0 for the artwork. This has its own code,
    // apart from the one for invalid options.
    const Outcome margin = Apply(source, 1, 12);
    EXPECT_EQ(margin.state, IconExplorerBatchItemState::failed);
    EXPECT_EQ(OnlyCode(margin), "geometry_invalid_margin");
}

TEST(GeometryOperation, OptionsAreRefusedBeforeTheSourceIsRead)
{
    // The source is not XML, so an options error in place of a parse failure shows which check
    // comes first.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int action;
        double margin;
        double angle;
    };
    // An option the action does not use must be 0: an angle with 0, or a margin with 4 or 7, is
    // refused even if its value would be valid elsewhere. The other rows hold a negative margin,
    // an angle that is not a number, and actions on either side of the range 0 to 7.
    const Case cases[] = {{0, 0, 1}, {4, 1, 0}, {1, -1, 0}, {8, 0, 0}, {7, 0, nan}, {-1, 0, 0}, {7, 1, 30}};
    for (const Case& c : cases) {
        const Outcome outcome = Apply("not even XML", c.action, c.margin, c.angle);
        EXPECT_EQ(outcome.state, IconExplorerBatchItemState::failed) << c.action;
        ASSERT_EQ(OnlyCode(outcome), "geometry_invalid_options") << c.action;
        EXPECT_EQ(outcome.diagnostics[0].category, sw::IconExplorerBatchDiagnosticCategory::validation_failure);
        EXPECT_EQ(outcome.diagnostics[0].message, "Invalid geometry operation, margin or custom angle.");
    }
}

TEST(GeometryOperation, RefusalsKeepTheSource)
{
    struct Case {
        std::string source;
        IconExplorerBatchItemState state;
        const char* code;
        const char* message;
    };
    std::string big = kHead + "<!--";
    // The 9 is the length of the closing "--></svg>", so the whole text is 16,777,217 bytes, one
    // more than 16 MiB.
    big.append(16777217 - big.size() - 9, ' ');
    big += "--></svg>";
    std::string many = kHead;
    // With the root this makes 20,001 elements, one over the limit.
    for (int i = 0; i < 20000; ++i)
        many += "<g/>";
    many += "</svg>";
    // The states tell the reasons apart: nothing painted is unchanged, broken XML is failed, and
    // valid input that can't be handled is unsupported. Unlike artwork that is centred already,
    // the unchanged case here does carry a diagnostic.
    const Case cases[] = {
        {kHead + "<defs><rect width=\"4\" height=\"4\"/></defs></svg>", IconExplorerBatchItemState::unchanged,
         "geometry_no_painted_artwork", "No supported painted artwork was found; the source is unchanged."},
        {kHead + "<g transform=\"scale(2 1)\"><path d=\"M1 1H5\" stroke=\"red\"/></g></svg>",
         IconExplorerBatchItemState::unsupported, "geometry_unsupported",
         "Existing nonuniform, skewed or singular stroke transforms cannot be preserved on Editor import."},
        {kHead + "<g>", IconExplorerBatchItemState::failed, "geometry_parse_failure", "Invalid SVG XML."},
        {kHead + "<text/></svg>", IconExplorerBatchItemState::unsupported, "geometry_unsupported",
         "Unsupported SVG element: text."},
        {big, IconExplorerBatchItemState::unsupported, "geometry_unsupported",
         "SVG exceeds the 16 MiB geometry limit."},
        {many, IconExplorerBatchItemState::unsupported, "geometry_unsupported",
         "SVG exceeds the 20,000-element geometry limit."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 24\"><rect/></svg>",
         IconExplorerBatchItemState::unsupported, "geometry_unsupported",
         "Canvas dimensions are empty or out of range."},
        {kHead + "<linearGradient id=\"g\" x1=\"a\"><stop/></linearGradient><rect width=\"2\" height=\"2\" "
                 "fill=\"url(#g)\"/></svg>",
         IconExplorerBatchItemState::unsupported, "geometry_unsupported", "Unsupported SVG coordinate or length: x1."},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Apply(c.source, 3);
        EXPECT_EQ(outcome.state, c.state) << c.message;
        ASSERT_EQ(OnlyCode(outcome), c.code) << c.message;
        EXPECT_EQ(outcome.diagnostics[0].message, c.message);
        EXPECT_EQ(outcome.diagnostics[0].path, "icon.svg");
    }
}

TEST(GeometryOperation, ClippingWarningAfterRotation)
{
    const std::string source = kHead + "<rect width=\"24\" height=\"24\"/></svg>";
    const Outcome outcome = Apply(source, 7, 0, 45);
    ASSERT_EQ(outcome.state, IconExplorerBatchItemState::changed);
    ASSERT_EQ(outcome.diagnostics.size(), 1u);
    const sw::IconExplorerBatchDiagnostic& warning = outcome.diagnostics[0];
    EXPECT_EQ(warning.category, sw::IconExplorerBatchDiagnosticCategory::review_warning);
    EXPECT_EQ(warning.code, "geometry_canvas_clipping");
    EXPECT_EQ(warning.phase, "transform");
    EXPECT_EQ(warning.cause, "painted_bounds_outside_canvas");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the computed numbers open.
    EXPECT_EQ(warning.message.rfind("Painted artwork extends beyond the unchanged canvas (SVG units): left=", 0), 0u)
        << warning.message;
    EXPECT_NE(warning.message.find("The operation introduces overrun on at least one side."), std::string::npos);
    ASSERT_TRUE(warning.clipping.has_value());
    // The square fills the canvas exactly, so the input had no overrun of its own. It has no
    // stroke, so its bounds are not an estimate.
    EXPECT_TRUE(warning.clipping->introduced);
    EXPECT_FALSE(warning.clipping->conservative);
    // The corners lie 12 * sqrt(2) = 16.97 from the centre and the canvas edge lies 12 from it, so
    // about 4.97 sticks out on the left.
    EXPECT_NEAR(warning.clipping->after.left, 12 * std::sqrt(2.0) - 12, 1e-5);
}

TEST(CanvasClippingReport, SidesSentencesAndTolerance)
{
    const sw::CanvasRect canvas{0, 0, 24, 24};
    const double tolerance = 24 * 9.5367431640625e-07;
    // Bounds grow from two opposite corners; a PaintBounds without any point, as used further
    // down, stands for no artwork.
    auto box = [](double x0, double y0, double x1, double y1) {
        sw::PaintBounds b;
        b.IncludePoint(x0, y0);
        b.IncludePoint(x1, y1);
        return b;
    };
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    // An overrun of exactly the tolerance, about 0.000023 units here, is still silent; twice that
    // is reported.
    sw::ReportCanvasClipping(canvas, box(0, 0, 24, 24), box(-tolerance, 0, 24, 24), false, "a", diagnostics,
                             std::nullopt, 1);
    EXPECT_TRUE(diagnostics.empty());
    sw::ReportCanvasClipping(canvas, box(0, 0, 24, 24), box(-tolerance * 2, 0, 24, 24), false, "a", diagnostics,
                             std::nullopt, 1);
    EXPECT_EQ(diagnostics.size(), 1u);

    diagnostics.clear();
    sw::ReportCanvasClipping(canvas, box(-3, 0, 24, 24), box(-3, 0, 25, 24), true, "a", diagnostics, std::nullopt, 1);
    ASSERT_EQ(diagnostics.size(), 1u);
    // The left side was 3 over before and stays so, while the right side goes from 0 to 1. That
    // counts as introduced but not as worsened, and the sides without overrun are left out. The
    // last sentence belongs to the flag passed as true.
    EXPECT_EQ(diagnostics[0].message,
              "Painted artwork extends beyond the unchanged canvas (SVG units): left=3, right=1. The input already "
              "extends outside the canvas. The operation introduces overrun on at least one side. Stroke bounds are "
              "conservative and may overestimate visible clipping.");
    EXPECT_FALSE(diagnostics[0].clipping->worsened);

    diagnostics.clear();
    // With no painted bounds afterwards there is nothing to report, even though the input stuck
    // out by 30.
    sw::ReportCanvasClipping(canvas, box(-30, 0, 24, 24), sw::PaintBounds(), false, "a", diagnostics, std::nullopt, 1);
    EXPECT_TRUE(diagnostics.empty());

    // A resize compares the old overrun, scaled, with the new one.
    sw::ReportCanvasClipping(sw::CanvasRect{0, 0, 48, 48}, box(-1, 0, 24, 24), box(-4, 0, 48, 48), false, "a",
                             diagnostics, sw::CanvasRect{0, 0, 24, 24}, 2);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(
        diagnostics[0].message.rfind("Painted artwork extends beyond the requested canvas (SVG units): left=4.", 0),
        0u);
    // The old overrun of 1 becomes 2 at the scale of 2, and the new 4 exceeds it. Passing the
    // former canvas also changes the wording from unchanged to requested canvas.
    EXPECT_TRUE(diagnostics[0].clipping->worsened);
    EXPECT_EQ(diagnostics[0].clipping->before.left, 2);
}

TEST(GeometryNumbers, GeneralNotationWithSeventeenDigits)
{
    EXPECT_EQ(sw::FormatGeometryNumber(32), "32");
    EXPECT_EQ(sw::FormatGeometryNumber(2.5), "2.5");
    // Seventeen significant digits are enough to read back the same double, at the price of
    // showing that 0.1 is not exact.
    EXPECT_EQ(sw::FormatGeometryNumber(0.1), "0.10000000000000001");
    EXPECT_EQ(sw::FormatGeometryNumber(1e21), "1e+21");
    // The sign of a negative zero must be dropped, or matrices could contain "-0".
    EXPECT_EQ(sw::FormatGeometryNumber(-0.0), "0");
    EXPECT_EQ(sw::FormatGeometryNumber(32.0 / 24.0), "1.3333333333333333");
}

}  // namespace

namespace {

TEST(GeometryOperation, ResultsBeyondTheLimitsAreRefusedByName)
{
    std::string many = kHead;
    // The input sits exactly on the limit and is accepted as a source; the added group would be
    // element 20,001. The message therefore speaks of the transformed SVG.
    for (int i = 0; i < 19998; ++i)
        many += "<g/>";
    many += "<rect width=\"4\" height=\"4\"/></svg>";  // 20,000 elements with the root
    const Outcome elements = Apply(many, 4);
    EXPECT_EQ(elements.state, IconExplorerBatchItemState::unsupported);
    ASSERT_EQ(elements.diagnostics.size(), 1u);
    EXPECT_EQ(elements.diagnostics[0].message, "The transformed SVG exceeds the 20,000-element geometry limit.");

    std::string big = kHead + "<rect width=\"4\" height=\"4\"/><!--";
    // This pads the source to exactly 16 MiB, so whatever the group adds takes the result over the
    // limit.
    big.append(16777216 - big.size() - 9, ' ');
    big += "--></svg>";
    const Outcome bytes = Apply(big, 4);
    ASSERT_EQ(bytes.diagnostics.size(), 1u);
    EXPECT_EQ(bytes.diagnostics[0].message, "The transformed SVG exceeds the 16 MiB geometry limit.");
}

}  // namespace

#include <cstring>

#include "svg/model/wxlunasvg.h"

namespace {

// A failed load or an empty bitmap is recorded with EXPECT and gives an empty vector, since the
// ASSERT macros can't be used in a function that returns a value.
std::vector<std::uint8_t> Render(const std::string& text)
{
    const std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(document);
    if (!document)
        return {};
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(256, 256);
    EXPECT_FALSE(bitmap.isNull());
    if (bitmap.isNull())
        return {};
    return std::vector<std::uint8_t>(bitmap.data(), bitmap.data() + bitmap.stride() * bitmap.height());
}

TEST(GeometryOperation, HalfTurnsAndMirrorsTwiceDrawTheInput)
{
    // The samples cover round stroked lines, a filled path in compact notation, and a gradient
    // fill whose direction has to turn with its shape.
    const std::string icons[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\" "
        "stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
        "  <path d=\"m14 12 4 4 4-4\" />\n  <circle cx=\"7\" cy=\"9\" r=\"3\"/>\n</svg>\n",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><title>t</title><path "
        "d=\"M3,3H21V5H3V3M3,7H15V9H3V7M3,11H21V13H3V11Z\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><defs><linearGradient id=\"g\" x2=\"1\">"
        "<stop offset=\"0\" stop-color=\"#f00\"/><stop offset=\"1\" stop-color=\"#00f\"/></linearGradient></defs>"
        "<rect x=\"2\" y=\"5\" width=\"15\" height=\"9\" fill=\"url(#g)\"/></svg>",
    };
    for (const std::string& icon : icons) {
        const std::vector<std::uint8_t> original = Render(icon);
        // Both actions undo themselves: x becomes 24 - x and then 24 - (24 - x) = x. The second
        // pass works on output that already holds a group, so transforms on top of transforms are
        // covered too.
        for (int action : {4, 5}) {
            const Outcome once = Apply(icon, action);
            ASSERT_EQ(once.state, IconExplorerBatchItemState::changed);
            // Without a visible change after one pass, the comparison after two would prove
            // nothing; the samples must therefore not be symmetric under either action.
            EXPECT_NE(Render(once.output), original) << action;
            const Outcome twice = Apply(once.output, action);
            ASSERT_EQ(twice.state, IconExplorerBatchItemState::changed);
            // Comparing inside EXPECT_TRUE makes a failure print the SVG text instead of pixel
            // values.
            EXPECT_TRUE(Render(twice.output) == original) << action << "\n" << twice.output;
        }
    }
}

}  // namespace
