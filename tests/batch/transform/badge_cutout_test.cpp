/*
 * Checks how a badge's painted area is cut out of a base SVG, and what comes back when the cut
 * cannot be made. The first tests run ApplyBadgeCutout on whole documents: CutoutRun does the work
 * in its constructor, and the tests then read its state, diagnostics and output text. The later
 * ones call the geometry steps directly (filling a shape, budgets, transforms, path text, dashed
 * ellipses) and turn a thrown std::runtime_error into a string to compare. A cut that is refused
 * or has nothing to do must hand back the base text, so several tests compare output and base byte
 * for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "batch/transform/BadgeCutout.h"
#include "batch/transform/PaintOperationModel.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "svg/model/GeometryElements.h"

namespace {

using State = sw::IconExplorerBatchItemState;

// Base and overlay get the same 100 by 100 canvas, so a badge coordinate can be read directly as a
// root coordinate of the base: a badge edge at x 50 cuts at root x 50.
std::string CutoutSvg(const std::string& body)
{
    return R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)~" + body + "</svg>";
}

// Returns the refusal text, or an empty string when the call finishes normally, so comparing with
// "" asserts success. Only std::runtime_error is caught; an exception of another type leaves the
// helper and fails the test by itself.
std::string BadgeCutoutFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// One cutout, run to completion on construction. The members are initialised before the
// constructor body runs, so the output and the diagnostics are ready to be filled by the call.
struct CutoutRun {
    CutoutRun(const std::string& baseBody, const std::string& overlayBody, double clearance)
        : base(CutoutSvg(baseBody))
    {
        state = sw::ApplyBadgeCutout("base.svg", base, CutoutSvg(overlayBody), clearance, out, diagnostics);
    }

    // Streamed into the assertions, so that a wrong state shows the diagnostics that explain it.
    std::string Messages() const
    {
        std::string text;
        for (const auto& d : diagnostics)
            text += d.code + ": " + d.message + "\n";
        return text;
    }

    // The value of `name` on the first element of `out` whose id is `id`.
    std::string Attribute(const std::string& id, const std::string& name) const
    {
        // Works on the text, not on a parsed tree: from the id it walks back to the '<' that opens
        // the tag and forward to the next '>'. An attribute value holding a raw '>' would
        // therefore end the tag too early.
        const std::size_t at = out.find("id=\"" + id + "\"");
        // Both placeholders contain '<', which cannot stand unescaped in an XML attribute value,
        // so neither can be mistaken for a real one.
        if (at == std::string::npos)
            return "<no element>";
        const std::size_t start = out.rfind('<', at);
        const std::size_t end = out.find('>', at);
        const std::string tag = out.substr(start, end - start);
        // The leading space keeps a short name from matching the tail of a longer one: without it,
        // looking for d would stop at the d=" inside id=".
        const std::size_t found = tag.find(" " + name + "=\"");
        if (found == std::string::npos)
            return "<absent>";
        // Skips the space, the name, the equals sign and the opening quote; for d that is 1 + 3 =
        // 4 characters.
        const std::size_t value = found + name.size() + 3;
        return tag.substr(value, tag.find('"', value) - value);
    }

    // Kept beside the output so that a test can show nothing was rewritten.
    std::string base;
    std::string out;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    // Overwritten by the constructor with the state the run returns.
    State state = State::failed;
};

// Winding of a path's nonzero fill at a point, through the same kernel.
int WindingOf(const std::string& data, double x, double y)
{
    wxlunasvg::Path path;
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value. Text that does not parse is printed and the helper carries on.
    EXPECT_TRUE(path.parse(data.data(), data.size())) << data;
    wxXmlNode node(wxXML_ELEMENT_NODE, "path");
    livarot::Shape shape;
    // The shape goes in empty and comes back holding the path's fill, which WindingAt then reads.
    // The bare node has no attributes, so no fill rule is taken from a document.
    sw::IntersectCutout(path, &node, shape, 0);
    return shape.WindingAt(x, y);
}

wxlunasvg::Rect BoxOf(const std::string& data)
{
    wxlunasvg::Path path;
    EXPECT_TRUE(path.parse(data.data(), data.size())) << data;
    return path.boundingBox();
}

// The refused values lie just outside or far beyond both ends of the range, plus NaN. NaN needs
// its own case because it compares false with both bounds, so a check written as "below 0 or above
// the maximum" would let it through. Zero is a valid clearance and still cuts.
TEST(BadgeCutout, ClearanceOutsideItsRangeIsRefusedBeforeAnyWork)
{
    for (const double clearance : {-1.0, std::numeric_limits<double>::quiet_NaN(), 1000000.001,
                                   std::numeric_limits<double>::infinity()}) {
        CutoutRun run(R"~(<rect width="10" height="10"/>)~", R"~(<rect width="5" height="5"/>)~", clearance);
        EXPECT_EQ(run.state, State::unsupported) << clearance;
        EXPECT_EQ(run.out, run.base);
        ASSERT_EQ(run.diagnostics.size(), 1u);
        EXPECT_EQ(run.diagnostics[0].code, "overlay_cutout_unsupported");
        EXPECT_EQ(run.diagnostics[0].message, "Cutout clearance is outside the supported numeric range.");
        EXPECT_EQ(run.diagnostics[0].path, "base.svg");
        EXPECT_EQ(run.diagnostics[0].category, sw::IconExplorerBatchDiagnosticCategory::unsupported_svg);
    }
    CutoutRun zero(R"~(<rect width="10" height="10"/>)~", R"~(<rect width="5" height="5"/>)~", 0);
    EXPECT_EQ(zero.state, State::changed) << zero.Messages();
    // The largest clearance passes the check; the mask it grows is then
    // beyond the geometry range of one path.
    CutoutRun largest(R"~(<rect width="10" height="10"/>)~", R"~(<rect width="5" height="5"/>)~", 1000000);
    // A badge 5 units wide grown by 1,000,000 reaches x 1,000,005. The message is the one a path
    // coordinate of 1,000,001 draws in the element budget test, not the one for the clearance
    // itself.
    ASSERT_EQ(largest.diagnostics.size(), 1u);
    EXPECT_EQ(largest.diagnostics[0].message, "Cutout exceeds the bounded numeric/geometry range.");
}

// The badge starts at x 50 and a clearance of 5 moves the cut to x 45. It overhangs the base at
// the top, the bottom and the right, so what is left is a single piece from 0 to 45 at the full
// height of 100.
TEST(BadgeCutout, ClearanceGrowsTheGapAroundTheBadge)
{
    CutoutRun run(R"~(<rect id="r" width="100" height="100" fill="#123456"/>)~",
                  R"~(<rect x="50" y="-10" width="60" height="120"/>)~", 5);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    EXPECT_EQ(run.Attribute("r", "fill"), "#123456");
    EXPECT_EQ(run.Attribute("r", "fill-rule"), "nonzero");
    EXPECT_EQ(run.Attribute("r", "stroke"), "none");
    const wxlunasvg::Rect box = BoxOf(run.Attribute("r", "d"));
    EXPECT_NEAR(box.x, 0, 1e-3);
    EXPECT_NEAR(box.x + box.w, 45, 1e-2);
    EXPECT_NEAR(box.h, 100, 1e-3);
    // The cut result cannot be written as a rect any more, so the element itself has to change its
    // name to path.
    EXPECT_EQ(run.out.find("<rect"), std::string::npos);
}

// The rect covers root x 10 to 90 and root y 0 to 100. Its transform stays on the element, so the
// new path data must be in the rect's own units; root coordinates would be scaled and moved a
// second time.
TEST(BadgeCutout, CutIsMappedBackIntoTheElementsOwnCoordinates)
{
    CutoutRun run(R"~(<g transform="translate(10 0)"><rect id="r" transform="scale(2)" width="40" height="50"/></g>)~",
                  R"~(<rect x="50" y="-10" width="60" height="120"/>)~", 0);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    EXPECT_EQ(run.Attribute("r", "transform"), "scale(2)");
    const wxlunasvg::Rect box = BoxOf(run.Attribute("r", "d"));
    // Root x 50 is (50 - 10) / 2 = 20 in the rect's own units.
    EXPECT_NEAR(box.x, 0, 1e-3);
    EXPECT_NEAR(box.x + box.w, 20, 1e-2);
    EXPECT_NEAR(box.y + box.h, 50, 1e-2);
}

// The first rect spans 10 to 15, shifted by 1 to 11 to 16, which lies wholly under the badge. It
// keeps its id, class, transform and title as an empty group, so a reference to the id still finds
// an element, while the geometry attributes go.
TEST(BadgeCutout, CoveredShapeBecomesAnEmptyGroupKeepingItsIdentity)
{
    CutoutRun run(R"~(<rect id="gone" class="k" transform="translate(1 1)" x="10" y="10" width="5" height="5"><title>t</title></rect>)~"
                  R"~(<circle id="c" cx="80" cy="80" r="5"><title>round</title></circle>)~",
                  R"~(<rect x="0" y="0" width="50" height="50"/>)~", 0);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    EXPECT_NE(run.out.find(R"~(<g id="gone" class="k" transform="translate(1 1)"><title>t</title></g>)~"),
              std::string::npos)
        << run.out;
    // Far from the badge, still rewritten as a path with its child kept.
    EXPECT_NE(run.out.find(R"~(<path id="c" d=")~"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"~(stroke="none"><title>round</title></path>)~"), std::string::npos) << run.out;
    // The circle spans 75 to 85 and loses nothing, yet it is a path now, so its circle attributes
    // must not linger.
    EXPECT_EQ(run.Attribute("c", "cx"), "<absent>");
}

// Both squares run in the same direction, so reading the source data as nonzero would give winding
// 2 at (50,50) and fill the hole. The output declares nonzero, so its contours have to express the
// hole themselves. The point (95,95) lies under the badge.
TEST(BadgeCutout, EvenOddHoleSurvivesAsNonzeroGeometry)
{
    CutoutRun run(R"~(<path id="p" fill-rule="evenodd" d="M0,0H100V100H0Z M40,40H60V60H40Z"/>)~",
                  R"~(<rect x="90" y="90" width="20" height="20"/>)~", 0);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    EXPECT_EQ(run.Attribute("p", "fill-rule"), "nonzero");
    const std::string data = run.Attribute("p", "d");
    EXPECT_EQ(WindingOf(data, 50, 50), 0);
    EXPECT_NE(WindingOf(data, 20, 20), 0);
    EXPECT_EQ(WindingOf(data, 95, 95), 0);
}

// Each element overlaps the badge but paints nothing: a line has no interior to fill, and the
// others have no fill, an inherited fill opacity of 0, or no display.
TEST(BadgeCutout, UnpaintedLinesAndInvisibleFillsStayByteForByte)
{
    CutoutRun run(R"~(<line x1="0" y1="0" x2="100" y2="100" fill="red"/>)~"
                  R"~(<rect width="100" height="100" fill="none"/>)~"
                  R"~(<g fill-opacity="0"><rect width="100" height="100"/></g>)~"
                  R"~(<rect width="100" height="100" display="none"/>)~",
                  R"~(<rect width="50" height="50"/>)~", 2);
    EXPECT_EQ(run.state, State::unchanged) << run.Messages();
    EXPECT_EQ(run.out, run.base);
}

// The fill moves from the style to an attribute, and the stroke leaves the style because a style
// declaration would outrank the stroke="none" that the cut writes. Opacity is kept, and so is the
// stroke width, which has no effect without a stroke.
TEST(BadgeCutout, StyleKeepsOnlyWhatTheCutDoesNotRewrite)
{
    CutoutRun run(R"~(<rect id="r" style="fill:red;opacity:0.5;stroke:blue;stroke-width:0" width="100" height="100"/>)~",
                  R"~(<rect width="10" height="10"/>)~", 0);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    EXPECT_EQ(run.Attribute("r", "style"), "opacity:0.5;stroke-width:0;");
    EXPECT_EQ(run.Attribute("r", "fill"), "red");
}

// A bounding box gradient stretches with its shape. The badge cuts the first rect from 40 wide to
// 35, so the gradient is copied and tied to the old box: matrix(40 0 0 10 10 20) sends (0,0) to
// (10,20) and (1,1) to (50,30).
TEST(BadgeCutout, BoundingBoxGradientIsPinnedInOneDefsAfterTheRoot)
{
    CutoutRun run(R"~(<linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1"/></linearGradient>)~"
                  R"~(<rect id="r" x="10" y="20" width="40" height="10" fill="url(#g)"/>)~"
                  R"~(<linearGradient id="u" gradientUnits="userSpaceOnUse"><stop offset="0"/></linearGradient>)~"
                  R"~(<rect id="s" x="10" y="40" width="40" height="10" fill="url(#u)"/>)~",
                  R"~(<rect x="45" y="0" width="10" height="100"/>)~", 0);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    const std::string root = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)~";
    // The 6 is the length of "<defs>", so this holds only if the definitions directly follow the
    // root's opening tag.
    EXPECT_EQ(run.out.compare(0, root.size() + 6, root + "<defs>"), 0) << run.out;
    EXPECT_EQ(run.Attribute("r", "fill"), "url(#sw-cutout-gradient-1)");
    EXPECT_EQ(run.Attribute("sw-cutout-gradient-1", "gradientTransform"), "matrix(40 0 0 10 10 20)");
    EXPECT_EQ(run.Attribute("sw-cutout-gradient-1", "gradientUnits"), "userSpaceOnUse");
    // A user-space gradient already keeps its look, so it is named as before.
    EXPECT_EQ(run.Attribute("s", "fill"), "url(#u)");
    EXPECT_EQ(run.out.find("sw-cutout-gradient-2"), std::string::npos);
}

// The line's fill has no area, so the hole can come only from its stroke: 20 wide around x 50, it
// removes x 40 to 60. The points at 20 and 80 show that both sides remain.
TEST(BadgeCutout, BadgeOfStrokesAloneStillCuts)
{
    CutoutRun run(R"~(<rect id="r" width="100" height="100"/>)~",
                  R"~(<line x1="50" y1="-10" x2="50" y2="110" stroke="black" stroke-width="20"/>)~", 0);
    ASSERT_EQ(run.state, State::changed) << run.Messages();
    const std::string data = run.Attribute("r", "d");
    EXPECT_EQ(WindingOf(data, 50, 50), 0);
    EXPECT_NE(WindingOf(data, 20, 50), 0);
    EXPECT_NE(WindingOf(data, 80, 50), 0);
}

// No fill, full transparency and an empty document all leave nothing to cut with. Only the last
// diagnostic is compared, so others may come before it.
TEST(BadgeCutout, BadgeWithoutFilledGeometryIsRefused)
{
    for (const char* overlay : {R"~(<rect width="10" height="10" fill="none"/>)~",
                                R"~(<rect width="10" height="10" opacity="0"/>)~", ""}) {
        CutoutRun run(R"~(<rect width="100" height="100"/>)~", overlay, 0);
        EXPECT_EQ(run.state, State::unsupported) << overlay;
        EXPECT_EQ(run.out, run.base);
        ASSERT_FALSE(run.diagnostics.empty());
        EXPECT_EQ(run.diagnostics.back().message, "The overlay has no filled geometry for a badge cutout.");
    }
}

// The base's stroke names a paint server that does not exist. The refusal comes from outlining the
// strokes, and the cutout adds no second diagnostic of its own.
TEST(BadgeCutout, RefusedBaseReportsTheOutlineRunsOwnDiagnostic)
{
    CutoutRun run(R"~(<rect width="100" height="100" stroke="url(#nowhere)"/>)~", R"~(<rect width="10" height="10"/>)~", 0);
    EXPECT_EQ(run.state, State::unsupported);
    EXPECT_EQ(run.out, run.base);
    ASSERT_EQ(run.diagnostics.size(), 1u) << run.Messages();
    EXPECT_EQ(run.diagnostics[0].code, "outline_unsupported");
}

TEST(BadgeCutout, ElementPathBudgetsAreCheckedBeforeFlattening)
{
    // Gives the refusal for one path, or "" when it fits. Every call starts with a new, empty
    // shape, so one path cannot use up the budget of the next.
    const auto fill = [](const std::string& data) {
        wxlunasvg::Path path;
        EXPECT_TRUE(path.parse(data.data(), data.size()));
        wxXmlNode node(wxXML_ELEMENT_NODE, "path");
        livarot::Shape shape;
        return BadgeCutoutFailure([&] { sw::IntersectCutout(path, &node, shape, 0); });
    };
    std::string cubics = "M0,0";
    // 64 cubics are accepted and the 65th, added below, is refused.
    for (int i = 0; i < 64; ++i)
        cubics += "C1,1 2,1 3,0";
    EXPECT_EQ(fill(cubics + "Z"), "");
    EXPECT_EQ(fill(cubics + "C1,1 2,1 3,0Z"), "Cutout exceeds the bounded numeric/geometry range.");
    // A comb of teeth closed below them: 2,000 commands that do not cross.
    std::string lines = "M0,0";
    // One move, 1,997 teeth, the line to (1998,-5) and the close make 2,000 commands. The teeth
    // alternate between heights 2 and 1, and the way back stays at or below 0, so no crossing gets
    // in the way; one more line makes 2,001.
    for (int i = 1; i < 1998; ++i)
        lines += "L" + std::to_string(i) + "," + std::to_string(1 + i % 2);
    lines += "L1998,-5";
    EXPECT_EQ(fill(lines + "Z"), "");
    EXPECT_EQ(fill(lines + "L0,-5Z"), "Cutout exceeds the bounded numeric/geometry range.");
    // Only four commands here, so it is the coordinate that is refused.
    EXPECT_EQ(fill("M0,0L1000001,0L0,1Z"), "Cutout exceeds the bounded numeric/geometry range.");
}

TEST(BadgeCutout, SelfCrossingGraphsAreRefusedByTheirCrossings)
{
    // A star polygon of 1,001 points crosses itself about 250,000 times:
    // far more points than a fill shape may hold.
    std::string data;
    for (int i = 0; i < 1001; ++i) {
        // Each step turns by 500/1001 of a circle, just under half, so the chords pass close to
        // the centre and cross nearly all the others. 500 and 1001 share no factor, so each of the
        // 1,001 points is visited once.
        const double a = 2 * 3.141592653589793 * i * 500 / 1001;
        data += (i == 0 ? "M" : "L") + std::to_string(50 + 45 * std::cos(a)) + "," +
                std::to_string(50 + 45 * std::sin(a));
    }
    wxlunasvg::Path path;
    data += "Z";
    ASSERT_TRUE(path.parse(data.data(), data.size()));
    wxXmlNode node(wxXML_ELEMENT_NODE, "path");
    livarot::Shape shape;
    // With about a thousand lines the path stays within the command budget, hence the different
    // message: it is the work of intersecting that is refused.
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::IntersectCutout(path, &node, shape, 0); }),
              "Cutout exceeds the bounded intersection work budget.");
}

// 4,000 points are accepted and one more is refused. No edges are added, so the point count alone
// decides.
TEST(BadgeCutout, ShapeBudgetCountsPointsAndEdgesSeparately)
{
    livarot::Shape shape;
    for (int i = 0; i < 4000; ++i)
        shape.AppendPoint(i, 0);
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::CheckCutoutIntersectionBudget(shape); }), "");
    shape.AppendPoint(0, 1);
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::CheckCutoutIntersectionBudget(shape); }),
              "Cutout exceeds the bounded intersection work budget.");
}

// Scaling by 2 and moving by 5 sends (0,0) to (5,5) and (1,1) to (7,7), a box 2 wide. A null path
// stays null.
TEST(BadgeCutout, TransformingAPathRefusesNumbersBeyondFloats)
{
    wxlunasvg::Path path;
    const std::string data = "M0,0L1,1Z";
    ASSERT_TRUE(path.parse(data.data(), data.size()));
    const wxlunasvg::Path moved = sw::TransformCutoutPath(path, wxlunasvg::Transform(2, 0, 0, 2, 5, 5));
    const wxlunasvg::Rect box = moved.boundingBox();
    EXPECT_FLOAT_EQ(box.x, 5);
    EXPECT_FLOAT_EQ(box.w, 2);
    EXPECT_TRUE(sw::TransformCutoutPath(wxlunasvg::Path(), wxlunasvg::Transform()).isNull());
    // For the point (1,1) x becomes 3e38 + 3e38 = 6e38, above the float maximum of about 3.4e38,
    // while y stays at 3e38. One overflowing coordinate is enough to refuse the path.
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::TransformCutoutPath(path, wxlunasvg::Transform(3e38f, 0, 0, 3e38f, 3e38f, 0)); }),
              "Cutout transform is outside the finite numeric range.");
}

// The corners (10,20), (30,20) and (30,60) go back to (0,0), (10,0) and (10,10).
TEST(BadgeCutout, CutsGoBackThroughTheInverseOrAreRefused)
{
    wxlunasvg::Path path;
    const std::string data = "M10,20L30,20L30,60Z";
    ASSERT_TRUE(path.parse(data.data(), data.size()));
    const wxlunasvg::Path back =
        sw::InverseTransformCutoutPath(path, wxlunasvg::Transform(2, 0, 0, 4, 10, 20));  // (x-10)/2, (y-20)/4
    const wxlunasvg::Rect box = back.boundingBox();
    EXPECT_FLOAT_EQ(box.x, 0);
    EXPECT_FLOAT_EQ(box.y, 0);
    EXPECT_FLOAT_EQ(box.w, 10);
    EXPECT_FLOAT_EQ(box.h, 10);
    const std::string range = "Cutout transform is outside the finite numeric range.";
    // Singular: no inverse to carry the cut back with.
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::InverseTransformCutoutPath(path, wxlunasvg::Transform(1, 2, 2, 4, 0, 0)); }),
              range);
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::InverseTransformCutoutPath(path, wxlunasvg::Transform(0, 0, 0, 0, 0, 0)); }),
              range);
    // Invertible, but the mapped points leave single precision.
    EXPECT_EQ(
        BadgeCutoutFailure([&] { sw::InverseTransformCutoutPath(path, wxlunasvg::Transform(1e-37f, 0, 0, 1e-37f, 0, 0)); }),
        range);
}

// The comparison is exact, down to the space after the closing z. A path without commands gives an
// empty string, not a lone move.
TEST(BadgeCutout, PathTextRoundTripsThroughTheParser)
{
    livarot::Path path;
    path.MoveTo({0, 0});
    path.LineTo({10, 0.5});
    path.Close();
    EXPECT_EQ(sw::CutoutPathToSvg(path), "M 0 0 L 10 0.5 z ");
    EXPECT_EQ(sw::CutoutPathToSvg(livarot::Path()), "");
}

// Extracts a document holding one ellipse with centre (10,10) and radii 5 and 3, plus the given
// stroke attributes. The accessors return a reference and a pointer reached through the model, so
// this object must outlive their use.
struct DashedEllipse {
    explicit DashedEllipse(const std::string& attributes)
    {
        std::string message;
        bool parseFailure = false;
        EXPECT_TRUE(sw::ExtractPaintOperations(model, CutoutSvg(R"~(<ellipse cx="10" cy="10" rx="5" ry="3" )~" + attributes +
                                                          "/>"),
                                               message, parseFailure, false))
            << message;
    }
    // Goes through the first geometry index because records may hold other elements too. If
    // nothing was extracted, at() throws instead of reading past the end.
    const swsvg::SourceElementRecord& Record() const { return model.records[model.geometryIndices.at(0)]; }
    const wxlunasvg::SVGElement* Element() const { return model.renderedGeometry.at(0); }
    sw::PaintOperationModel model;
};

// A dash pattern is laid out from the start of the path, so the starting point decides where the
// gaps fall. SVG starts an ellipse at its rightmost point, here (10 + 5, 10), and goes round in
// four quarters.
TEST(BadgeCutout, DashedEllipseRestartsAtItsRightmostPoint)
{
    DashedEllipse dashed(R"~(stroke="red" stroke-dasharray="2 1")~");
    ASSERT_TRUE(sw::IsDashedStrokedEllipse(dashed.Record()));
    const wxlunasvg::Path path = sw::QualifyDashedEllipse(dashed.Record(), dashed.Element());
    wxlunasvg::PathIterator it(path);
    // Three points, as a cubic segment fills in two controls and an end point.
    wxlunasvg::Point p[3];
    ASSERT_EQ(it.currentSegment(p), wxlunasvg::SegmentKind::MoveTo);
    EXPECT_FLOAT_EQ(p[0].x, 15);
    EXPECT_FLOAT_EQ(p[0].y, 10);
    int cubics = 0;
    for (it.next(); !it.isDone(); it.next())
        cubics += it.currentSegment(p) == wxlunasvg::SegmentKind::CubicTo;
    EXPECT_EQ(cubics, 4);
    // The last quarter ends where the path began.
    const wxlunasvg::Rect box = path.boundingBox();
    EXPECT_NEAR(box.x, 5, 0.01);
    EXPECT_NEAR(box.w, 10, 0.01);

    // Each case lacks one condition: a width above zero, a real dash pattern, or a stroke. Such an
    // ellipse keeps the path it already has.
    for (const char* plain : {R"~(stroke="red" stroke-width="0" stroke-dasharray="2")~",
                              R"~(stroke="red" stroke-dasharray="none")~", R"~(stroke-dasharray="2")~"}) {
        DashedEllipse other(plain);
        EXPECT_FALSE(sw::IsDashedStrokedEllipse(other.Record())) << plain;
        const wxlunasvg::Path own = sw::QualifyDashedEllipse(other.Record(), other.Element());
        EXPECT_EQ(own.data(), static_cast<const wxlunasvg::SVGGeometryElement*>(other.Element())->path().data());
    }
    // The model refuses such a width on the way in; other callers hand over
    // records of their own.
    wxXmlNode node(wxXML_ELEMENT_NODE, "circle");
    node.AddAttribute("stroke", "red");
    node.AddAttribute("stroke-width", "wide");
    node.AddAttribute("stroke-dasharray", "2");
    // The record only points at the node, so the node has to stay alive for the call. A width that
    // is not a number throws instead of counting as an undashed stroke.
    swsvg::SourceElementRecord record;
    record.name = "circle";
    record.node = &node;
    EXPECT_EQ(BadgeCutoutFailure([&] { sw::IsDashedStrokedEllipse(record); }),
              "An SVG paint number cannot be represented safely.");
}

}  // namespace
