// The batch progress window gives its owner the activation back only when
// the owner had it at both ends; only a window manager hands it out, so this
// runs in the window-manager run of this program.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "editor/dialogs/BatchProgressDialog.h"
#include "explorer_ui_test_support.h"

namespace batch_progress_owner_test {

// Only a window manager hands out the activation.
TEST(BatchProgressOwner, TheOwnerIsActivatedAgainOnlyWhenItWasActiveAtBothEnds)
{
    if (!real_input::Available() || !real_input::UnderWindowManager())
        GTEST_SKIP() << "needs xdotool and a window manager";
    wxFrame owner(nullptr, wxID_ANY, wxS("Owner"));
    wxFrame elsewhere(nullptr, wxID_ANY, wxS("Elsewhere"));
    owner.SetSize(wxRect(100, 100, 400, 300));
    elsewhere.SetSize(wxRect(600, 100, 400, 300));
    owner.Show();
    elsewhere.Show();
    ASSERT_TRUE(real_input::PumpUntil([&] { return owner.IsShownOnScreen() && elsewhere.IsShownOnScreen(); }));
    real_input::Drain();
    ASSERT_TRUE(real_input::Activate(&elsewhere));
    ASSERT_TRUE(real_input::Activate(&owner));
    {
        IconExplorerBatchProgressDialog dialog(wxS("Outline Strokes"), wxS("Applying batch operation..."), 3, &owner);
        EXPECT_TRUE(dialog.OwnerWasActive());
        EXPECT_TRUE(real_input::PumpUntil([&] { return dialog.IsActive(); }));
        dialog.Update(3);
    }
    EXPECT_TRUE(real_input::PumpUntil([&] { return owner.IsActive(); })) << "activated again";

    {
        IconExplorerBatchProgressDialog dialog(wxS("Outline Strokes"), wxS("Applying batch operation..."), 3, &owner);
        EXPECT_TRUE(dialog.OwnerWasActive());
        // The user turns to another window while the batch runs.
        elsewhere.Enable();
        ASSERT_TRUE(real_input::Activate(&elsewhere));
        dialog.Update(3);
    }
    real_input::Drain();
    EXPECT_TRUE(elsewhere.IsActive()) << "the owner does not take the activation back";
    EXPECT_FALSE(owner.IsActive());
}

}  // namespace batch_progress_owner_test
