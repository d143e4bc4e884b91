// Export Icon to Multiple Bitmaps under real mouse and keys: which controls
// the formats and "Custom:" enable, the custom size list, the folder that OK
// returns or offers to create, the shared colours, and a new folder named in
// place in the tree, in every way that naming can end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/dirctrl.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "common/settings/Settings.h"
#include "dialogs_wx_app.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RealInput.h"

namespace {

using modal_test::RunModal;

// One recorded question or notice. `ask` and `tell` take caption and style in opposite orders;
// both are stored here as message, style, heading.
struct Asked {
    wxString message;
    long style = 0;
    wxString heading;
};

// The dialog reads and writes process-wide state (settings, export options, custom sizes, last
// folder), so every test runs on a copy-and-restore basis with a temporary folder of its own as
// the start folder.
class MultiBitmapExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        m_settings = sw::CurrentSettings();
        m_options = sw::MultiBitmapExportOptions();
        m_sizes = sw::CustomBitmapSizes();
        m_folder = sw::LastExportFolder();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sw-multi-export-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = wxString::FromUTF8(pattern);
        // Overwritten only after the values above were saved. From here each test starts with the
        // default options, no custom sizes and an empty folder.
        sw::LastExportFolder() = m_root;
        sw::MultiBitmapExportOptions() = sw::DefaultMultiBitmapExportOptions();
        sw::CustomBitmapSizes().clear();
    }
    void TearDown() override
    {
        sw::SetCurrentSettings(m_settings);
        sw::MultiBitmapExportOptions() = m_options;
        sw::CustomBitmapSizes() = m_sizes;
        sw::LastExportFolder() = m_folder;
        // m_root is still empty when SetUp skipped the test or could not make the folder, and then
        // there is nothing to delete.
        if (!m_root.empty())
            wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
    }

    // Answers the dialog's questions from the test: numbers from a queue,
    // the message box with `answer`, standard messages recorded.
    void Inject(qvDlgExportToBitmap& dialog, int answer = wxYES)
    {
        // The initial value is noted before the queue is looked at, so a prompt that ends up
        // cancelled is counted in m_initials too. An empty queue gives -1, which stands for a
        // cancelled entry.
        dialog.askNumber = [this](wxWindow*, long initial) {
            m_initials.push_back(initial);
            if (m_numbers.empty())
                return -1L;
            const long value = m_numbers.front();
            m_numbers.pop_front();
            return value;
        };
        dialog.ask = [this, answer](const wxString& message, long style, const wxString& heading) {
            m_asked.push_back({message, style, heading});
            // wxYES_NO contains the wxYES bit, so yes/no questions get `answer`, while plain
            // notices with just wxOK get wxOK whatever `answer` is.
            return (style & wxYES) ? answer : wxOK;
        };
        dialog.tell = [this](const wxString& message, const wxString& caption, long style) {
            m_told.push_back({message, style, caption});
            return wxOK;
        };
    }

    // Shows the dialog modally with the keyboard on it and runs `script`.
    static int Drive(qvDlgExportToBitmap& dialog, const std::function<void()>& script)
    {
        // Returns the code the dialog ended with. An ASSERT that fails inside `script` leaves only
        // the script, not the test body, so the checks after Drive still run.
        return RunModal(
            dialog,
            [&](wxDialog&) {
                // Without the keyboard the script's keys would go elsewhere, so the script is not
                // run and the dialog is ended by hand; otherwise nothing would close it.
                if (!real_input::Activate(&dialog)) {
                    ADD_FAILURE() << "the dialog never became active";
                    dialog.EndModal(wxID_CANCEL);
                    return;
                }
                script();
            },
            20000);
    }

    // Near the middle; never twice on the same spot in a row, where the
    // pointer would not move and xdotool would wait for it to.
    static void ClickCentre(wxWindow* window)
    {
        // Shared by all tests in the process, so the shift alternates across windows and dialogs
        // as well. A button 80 wide is clicked at x = 38, then 42, then 38.
        static int turn = 0;
        const wxSize size = window->GetSize();
        real_input::Click(window, wxPoint(size.x / 2 + (turn++ % 2 ? 2 : -2), size.y / 2));
    }

    // Gives the folder a tree item stands for, or an empty string when the item carries no
    // wxDirItemData. Comparing with an expected path therefore simply fails for such items.
    static wxString TreePathOf(qvDlgExportToBitmap& dialog, const wxTreeItemId& item)
    {
        auto* data = dynamic_cast<wxDirItemData*>(dialog.GetDirCtrl()->GetTreeCtrl()->GetItemData(item));
        return data ? data->m_path : wxString();
    }

    // Path of an entry in the test folder. `name` may itself hold slashes, as in "one/two/three".
    wxString Sub(const wxString& name) const { return m_root + wxS("/") + name; }

    wxString m_root;
    // Numbers handed to the dialog's prompts, front first, one for each prompt.
    std::deque<long> m_numbers;
    // The value each prompt opened on, in the order the prompts came.
    std::vector<long> m_initials;
    std::vector<Asked> m_asked;
    std::vector<Asked> m_told;

private:
    // State as it was before the test, written back by TearDown.
    sw::Settings m_settings;
    sw::MultiBitmapExportOptionSet m_options{};
    std::vector<int> m_sizes;
    wxString m_folder;
};

// The start folder is read from sw::LastExportFolder() at this moment, so a test that wants
// another one has to set it before calling. The caller owns the result and hands it to a
// DialogCloser.
qvDlgExportToBitmap* MakeDialog(const wxString& baseName = wxS("icon"))
{
    return new qvDlgExportToBitmap(nullptr, wxS("Export Icon to Multiple Bitmaps"), sw::LastExportFolder(), baseName,
                                   wxDD_DEFAULT_STYLE, wxDefaultPosition, wxDefaultSize, wxS("wxDirCtrl"));
}

// Destroys the dialog at the end of the scope and not when the modal loop ends, because the tests
// go on reading its path, name and list after Drive has returned. wxWidgets windows go through
// Destroy() instead of delete.
struct DialogCloser {
    qvDlgExportToBitmap* dialog;
    ~DialogCloser() { dialog->Destroy(); }
};

TEST_F(MultiBitmapExportTest, FormatsAndCustomEnableTheSizeControls)
{
    // The default options have a format ticked, which would hide the first state to be checked, so
    // all are cleared before the dialog is made.
    sw::MultiBitmapExportOptions().fill(false);
    qvDlgExportToBitmap* dialog = MakeDialog();
    DialogCloser closer{dialog};
    Inject(*dialog);
    EXPECT_EQ(dialog->GetName(), "wxDirCtrl");
    EXPECT_EQ(dialog->GetTitle(), "Export Icon to Multiple Bitmaps");
    EXPECT_EQ(dialog->GetOptionBox(sw::kExportOptionFirstScale)->GetLabel(), "1x  ");
    EXPECT_EQ(dialog->GetOptionBox(sw::kExportOptionFirstPixelSize + 15)->GetLabel(), "2048x2048");

    // Counts the enabled boxes from the first scale up to and including "Custom:". They switch
    // together, so the count is expected to be either 0 or 25.
    auto sizesEnabled = [&] {
        int enabled = 0;
        for (std::size_t i = sw::kExportOptionFirstScale; i <= sw::kExportOptionCustom; ++i)
            enabled += dialog->GetOptionBox(i)->IsEnabled() ? 1 : 0;
        return enabled;
    };
    // What is expected to be enabled: the number of size boxes, then the custom list and its Add
    // and Remove buttons.
    struct State {
        int sizes;
        bool list, add, remove;
    };
    auto expectState = [&](const char* when, State want) {
        // Names the step in any failure below, since all steps share these same four checks.
        SCOPED_TRACE(when);
        EXPECT_EQ(sizesEnabled(), want.sizes);
        EXPECT_EQ(dialog->GetCustomList()->IsEnabled(), want.list);
        EXPECT_EQ(dialog->GetAddButton()->IsEnabled(), want.add);
        EXPECT_EQ(dialog->GetRemoveButton()->IsEnabled(), want.remove);
    };
    const int result = Drive(*dialog, [&] {
        expectState("no format", {0, false, false, false});
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionFirstFormat + 3));  // JPEG
        expectState("a format", {25, false, false, false});
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionCustom));
        expectState("a format and Custom:", {25, true, true, false});
        // The size goes straight into the shared list, past the Add button, so the dialog has to
        // be told to refill its rows and work out its control states again.
        sw::CustomBitmapSizes() = {100};
        dialog->FillCustomSizeList();
        dialog->UpdateControlStates();
        // Remove depends on the list having a row, not on a row being selected.
        expectState("a listed size, none selected", {25, true, true, true});
        // Remove without a selection does nothing.
        ClickCentre(dialog->GetRemoveButton());
        EXPECT_EQ(sw::CustomBitmapSizes(), std::vector<int>{100});
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionFirstFormat + 3));
        // "Custom:" is still ticked here, yet without a format the list and both buttons go off
        // along with the size boxes.
        expectState("the format unticked again", {0, false, false, false});
        // Changes two options just before cancelling, so that the check after the run has
        // something that could have leaked into the shared set.
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionFirstFormat));  // PNG
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionFirstPixelSize + 2));  // 24x24
        real_input::Key("Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Cancel leaves the shared options as they were.
    EXPECT_FALSE(sw::MultiBitmapExportOptions()[sw::kExportOptionFirstFormat]);
}

TEST_F(MultiBitmapExportTest, CustomSizesAreAddedSortedAndRemovedInPlace)
{
    // The default options already tick a format, so adding "Custom:" is enough to have the Add
    // button enabled from the start.
    sw::MultiBitmapExportOptions()[sw::kExportOptionCustom] = true;
    // Forgets the number remembered from earlier runs, so the first prompt opens on the built-in
    // default, which is expected to be 100.
    wxConfigBase::Get()->DeleteEntry(sw::kCustomSizeEnteredKey);
    qvDlgExportToBitmap* dialog = MakeDialog();
    DialogCloser closer{dialog};
    Inject(*dialog);
    // 100, 50 and 300 are accepted. 256 is refused as a standard size and the second 100 as a
    // duplicate, which leaves the three rows 50, 100 and 300. The sixth click finds the queue
    // empty.
    m_numbers = {100, 50, 300, 256, 100};
    const int result = Drive(*dialog, [&] {
        for (int i = 0; i < 5; ++i)
            ClickCentre(dialog->GetAddButton());
        // Cancelled entry: nothing changes.
        ClickCentre(dialog->GetAddButton());
        ASSERT_EQ(dialog->GetCustomList()->GetCount(), 3u);
        // Remove the last row: the new last row is selected.
        dialog->GetCustomList()->SetSelection(2);
        ClickCentre(dialog->GetRemoveButton());
        ASSERT_EQ(dialog->GetCustomList()->GetCount(), 2u);
        EXPECT_EQ(dialog->GetCustomList()->GetSelection(), 1);
        // Remove the first row: the row that moved up is selected.
        dialog->GetCustomList()->SetSelection(0);
        ClickCentre(dialog->GetRemoveButton());
        EXPECT_EQ(dialog->GetCustomList()->GetSelection(), 0);
        EXPECT_EQ(dialog->GetCustomList()->GetString(0), "100x100");
        ClickCentre(dialog->GetRemoveButton());
        EXPECT_EQ(dialog->GetCustomList()->GetCount(), 0u);
        EXPECT_FALSE(dialog->GetRemoveButton()->IsEnabled());
        // The focus left the disabled button for one that takes keys.
        EXPECT_EQ(wxWindow::FindFocus(), dialog->GetAddButton());
        real_input::Key("Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    // Each prompt opened on the number entered last, refused ones included.
    EXPECT_EQ(m_initials, (std::vector<long>{100, 100, 50, 300, 256, 100}));
    EXPECT_EQ(wxConfigBase::Get()->ReadLong(sw::kCustomSizeEnteredKey, 0), 100);
    // One message for 256 and one for the repeated 100. The accepted sizes and the cancelled
    // prompt raise none.
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[0].message,
              "You entered a standard image size. Please select\nthe desired size in the dialog box.");
    EXPECT_EQ(m_asked[0].style, wxOK | wxICON_ERROR);
    EXPECT_EQ(m_asked[1].message, "This custom image size already exists.");
    EXPECT_EQ(m_asked[1].style, wxOK | wxICON_INFORMATION);
}

// The numbers are entered out of order and must come out sorted both in the rows and in the shared
// list. Escape ends the dialog, so this also shows that custom sizes are stored as they are added,
// unlike the ticked options, which are copied at OK.
TEST_F(MultiBitmapExportTest, CustomRowsListAscending)
{
    sw::MultiBitmapExportOptions()[sw::kExportOptionCustom] = true;
    qvDlgExportToBitmap* dialog = MakeDialog();
    DialogCloser closer{dialog};
    Inject(*dialog);
    m_numbers = {100, 50, 300};
    Drive(*dialog, [&] {
        for (int i = 0; i < 3; ++i)
            ClickCentre(dialog->GetAddButton());
        real_input::Key("Escape");
    });
    ASSERT_EQ(dialog->GetCustomList()->GetCount(), 3u);
    EXPECT_EQ(dialog->GetCustomList()->GetString(0), "50x50");
    EXPECT_EQ(dialog->GetCustomList()->GetString(1), "100x100");
    EXPECT_EQ(dialog->GetCustomList()->GetString(2), "300x300");
    EXPECT_EQ(sw::CustomBitmapSizes(), (std::vector<int>{50, 100, 300}));
}

TEST_F(MultiBitmapExportTest, OkOnAMissingFolderOffersToCreateIt)
{
    // The temporary wxFFile closes at the end of the statement and leaves an empty file behind,
    // which the last case uses as a parent folder.
    ASSERT_TRUE(wxFFile(Sub("plain-file"), "w").IsOpened());
    // `created` is whether the folder exists afterwards, so it is true for the one that was there
    // before. `questions` counts every message box, the failure notice included.
    struct Case {
        const char* name;
        wxString typed;
        int answer;
        int result;
        bool created;
        std::size_t questions;
    };
    const Case cases[] = {
        {"an existing folder ends at once", m_root, wxYES, wxID_OK, true, 0},
        {"yes creates it with its parents", Sub("one/two/three"), wxYES, wxID_OK, true, 1},
        {"no keeps the dialog open", Sub("declined"), wxNO, wxID_CANCEL, false, 1},
        // Not even the superuser makes a folder inside a file.
        {"a failed creation says so and stays", Sub("plain-file/sub"), wxYES, wxID_CANCEL, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so the questions of the previous case have to
        // go before this one is counted.
        m_asked.clear();
        qvDlgExportToBitmap* dialog = MakeDialog(wxS("base"));
        DialogCloser closer{dialog};
        Inject(*dialog, c.answer);
        const int result = Drive(*dialog, [&] {
            // With all the text selected, typing replaces the old path instead of adding to it.
            dialog->GetPathField()->SetFocusAndSelectAll();
            real_input::Drain();
            real_input::Type(std::string(c.typed.utf8_str()));
            ClickCentre(dialog->FindWindow(wxID_OK));
            // OK leaves the dialog open when the folder was declined or could not be made. Escape
            // then ends it with wxID_CANCEL; after a successful OK there is no dialog left to take
            // the key.
            if (dialog->IsModal())
                real_input::Key("Escape");
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wxDirExists(c.typed), c.created);
        ASSERT_EQ(m_asked.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(m_asked[0].message, "Would you like to create directory \"" + c.typed + "\" now?");
            EXPECT_EQ(m_asked[0].heading, "Create Directory?");
            EXPECT_EQ(m_asked[0].style, wxYES_NO | wxICON_WARNING);
        }
        // Answering yes but failing to create the folder adds a second message, a plain error
        // notice that names the same path.
        if (c.questions > 1) {
            EXPECT_EQ(m_asked[1].message,
                      "Failed to create directory \"" + c.typed + "\"\n(Do you have the required permissions?)");
            EXPECT_EQ(m_asked[1].style, wxOK | wxICON_ERROR);
        }
        if (c.result == wxID_OK) {
            EXPECT_EQ(dialog->GetPath(), c.typed);
            EXPECT_EQ(dialog->GetBaseFilename(), "base");
        }
    }
}

TEST_F(MultiBitmapExportTest, EnterInThePathFieldRunsOkAndTheOptionsAreCopied)
{
    qvDlgExportToBitmap* dialog = MakeDialog();
    DialogCloser closer{dialog};
    Inject(*dialog);
    const int result = Drive(*dialog, [&] {
        // The base name has the focus with its text selected.
        real_input::Type("renamed");
        // One click turns ICO on, so it is off in the defaults. The check at the end expects both
        // this and the untouched PNG to be ticked.
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionFirstFormat + 4));  // ICO
        dialog->GetPathField()->SetFocusAndSelectAll();
        real_input::Drain();
        real_input::Type(std::string(m_root.utf8_str()));
        // Return in the field must act like a click on OK. The typed folder exists, so no question
        // comes between the key and the end of the dialog.
        real_input::Key("Return");
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog->GetBaseFilename(), "renamed");
    EXPECT_EQ(dialog->GetPath(), m_root);
    EXPECT_TRUE(sw::MultiBitmapExportOptions()[sw::kExportOptionFirstFormat + 4]);
    EXPECT_TRUE(sw::MultiBitmapExportOptions()[sw::kExportOptionFirstFormat]);
}

TEST_F(MultiBitmapExportTest, ShowHiddenFoldersListsDotFoldersAndIsKeptAtOk)
{
    // Both folders have to exist before the dialog is made, as the tree reads the disk when a
    // folder is expanded.
    ASSERT_TRUE(wxFileName::Mkdir(Sub(".hidden")));
    ASSERT_TRUE(wxFileName::Mkdir(Sub("shown")));
    qvDlgExportToBitmap* dialog = MakeDialog();
    DialogCloser closer{dialog};
    Inject(*dialog);
    wxTreeCtrl* tree = dialog->GetDirCtrl()->GetTreeCtrl();
    // The folders listed under the test folder, by name.
    auto listed = [&] {
        std::vector<wxString> names;
        const wxTreeItemId selected = tree->GetSelection();
        // Toggling the option may rebuild the tree, so the selection can for a moment be missing
        // or elsewhere. An empty result then just makes PumpUntil ask again.
        if (!selected.IsOk() || TreePathOf(*dialog, selected) != m_root)
            return names;
        // wxGenericDirCtrl adds the children of a folder only when it is expanded, so without this
        // there would be nothing to walk through.
        tree->Expand(selected);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(selected, cookie); child.IsOk();
             child = tree->GetNextChild(selected, cookie))
            names.push_back(wxFileName(TreePathOf(*dialog, child)).GetFullName());
        return names;
    };
    using Names = std::vector<wxString>;
    EXPECT_EQ(listed(), Names{"shown"});
    const int result = Drive(*dialog, [&] {
        ClickCentre(dialog->GetOptionBox(sw::kExportOptionShowHidden));
        // Waits for the rebuilt list. The same comparison follows as an EXPECT so that, if the
        // wait runs out, the failure prints the names that were listed.
        real_input::PumpUntil([&] { return listed() == Names{".hidden", "shown"}; });
        EXPECT_EQ(listed(), (Names{".hidden", "shown"}));
        ClickCentre(dialog->FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(sw::MultiBitmapExportOptions()[sw::kExportOptionShowHidden]);
}

TEST_F(MultiBitmapExportTest, StartFolderAndLongPathField)
{
    {
        // This block and the next never show the dialog: the start folder is resolved by the time
        // the constructor returns, for the tree and the path field alike.
        sw::LastExportFolder() = wxS("~");
        qvDlgExportToBitmap* dialog = MakeDialog();
        DialogCloser closer{dialog};
        EXPECT_EQ(dialog->GetPath(), wxGetHomeDir());
        EXPECT_EQ(dialog->GetPathField()->GetValue(), wxGetHomeDir());
    }
    {
        sw::LastExportFolder() = wxS(".");
        qvDlgExportToBitmap* dialog = MakeDialog();
        DialogCloser closer{dialog};
        EXPECT_EQ(dialog->GetPath(), wxGetCwd());
    }
    // A stored long-path form shows without its prefix; left alone, OK
    // resolves to the stored form, an edited text (even only in case) to
    // what was typed.
    struct Case {
        // `edit` is the text to type into the field, or null to leave the field as it opened.
        const char* name;
        const char* edit;
        wxString want;
    };
    const Case cases[] = {
        {"unchanged", nullptr, wxS("\\\\?\\C:\\Icons")},
        {"case changed", "c:\\Icons", wxS("c:\\Icons")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::LastExportFolder() = wxS("\\\\?\\C:\\Icons");
        qvDlgExportToBitmap* dialog = MakeDialog();
        DialogCloser closer{dialog};
        // Any offer to create the folder is declined, so nothing is made on disk and the dialog
        // stays open after OK, which is why the script ends with Escape.
        Inject(*dialog, wxNO);
        EXPECT_EQ(dialog->GetPathField()->GetValue(), "C:\\Icons");
        Drive(*dialog, [&] {
            if (c.edit) {
                dialog->GetPathField()->SetFocusAndSelectAll();
                real_input::Drain();
                real_input::Type(c.edit);
            }
            ClickCentre(dialog->FindWindow(wxID_OK));
            real_input::Key("Escape");
        });
        // GetPath is checked although the dialog was cancelled: the OK click had already resolved
        // the text. "c:\Icons" differs from the shown "C:\Icons" in one letter's case, and that is
        // enough for the stored prefixed form to be dropped.
        EXPECT_EQ(dialog->GetPath(), c.want);
    }
}

TEST_F(MultiBitmapExportTest, AChangedTransparencyColourOutlivesCancel)
{
    // Kept to show that choosing the other two colours leaves the background colour alone.
    const sw::SettingColour backgroundBefore = sw::CurrentSettings().bitmap24BackgroundColour;
    qvDlgExportToBitmap* dialog = MakeDialog();
    DialogCloser closer{dialog};
    Inject(*dialog);
    std::vector<wxString> titles;
    // Stands in for the colour picker: it writes the choice through the reference and returns true
    // for accepted. Both buttons get the same colour, and the titles tell the two calls apart.
    dialog->chooser = [&](wxWindow*, wxColour& colour, const wxString& title) {
        titles.push_back(title);
        colour = wxColour(10, 200, 30);
        return true;
    };
    const int result = Drive(*dialog, [&] {
        ClickCentre(dialog->GetColourButton(sw::FlatExportColour::Transparency));
        ClickCentre(dialog->GetColourButton(sw::FlatExportColour::Matte));
        ClickCentre(dialog->FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(titles, (std::vector<wxString>{"Transparency Color for Flat 24BPP Bitmaps",
                                             "Matt Transparency Color for Flat 24BPP Bitmaps"}));
    // Colours go into the current settings when they are chosen, so Cancel does not take them
    // back, in contrast to the format and size boxes.
    const sw::SettingColour kept = sw::CurrentSettings().bitmap24TransparencyColour;
    EXPECT_EQ(kept.red, 10);
    EXPECT_EQ(kept.green, 200);
    EXPECT_EQ(kept.blue, 30);
    EXPECT_EQ(sw::CurrentSettings().bitmap24MatteColour.green, 200);
    EXPECT_EQ(sw::CurrentSettings().bitmap24BackgroundColour.green, backgroundBefore.green);
}

// ---- A new folder named in place ----

class NewFolderTest : public MultiBitmapExportTest {
protected:
    // Opens the dialog at the test folder with its tree item selected.
    qvDlgExportToBitmap* Open()
    {
        // The caller takes the dialog over and wraps it in a DialogCloser.
        qvDlgExportToBitmap* dialog = MakeDialog();
        Inject(*dialog);
        return dialog;
    }
    static wxTreeCtrl* Tree(qvDlgExportToBitmap& dialog) { return dialog.GetDirCtrl()->GetTreeCtrl(); }
    // Null while no label is being edited, which is how the tests see whether naming is still
    // going on.
    static wxTextCtrl* Editor(qvDlgExportToBitmap& dialog) { return Tree(dialog)->GetEditControl(); }
    void StartNaming(qvDlgExportToBitmap& dialog)
    {
        // The new folder is made under the selected item, so the paths expected by the tests hold
        // only if the test folder is the one selected.
        ASSERT_EQ(TreePathOf(dialog, Tree(dialog)->GetSelection()), m_root);
        ClickCentre(dialog.GetNewFolderButton());
        // The editor need not be open as soon as the click returns, so events are pumped until it
        // appears.
        real_input::PumpUntil([&] { return Editor(dialog) != nullptr; }, 2000);
        ASSERT_TRUE(Editor(dialog));
        ASSERT_TRUE(dialog.GetPendingFolderItem().IsOk());
    }
};

TEST_F(NewFolderTest, EscapeRemovesTheItemAndCreatesNothing)
{
    // A folder takes "New folder" and a plain file takes "New folder0", so the first free proposal
    // is "New folder1". Files count as taken names just as folders do.
    ASSERT_TRUE(wxFileName::Mkdir(Sub("New folder")));
    ASSERT_TRUE(wxFFile(Sub("New folder0"), "w").IsOpened());
    qvDlgExportToBitmap* dialog = Open();
    DialogCloser closer{dialog};
    wxString proposed;
    const int result = Drive(*dialog, [&] {
        StartNaming(*dialog);
        // Read now, while the item exists; Escape removes it and its text along with it.
        proposed = Tree(*dialog)->GetItemText(dialog->GetPendingFolderItem());
        // The new item is selected, the field shows the folder above it.
        EXPECT_EQ(dialog->GetPathField()->GetValue(), m_root);
        modal_test::KeepDialogShot(dialog, wxS("multi_bitmap_export_naming"));
        real_input::Key("Escape");
        // Waits for both the item and the editor to go, as they need not go in the same event.
        // Draining afterwards gives a late effect of the key, such as the dialog closing, the
        // chance to show before the checks.
        real_input::PumpUntil([&] { return !dialog->GetPendingFolderItem().IsOk() && Editor(*dialog) == nullptr; });
        real_input::Drain();
        EXPECT_FALSE(dialog->GetPendingFolderItem().IsOk());
        EXPECT_EQ(Editor(*dialog), nullptr);
        EXPECT_TRUE(dialog->IsModal()) << "Escape in the editor ended the dialog";
        EXPECT_EQ(dialog->GetPathField()->GetValue(), m_root);
        // The first Escape ended only the naming. This one goes to the dialog itself.
        real_input::Key("Escape");
    });
    EXPECT_EQ(proposed, "New folder1");
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(wxDirExists(Sub("New folder1")));
}

TEST_F(NewFolderTest, EnterCreatesTheProposedFolderAndSelectsIt)
{
    qvDlgExportToBitmap* dialog = Open();
    DialogCloser closer{dialog};
    const int result = Drive(*dialog, [&] {
        StartNaming(*dialog);
        real_input::Key("Return");
        // The folder on disk and the selected item are separate results of one key, so the wait
        // covers both before either is checked.
        real_input::PumpUntil([&] {
            return wxDirExists(Sub("New folder")) &&
                   TreePathOf(*dialog, Tree(*dialog)->GetSelection()) == Sub("New folder");
        });
        real_input::Drain();
        EXPECT_TRUE(dialog->IsModal()) << "Return in the editor ended the dialog";
        EXPECT_TRUE(wxDirExists(Sub("New folder")));
        EXPECT_EQ(TreePathOf(*dialog, Tree(*dialog)->GetSelection()), Sub("New folder"));
        EXPECT_EQ(dialog->GetPathField()->GetValue(), Sub("New folder"));
        // Cancelling now does not undo the folder: it was made when naming ended, not at OK.
        real_input::Key("Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(wxDirExists(Sub("New folder")));
}

// Each case ends the dialog while the editor is still open, with no Return first, so the dialog
// itself has to settle the unfinished name: OK accepts it, Cancel and the close box drop it.
TEST_F(NewFolderTest, HowTheDialogEndsDecidesWhetherTheFolderIsMade)
{
    enum End { kOk, kCancel, kCloseBox };
    struct Case {
        const char* name;
        End end;
        int result;
        bool created;
    };
    const Case cases[] = {
        {"OK creates it and returns it", kOk, wxID_OK, true},
        {"Cancel creates nothing", kCancel, wxID_CANCEL, false},
        {"the close box creates nothing", kCloseBox, wxID_CANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives "named-0", "named-1" and "named-2". The names must differ because the folder made
        // by the first case stays on disk while the others run.
        const wxString name = wxString::Format("named-%d", static_cast<int>(c.end));
        // StartNaming expects the test folder to be selected in every case, so this relies on the
        // OK of the first case leaving sw::LastExportFolder() unchanged.
        qvDlgExportToBitmap* dialog = Open();
        DialogCloser closer{dialog};
        const int result = Drive(*dialog, [&] {
            StartNaming(*dialog);
            // Selects the proposed name in the editor so that typing replaces it.
            real_input::Key("ctrl+a");
            real_input::Type(std::string(name.utf8_str()));
            if (c.end == kOk) {
                ClickCentre(dialog->FindWindow(wxID_OK));
            } else if (c.end == kCancel) {
                ClickCentre(dialog->FindWindow(wxID_CANCEL));
            } else if (real_input::UnderWindowManager()) {
                real_input::Key("alt+F4");
            } else {
                dialog->Close();
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(wxDirExists(Sub(name)), c.created);
        if (c.result == wxID_OK) {
            EXPECT_EQ(dialog->GetPath(), Sub(name));
        }
    }
}

TEST_F(NewFolderTest, ARefusedNameReopensTheEditor)
{
    qvDlgExportToBitmap* dialog = Open();
    DialogCloser closer{dialog};
    const int result = Drive(*dialog, [&] {
        StartNaming(*dialog);
        real_input::Key("ctrl+a");
        // A slash cannot be part of a single folder name. The path field creates missing parents,
        // but here the text must not be taken as a path, so not even "a" may appear on disk.
        real_input::Type("a/b");
        real_input::Key("Return");
        // The notice comes first and the editor opens again after it; waiting for only one of them
        // could check too early.
        real_input::PumpUntil([&] { return !m_told.empty() && Editor(*dialog) != nullptr; }, 2000);
        ASSERT_EQ(m_told.size(), 1u);
        EXPECT_EQ(m_told[0].message, "Operation not permitted.");
        EXPECT_EQ(m_told[0].heading, "Error");
        // The same naming goes on: the item is still pending and can be given another name or, as
        // here, dropped with Escape.
        EXPECT_TRUE(dialog->GetPendingFolderItem().IsOk());
        EXPECT_NE(Editor(*dialog), nullptr);
        real_input::Key("Escape");
        real_input::PumpUntil([&] { return !dialog->GetPendingFolderItem().IsOk(); });
        real_input::Drain();
        EXPECT_FALSE(dialog->GetPendingFolderItem().IsOk());
        real_input::Key("Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(wxDirExists(Sub("a")));
}

// Holds no checks of its own; it fills the custom list and keeps one picture for each appearance.
TEST_F(MultiBitmapExportTest, LooksRightInBothAppearances)
{
    sw::CustomBitmapSizes() = {100, 300};
    sw::MultiBitmapExportOptions()[sw::kExportOptionCustom] = true;
    for (int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        // Set before the dialog is made, so that its controls are built in the wanted appearance.
        modal_test::UseAppearance(appearance);
        qvDlgExportToBitmap* dialog = MakeDialog();
        DialogCloser closer{dialog};
        dialogs_test::KeepShotOf(*dialog, appearance == sw::kAppearanceDark ? wxS("multi_bitmap_export_dark")
                                                                            : wxS("multi_bitmap_export_light"));
    }
    // Puts the light appearance back for the tests that run after this one.
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
