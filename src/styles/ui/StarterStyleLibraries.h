// The two style libraries that ship beside the program, copied once into the
// user's Styles folder, and the settings that remember it. The settings are
// written as a unit: a write or flush that fails puts back every entry, so no
// library counts as installed, and no first-run choice as made, without the
// write that says so having reached the disk.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/string.h>

#include "styles/library/LibraryStore.h"

class wxConfigBase;

namespace swstylesui {

inline constexpr std::array<const char*, 2> kStarterLibraryIds = {"library-2b72d13f1ebdc-d8013a37-2",
                                                                  "library-595040a28e878-b0606f37-1"};

inline const wxString kActiveLibraryKey = wxS("/Persistent_Options/Styles/V1/ActiveLibrary");
inline const wxString kBundledLibrariesKey = wxS("/Persistent_Options/Styles/V1/BundledLibraries/");
inline const wxString kBundledSelectionKey = wxS("/Persistent_Options/Styles/V1/BundledSelection220");

struct ConfigEntry {
    wxString key;
    wxString value;
    // The value "1" means true, any other text false.
    bool isBool = false;
};

bool WriteConfigEntries(wxConfigBase& config, const std::vector<ConfigEntry>& entries);

// Copies each starter library not yet recorded as installed from the first
// source folder that holds it, and makes the first one active once. Returns
// the id to load: the remembered active id, or the first starter at first
// run. Nothing is reported; what fails is tried again at the next start.
std::string InstallStarterStyleLibraries(const swstyles::StyleLibraryStore& store,
                                         const std::vector<std::filesystem::path>& sourceFolders,
                                         wxConfigBase& config);

}  // namespace swstylesui
