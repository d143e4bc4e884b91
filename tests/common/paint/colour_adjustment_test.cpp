/*
 * Checks the numbered icon colour modes: which parameters each accepts, how it rewrites a colour
 * given as text, and the channel arithmetic beneath. CheckIconColorMode judges mode, numbers and
 * palette together, and TransformColorText applies a mode to one colour string. Text that names no
 * paintable colour comes back as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/paint/ColourAdjustment.h"

namespace {

using sw::Colour;

TEST(ColourAdjustment, ModeChecks)
{
    struct Case {
        int mode;
        double first, second;
        bool withPalette, valid, neutral;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Mode 5 refuses 101 and NaN, mode 7 needs its first number below its second, and mode 8 needs
    // a palette. Neutral marks settings that change no colour, such as 0 and 255 for mode 7.
    const Case cases[] = {
        {0, 0, 0, false, true, false},      {0, 1, 0, false, false, false},     {4, 0, 0, false, true, false},
        {5, 0, 0, false, true, true},       {5, 101, 0, false, false, false},   {5, nan, 0, false, false, false},
        {6, 0, 0, false, true, true},       {6, -180, 100, false, true, false}, {7, 0, 255, false, true, true},
        {7, 100, 100, false, false, false}, {7, 200, 100, false, false, false}, {8, 0, 0, false, false, false},
        {8, 0, 0, true, true, false},       {9, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<Colour> palette =
            c.withPalette ? std::vector<Colour>{Colour(1, 2, 3)} : std::vector<Colour>{};
        const sw::IconColorModeCheck check = sw::CheckIconColorMode(c.mode, c.first, c.second, palette);
        EXPECT_EQ(check.valid, c.valid) << c.mode << " " << c.first << " " << c.second;
        // The neutral flag has no expected value when the settings are invalid.
        if (c.valid) {
            EXPECT_EQ(check.neutral, c.neutral) << c.mode;
        }
    }
}

TEST(ColourAdjustment, TransformColorTextPerMode)
{
    const std::vector<Colour> palette{Colour(0, 0, 255), Colour(200, 0, 0, 128)};
    struct Case {
        const char* text;
        int mode;
        double first, second;
        const char* expected;
    };
    // Results are upper-case hex, with two alpha digits added when the colour is not opaque: 0.5
    // becomes 80. Mode 4 inverts the channels but keeps alpha, so (1,2,3) gives FEFDFC. Mode 8
    // picks the closest palette entry and takes its alpha too, so #0000FE80 becomes the opaque
    // #0000FF.
    const Case cases[] = {
        {"#f00", 4, 0, 0, "#00FFFF"},
        {"#FF000080", 4, 0, 0, "#00FFFF80"},
        {"red", 4, 0, 0, "#00FFFF"},
        {"Red", 4, 0, 0, "#00FFFF"},
        {" red ", 1, 0, 0, "#363636"},
        {"rgb(1,2,3)", 4, 0, 0, "#FEFDFC"},
        {"RGB(100%, 0%, 0%)", 3, 0, 0, "#363636"},
        {"rgba(255,0,0,0.5)", 4, 0, 0, "#00FFFF80"},
        {"rgba(255,0,0,1)", 4, 0, 0, "#00FFFF"},
        {"transparent", 4, 0, 0, "transparent"},
        {"rgba(0,0,0,0)", 4, 0, 0, "rgba(0,0,0,0)"},
        {"none", 4, 0, 0, "none"},
        {"currentColor", 4, 0, 0, "currentColor"},
        {"url(#g)", 4, 0, 0, "url(#g)"},
        {"nonsense", 4, 0, 0, "nonsense"},
        {"#abc", 7, 0, 255, "#AABBCC"},
        {"#323232", 0, 0, 0, "#000000"},
        {"#E6E6E6", 0, 0, 0, "#FFFFFF"},
        {"#8C8C8C", 0, 0, 0, "#808080"},
        {"#F00", 1, 0, 0, "#363636"},
        {"#F00", 3, 0, 0, "#363636"},
        {"#000000", 2, 0, 0, "#FFFFFF"},
        {"#808080", 5, 100, 0, "#FFFFFF"},
        {"#FF0000", 6, 120, 0, "#00FF00"},
        {"red", 8, 0, 0, "#C8000080"},
        {"rgb(0,0,250)", 8, 0, 0, "#0000FF"},
        {"#0000FE80", 8, 0, 0, "#0000FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw::TransformColorText(c.text, c.mode, c.first, c.second, palette), c.expected)
            << c.text << " mode " << c.mode;
    // An empty palette makes mode 8 invalid, so the text is returned as written and not even
    // normalised to hex.
    EXPECT_EQ(sw::TransformColorText("red", 8, 0, 0, {}), "red");
    EXPECT_EQ(sw::TransformColorText("#FF000080", 8, 0, 0, {Colour(255, 0, 0)}), "#FF0000");
    // Invalid palette entries are skipped: the colour maps onto itself.
    EXPECT_EQ(sw::TransformColorText("red", 8, 0, 0, {Colour()}), "#FF0000");
}

TEST(ColourAdjustment, ChannelLevels)
{
    EXPECT_EQ(sw::MapChannelLevels(50, 50, 230), 0);
    EXPECT_EQ(sw::MapChannelLevels(10, 50, 230), 0);
    EXPECT_EQ(sw::MapChannelLevels(230, 50, 230), 255);
    // (140 - 50) / (230 - 50) * 255 is 127.5, rounded up to 128. Values at or beyond either limit
    // end at 0 or 255.
    EXPECT_EQ(sw::MapChannelLevels(140, 50, 230), 128);
    EXPECT_EQ(sw::AdjustBrightnessContrast(128, 0, 0), 128);
    EXPECT_EQ(sw::AdjustBrightnessContrast(200, 0, 100), 255);
    EXPECT_EQ(sw::AdjustBrightnessContrast(10, -100, 0), 0);
}

TEST(ColourAdjustment, FilterPaintableColoursDropsMarkersInvalidAndDuplicates)
{
    // Survivors keep the order of their first appearance. The second red is dropped as a
    // duplicate, and the three entries with alpha 0 go along with the default-constructed, invalid
    // one.
    const std::vector<Colour> filtered =
        sw::FilterPaintableColours({Colour(255, 0, 0), Colour(0, 0, 0, 0), Colour(255, 0, 0), Colour(),
                                    Colour(1, 0, 1, 0), Colour(1, 2, 0, 0), Colour(0, 0, 255)});
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[0], Colour(255, 0, 0));
    EXPECT_EQ(filtered[1], Colour(0, 0, 255));
}

}  // namespace
