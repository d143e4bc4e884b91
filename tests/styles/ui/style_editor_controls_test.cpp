// The style editor's value syntax and fields: colour texts, number texts, the
// numeric field that returns an untouched value as stored, and the choice
// that keeps a value outside its options.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "styles/ui/StyleEditorControls.h"
#include "editor/frame/frame_wx_app.h"

namespace {

using namespace swstylesui;

// Checks the text forms of style values and the editor fields built on them. The colour and number
// tests send tables of texts through the parsing and formatting functions and need no window. The
// field tests put controls on a shown frame, change them by typing, stepping or selecting, and
// compare the text on display with the value handed back. Those two may differ: a percent field
// shows 50 while it still returns the stored 0.5.
TEST(StyleColorText, AcceptedForms)
{
    struct Case {
        const char* text;
        int r, g, b, a;
        // The alpha as the user wrote it, empty for the hex forms. Short hex digits are doubled,
        // so d becomes 0xDD = 221. A decimal alpha is scaled by 255 and rounded: 0.5 gives 127.5
        // and so 128, .25 gives 63.75 and so 64.
        const char* alphaText;
    } cases[] = {
        {"#abc", 170, 187, 204, 255, ""},
        {"#abcd", 170, 187, 204, 221, ""},
        {"#AbCdEf80", 171, 205, 239, 128, ""},
        {"#102030", 16, 32, 48, 255, ""},
        {"rgba(255,0,0,0.5)", 255, 0, 0, 128, "0.5"},
        {"rgba( 1 , 2 ,3, .25 )", 1, 2, 3, 64, ".25"},
        {"rgba(0,0,0,1e-1)", 0, 0, 0, 26, "1e-1"},
        {"rgba(0,0,0,0)", 0, 0, 0, 0, "0"},
    };
    for (const Case& c : cases) {
        wxColour colour;
        // Filled beforehand so that the hex cases prove the parser empties it.
        wxString alpha = wxS("stale");
        ASSERT_TRUE(ParseStyleColor(wxString::FromUTF8(c.text), colour, &alpha)) << c.text;
        EXPECT_EQ(colour, wxColour(c.r, c.g, c.b, c.a)) << c.text;
        EXPECT_EQ(colour.Alpha(), c.a) << c.text;
        EXPECT_EQ(alpha.utf8_string(), c.alphaText) << c.text;
    }
}

TEST(StyleColorText, RefusedFormsLeaveTheColour)
{
    // Blanks are refused around the text, though the accepted forms allow them inside the
    // parentheses. A channel above 255, an alpha outside 0 to 1 or given in percent, and an
    // upper-case function name are refused too.
    for (const char* text : {"#abcde", "#ab", "#ggg", " #abc", "#abc ", "", "red", "rgba(256,0,0,1)",
                             "rgba(0,0,0,1.5)", "rgba(0,0,0,-0.1)", "rgba(0,0,0,50%)", "RGBA(0,0,0,1)",
                             "rgb(0,0,0)", " rgba(0,0,0,1)", "rgba(0,0,0,1) ", "rgba(0,0,0)", "rgba(1234,0,0,1)"}) {
        wxColour colour(1, 2, 3);
        wxString alpha = wxS("stale");
        EXPECT_FALSE(ParseStyleColor(wxString::FromUTF8(text), colour, &alpha)) << text;
        EXPECT_EQ(colour, wxColour(1, 2, 3)) << text;
        // A refusal treats its two outputs differently: the colour keeps its old value, the alpha
        // text is emptied.
        EXPECT_TRUE(alpha.empty()) << text;
    }
}

TEST(StyleColorText, Formatting)
{
    // The arguments are the new colour, the previous one and the alpha wording that went with the
    // previous one. An opaque colour is written without alpha digits.
    EXPECT_EQ(FormatStyleColor(wxColour(1, 0xAB, 0xFF), wxColour(0, 0, 0), wxString()), wxS("#01ABFF"));
    EXPECT_EQ(FormatStyleColor(wxColour(1, 2, 3, 128), wxColour(0, 0, 0), wxString()), wxS("#01020380"));
    // The user's alpha wording survives a new RGB.
    EXPECT_EQ(FormatStyleColor(wxColour(10, 20, 30, 89), wxColour(1, 2, 3, 89), wxS("0.35")),
              wxS("rgba(10,20,30,0.35)"));
    // The alpha moved from 89 to 90, so the wording 0.35 (89.25, rounded to 89) no longer
    // describes it and the hex form is used: 90 is 5A.
    EXPECT_EQ(FormatStyleColor(wxColour(10, 20, 30, 90), wxColour(1, 2, 3, 89), wxS("0.35")), wxS("#0A141E5A"));
}

TEST(StyleNumberText, Syntax)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
        bool percent;
    } cases[] = {
        {"5.", true, 5, false},     {".5", true, 0.5, false},  {"+5", true, 5, false},
        {"-5e3", true, -5000, false}, {"50%", true, 50, true}, {"1E2", true, 100, false},
        {"50%%", false, 0, false},  {" 5", false, 0, false},   {"0,5", false, 0, false},
        {"e5", false, 0, false},    {"", false, 0, false},     {"inf", false, 0, false},
        {"1e400", false, 0, false}, {"5 ", false, 0, false},   {".", false, 0, false},
        {"1e", false, 0, false},
    };
    for (const Case& c : cases) {
        double value = -1;
        bool percent = false;
        EXPECT_EQ(ParseStyleNumber(wxString::FromUTF8(c.text), value, percent), c.ok) << c.text;
        // A refused text is checked for the refusal only; what it leaves in value and percent is
        // not pinned down. For "50%" the number is 50 with the flag set, not 0.5.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            EXPECT_EQ(percent, c.percent) << c.text;
        }
    }
    double value = 0;
    bool percent = false;
    // The limit is 80 characters. The percent sign does not help a longer text past it: 81 digits
    // fail with and without one.
    EXPECT_TRUE(ParseStyleNumber(wxString(80, '1'), value, percent));
    EXPECT_FALSE(ParseStyleNumber(wxString(81, '1'), value, percent));
    EXPECT_FALSE(ParseStyleNumber(wxString(81, '1') + wxS("%"), value, percent));
}

class StyleFields : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("fields"));
        frame->Show();
    }
    // The numeric fields are locals of the test body, so they are destroyed before this runs and
    // have already left the frame's list of children.
    void TearDown() override { frame->Destroy(); }
};

TEST_F(StyleFields, PercentFieldKeepsAnUntouchedValue)
{
    // After the stored text come the lowest and highest value, the step, the number of decimals
    // and whether the field works in percent. The stored 0.5 is therefore shown as 50.
    StyleNumericField field(frame, wxS("style.opacity"), "0.5", 0, 100, 10, 0, true);
    EXPECT_EQ(field.GetName(), wxS("style.opacity.editor"));
    EXPECT_EQ(field.Text()->GetName(), wxS("style.opacity"));
    EXPECT_EQ(field.Text()->GetValue(), wxS("50"));
    EXPECT_EQ(field.GetValueText(), "0.5");
    field.Step(1);
    EXPECT_EQ(field.Text()->GetValue(), wxS("60"));
    // Once changed, the value is built from the shown text with a percent sign, no longer in the
    // stored fraction form.
    EXPECT_EQ(field.GetValueText(), "60%");

    for (const char* typed : {"75", "75%"}) {
        field.LoadValue("0.5");
        field.Text()->SetValue(wxString::FromUTF8(typed));
        EXPECT_EQ(field.GetValueText(), "75%") << typed;
    }
    // Typing the loaded text back still counts as touched.
    field.LoadValue("0.5");
    // Goes by way of another text so that the field really changes before it returns to 50. The
    // result is then "50%" and not the loaded "0.5".
    field.Text()->SetValue(wxS("5"));
    field.Text()->SetValue(wxS("50"));
    EXPECT_EQ(field.GetValueText(), "50%");
}

TEST_F(StyleFields, SteppingClampsAndLeavesOutOfRangeValuesAlone)
{
    StyleNumericField precise(frame, wxS("style.width"), "1.250", 0, 10, 0.25, 2, false);
    EXPECT_EQ(precise.Text()->GetValue(), wxS("1.25"));
    // Two decimals shorten the display to 1.25, but the untouched value keeps its third digit.
    EXPECT_EQ(precise.GetValueText(), "1.250");
    precise.Step(1);
    EXPECT_EQ(precise.Text()->GetValue(), wxS("1.50"));

    StyleNumericField field(frame, wxS("style.n"), "95", 0, 100, 10, 0, false);
    struct Case {
        const char* start;
        int multiple;
        // 95 + 10 is cut to 100, and 5 - 100 is cut to 0. A start already out of range, one with a
        // percent sign or one that is no number stays as it is, so a step cannot destroy it.
        const char* after;
    } cases[] = {{"95", 1, "100"}, {"5", -10, "0"}, {"150", 1, "150"}, {"50%", 1, "50%"}, {"abc", 1, "abc"}};
    for (const Case& c : cases) {
        field.LoadValue(c.start);
        field.Step(c.multiple);
        EXPECT_EQ(field.Text()->GetValue().utf8_string(), c.after) << c.start;
    }
    // A percent text in a plain field is shown and returned as it is.
    field.LoadValue("50%");
    EXPECT_EQ(field.Text()->GetValue(), wxS("50%"));
    EXPECT_EQ(field.GetValueText(), "50%");
}

TEST_F(StyleFields, ChoicesKeepAValueOutsideTheirOptions)
{
    const StyleOptions caps = {{"butt", wxS("Butt")}, {"round", wxS("Round")}, {"square", wxS("Square")}};
    for (bool icons : {false, true}) {
        StyleChoiceField field = icons ? MakeStyleIconChoiceField(frame, wxS("stroke.cap"), "inherit", caps,
                                                                  StrokeIcons::Caps)
                                       : MakeStyleChoiceField(frame, wxS("stroke.cap"), "inherit", caps);
        // Three options plus one entry for "inherit", which is added last and selected at index 3.
        EXPECT_EQ(field.items->GetCount(), 4u);
        EXPECT_EQ(field.items->GetSelection(), 3);
        EXPECT_EQ(field.Value(), "inherit");
        field.items->SetSelection(1);
        EXPECT_EQ(field.Value(), "round");

        StyleChoiceField known = MakeStyleChoiceField(frame, wxS("stroke.cap2"), "square", caps);
        // A value among the options gets no extra entry.
        EXPECT_EQ(known.items->GetCount(), 3u);
        EXPECT_EQ(known.Value(), "square");
    }
}

TEST_F(StyleFields, ColourButtonFollowsItsField)
{
    wxTextCtrl* text = nullptr;
    StyleColorButton* button = nullptr;
    // One prefix names both controls, "fill.color" and "fill.pick", and both come back through
    // output arguments.
    wxWindow* row = MakeStyleColorField(frame, wxS("fill"), wxS("Fill color"), "#abcdef", text, &button);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text->GetName(), wxS("fill.color"));
    EXPECT_EQ(button->GetName(), wxS("fill.pick"));
    EXPECT_EQ(button->GetToolTipText(), wxS("Fill color"));
    text->SetValue(wxS("not a colour"));
    // An unreadable colour stays as typed; the field does not rewrite what the user is still
    // editing.
    EXPECT_EQ(text->GetValue(), wxS("not a colour"));
}

}  // namespace
