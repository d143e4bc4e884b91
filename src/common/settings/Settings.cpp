/*
 * Keeps one settings value and one unowned store pointer for the whole process. A reference from
 * CurrentSettings shows later changes, because SetCurrentSettings assigns into the same object.
 */
#include "common/settings/Settings.h"

namespace sw {

namespace {

Settings& InstalledSettings()
{
    static Settings settings;
    return settings;
}

SettingsStore*& InstalledSettingsStore()
{
    static SettingsStore* store = nullptr;
    return store;
}

}  // namespace

const Settings& CurrentSettings() { return InstalledSettings(); }

void SetCurrentSettings(const Settings& settings) { InstalledSettings() = settings; }

SettingsStore* CurrentSettingsStore() { return InstalledSettingsStore(); }

void InstallSettingsStore(SettingsStore* store) { InstalledSettingsStore() = store; }

}  // namespace sw
