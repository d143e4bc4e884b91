// The message box: answers through real keys and clicks, the symbol and beep
// of each style, the check box state handed back, the title, the padded
// labels and the gap that centres a short message beside the symbol.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "bitmaps_wx_app.h"
#include "dialog_input_support.h"
#include "support/ModalDriver.h"
#include "ui/InterfaceState.h"
#include "ui/qvMessageBox.h"

namespace {

using dialog_input::Settle;

// Counts beeps for the life of a test.
class BeepCounter {
public:
    // Puts a counting handler in place of the current beep and keeps the one it replaced. The
    // handler holds a pointer to this object, so it must not stay installed after the object is
    // gone.
    BeepCounter()
    {
        m_previous = sw::SetMessageBeep([this] { ++count; });
    }
    // Hands the earlier handler back, which also drops the one that points here. Nested counters
    // would therefore have to end in the reverse order of their making.
    ~BeepCounter() { sw::SetMessageBeep(m_previous); }
    int count = 0;

private:
    std::function<void()> m_previous;
};

// Shows qvMessageBox with the arguments and runs the script on the box.
int Ask(long style, const std::function<void(qvMessageBoxDialog&)>& script, int defaultButton = wxID_NONE,
        bool* dontShowAgain = nullptr, const wxString& message = wxS("Replace the original file?"))
{
    // The first callable opens the box and waits for the answer, while the script acts on the open
    // box. The script has to end the box, or the call has nothing to return.
    return modal_test::RunOpened<qvMessageBoxDialog>(
        [&] {
            // The answer is a style flag such as wxYES, not a button id such as wxID_YES, though
            // the default button is named by its id. The empty strings leave the title and the
            // labels to the box's own defaults.
            return qvMessageBox(message, style, wxString(), wxString(), nullptr, dontShowAgain, wxString(), wxString(),
                                wxString(), wxString(), defaultButton);
        },
        script);
}

// Gives null when the box has no window with that id, since a dynamic_cast of null is null.
// TitleAndLabels uses this to show that a button is absent.
wxButton* ButtonOf(wxWindow& box, int id) { return dynamic_cast<wxButton*>(box.FindWindow(id)); }

TEST(MessageBox, YesNoWithNoAsDefaultAnswersByKey)
{
    struct Case {
        const char* name;
        int key;
        int result;
    };
    // Yes comes before No in the style, so Return can answer No only if the default passed to Ask
    // is honoured. Y and N must answer whichever button is the default.
    const Case cases[] = {
        {"return takes the default", WXK_RETURN, wxNO},
        {"Y answers yes", 'Y', wxYES},
        {"N answers no", 'N', wxNO},
        {"escape answers no", WXK_ESCAPE, wxNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool focusedNo = false, defaultNo = false;
        const int result = Ask(
            wxYES | wxNO | wxICON_QUESTION,
            [&](qvMessageBoxDialog& box) {
                // Focus and default are noted while the box is open and checked after Ask returns.
                // The key comes last because it ends the box, and neither can be read from it
                // afterwards.
                focusedNo = wxWindow::FindFocus() == ButtonOf(box, wxID_NO);
                defaultNo = box.GetDefaultItem() == ButtonOf(box, wxID_NO);
                dialog_input::Key(c.key);
            },
            wxID_NO);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(focusedNo);
        EXPECT_TRUE(defaultNo);
    }
}

TEST(MessageBox, OkOnlyAnswersOkHoweverItCloses)
{
    struct Case {
        const char* name;
        std::function<void(qvMessageBoxDialog&)> close;
    };
    const Case cases[] = {
        {"return", [](qvMessageBoxDialog&) { dialog_input::Key(WXK_RETURN); }},
        {"keypad enter", [](qvMessageBoxDialog&) { dialog_input::Key(WXK_NUMPAD_ENTER); }},
        {"escape", [](qvMessageBoxDialog&) { dialog_input::Key(WXK_ESCAPE); }},
        {"close request",
         [](qvMessageBoxDialog& box) {
             // Close() sends the close event, the same path a title bar's button takes, so this
             // differs from pressing OK.
             box.Close();
             Settle();
         }},
        {"click", [](qvMessageBoxDialog& box) { dialog_input::Click(box.FindWindow(wxID_OK)); }},
        // N and Y belong to boxes with those buttons.
        {"N then return",
         [](qvMessageBoxDialog& box) {
             dialog_input::Key('N');
             // Return is sent only while the box still waits, so the key cannot land in some other
             // window.
             if (box.IsModal())
                 dialog_input::Key(WXK_RETURN);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool okFocused = false;
        const int result = Ask(wxOK | wxICON_ERROR, [&](qvMessageBoxDialog& box) {
            // Focus and default are separate things in wxWidgets: the focused window gets the
            // keys, and the default item is what Return presses. OK must be both, and this is read
            // before the box is closed.
            okFocused =
                wxWindow::FindFocus() == ButtonOf(box, wxID_OK) && box.GetDefaultItem() == ButtonOf(box, wxID_OK);
            c.close(box);
        });
        EXPECT_EQ(result, wxOK);
        EXPECT_TRUE(okFocused);
    }
}

TEST(MessageBox, EscapeAndCloseTakeTheLastEscapeButton)
{
    struct Case {
        const char* name;
        long style;
        bool useClose;
        int result;
    };
    // With Yes, No and Cancel the answer is Cancel; with Yes and No alone it is No. A box with
    // only a Close button answers wxOK, not wxCLOSE.
    const Case cases[] = {
        {"yes no cancel, escape", wxYES | wxNO | wxCANCEL | wxICON_WARNING, false, wxCANCEL},
        {"yes no cancel, close", wxYES | wxNO | wxCANCEL | wxICON_WARNING, true, wxCANCEL},
        {"yes no, close", wxYES | wxNO | wxICON_QUESTION, true, wxNO},
        {"ok cancel, escape", wxOK | wxCANCEL | wxICON_WARNING, false, wxCANCEL},
        {"close button, escape", wxCLOSE | wxICON_INFORMATION, false, wxOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = Ask(c.style, [&](qvMessageBoxDialog& box) {
            // A close request and the Escape key arrive by different events and must lead to the
            // same kind of answer.
            if (c.useClose) {
                box.Close();
                Settle();
            } else {
                dialog_input::Key(WXK_ESCAPE);
            }
        });
        EXPECT_EQ(result, c.result);
    }
}

TEST(MessageBox, SymbolAndBeepFollowTheStyle)
{
    struct Case {
        const char* name;
        long style;
        sw::MessageSymbol symbol;
        int beeps;
    };
    // Where two symbol bits are set, Warning wins over Error and Question over Success, and a
    // style with no bit gets Information. Only Warning and Error beep, and both bits together
    // still beep once.
    const Case cases[] = {
        {"warning and error", wxOK | wxICON_WARNING | wxICON_ERROR, sw::MessageSymbol::Warning, 1},
        {"error", wxOK | wxICON_ERROR, sw::MessageSymbol::Error, 1},
        {"question", wxYES | wxNO | wxICON_QUESTION, sw::MessageSymbol::Question, 0},
        {"question and success", wxOK | wxICON_QUESTION | qvMB_ICON_SUCCESS, sw::MessageSymbol::Question, 0},
        {"success", wxOK | qvMB_ICON_SUCCESS, sw::MessageSymbol::Success, 0},
        {"information", wxOK | wxICON_INFORMATION, sw::MessageSymbol::Information, 0},
        {"no symbol bit", wxOK, sw::MessageSymbol::Information, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is never shown, so the beep counted is the one made while it is constructed. The
        // counter must therefore be in place before the box.
        BeepCounter beeps;
        qvMessageBoxDialog box(nullptr, wxS("Text"), c.style, wxString(), wxString(), wxString(), wxString(),
                               wxString(), wxString(), wxID_NONE);
        EXPECT_EQ(box.GetSymbol(), c.symbol);
        EXPECT_EQ(beeps.count, c.beeps);
    }
}

TEST(MessageBox, DontShowAgainReceivesTheBoxState)
{
    // Without the check box the caller's flag is cleared.
    bool flag = true;
    // The flag starts as true, so finding it false proves that the call wrote to it.
    EXPECT_EQ(
        Ask(
            wxYES | wxNO | wxICON_QUESTION, [](qvMessageBoxDialog&) { dialog_input::Key('Y'); }, wxID_NONE, &flag),
        wxYES);
    EXPECT_FALSE(flag);

    struct Case {
        const char* name;
        bool check;
        int key;  // 0: close request
        int result;
    };
    const Case cases[] = {
        {"checked, escape", true, WXK_ESCAPE, wxNO},
        {"checked, Y", true, 'Y', wxYES},
        {"checked, N", true, 'N', wxNO},
        {"checked, close request", true, 0, wxNO},
        {"unchecked, Y", false, 'Y', wxYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so a call that leaves it alone fails. For a
        // checked row it goes in as false and must come out as true.
        bool state = !c.check;
        const int result = Ask(
            wxYES | wxNO | wxICON_QUESTION | qvMB_DONT_SHOW_AGAIN,
            [&](qvMessageBoxDialog& box) {
                ASSERT_NE(box.GetCheckBox(), nullptr);
                EXPECT_EQ(box.GetCheckBox()->GetId(), 1000);
                EXPECT_EQ(box.GetCheckBox()->GetLabel(), wxS("&Don't show this message again"));
                if (c.check) {
                    // Space toggles the focused box, as the user would.
                    box.GetCheckBox()->SetFocus();
                    Settle();
                    dialog_input::Key(WXK_SPACE);
                }
                // In the checked rows the focus is still on the check box when this key is sent,
                // so Y, N and Escape must answer from there too. The state has to come back for No
                // and for a close request, not only for Yes.
                if (c.key) {
                    dialog_input::Key(c.key);
                } else {
                    box.Close();
                    Settle();
                }
            },
            wxID_NONE, &state);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(state, c.check);
    }
}

TEST(MessageBox, TitleAndLabels)
{
    // These boxes are only constructed, which is enough to read titles, labels and positions. An
    // empty title falls back to the program's name, and every label is padded with three spaces on
    // each side.
    qvMessageBoxDialog plain(nullptr, wxS("Text"), wxYES | wxNO | wxCANCEL | wxICON_QUESTION, wxString(), wxString(),
                             wxString(), wxString(), wxString(), wxString(), wxID_NONE);
    EXPECT_EQ(plain.GetTitle(), wxS("Quorvel Shapewright"));
    EXPECT_EQ(ButtonOf(plain, wxID_YES)->GetLabel(), wxS("   &Yes   "));
    EXPECT_EQ(ButtonOf(plain, wxID_NO)->GetLabel(), wxS("   &No   "));
    EXPECT_EQ(ButtonOf(plain, wxID_CANCEL)->GetLabel(), wxS("   &Cancel   "));

    // The first text after the style becomes the heading and the second the window title. The next
    // two replace the labels of Yes and No, padded like the built-in ones, while OK and Close keep
    // theirs.
    qvMessageBoxDialog named(nullptr, wxS("Discard?"), wxYES | wxNO | wxOK | wxCLOSE | wxICON_QUESTION,
                             wxS("Repair SVG Source"), wxS("Own title"), wxS("Discard Changes"), wxS("Keep Editing"),
                             wxString(), wxString(), wxID_NONE);
    EXPECT_EQ(named.GetTitle(), wxS("Own title"));
    EXPECT_EQ(named.GetHeadingText(), wxS("Repair SVG Source"));
    EXPECT_EQ(ButtonOf(named, wxID_YES)->GetLabel(), wxS("   Discard Changes   "));
    EXPECT_EQ(ButtonOf(named, wxID_NO)->GetLabel(), wxS("   Keep Editing   "));
    EXPECT_EQ(ButtonOf(named, wxID_OK)->GetLabel(), wxS("   &OK   "));
    EXPECT_EQ(ButtonOf(named, wxID_CLOSE)->GetLabel(), wxS("   &Close   "));
    // Cancel was not in the style, so no such button exists.
    EXPECT_EQ(ButtonOf(named, wxID_CANCEL), nullptr);
    // Buttons stand in the order OK, Yes, No, Close, from left to right.
    EXPECT_LT(ButtonOf(named, wxID_OK)->GetPosition().x, ButtonOf(named, wxID_YES)->GetPosition().x);
    EXPECT_LT(ButtonOf(named, wxID_YES)->GetPosition().x, ButtonOf(named, wxID_NO)->GetPosition().x);
    EXPECT_LT(ButtonOf(named, wxID_NO)->GetPosition().x, ButtonOf(named, wxID_CLOSE)->GetPosition().x);
}

TEST(MessageBox, DefaultButtonNamingNoButtonIsIgnored)
{
    // The style has only OK while the default asks for No. The box must still open with a usable
    // focus and answer Return.
    const int result = Ask(
        wxOK | wxICON_INFORMATION,
        [](qvMessageBoxDialog& box) {
            // OK keeps the focus it took when it was made.
            EXPECT_EQ(wxWindow::FindFocus(), box.FindWindow(wxID_OK));
            dialog_input::Key(WXK_RETURN);
        },
        wxID_NO);
    EXPECT_EQ(result, wxOK);
}

TEST(MessageBox, DocumentAndHostQuestionsKeepTheirMeaning)
{
    // The caption becomes the heading, the labels name Yes, No and Cancel,
    // and the toolkit's No-default bit makes No the default.
    wxString heading, title, yes, no, cancel;
    const int answer = modal_test::RunOpened<qvMessageBoxDialog>(
        [] {
            // Three buttons get two labels: the first goes to Yes, the second to No, and Cancel
            // keeps its own.
            return sw::AskWithMessageBox(wxS("The original SVG file changed."),
                                         wxYES | wxNO | wxCANCEL | wxNO_DEFAULT | wxICON_WARNING,
                                         wxS("SVG Save Conflict"), {wxS("Save As..."), wxS("Replace Original")});
        },
        [&](qvMessageBoxDialog& box) {
            // The texts are copied out before Return is sent, because the box is finished once it
            // is answered.
            heading = box.GetHeadingText();
            title = box.GetTitle();
            yes = ButtonOf(box, wxID_YES)->GetLabel();
            no = ButtonOf(box, wxID_NO)->GetLabel();
            cancel = ButtonOf(box, wxID_CANCEL)->GetLabel();
            dialog_input::Key(WXK_RETURN);
        });
    EXPECT_EQ(answer, wxNO);
    EXPECT_EQ(heading, wxS("SVG Save Conflict"));
    EXPECT_EQ(title, wxS("Quorvel Shapewright"));
    EXPECT_EQ(yes, wxS("   Save As...   "));
    EXPECT_EQ(no, wxS("   Replace Original   "));
    EXPECT_EQ(cancel, wxS("   &Cancel   "));
}

// The gap above the message, from the message's position in the window.
int GapAboveMessage(qvMessageBoxDialog& box)
{
    // The message is found by its text among the box's direct children. The fixed 1 and 12 are
    // taken off its top position, so a text at y 18 has a gap of 5. If no child matches, the -1
    // fails both tests that use it.
    for (wxWindow* child : box.GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == box.GetMessageText())
            return text->GetPosition().y - 1 - 12;
    return -1;
}

TEST(MessageBox, ShortMessagesAreCentredBesideTheSymbol)
{
    qvMessageBoxDialog shortBox(nullptr, wxS("One line."), wxOK, wxString(), wxString(), wxString(), wxString(),
                                wxString(), wxString(), wxID_NONE);
    // The box is not shown, so it must be laid out by hand before the positions mean anything.
    shortBox.Layout();
    const int lineHeight = shortBox.GetCharHeight();
    const int gap = GapAboveMessage(shortBox);
    EXPECT_GT(gap, 5);
    // The line is centred in a height of 54. With a line height of 18 the gap is (54 - 18) / 2 =
    // 18, and anything from 16 to 20 passes.
    EXPECT_NEAR(gap, (54 - lineHeight) / 2, 2);

    qvMessageBoxDialog tallBox(nullptr, wxS("1\n2\n3\n4\n5\n6"), wxOK, wxString(), wxString(), wxString(), wxString(),
                               wxString(), wxString(), wxID_NONE);
    tallBox.Layout();
    // Six lines of 18 are 108 high, and the same sum would give (54 - 108) / 2 = -27. The gap
    // stops at 5 instead, which is also the bound the short message has to exceed.
    EXPECT_EQ(GapAboveMessage(tallBox), 5);
}

TEST(MessageBox, ScreenshotsLightAndDark)
{
    for (const int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        // Set before the box opens, so that the box is built in the appearance it is pictured in.
        modal_test::UseAppearance(appearance);
        const wxString suffix = appearance == sw::kAppearanceDark ? wxS("-dark") : wxS("-light");
        modal_test::RunOpened<qvMessageBoxDialog>(
            [] {
                return qvMessageBox(wxS("The folder does not exist.\nDo you want to create it?"),
                                    wxYES | wxNO | wxICON_WARNING | qvMB_DONT_SHOW_AGAIN, wxS("Create Directory?"),
                                    wxString(), nullptr, nullptr, wxString(), wxString(), wxString(), wxString(),
                                    wxID_NO);
            },
            [&](qvMessageBoxDialog& box) {
                // The picture must be taken before Escape ends the box.
                modal_test::KeepDialogShot(&box, wxS("message-box") + suffix);
                dialog_input::Key(WXK_ESCAPE);
            });
    }
    // The loop ends on the dark appearance, which would otherwise carry over into the tests that
    // follow.
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
