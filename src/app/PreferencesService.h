// The application's Preferences service for the main window: it runs the
// Preferences sheet with the password kept for the proxy user, then writes
// the accepted settings to the settings file and the password to the
// desktop's secret store (never to the file).
#pragma once

#include <functional>

#include "editor/controllers/dispatch/PreferencesSheetService.h"

namespace sw {

class PreferencesPropertySheet;

class AppPreferencesSheetService : public PreferencesSheetService {
public:
    // Runs with the sheet built, just before it is shown (tests script the
    // sheet from here).
    using SheetHook = std::function<void(PreferencesPropertySheet&)>;

    AppPreferencesSheetService() = default;
    explicit AppPreferencesSheetService(SheetHook beforeShow) : m_beforeShow(std::move(beforeShow)) {}

    Outcome ShowSheet(wxWindow* parent) override;
    void PersistPreferences(const Outcome& outcome) override;

private:
    SheetHook m_beforeShow;
};

}  // namespace sw
