// Point and rectangle tests of elements: fill by winding, stroke by distance,
// opacity and visibility, groups, and the marquee's outline rule.
#include "geometry/HitTest.h"
#include "geometry/PathEditor.h"
#include "geometry/support/PathTestSupport.h"
#include "geometry/livarot/Shape.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace sw;

namespace {

struct HitFixture {
    std::unique_ptr<wxlunasvg::Document> document;
    wxlunasvg::SVGElement* element = nullptr;
};

HitFixture LoadHitElement(const std::string& content)
{
    HitFixture fixture;
    fixture.document = wxlunasvg::Document::loadFromData(
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + content + "</svg>");
    EXPECT_TRUE(fixture.document) << content;
    if (!fixture.document)
        return fixture;
    fixture.document->updateLayout();
    fixture.element = fixture.document->getElementById("s").element();
    EXPECT_NE(fixture.element, nullptr) << content;
    return fixture;
}

TEST(HitTestTest, PaintedAreaOfFillAndStroke)
{
    struct Case {
        const char* element;
        float x, y, tolerance;
        bool hit;
    };
    const Case cases[] = {
        // Inside by winding, near an edge, and outside.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red'/>", 5, 5, 1, true},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red'/>", 10.5f, 5, 1, true},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red'/>", 12, 5, 1, false},
        // Unfilled with a 2-wide stroke: within 2 x 0.5 + 1 of the outline.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='none' stroke='black' stroke-width='2'/>", 10.9f, 5, 1,
         true},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='none' stroke='black' stroke-width='2'/>", 5, 5, 1,
         false},
        // A transparent fill leaves the interior unhit; the stroke still is.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' fill-opacity='0' stroke='black'/>", 5, 5, 1,
         false},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' fill-opacity='0' stroke='black'/>", 10.2f, 5, 1,
         true},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' opacity='0'/>", 5, 5, 1, false},
        // No own fill attribute counts as unfilled.
        {"<rect id='s' x='0' y='0' width='10' height='10'/>", 5, 5, 1, false},
        // A stroke "None" is not "none": case matters there.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='NONE' stroke='black'/>", 5, 5, 1, false},
        // Hidden, groups and resources are never hit.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' display='none'/>", 5, 5, 1, false},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' visibility='hidden'/>", 5, 5, 1, false},
        {"<g id='s' fill='red'><rect x='0' y='0' width='10' height='10'/></g>", 5, 5, 1, false},
        // The even-odd rule leaves the inner square of two nested ones empty
        // (a hole is not the shape, even though the graph's non-zero
        // reading would fill it).
        {"<path id='s' d='M0 0H30V30H0Z M10 10H20V20H10Z' fill='red' fill-rule='evenodd'/>", 15, 15, 1, false},
        {"<path id='s' d='M0 0H30V30H0Z M10 10H20V20H10Z' fill='red'/>", 15, 15, 1, true},
        // Text and use draw no path data of their own.
        {"<text id='s' x='0' y='10' fill='red'>Hi</text>", 2, 8, 1, false},
    };
    for (const Case& c : cases) {
        HitFixture fixture = LoadHitElement(c.element);
        EXPECT_EQ(HitTestElement(fixture.element, {c.x, c.y}, c.tolerance), c.hit)
            << c.element << " at " << c.x << "," << c.y;
    }
}

// The visible-pixels pick asks the renderer, so each case below is about
// what is drawn, not about the geometry.
TEST(HitTestTest, VisiblePixelsAreWhatTheRendererDraws)
{
    struct Case {
        const char* element;
        float x, y, tolerance;
        bool hit;
    };
    const char* ring = "<circle id='s' cx='20' cy='20' r='10' fill='none' stroke='black' stroke-width='2'/>";
    const char* square = "<rect id='s' x='0' y='0' width='10' height='10' fill='red'/>";
    const Case cases[] = {
        // Inside, just outside within the tolerance, and beyond it.
        {square, 5, 5, 1, true},
        {square, 10.5f, 5, 1, true},
        {square, 12, 5, 1, false},
        // A stroke-only circle: its ring, not its hollow centre.
        {ring, 30, 20, 1, true},
        {ring, 31.8f, 20, 1, true},
        {ring, 20, 20, 1, false},
        {ring, 25, 20, 1, false},
        // A fill that draws nothing is not there; its stroke still is.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' fill-opacity='0' stroke='black'/>", 5, 5, 1,
         false},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' fill-opacity='0' stroke='black'/>", 10.2f, 5, 1,
         true},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='transparent'/>", 5, 5, 1, false},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='rgba(255,0,0,0)'/>", 5, 5, 1, false},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' opacity='0'/>", 5, 5, 1, false},
        // Without a fill attribute a shape is painted black, so it is there.
        {"<rect id='s' x='0' y='0' width='10' height='10'/>", 5, 5, 1, true},
        // The hole of an even-odd shape shows what lies under it.
        {"<path id='s' d='M0 0H30V30H0Z M10 10H20V20H10Z' fill='red' fill-rule='evenodd'/>", 15, 15, 1, false},
        {"<path id='s' d='M0 0H30V30H0Z M10 10H20V20H10Z' fill='red' fill-rule='evenodd'/>", 5, 5, 1, true},
        // The gap of a dashed stroke.
        {"<path id='s' d='M0 5H40' stroke='black' stroke-width='2' stroke-dasharray='10 10'/>", 5, 5, 0.5f, true},
        {"<path id='s' d='M0 5H40' stroke='black' stroke-width='2' stroke-dasharray='10 10'/>", 15, 5, 0.5f, false},
        // Transforms of the element and of its group move what is drawn.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' transform='translate(50 0)'/>", 55, 5, 1, true},
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' transform='translate(50 0)'/>", 5, 5, 1, false},
        {"<g transform='scale(2)'><rect id='s' x='0' y='0' width='10' height='10' fill='red'/></g>", 18, 18, 1, true},
        // A clip leaves its outside unpainted.
        {"<clipPath id='c'><rect x='0' y='0' width='5' height='10'/></clipPath>"
         "<rect id='s' x='0' y='0' width='10' height='10' fill='red' clip-path='url(#c)'/>",
         8, 5, 0.5f, false},
        // Hidden by itself or by an ancestor, groups and resources.
        {"<rect id='s' x='0' y='0' width='10' height='10' fill='red' visibility='hidden'/>", 5, 5, 1, false},
        {"<g display='none'><rect id='s' x='0' y='0' width='10' height='10' fill='red'/></g>", 5, 5, 1, false},
        {"<g opacity='0'><rect id='s' x='0' y='0' width='10' height='10' fill='red'/></g>", 5, 5, 1, false},
        {"<g id='s' fill='red'><rect x='0' y='0' width='10' height='10'/></g>", 5, 5, 1, false},
        {"<defs><rect id='s' x='0' y='0' width='10' height='10' fill='red'/></defs>", 5, 5, 1, false},
        // A shape without area draws nothing.
        {"<rect id='s' x='0' y='0' width='0' height='10' fill='red'/>", 0, 5, 1, false},
    };
    for (const Case& c : cases) {
        HitFixture fixture = LoadHitElement(c.element);
        EXPECT_EQ(HitTestElementPixels(fixture.element, {c.x, c.y}, c.tolerance), c.hit)
            << c.element << " at " << c.x << "," << c.y;
    }
    EXPECT_FALSE(HitTestElementPixels(nullptr, {5, 5}, 1));
}

// A tiny tolerance (a very high zoom) still samples the point itself, and an
// unusable one is taken as the smallest.
TEST(HitTestTest, VisiblePixelsWithExtremeTolerances)
{
    HitFixture fixture = LoadHitElement("<rect id='s' x='0' y='0' width='10' height='10' fill='red'/>");
    for (float tolerance : {0.f, 1e-6f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(HitTestElementPixels(fixture.element, {5, 5}, tolerance)) << tolerance;
        EXPECT_FALSE(HitTestElementPixels(fixture.element, {10.01f, 5}, tolerance)) << tolerance;
    }
    EXPECT_TRUE(HitTestElementPixels(fixture.element, {40, 5}, 35));
    EXPECT_FALSE(HitTestElementPixels(fixture.element, {5, std::numeric_limits<float>::infinity()}, 1));
}

TEST(HitTestTest, OutlineFollowsRelativeSubpathsFromWhereTheyStart)
{
    // The second subpath starts with a relative move from (10, 0), so its
    // line runs from (20, 0) to (30, 0), not from (10, 0) to (20, 0).
    HitFixture fixture = LoadHitElement("<path id='s' d='M0 0h10 m10 0h10' stroke='black'/>");
    EXPECT_TRUE(PointOnElementOutline({25, 0.5f}, fixture.element, 1));
    EXPECT_FALSE(PointOnElementOutline({15, 0.5f}, fixture.element, 1));
    EXPECT_FALSE(PointOnElementOutline({5, 5}, nullptr, 1));
}

TEST(HitTestTest, RectangleTouchesOnlyTheOutline)
{
    struct Case {
        const char* element;
        HitRect rect;
        bool touches;
    };
    const char* square = "<rect id='s' x='0' y='0' width='10' height='10' fill='red'/>";
    const Case cases[] = {
        {square, {5, 5, 20, 20}, true},     // an edge crosses a side
        {square, {-5, 4, 15, 6}, true},     // two edges cross it
        {square, {-1, -1, 11, 11}, true},   // every corner inside it
        {square, {2, 2, 8, 8}, false},      // wholly inside the filled area
        {square, {20, 20, 30, 30}, false},  // apart
        {"<line id='s' x1='0' y1='5' x2='10' y2='5' stroke='black'/>", {-1, -1, 11, 11}, true},
        // Without a stroke a horizontal line has a box of zero height.
        {"<line id='s' x1='0' y1='5' x2='10' y2='5'/>", {-1, -1, 11, 11}, false},
        {"<g id='s'><rect x='0' y='0' width='10' height='10'/></g>", {-1, -1, 11, 11}, false},
        // An open diagonal stroke crossing the marquee: its own segment.
        {"<path id='s' d='M0 0L10 10' fill='none' stroke='black'/>", {4, 4, 6, 6}, true},
        {"<path id='s' d='M0 0L10 10' fill='none' stroke='black'/>", {6, 0, 10, 4}, false},
    };
    for (const Case& c : cases) {
        HitFixture fixture = LoadHitElement(c.element);
        EXPECT_EQ(ElementIntersectsRect(c.rect, fixture.element), c.touches)
            << c.element << " rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    EXPECT_FALSE(ElementIntersectsRect({0, 0, 1, 1}, nullptr));
}

// Whether segment a-b has an end inside the rectangle or crosses one of
// its sides: the rule written out plainly, for generated polygons.
bool SegmentTouchesRect(double ax, double ay, double bx, double by, const HitRect& r)
{
    const auto inside = [&](double x, double y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    if (inside(ax, ay) || inside(bx, by))
        return true;
    const auto cross = [](double px, double py, double qx, double qy, double ux, double uy, double vx, double vy) {
        const auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
            return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        };
        const double d1 = side(ux, uy, vx, vy, px, py), d2 = side(ux, uy, vx, vy, qx, qy);
        const double d3 = side(px, py, qx, qy, ux, uy), d4 = side(px, py, qx, qy, vx, vy);
        return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
    };
    const double xs[] = {r.left, r.right, r.right, r.left}, ys[] = {r.top, r.top, r.bottom, r.bottom};
    for (int i = 0; i < 4; ++i)
        if (cross(ax, ay, bx, by, xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4]))
            return true;
    return false;
}

TEST(HitTestTest, MarqueeAcrossTheEdgeFollowsTheOutlineForAnyPolygon)
{
    // Named: a donut whose hole holds the marquee, a self-crossing star
    // whose middle does, each crossed by another.
    struct Case {
        const char* element;
        HitRect rect;
        bool touches;
    };
    const char* donut = "<path id='s' d='M0 0H40V40H0Z M10 10V30H30V10Z' fill='red'/>";
    const char* star = "<path id='s' d='M20 0L32 38L0 14H40L8 38Z' fill='red'/>";
    const Case cases[] = {
        {donut, {15, 15, 25, 25}, false}, {donut, {5, 15, 25, 25}, true}, {donut, {-5, -5, 2, 45}, true},
        {star, {18, 18, 22, 22}, false},  {star, {18, 10, 22, 16}, true}, {star, {38, 30, 45, 45}, false},
    };
    for (const Case& c : cases) {
        HitFixture fixture = LoadHitElement(c.element);
        EXPECT_EQ(ElementIntersectsRect(c.rect, fixture.element), c.touches)
            << c.element << " rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
    // Generated: closed polygons of whole-and-half coordinates against
    // marquees across their boxes, held to the plain rule (rectangle sides
    // kept off the polygons' coordinates, so that no case rests on a touch).
    std::uint32_t state = 12345;
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    int taken = 0, left = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::pair<double, double>> points(3 + next(8));
        std::string d;
        for (auto& [x, y] : points) {
            x = next(80) / 2.0, y = next(80) / 2.0;
            d += (d.empty() ? "M" : "L") + std::to_string(x) + " " + std::to_string(y) + " ";
        }
        const double x0 = next(80) / 2.0 + 0.25, y0 = next(80) / 2.0 + 0.25;
        const HitRect rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + 1 + next(30)),
                           static_cast<float>(y0 + 1 + next(30))};
        bool expected = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& [ax, ay] = points[i];
            const auto& [bx, by] = points[(i + 1) % points.size()];
            expected = expected || SegmentTouchesRect(ax, ay, bx, by, rect);
        }
        HitFixture fixture = LoadHitElement("<path id='s' d='" + d + "Z' fill='red'/>");
        EXPECT_EQ(ElementIntersectsRect(rect, fixture.element), expected)
            << d << " rect " << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        (expected ? taken : left) += 1;
    }
    // Both answers were met often.
    EXPECT_GT(taken, 50);
    EXPECT_GT(left, 50);
}

TEST(HitTestTest, TransformsPlaceTheElementWhereItIsDrawn)
{
    // Points and marquees are in document units; each element is a 10-unit
    // square at the origin of its own user space.
    enum Kind { kOutline, kPainted, kMarquee };
    struct Case {
        const char* content;
        Kind kind;
        HitRect where;  // a point uses left and top only
        bool hit;
    };
    const char* moved = "<rect id='s' width='10' height='10' fill='red' transform='translate(20 0)'/>";
    const char* turned = "<rect id='s' width='10' height='10' fill='red' transform='rotate(45)'/>";
    const char* grown = "<rect id='s' width='10' height='10' fill='red' transform='scale(3)'/>";
    const char* grownStroke =
        "<rect id='s' width='10' height='10' fill='none' stroke='black' stroke-width='2' transform='scale(3)'/>";
    // Square at x 20..40, y 10..30 after the element's and both groups' maps.
    const char* nested = "<g transform='translate(10 0)'><g transform='scale(2)'>"
                         "<rect id='s' width='10' height='10' fill='red' transform='translate(5 5)'/></g></g>";
    const char* flat = "<rect id='s' width='10' height='10' fill='red' stroke='black' transform='scale(1 0)'/>";
    const char* flatGroup =
        "<g transform='matrix(1 2 2 4 0 0)'><rect id='s' width='10' height='10' fill='red' stroke='black'/></g>";
    const Case cases[] = {
        {moved, kOutline, {20, 5}, true},
        {moved, kOutline, {0, 5}, false},  // where it would be untransformed
        {moved, kPainted, {25, 5}, true},
        {moved, kPainted, {5, 5}, false},
        {moved, kMarquee, {18, 4, 22, 6}, true},
        {moved, kMarquee, {-2, 4, 2, 6}, false},
        // A diamond with corners (0, 0), (7.07, 7.07), (0, 14.14), (-7.07, 7.07).
        {turned, kOutline, {0, 14.1f}, true},
        {turned, kOutline, {10, 5}, false},
        {turned, kPainted, {-3, 7}, true},
        {turned, kPainted, {8, 2}, false},
        {turned, kMarquee, {-1, 13, 1, 15}, true},
        {turned, kMarquee, {-1, 6, 1, 8}, false},  // inside the filled area
        // The tolerance stays in document units: not scaled by 3.
        {grown, kOutline, {30.4f, 15}, true},
        {grown, kOutline, {30.8f, 15}, false},
        {grown, kOutline, {10, 5}, false},
        {grown, kPainted, {25, 25}, true},
        {grown, kMarquee, {29, 14, 31, 16}, true},
        // The stroke is drawn 6 wide, so it reaches 3 + 0.5 past the edge.
        {grownStroke, kPainted, {33.4f, 15}, true},
        {grownStroke, kPainted, {34, 15}, false},
        {grownStroke, kPainted, {15, 15}, false},
        {nested, kOutline, {20, 20}, true},
        {nested, kOutline, {40, 30}, true},
        {nested, kOutline, {5, 5}, false},
        {nested, kPainted, {30, 20}, true},
        {nested, kPainted, {8, 8}, false},
        {nested, kMarquee, {39, 29, 41, 31}, true},
        {nested, kMarquee, {9, 9, 11, 11}, false},
        // A map that cannot be inverted draws nothing: nothing is hit.
        {flat, kOutline, {0, 0}, false},
        {flat, kOutline, {5, 0}, false},
        {flat, kPainted, {5, 0}, false},
        {flat, kMarquee, {-100, -100, 100, 100}, false},
        {flatGroup, kOutline, {0, 0}, false},
        {flatGroup, kPainted, {5, 10}, false},
        {flatGroup, kMarquee, {-100, -100, 100, 100}, false},
    };
    for (const Case& c : cases) {
        HitFixture fixture = LoadHitElement(c.content);
        const swgfx::Point point{c.where.left, c.where.top};
        bool hit = false;
        if (c.kind == kOutline)
            hit = PointOnElementOutline(point, fixture.element, 0.5f);
        else if (c.kind == kPainted)
            hit = HitTestElement(fixture.element, point, 0.5f);
        else
            hit = ElementIntersectsRect(c.where, fixture.element);
        EXPECT_EQ(hit, c.hit) << c.content << " kind " << c.kind << " at " << c.where.left << "," << c.where.top;
    }
}

TEST(HitTestTest, SegmentHelpers)
{
    EXPECT_TRUE(SegmentsIntersect({0, 0}, {10, 0}, {10, 0}, {20, 0}));
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {10, 0}, {11, 0}, {20, 0}));
    EXPECT_TRUE(SegmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}));
    EXPECT_FALSE(SegmentsIntersect({0, 0}, {10, 0}, {0, 1}, {10, 1}));

    EXPECT_TRUE(PointNearSegment({1, 1}, {0, 0}, {0, 0}, 1.5));
    EXPECT_FALSE(PointNearSegment({1, 1}, {0, 0}, {0, 0}, 1.0));
    EXPECT_TRUE(PointNearSegment({5, 1}, {0, 0}, {10, 0}, 1.0));
    EXPECT_FALSE(PointNearSegment({12, 0}, {0, 0}, {10, 0}, 1.0));

    const std::vector<swgfx::Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PointInPolygon({5, 5}, square));
    EXPECT_FALSE(PointInPolygon({15, 5}, square));
    EXPECT_FALSE(PointInPolygon({5, 5}, {}));
}

TEST(HitTestTest, EditablePathsAreFoundInListOrderAmongAcceptedOnes)
{
    std::vector<EditablePath> paths(2);
    paths[0].sourceData = wxS("M0 0H10");
    paths[1].sourceData = wxS("M0 0H10");
    EXPECT_EQ(FindEditablePathAt(paths, {5, 0.5f}, 1), &paths[0]);
    EXPECT_EQ(FindEditablePathAt(paths, {5, 0.5f}, 1, [&](const EditablePath& p) { return &p != &paths[0]; }),
              &paths[1]);
    EXPECT_EQ(FindEditablePathAt(paths, {5, 5}, 1), nullptr);
}

// Paths read into points are passed over when the pointer is far from the
// box of their points; a pointer within the tolerance of a line past that
// box, and an arc bulging past its end points, still count.
TEST(HitTestTest, ReadPathsAreFoundNearTheirOutlineOnly)
{
    const struct {
        const char* data;
        swgfx::Point point;
        bool hit;
    } cases[] = {
        {"M0,0 L10,0", {5, 0.5f}, true},
        {"M0,0 L10,0", {5, 3}, false},
        {"M0,0 L10,0", {-0.8f, 0}, true},
        {"M0,0 L10,0", {10.8f, 0.4f}, true},
        {"M0,0 C0,10 10,10 10,0", {5, 7.4f}, true},
        {"M0,0 C0,10 10,10 10,0", {5, 9}, false},
        {"M0,0 A5,5 0 0 1 10,0", {5, -5.5f}, true},
        {"M0,0 A5,5 0 0 1 10,0", {5, 5.5f}, false},
    };
    for (const auto& c : cases) {
        std::vector<EditablePath> paths;
        paths.push_back(pathtest::Parse(c.data));
        EXPECT_EQ(FindEditablePathAt(paths, c.point, 1) != nullptr, c.hit)
            << c.data << " at " << c.point.x << "," << c.point.y;
    }
    // A far path ahead in the list does not hide a near one behind it.
    std::vector<EditablePath> paths;
    paths.push_back(pathtest::Parse("M100,100 L110,100"));
    paths.push_back(pathtest::Parse("M0,0 L10,0"));
    EXPECT_EQ(FindEditablePathAt(paths, {5, 0.5f}, 1), &paths[1]);
}

}  // namespace
