// The repair window driven as a user drives it: typing into the editor,
// pressing its buttons, answering the discard question, loading the icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "ui/qvMessageBox.h"
#include "ui/support/WxGuiTestApp.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"

namespace {

::testing::Environment* const g_repairGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("repair-dialog-test", true));

using swsvg::SvgSourceDiagnostic;
using swsvg::SvgSourceRepairDialog;

const char kHead[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">";

std::string Svg(const std::string& body) { return kHead + body + "</svg>"; }

// Runs the event loop for about `ms` milliseconds.
void Pump(int ms)
{
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        // Timers, repaints and simulated input are delivered only while events are dispatched. A
        // plain sleep would leave the dialog frozen and its delayed check would never start.
        wxYield();
        wxMilliSleep(5);
    }
}

// Pumps until the condition holds or two seconds pass.
bool PumpUntil(const std::function<bool()>& condition)
{
    // 400 rounds of about 5 ms make the two seconds. Slow event handlers can stretch that, since
    // rounds are counted and not time.
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        Pump(5);
    }
    return condition();
}

// Repaints the window and gives the screen 150 ms to catch up before the picture is taken, so it
// shows the current state.
void KeepDialogShot(wxWindow* window, const wxString& name)
{
    window->Refresh();
    window->Update();
    Pump(150);
    wx_gui_test::KeepWindowShot(window, name);
}

// What the load callback was given. The count runs on over every dialog a test opens, and starts
// again with the next test because each test gets its own fixture object.
struct LoadRecord {
    int calls = 0;
    wxString text;
};

// Opens the dialog without a modal loop and stands in for its two partners, the loader and the
// discard question. A test changes `loadAnswer` or `promptAnswer` at any time, acts through the
// named child windows, then reads `loads` and `prompts`. At most one dialog is tracked.
class RepairDialogTest : public ::testing::Test {
protected:
    // The dialog under test, or null. A test that opens a second one must first destroy this one
    // and clear the pointer, because Open() overwrites it and TearDown() destroys only what it
    // points to.
    SvgSourceRepairDialog* dialog = nullptr;
    LoadRecord loads;
    // What the load callback does; answers true by default.
    std::function<bool(SvgSourceDiagnostic&)> loadAnswer = [](SvgSourceDiagnostic&) { return true; };
    // The messages of the discard questions so far, in order. They are not cleared between
    // dialogs, so tests compare running totals.
    std::vector<wxString> prompts;
    // wxNO keeps the dialog open, so edits are not discarded unless a test asks for it.
    int promptAnswer = wxNO;

    void SetUp() override
    {
        // The hook is set on the class, not on one dialog, and the lambda holds a pointer to this
        // fixture. It therefore has to be removed before the fixture goes away.
        SvgSourceRepairDialog::SetDiscardPrompt([this](wxWindow*, const wxString& message, const wxString&) {
            prompts.push_back(message);
            return promptAnswer;
        });
    }
    void TearDown() override
    {
        SvgSourceRepairDialog::SetDiscardPrompt({});
        if (dialog)
            dialog->Destroy();
        // Destroying a top-level window is put off until the event loop runs. Pumping here lets it
        // finish before the next test starts.
        Pump(30);
    }

    void Open(const std::string& source, const SvgSourceDiagnostic& first = {}, bool semantic = true,
              std::size_t cap = 100)
    {
        swsvg::SvgSourceValidationOptions options;
        options.checkSemantics = semantic;
        options.maxDiagnostics = cap;
        // The callback looks up `loadAnswer` when it is called, so a test may replace it after
        // opening.
        dialog = new SvgSourceRepairDialog(
            nullptr, wxS("/tmp/Shapewright broken.svg"), wxString::FromUTF8(source), first,
            [this](const wxString& text, SvgSourceDiagnostic& diagnostic) {
                // Recorded before the answer is asked for, so an answer that throws still counts
                // as a call.
                ++loads.calls;
                loads.text = text;
                return loadAnswer(diagnostic);
            },
            options);
        // Show() returns at once, where ShowModal() would hold the test inside its own loop. The
        // end of the dialog is read from IsShown() and GetReturnCode() instead.
        dialog->Show();
        Pump(50);
    }

    // A window of another type counts as missing too. The ASSERT macros of googletest need a void
    // function, so a miss is only reported here and null is returned.
    template <typename T> T* Find(const char* name) const
    {
        auto* window = dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), dialog));
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    wxStyledTextCtrl* Editor() const { return Find<wxStyledTextCtrl>("svgRepair.source"); }
    wxString Status() const { return Find<wxStaticText>("svgRepair.status")->GetLabel(); }
    wxString Headline() const { return Find<wxStaticText>("svgRepair.diagnostic")->GetLabel(); }
    wxButton* Button(const char* name) const { return Find<wxButton>(name); }
    // The status line is the signal that a check has ended. The text must match the dialog's
    // wording exactly: if that changed, this would be true at once and PumpUntil() would no longer
    // wait.
    bool CheckSettled() const { return Status() != "Checking SVG source..."; }

    // Moves the real pointer to the middle of the window, so the window must be visible, and a
    // disabled button ignores the press. The pauses let the move arrive before the press, and the
    // result before the caller looks.
    void Click(wxWindow* window)
    {
        wxUIActionSimulator sim;
        const wxRect rect = window->GetScreenRect();
        sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
        Pump(20);
        sim.MouseClick();
        Pump(60);
    }
};

TEST_F(RepairDialogTest, TypingKeepsTheCheckWaitingUntilAPauseThenCleanTextCanBeLoaded)
{
    // The rect is not closed: an XML error until "/" is typed before its ">".
    const std::string broken = Svg("<rect width=\"4\" height=\"4\"></svg>");
    SvgSourceDiagnostic first;
    first.code = wxS("svg.source.xml");
    first.message = wxS("The SVG source is not well-formed XML.");
    // Svg() adds a second closing tag to the one already in the body. Cutting the last 6
    // characters, the length of "</svg>", leaves one, so the open rect is the only error.
    Open(broken.substr(0, broken.size() - 6), first);
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    EXPECT_EQ(Status(), "Correct the errors listed above, then check the source again.");
    EXPECT_FALSE(Button("svgRepair.load")->IsEnabled());
    KeepDialogShot(dialog, wxS("repair_error"));

    wxStyledTextCtrl* editor = Editor();
    // The match is the end of height="4">, since the head has "24" and not a lone "4" before its
    // ">". Adding 3 steps over the quoted 4 and puts the caret just before the ">". The text is
    // ASCII, so character index and editor position agree.
    const int rectEnd = editor->GetText().Find(wxS("\"4\">")) + 3;
    editor->SetFocus();
    editor->GotoPos(rectEnd);
    Pump(30);
    wxUIActionSimulator sim;
    for (const char key : std::string(" x=\"1\"/")) {
        // The quote is a shifted key on a US keyboard layout, so it needs the modifier to come out
        // as a quote.
        sim.Char(key, key == '"' ? wxMOD_SHIFT : wxMOD_NONE);
        // Pauses shorter than the check's delay: no check runs meanwhile.
        Pump(150);
        // Seven keys at 150 ms each add up to more than a second, yet the status never leaves the
        // waiting text. Every key must therefore start the delay again; a timer running from the
        // first key would fire in between.
        EXPECT_EQ(Status(), "Checking SVG source...");
        EXPECT_FALSE(Button("svgRepair.load")->IsEnabled());
    }
    EXPECT_EQ(editor->GetText(), wxString::FromUTF8(Svg("<rect width=\"4\" height=\"4\" x=\"1\"/>")));
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    EXPECT_EQ(Headline(), "The SVG code is clean and ready to open.");
    EXPECT_EQ(Status(), "No syntax errors detected. Ready to load.");
    EXPECT_TRUE(Find<wxWindow>("svgRepair.cleanReadyIcon")->IsShown());
    EXPECT_FALSE(Find<wxWindow>("svgRepair.diagnostics")->IsShown());
    ASSERT_TRUE(Button("svgRepair.load")->IsEnabled());
    KeepDialogShot(dialog, wxS("repair_clean"));

    Click(Button("svgRepair.load"));
    EXPECT_EQ(loads.calls, 1);
    // The callback gets the text as it now stands in the editor, not the source the dialog was
    // opened with.
    EXPECT_EQ(loads.text, editor->GetText());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(RepairDialogTest, ApplySuggestionIsOneUndoStepAndIsRefusedOnceTheTextMoved)
{
    const wxString original = wxString::FromUTF8(Svg("<rect width=\"4\" height=\"4\" fil=\"red\"/>"));
    Open(original.utf8_string());
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    EXPECT_EQ(Status(), "Warnings found. Review the list; the icon can still be loaded.");
    EXPECT_TRUE(Button("svgRepair.load")->IsEnabled());
    wxButton* apply = Button("svgRepair.applySuggestion");
    ASSERT_TRUE(apply->IsEnabled());
    EXPECT_EQ(apply->GetToolTipText(), "Replace 'fil' with 'fill' in the source buffer.");
    KeepDialogShot(dialog, wxS("repair_warning"));

    wxUIActionSimulator sim;
    const wxRect at = apply->GetScreenRect();
    sim.MouseMove(at.x + at.width / 2, at.y + at.height / 2);
    Pump(20);
    // Pressed by hand instead of with Click(), whose closing 60 ms pause would hide what the
    // selection is right after the release. The loop below looks after every short step, and the
    // check after another 100 ms shows that no later event drops the selection.
    sim.MouseDown();
    Pump(20);
    sim.MouseUp();
    wxStyledTextCtrl* editor = Editor();
    for (int i = 0; i < 20 && editor->GetSelectedText().empty(); ++i)
        Pump(1);
    EXPECT_EQ(editor->GetText(), wxString::FromUTF8(Svg("<rect width=\"4\" height=\"4\" fill=\"red\"/>")));
    EXPECT_EQ(editor->GetSelectedText(), "fill");
    Pump(100);
    EXPECT_EQ(editor->GetSelectedText(), "fill") << editor->GetSelectionStart() << " " << editor->GetSelectionEnd();
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    EXPECT_EQ(Headline(), "The SVG code is clean and ready to open.");
    editor->Undo();
    EXPECT_EQ(editor->GetText(), original);
    // One Undo brings back the original and leaves nothing more to undo. So the replacement is a
    // single step, and filling the editor at the start is not a step at all.
    EXPECT_FALSE(editor->CanUndo());

    // The warning is back; moving the text before the fix refuses it.
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    ASSERT_TRUE(apply->IsEnabled());
    editor->SetFocus();
    editor->GotoPos(0);
    // One blank at the start shifts everything by one position, so the place recorded for 'fil' no
    // longer fits the text.
    sim.Char(WXK_SPACE);
    Pump(60);
    EXPECT_FALSE(apply->IsEnabled());
    EXPECT_EQ(apply->GetToolTipText(), "Wait for the source check to finish before applying a suggestion.");
    // A disabled button takes no mouse click, so the event is sent straight to its handler. This
    // shows that the handler itself refuses, beyond the greyed button: the blank stays the only
    // change.
    wxCommandEvent press(wxEVT_BUTTON, apply->GetId());
    press.SetEventObject(apply);
    apply->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(editor->GetText(), " " + original);
}

TEST_F(RepairDialogTest, CancelAsksBeforeDiscardingEditsOnly)
{
    Open(Svg("<rect width=\"4\" height=\"4\"/>"));
    // Unchanged text: Cancel ends at once.
    Click(Button("svgRepair.cancel"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    // Done by hand because a second dialog follows. Leaving it to TearDown() would lose track of
    // this one.
    dialog->Destroy();
    dialog = nullptr;
    Pump(30);

    Open(Svg("<rect width=\"4\" height=\"4\"/>"));
    Editor()->SetFocus();
    Editor()->GotoPos(0);
    wxUIActionSimulator sim;
    // A single typed character is enough to make the text count as changed.
    sim.Char('x');
    Pump(50);
    promptAnswer = wxNO;
    Click(Button("svgRepair.cancel"));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "Discard your changes to the SVG source? The original file has not been changed.");
    EXPECT_TRUE(dialog->IsShown());

    // The close box asks the same and is vetoed on "Keep Editing".
    EXPECT_FALSE(dialog->Close());
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(dialog->IsShown());

    promptAnswer = wxYES;
    Editor()->SetFocus();
    // Escape in the editor takes the same way out as Cancel, with its own question, which makes
    // three in all. The answer is now yes, so the dialog ends.
    sim.Char(WXK_ESCAPE);
    Pump(50);
    EXPECT_EQ(prompts.size(), 3u);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(loads.calls, 0);
}

TEST_F(RepairDialogTest, TheDiscardQuestionIsTheProgramsMessageBox)
{
    SvgSourceRepairDialog::SetDiscardPrompt({});
    Open(Svg("<rect width=\"4\" height=\"4\"/>"));
    Editor()->AppendText(wxS("\n"));
    Pump(30);
    // Answers the box from inside its modal loop with the button it is asked
    // for, after noting what the box showed.
    struct Answer : wxTimer {
        wxString label, message;
        std::vector<wxString> buttons;
        void Notify() override
        {
            qvMessageBoxDialog* box = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* shown = dynamic_cast<qvMessageBoxDialog*>(window); shown && shown->IsShown())
                    box = shown;
            // The box may not be up at the first tick. The timer keeps running and looks again 50
            // ms later.
            if (!box)
                return;
            // Stopped before the button is pressed, so that no later tick answers a second time.
            Stop();
            message = box->GetMessageText();
            std::vector<wxWindow*> all(box->GetChildren().begin(), box->GetChildren().end());
            // Walks all windows below the box, level by level: children are appended to the list
            // while it is being read. An index is needed because push_back() may move the elements
            // and would invalidate an iterator.
            for (std::size_t i = 0; i < all.size(); ++i) {
                for (wxWindow* child : all[i]->GetChildren())
                    all.push_back(child);
                if (auto* button = dynamic_cast<wxButton*>(all[i])) {
                    buttons.push_back(button->GetLabel().Strip(wxString::both));
                    if (buttons.back() == label) {
                        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
                        press.SetEventObject(button);
                        button->GetEventHandler()->ProcessEvent(press);
                    }
                }
            }
        }
    };
    // The order matters: "Keep Editing" leaves the dialog open for the second round, while
    // "Discard Changes" ends it.
    for (const auto& [label, ends] : {std::pair<const char*, bool>{"Keep Editing", false}, {"Discard Changes", true}}) {
        SCOPED_TRACE(label);
        Answer answer;
        answer.label = wxString::FromUTF8(label);
        // Must be started before the click. The box runs its own loop inside Click(), which cannot
        // return until this timer has pressed a button.
        answer.Start(50);
        Click(Button("svgRepair.cancel"));
        Pump(100);
        answer.Stop();
        EXPECT_EQ(answer.message, "Discard your changes to the SVG source? The original file has not been changed.");
        EXPECT_NE(std::find(answer.buttons.begin(), answer.buttons.end(), "Keep Editing"), answer.buttons.end());
        EXPECT_EQ(dialog->IsShown(), !ends);
    }
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
}

TEST_F(RepairDialogTest, AFailedLoadKeepsTheTextAndShowsWhy)
{
    struct Case {
        const char* name;
        std::function<bool(SvgSourceDiagnostic&)> answer;
        wxString headline;  // empty: the dialog stays loadable
        wxString status;
    };
    // Three ways to fail. A loader that fills in the diagnostic has its own message shown; one
    // that throws gets a general message, without the exception's text; one that only returns
    // false leaves the dialog as it was, clean and loadable.
    const Case cases[] = {
        {"explained",
         [](SvgSourceDiagnostic& d) {
             d.code = wxS("svg.import.already_open");
             d.message = wxS("This SVG is already open in an editor window. Close that document before loading the "
                             "repaired source.");
             return false;
         },
         wxS("This SVG is already open in an editor window. Close that document before loading the repaired "
             "source."),
         wxS("The icon could not be loaded. Review the error above.")},
        {"thrown", [](SvgSourceDiagnostic&) -> bool { throw std::runtime_error("loader broke"); },
         wxS("The icon could not be loaded. Your source edits have been kept."),
         wxS("The icon could not be loaded. Review the error above.")},
        {"silent", [](SvgSourceDiagnostic&) { return false; }, wxString(),
         wxS("No syntax errors detected. Ready to load.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadAnswer = c.answer;
        Open(Svg("<circle cx=\"5\" cy=\"5\" r=\"3\"/>"));
        ASSERT_TRUE(PumpUntil([&] { return Button("svgRepair.load")->IsEnabled(); }));
        Click(Button("svgRepair.load"));
        EXPECT_TRUE(dialog->IsShown());
        // After a failed load the user must be able to go on editing, so the editor may not stay
        // locked.
        EXPECT_FALSE(Editor()->GetReadOnly());
        EXPECT_EQ(Status(), c.status);
        if (c.headline.empty()) {
            EXPECT_TRUE(Button("svgRepair.load")->IsEnabled());
        } else {
            EXPECT_EQ(Headline(), c.headline);
            EXPECT_FALSE(Button("svgRepair.load")->IsEnabled());
            // Neither pending nor loadable until the user acts.
            Pump(600);
            EXPECT_FALSE(Button("svgRepair.load")->IsEnabled());
            // Asking for a new check lifts the block even though the text has not changed.
            Click(Button("svgRepair.check"));
            EXPECT_TRUE(PumpUntil([&] { return Button("svgRepair.load")->IsEnabled(); }));
        }
        dialog->Destroy();
        dialog = nullptr;
        Pump(30);
    }
}

TEST_F(RepairDialogTest, ErrorsComeFirstAndTheListHoldsAHundredFindings)
{
    // A warning before the error on the same line: the error is selected,
    // and the line carries only the error's markers.
    Open(Svg("<path fil=\"1\" d=\"M 1 1 L\"/>"));
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    auto* list = Find<wxListCtrl>("svgRepair.diagnostics");
    ASSERT_GE(list->GetItemCount(), 2);
    {
        EXPECT_EQ(list->GetItemText(0), "Warning");
        // Starting from -1 searches the whole list. The selected row is the error although row 0
        // is the warning, so the list keeps its order and only the selection prefers errors.
        const long chosen = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(list->GetItemText(chosen), "Error");
        const int markers = Editor()->MarkerGet(0);
        EXPECT_TRUE(markers & (1 << 24));
        EXPECT_FALSE(markers & (1 << 26));
    }
    EXPECT_FALSE(Button("svgRepair.load")->IsEnabled());
    dialog->Destroy();
    dialog = nullptr;
    Pump(30);

    std::string many;
    for (int i = 0; i < 120; ++i)
        many += "<rect fil=\"1\"/>\n";
    // The option allows 500 findings and the source has 120, so the cut at 100 does not come from
    // the number passed in here.
    Open(Svg(many), {}, true, 500);
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    list = Find<wxListCtrl>("svgRepair.diagnostics");
    EXPECT_EQ(list->GetItemCount(), 100);
    EXPECT_EQ(Find<wxStaticText>("svgRepair.diagnosticSummary")->GetLabel(),
              "Shown errors: 0; warnings: 100 (more findings omitted)");
    // With no errors shown, a shortened list of warnings must still not be announced as clean.
    EXPECT_NE(Headline(), "The SVG code is clean and ready to open.");
    KeepDialogShot(dialog, wxS("repair_limited"));
}

TEST_F(RepairDialogTest, TheFindingsMarginSelectsTheFirstFindingOfItsLine)
{
    Open(Svg("\n<rect fil=\"1\"/>\n<circle r=\"2\" strok=\"red\"/>\n"));
    ASSERT_TRUE(PumpUntil([&] { return CheckSettled(); }));
    auto* list = Find<wxListCtrl>("svgRepair.diagnostics");
    ASSERT_EQ(list->GetItemCount(), 2);
    wxStyledTextCtrl* editor = Editor();
    // Sends the event the editor would raise for a margin click, which avoids working out pixel
    // positions. The position is the start of the line.
    auto clickMargin = [&](int margin, int line) {
        wxStyledTextEvent click(wxEVT_STC_MARGINCLICK, editor->GetId());
        click.SetEventObject(editor);
        click.SetMargin(margin);
        click.SetPosition(editor->PositionFromLine(line));
        editor->GetEventHandler()->ProcessEvent(click);
    };
    editor->GotoPos(0);
    clickMargin(0, 2);
    EXPECT_EQ(editor->GetSelectedText(), "") << "the line-number margin does nothing special";
    clickMargin(1, 2);
    // The selection covers the whole attribute with its value, not just the misspelled name.
    EXPECT_EQ(editor->GetSelectedText(), "strok=\"red\"");
    EXPECT_EQ(editor->GetCurrentPos(), editor->GetSelectionStart()) << "the caret sits at the start";
    EXPECT_TRUE(Headline().Contains(wxS("'strok'")));
    // The warning's colour of the light appearance.
    EXPECT_EQ(Find<wxStaticText>("svgRepair.diagnostic")->GetForegroundColour(), wxColour(130, 75, 0));
}

TEST_F(RepairDialogTest, TheEditorKeepsTheLineEndsOfTheSource)
{
    // The mode decides what the Enter key inserts. A source with one LF and one CRLF gets LF, and
    // so does one without a line end.
    const struct {
        const char* source;
        int mode;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">\r<rect/></svg>", wxSTC_EOL_CR},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">\r\n<rect/></svg>", wxSTC_EOL_CRLF},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\">\n<rect/>\r\n</svg>", wxSTC_EOL_LF},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", wxSTC_EOL_LF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Open(c.source);
        EXPECT_EQ(Editor()->GetEOLMode(), c.mode);
        // The text must come back unchanged, including the mixed line ends: setting the mode may
        // not convert what is already there.
        EXPECT_EQ(Editor()->GetText(), wxString::FromUTF8(c.source));
        dialog->Destroy();
        dialog = nullptr;
        Pump(20);
    }
}

TEST_F(RepairDialogTest, FindWrapsAroundAndReportsAbsentText)
{
    Open(Svg("<rect id=\"needle\" width=\"4\" height=\"4\"/>"));
    wxStyledTextCtrl* editor = Editor();
    editor->SetFocus();
    // With the caret at the very end there is nothing left to search, so a hit proves that the
    // search went on from the top.
    editor->GotoPos(editor->GetLength());
    Pump(30);
    wxUIActionSimulator sim;
    sim.Char('F', wxMOD_CONTROL);
    Pump(60);
    ASSERT_TRUE(Find<wxWindow>("svgRepair.find")->IsShown());
    auto* field = Find<wxTextCtrl>("svgRepair.findText");
    // Capitals on purpose: the id is in small letters, so the search has to ignore case.
    field->SetValue(wxS("NEEDLE"));
    // Typed without setting the focus first, so Ctrl+F must have moved it into the search field.
    sim.Char(WXK_RETURN);
    Pump(60);
    EXPECT_EQ(editor->GetSelectedText(), "needle");
    field->SetValue(wxS("absent"));
    Click(Find<wxWindow>("svgRepair.findNext"));
    EXPECT_EQ(Find<wxStaticText>("svgRepair.findStatus")->GetLabel(), "Not found");
    // The click on the next button may have taken the focus away. Escape pressed in the field
    // closes only the search bar; the dialog stays and asks nothing.
    field->SetFocus();
    sim.Char(WXK_ESCAPE);
    Pump(60);
    EXPECT_FALSE(Find<wxWindow>("svgRepair.find")->IsShown());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(prompts.empty());
}

}  // namespace
