// Where the editor's own files lie: taken from the running program as the
// kernel reports it, never from argv[0] (a caller may pass any argv[0], and a
// relative one breaks after a change of folder).
#pragma once

#include <filesystem>
#include <vector>

#include <wx/string.h>

namespace sw {

// The running program's full path; the toolkit's answer when the kernel's
// cannot be read.
wxString ProgramPathOfThisProcess();
// <program folder>/locale: the interface catalogues,
// <folder>/locale/<name>/Shapewright.mo.
wxString CatalogueFolder();
// Where the starter style libraries are looked for, in this order:
// "StyleLibraries" in the per-user data folder (where the installation puts
// them), then beside the program (where the build puts them).
std::vector<std::filesystem::path> StarterStyleLibraryFolders();

}  // namespace sw
