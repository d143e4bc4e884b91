/*
 * Checks the colour menu, from its text helpers up to a menu opened with simulated key input. The
 * tests give ColourPopupMenu a ColourMenuContent that points at a palette list, call Build and
 * read the wxMenu back. Build can run again on the same menu to refresh it, while a palette
 * submenu stays empty until it is opened or FillPaletteSubmenus is called. ColourForMenuEntry
 * later turns a menu id back into a colour, so the id layout matters as much as the labels.
 */
#include "controlbar_wx_app.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "common/paint/PaintColors.h"
#include "editor/controlbar/ColourMenu.h"
#include "editor/controlbar/ColourMenuBench.h"

using namespace sw;

namespace {

// Blue stays at 7, so Grey(0) is #000007, the first icon label expected below, and the 60 inputs
// used there give 60 different colours.
sw::Colour Grey(int i) { return sw::Colour(static_cast<unsigned char>(i), static_cast<unsigned char>(i), 7, 255); }

// Three or six hex digits are accepted, with one optional # and blanks around them. A short digit
// is doubled, so a becomes AA. Four or seven digits, a letter past f, a second # and empty text
// all give nullopt.
TEST(HtmlColourEntry, AcceptsShortAndLongHex)
{
    const struct {
        const char* text;
        std::optional<sw::Colour> colour;
    } cases[] = {
        {"abc", sw::Colour(0xAA, 0xBB, 0xCC, 255)},
        {" #A1B2C3 ", sw::Colour(0xA1, 0xB2, 0xC3, 255)},
        {"#abc", sw::Colour(0xAA, 0xBB, 0xCC, 255)},
        {"#abcd", std::nullopt},
        {"#12345g", std::nullopt},
        {"#1234567", std::nullopt},
        {"", std::nullopt},
        {"##abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHtmlColourEntry(c.text), c.colour) << c.text;
}

// An opaque colour prints six digits: 10, 171, 255 gives 0A, AB, FF. With alpha 0 the alpha is
// printed as well, so a marker cannot be mistaken for an opaque colour.
TEST(ColourMenuText, HtmlTextAndMarkers)
{
    EXPECT_EQ(ColourHtmlText(sw::Colour(10, 171, 255, 255)), "#0AABFF");
    EXPECT_EQ(ColourHtmlText(sw::kNoPaintColour), "#00000000");
    EXPECT_EQ(ColourHtmlText(sw::kCurrentColorMarker), "#01000100");
    EXPECT_EQ(ColourHtmlText(sw::kGradientMarker), "#01020000");
}

// Labels keep their & mnemonics and separators read as -, so comparing one list covers both order
// and grouping.
std::vector<wxString> Labels(wxMenu* menu)
{
    std::vector<wxString> labels;
    for (wxMenuItem* item : menu->GetMenuItems())
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabel());
    return labels;
}

TEST(ColourPopupMenu, BuildsThenRefreshesVariableParts)
{
    std::vector<ColorPalette> palettes(1);
    palettes[0].name = "Brand";
    // Black with an empty name is a break, which the submenu shows as a separator.
    palettes[0].colors = {{1, 2, 3, 255}, {0, 0, 0, 255}, {4, 5, 6, 255}};
    palettes[0].swatchNames = {"One", "", "Two"};
    ColourMenuContent content;
    content.palettes = &palettes;
    content.recentColours = {{255, 0, 0, 255}};
    for (int i = 0; i < 60; ++i)
        content.iconColours.push_back(Grey(i));

    wxMenu menu;
    ColourPopupMenu builder(&menu);
    builder.Build(content);
    std::vector<wxString> labels = Labels(&menu);
    ASSERT_GE(labels.size(), 12u);
    EXPECT_EQ(labels[0], "&None");
    EXPECT_EQ(labels[1], "current&Color");
    EXPECT_EQ(labels[9], "&Gradient");
    EXPECT_EQ(labels[12], "Recent: #FF0000");
    EXPECT_EQ(labels[13], "-");
    EXPECT_EQ(labels[14], "Icon: #000007");
    EXPECT_TRUE(menu.FindItem(kColourMenuFirstIcon + 49));
    EXPECT_FALSE(menu.FindItem(kColourMenuFirstIcon + 50)) << "60 icon colours list 50";
    EXPECT_EQ(labels.back(), "Brand");
    wxMenu* brand = menu.FindItemByPosition(menu.GetMenuItemCount() - 1)->GetSubMenu();
    // The rename comes after Build, yet the submenu must still say One: its entries come from what
    // Build took, not from the palette as it is now.
    palettes[0].swatchNames[0] = "Renamed later";
    builder.FillPaletteSubmenus();
    EXPECT_EQ(Labels(brand), (std::vector<wxString>{"One", "-", "Two"}));
    // The id is 8000 plus the swatch index. The break uses up index 1, so Two gets 8002.
    EXPECT_TRUE(brand->FindItem(8002));
    EXPECT_FALSE(menu.IsEnabled(kColourMenuAddToPalette));
    EXPECT_EQ(menu.GetLabel(kColourMenuAutoGradientTarget), "Apply to &Fill\tShift-Alt-F");

    // Refresh: no recents, no icon colours, stroke target.
    content.recentColours.clear();
    content.iconColours.clear();
    content.paintTarget = 1;
    content.addToPaletteEnabled = true;
    GradientData gradient;
    content.recentGradients = {gradient};
    builder.Build(content);
    labels = Labels(&menu);
    // Twelve fixed entries plus Brand make 13, so the emptied recent and icon groups must take
    // their separators with them.
    ASSERT_EQ(labels.size(), 13u) << "the palette follows the fixed part directly";
    EXPECT_EQ(labels[12], "Brand");
    EXPECT_EQ(menu.GetLabel(kColourMenuAutoGradientTarget), "Apply to &Stroke\tShift-Alt-S");
    EXPECT_TRUE(menu.IsEnabled(kColourMenuAddToPalette));
    EXPECT_EQ(menu.GetLabel(kColourMenuFirstGradient), "Recent: #000000 - #FFFFFF");
    builder.Build(content);
    // The same content is built a second time here. If the recent gradient were appended again
    // instead of replaced, the count would be 4.
    EXPECT_EQ(menu.FindItemByPosition(9)->GetSubMenu()->GetMenuItemCount(), 3u) << "gradients are not doubled";
}

TEST(ColourPopupMenu, EntriesResolveAtClickTime)
{
    std::vector<ColorPalette> palettes(2);
    palettes[1].colors = {{0, 0, 0, 255}, {7, 7, 7, 255}};
    palettes[1].swatchNames = {"", "Seven"};
    const std::vector<sw::Colour> recent = {{9, 9, 9, 255}};
    const std::vector<sw::Colour> icon = {{1, 1, 1, 255}, {2, 2, 2, 255}};
    EXPECT_EQ(ColourForMenuEntry(kColourMenuFirstRecent, recent, icon, palettes), sw::Colour(9, 9, 9, 255));
    EXPECT_FALSE(ColourForMenuEntry(kColourMenuFirstRecent + 1, recent, icon, palettes));
    EXPECT_EQ(ColourForMenuEntry(kColourMenuFirstIcon + 1, recent, icon, palettes), sw::Colour(2, 2, 2, 255));
    // 8101 is 8000, plus 100 times palette index 1, plus swatch index 1.
    EXPECT_EQ(ColourForMenuEntry(8101, recent, icon, palettes), sw::Colour(7, 7, 7, 255));
    EXPECT_FALSE(ColourForMenuEntry(8100, recent, icon, palettes)) << "a break is no colour";
    EXPECT_FALSE(ColourForMenuEntry(8200, recent, icon, palettes)) << "palette gone";
    EXPECT_FALSE(ColourForMenuEntry(kColourMenuChoose, recent, icon, palettes));
}

TEST(ColourPopupMenu, AddToPaletteNeedsConcreteColourAndWritableFile)
{
    ColorPalette palette;
    palette.editable = true;
    palette.filePath = "/tmp/x.qvpal";
    EXPECT_TRUE(CanAddColourToPalette(sw::Colour(3, 4, 5, 255), &palette));
    EXPECT_FALSE(CanAddColourToPalette(sw::kNoPaintColour, &palette));
    EXPECT_FALSE(CanAddColourToPalette(sw::kGradientMarker, &palette));
    EXPECT_FALSE(CanAddColourToPalette(sw::Colour(3, 4, 5, 255), nullptr));
    // The path stays set, so the refusal below rests on the editable flag alone.
    palette.editable = false;  // read from a swatch exchange file
    EXPECT_FALSE(CanAddColourToPalette(sw::Colour(3, 4, 5, 255), &palette));
}

TEST(ColourPopupMenu, BenchmarkMenuBuilds)
{
    // The figure itself comes from the benchmark; this only runs the path.
    EXPECT_GE(TimeFullColourMenuBuild(), 0.0);
}

}  // namespace

namespace {

TEST(ColourPopupMenu, OpeningAPaletteSubmenuFillsIt)
{
    std::vector<ColorPalette> palettes(1);
    palettes[0].name = "Brand";
    palettes[0].colors = {{1, 2, 3, 255}, {4, 5, 6, 255}};
    palettes[0].swatchNames = {"One", "Two"};
    ColourMenuContent content;
    content.palettes = &palettes;
    wxMenu menu;
    ColourPopupMenu builder(&menu);
    builder.Build(content);
    wxMenu* brand = menu.FindItemByPosition(menu.GetMenuItemCount() - 1)->GetSubMenu();
    ASSERT_EQ(brand->GetMenuItemCount(), 0u) << "nothing is made before the submenu opens";

    auto* frame = new wxFrame(nullptr, wxID_ANY, "menu", wxPoint(20, 20), wxSize(300, 300));
    frame->Show();
    wxYield();
    wxTimer keys;
    int step = 0;
    // PopupMenu does not return until the menu closes, so the keys have to come from a timer that
    // fires while it is open. Code 0 is a pause that gives the submenu a tick to open and fill.
    // The first Escape closes the submenu, the second the menu.
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator input;
        // Up from the top selects the last entry, the palette; Right opens it.
        const int codes[] = {WXK_UP, WXK_RIGHT, 0, WXK_ESCAPE, WXK_ESCAPE};
        if (step < 5 && codes[step] != 0)
            input.Char(codes[step]);
        // The timer outlasts the five steps by three idle ticks and then stops itself.
        if (++step >= 8)
            keys.Stop();
    });
    keys.Start(150);
    frame->PopupMenu(&menu, wxPoint(10, 10));
    keys.Stop();
    EXPECT_EQ(brand->GetMenuItemCount(), 2u);
    frame->Destroy();
    wxYield();
}

}  // namespace
