// Every step of every multi-file operation is made to fail in turn (with an
// error, then with an exception), alone and with one of the undo steps
// failing too; and a child process runs each operation and dies right after
// a step. Afterwards no file may be lost: the folder is as it was or as the
// operation completes it, and a journal left behind brings it back.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <filesystem>

#include <gtest/gtest.h>

#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "support/OperationFixtures.h"

namespace {

namespace fs = std::filesystem;
using ops_test::FileState;
using ops_test::FolderPicture;
using ops_test::Picture;
using ops_test::ScratchFolder;
using Status = sw::IconExplorerFileOperationStatus;

enum class FailMode { Error, Exception, Exit };

// Counts the steps that change the disk (moves and deletions) and makes the
// k-th fail and, after it, the m-th further one (an undo step).
struct StepInjector {
    int failAt = 0;
    int undoFailAt = 0;
    FailMode mode = FailMode::Error;
    int count = 0;

    bool Step(const std::function<bool(std::error_code&)>& real, std::error_code& error)
    {
        ++count;
        if (mode == FailMode::Exit) {
            const bool done = real(error);
            if (count == failAt)
                ::_exit(0);
            return done;
        }
        const bool fails = count == failAt || (failAt > 0 && undoFailAt > 0 && count == failAt + undoFailAt);
        if (!fails)
            return real(error);
        if (mode == FailMode::Exception)
            throw std::runtime_error("injected step failure");
        error = std::make_error_code(std::errc::permission_denied);
        return false;
    }

    sw::IconExplorerFileOperationHooks Hooks()
    {
        sw::IconExplorerFileOperationHooks hooks;
        hooks.move = [this](const std::string& from, const std::string& to, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::MoveExplorerItem(from, to, e); }, error);
        };
        hooks.deleteFile = [this](const std::string& path, std::error_code& error) {
            return Step([&](std::error_code& e) { return sw::DeleteExplorerItemFile(path, e); }, error);
        };
        return hooks;
    }
};

struct Operation {
    const char* name;
    // Runs the operation on the folder; gives status and deletedCount.
    std::function<std::pair<Status, std::uint64_t>(const ScratchFolder&, const sw::IconExplorerFileOperationHooks&)> run;
    // Where each starting name ends when the operation completes; empty:
    // deleted.
    std::map<std::string, std::string> completed;
};

std::vector<Operation> Operations()
{
    auto targets = [](const ScratchFolder& folder, std::vector<std::string> names) {
        return ops_test::FileTargets(ops_test::PinnedSource(folder.Text()), folder, names);
    };
    return {
        {"delete three",
         [targets](const ScratchFolder& folder, const sw::IconExplorerFileOperationHooks& hooks) {
             const auto result = sw::DeleteExplorerFiles(targets(folder, {"icon-1.svg", "icon-2.svg", "x.svg"}), hooks);
             return std::make_pair(result.status, result.deletedCount);
         },
         {{"icon-1.svg", ""}, {"icon-2.svg", ""}, {"x.svg", ""}, {"keep.svg", "keep.svg"}}},
        {"batch rename with a swap",
         [targets](const ScratchFolder& folder, const sw::IconExplorerFileOperationHooks& hooks) {
             const auto result = sw::BatchRenameExplorerFiles(targets(folder, {"icon-2.svg", "icon-1.svg", "x.svg"}),
                                                              {"icon", true, false}, hooks);
             return std::make_pair(result.status, std::uint64_t{0});
         },
         {{"icon-2.svg", "icon-1.svg"}, {"icon-1.svg", "icon-2.svg"}, {"x.svg", "icon-3.svg"}, {"keep.svg", "keep.svg"}}},
    };
}

void Populate(const ScratchFolder& folder)
{
    for (const char* name : {"icon-1.svg", "icon-2.svg", "x.svg", "keep.svg"})
        folder.WriteIcon(name);
}

FolderPicture CompletedPicture(const FolderPicture& start, const Operation& op)
{
    FolderPicture done;
    for (const auto& [from, to] : op.completed)
        if (!to.empty())
            done[to] = start.at(from);
    return done;
}

// Every file of the start is under its old name or its completed one (or
// gone, where completing deletes it), unchanged; nothing else is there.
void ExpectEachFileAsBeforeOrCompleted(const FolderPicture& start, const Operation& op, const FolderPicture& now,
                                       const std::string& label)
{
    std::map<std::uint64_t, std::string> nameByInode;
    for (const auto& [name, state] : now)
        nameByInode[state.inode] = name;
    EXPECT_LE(now.size(), start.size()) << label << "\n" << ops_test::Describe(now);
    for (const auto& [name, state] : start) {
        const auto found = nameByInode.find(state.inode);
        const std::string& target = op.completed.at(name);
        if (found == nameByInode.end()) {
            EXPECT_TRUE(target.empty()) << label << ": " << name << " lost\n" << ops_test::Describe(now);
            continue;
        }
        EXPECT_TRUE(found->second == name || found->second == target)
            << label << ": " << name << " now " << found->second;
        EXPECT_EQ(now.at(found->second), state) << label << ": " << name;
    }
}

bool HasTemporaryName(const FolderPicture& picture)
{
    return std::any_of(picture.begin(), picture.end(),
                       [](const auto& item) { return item.first.find(".shapewright-rename-") != std::string::npos; });
}

TEST(ExplorerFaultSweep, FailingStepsRollBack)
{
    int runs = 0;
    std::map<Status, int> outcomes;
    for (const Operation& op : Operations()) {
        // A clean run counts the steps.
        int steps = 0;
        {
            ScratchFolder folder;
            Populate(folder);
            const FolderPicture start = Picture(folder.Text());
            StepInjector clean;
            const auto hooks = clean.Hooks();
            ASSERT_EQ(op.run(folder, hooks).first, Status::Completed) << op.name;
            EXPECT_EQ(Picture(folder.Text()), CompletedPicture(start, op)) << op.name;
            steps = clean.count;
        }
        ASSERT_GE(steps, 6) << op.name;
        for (const FailMode mode : {FailMode::Error, FailMode::Exception})
            for (int k = 1; k <= steps; ++k)
                for (int m = 0; m <= steps; ++m) {
                    const std::string label = std::string(op.name) + (mode == FailMode::Error ? " error" : " throw") +
                                              " at step " + std::to_string(k) + ", undo " + std::to_string(m);
                    ScratchFolder folder;
                    Populate(folder);
                    const FolderPicture start = Picture(folder.Text());
                    StepInjector injector{k, m, mode};
                    const auto hooks = injector.Hooks();
                    const auto [status, deletedCount] = op.run(folder, hooks);
                    ++runs;
                    ++outcomes[status];
                    const FolderPicture now = Picture(folder.Text());
                    if (status == Status::FilesystemFailure) {
                        EXPECT_EQ(now, start) << label << "\n" << ops_test::Describe(now);
                        continue;
                    }
                    ASSERT_EQ(status, Status::RollbackFailure) << label;
                    // Every byte still somewhere, but for the files reported
                    // deleted.
                    std::vector<std::string> startBytes;
                    std::vector<std::string> nowBytes;
                    for (const auto& [name, state] : start)
                        startBytes.push_back(state.bytes);
                    for (const auto& [name, state] : now)
                        nowBytes.push_back(state.bytes);
                    std::size_t missing = 0;
                    for (const std::string& bytes : startBytes)
                        if (std::find(nowBytes.begin(), nowBytes.end(), bytes) == nowBytes.end())
                            ++missing;
                    EXPECT_EQ(missing, deletedCount) << label << "\n" << ops_test::Describe(now);
                    // The journal the operation kept brings the rest back.
                    const sw::IconExplorerRecoveryResult recovered = sw::RecoverExplorerFolderOperations(folder.Text());
                    EXPECT_FALSE(recovered.error) << label << ": " << recovered.error.message();
                    const FolderPicture after = Picture(folder.Text());
                    EXPECT_FALSE(HasTemporaryName(after)) << label << "\n" << ops_test::Describe(after);
                    ExpectEachFileAsBeforeOrCompleted(start, op, after, label);
                }
    }
    EXPECT_GT(runs, 100);
    // Both roads were taken: undone cleanly, and undo failed too.
    EXPECT_GT(outcomes[Status::FilesystemFailure], 0);
    EXPECT_GT(outcomes[Status::RollbackFailure], 0);
    std::printf("fault sweep: %d runs, %d rolled back, %d with a failed undo\n", runs,
                outcomes[Status::FilesystemFailure], outcomes[Status::RollbackFailure]);
}

TEST(ExplorerFaultSweep, KilledProcessIsRecoveredByTheNextOperation)
{
    for (const Operation& op : Operations()) {
        int steps = 0;
        {
            ScratchFolder folder;
            Populate(folder);
            StepInjector clean;
            const auto hooks = clean.Hooks();
            ASSERT_EQ(op.run(folder, hooks).first, Status::Completed);
            steps = clean.count;
        }
        for (int k = 1; k <= steps; ++k) {
            const std::string label = std::string(op.name) + " killed after step " + std::to_string(k);
            ScratchFolder folder;
            Populate(folder);
            const FolderPicture start = Picture(folder.Text());
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                StepInjector injector{k, 0, FailMode::Exit};
                const auto hooks = injector.Hooks();
                (void)op.run(folder, hooks);
                ::_exit(3);  // the step never came
            }
            int wstatus = 0;
            ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
            ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << label;
            const sw::IconExplorerRecoveryResult recovered = sw::RecoverExplorerFolderOperations(folder.Text());
            EXPECT_FALSE(recovered.error) << label << ": " << recovered.error.message();
            const FolderPicture after = Picture(folder.Text());
            EXPECT_FALSE(HasTemporaryName(after)) << label << "\n" << ops_test::Describe(after);
            ExpectEachFileAsBeforeOrCompleted(start, op, after, label);
            // The journal stays until the operation's end, so each kill
            // leaves one to replay.
            EXPECT_EQ(recovered.journalsReplayed, 1u) << label;
        }
    }
}

}  // namespace

namespace {

// Another process deletes, renames away or replaces one of the selected
// files at some point of the operation. The operation may finish only where
// that change no longer concerned it; either way the other process's files
// stay exactly as it left them and no selected file's bytes are lost but by
// the other process or a deletion the operation completed.
TEST(ExplorerFaultSweep, FolderChangedUnderTheOperation)
{
    const std::vector<Operation> operations = Operations();
    std::uint32_t seed = 91;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const char* targetNames[] = {"icon-1.svg", "icon-2.svg", "x.svg"};
    std::map<Status, int> outcomes;
    for (int run = 0; run < 200; ++run) {
        const Operation& op = operations[run % operations.size()];
        ScratchFolder folder;
        Populate(folder);
        const FolderPicture start = Picture(folder.Text());
        const int changeAt = 1 + static_cast<int>(next(8));
        const int action = static_cast<int>(next(3));
        const std::string victim = targetNames[next(3)];
        const std::string label = std::string(op.name) + " run " + std::to_string(run) + ": action " +
                                  std::to_string(action) + " on " + victim + " before step " +
                                  std::to_string(changeAt);
        int steps = 0;
        bool changed = false;
        std::string outsiderName;  // what the other process leaves behind
        std::string outsiderBytes;
        auto outside = [&] {
            if (++steps != changeAt)
                return;
            const std::string path = folder.PathOf(victim);
            std::error_code error;
            if (!fs::exists(path, error))
                return;  // already staged away: nothing of the selection there
            changed = true;
            if (action == 0) {
                fs::remove(path, error);
            } else if (action == 1) {
                outsiderName = "moved-away.svg";
                outsiderBytes = ops_test::ReadText(path);
                fs::rename(path, folder.PathOf(outsiderName), error);
            } else {
                outsiderName = victim;
                outsiderBytes = "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>theirs</title></svg>";
                folder.Write("incoming.part", outsiderBytes);
                fs::rename(folder.PathOf("incoming.part"), path, error);
            }
        };
        sw::IconExplorerFileOperationHooks hooks;
        hooks.verifyTarget = [&](const sw::IconExplorerResolvedFileOperationTarget& target) {
            outside();
            return sw::VerifyFileOperationTarget(target);
        };
        hooks.move = [&](const std::string& from, const std::string& to, std::error_code& error) {
            outside();
            return sw::MoveExplorerItem(from, to, error);
        };
        hooks.deleteFile = [&](const std::string& path, std::error_code& error) {
            outside();
            return sw::DeleteExplorerItemFile(path, error);
        };
        const auto [status, deletedCount] = op.run(folder, hooks);
        ++outcomes[status];
        (void)sw::RecoverExplorerFolderOperations(folder.Text());
        const FolderPicture now = Picture(folder.Text());
        EXPECT_FALSE(HasTemporaryName(now)) << label << "\n" << ops_test::Describe(now);
        if (!changed) {
            EXPECT_EQ(status, Status::Completed) << label;
            continue;
        }
        // The other process's file keeps its bytes.
        if (!outsiderName.empty()) {
            bool found = false;
            for (const auto& [name, state] : now)
                if (state.bytes == outsiderBytes)
                    found = true;
            EXPECT_TRUE(found) << label << "\n" << ops_test::Describe(now);
            if (action == 2 && status != Status::Completed) {
                EXPECT_EQ(now.count(victim) ? now.at(victim).bytes : "", outsiderBytes) << label;
            }
        }
        // Every selected file's bytes that the other process did not take
        // away are still there, unless the operation completed a deletion.
        for (const char* name : targetNames) {
            if (name == victim || status == Status::Completed)
                continue;
            bool found = false;
            for (const auto& [other, state] : now)
                if (state.bytes == start.at(name).bytes)
                    found = true;
            EXPECT_TRUE(found || deletedCount > 0) << label << ": " << name << " lost\n" << ops_test::Describe(now);
        }
        EXPECT_EQ(now.at("keep.svg"), start.at("keep.svg")) << label;
    }
    // The change was met by a refusal or a rollback, not only by luck.
    EXPECT_GT(outcomes[Status::StaleSelection] + outcomes[Status::FilesystemFailure], 0);
    std::printf("outside changes: %d stale, %d failed, %d rollback failures, %d completed\n",
                outcomes[Status::StaleSelection], outcomes[Status::FilesystemFailure],
                outcomes[Status::RollbackFailure], outcomes[Status::Completed]);
}

}  // namespace
