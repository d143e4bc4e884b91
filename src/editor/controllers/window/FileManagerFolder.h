#pragma once

#include <wx/string.h>

namespace sw {

// The file manager on a folder, started by argument vector ("xdg-open",
// folder). With create set the folder is made when missing; otherwise it
// must exist. True when the program was started.
bool OpenFolderInExplorer(const wxString& folder, bool create);

}  // namespace sw
