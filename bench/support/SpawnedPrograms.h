// Programs that the benchmarks of whole editor processes start and watch:
// a started program with its own additions to the environment, the output
// of a short command run to its end, and a wait for a condition.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sw_bench {

// A started program with its own additions to the environment (each
// replaces a variable of the same name); its standard output and error go
// to `output`. Killed when the benchmark is done with it, unless it ended.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&& other) noexcept : m_pid(other.m_pid), m_status(other.m_status) { other.m_pid = -1; }

    bool Start(const std::vector<std::string>& words, const std::vector<std::string>& extra,
               const std::filesystem::path& output)
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            bool replaced = false;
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
        std::vector<std::string> copy = words;
        std::vector<char*> argv;
        for (std::string& word : copy)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0600);
        const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
            m_pid = -1;
        return m_pid > 0;
    }
    // Waits for the program's end; its wait status.
    int WaitForEnd()
    {
        if (m_pid > 0) {
            ::waitpid(m_pid, &m_status, 0);
            m_pid = -1;
        }
        return m_status;
    }
    ~Program()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// The standard output of a program run to its end, without its trailing
// blanks.
inline std::string Output(const std::vector<std::string>& words)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& word : copy)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    if (failed == 0) {
        char block[4096];
        ssize_t got = 0;
        while ((got = ::read(pipeFds[0], block, sizeof block)) > 0)
            text.append(block, static_cast<std::size_t>(got));
        ::waitpid(pid, nullptr, 0);
    }
    ::close(pipeFds[0]);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Whether `test` holds within `seconds`, looked at every 20 ms.
template <typename Test> bool WaitFor(Test test, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return test();
}

// The built editor program beside this benchmark, run on the display; an
// empty path after saying what is missing (the display or the program).
inline std::filesystem::path EditorBesideThisProgram(const char* benchmark)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "%s needs a display (run it under xvfb-run -a)\n", benchmark);
        return {};
    }
    const std::filesystem::path editor = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Shapewright";
    if (!std::filesystem::exists(editor)) {
        std::fprintf(stderr, "no editor program beside this one: %s\n", editor.c_str());
        return {};
    }
    return editor;
}

// Whether a window manager runs on the display; when none does, starts
// openbox into `manager` (its output to `log`) and waits for it.
inline bool EnsureWindowManager(Program& manager, const std::filesystem::path& log)
{
    const auto running = [] {
        return Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
    };
    if (running())
        return true;
    return manager.Start({"openbox", "--sm-disable"}, {}, log) && WaitFor(running, 20);
}

}  // namespace sw_bench
