// The Edit Style dialog run modally with real keys and clicks: an untouched
// Save returns the style unchanged, typed values come back as the fields
// promise, and invalid values keep the dialog open with the reason shown.
#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "styles/ui/StyleEditorDialog.h"
#include "editor/frame/frame_wx_app.h"
#include "styles_wait_support.h"
#include "ui/support/ModalDriver.h"

namespace {

using swstylesui::StyleEditorDialog;

// Runs the style editor on one stored style and checks what comes back. Some tests show the dialog
// modally and work it with keys and clicks from a callback, then read GetStyle() after the run.
// The others never show it: they change controls or call the stop commands, and use
// BuildCandidate() to turn the current fields into a style or a diagnostic. The stored style holds
// texts that a careless conversion would alter, which gives the unchanged-save test its force.
swstyles::ElementStyle StoredStyle()
{
    swstyles::ElementStyle style;
    style.key = "style-key-1";
    style.name = "Blue outline";
    style.fill.kind = swstyles::PaintKind::LinearGradient;
    style.fill.units = "objectBoundingBox";
    style.fill.spread = "pad";
    style.fill.interpolation = "sRGB";
    // Two coordinates only, so a save that filled in the missing ones would show up as a change.
    style.fill.coordinates = {{"x1", "0"}, {"y2", "100%"}};
    // Equal offsets, so that either order is valid.
    style.fill.stops = {{"0.5", "#2F80ED", "1"}, {"0.5", "currentColor", "0.5"}};
    style.stroke.kind = swstyles::PaintKind::Solid;
    style.stroke.color = "#123456";
    style.properties["opacity"] = "1";
    style.properties["stroke-width"] = "1.125";
    // Trailing zeros on purpose: a save that read the number and wrote it out again would lose
    // them.
    style.properties["stroke-miterlimit"] = "4.000";
    style.colorContext = "#336699";
    return style;
}

// Null both when no such window exists below the dialog and when it is of another type than T.
template <class T> T* Find(wxWindow& dialog, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), &dialog));
}

class StyleEditor : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("owner"), wxDefaultPosition, wxSize(400, 300));
        frame->Show();
        // The frame has to be on screen at its size before a dialog over it receives real clicks.
        styles_test::WaitShown(frame, wxSize(400, 300));
    }
    void TearDown() override
    {
        frame->Destroy();
        styles_test::CatchUp();
    }
};

TEST_F(StyleEditor, AnUntouchedSaveReturnsTheStyleUnchanged)
{
    const swstyles::ElementStyle stored = StoredStyle();
    swstyles::Diagnostic diagnostic;
    // The stored style must be valid to begin with, since an invalid one would keep the dialog
    // open at Save and fail the test for the wrong reason.
    ASSERT_TRUE(swstyles::ValidateElementStyle(stored, diagnostic)) << diagnostic.message;
    StyleEditorDialog dialog(frame, stored);
    const int result = modal_test::RunModal(dialog, [](wxDialog& shown) {
        auto* pages = Find<wxAuiNotebook>(shown, "style.categories");
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->GetPageCount(), 4u);
        const wxString names[] = {wxS("general"), wxS("fill"), wxS("stroke"), wxS("geometry")};
        for (std::size_t i = 0; i < 4; ++i) {
            // Every page is brought up once, so that merely looking at a page is shown not to
            // count as an edit.
            pages->SetSelection(i);
            styles_test::KeepDialogShot(&shown, wxS("style-editor-") + names[i]);
        }
        pages->SetSelection(0);
        modal_test::ClickWindow(Find<wxButton>(shown, "style.save"));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetStyle(), stored);
}

TEST_F(StyleEditor, TypedOpacityIsSavedAsAPercentage)
{
    StyleEditorDialog dialog(frame, StoredStyle());
    const int result = modal_test::RunModal(dialog, [](wxDialog& shown) {
        wxTextCtrl* opacity = Find<wxTextCtrl>(shown, "style.opacity");
        ASSERT_NE(opacity, nullptr);
        // The stored fraction "1" appears as 100.
        EXPECT_EQ(opacity->GetValue(), wxS("100"));
        opacity->SetFocus();
        // Without the selection the typed digits would be added to 100 instead of replacing it.
        opacity->SelectAll();
        modal_test::TypeText("50");
        modal_test::ClickWindow(Find<wxButton>(shown, "style.save"));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetStyle().Property("opacity"), "50%");
    // Saving one edited field leaves the others in their stored spelling.
    EXPECT_EQ(dialog.GetStyle().Property("stroke-width"), "1.125");
    EXPECT_EQ(dialog.GetStyle().key, "style-key-1");
}

TEST_F(StyleEditor, AnEmptyNameKeepsTheDialogOpen)
{
    const swstyles::ElementStyle stored = StoredStyle();
    StyleEditorDialog dialog(frame, stored);
    wxString preview, saved;
    const int result = modal_test::RunModal(dialog, [&](wxDialog& shown) {
        auto& editor = static_cast<StyleEditorDialog&>(shown);
        Find<wxTextCtrl>(shown, "style.name")->SetValue(wxString());
        // Brings the validation text up to date at once, so it can be read on the next line.
        editor.UpdatePreviewNow();
        preview = editor.ValidationText();
        // The reason reads the same at whatever width the dialog wraps it.
        shown.SetSize(shown.GetSize().x * 3 / 4, shown.GetSize().y);
        shown.Layout();
        modal_test::ClickWindow(Find<wxButton>(shown, "style.save"));
        saved = editor.ValidationText();
        // Save was refused, so the modal run goes on and needs the cancel click below to end.
        EXPECT_TRUE(shown.IsShown());
        styles_test::KeepDialogShot(&shown, wxS("style-editor-invalid"));
        modal_test::ClickWindow(Find<wxButton>(shown, "style.cancel"));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(preview.StartsWith(wxS("The style is not valid yet:\n"))) << preview;
    EXPECT_TRUE(saved.StartsWith(wxS("The style could not be saved:\n"))) << saved;
    // The two texts differ only in their first line; what follows the line break is the reason and
    // must be the same for preview and save.
    EXPECT_EQ(preview.AfterFirst('\n'), saved.AfterFirst('\n'));
    EXPECT_FALSE(saved.AfterFirst('\n').empty());
    // The emptied name lived only in the field: after a cancel, GetStyle() still gives the style
    // the dialog was opened with.
    EXPECT_EQ(dialog.GetStyle(), stored);
}

TEST_F(StyleEditor, AuthoredColourFollowsItsCheckBox)
{
    StyleEditorDialog dialog(frame, StoredStyle());
    swstyles::ElementStyle candidate;
    swstyles::Diagnostic diagnostic;
    auto* box = Find<wxCheckBox>(dialog, "style.authoredColor.enabled");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetValue());
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic)) << diagnostic.message;
    EXPECT_EQ(candidate.colorContext, std::optional<std::string>("#336699"));
    box->SetValue(false);
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic));
    // An unchecked box removes the value altogether rather than saving an empty text.
    EXPECT_FALSE(candidate.colorContext.has_value());
    box->SetValue(true);
    Find<wxTextCtrl>(dialog, "style.authoredColor")->SetValue(wxS("bluish"));
    // With the box checked again the text counts once more, and one that is no colour stops the
    // candidate.
    EXPECT_FALSE(dialog.BuildCandidate(candidate, diagnostic));
    EXPECT_FALSE(diagnostic.message.empty());
}

TEST_F(StyleEditor, StopListLimitsAndOrder)
{
    StyleEditorDialog dialog(frame, StoredStyle());
    swstyles::ElementStyle candidate;
    swstyles::Diagnostic diagnostic;
    // Up on the first row does nothing; Down swaps.
    dialog.MoveStop(wxS("fill"), -1);
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic)) << diagnostic.message;
    // The first row is selected from the start, as neither move is preceded by a selection.
    EXPECT_EQ(candidate.fill.stops[0].color, "#2F80ED");
    dialog.MoveStop(wxS("fill"), 1);
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic));
    EXPECT_EQ(candidate.fill.stops[0].color, "currentColor");
    EXPECT_EQ(candidate.fill.stops[1].color, "#2F80ED");

    // Add copies the selected stop after it, up to 256.
    for (int i = 0; i < 254; ++i)
        dialog.AddStop(wxS("fill"));
    // 2 + 254 = 256. Both original stops have offset 0.5, so the copies do too and the list stays
    // in valid order.
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic)) << diagnostic.message;
    EXPECT_EQ(candidate.fill.stops.size(), 256u);
    EXPECT_TRUE(dialog.ValidationText().empty());
    dialog.AddStop(wxS("fill"));
    EXPECT_EQ(dialog.ValidationText(), wxS("A gradient supports at most 256 stops."));
    // The refused addition leaves the list as it was, and the style can still be built.
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic));
    EXPECT_EQ(candidate.fill.stops.size(), 256u);

    // The solid stroke keeps two default stops that are not saved with it;
    // removing down to one is refused.
    dialog.RemoveStop(wxS("stroke"));
    // The first removal takes the list from two stops to one; this second one is refused.
    dialog.RemoveStop(wxS("stroke"));
    EXPECT_EQ(dialog.ValidationText(), wxS("Keep at least one gradient stop."));
    ASSERT_TRUE(dialog.BuildCandidate(candidate, diagnostic));
    EXPECT_TRUE(candidate.stroke.stops.empty());
    EXPECT_EQ(candidate.stroke.color, "#123456");
}

}  // namespace
