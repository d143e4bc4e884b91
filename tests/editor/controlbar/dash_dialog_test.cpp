// The custom dash dialog: what OK accepts and how it writes it, the cap
// clamp, the live preview, and Cancel after a refused OK.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "ui/ThemedItemControls.h"
#include "controlbar_wx_app.h"
#include "editor/controlbar/StrokeDashCustomDialog.h"

namespace {

// Records refusals instead of showing the message box.
class RecordingDashDialog : public sw::StrokeDashCustomDialog {
public:
    using StrokeDashCustomDialog::StrokeDashCustomDialog;
    // Grows by one for each refused Validate(), so its size is the number of message boxes a user
    // would have had to close.
    std::vector<wxString> refusals;

protected:
    // Returns at once, because most tests call Validate() directly and nobody would be there to
    // close a modal box.
    void ReportInvalid(const wxString& message) override { refusals.push_back(message); }
};

// Asked for from the control bar at the top of a window, the dialog opens
// over the middle of that window, not centred on the bar.
TEST(CustomDashDialog, OpensOverTheWindowOfTheBar)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("window"), wxPoint(100, 100), wxSize(900, 700));
    // A thin bar at the top edge keeps the two placements apart: with the frame at y 100 and 700
    // high, the window's middle is at 450 and the bar's near 115, far outside the tolerance of 700
    // / 8 = 87.
    auto* bar = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(900, 30));
    frame->Show();
    {
        // The block ends the dialog before the frame. A wxWindow deletes its children, so a dialog
        // on the stack must not outlive its parent.
        RecordingDashDialog dialog(bar, wxS("4 2"), wxString(), 0);
        EXPECT_EQ(dialog.GetParent(), frame);
        const wxRect window = frame->GetScreenRect();
        const wxRect shown = dialog.GetScreenRect();
        const int middle = shown.y + shown.height / 2;
        EXPECT_NEAR(middle, window.y + window.height / 2, window.height / 8)
            << "the dialog's middle lies at " << middle << " in a window from " << window.y << " to "
            << window.GetBottom();
    }
    frame->Destroy();
}

TEST(CustomDashDialog, PatternsAreNormalisedOrRefused)
{
    // Commas and blanks both separate lengths, and NONE or an empty text gives a solid line,
    // stored as an empty string. All-zero or negative lengths, letters, a number out of range
    // (2e999) and a lone comma are refused.
    const struct {
        const char* pattern;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"4,2 1 , 2", true, "4 2 1 2"},
        {"NONE", true, ""},
        {"", true, ""},
        {"  5 4  ", true, "5 4"},
        {"0 0", false, ""},
        {"-1 2", false, ""},
        {"3 x", false, ""},
        {"2e999", false, ""},
        {",", false, ""},
    };
    for (const auto& c : cases) {
        RecordingDashDialog dialog(nullptr, wxString(c.pattern), wxString(), 0);
        EXPECT_EQ(dialog.Validate(), c.accepted) << c.pattern;
        // An empty result stands for a solid line as well as for a refusal; only the return value
        // of Validate() tells them apart.
        EXPECT_EQ(dialog.GetPattern(), wxString(c.stored)) << c.pattern;
        if (c.accepted) {
            EXPECT_TRUE(dialog.refusals.empty()) << c.pattern;
        } else {
            ASSERT_EQ(dialog.refusals.size(), 1u) << c.pattern;
            EXPECT_EQ(dialog.refusals[0], wxS("Invalid dash pattern.")) << c.pattern;
            // The field keeps what was typed.
            EXPECT_EQ(dialog.GetPatternCtrl()->GetValue(), wxString(c.pattern));
        }
    }
}

TEST(CustomDashDialog, OffsetsAreCompactedOrRefused)
{
    // The pattern 4 2 is valid throughout, so a refusal here can come only from the offset.
    const struct {
        const char* offset;
        bool accepted;
        const char* stored;
    } cases[] = {
        {"1.500", true, "1.5"}, {"", true, ""},     {" 2 ", true, "2"},  {"-1", false, ""},
        {"abc", false, ""},     {"inf", false, ""}, {"1.5x", false, ""},
    };
    for (const auto& c : cases) {
        RecordingDashDialog dialog(nullptr, wxS("4 2"), wxString(c.offset), 1);
        EXPECT_EQ(dialog.Validate(), c.accepted) << c.offset;
        EXPECT_EQ(dialog.GetOffset(), wxString(c.stored)) << c.offset;
        EXPECT_EQ(dialog.refusals.size(), c.accepted ? 0u : 1u) << c.offset;
    }
}

TEST(CustomDashDialog, CapIsClampedIntoTheChoice)
{
    const struct {
        int given;
        int selected;
    } cases[] = {{7, 2}, {-3, 0}, {1, 1}};
    for (const auto& c : cases) {
        RecordingDashDialog dialog(nullptr, wxString(), wxString(), c.given);
        EXPECT_EQ(dialog.GetCapChoice()->GetSelection(), c.selected) << c.given;
        // Until OK the caller's cap stands.
        EXPECT_EQ(dialog.GetCap(), c.given);
        // Empty pattern and offset are both accepted, so this OK succeeds and the selected entry
        // replaces the caller's cap: 7 becomes 2, -3 becomes 0.
        ASSERT_TRUE(dialog.Validate());
        EXPECT_EQ(dialog.GetCap(), c.selected);
    }
}

TEST(CustomDashDialog, PreviewFollowsTyping)
{
    RecordingDashDialog dialog(nullptr, wxS("4 2"), wxString(), 1);
    EXPECT_TRUE(dialog.GetPreviewSvg().Contains(wxS("stroke-dasharray=\"4 2\"")));
    EXPECT_TRUE(dialog.GetPreviewSvg().Contains(wxS("stroke-linecap=\"round\"")));
    // SetValue sends a text event, as typing does, and the preview follows it. A pattern that is
    // refused leaves the line without a dash attribute.
    dialog.GetPatternCtrl()->SetValue(wxS("3 x"));
    EXPECT_FALSE(dialog.GetPreviewSvg().Contains(wxS("stroke-dasharray")));
    dialog.GetPatternCtrl()->SetValue(wxS("3,1"));
    EXPECT_TRUE(dialog.GetPreviewSvg().Contains(wxS("stroke-dasharray=\"3 1\"")));
    dialog.GetCapChoice()->SetSelection(2);
    // SetSelection sends no event, so the test sends the one that a user's pick would cause.
    wxCommandEvent choice(wxEVT_CHOICE, dialog.GetCapChoice()->GetId());
    choice.SetEventObject(dialog.GetCapChoice());
    dialog.GetCapChoice()->GetEventHandler()->ProcessEvent(choice);
    EXPECT_TRUE(dialog.GetPreviewSvg().Contains(wxS("stroke-linecap=\"square\"")));
    // The offset takes no part.
    const wxString before = dialog.GetPreviewSvg();
    dialog.GetOffsetCtrl()->SetValue(wxS("3"));
    EXPECT_EQ(dialog.GetPreviewSvg(), before);
}

TEST(CustomDashDialog, RefusedOkKeepsTheDialogOpenAndCancelStoresNothing)
{
    wxFrame owner(nullptr, wxID_ANY, wxS("owner"));
    owner.Show();
    // The offset 1 is valid by itself, so finding it unstored at the end shows that a refused
    // pattern holds back the other fields too.
    RecordingDashDialog dialog(&owner, wxS("0 0"), wxS("1"), 0);
    bool stillOpen = false;
    const int result = modal_test::RunModal(dialog, [&](wxDialog& shown) {
        auto* ok = wxDynamicCast(shown.FindWindow(wxID_OK), wxButton);
        ASSERT_NE(ok, nullptr);
        modal_test::ClickWindow(ok);
        stillOpen = shown.IsModal();
        modal_test::KeepDialogShot(&shown, wxS("custom-dash-dialog"));
        // Cancel ends the modal loop so that RunModal can return, and it adds no refusal to the
        // one from OK.
        modal_test::ClickWindow(shown.FindWindow(wxID_CANCEL));
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.refusals.size(), 1u);
    EXPECT_TRUE(dialog.GetPattern().empty());
    EXPECT_TRUE(dialog.GetOffset().empty());
    EXPECT_EQ(dialog.GetCap(), 0);
}

}  // namespace
