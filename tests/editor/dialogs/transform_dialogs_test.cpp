// The transform dialogs as their openers use them: preset from the
// remembered values, driven by real keys, read after OK; the scale dialog's
// aspect-ratio linkage and unit switching.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "dialogs_wx_app.h"
#include "editor/dialogs/TransformDialogs.h"

namespace {

using modal_test::PressKey;
using modal_test::RunModal;

// Replaces the field's text by typing, then leaves it with Tab so the field
// commits the value and reports the change.
void TypeInto(wxQvSpinCtrlDouble* field, const char* text)
{
    // Selecting everything first makes the first typed key replace the old value. Without it the
    // new digits would land beside the old ones, turning 200 and a typed 300 into some longer
    // number.
    field->SetFocusAndSelectAll();
    real_input::Drain();
    modal_test::TypeText(text);
    PressKey(WXK_TAB);
}

// Chooses a units item as a click in the drop-down list does.
void ChooseUnits(sw::ScaleDialog& dialog, int item)
{
    // The item index doubles as the units constant, as callers pass kScaleUnitsPixels or
    // kScaleUnitsPercent straight in. Setting a selection from code sends no event in wxWidgets,
    // so the choice event is built and dispatched by hand. Without that the list would change
    // while the dialog's units handling stayed idle.
    qvThemedChoice* choice = dialog.GetUnitsChoice();
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->ProcessWindowEvent(event);
}

// Starts each test from default remembered values and percent units. Both live outside the dialogs
// and survive them, so a test that accepts a dialog or switches units would otherwise change what
// the next one opens with.
class TransformDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sw::CurrentTransformDialogMemory() = sw::TransformDialogMemory();
        sw::ScaleDialog::SetRememberedUnits(sw::kScaleUnitsPercent);
    }
    // Bound while the fixture is constructed, before SetUp runs. SetUp assigns fresh defaults into
    // the referenced object, so tests read the reset values through this reference and also see
    // what an Accept call stores.
    sw::TransformDialogMemory& memory = sw::CurrentTransformDialogMemory();
};

// The sign changes only in the value handed to the caller: a typed 90 comes back as -90, yet the
// second dialog shows 90.0, the angle as the user entered it.
TEST_F(TransformDialogsTest, RotateSubmitsTheNegatedAngleAndReopensAtIt)
{
    sw::RotateDialog first(nullptr);
    sw::PresetRotateDialog(first, memory);
    EXPECT_EQ(first.GetAngleField()->GetValue(), 0.0);
    ASSERT_EQ(RunModal(first,
                       [&](wxDialog&) {
                           // TypeInto is not used here because its Tab would commit the text. This
                           // test needs Return to arrive while 90 is still only typed, so that OK
                           // itself has to take it over.
                           first.GetAngleField()->SetFocusAndSelectAll();
                           real_input::Drain();
                           modal_test::TypeText("90");
                           // Return while the typed text is not yet committed.
                           PressKey(WXK_RETURN);
                       }),
              wxID_OK);
    // Accept both returns the angle and stores it in memory, so it has to run before the second
    // dialog is preset.
    EXPECT_EQ(sw::AcceptRotateDialog(first, memory), -90.0);

    sw::RotateDialog second(nullptr);
    sw::PresetRotateDialog(second, memory);
    EXPECT_EQ(second.GetAngleField()->GetTextValue(), wxS("90.0"));
}

// Follows 0.1 through a float. The nearest float to 0.1 differs from the nearest double, so the
// accepted value equals 0.1f widened to double and not the literal 0.1, while the reopened field
// rounds it to 0.10.
TEST_F(TransformDialogsTest, MatrixRemembersSinglePrecisionAndShowsTwoDigits)
{
    sw::MatrixDialog first(nullptr);
    sw::PresetMatrixDialog(first, memory);
    // Field order is a, b, c, d, e, f, so the ones at index 0 and 3 are the diagonal of a
    // transform that changes nothing.
    const double identity[] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(first.GetField(i)->GetValue(), identity[i]) << i;
    // b stands below a, in the first column.
    EXPECT_EQ(first.GetField(1)->GetPosition().x, first.GetField(0)->GetPosition().x);
    // Window coordinates grow downwards, so a larger y means lower on the dialog. The positions
    // are read without showing the dialog, which means the layout has to be complete once it is
    // constructed.
    EXPECT_GT(first.GetField(1)->GetPosition().y, first.GetField(0)->GetPosition().y);
    first.GetField(1)->SetValue(0.1);
    // Accept reads the fields directly, so the dialog need not have been run. The value set from
    // code one line earlier is already the one returned and remembered.
    const std::array<double, 6> values = sw::AcceptMatrixDialog(first, memory);
    EXPECT_EQ(values[1], static_cast<double>(0.1f));
    EXPECT_EQ(memory.matrix[1], 0.1f);

    sw::MatrixDialog second(nullptr);
    sw::PresetMatrixDialog(second, memory);
    EXPECT_EQ(second.GetField(1)->GetTextValue(), wxS("0.10"));
}

// The direction travels as one boolean, true for vertical. Default memory opens the first dialog
// on horizontal, so finding vertical in the second one can only come from the accepted choice.
TEST_F(TransformDialogsTest, ReflectOpensWithTheLastDirection)
{
    sw::ReflectDialog first(nullptr);
    sw::PresetReflectDialog(first, memory);
    EXPECT_TRUE(first.GetHorizontalButton()->GetValue());
    EXPECT_FALSE(first.GetVerticalButton()->GetValue());
    // The two radio buttons exclude each other, so switching one on is enough. The second dialog
    // is checked for both states to show that presetting also leaves exactly one of them set.
    first.GetVerticalButton()->SetValue(true);
    EXPECT_TRUE(sw::AcceptReflectDialog(first, memory));

    sw::ReflectDialog second(nullptr);
    sw::PresetReflectDialog(second, memory);
    EXPECT_TRUE(second.GetVerticalButton()->GetValue());
    EXPECT_FALSE(second.GetHorizontalButton()->GetValue());
}

// This dialog has no preset step and its Accept takes no memory: the offsets start at zero and are
// not carried to a later opening.
TEST_F(TransformDialogsTest, MoveOpensAtZeroAndPassesTheOffsets)
{
    sw::MoveDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetHorizontalField()->GetValue(), 0.0);
    EXPECT_EQ(dialog.GetVerticalField()->GetValue(), 0.0);
    ASSERT_EQ(RunModal(dialog,
                       [&](wxDialog&) {
                           TypeInto(dialog.GetHorizontalField(), "12.5");
                           // The Tab sent by TypeInto commits the text, and the commit limits
                           // -2000 to the lower bound of -1000. The dialog still ends with OK, so
                           // out-of-range input is corrected and not rejected.
                           TypeInto(dialog.GetVerticalField(), "-2000");
                           PressKey(WXK_NUMPAD_ENTER);
                       }),
              wxID_OK);
    const sw::MoveValues moved = sw::AcceptMoveDialog(dialog);
    EXPECT_EQ(moved.dx, 12.5f);
    EXPECT_EQ(moved.dy, -1000.f);  // the field's range
}

// A selection of 200 by 100 has a ratio of 2 to 1. Typing width 300 gives height 150, then typing
// height 30 gives width 60. On OK both sides become percentages of the original size: 60 / 200 and
// 30 / 100 are each 30 %.
TEST_F(TransformDialogsTest, PixelUnitsKeepTheSelectionsAspectRatio)
{
    sw::ScaleDialog::SetRememberedUnits(sw::kScaleUnitsPixels);
    sw::ScaleDialog dialog(nullptr);
    sw::PresetScaleDialog(dialog, memory, 200, 100);
    EXPECT_EQ(dialog.GetUnits(), sw::kScaleUnitsPixels);
    EXPECT_EQ(dialog.GetUnitsChoice()->GetSelection(), sw::kScaleUnitsPixels);
    EXPECT_EQ(dialog.GetWidthUnitLabel()->GetLabel(), wxS("px"));
    EXPECT_EQ(dialog.GetWidthField()->GetValue(), 200.0);
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 100.0);
    double widthAfterHeight = 0;
    const int result = RunModal(dialog, [&](wxDialog&) {
        TypeInto(dialog.GetWidthField(), "300");
        EXPECT_EQ(dialog.GetHeightField()->GetTextValue(), wxS("150.0"));
        TypeInto(dialog.GetHeightField(), "30");
        // Taken while the dialog is still running, so it shows the linkage reacting to the Tab and
        // not something computed when the dialog is accepted.
        widthAfterHeight = dialog.GetWidthField()->GetValue();
        PressKey(WXK_RETURN);
    });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(widthAfterHeight, 60.0);
    const sw::ScaleValues values = sw::AcceptScaleDialog(dialog, memory);
    EXPECT_DOUBLE_EQ(values.widthPercent, 30.0);
    EXPECT_DOUBLE_EQ(values.heightPercent, 30.0);
    EXPECT_FALSE(values.scaleStrokes);
    // Remembered as percentages.
    EXPECT_DOUBLE_EQ(memory.widthPercent, 30.0);
}

TEST_F(TransformDialogsTest, PixelsNeedASelectionWithBothSides)
{
    sw::ScaleDialog dialog(nullptr);
    // With a height of 0, a pixel height cannot be turned back into a percentage, since that would
    // divide by zero. The dialog therefore refuses the switch to pixels.
    sw::PresetScaleDialog(dialog, memory, 200, 0);  // a horizontal line
    ChooseUnits(dialog, sw::kScaleUnitsPixels);
    // ChooseUnits has just put the list on pixels, so reading percent here shows that the handler
    // set it back. List, current units, both labels and the remembered units have to agree after
    // the refusal.
    EXPECT_EQ(dialog.GetUnitsChoice()->GetSelection(), sw::kScaleUnitsPercent);
    EXPECT_EQ(dialog.GetUnits(), sw::kScaleUnitsPercent);
    EXPECT_EQ(dialog.GetWidthUnitLabel()->GetLabel(), wxS("%"));
    EXPECT_EQ(dialog.GetHeightUnitLabel()->GetLabel(), wxS("%"));
    EXPECT_EQ(sw::ScaleDialog::RememberedUnits(), sw::kScaleUnitsPercent);
    dialog.GetWidthField()->SetValue(5000);
    EXPECT_EQ(dialog.GetWidthField()->GetValue(), 1000.0);

    // Percent units still link the sides.
    const int result = RunModal(dialog, [&](wxDialog&) {
        TypeInto(dialog.GetWidthField(), "40");
        PressKey(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Cancelling leaves the fields readable because the dialog object outlives its modal run. The
    // 40 in the height came from the linkage, as only the width was typed.
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 40.0);
}

TEST_F(TransformDialogsTest, SwitchingUnitsConvertsWithinTheNewRange)
{
    struct Case {
        const char* name;
        int from;
        double referenceWidth;
        double width;
        double expected;
    };
    // In the first case 100 % of 2000 is 2000 px, above the percent limit of 1000, so the wider
    // pixel range must be in force before the value is set. In the second, 5000 px of 100 would be
    // 5000 % and stops at 1000. In the third, 100 px of 400 is 25 %.
    const Case cases[] = {
        {"percent to pixels past the percent maximum", sw::kScaleUnitsPercent, 2000, 100, 2000},
        {"pixels to percent at the percent maximum", sw::kScaleUnitsPixels, 100, 5000, 1000},
        {"pixels to percent", sw::kScaleUnitsPixels, 400, 100, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::ScaleDialog::SetRememberedUnits(c.from);
        sw::ScaleDialog dialog(nullptr);
        // Linkage is off so that the height cannot influence the width under test. The reference
        // height of 50 only has to be non-zero, or the change to pixels would be refused.
        dialog.GetKeepAspectRatio()->SetValue(false);
        dialog.SetReferenceSize(c.referenceWidth, 50);
        dialog.GetWidthField()->SetValue(c.width);
        // Taking the old units from 1 gives the other ones only while the two units constants are
        // 0 and 1. A third unit would need a target column in the table.
        ChooseUnits(dialog, 1 - c.from);
        EXPECT_EQ(dialog.GetUnits(), 1 - c.from);
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), c.expected);
        EXPECT_EQ(sw::ScaleDialog::RememberedUnits(), 1 - c.from);
    }
}

// Units and values are remembered at different moments: the units as soon as they are chosen, the
// percentages only by Accept. Closing the dialog therefore keeps pixels for the next opening but
// leaves the stored 50 and 80 alone.
TEST_F(TransformDialogsTest, CancelledDialogKeepsValuesButNotTheUnits)
{
    memory.widthPercent = 50;
    memory.heightPercent = 80;
    sw::ScaleDialog dialog(nullptr);
    // The aspect ratio box is on, yet 50 and 80 both arrive unchanged. Presetting must not set off
    // the linkage, or filling one field would overwrite the other.
    sw::PresetScaleDialog(dialog, memory, 10, 10);
    EXPECT_EQ(dialog.GetWidthField()->GetValue(), 50.0);
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 80.0);
    EXPECT_TRUE(dialog.GetKeepAspectRatio()->GetValue());
    EXPECT_FALSE(dialog.GetScaleStrokes()->GetValue());
    const int result = RunModal(dialog, [&](wxDialog& d) {
        ChooseUnits(dialog, sw::kScaleUnitsPixels);
        d.Close();
        real_input::Drain();
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(sw::ScaleDialog::RememberedUnits(), sw::kScaleUnitsPixels);
    EXPECT_EQ(memory.widthPercent, 50.0);

    // The next one opens in pixels; a side of zero keeps 100 and counts as
    // 100 % on OK.
    sw::ScaleDialog next(nullptr);
    // Pixel units open at the selection's own size and do not apply the remembered percentages: 80
    // % of 40 would show 32, but the field shows 40. On OK, 40 of 40 is then 100 %.
    sw::PresetScaleDialog(next, memory, 0, 40);
    EXPECT_EQ(next.GetWidthUnitLabel()->GetLabel(), wxS("px"));
    EXPECT_EQ(next.GetWidthField()->GetTextValue(), wxS("100.0"));
    EXPECT_EQ(next.GetHeightField()->GetValue(), 40.0);
    const sw::ScaleValues values = sw::AcceptScaleDialog(next, memory);
    EXPECT_EQ(values.widthPercent, 100.0);
    EXPECT_EQ(values.heightPercent, 100.0);
}

TEST_F(TransformDialogsTest, KeepAspectRatioFollowsTheWidthWhenSet)
{
    sw::ScaleDialog dialog(nullptr);
    dialog.GetKeepAspectRatio()->SetValue(false);
    dialog.GetWidthField()->SetValue(120);
    dialog.GetHeightField()->SetValue(70);
    // As with the units list, SetValue on a checkbox sends no event, so the click's event is
    // dispatched by hand to reach the dialog's handler.
    auto toggle = [&](bool on) {
        dialog.GetKeepAspectRatio()->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, dialog.GetKeepAspectRatio()->GetId());
        event.SetEventObject(dialog.GetKeepAspectRatio());
        event.SetInt(on);
        dialog.GetKeepAspectRatio()->ProcessWindowEvent(event);
    };
    // Switching the link on takes the width as the leading side: 120 and 70 become 120 and 120,
    // because in percent units equal numbers mean an unchanged ratio.
    toggle(true);
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 120.0);
    dialog.GetWidthField()->SetValue(90);
    // The width was set from code while the link was on and the height stayed at 120, so only user
    // input drives the linkage. Switching it off must not realign the sides either.
    toggle(false);
    EXPECT_EQ(dialog.GetWidthField()->GetValue(), 90.0);
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 120.0);
}

TEST_F(TransformDialogsTest, EveryDialogEndsOnEnterEscapeAndTheCloseBox)
{
    using Make = std::function<std::unique_ptr<wxDialog>()>;
    // Each entry holds a function and not a dialog, so only one dialog exists at a time and its
    // construction falls under the trace that names it.
    const std::pair<const char*, Make> dialogs[] = {
        {"move", [] { return std::make_unique<sw::MoveDialog>(nullptr); }},
        {"scale", [] { return std::make_unique<sw::ScaleDialog>(nullptr); }},
        {"rotate", [] { return std::make_unique<sw::RotateDialog>(nullptr); }},
        {"reflect", [] { return std::make_unique<sw::ReflectDialog>(nullptr); }},
        {"matrix", [] { return std::make_unique<sw::MatrixDialog>(nullptr); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        // The same object is run three times in a row. Ending a modal run must therefore leave the
        // dialog fit to be shown again, with no result left over from the previous run.
        std::unique_ptr<wxDialog> dialog = make();
        EXPECT_EQ(RunModal(*dialog, [](wxDialog&) { PressKey(WXK_RETURN); }), wxID_OK);
        EXPECT_EQ(RunModal(*dialog, [](wxDialog&) { PressKey(WXK_ESCAPE); }), wxID_CANCEL);
        EXPECT_EQ(RunModal(*dialog,
                           [](wxDialog& d) {
                               d.Close();
                               real_input::Drain();
                           }),
                  wxID_CANCEL);
    }
}

TEST_F(TransformDialogsTest, ScreenshotsLightAndDark)
{
    for (const int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        // The appearance is shared by the whole process, so it is set before the dialogs are built
        // and put back to light after the loop. Otherwise later tests would run in dark.
        modal_test::UseAppearance(appearance);
        const wxString suffix = appearance == sw::kAppearanceDark ? wxS("-dark") : wxS("-light");
        sw::MoveDialog move(nullptr);
        dialogs_test::KeepShotOf(move, wxS("move") + suffix);
        sw::ScaleDialog scale(nullptr);
        sw::PresetScaleDialog(scale, memory, 200, 100);
        dialogs_test::KeepShotOf(scale, wxS("scale") + suffix);
        sw::RotateDialog rotate(nullptr);
        dialogs_test::KeepShotOf(rotate, wxS("rotate") + suffix);
        sw::ReflectDialog reflect(nullptr);
        dialogs_test::KeepShotOf(reflect, wxS("reflect") + suffix);
        sw::MatrixDialog matrix(nullptr);
        sw::PresetMatrixDialog(matrix, memory);
        dialogs_test::KeepShotOf(matrix, wxS("matrix") + suffix);
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
