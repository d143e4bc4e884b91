#include "ui/FileChecks.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace sw {

bool FileExists(const wxString& path) { return !path.empty() && wxFileName::FileExists(path); }

bool EnsureDirectoryExists(const wxString& path)
{
    if (!path.empty() && wxFileName::DirExists(path))
        return true;
    wxLogNull quiet;  // the caller reports the failure in its own words
    return wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL);
}

}  // namespace sw
