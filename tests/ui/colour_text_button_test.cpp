/*
 * Exercises the text form of colours and the button that picks one. ParseColorText yields a
 * wxColour plus the alpha as typed, and FormatColorText rebuilds text from that pair, so an alpha
 * such as 50% survives the round trip. The button tests call PickColour with a chooser callback in
 * place of a dialog: it receives the current colour, overwrites it and returns true. A linked
 * button reads and rewrites its text field, while a standalone one keeps the colour itself and
 * reports it.
 */
#include "bitmaps_wx_app.h"

#include "ui/ColourTextButton.h"

#include <wx/frame.h>
#include <wx/textctrl.h>

using namespace sw;

namespace {

struct ColourParts {
    int red, green, blue, alpha;
    friend bool operator==(const ColourParts&, const ColourParts&) = default;
};

ColourParts PartsOf(const wxColour& c) { return {c.Red(), c.Green(), c.Blue(), c.Alpha()}; }

TEST(ColourText, AcceptedForms)
{
    const struct {
        const char* text;
        ColourParts colour;
        const char* alphaText;
        const char* writtenBack;
    } cases[] = {
        {"#abc", {170, 187, 204, 255}, "", "#AABBCC"},
        {"#abcd", {170, 187, 204, 221}, "", "#AABBCCDD"},
        {"  #ABCDEF ", {171, 205, 239, 255}, "", "#ABCDEF"},
        {"#abcdef", {171, 205, 239, 255}, "", "#ABCDEF"},
        {"RGBA( 10 , 20 , 30 , 50% )", {10, 20, 30, 128}, "50%", "rgba(10,20,30,50%)"},
        {"rgba(10,20,30,0.5)", {10, 20, 30, 128}, "0.5", "rgba(10,20,30,0.5)"},
        {"rgb(100%,0%,50%)", {255, 0, 128, 255}, "", "#FF0080"},
        {"rgb(1e2,0,0)", {100, 0, 0, 255}, "", "#640000"},
        {"rgb(10,20,30)", {10, 20, 30, 255}, "", "#0A141E"},
        {"Red", {255, 0, 0, 255}, "", "#FF0000"},
    };
    for (const auto& c : cases) {
        wxColour colour;
        // The stale text shows that parsing clears the alpha text when the input has none.
        wxString alpha = "stale";
        ASSERT_TRUE(ParseColorText(c.text, colour, alpha)) << c.text;
        EXPECT_EQ(PartsOf(colour), c.colour) << c.text;
        EXPECT_EQ(alpha, c.alphaText) << c.text;
        EXPECT_EQ(FormatColorText(colour, alpha), c.writtenBack) << c.text;
    }
}

TEST(ColourText, RefusedFormsLeaveTheColour)
{
    // Near misses of accepted forms: 2e999 overflows a double although 1e2 passes, and a space is
    // refused before the bracket but allowed inside it.
    for (const char* text : {"#abcde", "#", "#ggg", "#12345g", "rgba(10,20,30,1.5)", "rgba(10,20,30,150%)",
                             "rgb(256,0,0)", "rgb(-1,0,0)", "rgb(10px,0,0)", "rgb(1,2)", "rgb(1,2,3,4)", "rgb(inf,0,0)",
                             "rgb(2e999,0,0)", "rgb(1 2,3,4)", "rgb (1,2,3)", "", "   ", "notacolourname", "red5"}) {
        wxColour colour(1, 2, 3, 4);
        wxString alpha = "stale";
        EXPECT_FALSE(ParseColorText(text, colour, alpha)) << text;
        EXPECT_EQ(PartsOf(colour), (ColourParts{1, 2, 3, 4})) << text;
        EXPECT_TRUE(alpha.empty()) << text;
    }
}

struct PickerFrame {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "colour button");
    ~PickerFrame() { frame->Destroy(); }
};

TEST(PreferenceColourButton, LinkedFieldIsRewrittenAfterAPick)
{
    PickerFrame f;
    auto* field = new wxTextCtrl(f.frame, wxID_ANY, "RGBA( 10 , 20 , 30 , 50% )");
    auto* button = new QvPreferenceColorButton(f.frame, field, "Export colour", "exportColour.picker");
    EXPECT_EQ(button->GetName(), "exportColour.picker");
    int opened = 0;
    wxColour offered;
    button->chooser = [&](wxWindow*, wxColour& colour, const wxString&) {
        ++opened;
        offered = colour;
        // This pick is opaque, yet the field keeps its 50%, so the alpha comes from the field's
        // text.
        colour = wxColour(40, 50, 60);
        return true;
    };
    button->PickColour();
    EXPECT_EQ(field->GetValue(), "rgba(40,50,60,50%)");
    EXPECT_EQ(PartsOf(offered), (ColourParts{10, 20, 30, 128}));

    // ChangeValue sends no text event, so the button has to read the field at the click.
    field->ChangeValue("rgb(10,20,30)");
    button->PickColour();
    EXPECT_EQ(field->GetValue(), "#28323C") << "rgb() texts come back in hex form";

    field->ChangeValue("none");
    button->PickColour();
    EXPECT_EQ(PartsOf(offered), (ColourParts{0, 0, 0, 255}));

    field->ChangeValue("wobbly");
    const int before = opened;
    button->PickColour();
    EXPECT_EQ(opened, before) << "an unknown word ignores the click";
    EXPECT_EQ(field->GetValue(), "wobbly");
}

TEST(PreferenceColourButton, StandalonePicksAreOpaque)
{
    PickerFrame f;
    wxColour reported;
    // Neither the initial alpha of 40 nor the picked 10 survives; both results below carry 255.
    auto* button = new QvPreferenceColorButton(f.frame, wxColour(1, 2, 3, 40), "Tooltip colour",
                                               [&](const wxColour& c) { reported = c; });
    button->chooser = [](wxWindow*, wxColour& colour, const wxString&) {
        colour = wxColour(9, 8, 7, 10);
        return true;
    };
    button->PickColour();
    EXPECT_EQ(PartsOf(button->GetColour()), (ColourParts{9, 8, 7, 255}));
    EXPECT_EQ(PartsOf(reported), (ColourParts{9, 8, 7, 255}));
    EXPECT_EQ(button->GetBestSize(), button->FromDIP(wxSize(80, 26)));
}

}  // namespace
