// Pixels of the canvas and its guards against input that would put cairo
// into an error state.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

#include "graphics/Canvas.h"
#include "graphics/Parsers.h"
#include "graphics/Surface.h"

using namespace swgfx;

namespace {

// Drawing may still be pending in cairo, so the surface is flushed before its memory is read. The
// value is premultiplied, with alpha in the top byte, then red, green and blue.
std::uint32_t pixel(const Surface& s, int x, int y)
{
    s.flush();
    return s.row(y)[x];
}

int alphaOf(std::uint32_t p) { return int(p >> 24); }

// A cairo context keeps its first error, and later drawing calls then do nothing. One check after
// a run of calls therefore covers all of them.
bool healthy(const Canvas& c) { return cairo_status(c.native()) == CAIRO_STATUS_SUCCESS; }

}  // namespace

// Creation reports a refused size through a null surface, not an exception. A side at fault is
// enough: zero, negative or one over the limit. An accepted surface uses 4 bytes per pixel, so 3
// pixels give a stride of 12, and it starts fully transparent.
TEST(Surface, SizesRefused)
{
    EXPECT_FALSE(Surface::create(0, 10));
    EXPECT_FALSE(Surface::create(10, -1));
    EXPECT_FALSE(Surface::create(kMaxSurfaceSide + 1, 1));
    EXPECT_FALSE(Surface::create(1, kMaxSurfaceSide + 1));
    EXPECT_FALSE(Surface::create(32000, 32000));  // over the pixel cap
    const Surface s = Surface::create(3, 2);
    ASSERT_TRUE(s);
    EXPECT_EQ(s.width(), 3);
    EXPECT_EQ(s.height(), 2);
    EXPECT_EQ(s.stride(), 12);
    EXPECT_EQ(pixel(s, 2, 1), 0u);
}

// Copying a surface shares its pixels: clearing through b is seen through a. Moving hands the
// share on and leaves the source null.
TEST(Surface, SharingAndClear)
{
    Surface a = Surface::create(2, 2);
    Surface b = a;
    b.clear({1, 0, 0, 0.5f});
    // premultiplied: alpha 128, red 128
    EXPECT_EQ(pixel(a, 0, 0), 0x80800000u);
    Surface moved = std::move(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_FALSE(moved.isNull());
}

// The luminance goes into the alpha byte and the colour bytes become zero. The expected values fit
// weights of 2, 3 and 1 sixths for red, green and blue, cut down to whole numbers: 255 / 3 is 85,
// 255 / 2 gives 127 and 255 / 6 gives 42.
TEST(Surface, LuminanceMaskValues)
{
    Surface s = Surface::create(4, 1);
    // Direct writes to the pixels need both calls: flush before them, so that pending drawing
    // cannot land on top, and markDirty after them, so that cairo drops what it remembers of the
    // old content.
    s.flush();
    s.row(0)[0] = 0xFFFF0000u;  // red
    s.row(0)[1] = 0xFF00FF00u;  // green
    s.row(0)[2] = 0xFFFFFFFFu;  // white
    s.row(0)[3] = 0xFF0000FFu;  // blue
    s.markDirty();
    s.convertToLuminanceMask();
    EXPECT_EQ(pixel(s, 0, 0), 85u << 24);
    EXPECT_EQ(pixel(s, 1, 0), 127u << 24);
    EXPECT_EQ(pixel(s, 2, 0), 255u << 24);
    EXPECT_EQ(pixel(s, 3, 0), 42u << 24);
}

// Output bytes are red, green, blue and alpha, with the colour divided by alpha again: 64 * 255 /
// 128 is 127.5, cut to 127. A pixel with alpha 0 must come out as zeros, without a division by
// zero.
TEST(Surface, CopyToRgbaUnpremultiplies)
{
    Surface s = Surface::create(3, 1);
    s.flush();
    s.row(0)[0] = 0x80400000u;  // alpha 128, red 64 -> 127
    s.row(0)[1] = 0;
    s.row(0)[2] = 0xFF102030u;
    s.markDirty();
    std::uint8_t out[12];
    // 12 is the length of an output row: 3 pixels of 4 bytes.
    s.copyToRgba(out, 12);
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[3], 128);
    // The four bytes are joined with OR, so the result is zero only if each of them is.
    EXPECT_EQ(out[4] | out[5] | out[6] | out[7], 0);
    EXPECT_EQ(out[8], 0x10);
    EXPECT_EQ(out[9], 0x20);
    EXPECT_EQ(out[10], 0x30);
    EXPECT_EQ(out[11], 0xFF);
}

TEST(Canvas, FillsPixelAlignedRectExactly)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    c.setColor(0, 0, 1, 1);
    // The arguments are x, y, width and height, so the square covers pixels 2 to 5 and pixel 6 is
    // the first one outside.
    c.fillRect(2, 2, 4, 4);
    EXPECT_EQ(pixel(s, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(s, 5, 5), 0xFF0000FFu);
    EXPECT_EQ(pixel(s, 6, 6), 0u);
    EXPECT_EQ(pixel(s, 1, 1), 0u);
    EXPECT_TRUE(healthy(c));
}

TEST(Canvas, MatrixAppliesToTheFill)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    // The first four values scale and the last two shift, after the scaling: the corner (2, 2)
    // lands on 2 * 2 + 1 = 5.
    c.setMatrix(Matrix(2, 0, 0, 2, 1, 1));
    c.setColor(1, 0, 0, 1);
    c.fillRect(0, 0, 2, 2);  // device 1..5
    EXPECT_EQ(pixel(s, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(s, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(pixel(s, 5, 5), 0u);
}

TEST(Canvas, FillRules)
{
    Path p;
    // Both squares run the same way round, so the inner area is wound twice. Two is even, which
    // leaves a hole under the even-odd rule, but it is not zero, so the other rule fills it.
    ASSERT_TRUE(parsePathData(p, "M0 0H10V10H0Z M2 2H8V8H2Z"));
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    c.setColor(0, 1, 0, 1);
    c.setFillRule(FillRule::EvenOdd);
    c.fill(p);
    EXPECT_EQ(pixel(s, 5, 5), 0u);
    EXPECT_EQ(pixel(s, 0, 0), 0xFF00FF00u);
    c.setFillRule(FillRule::NonZero);
    c.fill(p);
    EXPECT_EQ(pixel(s, 5, 5), 0xFF00FF00u);
}

TEST(Canvas, StrokeWidthFollowsTheMatrix)
{
    Path p;
    p.moveTo(0, 5);
    p.lineTo(10, 5);
    Surface s = Surface::create(20, 20);
    Canvas c(s);
    c.setMatrix(Matrix::makeScale(2, 2));
    c.setColor(0, 0, 0, 1);
    c.setLineWidth(2);  // 4 device pixels: y 8..12
    c.stroke(p);
    // The line at y 5 lands on device y 10, and the edges of the stroke fall on whole pixels. That
    // is why the alpha must be exactly 255 or 0, with no partly covered row.
    EXPECT_EQ(alphaOf(pixel(s, 5, 8)), 255);
    EXPECT_EQ(alphaOf(pixel(s, 5, 11)), 255);
    EXPECT_EQ(alphaOf(pixel(s, 5, 12)), 0);
    EXPECT_EQ(alphaOf(pixel(s, 5, 7)), 0);
}

// The anti-aliased edge of a curve against its exact coverage (16 x 16
// samples per pixel): a circle of radius 10 at 24 px, the size of most icon
// strokes, filled and stroked 2 px wide, and the same at 16 px through the
// matrix. Curves flattened too coarsely move whole stretches of the edge.
TEST(Canvas, CurvedEdgesFollowTheExactCoverage)
{
    struct Case {
        const char* name;
        int size;
        bool stroke;
    };
    const Case cases[] = {{"stroke 24", 24, true}, {"fill 24", 24, false}, {"stroke 16", 16, true},
                          {"fill 48", 48, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The shape is defined on a 24 unit square, and the matrix alone brings it to the size of
        // the case.
        const float scale = float(k.size) / 24.f;
        Path circle;
        circle.addCircle(12, 12, 10);
        Surface s = Surface::create(k.size, k.size);
        Canvas c(s);
        c.setMatrix(Matrix::makeScale(scale, scale));
        c.setColor(0, 0, 0, 1);
        c.setLineWidth(2);
        if (k.stroke)
            c.stroke(circle);
        else
            c.fill(circle);
        const double centre = 12 * scale;
        // A stroke of width 2 on radius 10 covers the ring from 9 to 11, and a fill the disc from
        // 0 to 10. At 16 px the scale is 2/3, so the ring runs from 6 to about 7.33 device pixels.
        const double inner = (k.stroke ? 9 : 0) * scale;
        const double outer = (k.stroke ? 11 : 10) * scale;
        int worst = 0;
        for (int y = 0; y < k.size; ++y) {
            for (int x = 0; x < k.size; ++x) {
                int inside = 0;
                for (int i = 0; i < 16; ++i) {
                    for (int j = 0; j < 16; ++j) {
                        // Samples sit in the middle of their sixteenth of a pixel, hence the added
                        // 0.5.
                        const double d = std::hypot(x + (i + 0.5) / 16 - centre, y + (j + 0.5) / 16 - centre);
                        inside += d >= inner && d <= outer;
                    }
                }
                // Brings the 0 to 256 samples inside the shape to the 0 to 255 range of alpha.
                const int exact = int(std::lround(255.0 * inside / 256));
                worst = std::max(worst, std::abs(alphaOf(pixel(s, x, y)) - exact));
            }
        }
        // The limit is for the single worst pixel, not an average: 24 of 255 is a little under a
        // tenth of full coverage.
        EXPECT_LE(worst, 24);
    }
}

// A short, shallow arc (a piece of a dashed circle of radius 10, its middle
// 0.18 px off its chord) is stroked as the curve it is, not as its chord:
// against the exact coverage of the round-capped stroke.
TEST(Canvas, ShallowArcsStayCurved)
{
    // The ends are 3.8 apart at y 2.182, which puts the circle's centre at (12, 12): the square
    // root of 100 - 1.9 * 1.9 is 9.818, and 12 - 9.818 is 2.182.
    Path arc;
    ASSERT_TRUE(parsePathData(arc, "M10.1 2.182a10 10 0 0 1 3.8 0"));
    Surface s = Surface::create(24, 24);
    Canvas c(s);
    c.setColor(0, 0, 0, 1);
    c.setLineWidth(2);
    c.setLineCap(LineCap::Round);
    c.stroke(arc);
    // Points within 1 of the arc: of the circle inside the arc's angles,
    // else of its ends.
    const double half = std::asin(1.9 / 10);
    auto covered = [half](double x, double y) {
        const double dx = x - 12, dy = y - 12;
        // The angle is measured from straight up, with y growing downwards, so it is 0 at the
        // middle of the arc and has the same size at both ends.
        const double angle = std::atan2(dx, -dy);
        if (std::fabs(angle) <= half)
            return std::fabs(std::hypot(dx, dy) - 10) <= 1;
        return std::hypot(x - 10.1, y - 2.182) <= 1 || std::hypot(x - 13.9, y - 2.182) <= 1;
    };
    int worst = 0;
    // This window holds the whole stroke with its caps: x from 9.1 to 14.9 and y from 1 to about
    // 3.2.
    for (int y = 0; y < 6; ++y) {
        for (int x = 7; x < 17; ++x) {
            int inside = 0;
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j < 16; ++j)
                    inside += covered(x + (i + 0.5) / 16, y + (j + 0.5) / 16);
            worst = std::max(worst, std::abs(alphaOf(pixel(s, x, y)) - int(std::lround(255.0 * inside / 256))));
        }
    }
    EXPECT_LE(worst, 24);
}

TEST(Canvas, ClipAndSaveRestore)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    c.save();
    c.clipRect(0, 0, 5, 10);
    c.setColor(1, 1, 1, 1);
    c.paint();
    c.restore();
    EXPECT_EQ(pixel(s, 4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(s, 5, 0), 0u);
    // There is no saved state left here. Passing such a restore on to cairo would put the context
    // into an error state for good.
    c.restore();  // unbalanced: ignored
    EXPECT_TRUE(healthy(c));
    c.setColor(1, 0, 0, 1);
    // This pixel was outside the clip, so colouring it shows that the clip ended with the restore.
    c.fillRect(5, 0, 1, 1);
    EXPECT_EQ(pixel(s, 5, 0), 0xFFFF0000u);
}

TEST(Canvas, LinearGradientEndsAndPad)
{
    Surface s = Surface::create(100, 1);
    Canvas c(s);
    const GradientStop stops[] = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 1}};
    // Pixels 0 and 99 lie outside the 10 to 90 span, and Pad gives them the plain end colours.
    // Pixel 50 has its centre at 50.5, which is 40.5 / 80 or about 0.506 of the way, so red and
    // blue are both close to 128.
    c.setLinearGradient(10, 0, 90, 0, SpreadMethod::Pad, stops, 2);
    c.fillRect(0, 0, 100, 1);
    EXPECT_EQ(pixel(s, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(s, 99, 0), 0xFF0000FFu);
    const std::uint32_t mid = pixel(s, 50, 0);
    EXPECT_NEAR(int((mid >> 16) & 0xFF), 128, 3);
    EXPECT_NEAR(int(mid & 0xFF), 128, 3);
}

TEST(Canvas, GradientMatrixMapsGradientSpace)
{
    Surface s = Surface::create(100, 1);
    Canvas c(s);
    const GradientStop stops[] = {{0, 1, 0, 0, 1}, {1, 0, 0, 1, 1}};
    const Matrix bbox(100, 0, 0, 1, 0, 0);  // objectBoundingBox of a 100-wide box
    // The gradient runs from 0 to 1 in its own space, and the matrix stretches that to 100 pixels.
    // The centre of pixel 2 is then at 0.025, still nearly pure red.
    c.setLinearGradient(0, 0, 1, 0, SpreadMethod::Pad, stops, 2, &bbox);
    c.fillRect(0, 0, 100, 1);
    EXPECT_GT((pixel(s, 2, 0) >> 16) & 0xFF, 240u);
    EXPECT_GT(pixel(s, 97, 0) & 0xFF, 240u);
}

TEST(Canvas, RadialGradientCentreAndOutside)
{
    Surface s = Surface::create(21, 21);
    Canvas c(s);
    const GradientStop stops[] = {{0, 1, 1, 1, 1}, {1, 0, 0, 0, 1}};
    // 10.5 is the centre of the middle pixel, number 10 of 21. The corner pixel is about 14 away,
    // beyond the radius of 10, so it takes the last stop's colour.
    c.setRadialGradient(10.5f, 10.5f, 10, 10.5f, 10.5f, 0, SpreadMethod::Pad, stops, 2);
    c.fillRect(0, 0, 21, 21);
    EXPECT_GT((pixel(s, 10, 10) >> 16) & 0xFF, 240u);
    EXPECT_EQ(pixel(s, 0, 0), 0xFF000000u);
    // Focal point far outside: a cone (SVG 2), no error.
    c.setRadialGradient(10, 10, 5, 100, 100, 0, SpreadMethod::Reflect, stops, 2);
    c.fillRect(0, 0, 21, 21);
    EXPECT_TRUE(healthy(c));
}

TEST(Canvas, TextureTiledAndOpacity)
{
    Surface tile = Surface::create(2, 2);
    tile.flush();
    tile.row(0)[0] = 0xFFFF0000u;
    tile.row(0)[1] = 0xFF00FF00u;
    tile.row(1)[0] = 0xFF00FF00u;
    tile.row(1)[1] = 0xFFFF0000u;
    tile.markDirty();
    Surface s = Surface::create(4, 4);
    Canvas c(s);
    c.setTexture(tile, TextureType::Tiled, 1.f);
    c.fillRect(0, 0, 4, 4);
    // The 2 x 2 pattern repeats, so (2, 2) shows tile pixel (0, 0), red, and (3, 2) shows (1, 0),
    // green.
    EXPECT_EQ(pixel(s, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(s, 3, 2), 0xFF00FF00u);
    Surface t = Surface::create(4, 4);
    Canvas c2(t);
    c2.setTexture(tile, TextureType::Plain, 0.5f);
    c2.fillRect(0, 0, 4, 4);
    // Half of 255 is 127.5, which is rounded up here.
    EXPECT_EQ(alphaOf(pixel(t, 0, 0)), 128);
    EXPECT_EQ(pixel(t, 3, 3), 0u);  // plain: nothing outside the image
}

TEST(Canvas, DestinationInKeepsOnlyWhereTheSourceIs)
{
    Surface dst = Surface::create(10, 10);
    dst.clear({1, 0, 0, 1});
    Surface mask = Surface::create(5, 5);
    mask.clear({0, 0, 0, 1});
    Canvas c(dst);
    // This operator multiplies what is on the canvas by the source's alpha. The mask covers pixels
    // 2 to 6; elsewhere the source is transparent, so painting the whole canvas also erases what
    // lies outside the mask.
    c.setOperator(Operator::DstIn);
    const Matrix place = Matrix::makeTranslate(2, 2);
    c.setTexture(mask, TextureType::Plain, 1.f, &place);
    c.paint();
    EXPECT_EQ(pixel(dst, 0, 0), 0u);
    EXPECT_EQ(pixel(dst, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(pixel(dst, 7, 7), 0u);
}

// Feeds the canvas one kind of bad value after another. Because a cairo error stays, each health
// check answers for all the calls since the one before, and a failure at the end may come from any
// step of its block.
TEST(Canvas, InvalidInputNeverSpoilsTheContext)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    Path p;
    p.addRect(0, 0, 10, 10);
    c.setColor(1, 0, 0, 1);

    c.setMatrix(Matrix(0, 0, 0, 0, 0, 0));  // singular
    c.fill(p);
    c.stroke(p);
    c.paint();
    c.clip(p);
    EXPECT_TRUE(healthy(c));
    c.setMatrix(Matrix(NAN, 0, 0, 1, 0, 0));
    c.fill(p);
    EXPECT_TRUE(healthy(c));
    c.setMatrix(Matrix(INFINITY, 0, 0, 1, 0, 0));
    c.stroke(p);
    EXPECT_TRUE(healthy(c));
    c.resetMatrix();
    // Under the singular and non-finite matrices nothing was drawn, so the pixel is still as
    // created.
    EXPECT_EQ(pixel(s, 5, 5), 0u);

    Path bad;
    bad.moveTo(0, 0);
    bad.lineTo(NAN, 5);
    bad.lineTo(5, INFINITY);
    c.fill(bad);
    c.stroke(bad);
    EXPECT_TRUE(healthy(c));

    // Cairo takes a dash list that is all zeros, or has a negative entry, as an error of the
    // context. Such lists must be caught before they reach it.
    const float zeros[] = {0, 0, 0};
    c.setDash(0, zeros, 3);
    c.setLineWidth(1);
    c.stroke(p);
    EXPECT_TRUE(healthy(c));
    const float negative[] = {2, -1};
    c.setDash(0, negative, 2);
    c.stroke(p);
    c.setDash(NAN, nullptr, 0);
    c.setLineWidth(-1);
    c.stroke(p);
    c.setLineWidth(NAN);
    c.stroke(p);
    c.setLineWidth(1);
    c.setMiterLimit(-3);
    c.stroke(p);
    EXPECT_TRUE(healthy(c));

    c.setColor(NAN, 0, 0, 1);
    c.fill(p);
    // Three faults in one list: an offset that is not a number, an infinite colour, and an offset
    // of 0.2 following 0.5.
    const GradientStop stops[] = {{NAN, 1, 0, 0, 1}, {0.5f, INFINITY, 0, 0, 1}, {0.2f, 0, 0, 1, 1}};
    c.setLinearGradient(0, 0, 10, 0, SpreadMethod::Pad, stops, 3);
    c.fill(p);
    c.setLinearGradient(0, 0, NAN, 0, SpreadMethod::Pad, stops, 3);
    c.fill(p);
    // A cairo pattern cannot take a matrix without an inverse. It goes into an error state, which
    // spreads to the context once the pattern becomes its source.
    const Matrix singular(0, 0, 0, 0, 1, 1);
    c.setLinearGradient(0, 0, 10, 0, SpreadMethod::Pad, stops, 3, &singular);
    c.fill(p);
    // First a circle with no radius, then negative radii for both circles.
    c.setRadialGradient(5, 5, 0, 5, 5, 0, SpreadMethod::Pad, stops, 3);
    c.fill(p);
    c.setRadialGradient(5, 5, -1, 5, 5, -2, SpreadMethod::Pad, stops, 3);
    c.fill(p);
    c.setTexture(Surface(), TextureType::Plain, 1);
    c.fill(p);
    // The texture is the canvas's own surface, so source and target are the same pixels here.
    c.setTexture(s, TextureType::Plain, 1, &singular);
    c.fill(p);
    c.setOpacity(NAN);
    c.fill(p);
    c.setOpacity(1);
    c.clipRect(0, 0, NAN, 5);
    c.clipRect(0, 0, -1, 5);
    c.fill(p);
    EXPECT_TRUE(healthy(c));

    // The braces matter: with round brackets this line would declare a function. A canvas on a
    // null surface accepts these calls and stays null.
    Canvas nothing{Surface()};
    nothing.fill(p);
    nothing.save();
    nothing.restore();
    EXPECT_TRUE(nothing.isNull());
}

// Cairo keeps path coordinates in fixed point with a range of about 8.4 million either way, far
// below 1e30. The path, the line width and the matrix are each pushed past that in turn.
TEST(Canvas, HugeCoordinatesStayHealthy)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    Path p;
    p.moveTo(-1e30f, -1e30f);
    p.lineTo(1e30f, -1e30f);
    p.lineTo(1e30f, 1e30f);
    p.close();
    c.setColor(0, 0, 0, 1);
    c.fill(p);
    c.setLineWidth(1e30f);
    c.stroke(p);
    c.setMatrix(Matrix(1e30f, 0, 0, 1e30f, 0, 0));
    c.fill(p);
    // The opposite extreme: the determinant, 1e-60, is too small for a float and becomes zero
    // there, although no entry on the diagonal is zero.
    c.setMatrix(Matrix(1e-30f, 0, 0, 1e-30f, 0, 0));
    c.setLineWidth(1);
    c.fill(p);
    c.stroke(p);
    c.clip(p);
    EXPECT_TRUE(healthy(c));
}

TEST(Canvas, TinyDashesOnALongPathStayBounded)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    Path p;
    p.moveTo(-1e7f, 5);
    p.lineTo(1e7f, 5);
    const float dashes[] = {0.001f, 0.001f};
    // The path is 2e7 long and each dash or gap is 0.001, which gives 2e10 pieces. Drawing it
    // solid keeps the work bounded, and the pixel on the line is fully covered.
    c.setDash(0, dashes, 2);
    c.setLineWidth(2);
    c.setColor(0, 0, 0, 1);
    c.stroke(p);  // would be 2e10 dashes: drawn undashed instead
    EXPECT_EQ(pixel(s, 5, 5), 0xFF000000u);
    EXPECT_TRUE(healthy(c));
}

TEST(Canvas, ZeroLengthContoursWithSquareCapsDrawASquare)
{
    Path p;
    // The first contour has a line of no length, the second has no line at all. Square caps reach
    // half the width, 5, to each side of the first; butt caps add nothing, so the same path leaves
    // the second surface empty.
    ASSERT_TRUE(parsePathData(p, "M 20 20 L 20 20 M 5 5"));
    Surface s = Surface::create(40, 40);
    Canvas c(s);
    c.setColor(0, 0, 0, 1);
    c.setLineWidth(10);
    c.setLineCap(LineCap::Square);
    c.stroke(p);
    EXPECT_EQ(pixel(s, 16, 16), 0xFF000000u);  // square 15..25
    EXPECT_EQ(pixel(s, 24, 24), 0xFF000000u);
    EXPECT_EQ(pixel(s, 26, 20), 0u);
    EXPECT_EQ(pixel(s, 5, 5), 0u);  // a lone move draws nothing
    Surface b = Surface::create(40, 40);
    Canvas cb(b);
    cb.setColor(0, 0, 0, 1);
    cb.setLineWidth(10);
    cb.stroke(p);  // butt caps: nothing
    EXPECT_EQ(pixel(b, 20, 20), 0u);
}

TEST(Canvas, NearlyStraightCubicIsStrokedAsALine)
{
    // The first control point is a hair right of the start: the butt cap
    // must still be perpendicular to the (vertical) stroke.
    Path p;
    ASSERT_TRUE(parsePathData(p, "M 20 5 C 20.05 5 20 35 20 35"));
    Surface s = Surface::create(40, 40);
    Canvas c(s);
    c.setColor(0, 0, 0, 1);
    c.setLineWidth(10);
    c.stroke(p);
    // At its very start the curve heads along x, at a right angle to the stroke. A cap set by that
    // direction would miss the corners at x 15 to 25, so one pixel near each side is checked, and
    // one above the start for anything sticking out.
    EXPECT_EQ(alphaOf(pixel(s, 16, 5)), 255);
    EXPECT_EQ(alphaOf(pixel(s, 24, 5)), 255);
    EXPECT_EQ(alphaOf(pixel(s, 20, 3)), 0);
}

TEST(Canvas, AntialiasAndTextureSmoothingSwitches)
{
    Surface s = Surface::create(10, 10);
    Canvas c(s);
    c.setColor(0, 0, 0, 1);
    c.setAntialias(false);
    // The edges at 0.5 and 4.5 cut through the middle of pixels 0 and 4. With smoothing these
    // would be half covered; without it each pixel is fully on or off.
    c.fillRect(0.5f, 0.5f, 4, 4);
    for (int x = 0; x < 10; ++x) {
        const int a = alphaOf(pixel(s, x, 2));
        EXPECT_TRUE(a == 0 || a == 255) << x;
    }
    // The switch belongs to the saved state: turning it on between save and restore has no effect
    // afterwards.
    c.save();
    c.setAntialias(true);
    c.restore();
    EXPECT_FALSE(c.antialias());

    Surface tile = Surface::create(2, 1);
    tile.flush();
    tile.row(0)[0] = 0xFF000000u;
    tile.row(0)[1] = 0xFFFFFFFFu;
    tile.markDirty();
    Surface t = Surface::create(8, 1);
    Canvas ct(t);
    ct.setSmoothTextures(false);
    // Four times wider, the two tile pixels meet at x 4, so pixels 3 and 4 are the ones where a
    // blend would show.
    const Matrix scale = Matrix::makeScale(4, 1);
    ct.setTexture(tile, TextureType::Clamped, 1.f, &scale);
    ct.fillRect(0, 0, 8, 1);
    EXPECT_EQ(pixel(t, 3, 0), 0xFF000000u);  // nearest: no blend at the seam
    EXPECT_EQ(pixel(t, 4, 0), 0xFFFFFFFFu);
}

// Strokes over the work budget: refused under a budget scope; without one a
// round-joined stroke is drawn with bevel joins when that fits and left out
// otherwise, so that drawing stays bounded.
TEST(Canvas, StrokeWorkIsBounded)
{
    // Each pair goes along the diagonal and back, so the path turns by 180 degrees at every join,
    // the widest fan a round join can need.
    const auto backAndForth = [](int pairs) {
        Path p;
        p.moveTo(10, 10);
        for (int i = 0; i < pairs; ++i) {
            p.lineTo(50, 50);
            p.lineTo(10, 10);
        }
        return p;
    };
    const struct {
        int pairs;
        bool scoped;
        bool drawn;
        bool simplified;
    } cases[] = {
        {100, true, true, false},     // an ordinary stroke
        {40000, true, false, false},  // refused: the scope says so
        {16000, false, true, true},   // bevel joins fit
        {40000, false, false, true},  // even those do not: left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        Surface s = Surface::create(64, 64);
        Canvas canvas(s);
        canvas.setColor(0, 0, 0, 1);
        canvas.setLineWidth(20);
        canvas.setLineJoin(LineJoin::Round);
        // The counter keeps running across strokes, so each case compares it with its value before
        // the stroke.
        const unsigned long before = simplifiedStrokeCount();
        bool exceeded = false;
        {
            // The scope is in force while the object lives, so an optional creates it just for the
            // cases that want one. Its answer has to be read before the block ends.
            std::optional<StrokeBudgetScope> scope;
            if (c.scoped)
                scope.emplace();
            canvas.stroke(backAndForth(c.pairs));
            exceeded = scope && scope->exceeded();
        }
        // (30, 30) lies on the diagonal from (10, 10) to (50, 50), so it is coloured whenever the
        // stroke is drawn in either form.
        EXPECT_EQ(pixel(s, 30, 30) != 0u, c.drawn);
        // Without a scope there is nobody to tell, so a stroke left out shows up in the counter
        // instead.
        EXPECT_EQ(exceeded, c.scoped && !c.drawn);
        EXPECT_EQ(simplifiedStrokeCount() - before, c.simplified ? 1u : 0u);
        EXPECT_TRUE(healthy(canvas));
    }
    // On a window's thread while its view moves the limit is lower: round
    // joins turn into bevels sooner, but a stroke whose bevels fit the full
    // budget is still drawn, never left out.
    setUnscopedStrokeWork(kWindowStrokeWork);
    // 4000 pairs are simplified under this lower limit. 16000 are still drawn with bevels, and
    // 40000 are left out and counted, both as under the full limit.
    for (const auto& [pairs, drawn, simplified] : {std::tuple{40000, false, true}, std::tuple{16000, true, true},
                                                   std::tuple{4000, true, true}, std::tuple{100, true, false}}) {
        SCOPED_TRACE(pairs);
        Surface s = Surface::create(64, 64);
        Canvas canvas(s);
        canvas.setColor(0, 0, 0, 1);
        canvas.setLineWidth(20);
        canvas.setLineJoin(LineJoin::Round);
        const unsigned long before = simplifiedStrokeCount();
        canvas.stroke(backAndForth(pairs));
        EXPECT_EQ(pixel(s, 30, 30) != 0u, drawn);
        EXPECT_EQ(simplifiedStrokeCount() - before, simplified ? 1u : 0u);
    }
    // The limit outlives the canvases, so it is put back for the tests that run later in the same
    // process.
    setUnscopedStrokeWork(kMaxStrokeWork);
}

// The estimate follows what cairo does: a round join fans over the turn
// between its segments only, and segments wholly outside the clip make no
// edges. A gently winding path and a mostly clipped one are drawn under a
// budget scope where the same joins doubling back are refused.
TEST(Canvas, StrokeWorkFollowsTurnsAndClip)
{
    const int vertices = 120000;
    // Odd vertices lie 40 to the right of the start and even ones back on it. With turnY at 0 the
    // line folds exactly onto itself at each vertex.
    const auto zigzag = [&](float turnY, float x0, float y0) {
        Path p;
        p.moveTo(x0, y0);
        for (int i = 1; i <= vertices; ++i)
            p.lineTo(x0 + float(i % 2 ? 40 : 0), y0 + (i % 2 ? turnY : 0.f));
        return p;
    };
    const auto winding = [&]() {
        // Small turns: a polyline along a shallow arc, going round 32 times.
        Path p;
        p.moveTo(32 + 20, 32);
        for (int i = 1; i <= vertices; ++i) {
            // 32 rounds over 120000 vertices is a turn of 0.096 degrees at each one, so the fans
            // stay tiny although there are as many joins as in the zigzag.
            const double a = 2 * 3.14159265358979 * 32 * i / vertices;
            p.lineTo(float(32 + 20 * std::cos(a)), float(32 + 20 * std::sin(a)));
        }
        return p;
    };
    const struct {
        const char* name;
        Path path;
        bool drawn;
    } cases[] = {
        {"doubling back", zigzag(0.f, 10, 30), false},
        {"winding", winding(), true},
        {"doubling back outside the clip", zigzag(0.f, 60, 900), true},
    };
    // All three paths have the same number of segments, so a different outcome can come only from
    // the turns or from the clip. The last one lies at y 900, far below the 64 pixel surface even
    // with its half width of 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s = Surface::create(64, 64);
        Canvas canvas(s);
        canvas.setColor(0, 0, 0, 1);
        canvas.setLineWidth(20);
        canvas.setLineJoin(LineJoin::Round);
        // A new scope for each path, so that one refusal does not carry over to the next case.
        StrokeBudgetScope scope;
        canvas.stroke(c.path);
        EXPECT_EQ(scope.exceeded(), !c.drawn);
        EXPECT_TRUE(healthy(canvas));
    }
}
