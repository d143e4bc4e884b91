// The running program's folder, as the start-up splits it off the
// program's path.
#pragma once

#include <wx/string.h>

namespace sw {

// Splits the running program's full path at its last "/": the name goes to
// `name`, the folder becomes ProgramFolder(). Without a separator the name is
// the whole path and the folder keeps its value.
void SplitProgramPath(const wxString& path, wxString& name);
const wxString& ProgramFolder();

}  // namespace sw
