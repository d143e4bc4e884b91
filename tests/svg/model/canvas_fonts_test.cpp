// The element model's canvas and font faces.
#include <gtest/gtest.h>

#include <thread>

#include "graphics/FontFace.h"
#include "svg/model/Canvas.h"
#include "svg/model/Graphics.h"

using namespace wxlunasvg;

namespace {

// Reads one pixel as a 32-bit value with alpha in the top byte, then red, green and blue.
// Coordinates count from the top-left of the canvas's own surface, not from the device origin. The
// flush comes first so that pending drawing has reached the memory being read.
std::uint32_t pixel(const Canvas& c, int x, int y)
{
    c.surface().flush();
    return c.surface().row(y)[x];
}

}  // namespace

TEST(Canvas, CreationSizesAndOrigins)
{
    // Fractional bounds grow outward to whole pixels: 0.5 to 10.5 covers 0 to 11, and -2.5 to 1.5
    // covers -3 to 2, which is 5 wide. Zero, negative, NaN or oversized dimensions give a 1 by 1
    // canvas at 0,0 instead of a null pointer.
    struct Case {
        float x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {0.5f, 0.5f, 10, 10, 0, 0, 11, 11}, {-2.5f, 3, 4, 1, -3, 3, 5, 1},
        {0, 0, 0, 10, 0, 0, 1, 1},          {0, 0, 20000000, 10, 0, 0, 1, 1},
        {0, 0, -5, 10, 0, 0, 1, 1},         {0, 0, 40000, 10, 0, 0, 1, 1},  // over the layer's side limit
        {0, 0, NAN, 10, 0, 0, 1, 1},        {NAN, 0, 10, 10, 0, 0, 1, 1},
        {100, 200, 16, 8, 100, 200, 16, 8},
    };
    for (const Case& c : cases) {
        const auto canvas = Canvas::create(c.x, c.y, c.w, c.h);
        // ASSERT is needed here, as the checks below dereference the canvas.
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->x(), c.ex) << c.x << " " << c.w;
        EXPECT_EQ(canvas->y(), c.ey) << c.y << " " << c.h;
        EXPECT_EQ(canvas->width(), c.ew) << c.w;
        EXPECT_EQ(canvas->height(), c.eh) << c.h;
        // A new canvas starts fully transparent, whatever size it ended up with.
        EXPECT_EQ(pixel(*canvas, 0, 0), 0u);
    }
}

TEST(Canvas, LuminanceMask)
{
    const auto canvas = Canvas::create(0, 0, 3, 1);
    // One unit square is reused and shifted by the transform, so red, green and blue-free white
    // each fill exactly one pixel of the row.
    Path p;
    p.addRect(0, 0, 1, 1);
    canvas->setSolidColor(1, 0, 0, 1);
    canvas->fill(p, swgfx::FillRule::NonZero, Transform());
    canvas->setSolidColor(0, 1, 0, 1);
    canvas->fill(p, swgfx::FillRule::NonZero, Transform::makeTranslation(1, 0));
    canvas->setSolidColor(1, 1, 1, 1);
    canvas->fill(p, swgfx::FillRule::NonZero, Transform::makeTranslation(2, 0));
    canvas->makeLuminanceMask();
    // The mask value ends up in the alpha byte and the colour bytes become zero, hence the shift
    // by 24. Red counts for a third of 255, which is 85, green for half, 127.5 cut down to 127,
    // and white for the full 255.
    EXPECT_EQ(pixel(*canvas, 0, 0), 85u << 24);
    EXPECT_EQ(pixel(*canvas, 1, 0), 127u << 24);
    EXPECT_EQ(pixel(*canvas, 2, 0), 255u << 24);
}

TEST(Canvas, DrawingLandsAtTheDeviceOrigin)
{
    const auto canvas = Canvas::create(10, 20, 10, 10);
    Path p;
    p.addRect(10, 20, 2, 2);  // device coordinates
    canvas->setSolidColor(0, 0, 1, 1);
    canvas->fill(p, swgfx::FillRule::NonZero, Transform());
    // Device point 10,20 is the canvas origin, so the square lands on surface pixels 0 and 1 in
    // both directions, and pixel 2,2 stays clear.
    EXPECT_EQ(pixel(*canvas, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel(*canvas, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(pixel(*canvas, 2, 2), 0u);
}

TEST(Canvas, StrokeStyle)
{
    const auto canvas = Canvas::create(0, 0, 20, 20);
    Path p;
    p.moveTo(2, 10);
    p.lineTo(18, 10);
    StrokeStyle style;
    style.lineWidth = 4;
    style.dashArray = {4, 4};
    canvas->setSolidColor(0, 0, 0, 1);
    canvas->stroke(p, style, Transform());
    // Black ink has zero colour bytes, so the alpha byte is what tells ink from an empty pixel.
    // Dashes are counted from the path's start at x = 2.
    EXPECT_EQ(pixel(*canvas, 3, 10) >> 24, 255u);   // first dash 2..6
    EXPECT_EQ(pixel(*canvas, 8, 10) >> 24, 0u);     // gap 6..10
    EXPECT_EQ(pixel(*canvas, 11, 10) >> 24, 255u);  // dash 10..14
    EXPECT_EQ(pixel(*canvas, 3, 7) >> 24, 0u);      // width 4: y 8..12
}

TEST(Canvas, DrawBitmapScalesSourceIntoDestination)
{
    swgfx::Surface image = swgfx::Surface::create(10, 10);
    image.clear({1, 0, 0, 1});
    const auto canvas = Canvas::create(0, 0, 40, 40);
    // The destination rectangle comes first and the source second. The 10 by 10 image is doubled
    // to cover pixels 10 to 29, so 9 and 30 are the first ones outside.
    canvas->drawBitmap(image, Rect(10, 10, 20, 20), Rect(0, 0, 10, 10), Transform());
    EXPECT_EQ(pixel(*canvas, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(*canvas, 29, 29), 0xFFFF0000u);
    EXPECT_EQ(pixel(*canvas, 30, 30), 0u);
    EXPECT_EQ(pixel(*canvas, 9, 9), 0u);
}

TEST(Canvas, CompositeLayersAndMasks)
{
    const auto parent = Canvas::create(0, 0, 10, 10);
    const auto layer = Canvas::create(2, 2, 4, 4);
    Path all;
    all.addRect(0, 0, 10, 10);
    layer->setSolidColor(0, 1, 0, 1);
    layer->fill(all, swgfx::FillRule::NonZero, Transform());
    // The layer is placed by its own origin. The oversized fill was cut to its 4 by 4 surface, so
    // it covers parent pixels 2 to 5: 3,3 gets half alpha, 128, while 0,0 and 6,6 stay empty.
    parent->composite(*layer, swgfx::Operator::SrcOver, 0.5f);
    EXPECT_EQ(pixel(*parent, 0, 0), 0u);
    EXPECT_EQ(pixel(*parent, 3, 3) >> 24, 128u);
    EXPECT_EQ(pixel(*parent, 6, 6), 0u);

    // Destination-in with a mask canvas covering part of the parent: the
    // rest of the parent is cleared.
    parent->setSolidColor(1, 0, 0, 1);
    // Covers the result of the first composite with opaque red, so the mask check starts from a
    // uniform parent.
    parent->fill(all, swgfx::FillRule::NonZero, Transform());
    const auto mask = Canvas::create(0, 0, 5, 10);
    mask->setSolidColor(0, 0, 0, 1);
    mask->fill(all, swgfx::FillRule::NonZero, Transform());
    // Just the mask's alpha matters here, not its black colour. Its columns 0 to 4 keep the red,
    // and column 5 is cleared although it lies outside the mask canvas.
    parent->composite(*mask, swgfx::Operator::DstIn, 1.f);
    EXPECT_EQ(pixel(*parent, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixel(*parent, 5, 4), 0u);
}

TEST(Canvas, ClipsAndSavedState)
{
    const auto canvas = Canvas::create(0, 0, 10, 10);
    Path all;
    all.addRect(0, 0, 10, 10);
    // Each clip sits between save and restore so that it can't narrow the next one. Without the
    // restore, the triangle further down would be cut by the 5 by 5 square and show nothing.
    canvas->save();
    canvas->clipToRect(Rect(0, 0, 5, 5), Transform());
    canvas->setSolidColor(0, 0, 0, 1);
    canvas->fill(all, swgfx::FillRule::NonZero, Transform());
    canvas->restore();
    EXPECT_EQ(pixel(*canvas, 4, 4) >> 24, 255u);
    EXPECT_EQ(pixel(*canvas, 6, 6), 0u);
    canvas->save();
    canvas->clipToRect(Rect(0, 0, 0, 0), Transform());  // empty: nothing shows
    canvas->fill(all, swgfx::FillRule::NonZero, Transform());
    canvas->restore();
    // Pixel 6,6 would be inked if an empty clip were taken as no clip at all.
    EXPECT_EQ(pixel(*canvas, 6, 6), 0u);
    canvas->save();
    Path tri;
    tri.moveTo(5, 5);
    tri.lineTo(10, 5);
    tri.lineTo(10, 10);
    tri.close();
    canvas->clipToPath(tri, swgfx::FillRule::NonZero, Transform());
    canvas->fill(all, swgfx::FillRule::NonZero, Transform());
    canvas->restore();
    // The triangle is the half of the square from 5,5 to 10,10 where x is greater than y, so 9,6
    // is inside and 6,9 outside. Pixels on the diagonal are partly covered and are avoided here.
    EXPECT_EQ(pixel(*canvas, 9, 6) >> 24, 255u);
    EXPECT_EQ(pixel(*canvas, 6, 9), 0u);
}

TEST(FontFaceRegistry, ScoresAndOrder)
{
    FontFaceRegistry registry;
    // Any readable face will do as a stand-in: the registry only compares
    // pointers here.
    const auto regular = fontFaceRegistry().find("", false, false);
    if (!regular)
        GTEST_SKIP() << "no built-in face on this machine";
    const auto italic = fontFaceRegistry().find("", false, true);
    // A null face is refused, and add reports it by returning false.
    EXPECT_FALSE(registry.add("Fam", false, false, nullptr));
    EXPECT_TRUE(registry.add("Fam", false, false, regular));
    EXPECT_TRUE(registry.add("Fam", false, true, italic));
    // No bold italic face is registered, so the best partial match is returned: italic matches one
    // of the two requested styles, regular none.
    EXPECT_EQ(registry.find("Fam", true, true), italic);  // score 1 beats 0
    EXPECT_EQ(registry.find("Fam", false, false), regular);
    EXPECT_EQ(registry.find("fam", false, false), nullptr);  // case-sensitive
    EXPECT_EQ(registry.find("Other", false, false), nullptr);
    // Equal scores: the later entry wins.
    FontFaceRegistry tie;
    tie.add("T", false, false, regular);
    tie.add("T", false, false, italic);
    EXPECT_EQ(tie.find("T", false, false), italic);
}

TEST(FontFaceRegistry, BuiltInFacesAndSelection)
{
    FontFaceRegistry& registry = fontFaceRegistry();
    const auto regular = registry.find("", false, false);
    if (!regular)
        GTEST_SKIP() << "no built-in face on this machine";
    // Neither Foo nor Bar is registered, so the choice falls back to the built-in face stored
    // under the empty family name, with the requested style flags still applied.
    const TextFont a = selectFontFace("'Foo', Bar", false, false, 16);
    EXPECT_EQ(a.face, regular);
    EXPECT_EQ(a.size, 16.f);
    const TextFont b = selectFontFace("'Foo', Bar", true, true, 12);
    EXPECT_EQ(b.face, registry.find("", true, true));
    const TextFont c = selectFontFace("", false, false, 12);
    EXPECT_EQ(c.face, regular);
    // A registered family is found with quotes and blanks around it.
    registry.add("Mine", false, false, registry.find("", true, false));
    EXPECT_EQ(selectFontFace(" \"Mine\" , x", false, false, 12).face, registry.find("", true, false));
    // Registries are per thread.
    const FontFaceRegistry* here = &registry;
    const FontFaceRegistry* there = nullptr;
    bool foundMine = true;
    // The thread writes these locals by reference, so they must not be read before join. Its
    // registry may end with the thread, which is why just the address is kept and compared, never
    // dereferenced.
    std::thread t([&] {
        there = &fontFaceRegistry();
        foundMine = fontFaceRegistry().find("Mine", false, false) != nullptr;
    });
    t.join();
    EXPECT_NE(here, there);
    EXPECT_FALSE(foundMine);
}

TEST(Canvas, Glyphs)
{
    const auto canvas = Canvas::create(0, 0, 100, 40);
    const char32_t text[] = {U'H', U'H'};
    canvas->setSolidColor(0, 0, 0, 1);
    // A default TextFont has no face, and drawing with it must be a harmless no-op. This part runs
    // even on machines without a built-in face, since the skip comes later.
    canvas->fillGlyphs(text, 2, TextFont{}, 5, 30, Transform());  // no face: nothing
    canvas->surface().flush();
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            inked += canvas->surface().row(y)[x] != 0;
    EXPECT_EQ(inked, 0);
    const TextFont font = selectFontFace("", false, false, 30);
    if (!font.face)
        GTEST_SKIP() << "no built-in face on this machine";
    canvas->fillGlyphs(text, 2, font, 5, 30, Transform());
    canvas->strokeGlyphs(text, 2, 1.f, font, 5, 30, Transform());
    canvas->surface().flush();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            inked += canvas->surface().row(y)[x] != 0;
    // The built-in face differs between machines, so the test asks for a clear amount of ink from
    // fill and stroke together, not an exact count. The counter isn't reset, as it was checked to
    // be 0 above.
    EXPECT_GT(inked, 100);
}
