/*
 * Measures small drawings and compares the boxes with ones worked out by hand. Measure parses a
 * body with wxlunasvg, runs sw::MeasurePaintedBounds on the root element and gathers the results
 * in a Measured; the last test calls sw::MeasurePathBounds on bare path data instead. Two outcomes
 * must be kept apart throughout: a measurement that fails, and one that succeeds but finds nothing
 * painted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "geometry/operations/PaintBounds.h"
#include "svg/model/LayoutState.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

struct Measured {
    bool ok = false;
    sw::PaintBounds painted;
    sw::PaintBounds geometry;
    std::string message;
    bool strokes = false;
};

// The body is drawn on a 24 by 24 viewBox under default transforms, so the expected boxes are in
// the body's own units.
Measured Measure(const std::string& body)
{
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">" + body + "</svg>";
    const std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(document) << body;
    Measured m;
    // EXPECT_TRUE does not stop the function, so this return is what prevents a null dereference
    // below. The caller then sees ok still false.
    if (!document)
        return m;
    // Style and transforms start from their defaults, as for a root with nothing above it. The
    // message and the stroke flag are optional results passed by pointer.
    m.ok = sw::MeasurePaintedBounds(document->rootElement(), wxlunasvg::InheritedStyleState(), sw::GeometryTransform(),
                                    false, m.painted, m.geometry, sw::GeometryTransform(), 0, &m.message, &m.strokes);
    return m;
}

// A stroke widens the painted box as far as it reaches: a join only as far
// as its miter tip when within the limit (an axis-aligned right angle
// reaches half the width along each axis, a circle or ellipse has no
// corner), caps by their shape, and a dashed stroke with square caps, whose
// dash ends may fall anywhere, by the miter limit on every side.
TEST(PaintedBounds, StrokeWidening)
{
    struct Case {
        std::string body;
        double minX, minY, maxX, maxY;
    };
    // The text stops before the end of the tag, so each case can add attributes and close it. With
    // a width of 2 the stroke reaches 1 beyond the edges, which gives 3 to 15 from a rect of 4 to
    // 14.
    const std::string rect = "<rect x=\"4\" y=\"4\" width=\"10\" height=\"10\" fill=\"none\" stroke=\"red\" "
                             "stroke-width=\"2\" ";
    // The peak of 4,14 9,4 14,14 turns by 2 atan(1/2): its miter reaches
    // 1/sin(atan(1/2)) = sqrt(5) half widths above it.
    const double peak = 4 - std::sqrt(5.0);
    // A side runs along (1, 2) / sqrt(5), so its normal is (2, 1) / sqrt(5), about (0.894, 0.447).
    // The half width is 1, so the butt end at 4,14 reaches x = 4 - 0.894 and y = 14 + 0.447
    // without further scaling.
    const double nx = 2 / std::sqrt(5.0), ny = 1 / std::sqrt(5.0);  // the normal of the peak's sides
    const std::string peakLine =
        "<polyline points=\"4 14 9 4 14 14\" fill=\"none\" stroke=\"red\" stroke-width=\"2\" ";
    // Half the width gives y from 11 to 13 for every solid line case. Butt caps stop at x = 4 and
    // 20, while square and round caps add 1 at each end.
    const std::string line = "<line x1=\"4\" y1=\"12\" x2=\"20\" y2=\"12\" stroke=\"red\" stroke-width=\"2\" ";
    // The peak's miter ratio is sqrt(5), about 2.24: below the default limit of 4 it keeps its tip
    // at 4 - 2.24 = 1.76, and with a limit of 2 it is cut back to 4 - 0.447. The dashed line with
    // square caps grows by 4 * 1 on each side, from 4..20 to 0..24. The rotated path ends up
    // vertical at x = 18, from y = 6 to 18.
    const Case cases[] = {
        {rect + "/>", 3, 3, 15, 15},  // miter joins, the default limit of 4
        {rect + "stroke-linejoin=\"round\"/>", 3, 3, 15, 15},
        {rect + "stroke-linejoin=\"bevel\" stroke-miterlimit=\"10\"/>", 3, 3, 15, 15},
        {rect + "stroke-linecap=\"square\"/>", 3, 3, 15, 15},  // a closed shape has no caps
        {"<circle cx=\"12\" cy=\"12\" r=\"5\" fill=\"none\" stroke=\"red\" stroke-width=\"2\"/>", 6, 6, 18, 18},
        {"<ellipse cx=\"12\" cy=\"12\" rx=\"6\" ry=\"3\" fill=\"none\" stroke=\"red\" stroke-width=\"2\"/>", 5, 8,
         19, 16},
        {peakLine + "/>", 4 - nx, peak, 14 + nx, 14 + ny},
        {peakLine + "stroke-miterlimit=\"2\"/>", 4 - nx, 4 - ny, 14 + nx, 14 + ny},  // past the limit: a bevel
        {peakLine + "stroke-linejoin=\"round\"/>", 4 - nx, 3, 14 + nx, 14 + ny},
        {line + "/>", 4, 11, 20, 13},
        {line + "stroke-linecap=\"square\"/>", 3, 11, 21, 13},
        {line + "stroke-linecap=\"round\"/>", 3, 11, 21, 13},
        {line + "stroke-linecap=\"round\" stroke-dasharray=\"3 1\"/>", 3, 11, 21, 13},
        {line + "stroke-linecap=\"square\" stroke-dasharray=\"3 1\"/>", 0, 8, 24, 16},
        {"<path d=\"M6 6h12\" stroke=\"red\" stroke-width=\"2\" transform=\"rotate(90 12 12)\"/>", 17, 6, 19, 18},
    };
    for (const Case& c : cases) {
        const Measured m = Measure(c.body);
        // A failed measurement leaves no bounds worth comparing, so the test stops here rather
        // than report four misleading differences.
        ASSERT_TRUE(m.ok) << c.body;
        // Several expected edges contain sqrt(5), so they can be matched only within a tolerance.
        EXPECT_NEAR(m.painted.minX, c.minX, 1e-5) << c.body;
        EXPECT_NEAR(m.painted.minY, c.minY, 1e-5) << c.body;
        EXPECT_NEAR(m.painted.maxX, c.maxX, 1e-5) << c.body;
        EXPECT_NEAR(m.painted.maxY, c.maxY, 1e-5) << c.body;
        EXPECT_TRUE(m.strokes) << c.body;
    }
}

TEST(PaintedBounds, WhatPaintsAndWhatDoesNot)
{
    struct Case {
        const char* body;
        bool painted;
    };
    // A visible child undoes an inherited visibility="hidden", but it cannot undo display="none"
    // or a zero opacity on its group. Two gradient rows differ only in x2="0": that makes the
    // gradient vector zero long, so the transparent last stop fills everything, while the other
    // row still shows its red first stop.
    const Case cases[] = {
        {"<line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"5\" fill=\"red\"/>", false},
        {"<polygon points=\"0 0 5 0 0 5\" fill-opacity=\"0\"/>", false},
        {"<g opacity=\"0\"><rect width=\"4\" height=\"4\"/></g>", false},
        {"<g visibility=\"hidden\"><rect width=\"4\" height=\"4\" visibility=\"visible\"/></g>", true},
        {"<g display=\"none\"><rect width=\"4\" height=\"4\"/></g>", false},
        {"<polyline points=\"0 0 5 5 10 10\" fill=\"red\"/>", false},  // a straight line encloses nothing
        {"<linearGradient id=\"g\"><stop stop-color=\"red\" stop-opacity=\"0\"/></linearGradient>"
         "<rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>",
         false},
        {"<linearGradient id=\"g\"><stop stop-color=\"red\" stop-opacity=\"x\"/><stop stop-color=\"red\"/>"
         "</linearGradient><rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>",
         false},
        {"<linearGradient id=\"g\" x2=\"0\"><stop stop-color=\"red\"/><stop stop-color=\"red\" stop-opacity=\"0\"/>"
         "</linearGradient><rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>",
         false},  // degenerate: only the last stop counts
        {"<linearGradient id=\"g\"><stop stop-color=\"red\"/><stop stop-color=\"red\" stop-opacity=\"0\"/>"
         "</linearGradient><rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>",
         true},
        {"<defs><rect width=\"4\" height=\"4\"/></defs>", false},
        {"<rect width=\"4\" height=\"4\" fill=\"currentColor\" color=\"transparent\"/>", false},
    };
    for (const Case& c : cases) {
        const Measured m = Measure(c.body);
        // Nothing painted is a valid answer and not a failure, so ok must be true even in the rows
        // that expect false.
        ASSERT_TRUE(m.ok) << c.body;
        EXPECT_EQ(m.painted.valid, c.painted) << c.body;
    }
}

TEST(PaintedBounds, StrokeTransformsMustBeSimilarities)
{
    // Under scale(2 1) a vertical stroke becomes twice as wide and a horizontal one keeps its
    // width, so no single stroke width can describe the result.
    const Measured skewed = Measure("<g transform=\"scale(2 1)\"><path d=\"M1 1H5\" stroke=\"red\"/></g>");
    EXPECT_FALSE(skewed.ok);
    EXPECT_EQ(skewed.message,
              "Existing nonuniform, skewed or singular stroke transforms cannot be preserved on Editor import.");
    // A uniform scale and a rotation change the stroke equally in all directions, so one width
    // still describes it.
    for (const char* transform : {"scale(2)", "rotate(30)"})
        EXPECT_TRUE(
            Measure(std::string("<g transform=\"") + transform + "\"><path d=\"M1 1H5\" stroke=\"red\"/></g>").ok)
            << transform;
    // The same nonuniform scale is accepted for a shape that has only a fill, because the rule
    // concerns strokes.
    EXPECT_TRUE(Measure("<g transform=\"scale(2 1)\"><rect width=\"3\" height=\"3\"/></g>").ok);
}

TEST(PaintedBounds, GradientLengthsThatCannotBeReadThrow)
{
    const std::string body = "<linearGradient id=\"g\" x1=\"zz\"><stop stop-color=\"red\"/></linearGradient>"
                             "<rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>";
    // This failure arrives as an exception and not as ok == false with a message, so a caller of
    // the measurement has to be ready for both.
    EXPECT_THROW(Measure(body), std::runtime_error);
}

TEST(PathBounds, SegmentsAreasAndCurves)
{
    // Returns the success flag of MeasurePathBounds and passes the three results through by
    // reference. The transform defaults to one that leaves coordinates as they are.
    auto measure = [](const char* data, sw::PaintBounds& segments, sw::PaintBounds& area, bool& has,
                      const sw::GeometryTransform& m = sw::GeometryTransform()) {
        wxlunasvg::Path path;
        EXPECT_TRUE(path.parse(data, std::char_traits<char>::length(data)));
        return sw::MeasurePathBounds(&path, m, segments, area, has);
    };
    sw::PaintBounds segments, area;
    bool has = false;
    // Moves alone draw nothing. The call succeeds, but both boxes stay invalid and has stays
    // false.
    ASSERT_TRUE(measure("M1 1M5 5", segments, area, has));
    EXPECT_FALSE(segments.valid || area.valid || has);

    ASSERT_TRUE(measure("M0 0L10 0L0 10z", segments, area, has));
    EXPECT_TRUE(has);
    EXPECT_TRUE(area.valid);
    EXPECT_EQ(area.maxX, 10);

    // From here on each path gets its own pair of boxes, so a result left by an earlier path
    // cannot pass for a new one.
    sw::PaintBounds lineSegments, lineArea;
    // Three points on one line have an extent but enclose no area. That is why the filled straight
    // polyline in the table above paints nothing.
    ASSERT_TRUE(measure("M0 0L5 5L10 10", lineSegments, lineArea, has));
    EXPECT_TRUE(lineSegments.valid);
    EXPECT_FALSE(lineArea.valid);

    // The control points reach y = 10; the curve itself only 7.5.
    sw::PaintBounds curve, curveArea;
    // At t = 0.5 the two inner control points weigh 3/8 each, so y = 2 * 0.375 * 10 = 7.5.
    ASSERT_TRUE(measure("M0 0C0 10 10 10 10 0", curve, curveArea, has));
    EXPECT_NEAR(curve.maxY, 7.5, 1e-6);

    sw::PaintBounds far, farArea;
    // The factor itself fits in a float, but 10 * 3e38 = 3e39 does not, so the check must look at
    // the transformed coordinates.
    sw::GeometryTransform huge{3e38, 0, 0, 3e38, 0, 0};
    EXPECT_FALSE(measure("M0 0L10 10", far, farArea, has, huge));
    // Comparisons such as < and > are false for NaN, so a test for values that are too large would
    // not catch it by itself.
    sw::GeometryTransform nan{std::numeric_limits<double>::quiet_NaN(), 0, 0, 1, 0, 0};
    EXPECT_FALSE(measure("M0 0L10 10", far, farArea, has, nan));
}

}  // namespace
