// "Set Zoom Level": it opens with the current zoom selected, Enter accepts
// what was typed and Escape cancels.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/ZoomLevelDialog.h"
#include "ui/ThemedEntries.h"

namespace {

using modal_test::PressKey;
using modal_test::RunModal;
using modal_test::Settle;

TEST(ZoomLevelDialog, EnterAcceptsTheTypedTextAndEscapeCancels)
{
    {
        sw::ZoomLevelDialog dialog(nullptr, wxS("250%"));
        EXPECT_EQ(dialog.GetTitle(), wxS("Set Zoom Level"));
        EXPECT_EQ(dialog.GetText(), wxS("250%"));
        const int result = RunModal(dialog, [&](wxDialog&) {
            long from = 0, to = 0;
            dialog.TextField()->GetTextCtrl()->GetSelection(&from, &to);
            EXPECT_EQ(to - from, 4) << "the whole start text is selected";
            modal_test::KeepDialogShot(&dialog, wxS("zoom_level_dialog"));
            modal_test::TypeText("abc");
            PressKey(WXK_RETURN);
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetText(), wxS("abc"));
    }
    {
        sw::ZoomLevelDialog dialog(nullptr, wxS("100%"));
        const int result = RunModal(dialog, [&](wxDialog&) {
            modal_test::TypeText("123");
            PressKey(WXK_ESCAPE);
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    Settle();
}

}  // namespace
