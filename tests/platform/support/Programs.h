// Running another program from a test or benchmark: found on PATH, started
// with an argument vector (never a shell), its output sent to files.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace swtest {

// The program's full path on PATH, or "" when it is not installed.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// One of the child's standard streams (0, 1 or 2) opened on a file with the
// given open(2) flags.
struct StreamFile {
    int stream;
    std::filesystem::path path;
    int flags;
};

// Starts words[0] with the rest as its arguments, never through a shell:
// looked up on PATH when `searchPath`, with `environment` in place of this
// process's own when given. The child's pid, or -1 when it could not start.
inline pid_t SpawnProgram(const std::vector<std::string>& words, const std::vector<StreamFile>& streams,
                          std::vector<std::string>* environment = nullptr, bool searchPath = false)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment) {
        for (std::string& entry : *environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
    }
    char* const* env = environment ? envp.data() : environ;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const StreamFile& file : streams)
        posix_spawn_file_actions_addopen(&actions, file.stream, file.path.c_str(), file.flags, 0600);
    pid_t pid = -1;
    const int spawned = searchPath ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env)
                                   : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Waits for the child: its exit status, or -1 when it did not exit normally.
inline int WaitExitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs the program with the arguments, its error output going to `errors`;
// gives the exit status, or -1 when it could not run.
inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& errors)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t pid = SpawnProgram(words, {{2, errors, O_WRONLY | O_CREAT | O_TRUNC}});
    return pid < 0 ? -1 : WaitExitStatus(pid);
}

// Removes a scratch tree that helpers the editor started without waiting
// (the desktop registration's xdg-mime) may still be writing into: a file
// that vanishes or appears during the walk makes one pass fail, so it tries
// again for up to five seconds.
inline void RemoveScratchTree(const std::filesystem::path& folder)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!std::filesystem::exists(folder, error))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace swtest
