#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerOperationJournal.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::ScratchFolder;

TEST(ExplorerJournal, TextRoundTripAndRefusals)
{
    const std::vector<sw::IconExplorerJournalItem> items = {
        {"a b.svg", ".shapewright-rename-9-1.tmp", "icon-1.svg", 64769, 12},
        {"line\nbreak.svg", ".shapewright-rename-9-2.tmp", "", 64769, 13},
    };
    const std::string text = sw::EncodeExplorerJournal(items);
    std::vector<sw::IconExplorerJournalItem> back;
    ASSERT_TRUE(sw::DecodeExplorerJournal(text, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].originalName, "line\nbreak.svg");
    EXPECT_EQ(back[0].inode, 12u);
    const std::string refused[] = {
        text.substr(0, text.size() - 4),                         // cut short
        text + "x",                                              // trailing bytes
        sw::EncodeExplorerJournal({{"../up.svg", "t", "", 1, 2}}),  // a name outside the folder
        sw::EncodeExplorerJournal({{"a.svg", "sub/t", "", 1, 2}}),
    };
    for (const std::string& bad : refused)
        EXPECT_FALSE(sw::DecodeExplorerJournal(bad, back)) << bad;

    // Staged copies: a temporary name and a destination, no old name.
    sw::IconExplorerJournalItem copy;
    copy.stagedCopy = true;
    copy.temporaryName = ".shapewright-rename-9-3.tmp";
    copy.destinationName = "star-copy.svg";
    ASSERT_TRUE(sw::DecodeExplorerJournal(sw::EncodeExplorerJournal({items[0], copy}), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[1].stagedCopy);
    EXPECT_EQ(back[1].destinationName, "star-copy.svg");
    copy.destinationName.clear();
    EXPECT_FALSE(sw::DecodeExplorerJournal(sw::EncodeExplorerJournal({copy}), back));
}

// A file rewritten in place names its staged bytes by digest and its old
// file's second name; a record that could make the recovery touch a name
// outside the folder, or mix up the three names, is refused.
TEST(ExplorerJournal, RewriteInPlaceRecords)
{
    sw::IconExplorerJournalItem swap;
    swap.originalName = "icon.svg";
    swap.temporaryName = ".icon.svg.shapewright-sw2-ab-0.stage";
    swap.backupName = ".icon.svg.shapewright-sw2-ab-0.backup";
    swap.stagedDigest = std::string(64, 'a');
    swap.device = 7;
    swap.inode = 9;
    std::vector<sw::IconExplorerJournalItem> back;
    sw::IconExplorerJournalInfo info;
    info.operation = "batch Resize Icons";
    ASSERT_TRUE(sw::DecodeExplorerJournal(sw::EncodeExplorerJournal({swap}, info), back, info));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].backupName, swap.backupName);
    EXPECT_EQ(back[0].stagedDigest, swap.stagedDigest);
    EXPECT_EQ(back[0].inode, 9u);
    EXPECT_EQ(info.operation, "batch Resize Icons");
    struct Case {
        const char* what;
        void (*spoil)(sw::IconExplorerJournalItem&);
    };
    const Case refused[] = {
        {"short digest", [](sw::IconExplorerJournalItem& i) { i.stagedDigest.pop_back(); }},
        {"upper-case digest", [](sw::IconExplorerJournalItem& i) { i.stagedDigest[0] = 'A'; }},
        {"second name outside", [](sw::IconExplorerJournalItem& i) { i.backupName = "../icon.svg"; }},
        {"stage is the icon", [](sw::IconExplorerJournalItem& i) { i.temporaryName = i.originalName; }},
        {"second name is the stage", [](sw::IconExplorerJournalItem& i) { i.backupName = i.temporaryName; }},
    };
    for (const Case& c : refused) {
        sw::IconExplorerJournalItem spoiled = swap;
        c.spoil(spoiled);
        EXPECT_FALSE(sw::DecodeExplorerJournal(sw::EncodeExplorerJournal({spoiled}), back)) << c.what;
    }
}

// A batch killed while it wrote a staged file leaves that file cut short:
// putting the batch back removes it too, though its bytes are not the
// planned ones, and leaves the icon as it was.
TEST(ExplorerJournal, ARewriteCutShortWhileStagingLosesItsPartialFile)
{
    ScratchFolder folder;
    folder.WriteIcon("icon.svg");
    const std::string before = ops_test::ReadText(folder.PathOf("icon.svg"));
    const std::string stage = ".icon.svg.shapewright-sw2-ab-0.stage";
    folder.Write(stage, "<svg xmlns");  // the planned bytes, cut short
    struct stat old {};
    ASSERT_EQ(::stat(folder.PathOf("icon.svg").c_str(), &old), 0);
    sw::IconExplorerJournalItem swap;
    swap.originalName = "icon.svg";
    swap.temporaryName = stage;
    swap.backupName = ".icon.svg.shapewright-sw2-ab-0.backup";
    swap.stagedDigest = std::string(64, 'a');
    swap.device = old.st_dev;
    swap.inode = old.st_ino;
    sw::IconExplorerJournalInfo info;
    info.operation = "batch Optimize SVG Files";
    folder.Write(".shapewright-rename-999999999-journal-1", sw::EncodeExplorerJournal({swap}, info));
    const sw::IconExplorerRecoveryResult recovered = sw::RecoverExplorerFolderOperations(folder.Text());
    EXPECT_FALSE(recovered.error) << recovered.error.message();
    ASSERT_EQ(recovered.reports.size(), 1u);
    EXPECT_EQ(recovered.reports[0].outcome, sw::IconExplorerRecoveryOutcome::RolledBack);
    EXPECT_EQ(ops_test::ReadText(folder.PathOf("icon.svg")), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Text()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"icon.svg"});
    (void)sw::TakeExplorerRecoveryReports();
}

// A copy killed between staging and commit: its staged copies go, the copies
// already committed stay, and a name under another process's mark or a link
// is never removed.
TEST(ExplorerJournal, StagedCopiesOfAGoneProcess)
{
    ScratchFolder folder;
    const std::string dead = "999999999";  // no such process
    folder.WriteIcon("star-copy.svg");
    folder.WriteIcon(".shapewright-rename-" + dead + "-2.tmp");
    folder.WriteIcon(".shapewright-rename-5-3.tmp");  // another process's name
    fs::create_symlink("star-copy.svg", folder.PathOf(".shapewright-rename-" + dead + "-4.tmp"));
    std::vector<sw::IconExplorerJournalItem> items;
    for (const auto& [temporary, destination] :
         std::vector<std::pair<std::string, std::string>>{{".shapewright-rename-" + dead + "-1.tmp", "star-copy.svg"},
                                                          {".shapewright-rename-" + dead + "-2.tmp", "moon.svg"},
                                                          {".shapewright-rename-5-3.tmp", "sun.svg"},
                                                          {".shapewright-rename-" + dead + "-4.tmp", "link.svg"}}) {
        sw::IconExplorerJournalItem item;
        item.stagedCopy = true;
        item.temporaryName = temporary;
        item.destinationName = destination;
        items.push_back(item);
    }
    folder.Write(".shapewright-rename-" + dead + "-journal-1", sw::EncodeExplorerJournal(items));
    const sw::IconExplorerRecoveryResult recovered = sw::RecoverExplorerFolderOperations(folder.Text());
    EXPECT_FALSE(recovered.error) << recovered.error.message();
    EXPECT_EQ(recovered.stagedCopiesRemoved, 1u);
    EXPECT_EQ(recovered.journalsReplayed, 1u);
    const auto after = ops_test::Picture(folder.Text());
    EXPECT_EQ(after.count("star-copy.svg"), 1u);
    EXPECT_EQ(after.count(".shapewright-rename-" + dead + "-2.tmp"), 0u);
    EXPECT_EQ(after.count(".shapewright-rename-5-3.tmp"), 1u);
    EXPECT_EQ(after.count(".shapewright-rename-" + dead + "-4.tmp"), 1u);
    EXPECT_EQ(after.count(".shapewright-rename-" + dead + "-journal-1"), 0u);
}

// A journal of a process that still runs this program is its operation in
// progress and is left alone; once the process is gone it is replayed.
TEST(ExplorerJournal, ReplaysOnlyWhenItsProcessIsGone)
{
    ScratchFolder folder;
    const std::string staged = folder.WriteIcon(".shapewright-rename-1-1.tmp");
    struct stat st {};
    ASSERT_EQ(::stat(staged.c_str(), &st), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[1]);
        char byte = 0;
        (void)::read(ready[0], &byte, 1);  // until the parent closes its end
        ::_exit(0);
    }
    ::close(ready[0]);
    const std::string journal = ".shapewright-rename-" + std::to_string(child) + "-journal-1";
    folder.Write(journal, sw::EncodeExplorerJournal({{"star.svg", ".shapewright-rename-1-1.tmp", "",
                                                      static_cast<std::uint64_t>(st.st_dev),
                                                      static_cast<std::uint64_t>(st.st_ino)}}));
    sw::IconExplorerRecoveryResult result = sw::RecoverExplorerFolderOperations(folder.Text());
    EXPECT_EQ(result.journalsReplayed, 0u);
    EXPECT_TRUE(fs::exists(staged));

    ::close(ready[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    result = sw::RecoverExplorerFolderOperations(folder.Text());
    EXPECT_FALSE(result.error) << result.error.message();
    EXPECT_EQ(result.journalsReplayed, 1u);
    EXPECT_EQ(result.filesRestored, 1u);
    EXPECT_TRUE(fs::exists(folder.PathOf("star.svg")));
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_FALSE(fs::exists(folder.PathOf(journal)));
}

// A file someone else put under a journal's name is not the journal's file
// and stays where it is.
TEST(ExplorerJournal, LeavesOtherFilesAlone)
{
    ScratchFolder folder;
    const std::string theirs = folder.WriteIcon(".shapewright-rename-1-7.tmp");
    folder.Write(".shapewright-rename-" + std::to_string(::getpid()) + "-journal-99",
                 sw::EncodeExplorerJournal({{"star.svg", ".shapewright-rename-1-7.tmp", "", 1, 1}}));
    const sw::IconExplorerRecoveryResult result = sw::RecoverExplorerFolderOperations(folder.Text());
    EXPECT_EQ(result.filesRestored, 0u);
    EXPECT_TRUE(fs::exists(theirs));
    EXPECT_FALSE(fs::exists(folder.PathOf("star.svg")));
}

}  // namespace
