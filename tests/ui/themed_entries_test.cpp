/*
 * Checks the framed text and spin fields, each an outer window that draws the border around an
 * inner native control. The colours are compared as values and then on the screen; the other tests
 * follow focus, keys, clicks and events between the outer window and the inner one. Tests with
 * real input show and raise their frame, wait for it and give a known control the focus before
 * they send anything. The tests for Enter and for the events work on frames that are never shown
 * and pass events straight to a handler.
 */
#include "dialog_input_support.h"
#include "themed_test_support.h"

#include "ui/ThemedEntries.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

using namespace sw;
using themed_test::AppearanceScope;

TEST(FramedEntryColours, TableOfBothAppearances)
{
    // The four colours stand in the order inner background, inner text, frame fill, border. In the
    // dark spin row the first and third differ (30 against 10); in the other rows they are equal.
    struct Case {
        const char* what;
        FramedEntryColours got;
        FramedEntryColours expected;
    } const cases[] = {
        {"text dark",
         FramedTextEntryColours(true),
         {wxColour(10, 10, 10), wxColour(255, 255, 255), wxColour(10, 10, 10), wxColour(140, 140, 140)}},
        {"text light",
         FramedTextEntryColours(false),
         {wxColour(250, 250, 250), wxColour(0, 0, 0), wxColour(250, 250, 250), wxColour(120, 120, 120)}},
        {"spin dark",
         FramedSpinEntryColours(true),
         {wxColour(30, 30, 30), wxColour(255, 255, 255), wxColour(10, 10, 10), wxColour(140, 140, 140)}},
        {"spin light",
         FramedSpinEntryColours(false),
         {wxColour(250, 250, 250), wxColour(0, 0, 0), wxColour(250, 250, 250), wxColour(160, 160, 160)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.innerBackground, c.expected.innerBackground);
        EXPECT_EQ(c.got.innerText, c.expected.innerText);
        EXPECT_EQ(c.got.frameFill, c.expected.frameFill);
        EXPECT_EQ(c.got.border, c.expected.border);
    }
}

TEST(FramedEntries, DarkSpinTextAreaIsLighterThanItsFrame)
{
    // Set before the controls are made and declared before the frame, so the appearance is still
    // in force when the frame and its children are destroyed.
    AppearanceScope dark(kAppearanceDark);
    wxFrame frame(nullptr, wxID_ANY, "spin", wxPoint(20, 20), wxSize(300, 120));
    auto* panel = new wxPanel(&frame);
    auto* spin = new wxQvSpinCtrlDouble(panel, 4711, "1.5", wxDefaultPosition, wxSize(160, -1), wxSP_ARROW_KEYS, 0, 10,
                                        1.5, 0.5);
    auto* text = new wxQvTextCtrl(panel, 4712, "text", wxDefaultPosition, wxSize(160, -1));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(spin, 0, wxALL, 10);
    sizer->Add(text, 0, wxALL, 10);
    panel->SetSizer(sizer);
    frame.Show();
    frame.Layout();
    EXPECT_EQ(spin->GetSpinCtrl()->GetBackgroundColour(), wxColour(30, 30, 30));
    EXPECT_EQ(spin->GetFrameFillColour(), wxColour(10, 10, 10));
    EXPECT_EQ(text->GetTextCtrl()->GetBackgroundColour(), wxColour(10, 10, 10));
    EXPECT_EQ(text->GetFrameFillColour(), wxColour(10, 10, 10));

    // On screen: the frame's spacer row above the field shows the frame
    // fill, the border its grey.
    const wxImage shown = themed_test::ScreenImageOf(spin);
    // The middle column keeps the probe away from the corners. Row 0 is the border and row 1 the
    // fill between it and the field.
    const int mid = shown.GetWidth() / 2;
    EXPECT_TRUE(themed_test::PixelIs(shown, mid, 1, 10, 10, 10, 2));
    EXPECT_TRUE(themed_test::PixelIs(shown, mid, 0, 140, 140, 140, 12));
    const wxImage inner = themed_test::ScreenImageOf(spin->GetSpinCtrl());
    // Text and arrows cover part of the field, so only more than a quarter of its pixels must have
    // the background colour: of 100 by 20 pixels, at least 501.
    EXPECT_GT(
        themed_test::CountPixels(inner, [&](int x, int y) { return themed_test::PixelIs(inner, x, y, 30, 30, 30, 2); }),
        inner.GetWidth() * inner.GetHeight() / 4);
    themed_test::KeepWindowScreenshot(&frame, "framed_entries_dark");
}

TEST(FramedEntries, TabOntoASpinFieldSelectsItsText)
{
    wxFrame frame(nullptr, wxID_ANY, "tab", wxPoint(20, 20), wxSize(300, 120));
    auto* panel = new wxPanel(&frame);
    // Made before the spin field because Tab follows the order of creation; one Tab from here must
    // land on the field.
    auto* button = new wxButton(panel, wxID_ANY, "Before");
    auto* spin = new wxQvSpinCtrlDouble(panel, wxID_ANY, "2.25", wxDefaultPosition, wxSize(120, -1), wxSP_ARROW_KEYS, 0,
                                        100, 2.25, 0.25);
    spin->SetDigits(2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(button, 0, wxALL, 5);
    sizer->Add(spin, 0, wxALL, 5);
    panel->SetSizer(sizer);
    frame.Show();
    frame.Raise();
    dialog_input::WaitShown(&frame);
    button->SetFocus();
    dialog_input::Settle();

    dialog_input::Key(WXK_TAB);
    // The focus may be on the spin control or on a child window inside it, depending on how the
    // platform builds the control. IsDescendant() walks up from the focused window and gives false
    // when there is none.
    EXPECT_TRUE(wxWindow::FindFocus() == spin->GetSpinCtrl() ||
                spin->GetSpinCtrl()->IsDescendant(wxWindow::FindFocus()));
    // Typing replaces the whole text only when all of it was selected.
    dialog_input::Key('7');
    // With the caret at the start the text would be "72.25", at the end "2.257". It is read as
    // typed, so it is "7" and not "7.00" in spite of the two digits set above.
    EXPECT_EQ(spin->GetTextValue(), "7");
}

TEST(FramedEntries, EnterOnTheSpinFrameIsConsumed)
{
    wxFrame frame(nullptr, wxID_ANY, "keys");
    auto* spin = new wxQvSpinCtrlDouble(&frame, wxID_ANY);
    // ProcessEvent() returns true only if a handler took the event without skipping it. Both Enter
    // keys must stop at the frame, while letters and Tab must stay free for further handling.
    struct Case {
        int key;
        bool consumed;
    } const cases[] = {{WXK_RETURN, true}, {WXK_NUMPAD_ENTER, true}, {'A', false}, {WXK_TAB, false}};
    for (const Case& c : cases) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetEventObject(spin);
        EXPECT_EQ(spin->GetEventHandler()->ProcessEvent(key), c.consumed) << c.key;
    }
}

TEST(FramedEntries, EventsReachTheParentUnderTheFramesIdentifier)
{
    wxFrame frame(nullptr, wxID_ANY, "events");
    auto* panel = new wxPanel(&frame);
    auto* text = new wxQvTextCtrl(panel, 5001, "");
    auto* spin =
        new wxQvSpinCtrlDouble(panel, 5002, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 9, 1, 1);
    std::vector<wxString> texts;
    // Bound on the parent and filtered by the frame's identifier, so an event that kept the inner
    // control's own identifier would not be counted.
    panel->Bind(
        wxEVT_TEXT, [&](wxCommandEvent& e) { texts.push_back(e.GetString()); }, 5001);
    // SetValue() sends a text event and ChangeValue() does not, so one entry is expected. The size
    // is asserted because the next line reads element 0.
    text->SetValue("abc");
    text->ChangeValue("quiet");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "abc");

    int spins = 0;
    wxObject* object = nullptr;
    panel->Bind(
        wxEVT_SPINCTRLDOUBLE,
        [&](wxSpinDoubleEvent& e) {
            ++spins;
            object = e.GetEventObject();
            e.Skip();
        },
        5002);
    // The step is raised at the inner control under that control's identifier. The parent must get
    // it once, under 5002 and with the outer window as its object; a count of 2 would mean it was
    // delivered twice.
    wxSpinDoubleEvent step(wxEVT_SPINCTRLDOUBLE, spin->GetSpinCtrl()->GetId(), 2.0);
    step.SetEventObject(spin->GetSpinCtrl());
    spin->GetSpinCtrl()->GetEventHandler()->ProcessEvent(step);
    EXPECT_EQ(spins, 1);
    EXPECT_EQ(object, spin);

    // A value the program sets sends nothing and stays in range.
    spin->SetValue(42);
    EXPECT_EQ(spins, 1);
    // The range given to the constructor ends at 9, so 42 is cut to 9.
    EXPECT_DOUBLE_EQ(spin->GetValue(), 9.0);
}

TEST(FramedEntries, ClickOnTheFramePutsTheCaretInTheField)
{
    wxFrame frame(nullptr, wxID_ANY, "click", wxPoint(40, 40), wxSize(300, 120));
    auto* panel = new wxPanel(&frame);
    auto* other = new wxButton(panel, wxID_ANY, "Other");
    auto* text = new wxQvTextCtrl(panel, wxID_ANY, "value", wxDefaultPosition, wxSize(150, -1));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(other, 0, wxALL, 5);
    sizer->Add(text, 0, wxALL, 5);
    panel->SetSizer(sizer);
    frame.Show();
    frame.Raise();
    dialog_input::WaitShown(&frame);
    // The focus starts on the other button, so it can reach the field only through the click.
    other->SetFocus();
    dialog_input::Settle();
    // The spacer row above the field belongs to the frame.
    real_input::AwaitLaidOut(text);
    // Row 1 lies below the border and above the inner field, so the click hits the outer window.
    // The point is taken after the layout is done, since an earlier one could miss.
    dialog_input::ClickAt(text->ClientToScreen(wxPoint(text->GetSize().x / 2, 1)));
    EXPECT_EQ(wxWindow::FindFocus(), text->GetTextCtrl());
}

TEST(FramedEntries, TheTextFieldsSelectionGoesWithTheFocus)
{
    wxFrame frame(nullptr, wxID_ANY, "selection", wxPoint(40, 40), wxSize(300, 120));
    auto* panel = new wxPanel(&frame);
    auto* text = new wxQvTextCtrl(panel, wxID_ANY, "FF8800", wxDefaultPosition, wxSize(150, -1));
    auto* other = new wxButton(panel, wxID_ANY, "Other");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxALL, 5);
    sizer->Add(other, 0, wxALL, 5);
    panel->SetSizer(sizer);
    frame.Show();
    frame.Raise();
    dialog_input::WaitShown(&frame);
    text->SetFocusAndSelectAll();
    dialog_input::Settle();
    long from = 0;
    long to = 0;
    text->GetTextCtrl()->GetSelection(&from, &to);
    // Without this check the final comparison would also pass for a field that never had a
    // selection.
    ASSERT_LT(from, to) << "selected while focused";
    other->SetFocus();
    // The focus can change some time after SetFocus() returns, so the test waits for it before it
    // reads the selection again.
    ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == other; }));
    dialog_input::Settle();
    text->GetTextCtrl()->GetSelection(&from, &to);
    // Equal ends mean a bare caret. The text is compared as well, because losing the selection
    // must not change it.
    EXPECT_EQ(from, to) << "no selection once the focus left";
    EXPECT_EQ(text->GetValue(), "FF8800");
}
