// The user's favourite Explorer folders: an ordered list of at most 128
// named folders kept in one small file that every running editor of the
// user shares. Each change takes the lock file, reads the stored text
// afresh, and is written only when the text is still the one it read, so a
// change another editor made meanwhile is reported, never overwritten.
//
// Callers may rely on: no operation throws; a failure fills the diagnostic
// (code "favorites.…" and the sentence for the user) and writes nothing; a
// stored text that cannot be read is never replaced; a favourite keeps its
// id for life and gets a new revision at every change.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sw {

struct IconExplorerFavorite {
    std::string id;  // 32 lower-case hex digits
    std::string name;
    std::filesystem::path path;
    std::string revision;  // 32 lower-case hex digits, new at every change
};

struct TextNote;

struct IconExplorerFavoritesDiagnostic {
    std::string code;
    std::string message;  // English
    // The message for the window to show in the interface language.
    std::shared_ptr<const TextNote> note;
};

class IconExplorerFavoritesStore {
public:
    static constexpr std::size_t kMaxFavorites = 128;
    static constexpr std::size_t kMaxStoredBytes = 1024 * 1024;

    // The folder that holds the lock file and the settings file.
    explicit IconExplorerFavoritesStore(std::filesystem::path directory);

    bool Load(std::vector<IconExplorerFavorite>& favorites, IconExplorerFavoritesDiagnostic& diagnostic) const;
    // An empty name asks for DefaultFavoriteName. A folder that is already a
    // favourite (the same path, or the same folder through a link) returns
    // that favourite unchanged.
    bool Add(const std::filesystem::path& folder, const std::string& name, IconExplorerFavorite& added,
             IconExplorerFavoritesDiagnostic& diagnostic) const;
    // `known` is the favourite as the caller last loaded it.
    bool Rename(const IconExplorerFavorite& known, const std::string& newName, IconExplorerFavorite& renamed,
                IconExplorerFavoritesDiagnostic& diagnostic) const;
    bool Remove(const IconExplorerFavorite& known, IconExplorerFavoritesDiagnostic& diagnostic) const;

    const std::filesystem::path& Directory() const { return m_directory; }
    const std::filesystem::path& File() const { return m_file; }
    // How long a change waits for another editor's lock (tests shorten it).
    void SetLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

private:
    bool CheckLocation(IconExplorerFavoritesDiagnostic& diagnostic) const;
    bool ReadEntries(std::vector<IconExplorerFavorite>& favorites, IconExplorerFavoritesDiagnostic& diagnostic,
                     std::string* raw) const;
    bool WriteEntries(const std::vector<IconExplorerFavorite>& favorites, const std::string& expectedRaw,
                      IconExplorerFavoritesDiagnostic& diagnostic) const;

    std::filesystem::path m_directory;
    std::filesystem::path m_file;
    std::chrono::milliseconds m_lockWait{500};
};

// $SHAPEWRIGHT_FAVORITES_SETTINGS_DIRECTORY when the variable is set (an
// empty or relative value gives a store every operation refuses), else
// $XDG_DATA_HOME/Shapewright (~/.local/share/Shapewright).
IconExplorerFavoritesStore DefaultExplorerFavoritesStore();

// The last element of the folder's path; "/" gives "Folder".
std::string DefaultFavoriteName(const std::filesystem::path& folder);

}  // namespace sw
