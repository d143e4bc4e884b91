/*
 * These tests drive the cleanup dialog as a user would, with real windows, menu commands, key
 * presses and button events. A global environment starts wxWidgets once, before the first test.
 * Each test then builds a fixture from an SVG fragment, which installs a scripted editor host and
 * shows a frame whose menu command opens the dialog. The frame keeps the dialog pointer between
 * openings, so tests read it from there after the command has run. Input and window changes take
 * effect through the event queue, so a test drains it before checking their result.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "../history/HistoryTestSupport.h"
#include "commands/history/CommandHistory.h"
#include "commands/ui/AnalyzeCleanupSvgDialog.h"
#include "ui/support/RealInput.h"

namespace {

class CleanupDialogApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Registered through AddGlobalTestEnvironment, which takes ownership of the object. GoogleTest
// runs SetUp before the first test and TearDown after the last, so the tests share one toolkit
// instance.
class CleanupDialogGui : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Set before wxEntryStart, which uses an existing application object instead of creating
        // one.
        wxApp::SetInstance(new CleanupDialogApp);
        // Static storage keeps the name and the argument array valid after SetUp returns.
        static char name[] = "cleanup-dialog-test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // wxEntryStart does not call OnInit itself, so it is called here.
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // Saving the dialog picture as PNG needs the PNG handler to be registered.
        wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

::testing::Environment* const g_cleanupGui = ::testing::AddGlobalTestEnvironment(new CleanupDialogGui);

// Lets the toolkit handle every event the display server holds for this
// program, simulated keys included (see real_input::Drain).
void Settle() { real_input::Drain(); }

// The editor host the dialog sees, answering message boxes from a script.
class DialogHost : public historytest::RecordingHost {
public:
    // The default refuses whatever the dialog asks, so a test that wants consent has to set
    // another answer.
    int answer = wxNO;
    // One entry per message box, in the order shown. Its size tells how often the dialog asked.
    std::vector<long> styles;
    int qvMessageBox(const std::string&, const std::string&, long style) override
    {
        styles.push_back(style);
        return answer;
    }
};

// Stands in for the main window until it carries the menu item itself.
class CleanupTestFrame : public wxFrame {
public:
    // The history is held by reference and must outlive the frame.
    explicit CleanupTestFrame(sw::CommandHistory& history)
        : wxFrame(nullptr, wxID_ANY, "cleanup test", wxDefaultPosition, wxSize(900, 700)), m_history(history)
    {
        auto* menu = new wxMenu;
        menu->Append(kAnalyzeId, wxString::FromUTF8(sw::kAnalyzeCleanupMenuText));
        auto* bar = new wxMenuBar;
        bar->Append(menu, "&Icon");
        SetMenuBar(bar);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { sw::ShowAnalyzeCleanupSvgDialog(this, m_history, dialog); },
            kAnalyzeId);
    }
    // Counting from wxID_HIGHEST keeps the id clear of the toolkit's stock ids.
    static constexpr int kAnalyzeId = wxID_HIGHEST + 41;
    sw::AnalyzeCleanupSvgDialog* dialog = nullptr;

private:
    sw::CommandHistory& m_history;
};

struct DialogFixture {
    explicit DialogFixture(const char* body)
        : doc((std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                           "viewBox=\"0 0 24 24\">") +
               body + "</svg>")
                  .c_str())
    {
        // Ownership moves to the installed host slot, so a plain pointer is kept for reading the
        // recorded styles. The document is attached before installation, and the frame that can
        // open the dialog comes last.
        auto owned = std::make_unique<DialogHost>();
        host = owned.get();
        host->document = &doc.document;
        sw::InstallEditorHost(std::move(owned));
        frame = new CleanupTestFrame(history);
        frame->Show();
        Settle();
    }
    ~DialogFixture()
    {
        // Destroy() on a frame only schedules its deletion. Draining here lets that proceed while
        // the history and the document, which are members, still exist.
        frame->Destroy();
        Settle();
    }
    void OpenByMenu()
    {
        // Sent straight to the frame, so this path works without keyboard focus.
        wxCommandEvent event(wxEVT_MENU, CleanupTestFrame::kAnalyzeId);
        frame->ProcessWindowEvent(event);
        Settle();
    }

    historytest::HostedDocument doc;
    DialogHost* host = nullptr;
    sw::CommandHistory history;
    CleanupTestFrame* frame = nullptr;
};

// Saves a picture of the window's client area for people to look at. No result is checked, so a
// failed save does not fail the test.
void KeepDialogShot(wxWindow* window, const wxString& name)
{
    wxString folder;
    // An unset and an empty variable both lead to the default folder, relative to the working
    // directory.
    if (!wxGetEnv("SW_GUI_SHOTS", &folder) || folder.empty())
        folder = "gui-shots/commands_ui";
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size.GetWidth(), size.GetHeight(), 24);
    {
        // The inner block destroys the memory DC, which releases the bitmap before it is
        // converted.
        wxClientDC source(window);
        wxMemoryDC target(bitmap);
        target.Blit(0, 0, size.GetWidth(), size.GetHeight(), &source, 0, 0);
    }
    bitmap.ConvertToImage().SaveFile(folder + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

TEST(CleanupDialog, WithoutIssuesEveryFixButtonIsDisabled)
{
    DialogFixture f("<path d=\"M6 6 L18 18\"/>");
    f.OpenByMenu();
    ASSERT_NE(f.frame->dialog, nullptr);
    sw::AnalyzeCleanupSvgDialog* dialog = f.frame->dialog;
    // Naming each unexpected issue says more in a failure than a count would.
    for (const auto& issue : dialog->Issues())
        ADD_FAILURE() << issue.title.utf8_string();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->SummaryText()->GetLabel(), "No cleanup issues detected.");
    EXPECT_EQ(dialog->DetailsTitleText()->GetLabel(), "No cleanup issues detected.");
    EXPECT_FALSE(dialog->SelectButton()->IsEnabled());
    EXPECT_FALSE(dialog->FixButton()->IsEnabled());
    EXPECT_FALSE(dialog->LowRiskButton()->IsEnabled());
    EXPECT_FALSE(dialog->FixAllButton()->IsEnabled());
    EXPECT_TRUE(dialog->RefreshButton()->IsEnabled());
    EXPECT_TRUE(dialog->CloseButton()->IsEnabled());
}

TEST(CleanupDialog, ShortcutOpensItAndClosingOnlyHides)
{
    DialogFixture f("<path d=\"M1 1 L5 5\"/>");
    f.frame->Raise();
    f.frame->SetFocus();
    Settle();
    wxUIActionSimulator input;
    input.Char('A', wxMOD_SHIFT | wxMOD_ALT);
    Settle();
    if (!f.frame->dialog) {
        std::fprintf(stderr, "note: the virtual display did not deliver Shift-Alt-A\n");
        // Some virtual displays give the frame no keyboard focus; the
        // accelerator table still has to carry the shortcut.
        wxMenuItem* item = f.frame->GetMenuBar()->FindItem(CleanupTestFrame::kAnalyzeId);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel(), wxString::FromUTF8(sw::kAnalyzeCleanupMenuText));
        f.OpenByMenu();
    }
    sw::AnalyzeCleanupSvgDialog* dialog = f.frame->dialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->Issues().empty());
    KeepDialogShot(dialog, "analyze-cleanup-dialog");

    // Close button hides.
    wxCommandEvent press(wxEVT_BUTTON, wxID_CLOSE);
    // The event starts at the button and, being a command event, travels up to the dialog if the
    // button does not handle it.
    press.SetEventObject(dialog->CloseButton());
    dialog->CloseButton()->ProcessWindowEvent(press);
    Settle();
    EXPECT_FALSE(dialog->IsShown());

    // Reopened: the same object, analysed again.
    f.OpenByMenu();
    // Pointer equality shows that closing hid the dialog rather than destroying it.
    EXPECT_EQ(f.frame->dialog, dialog);
    EXPECT_TRUE(dialog->IsShown());

    // The close box hides as well.
    dialog->Close();
    Settle();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(f.frame->dialog, dialog);
}

TEST(CleanupDialog, ReopeningShowsAFreshAnalysis)
{
    DialogFixture f("<path id=\"p\" d=\"M1 1 L5 5\"/>");
    f.OpenByMenu();
    sw::AnalyzeCleanupSvgDialog* dialog = f.frame->dialog;
    ASSERT_NE(dialog, nullptr);
    const std::size_t before = dialog->Issues().size();
    dialog->Close();
    // Changed directly on the element while the dialog is hidden. The transform adds one issue, so
    // an unchanged count would mean the old list was shown again.
    f.doc.Element("p")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::propertyIdFromName("transform"),
                                     "translate(1 1)");
    f.OpenByMenu();
    EXPECT_EQ(dialog->Issues().size(), before + 1);
}

TEST(CleanupDialog, TabReachesEveryButton)
{
    DialogFixture f("<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\"/>");
    f.OpenByMenu();
    sw::AnalyzeCleanupSvgDialog* dialog = f.frame->dialog;
    ASSERT_NE(dialog, nullptr);
    const std::vector<wxButton*> buttons = {dialog->RefreshButton(), dialog->SelectButton(), dialog->FixButton(),
                                            dialog->LowRiskButton(), dialog->FixAllButton(), dialog->CloseButton()};
    // Tab skips disabled buttons, so they must all be enabled before the walk means anything.
    for (wxButton* button : buttons)
        ASSERT_TRUE(button->IsEnabled()) << button->GetLabel().utf8_string();
    std::set<wxWindow*> reached;
    dialog->Raise();
    dialog->IssueList()->SetFocus();
    Settle();
    wxUIActionSimulator input;
    // Twenty steps are more than the six buttons and the list need. Focus may wrap round, and the
    // set absorbs repeats.
    for (int step = 0; step < 20; ++step) {
        input.Char(WXK_TAB);
        Settle();
        if (wxWindow* focus = wxWindow::FindFocus())
            reached.insert(focus);
    }
    for (wxButton* button : buttons)
        EXPECT_TRUE(reached.count(button)) << button->GetLabel().utf8_string();
}

TEST(CleanupDialog, FixAllAsksWithNoAsTheDefault)
{
    DialogFixture f("<rect id=\"r\" x=\"1\" y=\"1\" width=\"5\" height=\"5\"/>");
    f.OpenByMenu();
    sw::AnalyzeCleanupSvgDialog* dialog = f.frame->dialog;
    ASSERT_NE(dialog, nullptr);
    const wxString before = f.doc.document.GetSvgText();
    wxCommandEvent press(wxEVT_BUTTON, dialog->FixAllButton()->GetId());
    press.SetEventObject(dialog->FixAllButton());
    dialog->FixAllButton()->ProcessWindowEvent(press);
    // The host answered wxNO, so exactly one question must leave both the SVG text and the undo
    // count untouched.
    ASSERT_EQ(f.host->styles.size(), 1u);
    EXPECT_TRUE(f.host->styles[0] & wxNO_DEFAULT);
    EXPECT_TRUE(f.host->styles[0] & wxYES_NO);
    EXPECT_EQ(f.doc.document.GetSvgText(), before);
    EXPECT_EQ(f.history.UndoCount(), 0u);
}

TEST(CleanupDialog, SeveralPaintEventsQueueOneSeparator)
{
    DialogFixture f("<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\"/>");
    f.OpenByMenu();
    sw::SvgCleanupIssueListCtrl* list = f.frame->dialog->IssueList();
    // Paint work left from opening is finished first, so the checks below see only the requests
    // made here.
    Settle();
    list->QueueHeaderSeparator();
    EXPECT_TRUE(list->IsSeparatorQueued());
    // Asked again while the first request is still pending. One drain must then leave nothing
    // queued.
    list->QueueHeaderSeparator();
    Settle();
    EXPECT_FALSE(list->IsSeparatorQueued());
}

}  // namespace
