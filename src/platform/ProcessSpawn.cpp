/*
 * Starts outside programs with posix_spawnp and builds the environment a child can be given.
 * EnvironmentWithFolders filters the process's own variables through FolderVariableValue and
 * returns a list that fits ChildSetting::environment. SpawnDetachedProgram and RunProgramAndWait
 * share the same set-up: a null-ended word list, file actions for the child, then the spawn. They
 * differ afterwards: the first leaves waiting to a detached thread, the second blocks and turns
 * the wait status into a ProgramEnd.
 */
#include "platform/ProcessSpawn.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/UserFolders.h"

extern char** environ;

namespace swplatform {

std::vector<std::string> EnvironmentWithFolders(const std::string& dataHome, const std::string& configHome,
                                                const std::string& cacheHome)
{
    std::vector<std::string> environment;
    for (char** variable = environ; variable && *variable; ++variable) {
        const std::string text(*variable);
        const std::size_t equals = text.find('=');
        // An entry without "=" gives npos here, so the whole text becomes the name and the value
        // stays empty.
        const std::string name = text.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
        // The three homes are given as the caller resolved them.
        if (name == "XDG_DATA_HOME" || name == "XDG_CONFIG_HOME" || name == "XDG_CACHE_HOME")
            continue;
        const std::string kept = FolderVariableValue(name, value);
        // Empty from a non-empty value means nothing absolute was left: XDG_RUNTIME_DIR=run is
        // dropped. A variable that was already empty passes unchanged.
        if (kept.empty() && !value.empty())
            continue;
        // Rebuilt only when filtering changed the value: XDG_DATA_DIRS=/usr/share:share goes on as
        // XDG_DATA_DIRS=/usr/share.
        environment.push_back(kept == value ? text : name + "=" + kept);
    }
    if (!dataHome.empty())
        environment.push_back("XDG_DATA_HOME=" + dataHome);
    if (!configHome.empty())
        environment.push_back("XDG_CONFIG_HOME=" + configHome);
    if (!cacheHome.empty())
        environment.push_back("XDG_CACHE_HOME=" + cacheHome);
    return environment;
}

bool SpawnDetachedProgram(const std::vector<std::string>& argv, std::string* error, const ChildSetting& setting)
{
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = "no program to start";
        return false;
    }
    // The pointers borrow the strings in argv, which must stay unchanged until the spawn call
    // returns. The list needs the closing null, as it carries no length.
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    std::vector<char*> environment;
    for (const std::string& variable : setting.environment)
        environment.push_back(const_cast<char*>(variable.c_str()));
    // With no variables given this list holds only the null, and the spawn below passes environ
    // instead. An empty setting therefore means the caller's environment, not a bare one.
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child before the program is executed; the caller's own
    // working folder stays as it is.
    if (!setting.workingFolder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, setting.workingFolder.c_str());
    pid_t pid = -1;
    const int result = ::posix_spawnp(&pid, words[0], &actions, nullptr, words.data(),
                                      setting.environment.empty() ? environ : environment.data());
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is built from the result and
    // not from errno.
    if (result != 0) {
        if (error)
            *error = argv[0] + ": " + ::strerrorname_np(result);
        return false;
    }
    // Nobody waits for the program's end; reap it so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

ProgramEnd RunProgramAndWait(const std::vector<std::string>& argv, const std::string& outputPath, std::string* error)
{
    ProgramEnd end;
    if (argv.empty() || argv[0].empty()) {
        if (error)
            *error = "no program to start";
        return end;
    }
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    // The child opens the file as its standard output, readable and writable by the owner alone
    // when newly created. Without a path it inherits the caller's output.
    if (!outputPath.empty())
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int result = ::posix_spawnp(&pid, words[0], &actions, nullptr, words.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        if (error)
            *error = argv[0] + ": " + ::strerrorname_np(result);
        return end;
    }
    // Set before the wait, so a failing waitpid still tells the caller that the program did start,
    // with exitCode left at -1.
    end.started = true;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            if (error)
                *error = std::string("waitpid: ") + ::strerrorname_np(errno);
            return end;
        }
    }
    // A program that exits with 3 gives exitCode 3 and signalNumber 0; one ended by SIGKILL keeps
    // exitCode -1 and gets signalNumber 9.
    if (WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        end.signalNumber = WTERMSIG(status);
    return end;
}

std::string RunningProgramPath()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long target silently. A result that fills all 4096
    // bytes may be cut, so 4095 is the longest length accepted.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return std::string();
    path.resize(static_cast<std::size_t>(length));
    return path;
}

}  // namespace swplatform
