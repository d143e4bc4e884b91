// The editor started by the installer to set up the VS Code extension: it
// installs into the folder it is given without opening a main window and
// ends when the installer has, and it refuses requests of any other form
// with a message. The editor runs as an unprivileged user, as it refuses to
// install for root; the installation is a fixture whose installer records
// how it was started.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/utils.h>

#include "app_run.h"
#include "ide/support/IdeFixtures.h"
#include "platform/support/Programs.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string SetupEditorProgram()
{
    const char* program = std::getenv("SW_EDITOR_PROGRAM");
    return program != nullptr ? program : std::string();
}

void GiveToNobody(const fs::path& path)
{
    if (::geteuid() == 0) {
        EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
}

// A program folder of its own (the editor beside the package the build made), a
// profile and the display's cookie that the unprivileged user can read.
class SetupRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SetupEditorProgram().empty() || !wxGetenv(wxS("DISPLAY")) || swtest::FindProgram("xdotool").empty())
            GTEST_SKIP() << "needs the editor program, the virtual display and xdotool (ctest)";
        const fs::path base = m_scratch.path();
        fs::create_directories(base / "program");
        std::error_code linked;
        fs::create_hard_link(SetupEditorProgram(), base / "program/Shapewright", linked);
        if (linked)
            fs::copy_file(SetupEditorProgram(), base / "program/Shapewright");
        // The package this build made, as the installation carries it.
        const fs::path built = fs::path(SetupEditorProgram()).parent_path() / "vscode-extension";
        ASSERT_TRUE(fs::exists(built / "shapewright-vscode.vsix")) << "the build makes " << built;
        fs::create_directories(base / "program/Integrations");
        for (const char* file : {"shapewright-vscode.vsix", "shapewright-vscode.json"})
            fs::copy_file(built / file, base / "program/Integrations" / file);
        for (const char* folder : {"home", "config", "data", "cache", "runtime"}) {
            fs::create_directories(base / folder);
            fs::permissions(base / folder, fs::perms::owner_all);
            GiveToNobody(base / folder);
        }
        const char* cookie = std::getenv("XAUTHORITY");
        if (cookie && *cookie) {
            fs::copy_file(cookie, base / "Xauthority");
            GiveToNobody(base / "Xauthority");
        }
    }

    // The editor with the arguments, as nobody when this test runs as root.
    pid_t StartEditor(const std::vector<std::string>& arguments)
    {
        // A selection an earlier test's window left this process owning would
        // hold each of the child's requests for it (its first look at the
        // clipboard, as its window is made) until the request's time-out: this
        // process waits on the child without running its loop.
        if (wxTheApp)
            real_input::ReleaseSelections();
        const fs::path base = m_scratch.path();
        std::vector<std::string> words;
        if (::geteuid() == 0)
            words = {"/usr/sbin/runuser", "-u", "nobody", "--"};
        words.insert(words.end(), {"/usr/bin/env", "-i", "HOME=" + (base / "home").string(),
                                   "XDG_CONFIG_HOME=" + (base / "config").string(),
                                   "XDG_DATA_HOME=" + (base / "data").string(),
                                   "XDG_CACHE_HOME=" + (base / "cache").string(),
                                   "XDG_RUNTIME_DIR=" + (base / "runtime").string(),
                                   std::string("DISPLAY=") + std::getenv("DISPLAY"),
                                   "XAUTHORITY=" + (base / "Xauthority").string(), "PATH=/usr/bin:/bin",
                                   "NODE_OPTIONS=--inspect", "LD_PRELOAD=",
                                   (base / "program/Shapewright").string()});
        words.insert(words.end(), arguments.begin(), arguments.end());
        return swtest::SpawnProgram(words, {{2, base / "editor-errors.txt", O_WRONLY | O_CREAT | O_TRUNC}});
    }

    // The exit status once the editor ended within the time, else -2.
    static int EndsWithin(pid_t pid, std::chrono::seconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -2;
    }

    static std::string Output(const std::vector<std::string>& words)
    {
        const fs::path file = fs::temp_directory_path() / ("sw-ide-output-" + std::to_string(::getpid()));
        const pid_t pid = swtest::SpawnProgram(words, {{1, file, O_WRONLY | O_CREAT | O_TRUNC}});
        swtest::WaitExitStatus(pid);
        std::string text = ide_fixture::ReadFile(file);
        fs::remove(file);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    // The first visible window with the caption, waiting up to twenty seconds.
    // xdotool's search ends with an X error when a window it walks vanishes
    // under it (the previous dialog closing), so a failed search is asked again.
    static std::string FindVisibleWindow(const char* caption)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string window;
        while (window.empty() && std::chrono::steady_clock::now() < until)
            window = Output({"/usr/bin/timeout", "5", "/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--name",
                             caption});
        return window;
    }

    // The display's picture of another process's window, when the harness
    // asks for screenshots.
    static void KeepShot(const std::string& window, const char* name)
    {
        const char* shots = std::getenv("SW_GUI_SHOTS");
        if (shots && *shots)
            swtest::RunProgram("/usr/bin/import", {"-silent", "-window", window, std::string(shots) + "/" + name + ".png"},
                               "/dev/null");
    }

    ide_fixture::ScratchFolder m_scratch{"sw-ide-setup", "/tmp"};
};

TEST_F(SetupRun, InstallsIntoTheGivenFolderWithoutAMainWindowAndEnds)
{
    const fs::path root = m_scratch.path() / "VS Code";
    ide_fixture::MakeInstallation(root, ide_fixture::StableOptions());
    const pid_t editor = StartEditor({"--install-vscode-extension", "--vscode-root", root.string()});
    ASSERT_GT(editor, 0);
    // The dialog installs by itself once shown. The editor has seen the end
    // of the installer once it has reaped it; the result then stays shown
    // until the user closes the dialog.
    std::string record;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (record.empty() && std::chrono::steady_clock::now() < until) {
        record = ide_fixture::ReadFile(root / "record.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(record.empty()) << ide_fixture::ReadFile(m_scratch.path() / "editor-errors.txt");
    const std::string installer = record.substr(4, record.find('\n') - 4);
    while (fs::exists("/proc/" + installer) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string window = FindVisibleWindow("Install Visual Studio Code Extension");
    ASSERT_FALSE(window.empty());
    KeepShot(window, "ide-setup-succeeded");
    Output({"/usr/bin/timeout", "10", "/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "Escape"});
    EXPECT_EQ(EndsWithin(editor, std::chrono::seconds(30)), 0)
        << ide_fixture::ReadFile(m_scratch.path() / "editor-errors.txt");
    EXPECT_NE(record.find("arg=--install-extension\n"), std::string::npos) << record;
    EXPECT_NE(record.find("arg=" + (fs::canonical(m_scratch.path()) / "program/Integrations/shapewright-vscode.vsix")
                                       .string() + "\n"),
              std::string::npos);
    EXPECT_NE(record.find("env=ELECTRON_RUN_AS_NODE=1\n"), std::string::npos);
    EXPECT_EQ(record.find("env=NODE_OPTIONS"), std::string::npos);
    EXPECT_EQ(record.find("env=LD_PRELOAD"), std::string::npos);
    const fs::path registration = m_scratch.path() / "config/Shapewright/Integrations/VisualStudioCode/ApplicationPathJson";
    EXPECT_EQ(ide_fixture::ReadFile(registration),
              "\"" + (fs::canonical(m_scratch.path()) / "program/Shapewright").string() + "\"");
    struct stat info {};
    ASSERT_EQ(::stat(registration.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(m_scratch.path() / "config/Shapewright/Shapewright.conf")) << "settings are not written";
}

TEST_F(SetupRun, WithoutAPackageBesideTheEditorTheRequestSaysSoAndOpensNoDialog)
{
    fs::remove_all(m_scratch.path() / "program/Integrations");
    const fs::path root = m_scratch.path() / "VS Code";
    ide_fixture::MakeInstallation(root, ide_fixture::StableOptions());
    const pid_t editor = StartEditor({"--install-vscode-extension", "--vscode-root", root.string()});
    ASSERT_GT(editor, 0);
    // The message alone; the installation dialog, whose caption begins with
    // "Install", is not opened.
    const std::string window = FindVisibleWindow("^Visual Studio Code Extension$");
    ASSERT_FALSE(window.empty()) << ide_fixture::ReadFile(m_scratch.path() / "editor-errors.txt");
    KeepShot(window, "ide-setup-no-package");
    EXPECT_TRUE(Output({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "Install Visual Studio Code"}).empty());
    Output({"/usr/bin/timeout", "10", "/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "Escape"});
    EXPECT_EQ(EndsWithin(editor, std::chrono::seconds(30)), 0);
    EXPECT_FALSE(fs::exists(root / "record.txt")) << "no extension installer was started";
    EXPECT_FALSE(fs::exists(m_scratch.path() / "config/Shapewright/Integrations")) << "nothing registered";
}

TEST_F(SetupRun, TheVisualStudioRequestAfterTheDialogSaysItIsNotAvailable)
{
    const pid_t editor = StartEditor({"--install-vscode-extension", "--then-install-visual-studio-extension"});
    ASSERT_GT(editor, 0);
    for (const char* caption : {"Install Visual Studio Code Extension", "Install Visual Studio Extension"}) {
        const std::string window = FindVisibleWindow(caption);
        ASSERT_FALSE(window.empty()) << caption;
        Output({"/usr/bin/timeout", "10", "/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "Escape"});
    }
    EXPECT_EQ(EndsWithin(editor, std::chrono::seconds(30)), 0);
}

TEST_F(SetupRun, RequestsOfAnotherFormAreRefusedWithAMessage)
{
    const struct {
        std::vector<std::string> arguments;
        const char* caption;
        const char* shot;
    } cases[] = {
        {{"--install-vscode-extension", "--vscode-root", "relative/folder"}, "Visual Studio Code Extension",
         "ide-setup-invalid"},
        {{"--INSTALL-VSCODE-EXTENSION"}, "Visual Studio Code Extension", nullptr},
        {{"--install-visual-studio-extension"}, "Install Visual Studio Extension", "ide-setup-visual-studio"},
        {{"--install-vscode-extension", "--install-visual-studio-extension"}, "Install Visual Studio Extension",
         nullptr},
    };
    for (const auto& c : cases) {
        const pid_t editor = StartEditor(c.arguments);
        ASSERT_GT(editor, 0);
        // The message box is the only window the run shows.
        const std::string window = FindVisibleWindow(c.caption);
        ASSERT_FALSE(window.empty()) << c.caption;
        if (c.shot)
            KeepShot(window, c.shot);
        Output({"/usr/bin/timeout", "10", "/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "Escape"});
        EXPECT_EQ(EndsWithin(editor, std::chrono::seconds(30)), 0) << c.arguments[0];
        EXPECT_FALSE(fs::exists(m_scratch.path() / "config/Shapewright/Integrations")) << "nothing registered";
    }
}

}  // namespace
