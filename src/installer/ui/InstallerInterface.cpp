/*
 * Runs the installer's windows from toolkit start to exit code, and the uninstaller's question and
 * result. For an installation one WizardState is filled from the start data, passed by reference
 * through every wizard made, then read for the hand-off and the exit code. Colours and language
 * are set before the first window is built, because windows take both while they are being made.
 * The uninstall functions do not start the toolkit: the caller keeps an InstallerDisplay alive
 * around them, and ConfirmUninstall sets the colours and language that the later result window
 * also uses.
 */
#include "installer/ui/InstallerInterface.h"

#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/translation.h>

#include "installer/engine/InstallRegistration.h"
#include "installer/engine/InstallSession.h"
#include "installer/engine/InstallerLanguages.h"
#include "installer/engine/VsCodeCheck.h"
#include "installer/ui/InstallerCatalogue.h"
#include "installer/ui/InstallerDialogs.h"
#include "installer/ui/InstallerTheme.h"
#include "installer/ui/InstallerWizard.h"
#include "platform/ProcessSpawn.h"
#include "ui/ShownNote.h"
#include "ui/ToolkitTheme.h"

namespace swinstall {

namespace {

// The engine's hand-off messages, here so the catalogues hold them.
[[maybe_unused]] const char* const kHandOffTexts[] = {
    wxTRANSLATE("The selected VS Code installation is no longer available for your user."),
    wxTRANSLATE("The installed Shapewright executable could not be verified."),
    wxTRANSLATE("The selected installation options could not be passed safely."),
};

// One reading of the desktop's preference feeds the installer's colours, the toolkit and the focus
// marks, so the three cannot disagree within a run.
void ChooseColourSet() {
    const bool dark = DesktopPrefersDark();
    SetColours(MakeInstallerColours(dark));
    sw::SetToolkitPrefersDark(dark);
    // The wizard's buttons and fields with the editor's solid focus rings.
    sw::UseVisibleFocusMarks(dark);
}

// Runs once the last wizard is gone. The two hand-offs are independent: an editor that fails to
// start does not hold back the extension, and neither outcome changes the exit code.
void HandOff(const WizardState& state) {
    // A repair starts nothing: it puts back what was there.
    if (!state.installed || state.repair) return;
    if (state.launchAfterInstall) {
        std::string error;
        // In the folders the installation resolved, working in its own.
        const InstallPlaces& places = state.start.places;
        if (!swplatform::SpawnDetachedProgram(
                {state.installedFolder + "/Shapewright"}, &error,
                ChildPlaces(state.installedFolder, places.dataHome, places.configHome, places.cacheHome))) {
            std::fprintf(stderr, "Install: the editor could not be started: %s\n", error.c_str());
        }
    }
    if (state.installVsCodeExtension) {
        // An empty result means success. Otherwise it is an English message that doubles as the
        // catalogue key below; a text the catalogue lacks is shown as it is.
        const std::string failure = HandOffVsCodeExtension(state.installedFolder, state.desktopUser,
                                                           state.lastVsCodeCheck,
                                                           swide::FindVSCodeInstallationCandidates());
        if (!failure.empty()) {
            InstallerMessage(nullptr,
                             wxGetTranslation(wxString::FromUTF8(failure)) + "\n\n" +
                                 _("Shapewright was installed. To install the VS Code extension later, start "
                                   "Shapewright normally and choose File > Install Visual Studio Code Extension..."),
                             _("Visual Studio Code Extension"), wxOK | wxICON_INFORMATION);
        }
    }
}

}  // namespace

// The application object has to be set before wxEntryStart, which uses the one it finds. OnInit is
// not called on this path and no main loop is run; the dialogs' modal loops handle the events.
InstallerDisplay::InstallerDisplay(int argc, char** argv) {
    // The plain application object: its command-line handling would refuse
    // the installer's own "/q" style switches.
    wxApp::SetInstance(new wxApp);
    m_started = wxEntryStart(argc, argv);
}

// Cleanup pairs only with a start that succeeded. It also deletes the application object, so no
// window may outlive this one.
InstallerDisplay::~InstallerDisplay() {
    if (m_started) wxEntryCleanup();
}

int RunInstallerInterface(int argc, char** argv, const WizardStart& start) {
    // Declared first so that it is destroyed last, after the state and every window made below.
    InstallerDisplay toolkit(argc, argv);
    if (!toolkit.Started()) {
        std::fprintf(stderr, "Install: the installation wizard needs a display; use /q to install without one.\n");
        return kExitBadUse;
    }
    ChooseColourSet();
    WizardState state;
    state.start = start;
    state.languageIndex = ChooseInterfaceLanguage(start.locale, start.settingsText);
    ApplyInterfaceLanguage(state.languageIndex);
    state.desktopUser = CurrentDesktopUser(true);
    state.targetFolder = start.initialFolder;
    state.repair = start.options.repairMode;
    state.installThumbnailExtension = start.options.installThumbnailExtension;
    // With both help and repair requested, repair wins and the wizard opens. Showing the help ends
    // the run with the success code although nothing was installed.
    if (start.options.helpRequested && !state.repair) {
        ShowCommandLineHelp(nullptr);
        return kExitInstalled;
    }
    // A language switch closes the wizard; it is made again in the new
    // language with every choice kept.
    do {
        // Cleared on each pass, so a cancel noted while the previous wizard closed does not carry
        // into the next one.
        state.userCancelled = false;
        // Lives for one pass only: the old wizard is destroyed before the next is built, and what
        // must survive a language switch has to be in `state`. `languageChanged` is not cleared
        // here, so it must be reset while a wizard is made or run for the loop to end.
        InstallerWizard wizard(state);
        wizard.ShowModal();
    } while (state.languageChanged);
    HandOff(state);
    return state.exitCode;
}

bool ConfirmUninstall(const std::string& locale, const std::string& settingsText) {
    ChooseColourSet();
    ApplyInterfaceLanguage(ChooseInterfaceLanguage(locale, settingsText));
    const int answer = InstallerMessage(
        nullptr, _("Do you want to remove Quorvel Shapewright 2.30 and its desktop entries for this user?") + "\n\n" +
                     _("Files you changed stay where they are."),
        _("Quorvel Uninstall"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    // Only an explicit Yes removes anything; every other result counts as No, which is also the
    // default button.
    return answer == wxID_YES;
}

namespace {

// Returns the English text, only marked for the catalogues. Translation is left to the caller, so
// one table serves both the window and standard error.
const char* StayReason(UninstallStay why) {
    switch (why) {
    case UninstallStay::Changed: return wxTRANSLATE("changed since the installation");
    case UninstallStay::Settings: return wxTRANSLATE("your settings");
    case UninstallStay::SampleIcons: return wxTRANSLATE("the sample icons, now yours");
    case UninstallStay::DataFolder: return wxTRANSLATE("what you made or changed there: icons, palettes, styles");
    }
    return "";
}

}  // namespace

// The result is UTF-8, as the path is taken to be: "/home/u/a.conf" kept for Settings reads
// "/home/u/a.conf (your settings)" in English.
std::string UninstallStayText(const UninstallStayItem& item) {
    return item.path + " (" + wxGetTranslation(wxString::FromUTF8(StayReason(item.why))).utf8_string() + ")";
}

std::string UninstallStayEnglish(const UninstallStayItem& item) {
    return item.path + " (" + StayReason(item.why) + ")";
}

// A run that removed nothing lists its reasons and returns early, leaving `stays` out. Otherwise
// the text has two parts, the outcome and what stays. With one failure F and one stay S it reads
// "Some parts could not be removed:", a blank line, F, two blank lines, "These stay:", a blank
// line and S, without a closing line break.
std::string UninstallResultText(const std::vector<InstallerNote>& failures,
                                const std::vector<UninstallStayItem>& stays, bool removedNothing) {
    wxString text;
    if (removedNothing) {
        // A refusal: the window says what the exit code says.
        text = _("Quorvel Shapewright 2.30 was not removed.") + "\n\n";
        for (const InstallerNote& failure : failures) text += ShownNote(failure) + "\n";
        return text.utf8_string();
    }
    if (failures.empty()) {
        text = _("Quorvel Shapewright 2.30 was removed.");
    } else {
        text = _("Some parts could not be removed:") + "\n\n";
        for (const InstallerNote& failure : failures) text += ShownNote(failure) + "\n";
    }
    text += "\n\n";
    if (stays.empty()) {
        text += _("Nothing of it stays.");
    } else {
        text += _("These stay:") + "\n";
        for (const UninstallStayItem& item : stays) text += "\n" + wxString::FromUTF8(UninstallStayText(item));
    }
    return text.utf8_string();
}

// The information icon needs both an empty failure list and something removed; a refusal without
// reasons still gets the warning. Places that stay do not affect the icon.
void ShowUninstallResult(const std::vector<InstallerNote>& failures, const std::vector<UninstallStayItem>& stays,
                         bool removedNothing) {
    InstallerMessage(nullptr, wxString::FromUTF8(UninstallResultText(failures, stays, removedNothing)),
                     _("Quorvel Uninstall"),
                     wxOK | (failures.empty() && !removedNothing ? wxICON_INFORMATION : wxICON_WARNING));
}

}  // namespace swinstall
