// Starting outside programs by argument vector, never through a shell, so a
// file name is never parsed again as part of a command line; and the running
// program's own file.
#pragma once

#include <string>
#include <vector>

namespace swplatform {

// Where a child runs: its working folder and its whole environment
// ("NAME=value" each). Empty members: the caller's.
struct ChildSetting {
    std::string workingFolder;
    std::vector<std::string> environment;
};

// The caller's environment with the per-user folders a run resolved: the
// three XDG homes set to the absolute folders given (each left out when
// empty), and the relative values the base-directory rules ignore left out
// (XDG_STATE_HOME, XDG_RUNTIME_DIR, relative entries of XDG_DATA_DIRS and
// XDG_CONFIG_DIRS).
std::vector<std::string> EnvironmentWithFolders(const std::string& dataHome, const std::string& configHome,
                                                const std::string& cacheHome);

// Starts argv[0] (looked up in PATH when it holds no "/") with the given
// arguments and returns at once; the child is reaped in the background.
// False with a message naming the errno when it cannot be started.
bool SpawnDetachedProgram(const std::vector<std::string>& argv, std::string* error = nullptr,
                          const ChildSetting& setting = {});

// How a program that was waited for ended.
struct ProgramEnd {
    bool started = false;
    int exitCode = -1;      // when it exited
    int signalNumber = 0;   // when a signal ended it (a crash); 0 otherwise
};

// Starts argv[0] like SpawnDetachedProgram and waits for its end, its
// standard output going to `outputPath` (created or truncated) when given.
ProgramEnd RunProgramAndWait(const std::vector<std::string>& argv, const std::string& outputPath = std::string(),
                             std::string* error = nullptr);

// The file of the running program as the kernel knows it (/proc/self/exe),
// whatever argv[0] says; empty when it cannot be read.
std::string RunningProgramPath();

}  // namespace swplatform
