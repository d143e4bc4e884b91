// Center and Fit, Rotate / Flip, Apply Auto Gradient and Outline Strokes:
// the first-run state, the checks of typed margins, angles and forces (in
// the order the dialogs give their messages), the suffix that follows the
// action until the user types one, the copies section and its request, the
// summaries, and a second show after Back.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/tokenzr.h>

#include "batch/engine/BatchPreferenceStore.h"
#include "explorer/ui/BatchColourButton.h"
#include "explorer/ui/GeometryDialog.h"
#include "explorer/ui/PaintDialog.h"
#include "ui/support/ModalDriver.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvPathTextCtrl.h"
#include "option_dialogs_test_support.h"

namespace output_dialogs_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;
using modal_test::RunModal;
using namespace option_dialogs_test;

// One value for a field and the error the dialog must show once it has been typed. Both are plain
// UTF-8 literals that become wxStrings only when compared, so an accepted value is recognised by
// its first character being '\0'.
struct TypedCase {
    const char* text;
    const char* message;  // empty: accepted
};

// Shows a dialog without a modal loop and gives it the keyboard.
void ShowForInput(wxDialog& dialog)
{
    // Show returns at once, unlike ShowModal, so the calling test goes on and drives the dialog
    // from its own body. Each caller therefore has to call Hide itself when it is done.
    dialog.Show();
    real_input::Drain();
    explorer_ui_test::Focus(dialog);
}

std::vector<wxString> Lines(const wxString& text)
{
    std::vector<wxString> lines;
    // The '\0' switches off wxSplit's escape character. With the default, a backslash just before
    // a line break would join two lines of a summary and the line counts would be wrong.
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        lines.push_back(line);
    return lines;
}

// One dialog is taken through all the steps, and each step relies on the values left by the one
// before. A field must be valid again before the next one is tested, because the dialog shows a
// single message and an earlier check would hide a later one.
TEST(GeometryDialog, CenterAndFitChecksTheMarginThenTheCopies)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // The dialog restores stored values, so the first-run expectations below hold only while
    // nothing is stored. Declared before the dialog, the scratch settings also outlive it.
    ScratchBatchSettings scratch;
    // The flag picks the kind of dialog: true gives Center and Fit, false Rotate / Flip. The first
    // number in the braces is the starting action, so 0 shows "Center only" here and 3 shows the
    // right turn in the rotation tests.
    sw::IconExplorerGeometryDialog dialog(nullptr, true, wxS("/tmp/icons"), {0, 0, 0});
    const sw::ExplorerBatchOutputSection& output = dialog.GetOutput();
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Center and Fit"));
    EXPECT_EQ(dialog.GetActionChoice()->GetStringSelection(), wxS("Center only"));
    EXPECT_EQ(dialog.GetMarginText()->GetValue(), wxS("0"));
    EXPECT_FALSE(dialog.GetMarginText()->IsEnabled());
    EXPECT_EQ(output.suffixText->GetValue(), wxS("-centered"));
    EXPECT_EQ(output.outputChoice->GetStringSelection(), wxS("Modify Originals"));
    // The controls for copies are off while the originals are modified. The control's name is
    // printed so that a failure tells which one of the group was left enabled.
    for (wxWindow* control : output.copyControls)
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();
    EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());

    ShowForInput(dialog);
    ChooseItem(dialog.GetActionChoice(), 1);
    // The suffix follows the action even now, while its own field is still disabled because the
    // output is set to the originals.
    EXPECT_EQ(output.suffixText->GetValue(), wxS("-fit"));
    EXPECT_TRUE(dialog.GetMarginText()->IsEnabled());
    // "inf" and "nan" are there because number parsers commonly accept them, so being a number is
    // not enough. "-0" passes because it compares equal to zero and is not negative. The last row
    // leaves 2.5 in the field, which keeps the margin message out of the folder checks that
    // follow.
    const TypedCase margins[] = {{"-1", "Enter a finite, nonnegative margin in SVG units."},
                                 {"abc", "Enter a finite, nonnegative margin in SVG units."},
                                 {"inf", "Enter a finite, nonnegative margin in SVG units."},
                                 {"nan", "Enter a finite, nonnegative margin in SVG units."},
                                 {"0", ""},
                                 {"-0", ""},
                                 {"2.5", ""}};
    for (const TypedCase& margin : margins) {
        TypeOver(dialog.GetMarginText(), margin.text);
        EXPECT_EQ(dialog.GetErrorMessage(), wxString::FromUTF8(margin.message)) << margin.text;
        // Preview must be on exactly when there is no message: "-1" has one, so the button is off,
        // while "0" has none, so it is on.
        EXPECT_EQ(dialog.GetPreviewButton()->IsEnabled(), *margin.message == '\0') << margin.text;
    }

    ChooseItem(output.outputChoice, 1);
    for (wxWindow* control : output.copyControls)
        EXPECT_TRUE(control->IsEnabled()) << control->GetName();
    TypeOver(output.folderText, "icons");
    EXPECT_EQ(dialog.GetErrorMessage(), wxS("Choose an absolute output folder."));
    // The folder still holds the relative "icons", so two fields are wrong at once and the one
    // message shown reveals which check runs first.
    TypeOver(dialog.GetMarginText(), "x");
    EXPECT_EQ(dialog.GetErrorMessage(), wxS("Enter a finite, nonnegative margin in SVG units."))
        << "the margin comes first";
    // Margin and folder are both repaired before the suffix is touched, otherwise one of their
    // messages would be shown in place of the suffix's.
    TypeOver(dialog.GetMarginText(), "1.5");
    TypeOver(output.folderText, "/tmp/out");
    TypeOver(output.suffixText, "a/b");
    EXPECT_EQ(dialog.GetErrorMessage(), wxS("The suffix must be a valid filename fragment, not a path."));
    TypeOver(output.suffixText, "");
    EXPECT_TRUE(dialog.GetErrorMessage().empty()) << "an empty suffix is fine";
    TypeOver(output.suffixText, "-big");
    ClickMiddle(output.replaceExistingCheck);
    modal_test::KeepDialogShot(&dialog, wxS("center_and_fit"));
    // Back to the originals: the folder and suffix no longer matter.
    TypeOver(output.suffixText, "a:b");
    ChooseItem(output.outputChoice, 0);
    EXPECT_TRUE(dialog.GetErrorMessage().empty());
    // The request and the stored settings below are expected to describe copies, so the mode and a
    // valid suffix are put back before the dialog is hidden.
    ChooseItem(output.outputChoice, 1);
    TypeOver(output.suffixText, "-big");
    dialog.Hide();

    // The request starts with leftovers on purpose. Building it must empty the PNG sizes and the
    // versions and overwrite "stale", not add to what is there, or a geometry run would also
    // export the sizes of an earlier request.
    sw::IconExplorerExportRequest request;
    request.options.pngSizes = {16, 32};
    request.options.versions.push_back({});
    request.options.suffix = "stale";
    dialog.BuildExportRequest(request);
    EXPECT_TRUE(request.options.pngSizes.empty());
    EXPECT_TRUE(request.options.icoSizes.empty());
    EXPECT_TRUE(request.options.versions.empty());
    EXPECT_EQ(request.options.outputFolder, std::filesystem::path("/tmp/out"));
    EXPECT_EQ(request.options.suffix, "-big");
    EXPECT_TRUE(request.options.replaceExisting);
    // ASSERT rather than EXPECT, because the lines below dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(request.options.geometry.has_value());
    EXPECT_EQ(request.options.geometry->action, 1);
    EXPECT_EQ(request.options.geometry->margin, 1.5);
    EXPECT_TRUE(request.options.geometry->IsValid());

    // Preview was never clicked, so these values were saved without the dialog being accepted. The
    // margin is kept as the typed text and the modes as list positions. The fallbacks of -1 and
    // the empty string differ from the expected values, so a missing key fails the check.
    sw::BatchPreferenceStore reader("center-fit");
    EXPECT_EQ(reader.GetLong("action", -1), 1);
    EXPECT_EQ(reader.GetString("margin", wxString()), wxS("1.5"));
    EXPECT_EQ(reader.GetString("output-folder", wxString()), wxS("/tmp/out"));
    EXPECT_EQ(reader.GetString("suffix", wxString()), wxS("-big"));
    EXPECT_EQ(reader.GetLong("output-mode", -1), 1);
}

TEST(GeometryDialog, RotateFlipKeepsATypedSuffixAndChecksTheAngle)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerGeometryDialog dialog(nullptr, false, wxS("/tmp/icons"), {3, 0, 0});
    // The degree sign is given as its two UTF-8 bytes, hence FromUTF8. The space after it matters
    // too: a hex escape takes every hex digit that follows it.
    EXPECT_EQ(dialog.GetActionChoice()->GetStringSelection(), wxString::FromUTF8("Rotate 90\xC2\xB0 right"));
    EXPECT_EQ(dialog.GetAngleText()->GetValue(), wxS("45"));
    EXPECT_FALSE(dialog.GetAngleText()->IsEnabled());
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-rotated-right"));
    // The margin field does not exist in this kind of dialog, so its getter gives null and has to
    // be checked before use.
    EXPECT_EQ(dialog.GetMarginText(), nullptr);

    ShowForInput(dialog);
    ChooseItem(dialog.GetActionChoice(), 0);
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-rotated-left"));
    // List positions are not action numbers here. Position 5, the custom angle, comes back from
    // GetOptions as action 7, and position 2, the half turn, is action 4 in the summaries.
    ChooseItem(dialog.GetActionChoice(), 5);
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-rotated"));
    EXPECT_TRUE(dialog.GetAngleText()->IsEnabled());
    // Any finite angle is accepted, even more than a full turn such as 370. The last row leaves
    // -30 in the field, and the checks after the second show look for it.
    const TypedCase angles[] = {{"abc", "Enter a finite signed angle in degrees."},
                                {"inf", "Enter a finite signed angle in degrees."},
                                {"370", ""},
                                {"-30", ""}};
    for (const TypedCase& angle : angles) {
        TypeOver(dialog.GetAngleText(), angle.text);
        EXPECT_EQ(dialog.GetErrorMessage(), wxString::FromUTF8(angle.message)) << angle.text;
    }
    // The user's own suffix survives later action changes.
    ChooseItem(dialog.GetOutput().outputChoice, 1);
    TypeOver(dialog.GetOutput().suffixText, "-mine");
    ChooseItem(dialog.GetActionChoice(), 3);
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-mine"));
    ChooseItem(dialog.GetActionChoice(), 5);
    modal_test::KeepDialogShot(&dialog, wxS("rotate_flip"));
    // Hidden so that the same object can be shown again, this time modally. Its controls live on
    // and keep their values between the two shows.
    dialog.Hide();

    // Shown again after Back: as the user left it.
    const int result = RunModal(dialog, [&](wxDialog&) { ClickMiddle(dialog.GetPreviewButton()); });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetAngleText()->GetValue(), wxS("-30"));
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-mine"));
    EXPECT_TRUE(dialog.IsCreateCopies());
    const sw::IconExplorerBatchGeometryOptions options = dialog.GetOptions();
    // The custom angle sits at position 5 of the list but is action 7 in the options.
    EXPECT_EQ(options.action, 7);
    EXPECT_EQ(options.angleDegrees, -30);
    EXPECT_EQ(options.margin, 0);
}

// Only the action changed in the first run: its suffix is stored and counts
// as the user's in the next run.
TEST(GeometryDialog, TheNextRunRestoresTheActionAndKeepsTheStoredSuffix)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    {
        // The inner block destroys this dialog before the second one is built, so the second can
        // learn the choice only from the stored settings.
        sw::IconExplorerGeometryDialog first(nullptr, false, wxS("/tmp/icons"), {3, 0, 0});
        ShowForInput(first);
        ChooseItem(first.GetActionChoice(), 2);
        first.Hide();
    }
    EXPECT_EQ(sw::BatchPreferenceStore("rotate-flip").GetString("suffix", wxString()), wxS("-rotated-180"));
    sw::IconExplorerGeometryDialog second(nullptr, false, wxS("/tmp/icons"), {3, 0, 0});
    // The constructor again asks for action 3, but the stored choice wins over the starting
    // options.
    EXPECT_EQ(second.GetActionChoice()->GetSelection(), 2);
    EXPECT_EQ(second.GetOutput().suffixText->GetValue(), wxS("-rotated-180"));
    ShowForInput(second);
    ChooseItem(second.GetActionChoice(), 4);
    EXPECT_EQ(second.GetOutput().suffixText->GetValue(), wxS("-rotated-180")) << "the stored suffix stays";
    second.Hide();
}

TEST(GeometryDialog, SummariesSayWhatTheActionDoes)
{
    // The braces hold the action, the margin and the angle, in that order. Nothing is typed or
    // shown here, so the test runs without the virtual display.
    const std::vector<wxString> custom = Lines(sw::GeometrySummaryText({7, 0, -90}));
    EXPECT_EQ(custom, (std::vector<wxString>{
                          wxS("Action: Custom angle (degrees)"), wxS("Angle: -90 degrees"),
                          wxS("Positive angles rotate clockwise; negative angles rotate counterclockwise."),
                          wxS("Canvas dimensions and viewBox remain unchanged."),
                          wxS("Rotated artwork may extend beyond the canvas and be clipped. No automatic fit or "
                              "dimension swap is applied.")}));
    const std::vector<wxString> half = Lines(sw::GeometrySummaryText({4, 0, 0}));
    EXPECT_EQ(half.size(), 2u) << "no clipping sentence for a half turn";
    const std::vector<wxString> fit = Lines(sw::GeometrySummaryText({1, 0.1, 0}));
    ASSERT_GE(fit.size(), 2u);
    // Numbers are printed with 17 significant digits, enough to give back exactly the same double.
    // That is why 0.1 appears as 0.10000000000000001.
    EXPECT_EQ(fit[1], wxS("Equal margin: 0.10000000000000001 SVG units"));
}

TEST(PaintDialog, AutoGradientChecksTheAngleBeforeTheForce)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerPaintDialog dialog(nullptr, true, wxS("/tmp/icons"), {});
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Apply Auto Gradient"));
    EXPECT_EQ(dialog.GetTargetChoice()->GetStringSelection(), wxS("Apply to Fill"));
    EXPECT_EQ(dialog.GetGradientTypeChoice()->GetStringSelection(), wxS("Linear"));
    EXPECT_EQ(dialog.GetAngleText()->GetValue(), wxS("90"));
    EXPECT_EQ(dialog.GetAnglePresetChoice()->GetStringSelection(), wxS("90"));
    EXPECT_EQ(dialog.GetForceText()->GetValue(), wxS("15"));
    EXPECT_FALSE(dialog.GetReplaceGradientsCheck()->GetValue());
    EXPECT_FALSE(dialog.GetConvertCurrentColorCheck()->GetValue());
    // The base colour is used only to replace currentColor, so its button stays off until that
    // conversion is ticked.
    EXPECT_FALSE(dialog.GetBaseColorButton()->IsEnabled());
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-gradient"));
    EXPECT_TRUE(dialog.GetPreviewButton()->IsEnabled());

    ShowForInput(dialog);
    // 0 and 359 are the accepted ends, with -1 and 360 just outside them; fractions and an empty
    // field are refused as well. The last row leaves 100, which is valid, so the force messages
    // can show, yet matches no preset.
    const TypedCase angles[] = {{"360", "Enter an integer angle from 0 to 359 degrees."},
                                {"-1", "Enter an integer angle from 0 to 359 degrees."},
                                {"12.5", "Enter an integer angle from 0 to 359 degrees."},
                                {"", "Enter an integer angle from 0 to 359 degrees."},
                                {"0", ""},
                                {"359", ""},
                                {"100", ""}};
    for (const TypedCase& angle : angles) {
        TypeOver(dialog.GetAngleText(), angle.text);
        EXPECT_EQ(dialog.GetErrorMessage(), wxString::FromUTF8(angle.message)) << angle.text;
    }
    EXPECT_EQ(dialog.GetAnglePresetChoice()->GetSelection(), wxNOT_FOUND) << "100 is no preset";
    const TypedCase forces[] = {{"0", "Enter an integer force from 1 to 50."},
                                {"51", "Enter an integer force from 1 to 50."},
                                {"x", "Enter an integer force from 1 to 50."},
                                {"7", ""}};
    for (const TypedCase& force : forces) {
        TypeOver(dialog.GetForceText(), force.text);
        EXPECT_EQ(dialog.GetErrorMessage(), wxString::FromUTF8(force.message)) << force.text;
    }
    // Force and angle are now both out of range, and only the angle's message may appear because
    // it is checked first.
    TypeOver(dialog.GetForceText(), "51");
    TypeOver(dialog.GetAngleText(), "400");
    EXPECT_EQ(dialog.GetErrorMessage(), wxS("Enter an integer angle from 0 to 359 degrees.")) << "only the angle";
    TypeOver(dialog.GetForceText(), "20");
    // The link between preset and text works both ways: typing 100 cleared the preset above, and
    // choosing position 6 writes 270 into the text, which also replaces the invalid 400.
    ChooseItem(dialog.GetAnglePresetChoice(), 6);
    EXPECT_EQ(dialog.GetAngleText()->GetValue(), wxS("270"));
    ClickMiddle(dialog.GetConvertCurrentColorCheck());
    EXPECT_TRUE(dialog.GetBaseColorButton()->IsEnabled());
    ChooseItem(dialog.GetTargetChoice(), 2);
    modal_test::KeepDialogShot(&dialog, wxS("auto_gradient"));
    dialog.Hide();

    const sw::IconExplorerBatchAutoGradientOptions options = dialog.GetOptions();
    EXPECT_EQ(options.target, 2);
    EXPECT_EQ(options.angle, 270);
    EXPECT_EQ(options.force, 20);
    EXPECT_TRUE(options.convertCurrentColor);
    // No colour was picked, so this is the button's starting value, which the summary prints as
    // #000000.
    EXPECT_EQ(options.currentColor, 0u) << "the black base colour";
    sw::BatchPreferenceStore reader("auto-gradient");
    EXPECT_EQ(reader.GetString("angle", wxString()), wxS("270"));
    EXPECT_EQ(reader.GetString("force", wxString()), wxS("20"));
    EXPECT_TRUE(reader.GetBool("convert-current-color", false));
    const std::vector<wxString> summary = Lines(sw::AutoGradientSummaryText(options));
    // One line more than the seven that the default options give in the next test. The size is
    // asserted first because the lines are then read by index.
    ASSERT_EQ(summary.size(), 8u);
    EXPECT_EQ(summary[0], wxS("Apply to: Apply to Both"));
    EXPECT_EQ(summary[5], wxS("Convert currentColor using base color: #000000"));
}

TEST(PaintDialog, StoredValuesAreCheckedAndTheDefaultSummaryHasSevenLines)
{
    ScratchBatchSettings scratch;
    {
        sw::BatchPreferenceStore store("auto-gradient");
        // 400 lies outside 0 to 359, while the stored force of 7 lies within 1 to 50. Each value
        // is judged by itself: the bad angle falls back to 90 without discarding the good force.
        ASSERT_TRUE(store.SetString("angle", wxS("400")));
        ASSERT_TRUE(store.SetString("force", wxS("7")));
    }
    sw::IconExplorerPaintDialog dialog(nullptr, true, wxS("/tmp/icons"), {});
    EXPECT_EQ(dialog.GetAngleText()->GetValue(), wxS("90")) << "a stored 400 is ignored";
    EXPECT_EQ(dialog.GetForceText()->GetValue(), wxS("7"));
    // This summary is made from default options, not from the dialog, so it says force 15 although
    // 7 is stored.
    EXPECT_EQ(Lines(sw::AutoGradientSummaryText({})),
              (std::vector<wxString>{wxS("Apply to: Apply to Fill"), wxS("Gradient type: Linear"),
                                     wxS("Angle: 90 degrees"), wxS("Force: 15"), wxS("Existing gradients: preserve"),
                                     wxS("currentColor: preserve symbolic paints"),
                                     wxS("Canvas dimensions and viewBox remain unchanged.")}));
}

TEST(PaintDialog, OutlineStrokesHasOnlyTheOutputSection)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerPaintDialog dialog(nullptr, false, wxS("/tmp/icons"), {});
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Outline Strokes"));
    // The gradient controls are not created for this kind of dialog. Their getters give null, and
    // only the output section can be used.
    EXPECT_EQ(dialog.GetTargetChoice(), nullptr);
    EXPECT_EQ(dialog.GetAngleText(), nullptr);
    EXPECT_EQ(dialog.GetBaseColorButton(), nullptr);
    EXPECT_EQ(dialog.GetOutput().suffixText->GetValue(), wxS("-outlined"));
    const int result = RunModal(dialog, [&](wxDialog&) {
        EXPECT_EQ(wxWindow::FindFocus(), dialog.GetOutput().outputChoice);
        ChooseItem(dialog.GetOutput().outputChoice, 1);
        TypeOver(dialog.GetOutput().folderText, "relative");
        EXPECT_EQ(dialog.GetErrorMessage(), wxS("Choose an absolute output folder."));
        // The folder is still relative, so this click must leave the modal loop running. The
        // second click, after the folder is corrected, ends it with wxID_OK.
        ClickMiddle(dialog.GetPreviewButton());
        EXPECT_TRUE(dialog.IsModal());
        TypeOver(dialog.GetOutput().folderText, "/tmp/outlined");
        modal_test::KeepDialogShot(&dialog, wxS("outline_strokes"));
        ClickMiddle(dialog.GetPreviewButton());
    });
    ASSERT_EQ(result, wxID_OK);
    sw::IconExplorerExportRequest request;
    dialog.BuildExportRequest(request);
    EXPECT_TRUE(request.options.outline);
    EXPECT_FALSE(request.options.autoGradient.has_value());
    EXPECT_TRUE(request.options.pngSizes.empty());
    EXPECT_EQ(request.options.outputFolder, std::filesystem::path("/tmp/outlined"));
    // Nobody typed a suffix, so the copies get the one the dialog proposed.
    EXPECT_EQ(request.options.suffix, "-outlined");
}

}  // namespace output_dialogs_test
