// Starting outside programs by argument vector, never through a shell, so a
// file name is never parsed again as part of a command line; and the running
// program's own file.
#pragma once

#include <string>
#include <vector>

namespace swplatform {

// Starts argv[0] (looked up in PATH when it holds no "/") with the given
// arguments and returns at once; the child is reaped in the background.
// False with a message naming the errno when it cannot be started.
bool SpawnDetachedProgram(const std::vector<std::string>& argv, std::string* error = nullptr);

// The file of the running program as the kernel knows it (/proc/self/exe),
// whatever argv[0] says; empty when it cannot be read.
std::string RunningProgramPath();

}  // namespace swplatform
