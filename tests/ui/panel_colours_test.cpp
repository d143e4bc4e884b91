/*
 * Checks the arithmetic behind the panel colours: mixing, state highlights, the tint of an invalid
 * value and text made readable on its ground. Most expected colours are written out as numbers.
 * Contrast is measured a second time by GuidelineContrast, so that the code under test is not its
 * own judge. The tint test changes the shared palette and appearance and puts them back at its
 * end.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PanelColours.h"

namespace {

wxColour Rgb(int r, int g, int b) { return wxColour(r, g, b); }

TEST(PanelColours, MixLimitsThePercentAndIsOpaque)
{
    // Half of 255 is 127.5, which rounds up to 128. Percents outside 0 to 100 are limited, so 150
    // gives the second colour and -5 the first.
    EXPECT_EQ(sw::MixColours(*wxBLACK, *wxWHITE, 50), Rgb(128, 128, 128));
    EXPECT_EQ(sw::MixColours(Rgb(10, 20, 30), Rgb(200, 100, 0), 150), Rgb(200, 100, 0));
    EXPECT_EQ(sw::MixColours(Rgb(10, 20, 30), Rgb(200, 100, 0), -5), Rgb(10, 20, 30));
    const wxColour mixed = sw::MixColours(wxColour(0, 0, 0, 128), wxColour(255, 255, 255, 128), 25);
    EXPECT_EQ(mixed.Alpha(), 255);
    EXPECT_EQ(mixed.Red(), 64);  // 63.75 rounds up
}

TEST(PanelColours, HighlightFollowsStateAndAppearance)
{
    // States 1 to 3 are highlighted. Others, such as 0, 4 and 7, give the base colour back with
    // the flag false.
    const wxColour base = Rgb(240, 240, 240);
    struct Case {
        int state;
        bool dark;
        bool highlighted;
        wxColour colour;
    } cases[] = {
        {0, false, false, base},
        {1, false, true, Rgb(201, 218, 239)},
        {2, false, true, Rgb(143, 191, 255)},
        {3, false, true, Rgb(143, 191, 255)},
        {4, false, false, base},
        {7, false, false, base},
        {1, true, true, Rgb(46, 88, 143)},
        {3, true, true, Rgb(67, 129, 209)},
    };
    for (const Case& c : cases) {
        const auto [flag, colour] = sw::HighlightColourForState(base, c.dark, c.state);
        EXPECT_EQ(flag, c.highlighted) << c.state << (c.dark ? " dark" : " light");
        EXPECT_EQ(colour, c.colour) << c.state << (c.dark ? " dark" : " light");
    }
}

TEST(PanelColours, InvalidValueEditorIsATintOfThePanel)
{
    // The appearance and the palette are set separately and must agree before a colour is read.
    sw::ResetInterfacePalette();
    sw::SetEffectiveAppearance(sw::kAppearanceLight);
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceLight);  // panel background 240 grey
    EXPECT_EQ(sw::ValueEditorBackgroundColour(true), Rgb(240, 240, 240));
    EXPECT_EQ(sw::ValueEditorBackgroundColour(false), Rgb(236, 199, 199));
    sw::SetEffectiveAppearance(sw::kAppearanceDark);
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceDark);
    // On the 32 grey this is 32 + 0.35 * 188 = 97.8 for red and 32 + 0.35 * 23 = 40.05 for the
    // others, so about (98, 40, 40).
    EXPECT_EQ(sw::ValueEditorBackgroundColour(false), sw::MixColours(Rgb(32, 32, 32), Rgb(220, 55, 55), 35));
    sw::SetEffectiveAppearance(sw::kAppearanceLight);
    sw::ResetInterfacePalette();
}

// The guidelines' ratio, worked out here on its own from the sRGB
// definition, so that the rule is checked against an outside measure.
double GuidelineContrast(const wxColour& a, const wxColour& b)
{
    // Turns an sRGB value into linear light. The straight part of the curve covers the values up
    // to 10, as 10 / 255 is 0.039 and 11 / 255 is 0.043.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black has luminance 0 and white 1.
    const auto luminance = [&](const wxColour& c) {
        return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
    };
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    // Dividing the lighter by the darker makes the order of the arguments irrelevant. The 0.05
    // added to each keeps black from dividing by zero: black on white is 1.05 / 0.05 = 21.
    return std::max(x, y) / std::min(x, y);
}

TEST(PanelColours, ReadableTextReachesTheGuidelinesContrastAndStaysMutedWhereItCan)
{
    struct Case {
        const char* what;
        wxColour text;
        wxColour background;
        bool kept;
    };
    // A row marked as kept already has enough contrast and must come back exactly as it went in.
    // The others must change.
    const Case cases[] = {
        {"a tile's size under the desktop's grey text", Rgb(0x92, 0x95, 0x95), Rgb(255, 255, 255), false},
        {"the same on a selected tile's pale fill", Rgb(0x92, 0x95, 0x95), Rgb(0x8f, 0xbf, 0xff), false},
        {"a grey notice on the light pane", Rgb(128, 128, 128), Rgb(240, 240, 240), false},
        {"a muted text on the dark pane", Rgb(100, 100, 100), Rgb(32, 32, 32), false},
        {"a key cap on the dark welcome panel", Rgb(130, 130, 130), Rgb(45, 45, 48), false},
        {"a text on a middle grey", Rgb(128, 128, 128), Rgb(119, 119, 119), false},
        {"black on white already reads", Rgb(0, 0, 0), Rgb(255, 255, 255), true},
        {"the light look's muted text already reads", Rgb(60, 60, 60), Rgb(240, 240, 240), true},
    };
    for (const Case& c : cases) {
        const wxColour readable = sw::ReadableTextColour(c.text, c.background);
        EXPECT_GE(GuidelineContrast(readable, c.background), sw::kMinimumTextContrast) << c.what;
        // The program's own ratio must match the one worked out here, leaving room only for
        // floating-point error.
        EXPECT_NEAR(sw::ContrastRatio(readable, c.background), GuidelineContrast(readable, c.background), 1e-9)
            << c.what;
        if (c.kept)
            EXPECT_EQ(readable, c.text) << c.what;
        else
            EXPECT_NE(readable, c.text) << c.what;
    }
    // Not darker than it must be: a tile's grey becomes a grey, not black.
    const wxColour size = sw::ReadableTextColour(Rgb(0x92, 0x95, 0x95), Rgb(255, 255, 255));
    // Black would reach 21 on white, so a ratio under 5.0 shows that the darkening stops soon
    // after the minimum is met.
    EXPECT_GT(size.Red(), 90);
    EXPECT_LT(GuidelineContrast(size, Rgb(255, 255, 255)), 5.0);
}

}  // namespace
