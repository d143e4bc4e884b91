// The editor program as other processes see it: the MCP port it takes from
// its environment, the hand-off of a document to an editor that already
// shows it, and a start that ends at once when a peer has come forward.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "app/DocumentHandOff.h"
#include "app/MyApp.h"
#include "app_run.h"
#include "common/runtime/EditorMessages.h"
#include "common/settings/Settings.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "platform/support/Programs.h"
#include "platform/support/SilentServer.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/ToolkitTheme.h"
#include "ui/support/RealInput.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The environment entry that has a started editor say, in `trace`, when its
// toolkit takes and loses the keyboard.
std::string KeyboardTraceEntry(const fs::path& trace) { return "SW_EDITOR_TRACE=" + trace.string(); }

// Whether the editor's toolkit holds the keyboard, by the editor's own last
// word in its trace: the display server names the window focused before the
// toolkit has read that change, and a key sent in between can be lost.
bool ToolkitHoldsTheKeyboard(const fs::path& trace)
{
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (line.starts_with("keyboard="))
            last = line;
    return last == "keyboard=taken";
}

// Whether the editor says its start-up work is over: until then the update
// check may put its progress window in front and take the keys.
bool StartupIsOver(const fs::path& trace)
{
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line))
        if (line == "startup=over")
            return true;
    return false;
}

// How many of the editor's menus (submenus too) its trace says have opened.
int MenusOpened(const fs::path& trace)
{
    std::ifstream in(trace);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        count += line == "menu=open";
    return count;
}

constexpr const char* kPortChildVariable = "SW_PORT_CHILD";

// A started program; killed when the test leaves it running.
class EditorProcess {
public:
    // `workingFolder`, when given, is the folder the program starts in.
    EditorProcess(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
                  const fs::path& output = fs::path(), const fs::path& workingFolder = fs::path())
    {
        // A selection an earlier test's window left this process owning would
        // hold each of the child's requests for it (its first look at the
        // clipboard, as its window is made) until the request's time-out: this
        // process waits on the child without running its loop.
        if (wxTheApp)
            real_input::ReleaseSelections();
        std::vector<std::string> environment;
        // A name given here replaces the inherited one: the C library reads
        // the first of two equal names.
        auto givenHere = [&extraEnvironment](const std::string& entry) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            for (const std::string& extra : extraEnvironment)
                if (extra.starts_with(name))
                    return true;
            return false;
        };
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (!givenHere(*entry))
                environment.emplace_back(*entry);
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> argv;
        for (const std::string& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.empty())
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        if (!workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~EditorProcess()
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }
    // Waits for the process to end, however long it takes.
    void WaitForEnd()
    {
        int status = 0;
        if (!m_ended && ::waitpid(m_pid, &status, 0) == m_pid) {
            m_ended = true;
            m_status = status;
        }
    }
    // True when the process ended within `timeout`.
    bool EndsWithin(std::chrono::milliseconds timeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                m_status = status;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit code of an ended process; -1 while running or when killed.
    int ExitCode() const { return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

std::string EditorProgram()
{
    const char* program = std::getenv("SW_EDITOR_PROGRAM");
    return program != nullptr ? program : std::string();
}

struct ProcessScratch {
    fs::path folder;
    ProcessScratch()
    {
        folder = fs::temp_directory_path() / ("sw-process-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~ProcessScratch() { swtest::RemoveScratchTree(folder); }

    fs::path Icon(const char* name) const
    {
        const fs::path path = folder / name;
        std::ofstream(path) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                               "viewBox=\"0 0 24 24\"><rect width=\"10\" height=\"10\"/></svg>\n";
        return path;
    }
};

// Not a test of its own: the body of the child process that the port test
// starts with kPortChildVariable set. It runs the start-up and prints the
// port it chose.
TEST(EditorProcessChild, ReportsTheChosenPort)
{
    if (std::getenv(kPortChildVariable) == nullptr)
        GTEST_SKIP() << "runs only as the child of McpPortFromTheEnvironment";
    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new sw::MyApp));
    std::printf("port=%u\n", sw::CurrentApplicationState().mcpPort);
    std::fflush(stdout);
    std::_Exit(0);
}

// The body of the child that the appearance test starts: the start-up, then
// the appearance it chose and the toolkit's dark flag.
TEST(EditorProcessChild, ReportsTheAppearance)
{
    if (std::getenv("SW_APPEARANCE_CHILD") == nullptr)
        GTEST_SKIP() << "runs only as the child of FollowsTheDesktopColourSchemeAsTheInstallerDoes";
    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new sw::MyApp));
    const std::optional<bool> toolkit = sw::ToolkitPrefersDark();
    std::printf("appearance=%d toolkit=%d\n", sw::CurrentSettings().effectiveAppearance,
                toolkit ? (*toolkit ? 1 : 0) : -1);
    std::fflush(stdout);
    std::_Exit(0);
}

// With "Use System Setting" (no choice in the settings), the editor is dark
// when the desktop's colour scheme asks for dark, as the installer's wizard
// is, and light otherwise; a choice of its own wins over the desktop.
TEST(EditorProcess, FollowsTheDesktopColourSchemeAsTheInstallerDoes)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    ProcessScratch scratch;
    const struct {
        const char* scheme;
        const char* mode;  // Options/InterfaceColorRequestedMode, or none
        const char* expected;
    } cases[] = {{"prefer-dark", nullptr, "appearance=2 toolkit=1"},
                 {"default", nullptr, "appearance=1 toolkit=0"},
                 {"prefer-light", nullptr, "appearance=1 toolkit=0"},
                 {"prefer-dark", "1", "appearance=1 toolkit=0"},
                 {"default", "2", "appearance=2 toolkit=1"}};
    int index = 0;
    for (const auto& c : cases) {
        const fs::path config = scratch.folder / ("config-" + std::to_string(index++));
        fs::create_directories(config / "glib-2.0" / "settings");
        std::ofstream(config / "glib-2.0" / "settings" / "keyfile")
            << "[org/gnome/desktop/interface]\ncolor-scheme='" << c.scheme << "'\n";
        if (c.mode) {
            fs::create_directories(config / "Shapewright");
            std::ofstream(config / "Shapewright" / "Shapewright.conf")
                << "[Options]\nInterfaceColorRequestedMode=" << c.mode << "\n";
        }
        const fs::path output = scratch.folder / "appearance";
        EditorProcess child({"/proc/self/exe", "--gtest_filter=EditorProcessChild.ReportsTheAppearance"},
                            {"SW_APPEARANCE_CHILD=1", "GSETTINGS_BACKEND=keyfile", "GTK_THEME=Adwaita",
                             "XDG_CONFIG_HOME=" + config.string()},
                            output);
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.EndsWithin(std::chrono::seconds(30))) << c.scheme;
        EXPECT_EQ(app_test::LastLineStartingWith(output, "appearance="), c.expected)
            << c.scheme << " with " << (c.mode ? c.mode : "the system setting");
    }
}

TEST(EditorProcess, McpPortFromTheEnvironment)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    ProcessScratch scratch;
    const struct {
        const char* value;
        const char* port;
    } cases[] = {{"abc", "port=61337"}, {"0", "port=61337"}, {"70000", "port=61337"}, {"61400", "port=61400"}};
    for (const auto& c : cases) {
        const fs::path output = scratch.folder / "port";
        const fs::path config = scratch.folder / "config";
        EditorProcess child({"/proc/self/exe", "--gtest_filter=EditorProcessChild.ReportsTheChosenPort"},
                            {std::string(kPortChildVariable) + "=1", std::string("SHAPEWRIGHT_MCP_PORT=") + c.value,
                             "XDG_CONFIG_HOME=" + config.string()},
                            output);
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.EndsWithin(std::chrono::seconds(30))) << c.value;
        EXPECT_EQ(app_test::LastLineStartingWith(output, "port="), c.port) << "SHAPEWRIGHT_MCP_PORT=" << c.value;
    }
}

TEST(EditorProcess, SecondEditorWithTheSameFileHandsOverAndEnds)
{
    const std::string program = EditorProgram();
    if (program.empty() || !wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the editor program and the virtual display (ctest)";
    ProcessScratch scratch;
    const fs::path icon = scratch.Icon("hand-off.svg");
    EditorProcess first({program, icon.string()}, {});
    ASSERT_TRUE(first.Started());
    // The first editor answers once its window shows the document.
    // Its answer is taken once: on a busy machine a second question may
    // wait out the query's own time limit and count as no answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int shown = sw::kDocumentNotShown;
    while ((shown = sw::QueryInstancesForDocument(icon.string())) == sw::kDocumentNotShown &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(shown, sw::kDocumentShownSaved);

    EditorProcess second({program, icon.string()}, {});
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(second.EndsWithin(std::chrono::seconds(20))) << "the second editor hands over and ends";
    EXPECT_FALSE(first.EndsWithin(std::chrono::milliseconds(200))) << "the first one keeps running";
    EXPECT_EQ(sw::QueryInstancesForDocument(icon.string()), sw::kDocumentShownSaved);
}

// Plays an editor that shows the document and comes forward when asked.
class StubPeer : public sw::EditorDocumentReceiver {
public:
    explicit StubPeer(std::string path) : m_path(std::move(path)) {}
    bool IsWindowShown() override { return true; }
    bool HasLoadedDocument() override { return true; }
    std::string DocumentFilePath() override { return m_path; }
    bool IsDocumentModified() override { return false; }
    void BringDocumentWindowForward() override { ++cameForward; }
    std::atomic<int> cameForward{0};

private:
    std::string m_path;
};

TEST(EditorProcess, PeerThatCameForwardEndsTheStartBeforeAWindow)
{
    const std::string program = EditorProgram();
    if (program.empty() || !wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the editor program and the virtual display (ctest)";
    ProcessScratch scratch;
    const fs::path icon = scratch.Icon("peer.svg");
    StubPeer peer(icon.string());
    ASSERT_TRUE(sw::StartEditorMessageService(&peer));
    {
        EditorProcess editor({program, icon.string()}, {});
        ASSERT_TRUE(editor.Started());
        EXPECT_TRUE(editor.EndsWithin(std::chrono::seconds(20)));
    }
    sw::StopEditorMessageService();
    EXPECT_EQ(peer.cameForward.load(), 1);
}

}  // namespace

namespace {

// The words a command prints, trailing line end removed; empty when it
// cannot run.
std::string CommandOutput(const std::vector<std::string>& words)
{
    const fs::path output = fs::temp_directory_path() / ("sw-command-" + std::to_string(::getpid()));
    std::string text;
    {
        EditorProcess command(words, {}, output);
        if (!command.Started() || !command.EndsWithin(std::chrono::seconds(10)))
            return text;
    }
    std::ifstream in(output);
    std::getline(in, text);
    fs::remove(output);
    return text;
}

std::string Which(const char* program)
{
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (::access((std::string(folder) + program).c_str(), X_OK) == 0)
            return std::string(folder) + program;
    return std::string();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

// Two editors under a window manager: B, started with the file A shows,
// brings A forward in the Editor workspace and ends without mapping a
// window. The active window is read with xdotool.
TEST(EditorProcess, SecondEditorBringsTheFirstForwardUnderAWindowManager)
{
    const std::string program = EditorProgram();
    const std::string openbox = Which("openbox");
    const std::string xdotool = Which("xdotool");
    const std::string xprop = Which("xprop");
    if (program.empty() || !wxGetenv(wxS("DISPLAY")) || openbox.empty() || xdotool.empty() || xprop.empty())
        GTEST_SKIP() << "needs the editor program, the virtual display, openbox, xprop and xdotool";
    ProcessScratch scratch;
    const fs::path icon = scratch.Icon("shared.svg");
    const fs::path other = scratch.Icon("other.svg");
    EditorProcess manager({openbox}, {});
    ASSERT_TRUE(manager.Started());
    // The manager runs once it has named itself on the root window.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        },
        std::chrono::seconds(20)));

    const fs::path firstTrace = scratch.folder / "first-keyboard";
    EditorProcess first({program, icon.string()}, {KeyboardTraceEntry(firstTrace)});
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitUntil([&] { return sw::QueryInstancesForDocument(icon.string()) == sw::kDocumentShownSaved; },
                          std::chrono::seconds(30)));
    // The editor answers for its document before the window manager has
    // mapped its window: on a loaded machine the window comes later.
    std::string firstWindow;
    ASSERT_TRUE(WaitUntil(
        [&] {
            firstWindow = CommandOutput({xdotool, "search", "--onlyvisible", "--pid", std::to_string(first.Pid())});
            return !firstWindow.empty();
        },
        std::chrono::seconds(30)));
    // A goes to the Explorer, then another editor takes the focus.
    ASSERT_TRUE(WaitUntil([&] { return StartupIsOver(firstTrace); }, std::chrono::seconds(30)))
        << "the editor's start-up work did not end";
    CommandOutput({xdotool, "windowactivate", "--sync", firstWindow});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xdotool, "getactivewindow", "getwindowpid"}) == std::to_string(first.Pid());
        },
        std::chrono::seconds(10)));
    // The key goes once the display server gives the window the keyboard
    // and the editor's toolkit has taken it.
    ASSERT_TRUE(WaitUntil([&] { return CommandOutput({xdotool, "getwindowfocus"}) == firstWindow; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(WaitUntil([&] { return ToolkitHoldsTheKeyboard(firstTrace); }, std::chrono::seconds(10)));
    CommandOutput({xdotool, "key", "F5"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xdotool, "getwindowname", firstWindow}).find("Folder") != std::string::npos;
        },
        std::chrono::seconds(10)));
    EditorProcess bystander({program, other.string()}, {});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xdotool, "getactivewindow", "getwindowpid"}) == std::to_string(bystander.Pid());
        },
        std::chrono::seconds(30)));

    EditorProcess second({program, icon.string()}, {});
    ASSERT_TRUE(second.Started());
    bool secondMapped = false;
    const bool ended = WaitUntil(
        [&] {
            secondMapped =
                secondMapped ||
                !CommandOutput({xdotool, "search", "--onlyvisible", "--pid", std::to_string(second.Pid())}).empty();
            return second.EndsWithin(std::chrono::milliseconds(1));
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(ended) << "the second editor hands over and ends";
    EXPECT_FALSE(secondMapped) << "without mapping a window";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xdotool, "getactivewindow", "getwindowpid"}) == std::to_string(first.Pid());
        },
        std::chrono::seconds(10)))
        << "the first editor is the active window";
    EXPECT_EQ(CommandOutput({xdotool, "getwindowname", firstWindow}), "Quorvel Shapewright - shared.svg")
        << "in the Editor workspace";
}

constexpr const char* kAnswersChildVariable = "SW_ANSWERS_CHILD";

// Not a test of its own: the child of DocumentQuestionsAnsweredByTheWindow.
// It opens a window on a file and answers SWDQ and SWDA as another editor
// would ask them, from a thread other than the interface thread.
TEST(EditorProcessChild, AnswersDocumentQuestions)
{
    const char* iconPath = std::getenv(kAnswersChildVariable);
    if (iconPath == nullptr)
        GTEST_SKIP() << "runs only as the child of DocumentQuestionsAnsweredByTheWindow";
    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new wxApp));
    sw::MainFrameOptions options;
    options.startupFile = wxString::FromUTF8(iconPath);
    auto* frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
    frame->Show();
    // The window's events until `done` holds, for at most 20 s.
    const auto pumpUntil = [](const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Outside any running loop: a loop of its own that handles what came,
        // or waits for the next event (never for a set time once one is there).
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        while (!done() && std::chrono::steady_clock::now() < until) {
            loop.DispatchTimeout(50);
            wxTheApp->ProcessPendingEvents();
        }
        return done();
    };
    pumpUntil([&] { return frame->ActiveDocument() != nullptr; });
    ASSERT_NE(frame->ActiveDocument(), nullptr);
    sw::MainFrameDocumentReceiver receiver(frame);
    const auto ask = [&](std::uint32_t tag, const std::string& payload) {
        auto answer =
            std::async(std::launch::async, [&] { return sw::HandleEditorDocumentMessage(receiver, tag, payload); });
        while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            wxYield();
        return answer.get();
    };
    const std::string same = sw::EncodeDocumentPayload(sw::NormalizePathForCompare(iconPath));
    const std::string elsewhere = sw::EncodeDocumentPayload(sw::NormalizePathForCompare("/tmp/elsewhere.svg"));
    EXPECT_EQ(ask(sw::kQueryDocumentTag, same), sw::kDocumentShownSaved);
    EXPECT_EQ(ask(sw::kQueryDocumentTag, elsewhere), sw::kDocumentNotShown);
    EXPECT_EQ(ask(sw::kQueryDocumentTag, same.substr(0, same.size() - 1)), sw::kDocumentNotShown) << "odd length";
    frame->ActiveDocument()->NoteChange();
    EXPECT_EQ(ask(sw::kQueryDocumentTag, same), sw::kDocumentShownModified);
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright - answers.svg")) << "title not yet refreshed";
    frame->UpdateTitle();
    EXPECT_EQ(frame->GetTitle(), wxS("Quorvel Shapewright - answers.svg*"));

    // SWDA from the Explorer: the window comes back to the Editor.
    frame->Workspaces().SwitchToExplorer();
    ASSERT_TRUE(frame->Workspaces().IsExplorerShown());
    EXPECT_EQ(ask(sw::kActivateDocumentTag, same), sw::kDocumentShownSaved);
    EXPECT_TRUE(pumpUntil([&] { return !frame->Workspaces().IsExplorerShown(); }));
    // The change was the test's own: dropped, so that no auto-save copy is
    // left for the editors started after this one.
    frame->ActiveDocument()->MarkSaved();
    frame->Destroy();
    wxYield();
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(EditorProcess, DocumentQuestionsAnsweredByTheWindow)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    ProcessScratch scratch;
    const fs::path icon = scratch.Icon("answers.svg");
    const fs::path output = scratch.folder / "answers.txt";
    EditorProcess child({"/proc/self/exe", "--gtest_filter=EditorProcessChild.AnswersDocumentQuestions"},
                        {std::string(kAnswersChildVariable) + "=" + icon.string()}, output);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.EndsWithin(std::chrono::seconds(60)));
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(child.ExitCode(), 0) << text.str();
}

}  // namespace

namespace {

// The value of `key` in a group of the editor's settings file.
std::string StoredSetting(const std::string& group, const std::string& key)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::ifstream in(fs::path(config ? config : "") / "Shapewright" / "Shapewright.conf");
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            current = line.substr(1, line.size() - 2);
        else if (current == group && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    }
    return std::string();
}

std::string ReadWhole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// An editor started in a folder with a file named relative to it: the file
// opens, edits and saves there, and the recent-file list keeps its absolute
// path, so that an editor started from another folder opens it from the
// File menu.
TEST(EditorProcess, ARelativePathFromTheCommandLineIsRememberedAbsolute)
{
    const std::string program = EditorProgram();
    const std::string openbox = Which("openbox");
    const std::string xdotool = Which("xdotool");
    const std::string xprop = Which("xprop");
    if (program.empty() || !wxGetenv(wxS("DISPLAY")) || openbox.empty() || xdotool.empty() || xprop.empty())
        GTEST_SKIP() << "needs the editor program, the virtual display, openbox, xprop and xdotool";
    ProcessScratch scratch;
    const fs::path icon = scratch.Icon("relative.svg");
    const fs::path elsewhere = scratch.folder / "elsewhere";
    fs::create_directories(elsewhere);
    EditorProcess manager({openbox, "--sm-disable"}, {});
    ASSERT_TRUE(manager.Started());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        },
        std::chrono::seconds(20)));

    auto windowOf = [&](const EditorProcess& editor) {
        std::string window;
        WaitUntil(
            [&] {
                window = CommandOutput({xdotool, "search", "--onlyvisible", "--pid", std::to_string(editor.Pid())});
                return !window.empty();
            },
            std::chrono::seconds(30));
        return window;
    };
    const fs::path trace = scratch.folder / "keyboard";
    {
        EditorProcess editor({program, "relative.svg"}, {KeyboardTraceEntry(trace)}, fs::path(), scratch.folder);
        ASSERT_TRUE(editor.Started());
        ASSERT_TRUE(WaitUntil([&] { return sw::QueryInstancesForDocument(icon.string()) == sw::kDocumentShownSaved; },
                              std::chrono::seconds(30)))
            << "the editor does not show " << icon;
        const std::string window = windowOf(editor);
        ASSERT_FALSE(window.empty());
        // Invert (the square paints in the default black) and save, once
        // the display server gives the window the keyboard (the window
        // manager names it active a moment before) and the start-up work
        // (whose update check shows a window of its own) is over.
        ASSERT_TRUE(WaitUntil([&] { return StartupIsOver(trace); }, std::chrono::seconds(30)))
            << "the editor's start-up work did not end";
        CommandOutput({xdotool, "windowactivate", "--sync", window});
        ASSERT_TRUE(WaitUntil([&] { return CommandOutput({xdotool, "getwindowfocus"}) == window; },
                              std::chrono::seconds(10)));
        ASSERT_TRUE(WaitUntil([&] { return ToolkitHoldsTheKeyboard(trace); }, std::chrono::seconds(10)));
        CommandOutput({xdotool, "key", "--clearmodifiers", "shift+ctrl+v"});
        ASSERT_TRUE(
            WaitUntil([&] { return sw::QueryInstancesForDocument(icon.string()) == sw::kDocumentShownModified; },
                      std::chrono::seconds(10)));
        // Each key goes once the window still holds the keyboard as the
        // display server and the editor see it.
        const auto keysReach = [&] {
            return WaitUntil([&] { return CommandOutput({xdotool, "getwindowfocus"}) == window; },
                             std::chrono::seconds(10)) &&
                   WaitUntil([&] { return ToolkitHoldsTheKeyboard(trace); }, std::chrono::seconds(10));
        };
        ASSERT_TRUE(keysReach()) << ReadWhole(trace);
        CommandOutput({xdotool, "key", "--clearmodifiers", "ctrl+s"});
        ASSERT_TRUE(WaitUntil([&] { return ReadWhole(icon).find("fill=\"#FFFFFF\"") != std::string::npos; },
                              std::chrono::seconds(10)))
            << ReadWhole(icon) << "the editor's word on its keyboard:\n" << ReadWhole(trace);
        ASSERT_TRUE(keysReach()) << ReadWhole(trace);
        CommandOutput({xdotool, "key", "--clearmodifiers", "alt+F4"});
        ASSERT_TRUE(editor.EndsWithin(std::chrono::seconds(20)));
    }
    EXPECT_EQ(StoredSetting("RecentFiles", "file1"), icon.string());

    // From another folder, File > Open Recent Files > 1 opens it.
    const fs::path againTrace = scratch.folder / "again-keyboard";
    EditorProcess again({program}, {KeyboardTraceEntry(againTrace)}, fs::path(), elsewhere);
    ASSERT_TRUE(again.Started());
    const std::string window = windowOf(again);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitUntil([&] { return StartupIsOver(againTrace); }, std::chrono::seconds(30)))
        << "the editor's start-up work did not end";
    CommandOutput({xdotool, "windowactivate", "--sync", window});
    ASSERT_TRUE(WaitUntil([&] { return CommandOutput({xdotool, "getwindowfocus"}) == window; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(WaitUntil([&] { return ToolkitHoldsTheKeyboard(againTrace); }, std::chrono::seconds(10)));
    // Each menu takes the next key once the editor says the key before
    // opened it.
    const int menus = MenusOpened(againTrace);
    CommandOutput({xdotool, "key", "--clearmodifiers", "alt+f"});
    ASSERT_TRUE(WaitUntil([&] { return MenusOpened(againTrace) > menus; }, std::chrono::seconds(10)))
        << "Alt+F opened no File menu";
    CommandOutput({xdotool, "key", "--clearmodifiers", "r"});
    ASSERT_TRUE(WaitUntil([&] { return MenusOpened(againTrace) > menus + 1; }, std::chrono::seconds(10)))
        << "R opened no Open Recent Files menu";
    CommandOutput({xdotool, "key", "--clearmodifiers", "1"});
    EXPECT_TRUE(WaitUntil([&] { return sw::QueryInstancesForDocument(icon.string()) == sw::kDocumentShownSaved; },
                          std::chrono::seconds(20)))
        << "File > Open Recent Files > 1 did not open " << icon;
    CommandOutput({xdotool, "key", "--clearmodifiers", "alt+F4"});
    EXPECT_TRUE(again.EndsWithin(std::chrono::seconds(20)));
}

using swtest::SilentServer;

// The window is closed while the download of an edit link hangs on a server
// that never answers: the process ends after it, with its settings written
// and its runtime records (bridge, editor socket) and the partial download
// gone. The test waits for the process itself; nothing else bounds it.
TEST(EditorProcess, ClosingTheWindowEndsTheProcessWhileADownloadHangs)
{
    const std::string program = EditorProgram();
    const std::string openbox = Which("openbox");
    const std::string xdotool = Which("xdotool");
    const std::string xprop = Which("xprop");
    if (program.empty() || !wxGetenv(wxS("DISPLAY")) || openbox.empty() || xdotool.empty() || xprop.empty())
        GTEST_SKIP() << "needs the editor program, the virtual display, openbox, xprop and xdotool";
    ProcessScratch scratch;
    SilentServer server;
    ASSERT_NE(server.Port(), 0);
    const fs::path config = scratch.folder / "config";
    const fs::path runtime = scratch.folder / "runtime";
    fs::create_directories(config);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    EditorProcess manager({openbox, "--sm-disable"}, {});
    ASSERT_TRUE(manager.Started());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return CommandOutput({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        },
        std::chrono::seconds(20)));

    const std::string link = "shapewright://open?url=https%3A%2F%2F127.0.0.1%3A" + std::to_string(server.Port()) +
                             "%2Fhanging.svg&name=Hanging";
    const fs::path trace = scratch.folder / "keyboard.trace";
    EditorProcess editor({program, link},
                         {"SHAPEWRIGHT_TEST_DOWNLOAD_HOST=127.0.0.1", "XDG_CONFIG_HOME=" + config.string(),
                          "XDG_RUNTIME_DIR=" + runtime.string(), KeyboardTraceEntry(trace)});
    ASSERT_TRUE(editor.Started());
    ASSERT_TRUE(WaitUntil([&] { return server.Accepted() > 0; }, std::chrono::seconds(30)))
        << "the download never reached the server";
    std::string window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = CommandOutput({xdotool, "search", "--onlyvisible", "--pid", std::to_string(editor.Pid()),
                                    "--name", "^Quorvel Shapewright"});
            window = window.substr(0, window.find('\n'));
            return !window.empty();
        },
        std::chrono::seconds(30)));
    // The window manager closes the main window, as its close box would.
    CommandOutput({xdotool, "windowactivate", "--sync", window});
    ASSERT_TRUE(WaitUntil([&] { return CommandOutput({xdotool, "getwindowfocus"}) == window; },
                          std::chrono::seconds(10)));
    ASSERT_TRUE(WaitUntil([&] { return ToolkitHoldsTheKeyboard(trace); }, std::chrono::seconds(10)));
    CommandOutput({xdotool, "key", "--clearmodifiers", "alt+F4"});
    editor.WaitForEnd();
    EXPECT_EQ(editor.ExitCode(), 0);
    EXPECT_TRUE(fs::exists(config / "Shapewright" / "Shapewright.conf")) << "the settings were written";
    const std::string pid = std::to_string(editor.Pid());
    for (const auto& entry : fs::recursive_directory_iterator(runtime)) {
        const std::string name = entry.path().filename().string();
        // The bridge's log of the run is kept on purpose.
        if (name.ends_with(".log"))
            continue;
        EXPECT_EQ(name.find(pid), std::string::npos) << "left behind: " << entry.path();
        EXPECT_FALSE(name.starts_with("shapewright_") && name.ends_with(".svg")) << "left behind: " << entry.path();
    }
}

// The editor is ended (SIGTERM) while its start-up update check waits on a
// server that never answers: the check gives up with the windows, and the
// process ends normally instead of waiting out the connection and then
// reaching the gone window.
TEST(EditorProcess, EndingTheEditorDuringAnUpdateCheckEndsItCleanly)
{
    const std::string program = EditorProgram();
    if (program.empty() || !wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the editor program and the virtual display";
    ProcessScratch scratch;
    SilentServer server;
    ASSERT_NE(server.Port(), 0);
    const fs::path config = scratch.folder / "config";
    const fs::path data = scratch.folder / "data";
    const fs::path runtime = scratch.folder / "runtime";
    fs::create_directories(config / "Shapewright");
    fs::create_directories(data);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    // A check is due (none was ever made) and goes to the silent server.
    std::ofstream(config / "Shapewright" / "Shapewright.conf")
        << "[Options]\nUpdateAutoApplication=1\nUpdateServerHost=127.0.0.1:" << server.Port() << "\n";
    EditorProcess editor({program}, {"XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + data.string(),
                                     "XDG_RUNTIME_DIR=" + runtime.string()});
    ASSERT_TRUE(editor.Started());
    ASSERT_TRUE(WaitUntil([&] { return server.Accepted() > 0; }, std::chrono::seconds(30)))
        << "the update check never reached the server";
    ::kill(editor.Pid(), SIGTERM);
    editor.WaitForEnd();
    EXPECT_EQ(editor.ExitCode(), 0) << "the editor ended by a signal or an error";
    const std::string stored = ReadWhole(config / "Shapewright" / "Shapewright.conf");
    EXPECT_NE(stored.find("LastUpdateCheck="), std::string::npos) << stored;
    EXPECT_NE(stored.find("UpdateServerHost=127.0.0.1:"), std::string::npos) << "the settings were kept\n" << stored;
}
