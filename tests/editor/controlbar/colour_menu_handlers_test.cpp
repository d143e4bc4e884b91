// What the colour menu's entries do on a bar: paint application with and
// without a selection, the HTML colour entry, gradients, icon colours,
// adding to a palette file and the automatic gradients. Dialogs and message
// boxes are answered by the test.
#include "bar_popup_menu.h"
#include "controlbar_wx_app.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "common/paint/PaintColors.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "editor/controlbar/ColourMenu.h"
#include "editor/controlbar/ColourMenuForBar.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/dialogs/GradientEditorDialog.h"
#include "ui/support/ModalDriver.h"
#include "styles/library/DrawingDefaults.h"

using namespace sw;
namespace fs = std::filesystem;

namespace {

// Stands in for the editor behind the bar: it answers from its public fields and records what it
// was asked. The field `selected` decides which way a paint colour goes, into the drawing options
// or out as an event.
class MenuTestHost : public ControlBarHost {
public:
    bool selected = false;
    std::vector<wxString> syncs;
    std::vector<sw::Colour> iconColours;
    std::optional<GradientData> editedGradient;  // none: the editor refuses
    wxString gradientCaption;
    std::vector<std::pair<int, bool>> autoGradients;
    int palettesChanged = 0;

    bool HasSelection() const override { return selected; }
    void SyncDrawingDefaultsStyle(const wxString& property) override { syncs.push_back(property); }
    std::vector<sw::Colour> IconColours() const override { return iconColours; }
    // The gradient is passed in and out. It is written only together with a true result, and the
    // caption is recorded first, so a test can also see that a refused edit did reach the host.
    bool EditGradient(wxWindow*, GradientData& gradient, const wxString& caption) override
    {
        gradientCaption = caption;
        if (!editedGradient)
            return false;
        gradient = *editedGradient;
        return true;
    }
    void ApplyAutoGradient(int target, bool withDialog) override { autoGradients.emplace_back(target, withDialog); }
    void PalettesChanged() override { ++palettesChanged; }
};

// Replaces just the points where the colour menu would open a dialog or a message box; the rest of
// StandardColourMenu runs as it is. Without a prepared answer each dialog counts as cancelled.
class ScriptedColourMenu : public StandardColourMenu {
public:
    std::vector<wxString> htmlAnswers;  // consumed in order; none left: Cancel
    std::vector<wxString> htmlShown;    // the initial text of each dialog
    wxString htmlCaption;
    std::optional<wxColour> chooserAnswer;
    wxColour chooserStart;
    wxString chooserCaption;
    std::vector<std::pair<wxString, wxString>> messages;  // message, caption

protected:
    bool RunChooseColour(wxWindow*, wxColour& colour, const wxString& caption) override
    {
        // The colour arrives holding the dialog's start value and leaves holding the choice, so
        // the start must be noted before it is overwritten.
        chooserStart = colour;
        chooserCaption = caption;
        if (!chooserAnswer)
            return false;
        colour = *chooserAnswer;
        return true;
    }
    bool RunHtmlColourDialog(wxWindow*, const wxString& caption, const wxString& text, wxString& typed) override
    {
        htmlCaption = caption;
        htmlShown.push_back(text);
        // An empty list means Cancel, which also ends the menu's asking again after a refused
        // text. One refused answer therefore shows two dialogs.
        if (htmlAnswers.empty())
            return false;
        typed = htmlAnswers.front();
        htmlAnswers.erase(htmlAnswers.begin());
        return true;
    }
    void ShowMessage(const wxString& message, long, const wxString& caption) override
    {
        messages.emplace_back(message, caption);
    }
};

// Gives each test a shown bar with a scripted host and menu, and the process-wide state at its
// defaults. `menu` is a plain pointer for looking in from outside; the bar owns the object once
// SetUp has handed it over. The host stays a member of the fixture, so the frame has to be gone
// before the fixture is.
struct ColourMenuHandlers : ::testing::Test {
    wxFrame* frame = controlbar_test::NewBarFrame("Colour menu", wxPoint(10, 10), wxSize(1200, 60));
    ControlBar* bar = new ControlBar(frame, wxID_ANY, nullptr);
    MenuTestHost host;
    ScriptedColourMenu* menu = new ScriptedColourMenu;
    std::vector<std::pair<wxEventType, wxString>> sent;
    fs::path folder;

    void SetUp() override
    {
        // Settings, drawing options, recent lists and palettes belong to the whole process, so
        // they are reset here and again in TearDown.
        SetCurrentSettings(Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        RecentColours().clear();
        RecentGradients().clear();
        // The menu reads the palettes folder once a run, replacing the list,
        // the first time it is built: that happens here, not amid a test's
        // own palettes, whichever test of the process comes first.
        LoadColorPalettes();
        LoadedColorPalettes().clear();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 1, wxEXPAND);
        frame->SetSizer(sizer);
        bar->SetHost(&host);
        bar->SetColourMenu(std::unique_ptr<ControlBarColourMenu>(menu));
        // Both events land in one list in the order they were sent, with the type kept to tell
        // fill from stroke.
        for (wxEventType type : {EVT_CONTROLBAR_FILL_COLOUR, EVT_CONTROLBAR_STROKE_COLOUR})
            bar->Bind(wxEventTypeTag<wxCommandEvent>(type),
                      [this](wxCommandEvent& e) { sent.emplace_back(e.GetEventType(), e.GetString()); });
        frame->Show();
        // The folder carries the test's name, so tests do not meet each other's files. It is
        // emptied first in case an earlier run left something behind.
        folder = fs::temp_directory_path() /
                 (std::string("sw-colour-menu-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy() deletes the frame later, from the event loop; this lets it happen while the
        // host and the shared lists are still there.
        wxYield();
        SetCurrentSettings(Settings{});
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions{};
        RecentColours().clear();
        RecentGradients().clear();
        LoadedColorPalettes().clear();
        fs::remove_all(folder);
    }
    // Does what picking an entry would do, without opening the menu. The target is set first
    // because the command itself does not say fill or stroke. ProcessEvent returns after the
    // handlers have run, so results can be checked at once.
    void Click(int id, int target)
    {
        bar->SetPaintTarget(target);
        wxCommandEvent event(wxEVT_MENU, id);
        bar->GetEventHandler()->ProcessEvent(event);
    }
    // One writable palette "Brand" with a file in the test folder, selected
    // under another case.
    ColorPalette& AddSelectedPalette(const fs::path& file)
    {
        // Only the path is set; the file is not created here, so a test can tell whether the menu
        // wrote it.
        ColorPalette palette("Brand");
        palette.colors = {{1, 2, 3, 255}};
        palette.swatchNames = {"One"};
        palette.editable = true;
        palette.filePath = file.string();
        LoadedColorPalettes().push_back(palette);
        Settings settings;
        settings.selectedColorPalette = "bRAND";
        SetCurrentSettings(settings);
        // The reference points into the loaded list itself, so the tests see what the menu adds.
        // It holds only while that entry stays in place.
        return LoadedColorPalettes().back();
    }
};

TEST_F(ColourMenuHandlers, PaintGoesToTheOptionsWithoutSelectionAndToAnEventWithOne)
{
    // A reference to the live options, so the checks below see each change.
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    bar->ApplyPaintColour(0, wxColour(5, 6, 7, 255));
    EXPECT_EQ(options.fillColour, sw::Colour(5, 6, 7, 255));
    EXPECT_EQ(bar->GetFillColour(), wxColour(5, 6, 7, 255));
    EXPECT_EQ(RecentColours().front(), sw::Colour(5, 6, 7, 255));
    EXPECT_EQ(host.syncs, std::vector<wxString>{"fill"});
    EXPECT_TRUE(sent.empty());

    host.selected = true;
    // This colour is treated as the gradient marker, not as a paint. It travels as text in the
    // order red, green, blue, alpha, which gives #01020000, and the stroke gradient is what gets
    // remembered.
    bar->ApplyPaintColour(1, wxColour(1, 2, 0, 0));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, EVT_CONTROLBAR_STROKE_COLOUR);
    EXPECT_EQ(sent[0].second, "#01020000");
    EXPECT_NE(options.strokeColour, sw::kGradientMarker) << "left to the receiver";
    ASSERT_FALSE(RecentGradients().empty());
    EXPECT_TRUE(GradientsEqual(RecentGradients().front(), options.strokeGradient));

    // Target 2 is neither fill nor stroke, so the count of sent events stays at one and the fill
    // keeps its colour.
    bar->ApplyPaintColour(2, wxColour(8, 8, 8, 255));
    EXPECT_EQ(sent.size(), 1u) << "another target sends nothing";
    EXPECT_EQ(bar->GetFillColour(), wxColour(5, 6, 7, 255));
    EXPECT_EQ(RecentColours().front(), sw::Colour(8, 8, 8, 255)) << "but is remembered";
}

TEST_F(ColourMenuHandlers, HtmlColourAsksAgainAfterARefusedText)
{
    swstyles::CurrentDrawingOptions().strokeColour = sw::kCurrentColorMarker;
    // Four digits are refused, which brings a message and a second dialog. The next text passes
    // although it has spaces around it.
    menu->htmlAnswers = {"#abcd", " #A1B2C3 "};
    Click(kColourMenuSetHtml, 1);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().strokeColour, sw::Colour(0xA1, 0xB2, 0xC3, 255));
    EXPECT_EQ(menu->htmlCaption, "Set Stroke Color");
    EXPECT_EQ(menu->htmlShown, (std::vector<wxString>{"#000000", "#000000"}))
        << "a marker starts from black, and the refused text is not kept";
    ASSERT_EQ(menu->messages.size(), 1u);
    EXPECT_EQ(menu->messages[0].first, "Please enter a valid HTML color. #RGB or #RRGGBB (hex digits only).");
    EXPECT_TRUE(menu->messages[0].second.empty());

    // Cancel after a refused text changes nothing.
    swstyles::CurrentDrawingOptions().fillColour = sw::Colour(0x12, 0x34, 0x56, 255);
    menu->htmlShown.clear();
    // The letter g is no hex digit, so the only answer is refused; the second dialog then finds
    // the list empty and cancels.
    menu->htmlAnswers = {"#12345g"};
    Click(kColourMenuSetHtml, 0);
    EXPECT_EQ(menu->htmlShown, (std::vector<wxString>{"#123456", "#123456"}));
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, sw::Colour(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(menu->htmlCaption, "Set Fill Color");
}

// Calls the asking loop directly, with one function that supplies texts and one that counts
// refusals, so no bar or dialog is involved.
TEST(AskHtmlColour, ReadsShortFormAndStopsOnCancel)
{
    int refused = 0;
    std::vector<wxString> answers = {"zzz", "abc"};
    const auto ask = [&](const wxString&) -> std::optional<wxString> {
        if (answers.empty())
            return std::nullopt;
        wxString next = answers.front();
        answers.erase(answers.begin());
        return next;
    };
    // "zzz" is refused once, then "abc" is read without its # sign and each digit is doubled: a
    // becomes AA, b becomes BB, c becomes CC.
    EXPECT_EQ(AskHtmlColour("#000000", ask, [&] { ++refused; }), sw::Colour(0xAA, 0xBB, 0xCC, 255));
    EXPECT_EQ(refused, 1);
    // Both answers are used up by now, so the first question is cancelled and the result is empty,
    // not the start colour.
    EXPECT_EQ(AskHtmlColour("#000000", ask, [&] { ++refused; }), std::nullopt);
}

TEST_F(ColourMenuHandlers, ChooserStartsFromTheOptionColour)
{
    swstyles::CurrentDrawingOptions().strokeColour = sw::Colour(9, 8, 7, 255);
    menu->chooserAnswer = wxColour(40, 50, 60, 255);
    Click(kColourMenuChoose, 1);
    EXPECT_EQ(menu->chooserStart, wxColour(9, 8, 7, 255));
    EXPECT_EQ(menu->chooserCaption, "Choose Stroke Color");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().strokeColour, sw::Colour(40, 50, 60, 255));

    // With no answer the chooser reports Cancel. The fill still has its default value from SetUp,
    // which is what the check compares with.
    menu->chooserAnswer.reset();
    Click(kColourMenuChoose, 0);
    EXPECT_EQ(menu->chooserCaption, "Choose Fill Color");
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, swstyles::DrawingOptions{}.fillColour)
        << "Cancel changes nothing";
}

TEST_F(ColourMenuHandlers, GradientEntries)
{
    GradientData older;
    // The two gradients must differ, here in stops and kind, or GradientsEqual could not tell
    // which one was applied.
    older.stops = {{0.0, 1.0, {10, 0, 0, 255}}, {1.0, 1.0, {20, 0, 0, 255}}};
    GradientData newer;
    newer.kind = 1;
    RecentGradients() = {newer, older};

    // A recent gradient becomes the option's gradient and the newest one.
    Click(kColourMenuFirstGradient + 1, 0);
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    EXPECT_EQ(options.fillColour, sw::kGradientMarker);
    EXPECT_TRUE(GradientsEqual(options.fillGradient, older));
    // Still two entries: the picked gradient moved to the front and was not added a second time.
    ASSERT_EQ(RecentGradients().size(), 2u);
    EXPECT_TRUE(GradientsEqual(RecentGradients().front(), older));
    EXPECT_EQ(host.syncs.back(), "fill");

    // Index 5 lies past the two remembered gradients.
    Click(kColourMenuFirstGradient + 5, 1);
    EXPECT_NE(options.strokeColour, sw::kGradientMarker) << "a gradient that has gone does nothing";

    // A refused (cancelled) edit changes nothing.
    Click(kColourMenuSetGradient, 1);
    // The caption shows that the host was asked, so the unchanged stroke comes from its refusal
    // and not from a command that went nowhere.
    EXPECT_EQ(host.gradientCaption, "Set Stroke Gradient");
    EXPECT_NE(options.strokeColour, sw::kGradientMarker);

    host.editedGradient = newer;
    Click(kColourMenuSetGradient, 1);
    EXPECT_EQ(options.strokeColour, sw::kGradientMarker);
    EXPECT_TRUE(GradientsEqual(options.strokeGradient, newer));
}

// With no scripted host the command opens the real gradient editor. In each RunOpened call the
// first function sends the command that opens the dialog and the second one works the dialog with
// clicks and keys.
TEST_F(ColourMenuHandlers, TheEditorHostOpensTheGradientEditor)
{
    bar->SetHost(nullptr);  // the bar's own host, as the editor has it
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    wxString title;
    modal_test::RunOpened<GradientEditorDialog>(
        [&] {
            Click(kColourMenuSetGradient, 0);
            return 0;
        },
        [&](GradientEditorDialog& dialog) {
            title = dialog.GetTitle();
            // The radial button is what makes the gradient's kind 1 in the check below.
            modal_test::ClickWindow(dialog.GetRadialButton());
            modal_test::PressKey(WXK_RETURN);
        });
    EXPECT_EQ(title, "Set Fill Gradient");
    EXPECT_EQ(options.fillColour, sw::kGradientMarker);
    EXPECT_EQ(options.fillGradient.kind, 1);
    ASSERT_FALSE(RecentGradients().empty());
    EXPECT_TRUE(GradientsEqual(RecentGradients().front(), options.fillGradient));

    modal_test::RunOpened<GradientEditorDialog>(
        [&] {
            Click(kColourMenuSetGradient, 1);
            return 0;
        },
        [&](GradientEditorDialog& dialog) {
            title = dialog.GetTitle();
            modal_test::PressKey(WXK_ESCAPE);
        });
    EXPECT_EQ(title, "Set Stroke Gradient");
    EXPECT_NE(options.strokeColour, sw::kGradientMarker) << "Cancel applies nothing";
    // The one entry is from the accepted edit above; the cancelled one was not remembered.
    EXPECT_EQ(RecentGradients().size(), 1u);
}

TEST_F(ColourMenuHandlers, IconColoursAreListedAndResolvedAtClickTime)
{
    // The red part equals the index, so the applied colour tells which entry was picked: entry 3
    // gives red 3.
    for (int i = 0; i < 60; ++i)
        host.iconColours.emplace_back(static_cast<unsigned char>(i), 100, 200, 255);
    menu->BuildFor(*bar);
    wxMenu* popup = GetColourPopupMenu();
    EXPECT_TRUE(popup->FindItem(kColourMenuFirstIcon + 49));
    EXPECT_FALSE(popup->FindItem(kColourMenuFirstIcon + 50)) << "60 icon colours list 50";

    Click(kColourMenuFirstIcon + 3, 0);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, sw::Colour(3, 100, 200, 255));
    // Leaves indices 0 and 1, so entry 3 of the menu built earlier now points past the end. The
    // click asks the host again instead of using the colour the menu was built with.
    host.iconColours.resize(2);
    Click(kColourMenuFirstIcon + 3, 0);
    Click(kColourMenuFirstIcon + 3, 1);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().strokeColour, swstyles::DrawingOptions{}.strokeColour)
        << "a colour the icon no longer has does nothing";
}

TEST_F(ColourMenuHandlers, AddColourToPaletteWritesTheSelectedPalette)
{
    const fs::path file = folder / "Brand.qvpal";
    ColorPalette& palette = AddSelectedPalette(file);
    EXPECT_EQ(FindSelectedColorPaletteIndex(), 0) << "names compare ignoring case";

    swstyles::CurrentDrawingOptions().fillColour = sw::kNoPaintColour;
    menu->BuildFor(*bar);
    EXPECT_FALSE(GetColourPopupMenu()->IsEnabled(kColourMenuAddToPalette)) << "a marker cannot be added";
    // The event goes straight to the bar and passes by the disabled entry, so the handler has to
    // turn the marker away by itself.
    Click(kColourMenuAddToPalette, 0);
    EXPECT_FALSE(fs::exists(file));

    swstyles::CurrentDrawingOptions().fillColour = sw::Colour(0xAB, 0xCD, 0xEF, 128);
    // Whether the entry is enabled is settled when the menu is built, so it is built again after
    // the colour changed.
    menu->BuildFor(*bar);
    EXPECT_TRUE(GetColourPopupMenu()->IsEnabled(kColourMenuAddToPalette));
    Click(kColourMenuAddToPalette, 0);
    ASSERT_EQ(palette.colors.size(), 2u);
    // The alpha of 128 is 80 in hex and is kept in both places: in capitals in the swatch name, in
    // small letters in the file.
    EXPECT_EQ(palette.swatchNames.back(), "#ABCDEF80");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<Color>#abcdef80</Color>"), std::string::npos) << text.str();
    EXPECT_EQ(host.palettesChanged, 1);
    EXPECT_TRUE(menu->messages.empty());
}

TEST_F(ColourMenuHandlers, AddColourToPaletteFailureRestoresAndNamesThePath)
{
    // The parent folder does not exist, so opening the file for writing fails.
    const fs::path file = folder / "missing-folder" / "Brand.qvpal";
    ColorPalette& palette = AddSelectedPalette(file);
    swstyles::CurrentDrawingOptions().strokeColour = sw::Colour(1, 1, 1, 255);
    Click(kColourMenuAddToPalette, 1);
    // Colours and swatch names belong together by index, so after a failed save both must be back
    // at one entry.
    EXPECT_EQ(palette.colors.size(), 1u);
    EXPECT_EQ(palette.swatchNames.size(), 1u);
    ASSERT_EQ(menu->messages.size(), 1u);
    EXPECT_EQ(menu->messages[0].first, "Unable to save the palette file:\n" + wxString::FromUTF8(file.string()));
    EXPECT_EQ(menu->messages[0].second, "Add Color to Palette");
    EXPECT_EQ(host.palettesChanged, 0);

    // Without a selected palette name the entry does nothing at all.
    SetCurrentSettings(Settings{});
    menu->messages.clear();
    Click(kColourMenuAddToPalette, 1);
    EXPECT_TRUE(menu->messages.empty());
}

// Unlike Click, this takes the whole way a user takes: a mouse click on the fill button, the open
// menu, and a key that picks the entry.
TEST_F(ColourMenuHandlers, SwatchClickOpensTheMenuAndAKeyPicksAnEntry)
{
    frame->SetSize(700, 820);
    swstyles::CurrentDrawingOptions().fillColour = sw::Colour(200, 30, 30, 255);
    RecentColours() = {sw::Colour(0x11, 0x88, 0x44, 255)};
    host.iconColours = {sw::Colour(0x22, 0x44, 0x88, 255), sw::Colour(0xEE, 0xAA, 0x00, 255)};
    // A window manager answers the resize some time later.
    real_input::PumpUntil([&] { return frame->GetSize() == wxSize(700, 820); });
    controlbar_test::AwaitDrawn(frame);
    // 'b' for "&Black".
    controlbar_test::ClickAndTypeIntoMenu(bar->GetFillButton(), 'b',
                                          [&] { wx_gui_test::KeepWindowShot(frame, "colour-menu-fill"); });
    // Nothing in this test sets the target; the click on the fill button did.
    EXPECT_EQ(bar->GetPaintTarget(), 0);
    EXPECT_EQ(swstyles::CurrentDrawingOptions().fillColour, sw::Colour(0, 0, 0, 255));
    // The menu was built when it opened, so the label shows the second of the host's icon colours.
    EXPECT_EQ(GetColourPopupMenu()->GetLabel(kColourMenuFirstIcon + 1), "Icon: #EEAA00");
}

// Each entry passes a target and whether to show a dialog. The first passes the current target, 1.
// The entry for both passes 2 whatever the current target is. The adjusting entry passes the
// current target, 0, and asks for the dialog.
TEST_F(ColourMenuHandlers, AutoGradientEntriesReachTheHost)
{
    Click(kColourMenuAutoGradientTarget, 1);
    Click(kColourMenuAutoGradientBoth, 1);
    Click(kColourMenuAutoGradientAdjust, 0);
    EXPECT_EQ(host.autoGradients, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {0, true}}));
}

}  // namespace
