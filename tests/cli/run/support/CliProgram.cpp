/*
 * Starts the command-line program as a child process with its standard streams redirected to files
 * in a temporary folder, waits for it to end, and returns the exit code with both texts. Output
 * goes to files rather than pipes, so a child that prints a lot cannot block while the parent
 * waits for it.
 */
#include "cli/run/support/CliProgram.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "platform/support/Programs.h"

extern char** environ;

namespace swcli_test {

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string CliProgramPath() { return SW_CLI_PROGRAM; }

ProgramResult RunCli(const std::vector<std::string>& arguments, const ProgramOptions& options)
{
    // The process id in the name keeps test processes that run in parallel apart; two calls at the
    // same time within one process would share these files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sw-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path outPath = folder / "out", errPath = folder / "err";

    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY")
            continue;
        // An overridden variable is left out here and appended below, so the child does not get
        // the inherited value beside the chosen one.
        bool replaced = false;
        for (const auto& [key, value] : options.environment)
            replaced = replaced || key == name;
        if (!replaced)
            environment.push_back(entry);
    }
    for (const auto& [key, value] : options.environment)
        environment.push_back(key + "=" + value);

    const std::string program = CliProgramPath();
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t pid = swtest::SpawnProgram(words,
                                           {{STDIN_FILENO, "/dev/null", O_RDONLY},
                                            {STDOUT_FILENO, outPath, O_WRONLY | O_CREAT | O_TRUNC},
                                            {STDERR_FILENO, errPath, O_WRONLY | O_CREAT | O_TRUNC}},
                                           &environment);
    if (pid < 0)
        throw std::runtime_error("cannot start " + program);

    ProgramResult result;
    // The files are read after the child has ended, when both texts are complete.
    result.exitCode = swtest::WaitExitStatus(pid);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    std::filesystem::remove_all(folder);
    return result;
}

}  // namespace swcli_test
