// Committing an export run: the recovery journal, which tells a later
// start where every output stands; the commit that moves each former file
// aside before replacing it; and the rollback or recovery that follows
// a failure.
#include "batch/engine/export/ExportApplyRun.h"

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <system_error>

#include "common/files/ProvenReplace.h"
#include "common/files/SourceFile.h"
#include "common/text/Sha256.h"

namespace sw {

namespace {

std::atomic<std::uint64_t> g_journalNanoseconds{0};

// Adds the time of one journal write to the process total.
class JournalTimer {
public:
    JournalTimer() : m_start(std::chrono::steady_clock::now()) {}
    ~JournalTimer()
    {
        const auto spent = std::chrono::steady_clock::now() - m_start;
        g_journalNanoseconds += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Destination steps between two pushes of the journal and the moved names to
// disk.
constexpr std::size_t kStepsPerFlush = 512;
// Commit steps between two looks at what the workers behind found.
constexpr std::size_t kStepsPerSettle = 16;

}  // namespace

namespace export_apply {

std::string ApplyRun::JournalLine(std::size_t i) const
{
    const IconExplorerExportOutput& output = m_plan.outputs[i];
    const StagingEntry& entry = m_entries[i];
    const bool existed = output.destinationSnapshot.exists;
    return std::to_string(i) + " " + Quoted(ToGenericUtf8(output.path)) + " " + (existed ? "1" : "0") + " " +
           (existed ? output.destinationSnapshot.sha256 : std::string()) + " " + output.sha256 + " " +
           (entry.backedUp ? "1" : "0") + " " + (entry.committed ? "1" : "0") + "\n";
}

// The whole journal, replaced in one step.
bool ApplyRun::WriteJournal(const std::string& phase)
{
    const JournalTimer timer;
    if (!FrozenUnchanged())
        return false;
    std::string text = "Shapewright export recovery v1\nplan " + m_plan.id + "\nphase " + phase + "\n";
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        text += JournalLine(i);
    const std::string temporary = std::string(kJournalName) + ".tmp";
    // Appends go to the file this replaces: they reopen the new one.
    if (auto error = JoinGroupFlush()) {
        JournalFailed(error);
        return false;
    }
    (void)m_journalFile.Close();
    (void)swplatform::RemoveFileIn(m_stagingHandle, temporary);
    std::error_code error = WriteNewFileIn(m_stagingHandle, temporary, text);
    if (!error)
        error = swplatform::RenameReplacingIn(m_stagingHandle, temporary, kJournalName);
    if (!error)
        error = swplatform::SyncFolder(m_stagingHandle);
    if (error) {
        (void)swplatform::RemoveFileIn(m_stagingHandle, temporary);
        JournalFailed(error);
        return false;
    }
    m_journalWritten = true;
    return true;
}

// One destination step: its line again, appended, so that the journal
// grows with the outputs instead of being rewritten after every step.
// A reader takes the last line of each index. The file stays open for
// the appends of a run; `parent` is the folder the step changed.
bool ApplyRun::AppendJournal(std::size_t i, const swplatform::ScopedFileHandle& parent)
{
    const JournalTimer timer;
    if (!FrozenUnchanged())
        return false;
    std::error_code error;
    if (!m_journalFile.IsOpen())
        error = swplatform::OpenForAppendIn(m_stagingHandle, kJournalName, m_journalFile);
    if (!error)
        error = WriteAllTo(m_journalFile, JournalLine(i));
    if (!error) {
        if (std::find(m_changedFolders.begin(), m_changedFolders.end(), &parent) == m_changedFolders.end())
            m_changedFolders.push_back(&parent);
        if (++m_unflushedSteps >= kStepsPerFlush)
            error = StartGroupFlush();
    }
    if (error) {
        JournalFailed(error);
        return false;
    }
    return true;
}

// Pushes a group of steps to disk: the appended records, the staging
// folder (backups moved in, staged files moved out) and each folder a
// step renamed into. Only this run's files and folders are flushed, so
// the cost follows the steps, not whatever else the disk holds. Between
// pushes a crash may lose the newest records, but never the facts
// behind them: each line names the destination's former and new
// SHA-256, and a former file lies in the staging folder under its index,
// so a reader tells every output's state from the files themselves.
std::error_code ApplyRun::FlushJournalGroup()
{
    if (auto error = JoinGroupFlush())
        return error;
    if (m_unflushedSteps == 0)
        return {};
    m_unflushedSteps = 0;
    std::vector<const swplatform::ScopedFileHandle*> folders;
    folders.swap(m_changedFolders);
    return PushGroup(folders);
}

std::error_code ApplyRun::PushGroup(const std::vector<const swplatform::ScopedFileHandle*>& folders) const
{
    if (m_journalFile.IsOpen()) {
        if (auto error = swplatform::FlushToDisk(m_journalFile))
            return error;
    }
    if (auto error = swplatform::SyncFolder(m_stagingHandle))
        return error;
    for (const swplatform::ScopedFileHandle* folder : folders) {
        if (auto error = swplatform::SyncFolder(*folder))
            return error;
    }
    return {};
}

// A full group is pushed on a helper thread while the steps go on: the
// records say the same whenever they reach the disk, so a push that
// ends later only widens what a crash may lose, which the files
// themselves tell. Its error fails the step that next waits for it;
// the last push is waited for before the commit counts as done.
std::error_code ApplyRun::StartGroupFlush()
{
    if (auto error = JoinGroupFlush())
        return error;
    m_unflushedSteps = 0;
    std::vector<const swplatform::ScopedFileHandle*> folders;
    folders.swap(m_changedFolders);
    if (m_groupFlush.Start([this, folders] { m_groupFlushError = PushGroup(folders); }))
        return {};
    return PushGroup(folders);  // no helper to be had: push it here
}

// Waits for the push in flight; every change to the journal file's
// handle waits for it first.
std::error_code ApplyRun::JoinGroupFlush()
{
    m_groupFlush.JoinAll();
    return std::exchange(m_groupFlushError, std::error_code());
}

std::error_code ApplyRun::FlushLastGroup()
{
    const JournalTimer timer;
    return FlushJournalGroup();
}

bool ApplyRun::PreCommitChecks()
{
    // The staged files go to disk while their sources and destinations
    // are read again: the push only has to end before the journal says
    // "committing".
    std::error_code flushed;
    swplatform::PooledThreads flushing;
    if (!flushing.Start([&] { flushed = FlushStagedFiles(); }))
        flushed = FlushStagedFiles();
    const JoinOnExit joiner{flushing};
    if (!CheckSavedStyleDependency(m_plan, m_engine.StyleService(), Sink()))
        return Add("style_dependency_changed", m_message, {});
    std::size_t failed = 0;
    const auto& inputs = m_plan.inputs;
    // The inputs the caller read are read again once here, each through
    // its folder held from the root without a link; one that cannot be
    // read so is judged by its path, with the findings of that walk.
    std::map<std::string, swplatform::ScopedFileHandle> folders;
    for (const IconExplorerExportInput& input : inputs) {
        if (!m_engine.ReadSourceOf(input))
            continue;
        const std::string key = PathKey(input.path.parent_path());
        if (folders.count(key) != 0)
            continue;
        swplatform::ScopedFileHandle folder;
        if (!swplatform::OpenFolderPathWithoutLinks(input.path.parent_path(), folder))
            folders.emplace(key, std::move(folder));
    }
    if (!ChecksInOrder(
            inputs.size(),
            [&](std::size_t i, ExportCheckSink sink) {
                const IconExplorerExportInput& input = inputs[i];
                const auto folder = m_engine.ReadSourceOf(input) ? folders.find(PathKey(input.path.parent_path()))
                                                                 : folders.end();
                if (folder != folders.end())
                    return CheckPlannedFileUnchangedIn(m_plan, folder->second, NameOf(input.path), input.path,
                                                       input.snapshot, "source_changed", sink);
                return CheckPlannedSourceUnchanged(m_plan, input, sink);
            },
            &failed))
        return Add("source_changed", m_message, inputs[failed].path);
    const auto& overlays = m_plan.overlays;
    if (!ChecksInOrder(
            overlays.size(),
            [&](std::size_t i, ExportCheckSink sink) {
                return CheckPlannedFileUnchanged(m_plan, overlays[i].path, overlays[i].snapshot, "overlay_changed",
                                                 sink);
            },
            &failed))
        return Add("overlay_changed", m_message, overlays[failed].path);
    const auto& protectedInputs = m_plan.protectedInputs;
    if (!ChecksInOrder(
            protectedInputs.size(),
            [&](std::size_t i, ExportCheckSink sink) {
                return CheckPlannedFileUnchanged(m_plan, protectedInputs[i].path, protectedInputs[i].snapshot,
                                                 "source_changed", sink);
            },
            &failed))
        return Add("source_changed", m_message, protectedInputs[failed].path);
    const auto& outputs = m_plan.outputs;
    // With every held folder proved where its path leads, each
    // destination is looked for in its held parent; the findings are
    // those of the walk by path, which is what remains otherwise.
    const bool held = Verify();
    if (!ChecksInOrder(
            outputs.size(),
            [&](std::size_t i, ExportCheckSink sink) {
                if (held)
                    return CheckPlannedFileUnchangedIn(m_plan, ParentOf(i), NameOf(outputs[i].path),
                                                       outputs[i].path, outputs[i].destinationSnapshot,
                                                       "output_changed", sink);
                return CheckPlannedFileUnchanged(m_plan, outputs[i].path, outputs[i].destinationSnapshot,
                                                 "output_changed", sink);
            },
            &failed))
        return Add("output_changed", m_message, outputs[failed].path);
    for (const IconExplorerExportOutput& output : m_plan.outputs) {
        if (EditorAliases(output.path))
            return Add("open_editor_destination",
                       TextNote(SW_TEXT("A destination now aliases the open Editor document.")), output.path);
    }
    flushing.JoinAll();
    if (flushed)
        return Add("stage_failed",
                   TextNote(SW_TEXT("Cannot flush the staged outputs: {error}")).Value("error", flushed.message()),
                   m_staging);
    if (!WriteJournal("committing"))
        return Add("stage_failed", m_message, m_staging / kJournalName);
    return true;
}

// The moves stay in one loop, in plan order, but the reading around
// them does not: workers read and hash each staged file a little ahead
// of its step, which then only confirms with one status query that the
// file is still the one they read (anything else is judged again in
// full, with the usual findings), and workers read each moved
// destination again behind the loop. A failure found behind stops the
// loop at its next step and counts as the failure of the step it belongs
// to, ahead of anything a later step found, so the findings and the
// rollback are those of a loop that did every read itself; the steps
// moved meanwhile are taken back with the others.
bool ApplyRun::Commit()
{
    const std::size_t count = m_plan.outputs.size();
    // A read takes less than a step, so two helpers on each side keep
    // ahead of the loop; more would only wake for nothing.
    const unsigned workers = std::min(m_engine.RenderWorkers(), 3u);
    // The status each staged file had before a worker read it, kept
    // only when the bytes read were the staged ones.
    std::vector<std::optional<swplatform::FileChangeStamp>> stagedSeen(count);
    std::vector<MovedCheck> moved(count);
    std::vector<std::size_t> posted;
    std::size_t settled = 0;
    ExportClaimedWork ahead(count, workers, [&](std::size_t k) {
        const StagingEntry& entry = m_entries[k];
        swplatform::FileChangeStamp before;
        IconExplorerExportFileSnapshot now;
        std::string message;
        try {
            // The status its write left stands for the bytes written while
            // the step finds the file settled in that status; a file staged
            // without it is read and hashed here.
            if (entry.staged && entry.writtenStamp) {
                stagedSeen[k] = entry.writtenStamp;
                return;
            }
            if (!entry.staged || swplatform::QueryChangeStampIn(m_stagingHandle, entry.stagedName, before) ||
                !before.settled)
                return;
            if (SnapshotIn(m_stagingHandle, entry.stagedName, m_plan.options.outputByteLimit, now, message) &&
                now == entry.stagedSnapshot && before.identity.device == now.volumeSerial &&
                before.identity.inode == now.fileIndex && before.identity.size == now.size &&
                before.identity.ModifiedTimeNs() == now.lastWriteTime)
                stagedSeen[k] = before;
        } catch (...) {
            stagedSeen[k].reset();  // the step reads it again itself
        }
    });
    ExportWorkBehind behind(workers, [&](std::size_t k) {
        MovedCheck& check = moved[k];
        const IconExplorerExportOutput& output = m_plan.outputs[k];
        try {
            check.ok = CheckPlannedFileUnchangedIn(m_plan, ParentOf(k), NameOf(output.path), output.path,
                                                   m_entries[k].stagedSnapshot, "commit_failed",
                                                   {check.diagnostics, check.message});
        } catch (...) {
            check.thrown = std::current_exception();
        }
    });
    // Takes the findings of the moves read again so far, in order; with
    // `wait`, of every move so far. False once one of them failed.
    const auto settle = [&](bool wait) {
        if (wait)
            behind.Drain();
        for (; settled < posted.size() && behind.Done(settled); ++settled) {
            const std::size_t k = posted[settled];
            MovedCheck& check = moved[k];
            if (check.thrown)
                std::rethrow_exception(check.thrown);
            if (!check.ok) {
                m_result.diagnostics.insert(m_result.diagnostics.end(), check.diagnostics.begin(),
                                            check.diagnostics.end());
                m_message = check.message;
                ++settled;
                return Add("commit_failed", m_message, m_plan.outputs[k].path);
            }
            Progress("commit", k + 1);
        }
        return true;
    };
    // A failure-point callback may change what an earlier step moved:
    // the reading behind is finished before each step's callbacks, as
    // it would be without workers.
    const bool hooked = static_cast<bool>(m_engine.Hooks().failurePoint);
    for (std::size_t k = 0; k < count; ++k) {
        ahead.WaitFor(k);
        const std::size_t mark = m_result.diagnostics.size();
        // Without callbacks the findings behind are taken now and then;
        // any of them still stops the loop before the commit counts.
        if ((hooked || k % kStepsPerSettle == 0) && !settle(hooked))
            return false;
        if (!CommitStep(k, stagedSeen[k], posted, behind)) {
            // A failure behind belongs to an earlier step (or to this
            // one's move), so it is what the run reports.
            std::vector<IconExplorerExportDiagnostic> own(m_result.diagnostics.begin() + std::ptrdiff_t(mark),
                                                          m_result.diagnostics.end());
            m_result.diagnostics.resize(mark);
            const std::string message = m_message;
            const bool cancelled = m_cancelled;
            m_cancelled = false;
            if (!settle(true))
                return false;
            m_result.diagnostics.insert(m_result.diagnostics.end(), own.begin(), own.end());
            m_message = message;
            m_cancelled = cancelled;
            return false;
        }
    }
    if (!settle(true))
        return false;
    // The last move went into a folder still where its path leads.
    if (!Verify())
        return Add("commit_failed", m_message, m_plan.options.outputFolder);
    m_movedSame.assign(count, 0);
    for (std::size_t k = 0; k < count; ++k)
        m_movedSame[k] = m_entries[k].committed && moved[k].ok && !moved[k].thrown;
    if (auto error = JoinGroupFlush()) {
        JournalFailed(error);
        return Add("commit_failed", m_message, m_staging / kJournalName);
    }
    return true;
}

bool ApplyRun::CommitStep(std::size_t k, const std::optional<swplatform::FileChangeStamp>& stagedSeen,
                          std::vector<std::size_t>& posted, ExportWorkBehind& behind)
{
    const IconExplorerExportOutput& output = m_plan.outputs[k];
    StagingEntry& entry = m_entries[k];
    const swplatform::ScopedFileHandle& parent = ParentOf(k);
    const std::string name = NameOf(output.path);
    if (Cancelled()) {
        m_cancelled = true;
        return Add("cancelled", TextNote(SW_TEXT("Export cancelled.")), output.path);
    }
    // A destination planned absent was found still absent before the first
    // move; from then on the move itself, which never replaces, is its
    // look: anything there since stops the run as a changed destination.
    const bool plannedAbsent = !output.destinationSnapshot.exists && IsSafeFileNameComponent(name);
    if (!plannedAbsent && !CheckPlannedFileUnchangedIn(m_plan, parent, name, output.path, output.destinationSnapshot,
                                                       "output_changed", Sink()))
        return Add("output_changed", m_message, output.path);
    if (output.destinationSnapshot.exists) {
        if (!Allowed(Point::backup, output.path))
            return Add("commit_failed", "Injected backup failure.", output.path);
        if (!Verify())
            return Add("commit_failed", m_message, output.path);
        if (EditorAliases(output.path))
            return Add("open_editor_destination",
                       TextNote(SW_TEXT("A destination now aliases the open Editor document.")), output.path);
        if (!CheckPlannedFileUnchangedIn(m_plan, parent, name, output.path, output.destinationSnapshot,
                                         "output_changed", Sink()))
            return Add("output_changed", m_message, output.path);
        if (auto error = swplatform::RenameNoReplaceBetween(parent, name, m_stagingHandle, entry.backupName))
            return Add("commit_failed", error.message(), output.path);
        entry.backedUp = true;
        m_touched = true;
        IconExplorerExportFileSnapshot backup;
        if (!ReadIn(m_stagingHandle, entry.backupName, m_plan.options.outputByteLimit, backup) ||
            backup != output.destinationSnapshot)
            return Add("output_changed", TextNote(SW_TEXT("Destination changed while retaining its original.")),
                       output.path);
        if (!AppendJournal(k, m_stagingHandle))
            return Add("commit_failed", m_message, m_staging / kJournalName);
    }
    if (!Allowed(Point::commit, output.path))
        return Add("commit_failed", "Injected commit failure.", output.path);
    if (!VerifyAtStep(k))
        return Add("commit_failed", m_message, output.path);
    if (EditorAliases(output.path))
        return Add("open_editor_destination", TextNote(SW_TEXT("A destination now aliases the open Editor document.")),
                   output.path);
    // The read ahead stands only while the file's status is the one it
    // had before that read; a file touched since is read again here.
    swplatform::FileChangeStamp now;
    const bool untouched = stagedSeen && !swplatform::QueryChangeStampIn(m_stagingHandle, entry.stagedName, now) &&
                           now.settled && now.SameAs(*stagedSeen);
    if (!untouched &&
        !CheckPlannedFileUnchangedIn(m_plan, m_stagingHandle, entry.stagedName, entry.stagedPath,
                                     entry.stagedSnapshot, "stage_failed", Sink()))
        return Add("stage_failed", m_message, entry.stagedPath);
    // The held chain was proved just above, so only the last
    // component is left to look at.
    std::string message;
    if (!plannedAbsent && !ValidateExportNameIn(parent, name, message))
        return Add("stage_failed", message, entry.stagedPath);
    // No replacing: a file that appeared since the check stops the run.
    if (auto error = swplatform::RenameNoReplaceBetween(m_stagingHandle, entry.stagedName, parent, name)) {
        if (plannedAbsent && error == std::errc::file_exists &&
            !CheckPlannedFileUnchangedIn(m_plan, parent, name, output.path, output.destinationSnapshot,
                                         "output_changed", Sink()))
            return Add("output_changed", m_message, output.path);
        return Add("commit_failed", error.message(), output.path);
    }
    entry.staged = false;
    entry.committed = true;
    m_touched = true;
    posted.push_back(k);
    behind.Post(k);
    // The record says what is on disk now; the reading behind decides
    // whether the step stands.
    if (!AppendJournal(k, parent))
        return Add("commit_failed", m_message, m_staging / kJournalName);
    return true;
}

bool ApplyRun::RemoveItem(const fs::path& path, const std::function<std::error_code()>& remove)
{
    if (!Allowed(Point::cleanup, path) || !FrozenUnchanged())
        return false;
    const std::error_code error = remove();
    return !error || error == std::errc::no_such_file_or_directory;
}

void ApplyRun::RemoveCreatedDirectories()
{
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
        if (!FrozenUnchanged())
            return;
        const auto held = m_held.find(PathKey(*it));
        if (held != m_held.end())
            (void)m_chain[held->second].handle.Close();
        const swplatform::ScopedFileHandle* parent = nullptr;
        swplatform::ScopedFileHandle parentHandle;
        if (!swplatform::OpenFolderPathWithoutLinks(it->parent_path(), parentHandle))
            parent = &parentHandle;
        if (parent && !swplatform::RemoveFolderIn(*parent, NameOf(*it))) {
            for (IconExplorerExportFolderIdentity& identity : m_identities) {
                if (PathKey(identity.path) == PathKey(*it))
                    identity = {identity.path, false, 0, 0};
            }
        }
    }
}

bool ApplyRun::RemoveRecoveryData()
{
    (void)JoinGroupFlush();  // the files go anyway
    (void)m_journalFile.Close();
    bool ok = true;
    for (StagingEntry& entry : m_entries) {
        if (entry.staged &&
            !RemoveItem(entry.stagedPath, [&] { return swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName); }))
            ok = false;
        if (entry.backedUp &&
            !RemoveItem(entry.backupPath, [&] { return swplatform::RemoveFileIn(m_stagingHandle, entry.backupName); }))
            ok = false;
    }
    if (!ok)
        return false;
    if (!RemoveItem(m_staging / kJournalName,
                    [&] { return swplatform::RemoveFileIn(m_stagingHandle, kJournalName); }))
        return false;
    const swplatform::ScopedFileHandle& out = *HeldFolder(m_plan.options.outputFolder);
    if (!RemoveItem(m_staging, [&] { return swplatform::RemoveFolderIn(out, m_stagingName); }))
        return false;
    if (m_frozen && !m_identities.empty())
        m_identities.back() = {m_staging, false, 0, 0};
    m_stagingRemoved = true;
    RemoveCreatedDirectories();
    return true;
}

// Reads every committed output again, on the workers: whether each
// still holds what was staged.
std::vector<char> ApplyRun::ReadCommittedAgain() const
{
    std::vector<char> same(m_entries.size(), 0);
    std::atomic<std::size_t> next{0};
    RunOnWorkers(
        [&] {
            for (std::size_t i = next++; i < m_entries.size(); i = next++) {
                if (!m_entries[i].committed)
                    continue;
                IconExplorerExportFileSnapshot now;
                std::string message;
                try {
                    same[i] = CaptureFileSnapshot(m_plan.outputs[i].path, now, nullptr, message, false,
                                                  m_plan.options.outputByteLimit) &&
                              now == m_entries[i].stagedSnapshot;
                } catch (...) {
                    same[i] = 0;  // unread counts as changed
                }
            }
        },
        m_entries.size());
    return same;
}

// `same` is what ReadCommittedAgain found, when it was read already.
void ApplyRun::VerifyCommittedOutputs(bool recovery, std::vector<char> same)
{
    m_result.committedPaths.clear();
    m_result.unrecoveredPaths.clear();
    std::set<std::uint64_t> reported;
    if (same.size() != m_entries.size())
        same = ReadCommittedAgain();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const IconExplorerExportOutput& output = m_plan.outputs[i];
        const StagingEntry& entry = m_entries[i];
        if (recovery && (entry.committed || entry.backedUp))
            m_result.unrecoveredPaths.push_back(output.path);
        if (!entry.committed)
            continue;
        if (!same[i]) {
            if (!recovery) {
                m_result.unrecoveredPaths.push_back(output.path);
                Add("output_changed",
                    TextNote(SW_TEXT(
                        "A committed output changed or became unavailable before final verification; it was not "
                        "removed or restored. Recovery data may no longer be available.")),
                    output.path, "commit", "committed_output_changed");
            }
            continue;
        }
        m_result.committedPaths.push_back(output.path);
        if (output.overlayIndex)
            m_result.diagnostics.insert(m_result.diagnostics.end(), output.diagnostics.begin(),
                                        output.diagnostics.end());
        if (IsTransformFormat(output.format) && reported.insert(output.inputIndex).second) {
            for (const IconExplorerExportTransformReport& report : m_plan.transformReports) {
                if (report.inputIndex == output.inputIndex) {
                    m_result.diagnostics.insert(m_result.diagnostics.end(), report.diagnostics.begin(),
                                                report.diagnostics.end());
                    break;
                }
            }
        }
    }
}

void ApplyRun::RollBack(bool cancelled)
{
    if (m_frozen && !RecheckFolderIdentities(nullptr, m_identities, m_message)) {
        m_result.outcome = Outcome::failed_with_recovery;
        m_result.recoveryFolder = m_staging;
        Add("rollback_failed", TextNote(SW_TEXT("Output ancestry changed; retained recovery data was not modified.")),
            m_staging, "rollback");
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].committed || m_entries[i].backedUp)
                m_result.unrecoveredPaths.push_back(m_plan.outputs[i].path);
        }
        return;
    }
    bool failed = false;
    for (std::size_t n = m_entries.size(); n-- > 0;) {
        StagingEntry& entry = m_entries[n];
        const IconExplorerExportOutput& output = m_plan.outputs[n];
        if (!entry.committed && !entry.backedUp)
            continue;
        if (!Allowed(Point::rollback, output.path) || !FrozenUnchanged()) {
            failed = true;
            continue;
        }
        const swplatform::ScopedFileHandle& parent = ParentOf(n);
        const std::string name = NameOf(output.path);
        if (entry.committed) {
            // The output goes only as the file this run wrote, proved by
            // what the removal takes (a write made since stays).
            IconExplorerExportFileSnapshot now;
            if (!ReadIn(parent, name, m_plan.options.outputByteLimit, now) || now != entry.stagedSnapshot ||
                RemoveProvenFileIn(parent, name,
                                   ExpectedFile{entry.stagedSnapshot.volumeSerial, entry.stagedSnapshot.fileIndex,
                                                entry.stagedSnapshot.sha256},
                                   m_stagingHandle, entry.stagedName)
                        .outcome != ProvenReplaceOutcome::Replaced) {
                failed = true;
                continue;
            }
            entry.committed = false;
        }
        if (entry.backedUp) {
            IconExplorerExportFileSnapshot backup;
            if (!ReadIn(m_stagingHandle, entry.backupName, m_plan.options.outputByteLimit, backup) ||
                backup != output.destinationSnapshot) {
                failed = true;
                continue;
            }
            if (auto error = swplatform::RenameNoReplaceBetween(m_stagingHandle, entry.backupName, parent, name)) {
                m_message = error.message();
                failed = true;
                continue;
            }
            entry.backedUp = false;
            (void)swplatform::SyncFolder(parent);
        }
    }
    if (!failed && RemoveRecoveryData()) {
        m_result.outcome = cancelled ? Outcome::cancelled : m_touched ? Outcome::rolled_back : Outcome::rejected;
        return;
    }
    m_result.outcome = Outcome::failed_with_recovery;
    m_result.recoveryFolder = m_staging;
    if (!m_stagingRemoved)
        (void)WriteJournal("recovery-required");
    Add("rollback_failed",
        TextNote(SW_TEXT("Recovery data retained. Inspect the journal and original files before retrying.")), m_staging,
        "rollback");
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].committed)
            m_result.committedOutputs.push_back(m_plan.outputs[i]);
    }
    VerifyCommittedOutputs(true);
}

}  // namespace export_apply

std::uint64_t ExportJournalNanoseconds()
{
    return g_journalNanoseconds.load();
}

}  // namespace sw
