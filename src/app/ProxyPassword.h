// The proxy password lives in the desktop's secret store (the Secret
// Service over D-Bus), never in the settings file.
#pragma once

#include <string>

namespace sw {

enum class ProxyPasswordPlace {
    SecretService,
    // No Secret Service was reachable: the password is held in this
    // process's memory until it ends.
    ThisRunOnly,
};

// Keeps `password` for `userName`: in the Secret Service when one answers,
// else in memory for this run, with a line on standard error saying so.
ProxyPasswordPlace KeepProxyPassword(const std::string& userName, const std::string& password);
// The password kept for `userName`: this run's copy, else the Secret
// Service's; empty when there is none.
std::string ProxyPassword(const std::string& userName);

}  // namespace sw
