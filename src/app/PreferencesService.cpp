#include "app/PreferencesService.h"

#include "app/MyApp.h"
#include "app/PreferenceKeys.h"
#include "app/ProxyPassword.h"
#include "app/ui/PreferencesPropertySheet.h"
#include "common/settings/Settings.h"

namespace sw {

PreferencesSheetService::Outcome AppPreferencesSheetService::ShowSheet(wxWindow* parent)
{
    const std::string& user = CurrentSettings().proxyAuthenticationUsername;
    PreferencesPropertySheet sheet(parent, wxString::FromUTF8(ProxyPassword(user)));
    if (m_beforeShow)
        m_beforeShow(sheet);
    Outcome outcome;
    outcome.result = sheet.ShowModal();
    outcome.autoSaveInterval = sheet.GetAutoSaveInterval();
    outcome.languageChanged = sheet.languageChanged;
    outcome.appearanceChanged = sheet.appearanceChanged;
    outcome.proxyPassword = sheet.GetProxyPassword().utf8_string();
    return outcome;
}

void AppPreferencesSheetService::PersistPreferences(const Outcome& outcome)
{
    const Settings& settings = CurrentSettings();
    if (wxFileConfig* store = CurrentApplicationState().settingsStore.get())
        WritePreferencesCommandKeys(*store, settings);
    // The settings file is plain text: the password goes to the secret
    // store, and only when it changed, so that an unchanged sheet does not
    // rewrite the keyring on every OK.
    const std::string& user = settings.proxyAuthenticationUsername;
    if (outcome.proxyPassword != ProxyPassword(user))
        KeepProxyPassword(user, outcome.proxyPassword);
}

}  // namespace sw
