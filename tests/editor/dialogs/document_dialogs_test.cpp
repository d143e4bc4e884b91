// The dialogs that ask for a new icon or sprite, a new size and a
// document's properties: what they open with, how their size fields follow
// each other, what they refuse (with the real message box, answered by a
// timer), and Return, Escape and Ctrl+Return as a person presses them.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/DialogHeader.h"
#include "editor/dialogs/NewDocumentDialog.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "editor/dialogs/SpriteDialogs.h"
#include "editor/dialogs/SpriteIconPropertiesDialog.h"
#include "editor/dialogs/SpriteResizeDialog.h"
#include "editor/dialogs/SvgDocumentPropertiesDialog.h"
#include "ui/DialogFrame.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/ThemedSpinField.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"

namespace {

using modal_test::PressKey;
using modal_test::RunModal;

// Replaces a field's text as typing would, sending the text event.
void Type(wxQvSpinCtrlDouble* field, const wxString& text) { field->GetSpinCtrl()->GetTextCtrl()->SetValue(text); }

// Takes the typed text as the field's value, as leaving the field does.
void Leave(wxQvSpinCtrlDouble* field) { field->GetSpinCtrl()->CommitText(); }

using dialogs_test::BoxAnswerer;

// Gives nullptr both when no window below the parent has the name and when the one found is of
// another class, so a check against nullptr covers the control's type as well.
template <class T> T* Named(wxWindow* parent, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), parent));
}

// Lets a wxString be compared with expected UTF-8 literals, and puts readable text into a failure
// message.
std::string Utf8(const wxString& text) { return text.utf8_string(); }

}  // namespace

TEST(DocumentDialogs, ThemeColoursFollowTheAppliedAppearance)
{
    // The reset palette is a third set of colours, not one of the two appearances: its panel is
    // 244, 244, 245 while the light one is 240, 240, 240. Both are checked so that neither can
    // quietly stand in for the other.
    sw::ResetInterfacePalette();
    EXPECT_EQ(sw::ThemePanelBackgroundColour(), wxColour(244, 244, 245));
    EXPECT_EQ(sw::ThemeTextColour(), wxColour(90, 90, 90));
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceLight);
    EXPECT_EQ(sw::ThemePanelBackgroundColour(), wxColour(240, 240, 240));
    EXPECT_EQ(sw::ThemeTextColour(), wxColour(60, 60, 60));
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceDark);
    EXPECT_EQ(sw::ThemePanelBackgroundColour(), wxColour(32, 32, 32));
    EXPECT_EQ(sw::ThemeTextColour(), wxColour(230, 230, 234));
    // The palette is shared by the whole program, so the test puts it back for those that run
    // after it.
    sw::ResetInterfacePalette();
}

// The header draws its illustration's light grey black, and only then
// recolours it for the dark appearance (which turns black light again);
// the heading shows the title in a large light face.
TEST(DocumentDialogs, HeaderDrawsTheIllustrationForTheAppearance)
{
    // The rectangle fills the whole view box, so the middle pixel is sure to show the fill colour,
    // whatever size the header draws the picture at.
    const wxString grey = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">"
                              "<rect width=\"8\" height=\"8\" fill=\"#E0E0E0\"/></svg>");
    struct Case {
        int appearance;
        wxColour middle;
    };
    // On dark the result equals the colour in the source, so that row alone could not tell two
    // recolourings from none. The light row, grey turned to black, shows that the first step
    // happens.
    for (const Case& c :
         {Case{sw::kAppearanceLight, wxColour(0, 0, 0)}, Case{sw::kAppearanceDark, wxColour(0xE0, 0xE0, 0xE0)}}) {
        SCOPED_TRACE(c.appearance);
        // Set before the header is built, because the picture is drawn for the appearance then in
        // force.
        modal_test::UseAppearance(c.appearance);
        wxDialog dialog(nullptr, wxID_ANY, wxS("Probe Heading"));
        wxBoxSizer* row = nullptr;
        // The header hands back two sizers: the outer row through the last argument and the column
        // as the result. The row goes to the dialog, which owns it from then on.
        wxBoxSizer* column = sw::AddDialogHeader(&dialog, grey, wxS("probe."), row);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(column, nullptr);
        dialog.SetSizerAndFit(row);
        auto* picture = Named<wxStaticBitmap>(&dialog, "probe.illustration");
        ASSERT_NE(picture, nullptr);
        const wxImage image = picture->GetBitmap().ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        // The centre is far from the edges, where smoothing could mix the fill with the
        // background.
        const int x = image.GetWidth() / 2, y = image.GetHeight() / 2;
        EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), c.middle);
        auto* heading = Named<wxStaticText>(&dialog, "probe.heading");
        ASSERT_NE(heading, nullptr);
        // The heading's text was not passed to the header; it comes from the dialog's title.
        EXPECT_EQ(heading->GetLabel(), "Probe Heading");
        // 300 is the numeric weight of a light font, 400 being normal.
        EXPECT_EQ(heading->GetFont().GetNumericWeight(), 300);
        EXPECT_EQ(heading->GetForegroundColour(), sw::ThemeTextColour());
    }
    // The appearance outlives the dialogs, so later tests would otherwise start on dark.
    modal_test::UseAppearance(sw::kAppearanceLight);
}

// The section heading font is made once, from the first main window: a
// later window with another font changes nothing.
TEST(DocumentDialogs, HeadingFontIsMadeOnce)
{
    wxFrame first(nullptr, wxID_ANY, wxS("first"));
    sw::MakeDialogHeadingFont(&first);
    // A copy, so the comparison at the end is with the font as it was before the second window
    // came.
    const wxFont made = sw::DialogHeadingFont();
    ASSERT_TRUE(made.IsOk());
    EXPECT_EQ(made.GetNumericWeight(), 700);
    wxFrame second(nullptr, wxID_ANY, wxS("second"));
    // Large and italic on purpose: a heading font made again from this window could not equal the
    // first one.
    second.SetFont(wxFontInfo(30).Italic());
    sw::MakeDialogHeadingFont(&second);
    EXPECT_EQ(sw::DialogHeadingFont(), made);
}

TEST(DocumentDialogs, NewIconOpensNamedAndLinksItsSides)
{
    // The sides differ at the start, 32 and 24, so a copied width can be told from a height that
    // merely stayed.
    sw::NewDocumentDialog dialog(nullptr, wxS("Icon 1"), 32, 24, true, false);
    for (const char* name :
         {"new.icon.name", "new.icon.width", "new.icon.height", "new.icon.keepAspectRatio", "new.icon.setSizeAsDefault",
          "new.icon.responsive", "new.icon.embedStyles", "new.icon.illustration", "new.icon.heading"})
        EXPECT_NE(wxWindow::FindWindowByName(name, &dialog), nullptr) << name;
    EXPECT_EQ(Named<wxStaticText>(&dialog, "new.icon.heading")->GetLabel(), "New Icon");
    EXPECT_EQ(Named<wxStaticText>(&dialog, "new.icon.heading")->GetForegroundColour(), sw::ThemeTextColour());
    // These pin the order of the constructor's last two arguments: true makes the icon responsive,
    // false leaves the styles out. The default-size box starts clear.
    EXPECT_TRUE(dialog.IsResponsive());
    EXPECT_FALSE(dialog.IsEmbedStyles());
    EXPECT_FALSE(dialog.IsSetAsDefault());

    // The name is selected at the first showing only; a width typed with the
    // box ticked is copied to the height, unticked the sides are free.
    const int result = RunModal(dialog, [&](wxDialog&) {
        long from = 0, to = 0;
        dialog.GetNameField()->GetTextCtrl()->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        // The 6 characters of "Icon 1".
        EXPECT_EQ(to, 6);
        // wxWidgets sends this event whenever a dialog is shown, so sending it again stands for a
        // second showing. The caret is put at 2 first; selecting the name anew would move the
        // selection to 0 and 6.
        wxInitDialogEvent again;
        dialog.GetNameField()->GetTextCtrl()->SetSelection(2, 2);
        dialog.ProcessWindowEvent(again);
        dialog.GetNameField()->GetTextCtrl()->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "a second initialisation selects nothing";

        dialog.GetWidthField()->SetFocusAndSelectAll();
        modal_test::TypeText("40");
        PressKey(WXK_TAB);
        // The height goes from 24 to 40, the same number as the width, not to the 30 that 32:24
        // would give.
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 40);
        // SetValue sends no check box event, so the dialog has to look at the box itself when the
        // width changes. The height staying at 40 below shows that it does.
        dialog.GetKeepAspectRatio()->SetValue(false);
        dialog.GetWidthField()->SetFocusAndSelectAll();
        modal_test::TypeText("64");
        PressKey(WXK_TAB);
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 40);
        // Return is pressed from the name field, so the accepted width of 64 does not depend on
        // where the focus is.
        dialog.GetNameField()->SetFocus();
        PressKey(WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetIconWidth(), 64);
    EXPECT_EQ(dialog.GetIconName(), "Icon 1");

    // WXK_NUMPAD_ENTER is a key code of its own, apart from WXK_RETURN, so it needs its own check.
    for (int key : {WXK_ESCAPE, WXK_NUMPAD_ENTER}) {
        sw::NewDocumentDialog other(nullptr, wxS("Icon 2"), 32, 32, false, true);
        EXPECT_EQ(RunModal(other, [&](wxDialog&) { PressKey(key); }), key == WXK_ESCAPE ? wxID_CANCEL : wxID_OK);
    }
}

TEST(DocumentDialogs, NewSpriteKeepsTheReferenceProportion)
{
    // One entry into one field and both sides as shown afterwards. Without "leave" the step looks
    // at the dialog in the middle of typing; with it the text is also taken in, as when the focus
    // moves on.
    struct Step {
        bool width;  // the field typed into
        const char* typed;
        double shownWidth, shownHeight;
        bool leave = false;  // the field is left after typing
    };
    // The opening size sets the proportion. The steps run in order on one dialog, so each starts
    // from what the one before left.
    struct Case {
        const char* name;
        int width, height;
        std::vector<Step> steps;
    };
    // At 1024 x 8 the proportion is 128:1 and no other pair fits 8 to 1,024: a width of 500 would
    // need a height of 3.9, so it waits and goes back to 1024 when left, and a height of 100 would
    // need 12,800. At 100 x 300 a width of 8 gives 24; 400 would need 1,200, so the height stays
    // at 24 until leaving pulls the pair to 341 and 1023.
    const Case cases[] = {
        {"32 x 16", 32, 16, {{true, "64", 64, 32}, {false, "8", 16, 8}, {true, "1024", 1024, 512}}},
        // A side the proportion cannot reach waits while it is typed and is
        // pulled in when the field is left.
        {"1024 x 8", 1024, 8, {{true, "500", 500, 8}, {true, "500", 1024, 8, true}, {false, "100", 1024, 8, true}}},
        {"100 x 300", 100, 300, {{true, "8", 8, 24}, {true, "400", 400, 24}, {true, "400", 341, 1023, true}}},
        // Text that is no whole number in range moves nothing.
        {"not a size", 32, 16, {{true, "12.5", 12.5, 16}, {true, "2000", 1024, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::NewSpriteDialog dialog(nullptr, wxS("Sprite"), wxString(), c.width, c.height, 10, false, false);
        for (const Step& step : c.steps) {
            // Only the field typed into is set and left; the other side must change through the
            // dialog's own link.
            wxQvSpinCtrlDouble* field = step.width ? dialog.GetWidthField() : dialog.GetHeightField();
            Type(field, step.typed);
            if (step.leave)
                Leave(field);
            // In the "not a size" case the width column is not compared: the height staying at 16
            // is what shows that the text moved nothing.
            if (!step.width || std::string(c.name) != "not a size") {
                EXPECT_EQ(dialog.GetWidthField()->GetValue(), step.shownWidth) << step.typed;
            }
            EXPECT_EQ(dialog.GetHeightField()->GetValue(), step.shownHeight) << step.typed;
        }
    }

    // Re-ticking takes the pair then shown as the new reference.
    sw::NewSpriteDialog dialog(nullptr, wxS("Sprite"), wxString(), 32, 16, 10, false, false);
    // With the box clear, the two entries below make a pair of 50 x 20 that no longer has the
    // opening 2:1.
    dialog.GetKeepAspectRatio()->SetValue(false);
    Type(dialog.GetWidthField(), "50");
    Type(dialog.GetHeightField(), "20");
    dialog.GetKeepAspectRatio()->SetValue(true);
    // SetValue ticks the box without an event, and taking a new reference hangs on the event, so
    // the test sends what a click would, with 1 for ticked.
    wxCommandEvent ticked(wxEVT_CHECKBOX, dialog.GetKeepAspectRatio()->GetId());
    ticked.SetInt(1);
    dialog.GetKeepAspectRatio()->ProcessWindowEvent(ticked);
    Type(dialog.GetWidthField(), "100");
    // 100 × 20 / 50 = 40. The old reference of 32 x 16 would have given 50.
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 40);
}

TEST(DocumentDialogs, SpriteDialogsRefuseValuesOutsideTheirLimits)
{
    const wxString longName(wxS('n'), 200);
    // Each of these characters takes four bytes in UTF-8 and so two units in UTF-16. 65 of them
    // are well under 128 as characters but make 130 units, and the dialog must refuse them: the
    // limit is not a count of whole characters.
    wxString emoji;
    for (int i = 0; i < 65; ++i)
        emoji += wxString::FromUTF8("\xF0\x9F\x98\x80");
    // One edit and what Return must make of it. The properties flag picks which form of the dialog
    // opens, and with it the rule for the name.
    struct Case {
        const char* name;
        bool properties;
        wxString startName;
        std::function<void(sw::NewSpriteDialog&)> edit;
        const char* message;  // empty: accepted
        const char* focused;  // window name of the field that has the focus after the refusal
    };
    // A new sprite needs a name, so blanks are refused, while the properties form takes an empty
    // one as removing the title. There a stored name of 200 characters passes as long as it is
    // unchanged. The names are set with ChangeValue, which sends no text event, so the dialog must
    // read the field itself when it accepts.
    const Case cases[] = {
        {"blank name", false, wxS("Sprite"), [](sw::NewSpriteDialog& d) { d.GetNameField()->ChangeValue("   "); },
         "Enter a sprite name containing 1 to 128 characters.", "new.sprite.name"},
        {"65 emoji", false, wxS("Sprite"), [&](sw::NewSpriteDialog& d) { d.GetNameField()->ChangeValue(emoji); },
         "Enter a sprite name containing 1 to 128 characters.", "new.sprite.name"},
        {"fractional width", false, wxS("Sprite"), [](sw::NewSpriteDialog& d) { Type(d.GetWidthField(), "12.5"); },
         "Enter an icon width from 8 to 1,024 pixels.", "new.sprite.width"},
        {"count", false, wxS("Sprite"), [](sw::NewSpriteDialog& d) { Type(d.GetCountField(), "0"); },
         "Enter an initial icon count from 1 to 1,000.", "new.sprite.count"},
        {"stored long name", true, longName, [](sw::NewSpriteDialog&) {}, "", ""},
        {"changed long name", true, longName,
         [&](sw::NewSpriteDialog& d) { d.GetNameField()->ChangeValue(wxS("m") + longName.Mid(1)); },
         "Keep a changed sprite name within 128 characters. Leave it empty to remove the title.",
         "sprite.properties.name"},
        {"empty properties name", true, longName, [](sw::NewSpriteDialog& d) { d.GetNameField()->ChangeValue(""); }, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::NewSpriteDialog dialog(nullptr, c.startName, wxString(), 32, 16, 10, c.properties, false);
        BoxAnswerer boxes;
        wxString focused;
        const int result = RunModal(dialog, [&](wxDialog&) {
            c.edit(dialog);
            // Return is always pressed from the name field. For a bad width or count the focus
            // expected below therefore shows that the refusal moved it there.
            dialog.GetNameField()->SetFocus();
            real_input::Drain();
            PressKey(WXK_RETURN);
            // Covers both outcomes, so the rows need no branch here: it goes on when the dialog
            // has ended or a box has spoken, and then waits for the keyboard to be back.
            dialogs_test::AwaitEndOrRefusal(dialog, boxes);
            // The loop does not stop at the first match: of several dotted names on the way up,
            // the outermost one below the dialog is kept.
            for (wxWindow* w = wxWindow::FindFocus(); w && w != &dialog; w = w->GetParent()) {
                if (w->GetName().Contains(wxS(".")))
                    focused = w->GetName();
            }
            // Needed after a refusal, to end the modal run. It also gives the check below its
            // meaning: an accepted dialog would have returned wxID_OK before this key.
            if (dialog.IsModal())
                PressKey(WXK_ESCAPE);
        });
        if (*c.message == '\0') {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_TRUE(boxes.messages.empty());
            continue;
        }
        EXPECT_EQ(result, wxID_CANCEL) << "the dialog stays open after a refusal";
        // Stops the test before element 0 is read from an empty list, and also catches a refusal
        // that shows its box twice.
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(Utf8(boxes.messages[0]), c.message);
        EXPECT_EQ(boxes.headings[0], dialog.GetTitle());
        EXPECT_EQ(Utf8(focused), c.focused);
    }
}

TEST(DocumentDialogs, ReturnInADescriptionIsALineAndCtrlReturnAccepts)
{
    sw::NewSpriteDialog sprite(nullptr, wxS("Sprite"), wxString(), 32, 32, 10, false, false);
    EXPECT_EQ(RunModal(sprite,
                       [&](wxDialog&) {
                           sprite.GetDescriptionField()->SetFocus();
                           modal_test::TypeText("one");
                           PressKey(WXK_RETURN);
                           modal_test::TypeText("two");
                           // The dialog must still be up after Return; had the key accepted it,
                           // the second line would have been typed into nothing.
                           EXPECT_TRUE(sprite.IsModal());
                           PressKey(WXK_RETURN, wxMOD_CONTROL);
                       }),
              wxID_OK);
    EXPECT_EQ(sprite.GetDescription(), "one\ntwo");

    // The same two keys in another dialog class, which has a multi-line description of its own.
    sw::SvgDocumentPropertiesDialog properties(nullptr, 24, 24, wxS("24"), wxS("24"), wxS("0 0 24 24"), wxString(),
                                               wxString(), wxString(), wxString(), false);
    EXPECT_EQ(RunModal(properties,
                       [&](wxDialog&) {
                           properties.GetDescriptionField()->SetFocus();
                           modal_test::TypeText("a");
                           PressKey(WXK_RETURN);
                           modal_test::TypeText("b");
                           EXPECT_TRUE(properties.IsModal());
                           PressKey(WXK_RETURN, wxMOD_CONTROL);
                       }),
              wxID_OK);
    EXPECT_EQ(properties.GetDescriptionText(), "a\nb");
}

TEST(DocumentDialogs, CreateSpriteSelectsTheNameAtEveryShowingAndWidensTheNameColumn)
{
    // The second row has a long name and a wide size, so both columns have something to make room
    // for.
    sw::ExplorerCreateSpriteDialog dialog(nullptr, wxS("Sprite.svg"),
                                          {{wxS("home"), wxS("24x24")}, {wxS("a-long-icon-name"), wxS("1024x768")}});
    EXPECT_EQ(dialog.GetIconList()->GetItemCount(), 2);
    // Row 1, column 1 is the second icon's size: the rows keep the given order, with the name in
    // column 0 and the size in column 1.
    EXPECT_EQ(dialog.GetIconList()->GetItemText(1, 1), "1024x768");
    auto* create = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
    ASSERT_NE(create, nullptr);
    // The accepting button keeps the ID wxID_OK under its own label; blanks around the label are
    // ignored.
    EXPECT_EQ(create->GetLabel().Strip(wxString::both), "Create Sprite");
    // The same dialog object is shown twice, since selecting the name must not be tied to
    // construction or to the first showing.
    for (int showing = 0; showing < 2; ++showing) {
        EXPECT_EQ(RunModal(dialog,
                           [&](wxDialog&) {
                               long from = 0, to = 0;
                               dialog.GetFileNameField()->GetTextCtrl()->GetSelection(&from, &to);
                               // All 10 characters of "Sprite.svg", so the extension is selected
                               // too.
                               EXPECT_EQ(to - from, 10) << "showing " << showing;
                               // Dropped before closing, so the second showing cannot pass on a
                               // selection that was merely left over.
                               dialog.GetFileNameField()->GetTextCtrl()->SetSelection(0, 0);
                               PressKey(WXK_ESCAPE);
                           }),
                  wxID_CANCEL);
    }
    // Both widths are measured before the dialog grows; the 200 pixels added below should go to
    // the name column only.
    const int sizeColumn = dialog.GetIconList()->GetColumnWidth(1);
    const int nameColumn = dialog.GetIconList()->GetColumnWidth(0);
    dialog.Show();
    dialog.SetSize(dialog.GetSize() + wxSize(200, 0));
    // The columns change once the size events have been handled, not at the call to SetSize, so
    // the test waits until the name column has grown.
    real_input::PumpUntil([&] { return dialog.GetIconList()->GetColumnWidth(0) > nameColumn; });
    // Lets remaining events finish, so that a late change of the size column would still be
    // noticed.
    real_input::Drain();
    EXPECT_EQ(dialog.GetIconList()->GetColumnWidth(1), sizeColumn);
    EXPECT_GT(dialog.GetIconList()->GetColumnWidth(0), nameColumn);
    dialog.Hide();
}

TEST(DocumentDialogs, ResizeKeepsTheSidesEqualWhileTicked)
{
    sw::ResizeIconDialog dialog(nullptr, 48, 32);
    EXPECT_EQ(dialog.GetTitle(), "Resize Icon");
    // The canvas dialog is a temporary, gone at the end of this statement. It only shows that a
    // height apart from the width is kept on opening.
    EXPECT_EQ(sw::ResizeCanvasDialog(nullptr, 47, 12).GetHeightField()->GetValue(), 12);
    const int result = RunModal(dialog, [&](wxDialog&) {
        // Ticking alone changes nothing.
        dialog.GetKeepAspectRatio()->SetValue(true);
        // The sides still differ although the box is ticked: they are made equal by the next
        // change, not by the tick.
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 48);
        dialog.GetHeightField()->SetFocusAndSelectAll();
        PressKey(WXK_UP);
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 33);
        // The width takes the height's new value, 33, rather than growing by one from 48 to 49.
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 33);
        dialog.GetKeepAspectRatio()->SetValue(false);
        // Changing the box from code does not move the focus, so this key still steps the height:
        // 33 becomes 34 and the width stays at 33.
        PressKey(WXK_UP);
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 34);
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 33);
        PressKey(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(DocumentDialogs, SvgPropertiesGiveBackUnchangedSizesAsWritten)
{
    // The size as written in the document, what the width field shows for it and what the dialog
    // gives back as text.
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        bool responsive;
        double typedWidth;  // 0: untouched
        const char* shownWidth;
        const char* outWidth;
        const char* outHeight;
    };
    // The field shows a plain number, but an untouched size returns exactly as written: "30.25px"
    // shows as 30 and still comes back whole, and "100%" shows as 48, the icon's width in pixels.
    // A typed 32 loses the "px" while the untouched height keeps it. For a responsive icon both
    // sizes come back empty.
    const Case cases[] = {
        {"px kept", "24px", "24px", false, 0, "24", "24px", "24px"},
        {"changed width", "24px", "24px", false, 32, "24", "32", "24px"},
        {"percent", "100%", "24", false, 0, "48", "100%", "24"},
        {"fraction", "30.25px", "24", false, 0, "30", "30.25px", "24"},
        {"responsive", "48", "24", true, 0, "48", "", ""},
    };
    // The numbers read the same under a desktop locale with a decimal comma.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null and changes nothing when the locale is not installed; the cases then
    // run in the locale that was set before.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // Use EXPECT only in this loop: a failed ASSERT would leave the test before the locale is put
    // back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::SvgDocumentPropertiesDialog dialog(nullptr, 48, 24, c.width, c.height, wxS("0 0 48 24"), wxString(),
                                               wxString(), wxString(), wxString(), c.responsive);
        EXPECT_EQ(Utf8(dialog.GetWidthField()->GetTextValue()), c.shownWidth);
        // The size fields are closed exactly when the icon is responsive.
        EXPECT_EQ(dialog.GetWidthField()->IsEnabled(), !c.responsive);
        if (c.typedWidth > 0)
            dialog.GetWidthField()->SetValue(c.typedWidth);
        EXPECT_EQ(Utf8(dialog.GetSvgWidthText()), c.outWidth);
        EXPECT_EQ(Utf8(dialog.GetSvgHeightText()), c.outHeight);
    }
    // The locale belongs to the whole process, so the later tests would otherwise read and write
    // numbers with a comma.
    std::setlocale(LC_ALL, before.c_str());
    // Says so in the log, because the test passes either way but proves less without the German
    // locale.
    if (!german)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed; the fraction case ran in the C locale";

    // A responsive icon opens with its box focused; clearing it enables the
    // size fields.
    sw::SvgDocumentPropertiesDialog responsive(nullptr, 24, 24, wxS("24"), wxS("24"), wxS("0 0 24 24"), wxString(),
                                               wxString(), wxString(), wxString(), true);
    RunModal(responsive, [&](wxDialog&) {
        // The check box itself must have the focus, as the Space sent next goes to the focused
        // control.
        EXPECT_EQ(wxWindow::FindFocus(), responsive.GetResponsiveBox());
        PressKey(WXK_SPACE);
        EXPECT_TRUE(responsive.GetWidthField()->IsEnabled());
        PressKey(WXK_ESCAPE);
    });
}

TEST(DocumentDialogs, AspectRatioPolicyChoices)
{
    struct Case {
        const char* given;
        const char* reported;
    };
    // Blanks around a listed value are dropped. "xMinYMid slice" is not among this dialog's
    // choices and is reported as empty, unlike in the sprite dialog further down, which keeps it.
    const Case documentCases[] = {
        {" xMaxYMax meet ", "xMaxYMax meet"}, {"xMinYMid slice", ""}, {"none", "none"}, {"", ""}};
    for (const Case& c : documentCases) {
        sw::SvgDocumentPropertiesDialog dialog(nullptr, 24, 24, wxS("24"), wxS("24"), wxString(), wxString(),
                                               wxString(), wxString(), wxString::FromUTF8(c.given), false);
        EXPECT_EQ(Utf8(dialog.GetPreserveAspectRatio()), c.reported) << c.given;
    }

    // The sprite's list offers every alignment and keeps an unlisted value.
    const std::vector<wxString> policies = sw::AlignmentPolicies();
    // Nine alignments, each with meet and with slice. All the meet values come first and x changes
    // fastest, which is why index 3 is already the second row, xMinYMid meet.
    ASSERT_EQ(policies.size(), 18u);
    EXPECT_EQ(policies.front(), "xMinYMin meet");
    EXPECT_EQ(policies[3], "xMinYMid meet");
    EXPECT_EQ(policies.back(), "xMaxYMax slice");
    // The last value has two blanks in the middle, so it matches no listed entry and must come
    // back exactly as given.
    const Case spriteCases[] = {
        {"xMinYMid slice", "xMinYMid slice"}, {"xMidYMid meet", "xMidYMid meet"}, {"xMidYMid  meet", "xMidYMid  meet"}};
    for (const Case& c : spriteCases) {
        sw::SpriteIconPropertiesDialog dialog(nullptr, wxS("home"), wxS("Home"), wxString(), wxS("0 0 24 24"),
                                              wxS("24"), wxS("24"), wxString::FromUTF8(c.given), false);
        EXPECT_EQ(Utf8(dialog.GetPreserveAspectRatio()), c.reported) << c.given;
        // The 18 policies and two further entries make 20. An unlisted value adds one more at the
        // end, index 20, which is the entry read below.
        EXPECT_EQ(dialog.GetAspectChoice()->GetCount(), std::string(c.given) == "xMidYMid  meet" ? 21u : 20u);
    }
    EXPECT_EQ(Utf8(sw::SpriteIconPropertiesDialog(nullptr, wxS("a"), wxString(), wxString(), wxString(), wxString(),
                                                  wxString(), wxS("xMidYMid  meet"), false)
                       .GetAspectChoice()
                       ->GetString(20)),
              "Keep current value: xMidYMid  meet");
    // With the last argument true the choice is closed to the user, yet the value it holds must
    // still be reported.
    sw::SpriteIconPropertiesDialog shared(nullptr, wxS("a"), wxString(), wxString(), wxString(), wxString(), wxString(),
                                          wxS("none"), true);
    EXPECT_FALSE(shared.GetAspectChoice()->IsEnabled());
    EXPECT_EQ(shared.GetPreserveAspectRatio(), "none");
}

TEST(DocumentDialogs, SpriteIconPropertiesCheckOnlyWhatChanged)
{
    const wxString digitId = wxS("9lives");
    // The message column holds only a key: "id" or "name" for the field that is refused, empty for
    // accepted. The full texts are put in where they are compared.
    struct Case {
        const char* name;
        wxString startId;
        wxString typedId;  // empty: untouched
        wxString typedName;
        const char* message;
        wxString id;  // what the opener reads after OK
    };
    const wxString id256(wxS('a'), 256);
    const wxString message = wxS("Use an SVG ID of up to 256 characters: start with a letter or underscore, then use "
                                 "letters, digits, underscores, hyphens or periods.");
    // Both limits are tried on either side: 256 and 257 characters for the ID, 512 and 513 for the
    // name. The digit at the start of "9lives" passes only because it is untouched. Blanks around
    // "house" are dropped, and a single blank is dropped to nothing and refused, as is a letter
    // outside ASCII.
    const Case cases[] = {
        {"untouched digit id", digitId, wxString(), wxString(), "", digitId},
        {"256 characters", digitId, id256, wxString(), "", id256},
        {"257 characters", digitId, id256 + wxS("a"), wxString(), "id", wxString()},
        {"blanks dropped", wxS("home"), wxS("  house  "), wxString(), "", wxS("house")},
        {"changed to empty", wxS("home"), wxS(" "), wxString(), "id", wxString()},
        {"non-ASCII letter", wxS("home"), wxString::FromUTF8("caf\xC3\xA9"), wxString(), "id", wxString()},
        {"name of 513", wxS("home"), wxString(), wxString(wxS('x'), 513), "name", wxString()},
        {"name of 512", wxS("home"), wxString(), wxString(wxS('x'), 512), "", wxS("home")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::SpriteIconPropertiesDialog dialog(nullptr, c.startId, wxS("Home"), wxString(), wxS("0 0 24 24"), wxS("24"),
                                              wxS("24"), wxString(), false);
        BoxAnswerer boxes;
        const int result = RunModal(dialog, [&](wxDialog&) {
            // An empty entry leaves the field alone, so clearing the ID cannot be written as an
            // empty string here; that row types a blank instead.
            if (!c.typedId.empty())
                dialog.GetIdField()->ChangeValue(c.typedId);
            if (!c.typedName.empty())
                dialog.GetNameField()->ChangeValue(c.typedName);
            dialog.GetNameField()->SetFocus();
            PressKey(WXK_RETURN);
            // Waits for the end of the dialog or for the box to be answered; only then does
            // IsModal tell whether Escape is still needed.
            dialogs_test::AwaitEndOrRefusal(dialog, boxes);
            if (dialog.IsModal())
                PressKey(WXK_ESCAPE);
        });
        if (*c.message == '\0') {
            EXPECT_EQ(result, wxID_OK);
            // What the opener would read: the trimmed ID, or the old one where only the name was
            // edited.
            EXPECT_EQ(dialog.GetSvgId(), c.id);
            EXPECT_TRUE(boxes.messages.empty());
            continue;
        }
        EXPECT_EQ(result, wxID_CANCEL);
        ASSERT_EQ(boxes.messages.size(), 1u);
        if (std::string(c.message) == "id")
            EXPECT_EQ(boxes.messages[0], message);
        else
            EXPECT_EQ(boxes.messages[0],
                      "Keep a changed icon name within 512 characters. Leave it empty to remove the title.");
        EXPECT_EQ(boxes.headings[0], "Icon Properties");
    }
}

TEST(DocumentDialogs, SpriteResizeKeepsTheIconsProportion)
{
    // One entry and the size the dialog holds afterwards. That size is checked and not the field's
    // text, because text that cannot be used yet stays in the field while the size keeps its last
    // good value.
    struct Step {
        bool width;
        const char* typed;
        double storedWidth, storedHeight;
        bool leave = false;  // the field is left after typing
    };
    struct Case {
        const char* name;
        double width, height;
        std::vector<Step> steps;
        const char* okMessage;  // empty: accepted
    };
    const char* finite = "Enter finite dimensions from 8 to 1,024 pixels.";
    const char* turnOff = "Turn off Keep Aspect Ratio to choose new dimensions from 8 to 1,024 pixels for this icon.";
    // At 2:1 a height of 600 would need a width of 1,200, so 32 x 16 stays until leaving pulls it
    // to 1024 x 512. At 1000 x 4 even a width of 1,024 gives a height of only 4.1, so nothing in
    // range keeps the proportion and the message speaks of the box instead. 2000 x 2000 is over
    // the limit but passes while unchanged; 1500 is a change and is refused. At 3:2 a width of 100
    // gives 66.67, kept unrounded.
    const Case cases[] = {
        {"32 x 16 width", 32, 16, {{true, "64", 64, 32}}, ""},
        {"32 x 16 height", 32, 16, {{false, "8", 16, 8}}, ""},
        {"32 x 16 wide", 32, 16, {{true, "1024", 1024, 512}}, ""},
        {"32 x 16 tall", 32, 16, {{false, "600", 32, 16}, {false, "600", 1024, 512, true}}, ""},
        {"32 x 16 too wide", 32, 16, {{true, "2000", 32, 16}}, finite},
        {"ratio 250", 1000, 4, {{true, "900", 1000, 4}}, turnOff},
        {"2000 unchanged", 2000, 2000, {}, ""},
        {"2000 to 1500", 2000, 2000, {{true, "1500", 2000, 2000}}, finite},
        {"decimal comma", 32, 16, {{true, "12,5", 32, 16}}, finite},
        {"unit", 32, 16, {{true, "12px", 32, 16}}, finite},
        {"3:2", 300, 200, {{true, "100", 100, 200.0 / 3}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::SpriteResizeDialog dialog(nullptr, wxS("Resize Icon"), c.width, c.height, true);
        BoxAnswerer boxes;
        // Typed once the dialog is up: the focus settling as it opens would
        // otherwise commit the text first.
        const int result = RunModal(dialog, [&](wxDialog&) {
            for (const Step& step : c.steps) {
                wxQvSpinCtrlDouble* field = step.width ? dialog.GetWidthField() : dialog.GetHeightField();
                Type(field, step.typed);
                if (step.leave)
                    Leave(field);
                // Compared after each step, so a size that went wrong in between shows even if a
                // later step would mend it.
                EXPECT_DOUBLE_EQ(dialog.GetStoredWidth(), step.storedWidth) << step.typed;
                EXPECT_DOUBLE_EQ(dialog.GetStoredHeight(), step.storedHeight) << step.typed;
            }
            // Except in the step marked as left, the text is still only typed when Return comes,
            // so accepting has to judge it itself: 2000 must bring the message although the stored
            // size is still 32 x 16.
            PressKey(WXK_RETURN);
            dialogs_test::AwaitEndOrRefusal(dialog, boxes);
            if (dialog.IsModal())
                PressKey(WXK_ESCAPE);
        });
        if (*c.okMessage == '\0') {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_TRUE(boxes.messages.empty());
        } else {
            // The result comes from the Escape above, so it also shows that the refusal left the
            // dialog open.
            EXPECT_EQ(result, wxID_CANCEL);
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_EQ(Utf8(boxes.messages[0]), c.okMessage);
        }
    }
    // A size that is no positive number opens at 32, shown as the engine
    // writes numbers.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        // Only the width is bad; the height of 16 is a usable size. The third value matters
        // because every ordered comparison with NaN is false, so a plain test for "zero or less"
        // would let it through.
        sw::SpriteResizeDialog dialog(nullptr, wxS("Resize Canvas"), bad, 16, false);
        EXPECT_EQ(dialog.GetStoredWidth(), 32);
        // The text is "32" with no decimals, although the size is held as a double.
        EXPECT_EQ(dialog.GetWidthField()->GetTextValue(), "32");
    }
}

TEST(DocumentDialogs, Screenshots)
{
    // The pointer away from the dialogs, so no tooltip covers a field.
    if (real_input::Available())
        real_input::MoveTo(wxPoint(wxGetDisplaySize().x - 2, wxGetDisplaySize().y - 2));
    // Nothing is compared in this test; it opens each dialog in both appearances and keeps the
    // pictures for a person to look at.
    for (int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        modal_test::UseAppearance(appearance);
        // Set before any dialog is built, so that each takes its colours from the right palette.
        sw::SetInterfacePaletteForAppearance(appearance);
        // Part of each picture's name, so the dark round does not write over the light one.
        const wxString suffix = appearance == sw::kAppearanceDark ? wxS("-dark") : wxS("-light");
        {
            // Each dialog has a block of its own and is destroyed before the next one opens, so no
            // picture has another dialog in it.
            sw::NewDocumentDialog dialog(nullptr, wxS("Icon 1"), 32, 32, true, false);
            dialogs_test::KeepShotOf(dialog, wxS("new-icon") + suffix);
        }
        {
            sw::NewSpriteDialog dialog(nullptr, wxS("Sprite"), wxString(), 32, 32, 10, false, false);
            dialogs_test::KeepShotOf(dialog, wxS("new-sprite") + suffix);
        }
        {
            // The same class as above in another form: its last two flags choose between a new
            // sprite, a sprite's properties and a new icon in a sprite.
            sw::NewSpriteDialog dialog(nullptr, wxS("Icons"), wxS("A set"), 24, 24, 1, true, false);
            dialogs_test::KeepShotOf(dialog, wxS("sprite-properties") + suffix);
        }
        {
            sw::NewSpriteDialog dialog(nullptr, wxS("Icon"), wxString(), 24, 24, 1, false, true);
            dialogs_test::KeepShotOf(dialog, wxS("sprite-new-icon") + suffix);
        }
        {
            sw::ExplorerCreateSpriteDialog dialog(nullptr, wxS("Sprite.svg"),
                                                  {{wxS("home"), wxS("24x24")}, {wxS("search"), wxS("32x32")}});
            dialogs_test::KeepShotOf(dialog, wxS("create-sprite") + suffix);
        }
        {
            sw::ResizeCanvasDialog dialog(nullptr, 32, 32);
            dialogs_test::KeepShotOf(dialog, wxS("resize-canvas") + suffix);
        }
        {
            sw::SvgDocumentPropertiesDialog dialog(nullptr, 24, 24, wxS("24px"), wxS("24px"), wxS("0 0 24 24"),
                                                   wxS("icon"), wxS("Home"), wxS("A house"), wxString(), false);
            dialogs_test::KeepShotOf(dialog, wxS("svg-properties") + suffix);
        }
        {
            sw::SpriteIconPropertiesDialog dialog(nullptr, wxS("home"), wxS("Home"), wxString(), wxS("0 0 24 24"),
                                                  wxS("24"), wxS("24"), wxString(), false);
            dialogs_test::KeepShotOf(dialog, wxS("sprite-icon-properties") + suffix);
        }
        {
            sw::SpriteResizeDialog dialog(nullptr, wxS("Resize Icon"), 32, 16, true);
            dialogs_test::KeepShotOf(dialog, wxS("sprite-resize") + suffix);
        }
    }
    // Both the appearance and the palette go back, as they are set apart from each other and
    // outlast this test.
    modal_test::UseAppearance(sw::kAppearanceLight);
    sw::ResetInterfacePalette();
}
