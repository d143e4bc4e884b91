/*
 * Keeps three bounded memories of folders: a newest-first list, a visit history with a current
 * position, and the last folder used on each drive. Each is loaded and saved through the callbacks
 * of a settings access object, and folders are matched by comparison key while the path text is
 * kept as it was given. A successful Load hands its entries to Replace, which applies the limits
 * and the rules on duplicates again, so stored data cannot bypass them. The free functions at the
 * end order the folders to try at startup, tell a deleted folder from an absent drive, and turn
 * mounts into a sorted list of drives.
 */
#include "explorer/model/ExplorerSavedFolders.h"

#include <algorithm>
#include <set>

#include "platform/FolderListing.h"

namespace sw {

namespace {

// Forms the setting name of one field of one entry: index 0 with "Path" gives "0/Path". Load and
// Save both go through here, so a change of the pattern makes stored entries unreadable.
std::string EntryName(std::size_t index, const char* field) { return std::to_string(index) + "/" + field; }

// The access callbacks may be unset, so Load and Save test the pair they need before the first
// call. The flush callback is optional and is tested apart from these.
bool CanRead(const IconExplorerSettingsAccess& access) { return access.readInt && access.readPath; }
bool CanWrite(const IconExplorerSettingsAccess& access) { return access.writeInt && access.writePath; }

// Bounds the stored count before it drives a loop: a missing or negative Count gives 0, and one
// above the limit gives the limit.
std::int32_t ClampedCount(const IconExplorerSettingsAccess& access, std::size_t limit)
{
    const std::int32_t count = access.readInt("Count", 0);
    return std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(limit));
}

// A stored folder: both values present and not empty. The key is made from
// the path again, so that a key stored by another rule (a lower-cased one,
// which would make /srv/Icons and /srv/icons one folder) cannot survive.
std::optional<IconExplorerSavedFolder> ReadSavedFolder(const IconExplorerSettingsAccess& access, std::size_t index)
{
    const std::optional<std::string> path = access.readPath(EntryName(index, "Path"));
    const std::optional<std::string> key = access.readPath(EntryName(index, "Key"));
    // The stored key only has to be present and not empty; its text is not used any further.
    if (!path || !key || path->empty() || key->empty())
        return std::nullopt;
    IconExplorerSavedFolder folder = MakeExplorerSavedFolder(*path);
    // A stored path that yields no key could not be compared with others, so the entry is dropped.
    if (folder.key.empty())
        return std::nullopt;
    return folder;
}

void WriteSavedFolders(const IconExplorerSettingsAccess& access, const std::vector<IconExplorerSavedFolder>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        access.writePath(EntryName(i, "Path"), entries[i].path);
        access.writePath(EntryName(i, "Key"), entries[i].key);
    }
}

}  // namespace

IconExplorerSavedFolder MakeExplorerSavedFolder(const std::string& path)
{
    // The key is empty when the path has none; the error is not reported here, so callers test the
    // key instead.
    return {path, MakeExplorerPathKey(path)};
}

// Rebuilds the list in the given order. The first of several items with one key wins, which in a
// newest-first list is the latest.
void IconExplorerRecentFolders::Replace(std::vector<IconExplorerSavedFolder> items)
{
    m_entries.clear();
    std::set<std::string> keys;
    for (IconExplorerSavedFolder& item : items) {
        if (m_entries.size() >= kLimit)
            break;
        // The order of the tests matters: insert runs only for a usable item, and its false result
        // marks a key already taken.
        if (item.path.empty() || item.key.empty() || !keys.insert(item.key).second)
            continue;
        m_entries.push_back(std::move(item));
    }
}

void IconExplorerRecentFolders::Add(const IconExplorerSavedFolder& item)
{
    if (item.path.empty() || item.key.empty())
        return;
    // Dropping the old entry first moves a known folder to the front and takes over its new path
    // text. The list therefore grows by at most one, and a single pop_back is enough to restore
    // the limit.
    std::erase_if(m_entries, [&](const IconExplorerSavedFolder& entry) { return entry.key == item.key; });
    m_entries.insert(m_entries.begin(), item);
    if (m_entries.size() > kLimit)
        m_entries.pop_back();
}

bool IconExplorerRecentFolders::Remove(const std::string& key)
{
    if (key.empty())
        return false;
    return std::erase_if(m_entries, [&](const IconExplorerSavedFolder& entry) { return entry.key == key; }) > 0;
}

void IconExplorerRecentFolders::Load(const IconExplorerSettingsAccess& access)
{
    if (!CanRead(access)) {
        m_entries.clear();
        return;
    }
    const std::int32_t count = ClampedCount(access, kLimit);
    std::vector<IconExplorerSavedFolder> items;
    for (std::int32_t i = 0; i < count; ++i)
        if (std::optional<IconExplorerSavedFolder> folder = ReadSavedFolder(access, static_cast<std::size_t>(i)))
            items.push_back(std::move(*folder));
    Replace(std::move(items));
}

void IconExplorerRecentFolders::Save(const IconExplorerSettingsAccess& access) const
{
    if (!CanWrite(access))
        return;
    // Entries from an earlier, longer list are not erased from the settings; Load ignores them
    // because it reads no further than Count.
    access.writeInt("Count", static_cast<std::int32_t>(m_entries.size()));
    WriteSavedFolders(access, m_entries);
    if (access.flush)
        access.flush();
}

// Unlike the recent list, a history may hold a folder more than once, just not twice in a row: A,
// A, B, A becomes A, B, A. The wanted index counts positions in the collapsed list, so a caller
// has to collapse before it computes one.
void IconExplorerNavigationHistory::Replace(std::vector<IconExplorerSavedFolder> items, std::int32_t wantedIndex)
{
    m_entries.clear();
    for (IconExplorerSavedFolder& item : items) {
        if (item.path.empty() || item.key.empty())
            continue;
        // Tested before the limit, so a repeat of the last entry still updates its path when the
        // list is full.
        if (!m_entries.empty() && m_entries.back().key == item.key) {
            m_entries.back() = std::move(item);
            continue;
        }
        if (m_entries.size() >= kLimit)
            break;
        m_entries.push_back(std::move(item));
    }
    const auto size = static_cast<std::int32_t>(m_entries.size());
    // Puts the index in range: with 3 entries, 7 becomes 2 and -4 becomes 0. An empty list gives
    // -1, the value Push and Select read as no current entry.
    m_currentIndex = size == 0 ? -1 : wantedIndex < 0 ? 0 : wantedIndex >= size ? size - 1 : wantedIndex;
}

// Records a visit and returns true when an entry was added. Visiting the current folder again only
// refreshes its path text and leaves the entries after it in place.
bool IconExplorerNavigationHistory::Push(const IconExplorerSavedFolder& item)
{
    if (item.path.empty() || item.key.empty())
        return false;
    if (m_currentIndex >= 0 && m_entries[static_cast<std::size_t>(m_currentIndex)].key == item.key) {
        m_entries[static_cast<std::size_t>(m_currentIndex)] = item;
        return false;
    }
    // Cuts off the entries after the current one, as a new visit starts a new branch: with 4
    // entries and index 1, two stay and the new one becomes index 2. An index of -1 clears the
    // list.
    m_entries.resize(static_cast<std::size_t>(m_currentIndex + 1));
    m_entries.push_back(item);
    // The oldest entry goes first, which shifts the rest down by one; the index is therefore set
    // from the size only afterwards.
    if (m_entries.size() > kLimit)
        m_entries.erase(m_entries.begin());
    m_currentIndex = static_cast<std::int32_t>(m_entries.size()) - 1;
    return true;
}

// Moves to a folder already in the history without cutting off the entries after it, and falls
// back to Push for an unknown one. Returns whether anything changed.
bool IconExplorerNavigationHistory::Select(const IconExplorerSavedFolder& item)
{
    if (item.path.empty() || item.key.empty())
        return false;
    if (m_currentIndex >= 0) {
        IconExplorerSavedFolder& current = m_entries[static_cast<std::size_t>(m_currentIndex)];
        if (current.key == item.key) {
            // One key can have several spellings, such as /a//b and /a/b, so a changed path text
            // counts as a change though the folder is the same.
            const bool changed = current.path != item.path;
            current = item;
            return changed;
        }
    }
    // Searches from the end, so that the latest of several visits to the folder is chosen.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].key == item.key) {
            m_entries[i] = item;
            m_currentIndex = static_cast<std::int32_t>(i);
            return true;
        }
    }
    return Push(item);
}

void IconExplorerNavigationHistory::Load(const IconExplorerSettingsAccess& access)
{
    if (!CanRead(access) || access.readInt("Version", 0) != 1) {
        m_entries.clear();
        m_currentIndex = -1;
        return;
    }
    const std::int32_t count = ClampedCount(access, kLimit);
    const std::int32_t stored = access.readInt("CurrentIndex", -1);
    std::vector<IconExplorerSavedFolder> collapsed;
    std::int32_t wanted = -1;
    // Collapses neighbours here as well as in Replace, because the stored index counts stored
    // entries. With A, A, B stored and index 1, the list becomes A, B and the wanted index 0. If
    // the entry at the stored index is unreadable, the last readable one before it is taken.
    for (std::int32_t i = 0; i < count; ++i) {
        std::optional<IconExplorerSavedFolder> folder = ReadSavedFolder(access, static_cast<std::size_t>(i));
        if (!folder)
            continue;
        if (!collapsed.empty() && collapsed.back().key == folder->key)
            collapsed.back() = std::move(*folder);
        else
            collapsed.push_back(std::move(*folder));
        if (i <= stored)
            wanted = static_cast<std::int32_t>(collapsed.size()) - 1;
    }
    if (stored >= count)
        wanted = static_cast<std::int32_t>(collapsed.size()) - 1;
    Replace(std::move(collapsed), wanted);
}

void IconExplorerNavigationHistory::Save(const IconExplorerSettingsAccess& access) const
{
    if (!CanWrite(access))
        return;
    access.writeInt("Version", 1);
    access.writeInt("Count", static_cast<std::int32_t>(m_entries.size()));
    access.writeInt("CurrentIndex", m_currentIndex);
    WriteSavedFolders(access, m_entries);
    if (access.flush)
        access.flush();
}

// Makes this folder the remembered one of its drive, replacing the earlier one. Returns false when
// nothing changed, and then the entry's stamp stays as it was too.
bool IconExplorerDriveFolderMemory::Remember(const std::string& folder)
{
    const std::optional<IconExplorerDriveShortcut> drive = MakeExplorerDriveShortcut(folder);
    if (!drive)
        return false;
    std::error_code error;
    const std::string key = MakeExplorerPathKey(folder, &error);
    if (error || key.empty())
        return false;
    const auto found = m_entries.find(drive->root);
    if (found != m_entries.end() && found->second.folderKey == key)
        return false;
    // A negative last stamp asks for renumbering: the entries get 1, 2, 3 in container order, and
    // counting goes on from there.
    if (m_lastStamp < 0) {
        std::uint64_t stamp = 0;
        for (auto& [root, entry] : m_entries)
            entry.stamp = ++stamp;
        m_lastStamp = static_cast<std::int64_t>(stamp);
    }
    ++m_lastStamp;
    m_entries[drive->root] = {drive->root, folder, key, static_cast<std::uint64_t>(m_lastStamp)};
    // The new entry carries the highest stamp, so the one removed is the drive whose folder was
    // set longest ago.
    if (m_entries.size() > kLimit) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                       [](const auto& a, const auto& b) { return a.second.stamp < b.second.stamp; });
        m_entries.erase(oldest);
    }
    return true;
}

// Finds the folder by the drive that holds the path, so any path on that drive gives the same
// answer. Whether the folder still exists is not checked.
std::optional<std::string> IconExplorerDriveFolderMemory::Lookup(const std::string& path) const
{
    const std::optional<IconExplorerDriveShortcut> drive = MakeExplorerDriveShortcut(path);
    if (!drive)
        return std::nullopt;
    const auto found = m_entries.find(drive->root);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second.folder;
}

std::vector<std::pair<std::string, std::string>> IconExplorerDriveFolderMemory::Entries() const
{
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(m_entries.size());
    for (const auto& [root, entry] : m_entries)
        out.emplace_back(root, entry.folder);
    return out;
}

// Remember stamps the pairs in their given order, so later pairs count as newer. Stamps are not
// part of Entries or Save, hence after a Load the age follows the stored order.
void IconExplorerDriveFolderMemory::Replace(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    m_entries.clear();
    m_lastStamp = 0;
    for (const auto& [drive, folder] : pairs) {
        if (m_entries.size() >= kLimit)
            break;
        // The drive text must itself be a drive root, and the folder must
        // lie on it.
        const std::optional<IconExplorerDriveShortcut> driveRoot = MakeExplorerDriveShortcut(drive);
        const std::optional<IconExplorerDriveShortcut> folderDrive = MakeExplorerDriveShortcut(folder);
        // /mnt/card with /mnt/card/svg passes; /mnt/card/svg given as the drive is skipped, since
        // its root is /mnt/card and the keys differ. The first accepted pair of a drive wins.
        if (!driveRoot || !folderDrive || driveRoot->key != MakeExplorerPathKey(drive) ||
            driveRoot->key != folderDrive->key || m_entries.contains(driveRoot->root))
            continue;
        Remember(folder);
    }
}

void IconExplorerDriveFolderMemory::Load(const IconExplorerSettingsAccess& access)
{
    if (!CanRead(access) || access.readInt("Version", 0) != 1) {
        m_entries.clear();
        m_lastStamp = -1;
        return;
    }
    const std::int32_t count = ClampedCount(access, kLimit);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::optional<std::string> drive = access.readPath(EntryName(static_cast<std::size_t>(i), "Drive"));
        const std::optional<std::string> folder = access.readPath(EntryName(static_cast<std::size_t>(i), "Folder"));
        if (drive && folder && !drive->empty() && !folder->empty())
            pairs.emplace_back(*drive, *folder);
    }
    Replace(pairs);
}

void IconExplorerDriveFolderMemory::Save(const IconExplorerSettingsAccess& access) const
{
    if (!CanWrite(access))
        return;
    const std::vector<std::pair<std::string, std::string>> entries = Entries();
    access.writeInt("Version", 1);
    access.writeInt("Count", static_cast<std::int32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        access.writePath(EntryName(i, "Drive"), entries[i].first);
        access.writePath(EntryName(i, "Folder"), entries[i].second);
    }
    if (access.flush)
        access.flush();
}

// Lists folders in the order to try them: the recent ones, the default icons folder inside the
// documents folder, then the documents folder itself. The number tells these three sources apart.
// Existence is not tested here.
std::vector<IconExplorerStartupCandidate> MakeExplorerStartupCandidates(const IconExplorerRecentFolders& recent,
                                                                         const std::string& documentsFolder)
{
    std::vector<IconExplorerStartupCandidate> candidates;
    for (const IconExplorerSavedFolder& folder : recent.Entries())
        candidates.push_back({folder.path, 0});
    if (!documentsFolder.empty()) {
        const std::string joined = documentsFolder.ends_with('/') ? documentsFolder + kExplorerDefaultIconsFolderName
                                                                  : documentsFolder + "/" + kExplorerDefaultIconsFolderName;
        candidates.push_back({joined, 1});
        candidates.push_back({documentsFolder, 2});
    }
    return candidates;
}

// Answers true only when the folder is missing while its drive is present. Other errors, such as a
// denied permission, prove nothing about the folder and give false.
bool IsExplorerFolderGone(const std::string& path, const std::error_code& error, const IconExplorerFolderProbe& probe)
{
    if (path.empty() || !error)
        return false;
    if (error != std::errc::no_such_file_or_directory)
        return false;
    const std::string root = ExplorerShareOrVolumeRoot(path);
    if (root.empty())
        return false;
    // An empty mount folder of removable media stays behind when the card
    // is taken out: the card is absent, not the folder gone.
    if (IsExplorerRemovableMediaFolder(root) && !IsExplorerMountPoint(root))
        return false;
    std::error_code rootError;
    // The probe's own check takes precedence when set. A root that is missing or cannot be
    // examined leaves the question open, which counts as not gone.
    const bool exists = probe.directoryExists ? probe.directoryExists(root, rootError)
                                              : ExplorerFolderExists(root, rootError);
    return exists && !rootError;
}

std::vector<IconExplorerDriveShortcut> BuildExplorerDriveShortcuts(const std::vector<IconExplorerMount>& mounts,
                                                                   const std::function<std::string(const std::string&)>& labelOf)
{
    // Keyed by root, so several mounts with one root give a single shortcut and the result is
    // sorted by root.
    std::map<std::string, IconExplorerDriveShortcut> shortcuts;
    for (const IconExplorerMount& mount : mounts) {
        // Disks, cards and discs; the images of loop devices (packaged
        // software, mostly) are no place the user keeps icons.
        if (mount.path != "/" && (!mount.source.starts_with("/dev/") || mount.source.starts_with("/dev/loop")))
            continue;
        const std::optional<IconExplorerDriveShortcut> shortcut = MakeExplorerDriveShortcut(mount.path);
        // Keeps only mounts that are a drive root themselves: one at /mnt/card/sub belongs to the
        // drive /mnt/card and is skipped.
        if (!shortcut || shortcut->key != MakeExplorerPathKey(mount.path))
            continue;
        shortcuts[shortcut->root] = *shortcut;
    }
    std::vector<IconExplorerDriveShortcut> out;
    for (auto& [root, shortcut] : shortcuts) {
        if (labelOf)
            shortcut.label = labelOf(root);
        out.push_back(std::move(shortcut));
    }
    return out;
}

std::vector<IconExplorerDriveShortcut> IconExplorerEnumerateAvailableDriveShortcuts()
{
    std::vector<swplatform::MountPoint> table;
    // Without a usable mount table the root is offered as the only drive; its empty source passes
    // the filter because "/" is exempt from it.
    if (swplatform::ReadMountPoints(table))
        return BuildExplorerDriveShortcuts({{"/", "", ""}});
    std::vector<IconExplorerMount> mounts;
    for (swplatform::MountPoint& mount : table) {
        // A mount folder that cannot be entered holds no drive to show.
        std::error_code error;
        if (ExplorerFolderExists(mount.path, error))
            mounts.push_back({std::move(mount.path), std::move(mount.type), std::move(mount.source)});
    }
    return BuildExplorerDriveShortcuts(mounts);
}

}  // namespace sw
