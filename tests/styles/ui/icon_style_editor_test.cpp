// The icon style editor and its CSS fields: arrows, colour reading and
// picking, the declared/not-declared rows, the debounced preview and Save.
#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/languages/InterfaceLanguages.h"
#include "styles/embedded/EmbeddedCss.h"
#include "styles/embedded/RuleEditing.h"
#include "styles/ui/CssPropertyFields.h"
#include "styles/ui/EmbeddedStyleEditorDialog.h"
#include "styles/ui/EmbeddedStylePanel.h"
#include "styles_wait_support.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace icon_style_editor_test {

using swstylesui::CssField;
using swstylesui::SvgEmbeddedStyleEditorDialog;

// The identity is fixed so that a test can check that saving keeps it. Whether the rule is
// editable, and why not, is left at the defaults; tests of source-managed rules set both
// themselves.
swsvgstyles::Rule MakeRule(const std::string& className, std::vector<swsvgstyles::Declaration> declarations)
{
    swsvgstyles::Rule rule;
    rule.identity = "rule-1";
    rule.className = className;
    rule.declarations = std::move(declarations);
    return rule;
}

// ---- numbers ----

struct StepCase {
    const char* property;
    // For percent fields the step counts percentage points and is divided by 100 when the text is
    // a plain number: with 10, "50%" becomes "60%" and "0.5" becomes "0.60".
    double step;
    bool percent;
    const char* before;
    int direction;
    const char* after;
};

TEST(CssNumberArrows, StepWithinTheRangeAndKeepTheWrittenForm)
{
    // A step that would leave the range changes nothing and does not clamp: 0.95 + 0.10 is 1.05,
    // so "0.95" stays. Plain numbers that do step are written with two decimals, as "4" to "5.00".
    // Text with a unit, a keyword or no text is left alone.
    const StepCase cases[] = {
        {"opacity", 10, true, "50%", +1, "60%"},
        {"opacity", 10, true, "100%", +1, "100%"},
        {"opacity", 10, true, "0.95", +1, "0.95"},
        {"opacity", 10, true, "1", -1, "0.90"},
        {"opacity", 10, true, "0.5", +1, "0.60"},
        {"opacity", 10, true, "0%", -1, "0%"},
        {"stroke-dashoffset", 0.25, false, "0", -1, "-0.25"},
        {"stroke-width", 0.25, false, "0", -1, "0"},
        {"stroke-width", 0.25, false, "1", +1, "1.25"},
        {"stroke-width", 0.25, false, "12px", +1, "12px"},
        {"stroke-width", 0.25, false, "", +1, ""},
        {"stroke-width", 0.25, false, "inherit", -1, "inherit"},
        {"stroke-miterlimit", 1, false, "4", +1, "5.00"},
        {"stroke-miterlimit", 1, false, " 2", -1, "1.00"},
    };
    wxFrame frame(nullptr, wxID_ANY, wxS("numbers"));
    for (const StepCase& c : cases) {
        // The window name also decides the range. The stroke-dashoffset and stroke-width cases
        // pass the same step and percent flag, yet "0" steps down to "-0.25" for the first and
        // stays "0" for the second.
        auto* number = new swstylesui::CssNumber(&frame, wxS("embedded.edit.") + wxString(c.property), c.step,
                                                 c.percent);
        number->Text()->ChangeValue(wxString::FromUTF8(c.before));
        number->Step(c.direction);
        EXPECT_EQ(number->Text()->GetValue(), wxString::FromUTF8(c.after))
            << c.property << " " << c.before << " " << c.direction;
        // The frame would keep its children until its own end, and several cases use the same
        // window name, so each control is destroyed before the next is made.
        number->Destroy();
    }
}

// ---- colours ----

TEST(CssColours, SolidColourTextIsReadAsTheIconRendersIt)
{
    // Rows marked invalid carry zeros that are not compared. In "#abcd" each digit is doubled and
    // the last one is alpha, giving aa, bb, cc. For hsl(120, 100%, 25%) green is 0.25 + 0.25 =
    // 0.5, and 127.5 rounds to 128.
    struct Case {
        const char* text;
        bool valid;
        int r, g, b;
    } cases[] = {
        {"#abcd", true, 0xaa, 0xbb, 0xcc},     {"#00FF0080", true, 0, 255, 0},
        {"#12345", false, 0, 0, 0},            {"rgba(1, 2, 3, 0.5)", true, 1, 2, 3},
        {"rgb( 10 ,20, 30 )", true, 10, 20, 30}, {"rgb(255,0,0", false, 0, 0, 0},
        // Names are CSS's: the toolkit's own "green" would be 0,255,0.
        {"green", true, 0, 128, 0},            {"Gray", true, 128, 128, 128},
        {"rebeccapurple", true, 102, 51, 153}, {"hsl(120, 100%, 25%)", true, 0, 128, 0},
        {"currentColor", false, 0, 0, 0},      {"none", false, 0, 0, 0},
        {"url(#g)", false, 0, 0, 0},           {"", false, 0, 0, 0},
        {"red blue", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const wxColour colour = swstylesui::ParseSolidColorText(wxString::FromUTF8(c.text));
        // Fatal on purpose: on a mismatch the test ends before channels are read from a colour
        // that is not valid.
        ASSERT_EQ(colour.IsOk(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(colour.Red(), c.r) << c.text;
            EXPECT_EQ(colour.Green(), c.g) << c.text;
            EXPECT_EQ(colour.Blue(), c.b) << c.text;
            // Written alpha is dropped when reading, so "#00FF0080" and rgba with 0.5 both come
            // back opaque.
            EXPECT_EQ(colour.Alpha(), 255) << c.text;
        }
    }
}

TEST(CssColours, APickChangesTheColourAndKeepsTheWrittenAlpha)
{
    // Alpha survives in the form it was written: "#00FF0080" keeps 80, the short "#0f08" doubles
    // its 8 to 88, and the transparent keyword, in whatever case, turns into 00. An rgba() text
    // stays rgba() with its alpha part copied, space included. Opaque or empty text becomes six
    // digits.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"#00FF0080", "#FF000080"},  {"#0f08", "#FF000088"},
        {"TRANSPARENT", "#FF000000"}, {"rgba(0, 0, 0, 0.5)", "rgba(255,0,0, 0.5)"},
        {"#abc", "#FF0000"},          {"blue", "#FF0000"},
        {"", "#FF0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swstylesui::PickedColourText(wxString::FromUTF8(c.before), *wxRED), wxString::FromUTF8(c.after))
            << c.before;

    wxFrame frame(nullptr, wxID_ANY, wxS("pick"));
    auto* text = new wxTextCtrl(&frame, wxID_ANY);
    auto* button = new wxBitmapButton(&frame, wxID_ANY, wxBitmapBundle());
    wxColour offered;
    // Builds the chooser that PickFieldColor calls in place of a real dialog. It notes the colour
    // it was offered, writes the answer through the reference and returns true for accepted. The
    // answer is captured by value because pick's parameter is gone by the time the chooser runs.
    const auto pick = [&offered](wxColour answer) {
        return [&offered, answer](wxWindow*, wxColour& colour, const wxString&) {
            offered = colour;
            colour = answer;
            return true;
        };
    };
    // The same red, green and blue leave the text as written.
    text->ChangeValue(wxS("rgba(255, 0, 0, 0.5)"));
    swstylesui::PickFieldColor(&frame, text, nullptr, button, pick(*wxRED));
    // A rewritten text would read "rgba(255,0,0, 0.5)", as in the table above, so the spaces after
    // the first commas show that it was not touched.
    EXPECT_EQ(text->GetValue(), wxS("rgba(255, 0, 0, 0.5)"));
    // A name starts the dialog from the colour the icon draws.
    text->ChangeValue(wxS("green"));
    swstylesui::PickFieldColor(&frame, text, nullptr, button, pick(*wxRED));
    // The CSS green, 0,128,0, and not the toolkit's colour of that name.
    EXPECT_EQ(offered, wxColour(0, 128, 0));
    EXPECT_EQ(text->GetValue(), wxS("#FF0000"));
    // Text that is no colour starts from black.
    text->ChangeValue(wxS("inherit"));
    swstylesui::PickFieldColor(&frame, text, nullptr, button, pick(*wxBLUE));
    EXPECT_EQ(offered, *wxBLACK);
    EXPECT_EQ(text->GetValue(), wxS("#0000FF"));
    // A cancelled dialog changes nothing.
    swstylesui::PickFieldColor(&frame, text, nullptr, button,
                               [](wxWindow*, wxColour&, const wxString&) { return false; });
    EXPECT_EQ(text->GetValue(), wxS("#0000FF"));
}

// ---- the editor dialog ----

class IconStyleEditor : public ::testing::Test {
protected:
    // Counts calls of the check, refused ones included. Tests compare it to see when a preview
    // really ran.
    int checks = 0;
    // Holds the rules handed to the check in call order, so back() is the one the dialog built
    // last.
    std::vector<swsvgstyles::Rule> checked;
    bool refuse = false;
    // What an accepted check returns as the preview. Left empty in most tests, which does not keep
    // Save from being enabled.
    std::string previewSvg;

    swstylesui::EmbeddedStyleCheck Check()
    {
        // Captures the fixture itself, so refuse and previewSvg are read at each call and can be
        // changed while a dialog is open. The dialogs are locals of the test bodies and so end
        // before the fixture does.
        return [this](const swsvgstyles::Rule& rule, std::string& preview, swsvgstyles::Diagnostic& diagnostic) {
            ++checks;
            checked.push_back(rule);
            if (refuse) {
                diagnostic.Fail("svg.styles.test", "The host refused it.");
                return false;
            }
            preview = previewSvg;
            return true;
        };
    }
    // Returns a reference to the dialog's own row, which tests hold across several edits, so it
    // must not be used after the dialog is gone. An unknown property throws with its name, which
    // stops the test at once instead of passing on a null.
    static const CssField& Field(const SvgEmbeddedStyleEditorDialog& dialog, const std::string& property)
    {
        for (const CssField& field : dialog.Fields())
            if (field.property == property)
                return field;
        throw std::runtime_error("no row " + property);
    }
    static void SetState(const CssField& field, int state)
    {
        // State 0 is not declared and 1 is defined. Setting a selection from code sends no event
        // in wxWidgets, so the choice event is built and processed by hand; without it the dialog
        // would not notice the change.
        field.state->SetSelection(state);
        wxCommandEvent event(wxEVT_CHOICE, field.state->GetId());
        event.SetEventObject(field.state);
        event.SetInt(state);
        field.state->GetEventHandler()->ProcessEvent(event);
    }
    static wxButton* SaveButton(wxDialog& dialog)
    {
        // The search starts at the given dialog, so a button of the same name in another window is
        // not picked up.
        return dynamic_cast<wxButton*>(wxWindow::FindWindowByName(wxS("embedded.edit.save"), &dialog));
    }
    static wxString Validation(wxDialog& dialog)
    {
        return dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName(wxS("embedded.edit.validation"), &dialog))
            ->GetLabel();
    }
    void TearDown() override
    {
        // The appearance and palette are shared by the whole program, and the preview test
        // switches them to dark. Resetting them here keeps that from reaching later tests.
        modal_test::UseAppearance(sw::kAppearanceLight);
        sw::ResetInterfacePalette();
    }
};

TEST_F(IconStyleEditor, SaveUnchangedGivesTheRuleBackExactly)
{
    // The values are ones that a tidying editor would alter: "1.50" could lose its zero, "Round"
    // its capital, and stroke stands before fill. Saving must give back the text and the order as
    // they are.
    const swsvgstyles::Rule rule = MakeRule("icon", {{"stroke", "#FF0000", false},
                                                     {"fill", "currentColor", false},
                                                     {"stroke-width", "1.50", false},
                                                     {"stroke-linecap", "Round", false}});
    SvgEmbeddedStyleEditorDialog dialog(nullptr, rule, false, wxS("Updates 3 assigned objects and 5 affected "
                                                                   "descendants."),
                                        Check());
    // The preview ran once at the start.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Field(dialog, "stroke").list->GetValue(), wxS("#FF0000"));
    EXPECT_EQ(Field(dialog, "stroke-width").text->GetValue(), wxS("1.50"));
    // A property missing from the rule still has a row, which is undeclared and has its value
    // controls disabled.
    EXPECT_FALSE(Field(dialog, "opacity").IsDefined());
    EXPECT_FALSE(Field(dialog, "opacity").valuePanel->IsEnabled());
    // A cap written in another case stays an extra entry and comes back as
    // it was.
    const CssField& cap = Field(dialog, "stroke-linecap");
    // The unmatched spelling is appended, so it is the last of five entries, index 4, and is
    // selected there.
    EXPECT_EQ(cap.glyphs->GetCount(), 5u);
    EXPECT_EQ(cap.glyphs->GetString(4), wxS("Round"));
    EXPECT_EQ(cap.glyphs->GetSelection(), 4);
    EXPECT_EQ(cap.Value(), std::optional<std::string>("Round"));
    // Editing keeps the class name field read-only.
    auto* className =
        dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("embedded.edit.class-name"), &dialog));
    ASSERT_NE(className, nullptr);
    EXPECT_FALSE(className->IsEditable());

    // The function runs while the dialog is modal. An ASSERT inside it leaves only this function,
    // so the checks after RunModal still run.
    const int result = modal_test::RunModal(dialog, [](wxDialog& shown) {
        wxButton* save = SaveButton(shown);
        ASSERT_TRUE(save->IsEnabled());
        modal_test::ClickWindow(save);
    });
    EXPECT_EQ(result, wxID_OK);
    // One call came from the constructor and one more while the dialog was shown and saved, even
    // though nothing was edited.
    EXPECT_EQ(checks, 2);
    const swsvgstyles::Rule& saved = dialog.GetRule();
    EXPECT_EQ(saved.identity, rule.identity);
    EXPECT_EQ(saved.className, rule.className);
    // The sizes must match before the loop, which uses one index for both lists. Comparing by
    // position checks the order as well.
    ASSERT_EQ(saved.declarations.size(), rule.declarations.size());
    for (std::size_t i = 0; i < saved.declarations.size(); ++i) {
        EXPECT_EQ(saved.declarations[i].name, rule.declarations[i].name);
        EXPECT_EQ(saved.declarations[i].value, rule.declarations[i].value);
    }
}

TEST_F(IconStyleEditor, NotDeclaredRemovesAndDefinedWithoutTextIsRefused)
{
    const swsvgstyles::Rule rule = MakeRule("icon", {{"fill", "#00FF00", false}, {"stroke", "#000", false}});
    SvgEmbeddedStyleEditorDialog dialog(nullptr, rule, false, wxString(), Check());
    const CssField& fill = Field(dialog, "fill");
    // Choosing not declared disables the value controls but keeps their text, which the step back
    // to defined relies on.
    SetState(fill, 0);
    EXPECT_FALSE(fill.valuePanel->IsEnabled());
    // Any edit disables Save until the debounced preview accepts.
    EXPECT_FALSE(SaveButton(dialog)->IsEnabled());
    EXPECT_TRUE(dialog.IsPreviewPending());
    // Runs the waiting preview now, so the test does not depend on the timer.
    dialog.FlushPreview();
    EXPECT_TRUE(SaveButton(dialog)->IsEnabled());
    ASSERT_FALSE(checked.empty());
    // An undeclared row is left out of the rule altogether and is not sent with an empty value.
    ASSERT_EQ(checked.back().declarations.size(), 1u);
    EXPECT_EQ(checked.back().declarations[0].name, "stroke");

    // Back to Defined with the text kept: the rule is the given one again.
    SetState(fill, 1);
    dialog.FlushPreview();
    ASSERT_EQ(checked.back().declarations.size(), 2u);
    // The restored declaration returns to its first place, ahead of stroke, and is not appended at
    // the end.
    EXPECT_EQ(checked.back().declarations[0].name, "fill");
    EXPECT_EQ(checked.back().declarations[0].value, "#00FF00");

    // Defined with an empty value.
    const CssField& opacity = Field(dialog, "opacity");
    SetState(opacity, 1);
    dialog.FlushPreview();
    EXPECT_EQ(Validation(dialog), wxS("Use a nonempty CSS value no larger than 16 KiB."));
    EXPECT_FALSE(SaveButton(dialog)->IsEnabled());
    // Undeclaring the row again takes back the error: the message empties and Save is enabled
    // without the value ever being filled in.
    SetState(opacity, 0);
    dialog.FlushPreview();
    EXPECT_TRUE(Validation(dialog).empty());
    EXPECT_TRUE(SaveButton(dialog)->IsEnabled());
}

TEST_F(IconStyleEditor, AnEditWaitsForTheDebouncedPreviewBeforeSaveReturns)
{
    const swsvgstyles::Rule rule = MakeRule("icon", {{"stroke-width", "1", false}});
    SvgEmbeddedStyleEditorDialog dialog(nullptr, rule, false, wxString(), Check());
    const int result = modal_test::RunModal(dialog, [this](wxDialog& shown) {
        auto& editor = dynamic_cast<SvgEmbeddedStyleEditorDialog&>(shown);
        wxTextCtrl* width = Field(editor, "stroke-width").text;
        // Taken inside the modal run, so the preview made by the constructor is not counted
        // against the edits.
        const int before = checks;
        wxStopWatch watch;
        // SetValue sends a text event, which ChangeValue would not, so the dialog treats both
        // calls as edits.
        width->SetValue(wxS("2"));
        width->SetValue(wxS("2.5"));
        // An edit starts the 150 ms wait at once; a burst gives one preview.
        EXPECT_FALSE(SaveButton(shown)->IsEnabled());
        EXPECT_TRUE(editor.IsPreviewPending());
        EXPECT_TRUE(real_input::PumpUntil([&] { return SaveButton(shown)->IsEnabled(); }, 3000));
        // The lower bound is 100 and not 150 to leave room for timer inaccuracy, while an
        // immediate preview would still fail it.
        EXPECT_GE(watch.Time(), 100);
        // Two edits inside the wait lead to one check, and the saved value below is the later of
        // the two, 2.5.
        EXPECT_EQ(checks, before + 1);
        modal_test::ClickWindow(SaveButton(shown));
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(dialog.GetRule().declarations.size(), 1u);
    EXPECT_EQ(dialog.GetRule().declarations[0].value, "2.5");
}

TEST_F(IconStyleEditor, RefusalsKeepSaveDisabled)
{
    // A source-managed rule shows its reason from the first preview on.
    swsvgstyles::Rule managed = MakeRule("icon", {{"fill", "red", true}});
    // MakeRule does not work out these two fields from the important flag, so they are set here.
    // The reason is free text, which the validation line must show word for word.
    managed.editable = false;
    managed.sourceManagedReason = "This rule uses !important and must be edited in the SVG source.";
    {
        SvgEmbeddedStyleEditorDialog dialog(nullptr, managed, false, wxString(), Check());
        EXPECT_EQ(Validation(dialog), wxString::FromUTF8(managed.sourceManagedReason));
        EXPECT_FALSE(SaveButton(dialog)->IsEnabled());
        SetState(Field(dialog, "stroke"), 1);
        dialog.FlushPreview();
        EXPECT_FALSE(SaveButton(dialog)->IsEnabled());
        // A source-managed rule never gets as far as the host's check, neither on opening nor
        // after an edit and a flush.
        EXPECT_EQ(checks, 0);
    }
    // Creating: the name is trimmed; a leading dot or an inner space is
    // refused.
    SvgEmbeddedStyleEditorDialog dialog(nullptr, MakeRule("Style", {}), true, wxString(), Check());
    auto* className =
        dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(wxS("embedded.edit.class-name"), &dialog));
    for (const char* bad : {".a", "a b"}) {
        className->SetValue(wxString::FromUTF8(bad));
        dialog.FlushPreview();
        EXPECT_EQ(Validation(dialog), wxS("Use a valid class name without spaces or a leading dot.")) << bad;
        EXPECT_FALSE(SaveButton(dialog)->IsEnabled()) << bad;
    }
    className->SetValue(wxS("  accent  "));
    dialog.FlushPreview();
    EXPECT_TRUE(SaveButton(dialog)->IsEnabled());
    // The trimmed name is what the host's check receives, not just what the field shows.
    EXPECT_EQ(checked.back().className, "accent");
    // The host's refusal is shown the same way; a long one is cut at 240.
    refuse = true;
    // Refusal is switched on first and the name changed afterwards, so the next check is made for
    // a new edit and meets the refusal.
    className->SetValue(wxS("accent2"));
    dialog.FlushPreview();
    EXPECT_EQ(Validation(dialog), wxS("The host refused it."));
    EXPECT_FALSE(SaveButton(dialog)->IsEnabled());
}

TEST_F(IconStyleEditor, ThePreviewShowsTheIconTheHostRenders)
{
    // Set before a dialog exists, because the constructor already asks for the first preview.
    previewSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                 "<rect width=\"10\" height=\"10\" fill=\"#0000FF\"/></svg>";
    for (const bool dark : {false, true}) {
        modal_test::UseAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        sw::SetInterfacePaletteForAppearance(dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        // Built inside the loop, after the appearance and palette are set, so each pass has a
        // fresh dialog made under its own appearance.
        SvgEmbeddedStyleEditorDialog dialog(nullptr, MakeRule("icon", {{"fill", "#0000FF", false}}), false,
                                            wxS("Updates 1 assigned object and 0 affected descendants."), Check());
        dialog.Show();
        real_input::Pump(150);
        dialog.FlushPreview();
        SetState(Field(dialog, "stroke"), 1);
        // A colour with alpha in the four-digit form, so the picture kept below also shows a
        // stroke row with a translucent value.
        Field(dialog, "stroke").list->SetValue(wxS("#0f08"));
        dialog.FlushPreview();
        real_input::Pump(150);
        const wxBitmap& shown = dialog.PreviewBitmap();
        ASSERT_TRUE(shown.IsOk());
        // The picture is square, like the 10 by 10 view box of the icon.
        EXPECT_EQ(shown.GetWidth(), shown.GetHeight());
        styles_test::KeepDialogShot(&dialog, dark ? wxS("icon-style-editor-dark") : wxS("icon-style-editor-light"));
        dialog.Hide();
    }
}

// ---- the swatch ----

TEST(IconStyleSwatch, DrawsFillAndStrokeAsTheIconDoes)
{
    wxFrame frame(nullptr, wxID_ANY, wxS("swatch"));
    // Draws the swatch for one set of declarations and converts it to an image, since single
    // pixels can be read from that.
    const auto swatch = [&frame](std::vector<swsvgstyles::Declaration> declarations) {
        swsvgstyles::EmbeddedStyleRow row;
        row.rule = MakeRule("a", std::move(declarations));
        return swstylesui::MakeRuleSwatch(&frame, row).ConvertToImage();
    };
    const auto pixel = [](const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // Positions are converted from DIP so the samples hit the same parts at other scales. At 100%
    // the outline is read at (10, 3), at the middle of its top edge, and the centre at (10, 10).
    const int side = frame.FromDIP(20);
    const int inset = frame.FromDIP(3);
    // currentColor is no colour here: a red outline without fill.
    const wxImage outline = swatch({{"fill", "currentColor", false}, {"stroke", "#FF0000", false}});
    EXPECT_EQ(pixel(outline, side / 2, inset), wxColour(255, 0, 0));
    const wxColour centre = pixel(outline, side / 2, side / 2);
    // The checkerboard has two greys, and which one lies under the centre depends on the scale, so
    // either counts as unfilled.
    EXPECT_TRUE(centre == wxColour(250, 250, 250) || centre == wxColour(225, 225, 225)) << centre.GetAsString();
    // A CSS name fills with the CSS colour.
    const wxImage green = swatch({{"fill", "green", false}});
    EXPECT_EQ(pixel(green, side / 2, side / 2), wxColour(0, 128, 0));
    // Neither a fill nor a stroke: "-" on the checkerboard.
    const wxImage dash = swatch({{"fill", "none", false}});
    // Scans the middle row for a pixel that is neither checkerboard grey. One is enough, since the
    // exact shape of the dash depends on the font.
    bool marked = false;
    for (int x = 0; x < side; ++x) {
        const wxColour at = pixel(dash, x, side / 2);
        marked = marked || !(at == wxColour(250, 250, 250) || at == wxColour(225, 225, 225));
    }
    EXPECT_TRUE(marked);
}

// The CSS findings are made in English for the bridge and the tests; the
// editor's validation line shows them in the interface language.
class IconStyleEditorInGerman : public IconStyleEditor {
protected:
    void SetUp() override
    {
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        // A fatal failure here makes the test body be skipped, but TearDown still runs.
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
    }
    void TearDown() override
    {
        // Releases the language only if it was set up, as TearDown also runs after a failed SetUp.
        if (translated)
            sw::ReleaseInterfaceLanguage();
        // The override replaces the base version, so the reset of appearance and palette has to be
        // called explicitly.
        IconStyleEditor::TearDown();
    }
    bool translated = false;
};

TEST_F(IconStyleEditorInGerman, CssFindingsAreShownInTheInterfaceLanguage)
{
    struct Case {
        const char* property;
        const char* value;  // empty: defined without a value
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"opacity", "", "Use a nonempty CSS value no larger than 16 KiB.",
         "Verwenden Sie einen nicht leeren CSS-Wert von höchstens 16 KiB."},
        {"stroke-width", "rgb(1,2,3", "CSS quotes or parentheses are not balanced.",
         "CSS-Anführungszeichen oder Klammern sind nicht ausgeglichen."},
        {"stroke-width", "1px;", "The CSS value contains an unsupported delimiter.",
         "Der CSS-Wert enthält ein nicht unterstütztes Trennzeichen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        swsvgstyles::Diagnostic english;
        // Called with German active and still expected to answer in English: the translation
        // happens where the dialog shows the message, not where the finding is made.
        EXPECT_FALSE(swsvgstyles::ValidateCssValue(c.value, english));
        EXPECT_EQ(english.message, c.english);
        SvgEmbeddedStyleEditorDialog dialog(nullptr, MakeRule("icon", {{"fill", "#00FF00", false}}), false, wxString(),
                                            Check());
        const CssField& field = Field(dialog, c.property);
        // A row starts undeclared, so it is defined first. For the empty case that alone is the
        // fault, as no text is typed.
        SetState(field, 1);
        if (*c.value)
            field.text->SetValue(wxString::FromUTF8(c.value));
        dialog.FlushPreview();
        // The expected texts contain umlauts and are UTF-8 bytes in the source, hence FromUTF8.
        EXPECT_EQ(Validation(dialog), wxString::FromUTF8(c.german));
        EXPECT_FALSE(SaveButton(dialog)->IsEnabled());
    }

    // A source-managed rule's reason.
    swsvgstyles::Rule managed = MakeRule("icon", {{"fill", "red", true}});
    managed.editable = false;
    // The reason is worked out from the important flag this time, not written by hand, so the text
    // that gets translated is the one the program itself produces.
    managed.sourceManagedReason = swsvgstyles::SourceManagedReason(managed);
    ASSERT_EQ(managed.sourceManagedReason, "Important declarations are managed in the SVG source.");
    SvgEmbeddedStyleEditorDialog shownManaged(nullptr, managed, false, wxString(), Check());
    // No flush is needed, because the message is already in place when the constructor returns.
    EXPECT_EQ(Validation(shownManaged), wxS("Wichtige Deklarationen werden im SVG-Quelltext verwaltet."));
}

}  // namespace icon_style_editor_test
