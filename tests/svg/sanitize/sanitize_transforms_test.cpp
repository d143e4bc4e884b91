// Transform lists, shapes turned into paths and transforms baked into
// geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "support/XmlTreeSupport.h"

using namespace sanitize_test;

namespace {

struct Point {
    double x, y;
};

// Uses SVG's column order: a and b multiply x, c and d multiply y, and e and f shift the result.
// With matrix(2 0 0 2 10 0) the point (1, 1) lands on (12, 2).
Point Apply(const swsvg::TransformMatrix& m, Point p)
{
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

// The points of path data in order (end points and control points).
std::vector<Point> PathPoints(const std::string& data, bool* closed = nullptr)
{
    swgfx::Path path;
    EXPECT_TRUE(swgfx::parsePathData(path, data)) << data;
    std::vector<Point> points;
    swgfx::Point p[3];
    // Cleared before the walk, so a flag left true by the caller cannot pass for a Close found
    // here.
    if (closed)
        *closed = false;
    for (swgfx::PathIterator it(path); !it.done(); it.next()) {
        const swgfx::PathCommand kind = it.current(p);
        // A cubic gives two control points and an end point, Close gives none, and any other
        // command one end point. A circle of one move, four cubics and a close thus yields 1 + 4 *
        // 3 = 13 points.
        const int count = kind == swgfx::PathCommand::CubicTo ? 3 : kind == swgfx::PathCommand::Close ? 0 : 1;
        if (kind == swgfx::PathCommand::Close && closed)
            *closed = true;
        for (int i = 0; i < count; ++i)
            points.push_back({p[i].x, p[i].y});
    }
    return points;
}

TEST(SanitizeTransforms, TransformListReading)
{
    // Each row sends one point through the parsed list. The list applies from right to left: under
    // translate(10 0) scale(2) the point (1, 1) becomes (2, 2), then (12, 2). For rotate(90 10 10)
    // the point (20, 10) lies (10, 0) from the centre, turns to (0, 10) and ends at (10, 20). A
    // matrix with too few numbers or an unknown function has no effect, while the functions after
    // it still count.
    const struct {
        const char* text;
        Point in;
        Point out;
    } cases[] = {
        {"translate(10, 20)", {0, 0}, {10, 20}},
        {"translate(10 20)", {0, 0}, {10, 20}},
        {"translate(10,20)", {0, 0}, {10, 20}},
        {"translate(5)", {0, 0}, {5, 0}},
        {"scale(2)", {1, 1}, {2, 2}},
        {"scale(2 3)", {1, 1}, {2, 3}},
        {"scale(2 x)", {1, 1}, {2, 1}},
        {"rotate(90 10 10)", {20, 10}, {10, 20}},
        {"rotate(90 10)", {1, 0}, {0, 1}},
        {"matrix(1 2 3)", {1, 1}, {1, 1}},
        {"matrix(1, 0, 0, 1, 5, 6)", {0, 0}, {5, 6}},
        {"translate(10 0) scale(2)", {1, 1}, {12, 2}},
        {"SKEWX(45)", {0, 1}, {1, 1}},
        {"skewY(45)", {1, 0}, {1, 1}},
        {"translate(10px 4)", {0, 0}, {10, 4}},
        {"bogus(3) translate(1 1)", {0, 0}, {1, 1}},
        {"", {3, 4}, {3, 4}},
        {"translate(", {3, 4}, {3, 4}},
        {"))((", {3, 4}, {3, 4}},
    };
    for (const auto& c : cases) {
        swsvg::TransformMatrix m;
        // The matrix starts out dirty on purpose: the parser must reset it. For the empty list, a
        // leftover 99 would move (3, 4) to (102, 4).
        m.e = 99;
        // Parsing reports success even for broken lists such as "))((". Whether a list is well
        // formed is a separate question, put to IsReadableTransformList below.
        EXPECT_TRUE(swsvg::ParseTransformList(c.text, m)) << c.text;
        const Point p = Apply(m, c.in);
        EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.text;
        EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.text;
    }
    EXPECT_TRUE(swsvg::IsReadableTransformList("translate(1 2) scale(3)"));
    EXPECT_FALSE(swsvg::IsReadableTransformList("translate(1 2"));
    EXPECT_FALSE(swsvg::IsReadableTransformList("bogus(3)"));
}

TEST(SanitizeTransforms, MatrixNumbers)
{
    // Seventeen significant digits are enough to read any double back unchanged, hence the long
    // form of 0.1. Negative zero must lose its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.10000000000000001"}, {1, "1"}, {-0.0, "0"}, {1e21, "1e+21"}, {-2.5, "-2.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::FormatMatrixNumber(c.value), c.text) << c.value;
    EXPECT_EQ(swsvg::FormatMatrixTransform(swsvg::TransformMatrix{2, 0, 0, 2, 10, 0}), "matrix(2 0 0 2 10 0)");
}

TEST(SanitizeTransforms, GroupTransformsMoveDown)
{
    // The group's matrix goes on the left of each child's own. For p, translate(10 0) times
    // scale(2) gives matrix(2 0 0 2 10 0), so the shift is not doubled.
    auto document =
        ParseTree(R"~(<svg><g id="g" transform="translate(10 0)"><path id="p" transform="scale(2)"/>)~"
                  R"~(<rect id="r"/><defs id="d" transform="scale(3)"><g id="dg" transform="scale(4)"/></defs></g>)~"
                  R"~(<g id="empty" transform=""><path id="e"/></g></svg>)~");
    swsvg::PushGroupTransformsDown(document->GetRoot());
    EXPECT_FALSE(HasAttr(ById(*document, "g"), "transform"));
    EXPECT_EQ(AttrOf(ById(*document, "p"), "transform"), "matrix(2 0 0 2 10 0)");
    EXPECT_EQ(AttrOf(ById(*document, "r"), "transform"), "matrix(1 0 0 1 10 0)");
    EXPECT_EQ(AttrOf(ById(*document, "d"), "transform"), "matrix(3 0 0 3 10 0)");
    // The defs element takes the group's matrix, but its content keeps its own text; pushing the
    // matrix further down would apply it twice.
    EXPECT_EQ(AttrOf(ById(*document, "dg"), "transform"), "scale(4)");
    // An empty transform attribute still counts as one, so the child receives the identity matrix.
    EXPECT_EQ(AttrOf(ById(*document, "e"), "transform"), "matrix(1 0 0 1 0 0)");
}

TEST(SanitizeTransforms, RectBecomesTransformedPath)
{
    auto document =
        ParseTree(R"~(<rect id="r" x="1" y="2" width="3" height="4" fill="red" transform="translate(10 0)"/>)~");
    wxXmlNode* rect = document->GetRoot();
    swsvg::BakeTransformIntoGeometry(rect);
    EXPECT_EQ(rect->GetName(), "path");
    // Attributes that do not describe the shape keep their order, the geometry and transform are
    // gone, and d comes last.
    EXPECT_EQ(AttributeOrder(rect), "id fill d");
    bool closed = false;
    const std::vector<Point> points = PathPoints(AttrOf(rect, "d"), &closed);
    // The rect spans (1, 2) to (4, 6) and moves right by 10. The size must hold before the loop
    // below indexes four points.
    ASSERT_EQ(points.size(), 4u);
    const Point expected[] = {{11, 2}, {14, 2}, {14, 6}, {11, 6}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-6);
    }
    EXPECT_TRUE(closed);
}

// Rounded corners survive the conversion, and the outline is built before
// the transform at full precision, so a large scale does not magnify a
// rounding of the shape's numbers.
TEST(SanitizeTransforms, ShapesKeepCornersAndPrecision)
{
    // With only rx given, ry takes the same value. The top edge starts 2 to the right of the
    // corner, at (2, 0), which the translation moves to (3, 1).
    auto rounded = ParseTree(R"~(<rect x="0" y="0" width="10" height="10" rx="2" transform="translate(1 1)"/>)~");
    swsvg::BakeTransformIntoGeometry(rounded->GetRoot());
    const std::string d = AttrOf(rounded->GetRoot(), "d");
    EXPECT_NE(d.find('C'), std::string::npos) << d;
    const std::vector<Point> points = PathPoints(d);
    EXPECT_NEAR(points.front().x, 3, 1e-6) << d;  // starts after the top-left corner
    EXPECT_NEAR(points.front().y, 1, 1e-6) << d;

    // Written with two decimals before scaling, 0.003 would become 0.00 and the leftmost point
    // would land on 0 instead of 3.
    auto scaled = ParseTree(R"~(<circle cx="0.004" cy="0" r="0.001" transform="scale(1000)"/>)~");
    swsvg::BakeTransformIntoGeometry(scaled->GetRoot());
    const std::vector<Point> circle = PathPoints(AttrOf(scaled->GetRoot(), "d"));
    ASSERT_FALSE(circle.empty());
    EXPECT_NEAR(circle.front().x, 3, 0.01);  // leftmost point (0.003, 0) scaled
    // Index 3 is the end of the first cubic, after the move and two control points.
    EXPECT_NEAR(circle[3].y, -1, 0.01);      // top point (0.004, -0.001) scaled
}

TEST(SanitizeTransforms, CircleAndEllipse)
{
    auto document = ParseTree(R"~(<circle cx="5" cy="5" r="5" transform="scale(2)"/>)~");
    swsvg::BakeTransformIntoGeometry(document->GetRoot());
    const std::string d = AttrOf(document->GetRoot(), "d");
    const std::vector<Point> points = PathPoints(d);
    ASSERT_EQ(points.size(), 13u) << d;
    // The outline starts at the leftmost point, (0, 5) before the scale and (0, 10) after it.
    EXPECT_NEAR(points[0].x, 0, 1e-6);
    EXPECT_NEAR(points[0].y, 10, 1e-6);
    EXPECT_NEAR(points[3].x, 10, 1e-6);  // top
    EXPECT_NEAR(points[3].y, 0, 1e-6);

    // This writer rounds to two decimals. Each control point lies about 0.55 of the radius from
    // the axis, the usual cubic fit of a quarter circle: 5 - 2.76 = 2.24 and 5 + 2.76 = 7.76.
    EXPECT_EQ(swsvg::EllipseToCubicPathData(5, 5, 5, 5),
              "M0.00,5.00 C0.00,2.24,2.24,0.00,5.00,0.00 C7.76,0.00,10.00,2.24,10.00,5.00 "
              "C10.00,7.76,7.76,10.00,5.00,10.00 C2.24,10.00,0.00,7.76,0.00,5.00z");
}

TEST(SanitizeTransforms, LinesPointListsAndPaths)
{
    // A line needs no conversion to a path, as mapping its two end points is enough; the element
    // name and attribute order stay.
    auto line = ParseTree(R"~(<line x1="0" y1="0" x2="5" y2="2" transform="translate(1 1)"/>)~");
    swsvg::BakeTransformIntoGeometry(line->GetRoot());
    EXPECT_EQ(line->GetRoot()->GetName(), "line");
    EXPECT_EQ(AttributeOrder(line->GetRoot()), "x1 y1 x2 y2");
    EXPECT_EQ(AttrOf(line->GetRoot(), "x1"), "1.00");
    EXPECT_EQ(AttrOf(line->GetRoot(), "y2"), "3.00");

    auto poly = ParseTree(R"~(<polygon points="0,0 10,0 10,10" transform="scale(2)"/>)~");
    swsvg::BakeTransformIntoGeometry(poly->GetRoot());
    EXPECT_EQ(AttrOf(poly->GetRoot(), "points"), "0.00,0.00 20.00,0.00 20.00,20.00");
    EXPECT_FALSE(HasAttr(poly->GetRoot(), "transform"));

    // What cannot be mapped keeps its transform, so it still draws in place.
    const char* unmapped[] = {
        R"~(<polyline points="0 0 10" transform="scale(2)"/>)~",
        R"~(<path d="M0 0 L10 10 L5 X" transform="scale(2)"/>)~",
        R"~(<use href="#a" transform="scale(2)"/>)~",
    };
    // The rows hold an odd count of coordinates, path data that breaks off, and an element without
    // geometry of its own. Comparing the whole text also catches a change made halfway before
    // giving up.
    for (const char* svg : unmapped) {
        auto document = ParseTree(svg);
        const std::string before = TextOf(*document);
        swsvg::BakeTransformIntoGeometry(document->GetRoot());
        EXPECT_EQ(TextOf(*document), before) << svg;
    }

    auto path = ParseTree(R"~(<path d="M1 1 H3" transform="scale(2)"/>)~");
    swsvg::BakeTransformIntoGeometry(path->GetRoot());
    // H3 ends at (3, 1), which the scale maps to (6, 2).
    const std::vector<Point> points = PathPoints(AttrOf(path->GetRoot(), "d"));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].x, 6, 1e-6);
    EXPECT_FALSE(HasAttr(path->GetRoot(), "transform"));

    // Without a transform there is nothing to bake, so the rect is not turned into a path.
    auto untouched = ParseTree(R"~(<rect x="1" width="2" height="2"/>)~");
    swsvg::BakeTransformIntoGeometry(untouched->GetRoot());
    EXPECT_EQ(untouched->GetRoot()->GetName(), "rect");
    swsvg::BakeTransformIntoGeometry(nullptr);
}

TEST(SanitizeTransforms, ShapesThatDrawNothingStayEmpty)
{
    // SVG draws neither the fill nor the stroke of a shape of zero size. An outline of zero width
    // would still show its red stroke as a line, so d has to be empty.
    for (const char* svg : {R"~(<rect width="0" height="5" stroke="red" transform="scale(2)"/>)~",
                            R"~(<circle r="0" stroke="red" transform="scale(2)"/>)~"}) {
        auto document = ParseTree(svg);
        swsvg::BakeTransformIntoGeometry(document->GetRoot());
        EXPECT_EQ(document->GetRoot()->GetName(), "path") << svg;
        EXPECT_EQ(AttrOf(document->GetRoot(), "d"), "") << svg;
    }
}

TEST(SanitizeTransforms, ReplaceWithPathKeepsOneOfEachName)
{
    // Names are matched without regard to case: R goes along with cx, and Fill and fill merge into
    // one attribute holding the later value. The old d gives way to the new one at the end.
    auto document = ParseTree(R"~(<circle cx="1" Fill="red" fill="blue" R="4" id="c" d="old"/>)~");
    swsvg::ReplaceWithPathElement(document->GetRoot(), "M0 0");
    EXPECT_EQ(AttributeOrder(document->GetRoot()), "fill id d");
    EXPECT_EQ(AttrOf(document->GetRoot(), "fill"), "blue");
    EXPECT_EQ(AttrOf(document->GetRoot(), "d"), "M0 0");
    EXPECT_TRUE(swsvg::IsGeometryElementName("polyline"));
    // The name test, unlike the attribute handling above, does not accept a capital letter here.
    EXPECT_FALSE(swsvg::IsGeometryElementName("Path"));
}

TEST(SanitizeTransforms, ExactPathData)
{
    swgfx::Path path;
    path.moveTo(1, 2);
    path.lineTo(3, 4);
    path.cubicTo(5, 6, 7, 8, 9, 10);
    path.close();
    // Command letters need no space around them; numbers are parted by one space, and whole
    // numbers carry no decimals.
    EXPECT_EQ(swsvg::WritePathDataExact(path), "M1 2L3 4C5 6 7 8 9 10Z");
}

}  // namespace
