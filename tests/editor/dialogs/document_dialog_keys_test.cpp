// The new-icon, sprite, resize and properties dialogs driven as a person
// drives them: keys and clicks put into the display server with xdotool, so
// they pass through focus, the dialog's key hook and the native fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/NewDocumentDialog.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "editor/dialogs/SpriteDialogs.h"
#include "editor/dialogs/SpriteIconPropertiesDialog.h"
#include "editor/dialogs/SpriteResizeDialog.h"
#include "editor/dialogs/SvgDocumentPropertiesDialog.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedSpinField.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"

namespace {

using dialogs_test::BackFromTheBox;
using dialogs_test::BoxAnswerer;
using modal_test::RunModal;

// GTEST_SKIP returns from the function it stands in, so this goes straight in a test's body,
// before any dialog is made; inside a helper or a script it would end only that.
#define NEEDS_REAL_INPUT()                                                                                             \
    if (!real_input::Available())                                                                                      \
    GTEST_SKIP() << "needs xdotool and the virtual display"

// Starts a script on a shown dialog: the dialog holds the keyboard.
bool Hold(wxDialog& dialog) { return real_input::Activate(&dialog); }

// Clicks a window a little off its middle: each click lands elsewhere, so
// two clicks on one control are never taken for a double click.
void ClickMiddle(wxWindow* window)
{
    // The counter is shared by every click of the program and runs 3, 6, 0, 3 and so on, so the
    // offset from the middle goes -1, +2, -4 pixels and two clicks in a row never land on the same
    // point.
    static int shift = 0;
    shift = (shift + 3) % 9;
    const wxSize size = window->GetClientSize();
    real_input::Click(window, wxPoint(size.x / 2 - 4 + shift, size.y / 2));
    // Callers read the control's state right after this returns, so the click has to be handled by
    // then.
    real_input::Drain();
}

// Focuses a number field with its text selected, then types over it.
void KeysInto(wxQvSpinCtrlDouble* field, const std::string& text)
{
    // The selection matters: without it "40" typed into a field showing 32 would be added to the
    // old digits instead of replacing them.
    field->SetFocusAndSelectAll();
    real_input::Drain();
    real_input::Type(text);
}

// The same for a plain text field; the overloads let a test's script read alike for names, IDs and
// sizes.
void KeysInto(wxQvTextCtrl* field, const std::string& text)
{
    field->SetFocusAndSelectAll();
    real_input::Drain();
    real_input::Type(text);
}

long SelectedLength(wxTextCtrl* text)
{
    // With only a caret and no selection both ends are equal and the length is 0. A field holding
    // three blanks, all selected, gives 3.
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    return to - from;
}

// The dotted name of the control holding the focus, or empty.
wxString FocusedName(wxWindow* dialog)
{
    // The focus may sit on a native part inside a composed field, which has no dotted name of its
    // own. The walk goes up through the parents and takes the nearest dotted name, such as
    // "new.sprite.width"; it stops before the dialog, so the dialog's own name is never the
    // answer.
    for (wxWindow* w = wxWindow::FindFocus(); w && w != dialog; w = w->GetParent())
        if (w->GetName().Contains(wxS(".")))
            return w->GetName();
    return wxString();
}

}  // namespace

TEST(DocumentDialogKeys, NewIconTakesTypedValuesAndEndsAsTheKeysSay)
{
    NEEDS_REAL_INPUT();
    // The typed name replaces the selected one; a width typed with the box
    // ticked is copied to the height when the field is left; a click frees
    // the sides; keypad Enter over typed text ends with that text in effect.
    sw::NewDocumentDialog dialog(nullptr, wxS("Icon 1"), 32, 24, true, false);
    // The script runs while the dialog is modal. A failed ASSERT in it returns from the lambda
    // only; the checks after RunModal still run.
    const int result = RunModal(dialog, [&](wxDialog&) {
        ASSERT_TRUE(Hold(dialog));
        // Nothing is focused by hand here: this works only because the dialog opens with the whole
        // name selected. Otherwise "Star" would be added to "Icon 1".
        real_input::Type("Star");
        KeysInto(dialog.GetWidthField(), "40");
        real_input::Key("Tab");
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 40);
        // The ticked box makes the sides equal in this dialog; it does not keep 32:24, which would
        // give a height of 30 for a width of 40.
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 40);
        ClickMiddle(dialog.GetKeepAspectRatio());
        EXPECT_FALSE(dialog.GetKeepAspectRatio()->GetValue());
        // The field is not left after this, so the 64 is still pending text when keypad Enter
        // comes. The width read after the dialog ends shows that accepting takes it in.
        KeysInto(dialog.GetWidthField(), "64");
        real_input::Key("KP_Enter");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetIconName(), "Star");
    EXPECT_EQ(dialog.GetIconWidth(), 64);
    // Still the 40 copied before the box was cleared; the later 64 must not reach the height.
    EXPECT_EQ(dialog.GetIconHeight(), 40);

    // One way to end the dialog and the modal result it must give. The function gets the dialog so
    // that it can find the buttons.
    struct Case {
        const char* name;
        std::function<void(sw::NewDocumentDialog&)> end;
        int result;
    };
    // The second row is the one to watch: Return accepts although Cancel holds the focus, so the
    // key must be taken before the focused button can act on it.
    const Case cases[] = {
        {"Return in the name", [](sw::NewDocumentDialog&) { real_input::Key("Return"); }, wxID_OK},
        {"Return with Cancel focused",
         [](sw::NewDocumentDialog& d) {
             d.FindWindow(wxID_CANCEL)->SetFocus();
             // The key goes to whatever holds the keyboard in the display server, so the focus
             // change has to be through before Return is sent.
             real_input::Drain();
             real_input::Key("Return");
         },
         wxID_OK},
        {"Escape", [](sw::NewDocumentDialog&) { real_input::Key("Escape"); }, wxID_CANCEL},
        // No window manager draws a close box here: the close request is
        // what the box sends.
        {"close box", [](sw::NewDocumentDialog& d) { d.Close(); }, wxID_CANCEL},
        {"OK clicked", [](sw::NewDocumentDialog& d) { ClickMiddle(d.FindWindow(wxID_OK)); }, wxID_OK},
        {"Cancel clicked", [](sw::NewDocumentDialog& d) { ClickMiddle(d.FindWindow(wxID_CANCEL)); }, wxID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each way of ending gets a fresh dialog, so no focus or typed text carries over from the
        // case before.
        sw::NewDocumentDialog other(nullptr, wxS("Icon 2"), 32, 32, false, true);
        EXPECT_EQ(RunModal(other,
                           [&](wxDialog&) {
                               ASSERT_TRUE(Hold(other));
                               c.end(other);
                           }),
                  c.result);
    }
}

TEST(DocumentDialogKeys, NewSpriteFollowsTheProportionKeyByKey)
{
    NEEDS_REAL_INPUT();
    // 1,024 typed key by key passes through 10, which the proportion 2:1
    // cannot reach: the typed digits stay and the height follows the end.
    sw::NewSpriteDialog dialog(nullptr, wxS("Sprite"), wxString(), 32, 16, 10, false, false);
    const int result = RunModal(dialog, [&](wxDialog&) {
        ASSERT_TRUE(Hold(dialog));
        // The height should follow at 102 (51) and at 1024 (512), but not at 10, which would need
        // a height of 5, below the smallest size of 8.
        KeysInto(dialog.GetWidthField(), "1024");
        // The raw text is compared, not only the value: had the field been corrected to 16 at the
        // second key, the remaining digits would have been added to that.
        EXPECT_EQ(dialog.GetWidthField()->GetTextValue(), "1024");
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 512);
        KeysInto(dialog.GetHeightField(), "8");
        // The link works both ways: a height of 8 gives 8 × 2 = 16, the smallest pair that 2:1
        // allows.
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 16);
        KeysInto(dialog.GetWidthField(), "64");
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 32);
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetIconWidth(), 64);
    EXPECT_EQ(dialog.GetIconHeight(), 32);
    // The count given at the start comes back untouched by the size changes.
    EXPECT_EQ(dialog.GetIconCount(), 10);

    // 400 is past what 1:3 allows: leaving the field pulls it in; Return
    // straight after typing does the same.
    for (const char* leave : {"Tab", "Return"}) {
        SCOPED_TRACE(leave);
        // At 1:3 the height reaches its limit of 1,024 first: 1024 / 3 is 341.33, so the widest
        // whole width is 341, and 341 × 3 = 1023.
        sw::NewSpriteDialog tall(nullptr, wxS("Sprite"), wxString(), 100, 300, 1, false, false);
        RunModal(tall, [&](wxDialog&) {
            ASSERT_TRUE(Hold(tall));
            KeysInto(tall.GetWidthField(), "400");
            real_input::Key(leave);
            EXPECT_EQ(tall.GetWidthField()->GetValue(), 341);
            EXPECT_EQ(tall.GetHeightField()->GetValue(), 1023);
            if (tall.IsModal())
                real_input::Key("Escape");
        });
        // Only the Return run was accepted; the Tab run was ended with Escape, so what it would
        // hand to an opener is not checked.
        if (std::string(leave) == "Return") {
            EXPECT_EQ(tall.GetIconWidth(), 341);
            EXPECT_EQ(tall.GetIconHeight(), 1023);
        }
    }
}

TEST(DocumentDialogKeys, SpriteDialogsRefuseTypedValuesAndKeepTheDialogOpen)
{
    NEEDS_REAL_INPUT();
    // Longer than the limit of 128 characters, so a dialog that starts with it holds a name it
    // would refuse if it were typed.
    const wxString longName(wxS('n'), 200);
    // One edit made before Return and what must follow from it. An empty message means the dialog
    // accepts and ends, and then the focus and selection columns are not compared.
    struct Case {
        const char* name;
        bool properties;
        wxString startName;
        std::function<void(sw::NewSpriteDialog&)> type;
        const char* message;  // empty: accepted
        const char* focused;
        long selected;  // characters selected in the refused field
    };
    // The selection lengths are those of the whole refused text: 3 for the blanks, 4 for "12.5",
    // 200 for the changed name. The two long-name rows belong together: the stored name passes
    // because it is unchanged, while the same length with one other letter is refused.
    const Case cases[] = {
        {"blank name", false, wxS("Sprite"), [](sw::NewSpriteDialog& d) { KeysInto(d.GetNameField(), "   "); },
         "Enter a sprite name containing 1 to 128 characters.", "new.sprite.name", 3},
        {"fractional width", false, wxS("Sprite"), [](sw::NewSpriteDialog& d) { KeysInto(d.GetWidthField(), "12.5"); },
         "Enter an icon width from 8 to 1,024 pixels.", "new.sprite.width", 4},
        {"stored long name", true, longName, [](sw::NewSpriteDialog&) {}, "", "", 0},
        {"one changed character", true, longName,
         [](sw::NewSpriteDialog& d) {
             // End drops any selection that came with the focus, so BackSpace removes a single
             // character. With the "m" the name is 200 characters long again, but no longer the
             // stored one.
             d.GetNameField()->SetFocus();
             real_input::Key("End");
             real_input::Key("BackSpace");
             real_input::Type("m");
         },
         "Keep a changed sprite name within 128 characters. Leave it empty to remove the title.",
         "sprite.properties.name", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::NewSpriteDialog dialog(nullptr, c.startName, wxString(), 32, 16, 10, c.properties, false);
        // It must exist before Return is sent: a message box runs its own modal loop inside the
        // key's handling, and only the answerer's timer, firing in that loop, closes it.
        BoxAnswerer boxes;
        bool openAfterRefusal = false;
        wxString focused;
        // Stays -1 when no text control has the focus, which tells that case from a focused field
        // with nothing selected, 0.
        long selected = -1;
        const int result = RunModal(dialog, [&](wxDialog&) {
            ASSERT_TRUE(Hold(dialog));
            c.type(dialog);
            real_input::Key("Return");
            real_input::PumpUntil([&] { return !boxes.messages.empty() || !dialog.IsModal(); }, 2000);
            // The focus returns some time after the box has gone. Read earlier, it could still be
            // in the box or nowhere.
            BackFromTheBox(dialog);
            // Kept now because the Escape below ends the dialog and would hide whether the refusal
            // had left it open.
            openAfterRefusal = dialog.IsModal();
            focused = FocusedName(&dialog);
            if (auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()))
                selected = SelectedLength(text);
            // An accepted row has ended by itself; a refused one still needs Escape, or RunModal
            // would have nothing to end it.
            if (dialog.IsModal())
                real_input::Key("Escape");
        });
        if (*c.message == '\0') {
            EXPECT_EQ(result, wxID_OK);
            EXPECT_TRUE(boxes.messages.empty());
            EXPECT_EQ(dialog.GetName(), c.startName);
            continue;
        }
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(result, wxID_CANCEL);
        // This has to be an ASSERT: the lines below read element 0, which does not exist if no box
        // came.
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].utf8_string(), c.message);
        EXPECT_EQ(boxes.headings[0], dialog.GetTitle());
        EXPECT_EQ(focused.utf8_string(), c.focused);
        EXPECT_EQ(selected, c.selected);
    }

    // Return in the description makes a line; Ctrl+Return checks and ends.
    sw::NewSpriteDialog sprite(nullptr, wxS("Sprite"), wxString(), 32, 32, 10, false, false);
    EXPECT_EQ(RunModal(sprite,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(sprite));
                           sprite.GetDescriptionField()->SetFocus();
                           real_input::Type("one");
                           real_input::Key("Return");
                           real_input::Type("two");
                           EXPECT_TRUE(sprite.IsModal());
                           real_input::Key("ctrl+Return");
                       }),
              wxID_OK);
    // The text has no second line break at its end, so Ctrl+Return was taken as the accepting key
    // and not also written into the field.
    EXPECT_EQ(sprite.GetDescription(), "one\ntwo");
}

TEST(DocumentDialogKeys, CreateSpriteEndsAsTheToolkitDialogDoes)
{
    NEEDS_REAL_INPUT();
    sw::ExplorerCreateSpriteDialog dialog(nullptr, wxS("Sprite.svg"), {{wxS("home"), wxS("24x24")}});
    // Escape cancels; shown again, the name typed before is selected again,
    // so typing replaces it; Return presses "Create Sprite".
    EXPECT_EQ(RunModal(dialog,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(dialog));
                           real_input::Type("bad/name");
                           real_input::Key("Escape");
                       }),
              wxID_CANCEL);
    // Cancelling leaves the typed text in the field, slash included. The second showing builds on
    // that.
    EXPECT_EQ(dialog.GetFileName(), "bad/name");
    EXPECT_EQ(RunModal(dialog,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(dialog));
                           // The 8 characters of "bad/name": the whole text is selected, so
                           // "Icons.svg" replaces all of it.
                           EXPECT_EQ(SelectedLength(dialog.GetFileNameField()->GetTextCtrl()), 8);
                           real_input::Type("Icons.svg");
                           real_input::Key("Return");
                       }),
              wxID_OK);
    EXPECT_EQ(dialog.GetFileName(), "Icons.svg");
}

TEST(DocumentDialogKeys, ResizeStepsBothSidesWhileTicked)
{
    NEEDS_REAL_INPUT();
    // The dialog opens with its box ticked and sides that differ. The first step from 32 to 33
    // sets both sides to 33 and does not keep 48:32.
    sw::ResizeCanvasDialog dialog(nullptr, 48, 32);
    const int result = RunModal(dialog, [&](wxDialog&) {
        ASSERT_TRUE(Hold(dialog));
        dialog.GetHeightField()->SetFocusAndSelectAll();
        real_input::Key("Up");
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 33);
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 33);
        // Clearing and ticking again changes neither side.
        ClickMiddle(dialog.GetKeepAspectRatio());
        // With the box cleared, 40 stays in the width alone, also after Tab has left the field.
        KeysInto(dialog.GetWidthField(), "40");
        real_input::Key("Tab");
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 33);
        ClickMiddle(dialog.GetKeepAspectRatio());
        EXPECT_TRUE(dialog.GetKeepAspectRatio()->GetValue());
        EXPECT_EQ(dialog.GetWidthField()->GetValue(), 40);
        EXPECT_EQ(dialog.GetHeightField()->GetValue(), 33);
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    // Accepting with the box ticked again must not make the sides equal either: 40 × 33 is what
    // the opener reads.
    EXPECT_EQ(dialog.GetWidthField()->GetValue(), 40);
    EXPECT_EQ(dialog.GetHeightField()->GetValue(), 33);

    sw::ResizeIconDialog icon(nullptr, 24, 24);
    EXPECT_EQ(RunModal(icon,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(icon));
                           real_input::Key("Escape");
                       }),
              wxID_CANCEL);
}

TEST(DocumentDialogKeys, SvgPropertiesTypedSizeAndDescription)
{
    NEEDS_REAL_INPUT();
    // The width field opens focused and selected: typing replaces it.
    sw::SvgDocumentPropertiesDialog dialog(nullptr, 24, 24, wxS("24px"), wxS("24px"), wxS("0 0 24 24"), wxS("icon"),
                                           wxString(), wxString(), wxString(), false);
    const int result = RunModal(dialog, [&](wxDialog&) {
        ASSERT_TRUE(Hold(dialog));
        real_input::Type("32");
        dialog.GetDescriptionField()->SetFocus();
        real_input::Drain();
        real_input::Type("a");
        real_input::Key("Return");
        real_input::Type("b");
        EXPECT_TRUE(dialog.IsModal()) << "Return in the description is a line";
        real_input::Key("ctrl+Return");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSvgWidthText(), "32");
    // The height was never touched, so it keeps its unit, while the typed width is returned just
    // as "32".
    EXPECT_EQ(dialog.GetSvgHeightText(), "24px");
    EXPECT_EQ(dialog.GetDescriptionText(), "a\nb");

    // A responsive icon: the box has the focus, Space clears it and enables
    // the sizes; keypad Enter elsewhere accepts.
    sw::SvgDocumentPropertiesDialog responsive(nullptr, 24, 24, wxS("24"), wxS("24"), wxS("0 0 24 24"), wxString(),
                                               wxString(), wxString(), wxString(), true);
    // Space and keypad Enter are both sent with no focus call before them, so the script depends
    // on the check box having the focus when the dialog opens.
    EXPECT_EQ(RunModal(responsive,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(responsive));
                           EXPECT_FALSE(responsive.GetWidthField()->IsEnabled());
                           real_input::Key("space");
                           EXPECT_TRUE(responsive.GetWidthField()->IsEnabled());
                           real_input::Key("KP_Enter");
                       }),
              wxID_OK);
    EXPECT_FALSE(responsive.IsResponsive());
    // The width comes back once the icon is no longer responsive, although its field was disabled
    // at first and never edited.
    EXPECT_EQ(responsive.GetSvgWidthText(), "24");

    sw::SvgDocumentPropertiesDialog cancelled(nullptr, 24, 24, wxS("24"), wxS("24"), wxString(), wxString(), wxString(),
                                              wxString(), wxString(), false);
    EXPECT_EQ(RunModal(cancelled,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(cancelled));
                           real_input::Key("Escape");
                       }),
              wxID_CANCEL);
}

TEST(DocumentDialogKeys, SpriteIconPropertiesCheckATypedId)
{
    NEEDS_REAL_INPUT();
    // The ID starts with a digit, which the dialog's own rule forbids. It may still open with it,
    // because only a changed ID is checked.
    sw::SpriteIconPropertiesDialog dialog(nullptr, wxS("9lives"), wxS("Home"), wxString(), wxS("0 0 24 24"), wxS("24"),
                                          wxS("24"), wxString(), false);
    BoxAnswerer boxes;
    wxString focusedAfterRefusal;
    long selectedAfterRefusal = -1;
    const int result = RunModal(dialog, [&](wxDialog&) {
        ASSERT_TRUE(Hold(dialog));
        EXPECT_EQ(FocusedName(&dialog), "sprite.icon.properties.name");
        // The blank in the middle breaks the rule for IDs; blanks at the ends, as in the second
        // attempt, are dropped instead.
        KeysInto(dialog.GetIdField(), "my icon");
        real_input::Key("Return");
        real_input::PumpUntil([&] { return !boxes.messages.empty(); }, 2000);
        BackFromTheBox(dialog);
        focusedAfterRefusal = FocusedName(&dialog);
        if (auto* text = dynamic_cast<wxTextCtrl*>(wxWindow::FindFocus()))
            selectedAfterRefusal = SelectedLength(text);
        // Were the dialog gone, the next keys would go to no window of this test, so the script
        // stops here.
        ASSERT_TRUE(dialog.IsModal());
        // Typed without focusing or selecting: the refusal must have left the ID field focused
        // with all 7 characters of "my icon" selected, or this would be added to the old text.
        real_input::Type("  house  ");
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "Use an SVG ID of up to 256 characters: start with a letter or underscore, then use "
                                 "letters, digits, underscores, hyphens or periods.");
    EXPECT_EQ(focusedAfterRefusal, "sprite.icon.properties.id");
    EXPECT_EQ(selectedAfterRefusal, 7);
    EXPECT_EQ(dialog.GetSvgId(), "house");
}

TEST(DocumentDialogKeys, SpriteResizeFollowsTheProportionKeyByKey)
{
    NEEDS_REAL_INPUT();
    // The width opens focused; 1,024 typed key by key passes through 10,
    // below what 2:1 allows, and ends at 1,024 × 512.
    sw::SpriteResizeDialog dialog(nullptr, wxS("Resize Icon"), 32, 16, true);
    const int result = RunModal(dialog, [&](wxDialog&) {
        // Read before Hold, so this is the focus the dialog chose itself when it opened.
        EXPECT_EQ(FocusedName(&dialog), "sprite.resize.width");
        ASSERT_TRUE(Hold(dialog));
        KeysInto(dialog.GetWidthField(), "1024");
        EXPECT_EQ(dialog.GetWidthField()->GetTextValue(), "1024");
        // The stored size is a double kept apart from the field's text, hence the comparison of
        // doubles.
        EXPECT_DOUBLE_EQ(dialog.GetStoredHeight(), 512);
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_DOUBLE_EQ(dialog.GetStoredWidth(), 1024);
    EXPECT_DOUBLE_EQ(dialog.GetStoredHeight(), 512);

    // A height of 600 is past what 2:1 allows: Return straight after typing
    // pulls it to 512 and the width to 1,024. A decimal comma is refused.
    sw::SpriteResizeDialog tall(nullptr, wxS("Resize Canvas"), 32, 16, false);
    EXPECT_EQ(RunModal(tall,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(tall));
                           KeysInto(tall.GetHeightField(), "600");
                           real_input::Key("Return");
                       }),
              wxID_OK);
    EXPECT_DOUBLE_EQ(tall.GetStoredWidth(), 1024);
    EXPECT_DOUBLE_EQ(tall.GetStoredHeight(), 512);

    sw::SpriteResizeDialog comma(nullptr, wxS("Resize Icon"), 32, 16, true);
    // Made only now, after the two accepted runs, so the single message counted below comes from
    // this dialog.
    BoxAnswerer boxes;
    EXPECT_EQ(RunModal(comma,
                       [&](wxDialog&) {
                           ASSERT_TRUE(Hold(comma));
                           KeysInto(comma.GetWidthField(), "12,5");
                           real_input::Key("Return");
                           real_input::PumpUntil([&] { return !boxes.messages.empty(); }, 2000);
                           BackFromTheBox(comma);
                           // Checked before Escape, since after it an open dialog and a closed one
                           // could no longer be told apart.
                           EXPECT_TRUE(comma.IsModal());
                           real_input::Key("Escape");
                       }),
              wxID_CANCEL);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0], "Enter finite dimensions from 8 to 1,024 pixels.");
    EXPECT_EQ(boxes.headings[0], "Resize Icon");
}
