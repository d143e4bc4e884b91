/*
 * Decides what dropping files on a folder does, then does it. Feedback during the drag and the
 * later plan share one choice of operation, made from payload, target and modifier key. Planning
 * checks the target and every source, fixes destination names and settles name conflicts;
 * execution takes a plan that is Ready, checks sources and target once more and only then changes
 * files. Copies and duplicates go to the copy executor. A move within one volume is a series of
 * renames undone on failure; any other move copies first and removes the sources afterwards, with
 * journals recording the steps where folders and identities allow it.
 */
#include "explorer/operations/ExplorerDrop.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

std::error_code DropErrc(std::errc value)
{
    return std::make_error_code(value);
}

// The drop's own steps with their defaults; a step that throws is a failed
// step with an I/O error.
struct DropSteps {
    IconExplorerDropHooks hooks;

    // Works on its own copy of the hooks. openDocumentState gets no default and may stay empty, so
    // callers test it before use.
    explicit DropSteps(const IconExplorerDropHooks& given) : hooks(given)
    {
        if (!hooks.snapshotUnchanged)
            hooks.snapshotUnchanged = IsExplorerFileUnchanged;
        if (!hooks.targetUnchanged)
            hooks.targetUnchanged = IsExplorerDropTargetUnchanged;
        if (!hooks.pathExists)
            hooks.pathExists = ExplorerItemExists;
        if (!hooks.renameFile)
            hooks.renameFile = MoveExplorerItem;
        if (!hooks.removeFile)
            hooks.removeFile = DeleteExplorerItemFile;
    }

    // There is no error to hand back: a throw reads as changed, which stops a drop, and keeps a
    // copy when a failed move is being undone.
    bool Unchanged(const IconExplorerDragSourceSnapshot& snapshot) const
    {
        try {
            return hooks.snapshotUnchanged(snapshot);
        } catch (...) {
            return false;
        }
    }
    bool TargetUnchanged(const IconExplorerDropTarget& target) const
    {
        try {
            return hooks.targetUnchanged(target);
        } catch (...) {
            return false;
        }
    }
    // False with `error` set means unknown, not absent.
    bool Exists(const std::string& path, std::error_code& error) const
    {
        try {
            return hooks.pathExists(path, error);
        } catch (...) {
            error = DropErrc(std::errc::io_error);
            return false;
        }
    }
    // False does not prove that the file stayed where it was; RenamedDespiteFailure looks into
    // that.
    bool Rename(const std::string& from, const std::string& to, std::error_code& error) const
    {
        try {
            return hooks.renameFile(from, to, error);
        } catch (...) {
            error = DropErrc(std::errc::io_error);
            return false;
        }
    }
    bool Remove(const std::string& path, std::error_code& error) const
    {
        try {
            return hooks.removeFile(path, error);
        } catch (...) {
            error = DropErrc(std::errc::io_error);
            return false;
        }
    }
};

// A private payload has one source folder, which IsValid enforces, so the keys settle it. A file
// list may mix folders, and one item already in the target makes the whole drop count as
// same-folder.
bool IsSameFolderDrop(const IconExplorerDragPayload& payload, const IconExplorerDropTarget& target)
{
    return payload.fromFileList ? payload.HasItemInFolder(target) : payload.sourceFolderKey == target.folderKey;
}

// A file list copies unless Shift asks for a move, and Shift does nothing when one of its files is
// already in the target. A private drag within its own folder does nothing except duplicate with
// Ctrl. Elsewhere its default follows the volume: from volume 7 to a folder on 7 it moves, to one
// on 9, or on an unknown volume, it copies. Ctrl and Shift together never do anything.
IconExplorerDropOperation ChooseDropOperation(const IconExplorerDragPayload& payload,
                                              const IconExplorerDropTarget& target, IconExplorerDragModifier modifier)
{
    if (modifier == IconExplorerDragModifier::CtrlShift)
        return IconExplorerDropOperation::None;
    const bool sameFolder = IsSameFolderDrop(payload, target);
    if (payload.fromFileList) {
        if (sameFolder)
            return modifier == IconExplorerDragModifier::Shift ? IconExplorerDropOperation::None
                                                               : IconExplorerDropOperation::Copy;
        return modifier == IconExplorerDragModifier::Shift ? IconExplorerDropOperation::Move
                                                           : IconExplorerDropOperation::Copy;
    }
    if (sameFolder)
        return modifier == IconExplorerDragModifier::Ctrl ? IconExplorerDropOperation::Duplicate
                                                          : IconExplorerDropOperation::None;
    if (modifier == IconExplorerDragModifier::Ctrl)
        return IconExplorerDropOperation::Copy;
    if (modifier == IconExplorerDragModifier::Shift)
        return IconExplorerDropOperation::Move;
    return payload.CompareVolume(target) == 0 ? IconExplorerDropOperation::Move : IconExplorerDropOperation::Copy;
}

// Asks for a folder path as well, which the feedback does without.
bool HasUsableTarget(const IconExplorerDropTarget& target)
{
    return target.resolved && target.kind != 5 && !target.folderPath.empty() && !target.folderKey.empty();
}

// The key of a file's name alone, for telling a taken name from a kept one.
bool SameFileNameKey(const std::string& a, const std::string& b)
{
    // A name whose key cannot be made counts as different, so the planner lists it as a conflict
    // rather than passing over it.
    std::error_code errorA;
    std::error_code errorB;
    const std::string keyA = MakeExplorerPathKey(ExplorerFileNameOf(a), &errorA);
    const std::string keyB = MakeExplorerPathKey(ExplorerFileNameOf(b), &errorB);
    return !errorA && !errorB && !keyA.empty() && keyA == keyB;
}

// Wraps the items in a payload made only for this question; it would not pass IsValid. Taking the
// items alone lets execution judge what the plan kept after skipping, not all that was dragged.
std::uint8_t ItemsCompareVolume(const std::vector<IconExplorerDragItem>& items, const IconExplorerDropTarget& target)
{
    IconExplorerDragPayload view;
    view.items = items;
    return view.CompareVolume(target);
}

// Plan items and copy entries are separate lists, so they are matched by key and not by position.
// Null when no item has the key.
const IconExplorerDragItem* FindItemByKey(const std::vector<IconExplorerDragItem>& items, const std::string& key)
{
    for (const IconExplorerDragItem& item : items)
        if (item.snapshot.key == key)
            return &item;
    return nullptr;
}

// A rename whose step failed (a flush after it, or a throw) may have moved
// the file all the same: the source name is free and the file the snapshot
// names sits at the destination.
bool RenamedDespiteFailure(const DropSteps& steps, const IconExplorerCopyPlanEntry& entry)
{
    // The source name must be shown to be free; an error while looking proves nothing and answers
    // false.
    std::error_code sourceError;
    if (steps.Exists(entry.source.path, sourceError) || sourceError)
        return false;
    // Without a file id in the snapshot the file at the destination cannot be proved to be the
    // source, so the answer is false and the caller does not count the entry as moved.
    swplatform::FileIdentity now;
    if (swplatform::QueryPathIdentity(entry.destination, now) || !entry.source.identity.fileId)
        return false;
    return now.device == entry.source.identity.fileId->volumeSerial &&
           now.inode == entry.source.identity.fileId->fileIndex;
}

// The staged source is the very file that was copied: another process may
// have put a file of its own under the source's name since the last check.
bool IsCopiedFile(const std::string& staged, const IconExplorerDragSourceSnapshot& snapshot)
{
    // A rename within a folder keeps device and inode, so the snapshot's id still fits under the
    // temporary name. With no id recorded, a regular file of the right size is accepted.
    swplatform::FileIdentity now;
    if (swplatform::QueryPathIdentity(staged, now) || !now.regular || now.size != snapshot.identity.size)
        return false;
    return !snapshot.identity.fileId || (now.device == snapshot.identity.fileId->volumeSerial &&
                                         now.inode == snapshot.identity.fileId->fileIndex);
}

bool DropUsesDiskFolder(const std::string& folder)
{
    // A folder that cannot be checked counts as not on disk, and the callers then do without a
    // journal there.
    std::error_code error;
    return ExplorerFolderExists(folder, error);
}

// Removes a moved file's source once its copy is in place. Removing by name
// would take whatever is under that name when the call lands, so the source
// first moves to a temporary name of its folder (recorded in a journal of
// that folder in case the process dies), is proved there to be the file that
// was copied, and only then is removed; a file that is not it goes back.
bool RemoveMovedSource(const DropSteps& steps, const IconExplorerDragSourceSnapshot& snapshot, std::error_code& error)
{
    const std::optional<std::string> folder = ExplorerParentPath(snapshot.path);
    const IconExplorerFileOperationHooks fileHooks = CompleteExplorerFileOperationHooks(steps.hooks.fileOperations);
    // Without a folder on disk there is nowhere for a staging name or a journal, so the source is
    // removed directly.
    if (!folder || !DropUsesDiskFolder(*folder))
        return steps.Remove(snapshot.path, error);
    std::string staged;
    std::set<std::string> avoid{snapshot.key};
    std::set<std::string> stagingKeys;
    IconExplorerExistsStep exists = [&steps](const std::string& path, std::error_code& existsError) {
        return steps.Exists(path, existsError);
    };
    // The step that proposes temporary names comes from the hooks and may throw; nothing has been
    // changed at this point.
    try {
        if (!FindExplorerStagingPath(*folder, avoid, {}, stagingKeys, exists, fileHooks.temporaryPath, staged, error))
            return false;
    } catch (...) {
        error = DropErrc(std::errc::io_error);
        return false;
    }
    IconExplorerOperationJournal journal;
    // Pairs the original name with the temporary one. Device and inode stay 0 when the snapshot
    // has no id.
    IconExplorerJournalItem record{ExplorerFileNameOf(snapshot.path), ExplorerFileNameOf(staged), std::string(), 0, 0};
    if (snapshot.identity.fileId) {
        record.device = snapshot.identity.fileId->volumeSerial;
        record.inode = snapshot.identity.fileId->fileIndex;
    }
    // The record is written before the rename, so the file is never under a temporary name that no
    // journal knows. If the journal cannot begin, the source stays as it is.
    if (std::error_code journalError = journal.Begin(*folder, {record}, {"move", {}, 0, 0})) {
        error = journalError;
        return false;
    }
    if (!steps.Rename(snapshot.path, staged, error)) {
        journal.Finish();
        return false;
    }
    bool ours = false;
    try {
        ours = IsCopiedFile(staged, snapshot);
    } catch (...) {
        ours = false;
    }
    // Removal is tried only on a file proved to be the copied one; the journal ends once it is
    // gone.
    if (ours && steps.Remove(staged, error)) {
        journal.Finish();
        return true;
    }
    // ESTALE tells that another file was under the name. If the removal itself failed, the error
    // it gave is kept.
    if (!ours)
        error = std::error_code(ESTALE, std::generic_category());
    // Not removed: the file goes back under its name; if even that fails the
    // journal lets the next operation in the folder put it back.
    std::error_code backError;
    std::error_code stagedError;
    if (steps.Rename(staged, snapshot.path, backError) || !steps.Exists(staged, stagedError))
        journal.Finish();
    else
        journal.Keep();
    return false;
}

// The one folder on disk all sources of a move to another volume leave,
// when the destination is on disk too and every source has its identity:
// where the move's journal goes.
std::optional<std::string> CrossVolumeJournalFolder(const std::vector<IconExplorerCopyPlanEntry>& entries,
                                                    const std::string& destination)
{
    // Sources /a/x.svg and /a/y.svg give /a; /a/x.svg and /b/y.svg give nothing. With nothing
    // returned, the move goes on without a shared journal and each source is removed through
    // RemoveMovedSource. Folders are compared as text.
    std::optional<std::string> folder;
    for (const IconExplorerCopyPlanEntry& entry : entries) {
        const std::optional<std::string> from = ExplorerParentPath(entry.source.path);
        if (!from || !entry.source.identity.fileId || (folder && *folder != *from))
            return std::nullopt;
        folder = from;
    }
    if (!folder || !DropUsesDiskFolder(*folder) || !DropUsesDiskFolder(destination))
        return std::nullopt;
    return folder;
}

// Removes a moved file's source, its copy in place, under the move's
// journal: the source first takes the temporary name the journal gave it,
// is proved there to be the file that was copied, and only then goes. A
// file that is not it goes back; `stuck` tells that even that failed.
bool RemoveStagedSource(const DropSteps& steps, const IconExplorerDragSourceSnapshot& snapshot,
                        const std::string& staged, bool& stuck, std::error_code& error)
{
    // Unlike RemoveMovedSource this neither looks for a name nor begins a journal: `staged` must
    // be the name the running journal holds for this very file.
    if (!steps.Rename(snapshot.path, staged, error))
        return false;
    bool ours = false;
    try {
        ours = IsCopiedFile(staged, snapshot);
    } catch (...) {
        ours = false;
    }
    if (ours && steps.Remove(staged, error))
        return true;
    if (!ours)
        error = std::error_code(ESTALE, std::generic_category());
    std::error_code backError;
    std::error_code stagedError;
    // Set only if the file is still seen under its temporary name after the way back failed. It is
    // never cleared here, so the caller starts it at false and one stuck file marks the whole
    // move.
    if (!steps.Rename(staged, snapshot.path, backError) && steps.Exists(staged, stagedError))
        stuck = true;
    return false;
}

}  // namespace

// Completed maps to Ready, so in a result Ready means done, while in a plan it means fit to run.
// Statuses without a case of their own, such as InvalidName, become Failed.
IconExplorerDropStatus MapExplorerDropStatus(IconExplorerFileOperationStatus status)
{
    switch (status) {
    case IconExplorerFileOperationStatus::Completed:
        return IconExplorerDropStatus::Ready;
    case IconExplorerFileOperationStatus::StaleSelection:
        return IconExplorerDropStatus::SourceChanged;
    case IconExplorerFileOperationStatus::RollbackFailure:
        return IconExplorerDropStatus::NotFullyUndone;
    case IconExplorerFileOperationStatus::InvalidDestination:
        return IconExplorerDropStatus::TargetUnavailable;
    case IconExplorerFileOperationStatus::ValidationFailure:
        return IconExplorerDropStatus::ValidationFailed;
    default:
        return IconExplorerDropStatus::Failed;
    }
}

// Uses only what payload and target already hold and does not look at the folder again, which
// planning does. Folder and item count are filled in even when the drop is refused.
IconExplorerDropFeedback ComputeExplorerDropFeedback(const IconExplorerDragPayload& payload,
                                                     const IconExplorerDropTarget& target,
                                                     IconExplorerDragModifier modifier)
{
    IconExplorerDropFeedback feedback;
    feedback.folder = target.folderPath;
    feedback.itemCount = payload.items.size();
    if (!payload.IsValid() || !target.resolved || target.kind == 5 || target.folderKey.empty())
        return feedback;
    // Over an SVG icon only a drop from the same folder goes on to the choice of operation;
    // PlanExplorerDrop keeps the same rule.
    if (target.overSvgIcon && !IsSameFolderDrop(payload, target))
        return feedback;
    feedback.operation = ChooseDropOperation(payload, target, modifier);
    feedback.accepted = feedback.operation != IconExplorerDropOperation::None;
    return feedback;
}

// Pins the folder again and compares both key and identity: a folder deleted and made anew under
// the same path has the same key but can be told by its identity. A target without an identity
// cannot be proved and counts as changed, as does a throw.
bool IsExplorerDropTargetUnchanged(const IconExplorerDropTarget& target)
{
    try {
        if (!target.resolved || target.folderPath.empty() || target.folderKey.empty() || !target.folderIdentity)
            return false;
        // A view of its own, made only to pin the folder again.
        IconExplorerSource source = MakeExplorerSource(target.folderPath, 1, {0, 1});
        const IconExplorerPathResolution pinned = PinExplorerSource(source);
        if (pinned.status != IconExplorerPathStatus::Resolved || !source.IsResolved() ||
            source.resolvedKey != target.folderKey)
            return false;
        // The target has an identity by now, so this refuses a folder whose identity can no longer
        // be read.
        if (source.folderIdentity.has_value() != target.folderIdentity.has_value())
            return false;
        return !source.folderIdentity || *source.folderIdentity == *target.folderIdentity;
    } catch (...) {
        return false;
    }
}

// Goes from the whole to the parts: payload, target, conflict choice, operation, each source, then
// the names. The first obstacle ends it with a status of its own, and Ready is set only on the
// last step, so an early return cannot pass for a plan that may be executed.
IconExplorerDropPlan PlanExplorerDrop(const IconExplorerDragPayload& payload, const IconExplorerDropTarget& target,
                                      IconExplorerDragModifier modifier, IconExplorerConflictChoice choice,
                                      const IconExplorerDropHooks& givenHooks)
{
    IconExplorerDropPlan plan;
    plan.target = target;
    plan.skippedCount = payload.unsupportedCount;
    const DropSteps steps(givenHooks);
    if (!payload.IsValid())
        return plan;
    // Stands for the early returns below until a later step replaces it, the one for an SVG icon
    // included.
    plan.status = IconExplorerDropStatus::TargetUnavailable;
    if (!HasUsableTarget(target) || !steps.TargetUnchanged(target))
        return plan;
    if (choice == IconExplorerConflictChoice::Cancel) {
        plan.status = IconExplorerDropStatus::Cancelled;
        return plan;
    }
    if (target.overSvgIcon && !IsSameFolderDrop(payload, target))
        return plan;
    plan.operation = ChooseDropOperation(payload, target, modifier);
    if (plan.operation == IconExplorerDropOperation::None) {
        plan.status = IconExplorerDropStatus::NothingToDo;
        return plan;
    }
    const bool moving = plan.operation == IconExplorerDropOperation::Move;
    const bool duplicating = plan.operation == IconExplorerDropOperation::Duplicate;
    // A copy, since the open and unsaved flags are brought up to date below and skipped files are
    // taken out.
    plan.items = payload.items;
    std::vector<IconExplorerDragSourceSnapshot> snapshots;
    for (IconExplorerDragItem& item : plan.items) {
        // A name no copy or move may give is named, not taken for a change.
        plan.copyPlan.refusal = RefuseExplorerSourceName(item.snapshot.path);
        // The reason stays in the copy plan, because the drop's own status says no more than
        // Failed.
        if (plan.copyPlan.refusal.Refused()) {
            plan.copyPlan.status = IconExplorerFileOperationStatus::InvalidName;
            plan.status = IconExplorerDropStatus::Failed;
            return plan;
        }
        // One changed source ends the whole plan; the others do not go on without it.
        if (!steps.Unchanged(item.snapshot)) {
            plan.status = IconExplorerDropStatus::SourceChanged;
            return plan;
        }
        // The payload's flags serve when no hook is given; otherwise the hook's answer replaces
        // them, since a file may have been opened or saved after the drag began.
        IconExplorerOpenDocumentState state = item.hasUnsavedChanges ? IconExplorerOpenDocumentState::OpenWithUnsavedChanges
                                              : item.openInEditor   ? IconExplorerOpenDocumentState::Open
                                                                    : IconExplorerOpenDocumentState::NotOpen;
        if (steps.hooks.openDocumentState) {
            try {
                state = steps.hooks.openDocumentState(item.snapshot.path);
            } catch (...) {
                // Not knowing whether the file is open is treated as open.
                state = IconExplorerOpenDocumentState::Open;
            }
        }
        item.openInEditor = state != IconExplorerOpenDocumentState::NotOpen;
        item.hasUnsavedChanges = state == IconExplorerOpenDocumentState::OpenWithUnsavedChanges;
        // The first open file refuses the whole move and is named in openPath. Copies and
        // duplicates of open files go on.
        if (moving && item.openInEditor) {
            plan.status = IconExplorerDropStatus::OpenInEditor;
            plan.openPath = item.snapshot.path;
            return plan;
        }
        // Only a notice, the plan can still become Ready. It is left out when the payload says
        // that using the saved version was already acknowledged.
        if (!moving && item.hasUnsavedChanges && !payload.savedVersionAcknowledged)
            plan.unsavedCopyNotice = true;
        snapshots.push_back(item.snapshot);
    }
    // The two flags are opposites: a duplicate must take a new name, while a copy or move keeps
    // the original one where it is free.
    plan.copyPlan = PlanExplorerDropCopy(target.folderPath, std::move(snapshots), duplicating, !duplicating,
                                         steps.hooks.fileOperations);
    if (plan.copyPlan.status != IconExplorerFileOperationStatus::Completed) {
        plan.status = MapExplorerDropStatus(plan.copyPlan.status);
        plan.error = plan.copyPlan.error;
        return plan;
    }
    // A destination name other than the source's own means that the original name could not be
    // had. With a.svg keeping its name and b.svg given another, conflicts is {1}. Duplicates get
    // new names by design and are not looked at.
    if (!duplicating)
        for (std::size_t i = 0; i < plan.copyPlan.entries.size(); ++i)
            if (!SameFileNameKey(plan.copyPlan.entries[i].source.path, plan.copyPlan.entries[i].destination))
                plan.conflicts.push_back(i);
    // Leaves the conflicting files out and plans again for the rest. Of three files with conflicts
    // {1}, two remain and skippedCount grows by one.
    if (choice == IconExplorerConflictChoice::Skip && !plan.conflicts.empty()) {
        // Keys are gathered first because the indexes refer to the entries of the copy plan about
        // to be replaced.
        std::set<std::string> conflicting;
        for (const std::uint64_t index : plan.conflicts)
            conflicting.insert(plan.copyPlan.entries[index].source.key);
        plan.conflicts.clear();
        std::vector<IconExplorerDragItem> remaining;
        for (IconExplorerDragItem& item : plan.items) {
            if (conflicting.count(item.snapshot.key)) {
                ++plan.skippedCount;
                continue;
            }
            remaining.push_back(std::move(item));
        }
        plan.items = std::move(remaining);
        // Every file conflicted: the old copy plan is dropped so that no entries are left behind
        // in a plan with nothing to do.
        if (plan.items.empty()) {
            plan.copyPlan = {};
            plan.status = IconExplorerDropStatus::NothingToDo;
            return plan;
        }
        std::vector<IconExplorerDragSourceSnapshot> kept;
        for (const IconExplorerDragItem& item : plan.items)
            kept.push_back(item.snapshot);
        // Entries must belong to the remaining items, so the names are worked out afresh.
        // Duplicates have no conflicts and do not get here, hence the fixed flags.
        plan.copyPlan = PlanExplorerDropCopy(target.folderPath, std::move(kept), false, true, steps.hooks.fileOperations);
        if (plan.copyPlan.status != IconExplorerFileOperationStatus::Completed) {
            plan.status = MapExplorerDropStatus(plan.copyPlan.status);
            plan.error = plan.copyPlan.error;
            return plan;
        }
    }
    plan.status = IconExplorerDropStatus::Ready;
    return plan;
}

// Runs a plan from PlanExplorerDrop. What the plan saw may be out of date by now, so sources, open
// documents and the target are checked again, all of them before the first change, and a refusal
// here leaves nothing to undo.
IconExplorerDropResult ExecuteExplorerDrop(const IconExplorerDropPlan& plan, const IconExplorerDropHooks& givenHooks)
{
    // Has to be a named local: it lives until the call returns by whichever path, while an unnamed
    // temporary would end on this line.
    const ExplorerStepFolderScope release;
    IconExplorerDropResult result;
    result.plan = plan;
    result.status = plan.status;
    result.error = plan.error;
    result.skippedCount = plan.skippedCount;
    // A plan that is not Ready comes back with its own status and error, and no file is touched.
    if (plan.status != IconExplorerDropStatus::Ready)
        return result;
    const DropSteps steps(givenHooks);
    const bool moving = plan.operation == IconExplorerDropOperation::Move;
    for (const IconExplorerDragItem& item : plan.items) {
        if (!steps.Unchanged(item.snapshot)) {
            result.status = IconExplorerDropStatus::SourceChanged;
            return result;
        }
        if (moving && steps.hooks.openDocumentState) {
            // Starts as Open so that a hook that throws blocks the move.
            IconExplorerOpenDocumentState state = IconExplorerOpenDocumentState::Open;
            try {
                state = steps.hooks.openDocumentState(item.snapshot.path);
            } catch (...) {
            }
            if (state != IconExplorerOpenDocumentState::NotOpen) {
                result.status = IconExplorerDropStatus::OpenInEditor;
                result.plan.openPath = item.snapshot.path;
                return result;
            }
        }
    }
    if (!steps.TargetUnchanged(plan.target)) {
        result.status = IconExplorerDropStatus::TargetUnavailable;
        return result;
    }
    const std::vector<IconExplorerCopyPlanEntry>& entries = plan.copyPlan.entries;
    // Carries the executor's outcome over for both the copy route and the cross-volume move.
    // destinations gets every planned name whatever the outcome; destinationCount tells how many
    // copies are there. A rollback failure knows a single path, which fills both places.
    auto takeCopyResult = [&](const IconExplorerCopyMoveResult& copied) {
        result.status = MapExplorerDropStatus(copied.status);
        result.error = copied.error;
        result.rollbackError = copied.rollbackError;
        result.destinationCount = copied.destinationCount;
        result.destinations.clear();
        for (const IconExplorerCopyPlanEntry& entry : entries)
            result.destinations.push_back(entry.destination);
        for (const IconExplorerRollbackFailure& failure : copied.rollbackFailures)
            result.failures.push_back({failure.path, failure.path, failure.error});
    };
    if (!moving) {
        const IconExplorerCopyMoveResult copied = ExecuteExplorerCopyMove(plan.copyPlan, steps.hooks.fileOperations);
        takeCopyResult(copied);
        if (plan.operation == IconExplorerDropOperation::Duplicate)
            result.duplicatedCount = result.destinationCount;
        return result;
    }
    // Only 0 takes this branch, every item known to be on the target's volume, because a rename
    // cannot carry a file to another one.
    if (ItemsCompareVolume(plan.items, plan.target) == 0) {
        // One volume: plain renames, put back newest first on failure.
        for (const IconExplorerCopyPlanEntry& entry : entries) {
            // Every destination is checked before the first rename, so a name taken since planning
            // ends the move while there is still nothing to put back. An error while checking
            // stops it as well.
            std::error_code error;
            if (steps.Exists(entry.destination, error) || error) {
                result.status = IconExplorerDropStatus::Failed;
                result.error = error ? error : DropErrc(std::errc::file_exists);
                return result;
            }
        }
        // A journal in each source folder names its moves before the first
        // file goes: a process killed halfway has them brought back at the
        // next opening of that folder.
        std::vector<std::unique_ptr<IconExplorerOperationJournal>> journals;
        {
            // Sources /a/x.svg, /a/y.svg and /b/z.svg give two journals, with two records and one.
            std::map<std::string, std::vector<IconExplorerJournalItem>> byFolder;
            for (const IconExplorerCopyPlanEntry& entry : entries) {
                const std::optional<std::string> from = ExplorerParentPath(entry.source.path);
                // An entry whose folder is not on disk or whose file has no id gets no record; it
                // is still moved, only without recovery after a killed process.
                if (!from || !DropUsesDiskFolder(*from) || !entry.source.identity.fileId)
                    continue;
                IconExplorerJournalItem item;
                item.originalName = ExplorerFileNameOf(entry.source.path);
                item.destinationFolder = ExplorerParentPath(entry.destination).value_or(plan.target.folderPath);
                item.destinationName = ExplorerFileNameOf(entry.destination);
                item.device = entry.source.identity.fileId->volumeSerial;
                item.inode = entry.source.identity.fileId->fileIndex;
                byFolder[*from].push_back(std::move(item));
            }
            for (const auto& [from, items] : byFolder) {
                journals.push_back(std::make_unique<IconExplorerOperationJournal>());
                // No file has moved yet, so when one journal cannot begin, the ones already begun
                // are simply finished and the drop fails.
                if (std::error_code journalError = journals.back()->Begin(from, items, {"move", {}, 0, 0})) {
                    for (const auto& journal : journals)
                        journal->Finish();
                    result.status = IconExplorerDropStatus::Failed;
                    result.error = journalError;
                    return result;
                }
            }
        }
        const auto finishJournals = [&journals] {
            for (const auto& journal : journals)
                journal->Finish();
        };
        // Counts the entries moved so far. A good rename goes straight on to the next; anything
        // else falls through to the undo below, which returns, so that part runs at most once.
        std::size_t renamed = 0;
        for (; renamed < entries.size(); ++renamed) {
            const IconExplorerCopyPlanEntry& entry = entries[renamed];
            bool changed = false;
            bool whole = true;
            if (steps.Rename(entry.source.path, entry.destination, result.error)) {
                // The check comes after the rename because only then is it certain which file was
                // moved.
                if (!IsOtherExplorerFileAt(entry.destination, entry.source.identity))
                    continue;
                // Another process put a file of its own under the source's
                // name since the check: it goes back, and so does the rest.
                changed = true;
                result.error = std::error_code(ESTALE, std::generic_category());
                std::error_code backError;
                // This entry is put back here and not by the loop below, which covers only the
                // entries counted in `renamed`.
                if (!steps.Rename(entry.destination, entry.source.path, backError)) {
                    whole = false;
                    if (!backError)
                        backError = DropErrc(std::errc::io_error);
                    result.failures.push_back({entry.source.path, entry.destination, backError});
                    result.rollbackError = backError;
                }
            } else if (RenamedDespiteFailure(steps, entry)) {
                // The file did move, so it is counted and the undo takes it back as well: if
                // entries[2] failed this way, `renamed` becomes 3 and the undo starts at
                // entries[2].
                ++renamed;
            }
            // Counts down with i - 1 as the index, so the unsigned counter stops at 0. A failed
            // step does not end the loop: the other files still go back, each failure is listed,
            // and rollbackError keeps the first.
            for (std::size_t i = renamed; i > 0; --i) {
                std::error_code undoError;
                if (!steps.Rename(entries[i - 1].destination, entries[i - 1].source.path, undoError)) {
                    whole = false;
                    if (!undoError)
                        undoError = DropErrc(std::errc::io_error);
                    result.failures.push_back({entries[i - 1].source.path, entries[i - 1].destination, undoError});
                    if (!result.rollbackError)
                        result.rollbackError = undoError;
                }
            }
            finishJournals();
            result.destinations.clear();
            // An incomplete undo outranks a changed source, and that outranks a plain failure.
            // result.error still holds what stopped the move.
            result.status = !whole    ? IconExplorerDropStatus::NotFullyUndone
                            : changed ? IconExplorerDropStatus::SourceChanged
                                      : IconExplorerDropStatus::Failed;
            return result;
        }
        // Only after the last rename: while a journal stands, its moves count as unfinished and
        // would be brought back.
        finishJournals();
        for (const IconExplorerCopyPlanEntry& entry : entries)
            result.destinations.push_back(entry.destination);
        result.movedCount = entries.size();
        result.status = IconExplorerDropStatus::Ready;
        return result;
    }
    // Another or an unknown volume: copy every file, then remove the sources.
    // Where every source is in one folder on disk, one journal (in that
    // folder and, the same, in the destination) names the staged copies and
    // the sources before the first copy: a process killed while copying has
    // its copies taken away, one killed once they were in place has the
    // sources removed (each only while its copy holds its bytes), at the
    // next opening of either folder.
    IconExplorerOperationJournal journal;
    // Runs parallel to entries, one temporary name for each at the same index; it stays empty when
    // there is no shared journal.
    std::vector<std::string> sourceStaging;
    const std::optional<std::string> home = CrossVolumeJournalFolder(entries, plan.copyPlan.destinationFolder);
    IconExplorerCopyJournal outer;
    if (home) {
        // Keeps the search away from the sources' own keys. stagingKeys is carried from one search
        // to the next so that names chosen for different files do not collide.
        std::set<std::string> avoid;
        for (const IconExplorerCopyPlanEntry& entry : entries)
            avoid.insert(entry.source.key);
        std::set<std::string> stagingKeys;
        const IconExplorerFileOperationHooks fileHooks = CompleteExplorerFileOperationHooks(steps.hooks.fileOperations);
        IconExplorerExistsStep exists = [&steps](const std::string& path, std::error_code& existsError) {
            return steps.Exists(path, existsError);
        };
        for (const IconExplorerCopyPlanEntry& entry : entries) {
            std::string staged;
            std::error_code error;
            bool found = false;
            try {
                found = FindExplorerStagingPath(*home, avoid, {}, stagingKeys, exists, fileHooks.temporaryPath, staged,
                                                error);
            } catch (...) {
                error = DropErrc(std::errc::io_error);
            }
            // Still before the first copy, so giving up here leaves every folder as it was.
            if (!found) {
                result.status = IconExplorerDropStatus::Failed;
                result.error = error ? error : DropErrc(std::errc::io_error);
                return result;
            }
            sourceStaging.push_back(staged);
            IconExplorerJournalItem record;
            record.movedSource = true;
            record.originalName = ExplorerFileNameOf(entry.source.path);
            record.temporaryName = ExplorerFileNameOf(staged);
            record.destinationFolder = plan.copyPlan.destinationFolder;
            record.destinationName = ExplorerFileNameOf(entry.destination);
            // The id is read without a test because CrossVolumeJournalFolder returns a folder only
            // when every entry has one.
            record.device = entry.source.identity.fileId->volumeSerial;
            record.inode = entry.source.identity.fileId->fileIndex;
            outer.after.push_back(std::move(record));
        }
        // Set only with a shared folder. Otherwise outer.journal stays null, the executor keeps a
        // journal of its own, and the journal declared above is never begun.
        outer.journal = &journal;
        outer.folder = *home;
        outer.info = {"move", {}, 0, 0};
        outer.info.twinFolder = plan.copyPlan.destinationFolder;
        // Without this the journal would end as soon as the copies are in place, and the removal
        // of the sources would go unrecorded.
        outer.keepAfterCommit = true;
    }
    const IconExplorerCopyMoveResult copied =
        ExecuteExplorerCopyMove(plan.copyPlan, steps.hooks.fileOperations, outer);
    takeCopyResult(copied);
    // The sources have not been touched yet, so a failed copy ends here with the executor's
    // result, rollback failures included.
    if (copied.status != IconExplorerFileOperationStatus::Completed) {
        journal.Finish();
        return result;
    }
    bool sourceStuck = false;
    // Sources go in order and the loop stops at the first that will not, so afterwards entries
    // below `removed` are fully moved and those from `removed` on still need a decision.
    std::size_t removed = 0;
    for (; removed < entries.size(); ++removed) {
        const IconExplorerCopyPlanEntry& entry = entries[removed];
        const IconExplorerDragItem* item = FindItemByKey(plan.items, entry.source.key);
        // A source changed since it was copied is left alone, as its copy no longer holds the same
        // contents. No error is set here; one is filled in below.
        if (!item || !steps.Unchanged(item->snapshot))
            break;
        // An active journal already holds a temporary name for each source. Otherwise
        // RemoveMovedSource finds a name and keeps a journal for each file by itself.
        const bool gone = journal.Active()
                              ? RemoveStagedSource(steps, item->snapshot, sourceStaging[removed], sourceStuck, result.error)
                              : RemoveMovedSource(steps, item->snapshot, result.error);
        if (!gone) {
            if (!result.error)
                result.error = DropErrc(std::errc::io_error);
            break;
        }
    }
    // The journal, marked, stays until the copies of the files not moved
    // are gone again; one whose source is stuck under its temporary name
    // stays for the recovery, which removes that source once it is proved.
    const auto finishJournal = [&] {
        if (!sourceStuck)
            journal.Finish();
    };
    if (removed == entries.size()) {
        finishJournal();
        result.movedCount = entries.size();
        result.status = IconExplorerDropStatus::Ready;
        return result;
    }
    // Covers the stop for a changed source, which gives no error of its own.
    if (!result.error)
        result.error = DropErrc(std::errc::state_not_recoverable);
    // takeCopyResult listed every destination. Only those of the moved files stay; copies that are
    // kept are added again below.
    result.destinations.resize(removed);
    // Files that did move are reported too: the drop as a whole failed, and their sources are gone
    // and are not brought back.
    for (std::size_t i = 0; i < removed; ++i)
        result.failures.push_back(
            {entries[i].source.path, entries[i].destination, DropErrc(std::errc::state_not_recoverable)});
    // The copies of the files not moved go again, but only while their
    // source is still the file that was copied: a source that vanished or
    // changed meanwhile leaves its copy as the one place its bytes are.
    std::uint64_t kept = 0;
    std::uint64_t stuck = 0;
    // Goes from the last entry down to the one that stopped the loop. With four entries and
    // `removed` at 1, entries 3, 2 and 1 are handled and entry 0 stays moved.
    for (std::size_t i = entries.size(); i > removed; --i) {
        const IconExplorerCopyPlanEntry& entry = entries[i - 1];
        const IconExplorerDragItem* item = FindItemByKey(plan.items, entry.source.key);
        // A source left under its temporary name is missing from its own path, so its copy is
        // normally kept by this test as well.
        if (!item || !steps.Unchanged(item->snapshot)) {
            ++kept;
            result.destinations.push_back(entry.destination);
            result.failures.push_back({entry.source.path, entry.destination, DropErrc(std::errc::state_not_recoverable)});
            continue;
        }
        std::error_code error;
        // The source is proved unchanged just before, so taking the copy away loses nothing.
        if (!steps.Remove(entry.destination, error)) {
            ++stuck;
            if (!error)
                error = DropErrc(std::errc::io_error);
            result.failures.push_back({entry.source.path, entry.destination, error});
            if (!result.rollbackError)
                result.rollbackError = error;
        }
    }
    finishJournal();
    result.movedCount = removed;
    // With four files, one moved, one copy kept, one that could not be removed and one removed,
    // this gives 3 while movedCount is 1.
    result.destinationCount = removed + kept + stuck;
    // Failed is left for the case where everything was undone: no source gone and no copy
    // remaining. Anything else has left a trace in one of the folders and is reported as not fully
    // undone.
    result.status = removed > 0 || kept > 0 || stuck > 0 ? IconExplorerDropStatus::NotFullyUndone
                                                          : IconExplorerDropStatus::Failed;
    return result;
}

}  // namespace sw
