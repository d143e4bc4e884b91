// Whether a process still runs, and which program file it runs, as the
// kernel's process table tells it; and the canonical form of a path.
#pragma once

#include <string>
#include <vector>

namespace swplatform {

// True when the process exists and has not ended: a zombie (ended, not yet
// reaped) or a dead entry counts as ended. Never throws.
bool IsProcessRunning(int pid);

// The program file the process runs, as its /proc/<pid>/exe link reads; a
// file replaced or removed since the start reads with " (deleted)" at the
// end. Empty when the process is gone or its link cannot be read (another
// user's process, for one). Never throws.
std::string ProcessProgramPath(int pid);

// The absolute path with every link, "." and ".." resolved (realpath);
// empty with the errno value in `error` when the path cannot be resolved.
std::string CanonicalFilePath(const std::string& path, int& error);

// This process's arguments byte for byte as the kernel keeps them
// (/proc/self/cmdline), the program's own name first: a file name that is not
// valid in the locale's encoding comes through whole. Empty when they cannot
// be read. Never throws.
std::vector<std::string> CurrentProcessArguments();

}  // namespace swplatform
