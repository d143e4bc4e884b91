#pragma once

// The run that applies an approved export plan, shared by the two files that
// hold its steps: ExportApply.cpp (re-validation, the held folders, staging
// and the run itself) and ExportCommit.cpp (the recovery journal, the commit
// and the rollback). Nothing else includes it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "batch/engine/export/ExportChecks.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportWorkAhead.h"
#include "platform/FileIo.h"
#include "platform/WorkerPool.h"

namespace sw::export_apply {

namespace fs = std::filesystem;
using Outcome = IconExplorerExportOutcome;
using Point = IconExplorerExportFailurePoint;

constexpr const char* kJournalName = "recovery.txt";
constexpr const char* kHeldFolderMoved =
    SW_TEXT("An output directory or ancestor changed after planning. Plan the export again.");
constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

struct StagingEntry {
    std::string stagedName;
    std::string backupName;
    fs::path stagedPath;
    fs::path backupPath;
    IconExplorerExportFileSnapshot stagedSnapshot;
    // The staged file's status as its write left it, when known: a later
    // settled status equal to it stands for the bytes written.
    std::optional<swplatform::FileChangeStamp> writtenStamp;
    bool staged = false;
    // Written ahead by a worker and not yet taken by the serial step.
    bool aheadWritten = false;
    bool backedUp = false;
    bool committed = false;
};

// Joins a helper thread however the scope is left, a throw included.
struct JoinOnExit {
    swplatform::PooledThreads& thread;
    ~JoinOnExit() { thread.JoinAll(); }
};

// Writes every byte, however many calls it takes.
std::error_code WriteAllTo(const swplatform::ScopedFileHandle& file, const std::string& bytes);

// Writes all bytes to a new file in a held folder; with `flush` the file is
// on disk when this returns. Without, its write-back starts at once, so
// that the one flush of all staged files before the commit, which the run
// waits for, finds most of the work done.
// `written`, when given, receives the file's status once every byte is in.
std::error_code WriteNewFileIn(const swplatform::ScopedFileHandle& folder, const std::string& name,
                               const std::string& bytes, bool flush = true,
                               swplatform::FileChangeStamp* written = nullptr);

IconExplorerExportFileSnapshot StagedSnapshotOf(const swplatform::FileChangeStamp& written,
                                                const IconExplorerExportOutput& output);

// Opens, reads and hashes a file in a held folder; touches nothing shared,
// so workers may call it.
bool SnapshotIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::uint64_t limit,
                IconExplorerExportFileSnapshot& snapshot, std::string& message);

// What a worker made of one output ahead of its serial step: the step then
// takes the findings in order, exactly as if it had done the work itself.
struct PreparedOutput {
    bool taken = false;  // a worker handled this output
    bool sourceChanged = false;
    // The source file's status before the worker read it, kept when the
    // bytes read were the planned ones.
    std::optional<swplatform::FileChangeStamp> sourceSeen;
    bool rendered = false;
    bool serviceFailed = false;
    std::string message;
    IconExplorerExportTransformDetails details;
    bool matchesPlan = false;
    std::error_code writeError;
    bool readBack = false;
    IconExplorerExportFileSnapshot staged;
    std::optional<swplatform::FileChangeStamp> writtenStamp;
};

class ApplyRun {
public:
    ApplyRun(const IconExplorerBatchExport& engine, const IconExplorerExportPlan& plan, const std::string& approvedId,
             const IconExplorerExportContext& context, const std::function<bool()>& cancel);
    ~ApplyRun() { (void)JoinGroupFlush(); }
    ApplyRun(const ApplyRun&) = delete;
    ApplyRun& operator=(const ApplyRun&) = delete;
    IconExplorerExportApplyResult Run();

private:
    // ---- small helpers ----
    const IconExplorerBatchStyleOptions* PlannedStyle() const;
    bool Add(const std::string& code, const std::string& message, const fs::path& path,
             const std::string& phase = "preflight", const std::string& cause = {});
    bool Add(const std::string& code, const TextNote& note, const fs::path& path,
             const std::string& phase = "preflight", const std::string& cause = {});
    ExportCheckSink Sink() { return {m_result.diagnostics, m_message, &m_messageNote}; }
    // Sets m_message, and the note a window shows for it, to the journal's
    // write failure.
    void JournalFailed(const std::error_code& error);
    bool Cancelled() const { return m_cancel && m_cancel(); }
    bool Allowed(IconExplorerExportFailurePoint point, const fs::path& path) const;
    bool FrozenUnchanged();
    bool VerifyAtStep(std::size_t step);
    bool Verify();
    void Progress(const char* phase, std::size_t done) const;
    bool EditorAliases(const fs::path& destination) const;
    const swplatform::ScopedFileHandle* HeldFolder(const fs::path& folder) const;
    const swplatform::ScopedFileHandle& ParentOf(std::size_t index) const;
    static std::string NameOf(const fs::path& path) { return path.filename().string(); }

    // ---- phase 1 ----
    bool PlanLooksCurrent() const;
    bool FileChecks();
    bool ChecksInOrder(std::size_t count, const std::function<bool(std::size_t, ExportCheckSink)>& check,
                       std::size_t* failed = nullptr);
    bool Revalidate();
    bool RevalidateAgainstDisk();

    // ---- phase 2 ----
    bool EnsureChain(const fs::path& folder);
    bool PrepareFolders();
    bool ReserveStaging();

    // ---- journal ----
    std::string JournalLine(std::size_t i) const;
    bool WriteJournal(const std::string& phase);
    bool AppendJournal(std::size_t i, const swplatform::ScopedFileHandle& parent);
    std::error_code FlushJournalGroup();
    std::error_code PushGroup(const std::vector<const swplatform::ScopedFileHandle*>& folders) const;
    std::error_code StartGroupFlush();
    std::error_code JoinGroupFlush();
    std::error_code FlushLastGroup();

    // One push of the whole file system: every staged file reaches the disk
    // before the first commit step.
    std::error_code FlushStagedFiles() { return swplatform::FlushFileSystemOfHeld(m_stagingHandle); }

    // ---- reading in held folders ----
    bool ReadIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::uint64_t limit,
                IconExplorerExportFileSnapshot& snapshot);

    // ---- phase 3 ----
    static bool PreparedAhead(const IconExplorerExportOutput& output);
    void PrepareRun(std::size_t first, std::size_t last);
    void PrepareOutput(std::size_t i, const IconExplorerExportInput& input, const std::string& bytes,
                       PreparedOutput& prepared);
    void PrepareRunSafely(std::size_t first, std::size_t last);
    std::vector<std::size_t> PlanRuns(std::vector<std::pair<std::size_t, std::size_t>>& runs) const;
    void RunOnWorkers(const std::function<void()>& work, std::size_t tasks) const;
    void DropUntaken();
    bool TakePrepared(std::size_t i, const PreparedOutput& prepared);
    bool Stage(bool& journalFailed);
    bool StageAll(bool& journalFailed);

    // ---- phase 4 ----
    bool PreCommitChecks();

    // ---- phase 5 ----

    // What a worker found reading a committed destination again right after
    // its move; the loop takes the findings in commit order.
    struct MovedCheck {
        bool ok = false;
        std::vector<IconExplorerExportDiagnostic> diagnostics;
        std::string message;
        std::exception_ptr thrown;
    };
    bool Commit();
    bool CommitStep(std::size_t k, const std::optional<swplatform::FileChangeStamp>& stagedSeen,
                    std::vector<std::size_t>& posted, ExportWorkBehind& behind);

    // ---- recovery ----
    bool RemoveItem(const fs::path& path, const std::function<std::error_code()>& remove);
    void RemoveCreatedDirectories();
    bool RemoveRecoveryData();
    std::vector<char> ReadCommittedAgain() const;
    void VerifyCommittedOutputs(bool recovery, std::vector<char> same = {});
    void RollBack(bool cancelled);

    // ---- the run ----
    void Execute();

    const IconExplorerBatchExport& m_engine;
    const IconExplorerExportPlan& m_plan;
    const std::string& m_approvedId;
    const IconExplorerExportContext& m_context;
    const std::function<bool()>& m_cancel;
    IconExplorerExportApplyResult m_result;
    std::string m_message;
    // m_message as a note, while it still says what the note says.
    TextNote m_messageNote;
    bool m_frozen = false;
    std::vector<IconExplorerExportFolderIdentity> m_identities;
    // Every folder held for the run, from the root down; an element's parent
    // is the element it was opened from. A deque, so that references to
    // held handles stay valid while more folders are taken.
    struct HeldElement {
        fs::path path;
        std::string name;
        std::size_t parent = kNoParent;
        swplatform::ScopedFileHandle handle;
        swplatform::FileIdentity identity;
    };
    std::deque<HeldElement> m_chain;
    std::map<std::string, std::size_t> m_held;
    std::vector<fs::path> m_created;
    fs::path m_staging;
    std::string m_stagingName;
    swplatform::ScopedFileHandle m_stagingHandle;
    std::vector<StagingEntry> m_entries;
    // What reading each committed output back right after its move found
    // (1: its staged bytes and status), for the final verification.
    std::vector<char> m_movedSame;
    std::vector<PreparedOutput> m_prepared;
    // Whether the journal said "staging": the workers write no staged file
    // before it did.
    std::shared_future<bool> m_journalReady;
    bool m_journalWritten = false;
    std::size_t m_unflushedSteps = 0;
    swplatform::ScopedFileHandle m_journalFile;
    std::vector<const swplatform::ScopedFileHandle*> m_changedFolders;
    swplatform::PooledThreads m_groupFlush;
    std::error_code m_groupFlushError;
    bool m_stagingRemoved = false;
    bool m_touched = false;
    bool m_cancelled = false;
};

}  // namespace sw::export_apply
