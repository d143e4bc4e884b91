// The editor's application object: start-up before the main window, the
// handler of failures that escape an edit, and shut-down.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/fileconf.h>

#include "app/AppSettings.h"
#include "app/CommandLine.h"
#include "common/settings/Settings.h"

namespace sw {

class MyApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
    bool OnExceptionInMainLoop() override;
    // The interface language's direction, whatever the system's locale
    // says: every top-level window takes its direction from here.
    wxLayoutDirection GetLayoutDirection() const override;
    ~MyApp() override;

    // Message of the edit handlers' numeric failure.
    static wxString NumericFailureMessage();
};

// Process-wide state made by start-up.
struct ApplicationState {
    std::unique_ptr<wxFileConfig> settingsStore;
    // The engine's view of settingsStore while it is installed.
    std::unique_ptr<SettingsStore> installedStore;
    unsigned mcpPort = kDefaultMcpPort;
    // The port the bridge listens on; 0 while no bridge runs.
    unsigned bridgeListeningPort = 0;
    CommandLineRequest request;
    // An IDE set-up run ended as asked: the program exits 0 though it never
    // opened its main window.
    bool ideSetupFinished = false;
};
ApplicationState& CurrentApplicationState();

}  // namespace sw
