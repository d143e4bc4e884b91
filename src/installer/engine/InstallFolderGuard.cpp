/*
 * Pins a folder by holding open handles to it and to each level above it, and later tests whether
 * the paths still lead to the same folders. Hold judges the path as given, resolves its links,
 * then opens the resolved levels from the root down into m_levels, which owns the handles. Verify
 * only reads that state, so its answer has meaning only after a Hold that returned true.
 */
#include "installer/engine/InstallFolderGuard.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "installer/engine/HomeFolders.h"

namespace swinstall {

bool InstallFolderGuard::Hold(const std::string& folder, InstallerNote& error) {
    Release();
    for (std::filesystem::path level(folder); level != level.root_path() && !level.empty();
         level = level.parent_path()) {
        if (JudgeLevel(level, error) != LevelKind::Folder) return false;
    }
    std::error_code resolved;
    const std::string real = std::filesystem::canonical(folder, resolved).string();
    if (resolved) {
        error = InstallerNote("{folder}: {error}").Value("folder", folder).Part("error", ErrorNote(resolved));
        return false;
    }
    // Collected from the folder upwards, so /opt/app gives /opt/app, /opt and /; the next loop
    // walks the list backwards and opens / first.
    std::vector<std::string> paths;
    for (std::filesystem::path level(real); ; level = level.parent_path()) {
        paths.push_back(level.string());
        if (level == level.root_path() || level.empty()) break;
    }
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        Level level;
        level.path = *it;
        std::error_code failed = swplatform::OpenFolderPathWithoutLinks(level.path, level.handle);
        if (!failed) failed = swplatform::QueryIdentity(level.handle, level.identity);
        if (!failed && !level.identity.directory) failed = std::make_error_code(std::errc::not_a_directory);
        if (failed) {
            error = InstallerNote("{folder}: {error}").Value("folder", level.path).Part("error", ErrorNote(failed));
            Release();
            return false;
        }
        m_levels.push_back(std::move(level));
    }
    m_requested = folder;
    m_resolved = real;
    return true;
}

bool InstallFolderGuard::Verify(InstallerNote& error) const {
    std::error_code failed;
    // When both spellings are equal, the level checks below suffice. If resolving fails, canonical
    // returns an empty path, which differs from m_resolved and so counts as moved.
    if (m_requested != m_resolved && std::filesystem::canonical(m_requested, failed).string() != m_resolved) {
        error = InstallerNote(SW_INSTALLER_TEXT("{folder} is no longer the folder the installation holds"))
                    .Value("folder", m_requested);
        return false;
    }
    // An open handle keeps its inode number from being given to another folder, so an equal
    // identity means the same folder.
    for (const Level& level : m_levels) {
        swplatform::FileIdentity now;
        const std::error_code failed = swplatform::QueryPathIdentity(level.path, now);
        if (failed || !now.directory || !(now == level.identity)) {
            error = InstallerNote(SW_INSTALLER_TEXT("{folder} is no longer the folder the installation holds"))
                        .Value("folder", level.path);
            if (failed) {
                error = InstallerNote("{moved} ({error})")
                            .Part("moved", error)
                            .Value("error", swplatform::ErrorName(failed.value()));
            }
            return false;
        }
    }
    return true;
}

void InstallFolderGuard::Release() {
    // Innermost first, as they were reached from the root.
    while (!m_levels.empty()) m_levels.pop_back();
}

}  // namespace swinstall
