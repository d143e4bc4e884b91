// The colour adjustment, path, badge overlay and HTML colour dialogs: the
// values they open with, the ranges typed values are held to, what their
// openers remember, and real key presses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/stattext.h>

#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "dialogs_wx_app.h"
#include "editor/dialogs/BadgeActionDialogs.h"
#include "editor/dialogs/ColourAdjustmentDialogs.h"
#include "editor/dialogs/HtmlColorDialog.h"
#include "editor/dialogs/PathDialogs.h"

namespace {

using modal_test::PressKey;
using modal_test::RunModal;

// Types over the field's whole text and confirms with Return; the dialog's
// result.
int TypeAndConfirm(wxDialog& dialog, wxQvSpinCtrlDouble* field, const char* text)
{
    // RunModal runs the lambda while the dialog is open and returns its result afterwards, so
    // capturing the locals by reference is sound. Selecting everything first makes the typed text
    // replace the old value instead of joining it, and Drain lets the focus change take effect
    // before the first key arrives.
    return RunModal(dialog, [&](wxDialog&) {
        field->SetFocusAndSelectAll();
        real_input::Drain();
        modal_test::TypeText(text);
        PressKey(WXK_RETURN);
    });
}

TEST(ColourAdjustmentDialogs, OpenWithTheLastAcceptedValues)
{
    // The remembered values are global to the process. Resetting them here makes the opening
    // values independent of tests that ran earlier, and the same reset at the end does this for
    // the tests that follow.
    sw::LastColourAdjustments() = sw::ColourAdjustmentMemory();
    {
        sw::BrightnessContrastDialog brightness(nullptr);
        EXPECT_EQ(brightness.GetFirstValue(), 0);
        EXPECT_EQ(brightness.GetSecondValue(), 0);
        sw::HueSaturationDialog hue(nullptr);
        EXPECT_EQ(hue.GetFirstValue(), 0);
        EXPECT_EQ(hue.GetSecondValue(), 0);
        // Levels opens on its whole range, 0 to 255, where the other two dialogs open with both
        // values at 0.
        sw::ColorLevelsDialog levels(nullptr);
        EXPECT_EQ(levels.GetFirstValue(), 0);
        EXPECT_EQ(levels.GetSecondValue(), 255);
    }

    sw::BrightnessContrastDialog accepted(nullptr);
    ASSERT_EQ(RunModal(accepted,
                       [&](wxDialog&) {
                           // The first field is selected explicitly, while the second is reached
                           // with Tab. Its typed -10 must replace the old 0, which the next
                           // dialog's opening values confirm.
                           accepted.GetFirstField()->SetFocusAndSelectAll();
                           real_input::Drain();
                           modal_test::TypeText("25");
                           PressKey(WXK_TAB);
                           modal_test::TypeText("-10");
                           PressKey(WXK_RETURN);
                       }),
              wxID_OK);
    // Remembering is a separate call, made after the dialog has returned wxID_OK. The dialogs
    // constructed from here on open with 25 and -10.
    accepted.RememberValues();

    sw::BrightnessContrastDialog cancelled(nullptr);
    EXPECT_EQ(cancelled.GetFirstValue(), 25);
    EXPECT_EQ(cancelled.GetSecondValue(), -10);
    // Escape ends with Cancel, which the opener does not remember.
    EXPECT_EQ(RunModal(cancelled,
                       [&](wxDialog&) {
                           modal_test::TypeText("40");
                           PressKey(WXK_ESCAPE);
                       }),
              wxID_CANCEL);
    // The 40 typed before Escape must leave no trace: a third dialog still opens with 25.
    sw::BrightnessContrastDialog next(nullptr);
    EXPECT_EQ(next.GetFirstValue(), 25);
    sw::LastColourAdjustments() = sw::ColourAdjustmentMemory();
}

TEST(ColourAdjustmentDialogs, FieldsHoldTheirRangesAndTruncate)
{
    // The factory returns the common base class, so one loop can drive all three dialogs through
    // the same two fields. Each case makes its own dialog, and no value carries over from the case
    // before.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<sw::ColourAdjustmentDialog>()> make;
        double low, high;       // first field
        double lowB, highB;     // second field
        const char* rangeText;  // first row's range text
    };
    const Case cases[] = {
        {"brightness/contrast", [] { return std::make_unique<sw::BrightnessContrastDialog>(nullptr); }, -100, 100, -100,
         100, "( -100 to +100 )"},
        {"hue/saturation", [] { return std::make_unique<sw::HueSaturationDialog>(nullptr); }, -180, 180, -100, 100,
         "( -180 to +180 )"},
        {"levels", [] { return std::make_unique<sw::ColorLevelsDialog>(nullptr); }, 0, 255, 0, 255, "( 0 to 255 )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<sw::ColourAdjustmentDialog> dialog = c.make();
        // The two fields are pushed past opposite ends, then the other way round, so two rounds
        // cover all four limits. For hue/saturation the first round gives -180 and 100, the second
        // 180 and -100. Each field must therefore hold its own range, not its neighbour's.
        dialog->GetFirstField()->SetValue(-1000);
        dialog->GetSecondField()->SetValue(1000);
        EXPECT_EQ(dialog->GetFirstField()->GetValue(), c.low);
        EXPECT_EQ(dialog->GetSecondField()->GetValue(), c.highB);
        dialog->GetFirstField()->SetValue(1000);
        dialog->GetSecondField()->SetValue(-1000);
        EXPECT_EQ(dialog->GetFirstField()->GetValue(), c.high);
        EXPECT_EQ(dialog->GetSecondField()->GetValue(), c.lowB);
        // The range label is recognised by its text among the dialog's direct children, and the
        // cast passes over fields and buttons. Moving the label into a nested panel would make
        // this search miss it.
        bool found = false;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                found = found || text->GetLabel() == wxString::FromUTF8(c.rangeText);
        EXPECT_TRUE(found);
    }
}

TEST(PathDialogs, OpenOnTheRememberedValueNotTheConstructors)
{
    // A fresh memory holds a tolerance of 0.10 and an offset of 1.00, as the texts checked below
    // show.
    sw::LastPathDialogValues() = sw::PathDialogMemory();
    sw::SimplifyPathDialog simplify(nullptr);
    // The constructor's own 0.05 differs from the remembered 0.10, so whoever opens the dialog has
    // to set the field after constructing it. Leaving out that step would show 0.05.
    EXPECT_EQ(simplify.GetValueField()->GetValue(), 0.05);
    simplify.GetValueField()->SetValue(sw::LastPathDialogValues().simplifyTolerance);
    // The text is checked as well as the number because the field shows two decimals: 0.1 reads as
    // 0.10.
    EXPECT_EQ(simplify.GetValueField()->GetTextValue(), wxS("0.10"));

    sw::OffsetPathDialog offset(nullptr);
    offset.GetValueField()->SetValue(sw::LastPathDialogValues().offsetDistance);
    EXPECT_EQ(offset.GetValueField()->GetTextValue(), wxS("1.00"));
}

TEST(PathDialogs, TypedValuesAreHeldToTheRange)
{
    struct Case {
        const char* name;
        bool simplify;
        const char* typed;
        double value;
    };
    // Values outside the range move to the nearest limit: 5 becomes 3, and a tolerance of 0
    // becomes 0.01, so it stays above zero. The offset allows negative values down to -20, so -30
    // is cut while -7.5 passes unchanged.
    const Case cases[] = {
        {"tolerance above", true, "5", 3},        {"tolerance zero", true, "0", 0.01},
        {"tolerance inside", true, "0.25", 0.25}, {"offset below", false, "-30", -20},
        {"offset negative", false, "-7.5", -7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is typed as wxDialog so that either class fits. The field has to be fetched
        // through the concrete pointer, before the dialog is handed over.
        std::unique_ptr<wxDialog> dialog;
        wxQvSpinCtrlDouble* field = nullptr;
        if (c.simplify) {
            auto* d = new sw::SimplifyPathDialog(nullptr);
            field = d->GetValueField();
            dialog.reset(d);
        } else {
            auto* d = new sw::OffsetPathDialog(nullptr);
            field = d->GetValueField();
            dialog.reset(d);
        }
        // The limit is checked after typing and Return, not after SetValue. The value can still be
        // read then, because ending the modal loop leaves the dialog object alive until the end of
        // this round.
        ASSERT_EQ(TypeAndConfirm(*dialog, field, c.typed), wxID_OK);
        EXPECT_DOUBLE_EQ(field->GetValue(), c.value);
    }
}

TEST(BadgeActionDialogs, ProposalComesFromTheDocumentUntilAValueIsAccepted)
{
    struct Case {
        double remembered, width, height, proposed;
    };
    // A remembered 0 means that the size decides. With a height of 500, a width of 12 proposes 1
    // and a width of 11 proposes 0, so a large height does not make up for a narrow document. The
    // proposal does not grow with the size either: 480 x 480 still gives 1. A remembered 3.5 wins
    // over the size, even at 10 x 10.
    const Case cases[] = {
        {0, 24, 24, 1}, {0, 10, 10, 0}, {0, 12, 500, 1}, {0, 11, 500, 0}, {0, 480, 480, 1}, {3.5, 10, 10, 3.5},
    };
    for (const Case& c : cases) {
        // The function writes its proposal back through this argument, so it gets a copy and the
        // table stays as it is. A proposal of 0 is stored as 0 too, which lets the next call look
        // at the document again.
        double remembered = c.remembered;
        EXPECT_EQ(sw::ProposeBadgeActionValue(remembered, c.width, c.height), c.proposed)
            << c.width << " x " << c.height << " remembering " << c.remembered;
        EXPECT_EQ(remembered, c.proposed);
    }

    // This is a reference to the shared memory, so the assignment below clears the stored values
    // themselves.
    sw::BadgeActionMemory& memory = sw::LastBadgeActionValues();
    memory = sw::BadgeActionMemory();
    sw::ActionCutoutDialog first(nullptr);
    first.GetValueField()->SetValue(sw::ProposeBadgeActionValue(memory.cutoutWidth, 24, 24));
    EXPECT_EQ(first.GetValueField()->GetTextValue(), wxS("1.00"));
    sw::ActionCutoutDialog small(nullptr);
    // The call for the first dialog stored 1 in the shared memory, and that would win over the 10
    // x 10 size. A separate zero makes the size decide again, giving 0.00.
    double fresh = 0;
    small.GetValueField()->SetValue(sw::ProposeBadgeActionValue(fresh, 10, 10));
    EXPECT_EQ(small.GetValueField()->GetTextValue(), wxS("0.00"));
}

TEST(BadgeActionDialogs, TypedValuesAreHeldToTheRange)
{
    // The range runs from -20 to 20, and a value inside it comes back unchanged.
    const std::pair<const char*, double> cases[] = {{"25", 20}, {"-25", -20}, {"3.5", 3.5}};
    for (const auto& [typed, value] : cases) {
        SCOPED_TRACE(typed);
        sw::ActionShadowDialog dialog(nullptr);
        ASSERT_EQ(TypeAndConfirm(dialog, dialog.GetValueField(), typed), wxID_OK);
        EXPECT_DOUBLE_EQ(dialog.GetValueField()->GetValue(), value);
    }
}

TEST(BadgeActionDialogs, EachClassKeepsOneTitleFont)
{
    sw::ActionCutoutDialog first(nullptr);
    // The font belongs to the class, not to one dialog. It is read once a first dialog exists and
    // compared again after a second, which must not replace it.
    const wxFont font = sw::ActionCutoutDialog::TitleFont();
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_LIGHT);
    // The toolkit reports back a pixel height measured with the face's own
    // metrics, so the 22 pixels asked for are compared with the same face
    // asked for at that size.
    const wxFont asked(wxFontInfo(wxSize(0, sw::ScaleForDpi(22))).FaceName(font.GetFaceName()).Light());
    EXPECT_EQ(font.GetPixelSize().GetHeight(), asked.GetPixelSize().GetHeight());
    // The check above uses the same face, so a wrong size could only show there as a difference
    // between faces' metrics. This one ties the height to the scaled 22 pixels, with one pixel
    // allowed for rounding.
    EXPECT_NEAR(font.GetPixelSize().GetHeight(), sw::ScaleForDpi(22), 1);
    sw::ActionCutoutDialog second(nullptr);
    EXPECT_TRUE(sw::ActionCutoutDialog::TitleFont() == font);
    EXPECT_TRUE(second.GetHeading()->GetFont() == font);
    EXPECT_EQ(second.GetHeading()->GetLabel(), wxS("Badge Overlay Cutout Action"));
    EXPECT_EQ(second.GetTitle(), wxS("Badge Overlay Cutout Action"));

    sw::ActionShadowDialog shadow(nullptr);
    EXPECT_EQ(shadow.GetHeading()->GetLabel(), wxS("Badge Overlay Shadow Action"));
    EXPECT_TRUE(sw::ActionShadowDialog::TitleFont().IsOk());
}

TEST(HtmlColorDialog, FieldStartsSelectedAndReturnsItsTextUntrimmed)
{
    sw::HtmlColorDialog replaced(nullptr, wxS("Fill Color"), wxS("#112233"));
    EXPECT_EQ(replaced.GetTitle(), wxS("Fill Color"));
    // Starting at -1 makes a selection that was never read fail the checks. It has to be read
    // before typing, since the first key replaces it. The whole of #112233 is selected, hence 0 to
    // 7.
    long from = -1, to = -1;
    ASSERT_EQ(RunModal(replaced,
                       [&](wxDialog&) {
                           replaced.GetTextField()->GetTextCtrl()->GetSelection(&from, &to);
                           // The spaces on both sides must come back with the text, so a caller
                           // that wants a bare colour name has to trim it.
                           modal_test::TypeText(" red ");
                           PressKey(WXK_RETURN);
                       }),
              wxID_OK);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 7);
    EXPECT_EQ(replaced.GetTextField()->GetValue(), wxS(" red "));

    sw::HtmlColorDialog emptied(nullptr, wxS("Stroke Color"), wxS("#000"));
    ASSERT_EQ(RunModal(emptied,
                       [&](wxDialog&) {
                           // One Delete empties the field because its whole text starts out
                           // selected. The empty text is still accepted with wxID_OK, so a caller
                           // must tell it from a cancel by the result and not by the text.
                           PressKey(WXK_DELETE);
                           modal_test::ClickWindow(emptied.FindWindow(wxID_OK));
                       }),
              wxID_OK);
    EXPECT_EQ(emptied.GetTextField()->GetValue(), wxString());

    sw::HtmlColorDialog escaped(nullptr, wxS("Fill Color"), wxS("#abc"));
    EXPECT_EQ(RunModal(escaped, [](wxDialog&) { PressKey(WXK_ESCAPE); }), wxID_CANCEL);
}

TEST(SmallDialogs, ScreenshotsLightAndDark)
{
    for (const int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        // The appearance is switched before the dialogs are built, so each one is constructed
        // under the appearance it is pictured in. The suffix keeps the dark pictures from
        // replacing the light ones.
        modal_test::UseAppearance(appearance);
        const wxString suffix = appearance == sw::kAppearanceDark ? wxS("-dark") : wxS("-light");
        sw::BrightnessContrastDialog brightness(nullptr);
        dialogs_test::KeepShotOf(brightness, wxS("brightness-contrast") + suffix);
        sw::HueSaturationDialog hue(nullptr);
        dialogs_test::KeepShotOf(hue, wxS("hue-saturation") + suffix);
        sw::ColorLevelsDialog levels(nullptr);
        dialogs_test::KeepShotOf(levels, wxS("color-levels") + suffix);
        sw::SimplifyPathDialog simplify(nullptr);
        dialogs_test::KeepShotOf(simplify, wxS("simplify-path") + suffix);
        sw::OffsetPathDialog offset(nullptr);
        dialogs_test::KeepShotOf(offset, wxS("offset-path") + suffix);
        sw::ActionCutoutDialog cutout(nullptr);
        dialogs_test::KeepShotOf(cutout, wxS("badge-cutout") + suffix);
        sw::ActionShadowDialog shadow(nullptr);
        dialogs_test::KeepShotOf(shadow, wxS("badge-shadow") + suffix);
        sw::HtmlColorDialog html(nullptr, wxS("Fill Color"), wxS("#336699"));
        dialogs_test::KeepShotOf(html, wxS("html-color") + suffix);
    }
    // The appearance outlives the loop, so light is put back for the tests that follow.
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
