// The Explorer's small dialogs: folder names checked before OK (the dialog
// stays open with the message), the New Folder callback's own failure,
// Escape cancelling each dialog even from its text field, and the text
// entry's first-show selection.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "explorer/ui/SmallExplorerDialogs.h"
#include "explorer_ui_test_support.h"
#include "ui/support/ModalDriver.h"
#include "ui/qvMessageBox.h"
#include "ui/ThemedItemControls.h"

namespace small_dialogs_test {

using explorer_ui_test::ClickMiddle;
using modal_test::RunModal;

// Ends every message box with OK once shown, keeping what it said.
class BoxAnswerer {
public:
    // Filled in step with titles, so entry i of both lists belongs to the i-th box. Tests wait on
    // the size of this list to learn that a box has come and been answered.
    std::vector<wxString> messages;
    std::vector<wxString> titles;
    BoxAnswerer()
    {
        // The handler runs from the event loop that the open box itself keeps going, which is how
        // a box gets answered while the code that opened it is still blocked.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            // The IsModal check also passes over a box that was already ended but not yet
            // destroyed, so a later tick does not record it twice.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window); box && box->IsModal()) {
                    messages.push_back(box->GetMessageText());
                    titles.push_back(box->GetTitle());
                    // Text and title are read before this call, because the code that opened the
                    // box may destroy it once its modal loop has ended.
                    box->EndModal(wxID_OK);
                }
        });
        // A repeating timer, so a test that raises several boxes one after another gets each of
        // them answered.
        m_timer.Start(50);
    }

private:
    // The handler captures this, so the object has to stay where it was built. Destroying the
    // timer stops it, which ends the answering with the scope.
    wxTimer m_timer;
};

// Sends real keystrokes to whatever holds the focus, so it relies on the dialog's text field being
// focused. A failed ASSERT here leaves this helper only, and the calling test goes on.
void ReplaceText(wxDialog& dialog, const std::string& text)
{
    ASSERT_TRUE(real_input::Activate(&dialog));
    real_input::Key("ctrl+a");
    // Typing an empty text would send no key and leave the selected old text in place, so clearing
    // needs a key of its own.
    if (text.empty())
        real_input::Key("BackSpace");
    else
        real_input::Type(text);
}

TEST(NewFolderDialog, BadNamesAndFailedCreationKeepTheDialogOpen)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // The callback holds these three by reference. Changing succeed or reason while the dialog is
    // open therefore decides how the next attempt ends.
    std::vector<wxString> asked;
    bool succeed = false;
    wxString reason;
    sw::NewExplorerFolderDialog dialog(nullptr, [&](const wxString& name, wxString& message) {
        asked.push_back(name);
        message = reason;
        return succeed;
    });
    EXPECT_EQ(dialog.GetTitle(), wxS("New Folder"));
    EXPECT_EQ(dialog.GetFolderName(), wxS("New Folder"));
    BoxAnswerer boxes;
    const int result = RunModal(dialog, [&](wxDialog&) {
        long from = 0, to = 0;
        dialog.GetTextCtrl()->GetSelection(&from, &to);
        EXPECT_EQ(to - from, 10) << "the whole start name is selected";
        ReplaceText(dialog, "");
        real_input::Key("Return");
        // The box appears and is answered through events, so the test pumps them until the count
        // rises instead of checking straight away.
        ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 1; }));
        EXPECT_TRUE(dialog.IsModal()) << "an empty name keeps the dialog open";
        ReplaceText(dialog, "Icons");
        // Here succeed is false and reason still empty, so the second box has to show the dialog's
        // own general text.
        ClickMiddle(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 2; }));
        // The name is not typed again: the same "Icons" is sent once more, and this time the
        // callback's reason is shown as it stands.
        reason = wxS("Disk full.");
        real_input::Key("Return");
        ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 3; }));
        long start = 0, end = 0;
        dialog.GetTextCtrl()->GetSelection(&start, &end);
        EXPECT_EQ(end - start, 5) << "the name is selected again for correction";
        // From here the callback reports success, so the next Return ends the dialog with wxID_OK
        // and raises no fourth box.
        succeed = true;
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(boxes.messages.size(), 3u);
    EXPECT_EQ(boxes.messages[0], wxS("Enter a folder name."));
    EXPECT_EQ(boxes.messages[1], wxS("The folder could not be created."));
    EXPECT_EQ(boxes.messages[2], wxS("Disk full."));
    EXPECT_EQ(boxes.titles[0], wxS("New Folder"));
    // One call for each of the three attempts with "Icons". The empty name is missing because it
    // was refused before the callback was asked.
    EXPECT_EQ(asked, (std::vector<wxString>{wxS("Icons"), wxS("Icons"), wxS("Icons")}));
}

TEST(GroupInFolderDialog, NamesAreCheckedAndTheBoxIsKept)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    sw::IconExplorerGroupIconsDialog dialog(nullptr, wxS("Group"), true);
    EXPECT_TRUE(dialog.GetMoveIcons());
    BoxAnswerer boxes;
    const int result = RunModal(dialog, [&](wxDialog&) {
        modal_test::KeepDialogShot(&dialog, wxS("group_in_folder"));
        // The trailing space must survive up to the check: were the text trimmed to "x" first, the
        // name would pass and no box would come.
        ReplaceText(dialog, "x ");
        real_input::Key("Return");
        ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 1; }));
        ReplaceText(dialog, "");
        // The first refusal came through Return and this one comes through the button, so both
        // ways of accepting are shown to run the name check.
        ClickMiddle(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(real_input::PumpUntil([&] { return boxes.messages.size() == 2; }));
        ReplaceText(dialog, "Arrows");
        // The box starts ticked, so a single click clears it, and GetMoveIcons must be false at
        // the end.
        ClickMiddle(dialog.GetMoveCheckBox());
        ClickMiddle(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(boxes.messages.size(), 2u);
    EXPECT_EQ(boxes.messages[0], wxS("A folder name cannot end with a dot or space."));
    EXPECT_EQ(boxes.messages[1], wxS("Enter a folder name."));
    EXPECT_EQ(boxes.titles[0], wxS("Group in Folder"));
    EXPECT_EQ(dialog.GetFolderName(), wxS("Arrows"));
    EXPECT_FALSE(dialog.GetMoveIcons());
}

TEST(SmallExplorerDialogs, EscapeCancelsEachFromItsTextField)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    wxArrayString palettes;
    palettes.Add(wxS("Brand"));
    palettes.Add(wxS("Muted"));
    // The order matters: the loop below picks the dialog to photograph by its index, 3 being the
    // single choice.
    std::vector<std::unique_ptr<wxDialog>> dialogs;
    // This callback accepts any name, so an Escape wrongly taken as OK would end with wxID_OK and
    // fail the result check.
    dialogs.push_back(std::make_unique<sw::NewExplorerFolderDialog>(
        nullptr, [](const wxString&, wxString&) { return true; }));
    dialogs.push_back(std::make_unique<sw::IconExplorerGroupIconsDialog>(nullptr, wxS("Group"), false));
    dialogs.push_back(std::make_unique<sw::ExplorerTextEntryDialog>(nullptr, wxS("New name:"), wxS("Rename"),
                                                                    wxS("arrow.svg"), 5));
    auto choice = std::make_unique<sw::ExplorerSingleChoiceDialog>(
        nullptr, wxS("Choose the palette to apply using the current nearest-color mapping."), wxS("Apply Palette"),
        palettes);
    // The caller passes "Apply Palette", and the dialog puts "Batch Process: " in front of it.
    EXPECT_EQ(choice->GetTitle(), wxS("Batch Process: Apply Palette"));
    EXPECT_EQ(choice->GetSelection(), wxNOT_FOUND) << "nothing is chosen until the caller says";
    choice->SetSelection(1);
    EXPECT_EQ(choice->GetSelection(), 1);
    dialogs.push_back(std::move(choice));
    for (std::size_t i = 0; i < dialogs.size(); ++i) {
        wxDialog& dialog = *dialogs[i];
        const int result = RunModal(dialog, [&](wxDialog&) {
            if (i == 3)
                modal_test::KeepDialogShot(&dialog, wxS("single_choice"));
            ASSERT_TRUE(real_input::Activate(&dialog));
            real_input::Type("ab");
            real_input::Key("Escape");
        });
        EXPECT_EQ(result, wxID_CANCEL) << dialog.GetTitle();
    }
}

TEST(TextEntryDialog, TheFirstShowSelectsThePresetLengthClampedAndEnterAccepts)
{
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    // The preset "arrow.svg" has 9 characters: 5 selects "arrow", 40 is cut to 9, -2 is raised to
    // 0, and no value selects everything.
    struct Case {
        std::optional<int> end;
        long from, to;
    } cases[] = {{5, 0, 5}, {40, 0, 9}, {-2, 0, 0}, {std::nullopt, 0, 9}};
    // Each case needs a fresh dialog, since the preset selection belongs to the first show.
    for (const Case& c : cases) {
        sw::ExplorerTextEntryDialog dialog(nullptr, wxS("New name:"), wxS("Rename"), wxS("arrow.svg"), c.end);
        const int result = RunModal(dialog, [&](wxDialog&) {
            // Starting at -1 keeps values that were never written from passing as an expected 0.
            long from = -1, to = -1;
            dialog.GetTextCtrl()->GetSelection(&from, &to);
            EXPECT_EQ(from, c.from);
            EXPECT_EQ(to, c.to);
            ASSERT_TRUE(real_input::Activate(&dialog));
            // End drops the selection, so "x" is appended in every case. Without it, typing would
            // replace the selected part and 5 would give "x.svg".
            real_input::Key("End");
            real_input::Type("x");
            real_input::Key("Return");
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(dialog.GetValue(), wxS("arrow.svgx"));
    }
}

TEST(FolderNameMessages, EveryCodeHasItsMessage)
{
    // The position in the table is the code. Codes 0 and 7 share the general text, so a message
    // cannot be traced back to one code.
    const char* expected[] = {"Enter a valid folder name.",
                              "Enter a folder name.",
                              "The folder name cannot be '.' or '..'.",
                              "Enter one folder name, without a path or separator.",
                              "The folder name contains a character that Windows does not allow.",
                              "A folder name cannot end with a dot or space.",
                              "That name is reserved by Windows. Choose another folder name.",
                              "Enter a valid folder name."};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(sw::ExplorerFolderNameMessage(code), wxString::FromUTF8(expected[code])) << code;
}

}  // namespace small_dialogs_test
