// UnInstall: removes what the installation record names. A recorded file is
// removed only while it still holds what was installed (a data file the user
// changed stays), then the desktop entries, links, MIME package, icon and the
// thumbnailer entry go, the lines it added to the user's list of default
// programs come out again, the desktop databases are run again (a cache
// they made where the home had none goes), and the folders the installation
// created are removed once only generated caches remain.
//
// Without --quiet it first asks the user in a window, and says in another
// that the suite went, what could not be removed and what stays (also on
// standard error).
//
// Exit codes: 0 removed, or the user chose to keep the installation; 1
// something could not be removed (named on standard error); 2 bad command
// line, no display for the question, or no installation record.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/text/Sha256.h"
#include "installer/engine/InstallJournal.h"
#include "installer/engine/InstallManifest.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/ui/InstallerInterface.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/InstallationPaths.h"
#include "platform/OwnerOnlyFiles.h"
#include "platform/ProcessTimeout.h"
#include "platform/UserFolders.h"

namespace {

namespace fs = std::filesystem;

bool ReadFileText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// What the desktop's tools generate in folders of ours; such a folder goes
// once nothing else is in it.
bool IsGeneratedCache(const fs::path& folder, const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (folder.filename() == "applications") return name == "mimeinfo.cache";
    if (folder.filename() == "mime") return name != "packages";
    if (folder.filename() == "hicolor") return name == "icon-theme.cache";
    return false;
}

// Files of the user's that the installation created but the user or the
// editor may have added to since: removed only while every line is ours.
bool StillOnlyOurs(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name != "Shapewright.conf" && name != "mimeapps.list") return true;
    std::string text;
    if (!ReadFileText(path, text)) return false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.front() == '[') continue;
        const bool ours = name == "Shapewright.conf" ? line.rfind("ApplicationLanguage=", 0) == 0
                                                     : line.find("shapewright.desktop") != std::string::npos;
        if (!ours) return false;
    }
    return true;
}

// What could not be removed, and what stays on purpose, for the window
// that names them.
std::vector<std::string> g_failures;
std::vector<swinstall::UninstallStayItem> g_stays;

constexpr char kSchemeHandlerLine[] = "x-scheme-handler/shapewright=shapewright.desktop";

// The desktop's list without the line the installation added, and without
// a "[Default Applications]" heading that then heads nothing (with the
// blank line before it).
std::string WithoutSchemeHandler(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const bool finalNewline = !text.empty() && text.back() == '\n';
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line != kSchemeHandlerLine) kept.push_back(line);
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const bool emptyHeading = kept[i] == "[Default Applications]" &&
                                  (i + 1 == kept.size() || kept[i + 1].empty() || kept[i + 1].front() == '[');
        if (!emptyHeading) {
            out.push_back(kept[i]);
            continue;
        }
        if (!out.empty() && out.back().empty()) out.pop_back();
        while (i + 1 < kept.size() && kept[i + 1].empty()) ++i;
    }
    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
        result += out[i];
        if (i + 1 < out.size() || finalNewline) result += '\n';
    }
    return result;
}

// Puts back the text a user file had before the installation added to it,
// while it holds what the installation left; once the user changed it, only
// the installation's lines come out.
void TakeBackEdit(const swinstall::UserFileEdit& edit) {
    std::string current;
    std::error_code status;
    if (fs::symlink_status(edit.path, status).type() != fs::file_type::regular || !ReadFileText(edit.path, current)) {
        return;
    }
    const std::string restored = !edit.afterSha256.empty() && sw::Sha256Hex(current) == edit.afterSha256
                                     ? edit.before
                                     : WithoutSchemeHandler(current);
    if (restored == current) return;
    const fs::perms mode = fs::status(edit.path, status).permissions();
    if (const int written = swplatform::WritePrivateFileAtomically(edit.path, restored)) {
        g_failures.push_back(edit.path + ": " + swplatform::ErrorName(written));
        return;
    }
    fs::permissions(edit.path, mode, status);
}

// Where the editor unpacks the sample icons: "Shapewright Icons" in the
// user's documents folder (the desktop's user-dirs setting, else
// ~/Documents, else the home folder).
std::vector<fs::path> SampleIconFolders(const std::string& home, const std::string& configHome) {
    std::vector<fs::path> candidates;
    std::string text;
    if (ReadFileText(fs::path(configHome) / "user-dirs.dirs", text)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        const std::size_t at = text.find(key);
        if (at != std::string::npos) {
            std::string value = text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size());
            if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
            if (!value.empty() && value.front() == '/') candidates.emplace_back(value);
        }
    }
    candidates.emplace_back(fs::path(home) / "Documents");
    candidates.emplace_back(home);
    for (fs::path& folder : candidates) folder /= "Shapewright Icons";
    return candidates;
}

int Uninstall();

void RemoveCreatedFolder(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error))) return;
    std::vector<fs::path> caches;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!IsGeneratedCache(folder, entry)) return;
        caches.push_back(entry.path());
    }
    for (const auto& cache : caches) fs::remove_all(cache, error);
    fs::remove(folder, error);
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// What the installed programs generate for themselves as they run, none of
// it the user's: the What's New viewer's web storage in the data folder, the
// program's cache folder, and the palettes folder the editor makes while it
// is still empty. Icons, palettes, styles and recovery copies stay.
void RemoveGeneratedState(const fs::path& dataDir) {
    std::error_code ignored;
    for (const char* name : {"hsts-storage.sqlite", "mediakeys", "storage"}) {
        fs::remove_all(dataDir / name, ignored);
    }
    fs::remove(dataDir / "Color Palettes", ignored);  // only an empty folder goes
    const std::string cacheHome = EnvironmentValue("XDG_CACHE_HOME");
    const fs::path cache = !cacheHome.empty() && cacheHome.front() == '/'
                               ? fs::path(cacheHome)
                               : fs::path(EnvironmentValue("HOME")) / ".cache";
    if (!EnvironmentValue("HOME").empty() || !cacheHome.empty()) fs::remove_all(cache / "Shapewright", ignored);
    // The editors' runtime records (ports, windows, bridge logs): in the
    // runtime folder, or under the home's cache folder without one.
    try {
        const fs::path runtime(swplatform::RuntimeBaseDirectory());
        fs::remove_all(runtime, ignored);
        if (runtime.filename() == "runtime") fs::remove(runtime.parent_path(), ignored);
    } catch (const std::exception&) {
        // Neither a runtime folder nor a home: there are no records.
    }
    // The cache folder itself when it held nothing else.
    fs::remove(cache, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool quiet = args.size() == 1 && args[0] == "--quiet";
    if (!quiet && !args.empty()) {
        std::fprintf(stderr, "UnInstall: unknown arguments; run it alone to be asked, or with --quiet.\n");
        return 2;
    }
    std::unique_ptr<swinstall::InstallerDisplay> display;
    if (!quiet) {
        display = std::make_unique<swinstall::InstallerDisplay>(argc, argv);
        if (!display->Started()) {
            std::fprintf(stderr, "UnInstall: no display to ask on; use --quiet to remove without asking.\n");
            return 2;
        }
        const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME").empty()
                                           ? EnvironmentValue("HOME") + "/.config"
                                           : EnvironmentValue("XDG_CONFIG_HOME");
        std::string settings;
        ReadFileText(fs::path(configHome) / "Shapewright" / "Shapewright.conf", settings);
        if (!swinstall::ConfirmUninstall(EnvironmentValue("LANG"), settings)) return 0;
    }
    const int code = Uninstall();
    if (display) {
        std::string failures;
        for (const auto& failure : g_failures) failures += failure + "\n";
        swinstall::ShowUninstallResult(failures, g_stays);
    }
    return code;
}

namespace {

int Uninstall() {
    const std::string dataHome = swplatform::UserDataHome();
    if (dataHome.empty()) {
        std::fprintf(stderr, "UnInstall: no per-user data folder is known.\n");
        return 2;
    }
    const fs::path recordPath = fs::path(dataHome) / "Shapewright" / "installation.json";
    std::string text, error;
    swinstall::InstallManifest record;
    if (!ReadFileText(recordPath, text)) {
        std::fprintf(stderr, "UnInstall: no installation record at %s.\n", recordPath.string().c_str());
        return 2;
    }
    if (!swinstall::ManifestFromJson(text, record, error)) {
        std::fprintf(stderr, "UnInstall: %s (%s).\n", error.c_str(), recordPath.string().c_str());
        return 2;
    }
    // A later run that was killed before it could record its work: what it
    // wrote and made is taken away with the rest.
    std::vector<std::string> journals;
    for (const fs::path& folder : {fs::path(dataHome), fs::path(EnvironmentValue("HOME"))}) {
        swinstall::InstallJournalRecord journal;
        const std::string path = (folder / swinstall::kInstallJournalName).string();
        if (folder.empty() || !swinstall::ReadInstallJournal(path, journal)) continue;
        journals.push_back(path);
        for (const auto& file : journal.files) {
            record.files.push_back(file);
            for (const char* suffix : {swinstall::kInstallNewSuffix, swinstall::kInstallOldSuffix}) {
                std::error_code ignored;
                fs::remove(file.path + suffix, ignored);
            }
        }
        for (const auto& folders : {journal.folders, journal.absent}) {
            record.folders.insert(record.folders.end(), folders.begin(), folders.end());
        }
        for (const std::string& absent : journal.absent) {
            if (fs::path(absent).filename() == "mimeinfo.cache") record.caches.push_back(absent);
        }
        // A run killed before it recorded its edit: its lines come out.
        for (const auto& [path, before] : journal.before) {
            bool known = false;
            for (const auto& edit : record.edits) known = known || edit.path == path;
            if (!known) record.edits.push_back({path, before, ""});
        }
    }
    std::stable_sort(record.folders.begin(), record.folders.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    swplatform::HeldFileLock lock;
    const fs::path lockPath = fs::path(record.installDir) / "shapewright-thumbnailer.update-lock";
    if (const std::error_code locked = lock.Acquire(lockPath, true)) {
        std::fprintf(stderr,
                     "Setup cannot protect the installation folder. Close other Shapewright installers, updaters "
                     "or uninstallers, then click Retry.\n\n%s\n\n%s\n",
                     lockPath.string().c_str(), swplatform::ErrorName(locked.value()).c_str());
        return 1;
    }
    std::vector<std::string>& failures = g_failures;
    if (record.thumbnailerRegistered) {
        const auto end = swplatform::RunProgramWithTimeout(
            {record.installDir + "/shapewright-thumbnailer", "--unregister"}, 30000, 5000);
        if (!end.started || end.timedOut || end.exitCode != 0) {
            failures.push_back("the SVG thumbnailer could not be unregistered" +
                               (end.error.empty() ? std::string() : ": " + end.error));
        }
    }
    for (const auto& file : record.files) {
        std::string current;
        std::error_code status;
        if (fs::symlink_status(file.path, status).type() != fs::file_type::regular) continue;
        if (!ReadFileText(file.path, current) || sw::Sha256Hex(current) != file.sha256) {
            std::fprintf(stderr, "UnInstall: %s was changed and stays.\n", file.path.c_str());
            g_stays.push_back({file.path, swinstall::UninstallStay::Changed});
            continue;
        }
        if (std::error_code removed = swplatform::RemoveFile(file.path)) {
            failures.push_back(file.path + ": " + swplatform::ErrorName(removed.value()));
        }
    }
    for (const auto& entry : record.entries) {
        if (!StillOnlyOurs(entry)) {
            std::fprintf(stderr, "UnInstall: %s holds settings of yours and stays.\n", entry.c_str());
            g_stays.push_back({entry, swinstall::UninstallStay::Settings});
            continue;
        }
        std::error_code removed;
        fs::remove(entry, removed);
        if (removed) failures.push_back(entry + ": " + swplatform::ErrorName(removed.value()));
    }
    std::error_code ignored;
    fs::remove(recordPath, ignored);
    for (const std::string& journal : journals) fs::remove(journal, ignored);
    lock.Release(true);
    for (const auto& edit : record.edits) TakeBackEdit(edit);
    RemoveGeneratedState(record.dataDir);
    swinstall::RefreshDesktopDatabases(dataHome, failures);
    // Run again above for the user's own entries; one the home did not
    // have before goes again.
    for (const auto& cache : record.caches) fs::remove(cache, ignored);
    // The MIME database run leaves the media-type folders it made for our
    // types behind, empty, in a MIME folder of the user's own.
    for (const auto& entry : fs::directory_iterator(fs::path(dataHome) / "mime", ignored)) {
        if (entry.path().filename() != "packages" && entry.is_directory(ignored) && fs::is_empty(entry.path(), ignored)) {
            fs::remove(entry.path(), ignored);
        }
    }
    for (auto it = record.folders.rbegin(); it != record.folders.rend(); ++it) {
        RemoveCreatedFolder(*it);
    }
    const std::string home = EnvironmentValue("HOME");
    const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME").empty() ? home + "/.config"
                                                                             : EnvironmentValue("XDG_CONFIG_HOME");
    for (const fs::path& folder : SampleIconFolders(home, configHome)) {
        if (fs::is_directory(folder, ignored)) {
            g_stays.push_back({folder.string(), swinstall::UninstallStay::SampleIcons});
            break;
        }
    }
    if (fs::is_directory(record.dataDir, ignored)) {
        g_stays.push_back({record.dataDir, swinstall::UninstallStay::DataFolder});
    }
    for (const auto& stay : g_stays) {
        std::fprintf(stderr, "UnInstall: stays: %s\n", swinstall::UninstallStayText(stay).c_str());
    }
    for (const auto& failure : failures) std::fprintf(stderr, "UnInstall: %s\n", failure.c_str());
    return failures.empty() ? 0 : 1;
}

}  // namespace
