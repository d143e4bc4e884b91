// Install: puts the suite into a per-user folder (default
// ~/.local/opt/Quorvel/Shapewright), the samples into the data folder, and
// makes both known to the desktop. Without a display it runs quiet (/q) or
// repairs (/r <folder>); the wizard is not part of this build.
//
// Exit codes: 0 installed; 1 the installation failed or a file could not be
// written (the paths on standard error); 2 bad command line or a folder that
// cannot be made.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/init.h>

#include "installer/engine/InstallCopy.h"
#include "installer/engine/InstallFolderGuard.h"
#include "installer/engine/InstallManifest.h"
#include "installer/engine/InstallRegistration.h"
#include "installer/engine/InstallerCommandLine.h"
#include "installer/engine/PayloadArchive.h"
#include "installer/engine/QvzbResource.h"
#include "platform/FileIo.h"
#include "platform/FileLock.h"
#include "platform/InstallationPaths.h"
#include "platform/UserFolders.h"

// The two archives the build embeds (see cmake/Targets.cmake).
extern "C" const char sw_payload_main_start[];
extern "C" const char sw_payload_main_end[];
extern "C" const char sw_payload_data_start[];
extern "C" const char sw_payload_data_end[];
extern "C" const char sw_uninstaller_start[];
extern "C" const char sw_uninstaller_end[];

namespace {

namespace fs = std::filesystem;

constexpr int kInstalled = 0;
constexpr int kFailed = 1;
constexpr int kBadUse = 2;

constexpr char kLockName[] = "shapewright-thumbnailer.update-lock";
constexpr char kLockHeadline[] =
    "Setup cannot protect the installation folder. Close other Shapewright installers, updaters or "
    "uninstallers, then click Retry.";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string AbsoluteOr(const std::string& value, const std::string& fallback) {
    return !value.empty() && value.front() == '/' ? value : fallback;
}

// An absolute folder without control characters or double quotes, in its
// lexical normal form without a final "/".
bool NormalizeFolder(const std::string& text, std::string& folder) {
    if (text.empty() || text.front() != '/') return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == 0x7f) return false;
    }
    std::string normal = fs::path(text).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (normal == "/") return false;
    folder = normal;
    return true;
}

// Creates the missing levels of a folder; the made ones are appended.
bool MakeFolder(const fs::path& folder, std::vector<std::string>& made, std::string& error) {
    std::vector<fs::path> missing;
    for (fs::path level = folder; level != level.root_path(); level = level.parent_path()) {
        std::error_code status;
        const auto type = fs::symlink_status(level, status).type();
        if (type == fs::file_type::directory) break;
        if (type != fs::file_type::not_found) {
            error = level.string() + " is not a folder";
            return false;
        }
        missing.push_back(level);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        std::error_code created;
        fs::create_directory(*it, created);
        if (created) {
            error = "cannot create " + it->string() + ": " + swplatform::ErrorName(created.value());
            return false;
        }
        made.push_back(it->string());
    }
    return true;
}

void RemoveEmptyFolders(const std::vector<std::string>& folders) {
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::error_code ignored;
        fs::remove(*it, ignored);
    }
}

bool ReadText(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::error_code AcquireLock(swplatform::HeldFileLock& lock, const fs::path& path) {
    // Another installer may be just finishing: a short series of attempts.
    const auto first = std::chrono::steady_clock::now();
    while (true) {
        const std::error_code error = lock.Acquire(path, true);
        if (!error || error != std::errc::operation_would_block ||
            std::chrono::steady_clock::now() - first >= std::chrono::milliseconds(1000)) {
            return error;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The folders the installation may create in the home folder, checked
// before the run so that the record names those it did create.
std::vector<std::string> CandidateFolders(const std::string& home, const std::string& dataHome,
                                          const std::string& configHome) {
    std::vector<std::string> folders{home + "/.local", dataHome, configHome, home + "/.local/bin"};
    for (const char* sub : {"applications", "desktop-directories", "mime", "mime/packages", "icons",
                            "icons/hicolor", "icons/hicolor/scalable", "icons/hicolor/scalable/apps",
                            "thumbnailers", "Shapewright"}) {
        folders.push_back(dataHome + "/" + sub);
    }
    for (const char* sub : {"menus", "menus/applications-merged", "Shapewright"}) {
        folders.push_back(configHome + "/" + sub);
    }
    return folders;
}

struct RunContext {
    swinstall::InstallerOptions options;
    std::string home, dataHome, configHome, installDir, dataDir;
};

int Install(const RunContext& run) {
    const auto candidates = CandidateFolders(run.home, run.dataHome, run.configHome);
    std::vector<bool> existed;
    for (const std::string& folder : candidates) {
        std::error_code ignored;
        existed.push_back(fs::is_directory(folder, ignored));
    }
    const bool mimeappsExisted = fs::exists(run.configHome + "/mimeapps.list");

    std::vector<std::string> madeFolders;
    std::string error;
    if (!MakeFolder(run.installDir, madeFolders, error)) {
        RemoveEmptyFolders(madeFolders);
        std::fprintf(stderr, "Install: the installation folder cannot be made: %s\n", error.c_str());
        return kBadUse;
    }
    swinstall::InstallFolderGuard guard;
    if (!guard.Hold(run.installDir, error)) {
        std::fprintf(stderr, "%s\n\n%s\n", kLockHeadline, error.c_str());
        RemoveEmptyFolders(madeFolders);
        return kFailed;
    }
    swplatform::HeldFileLock lock;
    const fs::path lockPath = fs::path(run.installDir) / kLockName;
    if (const std::error_code locked = AcquireLock(lock, lockPath)) {
        std::fprintf(stderr, "%s\n\n%s\n\n%s\n", kLockHeadline, lockPath.string().c_str(),
                     swplatform::ErrorName(locked.value()).c_str());
        RemoveEmptyFolders(madeFolders);
        return kFailed;
    }

    swinstall::InstallManifest previous;
    std::string previousText;
    const fs::path manifestPath = fs::path(run.dataDir) / "installation.json";
    if (ReadText(manifestPath, previousText) &&
        !swinstall::ManifestFromJson(previousText, previous, error)) {
        std::fprintf(stderr, "Install: %s (%s); it is replaced.\n", error.c_str(), manifestPath.string().c_str());
        previous = {};
    }
    std::map<std::string, std::string> digests;
    for (const auto& file : previous.files) digests[file.path] = file.sha256;

    const auto main = swinstall::ReadPayloadArchive(
        sw_payload_main_start, static_cast<std::size_t>(sw_payload_main_end - sw_payload_main_start));
    const auto data = swinstall::ReadPayloadArchive(
        sw_payload_data_start, static_cast<std::size_t>(sw_payload_data_end - sw_payload_data_start));
    if (!main.error.empty() || !data.error.empty()) {
        std::fprintf(stderr, "Install: %s\n", (main.error.empty() ? data.error : main.error).c_str());
        lock.Release(true);
        RemoveEmptyFolders(madeFolders);
        return kFailed;
    }

    swinstall::InstallCopy copy(digests);
    auto code = copy.Extract(main.files, run.installDir, swinstall::PayloadKind::Main,
                             {"Shapewright", "ShapewrightCli"});
    if (code == swinstall::ExtractionCode::Done) {
        code = copy.Extract(data.files, run.dataDir, swinstall::PayloadKind::Data);
    }
    std::string swapped;
    if (code == swinstall::ExtractionCode::Done && !guard.Verify(swapped)) {
        std::fprintf(stderr, "%s\n\n%s\n", kLockHeadline, swapped.c_str());
        code = swinstall::ExtractionCode::Aborted;
    }
    if (code != swinstall::ExtractionCode::Done) {
        std::fprintf(stderr, "Install: the copy failed (code %d); nothing of this run stays.\n",
                     static_cast<int>(code));
        for (const std::string& failure : copy.Failures()) std::fprintf(stderr, "  %s\n", failure.c_str());
        copy.RollBack();
        lock.Release(true);
        RemoveEmptyFolders(madeFolders);
        return kFailed;
    }
    copy.Commit();

    // The uninstaller, unpacked beside the suite (replacing an older one).
    const std::string uninstaller = run.installDir + "/UnInstall";
    std::string unpackError;
    const bool uninstallerWritten = swinstall::DecodeQvzbToFile(
        sw_uninstaller_start, static_cast<std::size_t>(sw_uninstaller_end - sw_uninstaller_start), uninstaller,
        0755, unpackError);
    if (!uninstallerWritten) {
        std::fprintf(stderr, "Install: the uninstaller was not written: %s\n", unpackError.c_str());
    }

    swinstall::RegistrationInput input;
    input.installDir = run.installDir;
    input.dataHome = run.dataHome;
    input.configHome = run.configHome;
    input.binDir = run.home + "/.local/bin";
    input.registerThumbnailer = run.options.installThumbnailExtension;
    input.languageCode = swinstall::EditorLanguageCodeForLocale(Environment("LANG"));
    input.thumbnailerProgram = Environment("SHAPEWRIGHT_INSTALL_THUMBNAILER");
    if (const std::string timeout = Environment("SHAPEWRIGHT_INSTALL_THUMBNAILER_TIMEOUT_MS"); !timeout.empty()) {
        input.thumbnailerTimeoutMs = std::atoi(timeout.c_str());
    }
    if (run.options.createDesktopShortcut && !run.options.repairMode) {
        std::string desktop = Environment("XDG_DESKTOP_DIR");
        input.desktopDir = AbsoluteOr(desktop, run.home + "/Desktop");
    }
    const swinstall::RegistrationResult registration = swinstall::RegisterInstallation(input);
    std::vector<std::string> registrationEntries = registration.entries;
    for (const std::string& failure : registration.failures) {
        std::fprintf(stderr, "Install: %s\n", failure.c_str());
    }

    if (!run.options.repairMode) {
        swinstall::InstallManifest record;
        record.installDir = run.installDir;
        record.dataDir = run.dataDir;
        record.files = copy.Written();
        // Files of the last run that this one did not write again (a data
        // file kept as the user changed it is no longer ours).
        for (const auto& file : previous.files) {
            bool rewritten = false;
            for (const auto& written : record.files) rewritten = rewritten || written.path == file.path;
            bool kept = false;
            for (const auto& path : copy.Kept()) kept = kept || path == file.path;
            if (!rewritten && !kept) record.files.push_back(file);
        }
        record.entries = previous.entries;
        if (uninstallerWritten) registrationEntries.insert(registrationEntries.begin(), uninstaller);
        for (const std::string& entry : registrationEntries) {
            bool known = false;
            for (const auto& e : record.entries) known = known || e == entry;
            if (!known) record.entries.push_back(entry);
        }
        if (!mimeappsExisted && fs::exists(run.configHome + "/mimeapps.list")) {
            record.entries.push_back(run.configHome + "/mimeapps.list");
        }
        record.folders = previous.folders;
        auto addFolder = [&record](const std::string& folder) {
            for (const auto& f : record.folders) if (f == folder) return;
            record.folders.push_back(folder);
        };
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            std::error_code ignored;
            if (!existed[i] && fs::is_directory(candidates[i], ignored)) addFolder(candidates[i]);
        }
        for (const auto& folder : madeFolders) addFolder(folder);
        for (const auto& folder : copy.CreatedFolders()) addFolder(folder);
        for (const auto& folder : registration.folders) addFolder(folder);
        // Outermost first: the uninstaller removes them from the end.
        std::stable_sort(record.folders.begin(), record.folders.end(),
                         [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        record.thumbnailerRegistered = registration.thumbnailerRegistered || previous.thumbnailerRegistered;
        if (const int written = swplatform::WritePrivateFileAtomically(manifestPath.string(),
                                                                       swinstall::ManifestToJson(record))) {
            std::fprintf(stderr, "Install: the installation record %s cannot be written: %s\n",
                         manifestPath.string().c_str(), swplatform::ErrorName(written).c_str());
        }
    }
    lock.Release(true);

    if (!copy.Failures().empty()) {
        std::fprintf(stderr, "Install: these files could not be written:\n");
        for (const std::string& failure : copy.Failures()) std::fprintf(stderr, "  %s\n", failure.c_str());
        return kFailed;
    }
    return kInstalled;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "Install: the toolkit cannot start.\n");
        return kFailed;
    }
    RunContext run;
    run.options = swinstall::ParseInstallerArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!run.options.error.empty()) {
        std::fprintf(stderr, "Install: %s\n", run.options.error.c_str());
        return kBadUse;
    }
    if (run.options.helpRequested && !run.options.repairMode) {
        std::fputs(swinstall::InstallerHelpText(), stdout);
        return kInstalled;
    }
    if (!run.options.quietMode && !run.options.repairMode) {
        std::fprintf(stderr, "The installation wizard is not available in this build; use /q.\n");
        return kBadUse;
    }
    run.home = Environment("HOME");
    if (run.home.empty() || run.home.front() != '/') {
        std::fprintf(stderr, "Install: HOME is not an absolute folder.\n");
        return kBadUse;
    }
    run.dataHome = swplatform::UserDataHome();
    run.configHome = AbsoluteOr(Environment("XDG_CONFIG_HOME"), run.home + "/.config");
    run.dataDir = run.dataHome + "/Shapewright";
    const std::string requested = run.options.repairMode ? run.options.repairFolder
                                  : !run.options.folderOption.empty()
                                      ? run.options.folderOption
                                      : run.home + "/.local/opt/Quorvel/Shapewright";
    if (!NormalizeFolder(requested, run.installDir)) {
        std::fprintf(stderr, "Install: \"%s\" is not an absolute folder without quotes or control characters.\n",
                     requested.c_str());
        return kBadUse;
    }
    return Install(run);
}
