// Export To Bitmap: the values it opens with, the linked width, height and
// percent fields under real typing, the flat-colour buttons and what they
// leave in the settings, and the dialog in both appearances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>

#include "common/settings/Settings.h"
#include "dialogs_wx_app.h"
#include "editor/dialogs/ExportBitmapDialog.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"

namespace {

using modal_test::RunModal;

// What the export command does before showing the dialog, for a document
// of the given size at 100 percent.
void FillAsOpener(sw::ExportBitmapDialog& dialog, float width, float height)
{
    dialog.referenceWidth = width;
    dialog.referenceHeight = height;
    // A zero height gives a ratio of 0 instead of a division by zero, and the zero-height cases
    // below depend on that. For 48 by 24 the ratio is 2; a zero width also ends up as 0.
    dialog.aspectRatio = height == 0 ? 0.0f : width / height;
    dialog.GetWidthField()->SetValue(width);
    dialog.GetHeightField()->SetValue(height);
    dialog.GetPercentField()->SetValue(100);
    dialog.GetFormatChoice()->SetSelection(0);
}

// Runs the dialog under real keyboard and pointer input. The colour test writes to the shared
// settings, so a test that runs starts from a copy of them and the copy is written back
// afterwards.
class ExportBitmapDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        m_saved = sw::CurrentSettings();
    }
    void TearDown() override { sw::SetCurrentSettings(m_saved); }

    // Shows the dialog, gives it the keyboard and runs `keys` through the
    // display's input; the dialog's result.
    static int Drive(sw::ExportBitmapDialog& dialog, const std::function<void()>& keys)
    {
        return RunModal(dialog, [&](wxDialog&) {
            // Keys go to whichever window is active, so nothing is typed when activation fails.
            // ADD_FAILURE does not return, which lets EndModal close the modal loop; without it
            // the run would hang here.
            if (!real_input::Activate(&dialog)) {
                ADD_FAILURE() << "the dialog never became active";
                dialog.EndModal(wxID_CANCEL);
                return;
            }
            keys();
        });
    }

private:
    sw::Settings m_saved;
};

TEST_F(ExportBitmapDialogTest, OpensOnTheDocumentSizeWithTheWidthSelected)
{
    sw::ExportBitmapDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Export To Bitmap");
    EXPECT_EQ(dialog.GetName(), "dialog");
    // Fatal on a wrong count, because the entry at index 9 is read just below.
    ASSERT_EQ(dialog.GetFormatChoice()->GetCount(), 10u);
    EXPECT_EQ(dialog.GetFormatChoice()->GetString(0), " PNG - 32BPP RGB/Alpha Channel");
    EXPECT_EQ(dialog.GetFormatChoice()->GetString(9), " XPM - 24BPP Flat RGB");
    EXPECT_EQ(sw::BitmapExportFormats()[2].filter, "BMP files (*.bmp)|*.bmp");
    EXPECT_EQ(sw::BitmapExportFormats()[8].filter, "TIFF files (*.tiff)|*.tiff");
    EXPECT_EQ(dialog.GetPercentField()->GetTextValue(), "100.00");
    EXPECT_TRUE(dialog.GetKeepAspectRatio()->GetValue());

    FillAsOpener(dialog, 48, 24);
    // Picks a format other than the opener's 0, so the check at the end shows that the choice
    // survives filling, typing and closing.
    dialog.GetFormatChoice()->SetSelection(4);
    EXPECT_EQ(dialog.GetWidthField()->GetTextValue(), "48");
    EXPECT_EQ(dialog.GetHeightField()->GetTextValue(), "24");
    EXPECT_EQ(dialog.GetPercentField()->GetTextValue(), "100.00");
    // The width's whole text is selected: typing replaces it, and Return
    // ends the dialog with what was typed.
    const int result = Drive(dialog, [] {
        real_input::Type("60");
        real_input::Key("Return");
    });
    // No Tab is pressed here: Return alone has to take over the typed width and carry it to the
    // height, 60 / 2 = 30.
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetWidthField()->GetValue(), 60);
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 30);
    EXPECT_EQ(dialog.GetFormatChoice()->GetSelection(), 4);
}

TEST_F(ExportBitmapDialogTest, TypedSizesFollowTheLinkRules)
{
    // The values double as the number of Tab presses needed to reach the field from the width,
    // which has the focus when the dialog opens: 0, 1 and 2.
    enum Field { kWidth, kHeight, kPercent };
    struct Case {
        const char* name;
        float documentWidth;
        float documentHeight;
        bool keepRatio;
        Field field;
        const char* typed;
        // From here on the members are the expected state of all three fields after the edit,
        // including those that were not typed in.
        double width;
        double height;
        const char* percent;
    };
    // Linked, a width of 96 gives a height of 96 / 2 = 48 and 96 / 48 = 200 percent. Percent
    // scales both sizes even with the box cleared. Limits apply per field: 10000 percent of 48 is
    // 4800, held at 4096, while the height gets its full 2400. A typed 9000 is held at 4096 first,
    // and the others follow from that: 4096 / 2 = 2048 and 4096 / 48 = 8533.33 percent. At 30 by
    // 20, a width of 31 gives 20.67, rounded to 21. A height filled with 0 reads back as 4.
    const Case cases[] = {
        {"width linked", 48, 24, true, kWidth, "96", 96, 48, "200.00"},
        {"width alone", 48, 24, false, kWidth, "96", 96, 24, "100.00"},
        {"height linked", 48, 24, true, kHeight, "12", 24, 12, "50.00"},
        {"height alone", 48, 24, false, kHeight, "12", 48, 12, "100.00"},
        {"percent linked", 48, 24, true, kPercent, "50", 24, 12, "50.00"},
        {"percent alone", 48, 24, false, kPercent, "50", 24, 12, "50.00"},
        {"percent past the width's range", 48, 24, true, kPercent, "10000", 4096, 2400, "10000.00"},
        {"width past its range", 48, 24, true, kWidth, "9000", 4096, 2048, "8533.33"},
        {"odd ratio rounds to whole pixels", 30, 20, true, kWidth, "31", 31, 21, "103.33"},
        // No finite ratio: nothing is linked, nothing becomes infinite.
        {"zero height, width", 48, 0, true, kWidth, "96", 96, 4, "100.00"},
        {"zero height, height", 48, 0, true, kHeight, "40", 48, 40, "100.00"},
        {"zero height, percent", 48, 0, true, kPercent, "50", 48, 4, "50.00"},
        {"zero width, width", 0, 24, true, kWidth, "96", 96, 24, "100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so no size, percent or tick carries over from the one
        // before.
        sw::ExportBitmapDialog dialog(nullptr);
        FillAsOpener(dialog, c.documentWidth, c.documentHeight);
        dialog.GetKeepAspectRatio()->SetValue(c.keepRatio);
        wxQvSpinCtrlDouble* field = c.field == kWidth    ? dialog.GetWidthField()
                                    : c.field == kHeight ? dialog.GetHeightField()
                                                         : dialog.GetPercentField();
        const int result = Drive(dialog, [&] {
            // Tab moves on from the width field to the next one in order.
            for (int i = 0; i < static_cast<int>(c.field); ++i)
                real_input::Key("Tab");
            // Selects the old text first, so the typed number replaces it instead of being added
            // to it. The Tab afterwards leaves the field, and Escape then closes the dialog with
            // the edit already finished.
            real_input::Key("ctrl+a");
            real_input::Type(c.typed);
            real_input::Key("Tab");
            real_input::Key("Escape");
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_TRUE(field->GetValue() > 0);
        // The dialog object outlives its modal loop, so its fields can still be read after Cancel.
        EXPECT_DOUBLE_EQ(dialog.GetWidthField()->GetValue(), c.width);
        EXPECT_DOUBLE_EQ(dialog.GetHeightField()->GetValue(), c.height);
        // Compared as text, which pins the two decimals: 31 / 30 has to read 103.33.
        EXPECT_EQ(dialog.GetPercentField()->GetTextValue(), c.percent);
        // Guards against a ratio of 0 turning into infinity or NaN in a field that was not typed
        // in.
        for (wxQvSpinCtrlDouble* each : {dialog.GetWidthField(), dialog.GetHeightField(), dialog.GetPercentField()})
            EXPECT_TRUE(std::isfinite(each->GetValue()));
    }
}

TEST_F(ExportBitmapDialogTest, ColourButtonsAskWithTheirTitleAndKeepThePickAfterCancel)
{
    struct Case {
        int button;
        const char* title;
        // A pointer to member, so one loop can read a different colour of the settings for each
        // button through .* below.
        sw::SettingColour sw::Settings::*setting;
    };
    const Case cases[] = {
        {sw::kExportBackgroundButtonId, "Background Color for 24BPP Bitmaps", &sw::Settings::bitmap24BackgroundColour},
        {sw::kExportTransparencyButtonId, "Transparency Color for Flat 24BPP Bitmaps",
         &sw::Settings::bitmap24TransparencyColour},
        {sw::kExportMatteButtonId, "Matt Transparency Color for Flat 24BPP Bitmaps",
         &sw::Settings::bitmap24MatteColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Back to the defaults, so a colour picked in an earlier case cannot pass for this one's
        // result.
        sw::SetCurrentSettings(sw::Settings{});
        const sw::SettingColour before = sw::CurrentSettings().*c.setting;
        // The cancelled round comes first. Both rounds expect to be offered the same earlier
        // colour, which holds in the second one because the first changed nothing.
        for (const bool picked : {false, true}) {
            sw::ExportBitmapDialog dialog(nullptr);
            FillAsOpener(dialog, 48, 24);
            wxString askedTitle;
            wxColour offered;
            // Stands in for the colour dialog: it notes what it was asked and writes a colour back
            // just when the round is a pick. Returning false means the user cancelled.
            dialog.chooser = [&](wxWindow* parent, wxColour& colour, const wxString& title) {
                EXPECT_EQ(parent, &dialog);
                askedTitle = title;
                offered = colour;
                if (picked)
                    colour = wxColour(10, 120, 200);
                return picked;
            };
            wxBitmapButton* button = dialog.GetColourButton(c.button);
            ASSERT_NE(button, nullptr);
            const int result = Drive(dialog, [&] {
                // The pointer enters the button as a hand's would, so the
                // press is taken as a click also where the last dialog left it.
                real_input::MoveTo(&dialog, wxPoint(2, 2));
                real_input::Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
                // Escape has to wait until the click has reached the chooser; sent sooner, it
                // could close the dialog before the button reacts.
                real_input::PumpUntil([&] { return !askedTitle.empty(); }, 2000);
                real_input::Key("Escape");
            });
            EXPECT_EQ(result, wxID_CANCEL);
            EXPECT_EQ(askedTitle, c.title);
            // A wxColour made from three values is opaque, so the chooser must be offered the
            // stored colour at full alpha.
            EXPECT_EQ(offered, wxColour(before.red, before.green, before.blue));
            // The dialog itself ended with Cancel, yet a picked colour is in the settings: it is
            // stored at the moment of picking, not on OK.
            const sw::SettingColour after = sw::CurrentSettings().*c.setting;
            if (picked)
                EXPECT_EQ(after, (sw::SettingColour{10, 120, 200, 255}));
            else
                EXPECT_EQ(after, before);
        }
    }
}

TEST_F(ExportBitmapDialogTest, ScreenshotsLightAndDark)
{
    for (const int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        // Set before the dialog is built, so that its controls are created in the appearance being
        // captured. The light one is put back after the loop for the tests that follow.
        modal_test::UseAppearance(appearance);
        sw::ExportBitmapDialog dialog(nullptr);
        FillAsOpener(dialog, 48, 24);
        dialogs_test::KeepShotOf(dialog, appearance == sw::kAppearanceDark ? wxS("export-bitmap-dark")
                                                                            : wxS("export-bitmap-light"));
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
