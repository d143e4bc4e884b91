#include "explorer/operations/ExplorerCopyTransactions.h"

#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

std::error_code CopyErrc(std::errc value)
{
    return std::make_error_code(value);
}

// A caller's step that throws counts as a failed step with an I/O error.
template <typename Step, typename... Args>
bool CallCopyStep(const Step& step, std::error_code& error, Args&&... args)
{
    try {
        if (!step) {
            error = CopyErrc(std::errc::io_error);
            return false;
        }
        return step(std::forward<Args>(args)..., error);
    } catch (...) {
        error = CopyErrc(std::errc::io_error);
        return false;
    }
}

// A caller's check that throws has not passed.
bool TargetStillListed(const IconExplorerFileOperationHooks& hooks, const IconExplorerResolvedFileOperationTarget& target)
{
    try {
        return hooks.verifyTarget(target);
    } catch (...) {
        return false;
    }
}

// The device and inode of a file the executor made, when the path is on
// this machine's disk; steps that stand in for a file system elsewhere leave
// none and the rollback goes by path alone.
std::optional<swplatform::FileIdentity> MadeFileIdentity(const std::string& path)
{
    swplatform::FileIdentity identity;
    if (swplatform::QueryPathIdentity(path, identity) || !identity.regular)
        return std::nullopt;
    return identity;
}

// Something else now sits at a path where the executor left one of its
// copies: another program put it there, and it is not ours to remove.
bool HoldsAnotherFile(const std::string& path, const std::optional<swplatform::FileIdentity>& made)
{
    if (!made)
        return false;
    const swplatform::PathStatus status = swplatform::QueryPathStatus(path, false);
    if (status.type == swplatform::PathType::NotFound)
        return false;
    swplatform::FileIdentity now;
    if (status.type != swplatform::PathType::Regular || swplatform::QueryPathIdentity(path, now))
        return true;
    return !(now == *made);
}

bool CopyUsesDiskFolder(const std::string& folder)
{
    std::error_code error;
    return ExplorerFolderExists(folder, error);
}

// The one folder all the plan's sources are in, when it is not the
// destination and is on disk; empty otherwise.
std::string OtherSourceFolder(const IconExplorerCopyPlan& plan, const std::string& destination)
{
    std::string common;
    for (const IconExplorerCopyPlanEntry& entry : plan.entries) {
        const std::string parent = std::filesystem::path(entry.source.path).parent_path().string();
        if (parent.empty() || (!common.empty() && parent != common))
            return {};
        common = parent;
    }
    std::error_code error;
    const std::string key = common.empty() ? std::string() : MakeExplorerPathKey(common, &error);
    if (common.empty() || error || key == plan.destinationFolderKey ||
        std::filesystem::path(common).lexically_normal() == std::filesystem::path(destination).lexically_normal() ||
        !CopyUsesDiskFolder(common))
        return {};
    return common;
}

struct CopyRun {
    const IconExplorerFileOperationHooks& hooks;
    IconExplorerCopyMoveResult& result;
    std::vector<std::optional<swplatform::FileIdentity>> made;
    bool stagedLeft = false;  // a staged copy could not be removed

    void RecordFailure(std::uint32_t committed, const std::string& path, std::error_code error)
    {
        if (!error)
            error = CopyErrc(std::errc::io_error);
        result.rollbackFailures.push_back({committed, path, error});
        if (!result.rollbackError)
            result.rollbackError = error;
    }

    // Removes one file the executor made; false when it could not.
    bool RemoveMade(std::uint32_t committed, const std::string& path, std::size_t index)
    {
        std::error_code error;
        bool exists = false;
        try {
            if (!hooks.exists) {
                RecordFailure(committed, path, {});
                return false;
            }
            exists = hooks.exists(path, error);
        } catch (...) {
            RecordFailure(committed, path, CopyErrc(std::errc::io_error));
            return false;
        }
        if (error) {
            RecordFailure(committed, path, error);
            return false;
        }
        if (!exists || HoldsAnotherFile(path, made[index]))
            return true;
        if (CallCopyStep(hooks.deleteFile, error, path)) {
            ++result.rolledBackCount;
            return true;
        }
        RecordFailure(committed, path, error);
        return false;
    }

    void RollBack(std::size_t committed, std::size_t copied)
    {
        bool whole = true;
        for (std::size_t i = committed; i > 0; --i)
            if (!RemoveMade(1, result.plan.entries[i - 1].destination, i - 1)) {
                ++result.destinationCount;
                whole = false;
            }
        const std::size_t staged = std::min(result.stagedPaths.size(), copied);
        for (std::size_t i = staged; i > committed; --i)
            if (!RemoveMade(0, result.stagedPaths[i - 1], i - 1)) {
                whole = false;
                stagedLeft = true;
            }
        if (!whole)
            result.status = IconExplorerFileOperationStatus::RollbackFailure;
    }
};

// A commit whose step failed or threw may still have renamed the copy.
bool CommittedDespiteFailure(const IconExplorerFileOperationHooks& hooks, const std::string& staged,
                             const std::string& destination, const std::optional<swplatform::FileIdentity>& made)
{
    try {
        std::error_code stagedError;
        std::error_code destinationError;
        if (hooks.exists(staged, stagedError) || stagedError || !hooks.exists(destination, destinationError))
            return false;
        if (!made)
            return true;
        swplatform::FileIdentity now;
        return !swplatform::QueryPathIdentity(destination, now) && now == *made;
    } catch (...) {
        return false;
    }
}

}  // namespace

IconExplorerCopyPlan PlanExplorerPaste(const std::string& destinationFolder, const std::vector<std::string>& sources,
                                       const IconExplorerFileOperationHooks& hooks)
{
    std::vector<IconExplorerDragSourceSnapshot> snapshots;
    std::uint64_t skipped = 0;
    for (const std::string& source : sources) {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::path(source), error);
        IconExplorerDragSourceSnapshot snapshot;
        // An SVG file whose name no copy may take is named, never skipped
        // with the items that are no SVG files.
        if (!error) {
            const IconExplorerNameRefusal refusal = RefuseExplorerSourceName(ExplorerLexicalForm(canonical.string()));
            if (refusal.Refused() && swplatform::QueryPathStatus(canonical, true).type == swplatform::PathType::Regular) {
                IconExplorerCopyPlan plan;
                plan.status = IconExplorerFileOperationStatus::InvalidName;
                plan.requestedCount = sources.size();
                plan.refusal = refusal;
                return plan;
            }
        }
        if (error || !CaptureExplorerSourceSnapshot(ExplorerLexicalForm(canonical.string()), snapshot, error)) {
            ++skipped;
            continue;
        }
        snapshots.push_back(std::move(snapshot));
    }
    return PlanExplorerCopy(0, destinationFolder, std::move(snapshots), sources.size(), skipped, true, false, hooks);
}

IconExplorerCopyPlan PlanExplorerDuplicate(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                           const IconExplorerFileOperationHooks& callerHooks)
{
    IconExplorerCopyPlan plan;
    plan.duplicate = 1;
    if (targets.empty()) {
        plan.status = IconExplorerFileOperationStatus::NoEligibleSelection;
        return plan;
    }
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    const IconExplorerResolvedFileOperationTarget& first = targets.front();
    for (const IconExplorerResolvedFileOperationTarget& target : targets)
        if (target.generation != first.generation || !(target.source.token == first.source.token) ||
            target.source.resolvedKey != first.source.resolvedKey || !TargetStillListed(hooks, target)) {
            plan.status = IconExplorerFileOperationStatus::StaleSelection;
            return plan;
        }
    std::vector<IconExplorerDragSourceSnapshot> snapshots;
    for (const IconExplorerResolvedFileOperationTarget& target : targets) {
        plan.refusal = RefuseExplorerSourceName(target.entry.id.path);
        if (plan.refusal.Refused()) {
            plan.status = IconExplorerFileOperationStatus::InvalidName;
            return plan;
        }
        IconExplorerDragSourceSnapshot snapshot;
        std::error_code error;
        if (!CaptureExplorerSourceSnapshot(target.entry.id.path, snapshot, error) || snapshot.key != target.entry.id.key) {
            plan.status = IconExplorerFileOperationStatus::StaleSelection;
            plan.error = error;
            return plan;
        }
        snapshots.push_back(std::move(snapshot));
    }
    return PlanExplorerCopy(1, first.source.resolvedPath, std::move(snapshots), targets.size(), 0, false, true, hooks);
}

IconExplorerCopyPlan PlanExplorerDropCopy(const std::string& destinationFolder,
                                          std::vector<IconExplorerDragSourceSnapshot> snapshots, bool duplicate,
                                          bool keepOriginalName, const IconExplorerFileOperationHooks& hooks)
{
    const std::uint64_t count = snapshots.size();
    return PlanExplorerCopy(duplicate ? 1 : 0, destinationFolder, std::move(snapshots), count, 0, keepOriginalName,
                            true, hooks);
}

IconExplorerCopyMoveResult ExecuteExplorerCopyMove(const IconExplorerCopyPlan& plan,
                                                   const IconExplorerFileOperationHooks& callerHooks)
{
    return ExecuteExplorerCopyMove(plan, callerHooks, IconExplorerCopyJournal{});
}

IconExplorerCopyMoveResult ExecuteExplorerCopyMove(const IconExplorerCopyPlan& plan,
                                                   const IconExplorerFileOperationHooks& callerHooks,
                                                   const IconExplorerCopyJournal& outer)
{
    const ExplorerStepFolderScope release;
    IconExplorerCopyMoveResult result;
    result.plan = plan;
    result.status = plan.status;
    result.error = plan.error;
    if (plan.status != IconExplorerFileOperationStatus::Completed || plan.entries.empty())
        return result;
    result.status = IconExplorerFileOperationStatus::FilesystemFailure;
    result.error.clear();
    IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    // The default copy only starts its write-back; the flushes follow once
    // every copy is written, so that the device works on all of them at once
    // instead of one file at a time.
    const bool stagedUnflushed = !callerHooks.copy;
    if (stagedUnflushed)
        hooks.copy = StageExplorerFileCopy;
    CopyRun run{hooks, result, std::vector<std::optional<swplatform::FileIdentity>>(plan.entries.size())};
    IconExplorerOperationJournal ownJournal;
    IconExplorerOperationJournal& journal = outer.journal ? *outer.journal : ownJournal;
    auto fail = [&](IconExplorerFileOperationStatus status, std::error_code error) {
        result.status = status;
        result.error = error;
        return result;
    };
    auto failAndRollBack = [&](IconExplorerFileOperationStatus status, std::error_code error, std::size_t committed,
                               std::size_t copied) {
        result.status = status;
        result.error = error;
        run.RollBack(committed, copied);
        // A staged copy that could not be removed stays recorded for the
        // next operation in the folder; committed copies are whole files,
        // counted in destinationCount, and need no journal.
        if (run.stagedLeft)
            journal.Keep();
        else if (!outer.journal)
            journal.Finish();  // an operation's own journal is its to finish
        return result;
    };
    try {
        std::string folder;
        std::string folderKey;
        std::error_code error;
        if (!ResolveExplorerDestinationFolder(plan.destinationFolder, folder, folderKey, error))
            return fail(IconExplorerFileOperationStatus::InvalidDestination, error);
        if (folderKey != plan.destinationFolderKey)
            return fail(IconExplorerFileOperationStatus::StaleSelection, {});
        std::set<std::string> sourceKeys;
        std::set<std::string> destinationKeys;
        for (const IconExplorerCopyPlanEntry& entry : plan.entries) {
            if (!VerifyExplorerSourceSnapshot(entry.source, error))
                return fail(IconExplorerFileOperationStatus::StaleSelection, error);
            std::error_code keyError;
            const std::string key = MakeExplorerPathKey(entry.destination, &keyError);
            if (keyError || key != entry.destinationKey || !IsDirectChildPath(folder, entry.destination) ||
                !IsExplorerPathInside(folder, entry.destination) || !sourceKeys.insert(entry.source.key).second ||
                !destinationKeys.insert(entry.destinationKey).second)
                return fail(IconExplorerFileOperationStatus::StaleSelection, keyError);
            if (CallCopyStep(hooks.exists, error, entry.destination))
                return fail(IconExplorerFileOperationStatus::DestinationExists, {});
            if (error)
                return fail(IconExplorerFileOperationStatus::FilesystemFailure, error);
        }
        const std::string journalFolder =
            !outer.journal ? folder : journal.Active() ? journal.Folder() : outer.folder;
        const bool onDisk = CopyUsesDiskFolder(folder) && CopyUsesDiskFolder(journalFolder);
        if (onDisk)
            (void)RecoverExplorerFolderOperations(folder);
        std::set<std::string> stagingKeys;
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            std::string staged;
            if (!FindExplorerStagingPath(folder, sourceKeys, destinationKeys, stagingKeys, hooks.exists,
                                         hooks.temporaryPath, staged, error))
                return fail(IconExplorerFileOperationStatus::FilesystemFailure, error);
            result.stagedPaths.push_back(staged);
        }
        // The journal names every staged copy before the first is made, so
        // that copies of a process killed before its commit do not stay
        // behind under hidden names.
        if (onDisk) {
            std::vector<IconExplorerJournalItem> items;
            for (std::size_t i = 0; i < plan.entries.size(); ++i) {
                IconExplorerJournalItem item;
                item.stagedCopy = true;
                item.temporaryName = ExplorerFileNameOf(result.stagedPaths[i]);
                item.destinationName = ExplorerFileNameOf(plan.entries[i].destination);
                if (outer.journal)
                    item.destinationFolder = folder;
                items.push_back(std::move(item));
            }
            items.insert(items.end(), outer.after.begin(), outer.after.end());
            IconExplorerJournalInfo info = outer.journal ? outer.info : IconExplorerJournalInfo{"copy", {}, 0, 0};
            if (info.operation.empty())
                info.operation = "copy";
            // Copies from one other folder (another volume too) leave the
            // journal's twin there as well, so that opening the folder the
            // files came from finishes or undoes a copy cut short.
            if (!outer.journal && !journal.Active())
                info.twinFolder = OtherSourceFolder(plan, folder);
            std::error_code journalError =
                journal.Active() ? journal.Replace(items, info) : journal.Begin(journalFolder, items, info);
            if (journalError && !journal.Active() && !info.twinFolder.empty()) {
                // A source folder that cannot be written to (a read-only
                // medium) keeps no twin; the destination's journal is enough.
                info.twinFolder.clear();
                journalError = journal.Begin(journalFolder, items, info);
            }
            if (journalError)
                return fail(IconExplorerFileOperationStatus::FilesystemFailure, journalError);
        }
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            if (!CallCopyStep(hooks.copy, error, plan.entries[i].source.path, result.stagedPaths[i]))
                return failAndRollBack(IconExplorerFileOperationStatus::FilesystemFailure, error, 0, i + 1);
            if (onDisk)
                run.made[i] = MadeFileIdentity(result.stagedPaths[i]);
            ++result.copiedCount;
        }
        const std::size_t copied = result.copiedCount;
        // Every copy's write-back is under way; now each is flushed, before
        // anything is checked or committed.
        if (stagedUnflushed)
            for (std::size_t i = 0; i < copied; ++i)
                if (!FlushExplorerStagedFile(result.stagedPaths[i], error))
                    return failAndRollBack(IconExplorerFileOperationStatus::FilesystemFailure, error, 0, copied);
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            if (!CallCopyStep(hooks.verifyCopy, error, plan.entries[i].source.path, result.stagedPaths[i],
                              plan.entries[i].destination))
                return failAndRollBack(IconExplorerFileOperationStatus::ValidationFailure, error, 0, copied);
            ++result.verifiedCount;
        }
        for (const IconExplorerCopyPlanEntry& entry : plan.entries)
            if (!VerifyExplorerSourceSnapshot(entry.source, error))
                return failAndRollBack(IconExplorerFileOperationStatus::StaleSelection, error, 0, copied);
        for (const IconExplorerCopyPlanEntry& entry : plan.entries) {
            if (CallCopyStep(hooks.exists, error, entry.destination))
                return failAndRollBack(IconExplorerFileOperationStatus::DestinationExists, {}, 0, copied);
            if (error)
                return failAndRollBack(IconExplorerFileOperationStatus::FilesystemFailure, error, 0, copied);
        }
        // Every copy is made and checked: from here a recovery finishes the
        // commit rather than take back the copies already in place.
        if (std::error_code marked = journal.MarkCommit())
            return failAndRollBack(IconExplorerFileOperationStatus::FilesystemFailure, marked, 0, copied);
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            if (!CallCopyStep(hooks.move, error, result.stagedPaths[i], plan.entries[i].destination)) {
                // The rename may be done with only its flush failed (or the
                // step threw after it): that copy is committed and goes too.
                if (CommittedDespiteFailure(hooks, result.stagedPaths[i], plan.entries[i].destination, run.made[i]))
                    ++result.committedCount;
                return failAndRollBack(IconExplorerFileOperationStatus::FilesystemFailure, error,
                                       result.committedCount, copied);
            }
            ++result.committedCount;
        }
        if (!outer.keepAfterCommit)
            journal.Finish();
        result.destinationCount = result.committedCount;
        result.status = IconExplorerFileOperationStatus::Completed;
        return result;
    } catch (...) {
        // Only the executor's own bookkeeping can throw here (memory): undo
        // what was made as a failed step would.
        return failAndRollBack(IconExplorerFileOperationStatus::FilesystemFailure, CopyErrc(std::errc::io_error),
                               result.committedCount, result.copiedCount);
    }
}

IconExplorerCopyMoveResult PasteExplorerFiles(const std::string& destinationFolder,
                                              const std::vector<std::string>& sources, bool planOnly,
                                              const IconExplorerFileOperationHooks& hooks)
{
    IconExplorerCopyPlan plan = PlanExplorerPaste(destinationFolder, sources, hooks);
    if (planOnly || plan.status != IconExplorerFileOperationStatus::Completed) {
        IconExplorerCopyMoveResult result;
        result.status = plan.status;
        result.error = plan.error;
        result.plan = std::move(plan);
        result.planOnly = planOnly;
        return result;
    }
    return ExecuteExplorerCopyMove(plan, hooks);
}

IconExplorerCopyMoveResult DuplicateExplorerFiles(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                                  bool planOnly, const IconExplorerFileOperationHooks& callerHooks)
{
    IconExplorerCopyPlan plan = PlanExplorerDuplicate(targets, callerHooks);
    IconExplorerCopyMoveResult result;
    if (planOnly || plan.status != IconExplorerFileOperationStatus::Completed) {
        result.status = plan.status;
        result.error = plan.error;
        result.plan = std::move(plan);
        result.planOnly = planOnly;
        return result;
    }
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    for (const IconExplorerResolvedFileOperationTarget& target : targets)
        if (!TargetStillListed(hooks, target)) {
            result.status = IconExplorerFileOperationStatus::StaleSelection;
            result.plan = std::move(plan);
            return result;
        }
    return ExecuteExplorerCopyMove(plan, hooks);
}

}  // namespace sw
