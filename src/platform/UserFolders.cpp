/*
 * Works out the per-user folders from the environment, taking only absolute paths. The lookups
 * prefer the XDG variable and fall back to a folder under HOME, giving an empty string when
 * neither is usable. FolderVariableValue is the one filter for relative values, and
 * DropRelativeFolderVariables applies it to the process's own environment.
 */
#include "platform/UserFolders.h"

#include <cstdlib>

#include "platform/OwnerOnlyFiles.h"

namespace swplatform {

std::string UserDataHome()
{
    const std::string data = GetEnvironmentText("XDG_DATA_HOME");
    // A relative value counts as unset and leads to the HOME fallback.
    if (!data.empty() && data[0] == '/')
        return data;
    const std::string home = GetEnvironmentText("HOME");
    if (home.empty() || home[0] != '/')
        return {};
    return home + "/.local/share";
}

std::string UserConfigHome()
{
    const std::string config = GetEnvironmentText("XDG_CONFIG_HOME");
    if (!config.empty() && config[0] == '/')
        return config;
    const std::string home = GetEnvironmentText("HOME");
    if (home.empty() || home[0] != '/')
        return {};
    return home + "/.config";
}

std::string FolderVariableValue(const std::string& name, const std::string& value)
{
    if (name == "XDG_DATA_DIRS" || name == "XDG_CONFIG_DIRS") {
        std::string kept;
        std::size_t at = 0;
        // The last entry sets at to size + 1, which ends the loop. "/a:b:/c" comes out as "/a:/c",
        // and empty entries between colons vanish too.
        while (at <= value.size()) {
            std::size_t end = value.find(':', at);
            if (end == std::string::npos)
                end = value.size();
            const std::string entry = value.substr(at, end - at);
            if (!entry.empty() && entry[0] == '/')
                kept += (kept.empty() ? "" : ":") + entry;
            at = end + 1;
        }
        return kept;
    }
    for (const char* folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        if (name == folder)
            return !value.empty() && value[0] == '/' ? value : std::string();
    }
    // Other variables pass through untouched, whatever they hold.
    return value;
}

void DropRelativeFolderVariables()
{
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR",
                             "XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(name);
        if (!value)
            continue;
        // The filtered value is a copy, so it does not depend on the environment text that setenv
        // may replace.
        const std::string kept = FolderVariableValue(name, value);
        // A variable that was set but empty is removed here as well.
        if (kept.empty())
            ::unsetenv(name);
        else if (kept != value)
            ::setenv(name, kept.c_str(), 1);
    }
}

std::string UserDataFolder()
{
    const std::string home = UserDataHome();
    // An empty home is passed on as empty; appending to it would name a folder at the file
    // system's root.
    return home.empty() ? std::string() : home + "/Shapewright";
}

}  // namespace swplatform
