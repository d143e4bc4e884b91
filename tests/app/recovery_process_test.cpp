// The editor program as a desktop sees it: started by xdg-open for a
// shapewright link, killed with its work unsaved, and started again to offer
// that work back; a local HTTPS server stands in for the icon web service.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/support/HttpsTestServer.h"
#include "platform/support/Programs.h"
#include "ui/support/RealInput.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts a program with extra environment entries; its output goes to a file.
pid_t SpawnWith(const std::vector<std::string>& words, const std::vector<std::string>& extra, const fs::path& output)
{
    // A selection an earlier test's window left this process owning would
    // hold each of the child's requests for it (its first look at the
    // clipboard, as its window is made) until the request's time-out: this
    // process waits on the child without running its loop.
    if (wxTheApp)
        real_input::ReleaseSelections();
    // The given entries replace inherited ones of the same name.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : extra)
            replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    const int flags = O_WRONLY | O_CREAT | O_APPEND;
    return swtest::SpawnProgram(words, {{1, output, flags}, {2, output, flags}}, &environment, true);
}

std::string RunCaptured(const std::vector<std::string>& words, const std::vector<std::string>& extra,
                        const fs::path& scratch)
{
    const fs::path output = scratch / "run.out";
    fs::remove(output);
    const pid_t pid = SpawnWith(words, extra, output);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitFor(const std::function<bool()>& done, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The auto-save copies in the data folder, by the process id in their name.
std::vector<std::pair<long, std::string>> Copies(const fs::path& folder)
{
    std::vector<std::pair<long, std::string>> copies;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("AutoSave_", 0) != 0 || entry.path().extension() != ".svg")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        copies.emplace_back(std::atol(name.c_str() + 9), text.str());
    }
    return copies;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The one visible dialog window of the process titled with the program's
// name, or nothing while there is none or more than one.
std::string QuestionWindow(pid_t pid, const std::vector<std::string>& environment, const fs::path& scratch)
{
    std::istringstream found(RunCaptured(
        {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "^Quorvel Shapewright$"},
        environment, scratch));
    std::string question;
    int dialogs = 0;
    for (std::string id; std::getline(found, id);) {
        id = Trimmed(id);
        if (id.empty())
            continue;
        const std::string type = RunCaptured({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}, environment, scratch);
        if (type.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos) {
            question = id;
            ++dialogs;
        }
    }
    return dialogs == 1 ? question : std::string();
}

TEST(EditorDesktop, LinkOpensUnsavedWorkThatSurvivesAKill)
{
    const char* program = std::getenv("SW_EDITOR_PROGRAM");
    if (!program || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the editor program and the virtual display (ctest)";
    for (const char* tool : {"xdg-open", "xdg-mime", "xdotool", "desktop-file-validate"})
        if (swtest::FindProgram(tool).empty())
            GTEST_SKIP() << tool << " is not installed";
    swtest::HttpsTestServer server;
    ASSERT_TRUE(server.Ready());

    char pattern[] = "/tmp/sw-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path scratch = pattern;
    for (const char* folder : {"home", "config/Shapewright", "data", "cache", "runtime"})
        fs::create_directories(scratch / folder);
    fs::permissions(scratch / "runtime", fs::perms::owner_all);
    std::ofstream(scratch / "config/Shapewright/Shapewright.conf") << "[Options]\nAutoSaveIntervalSec=10\n";
    const std::vector<std::string> environment = {
        "HOME=" + (scratch / "home").string(),
        "XDG_CONFIG_HOME=" + (scratch / "config").string(),
        "XDG_DATA_HOME=" + (scratch / "data").string(),
        "XDG_CACHE_HOME=" + (scratch / "cache").string(),
        "XDG_RUNTIME_DIR=" + (scratch / "runtime").string(),
        "SHAPEWRIGHT_TEST_DOWNLOAD_HOST=localhost",
        "SHAPEWRIGHT_TEST_CA_FILE=" + server.CaFile(),
    };
    const fs::path log = scratch / "editor.log";
    const fs::path data = scratch / "data/Shapewright";
    const fs::path entry = scratch / "data/applications/shapewright.desktop";

    // A first start registers the scheme.
    const pid_t first = SpawnWith({program}, environment, log);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(entry); }, 30));
    std::string handler;
    EXPECT_TRUE(WaitFor(
        [&] {
            handler = Trimmed(
                RunCaptured({"xdg-mime", "query", "default", "x-scheme-handler/shapewright"}, environment, scratch));
            return handler == "shapewright.desktop";
        },
        30))
        << handler;
    EXPECT_EQ(swtest::RunProgram(swtest::FindProgram("desktop-file-validate"), {entry.string()}, scratch / "v.err"), 0);
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);

    // The link opens the icon as unsaved work named "A"; its copy says so.
    const std::string link =
        "shapewright://open?name=A&url=" + server.LocalhostUrl("/svg/800").replace(0, 8, "https%3A%2F%2F");
    const pid_t opener = SpawnWith({"xdg-open", link}, environment, log);
    ASSERT_GT(opener, 0);
    std::vector<std::pair<long, std::string>> copies;
    ASSERT_TRUE(WaitFor(
        [&] {
            copies = Copies(data);
            return copies.size() == 1 && copies[0].second.rfind("<!--A-->\n", 0) == 0;
        },
        40))
        << "no recovery copy of the linked icon";
    const long linked = copies[0].first;
    // The editor writes the copy first and removes the download right after.
    std::size_t downloads = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            std::error_code error;
            downloads = 0;
            for (const auto& file : fs::directory_iterator(scratch / "runtime/shapewright", error))
                downloads += file.path().filename().string().rfind("shapewright_", 0) == 0;
            return downloads == 0;
        },
        10))
        << "no temporary download stays: " << downloads;

    // Killed: the copy stays and the next start offers it.
    kill(static_cast<pid_t>(linked), SIGKILL);
    waitpid(opener, nullptr, 0);
    EXPECT_EQ(Copies(data).size(), 1u);
    const pid_t second = SpawnWith({program}, environment, log);
    ASSERT_GT(second, 0);
    // The question's subject is its heading; the box's title is the program's
    // name, which the main window has too until a document is open. Of the
    // windows with that title the question is the one that is a dialog.
    std::string window;
    ASSERT_TRUE(WaitFor(
        [&] {
            window = QuestionWindow(second, environment, scratch);
            return !window.empty();
        },
        30))
        << "no recovery question; the editor's windows: " << [&] {
               // By id and title: a second window of the same title keeps
               // the search from naming one.
               std::string all;
               std::istringstream ids(RunCaptured(
                   {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(second), "--name", "."}, environment,
                   scratch));
               for (std::string id; std::getline(ids, id);)
                   all += id + " \"" + Trimmed(RunCaptured({"xdotool", "getwindowname", id}, environment, scratch)) +
                          "\" ";
               return all;
           }();
    // Keys go to the window with the input focus: the question's (the call
    // returns once it has it).
    RunCaptured({"xdotool", "windowfocus", "--sync", window}, environment, scratch);
    EXPECT_EQ(Trimmed(RunCaptured({"xdotool", "getwindowfocus"}, environment, scratch)), window);
    if (const char* shots = std::getenv("SW_GUI_SHOTS"))
        RunCaptured({"import", "-window", "root", (fs::path(shots) / "recovery-question.png").string()}, environment,
                    scratch);
    // The default button is Yes.
    RunCaptured({"xdotool", "key", "--clearmodifiers", "Return"}, environment, scratch);
    // Yes: the work is this editor's now, in its own copy; the old one goes.
    EXPECT_TRUE(WaitFor(
        [&] {
            copies = Copies(data);
            return copies.size() == 1 && copies[0].first == second && copies[0].second.rfind("<!--A-->\n", 0) == 0;
        },
        30))
        << (copies.empty() ? std::string("no copy") : copies[0].second.substr(0, 40));
    if (const char* shots = std::getenv("SW_GUI_SHOTS"))
        RunCaptured({"import", "-window", "root", (fs::path(shots) / "recovered-work.png").string()}, environment,
                    scratch);
    kill(second, SIGKILL);
    waitpid(second, nullptr, 0);
    swtest::RemoveScratchTree(scratch);
}

}  // namespace
