// Optimize SVG Files, Make Icon Versions and Adjust Icon Colors, the dialogs
// that check their input when the primary button is pressed: the first
// problem shows in the status line with the focus on the control at fault,
// the dialog stays open, and what they return and remember.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "batch/engine/BatchPreferenceStore.h"
#include "explorer/ui/AdjustColorsDialog.h"
#include "explorer/ui/MakeVersionsDialog.h"
#include "explorer/ui/OptimizeSvgDialog.h"
#include "ui/support/ModalDriver.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "option_dialogs_test_support.h"

namespace checked_dialogs_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;
using modal_test::RunModal;
using namespace option_dialogs_test;

// Presses the primary button with the keyboard, so that the field being
// edited keeps its text.
void PressPrimary() { real_input::Key("Return"); }

// Walks one open dialog through its two checks, first that something is selected and then the
// decimal places, and afterwards reads the result from the dialog and from the store.
TEST(OptimizeSvgDialog, NeedsOneOptimizationAndWholeDecimalPlaces)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerOptimizeSvgDialog dialog(nullptr, sw::SvgBatchOptimizeOptions());
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Optimize SVG Files"));
    EXPECT_TRUE(dialog.GetCompactFormattingCheck()->GetValue());
    EXPECT_TRUE(dialog.GetShortenColorsCheck()->GetValue());
    EXPECT_TRUE(dialog.GetCompactPathsCheck()->GetValue());
    EXPECT_FALSE(dialog.GetRoundCoordinatesCheck()->GetValue());
    EXPECT_EQ(dialog.GetPrecisionSpin()->GetValue(), 3);
    // The field and its label depend on the rounding box, which is off by default; the value 3 is
    // shown all the same.
    EXPECT_FALSE(dialog.GetPrecisionSpin()->IsEnabled());
    EXPECT_FALSE(dialog.GetPrecisionLabel()->IsEnabled());
    EXPECT_FALSE(dialog.GetWarningText()->IsShown());

    const int result = RunModal(dialog, [&](wxDialog&) {
        ClickMiddle(dialog.GetRoundCoordinatesCheck());
        EXPECT_TRUE(dialog.GetPrecisionSpin()->IsEnabled());
        EXPECT_TRUE(dialog.GetWarningText()->IsShown());
        // Taken while the warning is visible, to compare with the height after it is hidden again.
        const int tallHeight = dialog.GetSize().y;
        ClickMiddle(dialog.GetRoundCoordinatesCheck());
        EXPECT_FALSE(dialog.GetWarningText()->IsShown());
        EXPECT_LT(dialog.GetSize().y, tallHeight) << "the dialog shrinks again";

        // Unticks the three boxes that were on. Rounding was switched off just before, so now no
        // optimization is left.
        for (wxCheckBox* box : {dialog.GetCompactFormattingCheck(), dialog.GetShortenColorsCheck(),
                                dialog.GetCompactPathsCheck()})
            ClickMiddle(box);
        ClickMiddle(dialog.FindWindow(wxID_OK));
        // Still modal after the press: the check kept the dialog open.
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(OneLine(dialog.GetErrorText()), wxS("Select at least one optimization."));
        // No single box is at fault here, so the focus goes to the first of them.
        EXPECT_TRUE(HasFocus(dialog.GetCompactFormattingCheck()));

        // Rounding alone satisfies the first check, so the messages that follow can only be about
        // the decimal places.
        ClickMiddle(dialog.GetRoundCoordinatesCheck());
        // Pressed with the mouse or with Enter in the field: either way the
        // check reads what was typed, not what the field made of it.
        const struct {
            // Kept as text because some entries are no whole number: 6 is just above the range, -1
            // just below it, 2.5 is a fraction and the last one is empty.
            const char* places;
            bool mouse;
        } presses[] = {{"6", true}, {"6", false}, {"-1", true}, {"2.5", false}, {"", true}};
        for (const auto& [places, mouse] : presses) {
            // Typed anew for each press, since the spin control may have changed its text after
            // the last one.
            TypeOver(dialog.GetPrecisionSpin(), places);
            if (mouse)
                ClickMiddle(dialog.FindWindow(wxID_OK));
            else
                PressPrimary();
            EXPECT_TRUE(dialog.IsModal()) << places;
            // Compared through GetErrorMessage, which gives the message without the line breaks
            // that OneLine takes out of the label above.
            EXPECT_EQ(dialog.GetErrorMessage(), wxS("Enter a whole number of decimal places between 0 and 5."))
                << places;
            EXPECT_TRUE(HasFocus(dialog.GetPrecisionSpin())) << places;
        }
        // The highest value allowed, so the range includes its upper end.
        TypeOver(dialog.GetPrecisionSpin(), "5");
        modal_test::KeepDialogShot(&dialog, wxS("optimize_svg"));
        PressPrimary();
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_TRUE(dialog.GetErrorMessage().empty()) << "a press first clears the old message";
    const sw::SvgBatchOptimizeOptions options = dialog.GetOptions();
    EXPECT_FALSE(options.compactFormatting);
    EXPECT_TRUE(options.roundPathCoordinates);
    EXPECT_EQ(options.decimalPrecision, 5u);
    // Each fallback differs from the value expected, so a key that was never written would make
    // its check fail.
    sw::BatchPreferenceStore reader("optimize-svg");
    EXPECT_FALSE(reader.GetBool("compact-formatting", true));
    EXPECT_TRUE(reader.GetBool("round-coordinates", false));
    EXPECT_EQ(reader.GetLong("precision", -1), 5);
}

// The stored 9 lies outside 0 to 5 and is dropped, so the field keeps the 2 from the options
// passed in. With rounding off, OK then goes through at once and returns that 2.
TEST(OptimizeSvgDialog, WithoutRoundingThePlacesAreNotCheckedAndAStoredOutOfRangeIsIgnored)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    // Written before the dialog exists, because the constructor is where stored values are taken
    // over.
    ASSERT_TRUE(sw::BatchPreferenceStore("optimize-svg").SetLong("precision", 9));
    sw::SvgBatchOptimizeOptions initial;
    initial.decimalPrecision = 2;
    sw::IconExplorerOptimizeSvgDialog dialog(nullptr, initial);
    EXPECT_EQ(dialog.GetPrecisionSpin()->GetValue(), 2);
    const int result = RunModal(dialog, [&](wxDialog&) { ClickMiddle(dialog.FindWindow(wxID_OK)); });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetOptions().decimalPrecision, 2u);
    // Shown again after Back: as left.
    const int again = RunModal(dialog, [&](wxDialog&) {
        // The second run uses the same dialog object, so these values come from its own fields.
        EXPECT_EQ(dialog.GetPrecisionSpin()->GetValue(), 2);
        EXPECT_TRUE(dialog.GetCompactPathsCheck()->GetValue());
        real_input::Key("Escape");
    });
    EXPECT_EQ(again, wxID_CANCEL);
}

// Takes the dialog through its checks in order: at least one version, the suffixes, then the
// folder. At each stop the message and the focused control are compared.
TEST(MakeVersionsDialog, ChecksVersionsSuffixesThenTheFolder)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    // One version is passed in, so row 0 starts ticked with its suffix.
    sw::IconExplorerMakeVersionsDialog dialog(nullptr, wxS("/tmp/icons"),
                                              {sw::IconExplorerExportVersion{sw::IconExplorerExportFormat::SvgHot, "-hot"}});
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Make Icon Versions"));
    EXPECT_TRUE(dialog.GetVersionCheck(0)->GetValue());
    EXPECT_TRUE(dialog.GetSuffixText(0)->IsEnabled());
    EXPECT_EQ(dialog.GetSuffixText(0)->GetValue(), wxS("-hot"));
    // The other two rows start unticked. Their suffix fields are disabled, but already hold a
    // proposal.
    for (int row : {1, 2}) {
        EXPECT_FALSE(dialog.GetVersionCheck(row)->GetValue());
        EXPECT_FALSE(dialog.GetSuffixText(row)->IsEnabled());
    }
    EXPECT_EQ(dialog.GetSuffixText(1)->GetValue(), wxS("-disabled"));
    // The accessible name includes the version, since three fields with the same name could not be
    // told apart by a screen reader.
    EXPECT_EQ(dialog.GetSuffixText(2)->GetName(), wxS("Dark Theme Filename suffix"));
    int chooserCalls = 0;
    // Stands in for the folder dialog, which would open a modal window of its own. It is given the
    // text now in the folder field, and returning true accepts the folder it sets.
    dialog.chooser = [&](wxWindow*, const wxString& start, wxString& chosen) {
        ++chooserCalls;
        EXPECT_EQ(start, wxS("relative"));
        chosen = wxS("/tmp/versions");
        return true;
    };

    wxButton* preview = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetLabel(), wxS("Preview Versions"));
    const int result = RunModal(dialog, [&](wxDialog&) {
        ClickMiddle(dialog.GetVersionCheck(2));
        EXPECT_TRUE(dialog.GetSuffixText(2)->IsEnabled());
        // Differs from row 0's "-hot" in case alone and still counts as the same suffix; on a file
        // system that ignores case the two outputs would collide.
        TypeOver(dialog.GetSuffixText(2), "-HOT");
        ClickMiddle(preview);
        EXPECT_EQ(dialog.GetStatusMessage(), wxS("Use a different filename suffix for each selected version."));
        // Of the two equal suffixes the later one gets the focus.
        EXPECT_TRUE(HasFocus(dialog.GetSuffixText(2)));
        // The text typed is a\b; a backslash is refused as a path separator, just as the slash is
        // in the bitmap dialog.
        TypeOver(dialog.GetSuffixText(2), "a\\b");
        ClickMiddle(preview);
        EXPECT_EQ(dialog.GetStatusMessage(), wxS("The suffix must be a valid filename fragment, not a path."));

        // The bad folder goes in before both versions are unticked, so two faults exist at once
        // and the message shows which check comes first. Row 2 still holds a\b, but an unticked
        // row's suffix is not checked.
        TypeOver(dialog.GetFolderText(), "relative");
        ClickMiddle(dialog.GetVersionCheck(0));
        ClickMiddle(dialog.GetVersionCheck(2));
        EXPECT_FALSE(dialog.GetSuffixText(0)->IsEnabled());
        ClickMiddle(preview);
        EXPECT_EQ(dialog.GetStatusMessage(), wxS("Select at least one icon version.")) << "before the folder";
        EXPECT_TRUE(HasFocus(dialog.GetVersionCheck(0)));
        // Ticks row 0 again. Its suffix is valid, which leaves the folder as the one fault.
        ClickMiddle(dialog.GetVersionCheck(0));
        ClickMiddle(preview);
        EXPECT_EQ(dialog.GetStatusMessage(), wxS("Choose an absolute output folder."));
        EXPECT_TRUE(HasFocus(dialog.GetFolderText()));
        // Runs the chooser set above, and its folder replaces the relative text in the field.
        ClickMiddle(dialog.GetBrowseButton());
        EXPECT_EQ(dialog.GetFolderText()->GetPath(), wxS("/tmp/versions"));

        ClickMiddle(dialog.GetVersionCheck(2));
        // Row 2 is selected again, so the a\b left in it has to be replaced or the suffix check
        // would stop the next press.
        TypeOver(dialog.GetSuffixText(2), "-dark");
        ClickMiddle(dialog.GetReplaceExistingCheck());
        EXPECT_TRUE(dialog.IsModal());
        modal_test::KeepDialogShot(&dialog, wxS("make_versions"));
        ClickMiddle(preview);
    });
    ASSERT_EQ(result, wxID_OK);
    // The chooser ran for the Browse button and not for any press of Preview.
    EXPECT_EQ(chooserCalls, 1);
    const sw::IconExplorerExportRequest& request = dialog.GetRequest();
    EXPECT_TRUE(request.options.pngSizes.empty()) << "never a bitmap";
    EXPECT_TRUE(request.options.icoSizes.empty());
    // The versions are listed in row order and the unticked middle row is left out, so dark
    // follows hot at index 1.
    ASSERT_EQ(request.options.versions.size(), 2u);
    EXPECT_EQ(request.options.versions[0].format, sw::IconExplorerExportFormat::SvgHot);
    EXPECT_EQ(request.options.versions[0].suffix, "-hot");
    EXPECT_EQ(request.options.versions[1].format, sw::IconExplorerExportFormat::SvgDark);
    EXPECT_EQ(request.options.versions[1].suffix, "-dark");
    EXPECT_EQ(request.options.outputFolder, std::filesystem::path("/tmp/versions"));
    EXPECT_TRUE(request.options.replaceExisting);

    // Shown again after Back: the choices, and no message.
    RunModal(dialog, [&](wxDialog&) {
        // A new run must not show a message from the one before, while boxes and suffixes stay as
        // they were.
        EXPECT_TRUE(dialog.GetStatusMessage().empty());
        EXPECT_TRUE(dialog.GetVersionCheck(2)->GetValue());
        EXPECT_EQ(dialog.GetSuffixText(2)->GetValue(), wxS("-dark"));
        real_input::Key("Escape");
    });
    // The choices must also have reached the store, where a new dialog would find them. Again the
    // fallbacks are not the expected values.
    sw::BatchPreferenceStore reader("make-versions");
    EXPECT_TRUE(reader.GetBool("dark-enabled", false));
    EXPECT_EQ(reader.GetString("dark-suffix", wxString()), wxS("-dark"));
    EXPECT_EQ(reader.GetString("output-folder", wxString()), wxS("/tmp/versions"));
    EXPECT_TRUE(reader.GetBool("replace-existing", false));
}

// An empty suffix is valid by itself. Two of them are equal, though, and both versions of an icon
// would get the same filename.
TEST(MakeVersionsDialog, TwoEmptySuffixesAreDuplicatesOneIsFine)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerMakeVersionsDialog dialog(nullptr, wxS("/tmp/icons"),
                                              {{sw::IconExplorerExportFormat::SvgHot, ""},
                                               {sw::IconExplorerExportFormat::SvgDisabled, ""}});
    const int result = RunModal(dialog, [&](wxDialog&) {
        ClickMiddle(dialog.FindWindow(wxID_OK));
        EXPECT_EQ(dialog.GetStatusMessage(), wxS("Use a different filename suffix for each selected version."));
        // Row 1 is the second of the pair, so the focus lands there, as it did for the suffixes
        // that differed in case.
        EXPECT_TRUE(HasFocus(dialog.GetSuffixText(1)));
        // With one version left there is nothing to collide with, and the same empty suffix is
        // accepted.
        ClickMiddle(dialog.GetVersionCheck(1));
        ClickMiddle(dialog.FindWindow(wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    ASSERT_EQ(dialog.GetRequest().options.versions.size(), 1u);
    EXPECT_EQ(dialog.GetRequest().options.versions[0].suffix, "");
}

// The two value rows are shared by the adjustments, and each adjustment remembers its own pair.
// The test switches back and forth, provokes a range fault and an order fault, and then reads from
// the store what was kept for each.
TEST(AdjustColorsDialog, EachAdjustmentKeepsItsOwnValues)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerAdjustColorsDialog dialog(nullptr, {});
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Adjust Icon Colors"));
    EXPECT_EQ(dialog.GetAdjustmentChoice()->GetStringSelection(), wxS("Brightness / Contrast"));
    EXPECT_EQ(OneLine(dialog.GetHelpText()), wxS("Zero leaves brightness and contrast unchanged."));
    EXPECT_EQ(dialog.GetSpin(0)->GetValue(), 0);
    EXPECT_EQ(dialog.GetSpin(1)->GetValue(), 0);

    const int result = RunModal(dialog, [&](wxDialog&) {
        TypeOver(dialog.GetSpin(0), "50");
        EXPECT_EQ(dialog.GetSlider(0)->GetValue(), 50) << "the slider follows the typed number";
        // Same controls, new meaning: label, limits and value must all change together. The 50
        // typed for brightness must not turn up as a hue.
        ChooseItem(dialog.GetAdjustmentChoice(), 1);
        EXPECT_EQ(dialog.GetValueLabel(0)->GetLabel(), wxS("Hue (-180 to 180 degrees):"));
        EXPECT_EQ(dialog.GetSpin(0)->GetMin(), -180);
        EXPECT_EQ(dialog.GetSpin(0)->GetMax(), 180);
        EXPECT_EQ(dialog.GetSlider(0)->GetMin(), -180);
        EXPECT_EQ(dialog.GetSpin(0)->GetValue(), 0);
        // Going back has to bring the brightness from the remembered pair, as the field held the
        // hue's 0 in between.
        ChooseItem(dialog.GetAdjustmentChoice(), 0);
        EXPECT_EQ(dialog.GetSpin(0)->GetValue(), 50) << "the brightness was kept";

        // Out of range in the field: Preview names it and keeps the focus there.
        TypeOver(dialog.GetSpin(0), "150");
        // The number arrives key by key, as 1, 15 and 150. The first two are within -100 to 100
        // and move the slider; the third is not, so it stays at 15.
        EXPECT_EQ(dialog.GetSlider(0)->GetValue(), 15) << "the slider took 1 and 15, not 150";
        // Enter leaves the focus in the field, while a click on the button moves it away first. In
        // both cases the typed 150 must be what is checked, and the focus must end in the field.
        for (const bool mouse : {false, true}) {
            TypeOver(dialog.GetSpin(0), "150");
            if (mouse)
                ClickMiddle(dialog.FindWindow(wxID_OK));
            else
                PressPrimary();
            EXPECT_TRUE(dialog.IsModal()) << mouse;
            EXPECT_EQ(dialog.GetStatusMessage(), wxS("Enter a whole number within the displayed range.")) << mouse;
            EXPECT_TRUE(HasFocus(dialog.GetSpin(0))) << mouse;
        }
        // Puts a valid number back, so that the pair remembered for brightness is 50 and 0 when
        // the adjustment changes.
        TypeOver(dialog.GetSpin(0), "50");

        ChooseItem(dialog.GetAdjustmentChoice(), 2);
        EXPECT_EQ(dialog.GetSpin(1)->GetValue(), 255);
        // The highlight is lowered first, then the shadow raised above it. Both numbers are within
        // range, so the order of the two is what fails: 200 is not below 100.
        TypeOver(dialog.GetSpin(1), "100");
        TypeOver(dialog.GetSpin(0), "200");
        PressPrimary();
        EXPECT_EQ(dialog.GetStatusMessage(), wxS("Input shadow must be lower than input highlight."));
        EXPECT_TRUE(HasFocus(dialog.GetSpin(0)));
        // Reset brings back 0 and 255 for the adjustment on show and clears the message. The
        // brightness pair is not touched, as the store still has 50 and 0 at the end.
        ClickMiddle(dialog.GetResetButton());
        EXPECT_EQ(dialog.GetSpin(0)->GetValue(), 0);
        EXPECT_EQ(dialog.GetSpin(1)->GetValue(), 255);
        EXPECT_TRUE(dialog.GetStatusMessage().empty());
        TypeOver(dialog.GetSpin(0), "10");
        modal_test::KeepDialogShot(&dialog, wxS("adjust_colors"));

        // Grayscale takes no values, so the value controls disappear and there is nothing to check
        // before OK.
        ChooseItem(dialog.GetAdjustmentChoice(), 3);
        EXPECT_FALSE(dialog.GetSpin(0)->IsShown());
        EXPECT_FALSE(dialog.GetSlider(1)->IsShown());
        ClickMiddle(dialog.FindWindow(wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    const sw::IconExplorerBatchAdjustColorsOptions options = dialog.GetOptions();
    EXPECT_EQ(options.adjustment, 3);
    // Both values are 0, not the 10 and 255 that were entered for the adjustment before.
    EXPECT_EQ(options.value1, 0);
    EXPECT_EQ(options.value2, 0);
    sw::BatchPreferenceStore reader("adjust-colors");
    EXPECT_EQ(reader.GetLong("adjustment", -1), 3);
    // Pairs of adjustments that were not chosen in the end are stored as well, each under its own
    // key and as a list of two texts.
    EXPECT_EQ(reader.GetStringList("brightness-contrast", {}), (std::vector<wxString>{wxS("50"), wxS("0")}));
    EXPECT_EQ(reader.GetStringList("levels", {}), (std::vector<wxString>{wxS("10"), wxS("255")}));

    // The next run: the remembered adjustment and pairs.
    sw::IconExplorerAdjustColorsDialog next(nullptr, {});
    EXPECT_EQ(next.GetAdjustmentChoice()->GetSelection(), 3);
    EXPECT_EQ(OneLine(next.GetHelpText()),
              wxS("Convert explicit colors to grayscale. This adjustment has no additional settings."));
}

// Nothing is typed here: the stored values are judged while the dialog is being built, so the test
// needs no real input.
TEST(AdjustColorsDialog, StoredPairsOutsideTheRuleAreIgnored)
{
    ScratchBatchSettings scratch;
    {
        sw::BatchPreferenceStore store("adjust-colors");
        ASSERT_TRUE(store.SetLong("adjustment", 2));
        // Both numbers are within range, but the shadow must be lower than the highlight, so the
        // pair is dropped and the default 0 and 255 are shown.
        ASSERT_TRUE(store.SetStringList("levels", {wxS("0"), wxS("0")}));
        // Three entries do not make a pair, whatever their values are.
        ASSERT_TRUE(store.SetStringList("brightness-contrast", {wxS("1"), wxS("2"), wxS("3")}));
        ASSERT_TRUE(store.SetStringList("hue-saturation", {wxS("-180"), wxS("100")}));
    }
    sw::IconExplorerAdjustColorsDialog dialog(nullptr, {});
    EXPECT_EQ(dialog.GetAdjustmentChoice()->GetSelection(), 2);
    EXPECT_EQ(dialog.GetSpin(0)->GetValue(), 0);
    EXPECT_EQ(dialog.GetSpin(1)->GetValue(), 255) << "a stored 0 and 0 is no levels pair";

    // One call of IsValidColorAdjustmentPair: the adjustment, its two values and the answer
    // expected.
    struct Rule {
        int adjustment;
        long value1, value2;
        bool valid;
    };
    // The limits themselves are valid, and one step beyond them is not: hue 181 or saturation -101
    // is refused. For levels the first value must be truly lower, so 7 and 7 fails as 200 and 100
    // does. Adjustment 3 has no pair, and even 0 and 0 is refused for it.
    const Rule rules[] = {{0, -100, 100, true}, {0, 101, 0, false},  {1, -180, 100, true}, {1, 181, 0, false},
                          {1, 0, -101, false},  {2, 0, 255, true},   {2, 200, 100, false}, {2, 7, 7, false},
                          {2, -1, 5, false},    {2, 0, 256, false},  {3, 0, 0, false}};
    for (const Rule& rule : rules)
        EXPECT_EQ(sw::IsValidColorAdjustmentPair(rule.adjustment, rule.value1, rule.value2), rule.valid)
            << rule.adjustment << " " << rule.value1 << " " << rule.value2;
}

}  // namespace checked_dialogs_test
