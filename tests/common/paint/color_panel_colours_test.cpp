/*
 * Checks the colour arithmetic behind a colour panel: range limits, RGB to HSV and back, HSL to
 * RGB, and hex text. Fixed examples pin the edge cases, a data file supplies reference values, and
 * a near-exhaustive sweep confirms that 8-bit colours come back unchanged. The sweep derives HSL
 * saturation and lightness itself and takes the hue from RgbToHsv, since both models share it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "common/paint/ColorPanelColours.h"

using sw::ColorPanelRgb;

namespace {

TEST(ColorPanelColours, ClampAndHueNormalisation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        // Hue results lie in 0 up to but not including 360, so 720 gives 0. NaN and both
        // infinities give 0 from either function, which means positive infinity is not clamped to
        // 1.
        double in, clamped, hue;
    } cases[] = {
        {-30, 0, 330},      {720, 1, 0},       {nan, 0, 0},    {inf, 0, 0}, {-inf, 0, 0},
        {0.25, 0.25, 0.25}, {359.5, 1, 359.5}, {-1e-20, 0, 0},  // the remainder plus 360 rounds to 360 itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sw::Clamp01(c.in), c.clamped) << c.in;
        EXPECT_EQ(sw::NormalizeHue(c.in), c.hue) << c.in;
    }
}

TEST(ColorPanelColours, KnownConversions)
{
    const sw::ColorPanelHsv magenta = sw::RgbToHsv({255, 0, 255});
    EXPECT_DOUBLE_EQ(magenta.hue, 300);  // red wins the tie with blue
    EXPECT_DOUBLE_EQ(magenta.saturation, 1);
    const sw::ColorPanelHsv grey = sw::RgbToHsv({128, 128, 128});
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_DOUBLE_EQ(grey.value, 128 / 255.0);

    EXPECT_EQ(sw::HsvToRgb(0, 1, 1), (ColorPanelRgb{255, 0, 0}));
    EXPECT_EQ(sw::HsvToRgb(360, 1, 1), (ColorPanelRgb{255, 0, 0}));
    // Saturation above 1 counts as 1, otherwise the red and green channels would fall below zero.
    EXPECT_EQ(sw::HsvToRgb(240, 1.7, 1), (ColorPanelRgb{0, 0, 255}));
    EXPECT_EQ(sw::HslToRgb(120, 1, 0.5), (ColorPanelRgb{0, 255, 0}));
    EXPECT_EQ(sw::HslToRgb(200, 1, 1), (ColorPanelRgb{255, 255, 255}));
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(sw::HslToRgb(200, 0, 0.5), (ColorPanelRgb{128, 128, 128}));
    // Half a step goes up.
    EXPECT_EQ(sw::HsvToRgb(0, 0, 0.5 / 255), (ColorPanelRgb{1, 1, 1}));
}

TEST(ColorPanelColours, HexText)
{
    struct Case {
        const char* text;
        bool ok;
        ColorPanelRgb rgb;
    } cases[] = {
        {" #abc ", true, {170, 187, 204}},
        {"ABCDEF", true, {171, 205, 239}},
        {"\t#f0a\r\n", true, {255, 0, 170}},
        {"##abc", false, {}},
        {"#abcd", false, {}},
        {"#ggg", false, {}},
        {"", false, {}},
        {"#", false, {}},
        {"\v#abc", false, {}},
        {"#ab c", false, {}},
    };
    for (const Case& c : cases) {
        const auto parsed = sw::ParseHexRgb(c.text);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*parsed, c.rgb) << c.text;
        }
    }
    // Eight bytes hold the hash, six digits and the terminating null.
    char text[8];
    sw::FormatHexRgb({0xab, 0x0c, 0xff}, text);
    EXPECT_STREQ(text, "#AB0CFF");
}

// Hue, saturation, value and lightness agree with an independent
// implementation (Python's colorsys) over a grid of colours.
TEST(ColorPanelColours, AgreesWithAnIndependentImplementation)
{
    std::ifstream in(std::string(SW_SOURCE_DIR) + "/tests/common/paint/data/colour_models_sweep.txt");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        // Read as int because extracting into a std::uint8_t would take a single character instead
        // of a number.
        int r, g, b;
        double hue, saturation, value, lightness, hlsSaturation;
        // The columns put lightness before the HLS saturation, while HslToRgb takes saturation
        // first. The two saturations belong to different models and cannot be swapped.
        ASSERT_TRUE(fields >> r >> g >> b >> hue >> saturation >> value >> lightness >> hlsSaturation) << line;
        const ColorPanelRgb rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                static_cast<std::uint8_t>(b)};
        const sw::ColorPanelHsv hsv = sw::RgbToHsv(rgb);
        EXPECT_NEAR(hsv.hue, hue, 1e-7) << line;
        EXPECT_NEAR(hsv.saturation, saturation, 1e-9) << line;
        EXPECT_NEAR(hsv.value, value, 1e-9) << line;
        EXPECT_EQ(sw::HsvToRgb(hue, saturation, value), rgb) << line;
        EXPECT_EQ(sw::HslToRgb(hue, hlsSaturation, lightness), rgb) << line;
        ++rows;
    }
    // Without a minimum row count, a file holding nothing but comments would pass.
    EXPECT_GT(rows, 1000);
}

// Every 8-bit colour (red in steps of 3, to keep the run short) survives a
// trip through both models.
TEST(ColorPanelColours, EveryColourRoundTrips)
{
    int failures = 0;
    // 255 is a multiple of 3, so the steps still reach full red.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const ColorPanelRgb rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(b)};
                const sw::ColorPanelHsv hsv = sw::RgbToHsv(rgb);
                const double max = std::max({r, g, b}) / 255.0, min = std::min({r, g, b}) / 255.0;
                const double l = (max + min) / 2;
                // Greys have no spread between channels, and for black and white the divisor would
                // be zero as well, so they take saturation 0 directly. For (51,102,204) max is 0.8
                // and min 0.2, giving l = 0.5 and s = 0.6.
                const double s = max - min <= 2.220446049250313e-16 ? 0 : (max - min) / (1 - std::fabs(2 * l - 1));
                const bool same =
                    sw::HsvToRgb(hsv.hue, hsv.saturation, hsv.value) == rgb && sw::HslToRgb(hsv.hue, s, l) == rgb;
                // Mismatches are all counted, but just the first four are printed, so a broken
                // formula does not flood the log with millions of lines.
                if (!same && ++failures < 5)
                    ADD_FAILURE() << r << "," << g << "," << b;
            }
    EXPECT_EQ(failures, 0);
}

}  // namespace
