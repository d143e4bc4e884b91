// Each multi-file operation of the Explorer runs over many icons in a child
// process that kills itself (SIGKILL) right after the first, a middle and the
// last step of each of its phases, the step found through the operation's
// own step hooks. The recovery that the next opening of the folder runs must
// then leave every file exactly once, under its old name or its new one,
// with its bytes (SHA-256) as they were; no temporary file, journal or mark;
// and one message that names what it did.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text/Sha256.h"
#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerDrop.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerFolderTransactions.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "explorer/operations/ExplorerRecoveryText.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::ScratchFolder;

// Counts the steps that change the disk and kills the process right after
// the chosen one.
struct KillAfterStep {
    int killAt = 0;
    int count = 0;

    template <typename Real>
    bool Step(Real real)
    {
        const bool done = real();
        if (++count == killAt)
            ::kill(::getpid(), SIGKILL);
        return done;
    }

    sw::IconExplorerFileOperationHooks Hooks()
    {
        sw::IconExplorerFileOperationHooks hooks;
        hooks.move = [this](const std::string& from, const std::string& to, std::error_code& error) {
            return Step([&] { return sw::MoveExplorerItem(from, to, error); });
        };
        hooks.deleteFile = [this](const std::string& path, std::error_code& error) {
            return Step([&] { return sw::DeleteExplorerItemFile(path, error); });
        };
        hooks.copy = [this](const std::string& from, const std::string& to, std::error_code& error) {
            return Step([&] { return sw::CopyExplorerFileContent(from, to, error); });
        };
        return hooks;
    }

    // Making the new folder counts as one step.
    sw::IconExplorerGroupHooks GroupHooks()
    {
        sw::IconExplorerGroupHooks hooks;
        hooks.fileOperations = Hooks();
        hooks.createFolder.createDirectory = [this](const std::string& path, std::error_code& error) {
            return Step([&] {
                const bool made = fs::create_directory(path, error);
                return made && !error;
            });
        };
        return hooks;
    }
};

// name -> SHA-256 of every regular file of a folder; folders by name with
// an empty digest.
std::map<std::string, std::string> Digests(const fs::path& folder)
{
    std::map<std::string, std::string> found;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        found[entry.path().filename().string()] =
            entry.is_regular_file() ? sw::Sha256Hex(ops_test::ReadText(entry.path().string())) : std::string();
    return found;
}

bool LooksTemporary(const std::string& name)
{
    return name.find(".shapewright-rename-") != std::string::npos;
}

std::string IconName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "glyph-%04d.svg", i);
    return name;
}

struct Scenario {
    const char* name;
    int files = 0;
    // Steps per phase, in order.
    std::vector<int> phases;
    // Sets the folders up (the icons are written already).
    std::function<void(const ScratchFolder&)> prepare;
    // Runs the operation with the hooks.
    std::function<void(const ScratchFolder&, const std::vector<std::string>& names, KillAfterStep&)> run;
    // Where each icon is when the operation completed (folder relative to
    // the scratch folder, "" for the scratch folder itself; name); no entry:
    // deleted. Copies list the source too.
    std::function<std::vector<std::pair<std::string, std::string>>(const std::string& name, int index)> completed;
    // Phases whose kill is finished rather than rolled back.
    std::set<int> finishingPhases;
    std::string operationWord;  // as the message names it
    // The folder whose opening recovers (relative; "" the scratch folder):
    // the journal is in the folder the files leave, or for copies the one
    // they go to.
    std::string recoverIn;
    // The recovery is the next start's, from the records the operation kept
    // in a folder of the program's own, and no folder is opened.
    bool byRecords = false;
};

// The records folder of a scenario run from the records: one per test
// process, empty before each kill.
std::string RecordsFolder()
{
    return (fs::temp_directory_path() / ("sw-explorer-records-" + std::to_string(::getpid()))).string();
}

std::vector<std::string> RecordsLeft(const std::string& records)
{
    std::vector<std::string> left;
    std::error_code error;
    for (fs::directory_iterator it(records, error), end; !error && it != end; it.increment(error))
        left.push_back(it->path().filename().string());
    return left;
}

// The kills of one scenario: after the first, a middle and the last step of
// each phase.
void RunKills(const Scenario& scenario)
{
    std::vector<int> kills;
    std::vector<int> phaseOf;
    int before = 0;
    for (std::size_t phase = 0; phase < scenario.phases.size(); ++phase) {
        const int steps = scenario.phases[phase];
        for (const int k : std::set<int>{1, std::max(1, steps / 2), steps}) {
            kills.push_back(before + k);
            phaseOf.push_back(static_cast<int>(phase));
        }
        before += steps;
    }
    for (std::size_t i = 0; i < kills.size(); ++i) {
        const std::string label = std::string(scenario.name) + " killed after step " + std::to_string(kills[i]) +
                                  " of " + std::to_string(before);
        SCOPED_TRACE(label);
        ScratchFolder folder;
        std::vector<std::string> names;
        std::map<std::string, std::string> digestOf;
        for (int n = 0; n < scenario.files; ++n) {
            names.push_back(IconName(n));
            folder.WriteIcon(names.back());
            digestOf[names.back()] = sw::Sha256Hex(ops_test::ReadText(folder.PathOf(names.back())));
        }
        if (scenario.prepare)
            scenario.prepare(folder);
        std::map<std::string, std::map<std::string, std::string>> start;
        std::set<std::string> existed;
        std::set<std::string> folders{""};
        for (int n = 0; n < scenario.files; ++n)
            for (const auto& [where, name] : scenario.completed(names[n], n))
                folders.insert(where);
        for (const std::string& where : folders) {
            start[where] = Digests(fs::path(folder.Text()) / where);
            if (fs::is_directory(fs::path(folder.Text()) / where))
                existed.insert(where);
        }
        const std::string opened = (fs::path(folder.Text()) / scenario.recoverIn).lexically_normal().string();
        const std::string shownFolder = scenario.recoverIn.empty() ? folder.Text() : opened;

        const std::string records = scenario.byRecords ? RecordsFolder() : std::string();
        if (!records.empty()) {
            fs::remove_all(records);
            fs::create_directory(records);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sw::SetExplorerOperationRecordsFolder(records);
            KillAfterStep killer{kills[i]};
            scenario.run(folder, names, killer);
            ::_exit(3);  // the step never came
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "not killed: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        // The next opening of the folder, or the next start.
        (void)sw::TakeExplorerRecoveryReports();
        if (!records.empty()) {
            EXPECT_FALSE(RecordsLeft(records).empty()) << "the killed operation kept no record";
        }
        const sw::IconExplorerRecoveryResult recovered = records.empty()
                                                             ? sw::RecoverExplorerFolderOperations(shownFolder)
                                                             : sw::RecoverRecordedExplorerOperations(records);
        EXPECT_FALSE(recovered.error) << recovered.error.message();
        const std::vector<sw::IconExplorerRecoveryReport> told = sw::TakeExplorerRecoveryReports();
        ASSERT_EQ(told.size(), 1u);
        const bool finishing = scenario.finishingPhases.count(phaseOf[i]) != 0;
        EXPECT_EQ(told[0].outcome, finishing ? sw::IconExplorerRecoveryOutcome::Finished
                                             : sw::IconExplorerRecoveryOutcome::RolledBack);
        EXPECT_TRUE(told[0].problems.empty()) << told[0].problems.front().name << ": " << told[0].problems.front().reason;
        // Each file is told once: an operation of two records a file (a
        // copy and its moved source) still counts it as one.
        EXPECT_LE(told[0].finished.size(), static_cast<std::size_t>(scenario.files));
        EXPECT_LE(told[0].restored.size(), static_cast<std::size_t>(scenario.files));
        const std::string message = sw::FormatExplorerRecoveryMessage(told);
        EXPECT_NE(message.find(scenario.operationWord), std::string::npos) << message;
        EXPECT_NE(message.find(finishing ? "has been finished" : "has been rolled back"), std::string::npos) << message;
        EXPECT_NE(message.find(shownFolder), std::string::npos) << message;
        // A second opening (or start) finds nothing more, and no record is
        // left.
        EXPECT_TRUE(sw::RecoverExplorerFolderOperations(shownFolder).reports.empty());
        if (!records.empty()) {
            EXPECT_TRUE(sw::RecoverRecordedExplorerOperations(records).reports.empty());
            EXPECT_EQ(RecordsLeft(records), std::vector<std::string>{});
            fs::remove_all(records);
        }
        (void)sw::TakeExplorerRecoveryReports();

        // Every folder now: what the operation leaves when finished, or as
        // it was.
        std::map<std::string, std::map<std::string, std::string>> now;
        for (const std::string& where : folders)
            now[where] = Digests(fs::path(folder.Text()) / where);
        for (const auto& [where, files] : now) {
            for (const auto& [name, digest] : files)
                EXPECT_FALSE(LooksTemporary(name)) << where << "/" << name << " left";
        }
        if (!finishing) {
            for (const std::string& where : folders) {
                if (!existed.count(where)) {
                    EXPECT_FALSE(fs::exists(fs::path(folder.Text()) / where)) << where << " left";
                }
            }
            for (const auto& [where, files] : start)
                EXPECT_EQ(now[where], files) << "in " << (where.empty() ? "the folder" : where);
            continue;
        }
        std::map<std::string, std::map<std::string, std::string>> expected;
        for (const auto& [where, files] : start)
            for (const auto& [name, digest] : files)
                if (!digestOf.count(name) || where != "")
                    expected[where][name] = digest;  // not an icon of the operation
        for (int n = 0; n < scenario.files; ++n)
            for (const auto& [where, name] : scenario.completed(names[n], n))
                expected[where][name] = digestOf[names[n]];
        // A sub-folder the files went to is an entry of the folder too.
        for (const std::string& where : folders)
            if (!where.empty() && where.front() != '/')
                expected[""][where] = std::string();
        for (const std::string& where : folders)
            EXPECT_EQ(now[where], expected[where]) << "in " << (where.empty() ? "the folder" : where);
    }
}

std::vector<sw::IconExplorerResolvedFileOperationTarget> TargetsOf(const ScratchFolder& folder,
                                                                  const std::vector<std::string>& names)
{
    return ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder, names);
}

// Every step flushes its folder, so the counts are what fits a test's time
// on a busy machine: 2,000 icons for the one-phase moves, 1,000 for the
// two-phase renames and deletes, 500 for the copies (each copy flushes its
// bytes too).
constexpr int kMovedIcons = 2000;
constexpr int kIcons = 1000;
constexpr int kCopiedIcons = 500;

TEST(ExplorerKillRecovery, BatchRename)
{
    Scenario s;
    s.name = "batch rename";
    s.files = kIcons;
    s.phases = {kIcons, kIcons};
    s.finishingPhases = {1};
    s.operationWord = "A rename";
    s.run = [](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        (void)sw::BatchRenameExplorerFiles(TargetsOf(folder, names), {"renamed", true, false}, killer.Hooks());
    };
    s.completed = [](const std::string&, int index) {
        char name[32];
        std::snprintf(name, sizeof name, "renamed-%d.svg", index + 1);
        return std::vector<std::pair<std::string, std::string>>{{"", name}};
    };
    RunKills(s);
}

TEST(ExplorerKillRecovery, Delete)
{
    Scenario s;
    s.name = "delete";
    s.files = kIcons;
    s.phases = {kIcons, kIcons};
    s.finishingPhases = {1};
    s.operationWord = "A delete";
    s.run = [](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        (void)sw::DeleteExplorerFiles(TargetsOf(folder, names), killer.Hooks());
    };
    s.completed = [](const std::string&, int) { return std::vector<std::pair<std::string, std::string>>{}; };
    RunKills(s);
}

TEST(ExplorerKillRecovery, Paste)
{
    Scenario s;
    s.name = "paste";
    s.files = kCopiedIcons;
    s.phases = {kCopiedIcons, kCopiedIcons};
    s.finishingPhases = {1};
    s.operationWord = "A copy";
    s.prepare = [](const ScratchFolder& folder) { fs::create_directory(folder.PathOf("into")); };
    s.run = [](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        std::vector<std::string> sources;
        for (const std::string& name : names)
            sources.push_back(folder.PathOf(name));
        (void)sw::PasteExplorerFiles(folder.PathOf("into"), sources, false, killer.Hooks());
    };
    s.completed = [](const std::string& name, int) {
        return std::vector<std::pair<std::string, std::string>>{{"", name}, {"into", name}};
    };
    s.recoverIn = "into";
    RunKills(s);
}

// A paste from one folder (here onto another volume, as a drop there copies)
// leaves its journal where the copies go and its twin where the files came
// from: the next opening of the source puts the copy right too.
void RunCrossVolumePaste(bool byRecords)
{
    const std::string elsewhere = "/dev/shm/sw-explorer-xcopy-" + std::to_string(::getpid());
    struct stat here {};
    struct stat there {};
    ASSERT_EQ(::stat("/tmp", &here), 0);
    ASSERT_EQ(::stat("/dev/shm", &there), 0);
    ASSERT_NE(here.st_dev, there.st_dev) << "the test needs /dev/shm on another file system than /tmp";
    Scenario s;
    s.name = byRecords ? "paste onto another volume, recovered from the records" : "paste onto another volume";
    s.byRecords = byRecords;
    s.files = kCopiedIcons / 2;
    s.phases = {s.files, s.files};
    s.finishingPhases = {1};
    s.operationWord = "A copy";
    s.prepare = [elsewhere](const ScratchFolder&) {
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
    };
    s.run = [elsewhere](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        std::vector<std::string> sources;
        for (const std::string& name : names)
            sources.push_back(folder.PathOf(name));
        (void)sw::PasteExplorerFiles(elsewhere, sources, false, killer.Hooks());
    };
    s.completed = [elsewhere](const std::string& name, int) {
        return std::vector<std::pair<std::string, std::string>>{{"", name}, {elsewhere, name}};
    };
    s.recoverIn = "";
    RunKills(s);
    fs::remove_all(elsewhere);
}

TEST(ExplorerKillRecovery, PasteOntoAnotherVolumeRecoveredAtTheSource)
{
    RunCrossVolumePaste(false);
}

// The next start recovers it from its record, neither folder opened.
TEST(ExplorerKillRecovery, PasteOntoAnotherVolumeRecoveredFromTheRecords)
{
    RunCrossVolumePaste(true);
}

TEST(ExplorerKillRecovery, Duplicate)
{
    Scenario s;
    s.name = "duplicate";
    s.files = kCopiedIcons;
    s.phases = {kCopiedIcons, kCopiedIcons};
    s.finishingPhases = {1};
    s.operationWord = "A copy";
    s.run = [](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        (void)sw::DuplicateExplorerFiles(TargetsOf(folder, names), false, killer.Hooks());
    };
    s.completed = [](const std::string& name, int) {
        return std::vector<std::pair<std::string, std::string>>{
            {"", name}, {"", name.substr(0, name.size() - 4) + "-copy.svg"}};
    };
    RunKills(s);
}

// Making the folder is the first phase: a kill right after it (before its
// journal knows its identity) leaves no empty folder.
void RunGroup(bool move, int files)
{
    Scenario s;
    s.name = move ? "group in folder with moves" : "group in folder with copies";
    s.files = files;
    s.phases = move ? std::vector<int>{1, files} : std::vector<int>{1, files, files};
    if (!move)
        s.finishingPhases = {2};
    s.operationWord = "A Group in Folder";
    s.run = [move](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        const sw::IconExplorerSource source = ops_test::PinnedSource(folder.Text());
        sw::IconExplorerGroupIconsRequest request;
        request.folderTarget = {source.generation, source};
        request.targets = ops_test::FileTargets(source, folder, names);
        request.folderName = "grouped";
        request.move = move;
        (void)sw::GroupExplorerIcons(request, killer.GroupHooks());
    };
    s.completed = [move](const std::string& name, int) {
        if (move)
            return std::vector<std::pair<std::string, std::string>>{{"grouped", name}};
        return std::vector<std::pair<std::string, std::string>>{{"", name}, {"grouped", name}};
    };
    // Both keep their journal in the shown folder, which is what opens next.
    s.recoverIn = "";
    RunKills(s);
}

TEST(ExplorerKillRecovery, GroupInFolderWithMoves)
{
    RunGroup(true, kMovedIcons);
}

TEST(ExplorerKillRecovery, GroupInFolderWithCopies)
{
    RunGroup(false, kCopiedIcons);
}

TEST(ExplorerKillRecovery, DragMove)
{
    Scenario s;
    s.name = "drag-move";
    s.files = kMovedIcons;
    s.phases = {kMovedIcons};
    s.operationWord = "A move";
    s.prepare = [](const ScratchFolder& folder) { fs::create_directory(folder.PathOf("into")); };
    s.run = [](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder.PathOf(name));
        const sw::IconExplorerDragPayload payload = ops_test::PrivateDragOf(folder.Text(), paths);
        sw::IconExplorerDropHooks hooks;
        hooks.renameFile = [&killer](const std::string& from, const std::string& to, std::error_code& error) {
            return killer.Step([&] { return sw::MoveExplorerItem(from, to, error); });
        };
        const sw::IconExplorerDropPlan plan =
            sw::PlanExplorerDrop(payload, ops_test::DropTargetAt(folder.PathOf("into")),
                                 sw::IconExplorerDragModifier::Shift, sw::IconExplorerConflictChoice::KeepBoth, hooks);
        if (plan.status != sw::IconExplorerDropStatus::Ready || plan.operation != sw::IconExplorerDropOperation::Move)
            ::_exit(4);
        (void)sw::ExecuteExplorerDrop(plan, hooks);
    };
    s.completed = [](const std::string& name, int) {
        return std::vector<std::pair<std::string, std::string>>{{"into", name}};
    };
    RunKills(s);
}

// A move onto another volume copies, commits the copies, then removes each
// source (a rename to a temporary name, then the removal): the copying is
// undone, anything after the commit finished, from the destination's
// opening as from the source's.
void RunCrossVolumeMove(bool recoverAtDestination, int files, bool byRecords = false)
{
    const std::string elsewhere = "/dev/shm/sw-explorer-xvol-" + std::to_string(::getpid());
    struct stat here {};
    struct stat there {};
    ASSERT_EQ(::stat("/tmp", &here), 0);
    ASSERT_EQ(::stat("/dev/shm", &there), 0);
    ASSERT_NE(here.st_dev, there.st_dev) << "the test needs /dev/shm on another file system than /tmp";
    Scenario s;
    s.name = byRecords              ? "move to another volume, recovered from the records"
             : recoverAtDestination ? "move to another volume, opened there"
                                    : "move to another volume";
    s.byRecords = byRecords;
    s.files = files;
    s.phases = {files, files, 2 * files};
    s.finishingPhases = {1, 2};
    s.operationWord = "A move";
    s.prepare = [elsewhere](const ScratchFolder&) {
        fs::remove_all(elsewhere);
        fs::create_directory(elsewhere);
    };
    s.run = [elsewhere](const ScratchFolder& folder, const std::vector<std::string>& names, KillAfterStep& killer) {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder.PathOf(name));
        const sw::IconExplorerDragPayload payload = ops_test::PrivateDragOf(folder.Text(), paths);
        sw::IconExplorerDropHooks hooks;
        hooks.fileOperations = killer.Hooks();
        hooks.renameFile = [&killer](const std::string& from, const std::string& to, std::error_code& error) {
            return killer.Step([&] { return sw::MoveExplorerItem(from, to, error); });
        };
        hooks.removeFile = [&killer](const std::string& path, std::error_code& error) {
            return killer.Step([&] { return sw::DeleteExplorerItemFile(path, error); });
        };
        const sw::IconExplorerDropPlan plan =
            sw::PlanExplorerDrop(payload, ops_test::DropTargetAt(elsewhere), sw::IconExplorerDragModifier::Shift,
                                 sw::IconExplorerConflictChoice::KeepBoth, hooks);
        if (plan.status != sw::IconExplorerDropStatus::Ready || plan.operation != sw::IconExplorerDropOperation::Move)
            ::_exit(4);
        (void)sw::ExecuteExplorerDrop(plan, hooks);
    };
    s.completed = [elsewhere](const std::string& name, int) {
        return std::vector<std::pair<std::string, std::string>>{{elsewhere, name}};
    };
    s.recoverIn = recoverAtDestination ? elsewhere : "";
    RunKills(s);
    fs::remove_all(elsewhere);
}

TEST(ExplorerKillRecovery, DragMoveToAnotherVolume)
{
    RunCrossVolumeMove(false, kCopiedIcons);
}

// The journal's twin in the destination does the same.
TEST(ExplorerKillRecovery, DragMoveToAnotherVolumeOpenedThere)
{
    RunCrossVolumeMove(true, kCopiedIcons / 2);
}

TEST(ExplorerKillRecovery, DragMoveToAnotherVolumeRecoveredFromTheRecords)
{
    RunCrossVolumeMove(false, kCopiedIcons / 2, true);
}

}  // namespace

namespace {

// The number of a process that has ended, for journals of a dead run.
std::string DeadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return std::to_string(child);
}

// A name the operation was to give (or give back) was taken by someone
// else's file while it was cut short: theirs stays as it is, the file of the
// operation takes the first free visible name beside it, and the recovery
// ends at once: no hidden name, no journal, told once with both names. The
// names "(recovered)" and "(recovered 2)" may be taken too.
TEST(ExplorerKillRecovery, ANameTakenMeanwhileGivesTheFileAFreeVisibleName)
{
    const std::string theirsText = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const struct {
        const char* what;
        const char* kind;  // "rename", or "copy" for a staged copy
        bool committed;
        const char* taken;  // the name someone else's file holds
        int alsoTaken;      // how many of the visible names are taken too
        const char* given;
    } cases[] = {
        {"a finished rename's new name", "rename", true, "star.svg", 0, "star (recovered).svg"},
        {"an undone rename's old name", "rename", false, "moon.svg", 0, "moon (recovered).svg"},
        {"a finished copy's name", "copy", true, "star.svg", 0, "star (recovered).svg"},
        {"with two visible names taken", "rename", true, "star.svg", 2, "star (recovered 3).svg"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        ScratchFolder folder;
        const std::string dead = DeadProcess();
        // Every operation's hidden names carry the same mark and its process.
        const std::string temporary = ".shapewright-rename-" + dead + "-1.tmp";
        const std::string staged = folder.WriteIcon(temporary);
        const std::string theirs = folder.Write(one.taken, theirsText);
        for (int n = 1; n <= one.alsoTaken; ++n)
            folder.Write(n == 1 ? "star (recovered).svg" : "star (recovered " + std::to_string(n) + ").svg",
                         theirsText);
        struct stat st {};
        ASSERT_EQ(::stat(staged.c_str(), &st), 0);
        sw::IconExplorerJournalItem item{"moon.svg", temporary, "star.svg", static_cast<std::uint64_t>(st.st_dev),
                                         static_cast<std::uint64_t>(st.st_ino)};
        if (std::string(one.kind) == "copy") {
            item.originalName.clear();
            item.stagedCopy = true;
        }
        const std::string journal = ".shapewright-rename-" + dead + "-journal-1";
        folder.Write(journal, sw::EncodeExplorerJournal({item}, {one.kind, {}, 0, 0}));
        if (one.committed)
            folder.Write(journal + ".commit", "");
        const std::string bytes = ops_test::ReadText(staged);
        const sw::IconExplorerRecoveryResult result = sw::RecoverExplorerFolderOperations(folder.Text());
        (void)sw::TakeExplorerRecoveryReports();
        ASSERT_EQ(result.reports.size(), 1u);
        const sw::IconExplorerRecoveryReport& report = result.reports[0];
        EXPECT_NE(report.outcome, sw::IconExplorerRecoveryOutcome::Left);
        EXPECT_FALSE(report.journalKept);
        EXPECT_TRUE(report.problems.empty());
        ASSERT_EQ(report.kept.size(), 1u);
        EXPECT_EQ(ops_test::ReadText(theirs), theirsText);
        EXPECT_EQ(ops_test::ReadText(folder.PathOf(one.given)), bytes);
        for (const auto& entry : fs::directory_iterator(folder.Text()))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
        const std::string message = sw::FormatExplorerRecoveryMessage(result.reports);
        EXPECT_NE(message.find(std::string(one.taken) + " was taken meanwhile and was left as it is; the file is now " +
                               one.given),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find("was kept, so that"), std::string::npos) << message;
        EXPECT_TRUE(sw::RecoverExplorerFolderOperations(folder.Text()).reports.empty()) << "told once";
        (void)sw::TakeExplorerRecoveryReports();
    }
}

// A whole journal that no reader understands is never replayed: it takes a
// visible name, is told once, and leaves the files as they are.
TEST(ExplorerKillRecovery, AnUnreadableJournalIsToldOnceUnderAVisibleName)
{
    ScratchFolder folder;
    const std::string dead = DeadProcess();
    const std::string journal = ".shapewright-rename-" + dead + "-journal-1";
    folder.Write(journal, "shapewright-explorer-journal 1\nitem from a later version\nend\n");
    const sw::IconExplorerRecoveryResult result = sw::RecoverExplorerFolderOperations(folder.Text());
    (void)sw::TakeExplorerRecoveryReports();
    ASSERT_EQ(result.reports.size(), 1u);
    EXPECT_EQ(result.reports[0].outcome, sw::IconExplorerRecoveryOutcome::Left);
    EXPECT_FALSE(result.reports[0].journalKept);
    const std::string shown = "shapewright-rename-" + dead + "-journal-1 (unreadable record)";
    EXPECT_TRUE(fs::exists(folder.PathOf(shown)));
    EXPECT_FALSE(fs::exists(folder.PathOf(journal)));
    EXPECT_NE(sw::FormatExplorerRecoveryMessage(result.reports).find("the record is now " + shown), std::string::npos);
    EXPECT_TRUE(sw::RecoverExplorerFolderOperations(folder.Text()).reports.empty()) << "told once";
    (void)sw::TakeExplorerRecoveryReports();
}

std::string RecordText(const std::string& journal, const std::string& folder)
{
    return "shapewright-explorer-operation 1\n" + std::to_string(journal.size()) + ":" + journal + " " +
           std::to_string(folder.size()) + ":" + folder + " 0:\nend\n";
}

// A record lasts as long as its journal: an operation that ends takes its
// record away; the start after a kill removes a record whose journal never
// came (the kill fell between the two) or is gone, one cut short and one
// that cannot be read, and one whose recovery reached its end (a name taken
// meanwhile included); it keeps one whose journal could not be read at all
// (the next start tries again) and one of an editor still running.
TEST(ExplorerKillRecovery, RecordsLastAsLongAsTheirJournals)
{
    ScratchFolder folder;
    folder.WriteIcon("moon.svg");
    fs::create_directory(folder.PathOf("into"));
    const std::string records = RecordsFolder();
    fs::remove_all(records);
    sw::SetExplorerOperationRecordsFolder(records);
    std::vector<std::string> during;
    sw::IconExplorerFileOperationHooks hooks;
    hooks.copy = [&](const std::string& from, const std::string& to, std::error_code& error) {
        during = RecordsLeft(records);
        return sw::CopyExplorerFileContent(from, to, error);
    };
    (void)sw::PasteExplorerFiles(folder.PathOf("into"), {folder.PathOf("moon.svg")}, false, hooks);
    sw::SetExplorerOperationRecordsFolder("");
    EXPECT_EQ(during.size(), 1u) << "one record while the copy runs";
    EXPECT_TRUE(fs::exists(folder.PathOf("into/moon.svg")));
    EXPECT_EQ(RecordsLeft(records), std::vector<std::string>{});

    const std::string dead = DeadProcess();
    const pid_t running = ::fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    // Ended however the checks below go.
    struct Reaper {
        pid_t pid;
        ~Reaper()
        {
            int status = 0;
            ::kill(pid, SIGKILL);
            (void)::waitpid(pid, &status, 0);
        }
    } reaper{running};
    const std::string live = std::to_string(running);
    auto record = [&](const std::string& name, const std::string& text) {
        std::error_code error;
        fs::create_directories(records, error);
        std::ofstream(fs::path(records) / name, std::ios::binary) << text;
    };
    // A finished rename whose new name was taken meanwhile.
    const std::string staged = folder.WriteIcon(".shapewright-rename-" + dead + "-1.tmp");
    folder.Write("star.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    struct stat st {};
    ASSERT_EQ(::stat(staged.c_str(), &st), 0);
    const std::string journal = ".shapewright-rename-" + dead + "-journal-1";
    folder.Write(journal, sw::EncodeExplorerJournal({{"moon.svg", ".shapewright-rename-" + dead + "-1.tmp", "star.svg",
                                                      static_cast<std::uint64_t>(st.st_dev),
                                                      static_cast<std::uint64_t>(st.st_ino)}},
                                                    {"rename", {}, 0, 0}));
    folder.Write(journal + ".commit", "");
    record("operation-" + dead + "-1.run", RecordText(journal, folder.Text()));
    // A journal that cannot be read (no regular file is there).
    const std::string unread = ".shapewright-rename-" + dead + "-journal-5";
    ASSERT_EQ(::mkfifo(folder.PathOf(unread).c_str(), 0600), 0);
    const std::string kept = "operation-" + dead + "-5.run";
    record(kept, RecordText(unread, folder.Text()));
    record("operation-" + dead + "-2.run", RecordText(".shapewright-rename-" + dead + "-journal-2", folder.Text()));
    record("operation-" + dead + "-3.run", RecordText(journal, folder.Text()).substr(0, 40));
    record("operation-" + dead + "-4.run", "not a record\n");
    const std::string theirsRunning = "operation-" + live + "-1.run";
    record(theirsRunning, RecordText(".shapewright-rename-" + live + "-journal-1", folder.Text()));

    (void)sw::TakeExplorerRecoveryReports();
    const sw::IconExplorerRecoveryResult first = sw::RecoverRecordedExplorerOperations(records);
    EXPECT_EQ(sw::TakeExplorerRecoveryReports().size(), first.reports.size()) << "told as every recovery is";
    std::vector<std::string> now = RecordsLeft(records);
    std::sort(now.begin(), now.end());
    std::vector<std::string> expected{kept, theirsRunning};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(now, expected);
    EXPECT_TRUE(fs::exists(folder.PathOf("star (recovered).svg")));

    // Once the journal reads, the next start replays it and the record goes.
    fs::remove(folder.PathOf(unread));
    folder.Write(unread, sw::EncodeExplorerJournal({}, {"rename", {}, 0, 0}));
    const sw::IconExplorerRecoveryResult again = sw::RecoverRecordedExplorerOperations(records);
    (void)sw::TakeExplorerRecoveryReports();
    ASSERT_EQ(again.reports.size(), 1u);
    EXPECT_NE(again.reports[0].outcome, sw::IconExplorerRecoveryOutcome::Left);
    EXPECT_EQ(RecordsLeft(records), std::vector<std::string>{theirsRunning});
    fs::remove_all(records);
}

}  // namespace
