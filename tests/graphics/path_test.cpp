// Paths of the graphics layer: building, sharing, iteration, boxes,
// flattening and dashing.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Parsers.h"
#include "graphics/Path.h"

using namespace swgfx;

TEST(Path, ReferenceCountLivesInThePath)
{
    // A created path starts with one reference, which belongs to the caller and has to be given
    // back with `release`.
    Path* p = Path::create();
    EXPECT_EQ(p->refCount(), 1);
    p->retain();
    EXPECT_EQ(p->refCount(), 2);
    p->moveTo(1, 2);
    // The clone has the same commands but a count of its own, so the extra reference on `p` does
    // not carry over.
    Path* q = p->clone();
    EXPECT_EQ(q->refCount(), 1);
    EXPECT_EQ(q->commandCount(), 1);
    p->release();
    EXPECT_EQ(p->refCount(), 1);
    // Gives back the last reference; `p` must not be used after this.
    p->release();
    q->release();
    PathRef r = PathRef::make();
    // Copying the handle adds a reference to the same path instead of copying the path.
    PathRef r2 = r;
    EXPECT_EQ(r->refCount(), 2);
}

TEST(Path, CommandsPointsAndContours)
{
    Path p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.cubicTo(1, 2, 3, 4, 5, 6);
    p.close();
    p.lineTo(7, 7);  // implicit move to (0, 0)
    EXPECT_EQ(p.commandCount(), 6);
    EXPECT_EQ(p.pointCount(), 1 + 1 + 3 + 1 + 1 + 1);
    EXPECT_EQ(p.contourCount(), 2);
    PathIterator it(p);
    Point pts[3];
    const PathCommand expected[] = {PathCommand::MoveTo, PathCommand::LineTo, PathCommand::CubicTo,
                                    PathCommand::Close,  PathCommand::MoveTo, PathCommand::LineTo};
    int i = 0;
    for (; !it.done(); it.next(), ++i) {
        EXPECT_EQ(it.current(pts), expected[i]);
        if (expected[i] == PathCommand::Close) {
            EXPECT_EQ(pts[0].x, 0.f);  // the close carries its contour's start
            EXPECT_EQ(pts[0].y, 0.f);
        }
    }
    EXPECT_EQ(i, 6);
    // Keeping three commands leaves the move, line and cubic with 1 + 1 + 3 points; the second
    // contour goes with its move.
    p.truncate(3);
    EXPECT_EQ(p.commandCount(), 3);
    EXPECT_EQ(p.pointCount(), 5);
    EXPECT_EQ(p.contourCount(), 1);
}

TEST(Path, EmptyPathLineGetsAMoveToTheOrigin)
{
    Path p;
    p.lineTo(5, 5);
    EXPECT_EQ(p.commandCount(), 2);
    EXPECT_EQ(p.commands()[0], PathCommand::MoveTo);
    Path q;
    // Closing an empty path adds nothing, unlike a line, which first gets a move.
    q.close();
    EXPECT_TRUE(q.empty());
}

TEST(Path, Extents)
{
    Path p;
    EXPECT_EQ(p.extents().w, 0.f);
    p.moveTo(0, 0);
    p.cubicTo(0, 10, 10, 10, 10, 0);
    // The loose box takes in the control points, so its height is 10. The curve itself peaks at t
    // = 1/2, at 3/8 * 10 + 3/8 * 10 = 7.5.
    const Rect loose = p.extents(false);
    EXPECT_FLOAT_EQ(loose.h, 10.f);
    const Rect tight = p.extents(true);
    EXPECT_NEAR(tight.h, 7.5f, 1e-5);
    EXPECT_FLOAT_EQ(tight.w, 10.f);
}

TEST(Path, ExtendBoxByCubicIsTight)
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The function grows the box it is given, so the box starts as the curve's first point.
    extendBoxByCubic({0, 0}, {0, 10}, {10, 10}, {10, 0}, minX, minY, maxX, maxY);
    EXPECT_NEAR(maxY, 7.5f, 1e-5);
    EXPECT_FLOAT_EQ(maxX, 10.f);
    // A symmetric arch written with rounded numbers: its quadratic term is
    // a rounding residue, not zero, and the top of the arch still counts.
    minX = maxX = 1, minY = maxY = 23;
    extendBoxByCubic({1, 23}, {1, -6.33f}, {8.33f, -6.33f}, {8.33f, 23}, minX, minY, maxX, maxY);
    // At t = 1/2 the height is 23/4 - 6.33 * 3/4 = 1.0025.
    EXPECT_NEAR(minY, 1.0025f, 1e-3);
    EXPECT_FLOAT_EQ(maxY, 23.f);
}

TEST(Path, ShapesStartWhereSvgSays)
{
    Path e;
    e.addEllipse(10, 20, 5, 3);
    // The ellipse starts at its rightmost point, centre x plus the radius: 10 + 5 = 15.
    EXPECT_EQ(e.points()[0].x, 15.f);
    EXPECT_EQ(e.points()[0].y, 20.f);
    const Rect eb = e.extents(true);
    EXPECT_NEAR(eb.x, 5.f, 1e-4);
    EXPECT_NEAR(eb.y, 17.f, 1e-4);
    EXPECT_NEAR(eb.w, 10.f, 1e-4);
    EXPECT_NEAR(eb.h, 6.f, 1e-4);
    EXPECT_EQ(e.contourCount(), 1);

    Path r;
    r.addRoundRect(0, 0, 20, 10, 30, 2);  // rx clamped to 10
    // The outline starts on the top edge after the first corner, at x + rx. With rx held to half
    // the width, that is 10.
    EXPECT_EQ(r.points()[0].x, 10.f);
    EXPECT_EQ(r.points()[0].y, 0.f);
    const Rect rb = r.extents(true);
    EXPECT_NEAR(rb.w, 20.f, 1e-4);
    EXPECT_NEAR(rb.h, 10.f, 1e-4);

    Path plain;
    plain.addRoundRect(0, 0, 20, 10, 0, 0);
    // Zero radii give a plain rectangle with no corner curves: a move, three lines and a close.
    EXPECT_EQ(plain.commandCount(), 5);
}

TEST(Path, TransformAndAddPath)
{
    Path p;
    p.addRect(0, 0, 1, 1);
    p.transform(Matrix::makeScale(2, 3));
    const Rect b = p.extents();
    EXPECT_EQ(b.w, 2.f);
    EXPECT_EQ(b.h, 3.f);
    Path q;
    const Matrix m = Matrix::makeTranslate(10, 0);
    q.addPath(p, &m);
    EXPECT_EQ(q.extents().x, 10.f);
    // The source grows while it is being read, so the copy must stop at the original length and
    // cope with the storage moving.
    q.addPath(q);
    EXPECT_EQ(q.contourCount(), 2);
}

TEST(Path, FlattenAndLength)
{
    Path c;
    c.addCircle(0, 0, 10);
    // `cloneFlattened` returns a raw pointer with a reference for the caller; `adopt` takes that
    // reference over, so the handle releases it.
    PathRef flat = PathRef::adopt(c.cloneFlattened(0.01f));
    for (PathCommand cmd : flat->commands())
        EXPECT_NE(cmd, PathCommand::CubicTo);
    EXPECT_NEAR(flat->length(), 2 * 3.14159265f * 10, 0.05f);
    EXPECT_NEAR(c.length(), 2 * 3.14159265f * 10, 0.2f);
    // Points of the flattened outline should lie on the circle, so their distance from the centre
    // is compared with the radius.
    for (Point pt : flat->points())
        EXPECT_NEAR(std::hypot(pt.x, pt.y), 10.f, 0.02f);
}

TEST(Path, Dash)
{
    Path line;
    line.moveTo(0, 0);
    line.lineTo(10, 0);
    const float dashes[] = {3, 1};
    PathRef d = PathRef::adopt(line.cloneDashed(0, dashes, 2));
    ASSERT_TRUE(d);
    // [0,3] [4,7] [8,10]
    EXPECT_EQ(d->contourCount(), 3);
    EXPECT_NEAR(d->length(), 8.f, 1e-4);

    PathRef shifted = PathRef::adopt(line.cloneDashed(2, dashes, 2));
    // offset 2: [0,1] [2,5] [6,9]
    EXPECT_EQ(shifted->contourCount(), 3);
    EXPECT_NEAR(shifted->length(), 7.f, 1e-4);
    EXPECT_NEAR(shifted->points()[0].x, 0.f, 1e-5);
    EXPECT_NEAR(shifted->points()[1].x, 1.f, 1e-5);

    // A list with an odd count is repeated, so {2} means 2 on and 2 off.
    const float odd[] = {2};
    PathRef o = PathRef::adopt(line.cloneDashed(0, odd, 1));
    EXPECT_NEAR(o->length(), 6.f, 1e-4);  // [0,2] [4,6] [8,10]

    // Dashes of length zero are kept as contours of their own, so that round or square caps can
    // draw dots.
    const float dots[] = {0, 4};
    PathRef z = PathRef::adopt(line.cloneDashed(0, dots, 2));
    ASSERT_TRUE(z);
    EXPECT_EQ(z->contourCount(), 3);  // dots at 0, 4 and 8
    EXPECT_EQ(z->points()[0].x, 0.f);

    // A pattern with zero total length would not advance along the line, so null is returned;
    // negative, NaN and missing lengths are refused as well.
    const float zeros[] = {0, 0};
    EXPECT_FALSE(line.cloneDashed(0, zeros, 2));
    const float negative[] = {1, -1};
    EXPECT_FALSE(line.cloneDashed(0, negative, 2));
    const float nan[] = {NAN, 1};
    EXPECT_FALSE(line.cloneDashed(0, nan, 2));
    EXPECT_FALSE(line.cloneDashed(0, nullptr, 0));
    const float tiny[] = {1e-5f, 1e-5f};
    EXPECT_FALSE(line.cloneDashed(0, tiny, 2));  // a million dashes: refused
}

TEST(Path, DashRestartsForEverySubpath)
{
    Path p;
    ASSERT_TRUE(parsePathData(p, "M0 0 H10 M0 5 H10"));
    const float dashes[] = {4, 4};
    PathRef d = PathRef::adopt(p.cloneDashed(0, dashes, 2));
    // With the pattern restarted, both lines give [0,4] and [8,10]: two dashes and a length of 6
    // per line.
    EXPECT_EQ(d->contourCount(), 4);
    EXPECT_NEAR(d->length(), 12.f, 1e-4);
}

TEST(Path, IsFinite)
{
    Path p;
    p.moveTo(0, 0);
    EXPECT_TRUE(p.isFinite());
    // One NaN coordinate is enough to make the whole path count as not finite.
    p.lineTo(NAN, 1);
    EXPECT_FALSE(p.isFinite());
}

TEST(Matrix, ComposeInvertMap)
{
    Matrix m = Matrix::makeScale(2, 2);
    m.translate(10, 0);  // translation first, then scale
    const Point p = m.map(0, 0);
    EXPECT_EQ(p.x, 20.f);
    // `multiply` applies its first argument first: the origin moves to 10 and is then scaled to
    // 20, the same as `translate` on the scaled matrix above.
    const Matrix n = Matrix::multiply(Matrix::makeTranslate(10, 0), Matrix::makeScale(2, 2));
    EXPECT_EQ(n.e, 20.f);
    Matrix inv;
    ASSERT_TRUE(n.invert(inv));
    const Point back = inv.map(n.map(3, 4));
    EXPECT_NEAR(back.x, 3.f, 1e-5);
    EXPECT_NEAR(back.y, 4.f, 1e-5);
    EXPECT_FALSE(Matrix(0, 0, 0, 0, 0, 0).invert(inv));
    // The determinant is 1 * 4 - 2 * 2 = 0, so the matrix has no inverse although none of its four
    // factors is zero.
    EXPECT_FALSE(Matrix(1, 2, 2, 4, 0, 0).isInvertible());
    EXPECT_FALSE(Matrix(NAN, 0, 0, 1, 0, 0).isInvertible());
    // A quarter turn maps (x, y) to (-y, x), so the 10 x 5 box becomes 5 wide and 10 high with its
    // left edge at -5.
    const Rect r = Matrix::makeRotate(3.14159265f / 2).mapRect({0, 0, 10, 5});
    EXPECT_NEAR(r.x, -5.f, 1e-4);
    EXPECT_NEAR(r.w, 5.f, 1e-4);
    EXPECT_NEAR(r.h, 10.f, 1e-4);
}
