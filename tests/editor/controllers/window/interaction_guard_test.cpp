// The window helpers on real windows. The interaction guard: each blocking
// state alone, the mouse capture with its two exceptions (the window's own
// open menu, the handler that holds the capture inside the window or its
// floating pane). Bringing a window forward from outside the event loop.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <functional>
#include <memory>

#include <wx/aui/framemanager.h>
#include <wx/aui/floatpane.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/panels/PreviewDragOut.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

::testing::Environment* const g_guardGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("guard-test", false));

void Settle(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(5);
    }
}

// Holds the capture for the life of the object.
class Captured {
public:
    explicit Captured(wxWindow* window) : m_window(window) { m_window->CaptureMouse(); }
    ~Captured()
    {
        if (m_window->HasCapture())
            m_window->ReleaseMouse();
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

private:
    wxWindow* m_window;
};

class InteractionGuardTest : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxPanel* canvas = nullptr;
    bool closing = false;
    bool busy = false;
    bool pen = false;
    std::unique_ptr<sw::InteractionGuard> guard;

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("guard"), wxDefaultPosition, wxSize(400, 300));
        canvas = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200));
        frame->Show();
        Settle();
        guard = std::make_unique<sw::InteractionGuard>(sw::InteractionGuard::Host{
            frame, [this] { return closing; }, [this] { return busy; }, [this] { return pen; }});
    }
    void TearDown() override
    {
        guard.reset();
        frame->Destroy();
        Settle();
    }
};

TEST_F(InteractionGuardTest, EveryStateBlocksWithAndWithoutTheCaptureTest)
{
    // `awaitsChoice`: the automation bridge's lifecycle question holds too.
    // A folder waiting for its scan and an Explorer file mutation are no
    // waits for the user: the bridge's Explorer tools answer through them.
    struct Case {
        const char* name;
        std::function<void(bool)> set;
        bool awaitsChoice;
    };
    const Case cases[] = {
        {"closing", [this](bool on) { closing = on; }, true},
        {"document busy", [this](bool on) { busy = on; }, true},
        {"pen path", [this](bool on) { pen = on; }, true},
        {"explorer activation", [this](bool on) { guard->SetExplorerActivation(on); }, true},
        {"explorer mutation", [this](bool on) { guard->SetExplorerMutation(on); }, false},
        {"explorer folder request", [this](bool on) { guard->SetExplorerFolderRequest(on); }, false},
        {"editor drop", [this](bool on) { guard->SetEditorDropPending(on); }, true},
        {"preview drag", [](bool on) { sw::g_previewDragActive = on; }, true},
        {"window disabled", [this](bool on) { frame->Enable(!on); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(guard->IsBlocked(true, nullptr));
        EXPECT_FALSE(guard->IsAwaitingChoice());
        c.set(true);
        EXPECT_TRUE(guard->IsBlocked(true, nullptr));
        EXPECT_TRUE(guard->IsBlocked(false, nullptr));
        EXPECT_TRUE(guard->IsBlocked(true, canvas));
        EXPECT_EQ(guard->IsAwaitingChoice(), c.awaitsChoice);
        c.set(false);
        EXPECT_FALSE(guard->IsBlocked(false, nullptr));
        EXPECT_FALSE(guard->IsAwaitingChoice());
    }
}

TEST_F(InteractionGuardTest, CaptureBlocksOnlyWhenIncludedAndNotHeldByTheHandler)
{
    Captured held(canvas);
    ASSERT_EQ(wxWindow::GetCapture(), canvas);
    EXPECT_TRUE(guard->IsBlocked(true, nullptr));
    EXPECT_FALSE(guard->IsBlocked(false, nullptr));
    // The canvas deciding its own command during its drag passes.
    EXPECT_FALSE(guard->IsBlocked(true, canvas));
    // Another window of the frame as handler does not.
    EXPECT_TRUE(guard->IsBlocked(true, frame));
    // Nor does the capturing window once it is disabled or hidden.
    canvas->Enable(false);
    EXPECT_TRUE(guard->IsBlocked(true, canvas));
    canvas->Enable(true);
    canvas->Hide();
    EXPECT_TRUE(guard->IsBlocked(true, canvas));
    canvas->Show();
}

TEST_F(InteractionGuardTest, ACaptureOutsideTheWindowNeverPassesAsHandler)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("other"), wxDefaultPosition, wxSize(200, 150));
    auto* panel = new wxPanel(other);
    other->Show();
    Settle();
    {
        Captured held(panel);
        EXPECT_TRUE(guard->IsBlocked(true, panel));
    }
    other->Destroy();
    Settle();
}

TEST_F(InteractionGuardTest, TheWindowsOwnCapturePassesOnlyWhileOneOfItsMenusIsOpen)
{
    Captured held(frame);
    EXPECT_TRUE(guard->IsBlocked(true, nullptr));
    wxMenu menu;
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, &menu);
    open.SetEventObject(frame);
    frame->ProcessWindowEvent(open);
    EXPECT_TRUE(guard->IsMenuOpen());
    EXPECT_FALSE(guard->IsBlocked(true, nullptr));
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, &menu);
    close.SetEventObject(frame);
    frame->ProcessWindowEvent(close);
    EXPECT_FALSE(guard->IsMenuOpen());
    EXPECT_TRUE(guard->IsBlocked(true, nullptr));
    // A second close never counts below zero.
    frame->ProcessWindowEvent(close);
    frame->ProcessWindowEvent(open);
    EXPECT_FALSE(guard->IsBlocked(true, nullptr));
    frame->ProcessWindowEvent(close);
}

TEST_F(InteractionGuardTest, AFloatingPaneOfTheWindowPassesItsOwnCapture)
{
    wxAuiManager manager(frame);
    auto* pane = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(120, 80));
    manager.AddPane(canvas, wxAuiPaneInfo().Name(wxS("canvas")).CenterPane());
    manager.AddPane(pane, wxAuiPaneInfo().Name(wxS("floating")).Float().FloatingPosition(50, 50).FloatingSize(160, 120));
    manager.Update();
    Settle(20);
    ASSERT_NE(dynamic_cast<wxAuiFloatingFrame*>(wxGetTopLevelParent(pane)), nullptr);
    {
        Captured held(pane);
        EXPECT_FALSE(guard->IsBlocked(true, pane));
        EXPECT_TRUE(guard->IsBlocked(true, nullptr));
    }
    manager.UnInit();
}

// Whether GTK shows the window to the desktop as asking for attention.
bool AsksForAttention(wxFrame* frame)
{
    using UrgencyHint = int (*)(void*);
    const auto urgency = reinterpret_cast<UrgencyHint>(::dlsym(RTLD_DEFAULT, "gtk_window_get_urgency_hint"));
    return urgency != nullptr && urgency(frame->GetHandle()) != 0;
}

// The tests' own calls run outside the event loop, as a call before the
// program's loop starts would: the toolkit's attention request handles the
// queued input through the running loop first, and failed without one.
TEST_F(InteractionGuardTest, WindowsAreBroughtForwardAndFlaggedAlsoFromOutsideTheEventLoop)
{
    ASSERT_EQ(wxEventLoopBase::GetActive(), nullptr);
    // Another window holds the keyboard; without a window manager a raised
    // window takes it.
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("other"), wxPoint(600, 0), wxSize(200, 150));
    // Gone also when a check below stops the test, so the next test starts
    // with the fixture's window alone.
    const std::unique_ptr<wxFrame, void (*)(wxFrame*)> closeOther(other, [](wxFrame* f) { f->Destroy(); });
    other->Show();
    other->Raise();
    ASSERT_TRUE(real_input::PumpUntil([&] { return other->IsActive() && frame->IsShownOnScreen(); }));
    ASSERT_FALSE(AsksForAttention(frame));
    // The inactive window asks for attention until it is activated.
    sw::AskForAttention(frame);
    EXPECT_TRUE(AsksForAttention(frame));
    sw::AskForAttention(other);
    EXPECT_FALSE(AsksForAttention(other)) << "the active window";
    frame->Raise();
    ASSERT_TRUE(real_input::PumpUntil([this] { return frame->IsActive(); }));
    EXPECT_FALSE(AsksForAttention(frame));
    // Brought forward while inactive, it comes to the front with the keyboard
    // and needs no flag once it has it.
    other->Raise();
    ASSERT_TRUE(real_input::PumpUntil([&] { return other->IsActive(); }));
    sw::BringFrameToFront(frame);
    EXPECT_TRUE(real_input::PumpUntil([this] { return frame->IsActive() && !AsksForAttention(frame); }));
}

}  // namespace
