#include "platform/UserFolders.h"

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

std::string UserDataFolder()
{
    const std::string home = UserDataHome();
    return home.empty() ? std::string() : home + "/Shapewright";
}

}  // namespace swplatform
