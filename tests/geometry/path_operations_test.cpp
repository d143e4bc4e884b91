/*
 * Checks offsetting, simplifying, stroke outlining, dashing, graph building and tidying through
 * their results on small shapes whose answers can be worked out by hand. Path data that the
 * operations return is mostly parsed again and compared by its bounding box, so a test does not
 * depend on how the outline is split into segments. Exact strings are compared only where the
 * output form itself matters, as in tidying. The tests share no state and can run in any order.
 */
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using namespace sw;

namespace {

// Unreadable data records a failure but does not stop the test, so a box is still returned and
// compared.
swgfx::Rect Box(const std::string& data)
{
    swgfx::Path path;
    EXPECT_TRUE(swgfx::parsePathData(path, data)) << data;
    return path.extents(true);
}

// Counts capital M only, so it relies on the output using absolute moves; a relative m would be
// missed.
int Subpaths(const std::string& data) { return static_cast<int>(std::count(data.begin(), data.end(), 'M')); }

void ExpectBox(const std::string& data, float x, float y, float w, float h)
{
    const swgfx::Rect box = Box(data);
    EXPECT_NEAR(box.x, x, 0.02) << data;
    EXPECT_NEAR(box.y, y, 0.02) << data;
    EXPECT_NEAR(box.w, w, 0.02) << data;
    EXPECT_NEAR(box.h, h, 0.02) << data;
}

TEST(PathOperationsTest, RefusesUnreadablePathData)
{
    const std::string bad = "M0 0 L10";
    auto expectFailure = [](auto operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failed to convert SVG path data to Livarot Path.");
        }
    };
    expectFailure([&] { OffsetPathDataUtf8(bad, 1); });
    expectFailure([&] { SimplifyPathDataUtf8(bad, 1); });
    expectFailure([&] { OutlineStroke(bad, 1, "", "", ""); });
    expectFailure([&] { OutlineStrokeToPathData(bad, 1, "", "", "", "4 2", ""); });
}

TEST(PathOperationsTest, OffsetsAndSimplifies)
{
    const std::string square = "M0 0 L10 0 L10 10 L0 10 Z";
    const std::string grown = OffsetPathDataUtf8(square, 1);
    ExpectBox(grown, -1, -1, 12, 12);
    EXPECT_EQ(grown.find_first_of("mlhvcsqtaHVSQTA"), std::string::npos) << grown;  // absolute M, L, C, z only
    ExpectBox(OffsetPathDataUtf8(square, -2), 2, 2, 6, 6);
    EXPECT_EQ(OffsetPathDataUtf8("M0 0 L10 0", 1), "");  // no area to offset

    ExpectBox(SimplifyPathDataUtf8(square, 0.1f), 0, 0, 10, 10);
    // The curve peaks at t = 0.5, where y = 3/8 * 10 + 3/8 * 10 = 7.5, below its control points at
    // 10.
    ExpectBox(SimplifyPathDataUtf8("M0 0 C 0 10 10 10 10 0", 0), 0, 0, 10, 7.5);
}

TEST(PathOperationsTest, OutlinesStrokes)
{
    // Width 2 reaches 1 to each side of the line. An empty cap name adds nothing at the ends,
    // while square and round each add half the width.
    ExpectBox(OutlineStroke("M0 0 L10 0", 2, "", "", ""), 0, -1, 10, 2);
    ExpectBox(OutlineStroke("M0 0 L10 0", 2, "square", "", ""), -1, -1, 12, 2);
    ExpectBox(OutlineStroke("M0 0 L10 0", 2, "round", "", ""), -1, -1, 12, 2);

    const std::string dashed = OutlineStrokeToPathData("M0 0 L10 0", 2, "", "", "", "4 2", "");
    // Dashes cover 0-4 and 6-10, so the box still spans the whole line.
    EXPECT_EQ(Subpaths(dashed), 2) << dashed;
    ExpectBox(dashed, 0, -1, 10, 2);
    const std::string shifted = OutlineStrokeToPathData("M0 0 L10 0", 2, "", "", "", "4,2", " 4px");
    EXPECT_EQ(Subpaths(shifted), 2) << shifted;  // starts in the gap: dashes at 2-6 and 8-10
    for (const char* undashed : {"none", "", "0 0", "x"}) {
        EXPECT_EQ(OutlineStrokeToPathData("M0 0 L10 0", 2, "", "", "", undashed, ""),
                  OutlineStroke("M0 0 L10 0", 2, "", "", ""))
            << undashed;
    }
}

TEST(PathOperationsTest, BuildsPolygonGraphs)
{
    livarot::Path empty;
    // A path without commands gives no graph at all, whereas a lone move gives a graph with no
    // edges.
    EXPECT_EQ(ToShape(empty, 0.05f, 0, "", "", ""), nullptr);

    auto moveOnly = PathFromSvgData(std::string("M5 5"));
    ASSERT_TRUE(moveOnly);
    auto graph = ToShape(*moveOnly, 0.05f, 0, "", "", "");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->EdgeCount(), 0);

    auto square = PathFromSvgData(std::string("M0 0 L10 0 L10 10 L0 10 Z"));
    ASSERT_TRUE(square);
    auto filled = ToShape(*square, 0.05f, 0.001f, "", "", "");
    ASSERT_NE(filled, nullptr);
    EXPECT_NE(filled->WindingAt(5, 5), 0);
    auto stroked = ToShape(*square, 0.05f, 2, "BUTT", "Round", "");
    ASSERT_NE(stroked, nullptr);
    EXPECT_EQ(stroked->WindingAt(5, 5), 0);  // the stroke's area has a hole
    // The stroke along x = 0 covers -1 to 1, so 0.5 lies within it.
    EXPECT_NE(stroked->WindingAt(0.5, 5), 0);
}

TEST(PathOperationsTest, TidiesPathData)
{
    struct Case {
        const char* data;
        float tolerance;
        const char* expected;
    };
    // Points on a straight run go, a curve flatter than the tolerance becomes a line, and a last
    // line back to the start is left to z.
    const Case cases[] = {
        {"", 0.0001f, ""},
        {"M0 0 L5 0 L10 0", 0.0001f, "M0,0L10,0"},
        {"M0 0 L1 1 m1 1 L3 3", 0.0001f, "M0,0L1,1M2,2L3,3"},
        {"M0 0 C 3 0.00001 7 0 10 0 Z", 0.0001f, "M0,0L10,0z"},
        {"M0 0 L10 0 L10 10 L0 0 Z", 0.0001f, "M0,0L10,0L10,10z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TidyPathData(c.data, c.tolerance), c.expected) << c.data;
}

}  // namespace
