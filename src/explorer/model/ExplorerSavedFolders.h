// What the Icon Explorer remembers across runs: the recent folders, the
// Back/Forward history and the last folder of each drive (on this system a
// drive is a mount point, or a removable-media folder). The lists reach the
// settings store only through the callbacks of IconExplorerSettingsAccess,
// which the main window binds under each list's group.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "explorer/model/ExplorerPaths.h"

namespace sw {

inline constexpr const char* kExplorerRecentFoldersGroup = "Persistent_Options/IconExplorer/RecentFolders/";
inline constexpr const char* kExplorerNavigationHistoryGroup = "Persistent_Options/IconExplorer/NavigationHistoryV1/";
inline constexpr const char* kExplorerDriveFoldersGroup = "Persistent_Options/IconExplorer/DriveFoldersV1/";

// Two saved folders are one when their keys are equal; the path is carried.
struct IconExplorerSavedFolder {
    std::string path;
    std::string key;
    friend bool operator==(const IconExplorerSavedFolder&, const IconExplorerSavedFolder&) = default;
};
// The folder with its key (empty when the path has none).
IconExplorerSavedFolder MakeExplorerSavedFolder(const std::string& path);

// Names are relative to the list's group ("Count", "0/Path").
struct IconExplorerSettingsAccess {
    std::function<std::int32_t(const std::string& name, std::int32_t fallback)> readInt;
    std::function<std::optional<std::string>(const std::string& name)> readPath;
    std::function<void(const std::string& name, std::int32_t value)> writeInt;
    std::function<void(const std::string& name, const std::string& value)> writePath;
    std::function<void()> flush;
};

// Most recent first, at most 20, keys unique.
class IconExplorerRecentFolders {
public:
    static constexpr std::size_t kLimit = 20;
    void Replace(std::vector<IconExplorerSavedFolder> items);
    void Add(const IconExplorerSavedFolder& item);
    bool Remove(const std::string& key);
    void Load(const IconExplorerSettingsAccess& access);
    void Save(const IconExplorerSettingsAccess& access) const;
    const std::vector<IconExplorerSavedFolder>& Entries() const { return m_entries; }

private:
    std::vector<IconExplorerSavedFolder> m_entries;
};

// Oldest first, at most 100, no two neighbours alike; -1 when empty.
class IconExplorerNavigationHistory {
public:
    static constexpr std::size_t kLimit = 100;
    void Replace(std::vector<IconExplorerSavedFolder> items, std::int32_t wantedIndex);
    // A new navigation: drops everything after the current entry.
    bool Push(const IconExplorerSavedFolder& item);
    // Back and Forward: moves to the folder where the history has it.
    bool Select(const IconExplorerSavedFolder& item);
    void Load(const IconExplorerSettingsAccess& access);
    void Save(const IconExplorerSettingsAccess& access) const;
    const std::vector<IconExplorerSavedFolder>& Entries() const { return m_entries; }
    std::int32_t CurrentIndex() const { return m_currentIndex; }

private:
    std::vector<IconExplorerSavedFolder> m_entries;
    std::int32_t m_currentIndex = -1;
};

// The folder last open on each drive, at most 32 drives; the least recently
// remembered goes first.
class IconExplorerDriveFolderMemory {
public:
    static constexpr std::size_t kLimit = 32;
    bool Remember(const std::string& folder);
    std::optional<std::string> Lookup(const std::string& path) const;
    // (drive root, folder) in drive order.
    std::vector<std::pair<std::string, std::string>> Entries() const;
    void Replace(const std::vector<std::pair<std::string, std::string>>& pairs);
    void Load(const IconExplorerSettingsAccess& access);
    void Save(const IconExplorerSettingsAccess& access) const;

private:
    struct Entry {
        std::string drive;
        std::string folder;
        std::string folderKey;
        std::uint64_t stamp = 0;
    };
    std::map<std::string, Entry> m_entries;
    std::int64_t m_lastStamp = -1;
};

struct IconExplorerStartupCandidate {
    std::string path;
    // 0 a recent folder, 1 the default icons folder, 2 the documents folder.
    std::uint32_t kind = 0;
};
inline constexpr const char* kExplorerDefaultIconsFolderName = "Shapewright Icons";
std::vector<IconExplorerStartupCandidate> MakeExplorerStartupCandidates(const IconExplorerRecentFolders& recent,
                                                                         const std::string& documentsFolder);

struct IconExplorerFolderProbe {
    // Defaults to ExplorerFolderExists.
    std::function<bool(const std::string& path, std::error_code& error)> directoryExists;
};
// A folder that failed to open with "not found" may be forgotten only when
// its drive is there: a folder on an absent card or share is kept, and any
// other error (EACCES) keeps it too.
bool IsExplorerFolderGone(const std::string& path, const std::error_code& error,
                          const IconExplorerFolderProbe& probe = {});

struct IconExplorerMount {
    std::string path;
    std::string type;
    std::string source;
};
// The root and every mounted block device (disks, cards, discs; not loop
// images) whose mount point is a drive root, in root order; `labelOf` fills
// the labels.
std::vector<IconExplorerDriveShortcut> BuildExplorerDriveShortcuts(
    const std::vector<IconExplorerMount>& mounts, const std::function<std::string(const std::string&)>& labelOf = {});
std::vector<IconExplorerDriveShortcut> IconExplorerEnumerateAvailableDriveShortcuts();

}  // namespace sw
