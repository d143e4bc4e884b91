/*
 * Turns a folder name into an absolute path, checks that it is a directory and starts xdg-open on
 * it.
 */
#include "editor/controllers/window/FileManagerFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/ProcessSpawn.h"

namespace sw {

bool OpenFolderInExplorer(const wxString& folder, bool create)
{
    if (folder.empty())
        return false;
    std::error_code error;
    // Absolute, so a folder named "-x" never reads as an option.
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder.utf8_string()), error);
    if (error)
        return false;
    if (create)
        std::filesystem::create_directories(path, error);
    // This test decides, not the error from create_directories, so a folder that could not be made
    // ends here.
    if (!std::filesystem::is_directory(path, error))
        return false;
    return swplatform::SpawnDetachedProgram({"xdg-open", path.string()});
}

}  // namespace sw
