// The busy and progress windows: Cancel only asks, a close request is
// ignored, the bar stays within its range for any transfer size, and the
// dark appearance recolours the shared busy strip once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include <wx/button.h>
#include <wx/stattext.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/ProgressDialogs.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedIndicators.h"
#include "ui/support/RealInput.h"

namespace {

// Deletes through Destroy(), not delete: wxWidgets holds back the deletion of a top-level window
// until its pending events are handled. The unique_ptr does not call this with null, so there is
// no null check.
struct Destroyer {
    void operator()(wxWindow* window) const { window->Destroy(); }
};
template <class T> using Owned = std::unique_ptr<T, Destroyer>;

TEST(ProgressDialogs, TransferPercentStaysWithinTheBar)
{
    struct Case {
        std::uint64_t received, expected;
        int percent;
    };
    // The percentage rounds down, so 999 of 1000 gives 99 and 100 appears only once everything has
    // arrived. An unknown size of 0 gives 0 without dividing, and more bytes than expected stay at
    // 100. The last row guards against overflow: half of UINT64_MAX times 100 does not fit in 64
    // bits, yet the answer must be 49, just under a half.
    const Case cases[] = {
        {0, 0, 0},          {5000, 0, 0},       {0, 100, 0},  {50, 100, 50},         {999, 1000, 99},
        {1000, 1000, 100},  {5000, 1000, 100},  {1, 3, 33},   {UINT64_MAX, 1, 100},  {UINT64_MAX / 2, UINT64_MAX, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.received << " of " << c.expected);
        EXPECT_EQ(DownloadProgressPercent(c.received, c.expected), c.percent);
    }
}

TEST(ProgressDialogs, CancelAsksAndTheWindowStays)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    Owned<qvProgressDialog> dialog(new qvProgressDialog(wxS("Downloading"), wxS("Downloading the update..."), 40, nullptr));
    EXPECT_EQ(dialog->GetProgressBar()->GetRange(), 100);
    EXPECT_EQ(dialog->GetProgressBar()->GetValue(), 0);
    EXPECT_FALSE(dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_FALSE(dialog->IsCancelRequested());
    dialog->Show();
    // The keys sent below go to whichever window has the focus, so the test stops here if the
    // dialog cannot get it.
    ASSERT_TRUE(real_input::Activate(dialog.get()));

    const wxSize size = dialog->GetCancelButton()->GetSize();
    real_input::Click(dialog->GetCancelButton(), wxPoint(size.x / 2, size.y / 2));
    EXPECT_TRUE(dialog->IsCancelRequested());
    EXPECT_TRUE(dialog->IsShown());

    // The opener's No: the flag goes back, and the next Cancel asks again.
    dialog->ClearCancelRequest();
    // Escape has to behave as the button does: it raises the flag and leaves the window open.
    real_input::Key("Escape");
    EXPECT_TRUE(dialog->IsCancelRequested());
    EXPECT_TRUE(dialog->IsShown());

    dialog->ClearCancelRequest();
    // Alt+F4 becomes a close request only when a window manager translates it. Without one,
    // Close() sends the same request directly.
    if (real_input::UnderWindowManager())
        real_input::Key("alt+F4");
    else
        dialog->Close();
    // An ignored request leaves no event to wait for, so the test pumps for a fixed time before it
    // checks that nothing changed.
    real_input::Pump(100);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsCancelRequested());

    dialog->GetProgressBar()->SetValue(DownloadProgressPercent(300, 1000));
    modal_test::KeepDialogShot(dialog.get(), wxS("progress_download_light"));
}

TEST(ProgressDialogs, BusyWindowsNameWhatTheyWaitFor)
{
    Owned<CheckForUpdateProgressDialog> update(new CheckForUpdateProgressDialog(nullptr));
    EXPECT_EQ(update->GetTitle(), "Checking for Updates...");
    EXPECT_EQ(update->GetMessageLabel()->GetLabel(), "Checking for Updates, Please Wait...");
    Owned<DownloadProgressDialog> link(new DownloadProgressDialog(nullptr, wxS("Icon Library")));
    EXPECT_EQ(link->GetTitle(), "Download in Progress...");
    EXPECT_EQ(link->GetMessageLabel()->GetLabel(), "Downloading document from Icon Library, Please Wait...");
    // Their close passes on to the toolkit, which hides a modeless dialog.
    link->Show();
    modal_test::AwaitReady(*link);
    link->Close();
    // The hide happens while events are handled, so the test waits for it instead of checking
    // straight after Close().
    real_input::PumpUntil([&] { return !link->IsShown(); });
    real_input::Drain();
    EXPECT_FALSE(link->IsShown());
    dialogs_test::KeepShotOf(*update, wxS("progress_update_check_light"));
}

TEST(ProgressDialogs, DarkAppearanceGreysTheBusyStripOnce)
{
    // The strip is a global shared by the busy windows. This copy serves for the comparison and
    // for putting the strip back at the end.
    const wxString original = sw::SvgBusyAnimation;
    // Without black in the strip at the start, the checks for its absence later would prove
    // nothing.
    ASSERT_TRUE(original.Contains(wxS("#000")));
    modal_test::UseAppearance(sw::kAppearanceDark);
    wxString afterFirst;
    {
        Owned<qvProgressDialog> first(new qvProgressDialog(wxS("Downloading"), wxS("Downloading..."), 100, nullptr));
        afterFirst = sw::SvgBusyAnimation;
        Owned<DownloadProgressDialog> second(new DownloadProgressDialog(nullptr, wxS("Icon Library")));
        dialogs_test::KeepShotOf(*first, wxS("progress_download_dark"));
        dialogs_test::KeepShotOf(*second, wxS("progress_link_download_dark"));
    }
    EXPECT_NE(afterFirst, original);
    EXPECT_FALSE(afterFirst.Contains(wxS("#000000")));
    EXPECT_TRUE(afterFirst.Contains(wxS("#E0E0E0")));
    EXPECT_EQ(sw::SvgBusyAnimation, afterFirst) << "a second window recoloured the strip again";
    // The checks above are EXPECT, which carry on after a failure, so the appearance and the strip
    // are restored for later tests even then.
    modal_test::UseAppearance(sw::kAppearanceLight);
    sw::SvgBusyAnimation = original;
}

}  // namespace
