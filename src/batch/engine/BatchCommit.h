// Committing an approved plan in place. Every new file is first staged
// beside its target (".<name>.shapewright-<id>-<index>.stage") and checked;
// then each target gets a second name (".backup"), proved to be the file the
// plan was made from, and the staged file and the target swap names in one
// step, so a target never goes missing and always holds its old or its new
// bytes. What the swap took is looked at: a file another program wrote
// meanwhile goes back under its name (or beside it), the run is put back
// and the result names the file. A failure rolls back with one swap per
// file; what cannot be put back is listed with its backup. No second name
// is removed unless it holds the old bytes or the very file under its name.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <wx/string.h>

#include "batch/engine/BatchPlan.h"

namespace sw {

struct IconExplorerBatchContext {
    wxString editorDocumentPath;
    bool hasEditorDocument = false;
    std::uint64_t explorerGeneration = 0;  // 0: unknown
    std::uint64_t explorerRevision = 0;    // 0: unknown
    std::string explicitContext;
    std::string contextMessage;  // shown when the explicit context changed
    wxString contextPath;
};

struct IconExplorerBatchFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const IconExplorerBatchFileIdentity&, const IconExplorerBatchFileIdentity&) = default;
};

struct IconExplorerBatchStagedFile {
    const IconExplorerBatchPlanItem* item = nullptr;
    wxString stagePath;
    wxString backupPath;
    bool staged = false;
    bool backedUp = false;
    bool committed = false;
    IconExplorerBatchFileIdentity identity;  // of the staged file
    // The target's file as the commit began, and the digests each swap
    // proves against: a file is replaced, and a second name of it removed,
    // only while it is still the one the plan was made from.
    IconExplorerBatchFileIdentity original;
    std::string originalSha256;
    std::string plannedSha256;
};

struct IconExplorerBatchCommitResult {
    IconExplorerBatchStatus status = IconExplorerBatchStatus::failed;
    IconExplorerBatchOperation operation = IconExplorerBatchOperation::ApplyPalette;
    std::string planId;
    std::uint64_t selectedCount = 0;
    std::uint64_t changedCount = 0;
    std::uint64_t unchangedCount = 0;
    std::uint64_t unsupportedCount = 0;
    std::uint64_t failedCount = 0;
    std::uint64_t processedCount = 0;
    std::vector<wxString> paths;             // files now holding new content
    std::vector<wxString> recoveryPaths;     // backups left holding old content
    std::vector<wxString> committedPaths;    // verified to hold their planned content
    std::vector<wxString> unrecoveredPaths;  // changed, neither confirmed nor restored
    // Visible names beside a file holding what another program wrote to it
    // while the commit swapped, when that could not stay under its name.
    std::vector<wxString> keptPaths;
    std::vector<IconExplorerBatchDiagnostic> diagnostics;
    std::optional<IconExplorerBatchByteMetrics> byteTotals;
};

// What the journal of a commit names of one changed file.
struct IconExplorerBatchJournalFile {
    wxString target;
    wxString stagePath;
    wxString backupPath;
    IconExplorerBatchFileIdentity original;  // the target's file as the commit began
    std::string plannedSha256;               // of the bytes staged for it
    std::string originalSha256;              // of the target's bytes as the commit began
};

// The record a commit keeps beside its files while they are under hidden
// names, so that the next start after a kill finishes the swap or puts every
// file back, and says which. The program that keeps such records (the
// editor) installs it; without one a commit keeps none.
class IconExplorerBatchJournal {
public:
    virtual ~IconExplorerBatchJournal() = default;
    // Written and flushed before the first file is staged; a failure stops
    // the commit before anything is written.
    virtual std::error_code Begin(IconExplorerBatchOperation operation,
                                  const std::vector<IconExplorerBatchJournalFile>& files) = 0;
    // Every file is staged and checked, before the first swap: from here on
    // a recovery finishes the swap.
    virtual std::error_code MarkSwapping() = 0;
    // Nothing of the run is left under a hidden name: the journal goes.
    virtual void Finish() = 0;
    // The commit's own rollback left files under hidden names: the journal
    // stays, and a recovery goes on putting the files back.
    virtual void KeepForRollback() = 0;
    // A journal dropped without one of the two stays as it is: a commit
    // that swapped every file but could not remove a second name leaves it
    // for a recovery to finish.
};

using IconExplorerBatchJournalFactory = std::function<std::unique_ptr<IconExplorerBatchJournal>()>;
// Process-wide; an empty factory (the default) keeps no journal.
void SetBatchCommitJournalFactory(IconExplorerBatchJournalFactory factory);

// The process is ending (a polite end: SIGTERM). Every commit under way
// stops at its next clean point: while it stages, it is put back as a cancel
// puts it back; once its swaps have begun, it finishes them. A commit that
// starts after this is cancelled before it writes anything.
void StopBatchCommits();
// Waits until no commit is between its clean points; false when one still
// is at `deadline` (its journal stays for the next start).
bool AwaitBatchCommitsStopped(std::chrono::steady_clock::time_point deadline);

// ".<file name>.shapewright-<plan id>-<index><suffix>" in the target's folder.
wxString MakeBatchTempPath(const wxString& target, const std::string& planId, std::size_t index,
                           const char* suffix);

// Identity of a regular file; nothing for a folder, a link or a failure.
std::optional<IconExplorerBatchFileIdentity> ReadFileIdentity(const wxString& path);

}  // namespace sw
