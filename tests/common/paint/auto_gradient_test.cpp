/*
 * Checks that BuildAutoGradient turns one base colour into a three-stop gradient, linear or
 * radial, with a lighter start and a darker end. Expected channels are literal numbers, so a
 * change in rounding shows up at once.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "common/paint/AutoGradient.h"

using namespace sw;

namespace {

std::tuple<int, int, int> AutoStopRgb(const GradientData& gradient, std::size_t index)
{
    const sw::Colour& c = gradient.stops.at(index).colour;
    return {c.Red(), c.Green(), c.Blue()};
}

TEST(AutoGradient, StopsAreLightBaseAndDarkVariants)
{
    struct Case {
        sw::Colour base;
        int force;
        std::tuple<int, int, int> light, middle, dark;
    };
    // The figures fit a shift of force points in HSL lightness. For (51,102,204), lightness 0.5
    // and saturation 0.6 become lightness 0.65 at force 15, whose extremes are 0.86 and 0.44, or
    // 219 and 112. Black cannot get darker nor white lighter, so those stops repeat the base.
    const Case cases[] = {
        {sw::Colour(0x33, 0x66, 0xCC), 15, {112, 148, 219}, {51, 102, 204}, {36, 71, 143}},
        {sw::Colour(255, 0, 0), 15, {255, 77, 77}, {255, 0, 0}, {179, 0, 0}},
        {sw::Colour(0, 0, 0), 20, {51, 51, 51}, {0, 0, 0}, {0, 0, 0}},
        {sw::Colour(255, 255, 255), 20, {255, 255, 255}, {255, 255, 255}, {204, 204, 204}},
        // Force outside 1..50 is clamped.
        {sw::Colour(0, 0, 0), 0, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}},
        {sw::Colour(0, 0, 0), -5, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}},
        {sw::Colour(0, 0, 0), 80, {128, 128, 128}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const GradientData g = sw::BuildAutoGradient(c.base, 0, 90, c.force);
        ASSERT_EQ(g.stops.size(), 3u);
        EXPECT_EQ(g.stops[0].offset, 0.0);
        EXPECT_EQ(g.stops[1].offset, 0.5);
        EXPECT_EQ(g.stops[2].offset, 1.0);
        EXPECT_EQ(AutoStopRgb(g, 0), c.light) << c.force;
        EXPECT_EQ(AutoStopRgb(g, 1), c.middle) << c.force;
        EXPECT_EQ(AutoStopRgb(g, 2), c.dark) << c.force;
        EXPECT_TRUE(g.id.empty());
    }
}

TEST(AutoGradient, TranslucentBaseGivesOpaqueStopsWithItsOpacity)
{
    const GradientData g = sw::BuildAutoGradient(sw::Colour(10, 200, 30, 128), 0, 0, 15);
    for (const GradientStop& stop : g.stops) {
        // The alpha moves out of the colour and into the stop opacity, so it is not applied twice.
        EXPECT_DOUBLE_EQ(stop.opacity, 128.0 / 255.0);
        EXPECT_EQ(stop.colour.Alpha(), 255);
    }
}

TEST(AutoGradient, AngleIsReducedAndRadialCentreFollowsIt)
{
    EXPECT_EQ(sw::BuildAutoGradient(sw::Colour(1, 2, 3), 0, -90, 15).angle, 270);
    // 725 less two full turns is 5.
    EXPECT_EQ(sw::BuildAutoGradient(sw::Colour(1, 2, 3), 0, 725, 15).angle, 5);
    const GradientData linear = sw::BuildAutoGradient(sw::Colour(1, 2, 3), 0, 0, 15);
    EXPECT_EQ(linear.kind, 0);
    EXPECT_EQ(linear.r, sw::GradientData().r);

    const GradientData at0 = sw::BuildAutoGradient(sw::Colour(1, 2, 3), 1, 0, 15);
    EXPECT_EQ(at0.kind, 1);
    // The radial centre sits 18 points from the middle, against the direction of the angle: 50 -
    // 18 = 32 on x at 0 degrees and on y at 90.
    EXPECT_NEAR(at0.cx, 32, 1e-9);
    EXPECT_NEAR(at0.cy, 50, 1e-9);
    EXPECT_EQ(at0.r, 75);
    const GradientData at90 = sw::BuildAutoGradient(sw::Colour(1, 2, 3), 1, 90, 15);
    EXPECT_NEAR(at90.cx, 50, 1e-9);
    EXPECT_NEAR(at90.cy, 32, 1e-9);
}

}  // namespace
