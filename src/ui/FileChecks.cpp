#include "ui/FileChecks.h"

#include <filesystem>
#include <system_error>

#include "common/text/TextConversion.h"

namespace sw {

// Paths arrive in the byte-exact string form, so they are turned back into
// the file's bytes here, never through the toolkit's own file-name converter.
bool FileExists(const wxString& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(WxToPathBytes(path)), error);
}

bool EnsureDirectoryExists(const wxString& path)
{
    if (path.empty())
        return false;
    const std::filesystem::path folder(WxToPathBytes(path));
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

}  // namespace sw
