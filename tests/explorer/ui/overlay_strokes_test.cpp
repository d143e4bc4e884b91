// Add Badge Overlays: the live checks and their order, the list of overlay
// files (one row per file, suffixes from the names), a preview that never
// waits on a FIFO; the review of planned versions and copies; and Change
// Line Stroke's starting values.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/export/ExportRecords.h"
#include "explorer/ui/ApplyStrokesDialog.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/OutputConfirmations.h"
#include "explorer/ui/OverlayDialog.h"
#include "ui/support/ModalDriver.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "option_dialogs_test_support.h"

namespace overlay_strokes_test {

namespace fs = std::filesystem;
using explorer_ui_test::ScratchBatchSettings;
using explorer_ui_test::ScratchFolder;
using option_dialogs_test::OneLine;
using option_dialogs_test::TypeOver;

// A small drawing with one path, used wherever an overlay has to be a real SVG that can be
// rendered.
constexpr const char* kStar =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M12 2l3 7h7l-6 5 2 8-6-4-6 4 2-8-6-5h7z\"/>"
    "</svg>";

// Starting values for the overlay dialogs. The tests rely on two of them later: anchor 8 is shown
// as "Bottom right" and is the fallback for a bad stored position, and clearance 1 is what a
// request carries while the cutout is off.
sw::IconExplorerBatchOverlayOptions DefaultOverlayOptions()
{
    sw::IconExplorerBatchOverlayOptions options;
    options.anchor = 8;
    options.sizePercent = 40;
    options.clearance = 1;
    return options;
}

fs::path WriteFile(const fs::path& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. The path is returned so that a call can stand inside the expression that uses the
    // file.
    std::ofstream(path) << text;
    return path;
}

TEST(OverlayDialog, ChecksRunInOrderAndKeepPreviewChangesOff)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    ScratchFolder folder;
    sw::IconExplorerOverlayDialog dialog(nullptr, wxS("/tmp/out"), DefaultOverlayOptions(), {});
    EXPECT_EQ(dialog.GetErrorText()->GetLabel(), wxS("Add at least one overlay SVG file."));
    EXPECT_FALSE(dialog.GetPreviewButton()->IsEnabled());
    // The suffix field edits an overlay's suffix, so it has nothing to act on while the list is
    // empty.
    EXPECT_FALSE(dialog.GetSuffixText()->IsEnabled());
    EXPECT_FALSE(dialog.GetRemoveButton()->IsEnabled());
    EXPECT_EQ(dialog.GetPositionChoice()->GetStringSelection(), wxS("Bottom right"));

    const wxString star = wxString::FromUTF8(WriteFile(folder.Path() / "star.svg", kStar).string());
    // This hook stands in for the file picker, so no second window opens. It offers the same file
    // twice in one answer, and returning true means that the user accepted the choice.
    dialog.overlayChooser = [&](wxWindow*, const wxString&, std::vector<wxString>& chosen) {
        chosen = {star, star};
        return true;
    };
    dialog.Show();
    real_input::Drain();
    explorer_ui_test::Focus(dialog);
    explorer_ui_test::ClickMiddle(dialog.GetAddButton());
    // The click reaches the dialog through the event loop, so the test pumps events until the row
    // appears. Two paths were offered, and one row is right because duplicates are dropped within
    // a single choice too.
    ASSERT_TRUE(real_input::PumpUntil([&] { return dialog.GetOverlayList()->GetItemCount() == 1; }));
    // The same file chosen again adds no row.
    explorer_ui_test::ClickMiddle(dialog.GetAddButton());
    // A count that should stay the same gives nothing to wait for, so the events are drained first
    // and the count is read afterwards.
    real_input::Drain();
    ASSERT_EQ(dialog.GetOverlayList()->GetItemCount(), 1);
    // Column 1 shows the suffix, which is made from the file name: star.svg gives "-star". The
    // empty note below means that the preview could be drawn.
    EXPECT_EQ(dialog.GetOverlayList()->GetItemText(0, 1), wxS("-star"));
    EXPECT_EQ(dialog.GetSuffixText()->GetValue(), wxS("-star"));
    EXPECT_EQ(dialog.GetPreviewNote()->GetLabel(), wxString());
    EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());

    // The steps run from top to bottom on the same dialog. Each field that reports an error ends
    // with an accepted value, so its message cannot hide that of the next field. The clearance is
    // the exception: its -3 stays and is used again after the loop.
    const struct {
        wxWindow* field;
        const char* text;
        const char* message;  // empty: accepted
    } typed[] = {
        {dialog.GetSizeText(), "100.5", "Enter an overlay size greater than 0 and no greater than 100 percent."},
        {dialog.GetSizeText(), "0", "Enter an overlay size greater than 0 and no greater than 100 percent."},
        {dialog.GetSizeText(), "nan", "Enter an overlay size greater than 0 and no greater than 100 percent."},
        {dialog.GetSizeText(), "100", ""},
        {dialog.GetMarginText(), "-0.5", "Enter a finite, nonnegative margin in SVG units."},
        {dialog.GetMarginText(), "0", ""},
        // Off while the cutout is off.
        {dialog.GetClearanceText(), "-3", ""},
        {dialog.GetFolderText(), "relative", "Choose an absolute output folder."},
        {dialog.GetFolderText(), "/tmp/out", ""},
        {dialog.GetSuffixText(), "a/b", "The suffix must be a valid filename fragment, not a path."},
        {dialog.GetSuffixText(), "-badge", ""},
    };
    for (const auto& step : typed) {
        if (step.field == dialog.GetClearanceText()) {
            // Disabled: the value is set as a program would, not typed.
            EXPECT_FALSE(dialog.GetClearanceText()->IsEnabled());
            dialog.GetClearanceText()->SetValue(wxString::FromUTF8(step.text));
        } else {
            TypeOver(step.field, step.text);
        }
        real_input::Drain();
        EXPECT_EQ(OneLine(dialog.GetErrorText()), wxString::FromUTF8(step.message)) << step.text;
        EXPECT_EQ(dialog.GetPreviewButton()->IsEnabled(), std::string(step.message).empty()) << step.text;
    }
    // The suffix typed in the field is carried into the overlay's row.
    EXPECT_EQ(dialog.GetOverlayList()->GetItemText(0, 1), wxS("-badge"));
    // Ticking the cutout makes the clearance count, so the -3 left by the loop is reported at once
    // without any new typing.
    explorer_ui_test::ClickMiddle(dialog.GetCutoutCheck());
    ASSERT_TRUE(real_input::PumpUntil([&] { return dialog.GetCutoutCheck()->GetValue(); }));
    EXPECT_EQ(OneLine(dialog.GetErrorText()), wxS("Enter a finite, nonnegative cutout clearance in SVG units."));
    modal_test::KeepDialogShot(&dialog, wxS("overlay-dialog-clearance"));
    // The cutout is switched off again so that the request below is made from a dialog with no
    // error.
    explorer_ui_test::ClickMiddle(dialog.GetCutoutCheck());
    real_input::Drain();

    const sw::IconExplorerExportRequest request = dialog.GetRequest();
    ASSERT_TRUE(request.options.overlay.has_value());
    EXPECT_EQ(request.options.overlay->anchor, 8);
    EXPECT_EQ(request.options.overlay->sizePercent, 100);
    EXPECT_FALSE(request.options.overlay->cutout);
    // The field still holds -3, but with the cutout off the request carries the 1 from the
    // starting options instead.
    EXPECT_EQ(request.options.overlay->clearance, 1);
    EXPECT_EQ(request.options.outputFolder, fs::path("/tmp/out"));
    EXPECT_TRUE(request.options.pngSizes.empty());

    // No row was clicked, so the added overlay must already be selected for Remove to work.
    // Removing it brings back the first state: no suffix, a disabled field and the message asking
    // for an overlay.
    explorer_ui_test::ClickMiddle(dialog.GetRemoveButton());
    ASSERT_TRUE(real_input::PumpUntil([&] { return dialog.GetOverlayList()->GetItemCount() == 0; }));
    EXPECT_FALSE(dialog.GetSuffixText()->IsEnabled());
    EXPECT_EQ(dialog.GetSuffixText()->GetValue(), wxString());
    EXPECT_EQ(dialog.GetErrorText()->GetLabel(), wxS("Add at least one overlay SVG file."));
    dialog.Hide();
}

// A FIFO in the list must not stop the window: nothing writes to it, so a
// blocking open or read would wait for ever.
TEST(OverlayDialog, AFifoOverlayShowsThePreviewNoteAtOnce)
{
    ScratchBatchSettings scratch;
    ScratchFolder folder;
    const fs::path fifo = folder.Path() / "badge.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The clock starts before both the direct rendering and the dialog's constructor, so the five
    // seconds cover the two places that look at the FIFO. A steady clock is not affected when the
    // system time is changed.
    const auto start = std::chrono::steady_clock::now();
    // An empty string is how the renderer says that there is no preview.
    EXPECT_EQ(sw::RenderOverlayPreview(wxString::FromUTF8(fifo.string())), std::string());
    sw::IconExplorerOverlayDialog dialog(nullptr, wxS("/tmp/out"), DefaultOverlayOptions(),
                                         {{fifo, "-badge"}});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(OneLine(dialog.GetPreviewNote()),
              wxS("Preview unavailable. The SVG will be validated when preparing the plan."));
    EXPECT_EQ(dialog.GetOverlayList()->GetItemCount(), 1);
    // The overlay stays listed; the plan judges it.
    EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());

    // A file over the limit is not read at all.
    const fs::path large = folder.Path() / "large.svg";
    // The file begins with a drawing that renders, then resize_file extends it with zero bytes to
    // one byte more than the limit, the smallest size that must be refused.
    fs::resize_file(WriteFile(large, kStar), sw::kOverlayPreviewByteLimit + 1);
    EXPECT_EQ(sw::RenderOverlayPreview(wxString::FromUTF8(large.string())), std::string());
    // The same drawing in an ordinary small file does give a preview, which shows that the empty
    // results above come from the FIFO and the size and not from a renderer that fails on
    // everything.
    EXPECT_NE(sw::RenderOverlayPreview(wxString::FromUTF8(WriteFile(folder.Path() / "ok.svg", kStar).string())),
              std::string());
}

TEST(OverlayDialog, TheRememberedListComesBackAndABadStoredPositionIsIgnored)
{
    ScratchBatchSettings scratch;
    ScratchFolder folder;
    const fs::path star = WriteFile(folder.Path() / "star.svg", kStar);
    {
        sw::IconExplorerOverlayDialog first(nullptr, wxS("/tmp/out"), DefaultOverlayOptions(), {});
        // The path is added directly, without chooser or real input, so this test needs no display
        // check. The block then destroys the dialog, and the list has to be in the stored settings
        // by that time.
        first.AddOverlayPaths({wxString::FromUTF8(star.string())});
    }
    sw::BatchPreferenceStore store("overlay");
    // Written after the first dialog is gone, so nothing that dialog saves can replace it.
    // Position 9 is refused when the second dialog loads it, and the choice falls back to anchor 8
    // from the starting options.
    ASSERT_TRUE(store.SetLong("position", 9));
    sw::IconExplorerOverlayDialog second(nullptr, wxS("/tmp/out"), DefaultOverlayOptions(), {});
    // The constructor was given an empty list, so this one entry can only come from the stored
    // settings. The size is asserted because element 0 is read next.
    ASSERT_EQ(second.GetOverlays().size(), 1u);
    EXPECT_EQ(second.GetOverlays()[0].path, star);
    EXPECT_EQ(second.GetOverlays()[0].suffix, "-star");
    EXPECT_EQ(second.GetPositionChoice()->GetSelection(), 8);
}

// Makes a 4 by 4 red PNG in memory, for plans that carry their previews as encoded bytes. wxImage
// can write PNG only if its PNG handler has been registered beforehand. The bytes may include
// zeros, so the string's length counts, not a terminator.
std::string RedPng()
{
    wxImage red(4, 4);
    red.SetRGB(wxRect(0, 0, 4, 4), 255, 0, 0);
    wxMemoryOutputStream out;
    red.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string png(out.GetLength(), '\0');
    out.CopyTo(png.data(), png.size());
    return png;
}

// Copies the captions into a vector so that one comparison checks their number, order and text
// together.
std::vector<wxString> Captions(const sw::IconExplorerMakeVersionsConfirmationDialog& dialog)
{
    return std::vector<wxString>(dialog.GetPreviewCaptions().begin(), dialog.GetPreviewCaptions().end());
}

TEST(MakeVersionsConfirmation, ColumnsFollowTheKindsAndAMissingPreviewDisablesConfirm)
{
    sw::IconExplorerExportPlan plan;
    plan.inputs.resize(1);
    plan.inputs[0].path = "/icons/a.svg";
    plan.options.versions = {{sw::IconExplorerExportFormat::SvgHot, "-hot"},
                             {sw::IconExplorerExportFormat::SvgDark, "-dark"}};
    plan.previewPng = RedPng();
    // One preview for each version, matched by position: the first belongs to "-hot", the second
    // to "-dark".
    plan.outputPreviews = {RedPng(), RedPng()};
    plan.outputs.resize(2);
    plan.outputs[0].path = "/out/a-hot.svg";
    plan.outputs[1].path = "/out/a-dark.svg";
    // Only the snapshot in the plan says that this file exists; nothing is created under /out. It
    // is what puts "Replace: " before the second path in the box.
    plan.outputs[1].destinationSnapshot.exists = true;
    {
        // With both texts empty the dialog uses its title for icon versions and has no results
        // box. The copies test passes an action name and a summary instead.
        sw::IconExplorerMakeVersionsConfirmationDialog dialog(nullptr, plan, wxString(), wxString());
        EXPECT_EQ(dialog.GetTitle(), wxS("Confirm Make Icon Versions"));
        EXPECT_EQ(Captions(dialog), (std::vector<wxString>{wxS("Original"), wxS("Hot"), wxS("Dark Theme")}));
        EXPECT_TRUE(dialog.GetConfirmButton()->IsEnabled());
        EXPECT_EQ(dialog.GetPathsBox()->GetValue(), wxS("/out/a-hot.svg\nReplace: /out/a-dark.svg\n"));
        EXPECT_EQ(dialog.GetResultsBox(), nullptr);
        dialog.Show();
        real_input::Drain();
        modal_test::KeepDialogShot(&dialog, wxS("make-versions-confirmation"));
    }
    // Now there are three versions but only two previews. The third column is left out, and
    // Confirm must be off because the user would otherwise approve a version that was not shown.
    plan.options.versions.push_back({sw::IconExplorerExportFormat::SvgDisabled, "-disabled"});
    sw::IconExplorerMakeVersionsConfirmationDialog shortfall(nullptr, plan, wxString(), wxString());
    EXPECT_EQ(Captions(shortfall), (std::vector<wxString>{wxS("Original"), wxS("Hot"), wxS("Dark Theme")}));
    EXPECT_FALSE(shortfall.GetConfirmButton()->IsEnabled());
    EXPECT_NE(shortfall.GetContentText().Find(
                  wxS("The representative preview could not be created. Cancel and prepare a new plan.")),
              wxNOT_FOUND);
}

TEST(MakeVersionsConfirmation, CopiesCountResultsByStateAndListTheirFindings)
{
    sw::IconExplorerExportPlan plan;
    plan.options.versions.clear();
    plan.options.geometry = sw::IconExplorerBatchGeometryOptions{};
    // Action 3 is the right turn, the same action that the summary text passed to the dialog
    // describes.
    plan.options.geometry->action = 3;
    for (int i = 0; i < 5; ++i) {
        sw::IconExplorerExportInput input;
        input.path = "/icons/" + std::to_string(i) + ".svg";
        plan.inputs.push_back(input);
    }
    // One state for each of the five inputs, in order. Two are changed and the other three states
    // occur once, which gives the counts 2, 1, 1 and 1 expected below.
    const sw::IconExplorerBatchItemState states[] = {
        sw::IconExplorerBatchItemState::changed, sw::IconExplorerBatchItemState::changed,
        sw::IconExplorerBatchItemState::unchanged, sw::IconExplorerBatchItemState::unsupported,
        sw::IconExplorerBatchItemState::failed};
    // The first member is the index of the input that a report belongs to, so report 4 speaks of
    // /icons/4.svg.
    for (std::uint64_t i = 0; i < 5; ++i)
        plan.transformReports.push_back({i, states[i], {}});
    // Of this finding only the code and the message reach the results box, as "[geometry.bad]
    // Broken."; the other texts do not appear there.
    plan.transformReports[4].diagnostics.push_back({"geometry.bad", "Broken.", {}, "transform", "", {}, "error", {}});
    plan.previewPng = RedPng();
    sw::IconExplorerMakeVersionsConfirmationDialog dialog(nullptr, plan, wxS("Rotate / Flip"),
                                                          wxS("Action: Rotate 90\u00b0 right"));
    EXPECT_EQ(dialog.GetTitle(), wxS("Confirm Rotate / Flip"));
    // No after-preview: "Before" only, and nothing to confirm.
    EXPECT_EQ(Captions(dialog), (std::vector<wxString>{wxS("Before")}));
    EXPECT_FALSE(dialog.GetConfirmButton()->IsEnabled());
    EXPECT_NE(dialog.GetContentText().Find(wxS("Changed: 2\nUnchanged: 1\nUnsupported: 1\nFailed: 1")), wxNOT_FOUND);
    ASSERT_NE(dialog.GetResultsBox(), nullptr);
    // The files are listed in input order, and a finding follows its own file on an indented line.
    EXPECT_EQ(dialog.GetResultsBox()->GetValue(),
              wxS("Changed: /icons/0.svg\nChanged: /icons/1.svg\nUnchanged: /icons/2.svg\nUnsupported: "
                  "/icons/3.svg\nFailed: /icons/4.svg\n  [geometry.bad] Broken.\n"));
}

TEST(ApplyStrokesDialog, StartingValuesComeFromTheStrokeKeysOrTheDrawingDefaults)
{
    ScratchBatchSettings scratch;
    ScratchFolder folder;
    // Only the local file in the scratch folder is used, so settings of the machine cannot leak
    // in. Declared after the folder, the config is destroyed first and can still write its file.
    wxFileConfig config(wxS("test"), wxS("test"), wxString::FromUTF8((folder.Path() / "settings.conf").string()),
                        wxString(), wxCONFIG_USE_LOCAL_FILE);
    const sw::Colour red(255, 0, 0, 255);
    // A stored cap outside the range is ignored, not clamped: 9 with a global cap of -1 gives 0,
    // where clamping the 9 would give 2. The global cap is clamped to 0 to 2, so a stored 7 with a
    // global 5 gives 2. Colour text that is not hexadecimal, such as "zz", falls back to the
    // drawing's red, packed with red in the highest byte and alpha in the lowest.
    const struct {
        const char* colour;  // the stored ColorRgba text; null: none
        long cap;            // stored LineCap; -9: none
        int globalCap;
        std::uint32_t expectedColour;
        int expectedCap;
    } cases[] = {
        {nullptr, -9, 1, 0xFF0000FFu, 1},
        {"FF0000FF", -9, 1, 0xFF0000FFu, 1},
        {"10001", 7, 5, sw::kPackedCurrentColorMarker, 2},
        {"zz", 0, -1, 0xFF0000FFu, 0},
        {nullptr, 9, -1, 0xFF0000FFu, 0},
    };
    for (const auto& c : cases) {
        // Clears the keys of the previous case; otherwise a row that stores no colour or cap would
        // still find the old one.
        config.DeleteAll();
        if (c.colour)
            config.Write(wxS("Explorer/ApplyStrokes/ColorRgba"), wxString::FromUTF8(c.colour));
        if (c.cap != -9)
            config.Write(wxS("Explorer/ApplyStrokes/LineCap"), c.cap);
        const sw::IconExplorerApplyStrokesDialogSettings settings =
            sw::LoadApplyStrokesDialogSettings(&config, c.globalCap, 2, red);
        // The null colour is printed as "none" because streaming a null char pointer is undefined.
        EXPECT_EQ(settings.colorRgba, c.expectedColour) << (c.colour ? c.colour : "none");
        EXPECT_EQ(settings.lineCap, c.expectedCap) << c.cap;
        EXPECT_EQ(settings.lineJoin, 2);
        // No argument gives a width and none is stored, so 2 is the loader's own starting value.
        EXPECT_EQ(settings.width, 2);
    }
    // A null config is allowed and counts as nothing stored, so the drawing's colour is used.
    const sw::IconExplorerApplyStrokesDialogSettings none = sw::LoadApplyStrokesDialogSettings(nullptr, 1, 2, red);
    EXPECT_EQ(none.colorRgba, 0xFF0000FFu);

    config.DeleteAll();
    config.Write(wxS("Explorer/ApplyStrokes/ColorRgba"), wxS("FF0000FF"));
    {
        sw::IconExplorerApplyStrokesDialog dialog(nullptr, sw::LoadApplyStrokesDialogSettings(&config, 1, 2, red));
        EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Change Line Stroke"));
        EXPECT_FALSE(dialog.GetCurrentColorCheck()->GetValue());
        EXPECT_TRUE(dialog.GetColourButton()->IsEnabled());
        EXPECT_EQ(dialog.GetColourButton()->GetColour(), *wxRED);
        EXPECT_EQ(dialog.GetLineCapChoice()->GetStringSelection(), wxS("Round"));
        EXPECT_EQ(dialog.GetLineJoinChoice()->GetStringSelection(), wxS("Bevel"));
        const sw::IconExplorerBatchStrokeOptions options = dialog.GetOptions();
        EXPECT_EQ(options.strokeWidth, 2.0f);
        EXPECT_EQ(options.color, sw::Colour(255, 0, 0, 255));
    }
    // This text loads as the marker for currentColor, which is not a colour to show. The box is
    // therefore ticked and the button is off and black, while GetOptions must return the marker
    // itself and not that black.
    config.Write(wxS("Explorer/ApplyStrokes/ColorRgba"), wxS("10001"));
    sw::IconExplorerApplyStrokesDialog marker(nullptr, sw::LoadApplyStrokesDialogSettings(&config, 1, 2, red));
    EXPECT_TRUE(marker.GetCurrentColorCheck()->GetValue());
    EXPECT_FALSE(marker.GetColourButton()->IsEnabled());
    EXPECT_EQ(marker.GetColourButton()->GetColour(), *wxBLACK);
    EXPECT_EQ(marker.GetOptions().color, sw::kCurrentColorMarker);
    // The checks above read the controls without the window being visible; it is shown only for
    // the picture.
    marker.Show();
    real_input::Drain();
    modal_test::KeepDialogShot(&marker, wxS("apply-strokes-current-color"));
}

}  // namespace overlay_strokes_test
