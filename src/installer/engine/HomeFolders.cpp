#include "installer/engine/HomeFolders.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <system_error>
#include <utility>

#include "common/files/DesktopFiles.h"
#include "installer/engine/InstallCopy.h"
#include "installer/engine/InstallJournal.h"
#include "platform/FileIo.h"
#include "platform/LoopbackTcp.h"
#include "platform/ProcessIdentity.h"

namespace swinstall {

namespace fs = std::filesystem;

namespace {

// Owned by the person running the installer or by the system.
bool OwnedByUsOrSystem(const swplatform::FileIdentity& identity) {
    return identity.owner == 0 || identity.owner == swplatform::EffectiveUserId();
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

}  // namespace

LevelKind JudgeLevel(const fs::path& level, InstallerNote& why) {
    const swplatform::PathStatus status = swplatform::QueryPathStatus(level, false);
    if (status.error) {
        why = InstallerNote("{folder}: {error}").Value("folder", level.string()).Part("error", ErrorNote(status.error));
        return LevelKind::Refused;
    }
    switch (status.type) {
    case swplatform::PathType::NotFound: return LevelKind::Missing;
    case swplatform::PathType::Directory: return LevelKind::Folder;
    case swplatform::PathType::Symlink: break;
    default:
        why = InstallerNote(SW_INSTALLER_TEXT("{folder} is not a folder")).Value("folder", level.string());
        return LevelKind::Refused;
    }
    // A link: judged by the link itself and by the folder it leads to, as
    // that folder would be judged in its place.
    swplatform::FileIdentity link;
    std::error_code error = swplatform::QueryPathIdentity(level, link);
    std::error_code ignored;
    const fs::path written = fs::read_symlink(level, ignored);
    const fs::path target = fs::canonical(level, error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        why = InstallerNote(SW_INSTALLER_TEXT("{folder} is a link to {target}, which is not a folder"))
                  .Value("folder", level.string())
                  .Value("target", written.string());
        return LevelKind::Refused;
    }
    if (error) {
        // A loop of links, or a level on the way that cannot be read.
        why = InstallerNote("{folder}: {error}").Value("folder", level.string()).Part("error", ErrorNote(error));
        return LevelKind::Refused;
    }
    swplatform::FileIdentity folder;
    error = swplatform::QueryPathIdentity(target, folder);
    if (error || !folder.directory) {
        why = InstallerNote(SW_INSTALLER_TEXT("{folder} is a link to {target}, which is not a folder"))
                  .Value("folder", level.string())
                  .Value("target", target.string());
        return LevelKind::Refused;
    }
    if (!OwnedByUsOrSystem(link) || !OwnedByUsOrSystem(folder) || (folder.mode & 022) != 0) {
        why = InstallerNote(
                  SW_INSTALLER_TEXT("{folder} is a link to {target}, a folder of another user or one others can change"))
                  .Value("folder", level.string())
                  .Value("target", target.string());
        return LevelKind::Refused;
    }
    return LevelKind::Folder;
}

bool MakeFolderLevels(const fs::path& folder, std::vector<std::string>& made, InstallerNote& error,
                      InstallJournal* journal) {
    std::vector<fs::path> missing;
    fs::path level = folder;
    for (; !level.empty() && level != level.root_path(); level = level.parent_path()) {
        const LevelKind kind = JudgeLevel(level, error);
        if (kind == LevelKind::Folder) break;
        if (kind == LevelKind::Refused) return false;
        missing.push_back(level);
    }
    // A link further up the way is judged as well: what is made below it
    // lands in the folder it leads to.
    for (; !level.empty() && level != level.root_path(); level = level.parent_path()) {
        if (swplatform::QueryPathStatus(level, false).type == swplatform::PathType::Symlink &&
            JudgeLevel(level, error) != LevelKind::Folder) {
            return false;
        }
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (journal) journal->Folder(it->string());
        std::error_code created;
        if (!fs::create_directory(*it, created) && created) {
            error = InstallerNote(SW_INSTALLER_TEXT("cannot create {folder}: {error}"))
                        .Value("folder", it->string())
                        .Part("error", ErrorNote(created));
            return false;
        }
        made.push_back(it->string());
    }
    return true;
}

void RemoveFolderOfOurs(const fs::path& folder) {
    if (swplatform::QueryPathStatus(folder, false).type != swplatform::PathType::Directory) return;
    std::error_code error;
    std::vector<fs::path> caches;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!IsGeneratedCache(folder, entry)) return;
        caches.push_back(entry.path());
    }
    if (error) return;
    for (const auto& cache : caches) fs::remove_all(cache, error);
    fs::remove(folder, error);
}

int ReplaceFileWhole(const std::string& path, std::string_view bytes, unsigned mode, const std::string& point) {
    return sw::ReplaceDesktopFileWhole(path, bytes, mode, [&point] { InstallTestPoint(point); });
}

bool IsTemporaryName(const std::string& name, const std::string& base) {
    return name == base + kInstallNewSuffix || sw::IsDesktopFileTemporary(name, base);
}

void RemoveStaleTemporaries(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const fs::path path(file);
        const std::string base = path.filename().string();
        std::error_code error;
        std::vector<fs::path> stale;
        for (const auto& entry : fs::directory_iterator(path.parent_path(), error)) {
            const std::string name = entry.path().filename().string();
            std::error_code status;
            if (name == base + kInstallNewSuffix && entry.symlink_status(status).type() == fs::file_type::regular) {
                stale.push_back(entry.path());
            }
        }
        for (const fs::path& name : stale) fs::remove(name, error);
        // Beside the name, and beside the file a link of the person's there
        // leads to, which is where a write through it made its temporary.
        sw::RemoveDesktopFileTemporaries(path);
    }
}

namespace {

// "process 4711, /home/a/Install", or what of it is known.
std::string HolderText(const fs::path& path) {
    const int pid = swplatform::LockHolderProcess(path);
    if (pid <= 0) return "a process that could not be named";
    const std::string program = swplatform::ProcessProgramPath(pid);
    return "process " + std::to_string(pid) + (program.empty() ? std::string() : ", " + program);
}

}  // namespace

const char* const kMimeDatabaseFiles[] = {"aliases", "generic-icons", "globs",      "globs2",
                                          "icons",   "magic",         "mime.cache", "subclasses",
                                          "treemagic", "types",       "version",    "XMLnamespaces"};
const std::size_t kMimeDatabaseFileCount = sizeof kMimeDatabaseFiles / sizeof kMimeDatabaseFiles[0];

bool IsMimeDatabaseFile(const std::string& path) {
    const fs::path file(path);
    if (file.parent_path().filename() != "mime") return false;
    for (std::size_t i = 0; i < kMimeDatabaseFileCount; ++i) {
        if (file.filename() == kMimeDatabaseFiles[i]) return true;
    }
    return false;
}

HomeSpelling::HomeSpelling(std::string home) : m_home(std::move(home)) {
    while (m_home.size() > 1 && m_home.back() == '/') m_home.pop_back();
    std::error_code error;
    m_canonical = fs::canonical(m_home, error);
    if (error) m_canonical.clear();
}

bool HomeSpelling::IsHome(const std::string& folder) const {
    const auto known = m_known.find(folder);
    if (known != m_known.end()) return known->second;
    std::error_code error;
    const bool same = !m_canonical.empty() && fs::equivalent(folder, m_canonical, error) && !error;
    m_known[folder] = same;
    return same;
}

std::string HomeSpelling::Respell(const std::string& path) const {
    if (m_canonical.empty() || path.empty() || path.front() != '/') return path;
    if (path == m_home || path.compare(0, m_home.size() + 1, m_home + "/") == 0) return path;
    // The shortest leading part that is the home folder itself.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (IsHome(folder)) return m_home + (at == std::string::npos ? std::string() : path.substr(at));
        if (at == std::string::npos) return path;
    }
}

void HomeSpelling::RespellAll(std::vector<std::string>& paths) const {
    for (std::string& path : paths) path = Respell(path);
}

bool LockHome(swplatform::HeldFileLock& lock, const std::string& home, int waitMs, InstallerNote& why) {
    const auto first = std::chrono::steady_clock::now();
    while (true) {
        const std::error_code error = lock.AcquireFolder(home);
        if (!error) return true;
        // A file system that keeps no such locks (some network homes):
        // the run goes on as it did before there was a lock.
        if (error == std::errc::no_lock_available || error == std::errc::operation_not_supported ||
            error == std::errc::invalid_argument) {
            return true;
        }
        if (error != std::errc::operation_would_block) {
            why = InstallerNote("{folder}: {error}").Value("folder", home).Part("error", ErrorNote(error));
            return false;
        }
        if (std::chrono::steady_clock::now() - first >= std::chrono::milliseconds(waitMs)) {
            why = InstallerNote("another installation or uninstallation of Shapewright is running "
                                                  "in {folder} ({holder}); run this again once it has ended.")
                      .Value("folder", home)
                      .Value("holder", HolderText(home));
            return false;
        }
        // The other run holds the lock for seconds: look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

InstallerNote HeldLockNote(const std::string& path) {
    return InstallerNote("{path} is held by another program ({holder}); run this again once it "
                                           "has ended.")
        .Value("path", path)
        .Value("holder", HolderText(path));
}

}  // namespace swinstall
