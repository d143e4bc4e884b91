// Transform flattening of geometry and gradient paints.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "support/XmlTreeSupport.h"

using namespace sanitize_test;

namespace {

// Passing the address of this empty set selects strict mode while reserving no identifiers. A null
// pointer, or leaving the argument out, selects lenient mode, so the two calls can treat the same
// tree differently.
const std::set<std::string> kNoReserved;

// Reduces path data to the points where its segments end, so that tests can compare geometry
// without depending on how the numbers are written. Close commands add no point: a rectangle
// written as a move, three lines and a close gives four points.
std::vector<swgfx::Point> EndPoints(const std::string& data)
{
    swgfx::Path path;
    // EXPECT is needed here because the ASSERT macros cannot be used in a function that returns a
    // value. When parsing fails the failure is recorded and whatever the path holds is still
    // returned, so callers check the size before indexing.
    EXPECT_TRUE(swgfx::parsePathData(path, data)) << data;
    std::vector<swgfx::Point> points;
    // A cubic fills all three slots, two control points and then its end, which is why the end is
    // read from p[2] there and from p[0] for moves and lines.
    swgfx::Point p[3];
    for (swgfx::PathIterator it(path); !it.done(); it.next()) {
        const swgfx::PathCommand kind = it.current(p);
        if (kind == swgfx::PathCommand::MoveTo || kind == swgfx::PathCommand::LineTo)
            points.push_back(p[0]);
        else if (kind == swgfx::PathCommand::CubicTo)
            points.push_back(p[2]);
    }
    return points;
}

// The 100 by 100 viewBox is what percentages in user space resolve against, so 50% becomes 50 in
// the radial gradient cases. The caller owns the tree, and node pointers taken from it are valid
// only while the returned document lives.
std::unique_ptr<wxXmlDocument> Icon(const std::string& body)
{
    return ParseTree(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)~" + body + "</svg>");
}

// The gradient reference is there on purpose: a paint alone must not cause a copy or a clean-up in
// either mode. Comparing the serialised text also catches rewritten attributes.
TEST(SanitizeFlatten, TreeWithoutTransformsIsLeftAsItWas)
{
    auto document = Icon(R"~(<defs><linearGradient id="g"/></defs><rect width="4" height="4" fill="url(#g)"/>)~");
    const std::string before = TextOf(*document);
    EXPECT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot()));
    EXPECT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot(), &kNoReserved));
    EXPECT_EQ(TextOf(*document), before);
}

// Once the transform is gone the stroke has to be scaled by hand. With scale(2) a width of 3
// becomes 6, and an absent width, which defaults to 1, must be written out as 2. A non-scaling
// stroke keeps its 3, since the transform never applied to it. Dashes scale with the width, from
// 2,3 to 4 6, while the keyword none passes through.
TEST(SanitizeFlatten, UniformScaleCarriesStrokeMetrics)
{
    const struct {
        const char* attributes;
        const char* width;
        const char* dashes;
    } cases[] = {
        {R"~(stroke="red" stroke-width="3")~", "6", nullptr},
        {R"~(stroke="red" stroke-width="3" vector-effect="non-scaling-stroke")~", "3", nullptr},
        {R"~(stroke="red")~", "2", nullptr},
        {R"~(stroke="red" stroke-dasharray="2,3")~", "2", "4 6"},
        {R"~(stroke="red" stroke-dasharray="none")~", "2", "none"},
        {R"~(style="stroke:red;stroke-width:3")~", "6", nullptr},
    };
    for (const auto& c : cases) {
        auto document = Icon(std::string(R"~(<rect id="r" x="1" y="1" width="4" height="4" transform="scale(2)" )~") +
                             c.attributes + "/>");
        ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot())) << c.attributes;
        const wxXmlNode* rect = ById(*document, "r");
        EXPECT_EQ(rect->GetName(), "path") << c.attributes;
        EXPECT_FALSE(HasAttr(rect, "transform")) << c.attributes;
        EXPECT_FALSE(HasAttr(rect, "x")) << c.attributes;
        EXPECT_EQ(AttrOf(rect, "stroke-width"), c.width) << c.attributes;
        // A null entry means the case says nothing about dashes, not that the attribute must be
        // absent.
        if (c.dashes) {
            EXPECT_EQ(AttrOf(rect, "stroke-dasharray"), c.dashes) << c.attributes;
        }
        // The rectangle runs from 1 to 5 on both axes, so after scale(2) its first corner is at 2
        // and the opposite one, points[2], at 10. The size is asserted first because the checks
        // below index into the vector.
        const auto points = EndPoints(AttrOf(rect, "d"));
        ASSERT_EQ(points.size(), 4u) << AttrOf(rect, "d");
        EXPECT_FLOAT_EQ(points[0].x, 2);
        EXPECT_FLOAT_EQ(points[2].x, 10);
        EXPECT_FLOAT_EQ(points[2].y, 10);
    }
}

// A stroke has one width in all directions, so a pen stretched by scale(2 1) cannot be expressed
// without the transform. Lenient mode leaves the whole element as it was, still a rect, and
// reports success; strict mode returns false. Without a stroke the same scale folds into the path
// in both modes.
TEST(SanitizeFlatten, StrokedNonUniformScale)
{
    const std::string stroked = R"~(<rect id="r" width="4" height="4" stroke="red" transform="scale(2 1)"/>)~";
    auto lenient = Icon(stroked);
    EXPECT_TRUE(swsvg::FlattenGeometryTransforms(lenient->GetRoot()));
    EXPECT_EQ(ById(*lenient, "r")->GetName(), "rect");
    EXPECT_EQ(AttrOf(ById(*lenient, "r"), "transform"), "scale(2 1)");

    auto strict = Icon(stroked);
    EXPECT_FALSE(swsvg::FlattenGeometryTransforms(strict->GetRoot(), &kNoReserved));

    // The cast gives both entries the same type; a bare nullptr beside a set pointer would leave
    // the list's element type impossible to deduce.
    for (const std::set<std::string>* mode : {static_cast<const std::set<std::string>*>(nullptr), &kNoReserved}) {
        auto unstroked = Icon(R"~(<rect id="r" width="4" height="4" stroke="none" transform="scale(2 1)"/>)~");
        EXPECT_TRUE(swsvg::FlattenGeometryTransforms(unstroked->GetRoot(), mode));
        EXPECT_EQ(ById(*unstroked, "r")->GetName(), "path");
        EXPECT_FALSE(HasAttr(ById(*unstroked, "r"), "transform"));
    }
}

// The mirror forces a copy of the gradient, which must carry both the box and the transform. The
// box, 10 by 20 at the origin, gives matrix(10 0 0 20 0 0); putting matrix(-1 0 0 1 15 0) in front
// of it gives matrix(-10 0 0 20 15 0). The default x2 of 100% is written as 1, a fraction of the
// box.
TEST(SanitizeFlatten, GradientPaintsBecomeUserSpaceCopies)
{
    const char* const fills[] = {"url(#g)", "url('#g')", "url(\"#g\")"};
    for (const char* fill : fills) {
        // The double-quoted form has to be escaped, because the fill attribute is itself delimited
        // by double quotes. The parser turns it back into plain quotes before flattening sees it.
        auto document =
            Icon(std::string(
                     R"~(<defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs>)~") +
                 R"~(<rect id="r" x="0" y="0" width="10" height="20" transform="matrix(-1 0 0 1 15 0)" fill=")~" +
                 (std::string(fill) == "url(\"#g\")" ? "url(&quot;#g&quot;)" : fill) + "\"/>");
        ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot())) << fill;
        const wxXmlNode* rect = ById(*document, "r");
        EXPECT_EQ(AttrOf(rect, "fill"), "url(#sw-import-2)") << fill;
        const wxXmlNode* copy = FindById(document->GetRoot(), "sw-import-2");
        ASSERT_NE(copy, nullptr) << fill;
        EXPECT_EQ(AttrOf(copy, "gradientUnits"), "userSpaceOnUse");
        EXPECT_EQ(AttrOf(copy, "gradientTransform"), "matrix(-10 0 0 20 15 0)");
        EXPECT_EQ(AttrOf(copy, "x2"), "1");
        EXPECT_EQ(FindById(document->GetRoot(), "g"), nullptr) << "the source gradient is no longer used";
    }

    // The gradient follows the box and scale(2) only stretches it, so no copy is due and the
    // reference keeps its original spelling.
    auto capitals = Icon(
        R"~(<defs><linearGradient id="g"/></defs><rect id="r" width="1" height="1" fill="URL(#g)" transform="scale(2)"/>)~");
    ASSERT_TRUE(swsvg::FlattenGeometryTransforms(capitals->GetRoot()));
    EXPECT_EQ(AttrOf(ById(*capitals, "r"), "fill"), "URL(#g)");
}

// A gradient that follows its shape's box draws the same when the transform
// only places and stretches the shape along the axes: it stays shared. Any
// turn, mirror or slant, or a gradient in user space, takes a copy.
TEST(SanitizeFlatten, BoxGradientsStaySharedUnderPlacingTransforms)
{
    // The units text starts with a space because it is pasted straight after the id attribute. An
    // empty entry relies on the default, which is objectBoundingBox.
    const struct {
        const char* transform;
        const char* units;
        bool copied;
    } cases[] = {
        {"translate(5 3)", "", false},
        {"scale(2)", "", false},
        {"scale(2 3)", " gradientUnits=\"objectBoundingBox\"", false},
        {"matrix(2 0 0 0.5 4 4)", "", false},
        {"translate(5 3)", " gradientUnits=\"userSpaceOnUse\"", true},
        {"scale(-1 1)", "", true},
        {"scale(1 -1)", "", true},
        {"rotate(90)", "", true},
        {"matrix(0 1 1 0 0 0)", "", true},
    };
    for (const auto& c : cases) {
        for (const char* element : {"linearGradient", "radialGradient"}) {
            auto document = Icon(std::string("<defs><") + element + " id=\"g\"" + c.units +
                                 R"~(><stop offset="0" stop-color="red"/></)~" + element + "></defs>" +
                                 R"~(<rect id="a" width="10" height="20" fill="url(#g)" transform=")~" + c.transform +
                                 R"~("/><circle id="b" cx="5" cy="5" r="4" stroke="url(#g)" transform=")~" +
                                 c.transform + "\"/>");
            ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot())) << c.transform << element;
            const std::string fill = AttrOf(ById(*document, "a"), "fill");
            const std::string stroke = AttrOf(ById(*document, "b"), "stroke");
            // Only the rect is checked for a lost transform. The circle is stroked, so under the
            // uneven scales, such as scale(2 3), lenient mode leaves its transform in place.
            EXPECT_FALSE(HasAttr(ById(*document, "a"), "transform")) << c.transform << element;
            if (c.copied) {
                EXPECT_NE(fill, "url(#g)") << c.transform << element;
                EXPECT_NE(stroke, "url(#g)") << c.transform << element;
                // The two shapes have different boxes, 10 by 20 for the rect and 8 by 8 for the
                // circle, so one copy could not serve both.
                EXPECT_NE(fill, stroke) << c.transform << element;
            } else {
                EXPECT_EQ(fill, "url(#g)") << c.transform << element;
                EXPECT_EQ(stroke, "url(#g)") << c.transform << element;
                // This is the first identifier a copy would take, so its absence shows that none
                // was made.
                EXPECT_EQ(FindById(document->GetRoot(), "sw-import-2"), nullptr) << c.transform << element;
                EXPECT_NE(FindById(document->GetRoot(), "g"), nullptr) << c.transform << element;
            }
        }
    }

    // Units come through the chain: a gradient naming one in user space is
    // in user space too.
    auto chained = Icon(R"~(<defs><linearGradient id="base" gradientUnits="userSpaceOnUse"/>)~"
                        R"~(<linearGradient id="top" href="#base"/></defs>)~"
                        R"~(<rect id="r" width="10" height="20" fill="url(#top)" transform="translate(5 3)"/>)~");
    ASSERT_TRUE(swsvg::FlattenGeometryTransforms(chained->GetRoot()));
    // The top gradient has no units of its own. Judged by itself it would count as following the
    // box and stay shared, and the paint would then lag behind the shape by 5 and 3.
    EXPECT_NE(AttrOf(ById(*chained, "r"), "fill"), "url(#top)");
}

// Absent values are filled in as well: the centre and radius default to 50%, which is 0.5 of a box
// or 50 in the viewBox, and a missing fx takes the value of cx, as with 30 in the last case. The
// rotation is there to force the copy.
TEST(SanitizeFlatten, RadialCoordinatesBecomePlainNumbers)
{
    const struct {
        const char* gradient;
        const char* cx;
        const char* r;
        const char* fx;
    } cases[] = {
        {R"~(<radialGradient id="g"/>)~", "0.5", "0.5", "0.5"},
        {R"~(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="50%" r="10px" fx="20"/>)~", "50", "10", "20"},
        {R"~(<radialGradient id="g" gradientUnits="userSpaceOnUse" cx="30"/>)~", "30", "50", "30"},
    };
    for (const auto& c : cases) {
        auto document = Icon(std::string("<defs>") + c.gradient +
                             R"~(</defs><rect id="r" width="10" height="20" fill="url(#g)" transform="rotate(90)"/>)~");
        ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot())) << c.gradient;
        const wxXmlNode* copy = FindById(document->GetRoot(), "sw-import-2");
        ASSERT_NE(copy, nullptr) << c.gradient;
        EXPECT_EQ(AttrOf(copy, "cx"), c.cx) << c.gradient;
        EXPECT_EQ(AttrOf(copy, "r"), c.r) << c.gradient;
        EXPECT_EQ(AttrOf(copy, "fx"), c.fx) << c.gradient;
    }

    // A radius that cannot be read fails the call even in lenient mode, unlike a reference to a
    // gradient that does not exist.
    auto unreadable = Icon(R"~(<defs><radialGradient id="g" r="wide"/></defs>)~"
                           R"~(<rect width="10" height="20" fill="url(#g)" transform="rotate(90)"/>)~");
    EXPECT_FALSE(swsvg::FlattenGeometryTransforms(unreadable->GetRoot()));
}

// The copy stands alone, so values are gathered along the chain: x1 and the stop come from base,
// y2 from mid. Links are followed through both href and xlink:href, and neither may remain on the
// copy. The 10% appears as 0.10000000000000001 because it is written with 17 significant digits.
TEST(SanitizeFlatten, GradientChains)
{
    auto document =
        Icon(R"~(<defs><linearGradient id="base" x1="10%"><stop offset="1" stop-color="blue"/></linearGradient>)~"
             R"~(<linearGradient id="mid" xlink:href="#base" y2="50%"/>)~"
             R"~(<linearGradient id="top" href="#mid"/></defs>)~"
             R"~(<path id="p" d="M0 0H10V10H0Z" fill="url(#top)" transform="rotate(90)"/>)~"
             R"~(<path id="other" d="M0 0" fill="url(#base)"/>)~");
    ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot()));
    const std::string fill = AttrOf(ById(*document, "p"), "fill");
    ASSERT_GT(fill.size(), 6u);
    // Strips the five characters of the opening url(# and the closing bracket. The size check
    // above keeps the subtraction from wrapping round on a short or empty value.
    const wxXmlNode* copy = FindById(document->GetRoot(), fill.substr(5, fill.size() - 6));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AttrOf(copy, "x1"), "0.10000000000000001");
    EXPECT_EQ(AttrOf(copy, "y2"), "0.5");
    EXPECT_FALSE(HasAttr(copy, "href"));
    EXPECT_FALSE(HasAttr(copy, "xlink:href"));
    ASSERT_NE(copy->GetChildren(), nullptr);
    EXPECT_EQ(AttrOf(copy->GetChildren(), "stop-color"), "blue");
    EXPECT_NE(FindById(document->GetRoot(), "base"), nullptr) << "still used by another path";
    EXPECT_EQ(FindById(document->GetRoot(), "top"), nullptr);

    // Following the links here never reaches an end, so the lookup has to notice the loop and
    // return false instead of running on.
    auto cycle = Icon(R"~(<defs><linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/></defs>)~"
                      R"~(<rect width="1" height="1" fill="url(#a)" transform="rotate(90)"/>)~");
    EXPECT_FALSE(swsvg::FlattenGeometryTransforms(cycle->GetRoot()));
}

// A horizontal line has a box of zero height, which gives a box gradient no coordinate system to
// paint in. The stroke becomes none, and the source gradient stays although nothing refers to it
// any more.
TEST(SanitizeFlatten, DegenerateBoxAndUnknownGradients)
{
    auto line = Icon(R"~(<defs><linearGradient id="g"/></defs>)~"
                     R"~(<line id="l" x1="0" y1="5" x2="10" y2="5" stroke="url(#g)" transform="rotate(90)"/>)~");
    ASSERT_TRUE(swsvg::FlattenGeometryTransforms(line->GetRoot()));
    EXPECT_EQ(AttrOf(ById(*line, "l"), "stroke"), "none");
    EXPECT_NE(FindById(line->GetRoot(), "g"), nullptr);

    // Lenient mode keeps a reference to an unknown paint as written; strict mode refuses the tree.
    const std::string missing = R"~(<rect id="r" width="1" height="1" fill="url(#nowhere)" transform="rotate(90)"/>)~";
    auto lenient = Icon(missing);
    EXPECT_TRUE(swsvg::FlattenGeometryTransforms(lenient->GetRoot()));
    EXPECT_EQ(AttrOf(ById(*lenient, "r"), "fill"), "url(#nowhere)");
    auto strict = Icon(missing);
    EXPECT_FALSE(swsvg::FlattenGeometryTransforms(strict->GetRoot(), &kNoReserved));
}

// The reserved name does not occur in this tree, yet it must be skipped, so the copy takes
// sw-import-3. The stop inside the copy then needs a fresh identifier too, sw-import-4, or the
// document would hold s twice.
TEST(SanitizeFlatten, StrictCopiesShareNoIdentifiers)
{
    const std::set<std::string> reserved{"sw-import-2"};
    auto document = Icon(R"~(<defs><linearGradient id="g"><stop id="s" offset="0"/></linearGradient></defs>)~"
                         R"~(<rect id="r" width="1" height="1" fill="url(#g)" transform="rotate(90)"/>)~");
    ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot(), &reserved));
    const std::string fill = AttrOf(ById(*document, "r"), "fill");
    EXPECT_EQ(fill, "url(#sw-import-3)");
    const wxXmlNode* copy = FindById(document->GetRoot(), "sw-import-3");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AttrOf(copy->GetChildren(), "id"), "sw-import-4");
    EXPECT_NE(FindById(document->GetRoot(), "s"), nullptr) << "the source keeps its stop: it has an id";
}

TEST(SanitizeFlatten, CopiesGoIntoAPlainDefs)
{
    auto document = Icon(R"~(<defs style="display:none"><linearGradient id="g"/></defs>)~"
                         R"~(<rect width="1" height="1" fill="url(#g)" transform="rotate(90)"/>)~");
    ASSERT_TRUE(swsvg::FlattenGeometryTransforms(document->GetRoot()));
    // The styled defs is the root's first child and the rect follows it, so finding a defs in last
    // place, without attributes, shows that a new one was added for the copy.
    wxXmlNode* last = document->GetRoot()->GetChildren();
    while (last->GetNext())
        last = last->GetNext();
    EXPECT_EQ(last->GetName(), "defs");
    EXPECT_EQ(AttributeOrder(last), "");
    EXPECT_EQ(last->GetChildren()->GetName(), "linearGradient");
}

// What is drawn in the element's own user space (clips, masks, filters,
// markers, pattern paints) would move if the transform went: such an element
// keeps its transform in lenient mode and fails the call in strict mode.
TEST(SanitizeFlatten, ElementsTiedToTheirUserSpaceKeepTheirTransform)
{
    // Only the pattern is ever defined, and only in the lenient tree. For the clip, mask and
    // marker the reference itself is enough to hold the transform, even with no target present.
    const char* const shapes[] = {
        R"~(<rect id="r" width="4" height="4" clip-path="url(#c)" transform="scale(2)"/>)~",
        R"~(<rect id="r" width="4" height="4" style="mask:url(#m)" transform="scale(2)"/>)~",
        R"~(<rect id="r" width="4" height="4" fill="url(#pat)" transform="scale(2)"/>)~",
        R"~(<path id="r" d="M0 0H4" marker-end="url(#k)" transform="scale(2)"/>)~",
    };
    for (const char* shape : shapes) {
        auto lenient = Icon(std::string(R"~(<defs><pattern id="pat" width="1" height="1"/></defs>)~") + shape);
        EXPECT_TRUE(swsvg::FlattenGeometryTransforms(lenient->GetRoot())) << shape;
        EXPECT_EQ(AttrOf(ById(*lenient, "r"), "transform"), "scale(2)") << shape;
        auto strict = Icon(shape);
        EXPECT_FALSE(swsvg::FlattenGeometryTransforms(strict->GetRoot(), &kNoReserved)) << shape;
    }
}

// The check adds the subtree to the budget it is given, root included: svg, g and two paths make
// 4. With room for only two more nodes, or two more bytes, the same tree is refused, so either
// limit is enough to fail.
TEST(SanitizeFlatten, CopyBudget)
{
    auto document = Icon(R"~(<g><path d="M0 0"/><path/></g>)~");
    swsvg::CopyBudget budget;
    EXPECT_TRUE(swsvg::CheckCopyBudget(budget, document->GetRoot()));
    EXPECT_EQ(budget.nodes, 4u);
    swsvg::CopyBudget nearlyFull{swsvg::kMaxCopiedNodes - 2, 0};
    EXPECT_FALSE(swsvg::CheckCopyBudget(nearlyFull, document->GetRoot()));
    swsvg::CopyBudget bytesFull{0, swsvg::kMaxCopiedBytes - 2};
    EXPECT_FALSE(swsvg::CheckCopyBudget(bytesFull, document->GetRoot()));
}

}  // namespace
