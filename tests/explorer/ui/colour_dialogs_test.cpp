// Replace Colors and Convert to currentColor over canned colour inventories:
// the order and selection of the listed colours, the remembered source
// missing from a new scope, empty and partial scans, the rescan on a change
// of scope (cancelled: nothing changes, nothing is stored), and the options
// they give back.
#include <wx/button.h>

#include "batch/engine/BatchPreferenceStore.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/CurrentColorDialog.h"
#include "explorer/ui/ReplaceColorsDialog.h"
#include "ui/support/ModalDriver.h"
#include "ui/ThemedItemControls.h"
#include "option_dialogs_test_support.h"

namespace colour_dialogs_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;
using modal_test::RunModal;
using namespace option_dialogs_test;

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
std::vector<wxString> ItemsOf(wxOwnerDrawnComboBox* combo)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        items.push_back(combo->GetString(i));
    return items;
}

// With nothing selected GetSelection gives wxNOT_FOUND, which is -1. Cast to unsigned it would be
// a huge index, so that case is answered first with an empty string.
wxString SelectedText(wxOwnerDrawnComboBox* combo)
{
    const int selection = combo->GetSelection();
    return selection == wxNOT_FOUND ? wxString() : combo->GetString(static_cast<unsigned>(selection));
}

// Builds one scan finding. The path may be empty, for a finding that belongs to no file; the
// details text then has no path line for it.
sw::IconExplorerBatchDiagnostic Finding(const char* code, const char* message, const wxString& path)
{
    sw::IconExplorerBatchDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.message = message;
    diagnostic.path = path;
    return diagnostic;
}

TEST(ReplaceColorsDialog, ListsTheInventorySortedAndReturnsTheChoice)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    // Answers a rescan from byTarget and records each requested target in calls, so a test can
    // check both what the dialog does with an answer and whether it asked at all.
    CountingRescan rescan;
    // The false goes with options that are not remembered ones, so the dialog starts on the first
    // entry of the list. The first listing comes from the inventory passed in, with no rescan.
    sw::IconExplorerReplaceColorsDialog dialog(nullptr, {}, false, MixedInventory(), rescan.Function());
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Replace Colors"));
    // currentColor stands before the solid colours, which follow in the order of their hex text:
    // 0000FF, 00FF00, FF0000.
    EXPECT_EQ(ItemsOf(dialog.GetSourceCombo()),
              (std::vector<wxString>{wxS("currentColor"), wxS("#0000FF"), wxS("#00FF00"), wxS("#FF0000")}));
    EXPECT_EQ(dialog.GetSourceCombo()->GetSelection(), 0);
    EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());
    EXPECT_FALSE(dialog.GetStatusText()->IsShown());
    EXPECT_FALSE(dialog.GetDiagnosticsText()->IsShown());
    EXPECT_EQ(dialog.GetReplacementHexText()->GetLabel(), wxS("#000000"));

    const int result = RunModal(dialog, [&](wxDialog&) {
        // Index 3 of that list is #FF0000, which is why the options below must give (255, 0, 0).
        ChooseItem(dialog.GetSourceCombo(), 3);
        modal_test::KeepDialogShot(&dialog, wxS("replace_colors"));
        ClickMiddle(dialog.GetPreviewButton());
    });
    ASSERT_EQ(result, wxID_OK);
    // The scope was never changed, so the dialog had no reason to scan again.
    EXPECT_TRUE(rescan.calls.empty());
    const sw::IconExplorerBatchReplaceColorsOptions options = dialog.GetOptions();
    EXPECT_EQ(options.sourceColor, sw::Colour(255, 0, 0));
    EXPECT_FALSE(options.sourceIsCurrentColor);
    EXPECT_EQ(options.target, sw::IconExplorerBatchColorTarget::Both);
    EXPECT_EQ(sw::BatchPreferenceStore("replace-colors").GetString("source-color", wxString()), wxS("#FF0000"));
}

TEST(ReplaceColorsDialog, ARememberedSourceMissingFromTheScopeIsAskedForAndComesBack)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    CountingRescan rescan;
    // The keys are the positions in the scope choice: 0 is Both, 1 is Fill and 2 is Stroke.
    rescan.byTarget[0] = MixedInventory();
    // This scope has no red, so the remembered source cannot be selected in it. Sorted, it lists
    // #0000FF and then #123456.
    rescan.byTarget[2] = Inventory({Solid(0, 0, 255), Solid(0x12, 0x34, 0x56)});
    sw::IconExplorerBatchReplaceColorsOptions options;
    options.sourceColor = sw::Colour(255, 0, 0);
    options.replacementColor = sw::Colour(0x33, 0x66, 0x99);
    // The true marks the options as remembered, so the dialog looks for their source colour in the
    // list and does not simply take the first entry.
    sw::IconExplorerReplaceColorsDialog dialog(nullptr, options, true, MixedInventory(), rescan.Function());
    EXPECT_EQ(SelectedText(dialog.GetSourceCombo()), wxS("#FF0000")) << "the remembered source";
    EXPECT_EQ(dialog.GetReplacementHexText()->GetLabel(), wxS("#336699"));

    RunModal(dialog, [&](wxDialog&) {
        ChooseItem(dialog.GetScopeChoice(), 2);
        // The dialog must not fall back to the first entry here, or Preview would go ahead with a
        // colour the user never chose.
        EXPECT_EQ(dialog.GetSourceCombo()->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(dialog.GetPreviewButton()->IsEnabled());
        EXPECT_EQ(OneLine(dialog.GetStatusText()), sw::ReplaceColorsMissingSourceText());
        // Back to a scope that holds it: selected again.
        ChooseItem(dialog.GetScopeChoice(), 0);
        EXPECT_EQ(SelectedText(dialog.GetSourceCombo()), wxS("#FF0000"));
        EXPECT_TRUE(dialog.GetStatusMessage().empty());
        // Returns to the scope without red so that the request is on show again before a colour is
        // picked; otherwise the checks that it clears would prove nothing.
        ChooseItem(dialog.GetScopeChoice(), 2);
        EXPECT_TRUE(dialog.GetStatusText()->IsShown());
        // Picking any colour clears the request and enables Preview.
        ChooseItem(dialog.GetSourceCombo(), 1);
        EXPECT_TRUE(dialog.GetStatusMessage().empty());
        EXPECT_FALSE(dialog.GetStatusText()->IsShown());
        EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());
        // Escape ends the dialog, yet GetOptions still gives the last choices, which the checks
        // below read.
        real_input::Key("Escape");
    });
    const sw::IconExplorerBatchReplaceColorsOptions chosen = dialog.GetOptions();
    EXPECT_EQ(chosen.sourceColor, sw::Colour(0x12, 0x34, 0x56));
    EXPECT_FALSE(chosen.sourceIsCurrentColor);
    EXPECT_EQ(chosen.replacementColor, sw::Colour(0x33, 0x66, 0x99));
    EXPECT_EQ(chosen.target, sw::IconExplorerBatchColorTarget::Stroke);
}

TEST(ReplaceColorsDialog, ACancelledRescanChangesNothingAndAnEmptyScopeDisablesPreview)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    CountingRescan rescan;
    // The cancelled answer carries one colour on purpose. Were it used, the list would shrink from
    // four entries to one, and the check below would fail.
    rescan.byTarget[1] = Inventory({Solid(1, 2, 3)}, sw::IconExplorerBatchStatus::cancelled);
    rescan.byTarget[2] = Inventory({});
    sw::IconExplorerReplaceColorsDialog dialog(nullptr, {}, false, MixedInventory(), rescan.Function());
    RunModal(dialog, [&](wxDialog&) {
        ChooseItem(dialog.GetScopeChoice(), 1);
        EXPECT_EQ(dialog.GetScopeChoice()->GetSelection(), 0);
        EXPECT_EQ(dialog.GetListedColors().size(), 4u) << "the list stays";
        // The fallback of -1 is no scope position, so it tells a key that was never written from a
        // stored 0.
        EXPECT_EQ(sw::BatchPreferenceStore("replace-colors").GetLong("target", -1), -1);
        // This scan finishes, so unlike the cancelled one it takes effect: the list is emptied and
        // the new scope is kept.
        ChooseItem(dialog.GetScopeChoice(), 2);
        real_input::Key("Escape");
    });
    // A cancelled scan counts as a call too, so both requests appear, in the order they were made.
    EXPECT_EQ(rescan.calls, (std::vector<sw::IconExplorerBatchColorTarget>{sw::IconExplorerBatchColorTarget::Fill,
                                                                           sw::IconExplorerBatchColorTarget::Stroke}));
    EXPECT_TRUE(dialog.GetListedColors().empty());
    EXPECT_FALSE(dialog.GetSourceCombo()->IsEnabled());
    EXPECT_EQ(OneLine(dialog.GetStatusText()),
              wxS("No replaceable colors were found for this scope. Select another scope or cancel."));
    EXPECT_FALSE(dialog.GetPreviewButton()->IsEnabled());
    // The scope is stored once its rescan has finished, not when Preview is pressed: the dialog
    // was left with Escape and 2 is still there.
    EXPECT_EQ(sw::BatchPreferenceStore("replace-colors").GetLong("target", -1), 2);
}

// Partial and failed scans, and the findings as text.
TEST(ReplaceColorsDialog, PartialAndFailedScansShowTheirFindings)
{
    // These dialogs are built and read but never run, so no real input is needed and the test has
    // no skip. The rescan function can be empty because the scope is not changed.
    ScratchBatchSettings scratch;
    sw::IconExplorerReplaceColorInventory partial = Inventory({Solid(9, 9, 9)},
                                                              sw::IconExplorerBatchStatus::completed_with_diagnostics);
    // One finding with a path and one without, to cover both layouts of the details text.
    partial.diagnostics = {Finding("batch.read", "The file could not be read.", wxS("/icons/a.svg")),
                           Finding("batch.parse", "Not an SVG file.", wxString())};
    {
        sw::IconExplorerReplaceColorsDialog dialog(nullptr, {}, false, partial, {});
        EXPECT_EQ(OneLine(dialog.GetStatusText()),
                  wxS("Some selected files could not be scanned. Review the details below; their colors are not "
                      "listed."));
        EXPECT_TRUE(dialog.GetDiagnosticsText()->IsShown());
        // A finding is written as its code in brackets and its message, then the path on its own
        // line if there is one, then a blank line. The second finding has no path, so the blank
        // line follows its message directly.
        EXPECT_EQ(dialog.GetDiagnosticsText()->GetValue(),
                  wxS("[batch.read] The file could not be read.\n/icons/a.svg\n\n[batch.parse] Not an SVG file.\n\n"));
        EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());
    }
    // The inventory still holds its one colour. A failed status outweighs that: nothing is listed
    // and Preview stays off, whereas the partial scan above kept both.
    partial.status = sw::IconExplorerBatchStatus::failed;
    sw::IconExplorerReplaceColorsDialog failed(nullptr, {}, false, partial, {});
    EXPECT_TRUE(failed.GetListedColors().empty());
    EXPECT_FALSE(failed.GetPreviewButton()->IsEnabled());
    EXPECT_EQ(OneLine(failed.GetStatusText()),
              wxS("The color scan could not be completed. Review the details below and reopen Replace Colors."));
}

TEST(CurrentColorDialog, ListsSolidColoursAndEnablesPreviewByScope)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    CountingRescan rescan;
    // Target 2, Stroke, has no solid colours, which the steps below use to test an empty list
    // under both scopes.
    rescan.byTarget[2] = Inventory({});
    sw::IconExplorerCurrentColorDialog dialog(nullptr, {}, false, wxColour(0, 0, 0), MixedInventory(),
                                              rescan.Function());
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Convert to currentColor"));
    // The same inventory gave the Replace Colors list a currentColor entry. It is left out here,
    // where only solid colours can be converted.
    EXPECT_EQ(ItemsOf(dialog.GetSourceCombo()),
              (std::vector<wxString>{wxS("#0000FF"), wxS("#00FF00"), wxS("#FF0000")}));
    EXPECT_EQ(dialog.GetSourceCombo()->GetSelection(), 0);
    EXPECT_FALSE(dialog.GetSourceCombo()->IsEnabled()) << "All solid colors";
    EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());

    const int result = RunModal(dialog, [&](wxDialog&) {
        // In this dialog the scope choice picks between all colours (0) and one colour (1), and
        // the target choice picks the paints. In Replace Colors the scope choice is the one that
        // picks the paints.
        ChooseItem(dialog.GetScopeChoice(), 1);
        EXPECT_TRUE(dialog.GetSourceCombo()->IsEnabled());
        // Index 2 is #FF0000. The stored source is checked against it at the end, after the list
        // has been emptied.
        ChooseItem(dialog.GetSourceCombo(), 2);
        modal_test::KeepDialogShot(&dialog, wxS("current_color"));
        // An empty list after a good scan: still fine for all colours.
        ChooseItem(dialog.GetTargetChoice(), 2);
        EXPECT_EQ(OneLine(dialog.GetStatusText()), sw::CurrentColorMissingSourceText());
        EXPECT_FALSE(dialog.GetPreviewButton()->IsEnabled()) << "one colour, none selected";
        // The click lands on a disabled button, so the dialog must still be running for the steps
        // that follow.
        ClickMiddle(dialog.GetPreviewButton());
        EXPECT_TRUE(dialog.IsModal()) << "a disabled Preview ends nothing";
        // With all colours no source has to be selected, so the same empty list that blocked
        // Preview a moment ago now allows it.
        ChooseItem(dialog.GetScopeChoice(), 0);
        EXPECT_EQ(OneLine(dialog.GetStatusText()),
                  wxS("No solid colors were found for this scope. Already-symbolic paints remain unchanged."));
        EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());
        ClickMiddle(dialog.GetPreviewButton());
    });
    ASSERT_EQ(result, wxID_OK);
    const sw::IconExplorerBatchCurrentColorOptions options = dialog.GetOptions();
    EXPECT_EQ(options.colorScope, 0);
    EXPECT_EQ(options.sourceColor, sw::Colour(0, 0, 0, 255)) << "all colours report opaque black";
    EXPECT_EQ(options.target, sw::IconExplorerBatchColorTarget::Stroke);
    sw::BatchPreferenceStore reader("current-color");
    // Red was picked before the target changed. The empty list and the switch to all colours leave
    // it stored, although the options report black.
    EXPECT_EQ(reader.GetString("source-color", wxString()), wxS("#FF0000"));
    EXPECT_EQ(reader.GetLong("target", -1), 2);
    EXPECT_EQ(reader.GetLong("scope", -1), 0);
}

// The next run: the remembered scope, source and preview colour; a
// cancelled rescan keeps the target.
TEST(CurrentColorDialog, RemembersScopeSourceAndPreviewColour)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    {
        // Written before the dialog is built, because its constructor reads them. The scope and
        // the preview colour come from this store, the source colour from the options.
        sw::BatchPreferenceStore store("current-color");
        ASSERT_TRUE(store.SetLong("scope", 1));
        ASSERT_TRUE(store.SetString("preview-color", wxS("rgb(18, 52, 86)")));
    }
    CountingRescan rescan;
    // Cancels the rescan for target 1, the one chosen below.
    rescan.byTarget[1] = Inventory({}, sw::IconExplorerBatchStatus::cancelled);
    sw::IconExplorerBatchCurrentColorOptions options;
    options.sourceColor = sw::Colour(0, 255, 0);
    sw::IconExplorerCurrentColorDialog dialog(nullptr, options, true, wxColour(0, 0, 0), MixedInventory(),
                                              rescan.Function());
    EXPECT_EQ(dialog.GetScopeChoice()->GetSelection(), 1);
    EXPECT_EQ(SelectedText(dialog.GetSourceCombo()), wxS("#00FF00"));
    // The stored colour wins over the black passed to the constructor: 18, 52 and 86 are hex 12,
    // 34 and 56.
    EXPECT_EQ(dialog.GetPreviewHexText()->GetLabel(), wxS("#123456"));
    EXPECT_EQ(dialog.GetPreviewColor(), wxColour(18, 52, 86));
    RunModal(dialog, [&](wxDialog&) {
        // The cancelled rescan puts the target back to 0, and Preview is then pressed with the old
        // target in place.
        ChooseItem(dialog.GetTargetChoice(), 1);
        ClickMiddle(dialog.GetPreviewButton());
    });
    EXPECT_EQ(dialog.GetTargetChoice()->GetSelection(), 0);
    // Confirming the dialog does not store the refused target either, so the key stays absent.
    EXPECT_EQ(sw::BatchPreferenceStore("current-color").GetLong("target", -1), -1);
    EXPECT_EQ(dialog.GetOptions().colorScope, 1);
    EXPECT_EQ(dialog.GetOptions().sourceColor, sw::Colour(0, 255, 0));
}

}  // namespace colour_dialogs_test
