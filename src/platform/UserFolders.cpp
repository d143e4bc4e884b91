#include "platform/UserFolders.h"

#include <cstdlib>

#include "platform/OwnerOnlyFiles.h"

namespace swplatform {

std::string UserDataHome()
{
    const std::string data = GetEnvironmentText("XDG_DATA_HOME");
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

void DropRelativeFolderVariables()
{
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        if (value && value[0] != '/')
            ::unsetenv(name);
    }
    for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(name);
        if (!value)
            continue;
        const std::string list(value);
        std::string kept;
        std::size_t at = 0;
        while (at <= list.size()) {
            std::size_t end = list.find(':', at);
            if (end == std::string::npos)
                end = list.size();
            const std::string entry = list.substr(at, end - at);
            if (!entry.empty() && entry[0] == '/')
                kept += (kept.empty() ? "" : ":") + entry;
            at = end + 1;
        }
        if (kept == list)
            continue;
        if (kept.empty())
            ::unsetenv(name);
        else
            ::setenv(name, kept.c_str(), 1);
    }
}

std::string UserDataFolder()
{
    const std::string home = UserDataHome();
    return home.empty() ? std::string() : home + "/Shapewright";
}

}  // namespace swplatform
