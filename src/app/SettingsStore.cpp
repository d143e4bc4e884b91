#include "app/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <wx/filename.h>
#include <wx/utils.h>

namespace sw {

namespace {

// An environment folder as the UTF-8 text it is, whatever the C library's
// locale; empty when unset, not absolute or not UTF-8.
wxString EnvironmentFolder(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return wxString();
    return wxString::FromUTF8(value);
}

}  // namespace

wxString SettingsFilePath()
{
    wxString base = EnvironmentFolder("XDG_CONFIG_HOME");
    if (base.empty()) {
        const wxString home = EnvironmentFolder("HOME");
        base = (home.empty() ? wxGetHomeDir() : home) + wxS("/.config");
    }
    return base + wxS("/Shapewright/Shapewright.conf");
}

std::unique_ptr<wxFileConfig> OpenSettingsStore(const wxString& requested)
{
    // Settings kept through a link (dotfiles in a folder of their own) are
    // written where the link leads, so that the link stays a link.
    wxString path = requested;
    std::error_code error;
    const std::filesystem::path asked(requested.utf8_string());
    if (std::filesystem::is_symlink(asked, error)) {
        const std::filesystem::path target = std::filesystem::canonical(asked, error);
        if (!error && std::filesystem::is_regular_file(target, error))
            path = wxString::FromUTF8(target.string());
    }
    const wxFileName file(path);
    const wxString folder = file.GetPath();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return nullptr;
    // A file made by hand or by another program keeps its mode when the
    // store rewrites it: make it owner-only before anything is written.
    if (wxFileName::FileExists(path))
        wxFileName(path).SetPermissions(0600);
    auto store =
        std::make_unique<wxFileConfig>(wxS("Shapewright"), wxS("Quorvel"), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
    store->SetUmask(0077);
    return store;
}

bool ConfigSettingsStore::ReadText(const std::string& key, std::string& value) const
{
    wxString text;
    if (!m_config.Read(wxString::FromUTF8(key), &text))
        return false;
    value = text.utf8_string();
    return true;
}

void ConfigSettingsStore::WriteText(const std::string& key, const std::string& value)
{
    m_config.Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
}

bool ConfigSettingsStore::Flush() { return m_config.Flush(); }

}  // namespace sw
