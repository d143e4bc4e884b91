// Batch Rename: the typed stem and the two boxes make the names the rename
// gives, a remembered stem that is no longer a valid name is not applied,
// and the boxes are remembered also when the dialog is cancelled.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "explorer/ui/BatchRenameDialog.h"
#include "explorer_ui_test_support.h"
#include "ui/support/ModalDriver.h"

namespace batch_rename_dialog_test {

using explorer_ui_test::ClickMiddle;
using explorer_ui_test::ScratchBatchSettings;
using modal_test::RunModal;

// Numbers run from 1 to count, and the width is taken from count, not from k, so all names of one
// run share it: of twelve files the first is "stem-01.svg" while both boxes are ticked. A count of
// 0 gives an empty list.
std::vector<std::string> NamesFor(const sw::IconExplorerBatchRenameOptions& options, std::uint64_t count)
{
    std::vector<std::string> names;
    for (std::uint64_t k = 1; k <= count; ++k)
        names.push_back(sw::BuildBatchRenameName(sw::MakeBatchRenamePattern(options), k, sw::BatchRenameWidth(count)));
    return names;
}

// Looks at direct children and compares the whole label. A sentence moved into a nested panel, or
// wrapped into several lines, would no longer be found here.
bool HasText(wxWindow* window, const wxString& text)
{
    for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == text)
            return true;
    return false;
}

TEST(BatchRenameDialog, TheTypedStemAndBothBoxesNumberTwelveFiles)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    sw::IconExplorerBatchRenameDialog dialog(nullptr, 12, wxS("arrow"));
    EXPECT_EQ(dialog.GetTitle(), wxS("Batch Process: Batch Rename"));
    EXPECT_TRUE(HasText(&dialog, wxS("12 selected icons will be renamed.")));
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), wxS("Rename"));
    const int result = RunModal(dialog, [&](wxDialog&) {
        long from = 0, to = 0;
        dialog.GetStemCtrl()->GetSelection(&from, &to);
        // "arrow" has five letters, so a span of 5 means the whole suggestion is selected. The
        // typing below relies on it: the keys replace the suggestion, which is why the stem
        // becomes "stem" and not "arrowstem".
        EXPECT_EQ(to - from, 5) << "the suggested stem is selected";
        ASSERT_TRUE(real_input::Activate(&dialog));
        real_input::Type("stem");
        modal_test::KeepDialogShot(&dialog, wxS("batch_rename"));
        ClickMiddle(dialog.FindWindow(wxID_OK));
    });
    ASSERT_EQ(result, wxID_OK);
    const sw::IconExplorerBatchRenameOptions options = dialog.GetOptions();
    EXPECT_EQ(options.baseName, wxS("stem"));
    const std::vector<std::string> names = NamesFor(options, 12);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), "stem-01.svg");
    // The list starts at index 0 and the numbers at 1, so index 8 holds the ninth name, the last
    // that needs a padding zero.
    EXPECT_EQ(names[8], "stem-09.svg");
    EXPECT_EQ(names.back(), "stem-12.svg");
    // Read through a store of its own, so this checks what was saved, not what the dialog still
    // holds.
    EXPECT_EQ(sw::BatchPreferenceStore("rename").GetString("base-name", wxString()), wxS("stem"));
}

TEST(BatchRenameDialog, ARefusedStemIsNotAppliedAndClearedBoxesAreRememberedOnCancel)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    ScratchBatchSettings scratch;
    // Stored before the dialog is built, because the remembered stem is judged during
    // construction.
    ASSERT_TRUE(sw::BatchPreferenceStore("rename").SetString("base-name", wxS("old.")));
    {
        sw::IconExplorerBatchRenameDialog dialog(nullptr, 1, wxS("Icon"));
        EXPECT_EQ(dialog.GetStemCtrl()->GetValue(), wxS("Icon")) << "a stem ending in a dot is not applied";
        EXPECT_TRUE(HasText(&dialog, wxS("1 selected icon will be renamed.")));
        const int result = RunModal(dialog, [&](wxDialog&) {
            ClickMiddle(dialog.GetHyphenBox());
            ClickMiddle(dialog.GetPadBox());
            ClickMiddle(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_EQ(result, wxID_CANCEL);
        // The options can still be read after Cancel and follow the clicked boxes: without the
        // hyphen the number joins the stem directly.
        EXPECT_EQ(NamesFor(dialog.GetOptions(), 1), (std::vector<std::string>{"Icon1.svg"}));
    }
    sw::BatchPreferenceStore reader("rename");
    // The fallback is the opposite of the expected value here and in the next check, so a missing
    // entry fails instead of passing by default.
    EXPECT_FALSE(reader.GetBool("use-hyphen", true));
    EXPECT_FALSE(reader.GetBool("pad-numbers", true));
    EXPECT_EQ(reader.GetString("base-name", wxString()), wxS("old.")) << "nothing typed, nothing stored";

    // The next dialog opens with the remembered boxes; the stem keeps its
    // spaces as typed.
    sw::IconExplorerBatchRenameDialog again(nullptr, 3, wxS("Icon"));
    EXPECT_FALSE(again.GetHyphenBox()->GetValue());
    EXPECT_FALSE(again.GetPadBox()->GetValue());
    // Return takes the place of a click on the Rename button and must end the dialog with the same
    // result. The two leading spaces are part of the expected stem, so trimming the input would
    // fail here.
    const int result = RunModal(again, [&](wxDialog&) {
        ASSERT_TRUE(real_input::Activate(&again));
        real_input::Type("  my icon");
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(again.GetOptions().baseName, wxS("  my icon"));
}

}  // namespace batch_rename_dialog_test
