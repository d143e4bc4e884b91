// Where the running program lives.
#pragma once

#include <string>

namespace swplatform {

// The absolute path of the running executable as the kernel knows it
// (/proc/self/exe), whatever name or relative path it was started under;
// empty when the kernel does not tell.
std::string RunningProgramPath();

}  // namespace swplatform
