// The installer's windows: the wizard, the command-line help, and the
// uninstaller's confirmation. Everything done on disk is the engine's.
#pragma once

#include <string>
#include <vector>

#include "installer/engine/InstallSession.h"
#include "installer/engine/InstallerCommandLine.h"
#include "installer/engine/Uninstallation.h"

namespace swinstall {

struct WizardStart {
    InstallerOptions options;
    InstallPlaces places;  // installDir is filled from the destination page
    EmbeddedPayload payload;
    std::string initialFolder;
    std::string locale;        // the desktop's language, as a catalogue name ("fr", "sr@latin")
    std::string settingsText;  // the editor's settings file, for its language
};

// Starts the toolkit and shows the help (help requested) or the wizard;
// returns the exit code. Without a display: kExitBadUse and a message.
int RunInstallerInterface(int argc, char** argv, const WizardStart& start);

// The toolkit started on the display for as long as it lives; Started() is
// false without a display.
class InstallerDisplay {
public:
    InstallerDisplay(int argc, char** argv);
    ~InstallerDisplay();
    InstallerDisplay(const InstallerDisplay&) = delete;
    InstallerDisplay& operator=(const InstallerDisplay&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

// Asks the user (display started) whether to remove the suite, in the
// language of `locale` and the editor's settings; true for Yes.
bool ConfirmUninstall(const std::string& locale, const std::string& settingsText);

// The text a window gives a place that stays, in the interface language.
std::string UninstallStayText(const UninstallStayItem& item);
// The same in English, as standard error writes it whatever the window's
// language.
std::string UninstallStayEnglish(const UninstallStayItem& item);

// What the window tells the user, in the interface language: that the suite
// was removed, what could not be removed (one line each; may be none) and
// what stays.
// With `removedNothing`, the run was refused or found nothing to remove:
// the window says so, with the reasons.
std::string UninstallResultText(const std::vector<InstallerNote>& failures,
                                const std::vector<UninstallStayItem>& stays, bool removedNothing = false);

// Shows that text.
void ShowUninstallResult(const std::vector<InstallerNote>& failures, const std::vector<UninstallStayItem>& stays,
                         bool removedNothing = false);

}  // namespace swinstall
