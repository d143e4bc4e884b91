// The favourites store on disk: its exact file, what makes a stored list
// unreadable (and then never overwritten), the limit, another process
// holding the lock, a change another editor made meanwhile, folders added
// again through a link, and locations that are refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "explorer/model/ExplorerFavorites.h"
#include "platform/FileLock.h"

// POSIX leaves the declaration of environ to the program. posix_spawnp gets it below so that the
// child runs with the same environment as the test.
extern char** environ;

namespace explorer_favorites_test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the exact comparisons below rely on. A
// file that can't be opened reads as an empty string, so a test that cares about absence asks
// fs::exists instead.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The old content is replaced as a whole, and empty bytes still leave a 0-byte file. The stream
// closes when the function returns, so a store opened afterwards sees everything. The parent
// folder must already exist, since ofstream doesn't create it.
void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Gives a test its own tree with two icon folders to add. The settings folder is deliberately only
// named here: a test that writes into it directly has to create it first, while the others leave
// that to the store.
class FavoritesStoreTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path settings;
    void SetUp() override
    {
        // The test name keeps the trees apart when tests run in parallel processes;
        // RefusedLocations, for example, works in sw-favorites-RefusedLocations.
        root = fs::temp_directory_path() /
               (std::string("sw-favorites-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and its leftover settings would break the
        // checks that start from an empty store.
        fs::remove_all(root);
        settings = root / "settings";
        fs::create_directories(root / "icons" / "a");
        fs::create_directories(root / "icons" / "b");
    }
    void TearDown() override
    {
        // The overload with an error code doesn't throw, so a failed clean-up can't turn a
        // finished test into a failure.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Builds a fresh store on each call, so no state in the object links two steps of a test: what
    // one call learns of another has to come from disk.
    sw::IconExplorerFavoritesStore Store() const { return sw::IconExplorerFavoritesStore(settings); }
};

// The fixed start of the file. The JSON array follows directly after the equals sign, and one line
// feed ends the file.
const std::string kHeader = "[Favorites]\nVersion=1\nEntries=";
// Ids and revisions are 32 hexadecimal digits in lower case; the uppercase case below shows that
// the same digits in capitals are refused.
const std::string kId = "0123456789abcdef0123456789abcdef";
const std::string kRevision = "fedcba9876543210fedcba9876543210";

TEST_F(FavoritesStoreTest, MissingFileLoadsEmptyAndAddWritesTheExactFile)
{
    std::vector<sw::IconExplorerFavorite> favorites;
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    ASSERT_TRUE(Store().Load(favorites, diagnostic)) << diagnostic.message;
    EXPECT_TRUE(favorites.empty());

    sw::IconExplorerFavorite added;
    // Appending an empty component gives a path with a trailing slash, and the stored path is
    // expected without it. The empty name asks for the folder's own name, here "a".
    ASSERT_TRUE(Store().Add(root / "icons" / "a" / "", "", added, diagnostic)) << diagnostic.message;
    EXPECT_EQ(added.name, "a");
    EXPECT_EQ(added.path, root / "icons" / "a");
    EXPECT_EQ(added.id.size(), 32u);
    EXPECT_NE(added.id, added.revision);
    // The id and revision aren't known in advance, so the expected text takes them from the
    // returned record. The rest is fixed: member order id, name, path, revision, no spaces, and a
    // closing line feed.
    const std::string expected = kHeader + "[{\"id\":\"" + added.id + "\",\"name\":\"a\",\"path\":\"" +
                                 (root / "icons" / "a").string() + "\",\"revision\":\"" + added.revision + "\"}]\n";
    EXPECT_EQ(ReadAll(settings / "IconExplorerFavoritesV1.ini"), expected);
    struct stat info {};
    ASSERT_EQ(::stat((settings / "IconExplorerFavoritesV1.ini").c_str(), &info), 0);
    // The mask drops the file type bits. Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The lock file stays behind after the change is done.
    EXPECT_TRUE(fs::exists(settings / ".favorites.lock"));

    ASSERT_TRUE(Store().Load(favorites, diagnostic));
    ASSERT_EQ(favorites.size(), 1u);
    EXPECT_EQ(favorites[0].id, added.id);

    // The same folder again, through a link, keeps the favourite and its name.
    fs::create_directory_symlink(root / "icons" / "a", root / "link");
    sw::IconExplorerFavorite again;
    // The link resolves to a folder that is already stored, so Add succeeds and hands back the
    // existing entry. The new name is dropped and the list stays at one.
    ASSERT_TRUE(Store().Add(root / "link", "Other name", again, diagnostic)) << diagnostic.message;
    EXPECT_EQ(again.id, added.id);
    EXPECT_EQ(again.name, "a");
    ASSERT_TRUE(Store().Load(favorites, diagnostic));
    EXPECT_EQ(favorites.size(), 1u);

    // A name that only differs by surrounding spaces changes nothing.
    const std::string before = ReadAll(settings / "IconExplorerFavoritesV1.ini");
    sw::IconExplorerFavorite renamed;
    ASSERT_TRUE(Store().Rename(added, "  a ", renamed, diagnostic)) << diagnostic.message;
    EXPECT_EQ(renamed.revision, added.revision);
    EXPECT_EQ(ReadAll(settings / "IconExplorerFavoritesV1.ini"), before);

    sw::IconExplorerFavorite blank;
    // Spaces alone trim to nothing and are refused, unlike the empty name above, which falls back
    // to the folder name.
    EXPECT_FALSE(Store().Add(root / "icons" / "b", "   ", blank, diagnostic));
    EXPECT_EQ(diagnostic.code, "favorites.name");
}

TEST_F(FavoritesStoreTest, UnreadableStoredTextsAreRefusedAndNeverOverwritten)
{
    // One valid entry, so that in the layout cases only the text around it can be the reason for
    // the refusal.
    const std::string good = "{\"id\":\"" + kId + "\",\"name\":\"Icons\",\"path\":\"/icons\",\"revision\":\"" +
                             kRevision + "\"}";
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // All cases share the code favorites.format; the message tells which kind of check failed.
    const std::string general =
        "Favorites settings are invalid or unreadable. Existing settings have not been overwritten.";
    const std::string layout = "Favorites INI settings have an invalid or unsupported format.";
    const std::string values = "Favorites settings contain invalid or duplicate values.";
    // Near misses, most of them one change away from a valid file. The repeated member case still
    // has four members, id, name, name and path, so counting them wouldn't find it. The 0-byte
    // file is an error although a missing file loads as an empty list.
    const std::vector<Case> cases = {
        {"a 0-byte file", "", general},
        {"no final line feed", kHeader + "[" + good + "]", layout},
        {"a second line", kHeader + "[" + good + "]\nmore\n", layout},
        {"another header", "[Favourites]\nVersion=1\nEntries=[]\n", layout},
        {"a fifth member",
         kHeader + "[{\"id\":\"" + kId + "\",\"name\":\"Icons\",\"path\":\"/icons\",\"revision\":\"" + kRevision +
             "\",\"x\":\"y\"}]\n",
         "Favorites settings contain an invalid entry."},
        {"a repeated member",
         kHeader + "[{\"id\":\"" + kId + "\",\"name\":\"Icons\",\"name\":\"Icons\",\"path\":\"/icons\"}]\n", general},
        {"an uppercase id",
         kHeader + "[{\"id\":\"0123456789ABCDEF0123456789abcdef\",\"name\":\"Icons\",\"path\":\"/icons\",\"revision\":\"" +
             kRevision + "\"}]\n",
         values},
        {"a numeric revision",
         kHeader + "[{\"id\":\"" + kId + "\",\"name\":\"Icons\",\"path\":\"/icons\",\"revision\":7}]\n",
         "Favorites settings contain an invalid entry."},
        {"a name with a leading space",
         kHeader + "[{\"id\":\"" + kId + "\",\"name\":\" Icons\",\"path\":\"/icons\",\"revision\":\"" + kRevision +
             "\"}]\n",
         values},
        {"a relative path",
         kHeader + "[{\"id\":\"" + kId + "\",\"name\":\"Icons\",\"path\":\"icons\",\"revision\":\"" + kRevision +
             "\"}]\n",
         "A stored favorite has an invalid folder path."},
        {"not JSON", kHeader + "[{]\n", general},
        {"too deep", kHeader + "[[[[[[[[1]]]]]]]]\n", general},
    };
    fs::create_directories(settings);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        WriteAll(settings / "IconExplorerFavoritesV1.ini", test.bytes);
        std::vector<sw::IconExplorerFavorite> favorites;
        sw::IconExplorerFavoritesDiagnostic diagnostic;
        EXPECT_FALSE(Store().Load(favorites, diagnostic));
        // A failed Load must not hand out a partial list.
        EXPECT_TRUE(favorites.empty());
        EXPECT_EQ(diagnostic.code, "favorites.format");
        EXPECT_EQ(diagnostic.message, test.message);
        sw::IconExplorerFavorite added;
        // Folder and name are fine here, so the refusal can only come from the stored text: Add
        // has to read the file before it may write it.
        EXPECT_FALSE(Store().Add(root / "icons" / "a", "A", added, diagnostic));
        EXPECT_EQ(diagnostic.code, "favorites.format");
        EXPECT_EQ(ReadAll(settings / "IconExplorerFavoritesV1.ini"), test.bytes);
    }
}

TEST_F(FavoritesStoreTest, The129thFavoriteIsRefused)
{
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    // Indexes 0 to 127 fill the 128 places, and index 128 is the 129th attempt. The folders must
    // differ, because adding a stored folder again returns the old entry and uses no place.
    for (int i = 0; i < 129; ++i) {
        const fs::path folder = root / "many" / std::to_string(i);
        fs::create_directories(folder);
        sw::IconExplorerFavorite added;
        const bool ok = Store().Add(folder, "", added, diagnostic);
        if (i < 128) {
            ASSERT_TRUE(ok) << i << " " << diagnostic.message;
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(diagnostic.code, "favorites.limit");
            EXPECT_EQ(diagnostic.message,
                      "Up to 128 favorite folders can be saved. Remove an existing favorite first.");
        }
    }
    std::vector<sw::IconExplorerFavorite> favorites;
    ASSERT_TRUE(Store().Load(favorites, diagnostic)) << diagnostic.message;
    // The refused folder neither got in nor pushed another one out.
    EXPECT_EQ(favorites.size(), 128u);
}

TEST_F(FavoritesStoreTest, AnotherProcessHoldingTheLockMakesAChangeBusy)
{
    fs::create_directories(settings);
    const std::string lockPath = (settings / ".favorites.lock").string();
    WriteAll(lockPath, "");
    // The shell's own lock tool, in a process of its own.
    const char* argv[] = {"flock", lockPath.c_str(), "sleep", "30", nullptr};
    // Its own process group: the sleeping child shares the lock, and ends
    // with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own pid its group id. That is why the negative pid passed to kill
    // below reaches both flock and the sleep it started, and not the test itself.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, hence the comparison with 0. The cast only
    // fits the old signature; the strings aren't changed.
    const int spawned = posix_spawnp(&pid, "flock", nullptr, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    // A successful spawn doesn't mean the lock is taken yet. This polls every 10 ms, 500 times at
    // most, so about 5 seconds, well inside the 30 seconds the lock is held.
    for (int i = 0; i < 500 && !swplatform::IsFileLockHeld(lockPath); ++i)
        ::usleep(10000);
    ASSERT_TRUE(swplatform::IsFileLockHeld(lockPath));
    sw::IconExplorerFavorite added;
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    // Add has to give up while the sleep is still running; if it waited longer than that, it would
    // get the lock and succeed.
    EXPECT_FALSE(Store().Add(root / "icons" / "a", "A", added, diagnostic));
    EXPECT_EQ(diagnostic.code, "favorites.busy");
    EXPECT_EQ(diagnostic.message,
              "Another Shapewright instance is updating Favorites. Your change was not saved; retry shortly.");
    EXPECT_FALSE(fs::exists(settings / "IconExplorerFavoritesV1.ini"));
    ::kill(-pid, SIGKILL);
    // Waiting reaps the killed child. The Add after it repeats the refused change, showing that
    // busy is a passing state and that nothing was left half done.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(Store().Add(root / "icons" / "a", "A", added, diagnostic)) << diagnostic.message;
}

TEST_F(FavoritesStoreTest, AChangeMadeByAnotherEditorIsAConflictUntilReloaded)
{
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    sw::IconExplorerFavorite a;
    sw::IconExplorerFavorite b;
    ASSERT_TRUE(Store().Add(root / "icons" / "a", "A", a, diagnostic));
    ASSERT_TRUE(Store().Add(root / "icons" / "b", "B", b, diagnostic));
    // The other editor renames A.
    sw::IconExplorerFavorite theirs;
    // A rename keeps the id and gives a new revision, so the record in a is now out of date while
    // its id still matches.
    ASSERT_TRUE(Store().Rename(a, "Theirs", theirs, diagnostic)) << diagnostic.message;
    EXPECT_NE(theirs.revision, a.revision);
    EXPECT_EQ(theirs.id, a.id);
    const std::string conflict = "This favorite was changed or removed by another instance. Refresh the list and retry.";
    sw::IconExplorerFavorite mine;
    // The stale record names an existing favourite but carries the old revision, which is enough
    // to refuse it. Remove below applies the same check.
    EXPECT_FALSE(Store().Rename(a, "Mine", mine, diagnostic));
    EXPECT_EQ(diagnostic.code, "favorites.conflict");
    EXPECT_EQ(diagnostic.message, conflict);
    EXPECT_FALSE(Store().Remove(a, diagnostic));
    EXPECT_EQ(diagnostic.code, "favorites.conflict");
    // After a reload the same change goes through, and order is kept.
    std::vector<sw::IconExplorerFavorite> favorites;
    ASSERT_TRUE(Store().Load(favorites, diagnostic));
    ASSERT_EQ(favorites.size(), 2u);
    // The reloaded record carries the current revision, and index 0 is still the favourite added
    // first.
    ASSERT_TRUE(Store().Rename(favorites[0], "Mine", mine, diagnostic)) << diagnostic.message;
    // The record b dates from its Add, before the renames. It is still accepted because revisions
    // belong to single favourites, not to the whole file.
    ASSERT_TRUE(Store().Remove(b, diagnostic)) << diagnostic.message;
    ASSERT_TRUE(Store().Load(favorites, diagnostic));
    ASSERT_EQ(favorites.size(), 1u);
    EXPECT_EQ(favorites[0].name, "Mine");
    // A file written while the store held none is another editor's.
    ASSERT_TRUE(Store().Remove(favorites[0], diagnostic)) << diagnostic.message;
    ASSERT_TRUE(Store().Load(favorites, diagnostic));
    EXPECT_TRUE(favorites.empty());
}

// Two editors, each a process of its own, add and remove their own
// favourites at once while a third reads: the file always reads back, every
// change either shows or failed with the busy or the conflict code, and no
// change of one editor undoes the other's.
TEST_F(FavoritesStoreTest, TwoEditorsChangingAtOnceLoseNothingSilently)
{
    constexpr int kRounds = 200;
    fs::create_directories(root / "icons" / "c");
    // Runs in a forked child, where a failed gtest check wouldn't reach the parent, so the result
    // travels as an exit code: 0 for success, 1 to 5 for the step that failed.
    const auto editor = [&](const fs::path& folder) -> int {
        sw::IconExplorerFavoritesStore store(settings);
        int failures = 0;
        for (int round = 0; round < kRounds; ++round) {
            sw::IconExplorerFavorite added;
            sw::IconExplorerFavoritesDiagnostic diagnostic;
            std::vector<sw::IconExplorerFavorite> listed;
            // Counts entries with both the id and the revision of the given favourite. A failed
            // Load gives -1, which matches neither the 1 expected after an add nor the 0 expected
            // after a remove, so both checks catch it.
            const auto shown = [&](const sw::IconExplorerFavorite& favorite) {
                if (!store.Load(listed, diagnostic))
                    return -1;
                return static_cast<int>(std::count_if(listed.begin(), listed.end(), [&](const auto& entry) {
                    return entry.id == favorite.id && entry.revision == favorite.revision;
                }));
            };
            if (!store.Add(folder, "", added, diagnostic)) {
                // Busy and conflict are the normal results of contention and are counted. Any
                // other code ends the editor at once.
                if (diagnostic.code != "favorites.busy" && diagnostic.code != "favorites.conflict")
                    return 1;
                ++failures;
                // Nothing was added in this round, so there is nothing to look for or remove.
                continue;
            }
            // Only this editor removes its own folder: what it added stays.
            if (shown(added) != 1)
                return 2;
            bool removed = false;
            // Retries until the favourite is gone, since the final count relies on both editors
            // leaving nothing behind.
            while (!removed) {
                if (store.Remove(added, diagnostic)) {
                    removed = true;
                } else if (diagnostic.code == "favorites.busy" || diagnostic.code == "favorites.conflict") {
                    ++failures;
                } else {
                    return 3;
                }
            }
            if (shown(added) != 0)
                return 4;
        }
        // The lock waits for the other editor, so most rounds go through.
        return failures < kRounds ? 0 : 5;
    };
    std::vector<pid_t> editors;
    for (const char* name : {"a", "b"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves with _exit, so it never runs the rest of the test or TearDown, which
        // would delete the tree under the other processes.
        if (pid == 0)
            ::_exit(editor(root / "icons" / name));
        editors.push_back(pid);
    }
    // A third editor keeps a favourite of its own and reads throughout.
    sw::IconExplorerFavorite kept;
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    bool keptAdded = false;
    // The two editors are already competing for the lock, so single attempts may be refused.
    for (int attempt = 0; attempt < 100 && !keptAdded; ++attempt)
        keptAdded = Store().Add(root / "icons" / "c", "Kept", kept, diagnostic);
    // Doesn't stop the test on failure: the children still have to be reaped below before TearDown
    // removes their files.
    EXPECT_TRUE(keptAdded) << diagnostic.message;
    int reads = 0;
    int running = static_cast<int>(editors.size());
    std::vector<int> codes;
    while (running > 0) {
        std::vector<sw::IconExplorerFavorite> listed;
        EXPECT_TRUE(Store().Load(listed, diagnostic)) << diagnostic.code << ": " << diagnostic.message;
        ++reads;
        // If an editor wrote back a list it had read before this favourite was added, the count
        // would drop to 0 here.
        if (keptAdded) {
            EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [&](const auto& entry) { return entry.id == kept.id; }),
                      1);
        }
        // Taken by reference so that a reaped child's slot can be set to 0 and skipped; waitpid
        // with 0 would mean any child in the process group. WNOHANG returns at once while the
        // child runs, so the reading goes on.
        for (pid_t& pid : editors) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                // A child ended by a signal has no exit code and is recorded as -1. Codes come in
                // order of finishing, which doesn't matter as both must be 0.
                codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
                pid = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0})) << "1: an add failed otherwise, 2: an added favourite was not listed, 3: a remove failed otherwise, "
                                                    "4: a removed favourite was still listed, 5: every add failed";
    EXPECT_GT(reads, 1);
    std::vector<sw::IconExplorerFavorite> left;
    ASSERT_TRUE(Store().Load(left, diagnostic));
    // Both editors removed what they added, so only the kept favourite may remain.
    ASSERT_EQ(left.size(), keptAdded ? 1u : 0u);
}

TEST_F(FavoritesStoreTest, RefusedLocations)
{
    fs::create_directories(root / "real");
    fs::create_directory_symlink(root / "real", root / "linked");
    struct Case {
        fs::path directory;
        const char* code;
    };
    // The third path is absolute and would normalise to a plain one, yet the ".." alone gets it
    // refused. In the last one the link is the parent, not the final component, so the check has
    // to look further up the path.
    const std::vector<Case> cases = {
        {fs::path(), "favorites.path"},
        {fs::path("relative/favorites"), "favorites.path"},
        {root / "x" / ".." / "y", "favorites.path"},
        {root / "linked" / "favorites", "favorites.redirected"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.directory.string());
        sw::IconExplorerFavoritesStore store(test.directory);
        std::vector<sw::IconExplorerFavorite> favorites;
        sw::IconExplorerFavoritesDiagnostic diagnostic;
        // Building the store reports nothing; the location is refused when it is used, by reading
        // and changing alike.
        EXPECT_FALSE(store.Load(favorites, diagnostic));
        EXPECT_EQ(diagnostic.code, test.code);
        sw::IconExplorerFavorite added;
        EXPECT_FALSE(store.Add(root / "icons" / "a", "A", added, diagnostic));
        EXPECT_EQ(diagnostic.code, test.code);
    }
    // The refused Add must not have created the folder through the link.
    EXPECT_FALSE(fs::exists(root / "real" / "favorites"));
}

}  // namespace explorer_favorites_test
