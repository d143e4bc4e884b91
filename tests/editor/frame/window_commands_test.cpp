// The main window's panes and Focus Mode, its close request, its timer, its
// art and its Help commands, driven with real keys and clicks where a user
// would use them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/help/HelpCommands.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "explorer/ui/IconExplorerPage.h"
#include "editor/controllers/window/MainWindowTimer.h"
#include "editor/controllers/panes/PaneCommands.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/help/WebRequestService.h"
#include "editor/controllers/help/WhatsNew.h"
#include "editor/controllers/dispatch/WindowCommandController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/source/SourceCodeDialog.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "platform/UserFolders.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/InterfacePalette.h"
#include "ui/PanelColours.h"
#include "ui/QuorvelDockArtProvider.h"
#include "ui/QuorvelToolBarArtProvider.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;

// One rectangle is all the tests need: select-all has something to pick and an arrow key something
// to move, which makes an edit.
constexpr const char* kWindowCommandsIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect id=\"a\" x=\"2\" y=\"2\" "
    "width=\"10\" height=\"10\" fill=\"#c00\"/></svg>";

// Takes the place of real message boxes, which would block a test in their own event loop. A call
// notes its text, caption and style at the same index of the three lists and returns the answer
// the test has set beforehand.
class WindowCommandBoxes : public swsvg::DocumentServices {
public:
    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>&) override
    {
        shown.push_back(message);
        captions.push_back(caption);
        styles.push_back(style);
        return answer;
    }
    // An empty path chooses no file, so no file dialog opens during a test.
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return wxString(); }
    std::vector<wxString> shown;
    std::vector<wxString> captions;
    std::vector<long> styles;
    // With wxCANCEL as the starting value, a test that wants a changed document's window to go
    // must set wxNO first.
    int answer = wxCANCEL;
};

// Gives a test its own folder with an icon, a recording message box and a copy of the settings.
// The frame is not opened here, since tests differ in the store and the look they want; they call
// OpenFrame themselves and TearDown closes what is left.
class WindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sw-window-commands-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_icon = m_dir / "icon.svg";
        // The temporary stream closes at the end of this statement, so the icon is complete on
        // disk before a frame loads it.
        std::ofstream(m_icon) << kWindowCommandsIcon;
        auto boxes = std::make_unique<WindowCommandBoxes>();
        // The plain pointer is taken before ownership moves away in the next line. It is good
        // until TearDown installs nullptr.
        m_boxes = boxes.get();
        swsvg::InstallDocumentServices(std::move(boxes));
        // Pane commands change the process-wide settings. This copy is put back in TearDown so
        // that one test's hidden pane does not carry over to the next.
        m_settings = sw::CurrentSettings();
    }
    void TearDown() override
    {
        // The order matters. The frame goes first, while the message boxes and the store it was
        // given still exist. The store goes before its folder, because wxFileConfig writes pending
        // changes when it is destroyed and needs the folder for that.
        CloseFrame();
        swsvg::InstallDocumentServices(nullptr);
        sw::SetCurrentSettings(m_settings);
        m_store.reset();
        // With an error_code, remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    // Made on first use and kept until TearDown, so a frame closed and opened again within one
    // test finds the entries the first one wrote. That is how a restart is played through. With
    // the local file flag alone, no system-wide configuration is mixed in.
    wxFileConfig& Store()
    {
        if (!m_store)
            m_store = std::make_unique<wxFileConfig>(wxString(), wxString(),
                                                     wxString::FromUTF8((m_dir / "settings.conf").string()),
                                                     wxString(), wxCONFIG_USE_LOCAL_FILE);
        return *m_store;
    }
    // An ASSERT leaves just the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE; otherwise a test would go on with a frame that has no document.
    void OpenFrame(bool withStore = false, bool dark = false)
    {
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(m_icon.string());
        options.darkAppearance = dark;
        if (withStore)
            options.settingsStore = &Store();
        m_frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        m_frame->SetSize(1100, 760);
        m_frame->Show();
        // The document may arrive after Show has returned, so events run until it is there, and
        // then a little longer for work that loading has queued.
        real_input::PumpUntil([&] { return m_frame->ActiveDocument() != nullptr; });
        real_input::Pump(200);
        ASSERT_NE(m_frame->ActiveDocument(), nullptr);
    }
    // Does nothing when m_frame is null. A test that lets the window close by itself must
    // therefore set m_frame to null, or TearDown would destroy a window that is already gone.
    void CloseFrame()
    {
        if (!m_frame)
            return;
        frame_test::DestroyUnasked(m_frame);
        m_frame = nullptr;
        // wxWidgets deletes a top-level window later, from the event loop, so events have to run
        // before the store or the folder may go.
        real_input::Pump(100);
    }
    // Asks the pane manager's record for the pane, not the window inside it.
    bool Shown(const char* pane) { return m_frame->PaneLayout().Manager().GetPane(wxString::FromUTF8(pane)).IsShown(); }
    // Real keys go to whatever holds the keyboard, so the frame has to be active before the canvas
    // can take the focus, and the focus must have arrived before a key is sent.
    void FocusCanvas()
    {
        ASSERT_TRUE(real_input::Activate(m_frame));
        m_frame->GetCanvas()->SetFocus();
        real_input::PumpUntil([&] { return wxWindow::FindFocus() == m_frame->GetCanvas(); });
    }
    // Sends the event a menu item would send, straight to the frame. The handler has run when
    // ProcessWindowEvent returns; the pumping is for work it has put off. Since no key is pressed,
    // this works without xdotool. It does not touch m_frame after the event, so it can also carry
    // the Exit command.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_frame->ProcessWindowEvent(event);
        real_input::Pump(100);
    }

    fs::path m_dir;
    fs::path m_icon;
    WindowCommandBoxes* m_boxes = nullptr;
    // Not owned by the fixture: wxWidgets deletes the frame once it has been destroyed or has
    // closed.
    sw::MainFrame* m_frame = nullptr;
    std::unique_ptr<wxFileConfig> m_store;
    sw::Settings m_settings;
};

// The panes Focus Mode hides. The canvas is left out because it must stay visible.
const char* const kWindowFocusPanes[] = {"ToolBar", "ControlBar", "ColorPalettes", "IconPreview", "Layers"};

TEST_F(WindowCommandsTest, TabInTheCanvasHidesThePanesAndBringsBackExactlyThoseThatWereShown)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // The preview hidden, the source window open: Focus Mode must bring
    // back the one and not the other.
    Command(sw::kCommandPreviewPanel);
    ASSERT_FALSE(Shown("IconPreview"));
    Command(sw::kCommandSourceCode);
    ASSERT_NE(m_frame->SourceWindow().Window(), nullptr);
    ASSERT_NO_FATAL_FAILURE(FocusCanvas());

    real_input::Key("Tab");
    EXPECT_TRUE(m_frame->PaneLayout().IsFocusModeActive());
    for (const char* pane : kWindowFocusPanes)
        EXPECT_FALSE(Shown(pane)) << pane;
    // The source window is a dialog of its own and not a pane, so Shown cannot answer for it.
    EXPECT_FALSE(m_frame->SourceWindow().Window()->IsShown());
    EXPECT_TRUE(Shown("Canvas"));
    wx_gui_test::KeepWindowShot(m_frame, wxS("focus-mode-on"));
    // An edit refreshes the source window; Focus Mode keeps it hidden all
    // the same.
    real_input::Key("ctrl+a");
    // Moves the rectangle that select-all has just picked; with nothing selected there would be
    // nothing to nudge.
    real_input::Key("Right");
    // Guards the checks below: without an edit the source window would have had no reason to
    // refresh, and its staying hidden would show nothing.
    EXPECT_TRUE(m_frame->ActiveDocument()->IsModified()) << "the nudge was an edit";
    EXPECT_TRUE(m_frame->PaneLayout().IsFocusModeActive());
    EXPECT_FALSE(m_frame->SourceWindow().Window()->IsShown());

    real_input::Key("Tab");
    EXPECT_FALSE(m_frame->PaneLayout().IsFocusModeActive());
    for (const char* pane : {"ToolBar", "ControlBar", "ColorPalettes", "Layers"})
        EXPECT_TRUE(Shown(pane)) << pane;
    EXPECT_FALSE(Shown("IconPreview")) << "it was hidden before";
    ASSERT_NE(m_frame->SourceWindow().Window(), nullptr);
    EXPECT_TRUE(m_frame->SourceWindow().Window()->IsShown());
    wx_gui_test::KeepWindowShot(m_frame, wxS("focus-mode-off"));
}

// Tab belongs to the control that has the focus. It is tried in a text field inside a pane and
// then in the separate source window; in neither case may it reach the canvas's Focus Mode.
TEST_F(WindowCommandsTest, TabOutsideTheCanvasTogglesNothing)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // A text field of a pane: one in the Layers pane stands for all of them.
    wxWindow* layers = m_frame->PaneLayout().Manager().GetPane(wxS("Layers")).window;
    ASSERT_NE(layers, nullptr);
    // A child of the Layers pane, so the key passes through the same parents as for the pane's own
    // fields. It is destroyed again before the second half of the test.
    auto* field = new wxTextCtrl(layers, wxID_ANY, wxS("text"), wxPoint(0, 0), wxSize(120, -1));
    ASSERT_TRUE(real_input::Activate(m_frame));
    field->SetFocus();
    real_input::PumpUntil([&] { return wxWindow::FindFocus() == field; });
    real_input::Key("Tab");
    EXPECT_FALSE(m_frame->PaneLayout().IsFocusModeActive());
    EXPECT_TRUE(Shown("Layers"));
    field->Destroy();

    Command(sw::kCommandSourceCode);
    sw::SourceCodeDialog* source = m_frame->SourceWindow().Window();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(real_input::Activate(source));
    real_input::Key("Tab");
    EXPECT_FALSE(m_frame->PaneLayout().IsFocusModeActive());
    EXPECT_TRUE(source->IsShown());
}

// Two presses of a key leave its pane as it was found, so a case starts with the panes shown and
// so does the Focus Mode part at the end.
TEST_F(WindowCommandsTest, PaneKeysToggleTheirOptionsAndLeaveFocusModeFirst)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    ASSERT_NO_FATAL_FAILURE(FocusCanvas());
    const struct {
        const char* keys;
        const char* pane;
        // A pointer to member lets one loop read a different option per case. The settings are
        // fetched anew at each check, so a change made by the key is seen.
        bool sw::Settings::*option;
    } cases[] = {
        {"ctrl+F8", "IconPreview", &sw::Settings::showPreviewPanel},
        {"shift+F8", "ColorPalettes", &sw::Settings::showColorPalettesPanel},
        {"F7", "Layers", &sw::Settings::showLayersPanel},
    };
    for (const auto& c : cases) {
        real_input::Key(c.keys);
        EXPECT_FALSE(sw::CurrentSettings().*c.option) << c.keys;
        EXPECT_FALSE(Shown(c.pane)) << c.keys;
        real_input::Key(c.keys);
        EXPECT_TRUE(sw::CurrentSettings().*c.option) << c.keys;
        EXPECT_TRUE(Shown(c.pane)) << c.keys;
    }

    // In Focus Mode the preview key first brings every pane back, then
    // hides the preview.
    m_frame->PaneLayout().EnterFocusMode();
    ASSERT_NO_FATAL_FAILURE(FocusCanvas());
    real_input::Key("ctrl+F8");
    EXPECT_FALSE(m_frame->PaneLayout().IsFocusModeActive());
    for (const char* pane : {"ToolBar", "ControlBar", "ColorPalettes", "Layers"})
        EXPECT_TRUE(Shown(pane)) << pane;
    // The key counts from the state before Focus Mode. The preview was shown then, so one press
    // hides it; had the press been applied to the panes as Focus Mode left them, the preview would
    // have been switched on.
    EXPECT_FALSE(Shown("IconPreview"));
    EXPECT_FALSE(sw::CurrentSettings().showPreviewPanel);
}

TEST_F(WindowCommandsTest, ClosingLayersByItsButtonClearsTheOptionThatIsStoredAtExit)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    ASSERT_TRUE(real_input::Activate(m_frame));
    const wxAuiPaneInfo& pane = m_frame->PaneLayout().Manager().GetPane(wxS("Layers"));
    ASSERT_TRUE(pane.IsShown());
    // The close button sits at the right end of the caption above the
    // pane's window.
    const wxRect rect = pane.rect;
    // The sizes come from the art provider in use, so the click still lands when the caption or
    // the button changes size.
    const int caption = m_frame->PaneLayout().Manager().GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
    const int button = m_frame->PaneLayout().Manager().GetArtProvider()->GetMetric(wxAUI_DOCKART_PANE_BUTTON_SIZE);
    // Aims at the middle of the button, two pixels in from the edge. With a caption of 18, a
    // button of 14 and a pane whose right edge is 900 and top 100, the click goes to (891, 91).
    real_input::Click(m_frame, wxPoint(rect.GetRight() - button / 2 - 2, rect.y - caption / 2));
    real_input::PumpUntil([&] { return !m_frame->PaneLayout().Manager().GetPane(wxS("Layers")).IsShown(); });
    EXPECT_FALSE(Shown("Layers"));
    EXPECT_FALSE(sw::CurrentSettings().showLayersPanel);
    EXPECT_TRUE(sw::CurrentSettings().showPreviewPanel) << "only the closed pane's option changes";
}

// While the Explorer layout is active, ShowPane may not bring up an editor pane, but its request
// must be remembered. One pane is asked to hide, one to show, and ColorPalettes is left alone as
// the control.
TEST_F(WindowCommandsTest, TheExplorerLayoutKeepsAPaneWishForTheEditorsReturn)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    m_frame->Workspaces().SwitchToExplorer();
    real_input::Pump(200);
    ASSERT_TRUE(m_frame->PaneLayout().IsExplorerLayoutActive());
    // The pane items are disabled there.
    wxUpdateUIEvent update(sw::kCommandLayersPanel);
    m_frame->ProcessWindowEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    m_frame->PaneLayout().ShowPane(wxS("Layers"), false);
    EXPECT_FALSE(Shown("Layers"));
    m_frame->PaneLayout().ShowPane(wxS("IconPreview"), true);
    EXPECT_FALSE(Shown("IconPreview")) << "an editor pane stays hidden in the Explorer";
    // The return applies the requests made meanwhile: Layers stays hidden, IconPreview is shown,
    // and ColorPalettes comes back as it was before the switch.
    m_frame->Workspaces().SwitchToEditor();
    real_input::Pump(200);
    EXPECT_FALSE(Shown("Layers"));
    EXPECT_TRUE(Shown("IconPreview"));
    EXPECT_TRUE(Shown("ColorPalettes"));
}

TEST_F(WindowCommandsTest, RestoreUiDeletesTheStoredLayoutAndShowsTheThreePanes)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(true));
    Command(sw::kCommandColorsPanel);
    Command(sw::kCommandLayersPanel);
    ASSERT_FALSE(Shown("ColorPalettes"));
    // Written by hand so that there is an entry to delete; without it the check below would pass
    // even if the command left the store alone.
    Store().Write(wxS("UI/perspective_v2"), wxS("layout"));
    // Two panes are hidden at this point and the preview is still shown, so a command that merely
    // toggled the three would fail by hiding the preview.
    Command(sw::kCommandRestoreUi);
    EXPECT_FALSE(Store().HasEntry(wxS("UI/perspective_v2")));
    for (const char* pane : {"ColorPalettes", "IconPreview", "Layers"})
        EXPECT_TRUE(Shown(pane)) << pane;
    EXPECT_TRUE(sw::CurrentSettings().showColorPalettesPanel);
    EXPECT_TRUE(sw::CurrentSettings().showLayersPanel);
}

TEST_F(WindowCommandsTest, SnapToGridSurvivesARestartAndTheGridDoesNot)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenFrame(true));
    ASSERT_NO_FATAL_FAILURE(FocusCanvas());
    // Read and not assumed, because the test compares against whatever the grid's starting state
    // is.
    const bool gridAtStart = m_frame->GetCanvas()->IsGridVisible();
    real_input::Key("shift+ctrl+r");
    Command(sw::kCommandGrid);
    ASSERT_TRUE(m_frame->GetCanvas()->IsSnapToGrid());
    ASSERT_NE(m_frame->GetCanvas()->IsGridVisible(), gridAtStart);
    bool stored = false;
    // Read gives false when the entry is missing, so both its result and the value have to be
    // true. The check comes before the window closes: the option is stored when it changes, not
    // just at exit.
    EXPECT_TRUE(Store().Read(wxS("/Options/SnapToGrid"), &stored) && stored);
    // The second frame gets the same store, so it sees what the first one wrote, as a new start of
    // the program would.
    CloseFrame();
    ASSERT_NO_FATAL_FAILURE(OpenFrame(true));
    EXPECT_TRUE(m_frame->GetCanvas()->IsSnapToGrid());
    EXPECT_EQ(m_frame->GetCanvas()->IsGridVisible(), gridAtStart);
}

TEST_F(WindowCommandsTest, CloseIsRefusedWhileTheDocumentIsBusyOrTheQuestionIsCancelled)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    // Marks the document as changed, so that closing would normally lead to the question about
    // unsaved work.
    m_frame->ActiveDocument()->NoteChange();

    {
        // Exit while Save All or a revert writes the document: nothing, not
        // even the question.
        const std::shared_ptr<void> busy = m_frame->Documents().ScopeDocumentOperation();
        // The busy token lives to the end of this block. It has to be gone before Alt+F4 below,
        // where the question is expected.
        Command(sw::kCommandExit);
        EXPECT_TRUE(m_boxes->shown.empty());
        EXPECT_FALSE(m_frame->WindowCommands().IsClosing());
    }

    // Alt+F4 with unsaved work asks; Cancel keeps the window.
    ASSERT_NO_FATAL_FAILURE(FocusCanvas());
    m_boxes->answer = wxCANCEL;
    real_input::Key("alt+F4");
    // An ASSERT, since the next line reads the first element and must not do so on an empty list.
    ASSERT_EQ(m_boxes->captions.size(), 1u);
    EXPECT_EQ(m_boxes->captions[0], wxS("Unsaved Changes"));
    EXPECT_FALSE(m_frame->WindowCommands().IsClosing());
    EXPECT_TRUE(m_frame->IsShown());

    // A forced close asks as well and is consumed on Cancel.
    m_frame->Close(true);
    // Close(true) sends a close event that says it cannot be vetoed, and still the window stays
    // after Cancel. The count is two because the lists keep the earlier box.
    EXPECT_EQ(m_boxes->captions.size(), 2u);
    EXPECT_FALSE(m_frame->WindowCommands().IsClosing());

    // Focus Mode ends with the close; don't save lets the window go.
    m_frame->PaneLayout().EnterFocusMode();
    m_boxes->answer = wxNO;
    // The window deletes itself after this close. The weak reference turns null at that moment,
    // where m_frame would go on pointing at freed memory.
    wxWeakRef<sw::MainFrame> frame(m_frame);
    Command(sw::kCommandExit);
    // Depending on when the window is deleted it may be gone already, so the reference is tested
    // before the frame is asked.
    EXPECT_FALSE(frame && frame->PaneLayout().IsFocusModeActive());
    real_input::PumpUntil([&] { return !frame; });
    EXPECT_FALSE(frame);
    // Null if the window has gone, which makes TearDown skip it. If the close failed, the frame is
    // kept here and TearDown still destroys it.
    m_frame = frame.get();
}

// A request that waits for its answer in a nested event loop, as the update
// check's does.
class WaitingRequest : public sw::WebRequestService {
public:
    wxString GetText(const wxString&, const wxString&) override { return wxString(); }
    bool IsRequestRunning() const override { return running; }
    // Waiting from the start; the test sets this to false to let the request end.
    bool running = true;
};

TEST_F(WindowCommandsTest, NoCloseWhileAWebRequestWaits)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    auto request = std::make_unique<WaitingRequest>();
    WaitingRequest* waiting = request.get();
    // The service that was in place comes back as the result and is held here, to be installed
    // again before the test ends.
    std::unique_ptr<sw::WebRequestService> previous = sw::InstallWebRequestService(std::move(request));
    // If the question came up, this answer would let the window go, so a window that stays cannot
    // owe it to a Cancel.
    m_boxes->answer = wxNO;
    // Tries a plain close and then a forced one; the waiting request must hold back both, because
    // its nested event loop is still running on the frame's behalf.
    for (const bool force : {false, true}) {
        EXPECT_FALSE(m_frame->Close(force) && m_frame->WindowCommands().IsClosing()) << force;
        EXPECT_FALSE(m_frame->WindowCommands().IsClosing()) << force;
    }
    EXPECT_TRUE(m_boxes->shown.empty()) << "not even asked";
    waiting->running = false;
    m_frame->Close();
    // Asked before any events run, while the closing window still exists.
    EXPECT_TRUE(m_frame->WindowCommands().IsClosing());
    // The returned service is dropped at once, which destroys the waiting request; `waiting` must
    // not be used after this.
    sw::InstallWebRequestService(std::move(previous));
    real_input::Pump(100);
    // Pumping has let the closed window be deleted, so TearDown must not destroy it a second time.
    m_frame = nullptr;
}

TEST(MainWindowTimer, RunsItsStepsInOrderOnceAtATimeAndSkipsTheSessionStepsWhileClosing)
{
    auto* window = new wxFrame(nullptr, wxID_ANY, wxS("timer"));
    std::vector<std::string> order;
    bool closing = false;
    int nested = 0;
    // The disk step has to call the timer, which can be built only after its steps. The lambda
    // therefore captures this pointer, and it is filled in before the first Tick.
    sw::MainWindowTimer* timer = nullptr;
    sw::MainWindowTimer::Steps steps;
    steps.explorerAutoScroll = [&] { order.push_back("scroll"); };
    steps.explorerDragNavigation = [&] { order.push_back("navigate"); };
    steps.detachInlineSession = [&] { order.push_back("inline"); };
    steps.saveAllStep = [&] { order.push_back("saveall"); };
    steps.checkDocumentsOnDisk = [&] {
        order.push_back("disk");
        // As a modal question's event loop would deliver it.
        ++nested;
        timer->Tick();
    };
    steps.deferredViewport = [&] { order.push_back("viewport"); };
    steps.autoSave = [&](std::int64_t) { order.push_back("autosave"); };
    steps.infoTip = [&] { order.push_back("tip"); };
    // Captures the flag by reference, so the test can start closing later without building a new
    // timer.
    steps.closing = [&] { return closing; };
    sw::MainWindowTimer made(*window, std::move(steps));
    timer = &made;
    EXPECT_EQ(made.Id(), 10);
    EXPECT_EQ(made.Interval(), 100);
    EXPECT_TRUE(made.IsRunning());

    // No events run in this test, so the timer's own ticks are not delivered and the recorded
    // steps come from the direct calls to Tick.
    made.Tick();
    // The disk step calls Tick again in the middle. That inner call must return without running a
    // step; otherwise names would appear twice, and the disk step would call itself without end.
    EXPECT_EQ(order, (std::vector<std::string>{"scroll", "navigate", "inline", "saveall", "disk", "viewport",
                                               "autosave", "tip"}));
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(sw::MainWindowTimer::IsTickRunning());

    order.clear();
    closing = true;
    made.Tick();
    // While closing, the two session steps, "inline" and "saveall", are left out and the other six
    // keep their order.
    EXPECT_EQ(order, (std::vector<std::string>{"scroll", "navigate", "disk", "viewport", "autosave", "tip"}));
    window->Destroy();
}

TEST(MainWindowTimer, AutoSaveIsPacedByAClockThatSettingTheTimeDoesNotMove)
{
    const std::int64_t before = sw::MainWindowTimer::SteadyMilliseconds();
    // Counts from the system clock's epoch. If the timer used that clock too, this value would lie
    // within moments of `before`; the last check asks for a gap of more than 1000 * 60 * 60 * 24 =
    // 86,400,000 ms, one day.
    const std::int64_t wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t after = sw::MainWindowTimer::SteadyMilliseconds();
    EXPECT_LE(before, after);
    // Not the wall clock: that is the one a user sets back.
    EXPECT_GT(std::llabs(wall - before), 1000LL * 60 * 60 * 24);
}

TEST(QuorvelArt, TheDarkSashIsALineBetweenMarginsOfTheBarBackground)
{
    // Selects the dark palette for the whole process, so the test has to go back to 1 at its end
    // or later tests would draw in dark colours.
    sw::SetInterfacePaletteForAppearance(2);
    sw::QuorvelDockArtProvider art;
    const struct {
        int orientation;
        wxSize size;
    } cases[] = {{wxVERTICAL, {5, 20}}, {wxHORIZONTAL, {20, 5}}};
    for (const auto& c : cases) {
        wxBitmap bitmap(c.size, 24);
        wxMemoryDC dc(bitmap);
        art.DrawSash(dc, nullptr, c.orientation, wxRect(wxPoint(0, 0), c.size));
        // The bitmap must be released from the drawing context before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        const bool vertical = c.orientation == wxVERTICAL;
        // Reads one pixel across the sash, halfway along its length of 20. For across = 1 that is
        // (1, 10) on a vertical sash and (10, 1) on a horizontal one.
        auto at = [&](int across) {
            const int x = vertical ? across : 10, y = vertical ? 10 : across;
            return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        };
        EXPECT_EQ(at(0), wxColour(32, 32, 32)) << c.orientation;
        // The five pixels split into one of margin, three of line and one of margin, so 1 to 3
        // have the line's colour and 0 and 4 the background's.
        for (int across = 1; across < 4; ++across)
            EXPECT_EQ(at(across), wxColour(90, 90, 90)) << c.orientation << " " << across;
        EXPECT_EQ(at(4), wxColour(32, 32, 32)) << c.orientation;
    }
    sw::SetInterfacePaletteForAppearance(1);
}

TEST(QuorvelArt, ToolStatesColoursAndPlacesFollowTheLook)
{
    using sw::ToolbarItemState;
    const struct {
        int flags;
        bool sticky;
        ToolbarItemState state;
    } states[] = {
        {wxAUI_BUTTON_STATE_CHECKED | wxAUI_BUTTON_STATE_HOVER, false, ToolbarItemState::Checked},
        {wxAUI_BUTTON_STATE_DISABLED | wxAUI_BUTTON_STATE_PRESSED, false, ToolbarItemState::None},
        {wxAUI_BUTTON_STATE_PRESSED | wxAUI_BUTTON_STATE_CHECKED, false, ToolbarItemState::Pressed},
        {wxAUI_BUTTON_STATE_NORMAL, true, ToolbarItemState::Hover},
        {wxAUI_BUTTON_STATE_HOVER, false, ToolbarItemState::Hover},
        {wxAUI_BUTTON_STATE_NORMAL, false, ToolbarItemState::None},
    };
    // The table fixes which flag wins when several are set: disabled gives no state even when
    // pressed, pressed beats checked, and checked beats hover. A sticky tool without flags looks
    // hovered.
    for (const auto& c : states)
        EXPECT_EQ(sw::ToolbarItemStateOf(c.flags, c.sticky), c.state) << c.flags << " " << c.sticky;

    EXPECT_EQ(sw::ToolbarItemStateColour(ToolbarItemState::Hover, false), wxColour(201, 218, 239));
    EXPECT_EQ(sw::ToolbarItemStateColour(ToolbarItemState::Checked, false), wxColour(143, 191, 255));
    EXPECT_EQ(sw::ToolbarItemStateColour(ToolbarItemState::Hover, true), wxColour(46, 88, 143));
    EXPECT_EQ(sw::ToolbarItemStateColour(ToolbarItemState::Pressed, true), wxColour(67, 129, 209));

    // At 150 %: the text gap of buttons and drop-downs, and the chevron.
    EXPECT_EQ(sw::ScaledArtPixels(5, 1.5), 7);
    // Fractions are cut off: 5 * 1.5 = 7.5 became 7 above, while 4 * 1.5 is exactly 6. The
    // chevron's step grows from 4 to 6 in the same way.
    EXPECT_EQ(sw::ScaledArtPixels(4, 1.5), 6);
    EXPECT_EQ(sw::ScaledArtPixels(5, 1.0), 5);
    EXPECT_EQ(sw::DropDownChevronStep(1.5), 6);
    EXPECT_EQ(sw::DropDownChevronStep(1.0), 4);

    const wxRect rect(10, 20, 100, 30);
    // A label without a bitmap sits in the middle without a gap.
    const sw::ToolFacePlacement label = sw::PlaceToolFace(rect, {0, 0}, {40, 14}, false, 7);
    // Centred in both directions: 10 + (100 - 40) / 2 = 40 and 20 + (30 - 14) / 2 = 28. The gap of
    // 7 is passed in but must not shift a label that stands alone.
    EXPECT_EQ(label.label, wxPoint(40, 28));
    // Bitmap, gap and label are centred as one block of 16 + 7 + 40 = 63. The block starts at 10 +
    // (100 - 63) / 2 = 28, with the half cut off, and the label follows at 28 + 16 + 7 = 51.
    const sw::ToolFacePlacement both = sw::PlaceToolFace(rect, {16, 16}, {40, 14}, false, 7);
    EXPECT_EQ(both.bitmap, wxPoint(28, 27));
    EXPECT_EQ(both.label, wxPoint(51, 28));
    // With the label underneath, it sits one pixel above the bottom edge: 20 + 30 - 10 - 1 = 39.
    // The bitmap is centred in the 20 pixels left over, at 20 + 10 - 8 = 22. Side by side no
    // longer applies, so the gap plays no part.
    const sw::ToolFacePlacement below = sw::PlaceToolFace(rect, {16, 16}, {40, 10}, true, 7);
    EXPECT_EQ(below.label, wxPoint(41, 39));
    EXPECT_EQ(below.bitmap, wxPoint(52, 22));
}

// The keyboard's mark on a tool bar reads on whatever lies under it: the
// panel, the window ground a bar may paint, and every state of the tool.
TEST(QuorvelArt, TheKeyboardMarkReadsOnEveryGroundOfATool)
{
    using sw::ToolbarItemState;
    for (const int appearance : {1, 2}) {
        const bool dark = appearance == 2;
        // The pane and window colours below take no argument for the look, so the palette has to
        // be switched before they are read.
        sw::SetInterfacePaletteForAppearance(appearance);
        const wxColour mark = sw::ToolbarFocusMarkColour(dark);
        const wxColour grounds[] = {
            sw::LightPaneColour(),
            sw::LightWindowColour(),
            sw::ToolbarItemStateColour(ToolbarItemState::Hover, dark),
            sw::ToolbarItemStateColour(ToolbarItemState::Pressed, dark),
            sw::ToolbarItemStateColour(ToolbarItemState::Checked, dark),
        };
        for (const wxColour& ground : grounds)
            EXPECT_GE(sw::ContrastRatio(mark, ground), 3.0)
                << appearance << " " << ground.GetAsString(wxC2S_HTML_SYNTAX) << " under "
                << mark.GetAsString(wxC2S_HTML_SYNTAX);
    }
    sw::SetInterfacePaletteForAppearance(1);
}

TEST_F(WindowCommandsTest, TheDarkWindowShowsItsSashOnTheDarkGround)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame(false, true));
    wx_gui_test::KeepWindowShot(m_frame, wxS("dark-sash"));
    wxAuiDockArt* art = m_frame->PaneLayout().Manager().GetArtProvider();
    // The cast gives null for a different provider, so this shows that the frame has put its own
    // art into the pane manager.
    EXPECT_NE(dynamic_cast<sw::QuorvelDockArtProvider*>(art), nullptr);
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_SASH_COLOUR), wxColour(90, 90, 90));
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR), wxColour(32, 32, 32));
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_BORDER_COLOUR), wxColour(20, 20, 20));
    EXPECT_TRUE(m_frame->Workspaces().ExplorerPage()->IsDarkTheme());
    // The dark window goes before the palette is set back to light for the tests that follow.
    CloseFrame();
    sw::SetInterfacePaletteForAppearance(1);
}

// A stand-in for the desktop's opener: it writes its arguments to a file.
class WindowCommandsOpener {
public:
    // Puts scripts under the names of the usual openers into a folder and sets that folder first
    // in PATH. It must exist before a command opens something, or the desktop's real opener would
    // start.
    explicit WindowCommandsOpener(const fs::path& dir) : m_log(dir / "opened.txt")
    {
        const fs::path bin = dir / "bin";
        fs::create_directories(bin);
        for (const char* name : {"xdg-open", "sensible-browser", "x-www-browser"}) {
            const fs::path script = bin / name;
            // Appends the arguments one per line, so a later call does not wipe out an earlier
            // one. The stream closes with the statement, before the script can be run.
            std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_log.string() << "'\n";
            chmod(script.c_str(), 0755);
        }
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        // The old PATH stays behind the new folder, so other programs are still found.
        setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
        // Openers may follow this variable to a browser of the user's choice, which would go past
        // the scripts.
        unsetenv("BROWSER");
    }
    ~WindowCommandsOpener() { setenv("PATH", m_oldPath.c_str(), 1); }
    // Gives the first line of the log, that is the first argument of the first call. While there
    // is no log yet the result is empty, so tests can poll it until the script, a separate
    // process, has written.
    std::string Opened() const
    {
        std::ifstream in(m_log);
        std::string line;
        std::getline(in, line);
        return line;
    }

private:
    fs::path m_log;
    std::string m_oldPath;
};

TEST_F(WindowCommandsTest, HelpOpensItsPageAndTheFoldersInTheDesktopsOpener)
{
    if (!real_input::Available())
        GTEST_SKIP() << "xdotool is not installed";
    WindowCommandsOpener opener(m_dir);
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    ASSERT_NO_FATAL_FAILURE(FocusCanvas());
    real_input::Key("F1");
    real_input::PumpUntil([&] { return !opener.Opened().empty(); });
    EXPECT_EQ(opener.Opened(), "https://www.quorvel.com/shapewright/help/index.html");
}

TEST_F(WindowCommandsTest, FolderCommandsCreateWhatTheyMayAndSayWhatIsMissing)
{
    WindowCommandsOpener opener(m_dir);
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    const fs::path data = swplatform::UserDataFolder();
    std::error_code ignored;
    // Both folders are removed first, so what exists afterwards was created by the commands under
    // test.
    fs::remove_all(data / "MCP", ignored);
    fs::remove_all(data / "Styles", ignored);

    Command(sw::kCommandOpenStylesFolder);
    ASSERT_EQ(m_boxes->shown.size(), 1u);
    EXPECT_EQ(m_boxes->shown[0], wxS("The Styles folder is created when you first save or import a library."));
    EXPECT_EQ(m_boxes->captions[0], wxS("Open Styles Folder"));
    EXPECT_FALSE(fs::exists(data / "Styles"));

    Command(sw::kCommandOpenMcpFilesFolder);
    EXPECT_TRUE(fs::is_directory(data / "MCP"));
    real_input::PumpUntil([&] { return !opener.Opened().empty(); });
    // The log's first line is read, so if the Styles command had opened something earlier, it
    // would show here instead.
    EXPECT_EQ(opener.Opened(), (data / "MCP").string());
    EXPECT_EQ(m_boxes->shown.size(), 1u) << "no error";

    // Under another modal dialog the IDE installer does nothing.
    wxDialog dialog(m_frame, wxID_ANY, wxS("modal"));
    // ShowModal does not return until the dialog ends, so the command is queued beforehand and
    // runs inside the dialog's own event loop. EndModal then lets the test go on.
    dialog.CallAfter([&] {
        Command(sw::kCommandInstallCodeExtension);
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_EQ(m_boxes->shown.size(), 1u);
    Command(sw::kCommandInstallCodeExtension);
    EXPECT_EQ(m_boxes->shown.size(), 2u) << "outside a dialog it answers";

    // With the program's dialog installed the command opens it over the
    // main window, and still not under another modal dialog.
    std::vector<wxWindow*> parents;
    sw::SetCodeExtensionDialogOpener([&](wxWindow* parent) { parents.push_back(parent); });
    wxDialog other(m_frame, wxID_ANY, wxS("modal"));
    other.CallAfter([&] {
        Command(sw::kCommandInstallCodeExtension);
        other.EndModal(wxID_OK);
    });
    other.ShowModal();
    EXPECT_TRUE(parents.empty());
    Command(sw::kCommandInstallCodeExtension);
    // The installed function refers to the local `parents`, so it has to be taken out before the
    // test returns.
    sw::SetCodeExtensionDialogOpener(nullptr);
    // One call, with the main window as parent: the command sent under the modal dialog added
    // nothing.
    EXPECT_EQ(parents, std::vector<wxWindow*>{m_frame});
    EXPECT_EQ(m_boxes->shown.size(), 2u) << "no message in the dialog's place";
}

TEST(PaneCommands, NewWindowsThatCannotStartAreShownNotLogged)
{
    std::vector<wxString> shown;
    std::vector<long> styles;
    std::vector<std::vector<std::string>> started;
    sw::PaneCommandController::Host host;
    host.message = [&](const wxString& message, const wxString&, long style) {
        shown.push_back(message);
        styles.push_back(style);
    };
    // Notes the command line and reports failure, so no program starts and both commands have to
    // show their error.
    host.spawn = [&](const std::vector<std::string>& arguments, std::string*) {
        started.push_back(arguments);
        return false;
    };
    host.programPath = [] { return std::string("/opt/shapewright/Shapewright"); };
    sw::PaneCommandController panes(std::move(host));
    panes.NewEditorWindow();
    panes.NewExplorerWindow();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], std::vector<std::string>{"/opt/shapewright/Shapewright"});
    // The Explorer window is the same program with one more argument; the editor window gets the
    // bare path.
    EXPECT_EQ(started[1], (std::vector<std::string>{"/opt/shapewright/Shapewright", "--new-explorer-window"}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], wxS("Failed to launch new instance: /opt/shapewright/Shapewright"));
    EXPECT_EQ(shown[1], wxS("The new Explorer window could not be launched."));
    // The style may carry other flags such as buttons, so just the error icon's bits are compared.
    for (const long style : styles)
        EXPECT_EQ(style & wxICON_ERROR, wxICON_ERROR);
}

TEST(WhatsNewPage, TheStoredDateIsThePagesTimeInWholeSeconds)
{
    char pattern[] = "/tmp/sw-whatsnew-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path page = dir / "whatsnew_en.html";
    std::ofstream(page) << "<html></html>";
    // A time with a fraction of a second.
    const auto time = fs::file_time_type::clock::now() - std::chrono::hours(30) + std::chrono::milliseconds(750);
    // Set after the page has been written and closed, since writing to it would give it a new
    // time.
    fs::last_write_time(page, time);
    wxFileConfig store(wxString(), wxString(), wxString::FromUTF8((dir / "s.conf").string()), wxString(),
                       wxCONFIG_USE_LOCAL_FILE);
    auto* window = new wxFrame(nullptr, wxID_ANY, wxS("whatsnew"));
    int shown = 0;
    // The controller gets the owner window, the store, a function that names the page's folder and
    // one that shows the page. Here showing merely counts.
    sw::WhatsNewController controller({window, &store, [&] { return wxString::FromUTF8(dir.string()); },
                                       [&] { ++shown; }});
    controller.ShowWhatsNew();
    EXPECT_EQ(shown, 1);
    // The file clock has its own epoch and is converted to system time first. floor cuts the
    // fraction: a time ending in 10.9 seconds is stored as 10, where rounding would give 11.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(time));
    const wxString expected = wxDateTime(std::chrono::system_clock::to_time_t(seconds)).Format(wxS("%Y-%m-%dT%H:%M:%S"));
    EXPECT_EQ(store.Read(wxS("Persistent_Options/WhatsNewFileDate"), wxString()), expected);

    // Without the page the date stays as it was.
    fs::remove(page);
    // This text is not a date, so a write by the controller could not go unnoticed.
    store.Write(wxS("Persistent_Options/WhatsNewFileDate"), wxS("kept"));
    controller.ShowWhatsNew();
    // The page is still asked for when its file is missing; just the stored date is left alone.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(store.Read(wxS("Persistent_Options/WhatsNewFileDate"), wxString()), wxS("kept"));
    window->Destroy();
    fs::remove_all(dir);
}

}  // namespace
