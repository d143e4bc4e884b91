/*
 * Checks how the number field turns text into values, and how its value, shown text and events
 * change with keys, wheel, mouse, focus and program calls. The first test calls the parse, settle
 * and format functions alone. The others use a fixture that shows a real window with one field and
 * a button to take the focus, and records each spin and Enter event in arrival order. Most input
 * is simulated, so events must be pumped after it before a result is read. Several tests carry the
 * value from one step to the next, so the order of their cases matters.
 */
#include "themed_test_support.h"

#include "ui/ThemedEntries.h"
#include "dialog_input_support.h"
#include "support/ModalDriver.h"

#include <cmath>
#include <functional>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

using namespace sw;

TEST(SpinFieldText, ParsingSettlingAndShowing)
{
    // Blanks around the number are dropped, a comma works as the decimal point, and an exponent is
    // allowed. The whole text must be a finite number: "1.5x", "inf" and "nan" are all refused.
    struct ParseCase {
        const char* text;
        bool ok;
        double value;
    } const parses[] = {
        {"1.5", true, 1.5}, {" 2,25 ", true, 2.25}, {"-3", true, -3},    {"1e2", true, 100},
        {"", false, 0},     {"   ", false, 0},      {"abc", false, 0},   {"1.5x", false, 0},
        {"inf", false, 0},  {"nan", false, 0},      {"1.2.3", false, 0},
    };
    for (const ParseCase& c : parses) {
        SCOPED_TRACE(c.text);
        double value = -99;
        EXPECT_EQ(ParseSpinText(c.text, &value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }

    // A value is first held to the range and then rounded, without leaving the range again. With a
    // maximum of 0.335 and two digits, 0.339 becomes 0.335; the nearest step, 0.34, would exceed
    // the maximum, so the result is 0.33.
    struct SettleCase {
        const char* what;
        double value, min, max;
        unsigned digits;
        double expected;
        const char* shown;
    } const settles[] = {
        {"above the range", 12, 0, 10, 2, 10, "10.00"},
        {"below the range", -1, 0, 10, 2, 0, "0.00"},
        {"rounded to the digits", 1.23456, 0, 10, 2, 1.23, "1.23"},
        {"a bound with more decimals rounds inwards", 0.339, 0, 0.335, 2, 0.33, "0.33"},
        {"no negative zero", -0.001, -1, 1, 2, 0, "0.00"},
        {"whole numbers", 55.4, 0, 100, 0, 55, "55"},
    };
    for (const SettleCase& c : settles) {
        SCOPED_TRACE(c.what);
        const double settled = SettleSpinValue(c.value, c.min, c.max, c.digits);
        EXPECT_DOUBLE_EQ(settled, c.expected);
        // The text check is what catches a negative zero: -0.0 equals 0 in the numeric comparison
        // above, but would be shown as "-0.00".
        EXPECT_EQ(FormatSpinValue(settled, c.digits), c.shown);
    }
}

namespace {

// One number field of the dialogs' size in a shown window, with everything
// the parent hears from it in order.
class SpinFieldTest : public ::testing::Test {
protected:
    struct Heard {
        wxEventType type;
        double value;   // the field's value when a spin event arrived
        wxString text;  // the string of an Enter event
        wxObject* object;
    };

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "spin", wxPoint(30, 30), wxSize(300, 120));
        auto* panel = new wxPanel(frame);
        // A second control that can take the focus, which lets tests make the field lose it.
        other = new wxButton(panel, wxID_ANY, "Other");
        spin = new wxQvSpinCtrlDouble(panel, 7001, "1", wxDefaultPosition, wxSize(70, 22),
                                      wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, 0, 10, 1, 0.5);
        spin->SetDigits(2);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(other, 0, wxALL, 5);
        sizer->Add(spin, 0, wxALL, 5);
        panel->SetSizer(sizer);
        panel->Bind(
            wxEVT_SPINCTRLDOUBLE,
            [this](wxSpinDoubleEvent& e) {
                // The value is read from the field inside the handler, not from the event, which
                // proves that the field is already updated when its parent is told.
                heard.push_back({e.GetEventType(), spin->GetValue(), wxString(), e.GetEventObject()});
            },
            7001);
        // Enter events are bound as the control bar binds them: on the
        // frame, whatever their identifier.
        spin->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& e) {
            heard.push_back({e.GetEventType(), 0, e.GetString(), e.GetEventObject()});
            // Skipping passes Enter on to the field's own handling, which makes the text the
            // value; an owner that handles Enter leaves the text waiting.
            if (!handleEnter)
                e.Skip();
        });
        frame->Show();
        frame->Raise();
        dialog_input::WaitShown(frame);
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level window for deletion, so events are run afterwards to
        // let it go before the next test opens its own.
        frame->Destroy();
        themed_test::SettleWindows(3);
    }

    void FocusField()
    {
        spin->GetSpinCtrl()->GetTextCtrl()->SetFocus();
        dialog_input::Settle();
    }
    void Type(const char* text)
    {
        FocusField();
        wxUIActionSimulator sim;
        // Ctrl+A selects the old text so that the typed text replaces it; otherwise "12" could be
        // added to the "1.00" already there.
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(text);
        sim.Char(WXK_RETURN);
        dialog_input::Settle();
    }
    wxPoint ArrowOnScreen(bool up) const
    {
        SpinField* field = spin->GetSpinCtrl();
        // The arrow's rectangle depends on the field's final size, so the layout has to be
        // finished before it is read.
        real_input::AwaitLaidOut(field);
        const wxRect arrow = field->ArrowRect(up);
        // The middle of the arrow, converted to screen coordinates because simulated clicks are
        // placed on the screen.
        return field->ClientToScreen(wxPoint(arrow.x + arrow.width / 2, arrow.y + arrow.height / 2));
    }
    int SpinEvents() const
    {
        int n = 0;
        // The comparison adds 1 for a spin event and 0 for an Enter event.
        for (const Heard& h : heard)
            n += h.type == wxEVT_SPINCTRLDOUBLE;
        return n;
    }

    wxFrame* frame = nullptr;
    wxButton* other = nullptr;
    wxQvSpinCtrlDouble* spin = nullptr;
    std::vector<Heard> heard;
    bool handleEnter = false;
};

TEST_F(SpinFieldTest, KeysAndWheelStepWithinTheRange)
{
    FocusField();
    auto wheel = [this](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        // One notch is a rotation of 120, so two turns of -60 make up a single step; the field has
        // to keep the first half until the second arrives.
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        spin->GetSpinCtrl()->GetTextCtrl()->GetEventHandler()->ProcessEvent(event);
    };
    // The cases form one run from the start value 1 with a step of 0.5. Page up adds 5, so 1.5
    // becomes 6.5, and the next would reach 11.5 but stops at 10. Moving or removing a case
    // changes the values expected after it.
    struct Case {
        const char* what;
        std::function<void()> act;
        double value;
        bool event;
    } const cases[] = {
        {"up", [] { dialog_input::Key(WXK_UP); }, 1.5, true},
        {"page up moves ten steps", [] { dialog_input::Key(WXK_PAGEUP); }, 6.5, true},
        {"page up stops at the top", [] { dialog_input::Key(WXK_PAGEUP); }, 10, true},
        {"up at the top changes nothing", [] { dialog_input::Key(WXK_UP); }, 10, false},
        {"wheel down one notch", [&] { wheel(-120); }, 9.5, true},
        {"half a notch waits for the other half", [&] { wheel(-60); }, 9.5, false},
        {"the other half", [&] { wheel(-60); }, 9, true},
        {"down", [] { dialog_input::Key(WXK_DOWN); }, 8.5, true},
        {"page down", [] { dialog_input::Key(WXK_PAGEDOWN); }, 3.5, true},
        {"page down stops at the bottom", [] { dialog_input::Key(WXK_PAGEDOWN); }, 0, true},
        {"down at the bottom changes nothing", [] { dialog_input::Key(WXK_DOWN); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        c.act();
        EXPECT_DOUBLE_EQ(spin->GetValue(), c.value);
        EXPECT_EQ(spin->GetTextValue(), FormatSpinValue(c.value, 2));
        // This stops the test on a wrong count, because the lines below read the first entry and
        // must not do so on an empty list.
        ASSERT_EQ(SpinEvents(), c.event ? 1 : 0);
        if (c.event) {
            // The parent hears the frame, with the new value in place.
            EXPECT_EQ(heard[0].object, spin);
            EXPECT_DOUBLE_EQ(heard[0].value, c.value);
        }
    }
}

TEST_F(SpinFieldTest, ArrowsStepOnClickAndRepeatWhileHeld)
{
    wxUIActionSimulator sim;
    dialog_input::ClickAt(ArrowOnScreen(true));
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.5);
    EXPECT_EQ(SpinEvents(), 1);
    // The click put the caret into the field.
    EXPECT_EQ(wxWindow::FindFocus(), spin->GetSpinCtrl()->GetTextCtrl());

    spin->SetValue(8);
    // Drops the event of the first click, so that only steps made while the button is held are
    // counted.
    heard.clear();
    sim.MouseMove(ArrowOnScreen(false));
    sim.MouseDown();
    const wxLongLong start = wxGetLocalTimeMillis();
    // Events are pumped while the button is held, since the repeats can only happen while messages
    // are handled.
    while (wxGetLocalTimeMillis() - start < 1000)
        themed_test::SettleWindows(1);
    sim.MouseUp();
    themed_test::SettleWindows(5);
    const double released = spin->GetValue();
    // At least the press and three repeats; one event per step.
    EXPECT_LE(released, 6.5);
    // The number of steps is worked out from the distance: a release at 5 means (8 - 5) / 0.5 = 6
    // events.
    EXPECT_EQ(SpinEvents(), static_cast<int>(std::lround((8 - released) / 0.5)));
    const wxLongLong after = wxGetLocalTimeMillis();
    while (wxGetLocalTimeMillis() - after < 300)
        themed_test::SettleWindows(1);
    // The value stands still for 300 ms after the release, so no repeat is left running.
    EXPECT_DOUBLE_EQ(spin->GetValue(), released);
}

TEST_F(SpinFieldTest, TypedValueAndEnter)
{
    // Enter goes to the owner first, with the text as typed; a skipped
    // Enter makes the text the value, clamped to the range.
    Type("12");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].type, wxEVT_TEXT_ENTER);
    EXPECT_EQ(heard[0].text, "12");
    EXPECT_EQ(heard[0].object, spin->GetSpinCtrl());
    EXPECT_EQ(heard[1].type, wxEVT_SPINCTRLDOUBLE);
    // The typed 12 lies above the maximum, so the value is already 10 when the event arrives,
    // although Enter carried "12".
    EXPECT_DOUBLE_EQ(heard[1].value, 10);
    EXPECT_EQ(spin->GetTextValue(), "10.00");

    // An owner that handles Enter reads the typed number at once; the value
    // follows when the field loses the focus.
    handleEnter = true;
    heard.clear();
    Type("3.25");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, wxEVT_TEXT_ENTER);
    // GetValue reflects the typed text although no spin event has been sent yet; that event comes
    // only with the loss of focus below.
    EXPECT_DOUBLE_EQ(spin->GetValue(), 3.25);
    other->SetFocus();
    dialog_input::Settle();
    ASSERT_EQ(SpinEvents(), 1);
    EXPECT_DOUBLE_EQ(heard.back().value, 3.25);

    // Text that is no number gives way to the last value and sends no change.
    handleEnter = false;
    heard.clear();
    Type("abc");
    // Only spin events are counted, as the Enter event itself is still recorded.
    EXPECT_EQ(SpinEvents(), 0);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 3.25);
    EXPECT_EQ(spin->GetTextValue(), "3.25");
}

TEST_F(SpinFieldTest, TheSelectionGoesWithTheFocus)
{
    // The field selects its text as it takes the focus; once the focus has
    // moved on, no selection is left to show.
    spin->SetFocusAndSelectAll();
    dialog_input::Settle();
    wxTextCtrl* text = spin->GetSpinCtrl()->GetTextCtrl();
    long from = 0;
    long to = 0;
    text->GetSelection(&from, &to);
    ASSERT_LT(from, to) << "selected while focused";
    other->SetFocus();
    // The focus change is waited for, as reading the selection earlier could still find the
    // focused state.
    ASSERT_TRUE(real_input::PumpUntil([&] { return wxWindow::FindFocus() == other; }));
    dialog_input::Settle();
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "no selection once the focus left";
}

TEST_F(SpinFieldTest, ProgramChangesSendNothing)
{
    // Each case starts from the state the one before left. The range (4, 2) is stored as 2 to 4
    // and pulls 5 down to 4, and the last two cases then show "4" without decimals.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* shown;
    } const cases[] = {
        {"value above the range", [this] { spin->SetValue(42); }, "10.00"},
        {"narrower range pulls the value in", [this] { spin->SetRange(0, 5); }, "5.00"},
        {"swapped bounds are put in order", [this] { spin->SetRange(4, 2); }, "4.00"},
        {"fewer digits", [this] { spin->SetDigits(0); }, "4"},
        {"a value that is no number is ignored", [this] { spin->SetValue(std::nan("")); }, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(spin->GetTextValue(), c.shown);
    }
    EXPECT_DOUBLE_EQ(spin->GetSpinCtrl()->GetMin(), 2);
    EXPECT_DOUBLE_EQ(spin->GetSpinCtrl()->GetMax(), 4);
    // Covers all the calls above at once: changes made by the program, even those that clamp the
    // value, must not reach the parent as if the user had made them.
    EXPECT_TRUE(heard.empty());
}

TEST_F(SpinFieldTest, DisabledArrowsDoNothing)
{
    spin->Enable(false);
    dialog_input::Settle();
    // The click goes to the spot where the up arrow would step the value to 1.5 if the field were
    // enabled.
    dialog_input::ClickAt(ArrowOnScreen(true));
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
