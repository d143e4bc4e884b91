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
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>
#include <wx/utils.h>

#include "app/MyApp.h"
#include "common/runtime/EditorMessages.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kPortChildVariable = "SW_PORT_CHILD";

// A started program; killed when the test leaves it running.
class EditorProcess {
public:
    EditorProcess(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
                  const fs::path& output = fs::path())
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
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
    // True when the process ended within `timeout`.
    bool EndsWithin(std::chrono::milliseconds timeout)
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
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
    ~ProcessScratch() { fs::remove_all(folder); }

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
    wxApp::SetInstance(new sw::MyApp);
    static char name[] = "Shapewright";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    std::printf("port=%u\n", sw::CurrentApplicationState().mcpPort);
    std::fflush(stdout);
    std::_Exit(0);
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
        std::ifstream file(output);
        std::string line;
        std::string found;
        while (std::getline(file, line))
            if (line.starts_with("port="))
                found = line;
        EXPECT_EQ(found, c.port) << "SHAPEWRIGHT_MCP_PORT=" << c.value;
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
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sw::QueryInstancesForDocument(icon.string()) == sw::kDocumentNotShown &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(sw::QueryInstancesForDocument(icon.string()), sw::kDocumentShownSaved);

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
