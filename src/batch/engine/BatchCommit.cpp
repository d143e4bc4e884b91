/*
 * Applies an approved batch plan to the SVG files on disk, so that either the whole set of changed
 * files gets its new bytes or the ones already swapped are put back. Control runs through fixed
 * stages: plan and context checks, an input check, staging beside each target, a second look at
 * the inputs, then link, swap and clean-up per file. A journal is begun before the first staged
 * file is written and ended only after clean-up. Process-wide counters under a mutex let shutdown
 * ask running commits to stop and wait for them.
 */
#include "batch/engine/BatchCommit.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <utility>

#include "batch/engine/BatchPlanText.h"
#include "common/files/ProvenReplace.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

using Category = IconExplorerBatchDiagnosticCategory;
using State = IconExplorerBatchItemState;
using Status = IconExplorerBatchStatus;

// Holds the working state of one run. Three flags on each file drive undo and clean-up: a written
// stage file sets staged, the link sets backedUp, and a finished swap clears staged and sets
// committed. Dropping the backup clears backedUp, so a fully finished file has only committed set.
// Keep the flags in step with the disk, because rollback trusts them to decide which names to
// remove or swap back.
class Commit {
public:
    Commit(const IconExplorerBatchHooks& hooks, const IconExplorerBatchEngine& engine,
           const IconExplorerBatchPlan& plan, IconExplorerBatchCommitResult& result)
        : m_hooks(hooks), m_engine(engine), m_plan(plan), m_result(result)
    {
    }

    void Add(IconExplorerBatchDiagnostic diagnostic) { m_result.diagnostics.push_back(std::move(diagnostic)); }

    // Proves that the inputs are still what the plan was made from, whether or not an item is
    // going to change. It stops at the first mismatch, adds one diagnostic for it and returns
    // false; a plan without items passes. It writes nothing to disk, so the caller can reject
    // straight away without clean-up.
    bool PreflightInputs()
    {
        for (const auto& item : m_plan.planItems) {
            std::error_code error;
            const auto resolved = ResolveBatchInput(item.path, error);
            if (!resolved) {
                auto diagnostic = MakeBatchDiagnosticFromError(
                    Category::stale_plan, "batch.plan.input_unavailable", item.path, error,
                    TextNote(SW_TEXT("An input SVG is missing, unreadable or no longer a regular SVG. Plan again")));
                diagnostic.phase = "preflight";
                diagnostic.cause = error == std::errc::no_such_file_or_directory ? "input_missing" : "input_unavailable";
                Add(std::move(diagnostic));
                return false;
            }
            // A path can still resolve and yet lead to another file than at planning time, so the
            // keys are compared before any bytes are read.
            if (BatchPathKey(item.path) != BatchPathKey(*resolved)) {
                Add(MakeBatchDiagnostic(
                    Category::stale_plan, "batch.plan.identity_changed", item.path,
                    TextNote(
                        SW_TEXT("An input SVG path resolves to a different identity after planning. Plan again"))));
                return false;
            }
            std::string bytes;
            // An exception from the read hook becomes a diagnostic and a plain false, so the
            // caller rejects the plan in the same way as for an unreadable file.
            try {
                if (!m_hooks.readFile(*resolved, bytes, error)) {
                    auto diagnostic = MakeBatchDiagnosticFromError(
                        Category::stale_plan, "batch.plan.input_unavailable", item.path, error,
                        TextNote(SW_TEXT("An input SVG could not be read after planning. Plan again")));
                    diagnostic.phase = "preflight";
                    diagnostic.cause =
                        error == std::errc::no_such_file_or_directory ? "input_missing" : "input_unreadable";
                    Add(std::move(diagnostic));
                    return false;
                }
            } catch (const std::exception& failure) {
                AddServiceFailure(item.path, TextNote("{error}").Value("error", failure.what()));
                return false;
            } catch (...) {
                AddServiceFailure(item.path, TextNote(SW_TEXT("Unexpected input verification service failure")));
                return false;
            }
            // The fingerprint covers content only: a file rewritten with the same bytes passes
            // here. Identity is recorded later, just before staging, and is what the swaps are
            // held to.
            if (Fnv128Hex(bytes) != item.fingerprint) {
                Add(MakeBatchDiagnostic(Category::stale_plan, "batch.plan.input_changed", item.path,
                                        TextNote(SW_TEXT("An input SVG content changed after planning. Plan again"))));
                return false;
            }
        }
        return true;
    }

    // Removes the stage files still marked as staged. The mark is cleared even when removal fails,
    // so a second call does nothing; the failure lives on in m_stageLeft, which makes Clean()
    // false and keeps the journal. Files that have been swapped in, or whose stage name was set
    // aside for recovery, have the mark cleared beforehand and are not touched.
    void RemoveStagedFiles()
    {
        for (auto& file : m_files) {
            if (!file.staged)
                continue;
            std::error_code ignored;
            if (!m_hooks.removeFile(file.stagePath, ignored))
                m_stageLeft = true;
            file.staged = false;
        }
    }

    // No file of the run is left under a hidden name.
    bool Clean() const { return !m_stageLeft && m_result.recoveryPaths.empty(); }

    // Identity and bytes must both match. The swap moves the staged file itself under the target's
    // name, so the identity taken at staging is the one expected here; a file replaced by an equal
    // copy fails the first test, and one edited in place fails the second.
    bool IsCommittedOutputIntact(const IconExplorerBatchStagedFile& file) const
    {
        if (!file.committed)
            return false;
        const auto identity = ReadFileIdentity(file.item->path);
        if (!identity || !(*identity == file.identity))
            return false;
        std::string bytes;
        std::error_code error;
        return m_hooks.readFile(file.item->path, bytes, error) && bytes == file.item->output;
    }

    // Rebuilds both path lists from what is on disk now, so call it after the flags have settled.
    // With rollbackMode false, a committed file that no longer matches is reported and listed as
    // unrecovered. With rollbackMode true, a file still marked committed or backedUp is listed
    // without a new diagnostic, since rollback has already reported it, and a file that was put
    // back appears in neither list.
    void VerifyCommittedOutputs(bool rollbackMode)
    {
        m_result.committedPaths.clear();
        m_result.unrecoveredPaths.clear();
        for (const auto& file : m_files) {
            if (IsCommittedOutputIntact(file)) {
                m_result.committedPaths.push_back(file.item->path);
            } else if (!rollbackMode && file.committed) {
                m_result.unrecoveredPaths.push_back(file.item->path);
                Add(MakeBatchDiagnostic(
                    Category::commit_failure, "batch.commit.output_changed", file.item->path,
                    TextNote(SW_TEXT("A committed output changed or became unavailable before final verification; "
                                     "it was not removed or restored. Recovery data may no longer be available."))));
            } else if (rollbackMode && (file.committed || file.backedUp)) {
                m_result.unrecoveredPaths.push_back(file.item->path);
            }
        }
    }

    // With the original kept as a second name, putting a committed file back
    // is one swap of the backup with the target, proved to take the
    // committed file, and an uncommitted one still holds its old bytes: only
    // the spare name goes.
    void RollbackCommittedFiles(std::size_t count)
    {
        // From here the list means targets that could not be put back, so the paths gathered while
        // committing have to go first. The recovery paths are kept, because entries added before
        // the rollback still name files left on disk.
        m_result.paths.clear();
        // Walks backwards from the last file begun: a count of 3 visits 2, 1 and 0, and a count of
        // 0 visits nothing. Files past the count have no backup yet, only perhaps a stage file,
        // which is removed after the loop.
        for (std::size_t i = count; i-- > 0;) {
            IconExplorerBatchStagedFile& file = m_files[i];
            const wxString& target = file.item->path;
            if (file.committed) {
                // The expected file is the planned one, not the original: the target must still
                // hold what this batch put there before the backup may take its place.
                const ProvenReplaceResult swap = Swap(file.backupPath, target, Planned(file));
                if (swap.outcome == ProvenReplaceOutcome::Replaced) {
                    // The backup's name now holds the committed file, proved
                    // to be the batch's own bytes.
                    std::error_code ignored;
                    if (!m_hooks.removeFile(file.backupPath, ignored))
                        m_stageLeft = true;
                    file.committed = false;
                    file.backedUp = false;
                    continue;
                }
                // A replacement that is no longer what was committed belongs
                // to someone else now: it stays, and so does the backup.
                m_result.paths.push_back(target);
                // A recovery path also makes Clean() false, so the journal is kept for this run.
                m_result.recoveryPaths.push_back(file.backupPath);
                if (!swap.keptAs.empty())
                    AddKept(file, swap.keptAs);
                if (swap.outcome == ProvenReplaceOutcome::Failed)
                    Add(MakeBatchDiagnosticFromError(
                        Category::rollback_failure, "batch.rollback.restore_original_failed", target, swap.error,
                        TextNote(SW_TEXT("Unable to restore original; recovery backup: {path}"))
                            .Value("path", BatchPathBytes(file.backupPath))));
                else
                    Add(MakeBatchDiagnostic(Category::rollback_failure, "batch.rollback.remove_replacement_failed",
                                            target,
                                            TextNote(SW_TEXT("Unable to remove replacement during rollback; "
                                                             "original recovery backup: {path}"))
                                                .Value("path", BatchPathBytes(file.backupPath))));
                continue;
            }
            // The file was linked but not swapped, so its target was never replaced and there is
            // nothing to swap back.
            if (file.backedUp)
                DropBackup(file);
        }
        // Covers the files the swap loop never reached as well. The check after it reads the
        // flags, so it has to come last.
        RemoveStagedFiles();
        VerifyCommittedOutputs(true);
    }

    // Pairs the identity with the content hash taken just before staging. The identity catches a
    // file put in the target's place; the hash catches an edit made in place, which leaves the
    // identity as it was.
    ExpectedFile Original(const IconExplorerBatchStagedFile& file) const
    {
        return {file.original.device, file.original.inode, file.originalSha256};
    }
    // Takes the identity from the stage file, which becomes the target's identity once the two
    // names are exchanged. It is only meaningful after staging has filled file.identity.
    ExpectedFile Planned(const IconExplorerBatchStagedFile& file) const
    {
        return {file.identity.device, file.identity.inode, file.plannedSha256};
    }

    // Puts `from` under `to`'s name through the engine's swap, proving that
    // what it takes is `expected`.
    ProvenReplaceResult Swap(const wxString& from, const wxString& to, const ExpectedFile& expected) const
    {
        // The callback receives bare names and joins both to the target's folder, so `from` must
        // lie in that same folder. Stage and backup paths do, because MakeBatchTempPath builds
        // them beside the target.
        const std::filesystem::path folder = std::filesystem::path(BatchPathBytes(to)).parent_path();
        return ReplaceProvenFile(std::filesystem::path(BatchPathBytes(from)), std::filesystem::path(BatchPathBytes(to)),
                                 expected, [this, &folder](const std::string& a, const std::string& b) {
                                     std::error_code error;
                                     // The hook can report failure without setting an error. An
                                     // empty error code would then read as success, so it is
                                     // turned into an I/O error.
                                     if (!m_hooks.exchangeFiles(BatchPathFromBytes((folder / a).string()),
                                                                BatchPathFromBytes((folder / b).string()), error) &&
                                         !error)
                                         error = std::make_error_code(std::errc::io_error);
                                     return error;
                                 });
    }

    // Another program wrote the file while it was being swapped, and what it
    // wrote had to leave the file's name: it is under a visible name beside.
    void AddKept(const IconExplorerBatchStagedFile& file, const std::string& keptAs)
    {
        const std::filesystem::path kept =
            std::filesystem::path(BatchPathBytes(file.item->path)).parent_path() / keptAs;
        // An entry here makes the commit end as failed even when every swap went through, since
        // the caller has to look at the extra file.
        m_result.keptPaths.push_back(BatchPathFromBytes(kept.string()));
        Add(MakeBatchDiagnostic(
            Category::commit_failure, "batch.commit.input_kept", file.item->path,
            TextNote(SW_TEXT("Another program wrote this file while the batch was replacing it; what it wrote is "
                             "kept beside it in {path}"))
                .Value("path", kept.string())));
    }

    // The second name of a file goes only while it holds nothing that would
    // be lost with it: the bytes the plan was made from, or the very file
    // that is under the target's name. Anything else someone wrote into the
    // file after it was given the second name, and it moves to a visible
    // name beside the target instead.
    void DropBackup(IconExplorerBatchStagedFile& file)
    {
        const std::filesystem::path target(BatchPathBytes(file.item->path));
        const std::string backupName = std::filesystem::path(BatchPathBytes(file.backupPath)).filename().string();
        swplatform::ScopedFileHandle folder;
        std::error_code error = swplatform::OpenFolderPath(target.parent_path(), folder);
        // First test: the backup is still the original, by identity and by hash, so the plan's old
        // bytes are all it holds.
        bool spare = !error && IsExpectedFileIn(folder, backupName, Original(file));
        if (!error && !spare) {
            // Second chance for a backup that fails the first test. Say a file was linked but not
            // swapped and then edited in place: the hash differs, yet both names still lead to one
            // file, so removing the spare name loses nothing. After a swap the target is a
            // different file, so the same edit fails this test and the backup is kept. A backup
            // name that is already gone also counts as spare.
            swplatform::FileIdentity backup;
            swplatform::FileIdentity named;
            spare = (!swplatform::QueryIdentityIn(folder, backupName, backup) &&
                     !swplatform::QueryIdentityIn(folder, target.filename().string(), named) && backup == named) ||
                    swplatform::QueryStatusIn(folder, backupName).type == swplatform::PathType::NotFound;
        }
        if (spare && m_hooks.removeFile(file.backupPath, error)) {
            file.backedUp = false;
            return;
        }
        // Reached with content worth keeping, and only if the checks themselves ran without error.
        // When the folder could not be opened nothing is known about the backup, so it stays where
        // it is and is reported below.
        if (!spare && !error) {
            const std::string kept = swplatform::MoveToFreeVisibleName(folder, backupName, folder,
                                                                       target.filename().string(), "kept", error);
            if (!kept.empty()) {
                file.backedUp = false;
                AddKept(file, kept);
                return;
            }
        }
        // backedUp stays set on this path, and the recovery path keeps the journal from being
        // finished. The file is therefore still known to have a second name after the run.
        m_result.recoveryPaths.push_back(file.backupPath);
        Add(MakeBatchDiagnosticFromError(Category::commit_failure, "batch.commit.backup_cleanup_failed",
                                         file.backupPath, error,
                                         TextNote(SW_TEXT("Committed successfully but the recovery backup remains"))));
    }

    // A file another program changed after the last check, found as its swap
    // was made: what that program left stays (under the name, or beside it
    // when it had to leave it), and so does the staged file only when the
    // swap could not tell where things went.
    void AddChangedDuringSwap(IconExplorerBatchStagedFile& file, const ProvenReplaceResult& swap)
    {
        // A kept file brings its own diagnostic, so the general one is added only when nothing had
        // to be moved aside.
        if (!swap.keptAs.empty())
            AddKept(file, swap.keptAs);
        else
            Add(MakeBatchDiagnostic(
                Category::stale_plan, "batch.commit.input_changed", file.item->path,
                TextNote(SW_TEXT("Another program changed or removed this file while the batch was replacing "
                                 "files; it was left as that program left it. Plan again"))));
        if (file.backedUp)
            DropBackup(file);
    }

    // The commit fills this list once, before staging. Later loops hold references to its
    // elements, so nothing may be added or removed after that.
    std::vector<IconExplorerBatchStagedFile>& Files() { return m_files; }

private:
    // Filed under the same category as the other input failures; the phase and cause fields are
    // what tell a throwing service from a file that really changed.
    void AddServiceFailure(const wxString& path, const TextNote& note)
    {
        auto diagnostic = MakeBatchDiagnostic(Category::stale_plan, "batch.service.failed", path, note);
        diagnostic.phase = "preflight";
        diagnostic.cause = "service_failure";
        Add(std::move(diagnostic));
    }

    // The hooks, plan and result are borrowed and must outlive this object. The staged files also
    // point at items inside the plan, so the plan must not change during a run.
    const IconExplorerBatchHooks& m_hooks;
    [[maybe_unused]] const IconExplorerBatchEngine& m_engine;
    const IconExplorerBatchPlan& m_plan;
    // Written in place, so a diagnostic or recovery path added by a helper is already there when
    // the commit function returns the result.
    IconExplorerBatchCommitResult& m_result;
    std::vector<IconExplorerBatchStagedFile> m_files;
    // Set when a stage file or a swapped-back backup could not be removed, and not cleared again.
    // It stands for leftovers that have no entry in the recovery paths, so that Clean() still sees
    // them.
    bool m_stageLeft = false;
};

// Guards only the factory below. It is separate from the mutex for running commits, so setting a
// factory does not wait on the stop logic.
std::mutex g_journalMutex;
IconExplorerBatchJournalFactory g_journalFactory;

// The commits under way, for the end of the process.
std::mutex g_runningMutex;
// Signalled when a commit ends. The count and the stop flag below are both read and written under
// g_runningMutex, which is also the mutex the waiter uses.
std::condition_variable g_runningChanged;
int g_running = 0;
bool g_stopping = false;

bool StopRequested()
{
    const std::lock_guard<std::mutex> lock(g_runningMutex);
    return g_stopping;
}

// A commit from its first check to its end, the journal's end included.
class RunningCommit {
public:
    RunningCommit()
    {
        const std::lock_guard<std::mutex> lock(g_runningMutex);
        ++g_running;
    }
    // The count drops under the lock, so a waiter cannot miss the change between testing it and
    // going to sleep. The notification follows once the lock is released, so the woken thread need
    // not block on it.
    ~RunningCommit()
    {
        {
            const std::lock_guard<std::mutex> lock(g_runningMutex);
            --g_running;
        }
        g_runningChanged.notify_all();
    }
    RunningCommit(const RunningCommit&) = delete;
    RunningCommit& operator=(const RunningCommit&) = delete;
};

// Copies the factory under the lock and calls it after the lock is released, so a slow factory, or
// one that sets a new factory, does not block on this mutex. With no factory set the result is
// null and the commit runs without a journal.
std::unique_ptr<IconExplorerBatchJournal> MakeCommitJournal()
{
    IconExplorerBatchJournalFactory factory;
    {
        const std::lock_guard<std::mutex> lock(g_journalMutex);
        factory = g_journalFactory;
    }
    return factory ? factory() : nullptr;
}

// Checks that the saved style is still valid and that no input of the plan is the style library
// itself. The commit calls it twice, before anything is written and again after staging, because
// the library can change while the files are being staged. On failure the diagnostic is already in
// the result, so the caller only has to clean up and reject.
bool RecheckStyleLibrary(const IconExplorerBatchPlan& plan, const BatchStyleSnapshot* styles,
                         IconExplorerBatchCommitResult& result)
{
    // The pointer is null when the plan's options hold another alternative than style options;
    // that is treated like a missing snapshot.
    const auto* style = std::get_if<IconExplorerBatchStyleOptions>(&plan.options);
    if (!style || !styles) {
        result.diagnostics.push_back(
            MakeBatchDiagnostic(Category::stale_plan, "batch.style.invalid_options", wxString(),
                                TextNote(SW_TEXT("The saved style snapshot is missing. Preview again."))));
        return false;
    }
    std::string code, message;
    if (!styles->Verify(*style, code, message)) {
        result.diagnostics.push_back(MakeBatchDiagnostic(Category::stale_plan, code, style->libraryPath, message));
        return false;
    }
    for (const auto& item : plan.planItems) {
        // Replacing such a file would overwrite the library that the styles were taken from.
        if (styles->IsLibraryPath(*style, item.path)) {
            result.diagnostics.push_back(
                MakeBatchDiagnostic(Category::stale_plan, "batch.style.library_alias", item.path,
                                    TextNote(SW_TEXT("A selected SVG now aliases the saved style library. "
                                                     "Preview again."))));
            return false;
        }
    }
    return true;
}

}  // namespace

// Only raises the flag and returns at once. A commit sees it before staging each file and once
// more before the first swap; one that is already swapping runs on to its end or its rollback.
// Nothing here lowers the flag again, so later commits with files to change are cancelled too.
void StopBatchCommits()
{
    const std::lock_guard<std::mutex> lock(g_runningMutex);
    g_stopping = true;
}

// Returns true as soon as no commit is running, at once if there is none, and false if the
// deadline passes first. It does not ask anything to stop, so call StopBatchCommits before it.
bool AwaitBatchCommitsStopped(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(g_runningMutex);
    return g_runningChanged.wait_until(lock, deadline, [] { return g_running == 0; });
}

// Takes effect for commits that have not yet made their journal; one under way keeps the journal
// it has. An empty factory turns journalling off.
void SetBatchCommitJournalFactory(IconExplorerBatchJournalFactory factory)
{
    const std::lock_guard<std::mutex> lock(g_journalMutex);
    g_journalFactory = std::move(factory);
}

// Builds a hidden name in the target's own folder, which Swap relies on. For icon.svg at index 2
// with the suffix .stage, the name starts with ".icon.svg." and ends with "-2.stage". The plan
// identifier and the index keep the names of different plans and of files within one plan apart.
wxString MakeBatchTempPath(const wxString& target, const std::string& planId, std::size_t index, const char* suffix)
{
    const std::filesystem::path path(BatchPathBytes(target));
    const std::string name =
        "." + path.filename().string() + ".shapewright-" + planId + "-" + std::to_string(index) + suffix;
    return BatchPathFromBytes((path.parent_path() / name).string());
}

// Gives nothing both when the query fails and when the path is not a regular file, so callers
// treat a folder under that name like a missing file.
std::optional<IconExplorerBatchFileIdentity> ReadFileIdentity(const wxString& path)
{
    swplatform::FileIdentity identity;
    if (swplatform::QueryPathIdentity(std::filesystem::path(BatchPathBytes(path)), identity) || !identity.regular)
        return std::nullopt;
    return IconExplorerBatchFileIdentity{identity.device, identity.inode};
}

// Runs the whole commit on the calling thread. The approved identifier must equal the one in the
// plan and the one computed afresh from its content, so a plan altered after approval is refused.
// Until staging begins a refusal leaves the disk as it was; after that each exit removes stage
// files or rolls back first, then ends the journal. A plan with no changed files skips staging and
// swapping and goes straight to the final status.
IconExplorerBatchCommitResult IconExplorerBatchEngine::CommitModifyingBatch(const IconExplorerBatchPlan& plan,
                                                                            const std::string& approvedId,
                                                                            const IconExplorerBatchContext& context,
                                                                            const std::function<bool()>& isCancelled) const
{
    // Declared first, so that it ends last: the process's end waits for it.
    const RunningCommit running;
    IconExplorerBatchCommitResult result;
    result.operation = plan.operation;
    result.planId = plan.planId;
    result.selectedCount = plan.selectedCount;
    result.changedCount = plan.changedCount;
    result.unchangedCount = plan.unchangedCount;
    result.unsupportedCount = plan.unsupportedCount;
    result.failedCount = plan.failedCount;
    result.processedCount = plan.processedCount;
    result.diagnostics = plan.diagnostics;
    // Diagnostics from planning are carried over, so even a commit without trouble of its own ends
    // as completed_with_diagnostics if the plan had any.
    for (const auto& item : plan.planItems)
        result.diagnostics.insert(result.diagnostics.end(), item.diagnostics.begin(), item.diagnostics.end());

    const BatchStyleSnapshot* styles = m_styles.get();
    // Returns a copy of the result as it stands at the call, so diagnostics and clean-up results
    // have to be in place before it is used.
    auto reject = [&result](Status status = Status::rejected) {
        result.status = status;
        return result;
    };
    if (plan.status != Status::planned || approvedId.empty() || approvedId != plan.planId ||
        MakeBatchPlanId(plan, styles) != approvedId) {
        result.diagnostics.push_back(
            MakeBatchDiagnostic(Category::stale_plan, "batch.plan.stale", wxString(),
                                TextNote(SW_TEXT("The batch plan identifier is stale or invalid"))));
        return reject();
    }
    const bool applyStyle = plan.operation == IconExplorerBatchOperation::ApplyStyle;
    if (applyStyle && !RecheckStyleLibrary(plan, styles, result))
        return reject();

    Commit commit(m_hooks, *this, plan, result);
    const bool explicitContext = !plan.explicitContext.empty();
    // With an explicit context only the two strings count, and an empty one from the caller is
    // taken as changed. Otherwise a zero from the caller means unknown and is not compared:
    // against a plan made at generation 5, a generation of 0 passes and 6 is a change.
    const bool contextChanged =
        explicitContext
            ? (context.explicitContext.empty() || context.explicitContext != plan.explicitContext)
            : ((context.explorerGeneration != 0 && context.explorerGeneration != plan.explorerGeneration) ||
               (context.explorerRevision != 0 && context.explorerRevision != plan.explorerRevision));
    if (contextChanged) {
        // An input that has itself changed is the more exact reason, so it is looked for first and
        // its diagnostic then stands alone. The plan is rejected either way.
        if (commit.PreflightInputs()) {
            const bool own = explicitContext && !context.contextMessage.empty();
            commit.Add(MakeBatchDiagnostic(
                Category::stale_plan, "batch.plan.explorer_changed", explicitContext ? context.contextPath : wxString(),
                own ? TextNote("{text}").Value("text", context.contextMessage)
                    : TextNote(SW_TEXT("Explorer source context or selection state changed after planning. "
                                       "Plan again"))));
        }
        return reject();
    }
    auto editorConflict = [&context](const wxString& path) {
        return context.hasEditorDocument && IsSameBatchFile(path, context.editorDocumentPath);
    };
    // Looks at the full selection of the plan, not just the files that will change, so an open
    // document blocks the batch even when its own content would stay the same.
    for (const auto& item : plan.items) {
        if (editorConflict(item.path)) {
            commit.Add(MakeBatchDiagnostic(
                Category::current_editor_conflict, "batch.current_editor_conflict", item.path,
                TextNote(SW_TEXT("The current Editor document became part of this modifying batch; close "
                                 "it or remove it from the selection"))));
            return reject();
        }
    }
    if (!commit.PreflightInputs())
        return reject();

    auto& files = commit.Files();
    for (const auto& item : plan.planItems) {
        if (item.state == State::changed) {
            IconExplorerBatchStagedFile file;
            file.item = &item;
            files.push_back(file);
        }
    }

    // The journal ends once no file of the run is left under a hidden name,
    // or stays for the recovery to put the files back.
    std::unique_ptr<IconExplorerBatchJournal> journal;
    auto endJournal = [&commit, &journal] {
        if (!journal)
            return;
        if (commit.Clean())
            journal->Finish();
        else
            journal->KeepForRollback();
        journal.reset();
    };
    // Run the clean-up before calling this: whether the journal is finished or kept depends on the
    // leftovers recorded by then.
    auto rejectEnding = [&](Status status = Status::rejected) {
        endJournal();
        return reject(status);
    };
    if (!files.empty()) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            files[i].stagePath = MakeBatchTempPath(files[i].item->path, plan.planId, i, ".stage");
            files[i].backupPath = MakeBatchTempPath(files[i].item->path, plan.planId, i, ".backup");
        }
        // Each target as the commit begins: every swap proves its file is
        // still this one, and a recovery tells an old file edited where it
        // lies from one the batch never touched by its bytes.
        std::error_code recordError;
        // Runs before the journal exists and before anything is written, so a failure here can
        // reject without undoing a thing.
        for (IconExplorerBatchStagedFile& file : files) {
            const auto original = ReadFileIdentity(file.item->path);
            if (!original) {
                recordError = std::make_error_code(std::errc::no_such_file_or_directory);
                break;
            }
            std::string bytes;
            if (!m_hooks.readFile(file.item->path, bytes, recordError)) {
                if (!recordError)
                    recordError = std::make_error_code(std::errc::io_error);
                break;
            }
            file.original = *original;
            file.originalSha256 = Sha256Hex(bytes);
            file.plannedSha256 = Sha256Hex(file.item->output);
        }
        if (recordError) {
            commit.Add(MakeBatchDiagnosticFromError(
                Category::stale_plan, "batch.plan.input_unavailable", files.front().item->path, recordError,
                TextNote(SW_TEXT("An input SVG could not be read after planning. Plan again"))));
            return reject();
        }
        journal = MakeCommitJournal();
        if (journal) {
            std::vector<IconExplorerBatchJournalFile> named;
            named.reserve(files.size());
            for (const IconExplorerBatchStagedFile& file : files)
                named.push_back({file.item->path, file.stagePath, file.backupPath, file.original, file.plannedSha256,
                                 file.originalSha256});
            // The journal has to name the stage and backup paths before any of them exists;
            // otherwise an interruption during staging would leave hidden files with no record. If
            // it cannot be written the batch does not start.
            if (const std::error_code error = journal->Begin(plan.operation, named)) {
                journal.reset();
                commit.Add(MakeBatchDiagnosticFromError(
                    Category::staging_failure, "batch.journal.write_failed", files.front().item->path, error,
                    TextNote(SW_TEXT("Unable to record the batch for recovery after an "
                                     "interruption"))));
                return reject(Status::failed);
            }
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            IconExplorerBatchStagedFile& file = files[i];
            const wxString& target = file.item->path;
            if ((isCancelled && isCancelled()) || StopRequested()) {
                commit.RemoveStagedFiles();
                auto diagnostic = MakeBatchDiagnostic(Category::cancelled, "batch.cancelled", target,
                                                      TextNote(SW_TEXT("Batch apply was cancelled before commit")));
                diagnostic.phase = "stage";
                commit.Add(std::move(diagnostic));
                return rejectEnding(Status::cancelled);
            }
            std::error_code error;
            // A name counts as free only if the query finds nothing and reports no error. A file
            // already under either name stops the batch instead of being written over.
            bool free = !m_hooks.queryFile(file.stagePath, error) && !error;
            free = free && !m_hooks.queryFile(file.backupPath, error) && !error;
            if (!free || !m_hooks.writeFile(file.stagePath, file.item->output, error)) {
                commit.RemoveStagedFiles();
                commit.Add(MakeBatchDiagnosticFromError(Category::staging_failure, "batch.stage.write_failed", target,
                                                        error, TextNote(SW_TEXT("Unable to stage transformed SVG"))));
                return rejectEnding(Status::failed);
            }
            // Set before the checks that follow, so that a stage file failing them is removed with
            // the others.
            file.staged = true;
            std::string staged;
            const auto identity = ReadFileIdentity(file.stagePath);
            // Reads the file back from disk instead of relying on the write's own report, then
            // validates it for the operation. The identity recorded after this is what later
            // proves that a target holds this very file.
            if (!m_hooks.readFile(file.stagePath, staged, error) || staged != file.item->output ||
                !ValidateBatchOutput(plan.operation, staged) || !identity) {
                commit.RemoveStagedFiles();
                commit.Add(MakeBatchDiagnostic(Category::validation_failure, "batch.stage.validation_failed", target,
                                               TextNote(SW_TEXT("Staged SVG failed content or SVG validation"))));
                return rejectEnding(Status::failed);
            }
            file.identity = *identity;
        }
        if (applyStyle && !RecheckStyleLibrary(plan, styles, result)) {
            commit.RemoveStagedFiles();
            return rejectEnding();
        }
        // Staging many files takes time, so the contents are compared once more after all of them
        // are ready. At this point no target has been touched and removing the stage files undoes
        // the run.
        for (const auto& file : files) {
            std::string bytes;
            std::error_code error;
            if (!m_hooks.readFile(file.item->path, bytes, error) || Fnv128Hex(bytes) != file.item->fingerprint) {
                commit.RemoveStagedFiles();
                commit.Add(MakeBatchDiagnostic(Category::stale_plan, "batch.plan.input_changed_before_commit",
                                               file.item->path,
                                               TextNote(SW_TEXT("An input SVG changed while staging the batch"))));
                return rejectEnding();
            }
        }
        // The last clean point before the swaps: an end of the process
        // asked for meanwhile puts the run back.
        if (StopRequested()) {
            commit.RemoveStagedFiles();
            auto diagnostic = MakeBatchDiagnostic(Category::cancelled, "batch.cancelled", files.back().item->path,
                                                  TextNote(SW_TEXT("Batch apply was cancelled before commit")));
            diagnostic.phase = "stage";
            commit.Add(std::move(diagnostic));
            return rejectEnding(Status::cancelled);
        }
        if (journal) {
            // Recorded before the first link, so that the journal tells a run that had only staged
            // files from one whose targets may have been swapped. From here on neither
            // cancellation nor a stop request is looked at.
            if (const std::error_code error = journal->MarkSwapping()) {
                commit.RemoveStagedFiles();
                commit.Add(MakeBatchDiagnosticFromError(
                    Category::staging_failure, "batch.journal.write_failed", files.front().item->path, error,
                    TextNote(SW_TEXT("Unable to record the batch for recovery after an "
                                     "interruption"))));
                return rejectEnding(Status::failed);
            }
        }

        std::size_t started = 0;
        for (auto& file : files) {
            const wxString& target = file.item->path;
            std::error_code error;
            // Asked again for each target, since a path can come to lead to the open document
            // after the first check.
            if (editorConflict(target)) {
                commit.RollbackCommittedFiles(started);
                commit.Add(
                    MakeBatchDiagnostic(Category::current_editor_conflict, "batch.current_editor_conflict", target,
                                        TextNote(SW_TEXT("An input now aliases the current Editor document; plan the "
                                                         "batch again"))));
                // With no recovery paths left the plan counts as merely rejected; any leftover
                // makes it a failure.
                return rejectEnding(result.recoveryPaths.empty() ? Status::rejected : Status::failed);
            }
            // Gives the original a second name before the swap, so its bytes stay reachable after
            // the stage name is removed, and rollback can swap the same file back.
            if (!m_hooks.linkFile(target, file.backupPath, error)) {
                commit.RollbackCommittedFiles(started);
                if (error == std::errc::no_such_file_or_directory) {
                    // Removed or renamed away since the last check.
                    commit.AddChangedDuringSwap(file, {});
                    return rejectEnding(Status::failed);
                }
                commit.Add(
                    MakeBatchDiagnosticFromError(Category::commit_failure, "batch.commit.backup_failed", target, error,
                                                 TextNote(SW_TEXT("Unable to create recoverable original backup"))));
                return rejectEnding(Status::failed);
            }
            file.backedUp = true;
            // Counted as soon as the backup exists and before the swap, so that rollback includes
            // this file. In the branches above, the count still leaves it out because it has no
            // backup to undo.
            ++started;
            // The second name took whatever was under the name: it must be
            // the file the plan was made from, with the bytes it was made
            // from, and so must what the swap takes.
            const std::filesystem::path folder = std::filesystem::path(BatchPathBytes(target)).parent_path();
            swplatform::ScopedFileHandle held;
            const bool proven =
                !swplatform::OpenFolderPath(folder, held) &&
                IsExpectedFileIn(held, std::filesystem::path(BatchPathBytes(file.backupPath)).filename().string(),
                                 commit.Original(file));
            ProvenReplaceResult swap;
            // Stands when the backup is not the planned original: the swap is skipped and the file
            // is handled as changed by another program. No error and no kept name are set, so its
            // stage file stays marked and the rollback removes it.
            swap.outcome = ProvenReplaceOutcome::TargetChanged;
            if (proven)
                swap = commit.Swap(file.stagePath, target, commit.Original(file));
            if (swap.outcome == ProvenReplaceOutcome::Failed) {
                commit.RollbackCommittedFiles(started);
                commit.Add(MakeBatchDiagnosticFromError(Category::commit_failure, "batch.commit.replace_failed", target,
                                                        swap.error, TextNote(SW_TEXT("Unable to commit staged SVG"))));
                return rejectEnding(Status::failed);
            }
            if (swap.outcome != ProvenReplaceOutcome::Replaced) {
                // What is under the staged name now is the batch's own
                // file, unless the swap could not say where things went.
                if (swap.outcome == ProvenReplaceOutcome::TargetChanged && swap.keptAs.empty() && swap.error) {
                    file.staged = false;
                    result.recoveryPaths.push_back(file.stagePath);
                }
                commit.AddChangedDuringSwap(file, swap);
                commit.RollbackCommittedFiles(started);
                return rejectEnding(Status::failed);
            }
            // The staged name now holds the old file, a second name of the
            // backup's, proved to be it.
            if (!m_hooks.removeFile(file.stagePath, error)) {
                result.recoveryPaths.push_back(file.stagePath);
                commit.Add(MakeBatchDiagnosticFromError(
                    Category::commit_failure, "batch.commit.backup_cleanup_failed", file.stagePath, error,
                    TextNote(SW_TEXT("Committed successfully but the recovery backup remains"))));
            }
            file.staged = false;
            file.committed = true;
            result.paths.push_back(target);
        }
        // Backups are dropped only after the last swap, because until then a failure on any file
        // needs them to put the earlier ones back.
        for (auto& file : files)
            commit.DropBackup(file);
        // Every file has its new bytes: a second name left over stays in
        // the journal, which a recovery finishes by removing it.
        if (journal && result.recoveryPaths.empty())
            journal->Finish();
        journal.reset();
    }

    // Looks at the targets one final time, after the clean-up, and fills the committed paths the
    // caller sees. An output changed since its swap is reported here and fails the run below.
    commit.VerifyCommittedOutputs(false);
    // A write another program made into an old file after its swap had to
    // leave the name: the run did not end as planned.
    if (!result.unrecoveredPaths.empty() || !result.keptPaths.empty())
        return reject(Status::failed);
    // Adds up the metrics of the changed files and skips those without any. Files going from 1000
    // to 700 and from 500 to 400 bytes, with savings of 300 and 100, total 1500, 1100 and 400; the
    // saving is summed as planned, not worked out from the other two.
    if (plan.operation == IconExplorerBatchOperation::OptimizeSvgFiles) {
        IconExplorerBatchByteMetrics totals;
        for (const auto& file : files) {
            if (const auto& metrics = file.item->byteMetrics) {
                totals.originalBytes += metrics->originalBytes;
                totals.plannedBytes += metrics->plannedBytes;
                totals.savedBytes += metrics->savedBytes;
            }
        }
        result.byteTotals = totals;
    }
    const bool findings = plan.failedCount != 0 || plan.unsupportedCount != 0 || !result.diagnostics.empty();
    result.status = findings ? Status::completed_with_diagnostics : Status::completed;
    return result;
}

}  // namespace sw
