#include <gtest/gtest.h>

#include <wx/gdicmn.h>

#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/PanelColours.h"

namespace {

wxColour Rgb(int r, int g, int b) { return wxColour(r, g, b); }

TEST(PanelColours, MixLimitsThePercentAndIsOpaque)
{
    EXPECT_EQ(sw::MixColours(*wxBLACK, *wxWHITE, 50), Rgb(128, 128, 128));
    EXPECT_EQ(sw::MixColours(Rgb(10, 20, 30), Rgb(200, 100, 0), 150), Rgb(200, 100, 0));
    EXPECT_EQ(sw::MixColours(Rgb(10, 20, 30), Rgb(200, 100, 0), -5), Rgb(10, 20, 30));
    const wxColour mixed = sw::MixColours(wxColour(0, 0, 0, 128), wxColour(255, 255, 255, 128), 25);
    EXPECT_EQ(mixed.Alpha(), 255);
    EXPECT_EQ(mixed.Red(), 64);  // 63.75 rounds up
}

TEST(PanelColours, HighlightFollowsStateAndAppearance)
{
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
    sw::ResetInterfacePalette();
    sw::SetEffectiveAppearance(sw::kAppearanceLight);
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceLight);  // panel background 240 grey
    EXPECT_EQ(sw::ValueEditorBackgroundColour(true), Rgb(240, 240, 240));
    EXPECT_EQ(sw::ValueEditorBackgroundColour(false), Rgb(236, 199, 199));
    sw::SetEffectiveAppearance(sw::kAppearanceDark);
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceDark);
    EXPECT_EQ(sw::ValueEditorBackgroundColour(false), sw::MixColours(Rgb(32, 32, 32), Rgb(220, 55, 55), 35));
    sw::SetEffectiveAppearance(sw::kAppearanceLight);
    sw::ResetInterfacePalette();
}

}  // namespace
