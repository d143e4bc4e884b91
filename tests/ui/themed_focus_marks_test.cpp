// The themed drop-down's highlight and ring and the themed list box's focus
// rectangle are drawn only while their window holds the keys: not while a
// dialog opened from a pop-up menu has them (the toolkit's FindFocus() still
// names the control that showed the menu then), nor while another window
// does.
#include "bitmaps_wx_app.h"

#include "ui/FocusRing.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace {

bool SameImage(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    return std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// A window with a button, a drop-down and a list box, placed apart from
// where the dialog and the other window go, and away from the pointer.
class ThemedFocusMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "marks", wxPoint(10, 10), wxSize(260, 220));
        m_button = new wxButton(m_frame, wxID_ANY, "Away", wxPoint(10, 10), wxSize(100, 30));
        wxArrayString items;
        items.Add("Pixels (px)");
        items.Add("Percent (%)");
        m_choice = new qvThemedChoice(m_frame, wxID_ANY, wxPoint(10, 50), wxSize(160, 28), items);
        m_choice->SetSelection(1);
        m_list = new qvThemedListBox(m_frame, wxID_ANY, wxSize(160, 90));
        m_list->SetPosition(wxPoint(10, 90));
        for (const char* item : {"English", "Deutsch", "Suomi"})
            m_list->Append(item);
        m_list->SetSelection(1);
        m_frame->Show();
        ASSERT_TRUE(real_input::Activate(m_frame)) << "the window takes the keyboard";
        ASSERT_TRUE(Settles(*m_button));
        m_idleChoice = Shown(*m_choice);
        m_idleList = Shown(*m_list);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        real_input::Drain();
    }

    static bool Settles(wxWindow& window)
    {
        window.SetFocus();
        return real_input::PumpUntil([&] { return sw::HoldsKeyboardFocus(window); }, 5000);
    }

    // The control's picture equals the one it had while the button held
    // the keys.
    bool LooksIdle(wxWindow& control) const
    {
        return SameImage(Shown(control), &control == m_choice ? m_idleChoice : m_idleList);
    }

    // What the display shows of the control, once the toolkit has painted
    // what is pending.
    static wxImage Shown(wxWindow& control)
    {
        wx_gui_test::FlushWindowPaints(wxGetTopLevelParent(&control));
        wxImage image;
        if (!wx_gui_test::ReadScreenArea(control.GetScreenRect(), image))
            return wxImage();
        return image;
    }

    wxFrame* m_frame = nullptr;
    wxButton* m_button = nullptr;
    qvThemedChoice* m_choice = nullptr;
    qvThemedListBox* m_list = nullptr;
    wxImage m_idleChoice;
    wxImage m_idleList;
};

TEST_F(ThemedFocusMarks, NoMarkWhileADialogFromAPopUpMenuHoldsTheKeys)
{
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_choice, m_list}) {
        const std::string what = control == m_choice ? "the drop-down" : "the list box";
        SCOPED_TRACE(what);
        ASSERT_TRUE(Settles(*control));
        // Its mark shows while it holds the keys: the comparison sees it.
        EXPECT_TRUE(real_input::PumpUntil([&] { return !LooksIdle(*control); }, 5000)) << what << " shows no mark";

        bool ran = false;
        wxMenu menu;
        menu.Append(wxID_OPEN, "Open...");
        // The menu's item chosen by keys once it shows; the item opens a
        // dialog inside the menu's call, as a tool bar's menus do.
        menu.Bind(wxEVT_MENU_OPEN, [](wxMenuEvent& event) {
            event.Skip();
            wxTheApp->CallAfter([] {
                real_input::Key("Down");
                real_input::Key("Return");
            });
        });
        menu.Bind(
            wxEVT_MENU,
            [&](wxCommandEvent&) {
                wxDialog dialog(m_frame, wxID_ANY, "Open", wxPoint(320, 10), wxSize(240, 120));
                new wxTextCtrl(&dialog, wxID_ANY, "name", wxPoint(10, 10), wxSize(200, -1));
                modal_test::RunModal(dialog, [&](wxDialog& shown) {
                    ran = true;
                    // Beside the window, whatever place the toolkit gave it.
                    shown.Move(m_frame->GetScreenRect().GetRight() + 40, 10);
                    ASSERT_TRUE(real_input::PumpUntil(
                        [&] { return !shown.GetScreenRect().Intersects(m_frame->GetScreenRect()); }, 5000));
                    ASSERT_TRUE(real_input::PumpUntil([&] { return real_input::HoldsTheKeyboard(&shown); }, 5000));
                    // The condition the mark must not follow.
                    EXPECT_EQ(wxWindow::FindFocus(), control);
                    EXPECT_FALSE(sw::HoldsKeyboardFocus(*control));
                    EXPECT_TRUE(real_input::PumpUntil([&] { return LooksIdle(*control); }, 5000))
                        << what << " keeps its mark beside the dialog";
                    shown.EndModal(wxID_CANCEL);
                });
            },
            wxID_OPEN);
        control->PopupMenu(&menu, wxPoint(0, 0));
        EXPECT_TRUE(ran) << "the menu's item opened the dialog";
    }
}

TEST_F(ThemedFocusMarks, NoMarkWhileAnotherWindowHoldsTheKeys)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(320, 10), wxSize(200, 100));
    auto* field = new wxTextCtrl(other, wxID_ANY, "text", wxPoint(10, 10), wxSize(150, -1));
    other->Show();
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_choice, m_list}) {
        const std::string what = control == m_choice ? "the drop-down" : "the list box";
        SCOPED_TRACE(what);
        ASSERT_TRUE(real_input::Activate(m_frame));
        ASSERT_TRUE(Settles(*control));
        EXPECT_TRUE(real_input::PumpUntil([&] { return !LooksIdle(*control); }, 5000)) << what << " shows no mark";
        ASSERT_TRUE(real_input::Activate(other));
        ASSERT_TRUE(Settles(*field));
        EXPECT_TRUE(real_input::PumpUntil([&] { return LooksIdle(*control); }, 5000))
            << what << " keeps its mark while another window holds the keys";
    }
    other->Destroy();
}

}  // namespace
