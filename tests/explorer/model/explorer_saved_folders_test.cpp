/*
 * Checks the folder lists that are kept in the settings and the rules that pick a folder to open.
 * Recent folders, navigation history and drive memory are filled by calls, saved through the
 * callbacks of MemoryStore into its maps and loaded into a second object. Between Save and Load
 * some tests rewrite the maps, so that Load meets oversized counts, duplicates and unusable
 * entries. The other tests hand in error codes, mount tables and hooks, and a few calls go to the
 * real file system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "explorer/model/ExplorerSavedFolders.h"
#include "explorer/model/ExplorerStartFolder.h"
#include "support/ExplorerFixtures.h"

namespace {

using explorer_test::TempFolder;

// A settings store in memory, read and written through the callbacks.
struct MemoryStore {
    // Keys are group and name joined with nothing between them, so a slash has to come from one of
    // the two.
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> paths;
    // Counts flushes, to show that a Save of many values ends in a single one.
    int flushes = 0;

    // The callbacks hold a pointer to this store and a copy of the group, so the store must
    // outlive the returned access and stay where it is.
    sw::IconExplorerSettingsAccess Access(const std::string& group)
    {
        sw::IconExplorerSettingsAccess access;
        access.readInt = [this, group](const std::string& name, std::int32_t fallback) {
            // Uses find, as indexing the map would create the missing entry and return 0 instead
            // of the fallback.
            const auto found = ints.find(group + name);
            return found == ints.end() ? fallback : found->second;
        };
        // An absent path gives nullopt, which a reader can tell from a path stored as empty text.
        access.readPath = [this, group](const std::string& name) -> std::optional<std::string> {
            const auto found = paths.find(group + name);
            if (found == paths.end())
                return std::nullopt;
            return found->second;
        };
        access.writeInt = [this, group](const std::string& name, std::int32_t value) { ints[group + name] = value; };
        access.writePath = [this, group](const std::string& name, const std::string& value) {
            paths[group + name] = value;
        };
        access.flush = [this] { ++flushes; };
        return access;
    }
};

sw::IconExplorerSavedFolder Folder(const std::string& path) { return sw::MakeExplorerSavedFolder(path); }

std::vector<std::string> Paths(const std::vector<sw::IconExplorerSavedFolder>& folders)
{
    std::vector<std::string> paths;
    for (const auto& folder : folders)
        paths.push_back(folder.path);
    return paths;
}

TEST(ExplorerRecentFolders, KeepTheNewestTwentyAndPersist)
{
    sw::IconExplorerRecentFolders recent;
    // One more than the list holds. The newest goes to the front, so /icons/0 drops off the end
    // and /icons/1 becomes the last.
    for (int i = 0; i < 21; ++i)
        recent.Add(Folder("/icons/" + std::to_string(i)));
    ASSERT_EQ(recent.Entries().size(), 20u);
    EXPECT_EQ(recent.Entries().front().path, "/icons/20");
    EXPECT_EQ(recent.Entries().back().path, "/icons/1");
    // Both spellings mean the /icons/5 already listed, so each Add moves that one entry to the
    // front and replaces its path.
    recent.Add(Folder("/icons/5/"));
    recent.Add(Folder("/icons/5/."));
    EXPECT_EQ(recent.Entries().front().path, "/icons/5/.") << "one folder, its newest path";
    EXPECT_EQ(recent.Entries().size(), 20u);
    // A new folder in a full list: /icons/1 drops out and the size stays at 20.
    recent.Add(Folder("/Icons/5/"));
    EXPECT_EQ(recent.Entries().size(), 20u);
    EXPECT_EQ(recent.Entries()[1].path, "/icons/5/.") << "two names differing in case are two folders";

    MemoryStore store;
    const sw::IconExplorerSettingsAccess access = store.Access(sw::kExplorerRecentFoldersGroup);
    recent.Save(access);
    EXPECT_EQ(store.ints["Persistent_Options/IconExplorer/RecentFolders/Count"], 20);
    EXPECT_EQ(store.paths["Persistent_Options/IconExplorer/RecentFolders/0/Path"], "/Icons/5/");
    EXPECT_EQ(store.flushes, 1);
    // A stored Count of 50 reads 20; duplicate keys keep the first.
    for (int i = 20; i < 50; ++i) {
        // Entries 20 to 49 exist in the store, so the result shows that Load stops at the cap and
        // not for want of data.
        store.paths["Persistent_Options/IconExplorer/RecentFolders/" + std::to_string(i) + "/Path"] = "/more";
        store.paths["Persistent_Options/IconExplorer/RecentFolders/" + std::to_string(i) + "/Key"] = "/more";
    }
    store.ints["Persistent_Options/IconExplorer/RecentFolders/Count"] = 50;
    // Gives entry 1 the same folder as entry 0, while its stored Key is left alone. The first one
    // stays, so 20 read entries become 19.
    store.paths["Persistent_Options/IconExplorer/RecentFolders/1/Path"] = "/Icons/5/.";
    sw::IconExplorerRecentFolders loaded;
    loaded.Load(access);
    EXPECT_EQ(loaded.Entries().size(), 19u) << "20 read, the second of one key dropped, none past 20";
    EXPECT_EQ(loaded.Entries()[0].path, "/Icons/5/");
    EXPECT_EQ(loaded.Entries()[1].path, "/icons/20");
    sw::IconExplorerRecentFolders empty;
    // An access without callbacks. Calling an empty std::function throws, so Load has to test them
    // first, and it leaves the list empty.
    empty.Load({});
    EXPECT_TRUE(empty.Entries().empty());
}

TEST(ExplorerNavigationHistory, BackThenANewFolderDropsTheForwardEntries)
{
    sw::IconExplorerNavigationHistory history;
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE(history.Push(Folder("/f" + std::to_string(i))));
    }
    // Select moves the current position to index 2 and keeps /f4 and /f5; the Push that follows
    // cuts them off before it appends.
    EXPECT_TRUE(history.Select(Folder("/f3")));
    EXPECT_EQ(history.CurrentIndex(), 2);
    EXPECT_TRUE(history.Push(Folder("/new")));
    EXPECT_EQ(Paths(history.Entries()), (std::vector<std::string>{"/f1", "/f2", "/f3", "/new"}));
    EXPECT_FALSE(history.Push(Folder("//new"))) << "the current folder again only refreshes its path";
    EXPECT_EQ(history.Entries().back().path, "//new");

    sw::IconExplorerNavigationHistory full;
    // 101 pushes into 100 places: /h0 is dropped and the current index stays on the last entry, 99
    // and not 100.
    for (int i = 0; i < 101; ++i)
        full.Push(Folder("/h" + std::to_string(i)));
    EXPECT_EQ(full.Entries().size(), 100u);
    EXPECT_EQ(full.Entries().front().path, "/h1");
    EXPECT_EQ(full.CurrentIndex(), 99);

    MemoryStore store;
    const sw::IconExplorerSettingsAccess access = store.Access(sw::kExplorerNavigationHistoryGroup);
    history.Save(access);
    // Entries 5 to 7 unusable, CurrentIndex 7: the position of entry 4.
    for (int i = 4; i < 8; ++i) {
        // Save wrote entries 0 to 3. Entry 4 is usable, while 5 to 7 have a Key but an empty Path,
        // which is enough to drop them. The index then falls back to the last usable entry before
        // it.
        store.paths["Persistent_Options/IconExplorer/NavigationHistoryV1/" + std::to_string(i) + "/Path"] =
            i == 4 ? "/f4" : "";
        store.paths["Persistent_Options/IconExplorer/NavigationHistoryV1/" + std::to_string(i) + "/Key"] = "/f4";
    }
    store.ints["Persistent_Options/IconExplorer/NavigationHistoryV1/Count"] = 8;
    store.ints["Persistent_Options/IconExplorer/NavigationHistoryV1/CurrentIndex"] = 7;
    sw::IconExplorerNavigationHistory loaded;
    loaded.Load(access);
    EXPECT_EQ(Paths(loaded.Entries()), (std::vector<std::string>{"/f1", "/f2", "/f3", "//new", "/f4"}));
    EXPECT_EQ(loaded.CurrentIndex(), 4);
    // With a Version it does not accept, Load also discards what the object held before, and -1 is
    // the index of an empty history.
    store.ints["Persistent_Options/IconExplorer/NavigationHistoryV1/Version"] = 2;
    loaded.Load(access);
    EXPECT_TRUE(loaded.Entries().empty());
    EXPECT_EQ(loaded.CurrentIndex(), -1);
}

TEST(ExplorerDriveFolders, RememberEachDrivesLastFolder)
{
    sw::IconExplorerDriveFolderMemory memory;
    // Remember returns whether something changed: the same folder again gives false, another
    // folder on the same drive replaces the first.
    EXPECT_TRUE(memory.Remember("/media/u/CARD/icons"));
    EXPECT_FALSE(memory.Remember("/media/u/CARD/icons"));
    EXPECT_TRUE(memory.Remember("/media/u/CARD/other"));
    EXPECT_TRUE(memory.Remember("/media/u/STICK/x"));
    EXPECT_EQ(memory.Lookup("/media/u/CARD"), "/media/u/CARD/other");
    EXPECT_EQ(memory.Lookup("/media/u/OTHER"), std::nullopt);
    // A relative path leads to no drive root, so there is nothing to file it under.
    EXPECT_FALSE(memory.Remember("relative/path"));

    MemoryStore store;
    const sw::IconExplorerSettingsAccess access = store.Access(sw::kExplorerDriveFoldersGroup);
    memory.Save(access);
    sw::IconExplorerDriveFolderMemory loaded;
    loaded.Load(access);
    // The entries are compared in sequence, so the order survives saving too. It matters because
    // it decides which drive is forgotten first.
    EXPECT_EQ(loaded.Entries(), memory.Entries());

    sw::IconExplorerDriveFolderMemory replaced;
    replaced.Replace({{"/media/u/CARD/icons", "/media/u/CARD/icons"},
                      {"/media/u/CARD", "/media/u/STICK/x"},
                      {"/media/u/STICK", "/media/u/STICK/y"}});
    EXPECT_EQ(replaced.Entries(), (std::vector<std::pair<std::string, std::string>>{{"/media/u/STICK", "/media/u/STICK/y"}}))
        << "a drive text that is no drive root, or a folder on another drive, is left out";
    // One entry plus 33 drives makes 34 for 32 places, so STICK and then /mnt/d0 are dropped.
    for (int i = 0; i < 33; ++i)
        replaced.Remember("/mnt/d" + std::to_string(i) + "/x");
    EXPECT_EQ(replaced.Entries().size(), 32u);
    EXPECT_EQ(replaced.Lookup("/media/u/STICK"), std::nullopt) << "the least recently remembered went";
}

TEST(ExplorerFolderGone, OnlyWhenItsDriveIsThere)
{
    TempFolder folder;
    // The parent folder exists, so its drive is certainly there and the missing child counts as
    // gone.
    const std::string deleted = folder.Text() + "/deleted";
    const std::error_code notFound = std::make_error_code(std::errc::no_such_file_or_directory);
    EXPECT_TRUE(sw::IsExplorerFolderGone(deleted, notFound));
    EXPECT_FALSE(sw::IsExplorerFolderGone("/media/u/CARD/icons", notFound)) << "the card is absent";
    EXPECT_FALSE(sw::IsExplorerFolderGone(deleted, std::make_error_code(std::errc::permission_denied)));
    // An empty error code means that nothing failed, so there is no reason to call the folder
    // gone.
    EXPECT_FALSE(sw::IsExplorerFolderGone(deleted, {}));
    // An empty mount folder left behind by a card taken out.
    sw::IconExplorerFolderProbe present{[](const std::string&, std::error_code& error) {
        // Reports success for whatever path is asked, like a machine on which the mount folder
        // still exists.
        error.clear();
        return true;
    }};
    // The same probe gives two answers: below /mnt an existing mount folder does not prove that
    // the card is in, while /srv/icons lies on the root drive.
    EXPECT_FALSE(sw::IsExplorerFolderGone("/mnt/card/icons", notFound, present));
    EXPECT_TRUE(sw::IsExplorerFolderGone("/srv/icons", notFound, present));
}

TEST(ExplorerDriveShortcuts, ListTheRootAndMountedDevices)
{
    // Two of five mounts remain. The proc file system, the network share and the squashfs image on
    // a loop device are no drives to offer.
    const std::vector<sw::IconExplorerDriveShortcut> shortcuts = sw::BuildExplorerDriveShortcuts(
        {{"/", "ext4", "/dev/sda1"}, {"/proc", "proc", "proc"}, {"/media/u/CARD", "vfat", "/dev/sdb1"},
         {"/srv/share", "nfs4", "server:/export"}, {"/snap/core/1", "squashfs", "/dev/loop3"}},
        [](const std::string& root) { return root == "/" ? std::string("System") : std::string(); });
    ASSERT_EQ(shortcuts.size(), 2u);
    EXPECT_EQ(shortcuts[0].root, "/");
    EXPECT_EQ(shortcuts[0].label, "System");
    EXPECT_EQ(shortcuts[1].root, "/media/u/CARD");
    // Reads the mounts of the machine running the test, where at least the root should be found.
    EXPECT_FALSE(sw::IconExplorerEnumerateAvailableDriveShortcuts().empty());
}

TEST(ExplorerStartFolder, TriesThePreferredTheRecentThenTheDefaultFolders)
{
    sw::IconExplorerRecentFolders recent;
    // Added b first, then a: the list is newest first, so /recent/a is tried before /recent/b.
    recent.Add(Folder("/recent/b"));
    recent.Add(Folder("/recent/a"));
    std::vector<std::string> opened;
    sw::IconExplorerStartFolderHooks hooks;
    hooks.documentsFolder = [] { return std::string("/home/u/Documents"); };
    // The default folder neither exists nor can be created, so it is passed over without an
    // attempt to open it, and the documents folder itself comes next.
    hooks.folderExists = [](const std::string&) { return false; };
    hooks.createFolder = [](const std::string&) { return false; };
    hooks.openFolder = [&](const std::string& path) {
        // Records the attempts in order, including the failed ones, which is what the test
        // compares.
        opened.push_back(path);
        return path == "/home/u/Documents";
    };
    const sw::IconExplorerStartFolderChoice choice = sw::ChooseExplorerStartFolder(recent, hooks, std::string("rel"));
    EXPECT_EQ(opened, (std::vector<std::string>{"/recent/a", "/recent/b", "/home/u/Documents"}))
        << "a relative preferred folder is not tried; the uncreatable default is skipped";
    EXPECT_TRUE(choice.defaultFolderUnavailable);
    EXPECT_EQ(choice.chosen, "/home/u/Documents");
    EXPECT_EQ(choice.attempts, 3u);

    // Emptied so that the front entry belongs to the second run; the hooks refer to this vector.
    opened.clear();
    // Now creation succeeds, so the default folder below the documents folder is opened after the
    // preferred and recent ones have been refused.
    hooks.createFolder = [](const std::string&) { return true; };
    hooks.openFolder = [&](const std::string& path) {
        opened.push_back(path);
        return path.ends_with("Shapewright Icons");
    };
    const sw::IconExplorerStartFolderChoice made = sw::ChooseExplorerStartFolder(recent, hooks, std::string("/pref"));
    EXPECT_EQ(opened.front(), "/pref");
    EXPECT_EQ(made.chosen, "/home/u/Documents/Shapewright Icons");
    EXPECT_FALSE(made.defaultFolderUnavailable);

    // No preferred folder, no recent ones and no hooks: there is no candidate, so nothing is tried
    // and lastTried stays empty.
    const sw::IconExplorerStartFolderChoice nothing =
        sw::ChooseExplorerStartFolder(sw::IconExplorerRecentFolders(), {}, std::nullopt);
    EXPECT_EQ(nothing.lastTried, std::nullopt);
    EXPECT_EQ(nothing.attempts, 0u);
}

}  // namespace
