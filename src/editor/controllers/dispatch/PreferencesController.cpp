#include "editor/controllers/dispatch/PreferencesController.h"

#include <cmath>
#include <utility>

#include <wx/defs.h>
#include <wx/translation.h>

#include "commands/EditorHost.h"
#include "common/settings/Settings.h"
#include "editor/controllers/dispatch/PreferencesSheetService.h"
#include "svg/document/DocumentServices.h"

namespace sw {

namespace {

std::unique_ptr<PreferencesSheetService>& InstalledPreferencesSheetService()
{
    static std::unique_ptr<PreferencesSheetService> service;
    return service;
}

}  // namespace

PreferencesSheetService* CurrentPreferencesSheetService() { return InstalledPreferencesSheetService().get(); }

std::unique_ptr<PreferencesSheetService>
InstallPreferencesSheetService(std::unique_ptr<PreferencesSheetService> service)
{
    std::swap(InstalledPreferencesSheetService(), service);
    return service;
}

int AutoSaveIntervalFromSheet(double seconds)
{
    // Compared as a double first: a value far outside int must not be
    // converted at all.
    const double whole = std::trunc(seconds);
    if (!std::isfinite(whole) || whole < 10.0 || whole > 600.0)
        return 30;
    return static_cast<int>(whole);
}

PreferencesController::PreferencesController(Host host) : m_host(std::move(host)) {}

void PreferencesController::Show()
{
    // The event filter has refused the command during shared-symbol editing
    // before it reaches this handler.
    PreferencesSheetService* service = CurrentPreferencesSheetService();
    PreferencesSheetService::Outcome outcome;
    if (service)
        outcome = service->ShowSheet(m_host.window);
    const bool accepted = service && outcome.result == wxOK;
    if (accepted) {
        Settings settings = CurrentSettings();
        settings.autoSaveIntervalSec = AutoSaveIntervalFromSheet(outcome.autoSaveInterval);
        SetCurrentSettings(settings);
        service->PersistPreferences(outcome);
        swsvg::DocumentServices& messages = swsvg::CurrentDocumentServices();
        if (outcome.languageChanged)
            messages.MessageBox(_("Please restart the application to apply the language settings."),
                                wxOK | wxICON_INFORMATION, wxString(), {});
        if (outcome.appearanceChanged)
            messages.MessageBox(_("Please restart the application to apply the interface settings."),
                                wxOK | wxICON_INFORMATION, wxString(), {});
        // The bar's face follows the new settings at once, for the
        // workspace in front.
        m_host.refreshControlBar();
    }
    // Grid, checkerboard, handles and helper colours show at once.
    m_host.refreshCanvas();
    if (accepted)
        CurrentEditorHost().RefreshDocumentViews();
}

}  // namespace sw
