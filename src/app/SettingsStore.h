// Where the editor keeps its settings file, and the store over it.
#pragma once

#include <memory>

#include <wx/fileconf.h>
#include <wx/string.h>

namespace sw {

// $XDG_CONFIG_HOME/Shapewright/Shapewright.conf ($HOME/.config when the
// variable is unset or not absolute).
wxString SettingsFilePath();
// Opens the store, creating the folder owner-only (0700); the file is
// written owner-only (0600). Null when the folder cannot be made.
std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path = SettingsFilePath());

}  // namespace sw
