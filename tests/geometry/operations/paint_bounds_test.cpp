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

Measured Measure(const std::string& body)
{
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">" + body + "</svg>";
    const std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(text);
    EXPECT_TRUE(document) << body;
    Measured m;
    if (!document)
        return m;
    m.ok = sw::MeasurePaintedBounds(document->rootElement(), wxlunasvg::InheritedStyleState(), sw::GeometryTransform(),
                                    false, m.painted, m.geometry, sw::GeometryTransform(), 0, &m.message, &m.strokes);
    return m;
}

TEST(PaintedBounds, StrokeWidening)
{
    struct Case {
        const char* attributes;
        double reach;
    };
    const double sqrt2 = std::sqrt(2.0);
    const Case cases[] = {
        {"stroke-linejoin=\"round\"", 1},
        {"stroke-linejoin=\"round\" stroke-linecap=\"square\"", sqrt2},
        {"", 4},  // miter joins with the default limit of 4
        {"stroke-linejoin=\"bevel\" stroke-miterlimit=\"10\"", 1},
    };
    for (const Case& c : cases) {
        const Measured m = Measure(std::string("<rect x=\"4\" y=\"4\" width=\"10\" height=\"10\" fill=\"none\" "
                                               "stroke=\"red\" stroke-width=\"2\" ") +
                                   c.attributes + "/>");
        ASSERT_TRUE(m.ok) << c.attributes;
        EXPECT_NEAR(m.painted.minX, 4 - c.reach, 1e-6) << c.attributes;
        EXPECT_NEAR(m.painted.maxY, 14 + c.reach, 1e-6) << c.attributes;
        EXPECT_TRUE(m.strokes);
    }
}

TEST(PaintedBounds, WhatPaintsAndWhatDoesNot)
{
    struct Case {
        const char* body;
        bool painted;
    };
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
        ASSERT_TRUE(m.ok) << c.body;
        EXPECT_EQ(m.painted.valid, c.painted) << c.body;
    }
}

TEST(PaintedBounds, StrokeTransformsMustBeSimilarities)
{
    const Measured skewed = Measure("<g transform=\"scale(2 1)\"><path d=\"M1 1H5\" stroke=\"red\"/></g>");
    EXPECT_FALSE(skewed.ok);
    EXPECT_EQ(skewed.message,
              "Existing nonuniform, skewed or singular stroke transforms cannot be preserved on Editor import.");
    for (const char* transform : {"scale(2)", "rotate(30)"})
        EXPECT_TRUE(
            Measure(std::string("<g transform=\"") + transform + "\"><path d=\"M1 1H5\" stroke=\"red\"/></g>").ok)
            << transform;
    EXPECT_TRUE(Measure("<g transform=\"scale(2 1)\"><rect width=\"3\" height=\"3\"/></g>").ok);
}

TEST(PaintedBounds, GradientLengthsThatCannotBeReadThrow)
{
    const std::string body = "<linearGradient id=\"g\" x1=\"zz\"><stop stop-color=\"red\"/></linearGradient>"
                             "<rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>";
    EXPECT_THROW(Measure(body), std::runtime_error);
}

TEST(PathBounds, SegmentsAreasAndCurves)
{
    auto measure = [](const char* data, sw::PaintBounds& segments, sw::PaintBounds& area, bool& has,
                      const sw::GeometryTransform& m = sw::GeometryTransform()) {
        wxlunasvg::Path path;
        EXPECT_TRUE(path.parse(data, std::char_traits<char>::length(data)));
        return sw::MeasurePathBounds(&path, m, segments, area, has);
    };
    sw::PaintBounds segments, area;
    bool has = false;
    ASSERT_TRUE(measure("M1 1M5 5", segments, area, has));
    EXPECT_FALSE(segments.valid || area.valid || has);

    ASSERT_TRUE(measure("M0 0L10 0L0 10z", segments, area, has));
    EXPECT_TRUE(has);
    EXPECT_TRUE(area.valid);
    EXPECT_EQ(area.maxX, 10);

    sw::PaintBounds lineSegments, lineArea;
    ASSERT_TRUE(measure("M0 0L5 5L10 10", lineSegments, lineArea, has));
    EXPECT_TRUE(lineSegments.valid);
    EXPECT_FALSE(lineArea.valid);

    // The control points reach y = 10; the curve itself only 7.5.
    sw::PaintBounds curve, curveArea;
    ASSERT_TRUE(measure("M0 0C0 10 10 10 10 0", curve, curveArea, has));
    EXPECT_NEAR(curve.maxY, 7.5, 1e-6);

    sw::PaintBounds far, farArea;
    sw::GeometryTransform huge{3e38, 0, 0, 3e38, 0, 0};
    EXPECT_FALSE(measure("M0 0L10 10", far, farArea, has, huge));
    sw::GeometryTransform nan{std::numeric_limits<double>::quiet_NaN(), 0, 0, 1, 0, 0};
    EXPECT_FALSE(measure("M0 0L10 10", far, farArea, has, nan));
}

}  // namespace
