/*
 * Runs whole documents through sw::ApplyPaintOperation and compares the state, the output text and
 * the diagnostics. Outline and Gradient wrap this one entry point, and the option pointer that is
 * not null selects the operation. The checks work on text rather than on a parsed tree, so they
 * also catch changes to the source around a shape. Input that is refused or needs no change has to
 * come back as it was given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/PaintOperations.h"
#include "common/paint/ColorText.h"

namespace {

using State = sw::IconExplorerBatchItemState;

struct Result {
    State state;
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
};

std::string Icon(const std::string& body)
{
    return R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">)x" + body + "</svg>";
}

Result Outline(const std::string& text)
{
    Result r;
    const sw::IconExplorerBatchOutlineOptions options;
    r.state = sw::ApplyPaintOperation(&options, nullptr, "icon.svg", text, r.output, r.diagnostics);
    return r;
}

Result Gradient(const std::string& text, const sw::IconExplorerBatchAutoGradientOptions& options)
{
    Result r;
    r.state = sw::ApplyPaintOperation(nullptr, &options, "icon.svg", text, r.output, r.diagnostics);
    return r;
}

// A valid base whose fields the tests then vary. Target 0 converts fills and target 2 strokes; at
// angle 90 the gradient runs from top to bottom.
sw::IconExplorerBatchAutoGradientOptions FillOptions()
{
    sw::IconExplorerBatchAutoGradientOptions o;
    o.target = 0;
    o.angle = 90;
    o.force = 15;
    return o;
}

TEST(OutlineStrokes, UnfilledRectBecomesOnePath)
{
    const std::string text = Icon(R"x(<rect x="2" y="2" width="10" height="10" fill="none" stroke="red" stroke-width="2"/>)x");
    const Result r = Outline(text);
    ASSERT_EQ(r.state, State::changed);
    EXPECT_EQ(r.output.find("<rect"), std::string::npos);
    // The ring of the stroke: outside at 1..13, inside at 3..11.
    EXPECT_NE(r.output.find(R"x(<path stroke-width="2" d="M 1 1 L 1 13 L 13 13 L 13 1 L 1 1 z M 3 3 )x"),
              std::string::npos)
        << r.output;
    // The stroke paint turns into the fill of the new path. Under the nonzero rule the middle
    // stays empty only if the inner contour runs against the outer one.
    EXPECT_NE(r.output.find(R"x( fill="red" fill-opacity="1" fill-rule="nonzero" stroke="none"/>)x"), std::string::npos);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].category, sw::IconExplorerBatchDiagnosticCategory::information);
    EXPECT_EQ(r.diagnostics[0].code, "outline_changed");
    EXPECT_EQ(r.diagnostics[0].message, "1 stroke(s) outlined.");
    EXPECT_EQ(r.diagnostics[0].path, "icon.svg");
    // Everything around the shape stays byte for byte.
    EXPECT_EQ(r.output.rfind(R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path)x", 0), 0u);
}

TEST(OutlineStrokes, FilledRectBecomesGroupAndRefusalsKeepTheInput)
{
    const Result group = Outline(Icon(R"x(<rect id="r" width="10" height="10" fill="blue" stroke="red"/>)x"));
    ASSERT_EQ(group.state, State::changed);
    // The id moves to the group and leaves the rect, so it stays unique in the document.
    EXPECT_NE(group.output.find(R"x(<g id="r" fill="blue" stroke="red"><rect width="10" height="10" fill="blue")x"),
              std::string::npos);
    // The filled rect comes before the outline because SVG paints later siblings on top, and a
    // stroke covers the edge of its fill.
    EXPECT_NE(group.output.find(R"x(stroke="none" opacity="1"/><path d=)x"), std::string::npos);

    const std::string gradientStroke =
        Icon(R"x(<defs><linearGradient id="g"><stop offset="0"/></linearGradient></defs>)x"
            R"x(<rect width="10" height="10" stroke="url(#g)"/>)x");
    const Result refused = Outline(gradientStroke);
    EXPECT_EQ(refused.state, State::unsupported);
    EXPECT_EQ(refused.output, gradientStroke);
    ASSERT_EQ(refused.diagnostics.size(), 1u);
    EXPECT_EQ(refused.diagnostics[0].code, "outline_unsupported");
    EXPECT_EQ(refused.diagnostics[0].message,
              "Gradient or pattern strokes are not supported by Outline Strokes; this file remains unchanged.");

    // Mismatched tags count as failed, whereas well-formed SVG with a paint the operation cannot
    // handle is unsupported.
    const Result broken = Outline("<svg><rect></svg>");
    EXPECT_EQ(broken.state, State::failed);
    EXPECT_EQ(broken.diagnostics.at(0).code, "outline_parse_failure");
}

TEST(OutlineStrokes, UntouchedShapesAndCounts)
{
    // Only the shape with display none enters the hidden count. The other two have strokes of zero
    // alpha, one through stroke-opacity and one through the colour itself, and are left alone
    // without being counted.
    const std::string text = Icon(R"x(<rect width="4" height="4" stroke="red" display="none"/>)x"
                                 R"x(<rect width="4" height="4" stroke="red" stroke-opacity="0"/>)x"
                                 R"x(<rect width="4" height="4" stroke="rgba(1,2,3,0)"/>)x");
    const Result r = Outline(text);
    EXPECT_EQ(r.state, State::unchanged);
    EXPECT_EQ(r.output, text);
    ASSERT_EQ(r.diagnostics.size(), 1u);
    EXPECT_EQ(r.diagnostics[0].code, "outline_hidden_preserved");
    EXPECT_EQ(r.diagnostics[0].message, "1 hidden element(s) preserved.");
}

TEST(AutoGradient, SharedGradientAfterTheRootTag)
{
    // Both shapes can share one gradient because objectBoundingBox units fit it to each of them.
    // #3366CC has an HSL lightness of 50%, and force 15 moves it to 65% and 35% at the same hue
    // and saturation, giving #7094DB and #24478F.
    const std::string text = Icon(R"x(<rect width="4" height="4" fill="#3366CC"/><path d="M0 0h4v4z" fill="#3366CC"/>)x");
    const Result r = Gradient(text, FillOptions());
    ASSERT_EQ(r.state, State::changed);
    EXPECT_EQ(r.output,
              Icon(R"x(<defs><linearGradient id="sw-batch-gradient-1" gradientUnits="objectBoundingBox" x1="0.5" y1="0" x2="0.5" y2="1">)x"
                  R"x(<stop offset="0" stop-color="#7094DB" stop-opacity="1"/>)x"
                  R"x(<stop offset="0.5" stop-color="#3366CC" stop-opacity="1"/>)x"
                  R"x(<stop offset="1" stop-color="#24478F" stop-opacity="1"/></linearGradient></defs>)x"
                  R"x(<rect width="4" height="4" style="fill:url(#sw-batch-gradient-1);"/>)x"
                  R"x(<path d="M0 0h4v4z" style="fill:url(#sw-batch-gradient-1);"/>)x"));
    EXPECT_EQ(r.diagnostics.back().code, "auto_gradient_changed");
    EXPECT_EQ(r.diagnostics.back().message, "2 paint(s) converted to gradients.");

    // An id on a rect, not just on a gradient, blocks a name, so the numbering moves on to 2. The
    // rect sets no fill and is converted from the SVG default, black.
    const Result taken = Gradient(Icon(R"x(<rect id="sw-batch-gradient-1" width="4" height="4"/>)x"), FillOptions());
    ASSERT_EQ(taken.state, State::changed);
    EXPECT_NE(taken.output.find(R"x(id="sw-batch-gradient-2")x"), std::string::npos);
    EXPECT_NE(taken.output.find("fill:url(#sw-batch-gradient-2);"), std::string::npos);
}

TEST(AutoGradient, StrokesCurrentColorAndExistingGradients)
{
    sw::IconExplorerBatchAutoGradientOptions strokes = FillOptions();
    strokes.target = 2;
    // A horizontal line has a bounding box of zero height, on which objectBoundingBox units do not
    // work, so the gradient uses user space. Its matrix maps the unit square to the line grown by
    // half the stroke width on each side: x from 2 - 2 = 0 to 12 + 2 = 14 and y from 5 - 2 = 3 to
    // 5 + 2 = 7, hence 14, 4, 0 and 3.
    const Result line = Gradient(Icon(R"x(<line x1="2" y1="5" x2="12" y2="5" stroke="red" stroke-width="4"/>)x"), strokes);
    ASSERT_EQ(line.state, State::changed);
    EXPECT_NE(line.output.find(R"x(gradientUnits="userSpaceOnUse" gradientTransform="matrix(14 0 0 4 0 3)")x"),
              std::string::npos);
    EXPECT_NE(line.output.find("style=\"stroke:url(#sw-batch-gradient-1);\""), std::string::npos);
    EXPECT_EQ(line.output.find("fill:"), std::string::npos);

    const std::string current = Icon(R"x(<rect width="4" height="4" fill="currentColor"/>)x");
    const Result kept = Gradient(current, FillOptions());
    EXPECT_EQ(kept.state, State::unchanged);
    EXPECT_EQ(kept.diagnostics.at(0).code, "auto_gradient_current_color_preserved");
    sw::IconExplorerBatchAutoGradientOptions substitute = FillOptions();
    // Without this flag currentColor is preserved; with it, the substitute colour becomes the
    // middle stop.
    substitute.convertCurrentColor = true;
    substitute.currentColor = 0x336699;
    const Result converted = Gradient(current, substitute);
    ASSERT_EQ(converted.state, State::changed);
    EXPECT_NE(converted.output.find(R"x(offset="0.5" stop-color="#336699")x"), std::string::npos);

    const std::string existing =
        Icon(R"x(<defs><linearGradient id="old"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/>)x"
            R"x(</linearGradient></defs><rect width="4" height="4" fill="url(#old)"/>)x");
    EXPECT_EQ(Gradient(existing, FillOptions()).diagnostics.at(0).code, "auto_gradient_existing_preserved");
    sw::IconExplorerBatchAutoGradientOptions replace = FillOptions();
    replace.replaceExistingGradients = true;
    const Result replaced = Gradient(existing, replace);
    ASSERT_EQ(replaced.state, State::changed);
    // The base is the colour halfway between red and blue: (255 + 0) / 2 = 127.5 in both channels,
    // rounded to 128, which is 80 in hex.
    EXPECT_NE(replaced.output.find(R"x(offset="0.5" stop-color="#800080")x"), std::string::npos);

    // Following the href from a to b finds no stop either, so there is no base colour and the
    // document is returned untouched.
    const std::string stopless =
        Icon(R"x(<defs><linearGradient id="a" href="#b"/><linearGradient id="b"/></defs>)x"
            R"x(<rect width="4" height="4" fill="url(#a)"/>)x");
    const Result refused = Gradient(stopless, replace);
    EXPECT_EQ(refused.state, State::unsupported);
    EXPECT_EQ(refused.output, stopless);
    EXPECT_EQ(refused.diagnostics.at(0).message, "The existing local gradient cannot supply a supported base color.");
}

TEST(AutoGradient, InvalidOptionsAreRefusedBeforeReading)
{
    // Each case spoils one field of a valid set, so a refusal can only come from that field. The
    // currentColor value is checked even though FillOptions leaves its conversion off.
    const auto with = [](auto change) {
        sw::IconExplorerBatchAutoGradientOptions o = FillOptions();
        change(o);
        return o;
    };
    const sw::IconExplorerBatchAutoGradientOptions cases[] = {
        with([](auto& o) { o.force = 0; }),       with([](auto& o) { o.angle = 360; }),
        with([](auto& o) { o.type = 2; }),        with([](auto& o) { o.target = 3; }),
        with([](auto& o) { o.target = -1; }),     with([](auto& o) { o.currentColor = 0x10; }),
    };
    for (const auto& options : cases) {
        // Reading this text would end in a parse failure, so the validation code proves the order
        // of the checks.
        const Result r = Gradient("not even xml", options);
        EXPECT_EQ(r.state, State::failed);
        ASSERT_EQ(r.diagnostics.size(), 1u);
        EXPECT_EQ(r.diagnostics[0].category, sw::IconExplorerBatchDiagnosticCategory::validation_failure);
        EXPECT_EQ(r.diagnostics[0].code, "auto_gradient_invalid_options");
        EXPECT_EQ(r.diagnostics[0].message, "Invalid Auto Gradient options.");
        EXPECT_EQ(r.output, "not even xml");
    }
}

}  // namespace
