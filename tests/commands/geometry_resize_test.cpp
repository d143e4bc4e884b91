/*
 * Runs the resize and reflect commands on small inline icons and compares the attributes they
 * write with exact strings. Each test loads an icon, looks up its elements by id, builds a command
 * over them and executes it. Several then undo, to check that the original text returns, or
 * execute again, to check that results do not accumulate. Boxes are written as left, top, right,
 * bottom, and results follow from mapping one box onto another or mirroring inside the box around
 * all targets.
 */
#include <gtest/gtest.h>

#include "commands/ResizeCommands.h"
#include "support/GeometryCommandFixtures.h"

using namespace geometry_fixtures;
using sw::GeometryBox;

namespace {

// A coordinate maps linearly from the source box to the target. With `to` = {20, 0, 0, 10}, x
// becomes 20 - 2x, so the line's x1=0 lands on 20 and its x2=10 on 0, while y is unchanged.
TEST(GeometryResize, ShapesFillTheirMappedBoxes)
{
    struct Case {
        const char* shape;
        GeometryBox to;
        const char* expected;
    };
    // Every shape spans (0, 0)-(10, 10), mapped onto `to`.
    const Case cases[] = {
        // A circle keeps its kind: the smaller side gives the diameter.
        {"<circle id=\"e\" cx=\"5\" cy=\"5\" r=\"5\"/>", {0, 0, 20, 10}, "id=e;cx=10;cy=5;r=5;"},
        {"<ellipse id=\"e\" cx=\"5\" cy=\"5\" rx=\"5\" ry=\"5\"/>", {0, 0, 20, 10}, "id=e;cx=10;cy=5;rx=10;ry=5;"},
        {"<rect id=\"e\" width=\"10\" height=\"10\"/>", {0, 0, 20, 10}, "id=e;width=20;height=10;x=0;y=0;"},
        {"<line id=\"e\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\"/>", {0, 0, 20, 10}, "id=e;x1=0;y1=0;x2=20;y2=10;"},
        {"<path id=\"e\" d=\"M0 0 L10 10\"/>", {0, 0, 20, 10}, "id=e;d=M0,0 L20,10;"},
        {"<polygon id=\"e\" points=\"0 0 10 10 0 10\"/>", {0, 0, 20, 10}, "id=e;points=0,0 20,10 0,10;"},
        // A target rectangle whose right lies left of its left flips lines,
        // paths and point lists; rects keep a positive width.
        {"<rect id=\"e\" width=\"10\" height=\"10\"/>", {20, 0, 0, 10}, "id=e;width=20;height=10;x=0;y=0;"},
        {"<line id=\"e\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\"/>", {20, 0, 0, 10}, "id=e;x1=20;y1=0;x2=0;y2=10;"},
        {"<path id=\"e\" d=\"M0 0 L10 10\"/>", {20, 0, 0, 10}, "id=e;d=M20,0 L0,10;"},
        {"<polyline id=\"e\" points=\"0,0 10,10\"/>", {20, 0, 0, 10}, "id=e;points=20,0 0,10;"},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon(c.shape);
        // The last argument turns stroke scaling on; it is off here, so only geometry is under
        // test.
        sw::ResizeCommand resize({ById(*document, "e")}, {0, 0, 10, 10}, c.to, false);
        resize.execute();
        // Attribute order counts in this comparison: the rects have no x or y in their source, so
        // both are expected after width and height.
        EXPECT_EQ(AttributeDump(ById(*document, "e")), c.expected) << c.shape;
    }
}

// The box grows by 3 across and by 2 down. The larger factor, 3, applies to strokes, so width 1
// becomes 3.00 and width 2 becomes 6.00, with two decimals even for whole results.
TEST(GeometryResize, StrokesScaleByTheLargerFactorWithFixedDecimals)
{
    auto document = LoadIcon("<rect id=\"a\" width=\"10\" height=\"10\" stroke-width=\"1\"/>"
                             "<rect id=\"b\" width=\"10\" height=\"10\"/>"
                             "<text id=\"t\" stroke-width=\"2\">a</text>");
    auto targets = ByIds(*document, {"a", "b", "t"});
    const std::string a = AttributeDump(targets[0]), b = AttributeDump(targets[1]), t = AttributeDump(targets[2]);
    // This constructor takes states captured beforehand and one box for each of the three targets,
    // followed by the overall source and target boxes.
    sw::ResizeCommand resize(targets, sw::CaptureBeforeStates(targets),
                             {{0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}}, {0, 0, 10, 10}, {0, 0, 30, 20}, true);
    resize.execute();
    EXPECT_EQ(targets[0]->getAttribute("stroke-width"), "3.00");
    // An element without its own stroke-width must not gain one by being resized.
    EXPECT_FALSE(targets[1]->hasAttribute("stroke-width"));
    // Other kinds keep their geometry but their strokes scale too.
    EXPECT_EQ(targets[2]->getAttribute("stroke-width"), "6.00");
    // A repeated run (a live preview) starts again from the captured width.
    resize.execute();
    EXPECT_EQ(targets[0]->getAttribute("stroke-width"), "3.00");
    // One undo is enough after two runs, because it goes back to the captured state and not to the
    // result of the first run.
    resize.undo();
    EXPECT_EQ(AttributeDump(targets[0]), a);
    EXPECT_EQ(AttributeDump(targets[1]), b);
    EXPECT_EQ(AttributeDump(targets[2]), t);
}

// The target is 7 wide and 14 high, so the factors are 0.7 and 1.4 and coordinates turn
// fractional: x=1 maps to 5 + 0.7 = 5.7. Redo has to give the same text as the first run, without
// drift from rounded values. The rect also lacks y and height, which covers missing attributes.
TEST(GeometryResize, RedoWritesIdenticalAttributes)
{
    auto document = LoadIcon("<path id=\"p\" d=\"M1 1 C 2 5 8 5 9 1\"/><rect id=\"r\" x=\"1\" width=\"3\"/>");
    auto targets = ByIds(*document, {"p", "r"});
    sw::ResizeCommand resize(targets, {0, 0, 10, 10}, {5, 5, 12, 19}, true);
    resize.execute();
    const std::string p = AttributeDump(targets[0]), r = AttributeDump(targets[1]);
    resize.undo();
    resize.execute();
    EXPECT_EQ(AttributeDump(targets[0]), p);
    EXPECT_EQ(AttributeDump(targets[1]), r);
}

// Mirroring sends a shape's x to left + right - x - width of the union box. A lone rect is its own
// union, so 2 + 6 - 2 - 4 gives 2 again and nothing changes.
TEST(GeometryReflect, MirrorsInsideTheUnionBox)
{
    auto single = LoadIcon("<rect id=\"r\" x=\"2\" y=\"3\" width=\"4\" height=\"5\"/>");
    auto rect = ByIds(*single, {"r"});
    // The third argument is left empty, and the mirror axis still comes from the extent of the
    // shapes. The last one picks the direction: false swaps left and right, true swaps top and
    // bottom.
    sw::ReflectCommand reflectRect(rect, sw::CaptureBeforeStates(rect), {}, false);
    reflectRect.execute();
    EXPECT_EQ(AttributeDump(rect[0]), "id=r;x=2;y=3;width=4;height=5;");

    auto path = LoadIcon("<path id=\"p\" d=\"M0 0 L10 0 L10 4\"/>");
    auto p = ByIds(*path, {"p"});
    sw::ReflectCommand reflectPath(p, sw::CaptureBeforeStates(p), {}, false);
    reflectPath.execute();
    // The path spans x from 0 to 10, so each x becomes 10 - x and y stays.
    EXPECT_EQ(p[0]->getAttribute("d"), "M10,0 L0,0 L0,4");
    reflectPath.undo();
    // Undo brings back the source text itself, with its spaces, not the comma form the command
    // writes.
    EXPECT_EQ(p[0]->getAttribute("d"), "M0 0 L10 0 L10 4");

    // Two side by side exchange places; the vertical mirror flips top and
    // bottom.
    auto pair = LoadIcon("<rect id=\"a\" x=\"0\" width=\"2\" height=\"2\"/>"
                         "<rect id=\"b\" x=\"8\" y=\"4\" width=\"2\" height=\"6\"/>");
    auto both = ByIds(*pair, {"a", "b"});
    sw::ReflectCommand horizontal(both, sw::CaptureBeforeStates(both), {}, false);
    horizontal.execute();
    EXPECT_EQ(both[0]->getAttribute("x"), "8");
    EXPECT_EQ(both[1]->getAttribute("x"), "0");
    // Undone before the next capture, so that the vertical command starts from the original
    // layout.
    horizontal.undo();
    sw::ReflectCommand vertical(both, sw::CaptureBeforeStates(both), {}, true);
    vertical.execute();
    // The union spans y from 0 to 10. The first rect has no y, which counts as 0, and moves to 10
    // - 0 - 2 = 8.
    EXPECT_EQ(both[0]->getAttribute("y"), "8");
    EXPECT_EQ(both[1]->getAttribute("y"), "0");
}

// The image stretches the union to x 0-20, so the rect goes to 20 - 0 - 2 = 18. Without the image
// in the union it would mirror in place and keep x=0.
TEST(GeometryReflect, OtherKindsStayButWidenTheUnion)
{
    auto document = LoadIcon("<rect id=\"r\" x=\"0\" width=\"2\" height=\"2\"/>"
                             "<image id=\"i\" x=\"18\" width=\"2\" height=\"2\"/>");
    auto targets = ByIds(*document, {"r", "i"});
    const std::string image = AttributeDump(targets[1]);
    sw::ReflectCommand reflect(targets, sw::CaptureBeforeStates(targets), {}, false);
    reflect.execute();
    EXPECT_EQ(targets[0]->getAttribute("x"), "18");
    EXPECT_EQ(AttributeDump(targets[1]), image);
}

}  // namespace
