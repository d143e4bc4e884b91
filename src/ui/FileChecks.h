// File and folder tests of the windows, and folders made on demand.
#pragma once

#include <wx/string.h>

namespace sw {

bool FileExists(const wxString& path);
// True when the folder exists afterwards, creating it with its missing
// parents when needed. Callers that take paths from outside must confine
// them first: this creates whatever it is given.
bool EnsureDirectoryExists(const wxString& path);

}  // namespace sw
