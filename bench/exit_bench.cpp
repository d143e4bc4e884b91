// Times how long the editor's process runs on after its last window goes,
// as a person closes it: the built Shapewright beside this program opens an
// icon (and, the second case, an edit link whose download hangs on a local
// server that accepts and never answers), its window is closed through the
// window manager (wmctrl's close request to openbox, which asks the window to
// close, as its close box does), and
// the time runs from the display server's report that the window was
// unmapped (xev watching the window) until the process has ended. Each run
// checks that nothing was lost on the way: the process ended normally, its
// settings were written and no runtime record of it is left behind.
//
// Usage: exit_bench [runs]   (default 5 per case; under xvfb-run -a: starts
//        openbox when no window manager runs)
// Last line: "process end after the window went: icon M ms (max X),
// hanging download M ms (max X) (medians of R runs; target 300 ms:
// met|missed)"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/support/SilentServer.h"
#include "support/SpawnedPrograms.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using sw_bench::Output;
using sw_bench::Program;
using sw_bench::WaitFor;
using swtest::SilentServer;

// Watches one window's structure and property events through xev; notes
// when the first report of its unmapping or destruction arrives.
class UnmapWatch {
public:
    bool Start(const std::string& window)
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // Line by line into the pipe, so that each report arrives when xev
        // has it.
        std::vector<std::string> words{"stdbuf", "-oL", "xev", "-id", window, "-event", "structure", "-event", "property"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (failed != 0) {
            ::close(pipeFds[0]);
            m_pid = -1;
            return false;
        }
        m_fd = pipeFds[0];
        m_thread = std::thread([this] {
            std::string text;
            char block[4096];
            ssize_t got = 0;
            while ((got = ::read(m_fd, block, sizeof block)) > 0) {
                const auto now = Clock::now();
                text.append(block, static_cast<std::size_t>(got));
                if (!m_ready && text.find('\n') != std::string::npos)
                    m_ready = true;
                if (!m_seen && (text.find("UnmapNotify") != std::string::npos ||
                                text.find("DestroyNotify") != std::string::npos)) {
                    m_when = now;
                    m_seen = true;
                }
            }
        });
        return true;
    }
    // xev has reported an event: it has selected the window's events.
    bool Ready() const { return m_ready; }
    bool Seen() const { return m_seen; }
    Clock::time_point When() const { return m_when; }
    ~UnmapWatch()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_seen{false};
    Clock::time_point m_when;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Case {
    const char* name;
    bool hangingDownload;
};

// One start and close; the ms from the window's unmapping to the process's
// end, or a negative number after saying what went wrong.
double TimeOneExit(const fs::path& editor, const fs::path& scratch, const Case& kind, int run)
{
    const fs::path folder = scratch / (std::string(kind.hangingDownload ? "download-" : "icon-") + std::to_string(run));
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        fs::create_directories(folder / sub);
    fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path icon = folder / "exit-icon.svg";
    std::ofstream(icon) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                           "viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"9\" fill=\"#3a7\"/></svg>\n";
    SilentServer server;
    std::vector<std::string> environment = {
        "HOME=" + (folder / "home").string(),           "XDG_CONFIG_HOME=" + (folder / "config").string(),
        "XDG_DATA_HOME=" + (folder / "data").string(),  "XDG_CACHE_HOME=" + (folder / "cache").string(),
        "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
    };
    std::string argument = icon.string();
    if (kind.hangingDownload) {
        if (server.Port() == 0) {
            std::fprintf(stderr, "no loopback server could be started\n");
            return -1;
        }
        environment.push_back("SHAPEWRIGHT_TEST_DOWNLOAD_HOST=127.0.0.1");
        argument = "shapewright://open?url=https%3A%2F%2F127.0.0.1%3A" + std::to_string(server.Port()) +
                   "%2Fhanging.svg&name=Hanging";
    }
    Program program;
    if (!program.Start({editor.string(), argument}, environment, folder / "editor.log")) {
        std::fprintf(stderr, "the editor did not start\n");
        return -1;
    }
    const std::string pid = std::to_string(program.Pid());
    std::string window;
    if (!WaitFor(
            [&] {
                window = Output({"xdotool", "search", "--onlyvisible", "--pid", pid, "--name", "^Quorvel Shapewright"});
                window = window.substr(0, window.find('\n'));
                return !window.empty();
            },
            60)) {
        std::fprintf(stderr, "%s run %d: the editor's window never showed\n", kind.name, run + 1);
        return -1;
    }
    if (kind.hangingDownload && !WaitFor([&] { return server.Accepted() > 0; }, 30)) {
        std::fprintf(stderr, "download run %d: the download never reached the server\n", run + 1);
        return -1;
    }
    UnmapWatch watch;
    // A property of the benchmark's own, set until xev reports a change.
    if (!watch.Start(window) || !WaitFor(
                                    [&] {
                                        Output({"xprop", "-id", window, "-f", "SW_EXIT_BENCH", "8s", "-set",
                                                "SW_EXIT_BENCH", "watched"});
                                        return watch.Ready();
                                    },
                                    10)) {
        std::fprintf(stderr, "the window could not be watched (xev)\n");
        return -1;
    }
    // The window manager is asked to close the window, as its close box
    // does: it asks the window to close.
    Output({"wmctrl", "-i", "-c", window});
    const int status = program.WaitForEnd();
    const auto ended = Clock::now();
    if (!WaitFor([&] { return watch.Seen(); }, 10)) {
        std::fprintf(stderr, "%s run %d: the window's unmapping was never reported\n", kind.name, run + 1);
        return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s run %d: the editor did not end normally (status %d)\n", kind.name, run + 1, status);
        return -1;
    }
    if (!fs::exists(folder / "config" / "Shapewright" / "Shapewright.conf")) {
        std::fprintf(stderr, "%s run %d: the settings were not written\n", kind.name, run + 1);
        return -1;
    }
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder / "runtime", error)) {
        const std::string name = entry.path().filename().string();
        // The bridge's log of the run is kept on purpose.
        if (!name.ends_with(".log") && name.find(pid) != std::string::npos) {
            std::fprintf(stderr, "%s run %d: left behind: %s\n", kind.name, run + 1, entry.path().c_str());
            return -1;
        }
    }
    return std::chrono::duration<double, std::milli>(ended - watch.When()).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path editor = sw_bench::EditorBesideThisProgram("exit_bench");
    if (editor.empty())
        return 1;
    const fs::path scratch = fs::temp_directory_path() / ("sw-exit-bench-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    Program manager;
    if (!sw_bench::EnsureWindowManager(manager, scratch / "openbox.log")) {
        std::fprintf(stderr, "no window manager (openbox) could be started\n");
        return 1;
    }
    const Case cases[] = {{"icon", false}, {"hanging download", true}};
    std::vector<double> times[2];
    // The cases alternate, so that the load of a shared machine falls on each
    // alike.
    for (int run = 0; run < runs; ++run)
        for (int c = 0; c < 2; ++c) {
            const double ms = TimeOneExit(editor, scratch, cases[c], run);
            if (ms < 0) {
                fs::remove_all(scratch);
                return 1;
            }
            std::printf("%s run %d: the process ended %.1f ms after its window went\n", cases[c].name, run + 1, ms);
            std::fflush(stdout);
            times[c].push_back(ms);
        }
    fs::remove_all(scratch);
    const double icon = Median(times[0]), download = Median(times[1]);
    const double iconMax = *std::max_element(times[0].begin(), times[0].end());
    const double downloadMax = *std::max_element(times[1].begin(), times[1].end());
    std::printf("process end after the window went: icon %.0f ms (max %.0f), hanging download %.0f ms (max %.0f) "
                "(medians of %d runs; target 300 ms: %s)\n",
                icon, iconMax, download, downloadMax, runs, std::max(icon, download) <= 300 ? "met" : "missed");
    return 0;
}
