/*
 * Puts the keyboard focus on one wxWidgets window after another in a shown GTK frame and checks
 * which windows HoldsKeyboardFocus then reports. The fixture builds new windows for each test;
 * Settles moves the focus and pumps events until the query agrees, so the checks on the other
 * windows come only after the move has taken effect.
 */
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "platform/ui/KeyboardFocus.h"
#include "ui/support/RealInput.h"

namespace {

// Two owner-drawn windows and a panel holding a field, in a frame that has
// the keyboard.
class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "focus");
        m_first = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(60, 40));
        m_second = new wxWindow(m_frame, wxID_ANY, wxPoint(70, 0), wxSize(60, 40));
        m_holder = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 50), wxSize(200, 40));
        m_field = new wxTextCtrl(m_holder, wxID_ANY, "text", wxPoint(5, 5), wxSize(150, -1));
        m_frame->Show();
        m_frame->Raise();
        // A wait that runs out does not fail here: the test asks the same question again and skips
        // itself if the frame never got the keyboard.
        real_input::PumpUntil([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(m_frame->GetHandle())); },
                              5000);
    }
    void TearDown() override
    {
        // wxWidgets deletes a destroyed frame later, from its event loop, and the child windows go
        // with it.
        m_frame->Destroy();
        real_input::Drain();
    }

    // False means the focus never reached the window before the wait ran out.
    bool Settles(wxWindow* focus)
    {
        focus->SetFocus();
        return real_input::PumpUntil([&] { return swplatform::HoldsKeyboardFocus(*focus); }, 5000);
    }

    wxFrame* m_frame = nullptr;
    wxWindow* m_first = nullptr;
    wxWindow* m_second = nullptr;
    wxPanel* m_holder = nullptr;
    wxTextCtrl* m_field = nullptr;
};

TEST_F(KeyboardFocusTest, OnlyTheWindowWithTheKeyboardAndThoseHoldingItHoldIt)
{
    if (!gtk_window_has_toplevel_focus(GTK_WINDOW(m_frame->GetHandle())))
        GTEST_SKIP() << "the display gives no window the keyboard";
    ASSERT_TRUE(Settles(m_first));
    EXPECT_FALSE(swplatform::HoldsKeyboardFocus(*m_second));
    EXPECT_FALSE(swplatform::HoldsKeyboardFocus(*m_holder));
    ASSERT_TRUE(Settles(m_second));
    EXPECT_FALSE(swplatform::HoldsKeyboardFocus(*m_first));
    // A field inside a window: both hold it, its sibling windows not.
    ASSERT_TRUE(Settles(m_field));
    EXPECT_TRUE(swplatform::HoldsKeyboardFocus(*m_holder));
    EXPECT_FALSE(swplatform::HoldsKeyboardFocus(*m_second));
    // A window not yet made has nothing to hold.
    wxWindow unmade;
    EXPECT_FALSE(swplatform::HoldsKeyboardFocus(unmade));
}

}  // namespace
