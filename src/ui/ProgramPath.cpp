/*
 * Keeps the folder in one string for the whole program, which ProgramFolder() returns by reference
 * and which is empty until a path with a slash has been split.
 */
#include "ui/ProgramPath.h"

namespace sw {

namespace {

wxString g_programFolder;

}  // namespace

void SplitProgramPath(const wxString& path, wxString& name)
{
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND) {
        name = path;
        return;
    }
    // For "/tool" the slash is at 0, so the folder becomes empty and the name "tool".
    g_programFolder = path.Left(size_t(slash));
    name = path.Mid(size_t(slash) + 1);
}

const wxString& ProgramFolder() { return g_programFolder; }

}  // namespace sw
