/*
 * Runs the rotate and matrix commands on small inline icons, and the point list rotation on plain
 * strings, comparing the written text exactly. Paths and point lists get truly turned coordinates,
 * while rects, circles and ellipses have no attribute for a tilt and receive an upright result
 * instead. Commands follow the order execute, undo, execute, and some tests check that undo
 * restores the source or that a second run repeats the first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "commands/RotateCommands.h"
#include "support/GeometryCommandFixtures.h"

using namespace geometry_fixtures;
using sw::GeometryBox;

namespace {

// The box is 20 by 10 with its centre at (10, 5). A positive quarter turn sends an offset (dx, dy)
// to (-dy, dx), so (0, 0), at offset (-10, -5), lands on (15, -5).
TEST(GeometryRotate, PathTurnsAboutItsBoxCentre)
{
    auto document = LoadIcon("<path id=\"p\" d=\"M0 0 L20 0 L20 10 Z\"/>");
    auto p = ByIds(*document, {"p"});
    sw::RotateCommand rotate(p, 90.0);
    rotate.execute();
    EXPECT_EQ(p[0]->getAttribute("d"), "M15,-5 L15,15 L5,15 Z");
    rotate.undo();
    EXPECT_EQ(p[0]->getAttribute("d"), "M0 0 L20 0 L20 10 Z");
}

// The rect becomes the bounding box of its turned self around the same centre: the side is 10
// times the root of 2, or 14.14, and x is 5 - 7.07 = -2.07. A circle turned about its own centre
// does not change.
TEST(GeometryRotate, ShapesWithoutATurnStayAxisAligned)
{
    auto document = LoadIcon("<rect id=\"r\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>"
                             "<circle id=\"c\" cx=\"5\" cy=\"5\" r=\"2\"/>");
    auto rect = ByIds(*document, {"r"});
    const std::string before = AttributeDump(rect[0]);
    sw::RotateCommand rotateRect(rect, 45.0);
    rotateRect.execute();
    EXPECT_EQ(AttributeDump(rect[0]), "id=r;x=-2.07;y=-2.07;width=14.14;height=14.14;");
    rotateRect.undo();
    EXPECT_EQ(AttributeDump(rect[0]), before);

    auto circle = ByIds(*document, {"c"});
    sw::RotateCommand rotateCircle(circle, 30.0);
    rotateCircle.execute();
    EXPECT_EQ(AttributeDump(circle[0]), "id=c;cx=5;cy=5;r=2;");
}

TEST(GeometryRotate, PointListsTurnInEveryForm)
{
    // Commas, spaces, line breaks and exponents all read as the same two points, and the output
    // has one fixed form.
    const char* forms[] = {"0,0 10,0", "0 0 10 0", "0,0,10,0", " 0 , 0\n1e1 0 "};
    for (const char* form : forms)
        EXPECT_EQ(sw::RotatePointsText(form, 5, 0, 90), "5,-5 5,5") << form;
    EXPECT_EQ(sw::RotatePointsText("", 5, 0, 90), "");
    // Three numbers leave an x without its y, which is an error and not a point to drop silently.
    EXPECT_THROW(sw::RotatePointsText("0,0 1", 0, 0, 90), std::runtime_error);

    auto document = LoadIcon("<polygon id=\"q\" points=\"2 2 12 2 12 12\"/>");
    auto q = ByIds(*document, {"q"});
    sw::RotateCommand rotate(q, 180.0);
    rotate.execute();
    // The centre is (7, 7), so a half turn maps each coordinate v to 14 - v and keeps the order of
    // the points.
    EXPECT_EQ(q[0]->getAttribute("points"), "12,12 2,12 2,2");
}

// The six numbers a, b, c, d, e, f give x' = ax + cy + e and y' = bx + dy + f. The rect's edges 5
// and 9 go to 10 and 18, hence width 8. The circle stays a circle: its radius doubles although y
// is not scaled.
TEST(GeometryMatrix, ScalingDoublesAlongX)
{
    auto document = LoadIcon("<rect id=\"r\" x=\"5\" y=\"0\" width=\"4\" height=\"3\"/>"
                             "<ellipse id=\"e\" cx=\"1\" cy=\"1\" rx=\"2\" ry=\"3\"/>"
                             "<circle id=\"c\" cx=\"1\" cy=\"1\" r=\"2\"/>");
    auto targets = ByIds(*document, {"r", "e", "c"});
    sw::MatrixTransformCommand matrix(targets, {2, 0, 0, 1, 0, 0});
    matrix.execute();
    EXPECT_EQ(AttributeDump(targets[0]), "id=r;x=10;y=0;width=8;height=3;");
    EXPECT_EQ(AttributeDump(targets[1]), "id=e;cx=2;cy=1;rx=4;ry=3;");
    EXPECT_EQ(AttributeDump(targets[2]), "id=c;cx=2;cy=1;r=4;");
    const std::string r = AttributeDump(targets[0]);
    matrix.undo();
    EXPECT_EQ(targets[0]->getAttribute("x"), "5");
    // Redo must start from the original values; applied to the first result, it would give x=20.
    matrix.execute();
    EXPECT_EQ(AttributeDump(targets[0]), r);
}

TEST(GeometryMatrix, TranslationMovesEveryKind)
{
    auto document = LoadIcon("<rect id=\"r\" x=\"1\" width=\"2\" height=\"2\"/><circle id=\"c\" cx=\"1\" r=\"1\"/>"
                             "<line id=\"l\" x1=\"1\" x2=\"2\"/><path id=\"p\" d=\"M1 0 H2\"/>"
                             "<polyline id=\"q\" points=\"1 0 2 0\"/>");
    auto targets = ByIds(*document, {"r", "c", "l", "p", "q"});
    sw::MatrixTransformCommand matrix(targets, {1, 0, 0, 1, 10, 0});
    matrix.execute();
    EXPECT_EQ(targets[0]->getAttribute("x"), "11");
    EXPECT_EQ(targets[1]->getAttribute("cx"), "11");
    EXPECT_EQ(targets[2]->getAttribute("x1"), "11");
    EXPECT_EQ(targets[2]->getAttribute("x2"), "12");
    // The horizontal segment H2 comes back as a line with both coordinates, since a general matrix
    // need not keep it horizontal.
    EXPECT_EQ(targets[3]->getAttribute("d"), "M11,0 L12,0");
    EXPECT_EQ(targets[4]->getAttribute("points"), "11,0 12,0");
}

TEST(GeometryMatrix, SkewGivesTheBoundingBox)
{
    auto document = LoadIcon("<rect id=\"r\" width=\"10\" height=\"10\"/><ellipse id=\"e\" rx=\"2\" ry=\"2\"/>");
    auto targets = ByIds(*document, {"r", "e"});
    sw::MatrixTransformCommand skew(targets, {1, 0, 1, 1, 0, 0});
    // The corner (10, 10) goes to x = 10 + 10 = 20. The box can be mapped before the command has
    // run.
    EXPECT_EQ(skew.TransformBox({0, 0, 10, 10}).right, 20.f);
    skew.execute();
    EXPECT_EQ(AttributeDump(targets[0]), "id=r;width=20;height=10;x=0;y=0;");
    // rx from (2, 0) stays 2; ry from (0, 2) mapped to (2, 2).
    EXPECT_EQ(AttributeDump(targets[1]), "id=e;rx=2;ry=2.83;cx=0;cy=0;");
}

}  // namespace
