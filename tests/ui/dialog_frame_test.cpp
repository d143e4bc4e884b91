// The shared dialog frame: Enter, keypad Enter, Escape and the close box
// through real key presses, the padded button labels, separator lines turned
// into space, and the window parentless dialogs stand over.
#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "bitmaps_wx_app.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceWindows.h"
#include "ui/ThemedEntries.h"
#include "dialog_input_support.h"
#include "support/ModalDriver.h"

namespace {

using dialog_input::Settle;
using modal_test::RunModal;

// A parameter dialog as the editor builds them: one number field, the plain
// OK and Cancel row, the frame's key and close handling.
class FrameProbeDialog : public wxDialog {
public:
    // withCancel chooses between the shared button row and a lone OK button, which leaves the
    // dialog without any window that has the Cancel identifier.
    explicit FrameProbeDialog(bool withCancel)
        : wxDialog(nullptr, wxID_ANY, wxS("Frame probe"), wxDefaultPosition, wxDefaultSize, sw::kStandardDialogStyle)
    {
        auto* main = new wxBoxSizer(wxVERTICAL);
        field = new wxQvSpinCtrlDouble(this, wxID_ANY, wxS("1.00"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                       -1000, 1000, 1, 0.5);
        field->SetDigits(2);
        main->Add(field, 0, wxALL, 10);
        // A second field gives Tab somewhere to go before it reaches the buttons.
        second = new wxQvSpinCtrlDouble(this, wxID_ANY, wxS("2.00"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                        -1000, 1000, 2, 0.5);
        main->Add(second, 0, wxALL, 10);
        if (withCancel) {
            sw::AddDialogButtonRow(this, main);
        } else {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
            main->Add(row, 0, wxALL | wxALIGN_RIGHT, 10);
        }
        // Counts real clicks on Cancel. Skip lets the normal button handling go on, so the counter
        // observes without changing how the dialog ends. The lookup gives null in the dialog that
        // has only OK, and nothing is bound then.
        if (wxWindow* cancel = FindWindow(wxID_CANCEL))
            cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
                ++cancelClicks;
                event.Skip();
            });
        // The character hook runs before the focused control sees the key, which lets the frame
        // act on Enter even while Cancel has the focus.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) { sw::HandleDialogFrameKey(this, event); });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { sw::HandleDialogFrameClose(this, event); });
        SetSizerAndFit(main);
    }
    // The dialog owns both fields as child windows; these pointers are only for the tests to reach
    // them and are valid as long as the dialog lives.
    wxQvSpinCtrlDouble* field = nullptr;
    wxQvSpinCtrlDouble* second = nullptr;
    int cancelClicks = 0;
};

TEST(DialogFrame, EnterAndEscapeEndThroughTheButtonsIdentifiers)
{
    struct Case {
        const char* name;
        int key;
        int focus;  // window given the focus first: 0 the field, else a button id
        int result;
    };
    const Case cases[] = {
        {"return on the field", WXK_RETURN, 0, wxID_OK},
        {"keypad enter on the field", WXK_NUMPAD_ENTER, 0, wxID_OK},
        {"return while Cancel has the focus", WXK_RETURN, wxID_CANCEL, wxID_OK},
        {"escape on the field", WXK_ESCAPE, 0, wxID_CANCEL},
        {"escape while OK has the focus", WXK_ESCAPE, wxID_OK, wxID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new dialog, so the click count starts at zero and no focus carries over
        // from the case before.
        FrameProbeDialog dialog(true);
        // The callback runs while the dialog is modal, and RunModal hands back the code the dialog
        // ended with. Each callback therefore has to finish with something that ends the dialog.
        const int result = RunModal(dialog, [&](wxDialog& d) {
            if (c.focus)
                d.FindWindow(c.focus)->SetFocus();
            else
                dialog.field->SetFocus();
            // The focus change must be handled before the key is sent, or the key could go to the
            // window that had the focus earlier.
            Settle();
            dialog_input::Key(c.key);
        });
        EXPECT_EQ(result, c.result);
        // The ending goes past the buttons' own click handling.
        EXPECT_EQ(dialog.cancelClicks, 0);
    }
}

TEST(DialogFrame, EnterCommitsANumberTypedButNotConfirmed)
{
    FrameProbeDialog dialog(true);
    const int result = RunModal(dialog, [&](wxDialog&) {
        // With the old text selected, typing replaces 1.00 instead of adding to it.
        dialog.field->SetFocusAndSelectAll();
        Settle();
        dialog_input::Type("42.5");
        dialog_input::Key(WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
    // Nothing but Enter follows the typing, so the key has to turn the pending text into the
    // field's value as well as end the dialog.
    EXPECT_DOUBLE_EQ(dialog.field->GetValue(), 42.5);
}

TEST(DialogFrame, OtherKeysReachTheFocusedControl)
{
    FrameProbeDialog dialog(true);
    std::vector<wxWindow*> reached;
    wxString typed;
    const int result = RunModal(dialog, [&](wxDialog&) {
        dialog.field->SetFocusAndSelectAll();
        Settle();
        dialog_input::Type("7");
        // Read before Tab moves the focus away, so the check sees the text just as it was typed.
        typed = dialog.field->GetTextValue();
        // Tab walks from field to field and on to the buttons.
        for (int step = 0; step < 3; ++step) {
            dialog_input::Key(WXK_TAB);
            reached.push_back(wxWindow::FindFocus());
        }
        dialog_input::Key(WXK_ESCAPE);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(typed, wxS("7"));
    // The focus inside a spin field rests on its inner text control, not on the field object, so
    // that is the window to expect. Starting from the first field, three Tabs give the second
    // field, OK and Cancel.
    const std::vector<wxWindow*> expected = {dialog.second->GetSpinCtrl()->GetTextCtrl(), dialog.FindWindow(wxID_OK),
                                             dialog.FindWindow(wxID_CANCEL)};
    EXPECT_EQ(reached, expected);
}

TEST(DialogFrame, CloseBoxActsAsCancelWithoutItsClickHandler)
{
    FrameProbeDialog dialog(true);
    const int result = RunModal(dialog, [&](wxDialog& d) {
        // No window manager draws a close box here: the close request is
        // what the box sends.
        d.Close();
        Settle();
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.cancelClicks, 0);
}

TEST(DialogFrame, WithoutCancelEscapeAndCloseLeaveTheDialogOpen)
{
    FrameProbeDialog dialog(false);
    // The state is recorded inside the callback because after RunModal returns the dialog is no
    // longer modal in any case.
    bool openAfterEscape = false, openAfterClose = false;
    const int result = RunModal(dialog, [&](wxDialog& d) {
        dialog.field->SetFocus();
        Settle();
        dialog_input::Key(WXK_ESCAPE);
        openAfterEscape = d.IsModal() && d.IsShown();
        d.Close();
        Settle();
        openAfterClose = d.IsModal() && d.IsShown();
        // Escape and the close request have left the dialog open, so Enter on the OK path is what
        // lets RunModal return.
        dialog_input::Key(WXK_RETURN);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(result, wxID_OK);
}

TEST(DialogFrame, PaddingTrimsFirstSoItDoesNotGrow)
{
    wxDialog dialog(nullptr, wxID_ANY, wxS("pad"));
    auto* ok = new wxButton(&dialog, wxID_OK, wxS(" OK "));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, wxS("Cancel"));
    auto* other = new wxButton(&dialog, wxID_APPLY, wxS("Apply"));
    // The stock labels take the interface language's text, with its
    // accelerator; only OK and Cancel are padded.
    sw::PadDialogButtonLabels(&dialog);
    // The single spaces around the given label are trimmed and two are put on each side.
    EXPECT_EQ(ok->GetLabel(), wxS("  &OK  "));
    EXPECT_EQ(cancel->GetLabel(), wxS("  &Cancel  "));
    EXPECT_EQ(other->GetLabel(), wxS("&Apply"));
    // A second pass must give the same label; without the trim each side would grow from two
    // spaces to four.
    sw::PadDialogButtonLabels(&dialog);
    EXPECT_EQ(ok->GetLabel(), wxS("  &OK  "));
    // The minimum size has to follow the longer label, or a sizer could lay the button out too
    // narrow for it.
    EXPECT_EQ(ok->GetMinSize(), ok->GetBestSize());

    // A label the dialog gave its OK button is its own.
    wxDialog named(nullptr, wxID_ANY, wxS("pad"));
    auto* exportButton = new wxButton(&named, wxID_OK, wxS("Export"));
    sw::PadDialogButtonLabels(&named);
    EXPECT_EQ(exportButton->GetLabel(), wxS("  Export  "));

    // A window with the OK identifier that is not a push button stays.
    wxDialog textOnly(nullptr, wxID_ANY, wxS("pad"));
    auto* label = new wxStaticText(&textOnly, wxID_OK, wxS(" OK "));
    sw::PadDialogButtonLabels(&textOnly);
    EXPECT_EQ(label->GetLabel(), wxS(" OK "));
}

TEST(DialogFrame, SeparatorLinesBecomeTheSpaceTheirBordersHeld)
{
    struct Case {
        const char* name;
        int flags;
        int gap;
    };
    // The gap is the border of 10 counted once for each vertical side that has it: top and bottom
    // give 20, top alone 10, and a left border adds no height.
    const Case cases[] = {
        {"top and bottom", wxTOP | wxBOTTOM | wxEXPAND, 20},
        {"top only", wxTOP | wxEXPAND, 10},
        {"no vertical border", wxLEFT | wxEXPAND, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxDialog dialog(nullptr, wxID_ANY, wxS("layout"));
        auto* main = new wxBoxSizer(wxVERTICAL);
        auto* above = new wxStaticText(&dialog, wxID_ANY, wxS("Above"));
        main->Add(above);
        auto* line = new wxStaticLine(&dialog);
        main->Add(line, 0, c.flags, 10);
        auto* ok = new wxButton(&dialog, wxID_OK, wxS("OK"));
        main->Add(ok);
        dialog.SetSizerAndFit(main);

        sw::ApplyDialogButtonLayout(&dialog);
        EXPECT_EQ(dialog.FindWindow(line->GetId()), nullptr);
        // Still three items: the spacer takes the line's place at index 1, so the order of the
        // items around it is kept.
        ASSERT_EQ(main->GetItemCount(), 3u);
        wxSizerItem* spacer = main->GetItem(size_t(1));
        ASSERT_TRUE(spacer->IsSpacer());
        EXPECT_EQ(spacer->GetSize().GetHeight(), c.gap);
        // The positions measured next are only meaningful once the sizer has placed the windows
        // with the spacer in it.
        dialog.Layout();
        EXPECT_EQ(ok->GetPosition().y - (above->GetPosition().y + above->GetSize().GetHeight()), c.gap);
        EXPECT_EQ(ok->GetLabel(), wxS("  &OK  "));
        // The dialog is fitted again after the change, so its size equals its new minimum.
        EXPECT_EQ(dialog.GetSize(), dialog.GetMinSize());
    }
}

TEST(DialogFrame, VerticalAndNestedLinesStay)
{
    wxDialog dialog(nullptr, wxID_ANY, wxS("layout"));
    auto* main = new wxBoxSizer(wxVERTICAL);
    // This line sits directly in the dialog's main sizer with top and bottom borders, so its
    // orientation is what sets it apart from a line that becomes space.
    auto* vertical = new wxStaticLine(&dialog, wxID_ANY, wxDefaultPosition, wxSize(-1, 30), wxLI_VERTICAL);
    main->Add(vertical, 0, wxTOP | wxBOTTOM, 10);
    auto* panel = new wxPanel(&dialog);
    auto* nested = new wxStaticLine(panel);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    // A horizontal line with the same flags as one that is replaced; it stays because it belongs
    // to the panel's sizer, not the dialog's.
    inner->Add(nested, 0, wxTOP | wxBOTTOM | wxEXPAND, 10);
    panel->SetSizer(inner);
    main->Add(panel, 0, wxEXPAND);
    // A line in no sizer stays where it is.
    auto* loose = new wxStaticLine(&dialog, wxID_ANY, wxPoint(0, 100), wxSize(50, 2));
    dialog.SetSizerAndFit(main);

    sw::ApplyDialogButtonLayout(&dialog);
    EXPECT_EQ(vertical->GetContainingSizer(), main);
    EXPECT_EQ(nested->GetContainingSizer(), inner);
    EXPECT_EQ(loose->GetParent(), &dialog);
    EXPECT_TRUE(loose->IsShown());
}

TEST(DialogFrame, ParentlessDialogsStandOverTheCanvasWindow)
{
    EXPECT_EQ(sw::DialogOwnerWindow(), nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("main"));
    sw::SetInterfaceMainWindow(frame);
    EXPECT_EQ(sw::DialogOwnerWindow(), frame);
    frame->Destroy();
    // Destroying a frame is deferred until the event loop gets to it, so the test pumps events
    // until the owner reads as null.
    real_input::PumpUntil([] { return sw::DialogOwnerWindow() == nullptr; });
    EXPECT_EQ(sw::DialogOwnerWindow(), nullptr);
    // The main window is shared by the whole process, so it is cleared here for the tests that run
    // later.
    sw::SetInterfaceMainWindow(nullptr);
}

}  // namespace
