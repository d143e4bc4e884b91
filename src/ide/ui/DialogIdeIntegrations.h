// The modal window that installs the VS Code extension for the current user:
// it finds VS Code Stable and Insiders, lets the user choose one or a folder
// of their own, checks the bundled package and the folder, explains every
// refusal, runs VS Code's installer without blocking the interface and shows
// what it printed. Opened from the File menu (a parent, no automatic
// install) and by the set-up switches at start-up (no parent, the install
// starts once the dialog is shown).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "ide/ApplicationRegistration.h"
#include "ide/ExtensionInstall.h"

namespace swide {

// What the dialog asks of the system; an empty member takes the real one.
// Tests put fixtures in their place.
struct IdeInstallServices {
    std::function<bool()> isElevated;
    std::function<std::map<std::string, std::string>()> environment;
    // The program whose location is remembered for the extension.
    std::function<std::string()> executablePath;
    ApplicationPathWriter writer;
    std::function<std::vector<std::string>()> candidates;
    // Empty: GetIntegrationsFolder().
    std::string packageFolder;
    std::chrono::nanoseconds timeout = kInstallTimeout;
};

class DialogIdeIntegrations : public wxDialog {
public:
    DialogIdeIntegrations(wxWindow* parent, bool autoInstall, const wxString& folder,
                          IdeInstallServices services = {});
    ~DialogIdeIntegrations() override;

    // True from a started installation until its final report.
    bool IsInstallRunning() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The set-up run's dialog: shown modally without a parent, then, while the
// installation it started still runs, an event loop that a 100 ms timer
// ends once it has reported.
void RunIdeInstallDialog(const wxString& folder, IdeInstallServices services = {});

}  // namespace swide
