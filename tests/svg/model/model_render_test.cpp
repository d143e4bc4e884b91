// Rendering through the public interface: sizes, pixels, masks, limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "svg/model/Elements.h"

using namespace wxlunasvg;

namespace {

// Straight RGBA of one pixel (premultiplied ARGB un-premultiplied).
struct Rgba {
    int r, g, b, a;
};

// Does no range check: x and y must lie inside the bitmap.
Rgba pixelAt(const Bitmap& bitmap, int x, int y)
{
    // Drawing still pending has to reach the memory before it is read directly.
    bitmap.surface().flush();
    // Rows are found by the stride, which may be larger than the width times four. The cast makes
    // the product a std::size_t.
    const auto* row = reinterpret_cast<const std::uint32_t*>(bitmap.data() + std::size_t(y) * bitmap.stride());
    const std::uint32_t p = row[x];
    const int a = int(p >> 24);
    // Divides by alpha, rounding to the nearest: a stored 64 under alpha 128 gives (64 * 255 + 64)
    // / 128 = 128. Zero alpha carries no colour and would divide by zero, so it gives 0.
    auto un = [&](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
    return {un(int((p >> 16) & 0xFF)), un(int((p >> 8) & 0xFF)), un(int(p & 0xFF)), a};
}

std::unique_ptr<Document> loadForRender(const std::string& text) { return Document::loadFromData(text); }

}  // namespace

TEST(ModelRender, DrawsRectPathAndGroup)
{
    auto doc = loadForRender(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
        <rect x="0" y="0" width="10" height="10" fill="red"/>
        <g transform="translate(10 10)"><path d="M0 0H10V10H0Z" fill="#00ff00"/></g>
    </svg>)svg");
    ASSERT_TRUE(doc);
    Bitmap bitmap = doc->renderToBitmap();
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.width(), 20);
    EXPECT_EQ(bitmap.height(), 20);
    Rgba red = pixelAt(bitmap, 5, 5);
    // Samples are taken in the middle of each 10 by 10 square, away from edges that smoothing
    // could blend.
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.a, 255);
    Rgba green = pixelAt(bitmap, 15, 15);
    EXPECT_EQ(green.g, 255);
    // Nothing covers this quarter, so it also shows that no background is filled in by default.
    EXPECT_EQ(pixelAt(bitmap, 15, 5).a, 0);
}

TEST(ModelRender, BoundingBoxesWithoutLayout)
{
    struct Case {
        const char* svg;
        Box box;
    };
    // Boxes are in the parent's coordinates, so a group's own translate shows in its box. The
    // circle at 10,20 with radius 5 starts at 5,15 and is 10 wide. A percentage is taken of 100
    // here, an odd last coordinate is dropped, and a d attribute on a group decides its box in
    // place of the children. The curve has control points at y 10 but itself reaches 0.375 * 10 +
    // 0.375 * 10 = 7.5, so the true extent is meant. A path that does not start with a move is
    // empty.
    const Case cases[] = {
        {"<circle id='t' cx='10' cy='20' r='5'/>", Box(5, 15, 10, 10)},
        {"<circle id='t' cx='10' cy='20' r='5px'/>", Box(5, 15, 10, 10)},
        {"<circle id='t' cx='10' cy='20'/>", Box(10, 20, 0, 0)},
        {"<ellipse id='t' cx='10' cy='10' r='4'/>", Box(6, 6, 8, 8)},
        {"<rect id='t' width='-3' height='4'/>", Box(0, 0, -1, -1)},
        {"<rect id='t' x='10%' width='5' height='5'/>", Box(10, 0, 5, 5)},
        {"<polyline id='t' points='1,2 3,4 5'/>", Box(1, 2, 2, 2)},
        {"<polyline id='t' points='1,2 x 3,4'/>", Box(1, 2, 2, 2)},
        {"<line id='t' x1='5' y1='1' x2='1' y2='4'/>", Box(1, 1, 4, 3)},
        {"<g id='t' transform='translate(10, 0)'><rect width='5' height='5'/></g>", Box(10, 0, 5, 5)},
        {"<g id='t' transform='translate(10, 0)'><g/></g>", Box(0, 0, 0, 0)},
        {"<g id='t'><circle cx='105' cy='105' r='5'/><rect width='-1' height='3'/></g>", Box(0, 0, 110, 110)},
        {"<g id='t' d='M1 1L3 3'><rect width='50' height='50'/></g>", Box(1, 1, 2, 2)},
        {"<path id='t' d='L 5 5'/>", Box(0, 0, 0, 0)},
        {"<path id='t' d='M0 0C0 10 10 10 10 0'/>", Box(0, 0, 10, 7.5f)},
        {"<text id='t'>hello</text>", Box(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        auto doc = loadForRender(std::string("<svg>") + c.svg + "</svg>");
        ASSERT_TRUE(doc) << c.svg;
        Element e = doc->getElementById("t");
        // An edit without a layout: the box follows the attributes at once.
        const Box box = e.computeBoundingBox();
        EXPECT_FLOAT_EQ(box.x, c.box.x) << c.svg;
        EXPECT_FLOAT_EQ(box.y, c.box.y) << c.svg;
        EXPECT_FLOAT_EQ(box.w, c.box.w) << c.svg;
        EXPECT_FLOAT_EQ(box.h, c.box.h) << c.svg;
    }
    auto doc = loadForRender("<svg><circle id='t' r='5'/></svg>");
    Element circle = doc->getElementById("t");
    // The new radius must show without any layout call in between: 2 * 7 = 14.
    circle.element()->setAttribute("r", "7");
    EXPECT_FLOAT_EQ(circle.computeBoundingBox().w, 14);
    // A handle with no element behind it must give an empty box.
    EXPECT_FLOAT_EQ(Element().computeBoundingBox().w, 0);
}

TEST(ModelRender, ElementBitmapSizes)
{
    auto doc = loadForRender("<svg><rect id='a' width='10.5' height='4.2'/><rect id='b' width='10' height='5'/></svg>");
    ASSERT_TRUE(doc);
    Element a = doc->getElementById("a");
    Element b = doc->getElementById("b");
    struct Case {
        Element e;
        int w, h, ew, eh;
    };
    // A size of 0 means "not given". With neither given, the box is rounded up, 10.5 by 4.2 to 11
    // by 5. With one given, the other follows the shape's proportions: width 22 gives 22 * 5 / 10
    // = 11, and height 22 gives 22 * 10 / 5 = 44.
    for (const Case& c : {Case{a, 0, 0, 11, 5}, Case{b, 22, 0, 22, 11}, Case{b, 0, 22, 44, 22}}) {
        Bitmap bitmap = c.e.renderToBitmap(c.w, c.h, 0xFFFFFFFF);
        ASSERT_FALSE(bitmap.isNull());
        EXPECT_EQ(bitmap.width(), c.ew);
        EXPECT_EQ(bitmap.height(), c.eh);
    }
    // A box without width has nothing to draw, so callers must expect a null bitmap. A handle
    // without an element gives one as well, even when a size is asked for.
    auto empty = loadForRender("<svg><rect id='z' width='0' height='5'/></svg>");
    EXPECT_TRUE(empty->getElementById("z").renderToBitmap().isNull());
    EXPECT_TRUE(Element().renderToBitmap(10, 10).isNull());
    // A box too large for any bitmap gives none rather than an overflow.
    auto huge = loadForRender("<svg><rect id='h' width='1e30' height='1'/></svg>");
    EXPECT_TRUE(huge->getElementById("h").renderToBitmap().isNull());
    EXPECT_TRUE(loadForRender("<svg width='1e30' height='1e30'/>")->renderToBitmap().isNull());
}

TEST(ModelRender, DocumentSizes)
{
    struct Case {
        const char* svg;
        float w, h;
    };
    // A percentage is taken of the viewBox, so 50% of 200 is 100. Without width and height the
    // viewBox gives the size, and without that the far edge of the content measured from the
    // origin does: 2 + 10 = 12 and 3 + 20 = 23.
    const Case cases[] = {
        {"<svg width='50%' height='50' viewBox='0 0 200 100'/>", 100, 50},
        {"<svg viewBox='0 0 24 24'/>", 24, 24},
        {"<svg><rect x='2' y='3' width='10' height='20'/></svg>", 12, 23},
        {"<svg width='48' height='32'/>", 48, 32},
    };
    for (const Case& c : cases) {
        auto doc = loadForRender(c.svg);
        ASSERT_TRUE(doc) << c.svg;
        EXPECT_FLOAT_EQ(doc->rootElement()->intrinsicWidth(), c.w) << c.svg;
        EXPECT_FLOAT_EQ(doc->rootElement()->intrinsicHeight(), c.h) << c.svg;
    }
    EXPECT_TRUE(loadForRender("<svg width='0' height='10'/>")->renderToBitmap().isNull());
    // The content ends at x = -10, left of the origin, so no positive width remains and there is
    // no bitmap.
    EXPECT_TRUE(loadForRender("<svg><rect x='-20' width='10' height='10'/></svg>")->renderToBitmap().isNull());

    auto doc = loadForRender("<svg width='10' height='10'/>");
    // A document without content has a box of width 0 that still counts as valid. That differs
    // from the size of -1 which a rect of negative width reports.
    const Box box = doc->boundingBox();
    EXPECT_TRUE(box.isValid());
    EXPECT_EQ(box.w, 0);
}

TEST(ModelRender, SetCanvasSize)
{
    auto doc = loadForRender("<svg width='10' height='10'/>");
    ASSERT_TRUE(doc);
    // Sizes are rounded to whole numbers, 47.5 to 48 and 32.4 to 32. The width and height are
    // written with a unit, the viewBox without.
    doc->setCanvasSize(47.5f, 32.4f, false);
    // The handle refers to the live root, so it also shows what the second setCanvasSize call
    // writes.
    Element root(doc->rootElement());
    EXPECT_EQ(root.getAttribute("width"), "48px");
    EXPECT_EQ(root.getAttribute("height"), "32px");
    EXPECT_EQ(root.getAttribute("viewBox"), "0 0 48 32");
    // Lays the tree out again from the rewritten attributes before it is drawn.
    doc->updateLayout();
    Bitmap bitmap = doc->renderToBitmap();
    EXPECT_EQ(bitmap.width(), 48);
    EXPECT_EQ(bitmap.height(), 32);

    // Halves round away from zero, so -2.5 becomes -3, and the viewBox takes even a negative size.
    // After this call width is still present but empty, so hasAttribute alone does not tell
    // whether a size is set.
    doc->setCanvasSize(-2.5f, 7, true);
    EXPECT_TRUE(root.hasAttribute("width"));
    EXPECT_EQ(root.getAttribute("width"), "");
    EXPECT_EQ(root.getAttribute("viewBox"), "0 0 -3 7");
}

TEST(ModelRender, GlobalMatrixOfRootIsItsViewBoxMapping)
{
    auto doc =
        loadForRender("<svg width='48' height='48' viewBox='0 0 24 24'><g id='g' transform='translate(2 3)'/></svg>");
    ASSERT_TRUE(doc);
    // The root's scale is 48 / 24 = 2, with no offset since both are square and start at 0. The
    // group's translate passes through it: 2 * 2 = 4 and 3 * 2 = 6.
    const Matrix m = Element(doc->rootElement()).getGlobalMatrix();
    EXPECT_FLOAT_EQ(m.a, 2);
    EXPECT_FLOAT_EQ(m.e, 0);
    const Matrix g = doc->getElementById("g").getGlobalMatrix();
    EXPECT_FLOAT_EQ(g.e, 4);
    EXPECT_FLOAT_EQ(g.f, 6);
}

TEST(ModelRender, LuminanceMasks)
{
    struct Case {
        const char* color;
        int alpha;
    };
    // The painted rect is opaque black, so its alpha in the result is the mask value itself. Red
    // counts for a third, 255 / 3 = 85, and green for a half, which leaves about a sixth for blue.
    // The common video weights would give about 54 and 182 instead.
    for (const Case& c : {Case{"#ff0000", 85}, Case{"#00ff00", 127}, Case{"#ffffff", 255}}) {
        // With user space units the mask region is exactly the 4 by 4 canvas, so the sampled pixel
        // lies well within it.
        const std::string svg = std::string("<svg width='4' height='4'><mask id='m' maskUnits='userSpaceOnUse' "
                                            "x='0' y='0' width='4' height='4'><rect width='4' height='4' fill='") +
                                c.color + "'/></mask><rect width='4' height='4' fill='black' mask='url(#m)'/></svg>";
        auto doc = loadForRender(svg);
        ASSERT_TRUE(doc);
        Bitmap bitmap = doc->renderToBitmap();
        ASSERT_FALSE(bitmap.isNull());
        EXPECT_NEAR(pixelAt(bitmap, 2, 2).a, c.alpha, 1) << c.color;
    }
}

TEST(ModelRender, PaintServersAndEffects)
{
    // Four columns, each 10 wide, with one paint case apiece. The first gradient finds its stop
    // through another one's xlink:href. The second has two gradients that refer to each other, so
    // the search for stops has to end by itself.
    auto doc = loadForRender(R"svg(<svg width="40" height="10">
        <linearGradient id="one"><stop offset="0" stop-color="#0000ff"/></linearGradient>
        <linearGradient id="chain" xlink:href="#one" x1="5"/>
        <linearGradient id="a" href="#b"/><linearGradient id="b" href="#a"/>
        <rect width="10" height="10" fill="url(#chain)"/>
        <rect x="10" width="10" height="10" fill="url(#a) #00ff00"/>
        <g opacity="0.5"><rect x="20" width="10" height="10" fill="red"/></g>
        <rect x="30" width="10" height="10" fill="url(#missing) red"/>
    </svg>)svg");
    ASSERT_TRUE(doc);
    Bitmap bitmap = doc->renderToBitmap();
    ASSERT_FALSE(bitmap.isNull());
    // A single stop paints its colour evenly, so the x1 set on the chained gradient does not
    // matter.
    EXPECT_EQ(pixelAt(bitmap, 5, 5).b, 255);
    EXPECT_EQ(pixelAt(bitmap, 15, 5).a, 0);  // gradients without stops paint nothing
    // The group's opacity applies to the opaque red inside it: half of 255, with room for
    // rounding.
    EXPECT_NEAR(pixelAt(bitmap, 25, 5).a, 128, 2);
    // The fallback colour is used when the id names no element. In the second column the id does
    // name a gradient, so its green fallback stays unused.
    EXPECT_EQ(pixelAt(bitmap, 35, 5).r, 255);
}

TEST(ModelRender, HostileInputsStayBounded)
{
    // Nesting past the depth limit is refused outright.
    std::string deep = "<svg>";
    // Every opened group is closed again below, so the depth is the only ground for refusal.
    for (int i = 0; i < kMaxSvgDepth + 10; ++i)
        deep += "<g>";
    for (int i = 0; i < kMaxSvgDepth + 10; ++i)
        deep += "</g>";
    deep += "</svg>";
    EXPECT_FALSE(loadForRender(deep));

    // Too many elements.
    std::string many = "<svg>";
    // The loop adds kMaxSvgElements + 1 groups, and the root comes on top of them.
    for (int i = 0; i <= kMaxSvgElements; ++i)
        many += "<g/>";
    many += "</svg>";
    EXPECT_FALSE(loadForRender(many));

    // Oversized source.
    std::string big(kMaxSvgSourceBytes + 1, ' ');
    // "<svg/>" replaces six spaces with six characters, so the text stays one byte over the limit.
    // Trailing white space is accepted in a short source, which leaves the length as the cause.
    big.replace(0, 6, "<svg/>");
    EXPECT_FALSE(loadForRender(big));

    // use cycles and exponential fan-out.
    std::string fan = "<svg><defs><rect id='l0' width='1' height='1'/>";
    // Each level uses the one below ten times, so expanding #l12 in full would make 10^12 rects.
    for (int level = 1; level <= 12; ++level) {
        fan += "<g id='l" + std::to_string(level) + "'>";
        for (int k = 0; k < 10; ++k)
            fan += "<use href='#l" + std::to_string(level - 1) + "'/>";
        fan += "</g>";
    }
    fan += "</defs><use href='#l12'/><rect width='8' height='8'/><use id='self' href='#self'/>"
           "<g id='c1'><use href='#c2'/></g><g id='c2'><use href='#c1'/></g></svg>";
    auto doc = loadForRender(fan);
    // Unlike the sources above, this one is not refused. The expansion stops within the element
    // limit and the document must still draw. The use naming itself and the pair c1 and c2 would
    // never end without a check for cycles.
    ASSERT_TRUE(doc);
    EXPECT_LE(doc->rootElement()->elementCount(), kMaxSvgElements);
    EXPECT_FALSE(doc->renderToBitmap(8, 8).isNull());

    // Self-referencing markers, masks, clip paths and patterns.
    auto cyclic = loadForRender(R"svg(<svg width="20" height="20">
        <marker id="m" markerWidth="4" markerHeight="4"><path d="M0 0L4 4" stroke="black" marker-start="url(#m)"/></marker>
        <mask id="k" mask="url(#k)"><rect width="20" height="20" fill="white" mask="url(#k)"/></mask>
        <clipPath id="c" clip-path="url(#c)"><rect width="10" height="10" clip-path="url(#c)"/></clipPath>
        <pattern id="p" width="5" height="5" patternUnits="userSpaceOnUse"><rect width="5" height="5" fill="url(#p)"/></pattern>
        <path d="M1 1L10 10L19 1" stroke="black" marker-start="url(#m)" marker-mid="url(#m)"/>
        <rect width="20" height="20" fill="url(#p)" mask="url(#k)" clip-path="url(#c)"/>
    </svg>)svg");
    ASSERT_TRUE(cyclic);
    // What matters is that the call returns at all. No pixel is checked, only that there is a
    // bitmap.
    EXPECT_FALSE(cyclic->renderToBitmap().isNull());

    // Markers inside markers multiply: 200 vertices over four levels would be
    // 1.6e9 marker drawings; the pass stops at its budget instead.
    std::string vertices = "M0 0";
    for (int i = 1; i < 200; ++i)
        vertices += " L" + std::to_string(i % 7) + " " + std::to_string(i % 5);
    std::string nested = "<svg width='8' height='8'>";
    // The path in each marker places the marker of the next level on its inner vertices. The last
    // one names m4, which no marker has as its id, so the nesting ends there.
    for (int level = 0; level < 4; ++level)
        nested += "<marker id='m" + std::to_string(level) + "' markerWidth='4' markerHeight='4'><path d='" + vertices +
                  "' stroke='black' marker-mid='url(#m" + std::to_string(level + 1) + ")'/></marker>";
    nested += "<path d='" + vertices + "' stroke='black' marker-mid='url(#m0)'/></svg>";
    auto markers = loadForRender(nested);
    ASSERT_TRUE(markers);
    EXPECT_FALSE(markers->renderToBitmap().isNull());

    // Masks and clips of a huge element only cover what can show.
    auto huge = loadForRender(R"svg(<svg width="8" height="8">
        <mask id="m" maskUnits="userSpaceOnUse" x="-1e7" y="-1e7" width="2e7" height="2e7">
        <rect x="-1e7" y="-1e7" width="2e7" height="2e7" fill="white"/></mask>
        <clipPath id="c"><rect width="4" height="8"/><rect x="4" width="4" height="8"/></clipPath>
        <rect x="-1e7" y="-1e7" width="2e7" height="2e7" fill="#0000ff" mask="url(#m)" clip-path="url(#c)"/>
    </svg>)svg");
    ASSERT_TRUE(huge);
    // At full size the mask alone would need 2e7 by 2e7 pixels, about 1.6e15 bytes at four bytes
    // each.
    Bitmap bitmap = huge->renderToBitmap();
    ASSERT_FALSE(bitmap.isNull());
    // Pixel 4 is the first column of the second clip rect, so it shows only if the two shapes are
    // joined. The white mask leaves the blue at full strength.
    EXPECT_EQ(pixelAt(bitmap, 4, 4).b, 255);
}

TEST(ModelRender, PatternTileIsCappedByArea)
{
    // A tiny tile under a huge scale must not claim a gigantic surface.
    auto doc = loadForRender(R"svg(<svg width="10" height="10">
        <pattern id="p" width="1" height="1" patternUnits="userSpaceOnUse" patternTransform="scale(100000)">
        <rect width="1" height="1" fill="#00ff00"/></pattern>
        <rect width="10" height="10" fill="url(#p)"/></svg>)svg");
    ASSERT_TRUE(doc);
    // Drawn at full scale the tile would be 100000 pixels each way, 10^10 in all.
    Bitmap bitmap = doc->renderToBitmap();
    ASSERT_FALSE(bitmap.isNull());
    // The tile is one flat colour, so drawing it at a lower resolution cannot change what is
    // sampled.
    EXPECT_EQ(pixelAt(bitmap, 5, 5).g, 255);
}

TEST(ModelRender, PlainClipHonoursTheShapesTransform)
{
    // One shape: the clip is set on the canvas directly, and must land where
    // the same clip drawn as a mask would (opacity forces the mask road).
    for (const char* opacity : {"1", "0.99"}) {
        // The clip rect is moved to x 10 to 20. If its transform were lost, the left half would
        // show and the right half would not, the reverse of both checks.
        auto doc = loadForRender(std::string(R"svg(<svg width="20" height="10">
            <clipPath id="c"><rect width="10" height="10" transform="translate(10 0)"/></clipPath>
            <rect width="20" height="10" fill="red" clip-path="url(#c)" opacity=")svg") +
                                 opacity + "\"/></svg>");
        ASSERT_TRUE(doc);
        Bitmap bitmap = doc->renderToBitmap();
        ASSERT_FALSE(bitmap.isNull());
        EXPECT_EQ(pixelAt(bitmap, 5, 5).a, 0) << opacity;
        // The bound suits both rounds: 0.99 * 255 is about 252, and full opacity gives 255.
        EXPECT_GT(pixelAt(bitmap, 15, 5).a, 240) << opacity;
    }
}

TEST(ModelRender, UseCopies)
{
    auto doc = loadForRender(R"svg(<svg width="20" height="10">
        <symbol id="s" viewBox="0 0 1 1"><rect width="1" height="1" fill="blue"/></symbol>
        <rect id="r" width="4" height="4" fill="black" fill-opacity="0.5"/>
        <g id="a"><use href="#r"/></g>
        <use id="u" href="#a" x="10"/>
        <use id="sym" href="#s" x="10" y="5" width="5" height="5"/>
    </svg>)svg");
    ASSERT_TRUE(doc);
    // The copy of a group that holds an expanded use is not expanded twice.
    auto* use = doc->rootElement()->findElementById("u");
    ASSERT_EQ(use->childCount(), 1);
    auto* copy = static_cast<SVGElement*>(use->firstChild());
    EXPECT_EQ(copy->childCount(), 1);
    Bitmap bitmap = doc->renderToBitmap();
    // The black rect is half opaque so that double drawing would show: one layer gives about 128,
    // two would give about 191. The x of 10 puts the copy at 10 to 14.
    EXPECT_NEAR(pixelAt(bitmap, 12, 2).a, 128, 2);
    // A symbol becomes an svg that takes the use's size.
    auto* sym = static_cast<SVGElement*>(doc->rootElement()->findElementById("sym")->firstChild());
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->id(), ElementID::Svg);
    EXPECT_EQ(sym->getAttribute("width"), "5");
    // The symbol's 1 by 1 viewBox is stretched over the 5 by 5 square at 10,5, and this is its far
    // corner pixel. Without the stretch only the pixel at 10,5 would be blue.
    EXPECT_EQ(pixelAt(bitmap, 14, 9).b, 255);
}

TEST(ModelRender, TextCollapsesWhiteSpaceAndPlacesRuns)
{
    auto doc = loadForRender("<svg><text id='a'> a  b</text><text id='p' xml:space='preserve'>a  b</text>"
                             "<text id='r' x='10'>ab<tspan dx='5'>c</tspan></text>"
                             "<text id='m' x='10' text-anchor='middle'>abc</text></svg>");
    ASSERT_TRUE(doc);
    // Ids passed here must name text elements, since the cast checks neither the type nor for
    // null.
    auto text = [&](const char* id) { return static_cast<SVGTextElement*>(doc->rootElement()->findElementById(id)); };
    // By default the leading space goes and two spaces become one. With xml:space set to preserve
    // both stay.
    EXPECT_EQ(text("a")->text(), U"a b");
    EXPECT_EQ(text("p")->text(), U"a  b");

    // Runs are available without drawing. The tspan starts a second run, but its dx is only a
    // shift from where the first run ends, so it does not start a new chunk as an absolute
    // position would.
    const auto& runs = text("r")->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].x, 10);
    EXPECT_TRUE(runs[0].startsChunk);
    EXPECT_FALSE(runs[1].startsChunk);
    // Built from the measured width, so the check holds for whatever font is in use.
    EXPECT_FLOAT_EQ(runs[1].x, runs[0].x + runs[0].width + 5);

    const auto& middle = text("m")->runs();
    ASSERT_EQ(middle.size(), 1u);
    // Middle anchoring moves the start back by half the width, which puts the centre of the text
    // at x = 10.
    EXPECT_FLOAT_EQ(middle[0].x, 10 - middle[0].width / 2);
}
