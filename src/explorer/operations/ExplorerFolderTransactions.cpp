/*
 * Gathers selected SVG files into a newly made subfolder, by move or by copy, and deletes a folder
 * once it is found empty. Grouping runs in a fixed order: check the request, snapshot each file,
 * begin the journal, create the folder, check everything again, then transfer. The snapshots and
 * the result's list of moves share one index, which the journal items and the undo loop rely on. A
 * failure after the folder exists goes through shared closures that take the folder away and
 * finish the journal. Deletion is split into a check that changes nothing and a transaction that
 * runs this check first, then verifies the target again and removes the folder.
 */
#include "explorer/operations/ExplorerFolderTransactions.h"

#include <cerrno>
#include <set>
#include <utility>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/ExplorerSource.h"
#include "explorer/operations/ExplorerCopyTransactions.h"
#include "explorer/operations/ExplorerFileTransactions.h"
#include "explorer/operations/ExplorerNameRules.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

std::error_code GroupErrc(std::errc value)
{
    return std::make_error_code(value);
}

// Adds a slash only where one is needed: "/a" and "x.svg" give "/a/x.svg", while "/" and "x.svg"
// give "/x.svg" and not "//x.svg". An empty folder yields the name alone.
std::string GroupJoin(const std::string& folder, const std::string& name)
{
    return ExplorerLexicalForm(folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name);
}

// Two absent identities count as equal, an absent one and a present one do not. The values are
// compared only when both are there.
bool SameOptionalIdentity(const std::optional<IconExplorerFolderIdentity>& a,
                          const std::optional<IconExplorerFolderIdentity>& b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// Turns an exception from the move step into a plain failure with io_error, so that the move loop
// and the undo loop can carry on with their bookkeeping. A step may also return false and leave
// the error empty; callers that record a failure put io_error in its place.
bool CallGroupMove(const IconExplorerFileOperationHooks& hooks, const std::string& from, const std::string& to,
                   std::error_code& error)
{
    try {
        return hooks.move(from, to, error);
    } catch (...) {
        error = GroupErrc(std::errc::io_error);
        return false;
    }
}

// The new folder is still the one this call made.
bool IsStillGroupFolder(const std::string& path, const std::optional<IconExplorerFolderIdentity>& identity)
{
    // Without a recorded identity there is nothing to compare with, so the folder counts as
    // changed. A failed read below has the same effect.
    if (!identity)
        return false;
    IconExplorerFolderIdentity now;
    std::error_code error;
    bool link = false;
    return ReadExplorerFolderIdentity(path, now, error, link) && now == *identity;
}

// A move whose step failed or threw may have moved the file all the same.
bool MovedDespiteFailure(const IconExplorerFileOperationHooks& hooks, const IconExplorerDragSourceSnapshot& source,
                         const std::string& destination)
{
    // Answers true only on proof: the source path is gone and the destination has the device and
    // inode of the snapshot. If a.svg had inode 812, a.svg must be missing and the destination
    // must show 812 on the same device. A missing file id, a failed query or an exception gives
    // false.
    try {
        std::error_code error;
        if (hooks.exists(source.path, error) || error || !source.identity.fileId)
            return false;
        swplatform::FileIdentity now;
        return !swplatform::QueryPathIdentity(destination, now) &&
               now.device == source.identity.fileId->volumeSerial && now.inode == source.identity.fileId->fileIndex;
    } catch (...) {
        return false;
    }
}

// A changed parent folder is reported as a changed selection. Statuses without a case of their own
// become Failed; the caller comes here only when the folder was not created.
IconExplorerGroupStatus MapCreateFolderStatus(IconExplorerCreateFolderStatus status)
{
    switch (status) {
    case IconExplorerCreateFolderStatus::InvalidName:
        return IconExplorerGroupStatus::InvalidName;
    case IconExplorerCreateFolderStatus::FolderUnavailable:
        return IconExplorerGroupStatus::FolderUnavailable;
    case IconExplorerCreateFolderStatus::FolderChanged:
        return IconExplorerGroupStatus::SelectionChanged;
    case IconExplorerCreateFolderStatus::FolderExists:
        return IconExplorerGroupStatus::FolderExists;
    case IconExplorerCreateFolderStatus::FileExists:
        return IconExplorerGroupStatus::FileExists;
    default:
        return IconExplorerGroupStatus::Failed;
    }
}

}  // namespace

// Up to the creation of the folder, errors leave through finish, since no file has been touched.
// After it they leave through failAndRemove or the undo code at the end. A new early return has to
// use the one that fits its place, or the new folder and the journal are left behind.
IconExplorerGroupIconsResult GroupExplorerIcons(const IconExplorerGroupIconsRequest& request,
                                                const IconExplorerGroupHooks& hooks)
{
    // Declared first and therefore destroyed last, after the journal object and after every undo
    // step of this call.
    const ExplorerStepFolderScope release;
    IconExplorerGroupIconsResult result;
    result.requestedCount = request.targets.size();
    const IconExplorerFileOperationHooks fileHooks = CompleteExplorerFileOperationHooks(hooks.fileOperations);
    const IconExplorerRemoveDirectoryStep removeDirectory =
        hooks.removeDirectory ? hooks.removeDirectory : IconExplorerRemoveDirectoryStep(RemoveExplorerDirectory);
    auto finish = [&](IconExplorerGroupStatus status, std::error_code error = {}) {
        result.status = status;
        result.error = error;
        return result;
    };
    result.nameCheck = ValidateExplorerFolderName(request.folderName);
    if (result.nameCheck != IconExplorerFolderNameCheck::Valid)
        return finish(IconExplorerGroupStatus::InvalidName, GroupErrc(std::errc::invalid_argument));
    if (request.targets.empty())
        return finish(IconExplorerGroupStatus::NoSvgSelected);
    // The key of the open document is worked out before the files are looked at. If it cannot be
    // made, the call stops, for a copy as well as for a move, because the comparison with the
    // selected files would prove nothing.
    std::string openKey;
    if (request.openDocumentPath) {
        std::error_code keyError;
        openKey = MakeExplorerPathKey(*request.openDocumentPath, &keyError);
        if (keyError || openKey.empty())
            return finish(IconExplorerGroupStatus::FolderUnavailable,
                          keyError ? keyError : GroupErrc(std::errc::invalid_argument));
    }
    const IconExplorerResolvedFolderMutationTarget& folderTarget = request.folderTarget;
    const IconExplorerSource& source = folderTarget.source;
    // Generation 0 is refused, and the target and its source must carry the same generation. Every
    // selected file is measured against this generation below.
    if (folderTarget.generation == 0 || !source.IsResolved() || source.generation != folderTarget.generation ||
        !IsExplorerAbsolutePath(source.resolvedPath))
        return finish(IconExplorerGroupStatus::FolderUnavailable, GroupErrc(std::errc::invalid_argument));

    std::vector<IconExplorerDragSourceSnapshot> snapshots;
    // Holds the keys seen so far, so that a file selected twice is found out when its second
    // insert fails.
    std::set<std::string> keys;
    for (const IconExplorerResolvedFileOperationTarget& target : request.targets) {
        bool passes = false;
        try {
            // The field comparisons come first and verifyTarget last, so the hook runs only for a
            // target that belongs to the same source, generation and folder identity. An exception
            // counts as a failed check.
            passes = target.entry.kind == IconExplorerEntryKind::SvgFile &&
                     target.generation == folderTarget.generation && target.source.token == source.token &&
                     target.source.resolvedKey == source.resolvedKey &&
                     SameOptionalIdentity(target.source.folderIdentity, source.folderIdentity) &&
                     fileHooks.verifyTarget(target);
        } catch (...) {
            passes = false;
        }
        if (!passes)
            return finish(IconExplorerGroupStatus::SelectionChanged);
        if (IconExplorerNameRefusal refusal = RefuseExplorerSourceName(target.entry.id.path); refusal.Refused()) {
            result.refusal = std::move(refusal);
            return finish(IconExplorerGroupStatus::Failed);
        }
        IconExplorerDragSourceSnapshot snapshot;
        std::error_code error;
        // The snapshot must be readable, lead to the key the entry was listed with, and be new to
        // the set. In the last two cases the status may come with an empty error.
        if (!CaptureExplorerSourceSnapshot(target.entry.id.path, snapshot, error) ||
            snapshot.key != target.entry.id.key || !keys.insert(snapshot.key).second)
            return finish(IconExplorerGroupStatus::SelectionChanged, error);
        // Only a move is refused for the open document, since a copy leaves the file at the path
        // the editor knows.
        if (request.move && !openKey.empty() && openKey == snapshot.key)
            return finish(IconExplorerGroupStatus::OpenInEditor);
        snapshots.push_back(std::move(snapshot));
    }

    // The journal in the shown folder is written before the new folder is
    // made, and the folder is made under a temporary name of this process
    // whose identity the journal records before it takes its own name: a
    // process killed at any point has the folder and every file brought
    // back at the next opening of the shown folder.
    IconExplorerOperationJournal journal;
    IconExplorerJournalInfo journalInfo{"group", {}, 0, 0};
    IconExplorerCreateFolderHooks createHooks = CompleteExplorerCreateFolderHooks(hooks.createFolder);
    {
        std::error_code existsError;
        // If the shown folder is not found here, no journal is begun and the plain creation step
        // stays in place, so CreateExplorerFolder decides the status. This is why the move path
        // later asks whether the journal is active.
        if (ExplorerFolderExists(source.resolvedPath, existsError)) {
            // Only the name is kept, not the path, because the identity query and the rename below
            // work relative to an open handle of the parent folder.
            journalInfo.stagingFolder = ExplorerFileNameOf(MakeExplorerTemporaryPath(source.resolvedPath));
            if (std::error_code journalError = journal.Begin(source.resolvedPath, {}, journalInfo))
                return finish(IconExplorerGroupStatus::Failed, journalError);
            // The original step is copied before it is replaced, and the closure captures that
            // copy by value. Calling createHooks.createDirectory from inside the closure would
            // make it call itself.
            const auto makeDirectory = createHooks.createDirectory;
            createHooks.createDirectory = [&, makeDirectory](const std::string& path, std::error_code& error) {
                const std::string staged = GroupJoin(source.resolvedPath, journalInfo.stagingFolder);
                if (!makeDirectory(staged, error))
                    return false;
                swplatform::ScopedFileHandle parent;
                swplatform::FileIdentity made;
                // One handle of the parent serves the identity query, the rename and the sync, so
                // all three act on the same folder even if its path is given to another one
                // meanwhile.
                error = swplatform::OpenFolderPathWithoutLinks(source.resolvedPath, parent);
                if (!error)
                    error = swplatform::QueryIdentityIn(parent, journalInfo.stagingFolder, made);
                if (!error) {
                    // The final path is stored with the identity read under the temporary name. A
                    // rename within a folder keeps device and inode, so the record fits the folder
                    // before and after it. The journal must be replaced before the rename;
                    // otherwise the folder could stand under its final name with no record of its
                    // identity.
                    journalInfo.createdFolder = path;
                    journalInfo.createdDevice = made.device;
                    journalInfo.createdInode = made.inode;
                    error = journal.Replace({}, journalInfo);
                }
                if (!error)
                    error = swplatform::RenameNoReplaceBetween(parent, journalInfo.stagingFolder, parent,
                                                               ExplorerFileNameOf(path));
                // The folder already has its final name at this point, so the result of the sync
                // does not alter the outcome.
                if (!error) {
                    (void)swplatform::SyncFolder(parent);
                    return true;
                }
                // The removal gets an error variable of its own, so that the caller still receives
                // the error that stopped the creation. Clearing createdFolder takes back the claim
                // that the final path belongs to this call.
                std::error_code ignored;
                (void)RemoveExplorerDirectory(staged, ignored);
                journalInfo.createdFolder.clear();
                return false;
            };
        }
    }
    const IconExplorerCreateFolderResult created = CreateExplorerFolder(folderTarget, request.folderName, createHooks);
    result.nameCheck = created.nameCheck;
    result.error = created.error;
    // No file has been moved or copied yet, so the journal is finished without an undo of files.
    if (created.status != IconExplorerCreateFolderStatus::Created) {
        journal.Finish();
        return finish(MapCreateFolderStatus(created.status), created.error);
    }
    result.folderPath = created.path;
    result.folderKey = created.key;

    // From here on a failure takes the new folder away again, unless a file
    // could not be taken back out of it.
    auto removeNewFolder = [&] {
        // On success the status set by the caller stands. On failure it is replaced by
        // NotFullyUndone, while rollbackError keeps the first error it was given. The failure
        // entry has an empty source because it concerns the folder and not a file.
        std::error_code error;
        bool removed = false;
        try {
            removed = removeDirectory(result.folderPath, error);
        } catch (...) {
            error = GroupErrc(std::errc::io_error);
        }
        if (removed)
            return;
        // A removal step may report failure without an error; io_error is put in so that the entry
        // does not look like a success.
        if (!error)
            error = GroupErrc(std::errc::io_error);
        result.failures.push_back({std::string(), result.folderPath, error});
        if (!result.rollbackError)
            result.rollbackError = error;
        result.status = IconExplorerGroupStatus::NotFullyUndone;
    };
    // Status and error are set before the removal, because removeNewFolder may have to raise the
    // status to NotFullyUndone. Setting them afterwards would hide a folder that stayed behind.
    auto failAndRemove = [&](IconExplorerGroupStatus status, std::error_code error = {}) {
        result.status = status;
        result.error = error;
        removeNewFolder();
        journal.Finish();
        return result;
    };

    // Resolves the new folder afresh and demands the key that creation reported. If the path now
    // leads elsewhere, the keys differ and the call backs out. The identity kept here is the one
    // IsStillGroupFolder compares with later.
    IconExplorerSource pinned = MakeExplorerSource(result.folderPath, folderTarget.generation, source.token);
    const IconExplorerPathResolution pin = PinExplorerSource(pinned);
    if (pin.status != IconExplorerPathStatus::Resolved || !pinned.IsResolved() || pinned.resolvedKey != result.folderKey)
        return failAndRemove(IconExplorerGroupStatus::SelectionChanged, pin.error);
    const std::optional<IconExplorerFolderIdentity> folderIdentity = pinned.folderIdentity;

    // The first round of checks ran before the folder was made, and files may have changed since.
    // All of them are proved again before the first transfer, so a change found here costs only
    // the removal of an empty folder.
    for (std::size_t i = 0; i < request.targets.size(); ++i) {
        std::error_code error;
        bool passes = false;
        try {
            passes = fileHooks.verifyTarget(request.targets[i]);
        } catch (...) {
            passes = false;
        }
        if (!passes)
            return failAndRemove(IconExplorerGroupStatus::SelectionChanged);
        if (!VerifyExplorerSourceSnapshot(snapshots[i], error))
            return failAndRemove(IconExplorerGroupStatus::SelectionChanged, error);
    }

    if (!request.move) {
        if (!IsStillGroupFolder(result.folderPath, folderIdentity))
            return failAndRemove(IconExplorerGroupStatus::SelectionChanged);
        // The planner and the copy step receive the caller's hooks as given, not the completed set
        // used by the rest of this function.
        const IconExplorerCopyPlan plan =
            PlanExplorerGroupCopy(result.folderPath, snapshots, result.folderKey, hooks.fileOperations);
        if (plan.status != IconExplorerFileOperationStatus::Completed)
            return failAndRemove(plan.status == IconExplorerFileOperationStatus::StaleSelection
                                     ? IconExplorerGroupStatus::SelectionChanged
                                     : IconExplorerGroupStatus::Failed,
                                 plan.error);
        // The result lists the planned copies in the same form as moves, so a caller reads source
        // and destination alike in both modes.
        for (const IconExplorerCopyPlanEntry& entry : plan.entries)
            result.moves.push_back({entry.source.path, entry.source.key, entry.destination, entry.destinationKey});
        // The copies are recorded in the shown folder's journal, beside the
        // new folder, so that the shown folder's next opening finds them.
        const IconExplorerCopyMoveResult copied = ExecuteExplorerCopyMove(
            plan, hooks.fileOperations, IconExplorerCopyJournal{&journal, source.resolvedPath, journalInfo, {}, false});
        result.error = copied.error;
        result.rollbackError = copied.rollbackError;
        // For a copy this is the number of destinations reported by the copy step; for a move it
        // is the number of files moved, or after a failed undo the number still stuck in the new
        // folder.
        result.movedCount = copied.destinationCount;
        for (const IconExplorerRollbackFailure& failure : copied.rollbackFailures)
            result.failures.push_back({std::string(), failure.path, failure.error});
        switch (copied.status) {
        case IconExplorerFileOperationStatus::Completed:
            result.status = IconExplorerGroupStatus::Grouped;
            return result;
        case IconExplorerFileOperationStatus::RollbackFailure:
            // Copies that could not be removed keep the folder.
            result.status = IconExplorerGroupStatus::NotFullyUndone;
            journal.Finish();
            return result;
        // This case and those below leave the switch and reach the folder removal, as the copy
        // step did not report leftover copies. RollbackFailure returns earlier because its folder
        // still has content.
        case IconExplorerFileOperationStatus::StaleSelection:
            result.status = IconExplorerGroupStatus::SelectionChanged;
            break;
        case IconExplorerFileOperationStatus::ValidationFailure:
            result.status = IconExplorerGroupStatus::ValidationFailed;
            break;
        default:
            result.status = IconExplorerGroupStatus::Failed;
            break;
        }
        removeNewFolder();
        journal.Finish();
        return result;
    }

    // Moving: every destination is checked before the first file moves.
    for (const IconExplorerDragSourceSnapshot& snapshot : snapshots) {
        IconExplorerGroupMove move{snapshot.path, snapshot.key,
                                   GroupJoin(ExplorerLexicalForm(result.folderPath), ExplorerFileNameOf(snapshot.path)),
                                   {}};
        std::error_code keyError;
        move.destinationKey = MakeExplorerPathKey(move.destination, &keyError);
        std::error_code existsError;
        // Starts as true so that a destination which fails a path check counts as taken. An empty
        // key or a path outside the new folder skips the query, and the call ends with file_exists
        // instead of moving a file there.
        bool exists = true;
        if (!keyError && !move.destinationKey.empty() && IsDirectChildPath(result.folderPath, move.destination) &&
            IsExplorerPathInside(result.folderPath, move.destination)) {
            try {
                exists = fileHooks.exists(move.destination, existsError);
            } catch (...) {
                existsError = GroupErrc(std::errc::io_error);
            }
        }
        if (exists || existsError || keyError) {
            // The list is emptied because none of its moves has been carried out; a caller would
            // otherwise read them as done.
            result.moves.clear();
            return failAndRemove(IconExplorerGroupStatus::Failed,
                                 keyError      ? keyError
                                 : existsError ? existsError
                                               : GroupErrc(std::errc::file_exists));
        }
        result.moves.push_back(std::move(move));
    }
    // The journal in the shown folder names every move and the new folder
    // before the first file goes, so that a process killed halfway has its
    // files brought back at the next opening of the folder.
    {
        if (journal.Active()) {
            std::vector<IconExplorerJournalItem> items;
            // Items are built in the order of the moves, so index i means the same file in moves,
            // snapshots and journal. Without a file id the item keeps its default device and
            // inode.
            for (std::size_t i = 0; i < result.moves.size(); ++i) {
                IconExplorerJournalItem item;
                item.originalName = ExplorerFileNameOf(result.moves[i].source);
                item.destinationFolder = result.folderPath;
                item.destinationName = ExplorerFileNameOf(result.moves[i].destination);
                if (snapshots[i].identity.fileId) {
                    item.device = snapshots[i].identity.fileId->volumeSerial;
                    item.inode = snapshots[i].identity.fileId->fileIndex;
                }
                items.push_back(std::move(item));
            }
            // If the full list cannot be recorded, no file is moved, and only the empty folder has
            // to be undone.
            if (std::error_code journalError = journal.Replace(items, journalInfo)) {
                result.moves.clear();
                return failAndRemove(IconExplorerGroupStatus::Failed, journalError);
            }
        }
    }
    // Counts the files that an undo must bring back. With five files and a failure at the third,
    // moved is 2 and the undo handles indexes 1 and 0. If the third did arrive despite the
    // failure, moved becomes 3 and index 2 is undone as well.
    std::size_t moved = 0;
    IconExplorerGroupStatus failure = IconExplorerGroupStatus::Grouped;
    std::error_code failureError;
    for (; moved < result.moves.size(); ++moved) {
        const IconExplorerGroupMove& move = result.moves[moved];
        // Folder and file are proved again before each single move, since either may have been
        // replaced while earlier files were on their way.
        if (!IsStillGroupFolder(result.folderPath, folderIdentity)) {
            failure = IconExplorerGroupStatus::SelectionChanged;
            break;
        }
        if (!VerifyExplorerSourceSnapshot(snapshots[moved], failureError)) {
            failure = IconExplorerGroupStatus::SelectionChanged;
            break;
        }
        if (!CallGroupMove(fileHooks, move.source, move.destination, failureError)) {
            failure = IconExplorerGroupStatus::Failed;
            // A failed step whose file did arrive is counted, or the undo loop would pass it over
            // and the folder could not be removed.
            if (MovedDespiteFailure(fileHooks, snapshots[moved], move.destination))
                ++moved;
            break;
        }
        // A file another process put under the name since the check goes
        // back where it was, untouched.
        if (IsOtherExplorerFileAt(move.destination, snapshots[moved].identity)) {
            failure = IconExplorerGroupStatus::SelectionChanged;
            std::error_code backError;
            if (!CallGroupMove(fileHooks, move.destination, move.source, backError)) {
                result.failures.push_back(
                    {move.source, move.destination, backError ? backError : GroupErrc(std::errc::io_error)});
                if (!result.rollbackError)
                    result.rollbackError = result.failures.back().error;
            }
            break;
        }
    }
    // The failure variable still has its starting value only if the loop ran to its end, as each
    // break sets another status first.
    if (failure == IconExplorerGroupStatus::Grouped) {
        journal.Finish();
        result.movedCount = moved;
        result.status = IconExplorerGroupStatus::Grouped;
        return result;
    }
    result.status = failure;
    result.error = failureError;
    // Back out newest first; the folder goes only once it is empty again.
    std::uint64_t stuck = 0;
    // Runs from moved down to 1 and uses i - 1 as index, so the unsigned counter never goes below
    // zero. With moved at 0 the loop does nothing.
    for (std::size_t i = moved; i > 0; --i) {
        const IconExplorerGroupMove& move = result.moves[i - 1];
        std::error_code error;
        if (CallGroupMove(fileHooks, move.destination, move.source, error))
            continue;
        // The same proof as for the forward move with the roles swapped: the destination is now
        // the source, under the identity of the original snapshot. A file that is back in its old
        // place is not counted as stuck.
        if (MovedDespiteFailure(fileHooks, {move.destination, move.destinationKey, snapshots[i - 1].identity},
                                move.source))
            continue;
        ++stuck;
        if (!error)
            error = GroupErrc(std::errc::io_error);
        result.failures.push_back({move.source, move.destination, error});
        if (!result.rollbackError)
            result.rollbackError = error;
    }
    // On failure this tells how many files remain in the new folder: with four moved and one that
    // would not go back, it is 1. A clean undo gives 0.
    result.movedCount = stuck;
    if (stuck > 0 || !result.failures.empty()) {
        // What could not be moved back is in the new folder, a name a person
        // sees; the journal would only bring the same failure at the next
        // opening.
        journal.Finish();
        result.status = IconExplorerGroupStatus::NotFullyUndone;
        return result;
    }
    // Reached only when every file went back. The status of the original failure stays unless the
    // folder itself cannot be removed.
    removeNewFolder();
    journal.Finish();
    return result;
}

// Changes nothing on disk. Here the status Deleted means that the folder is eligible and was found
// empty, not that it is gone; DeleteExplorerFolderTransaction takes it as leave to go on.
IconExplorerDeleteFolderResult PrepareExplorerFolderDelete(const IconExplorerResolvedFileOperationTarget& target,
                                                           const IconExplorerDeleteFolderHooks& hooks)
{
    IconExplorerDeleteFolderResult result;
    result.path = target.entry.id.path;
    result.key = target.entry.id.key;
    auto finish = [&](IconExplorerDeleteFolderStatus status, std::error_code error = {}) {
        result.status = status;
        result.error = error;
        return result;
    };
    // The folder needs a recorded identity. An entry listed without one is turned away before the
    // disk is looked at.
    if (target.entry.kind != IconExplorerEntryKind::Folder || !target.folderIdentity)
        return finish(IconExplorerDeleteFolderStatus::NotEligible);
    const IconExplorerSource& source = target.source;
    // The path must be absolute and a direct child of the resolved source. With "/icons" as
    // source, "/icons/old" can qualify but "/icons/old/sub" and "/icons" itself cannot.
    if (!source.IsResolved() || !IsExplorerAbsolutePath(result.path) ||
        !IsDirectChildPath(source.resolvedPath, result.path) || !IsExplorerPathInside(source.resolvedPath, result.path))
        return finish(IconExplorerDeleteFolderStatus::NotEligible);
    bool current = false;
    try {
        current = hooks.verifyTarget ? hooks.verifyTarget(target) : VerifyFileOperationTarget(target);
    } catch (...) {
        current = false;
    }
    if (!current)
        return finish(IconExplorerDeleteFolderStatus::FolderChanged);
    std::error_code error;
    // Starts as Failed, and an exception sets it to Failed again, so a probe that gives no answer
    // is not taken for an empty folder.
    IconExplorerFolderContentsState state = IconExplorerFolderContentsState::Failed;
    try {
        state = hooks.folderContentsState ? hooks.folderContentsState(result.path, error)
                                          : ProbeExplorerFolderContents(result.path, error);
    } catch (...) {
        error = GroupErrc(std::errc::io_error);
        state = IconExplorerFolderContentsState::Failed;
    }
    switch (state) {
    case IconExplorerFolderContentsState::Empty:
        return finish(IconExplorerDeleteFolderStatus::Deleted);
    case IconExplorerFolderContentsState::NotEmpty:
        return finish(IconExplorerDeleteFolderStatus::NotEmpty);
    default:
        return finish(IconExplorerDeleteFolderStatus::Failed, error ? error : GroupErrc(std::errc::io_error));
    }
}

IconExplorerDeleteFolderResult DeleteExplorerFolderTransaction(const IconExplorerResolvedFileOperationTarget& target,
                                                               const IconExplorerDeleteFolderHooks& hooks)
{
    const ExplorerStepFolderScope release;
    IconExplorerDeleteFolderResult result = PrepareExplorerFolderDelete(target, hooks);
    if (result.status != IconExplorerDeleteFolderStatus::Deleted)
        return result;
    // The target is verified a second time because the folder may have been replaced while its
    // contents were probed. The check stands as close to the removal as it can.
    bool current = false;
    try {
        current = hooks.verifyTarget ? hooks.verifyTarget(target) : VerifyFileOperationTarget(target);
    } catch (...) {
        current = false;
    }
    if (!current) {
        result.status = IconExplorerDeleteFolderStatus::FolderChanged;
        return result;
    }
    bool removed = false;
    // Cleared so that the status below is judged by the error of the removal step alone.
    result.error.clear();
    try {
        removed = hooks.removeDirectory ? hooks.removeDirectory(result.path, result.error)
                                        : RemoveExplorerDirectory(result.path, result.error);
    } catch (...) {
        result.error = GroupErrc(std::errc::io_error);
    }
    if (removed) {
        result.status = IconExplorerDeleteFolderStatus::Deleted;
        result.error.clear();
        return result;
    }
    // A file may appear after the probe found the folder empty. The removal then fails, and both
    // codes that systems use for a filled directory are reported as NotEmpty, the same answer the
    // probe would have given. Other errors, and a failure without one, become Failed.
    result.status = result.error == std::errc::directory_not_empty || result.error == std::errc::file_exists
                        ? IconExplorerDeleteFolderStatus::NotEmpty
                        : IconExplorerDeleteFolderStatus::Failed;
    if (!result.error)
        result.error = GroupErrc(std::errc::io_error);
    return result;
}

}  // namespace sw
