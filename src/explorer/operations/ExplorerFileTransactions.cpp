/*
 * Creates folders and renames or deletes icon files as chains of replaceable steps, each operation
 * returning a record of how far it got. Names and targets are checked before the disk is touched,
 * and the targets are proved again shortly before the change. A plain rename, a single delete and
 * a new folder then take one step, while a case-only rename and the operations on several files
 * first move their files to temporary names in the same folder and only then commit. For those
 * staged runs a journal is begun before the first move, finished once the files are back or the
 * work is done, and kept when an undo move failed. Counters or a stage value record which files
 * have moved, so that the exception handlers know what to put back.
 */
#include "explorer/operations/ExplorerFileTransactions.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

// Bounds the search for a free name, so a temporaryPath step that keeps giving the same or an
// unusable name ends in a failure instead of an endless loop.
constexpr int kTemporaryCandidates = 64;

// Gives codes in the generic category, the one the default steps report in, so callers can compare
// errors from here and from the steps alike.
std::error_code Generic(std::errc value)
{
    return std::make_error_code(value);
}

// Adds a slash only where the folder does not end in one: "/icons" and "a.svg" join to
// "/icons/a.svg", while "/" gives "/a.svg" and not "//a.svg".
std::string JoinExplorerPath(const std::string& folder, const std::string& name)
{
    return ExplorerLexicalForm(folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name);
}

// All three tests must hold. They are applied to new names and to the results of a caller's
// temporaryPath step, so that an operation stays in the one folder it was given.
bool IsContainedChild(const std::string& folder, const std::string& path)
{
    return IsExplorerAbsolutePath(path) && IsDirectChildPath(folder, path) && IsExplorerPathInside(folder, path);
}

// The operations on several files take their folder from the first target and build the new and
// temporary paths in it, so a target from another source or generation must not get through.
bool SameSourceAsFirst(const IconExplorerResolvedFileOperationTarget& first,
                       const IconExplorerResolvedFileOperationTarget& target)
{
    return target.source.token == first.source.token && target.source.resolvedKey == first.source.resolvedKey &&
           target.generation == first.generation;
}

// A free temporary name in the folder whose key is in none of the sets.
bool FindTemporaryPath(const std::string& folder, const IconExplorerFileOperationHooks& hooks,
                       const std::set<std::string>& oldKeys, const std::set<std::string>* newKeys,
                       std::set<std::string>& temporaryKeys, std::string& path)
{
    // Names already tried are remembered in temporaryKeys across calls, so the items of one
    // operation get different temporary names even though none of them is on disk yet. When no
    // candidate fits, path keeps its old value.
    for (int i = 0; i < kTemporaryCandidates; ++i) {
        const std::string candidate = ExplorerLexicalForm(hooks.temporaryPath(folder));
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(candidate, &keyError);
        // The candidate must not clash with a name being vacated, a name about to be taken or a
        // temporary name of an earlier item. newKeys is null where the operation has no set of new
        // names to protect.
        if (keyError || key.empty() || !IsContainedChild(folder, candidate) || oldKeys.count(key) ||
            (newKeys && newKeys->count(key)) || temporaryKeys.count(key))
            continue;
        // Recorded before the disk is asked, so a candidate that turns out to be taken is not
        // probed again if the step offers it once more.
        temporaryKeys.insert(key);
        std::error_code existsError;
        // A false answer with an error set means that nobody knows whether the name is free; it
        // counts as taken and the next candidate is tried.
        if (!hooks.exists(candidate, existsError) && !existsError) {
            path = candidate;
            return true;
        }
    }
    return false;
}

// A step that throws counts as a failed step with an I/O error.
bool GuardedMove(const IconExplorerFileOperationHooks& hooks, const std::string& from, const std::string& to,
                 std::error_code& error)
{
    // Undo moves run through here. An exception escaping from one would skip the undo of the
    // remaining files, or leave the operation from inside its own handler.
    try {
        return hooks.move(from, to, error);
    } catch (...) {
        error = Generic(std::errc::io_error);
        return false;
    }
}

// Gathers the outcome of a series of undo moves. A failed move does not stop the series: the files
// after it still get their chance to go back, and ok stays false from the first failure on.
struct UndoLog {
    bool ok = true;
    // Points into the result record of the running operation and is not owned; it must be set
    // before the first Move, and the record must outlive the log.
    std::error_code* rollbackError;
    void Move(const IconExplorerFileOperationHooks& hooks, const std::string& from, const std::string& to)
    {
        std::error_code error;
        if (!GuardedMove(hooks, from, to, error)) {
            ok = false;
            // The first error is kept, since later failures may only follow from it. A step that
            // fails without giving an error is noted as an I/O error, so a failed undo does not
            // leave rollbackError empty.
            if (!*rollbackError)
                *rollbackError = error ? error : Generic(std::errc::io_error);
        }
    }
};

// The device and inode of the file at the path, for the journal.
void FillJournalIdentity(const IconExplorerResolvedFileOperationTarget& target, IconExplorerJournalItem& item)
{
    // The identity seen when the target was listed comes first; the disk is asked only where the
    // listing has none. If that query fails too, device and inode keep the zeros the callers put
    // in.
    if (target.entry.fileIdentity.fileId) {
        item.device = target.entry.fileIdentity.fileId->volumeSerial;
        item.inode = target.entry.fileIdentity.fileId->fileIndex;
        return;
    }
    swplatform::FileIdentity identity;
    if (!swplatform::QueryPathIdentity(target.entry.id.path, identity)) {
        item.device = identity.device;
        item.inode = identity.inode;
    }
}

// The journal goes into every folder that is on disk; steps that stand in
// for a file system elsewhere (a test's, with a folder that does not exist)
// keep no journal.
bool UsesDiskFolder(const std::string& folder)
{
    // The answer decides more than the journal: without a folder on disk the recovery before
    // staging and the identity check of the staged files are skipped as well, because both look at
    // the disk directly and not through the hooks.
    std::error_code error;
    return ExplorerFolderExists(folder, error);
}

// Before an operation stages files: finish what a killed process left.
void RecoverBeforeStaging(const std::string& folder)
{
    // The outcome is ignored, so a recovery that fails does not stop the new operation. This has
    // to run before temporary names are picked and before the new journal begins, because it may
    // still work on files and a journal left in the folder.
    if (UsesDiskFolder(folder))
        (void)RecoverExplorerFolderOperations(folder);
}

// The new name of a rename names the very file being renamed: the same file
// reached under a name the file system treats as equal.
bool IsSameFileOnDisk(const std::string& a, const std::string& b)
{
    // Both queries must succeed. If either fails the answer is false, and the rename then reports
    // the destination as taken instead of going on.
    swplatform::FileIdentity first;
    swplatform::FileIdentity second;
    return !swplatform::QueryPathIdentity(a, first) && !swplatform::QueryPathIdentity(b, second) && first == second;
}

// A caller's step that threw may still have done its work: the file left
// `from` and sits at `to`.
bool MovedDespiteThrow(const IconExplorerFileOperationHooks& hooks, const std::string& from, const std::string& to)
{
    // The old name must be known to be empty and the new one known to be in use. A probe that
    // fails on the old name, or throws, counts as not moved.
    try {
        std::error_code fromError;
        std::error_code toError;
        return !hooks.exists(from, fromError) && !fromError && hooks.exists(to, toError);
    } catch (...) {
        return false;
    }
}

// The same question for a delete that threw. Only a certain absence counts as gone; in doubt the
// item stays in the range that is rolled back.
bool GoneDespiteThrow(const IconExplorerFileOperationHooks& hooks, const std::string& path)
{
    try {
        std::error_code error;
        return !hooks.exists(path, error) && !error;
    } catch (...) {
        return false;
    }
}

// The file staged under the temporary name is the one the target listed:
// another process may have swapped a new file in under the old name between
// the last check and the move.
bool StagedFileIsTarget(const std::string& staged, const IconExplorerResolvedFileOperationTarget& target)
{
    // A rename within one file system keeps device and inode, so the staged file can be compared
    // with what was listed under the old name. The size is compared in any case, device and inode
    // only where the listing recorded them.
    swplatform::FileIdentity identity;
    if (swplatform::QueryPathIdentity(staged, identity) || !identity.regular)
        return false;
    const IconExplorerFileIdentity& listed = target.entry.fileIdentity;
    if (identity.size != listed.size)
        return false;
    return !listed.fileId || (listed.fileId->volumeSerial == identity.device && listed.fileId->fileIndex == identity.inode);
}

}  // namespace

// Checks the name, the target and the destination, then creates the folder in one step. The status
// starts as FilesystemFailure, so a return that sets only the error reports that. Path and key are
// filled on success alone.
IconExplorerCreateFolderResult CreateExplorerFolder(const IconExplorerResolvedFolderMutationTarget& target,
                                                    const std::string& name,
                                                    const IconExplorerCreateFolderHooks& callerHooks)
{
    // Declared before the other locals and therefore destroyed after them, on any way out: the
    // step folder is let go only when nothing in the call needs it any more.
    const ExplorerStepFolderScope release;
    IconExplorerCreateFolderResult result;
    try {
        const IconExplorerCreateFolderHooks hooks = CompleteExplorerCreateFolderHooks(callerHooks);
        result.nameCheck = ValidateExplorerFolderName(name);
        if (result.nameCheck != IconExplorerFolderNameCheck::Valid) {
            result.status = IconExplorerCreateFolderStatus::InvalidName;
            result.error = Generic(std::errc::invalid_argument);
            return result;
        }
        const IconExplorerSource& source = target.source;
        // Generation 0 is refused outright, and so is a target whose generation differs from that
        // of the source it carries.
        if (target.generation == 0 || !source.IsResolved() || target.generation != source.generation ||
            !IsExplorerAbsolutePath(source.resolvedPath)) {
            result.status = IconExplorerCreateFolderStatus::FolderUnavailable;
            result.error = Generic(std::errc::invalid_argument);
            return result;
        }
        // The check against the disk runs whether or not the caller supplied a hook; the hook can
        // only refuse more targets, not admit one that failed here.
        auto stillCurrent = [&] {
            return VerifyFolderMutationTarget(target) && (!hooks.verifyFolderTarget || hooks.verifyFolderTarget(target));
        };
        if (!stillCurrent()) {
            result.status = IconExplorerCreateFolderStatus::FolderChanged;
            return result;
        }
        const std::string path = JoinExplorerPath(source.resolvedPath, name);
        std::error_code keyError;
        const std::string key = MakeExplorerPathKey(path, &keyError);
        if (keyError || key.empty() || !IsContainedChild(source.resolvedPath, path)) {
            result.status = IconExplorerCreateFolderStatus::FolderUnavailable;
            result.error = keyError ? keyError : Generic(std::errc::invalid_argument);
            return result;
        }
        // Turns a found item into its status and returns true. For Missing it returns false and
        // leaves the status alone, so that the earlier value still stands.
        auto classify = [&](IconExplorerCreateFolderDestinationKind kind) {
            if (kind == IconExplorerCreateFolderDestinationKind::Folder) {
                result.status = IconExplorerCreateFolderStatus::FolderExists;
                return true;
            }
            if (kind == IconExplorerCreateFolderDestinationKind::OtherItem) {
                result.status = IconExplorerCreateFolderStatus::FileExists;
                return true;
            }
            return false;
        };
        std::error_code probeError;
        const IconExplorerCreateFolderDestinationKind kind = hooks.destinationKind(path, probeError);
        // Without a sure answer about the destination nothing is created; the status is still
        // FilesystemFailure from the start.
        if (probeError) {
            result.error = probeError;
            return result;
        }
        if (classify(kind)) {
            result.error = Generic(std::errc::file_exists);
            return result;
        }
        // Asked again because the folder may have been replaced while the destination was probed.
        // This keeps the gap between the last check and the creation short.
        if (!stillCurrent()) {
            result.status = IconExplorerCreateFolderStatus::FolderChanged;
            return result;
        }
        if (hooks.createDirectory(path, result.error)) {
            result.status = IconExplorerCreateFolderStatus::Created;
            // A step may return true and still have left something in the error; a created folder
            // is reported without one.
            result.error.clear();
            result.path = path;
            result.key = key;
            return result;
        }
        // Another process may have taken the name between the probe and the creation. Looking
        // again turns that case into FolderExists or FileExists. The error given by the creation
        // step is kept, file_exists is only put in where it gave none, and if nothing is there the
        // general failure stands.
        std::error_code againError;
        const IconExplorerCreateFolderDestinationKind again = hooks.destinationKind(path, againError);
        if (!againError && classify(again) && !result.error)
            result.error = Generic(std::errc::file_exists);
        return result;
    } catch (const std::filesystem::filesystem_error& failure) {
        result.status = IconExplorerCreateFolderStatus::FilesystemFailure;
        // A filesystem_error brings its own code, which says more than the plain I/O error used
        // for any other exception.
        result.error = failure.code();
    } catch (...) {
        result.status = IconExplorerCreateFolderStatus::FilesystemFailure;
        result.error = Generic(std::errc::io_error);
    }
    return result;
}

// Takes one of two routes. A free new name is reached by a single move, without a journal; a new
// name that leads to the very same file goes through a temporary name, with a journal if the
// folder is on disk. Path and key are set before the disk is changed and hold the wanted name even
// when the rename fails later.
IconExplorerFileOperationResult RenameExplorerItem(const IconExplorerResolvedFileOperationTarget& target,
                                                   const std::string& newName,
                                                   const IconExplorerFileOperationHooks& callerHooks)
{
    const ExplorerStepFolderScope release;
    IconExplorerFileOperationResult result;
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    // Folders and SVG files follow different name rules, and only files have a separate status for
    // a wrong extension. An entry of another kind is refused as stale.
    if (target.entry.kind == IconExplorerEntryKind::Folder) {
        if (ValidateExplorerFolderName(newName) != IconExplorerFolderNameCheck::Valid) {
            result.status = IconExplorerFileOperationStatus::InvalidName;
            return result;
        }
    } else if (target.entry.kind == IconExplorerEntryKind::SvgFile) {
        const IconExplorerSvgNameCheck check = ValidateSvgFileName(newName);
        if (check != IconExplorerSvgNameCheck::Valid) {
            result.status = check == IconExplorerSvgNameCheck::NotSvgExtension
                                ? IconExplorerFileOperationStatus::InvalidExtension
                                : IconExplorerFileOperationStatus::InvalidName;
            return result;
        }
    } else {
        result.status = IconExplorerFileOperationStatus::StaleSelection;
        return result;
    }
    // Where the file is while the call runs, for the handler below.
    enum class Stage { Untouched, Staged, Done };
    // Moves on only after a step has returned, so a step that throws leaves the previous value and
    // the handler must ask the disk. The direct route stays at Untouched and leaves temporary
    // empty.
    Stage stage = Stage::Untouched;
    std::string temporary;
    IconExplorerOperationJournal journal;
    const std::string& folder = target.source.resolvedPath;
    const std::string& oldPath = target.entry.id.path;
    try {
        result.path = JoinExplorerPath(folder, newName);
        std::error_code keyError;
        result.key = MakeExplorerPathKey(result.path, &keyError);
        if (keyError) {
            result.status = IconExplorerFileOperationStatus::InvalidName;
            result.error = keyError;
            return result;
        }
        // An unchanged name is refused here too. After this point the two paths are known to
        // differ, which the key comparison below relies on.
        if (result.key.empty() || !IsExplorerAbsolutePath(folder) || !IsContainedChild(folder, result.path) ||
            result.path == oldPath) {
            result.status = IconExplorerFileOperationStatus::InvalidName;
            return result;
        }
        // Equal keys under different paths mean two spellings that count as one name. The probe
        // for an existing item is skipped then, since it could find the file itself and report it
        // as an obstacle.
        bool caseOnly = result.key == target.entry.id.key;
        if (!caseOnly) {
            std::error_code existsError;
            if (hooks.exists(result.path, existsError)) {
                // On a file system that ignores letter case the new name is
                // the file itself: rename it through a temporary name.
                caseOnly = IsSameFileOnDisk(result.path, oldPath);
                if (!caseOnly) {
                    result.status = IconExplorerFileOperationStatus::DestinationExists;
                    return result;
                }
            } else if (existsError) {
                // It is unknown whether the name is free, so nothing is moved; the status is still
                // the initial FilesystemFailure.
                result.error = existsError;
                return result;
            }
        }
        // Comes after the probes, as the last look at the target before the direct move.
        if (!hooks.verifyTarget(target)) {
            result.status = IconExplorerFileOperationStatus::StaleSelection;
            return result;
        }
        if (!caseOnly) {
            // A single move leaves no half-done state to recover, hence no journal. The default
            // step does not replace, so a file that appeared under the new name since the probe
            // makes the move fail and stays as it is.
            if (!hooks.move(oldPath, result.path, result.error)) {
                result.status = IconExplorerFileOperationStatus::FilesystemFailure;
                return result;
            }
            // Another process may have put a file of its own under the old
            // name since the check: that file goes back, untouched.
            if (target.entry.kind == IconExplorerEntryKind::SvgFile &&
                IsOtherExplorerFileAt(result.path, target.entry.fileIdentity)) {
                // Once the foreign file is back, the selection is reported as stale. If it cannot
                // go back it remains under the new name, and the result says so with
                // RollbackFailure and the reason.
                std::error_code undoError;
                if (GuardedMove(hooks, result.path, oldPath, undoError)) {
                    result.status = IconExplorerFileOperationStatus::StaleSelection;
                } else {
                    result.status = IconExplorerFileOperationStatus::RollbackFailure;
                    result.rollbackError = undoError ? undoError : Generic(std::errc::io_error);
                }
                return result;
            }
            result.status = IconExplorerFileOperationStatus::Completed;
            return result;
        }
        RecoverBeforeStaging(folder);
        std::set<std::string> none;
        std::set<std::string> temporaryKeys;
        if (!FindTemporaryPath(folder, hooks, none, nullptr, temporaryKeys, temporary)) {
            result.error = Generic(std::errc::file_exists);
            return result;
        }
        if (UsesDiskFolder(folder)) {
            // The journal holds bare file names, since Begin is told the folder. The two zeros
            // stand for device and inode until the next line fills them.
            IconExplorerJournalItem item{ExplorerFileNameOf(oldPath), ExplorerFileNameOf(temporary), newName, 0, 0};
            FillJournalIdentity(target, item);
            // Must succeed before the first move. A process killed between the two moves leaves
            // the file under its temporary name, and this record is what ties that name to the old
            // one.
            if (std::error_code journalError = journal.Begin(folder, {item}, {"rename", {}, 0, 0})) {
                result.error = journalError;
                return result;
            }
        }
        if (!hooks.move(oldPath, temporary, result.error)) {
            // The file has not left its old name, so there is nothing to recover and the journal
            // ends at once.
            journal.Finish();
            return result;
        }
        stage = Stage::Staged;
        if (hooks.move(temporary, result.path, result.error)) {
            // Set before Finish, so that an exception from there still ends as Completed in the
            // handler: the file already has its new name, and moving it back would be wrong.
            stage = Stage::Done;
            journal.Finish();
            result.status = IconExplorerFileOperationStatus::Completed;
            return result;
        }
    } catch (...) {
        // An error that the step stored before it threw is more exact than the general one and is
        // kept.
        if (!result.error)
            result.error = Generic(std::errc::io_error);
        // The staging move may have done its work before it threw. Then the stage is corrected and
        // control passes on to the undo below; otherwise the file would stay under its temporary
        // name. An empty temporary means that no staging was tried.
        if (stage == Stage::Untouched && !temporary.empty() && MovedDespiteThrow(hooks, oldPath, temporary))
            stage = Stage::Staged;
        if (stage != Stage::Staged) {
            result.status = stage == Stage::Done ? IconExplorerFileOperationStatus::Completed
                                                 : IconExplorerFileOperationStatus::FilesystemFailure;
            journal.Finish();
            return result;
        }
    }
    // Staged but not committed: the file goes back under its old name.
    std::error_code undoError;
    if (GuardedMove(hooks, temporary, oldPath, undoError)) {
        result.status = IconExplorerFileOperationStatus::FilesystemFailure;
        journal.Finish();
    } else {
        result.status = IconExplorerFileOperationStatus::RollbackFailure;
        result.rollbackError = undoError ? undoError : Generic(std::errc::io_error);
        // The file still sits under its temporary name, so the journal must outlast the call;
        // finishing it would lose the link to the old name.
        journal.Keep();
    }
    return result;
}

// Takes only SVG files; the kind is tested first, so verifyTarget is not asked about a folder. One
// unlink has no state in between, hence no temporary name and no journal.
IconExplorerFileOperationResult DeleteExplorerFile(const IconExplorerResolvedFileOperationTarget& target,
                                                   const IconExplorerFileOperationHooks& callerHooks)
{
    const ExplorerStepFolderScope release;
    IconExplorerFileOperationResult result;
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    if (target.entry.kind != IconExplorerEntryKind::SvgFile || !hooks.verifyTarget(target)) {
        result.status = IconExplorerFileOperationStatus::StaleSelection;
        return result;
    }
    result.status = hooks.deleteFile(target.entry.id.path, result.error) ? IconExplorerFileOperationStatus::Completed
                                                                         : IconExplorerFileOperationStatus::FilesystemFailure;
    return result;
}

namespace {

// Same folder, generation and token as the first, proved on disk, no repeat.
bool CheckTargetSet(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                    const IconExplorerFileOperationHooks& hooks, std::set<std::string>& oldKeys)
{
    // The list must not be empty, as its first element is read. A repeated target is refused
    // because its file would be staged twice: with keys a, b, a the third insert fails. After a
    // false return oldKeys holds only part of the keys.
    for (const IconExplorerResolvedFileOperationTarget& target : targets) {
        if (!SameSourceAsFirst(targets.front(), target) || !hooks.verifyTarget(target))
            return false;
        if (!oldKeys.insert(target.entry.id.key).second)
            return false;
    }
    return true;
}

// The lists run in step: temporaries[i], and destinations[i] where there are any, belong to
// targets[i]. A delete passes no destinations, and its journal items then carry an empty new name.
std::error_code BeginJournal(IconExplorerOperationJournal& journal, const std::string& folder,
                             const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                             const std::vector<std::string>& temporaries, const std::vector<std::string>& destinations,
                             const char* operation)
{
    std::vector<IconExplorerJournalItem> items;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        IconExplorerJournalItem item{ExplorerFileNameOf(targets[i].entry.id.path), ExplorerFileNameOf(temporaries[i]),
                                     destinations.empty() ? std::string() : ExplorerFileNameOf(destinations[i]), 0, 0};
        FillJournalIdentity(targets[i], item);
        items.push_back(std::move(item));
    }
    return journal.Begin(folder, items, {operation, {}, 0, 0});
}

}  // namespace

// Works in phases: check, pick temporary names, journal, stage, prove the staged files, mark the
// commit, delete. Up to the first unlink a failure can put the files back, so an obstacle at one
// file, such as a refused move, shows up before any file is lost.
IconExplorerDeleteFilesResult DeleteExplorerFiles(const std::vector<IconExplorerResolvedFileOperationTarget>& targets,
                                                  const IconExplorerFileOperationHooks& callerHooks)
{
    const ExplorerStepFolderScope release;
    IconExplorerDeleteFilesResult result;
    // Fewer than two targets are refused; one file is the business of DeleteExplorerFile.
    if (targets.size() < 2) {
        result.status = IconExplorerFileOperationStatus::StaleSelection;
        return result;
    }
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    IconExplorerOperationJournal journal;
    std::size_t staged = 0;     // items 0 .. staged-1 sit under temporary names (or are deleted)
    std::size_t deleted = 0;    // items 0 .. deleted-1 are gone
    UndoLog undo{true, &result.rollbackError};
    auto rollBack = [&](std::size_t from, std::size_t to) {
        // Items from-1 down to `to` go back under their names.
        for (std::size_t i = from; i > to; --i)
            undo.Move(hooks, result.items[i - 1].temporaryPath, result.items[i - 1].target.entry.id.path);
    };
    // Has to follow rollBack, whose outcome it reads in undo.ok. Files already deleted cannot come
    // back, so deletedCount above 0 gives RollbackFailure even if the undo moves worked. The
    // journal is still finished in that case, because no file is left under a temporary name.
    auto finishFailed = [&] {
        result.status = (result.deletedCount > 0 || !undo.ok) ? IconExplorerFileOperationStatus::RollbackFailure
                                                              : IconExplorerFileOperationStatus::FilesystemFailure;
        if (undo.ok)
            journal.Finish();
        else
            journal.Keep();
    };
    try {
        const std::string& folder = targets.front().source.resolvedPath;
        if (!IsExplorerAbsolutePath(folder)) {
            result.status = IconExplorerFileOperationStatus::StaleSelection;
            return result;
        }
        std::set<std::string> oldKeys;
        if (!CheckTargetSet(targets, hooks, oldKeys)) {
            result.status = IconExplorerFileOperationStatus::StaleSelection;
            return result;
        }
        RecoverBeforeStaging(folder);
        std::set<std::string> temporaryKeys;
        std::vector<std::string> temporaries;
        for (const IconExplorerResolvedFileOperationTarget& target : targets) {
            IconExplorerDeleteFilesItem item{target, {}};
            if (!FindTemporaryPath(folder, hooks, oldKeys, nullptr, temporaryKeys, item.temporaryPath)) {
                // The items are dropped on failures before staging, so the caller gets no list of
                // files that were not touched.
                result.items.clear();
                result.error = Generic(std::errc::file_exists);
                return result;
            }
            temporaries.push_back(item.temporaryPath);
            result.items.push_back(std::move(item));
        }
        // A second proof: the recovery may have changed the folder since the first one, and
        // picking names took time. After the staging moves the old paths are empty and this check
        // could no longer be made.
        for (const IconExplorerDeleteFilesItem& item : result.items)
            if (!hooks.verifyTarget(item.target)) {
                result.items.clear();
                result.status = IconExplorerFileOperationStatus::StaleSelection;
                return result;
            }
        if (UsesDiskFolder(folder))
            if (std::error_code journalError = BeginJournal(journal, folder, targets, temporaries, {}, "delete")) {
                result.items.clear();
                result.error = journalError;
                return result;
            }
        // Counts an item only after its move has succeeded. If the move at index 2 fails, staged
        // is 2 and items 1 and 0 go back.
        for (; staged < result.items.size(); ++staged) {
            const IconExplorerDeleteFilesItem& item = result.items[staged];
            if (!hooks.move(item.target.entry.id.path, item.temporaryPath, result.error)) {
                rollBack(staged, 0);
                finishFailed();
                return result;
            }
        }
        if (UsesDiskFolder(folder))
            for (const IconExplorerDeleteFilesItem& item : result.items)
                if (!StagedFileIsTarget(item.temporaryPath, item.target)) {
                    rollBack(staged, 0);
                    finishFailed();
                    // finishFailed has just set FilesystemFailure. With the files back under their
                    // names the real reason is a changed selection; after a failed undo the graver
                    // RollbackFailure must stand.
                    if (undo.ok)
                        result.status = IconExplorerFileOperationStatus::StaleSelection;
                    return result;
                }
        // Every file is staged and proved: from here a recovery finishes
        // the delete rather than bring back part of it.
        if (std::error_code marked = journal.MarkCommit()) {
            result.error = marked;
            // Nothing is deleted yet, so without the mark the whole set can still go back.
            rollBack(staged, 0);
            finishFailed();
            return result;
        }
        // Deletes from the front, so that the files still left form one range from deleted to the
        // end, which is what rollBack takes.
        for (; deleted < result.items.size(); ++deleted) {
            if (!hooks.deleteFile(result.items[deleted].temporaryPath, result.error)) {
                // With 5 items and a failure at index 2, items 4, 3 and 2 return to their names
                // while 0 and 1 are gone; deletedCount is 2 and the status becomes
                // RollbackFailure.
                rollBack(result.items.size(), deleted);
                finishFailed();
                return result;
            }
            ++result.deletedCount;
        }
        journal.Finish();
        result.status = IconExplorerFileOperationStatus::Completed;
        return result;
    } catch (...) {
        if (!result.error)
            result.error = Generic(std::errc::io_error);
        // At most the one item whose step threw is in doubt; the counters settle the others. An
        // exception during the preparation also lands here with staged at 0, and as the first file
        // is still under its old name it is not counted as moved.
        if (staged < result.items.size()) {
            if (MovedDespiteThrow(hooks, result.items[staged].target.entry.id.path, result.items[staged].temporaryPath))
                ++staged;
        } else if (deleted < result.items.size() && GoneDespiteThrow(hooks, result.items[deleted].temporaryPath)) {
            ++deleted;
            ++result.deletedCount;
        }
        // With 4 items staged and a throw at index 1 after its file had vanished, deleted has
        // become 2, so items 3 and 2 go back.
        rollBack(staged, deleted);
        finishFailed();
        return result;
    }
}

// Renames in two rounds, all files to temporary names and then all to their new ones. This lets
// new names overlap old ones: if two files are to swap names, direct moves would block each other,
// but once both are staged both names are free.
IconExplorerBatchRenameResult BatchRenameExplorerFiles(
    const std::vector<IconExplorerResolvedFileOperationTarget>& targets, const IconExplorerBatchRenamePattern& pattern,
    const IconExplorerFileOperationHooks& callerHooks)
{
    const ExplorerStepFolderScope release;
    IconExplorerBatchRenameResult result;
    if (targets.size() < 2 || !IsValidNameComponent(pattern.prefix)) {
        result.status = IconExplorerFileOperationStatus::InvalidName;
        return result;
    }
    const IconExplorerFileOperationHooks hooks = CompleteExplorerFileOperationHooks(callerHooks);
    IconExplorerOperationJournal journal;
    // Items 0 to staged-1 have left their old names, and items 0 to committed-1 have gone on to
    // their new ones. Committing begins only when all items are staged, so committed does not pass
    // staged.
    std::size_t staged = 0;
    std::size_t committed = 0;
    UndoLog undo{true, &result.rollbackError};
    auto finishFailed = [&] {
        // Unlike a delete, each rename can be reversed, so only a failed undo move makes this a
        // RollbackFailure.
        result.status =
            undo.ok ? IconExplorerFileOperationStatus::FilesystemFailure : IconExplorerFileOperationStatus::RollbackFailure;
        if (undo.ok)
            journal.Finish();
        else
            journal.Keep();
    };
    // Committed items go back to their temporary names, then every staged
    // item to its old name; newest first each time.
    auto rollBack = [&] {
        // This round must be complete before the next one starts. A committed new name may be the
        // old name of another item, and a move that does not replace would fail while it is in
        // use. If the commit at index 2 of 3 fails, items 1 and 0 return to their temporary names,
        // then 2, 1 and 0 to their old ones.
        for (std::size_t i = committed; i > 0; --i)
            undo.Move(hooks, result.items[i - 1].newPath, result.items[i - 1].temporaryPath);
        for (std::size_t i = staged; i > 0; --i)
            undo.Move(hooks, result.items[i - 1].temporaryPath, result.items[i - 1].target.entry.id.path);
    };
    try {
        const std::string& folder = targets.front().source.resolvedPath;
        if (!IsExplorerAbsolutePath(folder)) {
            result.status = IconExplorerFileOperationStatus::StaleSelection;
            return result;
        }
        std::set<std::string> oldKeys;
        if (!CheckTargetSet(targets, hooks, oldKeys)) {
            result.status = IconExplorerFileOperationStatus::StaleSelection;
            return result;
        }
        // Taken from the number of targets, so that one width serves the whole batch. The numbers
        // start at 1 and follow the order of the targets.
        const std::uint32_t width = BatchRenameWidth(targets.size());
        std::set<std::string> newKeys;
        std::vector<std::string> newPaths;
        for (std::size_t number = 1; number <= targets.size(); ++number) {
            const std::string name = BuildBatchRenameName(pattern, number, width);
            if (ValidateSvgFileName(name) != IconExplorerSvgNameCheck::Valid) {
                result.status = IconExplorerFileOperationStatus::InvalidName;
                return result;
            }
            const std::string path = JoinExplorerPath(folder, name);
            std::error_code keyError;
            const std::string key = MakeExplorerPathKey(path, &keyError);
            // The insert stands last, so only a usable key enters the set. It fails when two
            // numbers lead to the same key, and the batch is refused before any file moves.
            if (keyError || key.empty() || !IsContainedChild(folder, path) || !newKeys.insert(key).second) {
                result.status = IconExplorerFileOperationStatus::InvalidName;
                result.error = keyError;
                return result;
            }
            newPaths.push_back(path);
        }
        RecoverBeforeStaging(folder);
        std::set<std::string> temporaryKeys;
        std::vector<std::string> temporaries;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // The new path was built for number i+1, in the order of the targets. Its key was
            // already made without an error in the loop above.
            IconExplorerBatchRenameItem item{targets[i], {}, newPaths[i], MakeExplorerPathKey(newPaths[i])};
            // A new name that belongs to a file of this batch is not an obstacle, since staging
            // vacates it. Any other new name must be free on disk, and an unclear answer stops the
            // batch as well.
            if (!oldKeys.count(item.newKey)) {
                std::error_code existsError;
                if (hooks.exists(item.newPath, existsError)) {
                    result.items.clear();
                    result.status = IconExplorerFileOperationStatus::DestinationExists;
                    return result;
                }
                if (existsError) {
                    result.items.clear();
                    result.error = existsError;
                    return result;
                }
            }
            // Passes the new keys too, as a temporary name equal to a later final name would stand
            // in the way of the commit.
            if (!FindTemporaryPath(folder, hooks, oldKeys, &newKeys, temporaryKeys, item.temporaryPath)) {
                result.items.clear();
                result.error = Generic(std::errc::file_exists);
                return result;
            }
            temporaries.push_back(item.temporaryPath);
            result.items.push_back(std::move(item));
        }
        // Repeats the proof after recovery and probing, while the files are still under their old
        // names.
        for (const IconExplorerBatchRenameItem& item : result.items)
            if (!hooks.verifyTarget(item.target)) {
                result.items.clear();
                result.status = IconExplorerFileOperationStatus::StaleSelection;
                return result;
            }
        if (UsesDiskFolder(folder))
            if (std::error_code journalError = BeginJournal(journal, folder, targets, temporaries, newPaths, "rename")) {
                result.items.clear();
                result.error = journalError;
                return result;
            }
        for (; staged < result.items.size(); ++staged)
            if (!hooks.move(result.items[staged].target.entry.id.path, result.items[staged].temporaryPath,
                            result.error)) {
                rollBack();
                finishFailed();
                return result;
            }
        // Looks at the files under their temporary names, where a swap made between the last check
        // and the move shows. One mismatch sends the whole batch back.
        if (UsesDiskFolder(folder))
            for (const IconExplorerBatchRenameItem& item : result.items)
                if (!StagedFileIsTarget(item.temporaryPath, item.target)) {
                    rollBack();
                    finishFailed();
                    if (undo.ok)
                        result.status = IconExplorerFileOperationStatus::StaleSelection;
                    return result;
                }
        // Set after the proof and before the first file takes its new name. If the mark fails,
        // committed is still 0 and only the staging has to be undone.
        if (std::error_code marked = journal.MarkCommit()) {
            result.error = marked;
            rollBack();
            finishFailed();
            return result;
        }
        // The old names of the batch are free by now. A foreign file that took a new name in the
        // meantime makes the default move fail, and the whole batch goes back.
        for (; committed < result.items.size(); ++committed)
            if (!hooks.move(result.items[committed].temporaryPath, result.items[committed].newPath, result.error)) {
                rollBack();
                finishFailed();
                return result;
            }
        journal.Finish();
        result.status = IconExplorerFileOperationStatus::Completed;
        return result;
    } catch (...) {
        if (!result.error)
            result.error = Generic(std::errc::io_error);
        // The item whose step threw may have moved all the same. Below the full count it was being
        // staged, otherwise committed; the matching counter is raised if the disk shows the move,
        // so that rollBack starts from where the file really is. Without items both rounds of
        // rollBack have nothing to do.
        if (!result.items.empty()) {
            if (staged < result.items.size()) {
                if (MovedDespiteThrow(hooks, result.items[staged].target.entry.id.path, result.items[staged].temporaryPath))
                    ++staged;
            } else if (committed < result.items.size() &&
                       MovedDespiteThrow(hooks, result.items[committed].temporaryPath, result.items[committed].newPath)) {
                ++committed;
            }
        }
        rollBack();
        finishFailed();
        return result;
    }
}

}  // namespace sw
