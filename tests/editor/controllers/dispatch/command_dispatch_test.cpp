// The command filter on a real window: scripted commands raise the guarded
// depth while they run, and the table's handlers outlive the controller
// safely (the window's teardown still sends events after it is gone).
// The wx application comes from the program's GUI environment.
#include <gtest/gtest.h>

#include <memory>

#include <wx/frame.h>

#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

// The program's toolkit: windows, bitmaps and the clipboard need a running
// application under the virtual display.
::testing::Environment* const g_dispatchGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("command-dispatch-test", false));

// A window whose command events pass the filter, as the main window's do.
class FilteredFrame : public wxFrame {
public:
    FilteredFrame() : wxFrame(nullptr, wxID_ANY, wxS("dispatch")) {}
    sw::CommandDispatchController* dispatch = nullptr;
    bool ProcessEvent(wxEvent& event) override
    {
        if (!event.IsCommandEvent() || !dispatch)
            return wxFrame::ProcessEvent(event);
        return dispatch->Filter(event);
    }
    bool Unfiltered(wxEvent& event) { return wxFrame::ProcessEvent(event); }
};

struct Fixture {
    FilteredFrame* frame = new FilteredFrame;
    int resized = 0;
    std::unique_ptr<sw::CommandDispatchController> dispatch;

    Fixture()
    {
        sw::CommandDispatchController::Host host;
        host.window = frame;
        host.process = [this](wxEvent& event) { return frame->Unfiltered(event); };
        host.resized = [this] { ++resized; };
        dispatch = std::make_unique<sw::CommandDispatchController>(std::move(host));
        frame->dispatch = dispatch.get();
    }
    ~Fixture()
    {
        frame->dispatch = nullptr;
        frame->Destroy();
    }
};

TEST(CommandDispatchTest, ScriptedCommandsRunGuardedAndOnlyWhileTheyRun)
{
    Fixture fixture;
    // An id of its own, outside the command table's range.
    const int id = wxWindow::NewControlId(2);
    bool guardedInside = false;
    fixture.frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { guardedInside = fixture.dispatch->IsGuardedDispatchRunning(); }, id);

    wxCommandEvent scripted(wxEVT_MENU, id);
    EXPECT_TRUE(fixture.dispatch->ProcessSafely(scripted));
    EXPECT_TRUE(guardedInside);
    EXPECT_FALSE(fixture.dispatch->IsGuardedDispatchRunning());

    // The same command from the window itself is not guarded.
    wxCommandEvent own(wxEVT_MENU, id);
    EXPECT_TRUE(fixture.frame->ProcessWindowEvent(own));
    EXPECT_FALSE(guardedInside);

    // Nothing handles an unbound id, and the depth still comes back down.
    wxCommandEvent unbound(wxEVT_MENU, id + 1);
    EXPECT_FALSE(fixture.dispatch->ProcessSafely(unbound));
    EXPECT_FALSE(fixture.dispatch->IsGuardedDispatchRunning());
    EXPECT_TRUE(fixture.dispatch->HasMenuHandler(id));
    EXPECT_FALSE(fixture.dispatch->HasMenuHandler(id + 1));
}

TEST(CommandDispatchTest, TableHandlersLetEventsPassOnceTheControllerIsGone)
{
    Fixture fixture;
    fixture.dispatch->Bind();
    wxSizeEvent size(wxSize(300, 200), fixture.frame->GetId());
    size.SetEventObject(fixture.frame);
    fixture.frame->ProcessWindowEvent(size);
    EXPECT_EQ(fixture.resized, 1);

    fixture.frame->dispatch = nullptr;
    fixture.dispatch.reset();
    wxSizeEvent late(wxSize(310, 200), fixture.frame->GetId());
    late.SetEventObject(fixture.frame);
    fixture.frame->ProcessWindowEvent(late);
    EXPECT_EQ(fixture.resized, 1);
}

}  // namespace
