#include "platform/ProgramPath.h"

#include <filesystem>
#include <system_error>

namespace swplatform {

std::string RunningProgramPath()
{
    // argv[0] is whatever the starter chose to pass; the kernel's link names
    // the file that is really running.
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute())
        return std::string();
    return path.string();
}

}  // namespace swplatform
