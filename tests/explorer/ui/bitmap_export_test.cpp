// Make PNG, ICO Bitmap Icons: the size lists it accepts, the checks of OK in
// the order the dialog gives them (typed with the real keyboard), settings
// that survive Cancel and come back with the next dialog, and what the
// confirmation shows of a plan; also the texts the batch runners build from
// plans and results.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchPreferenceStore.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/export/ExportRecords.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BatchResultsDialog.h"
#include "explorer/ui/BitmapExportConfirmation.h"
#include "explorer/ui/BitmapExportDialog.h"
#include "ui/support/ModalDriver.h"
#include "ui/qvPathTextCtrl.h"
#include "option_dialogs_test_support.h"

namespace bitmap_export_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;
using modal_test::RunModal;
using option_dialogs_test::TypeOver;

// One row of the table: a text, the limit it is parsed with and the result it must give. An empty
// size list stands for refusal, so a row cannot describe a text that is accepted with no sizes.
struct SizeCase {
    const char* text;
    long largest;
    std::vector<std::int32_t> sizes;  // empty: refused
    // Compared for refused rows alone; accepted rows carry an empty text that is not looked at.
    const char* message;
};

// Runs each text through ParseExportSizeList and compares the return value, the parsed list and,
// on refusal, the message. Blanks around a number are allowed and the result is sorted, so "48,
// 16,32" gives 16, 32, 48. An empty text has a message of its own, while three blanks get the
// general one.
TEST(BitmapExportSizes, ListsAreParsedSortedOrRefusedWithTheirMessage)
{
    const char* bad = "Enter 1 to 32 different whole sizes between 1 and 2048, separated by commas.";
    const char* badIco = "Enter 1 to 32 different whole sizes between 1 and 256, separated by commas.";
    // Grows to "1,2,...,32", a list with exactly the 32 entries the message allows.
    std::string thirtyTwo = "1";
    for (int i = 2; i <= 32; ++i)
        thirtyTwo += "," + std::to_string(i);
    // One entry more than allowed. The number 33 is itself well below 2048, so the count alone is
    // what gets this list refused.
    const std::string thirtyThree = thirtyTwo + ",33";
    std::vector<std::int32_t> one_to_32;
    for (int i = 1; i <= 32; ++i)
        one_to_32.push_back(i);
    // The rows for the two long lists keep pointers from c_str(), so thirtyTwo and thirtyThree
    // must stay alive and unchanged for as long as the table is used.
    const SizeCase cases[] = {
        {"48, 16,32", 2048, {16, 32, 48}, ""},
        {" 16 , 24 ", 2048, {16, 24}, ""},
        {"2048", 2048, {2048}, ""},
        {"256", 256, {256}, ""},
        {thirtyTwo.c_str(), 2048, one_to_32, ""},
        {"", 2048, {}, "Enter at least one size."},
        {"16,,24", 2048, {}, bad},
        {"16,", 2048, {}, bad},
        {"   ", 2048, {}, bad},
        {"16, 24, 16", 2048, {}, bad},
        {"0", 2048, {}, bad},
        {"+16", 2048, {}, bad},
        {"16.0", 2048, {}, bad},
        {"1e2", 2048, {}, bad},
        {"99999999999999999999", 2048, {}, bad},
        {"2049", 2048, {}, bad},
        {"257", 256, {}, badIco},
        {thirtyThree.c_str(), 2048, {}, bad},
    };
    for (const SizeCase& c : cases) {
        // Starts with a leftover 7 to show that the parser replaces the vector's content: an
        // accepted list must not have it in front, and a refused one must come back empty.
        std::vector<std::int32_t> sizes{7};
        wxString message;
        const bool accepted = sw::ParseExportSizeList(wxString::FromUTF8(c.text), c.largest, sizes, message);
        EXPECT_EQ(accepted, !c.sizes.empty()) << "'" << c.text << "'";
        EXPECT_EQ(sizes, c.sizes) << "'" << c.text << "'";
        if (!accepted) {
            // The same rule has two messages: 2049 is refused with the limit 2048 in the text, 257
            // with the limit 256.
            EXPECT_EQ(message, wxString::FromUTF8(c.message)) << "'" << c.text << "'";
        }
    }
}

TEST(BatchOutcomeTexts, TitlesSummariesAndLastDiagnostic)
{
    // 8 has a title of its own; 12 and -1 have none and fall back to the general title, so a
    // number out of range still gives a usable caption.
    EXPECT_EQ(sw::ExplorerBatchOperationTitle(8), wxS("Rotate / Flip"));
    EXPECT_EQ(sw::ExplorerBatchOperationTitle(12), wxS("Batch Operation"));
    EXPECT_EQ(sw::ExplorerBatchOperationTitle(-1), wxS("Batch Operation"));

    sw::IconExplorerBatchPlan plan;
    // The third value marks an item as hidden. It is true for a.svg and c.svg, which gives the "(2
    // hidden)" in the summary.
    plan.items = {{wxS("/a.svg"), "", true}, {wxS("/b.svg"), "", false}, {wxS("/c.svg"), "", true}};
    // The totals are set by hand and must be, as the summary prints these fields. The unsupported
    // count is left alone and shows as 0.
    plan.selectedCount = 3;
    plan.changedCount = 1;
    plan.unchangedCount = 1;
    plan.failedCount = 1;
    const wxString counts = wxS("Selected: 3 (2 hidden)\nChanged: 1\nUnchanged: 1\nUnsupported: 0\nFailed: 1");
    // An empty heading adds nothing in front of the counts; a heading is set off from them by one
    // blank line.
    EXPECT_EQ(sw::FormatExplorerBatchPlanSummary(wxString(), plan), counts);
    EXPECT_EQ(sw::FormatExplorerBatchPlanSummary(wxS("Stroke width: 2.00 px"), plan),
              wxS("Stroke width: 2.00 px\n\n") + counts);

    EXPECT_EQ(sw::DescribeLastBatchDiagnostic({}, wxS("fallback")), wxS("fallback"));
    // Three findings, the middle one left blank. The text must come from the last one, so neither
    // "first" nor its path may appear.
    std::vector<sw::IconExplorerBatchDiagnostic> findings(3);
    findings[0].message = "first";
    findings[0].path = wxS("/first.svg");
    findings[2].message = "No eligible SVG files were selected";
    EXPECT_EQ(sw::DescribeLastBatchDiagnostic(findings, wxS("fallback")), wxS("No eligible SVG files were selected"));
    // Until here the last finding had no path and its message stood alone. With a path, a blank
    // line and the path follow the message.
    findings[2].path = wxS("/x.svg");
    EXPECT_EQ(sw::DescribeLastBatchDiagnostic(findings, wxS("fallback")),
              wxS("No eligible SVG files were selected\n\n/x.svg"));
}

TEST(BatchOutcomeTexts, ByteTotalsAndOutcomesAreWrittenWithoutTheLocale)
{
    // Without byte totals there are no size lines at all, which is different from totals that are
    // all zero.
    sw::IconExplorerBatchPlan plan;
    EXPECT_EQ(sw::FormatPlannedByteLines(plan), wxString());
    // An original size of 0 has no meaningful percentage; the text must show 0.00% instead of the
    // result of a division by zero.
    plan.byteTotals = sw::IconExplorerBatchByteMetrics{0, 0, 0};
    EXPECT_EQ(sw::FormatPlannedByteLines(plan),
              wxS("\n\nOriginal size: 0 bytes\nPlanned size: 0 bytes\nBytes saved: 0 (0.00%)"));
    // 1000 of 3000 bytes saved is 33.333... percent, cut to two decimals with a point as the
    // separator.
    plan.byteTotals = sw::IconExplorerBatchByteMetrics{3000, 2000, 1000};
    EXPECT_EQ(sw::FormatPlannedByteLines(plan),
              wxS("\n\nOriginal size: 3000 bytes\nPlanned size: 2000 bytes\nBytes saved: 1000 (33.33%)"));

    sw::IconExplorerBatchCommitResult result;
    // No byte totals yet, so the outcome is a single line; the counts not set here show as 0.
    result.changedCount = 2;
    result.unchangedCount = 1;
    EXPECT_EQ(sw::FormatExplorerBatchOutcome(result),
              wxS("2 SVG files changed; 1 unchanged; 0 unsupported; 0 failed."));
    // Setting the totals adds the second line. Its percentage is the saving against the original
    // size: 50 of 200 is 25.00%.
    result.byteTotals = sw::IconExplorerBatchByteMetrics{200, 150, 50};
    const wxString twoLines = sw::FormatExplorerBatchOutcome(result);
    EXPECT_EQ(twoLines, wxS("2 SVG files changed; 1 unchanged; 0 unsupported; 0 failed.\nCommitted files: 200 "
                            "original bytes; 150 written bytes; 50 bytes saved (25.00%)."));
    // The outcome has a line break in it, and the status bar form must have none. It also begins
    // with one blank, as the next check shows.
    EXPECT_EQ(sw::StatusBarLine(twoLines).Find('\n'), wxNOT_FOUND);
    EXPECT_TRUE(sw::StatusBarLine(twoLines).StartsWith(wxS(" 2 SVG files changed;")));
}

TEST(BatchOutcomeTexts, ResultsDetailsListPathsRecoveryFilesAndFindings)
{
    // With no paths, recovery files or findings the details are empty: no heading is written for a
    // section that has nothing to list.
    sw::IconExplorerBatchCommitResult empty;
    EXPECT_EQ(sw::BuildExplorerBatchResultsDetails(empty), wxString());
    sw::IconExplorerBatchCommitResult result;
    result.paths = {wxS("/icons/a.svg")};
    result.recoveryPaths = {wxS("/icons/.a.svg.bak")};
    // The first finding has a path and the second has none, so the path line is optional. Each
    // finding ends with a blank line, the last one too, and the exact comparison below includes
    // it.
    result.diagnostics.resize(2);
    result.diagnostics[0].code = "batch.one";
    result.diagnostics[0].message = "One";
    result.diagnostics[0].path = wxS("/icons/a.svg");
    result.diagnostics[1].code = "batch.two";
    result.diagnostics[1].message = "Two";
    EXPECT_EQ(sw::BuildExplorerBatchResultsDetails(result),
              wxS("Files changed or requiring recovery:\n/icons/a.svg\n\n"
                  "Recovery files: keep these backups until recovery is complete.\n/icons/.a.svg.bak\n\n"
                  "[batch.one] One\n/icons/a.svg\n\n[batch.two] Two\n\n"));
}

TEST(BatchOutcomeTexts, SizeListsAnchorsAndExportFindings)
{
    // An empty list means that the format is switched off, and it is written as a word and not as
    // an empty text.
    EXPECT_EQ(sw::FormatSizeList({}), wxS("Disabled"));
    EXPECT_EQ(sw::FormatSizeList({16, 24, 32}), wxS("16, 24, 32"));
    // Valid anchors run from 0 to 8. The numbers on either side, -1 and 9, give an empty name.
    EXPECT_EQ(sw::OverlayAnchorName(0), wxS("Top left"));
    EXPECT_EQ(sw::OverlayAnchorName(8), wxS("Bottom right"));
    EXPECT_EQ(sw::OverlayAnchorName(9), wxString());
    EXPECT_EQ(sw::OverlayAnchorName(-1), wxString());
    // The same two findings are formatted twice. The flag adds the code in brackets in front of
    // each message; the path line and the blank line between findings do not depend on it. Unlike
    // the batch details, this text has no line break at its end.
    std::vector<sw::IconExplorerExportDiagnostic> findings(2);
    findings[0].code = "explorer.export.output_exists";
    findings[0].message = "The output exists.";
    findings[0].path = "/out/a.png";
    findings[1].code = "explorer.export.x";
    findings[1].message = "Second.";
    EXPECT_EQ(sw::FormatExportDiagnostics(false, findings), wxS("The output exists.\n/out/a.png\n\nSecond."));
    EXPECT_EQ(sw::FormatExportDiagnostics(true, findings),
              wxS("[explorer.export.output_exists] The output exists.\n/out/a.png\n\n[explorer.export.x] Second."));
    EXPECT_EQ(sw::OutputCompletedText(sw::ExplorerOutputKind::Bitmaps, 0),
              wxS("Exported 0 files. Source SVGs were not changed."));
    // The number decides what the user is told about the files. With 5 the text warns that outputs
    // may have changed and that recovery files must be kept; with 2 it states that no final output
    // was changed.
    EXPECT_EQ(sw::OutputFailureText(sw::ExplorerOutputKind::Copies, 5),
              wxS("SVG copy creation needs recovery or cleanup. Outputs may have changed. Keep the recovery files "
                  "and review the details."));
    EXPECT_EQ(sw::OutputFailureText(sw::ExplorerOutputKind::Versions, 2),
              wxS("Icon version creation was rejected. No final outputs were changed."));
}

// The first run of the dialog: its defaults, then every check of OK in the
// order the dialog makes them, each typed as a person would.
TEST(BitmapExportDialog, OkChecksFormatsSizesFolderAndSuffixInOrder)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // Must exist before the dialog is built: a new dialog starts from stored settings, and the
    // checks below expect the defaults.
    ScratchBatchSettings scratch;
    sw::IconExplorerExportDialog dialog(nullptr, wxS("/tmp/icons"));
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Make PNG, ICO Bitmap Icons"));
    EXPECT_TRUE(dialog.GetPngCheck()->GetValue());
    EXPECT_FALSE(dialog.GetIcoCheck()->GetValue());
    // The ICO list is disabled while its box is unticked, yet it already shows its default sizes.
    EXPECT_FALSE(dialog.GetIcoSizes()->IsEnabled());
    EXPECT_EQ(dialog.GetPngSizes()->GetValue(), wxS("24"));
    EXPECT_EQ(dialog.GetIcoSizes()->GetValue(), wxS("16, 24, 32, 48, 256"));
    wxButton* ok = wxDynamicCast(dialog.FindWindow(wxID_OK), wxButton);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), wxS("Preview Export"));

    // One press of OK: what to type or click first, and which of the four error labels must
    // answer.
    struct Step {
        std::function<void()> input;
        int label;  // the error label that must speak, or -1 for OK
        const char* message;
    };
    // The steps share one dialog and build on each other, because its fields keep their content
    // between runs. Each step repairs the fault of the one before and brings in the next, so
    // changing their order changes what is tested.
    const Step steps[] = {
        {[&] { ClickMiddle(dialog.GetPngCheck()); }, 0, "Select PNG, ICO, or both."},
        {[&] {
             // Ticks PNG again, which the first step had unticked; otherwise the missing format
             // would be reported before the list.
             ClickMiddle(dialog.GetPngCheck());
             TypeOver(dialog.GetPngSizes(), "16,,24");
         },
         0, "Enter 1 to 32 different whole sizes between 1 and 2048, separated by commas."},
        {[&] { TypeOver(dialog.GetPngSizes(), ""); }, 0, "Enter at least one size."},
        {[&] {
             TypeOver(dialog.GetPngSizes(), "48, 16,32");
             ClickMiddle(dialog.GetIcoCheck());
             // 300 would be a valid PNG size, but it is above the ICO limit of 256. The PNG list
             // was made valid just before, so label 1 speaks and not label 0.
             TypeOver(dialog.GetIcoSizes(), "16, 300");
         },
         1, "Enter 1 to 32 different whole sizes between 1 and 256, separated by commas."},
        {[&] {
             // Valid though not in order; the request read at the end must hold it sorted, as 16
             // and 32.
             TypeOver(dialog.GetIcoSizes(), "32,16");
             TypeOver(dialog.GetFolderText(), "icons");
         },
         2, "Choose an absolute output folder."},
        {[&] {
             TypeOver(dialog.GetFolderText(), "/tmp/out");
             TypeOver(dialog.GetSuffixText(), "a/b");
         },
         3, "The suffix must be a valid filename fragment, not a path."},
        {[&] { TypeOver(dialog.GetSuffixText(), "-small"); }, -1, ""},
    };
    int shot = 0;
    for (const Step& step : steps) {
        const int result = RunModal(dialog, [&](wxDialog&) {
            step.input();
            ClickMiddle(ok);
            real_input::Drain();
            if (step.label >= 0) {
                ASSERT_TRUE(real_input::PumpUntil([&] { return !dialog.GetErrorLabel(step.label)->GetLabel().empty(); }));
                modal_test::KeepDialogShot(&dialog, wxString::Format(wxS("bitmap-export-check-%d"), shot++));
                // A refused OK leaves the dialog open, so the step has to end the modal loop
                // itself. The Cancel result checked below thus also shows that OK did not close
                // it.
                dialog.EndModal(wxID_CANCEL);
            }
        });
        // The last step has no error label: OK must close the dialog with its own result, and
        // there is no message to read.
        if (step.label < 0) {
            EXPECT_EQ(result, wxID_OK);
            break;
        }
        EXPECT_EQ(result, wxID_CANCEL);
        // The label may hold line breaks from wrapping. They are turned back into blanks so that
        // the comparison does not depend on the width of the dialog.
        wxString shown = dialog.GetErrorLabel(step.label)->GetLabel();
        shown.Replace(wxS("\n"), wxS(" "));
        EXPECT_EQ(shown, wxString::FromUTF8(step.message));
        // The three other labels must be empty, so a message from an earlier step has to be gone
        // once a different check fails.
        for (int other = 0; other < 4; ++other)
            if (other != step.label) {
                EXPECT_EQ(dialog.GetErrorLabel(other)->GetLabel(), wxString()) << other;
            }
    }
    // The request carries parsed values and not the typed text: "48, 16,32" arrives as 16, 32, 48.
    const sw::IconExplorerExportOptions& options = dialog.GetRequest().options;
    EXPECT_EQ(options.pngSizes, (std::vector<std::int32_t>{16, 32, 48}));
    EXPECT_EQ(options.icoSizes, (std::vector<std::int32_t>{16, 32}));
    EXPECT_EQ(options.outputFolder, std::filesystem::path("/tmp/out"));
    EXPECT_EQ(options.suffix, "-small");
    EXPECT_EQ(options.currentColor, 0x000000FFu);
    EXPECT_FALSE(options.replaceExisting);
}

// Values change as they are typed, so Cancel keeps them; values that fail
// their check are not stored, and the next dialog starts from the stored.
TEST(BitmapExportDialog, CancelKeepsTypedSettingsAndBadOnesAreNotStored)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    {
        // This dialog lives in a block of its own and is gone before the next is built, so what
        // the second one shows can only have come through the stored settings.
        sw::IconExplorerExportDialog dialog(nullptr, wxS("/tmp/icons"));
        const int result = RunModal(dialog, [&](wxDialog&) {
            TypeOver(dialog.GetPngSizes(), "16, 32");
            ClickMiddle(dialog.GetIcoCheck());
            TypeOver(dialog.GetFolderText(), "/tmp/exported");
            ClickMiddle(dialog.GetReplaceExistingCheck());
            TypeOver(dialog.GetSuffixText(), "-final.");
            // Leaves through Cancel, with no press of OK that could have stored anything.
            real_input::Key("Escape");
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    sw::IconExplorerExportDialog again(nullptr, wxS("/tmp/icons"));
    EXPECT_EQ(again.GetPngSizes()->GetValue(), wxS("16, 32"));
    EXPECT_TRUE(again.GetIcoCheck()->GetValue());
    EXPECT_TRUE(again.GetIcoSizes()->IsEnabled());
    EXPECT_EQ(again.GetFolderText()->GetPath(), wxS("/tmp/exported"));
    EXPECT_TRUE(again.GetReplaceExistingCheck()->GetValue());
    // '-final.' fails the suffix check, so what was stored is the last
    // accepted text on the way to it.
    EXPECT_EQ(again.GetSuffixText()->GetValue(), wxS("-final"));

    // Opens the store the dialog uses and writes values that typing could not have stored: a size
    // of 0 and a relative folder.
    sw::BatchPreferenceStore store("bitmap-export");
    ASSERT_TRUE(store.SetString("png-sizes", wxS("0")));
    ASSERT_TRUE(store.SetString("output-folder", wxS("relative/folder")));
    // Stored values are checked again when they are loaded. The bad size list gives way to the
    // default 24, the bad folder to the one passed to the constructor.
    sw::IconExplorerExportDialog checked(nullptr, wxS("/tmp/icons"));
    EXPECT_EQ(checked.GetPngSizes()->GetValue(), wxS("24"));
    EXPECT_EQ(checked.GetFolderText()->GetPath(), wxS("/tmp/icons"));
}

// A plan filled in by hand for the confirmation tests: three inputs with one hidden, two outputs
// with one already on disk. The summary must turn this into "Selected: 3 (1 hidden)", two output
// files and one file to replace.
sw::IconExplorerExportPlan ThreeInputPlan()
{
    sw::IconExplorerExportPlan plan;
    plan.inputs.resize(3);
    plan.inputs[0].path = "/icons/a.svg";
    plan.inputs[1].path = "/icons/b.svg";
    plan.inputs[1].hidden = true;
    plan.inputs[2].path = "/icons/c.svg";
    plan.outputs.resize(2);
    plan.outputs[0].path = "/out/a-16.png";
    plan.outputs[1].path = "/out/a.ico";
    // Marks a.ico as already present, which counts it as a replacement and puts "Replace: " in
    // front of its path.
    plan.outputs[1].destinationSnapshot.exists = true;
    plan.options.pngSizes.clear();
    plan.options.icoSizes = {16, 24, 32};
    // Red in the first byte and 255 in the last. The summary shows the first three bytes, so this
    // becomes #FF0000.
    plan.options.currentColor = 0xFF0000FFu;
    return plan;
}

TEST(BitmapExportConfirmation, ShowsCountsSizesColourAndMarksReplacedOutputs)
{
    sw::IconExplorerExportPlan plan = ThreeInputPlan();
    // These bytes cannot be decoded as an image. The dialog must still open with its full text,
    // and GetPreview then returns null.
    plan.previewPng = "not a png";
    sw::IconExplorerExportConfirmationDialog dialog(nullptr, plan);
    EXPECT_EQ(dialog.GetTitle(), wxS("Confirm Make Bitmap Icons"));
    EXPECT_EQ(dialog.GetSummaryText()->GetLabel(),
              wxS("Selected: 3 (1 hidden)\nOutput files: 2\nExisting files to replace: 1\nPNG sizes: Disabled\nICO "
                  "sizes: 16, 24, 32\ncurrentColor: #FF0000"));
    // Each path ends with a line break, the last one included.
    EXPECT_EQ(dialog.GetPathsBox()->GetValue(), wxS("/out/a-16.png\nReplace: /out/a.ico\n"));
    EXPECT_EQ(dialog.GetPreview(), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_BACKWARD), nullptr);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), wxS("Make Bitmap Icons"));
}

TEST(BitmapExportConfirmation, APlanPreviewIsDrawnOverTheCheckerboard)
{
    // A 2 x 2 red PNG, made by the toolkit.
    wxImage red(2, 2);
    // A new wxImage is black, so the colour has to be set before the image is encoded.
    red.SetRGB(wxRect(0, 0, 2, 2), 255, 0, 0);
    wxMemoryOutputStream out;
    // Fails when no PNG handler is registered with wxImage; the assertion stops the test before an
    // empty preview could be mistaken for a fault of the dialog.
    ASSERT_TRUE(red.SaveFile(out, wxBITMAP_TYPE_PNG));
    // The string gets its full size first because CopyTo writes into existing memory. PNG data
    // contains zero bytes, so the length must come from the stream and not from a terminator.
    std::string png(out.GetLength(), '\0');
    out.CopyTo(png.data(), png.size());
    sw::IconExplorerExportPlan plan = ThreeInputPlan();
    plan.previewPng = png;
    sw::IconExplorerExportConfirmationDialog dialog(nullptr, plan);
    ASSERT_NE(dialog.GetPreview(), nullptr);
    // The tooltip names the first input of the plan.
    EXPECT_EQ(dialog.GetPreview()->GetToolTipText(), wxS("/icons/a.svg"));
    const wxImage shown = dialog.GetPreview()->GetBitmap().ConvertToImage();
    // The side is 96 device-independent pixels, converted for the display: 96 at normal scale, 192
    // at double scale.
    EXPECT_EQ(shown.GetWidth(), dialog.FromDIP(96));
    // Red over the whole square: no checkerboard cell shows through an
    // opaque preview (the resampling may leave a unit of rounding).
    for (const wxPoint at : {wxPoint(1, 1), wxPoint(shown.GetWidth() / 2, shown.GetHeight() / 2)}) {
        EXPECT_GE(shown.GetRed(at.x, at.y), 254);
        EXPECT_LE(shown.GetGreen(at.x, at.y), 2);
        EXPECT_LE(shown.GetBlue(at.x, at.y), 2);
    }
    // Shown without a modal loop, so the pending events are handled here before the picture is
    // taken.
    dialog.Show();
    real_input::Drain();
    modal_test::KeepDialogShot(&dialog, wxS("bitmap-export-confirmation"));
}

TEST(BatchResultsDialog, AnEmptyResultStillShowsTheMessageAndClose)
{
    // A result with nothing in it: the details box is empty, but the window still needs its title
    // and a way out.
    sw::IconExplorerBatchCommitResult result;
    sw::ExplorerBatchResultsDialog dialog(nullptr, wxS("Replace Colors"), wxS("The color scan could not be completed."),
                                          result);
    EXPECT_EQ(dialog.GetTitle(), wxS("Replace Colors"));
    EXPECT_EQ(dialog.GetDetailsBox()->GetValue(), wxString());
    // The one button carries the Cancel id under the label "Close", and Escape is tied to the same
    // id, so both leave the dialog the same way.
    auto* close = wxDynamicCast(dialog.FindWindow(wxID_CANCEL), wxButton);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetLabel(), wxS("Close"));
    EXPECT_EQ(dialog.GetEscapeId(), wxID_CANCEL);
}

}  // namespace bitmap_export_test
