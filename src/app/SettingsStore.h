// Where the editor keeps its settings file, and the store over it.
#pragma once

#include <memory>

#include <wx/fileconf.h>
#include <wx/string.h>

#include "common/settings/Settings.h"

namespace sw {

// $XDG_CONFIG_HOME/Shapewright/Shapewright.conf ($HOME/.config when the
// variable is unset or not absolute).
wxString SettingsFilePath();
// Opens the store, creating the folder owner-only (0700); the file is
// written owner-only (0600). Null when the folder cannot be made.
std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& path = SettingsFilePath());

// The engine's view of the settings file (InstallSettingsStore): UTF-8 keys
// as "Group/Name". The file is not owned and outlives the installation.
class ConfigSettingsStore : public SettingsStore {
public:
    explicit ConfigSettingsStore(wxConfigBase& config) : m_config(config) {}
    bool ReadText(const std::string& key, std::string& value) const override;
    void WriteText(const std::string& key, const std::string& value) override;
    bool Flush() override;

private:
    wxConfigBase& m_config;
};

}  // namespace sw
