/*
 * Checks, on real files and links in a scratch folder, how the installer judges, makes and removes
 * folders and which leftover temporary files it clears away. The fixture gives each of its tests
 * an empty root, and its helpers take names relative to that root. JudgeLevel sorts a single path
 * into folder, missing or refused, while MakeFolderLevels makes the missing levels of a whole path
 * and lists them so that a caller can undo them. One test builds random trees and works out the
 * right outcome alongside, to compare with what MakeFolderLevels says. The name test needs no disk
 * and stands outside the fixture.
 */
#include "installer/engine/HomeFolders.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using swinstall::LevelKind;

class HomeFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests that run at the same time in separate
        // processes do not share a folder.
        m_root = fs::temp_directory_path() / ("sw-home-folders-" + std::to_string(::testing::UnitTest::GetInstance()
                                                                                    ->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test name give the same path again, so what a killed run left there
        // has to go first.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // Sets the mode outright, because create_directories lets the umask decide it.
        fs::permissions(m_root, fs::perms(0755));
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Path(const std::string& name) const { return (m_root / name).string(); }
    // Makes missing parents too, but only the last folder gets the mode. The mode is set in a
    // second step because the umask would trim it: 0777 under a umask of 022 would become 0755,
    // and the "open" folder would no longer be open.
    void Folder(const std::string& name, unsigned mode = 0755) {
        fs::create_directories(Path(name));
        fs::permissions(Path(name), fs::perms(mode));
    }
    // The target is stored as given. A relative one is read from the folder that holds the link,
    // not from the test root, and it need not exist; an absolute one has to be passed through
    // Path.
    void Link(const std::string& name, const std::string& target) { fs::create_symlink(target, Path(name)); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // when this returns. The parent folder has to exist already.
    void File(const std::string& name, const std::string& text = "x") { std::ofstream(Path(name)) << text; }

    fs::path m_root;
};

// What each kind of level is judged as, and that a refusal names the level.
TEST_F(HomeFoldersTest, LevelsAreJudgedByWhatTheyLeadTo) {
    Folder("real");
    Folder("open", 0777);
    // Writable by the group but not by others: the group bit alone is enough for a refusal through
    // a link.
    Folder("group", 0775);
    File("file");
    Link("to-real", "real");
    Link("to-real-absolute", Path("real"));
    Link("chain", "to-real");
    Link("to-open", "open");
    Link("to-group", "group");
    Link("to-file", "file");
    // The name is taken by the link although its target is absent, so this is a refusal and not a
    // missing level.
    Link("dangling", "gone");
    Link("loop-a", "loop-b");
    Link("loop-b", "loop-a");
    Link("self", "self");
    const struct {
        const char* name;
        LevelKind kind;
    } cases[] = {
        {"real", LevelKind::Folder},          {"missing", LevelKind::Missing},
        {"to-real", LevelKind::Folder},       {"to-real-absolute", LevelKind::Folder},
        {"chain", LevelKind::Folder},         {"to-open", LevelKind::Refused},
        {"to-group", LevelKind::Refused},     {"to-file", LevelKind::Refused},
        {"file", LevelKind::Refused},         {"dangling", LevelKind::Refused},
        {"loop-a", LevelKind::Refused},       {"self", LevelKind::Refused},
        {"real/missing", LevelKind::Missing}, {"to-real/missing", LevelKind::Missing},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a note from an earlier refusal cannot satisfy a later check.
        swinstall::InstallerNote why;
        EXPECT_EQ(swinstall::JudgeLevel(Path(c.name), why), c.kind) << c.name;
        if (c.kind == LevelKind::Refused) {
            EXPECT_NE(swinstall::EnglishNote(why).find(Path(c.name)), std::string::npos) << swinstall::EnglishNote(why);
        }
    }
}

// Folders made through links land in the linked folder; a refused level
// stops before anything is made.
TEST_F(HomeFoldersTest, MakesLevelsThroughLinksAndStopsAtRefusals) {
    Folder("dots/share");
    Folder("home/.local");
    // Read from home/.local, the two steps up reach the test root, so this leads to dots/share.
    Link("home/.local/share", "../../dots/share");
    std::vector<std::string> made;
    swinstall::InstallerNote error;
    ASSERT_TRUE(swinstall::MakeFolderLevels(Path("home/.local/share/Shapewright/Styles"), made, error))
        << swinstall::EnglishNote(error);
    // The list keeps the path as asked for, through the link, with the outer folder first. Levels
    // that were already there, such as home/.local, are not in it.
    EXPECT_EQ(made, (std::vector<std::string>{Path("home/.local/share/Shapewright"),
                                               Path("home/.local/share/Shapewright/Styles")}));
    EXPECT_TRUE(fs::is_directory(Path("dots/share/Shapewright/Styles")));
    // Goes backwards so that Styles is gone before the Shapewright folder that holds it.
    for (auto it = made.rbegin(); it != made.rend(); ++it) swinstall::RemoveFolderOfOurs(*it);
    EXPECT_TRUE(fs::is_empty(Path("dots/share")));
    EXPECT_TRUE(fs::is_symlink(Path("home/.local/share")));

    // The two links lead to each other, so .config never reaches a folder.
    Link("home/.config", "loop");
    Link("home/loop", ".config");
    // Still holds the names from the first half, which would spoil the check that nothing was
    // made.
    made.clear();
    EXPECT_FALSE(swinstall::MakeFolderLevels(Path("home/.config/Shapewright/x"), made, error));
    EXPECT_TRUE(made.empty());
    EXPECT_NE(swinstall::EnglishNote(error).find(Path("home/.config")), std::string::npos);
}

// Generated homes: a random set of levels put behind links, good or bad;
// a path is made exactly when every link on it leads to a folder that only
// its owner can change.
TEST_F(HomeFoldersTest, GeneratedLinkedLevels) {
    // Every run tries other trees; to repeat a failure, put the seed from the trace here.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 40; ++round) {
        const std::string base = "round" + std::to_string(round);
        Folder(base + "/dots");
        std::string path = base;
        bool good = true;
        for (int depth = 0; depth < 4; ++depth) {
            const std::string level = path + "/l" + std::to_string(depth);
            // Two values in five give a plain folder, and one each gives a link to a folder, a
            // dangling link and an early end.
            const int kind = static_cast<int>(random() % 5);
            if (kind == 0 || kind == 1) {
                Folder(level);
            } else if (kind == 2) {
                const std::string target = base + "/dots/t" + std::to_string(depth);
                Folder(target, random() % 3 == 0 ? 0777 : 0700);
                // The mask 022 picks the write bits of group and others: 0777 leaves 022 and
                // spoils the path, 0700 leaves nothing. Once false, the flag stays false for
                // deeper levels.
                good = good && (fs::status(Path(target)).permissions() & fs::perms(022)) == fs::perms::none;
                Link(level, Path(target));
            } else if (kind == 3) {
                Link(level, "nowhere");
                good = false;
            } else {
                break;  // the rest is missing and made
            }
            path = level;
            // Nothing can be set up below a dangling link, but the link itself stays in the path
            // so that the call has to meet it.
            if (kind == 3) break;
        }
        std::vector<std::string> made;
        swinstall::InstallerNote error;
        // These two levels never exist beforehand, so even a round with four existing levels has
        // something to make.
        const bool madeIt = swinstall::MakeFolderLevels(Path(path + "/new/deeper"), made, error);
        EXPECT_EQ(madeIt, good) << path << ": " << swinstall::EnglishNote(error);
        if (madeIt) {
            EXPECT_TRUE(fs::is_directory(Path(path + "/new/deeper")));
        } else {
            EXPECT_TRUE(made.empty()) << path;
        }
    }
}

// The ending counts only directly after the given file name and with nothing behind it. Sixteen
// lower-case hex digits pass, while fifteen or upper-case ones do not; a plain number passes with
// five digits and fails with eleven.
TEST(HomeFolders, TemporaryNames) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"installation.json.tmp-0123456789abcdef", true},
        {"installation.json.tmp-12345", true},
        {"installation.json.install-new", true},
        {"installation.json", false},
        {"installation.json.tmp-0123456789ABCDEF", false},
        {"installation.json.tmp-0123456789abcde", false},
        {"installation.json.tmp-", false},
        {"installation.json.tmp-12345678901", false},
        {"other.json.tmp-0123456789abcdef", false},
        {"mimeapps.list.tmp-0123456789abcdef", false},
        {"installation.json.tmp-0123456789abcdef.bak", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swinstall::IsTemporaryName(c.name, "installation.json"), c.temporary) << c.name;
    }
}

// Only the installer's own temporary files beside the named files go.
TEST_F(HomeFoldersTest, StaleTemporariesGo) {
    Folder("config");
    File("config/mimeapps.list", "mine");
    File("config/mimeapps.list.tmp-00112233445566aa", "old list");
    File("config/mimeapps.list.XYZ123", "another program's");
    File("config/notes.tmp-00112233445566aa", "not ours");
    // The name fits the pattern, but it is a folder, and only files are removed.
    Folder("config/mimeapps.list.tmp-ffeeddccbbaa9988");
    // The second path lies in a folder that does not exist, which must not disturb the clearing of
    // the first.
    swinstall::RemoveStaleTemporaries({Path("config/mimeapps.list"), Path("missing/installation.json")});
    EXPECT_FALSE(fs::exists(Path("config/mimeapps.list.tmp-00112233445566aa")));
    for (const char* stays : {"mimeapps.list", "mimeapps.list.XYZ123", "notes.tmp-00112233445566aa",
                              "mimeapps.list.tmp-ffeeddccbbaa9988"}) {
        EXPECT_TRUE(fs::exists(Path(std::string("config/") + stays))) << stays;
    }
}

}  // namespace
