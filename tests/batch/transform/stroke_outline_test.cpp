/*
 * Checks how strokes become filled outlines. A Fixture parses a small document into a paint model,
 * its Outline method returns path data for one shape, and Measure reduces that data to a bounding
 * box and a contour count that can be compared with hand-worked numbers. Refusals arrive as
 * std::runtime_error, which OutlineFailure turns into text. Further tests compare the replacement
 * markup written for a shape and the helpers for references and transforms.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "batch/transform/OutlineKernel.h"
#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/StrokeOutline.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/GeometryElements.h"

namespace {

// Returns an empty string when the call throws nothing, so a comparison with a message also proves
// that something was thrown. Exceptions not derived from std::runtime_error pass through to the
// test.
std::string OutlineFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// One model over a document whose shapes are the body.
struct Fixture {
    explicit Fixture(const std::string& body)
    {
        text = R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)x" + body + "</svg>";
        std::string message;
        bool parseFailure = false;
        // A constructor cannot use the fatal ASSERT macros, so a parse failure is recorded here
        // and construction goes on.
        EXPECT_TRUE(sw::ExtractPaintOperations(model, text, message, parseFailure, false)) << message;
    }
    // The cast is unchecked: entry i has to be a geometry element, in the order in which the
    // shapes are rendered.
    const wxlunasvg::Path* Path(std::size_t i) const
    {
        return &static_cast<const wxlunasvg::SVGGeometryElement*>(model.renderedGeometry.at(i))->path();
    }
    // Index i counts shapes, while records is reached through geometryIndices, so the same i gives
    // Path and Record the same shape.
    const swsvg::SourceElementRecord& Record(std::size_t i) const { return model.records[model.geometryIndices.at(i)]; }
    // The return value is the outline's path data, empty when the stroke paints nothing.
    std::string Outline(std::size_t i, double width) const { return sw::ReadStrokeStyle(Path(i), Record(i).node, width); }

    // Kept beside the model because ShapeToPathElement takes the source text together with a
    // record.
    std::string text;
    sw::PaintOperationModel model;
};

// The box of path data, and its subpath count.
struct Box {
    // The limits start inverted, so the first point replaces all four; data without points leaves
    // the minimum above the maximum.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    int contours = 0;
};
Box Measure(const std::string& data)
{
    swgfx::Path path;
    EXPECT_TRUE(swgfx::parsePathData(path, data)) << data;
    Box box;
    for (const swgfx::PathCommand c : path.commands())
        box.contours += c == swgfx::PathCommand::MoveTo;
    // The box spans the stored points and does not flatten curves, one reason for the looser
    // tolerance on round caps.
    for (const swgfx::Point& p : path.points()) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

TEST(StrokeOutline, RingsCapsAndPoints)
{
    const Fixture f(R"x(<path d="M10 10H30V30H10Z"/><path d="M10 10L10 10" stroke-linecap="round"/>)x"
                    R"x(<path d="M10 10L10 10"/><path d="M10 10L10 10" stroke-linecap="square"/>)x"
                    R"x(<g stroke-linecap="round"><path d="M0 50H20" stroke-linecap="inherit"/></g>)x");
    const Box ring = Measure(f.Outline(0, 2));
    // Width 2 reaches 1 to either side of the square from 10 to 30: one contour runs from 9 to 31
    // and the other from 11 to 29.
    EXPECT_EQ(ring.contours, 2);
    EXPECT_NEAR(ring.minX, 9, 1e-3);
    EXPECT_NEAR(ring.maxY, 31, 1e-3);

    // A zero-length line paints through its caps alone. Round and square caps of width 4 reach 2
    // around (10, 10), giving 8 to 12, and the default butt cap gives nothing.
    const Box dot = Measure(f.Outline(1, 4));
    EXPECT_EQ(dot.contours, 1);
    EXPECT_NEAR(dot.minX, 8, 0.05);
    EXPECT_NEAR(dot.maxX, 12, 0.05);
    EXPECT_NEAR(dot.minY, 8, 0.05);
    EXPECT_NEAR(dot.maxY, 12, 0.05);
    EXPECT_EQ(f.Outline(2, 4), "");
    const Box square = Measure(f.Outline(3, 4));
    EXPECT_FLOAT_EQ(square.minX, 8);
    EXPECT_FLOAT_EQ(square.maxY, 12);
    // An inherited round cap reaches past the line's ends.
    const Box capped = Measure(f.Outline(4, 2));
    // The line runs from 0 to 20 and half the width is 1; butt caps would stop at 0 and 20.
    EXPECT_NEAR(capped.minX, -1, 0.05);
    EXPECT_NEAR(capped.maxX, 21, 0.05);
}

TEST(StrokeOutline, Dashes)
{
    const Fixture f(R"x(<path d="M0 0H40" stroke-dasharray="5"/><path d="M0 0H40" stroke-dasharray="5 5"/>)x"
                    R"x(<path d="M0 0H40" stroke-dasharray="0 0"/><path d="M0 0H40"/>)x"
);
    // An odd dash list is repeated to make it even, so "5" equals "5 5". Over 40 units the dashes
    // start at 0, 10, 20 and 30.
    EXPECT_EQ(f.Outline(0, 1), f.Outline(1, 1));
    EXPECT_EQ(Measure(f.Outline(0, 1)).contours, 4);
    // A dash list that sums to zero draws a solid line.
    EXPECT_EQ(f.Outline(2, 1), f.Outline(3, 1));

    // Builds a list of count values: a 1 followed by count - 1 entries of 1000.
    const auto dashes = [](int count) {
        std::string list = "1";
        for (int i = 1; i < count; ++i)
            list += " 1000";
        return R"x(<path d="M0 0H1" stroke-dasharray=")x" + list + "\"/>";
    };
    const Fixture many(dashes(1024) + dashes(1025));
    // 1,024 values pass the list check and meet the work budget next.
    EXPECT_EQ(OutlineFailure([&] { many.Outline(0, 1); }),
              "Dash geometry exceeds the bounded outlining/flattening work budget.");
    // Both lists are separated by spaces, so the count alone, 1025 against 1024, leads to this
    // message.
    EXPECT_EQ(OutlineFailure([&] { many.Outline(1, 1); }),
              "Unsupported dash array; lengths require comma or whitespace separators.");
}

TEST(StrokeOutline, Budgets)
{
    // The 65 curves advance 3 units apiece and end at x = 195, so the coordinates stay small while
    // the segment count is large.
    std::string cubics = "M0 0";
    for (int i = 0; i < 65; ++i)
        cubics += " c1 1 2 1 3 0";
    const Fixture f("<path d=\"" + cubics + "\"/><path d=\"M0 0H1\"/>");
    EXPECT_EQ(OutlineFailure([&] { f.Outline(0, 1); }), "Stroke exceeds the bounded numeric/geometry range for safe outlining.");
    EXPECT_EQ(OutlineFailure([&] { f.Outline(1, 0.0000005); }),
              "Stroke exceeds the bounded numeric/geometry range for safe outlining.");
    // This also passes when nothing is thrown. With the check above it places the lower width
    // limit above 0.0000005 and no higher than 0.000001.
    EXPECT_NE(OutlineFailure([&] { f.Outline(1, 0.000001); }),
              "Stroke exceeds the bounded numeric/geometry range for safe outlining.");
    EXPECT_EQ(OutlineFailure([&] { sw::ReadStrokeStyle(nullptr, f.Record(1).node, 1); }),
              "An empty stroke has no outline geometry.");
}

TEST(StrokeOutline, ReplacementElements)
{
    const Fixture f(R"x(<rect id="r" transform="translate(1 2)" style="opacity:.5" x="1" y="2" width="10" height="10" fill="#00f" stroke="red"/>)x"
                    R"x(<line x1="0" y1="0" x2="5" y2="0" fill="blue" stroke="red"/>)x"
                    R"x(<circle cx="5" cy="5" r="2" fill="none" stroke="red" stroke-opacity="0.3"><title>c</title></circle>)x"
                    R"x(<rect width="3" height="3" style="stroke:red;opacity:.5;fill:none"/>)x");
    // The rect paints both fill and stroke, so a group holds one element for each. The id,
    // transform and style move to the group, where the half opacity applies once to the pair, and
    // the children carry opacity 1.
    EXPECT_EQ(sw::ShapeToPathElement(f.Record(0), f.text, "M0 0z", "red"),
              R"x(<g id="r" transform="translate(1 2)" style="opacity:.5" fill="#00f" stroke="red">)x"
              R"x(<rect x="1" y="2" width="10" height="10" fill="#00f" fill-rule="nonzero" fill-opacity="1" stroke="none" opacity="1"/>)x"
              R"x(<path d="M0 0z" fill="red" fill-opacity="1" fill-rule="nonzero" stroke="none" opacity="1"/></g>)x");
    // A line encloses no area, so its blue fill paints nothing and a single path is enough.
    EXPECT_EQ(sw::ShapeToPathElement(f.Record(1), f.text, "M0 0z", "red"),
              R"x(<path d="M0 0z" fill="red" fill-opacity="1" fill-rule="nonzero" stroke="none"/>)x");
    // The outline is now filled, so the stroke opacity of 0.3 has to reappear as fill-opacity. The
    // title child is kept.
    EXPECT_EQ(sw::ShapeToPathElement(f.Record(2), f.text, "M0 0z", "red"),
              R"x(<path stroke-opacity="0.3" d="M0 0z" fill="red" fill-opacity="0.3" fill-rule="nonzero" stroke="none">)x"
              R"x(<title>c</title></path>)x");
    // Style declarations override attributes: a remaining fill:none would hide the new red fill,
    // so fill and stroke leave the style and opacity stays.
    EXPECT_EQ(sw::ShapeToPathElement(f.Record(3), f.text, "M0 0z", "red"),
              R"x(<path style="opacity:.5;" d="M0 0z" fill="red" fill-opacity="1" fill-rule="nonzero" stroke="none"/>)x");
}

TEST(StrokeOutline, ReferencesAndTransforms)
{
    EXPECT_EQ(sw::UrlReferenceId("url('#a' more)"), "a");
    EXPECT_EQ(sw::UrlReferenceId("url(#grad)"), "grad");
    EXPECT_EQ(sw::UrlReferenceId("#a"), "");
    EXPECT_EQ(sw::UrlReferenceId("red"), "");

    double scale = 0;
    // The axes map to (0, 2) and (-2, 0), perpendicular and both of length 2; translation does not
    // matter. The mirrored case passes too, while unequal lengths and the shear are refused.
    EXPECT_TRUE(sw::UniformScaleOf(wxlunasvg::Transform(0, 2, -2, 0, 5, 5), scale));
    EXPECT_EQ(scale, 2);
    EXPECT_TRUE(sw::UniformScaleOf(wxlunasvg::Transform(-3, 0, 0, 3, 0, 0), scale));
    EXPECT_FALSE(sw::UniformScaleOf(wxlunasvg::Transform(2, 0, 0, 3, 0, 0), scale));
    EXPECT_FALSE(sw::UniformScaleOf(wxlunasvg::Transform(1, 0, 1, 1, 0, 0), scale));

    const Fixture f(R"x(<g transform="translate(10 0)"><g transform="scale(2)"><rect width="1" height="1"/></g></g>)x");
    const wxlunasvg::Transform m = sw::ElementRootTransform(f.model.renderedGeometry[0]);
    // The inner scale applies first and the outer translation second, so the offset stays 10; the
    // reverse order would give 20.
    EXPECT_EQ(m, wxlunasvg::Transform(2, 0, 0, 2, 10, 0));
}

}  // namespace
