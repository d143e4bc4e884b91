// Icons rewritten in place, as an in-place batch commits them (every new
// file staged beside its icon, the commit mark, then for each icon a second
// name for its old file and one rename of the staged file over it, then the
// second names removed), cut short by a kill in a child process, then
// recovered: by two processes at once, by a recovery that is itself killed
// at each of its steps and run again, after an icon was renamed by hand, and
// while the folder cannot be reached. Each end is checked by digest against
// what the journal names and by the message's text against the disk.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Sha256.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "explorer/operations/ExplorerRecoveryText.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

constexpr int kIcons = 4;
// The rewrite's steps: a stage per icon, a second name and a swap per icon,
// a removal per icon.
constexpr int kSteps = 4 * kIcons;

std::string Name(int i) { return "icon" + std::to_string(i) + ".svg"; }
std::string Old(int i) { return "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- old " + std::to_string(i) + " --></svg>"; }
std::string New(int i) { return "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- new " + std::to_string(i) + " --></svg>"; }
const std::string kMine = "<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- mine --></svg>";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    return names;
}

// The child's status: its exit code, or 128 and the signal that ended it.
int Reap(pid_t child)
{
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

class SwapRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-swap-recovery-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_icons = m_root / "icons";
        m_records = m_root / "records";
        SetExplorerOperationRecordsFolder(m_records.string());
        (void)TakeExplorerRecoveryReports();
    }

    void TearDown() override
    {
        SetExplorerRecoveryStepObserver({});
        SetExplorerOperationRecordsFolder({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    void WriteOriginals() const
    {
        std::error_code ignored;
        fs::remove_all(m_icons, ignored);
        fs::remove_all(m_records, ignored);
        fs::create_directories(m_icons);
        for (int i = 1; i <= kIcons; ++i)
            WriteFile(m_icons / Name(i), Old(i));
    }

    std::vector<std::string> Hidden() const
    {
        std::vector<std::string> hidden;
        for (const std::string& name : Names(m_icons))
            if (name.front() == '.')
                hidden.push_back(name);
        return hidden;
    }

    // Rewrites the icons in a child that kills itself as its step `killAt`
    // begins; the child's status (0: it ended by itself).
    int RewriteKilledAt(int killAt) const
    {
        const pid_t child = fork();
        if (child != 0)
            return Reap(child);
        int steps = 0;
        auto step = [&steps, killAt] {
            if (++steps == killAt)
                ::raise(SIGKILL);
        };
        const std::string folder = m_icons.string();
        std::vector<IconExplorerJournalItem> items;
        for (int i = 1; i <= kIcons; ++i) {
            struct stat old {};
            if (::stat((m_icons / Name(i)).c_str(), &old) != 0)
                _exit(2);
            IconExplorerJournalItem item;
            item.originalName = Name(i);
            item.temporaryName = "." + Name(i) + ".shapewright-test-" + std::to_string(i) + ".stage";
            item.backupName = "." + Name(i) + ".shapewright-test-" + std::to_string(i) + ".backup";
            item.stagedDigest = Sha256Hex(New(i));
            item.originalDigest = Sha256Hex(Old(i));
            item.device = old.st_dev;
            item.inode = old.st_ino;
            items.push_back(item);
        }
        IconExplorerJournalInfo info;
        info.operation = "batch Optimize SVG Files";
        IconExplorerOperationJournal journal;
        if (journal.Begin(folder, items, info))
            _exit(2);
        for (int i = 1; i <= kIcons; ++i) {
            step();
            WriteFile(m_icons / items[i - 1].temporaryName, New(i));
        }
        if (journal.MarkCommit())
            _exit(2);
        for (int i = 1; i <= kIcons; ++i) {
            step();
            if (::link((m_icons / Name(i)).c_str(), (m_icons / items[i - 1].backupName).c_str()) != 0)
                _exit(2);
            step();
            if (::rename((m_icons / items[i - 1].temporaryName).c_str(), (m_icons / Name(i)).c_str()) != 0)
                _exit(2);
        }
        for (int i = 1; i <= kIcons; ++i) {
            step();
            if (::unlink((m_icons / items[i - 1].backupName).c_str()) != 0)
                _exit(2);
        }
        journal.Finish();
        _exit(0);
    }

    // Every icon but `except` holds its old bytes, or every one its new
    // bytes; true for the new.
    void ExpectAllOneWay(bool finished, int except = 0) const
    {
        for (int i = 1; i <= kIcons; ++i)
            if (i != except) {
                EXPECT_EQ(ReadFile(m_icons / Name(i)), finished ? New(i) : Old(i)) << Name(i);
            }
    }

    fs::path m_root;
    fs::path m_icons;
    fs::path m_records;
};

// Runs a recovery in a child; its message goes to `told`. With `start` the
// records of the data folder lead it (an editor's start), else the opening of
// the folder does.
std::string RecoveryMessageOf(const fs::path& told)
{
    return ReadFile(told);
}

void RecoverAndTell(bool start, const std::string& records, const std::string& folder, const fs::path& told)
{
    if (start)
        (void)RecoverRecordedExplorerOperations(records);
    else
        (void)RecoverExplorerFolderOperations(folder);
    WriteFile(told, FormatExplorerRecoveryMessage(TakeExplorerRecoveryReports()));
}

// Two editors started at once after a kill: the first holds its recovery at
// each of its steps in turn while the second starts, and lets it go only
// once the second waits for it. One replays the journal and tells it; the
// other finds nothing left to do and tells nothing.
TEST_F(SwapRecoveryTest, TwoProcessesRecoveringAtOnceReplayTheJournalOnce)
{
    const std::string folder = m_icons.string();
    const fs::path toldA = m_root / "told-a.txt";
    const fs::path toldB = m_root / "told-b.txt";
    // While staging, at the first second name, in the middle of the swaps,
    // among the removals.
    for (const int killAt : {2, kIcons + 1, kIcons + 4, kSteps - 1}) {
        for (const bool firstFromRecords : {true, false}) {
            for (int offset = 1;; ++offset) {
                SCOPED_TRACE(testing::Message() << "killed at " << killAt << ", first "
                                                << (firstFromRecords ? "from the records" : "from the folder")
                                                << ", held at its step " << offset);
                WriteOriginals();
                ASSERT_EQ(RewriteKilledAt(killAt), 128 + SIGKILL);
                int reached[2];
                int release[2];
                int waiting[2];
                ASSERT_EQ(::pipe(reached), 0);
                ASSERT_EQ(::pipe(release), 0);
                ASSERT_EQ(::pipe(waiting), 0);
                const pid_t first = fork();
                if (first == 0) {
                    int steps = 0;
                    SetExplorerRecoveryStepObserver([&](std::string_view what) {
                        if (what != "step" || ++steps != offset)
                            return;
                        char byte = 'a';
                        if (::write(reached[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1)
                            _exit(3);
                    });
                    ::close(reached[0]);
                    ::close(waiting[0]);
                    ::close(waiting[1]);
                    RecoverAndTell(firstFromRecords, m_records.string(), folder, toldA);
                    _exit(0);
                }
                ::close(reached[1]);
                ::close(release[0]);
                char byte = 0;
                const bool held = ::read(reached[0], &byte, 1) == 1;
                pid_t second = -1;
                if (held) {
                    second = fork();
                    if (second == 0) {
                        SetExplorerRecoveryStepObserver([&](std::string_view what) {
                            char mark = 'b';
                            if (what == "waiting" && ::write(waiting[1], &mark, 1) != 1)
                                _exit(3);
                        });
                        RecoverAndTell(!firstFromRecords, m_records.string(), folder, toldB);
                        _exit(0);
                    }
                    ::close(waiting[1]);
                    EXPECT_EQ(::read(waiting[0], &byte, 1), 1) << "the second recovery waits for the first";
                    byte = 'g';
                    EXPECT_EQ(::write(release[1], &byte, 1), 1);
                } else {
                    ::close(waiting[1]);
                }
                EXPECT_EQ(Reap(first), 0);
                if (second > 0) {
                    EXPECT_EQ(Reap(second), 0);
                }
                ::close(reached[0]);
                ::close(release[1]);
                ::close(waiting[0]);

                const bool finished = killAt > kIcons;
                ExpectAllOneWay(finished);
                EXPECT_TRUE(Hidden().empty()) << Hidden().front();
                EXPECT_TRUE(Names(m_records).empty());
                const std::string text = RecoveryMessageOf(toldA);
                EXPECT_NE(text.find(finished ? "has been finished." : "has been rolled back."), std::string::npos)
                    << text;
                EXPECT_NE(text.find("4 files: icon1.svg, icon2.svg, icon3.svg and icon4.svg."), std::string::npos)
                    << text;
                if (!held)
                    break;  // the first recovery has fewer steps than that
                EXPECT_EQ(RecoveryMessageOf(toldB), "") << "the second tells nothing";
            }
        }
    }
}

// A recovery killed at each of its own steps, then run again by the next
// start: the icons end all one way, an icon changed by hand keeps the change,
// and the message names where its old bytes are: the copy the killed pass
// made of them, or none.
TEST_F(SwapRecoveryTest, ARecoveryKilledAtEachOfItsStepsIsEndedByTheNext)
{
    const fs::path copy = m_icons / "icon2 (before batch).svg";
    for (const int killAt : {2, kIcons + 1, kIcons + 4, kIcons + 6, kSteps - 1}) {
        for (const bool changed : {false, true}) {
            for (int recoveryKilledAt = 1;; ++recoveryKilledAt) {
                SCOPED_TRACE(testing::Message() << "killed at " << killAt << (changed ? ", icon2 saved over" : "")
                                                << ", recovery killed at " << recoveryKilledAt);
                WriteOriginals();
                ASSERT_EQ(RewriteKilledAt(killAt), 128 + SIGKILL);
                if (changed) {
                    WriteFile(m_icons / "saved.tmp", kMine);
                    fs::rename(m_icons / "saved.tmp", m_icons / Name(2));
                }
                const pid_t child = fork();
                if (child == 0) {
                    int steps = 0;
                    SetExplorerRecoveryStepObserver([&](std::string_view what) {
                        if (what == "step" && ++steps == recoveryKilledAt)
                            ::raise(SIGKILL);
                    });
                    (void)RecoverRecordedExplorerOperations(m_records.string());
                    _exit(0);
                }
                const int status = Reap(child);
                const bool finished = killAt > kIcons;
                if (status == 0) {
                    // The recovery ran whole: nothing is left for the next.
                    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
                    EXPECT_TRUE(Names(m_records).empty());
                    ExpectAllOneWay(finished, changed ? 2 : 0);
                    break;
                }
                ASSERT_EQ(status, 128 + SIGKILL);
                (void)RecoverRecordedExplorerOperations(m_records.string());
                const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
                ASSERT_EQ(reports.size(), 1u);
                const std::string text = FormatExplorerRecoveryMessage(reports);
                EXPECT_TRUE(reports.front().problems.empty()) << text;
                EXPECT_NE(text.find(finished ? "has been finished." : "has been rolled back."), std::string::npos)
                    << text;
                EXPECT_NE(text.find(changed ? "3 files" : "4 files"), std::string::npos) << text;
                ExpectAllOneWay(finished, changed ? 2 : 0);
                EXPECT_TRUE(Hidden().empty()) << Hidden().front();
                EXPECT_TRUE(Names(m_records).empty());
                if (changed) {
                    EXPECT_EQ(ReadFile(m_icons / Name(2)), kMine);
                    if (fs::exists(copy)) {
                        EXPECT_EQ(ReadFile(copy), Old(2));
                        EXPECT_NE(text.find("icon2.svg: changed after the batch stopped, kept as it is; its content "
                                            "from before the batch is in icon2 (before batch).svg."),
                                  std::string::npos)
                            << text;
                    } else {
                        EXPECT_NE(text.find("icon2.svg: changed after the batch stopped, kept as it is; no copy of "
                                            "its content from before the batch was left."),
                                  std::string::npos)
                            << text;
                    }
                } else {
                    EXPECT_FALSE(fs::exists(copy));
                    EXPECT_EQ(text.find("Changed by someone else"), std::string::npos) << text;
                }
                (void)RecoverRecordedExplorerOperations(m_records.string());
                EXPECT_TRUE(TakeExplorerRecoveryReports().empty()) << "told once";
            }
        }
    }
}

// An icon renamed by hand between the kill and the start is named under its
// new name with what it holds, found by the journal's identity and digest;
// the old bytes the batch held under a second name are kept beside it when
// the renamed file is not already them.
TEST_F(SwapRecoveryTest, ARenamedIconIsNamedWhereItsBytesAre)
{
    const fs::path moved = m_icons / "moved.svg";
    const fs::path copy = m_icons / "icon2 (before batch).svg";
    for (int killAt = 1; killAt <= kSteps; ++killAt) {
        SCOPED_TRACE(testing::Message() << "killed at " << killAt);
        WriteOriginals();
        ASSERT_EQ(RewriteKilledAt(killAt), 128 + SIGKILL);
        fs::rename(m_icons / Name(2), moved);
        const std::string held = ReadFile(moved);
        (void)RecoverRecordedExplorerOperations(m_records.string());
        const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
        ASSERT_EQ(reports.size(), 1u);
        const std::string text = FormatExplorerRecoveryMessage(reports);
        EXPECT_TRUE(reports.front().problems.empty()) << text;
        EXPECT_EQ(ReadFile(moved), held) << "the renamed file is left as it is";
        EXPECT_FALSE(fs::exists(m_icons / Name(2)));
        ExpectAllOneWay(killAt > kIcons, 2);
        EXPECT_TRUE(Hidden().empty()) << Hidden().front();
        EXPECT_TRUE(Names(m_records).empty());
        if (held == Old(2)) {
            EXPECT_FALSE(fs::exists(copy));
            EXPECT_NE(text.find("icon2.svg: renamed to moved.svg after the batch stopped, with its content from "
                                "before the batch."),
                      std::string::npos)
                << text;
        } else {
            ASSERT_EQ(held, New(2));
            const std::string where = fs::exists(copy) ? "its content from before the batch is in icon2 (before "
                                                         "batch).svg."
                                                       : "no copy of its content from before the batch was left.";
            if (fs::exists(copy)) {
                EXPECT_EQ(ReadFile(copy), Old(2));
            }
            EXPECT_NE(text.find("icon2.svg: renamed to moved.svg after the batch stopped, with the batch's new "
                                "content; " + where),
                      std::string::npos)
                << text;
        }
    }
}

// The commit's own putting back swaps each second name with its icon and
// then drops what the swap took (the batch's file); a kill between the two
// leaves the batch's file under the second name. The next start puts the run
// back whole and leaves nothing hidden.
TEST_F(SwapRecoveryTest, APuttingBackCutShortLeavesNothingHidden)
{
    WriteOriginals();
    // Killed as icon3's second name is made: icon1 and icon2 are swapped.
    ASSERT_EQ(RewriteKilledAt(kIcons + 5), 128 + SIGKILL);
    const std::string backup = "." + Name(1) + ".shapewright-test-1.backup";
    ASSERT_EQ(::renameat2(AT_FDCWD, (m_icons / backup).c_str(), AT_FDCWD, (m_icons / Name(1)).c_str(),
                          RENAME_EXCHANGE),
              0);
    ASSERT_EQ(ReadFile(m_icons / backup), New(1));
    (void)RecoverRecordedExplorerOperations(m_records.string());
    const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = FormatExplorerRecoveryMessage(reports);
    EXPECT_TRUE(reports.front().problems.empty()) << text;
    EXPECT_NE(text.find("has been rolled back."), std::string::npos) << text;
    ExpectAllOneWay(false);
    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
    EXPECT_TRUE(Names(m_records).empty());
}

// A folder that cannot be reached at the start (moved away) keeps its
// record: each start names the folder once, as waiting, and does nothing to
// it; the start that reaches it again ends the operation. A folder moved for
// good and opened at its new path ends the operation and its record.
TEST_F(SwapRecoveryTest, AFolderThatCannotBeReachedIsNamedAtEachStartUntilReached)
{
    const fs::path away = m_root / "away";
    const fs::path told = m_root / "told.txt";
    for (const int killAt : {2, kIcons + 4}) {
        for (const bool openedWhereItWent : {false, true}) {
            // A record written before records named their operation still
            // reads, and is told as a file operation.
            for (const bool named : {true, false}) {
                SCOPED_TRACE(testing::Message() << "killed at " << killAt << (openedWhereItWent ? ", opened there" : "")
                                                << (named ? "" : ", a record without the operation's name"));
                WriteOriginals();
                ASSERT_EQ(RewriteKilledAt(killAt), 128 + SIGKILL);
                ASSERT_EQ(Names(m_records).size(), 1u);
                const fs::path record = m_records / Names(m_records).front();
                const std::string operation = "batch Optimize SVG Files";
                const std::string field = " " + std::to_string(operation.size()) + ":" + operation;
                std::string recordText = ReadFile(record);
                ASSERT_NE(recordText.find(field + "\nend\n"), std::string::npos) << recordText;
                if (!named) {
                    recordText.erase(recordText.find(field), field.size());
                    WriteFile(record, recordText);
                }
                fs::rename(m_icons, away);
                const std::vector<std::string> left = Names(away);
                for (int start = 0; start < 2; ++start) {
                    const pid_t child = fork();
                    if (child == 0) {
                        RecoverAndTell(true, m_records.string(), m_icons.string(), told);
                        // Tried again in the same run, it is not told again.
                        (void)RecoverRecordedExplorerOperations(m_records.string());
                        _exit(TakeExplorerRecoveryReports().empty() ? 0 : 1);
                    }
                    EXPECT_EQ(Reap(child), 0) << "told once in a run";
                    const std::string text = ReadFile(told);
                    EXPECT_NE(
                        text.find((named ? "The batch Optimize SVG Files in " : "A file operation in ") +
                                  m_icons.string() + " was cut short and waits for its folder.\n" + m_icons.string() +
                                  ": the folder cannot be reached (No such file or "
                                  "directory).\nIts files stay as the operation left them. Its record " +
                                  record.string() +
                                  " was kept, and each start looks for the folder again until "
                                  "it can be reached. If the folder was moved, opening it at its new place in the "
                                  "Icon Explorer finishes the operation there or rolls it back."),
                        std::string::npos)
                        << text;
                    EXPECT_EQ(Names(m_records).size(), 1u) << "the record stays";
                    EXPECT_EQ(Names(away), left) << "nothing is done to the folder";
                }
                const bool finished = killAt > kIcons;
                if (openedWhereItWent) {
                    (void)RecoverExplorerFolderOperations(away.string());
                    fs::rename(away, m_icons);
                } else {
                    fs::rename(away, m_icons);
                    (void)RecoverRecordedExplorerOperations(m_records.string());
                }
                const std::string text = FormatExplorerRecoveryMessage(TakeExplorerRecoveryReports());
                EXPECT_NE(text.find(finished ? "has been finished." : "has been rolled back."), std::string::npos)
                    << text;
                ExpectAllOneWay(finished);
                EXPECT_TRUE(Hidden().empty()) << Hidden().front();
                EXPECT_TRUE(Names(m_records).empty());
                (void)RecoverRecordedExplorerOperations(m_records.string());
                EXPECT_TRUE(TakeExplorerRecoveryReports().empty());
            }
        }
    }
}

// A kill between the removal of a finished operation's journal and that of
// its commit mark: the next start, wherever it looks, removes the mark and
// the record, and tells nothing.
TEST_F(SwapRecoveryTest, ACommitMarkLeftAtTheVeryEndGoesAtTheNextStart)
{
    WriteOriginals();
    const pid_t child = fork();
    if (child == 0) {
        IconExplorerJournalItem item;
        item.originalName = Name(1);
        item.temporaryName = "." + Name(1) + ".stage";
        item.backupName = "." + Name(1) + ".backup";
        item.stagedDigest = Sha256Hex(New(1));
        IconExplorerOperationJournal journal;
        if (journal.Begin(m_icons.string(), {item}) || journal.MarkCommit() || !fs::remove(journal.Path()))
            _exit(2);
        _exit(0);
    }
    ASSERT_EQ(Reap(child), 0);
    ASSERT_EQ(Hidden().size(), 1u);
    EXPECT_NE(Hidden().front().find(".commit"), std::string::npos);
    ASSERT_EQ(Names(m_records).size(), 1u);
    (void)RecoverRecordedExplorerOperations(m_records.string());
    EXPECT_TRUE(TakeExplorerRecoveryReports().empty());
    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
    EXPECT_TRUE(Names(m_records).empty());
}

// What a recovery must leave of icon2 for a writer that acts at one of its
// steps.
struct Icon2State {
    std::string named;   // the bytes under its name, or "-" when it has none
    std::string hidden;  // the names of the run beside it, and what each holds
    friend bool operator==(const Icon2State&, const Icon2State&) = default;
};

// Another program writes icon2 at each step of the recovery in turn, in each
// way a person's tools write, after a kill while staging and one among the
// swaps, the recovery led by the start's records or by the opening of the
// folder. Every byte it wrote stays under icon2's name or under a visible
// name beside it; the message tells icon2 as finished or put back only when
// the write came after the recovery was done with it, and as kept otherwise;
// the other icons end all one way, and nothing hidden is left.
TEST_F(SwapRecoveryTest, AWriterDuringTheRecoveryKeepsEveryByteItWrote)
{
    enum class Writer { AtomicReplace, InPlace, Delete, RenameAway };
    const fs::path icon2 = m_icons / Name(2);
    auto state = [&] {
        Icon2State now;
        now.named = fs::exists(icon2) ? ReadFile(icon2) : std::string("-");
        for (const std::string& name : Names(m_icons))
            if (name.rfind("." + Name(2) + ".", 0) == 0)
                now.hidden += name + "=" + ReadFile(m_icons / name) + ";";
        return now;
    };
    // Killed as the third stage is written (icon2's is), and as icon3's
    // second name is made (icon2 is swapped).
    for (const int killAt : {3, kIcons + 5}) {
        for (const bool fromRecords : {true, false}) {
            // A run with no writer: the steps after which icon2 no longer
            // changes are those a write may follow and still be told over.
            WriteOriginals();
            ASSERT_EQ(RewriteKilledAt(killAt), 128 + SIGKILL);
            std::vector<Icon2State> seen;
            SetExplorerRecoveryStepObserver([&](std::string_view what) {
                if (what == "step")
                    seen.push_back(state());
            });
            if (fromRecords)
                (void)RecoverRecordedExplorerOperations(m_records.string());
            else
                (void)RecoverExplorerFolderOperations(m_icons.string());
            SetExplorerRecoveryStepObserver({});
            (void)TakeExplorerRecoveryReports();
            seen.push_back(state());
            std::size_t lastChange = 0;  // icon2 changes after the step of this count
            for (std::size_t i = 0; i + 1 < seen.size(); ++i)
                if (!(seen[i] == seen[i + 1]))
                    lastChange = i + 1;
            const int steps = static_cast<int>(seen.size()) - 1;
            ASSERT_GT(lastChange, 0u);

            for (const Writer writer : {Writer::AtomicReplace, Writer::InPlace, Writer::Delete, Writer::RenameAway}) {
                for (int at = 1; at <= steps; ++at) {
                    SCOPED_TRACE(testing::Message()
                                 << "killed at " << killAt << (fromRecords ? ", from the records" : ", from the folder")
                                 << ", writer " << static_cast<int>(writer) << " at step " << at);
                    WriteOriginals();
                    ASSERT_EQ(RewriteKilledAt(killAt), 128 + SIGKILL);
                    int count = 0;
                    SetExplorerRecoveryStepObserver([&](std::string_view what) {
                        if (what != "step" || ++count != at)
                            return;
                        switch (writer) {
                        case Writer::AtomicReplace:
                            WriteFile(m_icons / "their-editor.tmp", kMine);
                            fs::rename(m_icons / "their-editor.tmp", icon2);
                            break;
                        case Writer::InPlace:
                            WriteFile(icon2, kMine);
                            break;
                        case Writer::Delete:
                            fs::remove(icon2);
                            break;
                        case Writer::RenameAway:
                            fs::rename(icon2, m_icons / "moved.svg");
                            break;
                        }
                    });
                    if (fromRecords)
                        (void)RecoverRecordedExplorerOperations(m_records.string());
                    else
                        (void)RecoverExplorerFolderOperations(m_icons.string());
                    SetExplorerRecoveryStepObserver({});
                    const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
                    ASSERT_EQ(reports.size(), 1u);
                    const IconExplorerRecoveryReport& report = reports.front();
                    const std::string text = FormatExplorerRecoveryMessage(reports);
                    EXPECT_TRUE(report.problems.empty()) << text;
                    if (writer == Writer::AtomicReplace || writer == Writer::InPlace) {
                        bool kept = false;
                        for (const std::string& name : Names(m_icons))
                            kept = kept || (name.front() != '.' && ReadFile(m_icons / name) == kMine);
                        EXPECT_TRUE(kept) << text;
                    } else {
                        EXPECT_FALSE(fs::exists(icon2)) << text;
                    }
                    if (writer == Writer::RenameAway) {
                        EXPECT_TRUE(fs::exists(m_icons / "moved.svg"));
                    }
                    auto told = [&](const std::vector<std::string>& names) {
                        return std::find(names.begin(), names.end(), Name(2)) != names.end();
                    };
                    bool keptTold = false;
                    for (const auto& kept : report.kept)
                        keptTold = keptTold || kept.name == Name(2);
                    if (static_cast<std::size_t>(at) <= lastChange) {
                        EXPECT_FALSE(told(report.finished) || told(report.restored)) << text;
                        EXPECT_TRUE(keptTold) << text;
                    }
                    ExpectAllOneWay(killAt > kIcons, 2);
                    EXPECT_TRUE(Hidden().empty()) << Hidden().front();
                    EXPECT_TRUE(Names(m_records).empty());
                }
            }
        }
    }
}

// The commit's swap exchanges the staged file with the icon and drops the
// staged name after it; a kill between those leaves the old file under the
// staged name too, and one between an exchange that took a file someone had
// just written and its putting back leaves that file under the staged name.
// The recovery ends both: the old file goes with the run, and the person's
// file goes back under its name.
TEST_F(SwapRecoveryTest, AnExchangeCutShortIsEndedWithThePersonsFileUnderItsName)
{
    for (const bool theirsTaken : {false, true}) {
        SCOPED_TRACE(theirsTaken ? "the exchange took their file" : "the exchange took the old file");
        WriteOriginals();
        // Killed as icon2's second name is made: icon1 is swapped.
        ASSERT_EQ(RewriteKilledAt(kIcons + 3), 128 + SIGKILL);
        const std::string stage = "." + Name(2) + ".shapewright-test-2.stage";
        const std::string backup = "." + Name(2) + ".shapewright-test-2.backup";
        ASSERT_EQ(::link((m_icons / Name(2)).c_str(), (m_icons / backup).c_str()), 0);
        if (theirsTaken) {
            WriteFile(m_icons / "their-editor.tmp", kMine);
            fs::rename(m_icons / "their-editor.tmp", m_icons / Name(2));
        }
        ASSERT_EQ(
            ::renameat2(AT_FDCWD, (m_icons / stage).c_str(), AT_FDCWD, (m_icons / Name(2)).c_str(), RENAME_EXCHANGE),
            0);
        (void)RecoverRecordedExplorerOperations(m_records.string());
        const std::vector<IconExplorerRecoveryReport> reports = TakeExplorerRecoveryReports();
        ASSERT_EQ(reports.size(), 1u);
        const std::string text = FormatExplorerRecoveryMessage(reports);
        EXPECT_TRUE(reports.front().problems.empty()) << text;
        EXPECT_NE(text.find("has been finished."), std::string::npos) << text;
        ExpectAllOneWay(true, theirsTaken ? 2 : 0);
        if (theirsTaken) {
            EXPECT_EQ(ReadFile(m_icons / Name(2)), kMine);
            EXPECT_NE(text.find("icon2.svg: changed after the batch stopped, kept as it is"), std::string::npos)
                << text;
        } else {
            EXPECT_NE(text.find("4 files: icon1.svg, icon2.svg, icon3.svg and icon4.svg."), std::string::npos) << text;
        }
        EXPECT_TRUE(Hidden().empty()) << Hidden().front();
        EXPECT_TRUE(Names(m_records).empty());
    }
}

}  // namespace
}  // namespace sw
