// "Set Zoom Level": it opens with the current zoom selected, Enter accepts
// what was typed and Escape cancels.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "dialogs_wx_app.h"
#include "ui/support/RealInput.h"
#include "editor/dialogs/ZoomLevelDialog.h"
#include "ui/ThemedEntries.h"

namespace {

using modal_test::RunModal;

// Real keys through the display server: the toolkit's simulated ones stop
// reaching dialogs once earlier tests of this program have run theirs.
TEST(ZoomLevelDialog, EnterAcceptsTheTypedTextAndEscapeCancels)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    {
        sw::ZoomLevelDialog dialog(nullptr, wxS("250%"));
        EXPECT_EQ(dialog.GetTitle(), wxS("Set Zoom Level"));
        EXPECT_EQ(dialog.GetText(), wxS("250%"));
        const int result = RunModal(dialog, [&](wxDialog&) {
            long from = 0, to = 0;
            dialog.TextField()->GetTextCtrl()->GetSelection(&from, &to);
            EXPECT_EQ(to - from, 4) << "the whole start text is selected";
            modal_test::KeepDialogShot(&dialog, wxS("zoom_level_dialog"));
            ASSERT_TRUE(real_input::Activate(&dialog));
            real_input::Type("abc");
            real_input::Key("Return");
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetText(), wxS("abc"));
    }
    {
        sw::ZoomLevelDialog dialog(nullptr, wxS("100%"));
        const int result = RunModal(dialog, [&](wxDialog&) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            real_input::Type("123");
            real_input::Key("Escape");
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    real_input::Drain();
}

}  // namespace
