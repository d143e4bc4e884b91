// Save All across editor windows, as a user meets it: window A is a main
// window of this program, window B a main window in a copy of this program
// (same program file, same version, its own HOME), both on one display and
// one runtime folder. Ctrl+Alt+S goes to A through the display server; what
// A shows (the waiting dialog, the summary) is read off the shown windows
// and kept as screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/progdlg.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/languages/InterfaceLanguages.h"
#include "common/runtime/DocumentWindowRecords.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/qvMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

extern char** environ;

namespace save_all_test {

namespace fs = std::filesystem;

constexpr const char* kPeerMode = "SW_SAVE_ALL_PEER";
constexpr const char* kPeerFile = "SW_SAVE_ALL_PEER_FILE";
constexpr const char* kPeerStop = "SW_SAVE_ALL_PEER_STOP";
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"2\" y=\"2\" width=\"10\" height=\"10\" fill=\"#336699\"/></svg>\n";

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Window B: a copy of this program running one main window; killed when the
// test is done with it.
class PeerEditor {
public:
    PeerEditor(const std::string& mode, const fs::path& scratch, const fs::path& file)
        : m_output(scratch / ("peer-" + mode + ".out")), m_stop(scratch / ("peer-" + mode + ".stop"))
    {
        const fs::path home = scratch / ("home-" + mode);
        fs::create_directories(home / "config");
        fs::create_directories(home / "data");
        fs::create_directories(home / "cache");
        std::vector<std::string> extra = {
            std::string(kPeerMode) + "=" + mode,
            std::string(kPeerFile) + "=" + file.string(),
            std::string(kPeerStop) + "=" + m_stop.string(),
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
        };
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            // A sharded run's split must not reach the peer, whose filter
            // names its one test.
            bool replaced = name == "GTEST_TOTAL_SHARDS=" || name == "GTEST_SHARD_INDEX=";
            for (const std::string& given : extra)
                replaced = replaced || given.starts_with(name);
            if (!replaced)
                environment.push_back(text);
        }
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = "/proc/self/exe";
        std::string filter = "--gtest_filter=SaveAllPeer.RunsAnEditorWindow";
        char* argv[] = {program.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Its toolkit's complaints are its own, not this program's.
        const std::string errors = m_output.string() + ".err";
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PeerEditor()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // True once the window shows its document and takes part in Save All.
    bool WaitReady()
    {
        return real_input::PumpUntil([&] { return ReadWhole(m_output).find("ready\n") != std::string::npos; },
                                     60000);
    }
    pid_t Pid() const { return m_pid; }
    std::string Output() const { return ReadWhole(m_output) + ReadWhole(m_output.string() + ".err"); }

private:
    fs::path m_output;
    fs::path m_stop;
    pid_t m_pid = -1;
};

// What A showed while the command ran.
struct Seen {
    std::vector<wxString> messages;
    std::vector<sw::MessageSymbol> symbols;
    std::vector<wxString> headings;
    bool progressShown = false;
};

// Watches A's top-level windows while the command runs: keeps a screenshot
// of the waiting dialog and, when asked, presses its Cancel button; reads,
// shoots and closes every message box.
// Notes that the window's Save All command was dispatched, however soon it
// ended: that Save All is no longer running says nothing until it began.
// Notes too whether the keys reached this program at all.
class SaveAllDispatched : public wxEventFilter {
public:
    SaveAllDispatched() { wxEvtHandler::AddFilter(this); }
    ~SaveAllDispatched() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetId() == sw::kCommandSaveAll)
            dispatched = true;
        if (event.GetEventType() == wxEVT_CHAR_HOOK || event.GetEventType() == wxEVT_KEY_DOWN)
            keySeen = true;
        return Event_Skip;
    }
    bool dispatched = false;
    bool keySeen = false;
};

class Watcher : public wxTimer {
public:
    Watcher(Seen& seen, std::string shotPrefix, bool cancelProgress)
        : m_seen(seen), m_prefix(std::move(shotPrefix)), m_cancelProgress(cancelProgress)
    {
        Start(50);
    }
    void Notify() override
    {
        if (m_busy)
            return;
        m_busy = true;
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window); progress && progress->IsShown()) {
                if (!m_seen.progressShown) {
                    m_seen.progressShown = true;
                    real_input::Pump(300);
                    wx_gui_test::KeepWindowShot(progress, m_prefix + "-progress");
                }
                if (m_cancelProgress)
                    PressCancel(*progress);
                break;
            }
            if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window); box && box->IsShown() && box->IsModal()) {
                m_seen.messages.push_back(box->GetMessageText());
                m_seen.symbols.push_back(box->GetSymbol());
                m_seen.headings.push_back(box->GetHeadingText());
                real_input::Pump(200);
                wx_gui_test::KeepWindowShot(box, m_prefix + "-summary");
                real_input::Activate(box);
                real_input::Key("Return");
                if (box->IsShown() && box->IsModal())
                    box->EndModal(wxID_OK);
                break;
            }
        }
        m_busy = false;
    }

private:
    // The other window came forward for its Save As and may lie over the
    // waiting dialog (without a window manager, windows overlap where the
    // toolkit puts them). The user brings this one back, looks, and clicks
    // Cancel only when it is this dialog's button under the pointer: a click
    // that fell through to the other window's Save As would answer that
    // dialog instead, and the run would end as that window's cancellation.
    // Again after a while if the dialog did not come forward; a dialog that
    // never takes the click fails the test rather than hang it.
    void PressCancel(wxGenericProgressDialog& progress)
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_tries > 0 && now - m_lastTry < std::chrono::milliseconds(1500))
            return;
        auto* cancel = dynamic_cast<wxButton*>(progress.FindWindow(wxID_CANCEL));
        if (cancel == nullptr || m_tries >= 8) {
            ADD_FAILURE() << "the waiting dialog did not take the Cancel click";
            wxCommandEvent pressed(wxEVT_BUTTON, wxID_CANCEL);
            pressed.SetEventObject(cancel);
            progress.ProcessWindowEvent(pressed);
            return;
        }
        ++m_tries;
        m_lastTry = now;
        real_input::Activate(&progress);
        progress.Raise();
        wx_gui_test::SyncWithDisplayServer();
        real_input::Pump(150);
        const wxPoint middle(cancel->GetSize().x / 2, cancel->GetSize().y / 2);
        real_input::MoveTo(cancel, middle);
        if (!real_input::PointerIsOver(&progress))
            return;
        real_input::Click(cancel, middle);
    }

    Seen& m_seen;
    int m_tries = 0;
    std::chrono::steady_clock::time_point m_lastTry;
    std::string m_prefix;
    bool m_cancelProgress;
    bool m_busy = false;
};

class SaveAllTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-save-all-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_scratch = pattern;
        ::setenv(sw::kDocumentWindowsRuntimeVariable, (m_scratch / "windows").c_str(), 1);
    }
    void TearDown() override
    {
        if (m_frame)
            frame_test::DestroyUnasked(m_frame);
        real_input::Pump(100);
        ::unsetenv(sw::kDocumentWindowsRuntimeVariable);
        std::error_code ignored;
        fs::remove_all(m_scratch, ignored);
    }
    fs::path Icon(const std::string& name) const
    {
        const fs::path path = m_scratch / name;
        std::ofstream(path) << kIcon;
        return path;
    }
    void OpenA(const fs::path& file)
    {
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        m_frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        m_frame->SetSize(900, 640);
        m_frame->Show();
        ASSERT_TRUE(real_input::PumpUntil([&] { return m_frame->ActiveDocument() != nullptr; }, 10000));
    }
    // Ctrl+Alt+S typed into A; returns once the command has ended.
    void PressSaveAll()
    {
        ASSERT_TRUE(real_input::Activate(m_frame));
        m_frame->GetCanvas()->SetFocus();
        real_input::Pump(100);
        // B's window can take the keyboard after A took it (a window manager
        // gives it to B when it maps B; without one, B may take it itself):
        // the keys go out only once the display server, after delivering
        // all that happened, names A's window as the one with the keyboard.
        // The window refuses Save All for a moment while it is busy: a
        // person presses again, the test presses once it is offered.
        const std::string own = real_input::XWindowOf(m_frame);
        ASSERT_TRUE(real_input::PumpUntil(
            [&] {
                real_input::Drain();
                if (m_frame->IsActive() && real_input::Run({"xdotool", "getwindowfocus"}) == own)
                    return SaveAllEnabled();
                real_input::Activate(m_frame);
                return false;
            },
            20000))
            << "Save All offered " << SaveAllEnabled();
        SaveAllDispatched command;
        real_input::Key("ctrl+alt+s");
        // The key can reach the window after the first look; a Save All not
        // yet begun is not one that ended.
        ASSERT_TRUE(real_input::PumpUntil([&] { return command.dispatched; }, 20000))
            << "Save All never ran; the key reached this program " << command.keySeen << ", enabled "
            << SaveAllEnabled() << ", the window holds the keyboard " << real_input::HoldsTheKeyboard(m_frame)
            << ", the display server's focus " << real_input::Run({"xdotool", "getwindowfocus"})
            << " (the window's " << own << ")";
        ASSERT_TRUE(real_input::PumpUntil([&] { return !m_frame->Documents().IsSaveAllInProgress(); }, 60000));
        real_input::Pump(200);
    }
    bool SaveAllEnabled()
    {
        wxUpdateUIEvent update(sw::kCommandSaveAll);
        update.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(update);
        return update.GetEnabled();
    }
    bool Skip()
    {
        return !real_input::Available();
    }

    fs::path m_scratch;
    sw::MainFrame* m_frame = nullptr;
};

const wxString kOnlyCompatible = wxS("\n\nOnly compatible windows running this application executable are included.");

TEST_F(SaveAllTest, SavesTheDocumentOfAnotherWindowWithoutAWord)
{
    if (Skip())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    const fs::path a = Icon("a.svg");
    const fs::path b = Icon("b.svg");
    const fs::path original = Icon("original.svg");
    PeerEditor peer("modified", m_scratch, b);
    ASSERT_NO_FATAL_FAILURE(OpenA(a));
    ASSERT_TRUE(peer.WaitReady()) << peer.Output();

    Seen seen;
    {
        Watcher watcher(seen, "save-all-saved", false);
        ASSERT_NO_FATAL_FAILURE(PressSaveAll());
    }
    EXPECT_TRUE(seen.messages.empty()) << "every window saved or unchanged: no message\n" << peer.Output();
    int status = -1;
    real_input::Run({"cmp", "-s", original.string(), b.string()}, &status);
    EXPECT_EQ(status, 1) << "B wrote its file";
    real_input::Run({"cmp", "-s", original.string(), a.string()}, &status);
    EXPECT_EQ(status, 0) << "A had nothing to save";
    EXPECT_TRUE(real_input::PumpUntil([&] { return peer.Output().find("clean\n") != std::string::npos; }, 5000))
        << "B has no unsaved changes left";
    EXPECT_NE(ReadWhole(b).find("<rect"), std::string::npos);
}

TEST_F(SaveAllTest, AWindowInAModalDialogIsCountedBusy)
{
    if (Skip())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    const fs::path a = Icon("a.svg");
    const fs::path b = Icon("b.svg");
    PeerEditor peer("modal", m_scratch, b);
    ASSERT_NO_FATAL_FAILURE(OpenA(a));
    ASSERT_TRUE(peer.WaitReady()) << peer.Output();

    Seen seen;
    {
        Watcher watcher(seen, "save-all-busy", false);
        ASSERT_NO_FATAL_FAILURE(PressSaveAll());
    }
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0], wxS("Saved: 0\nUnchanged: 1\nFailed: 0\nBusy: 1\nUnavailable or unconfirmed: 0\n"
                                    "Not processed: 0") +
                                    kOnlyCompatible);
    EXPECT_EQ(seen.symbols[0], sw::MessageSymbol::Warning);
    EXPECT_EQ(seen.headings[0], wxS("Save All Results"));
    EXPECT_EQ(ReadWhole(b), kIcon) << "the busy window left its document alone";
}

TEST_F(SaveAllTest, CancellingTheWaitForASaveAsInAnotherWindow)
{
    if (Skip())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    const fs::path a = Icon("a.svg");
    // B holds a new icon that was never saved: its save asks for a name.
    PeerEditor peer("untitled", m_scratch, fs::path());
    ASSERT_NO_FATAL_FAILURE(OpenA(a));
    ASSERT_TRUE(peer.WaitReady()) << peer.Output();

    Seen seen;
    const auto started = std::chrono::steady_clock::now();
    {
        Watcher watcher(seen, "save-all-cancelled", true);
        ASSERT_NO_FATAL_FAILURE(PressSaveAll());
    }
    EXPECT_TRUE(seen.progressShown);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(750));
    ASSERT_EQ(seen.messages.size(), 1u);
    // Save All goes through the windows in the order of their process ids.
    // Ids wrap (at 32768 here), so B's may lie below A's: then A comes after
    // the cancelled wait and is left unprocessed; otherwise A came first and
    // nothing is left over.
    const bool ownFirst = ::getpid() < peer.Pid();
    const wxString expected =
        wxString::Format("Save All was cancelled. Files already saved remain saved.\n\n"
                         "Saved: 0\nUnchanged: %d\nFailed: 0\nBusy: 0\nUnavailable or unconfirmed: 1\n"
                         "Not processed: %d\n\n"
                         "A save may still be in progress in another window. Check that window before retrying; "
                         "its outcome has not been counted as saved.",
                         ownFirst ? 1 : 0, ownFirst ? 0 : 1) +
        kOnlyCompatible;
    EXPECT_EQ(seen.messages[0], expected) << seen.messages[0].utf8_string();
    EXPECT_EQ(seen.symbols[0], sw::MessageSymbol::Warning);
}

TEST_F(SaveAllTest, WithoutCoordinationThisWindowIsSavedAndTheReasonShown)
{
    if (Skip())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    std::ofstream(m_scratch / "file") << "a file, not a folder";
    ::setenv(sw::kDocumentWindowsRuntimeVariable, (m_scratch / "file" / "windows").c_str(), 1);
    struct Lines : wxLog {
        std::vector<wxString> lines;
        void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { lines.push_back(text); }
    };
    auto* lines = new Lines;
    wxLog* previous = wxLog::SetActiveTarget(lines);
    const fs::path a = Icon("a.svg");
    ASSERT_NO_FATAL_FAILURE(OpenA(a));
    m_frame->ActiveDocument()->NoteChange();
    const auto before = fs::last_write_time(a);
    // The timer's own retry, 5 s on: the clock is moved on instead of waited out.
    sw::DocumentController& documents = m_frame->Documents();
    const std::uint64_t tried = documents.CoordinatorStartsTried();
    std::int64_t ahead = 0;
    sw::DocumentController::SetPaceClockForTesting([&ahead] {
        return ahead + std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    });
    ahead = 5001;
    const bool retried = real_input::PumpUntil([&] { return documents.CoordinatorStartsTried() > tried; }, 8000);
    sw::DocumentController::SetPaceClockForTesting({});
    ASSERT_TRUE(retried) << "the timer tried to join the coordination again";

    Seen seen;
    {
        Watcher watcher(seen, "save-all-uncoordinated", false);
        ASSERT_NO_FATAL_FAILURE(PressSaveAll());
    }
    wxLog::SetActiveTarget(previous);
    std::unique_ptr<Lines> owned(lines);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0], wxS("Other Shapewright windows could not be checked.\nOnly the current window was "
                                    "processed. Save the other icons directly.\n\n"
                                    "MCP runtime filesystem operation failed (code 20)."));
    EXPECT_EQ(seen.symbols[0], sw::MessageSymbol::Warning);
    EXPECT_FALSE(m_frame->ActiveDocument()->IsModified());
    EXPECT_NE(fs::last_write_time(a), before) << "this window's document was saved";
    int unavailable = 0;
    int discovery = 0;
    for (const wxString& line : owned->lines) {
        unavailable += line.Contains(wxS("Save All coordination unavailable: MCP runtime filesystem operation "
                                         "failed (code 20)."));
        discovery += line.Contains(wxS("Save All peer discovery unavailable:"));
    }
    EXPECT_EQ(unavailable, 1) << "each distinct reason is logged once";
    EXPECT_EQ(discovery, 1);
}

// The coordination's own reason reads in the interface language in the
// box, while the log keeps the English.
TEST_F(SaveAllTest, TheReasonWithoutCoordinationIsShownInGerman)
{
    if (Skip())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    long language = wxLANGUAGE_GERMAN;
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()));
    ::setenv(sw::kDocumentWindowsRuntimeVariable, "windows", 1);
    const fs::path a = Icon("a.svg");
    ASSERT_NO_FATAL_FAILURE(OpenA(a));
    m_frame->ActiveDocument()->NoteChange();
    Seen seen;
    {
        Watcher watcher(seen, "save-all-uncoordinated-german", false);
        ASSERT_NO_FATAL_FAILURE(PressSaveAll());
    }
    sw::ReleaseInterfaceLanguage();
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_TRUE(seen.messages[0].EndsWith(
        wxString::FromUTF8("\n\nDas Laufzeitverzeichnis der Dokumentfenster muss ein absoluter lokaler Pfad sein.")))
        << seen.messages[0];
    EXPECT_EQ(seen.messages[0].Find(wxS("absolute local path")), wxNOT_FOUND) << seen.messages[0];
}

TEST_F(SaveAllTest, DisabledWhileAModalDialogIsShownOrAToolDragRuns)
{
    const fs::path a = Icon("a.svg");
    ASSERT_NO_FATAL_FAILURE(OpenA(a));
    EXPECT_TRUE(SaveAllEnabled());
    bool duringModal = true;
    wxDialog dialog(m_frame, wxID_ANY, wxS("Modal"));
    dialog.CallAfter([&] {
        duringModal = SaveAllEnabled();
        dialog.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    EXPECT_FALSE(duringModal);
    m_frame->GetCanvas()->CaptureMouse();
    EXPECT_FALSE(SaveAllEnabled()) << "a drag holds the mouse";
    m_frame->GetCanvas()->ReleaseMouse();
    EXPECT_TRUE(SaveAllEnabled());
}

}  // namespace save_all_test

// Not a test of its own: window B of the tests above, run by a copy of this
// program with SW_SAVE_ALL_PEER naming what it does: "modified" (its icon
// changed), "modal" (its icon changed, a modal dialog open) or "untitled"
// (a new icon, changed, never saved). It says "ready" once it takes part in
// Save All and runs until the stop file appears or it is killed.
TEST(SaveAllPeer, RunsAnEditorWindow)
{
    const char* mode = std::getenv(save_all_test::kPeerMode);
    if (mode == nullptr)
        GTEST_SKIP() << "runs only as window B of the Save All tests";
    const std::string file = std::getenv(save_all_test::kPeerFile) ? std::getenv(save_all_test::kPeerFile) : "";
    const std::string stop = std::getenv(save_all_test::kPeerStop) ? std::getenv(save_all_test::kPeerStop) : "";
    swsvg::InstallDocumentServices(std::make_unique<sw::GuiDocumentServices>());
    // As in the program, an event loop is active all along: the toolkit's
    // request for attention yields through it.
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activeLoop(loop.get());
    sw::MainFrameOptions options;
    if (!file.empty())
        options.startupFile = wxString::FromUTF8(file);
    auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->SetSize(700, 500);
    frame->Show();
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->ActiveDocument() != nullptr; }, 20000));
    frame->ActiveDocument()->NoteChange();
    frame->UpdateTitle();
    ASSERT_TRUE(frame->Documents().EnsureDocumentWindowCoordinator(true));
    // On screen before it says so: a window mapped after the test gave A the
    // keyboard could take it from A (a window manager gives it to a window it
    // maps) just as the keys go out.
    ASSERT_TRUE(real_input::PumpUntil([&] { return modal_test::IsViewable(frame); }, 20000));
    if (real_input::UnderWindowManager())
        real_input::PumpUntil([&] { return real_input::HoldsTheKeyboard(frame); }, 5000);
    real_input::Drain();
    auto stopped = [&] { return !stop.empty() && std::filesystem::exists(stop); };
    std::printf("ready\n");
    std::fflush(stdout);
    if (std::string(mode) == "modal") {
        wxDialog dialog(frame, wxID_ANY, wxS("Busy elsewhere"));
        wxTimer ender;
        ender.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (stopped())
                dialog.EndModal(wxID_OK);
        });
        ender.Start(100);
        dialog.ShowModal();
    } else {
        // Tells the test once the icon was saved.
        real_input::PumpUntil(
            [&] {
                static bool told = false;
                if (!told && frame->ActiveDocument() && !frame->ActiveDocument()->IsModified()) {
                    told = true;
                    std::printf("clean\n");
                    std::fflush(stdout);
                }
                return stopped();
            },
            120000);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
