// Outline refitting: compact numbers, a square rebuilt from potrace's
// corners, arcs on a disc, the raw fallback, and the crossing test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/TestImages.h"
#include "trace/OutlineRefit.h"
#include "trace/TraceSteps.h"

namespace outline_refit_test {

TEST(OutlineRefit, CompactNumbers)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{12.5, "12.5"},     {3.0, "3"},     {0.125, "0.125"}, {1.23456, "1.235"}, {2.0004, "2"},
                 {-0.0004, "0"},     {-0.0006, "-0.001"}, {-12.25, "-12.25"}, {0.0005, "0"}, {0.0015, "0.002"},
                 {100000000, "100000000"}, {7.1, "7.1"}};
    for (const auto& c : cases) {
        std::string text;
        sw::AppendCompactNumber(text, c.value);
        EXPECT_EQ(text, c.text) << c.value;
    }
    std::string fixed;
    sw::AppendFixed3(fixed, 12.25);
    EXPECT_EQ(fixed, "12.250");
}

// A potrace curve of corner segments through `vertices` (potrace's y-up
// coordinates): each segment's vertex is a corner, its end the middle of
// the next side.
struct CornerCurve {
    std::vector<int> tags;
    std::vector<potrace_dpoint_t[3]> points;
    potrace_curve_t curve{};

    explicit CornerCurve(const std::vector<potrace_dpoint_t>& vertices)
        : tags(vertices.size(), POTRACE_CORNER), points(vertices.size())
    {
        const std::size_t n = vertices.size();
        for (std::size_t i = 0; i < n; ++i) {
            const potrace_dpoint_t& v = vertices[i];
            const potrace_dpoint_t& next = vertices[(i + 1) % n];
            points[i][0] = {0, 0};
            points[i][1] = v;
            points[i][2] = {(v.x + next.x) / 2, (v.y + next.y) / 2};
        }
        curve.n = static_cast<int>(n);
        curve.tag = tags.data();
        curve.c = points.data();
    }
};

TEST(OutlineRefit, RebuildsASquareFromPotraceCorners)
{
    CornerCurve square({{10, 10}, {10, 20}, {20, 20}, {20, 10}});
    std::string out;
    ASSERT_TRUE(sw::WriteRefittedCurve(square.curve, 30, 1, nullptr, out));
    EXPECT_EQ(out[0], 'M');
    EXPECT_EQ(trace_test::CountOf(out, "L"), 4) << out;
    EXPECT_EQ(trace_test::CountOf(out, "C"), 0) << out;
    EXPECT_EQ(out.back(), 'Z');
    const std::vector<double> numbers = trace_test::PathNumbers(out);
    for (const double v : numbers)
        EXPECT_TRUE(v == 10 || v == 20) << out;
}

TEST(OutlineRefit, WritesSmallOrThinOutlinesRaw)
{
    // 8 pixels round: shorter than 10, so potrace's own corners, scaled by
    // 1 / s with y flipped: (60, 0) at s 6 and H 600 is 10 100.
    CornerCurve small({{0, 0}, {0, 12}, {12, 12}, {12, 0}});
    small.points[3][2] = {60, 0};
    std::string out;
    ASSERT_TRUE(sw::WriteRefittedCurve(small.curve, 600, 6, nullptr, out));
    EXPECT_EQ(out.substr(0, 8), "M10 100L") << out;
    EXPECT_EQ(trace_test::CountOf(out, "L"), 4);

    CornerCurve thin({{0, 0}, {0, 0.5}, {40, 0.5}, {40, 0}});
    out.clear();
    ASSERT_TRUE(sw::WriteRefittedCurve(thin.curve, 10, 1, nullptr, out));
    EXPECT_EQ(out, "M20 10L0 10 0 9.75L0 9.5 20 9.5L40 9.5 40 9.75L40 10 20 10Z") << "thinner than its area rule";

    CornerCurve bad({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    bad.tags[1] = 7;
    EXPECT_FALSE(sw::WriteRefittedCurve(bad.curve, 10, 1, nullptr, out));
    CornerCurve huge({{0, 0}, {0, 2e8}, {10, 10}, {10, 0}});
    EXPECT_FALSE(sw::WriteRefittedCurve(huge.curve, 10, 1, nullptr, out));
    CornerCurve flat({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_FALSE(sw::WriteRefittedCurve(flat.curve, 0, 1, nullptr, out)) << "no bitmap height";
}

TEST(OutlineRefit, HalfCircleOnTheDiscIsTwoArcs)
{
    // A D shape: the upper half of a circle of radius 20 around (30, 30),
    // walked the way a disc's outline runs, closed by its diameter.
    const sw::TraceDisc disc{30, 30, 20};
    std::vector<sw::OutlinePoint> points;
    const double length = M_PI * 20 + 40;
    const int n = static_cast<int>(length / 0.4);
    for (int i = 0; i < n; ++i) {
        const double at = i * length / n;
        if (at < M_PI * 20) {
            const double angle = at / 20;  // from the right end over the top
            points.push_back({30 + 20 * std::cos(angle), 30 - 20 * std::sin(angle)});
        } else {
            points.push_back({10 + (at - M_PI * 20), 30});
        }
    }
    std::string out;
    ASSERT_TRUE(sw::WriteRefittedOutline(points, {}, &disc, out));
    EXPECT_EQ(trace_test::CountOf(out, "A"), 2) << out;
    EXPECT_NE(out.find("A20 20 0 0 0 "), std::string::npos) << out;
}

TEST(OutlineRefit, CrossingTest)
{
    using P = sw::OutlinePoint;
    EXPECT_TRUE(sw::IsSimplePolygon({P{0, 0}, P{10, 0}, P{10, 10}, P{0, 10}, P{0, 0}}));
    EXPECT_FALSE(sw::IsSimplePolygon({P{0, 0}, P{10, 10}, P{10, 0}, P{0, 10}, P{0, 0}})) << "a bow tie";
    EXPECT_FALSE(sw::IsSimplePolygon({P{0, 0}, P{10, 0}, P{5, 0}, P{5, 5}, P{0, 0}})) << "touching";
    EXPECT_FALSE(sw::IsSimplePolygon({P{0, 0}, P{1, 1}, P{0, 0}})) << "too few points";
}

}  // namespace outline_refit_test
