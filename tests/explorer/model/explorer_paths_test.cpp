/*
 * Checks the Explorer's path functions, from pure text handling to proofs about files on disk. The
 * key, folding and containment tests compare fixed strings and need no files, while the
 * resolution, probe and source tests build small real folders with links, a FIFO and missing
 * names. A source is first requested, then pinned to the real folder, and only then used to open
 * files or make entries. Refusals are checked along with their status, error or message, because
 * callers can tell the cases apart only by these.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "support/ExplorerFixtures.h"

namespace {

namespace fs = std::filesystem;
using explorer_test::TempFolder;

// A key is the normalized text of a path. Repeated slashes shrink to one and a ".." at the root
// stays at the root, but letter case and a trailing slash are kept and make keys differ.
TEST(ExplorerPathKeys, AreTheLexicalFormCaseKept)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // In the first row "." falls away and "a/.." cancels out, so "/srv/Icons/./a/../" becomes
    // "/srv/Icons/" with its trailing slash.
    const Case cases[] = {
        {"/srv/Icons/./a/../", "/srv/Icons/", true},
        {"/srv/Icons/", "/srv/icons/", false},
        {"/srv/Icons", "/srv/Icons/", false},
        {"//srv///Icons", "/srv/Icons", true},
        {"/../srv/Icons", "/srv/Icons", true},
        {"/srv/a.svg", "/srv/A.svg", false},
    };
    for (const Case& c : cases) {
        const std::string a = sw::MakeExplorerPathKey(c.a);
        const std::string b = sw::MakeExplorerPathKey(c.b);
        EXPECT_FALSE(a.empty()) << c.a;
        EXPECT_EQ(a == b, c.same) << c.a << " / " << c.b;
    }
    EXPECT_EQ(sw::MakeExplorerPathKey("/srv/Icons/./a/../"), "/srv/Icons/");
    std::error_code error;
    // The length 4 keeps the zero byte in the string; without it the string would end after "/a"
    // and be a valid path.
    EXPECT_EQ(sw::MakeExplorerPathKey(std::string("/a\0b", 4), &error), "");
    EXPECT_EQ(error, std::errc::invalid_argument);
    // The error object still holds invalid_argument from the call before, so the check below
    // passes only if this call clears it.
    EXPECT_EQ(sw::MakeExplorerPathKey("", &error), "");
    EXPECT_FALSE(error) << "an empty path has no key and no error";
}

TEST(ExplorerPathKeys, NamesFoldForOrderAndFilterOnly)
{
    EXPECT_EQ(sw::FoldExplorerName("A.SVG"), "a.svg");
    // Folding reaches beyond ASCII and works on UTF-8 characters, not on single bytes: C3 84
    // becomes C3 A4, and CE A9 becomes CF 89, where both bytes change.
    EXPECT_EQ(sw::FoldExplorerName("\xC3\x84rger \xCE\xA9 \xD0\x96 \xC5\x81"), "\xC3\xA4rger \xCF\x89 \xD0\xB6 \xC5\x82");
    // FF never occurs in UTF-8 and C3 at the end lacks its second byte, so neither can be folded
    // and both are passed through.
    EXPECT_EQ(sw::FoldExplorerName("\xFF\xC3"), "\xFF\xC3") << "malformed bytes stay";
}

TEST(ExplorerPathContainment, ParentsChildrenAndInside)
{
    EXPECT_EQ(sw::ExplorerParentPath("/"), std::nullopt);
    EXPECT_EQ(sw::ExplorerParentPath("/a"), "/");
    // A trailing slash counts as an empty last name, so the parent of "/a/" is "/a" and not "/".
    EXPECT_EQ(sw::ExplorerParentPath("/a/"), "/a");
    // Normalized first: "/a/b/../c" is "/a/c", whose parent is "/a".
    EXPECT_EQ(sw::ExplorerParentPath("/a/b/../c"), "/a");
    EXPECT_EQ(sw::ExplorerParentPath("a"), std::nullopt);
    EXPECT_EQ(sw::ExplorerParentPath(""), std::nullopt);

    struct Case {
        const char* folder;
        const char* candidate;
        bool directChild;
        bool inside;
    };
    // "/ab/x" starts with the text "/a" but is not inside it, so a plain prefix test would be
    // wrong. With "/a/" as the folder, the file is inside but no direct child, because the parent
    // of "/a/b.svg" is "/a" without the slash. A folder is not inside itself.
    const Case cases[] = {
        {"/a", "/a/b.svg", true, true},     {"/a", "/a/b/c.svg", false, true}, {"/a/", "/a/b.svg", false, true},
        {"/a", "/A/b.svg", false, false},   {"/a", "/ab/x", false, false},     {"/a", "/a", false, false},
        {"/", "/x.svg", true, true},        {"/a", "/a/./b.svg", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sw::IsDirectChildPath(c.folder, c.candidate), c.directChild) << c.folder << " " << c.candidate;
        EXPECT_EQ(sw::IsExplorerPathInside(c.folder, c.candidate), c.inside) << c.folder << " " << c.candidate;
    }
}

TEST(ExplorerPathResolution, LexicalFullAndLocation)
{
    EXPECT_EQ(sw::ResolveExplorerPathLexically("").status, sw::IconExplorerPathStatus::Invalid);
    // A relative path is taken from the current folder. "x/.." cancels out and leaves the trailing
    // slash, hence "Icons/".
    const sw::IconExplorerPathResolution relative = sw::ResolveExplorerPathLexically("Icons/./x/..");
    ASSERT_EQ(relative.status, sw::IconExplorerPathStatus::Resolved);
    EXPECT_EQ(relative.resolvedPath, (fs::current_path() / "Icons/").string());

    // An unsupported location is a verdict and not a failure: the status says so, while the error
    // stays clear and no path is given.
    const sw::IconExplorerPathResolution proc = sw::ResolveExplorerPathLexically("/proc/self");
    EXPECT_EQ(proc.status, sw::IconExplorerPathStatus::Unsupported);
    EXPECT_FALSE(proc.error);
    EXPECT_TRUE(proc.resolvedPath.empty());
    // The location is classified even though the folder does not exist.
    EXPECT_EQ(sw::ClassifyExplorerLocation("/tmp/no/such/folder").locationClass, sw::IconExplorerLocationClass::Local);
    EXPECT_EQ(sw::ClassifyExplorerLocation("/sys/kernel").locationClass, sw::IconExplorerLocationClass::Unsupported);

    // The existing part through its link, the missing rest as written.
    TempFolder folder;
    fs::create_directory(folder.Path() / "real");
    fs::create_directory_symlink(folder.Path() / "real", folder.Path() / "alias");
    // "alias" exists and is replaced by "real". "missing/Deeper" does not exist, so it is appended
    // unchanged, letter case included. The expected text relies on the temporary folder's own path
    // containing no link.
    const sw::IconExplorerPathResolution full = sw::ResolveExplorerPath(folder.Text() + "/alias/missing/Deeper");
    ASSERT_EQ(full.status, sw::IconExplorerPathStatus::Resolved);
    EXPECT_EQ(full.resolvedPath, folder.Text() + "/real/missing/Deeper");
}

TEST(ExplorerPathDrives, MountPointsAndRemovableMedia)
{
    // The depth of the root depends on where media are mounted: three names under /media, four
    // under /run/media and two under /mnt. A relative path has no root and gives an empty string.
    EXPECT_EQ(sw::ExplorerShareOrVolumeRoot("/media/u/CARD/icons/a"), "/media/u/CARD");
    EXPECT_EQ(sw::ExplorerShareOrVolumeRoot("/run/media/u/CARD/x"), "/run/media/u/CARD");
    EXPECT_EQ(sw::ExplorerShareOrVolumeRoot("/mnt/card/x"), "/mnt/card");
    EXPECT_EQ(sw::ExplorerShareOrVolumeRoot("/proc/self/fd"), "/proc");
    EXPECT_EQ(sw::ExplorerShareOrVolumeRoot("relative"), "");
    const std::optional<sw::IconExplorerDriveShortcut> root = sw::MakeExplorerDriveShortcut("/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->root, "/");
    EXPECT_EQ(sw::MakeExplorerDriveShortcut("x/y"), std::nullopt);
}

// The proof that a named file is a regular direct child of the folder.
class ExplorerProbeTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so every test gets its own folder and may delete from
    // it. The names all end in .svg where the kind of the file, not its name, must decide: d.svg
    // is a folder, x.svg a link and z.svg a FIFO.
    void SetUp() override
    {
        m_folder.Write("a.svg");
        fs::create_directory(m_folder.Path() / "sub");
        m_folder.Write("sub/a.svg");
        fs::create_directory(m_folder.Path() / "d.svg");
        fs::create_symlink(m_folder.Path() / "a.svg", m_folder.Path() / "x.svg");
        // Opening a FIFO for reading normally blocks until a writer comes, so a probe that opened
        // it that way would hang the test.
        ASSERT_EQ(mkfifo((m_folder.Path() / "z.svg").c_str(), 0600), 0);
    }
    TempFolder m_folder;
};

TEST_F(ExplorerProbeTest, ProbesWithoutFollowingOrBlocking)
{
    using Status = sw::IconExplorerFileProbeStatus;
    struct Case {
        const char* name;
        Status status;
    };
    // x.svg leads to a regular file and is still reported as a link. sub/a.svg exists but lies one
    // level too deep, which gives NotInFolder and not Failed.
    const Case cases[] = {
        {"a.svg", Status::RegularFile}, {"x.svg", Status::ReparsePoint}, {"z.svg", Status::Failed},
        {"d.svg", Status::Directory},   {"sub/a.svg", Status::NotInFolder}, {"gone.svg", Status::Failed},
    };
    for (const Case& c : cases) {
        const sw::IconExplorerFileProbe probe = sw::ProbeExplorerFile(m_folder.Text(), m_folder.Text() + "/" + c.name);
        EXPECT_EQ(probe.status, c.status) << c.name;
        // The FIFO and the missing file share the status Failed; only the error tells them apart.
        if (std::string(c.name) == "z.svg") {
            EXPECT_FALSE(probe.error) << "a FIFO is refused by its type, never opened";
        }
        if (std::string(c.name) == "gone.svg") {
            EXPECT_EQ(probe.error, std::errc::no_such_file_or_directory);
        }
    }
    const sw::IconExplorerFileProbe regular = sw::ProbeExplorerFile(m_folder.Text(), m_folder.Text() + "/a.svg");
    ASSERT_TRUE(regular.identity.fileId);
    struct stat st {};
    ASSERT_EQ(::stat((m_folder.Path() / "a.svg").c_str(), &st), 0);
    EXPECT_EQ(regular.identity.fileId->fileIndex, st.st_ino);
    EXPECT_EQ(regular.identity.size, static_cast<std::uint64_t>(st.st_size));
    // The write time is counted in steps of 100 ns since the Unix epoch. A time of 2 s and 500 ns
    // would give 2 * 10,000,000 + 5 = 20,000,005.
    EXPECT_EQ(regular.identity.lastWriteTime, st.st_mtim.tv_sec * 10'000'000LL + st.st_mtim.tv_nsec / 100);
}

TEST_F(ExplorerProbeTest, ContainedOpensAndEntriesRefuseWithTheirReasons)
{
    const sw::IconExplorerSource source = explorer_test::PinnedSource(m_folder.Text());
    ASSERT_TRUE(source.IsResolved());
    // The code and message are compared for refused rows only; the accepted row is checked by its
    // entry's path instead.
    struct Case {
        std::string file;
        sw::IconExplorerEntryState state;
        std::uint32_t code;
        const char* message;
    };
    const std::string f = m_folder.Text();
    // The first path climbs out of the folder and comes back in through its name. It is normalized
    // before the check, so it is accepted and the entry carries the short form.
    const Case cases[] = {
        {f + "/../" + m_folder.Path().filename().string() + "/a.svg", sw::IconExplorerEntryState::Accepted, 0, ""},
        {f + "/sub/a.svg", sw::IconExplorerEntryState::Outside, 2, "file is not a direct child of the selected source"},
        {f + "/x.svg", sw::IconExplorerEntryState::Skipped, 8, "symlink or reparse-point metadata is not followed"},
        {f + "/z.svg", sw::IconExplorerEntryState::Failed, 6, "not a regular file"},
        {f + "/sub", sw::IconExplorerEntryState::Failed, 6, "not a regular file"},
    };
    for (const Case& c : cases) {
        const sw::IconExplorerEntryResult result = sw::OpenExplorerFileInSource(source, c.file, 1);
        EXPECT_EQ(result.state, c.state) << c.file;
        if (c.state == sw::IconExplorerEntryState::Accepted) {
            ASSERT_TRUE(result.entry);
            EXPECT_EQ(result.entry->id.path, f + "/a.svg");
        } else {
            EXPECT_EQ(result.diagnostic.code, c.code) << c.file;
            EXPECT_EQ(result.diagnostic.message, c.message) << c.file;
        }
    }
    // Here the path is not normalized on the caller's behalf: one with ".." in it is refused, so
    // callers must pass the finished form.
    const sw::IconExplorerEntryResult notNormal = sw::MakeExplorerFileEntry(source, f + "/..", {}, 1);
    EXPECT_EQ(notNormal.diagnostic.message, "file identity is not an absolute normalized path");

    const sw::IconExplorerSource root = explorer_test::PinnedSource("/");
    // The root has no parent, so the result is a refusal with a message and not an entry pointing
    // back at the root.
    const sw::IconExplorerEntryResult parentOfRoot = sw::MakeExplorerParentEntry(root, 1);
    EXPECT_EQ(parentOfRoot.state, sw::IconExplorerEntryState::Outside);
    EXPECT_EQ(parentOfRoot.diagnostic.message, "source is a filesystem root");
    const sw::IconExplorerEntryResult parent = sw::MakeExplorerParentEntry(source, 1);
    ASSERT_TRUE(parent.entry);
    EXPECT_EQ(parent.entry->id.path, m_folder.Path().parent_path().string());
    EXPECT_TRUE(parent.entry->folderIdentity);
}

TEST_F(ExplorerProbeTest, SourcesPinToTheRealFolderAndRefuseLinks)
{
    fs::create_directory_symlink(m_folder.Path() / "sub", m_folder.Path() / "alias");
    // Pinning changes the source passed in: its resolvedPath then names "sub", the folder behind
    // the link.
    sw::IconExplorerSource viaAlias = explorer_test::RequestedSource(m_folder.Text() + "/alias");
    ASSERT_EQ(sw::PinExplorerSource(viaAlias).status, sw::IconExplorerPathStatus::Resolved);
    EXPECT_EQ(viaAlias.resolvedPath, m_folder.Text() + "/sub") << "pinned where the link leads";

    sw::IconExplorerSource gone = explorer_test::RequestedSource(m_folder.Text() + "/sub");
    // The folder disappears between the request and the pinning. The source must then stay
    // Requested, so that it cannot pass for a pinned one.
    fs::remove_all(m_folder.Path() / "sub");
    const sw::IconExplorerPathResolution refused = sw::PinExplorerSource(gone);
    EXPECT_EQ(refused.status, sw::IconExplorerPathStatus::Failed);
    EXPECT_EQ(refused.error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(gone.kind, sw::IconExplorerSourceKind::Requested);

    sw::IconExplorerSource origin = explorer_test::RequestedSource(m_folder.Text());
    // Token and key of the origin belong together. Here the key matches the folder being pinned,
    // so token number 99 is carried over; the source further down has the token without the key
    // and is refused as Invalid.
    origin.originToken = {0, 99};
    origin.originKey = sw::MakeExplorerPathKey(m_folder.Text());
    ASSERT_EQ(sw::PinExplorerSource(origin).status, sw::IconExplorerPathStatus::Resolved);
    EXPECT_EQ(origin.token.number, 99u) << "the same folder again keeps its token";
    sw::IconExplorerSource halfOrigin = explorer_test::RequestedSource(m_folder.Text());
    halfOrigin.originToken = {0, 99};
    EXPECT_FALSE(halfOrigin.IsWellFormed());
    EXPECT_EQ(sw::PinExplorerSource(halfOrigin).status, sw::IconExplorerPathStatus::Invalid);
}

// The editor's check before an Explorer icon is saved for another open.
TEST(ExplorerFileIdentity, NamesTheFileWhileItIsAReadableFileInItsFolder)
{
    TempFolder folder;
    const fs::path file = folder.Write("icon.svg");
    fs::create_symlink(file, folder.Path() / "link.svg");
    sw::IconExplorerFileIdentity identity;
    std::error_code error;
    ASSERT_TRUE(sw::QueryExplorerFileIdentity(file.string(), identity, error)) << error.message();
    EXPECT_TRUE(identity.fileId);
    // The link leads to the very file that was accepted just above, so the refusal is about the
    // link itself.
    EXPECT_FALSE(sw::QueryExplorerFileIdentity((folder.Path() / "link.svg").string(), identity, error))
        << "the Explorer never lists a link, so it never names one";
    // "/./icon.svg" names the same existing file, but the path is not in normal form, and that
    // alone makes it an invalid argument.
    EXPECT_FALSE(sw::QueryExplorerFileIdentity(folder.Text() + "/./icon.svg", identity, error));
    EXPECT_EQ(error, std::errc::invalid_argument);
    // The path was accepted earlier in this test. After the removal the same call fails, so the
    // answer comes from the disk each time.
    fs::remove(file);
    EXPECT_FALSE(sw::QueryExplorerFileIdentity(file.string(), identity, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(sw::QueryExplorerFileIdentity("", identity, error));
}

}  // namespace
