// What the main window's Preferences command needs from the application: the
// Preferences sheet, which is built above the main window, and the stores the
// accepted preferences persist to. The application installs the service at
// start-up; without one the command shows nothing and only repaints.
#pragma once

#include <memory>
#include <string>

class wxWindow;

namespace sw {

class PreferencesSheetService {
public:
    // What the sheet left behind when it closed.
    struct Outcome {
        // 4 (wxOK) when the sheet was accepted; the in-memory settings hold
        // the accepted values then.
        int result = 0;
        // The auto-save control's value, seconds, as the user left it.
        double autoSaveInterval = 0.0;
        bool languageChanged = false;
        bool appearanceChanged = false;
        // The proxy password typed on the sheet (UTF-8).
        std::string proxyPassword;
    };

    virtual ~PreferencesSheetService() = default;
    // Builds the sheet over `parent`, runs it modally and destroys it.
    virtual Outcome ShowSheet(wxWindow* parent) = 0;
    // After OK: writes the settings in force that the command persists, and
    // keeps the proxy password where passwords are kept.
    virtual void PersistPreferences(const Outcome& outcome) = 0;
};

// The installed service, or null.
PreferencesSheetService* CurrentPreferencesSheetService();
// Installs a service for the rest of the run (null removes it); returns the
// previous one.
std::unique_ptr<PreferencesSheetService>
InstallPreferencesSheetService(std::unique_ptr<PreferencesSheetService> service);

// The interval the command stores for the sheet's value: the whole seconds
// when they lie in 10..600, else 30.
int AutoSaveIntervalFromSheet(double seconds);

}  // namespace sw
