#include "common/files/DesktopFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Sha256.h"

namespace {

namespace fs = std::filesystem;

constexpr char kKey[] = "x-scheme-handler/shapewright";

struct ListCase {
    const char* name;
    std::string before;
    std::string written;   // the text after the line is set
    bool replaced;         // a line of the person's was replaced
    std::string changed;   // the person's change after it was set ("" none)
    std::string takenBack; // what taking the line back leaves
};

// Setting the scheme's line and taking it back, over lists as people keep
// them: the person's own lines and groups stay, theirs comes back.
TEST(DesktopListLines, SetAndTakenBackLineByLine)
{
    const std::vector<ListCase> cases{
        {"no list", "", "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n", false, "", ""},
        {"group there", "[Default Applications]\ntext/plain=a.desktop\n",
         "[Default Applications]\ntext/plain=a.desktop\nx-scheme-handler/shapewright=shapewright.desktop\n", false, "",
         "[Default Applications]\ntext/plain=a.desktop\n"},
        {"another program's line", "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\nimage/svg+xml=inkpen.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\nimage/svg+xml=inkpen.desktop\n", true, "",
         "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\nimage/svg+xml=inkpen.desktop\n"},
        {"blanks around =", "[Default Applications]\nx-scheme-handler/shapewright = mybuild.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n", true, "",
         "[Default Applications]\nx-scheme-handler/shapewright = mybuild.desktop\n"},
        {"group before another", "[Default Applications]\na/b=a.desktop\n\n[Added Associations]\nc/d=c.desktop;\n",
         "[Default Applications]\na/b=a.desktop\nx-scheme-handler/shapewright=shapewright.desktop\n\n[Added Associations]\n"
         "c/d=c.desktop;\n",
         false, "", "[Default Applications]\na/b=a.desktop\n\n[Added Associations]\nc/d=c.desktop;\n"},
        {"group added, then another group of the person's after it", "[Added Associations]\nc/d=c.desktop;\n",
         "[Added Associations]\nc/d=c.desktop;\n\n[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n",
         false,
         "[Added Associations]\nc/d=c.desktop;\n\n[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n"
         "\n[Removed Associations]\ne/f=e.desktop;\n",
         "[Added Associations]\nc/d=c.desktop;\n\n[Removed Associations]\ne/f=e.desktop;\n"},
        {"the person set the scheme otherwise since",
         "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n", true,
         "[Default Applications]\nx-scheme-handler/shapewright=other.desktop\ntext/plain=t.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=other.desktop\ntext/plain=t.desktop\n"},
        {"the person added a default since", "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n", true,
         "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\nimage/png=v.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\nimage/png=v.desktop\n"},
        {"a last line without its break", "[Default Applications]\ntext/plain=a.desktop",
         "[Default Applications]\ntext/plain=a.desktop\nx-scheme-handler/shapewright=shapewright.desktop\n", false, "",
         "[Default Applications]\ntext/plain=a.desktop\n"},
    };
    for (const ListCase& c : cases) {
        sw::DesktopListLine line;
        const std::string written =
            sw::WithDesktopListValue(c.before, sw::kDefaultApplicationsGroup, kKey, "shapewright.desktop", line);
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(line.written, std::string(kKey) + "=shapewright.desktop") << c.name;
        EXPECT_EQ(line.replacedPresent, c.replaced) << c.name;
        const std::string now = c.changed.empty() ? written : c.changed;
        EXPECT_EQ(sw::WithDesktopListLinesTakenBack(now, {line}), c.takenBack) << c.name;
        // A record that kept no lines finds the same line again from the
        // text before.
        const sw::DesktopListLine found =
            sw::DesktopListLineOver(c.before, sw::kDefaultApplicationsGroup, kKey, "shapewright.desktop");
        EXPECT_EQ(sw::WithDesktopListLinesTakenBack(now, {found}), c.takenBack) << c.name;
    }
}

TEST(DesktopListLines, ALineThereAlreadyIsNotWrittenAndStaysWhenTakenBack)
{
    const std::string list = "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n";
    sw::DesktopListLine line;
    EXPECT_EQ(sw::WithDesktopListValue(list, sw::kDefaultApplicationsGroup, kKey, "shapewright.desktop", line), list);
    EXPECT_TRUE(line.written.empty());
    const sw::DesktopListLine over =
        sw::DesktopListLineOver(list, sw::kDefaultApplicationsGroup, kKey, "shapewright.desktop");
    EXPECT_EQ(sw::WithDesktopListLinesTakenBack(list, {over}), list) << "the person's own line stays";
    EXPECT_EQ(sw::DesktopListValue(list, sw::kDefaultApplicationsGroup, kKey), "shapewright.desktop");
    EXPECT_FALSE(sw::DesktopListValue("[Added Associations]\nx-scheme-handler/shapewright=a.desktop;\n",
                                      sw::kDefaultApplicationsGroup, kKey));
}

class DesktopFileWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-desktop-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "config");
        fs::create_directories(m_root / "dotfiles");
    }
    void TearDown() override { fs::remove_all(m_root); }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& path, const std::string& text, unsigned mode)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        fs::permissions(path, static_cast<fs::perms>(mode));
    }
    static unsigned Mode(const fs::path& path)
    {
        return static_cast<unsigned>(fs::status(path).permissions()) & 07777;
    }
    fs::path List() const { return m_root / "config/mimeapps.list"; }
    fs::path Target() const { return m_root / "dotfiles/mimeapps.list"; }
    fs::path m_root;
};

// Through a link of the person's: the link stays, the file it leads to
// gets the bytes with its own mode, and nothing is written when it holds
// them already.
TEST_F(DesktopFileWrites, ThroughALinkTheLinkAndTheModeStay)
{
    Write(Target(), "[Default Applications]\n", 0444);
    fs::create_symlink("../dotfiles/mimeapps.list", List());
    const sw::DesktopWriteResult result = sw::WriteDesktopFileThroughLink(List().string(), "new\n");
    ASSERT_EQ(result.error, 0);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.link, sw::DesktopLinkKind::FileOfOurs);
    EXPECT_TRUE(fs::is_symlink(List()));
    EXPECT_EQ(fs::read_symlink(List()), "../dotfiles/mimeapps.list");
    EXPECT_EQ(Read(Target()), "new\n");
    EXPECT_EQ(Mode(Target()), 0444u);

    struct stat before {};
    ASSERT_EQ(stat(Target().c_str(), &before), 0);
    const sw::DesktopWriteResult again = sw::WriteDesktopFileThroughLink(List().string(), "new\n");
    EXPECT_EQ(again.error, 0);
    EXPECT_FALSE(again.written);
    struct stat same {};
    ASSERT_EQ(stat(Target().c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "nothing is written when the bytes are there";

    // The mode asked for comes back, the bytes being the same.
    sw::DesktopWriteOptions options;
    options.mode = 0600;
    options.setMode = true;
    EXPECT_EQ(sw::WriteDesktopFileThroughLink(List().string(), "new\n", options).error, 0);
    EXPECT_EQ(Mode(Target()), 0600u);
    EXPECT_TRUE(fs::is_symlink(List()));

    // A file made at a name with nothing there gets the mode for new files.
    const fs::path made = m_root / "config/made.list";
    EXPECT_EQ(sw::WriteDesktopFileThroughLink(made.string(), "x\n").error, 0);
    EXPECT_EQ(Mode(made), 0644u);
}

TEST_F(DesktopFileWrites, RefusedLinksWriteNothing)
{
    // To a file others can change, and to nothing.
    Write(Target(), "theirs\n", 0666);
    fs::create_symlink("../dotfiles/mimeapps.list", List());
    const sw::DesktopWriteResult open = sw::WriteDesktopFileThroughLink(List().string(), "new\n");
    EXPECT_EQ(open.error, EPERM);
    EXPECT_EQ(open.link, sw::DesktopLinkKind::Unsafe);
    EXPECT_EQ(Read(Target()), "theirs\n");
    fs::remove(List());
    fs::create_symlink("../dotfiles/gone.list", List());
    const sw::DesktopWriteResult dangling = sw::WriteDesktopFileThroughLink(List().string(), "new\n");
    EXPECT_EQ(dangling.error, EPERM);
    EXPECT_EQ(dangling.link, sw::DesktopLinkKind::NotAFile);
    EXPECT_FALSE(fs::exists(m_root / "dotfiles/gone.list"));
    EXPECT_TRUE(fs::is_symlink(List()));
}

// A write killed before its rename leaves its temporary beside the file it
// wrote: beside the link's target for a link. Both are found from the name.
TEST_F(DesktopFileWrites, TemporariesAreFoundBesideTheLinksTarget)
{
    Write(Target(), "list\n", 0644);
    fs::create_symlink("../dotfiles/mimeapps.list", List());
    const std::vector<fs::path> stale{m_root / "dotfiles/mimeapps.list.tmp-0123456789abcdef",
                                      m_root / "config/mimeapps.list.tmp-fedcba9876543210",
                                      m_root / "config/mimeapps.list.tmp-12345"};
    for (const fs::path& path : stale) Write(path, "half\n", 0600);
    // A link a killed relinking left.
    fs::create_symlink("../dotfiles/mimeapps.list", m_root / "config/mimeapps.list.tmp-00000000000000aa");
    const std::vector<fs::path> kept{m_root / "dotfiles/mimeapps.list.tmp-mine", m_root / "dotfiles/other.tmp-0123456789abcdef",
                                     m_root / "dotfiles/mimeapps.list.tmp-0123456789ABCDEF"};
    for (const fs::path& path : kept) Write(path, "mine\n", 0644);
    sw::RemoveDesktopFileTemporaries(List());
    for (const fs::path& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_FALSE(fs::is_symlink(m_root / "config/mimeapps.list.tmp-00000000000000aa"));
    for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(Read(Target()), "list\n");
}

TEST_F(DesktopFileWrites, ACopyIsReplacedByTheLinkInOneStep)
{
    Write(Target(), "list\n", 0644);
    Write(List(), "copy\n", 0644);
    ASSERT_EQ(sw::ReplaceWithDesktopLink(List().string(), "../dotfiles/mimeapps.list"), 0);
    EXPECT_EQ(fs::read_symlink(List()), "../dotfiles/mimeapps.list");
    EXPECT_EQ(Read(List()), "list\n");
    std::size_t names = 0;
    for (const auto& entry : fs::directory_iterator(m_root / "config")) {
        (void)entry;
        ++names;
    }
    EXPECT_EQ(names, 1u) << "no temporary stays";
}

// A file of two names: written in place it stays one file, once the old
// text was handed over; left, it is not written; a write torn half way is
// repaired from the old text, and one that was done is left.
TEST_F(DesktopFileWrites, AFileOfTwoNamesIsWrittenInPlaceOrLeft)
{
    Write(List(), "old text\n", 0444);
    ASSERT_EQ(link(List().c_str(), Target().c_str()), 0);
    const auto inode = [](const fs::path& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_ino;
    };
    const auto identity = inode(List());

    sw::DesktopWriteOptions leave;
    leave.hardLinked = sw::HardLinkedWrite::Leave;
    EXPECT_EQ(sw::WriteDesktopFileThroughLink(List().string(), "new\n", leave).error, EMLINK);
    EXPECT_EQ(Read(Target()), "old text\n");

    sw::DesktopWriteOptions inPlace;
    inPlace.hardLinked = sw::HardLinkedWrite::InPlace;
    std::string kept;
    inPlace.beforeInPlace = [&kept](const std::string&, const std::string& before, const std::string&) {
        kept = before;
        return true;
    };
    const sw::DesktopWriteResult result = sw::WriteDesktopFileThroughLink(List().string(), "new\n", inPlace);
    ASSERT_EQ(result.error, 0);
    EXPECT_TRUE(result.inPlace);
    EXPECT_EQ(kept, "old text\n");
    EXPECT_EQ(Read(Target()), "new\n");
    EXPECT_EQ(inode(List()), identity);
    EXPECT_EQ(inode(Target()), identity);
    EXPECT_EQ(Mode(List()), 0444u);

    // Torn half way: the old text comes back, in the same file.
    Write(List(), "new\nxt\n", 0444);
    EXPECT_EQ(sw::RepairInPlaceWrite(List().string(), "old text\n", sw::Sha256Hex("new\n")), 0);
    EXPECT_EQ(Read(Target()), "old text\n");
    EXPECT_EQ(inode(Target()), identity);
    // Done: left as written.
    Write(List(), "new\n", 0444);
    EXPECT_EQ(sw::RepairInPlaceWrite(List().string(), "old text\n", sw::Sha256Hex("new\n")), 0);
    EXPECT_EQ(Read(Target()), "new\n");

    // Without a place for the old text, a file of two names is replaced
    // whole under the name written.
    EXPECT_EQ(sw::WriteDesktopFileThroughLink(List().string(), "whole\n").error, 0);
    EXPECT_NE(inode(List()), identity);
    EXPECT_EQ(Read(Target()), "new\n");
}

}  // namespace
