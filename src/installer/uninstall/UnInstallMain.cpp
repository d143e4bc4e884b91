// UnInstall: removes what the installation record names. A recorded file is
// removed only while it still holds what was installed (a data file the user
// changed stays), then the desktop entries, links, MIME package, icon and the
// thumbnailer entry go, the lines it added to the user's list of default
// programs come out again, the desktop databases are run again (a cache
// they made where the home had none goes), and the folders the installation
// created are removed once only generated caches remain. The steps are
// journalled first (see installer/engine/Uninstallation.h): a run that is
// killed is finished by the next run or by the next Install.
//
// Without --quiet it first asks the user in a window, and says in another
// that the suite went, what could not be removed and what stays (also on
// standard error).
//
// Exit codes: 0 removed, or the user chose to keep the installation; 1
// something could not be removed (named on standard error); 2 bad command
// line, no display for the question, or no installation record.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "installer/engine/InstallerLanguages.h"
#include "installer/engine/Uninstallation.h"
#include "installer/ui/InstallerInterface.h"
#include "platform/UserFolders.h"

namespace {

namespace fs = std::filesystem;

bool ReadFileText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    // A relative XDG folder is none: no library reads it against the
    // working folder.
    swplatform::DropRelativeFolderVariables();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool quiet = args.size() == 1 && args[0] == "--quiet";
    if (!quiet && !args.empty()) {
        std::fprintf(stderr, "UnInstall: unknown arguments; run it alone to be asked, or with --quiet.\n");
        return 2;
    }
    const swinstall::UninstallPlaces places = swinstall::UninstallPlacesFromEnvironment();
    std::unique_ptr<swinstall::InstallerDisplay> display;
    if (!quiet) {
        display = std::make_unique<swinstall::InstallerDisplay>(argc, argv);
        if (!display->Started()) {
            std::fprintf(stderr, "UnInstall: no display to ask on; use --quiet to remove without asking.\n");
            return 2;
        }
        std::string settings;
        ReadFileText(fs::path(places.configHome) / "Shapewright" / "Shapewright.conf", settings);
        if (!swinstall::ConfirmUninstall(swinstall::DesktopLanguageCatalogue(), settings)) return 0;
    }
    // How long another run at work in the home is waited for (tests
    // shorten it).
    const std::string wait = EnvironmentValue("SHAPEWRIGHT_INSTALL_LOCK_WAIT_MS");
    const swinstall::UninstallOutcome outcome =
        swinstall::RunUninstall(places, wait.empty() ? 30000 : std::atoi(wait.c_str()));
    for (const auto& note : outcome.notes) std::fprintf(stderr, "UnInstall: %s\n", note.c_str());
    for (const auto& stay : outcome.stays) {
        std::fprintf(stderr, "UnInstall: stays: %s\n", swinstall::UninstallStayEnglish(stay).c_str());
    }
    for (const auto& failure : outcome.failures) {
        std::fprintf(stderr, "UnInstall: %s\n", swinstall::EnglishNote(failure).c_str());
    }
    if (!outcome.keptPlan.empty()) {
        std::fprintf(stderr, "UnInstall: %s\n", swinstall::EnglishNote(swinstall::KeptPlanNote(outcome.keptPlan)).c_str());
    }
    if (display) {
        // Nothing removed (no record, another run, a running editor): the
        // window says so, as the exit code does.
        const bool removedNothing = outcome.code == 2 || outcome.removedNothing;
        std::vector<swinstall::InstallerNote> reasons = outcome.failures;
        if (outcome.code == 2) {
            for (const auto& note : outcome.notes) reasons.push_back(swinstall::InstallerNote(note));
        }
        if (!outcome.keptPlan.empty()) reasons.push_back(swinstall::KeptPlanNote(outcome.keptPlan));
        swinstall::ShowUninstallResult(reasons, outcome.stays, removedNothing);
    }
    return outcome.code;
}
