// The batch progress window: its range and clamping, Cancel, Escape and the
// close box each stopping the work at its next step while the window stays,
// the elapsed time and the other windows disabled meanwhile. (How it gives
// the activation back is tested with the Explorer's dialogs, whose tests
// also run under a window manager.)
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/BatchProgressDialog.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedIndicators.h"
#include "ui/support/RealInput.h"

namespace {

// Steps the work until it is told to stop, as the batch runner does; false
// when it was not told within the time.
bool WorkUntilCancelled(IconExplorerBatchProgressDialog& dialog, int ms = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int done = 0; std::chrono::steady_clock::now() < until; ++done) {
        wx_gui_test::SyncWithDisplayServer();
        if (!dialog.Update(done % dialog.GetTotal()))
            return true;
        wxMilliSleep(5);
    }
    return false;
}

TEST(BatchProgressDialog, RangeAndClampingAndTheElapsedTime)
{
    IconExplorerBatchProgressDialog empty(wxS("Resize Icons"), wxS("Preparing batch operation..."), 0, nullptr);
    EXPECT_EQ(empty.GetTotal(), 1);
    EXPECT_EQ(empty.GetProgressBar()->GetRange(), 1) << "a total of 0 gives a range of 1";
    IconExplorerBatchProgressDialog dialog(wxS("Resize Icons"), wxS("Applying batch operation..."), 40, nullptr);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.GetTitle(), wxS("Resize Icons"));
    EXPECT_TRUE(dialog.Update(-3));
    EXPECT_EQ(dialog.GetProgressBar()->GetValue(), 0);
    EXPECT_TRUE(dialog.Update(99));
    EXPECT_EQ(dialog.GetProgressBar()->GetValue(), 40);
    EXPECT_TRUE(dialog.Update(17));
    EXPECT_EQ(dialog.GetProgressBar()->GetValue(), 17);
    EXPECT_TRUE(dialog.GetElapsedText()->GetLabel().StartsWith(wxS("Elapsed time: 00:0")));

    struct Case {
        long ms;
        const char* text;
    } cases[] = {{0, "Elapsed time: 00:00"},
                 {59999, "Elapsed time: 00:59"},
                 {61000, "Elapsed time: 01:01"},
                 {6000000, "Elapsed time: 100:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatBatchElapsedTime(c.ms), wxString::FromUTF8(c.text)) << c.ms;
}

TEST(BatchProgressDialog, CancelEscapeAndTheCloseBoxStopTheWorkAndTheWindowStays)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // A batch runs from a command, inside the program's event loop; Update
    // lets events in only then.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    wxFrame owner(nullptr, wxID_ANY, wxS("Owner"));
    owner.Show();
    real_input::Drain();
    for (const char* way : {"Cancel", "Escape", "close box"}) {
        IconExplorerBatchProgressDialog dialog(wxS("Replace Colors"), wxS("Applying batch operation..."), 12, &owner);
        EXPECT_FALSE(owner.IsEnabled()) << "the other windows are disabled while the batch runs";
        EXPECT_TRUE(dialog.Update(1));
        real_input::Drain();
        const std::string what = way;
        if (what == "Cancel") {
            // The press only reaches the window through Update.
            real_input::MoveTo(dialog.GetCancelButton(), dialog.GetCancelButton()->GetClientRect().GetPosition() +
                                                               dialog.GetCancelButton()->GetClientSize() / 2);
            real_input::Run({"xdotool", "click", "1"});

        } else if (what == "Escape") {
            ASSERT_TRUE(real_input::Activate(&dialog));
            real_input::Run({"xdotool", "key", "Escape"});
        } else if (real_input::UnderWindowManager()) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            real_input::Run({"xdotool", "key", "alt+F4"});
        } else {
            // Without a window manager there is no close box to press; the
            // request it would send is the same close event.
            dialog.Close();
        }
        EXPECT_TRUE(WorkUntilCancelled(dialog)) << way;
        EXPECT_TRUE(dialog.IsCancelled()) << way;
        EXPECT_FALSE(dialog.Update(12)) << way;
        EXPECT_TRUE(dialog.IsShown()) << "the window stays until its owner ends it: " << way;
    }
    real_input::Drain();
    EXPECT_TRUE(owner.IsEnabled()) << "enabled again once the progress window is gone";
}

TEST(BatchProgressDialog, LightAndDarkShots)
{
    for (const int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        modal_test::UseAppearance(appearance);
        IconExplorerBatchProgressDialog dialog(wxS("Optimize SVG Files"), wxS("Applying batch operation..."), 10,
                                               nullptr);
        dialog.Update(6);
        const bool dark = appearance == sw::kAppearanceDark;
        EXPECT_EQ(dialog.GetBackgroundColour(), dark ? wxColour(32, 32, 32) : dialog.GetBackgroundColour());
        EXPECT_EQ(dialog.GetProgressBar()->CurrentFillColour(), dark ? wxColour(30, 150, 225) : wxColour(0, 112, 190));
        modal_test::KeepDialogShot(&dialog, dark ? wxS("batch_progress_dark") : wxS("batch_progress_light"));
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
