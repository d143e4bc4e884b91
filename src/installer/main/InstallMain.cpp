// Install: puts the suite into a per-user folder (default
// ~/.local/opt/Quorvel/Shapewright), the samples into the data folder, and
// makes both known to the desktop. A quiet run (/q) needs no display; a
// repair (/r <folder>) shows its own short wizard on a display and runs
// without windows otherwise; else the wizard leads the user through the
// same steps. Any run either finishes or takes back all it did.
//
// Exit codes: 0 installed (or the wizard was left by the user); 1 the
// installation failed and was taken back, or a file the person chose to
// skip was not written (the paths on standard error); 2 bad command line or
// a folder that cannot be made.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <wx/init.h>

#include "installer/engine/InstallCopy.h"
#include "installer/engine/InstallSession.h"
#include "installer/engine/InstallerCommandLine.h"
#include "installer/engine/InstallerLanguages.h"
#include "installer/ui/InstallerInterface.h"
#include "platform/UserFolders.h"

// The two archives the build embeds (see cmake/Targets.cmake).
extern "C" const char sw_payload_main_start[];
extern "C" const char sw_payload_main_end[];
extern "C" const char sw_payload_data_start[];
extern "C" const char sw_payload_data_end[];
extern "C" const char sw_uninstaller_start[];
extern "C" const char sw_uninstaller_end[];

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

swinstall::EmbeddedPayload Payload() {
    swinstall::EmbeddedPayload payload;
    payload.main = sw_payload_main_start;
    payload.mainSize = static_cast<std::size_t>(sw_payload_main_end - sw_payload_main_start);
    payload.data = sw_payload_data_start;
    payload.dataSize = static_cast<std::size_t>(sw_payload_data_end - sw_payload_data_start);
    payload.uninstaller = sw_uninstaller_start;
    payload.uninstallerSize = static_cast<std::size_t>(sw_uninstaller_end - sw_uninstaller_start);
    return payload;
}

std::string SettingsText(const std::string& configHome) {
    std::ifstream in(configHome + "/Shapewright/Shapewright.conf", std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

void PrintMessages(const swinstall::InstallSession& session) {
    for (const std::string& message : session.Messages()) std::fprintf(stderr, "Install: %s\n", message.c_str());
}

int QuietInstall(const swinstall::InstallerOptions& options, const swinstall::InstallPlaces& places) {
    swinstall::InstallSession session(places, Payload());
    session.SetRepair(options.repairMode);
    // How long another run at work in the home is waited for (tests
    // shorten it).
    if (const std::string wait = Environment("SHAPEWRIGHT_INSTALL_LOCK_WAIT_MS"); !wait.empty()) {
        session.SetLockWait(std::atoi(wait.c_str()));
    }
    if (const int prepared = session.Prepare(); prepared != swinstall::kExitInstalled) {
        PrintMessages(session);
        return prepared;
    }
    if (session.Copy() != swinstall::ExtractionCode::Done) {
        PrintMessages(session);
        session.RollBack();
        return swinstall::kExitFailed;
    }
    swinstall::FinishOptions finish;
    finish.repair = options.repairMode;
    finish.registerThumbnailer = options.installThumbnailExtension;
    finish.languageCode = swinstall::EditorLanguageCode(
        swinstall::ChooseInterfaceLanguage(swinstall::DesktopLanguageCatalogue(), SettingsText(places.configHome)));
    finish.thumbnailerProgram = Environment("SHAPEWRIGHT_INSTALL_THUMBNAILER");
    if (const std::string timeout = Environment("SHAPEWRIGHT_INSTALL_THUMBNAILER_TIMEOUT_MS"); !timeout.empty()) {
        finish.thumbnailerTimeoutMs = std::atoi(timeout.c_str());
    }
    if (options.createDesktopShortcut) finish.desktopDir = swinstall::DesktopFolder(places.home);
    const int code = session.Finish(finish);
    PrintMessages(session);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // A relative XDG folder is none: no library reads it against the
    // working folder.
    swplatform::DropRelativeFolderVariables();
    auto options = swinstall::ParseInstallerArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(stderr, "Install: %s\n", options.error.c_str());
        return swinstall::kExitBadUse;
    }
    const bool display = !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty();
    if (options.helpRequested && !options.repairMode && !display) {
        std::fputs(swinstall::InstallerHelpText(), stdout);
        return swinstall::kExitInstalled;
    }
    swinstall::InstallPlaces places;
    std::string error;
    if (!swinstall::PlacesFromEnvironment(places, error)) {
        std::fprintf(stderr, "Install: %s\n", error.c_str());
        return swinstall::kExitBadUse;
    }
    const std::string requested = options.repairMode             ? options.repairFolder
                                  : !options.folderOption.empty() ? options.folderOption
                                                                  : places.home + "/.local/opt/Quorvel/Shapewright";
    if (options.repairMode || options.quietMode) {
        if (!swinstall::NormalizeInstallFolder(requested, places.installDir)) {
            std::fprintf(stderr,
                         "Install: \"%s\" is not an absolute folder without quotes or control characters.\n",
                         requested.c_str());
            return swinstall::kExitBadUse;
        }
    }
    // A repair on a display shows its sheet; without one it runs as the
    // quiet run does.
    if (options.repairMode && display) {
        swinstall::WizardStart start;
        start.options = options;
        start.places = places;
        start.payload = Payload();
        start.initialFolder = places.installDir;
        start.locale = swinstall::DesktopLanguageCatalogue();
        start.settingsText = SettingsText(places.configHome);
        return swinstall::RunInstallerInterface(argc, argv, start);
    }
    // Help wins over a quiet run, as without a display.
    if ((options.helpRequested && !options.repairMode) || (!options.quietMode && !options.repairMode)) {
        swinstall::WizardStart start;
        start.options = options;
        start.places = places;
        start.payload = Payload();
        start.initialFolder = requested;
        start.locale = swinstall::DesktopLanguageCatalogue();
        start.settingsText = SettingsText(places.configHome);
        return swinstall::RunInstallerInterface(argc, argv, start);
    }
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "Install: the toolkit cannot start.\n");
        return swinstall::kExitFailed;
    }
    return QuietInstall(options, places);
}
