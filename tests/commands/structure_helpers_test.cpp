/*
 * Checks the small functions for fitting a box into a canvas, bounds of what is painted, child
 * positions, point lists and box centres. The tests call them directly, with no command in
 * between, and use LoadedIcon only where a document is needed. Where an attribute is edited by
 * hand, updateLayout runs before the bounds are read, and that order has to stay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/EditorSelection.h"
#include "commands/ElementTree.h"
#include "commands/GeometryRewrite.h"
#include "commands/RenderedBounds.h"
#include "commands/XmlGroupNode.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;
using Names = std::vector<std::string>;

TEST(StructureHelpers, FitRectIntoCanvas)
{
    struct Case {
        double x, y, w, h, cw, ch;
        bool force;
        bool ok;
        float scale, ox, oy;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Without force a box that already fits stays put. With force it is centred: (100 - 20) / 2 -
    // 10 = 30. A box that is too large shrinks by the tighter ratio and is centred: 200 by 100
    // takes 0.5, becomes 100 by 50, and moves down (100 - 50) / 2 = 25. A zero canvas side, a
    // negative width and an infinite position are refused.
    const Case cases[] = {
        {10, 10, 20, 20, 100, 100, false, true, 1, 0, 0},     {10, 10, 20, 20, 100, 100, true, true, 1, 30, 30},
        {0, 0, 200, 100, 100, 100, false, true, 0.5f, 0, 25}, {0, 0, 100, 400, 100, 100, false, true, 0.25f, 37.5f, 0},
        {0, 0, 10, 10, 0, 100, false, false, 0, 0, 0},        {0, 0, -1, 10, 100, 100, false, false, 0, 0, 0},
        {inf, 0, 10, 10, 100, 100, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const sw::CanvasFit fit = sw::FitRectIntoCanvas(c.x, c.y, c.w, c.h, c.cw, c.ch, c.force);
        EXPECT_EQ(fit.ok, c.ok) << c.x << " " << c.w << " " << c.cw;
        if (!c.ok)
            continue;
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        EXPECT_FLOAT_EQ(fit.offsetX, c.ox);
        EXPECT_FLOAT_EQ(fit.offsetY, c.oy);
    }
}

TEST(StructureHelpers, RenderedBoundsSkipDefinitionsAndHiddenGroups)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                    "<g id='defsOnly'><defs/><linearGradient id='lg'/></g>"
                    "<g id='hidden' display='none'><rect width='2' height='2'/></g>"
                    "<g id='moved'><rect x='1' y='2' width='3' height='4'/><g/></g>"
                    "<g id='turned'><rect id='quarter' x='1' y='2' width='3' height='4'/></g></svg>");
    // Loading moves group transforms to the children; put one back.
    icon.byId("moved")->setAttribute(wxlunasvg::kSpecificityMarkup, wxlunasvg::PropertyID::Transform,
                                     "translate(10 0)");
    icon.model()->updateLayout();
    EXPECT_FALSE(sw::ComputeRenderedBounds(icon.byId("defsOnly")).valid);
    EXPECT_FALSE(sw::ComputeRenderedBounds(icon.byId("hidden")).valid);
    const sw::RenderedBounds moved = sw::ComputeRenderedBounds(icon.byId("moved"));
    ASSERT_TRUE(moved.valid);
    // The rect starts at x 1 and the group's translate adds 10. The empty inner group adds nothing
    // to the box.
    EXPECT_FLOAT_EQ(moved.x, 11);
    EXPECT_FLOAT_EQ(moved.y, 2);
    EXPECT_FLOAT_EQ(moved.width, 3);
    EXPECT_FLOAT_EQ(moved.height, 4);
    // A shape's own transform counts too, for a rectangle as for a path.
    icon.byId("quarter")->setAttribute(wxlunasvg::kSpecificityMarkup, wxlunasvg::PropertyID::Transform,
                                       "rotate(90)");
    icon.model()->updateLayout();
    const sw::RenderedBounds turned = sw::ComputeRenderedBounds(icon.byId("turned"));
    ASSERT_TRUE(turned.valid);
    // rotate(90) takes (x, y) to (-y, x). The rect spans x 1 to 4 and y 2 to 6, so it lands on x
    // -6 to -2 and y 1 to 4, with width and height swapped. The tolerance allows for rounding in
    // the sine and cosine.
    EXPECT_NEAR(turned.x, -6, 1e-4);
    EXPECT_NEAR(turned.y, 1, 1e-4);
    EXPECT_NEAR(turned.width, 4, 1e-4);
    EXPECT_NEAR(turned.height, 3, 1e-4);
}

TEST(StructureHelpers, ElementPositionsCountElementsOnly)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg'> <rect id='a'/> <rect id='b'/> </svg>");
    EXPECT_EQ(sw::CountElementChildren(icon.root()), 2);
    EXPECT_EQ(sw::IndexOfChildElementWithSerial(icon.root(), SerialOf(icon.byId("b"))), 1);
    EXPECT_EQ(sw::IndexOfChildElementWithSerial(icon.root(), 0), -1);
    // Position 1 counts elements, so the new group lands between a and b whatever text lies around
    // them.
    sw::InsertChildElementAt(icon.root(), wxlunasvg::SVGElement::create(icon.model(), wxlunasvg::ElementID::G), 1);
    EXPECT_EQ(LoadedIcon::Children(icon.root()), (Names{"rect#a", "g#", "rect#b"}));
    EXPECT_EQ(sw::FindElementBySerial(icon.model(), SerialOf(icon.byId("b"))), icon.byId("b"));
}

TEST(StructureHelpers, PointListsReadInEveryForm)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<double> numbers;
    };
    // Numbers come in pairs, so three are refused, as are a letter and an empty place between two
    // commas. Spaces around a single comma are accepted.
    const Case cases[] = {
        {"1,2 3,4", true, {1, 2, 3, 4}},
        {"1 2 3 4", true, {1, 2, 3, 4}},
        {" 1 , 2,3 ,4 ", true, {1, 2, 3, 4}},
        {"1e1,-2.5", true, {10, -2.5}},
        {"1,2 3", false, {}},
        {"1,x", false, {}},
        {"1,,2", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> numbers;
        EXPECT_EQ(sw::ReadPointList(c.text, numbers), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(numbers, c.numbers) << c.text;
        }
    }
}

TEST(StructureHelpers, BoxesFromRectanglesAndTheirCentres)
{
    const sw::GeometryBox box = sw::BoxFromRect(2, 3, 4, 10);
    EXPECT_FLOAT_EQ(box.right, 6);
    EXPECT_FLOAT_EQ(box.bottom, 13);
    float x = 0, y = 0;
    // The centre is the mean of opposite sides: (2 + 6) / 2 = 4 and (3 + 13) / 2 = 8.
    sw::BoxCentre(box, x, y);
    EXPECT_FLOAT_EQ(x, 4);
    EXPECT_FLOAT_EQ(y, 8);
    // The function hands out a raw node without a parent, so the test has to own and delete it.
    std::unique_ptr<wxXmlNode> group(sw::NewGroupXmlNode(wxXML_ELEMENT_NODE));
    EXPECT_EQ(group->GetName(), "g");
    EXPECT_TRUE(group->GetContent().empty());
}
