#include "app/ProgramFolder.h"

#include <wx/stdpaths.h>

#include "ui/ProgramPath.h"
#include "platform/ProcessSpawn.h"

namespace sw {

wxString ProgramPathOfThisProcess()
{
    const wxString program = wxString::FromUTF8(swplatform::RunningProgramPath());
    return program.empty() ? wxStandardPaths::Get().GetExecutablePath() : program;
}

wxString CatalogueFolder() { return ProgramFolder() + wxS("/locale"); }

}  // namespace sw
