/*
 * Derives the folders for translations and starter style libraries from the program's location and
 * the per-user data folder.
 */
#include "app/ProgramFolder.h"

#include <wx/stdpaths.h>

#include "ui/ProgramPath.h"
#include "platform/ProcessSpawn.h"
#include "platform/UserFolders.h"

namespace sw {

wxString ProgramPathOfThisProcess()
{
    const wxString program = wxString::FromUTF8(swplatform::RunningProgramPath());
    return program.empty() ? wxStandardPaths::Get().GetExecutablePath() : program;
}

wxString CatalogueFolder() { return ProgramFolder() + wxS("/locale"); }

std::vector<std::filesystem::path> StarterStyleLibraryFolders()
{
    // A folder whose base is unknown is skipped, so the list holds zero to two entries; none is
    // checked for existence, which is left to the caller.
    std::vector<std::filesystem::path> folders;
    const std::string data = swplatform::UserDataFolder();
    if (!data.empty())
        folders.push_back(std::filesystem::path(data) / "StyleLibraries");
    if (!ProgramFolder().empty())
        folders.push_back(std::filesystem::path(ProgramFolder().utf8_string()) / "StyleLibraries");
    return folders;
}

}  // namespace sw
