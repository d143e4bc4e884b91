/*
 * Runs the stroke commands through execute and undo on small icons and compares the attribute
 * texts before and after. A command is built from the target elements, the states captured from
 * them and the new value, so the capture has to happen before execute changes anything. The tests
 * also pin how menu-like indexes, percentages and typed dash texts turn into attribute values.
 */
#include <gtest/gtest.h>

#include "commands/StrokeStyleCommands.h"
#include "support/GeometryCommandFixtures.h"

using namespace geometry_fixtures;

namespace {

// Makes one state per target in the same order, so states[i] belongs to targets[i]. Undo depends
// on that pairing and on this being called while the elements still hold their old texts.
sw::PaintBeforeStates StrokeCaptured(const sw::PaintTargets& targets)
{
    sw::PaintBeforeStates states(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        states[i].Capture(targets[i]);
    return states;
}

TEST(StrokeStyle, WidthWritesOrRemovesStrokeAndUndoRestores)
{
    struct Case {
        const char* shape;
        float width;
        const char* after;
    };
    // Width 0 leaves stroke and stroke-width present but empty. A positive width needs a visible
    // stroke, so a missing or "none" stroke becomes #000000, while an existing "red" is kept.
    const Case cases[] = {
        {"<rect id=\"e\" stroke=\"red\" stroke-width=\"3\"/>", 0.f, "id=e;stroke;stroke-width;"},
        {"<rect id=\"e\"/>", 1.5f, "id=e;stroke=#000000;stroke-width=1.5;"},
        {"<rect id=\"e\" stroke=\"none\"/>", 1.5f, "id=e;stroke=#000000;stroke-width=1.5;"},
        {"<rect id=\"e\" stroke=\"red\"/>", 2.f, "id=e;stroke=red;stroke-width=2;"},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.shape);
        const sw::PaintTargets targets = ByIds(*document, {"e"});
        const std::string before = AttributeDump(targets[0]);
        sw::SetStrokeWidthCommand command(targets, StrokeCaptured(targets), c.width);
        command.execute();
        EXPECT_EQ(AttributeDump(targets[0]), c.after) << c.shape;
        command.undo();
        EXPECT_EQ(AttributeDump(targets[0]), before) << c.shape;
    }
}

TEST(StrokeStyle, CapJoinAndOpacityTexts)
{
    // Index 0 and an index outside the known range, such as 7, both give an empty text.
    EXPECT_EQ(sw::LineCapText(0), "");
    EXPECT_EQ(sw::LineCapText(1), "round");
    EXPECT_EQ(sw::LineCapText(2), "square");
    EXPECT_EQ(sw::LineCapText(7), "");
    EXPECT_EQ(sw::LineJoinText(0), "");
    EXPECT_EQ(sw::LineJoinText(2), "bevel");
    // Percentages of 100 or more give an empty text and negative ones give "0". Between them the
    // fraction has no leading or trailing zero: 33 becomes ".33" and 50 becomes ".5".
    EXPECT_EQ(sw::OpacityText(100), "");
    EXPECT_EQ(sw::OpacityText(140), "");
    EXPECT_EQ(sw::OpacityText(33), ".33");
    EXPECT_EQ(sw::OpacityText(50), ".5");
    EXPECT_EQ(sw::OpacityText(-4), "0");

    auto document = LoadIcon("<g id=\"g\" opacity=\".2\"><rect id=\"r\" stroke-linecap=\"round\" opacity=\".7\"/></g>");
    const sw::PaintTargets targets = ByIds(*document, {"g", "r"});
    sw::SetLineCapCommand cap(targets, StrokeCaptured(targets), 0);
    cap.execute();
    EXPECT_EQ(targets[1]->getAttribute("stroke-linecap"), "");
    cap.undo();
    EXPECT_EQ(targets[1]->getAttribute("stroke-linecap"), "round");
    sw::SetOpacityCommand opacity(targets, StrokeCaptured(targets), 33);
    opacity.execute();
    // The group is among the targets but keeps its own ".2"; only the rect takes the new opacity.
    EXPECT_EQ(targets[0]->getAttribute("opacity"), ".2");
    EXPECT_EQ(targets[1]->getAttribute("opacity"), ".33");
    opacity.undo();
    EXPECT_EQ(targets[1]->getAttribute("opacity"), ".7");
    sw::SetLineJoinCommand join(targets, StrokeCaptured(targets), 1);
    join.execute();
    EXPECT_EQ(targets[1]->getAttribute("stroke-linejoin"), "round");
    join.undo();
    // The rect had no linejoin before, so undo has to remove the attribute and not just empty it.
    EXPECT_FALSE(targets[1]->hasAttribute("stroke-linejoin"));
}

TEST(StrokeStyle, DashPatterns)
{
    struct Case {
        const char* dash;
        const char* offset;
        const char* dashAfter;
        const char* offsetAfter;
    };
    // "NONE" and an empty dash also drop the offset, so "3" becomes empty. Outer spaces are
    // trimmed, and an offset that is almost zero (0.00001) or not a number ("x") is written as
    // empty.
    const Case cases[] = {
        {"NONE", "3", "", ""},          {"", "3", "", ""}, {" 4 2 ", "0.00001", "4 2", ""}, {"4 2", "x", "4 2", ""},
        {"4 2", " 1.5 ", "4 2", "1.5"},
    };
    for (const Case& c : cases) {
        // Dash and cap settings sit in the style text as well as in attributes. The dump after
        // undo must match with the uneven spacing of that style text intact.
        auto document = LoadIcon("<path id=\"p\" d=\"M0 0H9\" stroke-dasharray=\"1\" stroke-dashoffset=\"2\" "
                                 "style=\"fill:red; stroke-dasharray : 5 ;stroke-linecap:square\"/>");
        const sw::PaintTargets targets = ByIds(*document, {"p"});
        const std::string before = AttributeDump(targets[0]);
        sw::SetStrokeDashCommand command(targets, StrokeCaptured(targets), c.dash, c.offset, 1, true);
        command.execute();
        EXPECT_EQ(targets[0]->getAttribute("stroke-dasharray"), c.dashAfter) << c.dash;
        EXPECT_EQ(targets[0]->getAttribute("stroke-dashoffset"), c.offsetAfter) << c.dash;
        // The cap index 1 passed to the command gives "round", as in LineCapText.
        EXPECT_EQ(targets[0]->getAttribute("stroke-linecap"), "round");
        command.undo();
        EXPECT_EQ(AttributeDump(targets[0]), before) << c.dash;
    }
}

TEST(StrokeStyle, DashLeavesGroupsAndImagesAlone)
{
    auto document =
        LoadIcon("<g id=\"g\" style=\"stroke-dasharray:1\"/><image id=\"i\" style=\"stroke-dasharray:1\"/>");
    const sw::PaintTargets targets = ByIds(*document, {"g", "i"});
    // Both elements hold their dash array in style text only, so the whole dump is compared after
    // the round trip.
    const std::string group = AttributeDump(targets[0]), image = AttributeDump(targets[1]);
    sw::SetStrokeDashCommand command(targets, StrokeCaptured(targets), "3", "", 0, true);
    command.execute();
    command.undo();
    EXPECT_EQ(AttributeDump(targets[0]), group);
    EXPECT_EQ(AttributeDump(targets[1]), image);
}

}  // namespace
