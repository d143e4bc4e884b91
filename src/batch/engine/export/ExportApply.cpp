// Applying an approved export plan: re-validation, a private staging folder
// held open inside the output folder, verified staged outputs, a commit
// that moves each former file aside before replacing it, and a rollback or
// recovery journal when anything moved. Every create, move and removal is
// made relative to a held folder descriptor; paths are only read through.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <exception>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <utility>

#include "batch/engine/export/ExportChecks.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "batch/engine/export/ExportRenderCache.h"
#include "batch/engine/export/ExportWorkAhead.h"
#include "common/files/SourceFile.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

namespace fs = std::filesystem;
using Outcome = IconExplorerExportOutcome;
using Point = IconExplorerExportFailurePoint;

std::atomic<std::uint64_t> g_stagingCounter{0};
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

constexpr const char* kJournalName = "recovery.txt";
constexpr const char* kHeldFolderMoved = "An output directory or ancestor changed after planning. Plan the export again.";
constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);

struct StagingEntry {
    std::string stagedName;
    std::string backupName;
    fs::path stagedPath;
    fs::path backupPath;
    IconExplorerExportFileSnapshot stagedSnapshot;
    bool staged = false;
    // Written ahead by a worker and not yet taken by the serial step.
    bool aheadWritten = false;
    bool backedUp = false;
    bool committed = false;
};

// Joins a helper thread however the scope is left, a throw included.
struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit()
    {
        if (thread.joinable())
            thread.join();
    }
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

// Writes every byte, however many calls it takes.
std::error_code WriteAllTo(const swplatform::ScopedFileHandle& file, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t written = 0;
        if (auto error = swplatform::WriteSome(file, bytes.data() + done, bytes.size() - done, written))
            return error;
        done += written;
    }
    return {};
}

// Writes all bytes to a new file in a held folder; with `flush` the file is
// on disk when this returns. Without, its write-back starts at once, so
// that the one flush of all staged files before the commit, which the run
// waits for, finds most of the work done.
std::error_code WriteNewFileIn(const swplatform::ScopedFileHandle& folder, const std::string& name,
                               const std::string& bytes, bool flush = true)
{
    swplatform::ScopedFileHandle file;
    if (auto error = swplatform::CreateExclusiveIn(folder, name, 0644, file))
        return error;
    if (auto error = WriteAllTo(file, bytes))
        return error;
    if (flush) {
        if (auto error = swplatform::FlushToDisk(file))
            return error;
    } else {
        (void)swplatform::StartWriteBack(file);  // only a head start: the flush decides
    }
    return file.Close();
}

// Opens, reads and hashes a file in a held folder; touches nothing shared,
// so workers may call it.
bool SnapshotIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::uint64_t limit,
                IconExplorerExportFileSnapshot& snapshot, std::string& message)
{
    snapshot = {};
    swplatform::ScopedFileHandle file;
    if (auto error = swplatform::OpenForReadingIn(folder, name, file)) {
        message = error.message();
        return false;
    }
    DiskBaseline baseline;
    if (!ReadOpenedSourceFile(file.Descriptor(), baseline, &message, limit))
        return false;
    snapshot = SnapshotOf(baseline);
    return true;
}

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
};

// Destination steps between two pushes of the journal and the moved names to
// disk.
constexpr std::size_t kStepsPerFlush = 512;
// Commit steps between two looks at what the workers behind found.
constexpr std::size_t kStepsPerSettle = 16;

class ApplyRun {
public:
    ApplyRun(const IconExplorerBatchExport& engine, const IconExplorerExportPlan& plan, const std::string& approvedId,
             const IconExplorerExportContext& context, const std::function<bool()>& cancel)
        : m_engine(engine), m_plan(plan), m_approvedId(approvedId), m_context(context), m_cancel(cancel)
    {
        m_frozen = !plan.inputs.empty() && plan.inputs.front().memoryBytes.has_value();
        m_identities = plan.folderIdentities;
    }
    ~ApplyRun() { (void)JoinGroupFlush(); }
    ApplyRun(const ApplyRun&) = delete;
    ApplyRun& operator=(const ApplyRun&) = delete;

    IconExplorerExportApplyResult Run()
    {
        m_result.planId = m_plan.id;
        try {
            Execute();
        } catch (const std::exception& error) {
            Add("stage_failed", error.what(), {});
            if (m_journalWritten)
                RollBack(false);
        } catch (...) {
            Add("stage_failed", "Unexpected export failure.", {});
            if (m_journalWritten)
                RollBack(false);
        }
        return std::move(m_result);
    }

private:
    // ---- small helpers ----

    const IconExplorerBatchStyleOptions* PlannedStyle() const
    {
        return m_plan.options.style ? &*m_plan.options.style : nullptr;
    }

    bool Add(const std::string& code, const std::string& message, const fs::path& path,
             const std::string& phase = "preflight", const std::string& cause = {})
    {
        AddExportDiagnostic(m_result.diagnostics, code, message, path, phase, cause);
        return false;
    }
    ExportCheckSink Sink() { return {m_result.diagnostics, m_message}; }
    bool Cancelled() const { return m_cancel && m_cancel(); }
    bool Allowed(IconExplorerExportFailurePoint point, const fs::path& path) const
    {
        return !m_engine.Hooks().failurePoint || m_engine.Hooks().failurePoint(point, path);
    }
    bool FrozenUnchanged()
    {
        return !m_frozen || RecheckFolderIdentities(nullptr, m_identities, m_message);
    }
    // Before each disk step: a frozen plan's recorded folders, then every
    // held folder against the name it has in its held parent, so that a
    // folder renamed away or swapped for a link after it was taken is
    // noticed before anything more is written.
    bool Verify()
    {
        if (m_frozen && !RecheckFolderIdentities(nullptr, m_identities, m_message))
            return false;
        for (const HeldElement& element : m_chain) {
            // The root is its own parent: nothing can be swapped in for it.
            if (!element.handle.IsOpen() || element.parent == kNoParent)
                continue;  // (or a folder this run created and removed again)
            swplatform::FileIdentity now;
            const std::error_code error =
                swplatform::QueryIdentityIn(m_chain[element.parent].handle, element.name, now);
            if (error || !now.directory || !(now == element.identity)) {
                m_message = kHeldFolderMoved;
                return false;
            }
        }
        return true;
    }
    void Progress(const char* phase, std::size_t done) const
    {
        if (m_engine.Hooks().progress)
            m_engine.Hooks().progress(phase, done, m_plan.outputs.size());
    }
    bool EditorAliases(const fs::path& destination) const
    {
        return IsSameFileAsOptional(destination, m_context.openEditorDocument) ||
               IsSameFileAsOptional(destination, m_context.unsavedEditorDocument);
    }
    const swplatform::ScopedFileHandle* HeldFolder(const fs::path& folder) const
    {
        const auto found = m_held.find(PathKey(folder));
        return found == m_held.end() ? nullptr : &m_chain[found->second].handle;
    }
    const swplatform::ScopedFileHandle& ParentOf(std::size_t index) const
    {
        return *HeldFolder(m_plan.outputs[index].path.parent_path());
    }
    static std::string NameOf(const fs::path& path) { return path.filename().string(); }

    // ---- phase 1 ----

    // Everything about the plan's currency but its fingerprint.
    bool PlanLooksCurrent() const
    {
        return m_plan.outcome == Outcome::planned && !m_plan.id.empty() && m_approvedId == m_plan.id &&
               !m_plan.inputs.empty() && !m_plan.outputs.empty();
    }

    bool FileChecks()
    {
        const auto& inputs = m_plan.inputs;
        const auto& overlays = m_plan.overlays;
        const auto& protectedInputs = m_plan.protectedInputs;
        const auto& outputs = m_plan.outputs;
        return ChecksInOrder(inputs.size(),
                             [&](std::size_t i, ExportCheckSink sink) {
                                 return CheckPlannedSourceUnchanged(m_plan, inputs[i], sink);
                             }) &&
               ChecksInOrder(overlays.size(),
                             [&](std::size_t i, ExportCheckSink sink) {
                                 return CheckPlannedFileUnchanged(m_plan, overlays[i].path, overlays[i].snapshot,
                                                                  "overlay_changed", sink);
                             }) &&
               ChecksInOrder(protectedInputs.size(),
                             [&](std::size_t i, ExportCheckSink sink) {
                                 return CheckPlannedFileUnchanged(m_plan, protectedInputs[i].path,
                                                                  protectedInputs[i].snapshot, "source_changed", sink);
                             }) &&
               ChecksInOrder(outputs.size(), [&](std::size_t i, ExportCheckSink sink) {
                   return CheckPlannedFileUnchanged(m_plan, outputs[i].path, outputs[i].destinationSnapshot,
                                                    "output_changed", sink);
               });
    }

    // Runs `count` checks that only read on the workers, then takes their
    // findings in order up to the first that fails: exactly what running
    // them one by one records. `failed` receives the failing index.
    bool ChecksInOrder(std::size_t count, const std::function<bool(std::size_t, ExportCheckSink)>& check,
                       std::size_t* failed = nullptr)
    {
        struct Finding {
            bool ok = true;
            std::vector<IconExplorerExportDiagnostic> diagnostics;
            std::string message;
            std::exception_ptr thrown;
        };
        std::vector<Finding> findings(count);
        std::atomic<std::size_t> next{0};
        RunOnWorkers(
            [&] {
                for (std::size_t i = next++; i < count; i = next++) {
                    Finding& finding = findings[i];
                    finding.message = m_message;
                    try {
                        finding.ok = check(i, {finding.diagnostics, finding.message});
                    } catch (...) {
                        finding.thrown = std::current_exception();
                    }
                }
            },
            count);
        for (std::size_t i = 0; i < count; ++i) {
            Finding& finding = findings[i];
            if (finding.thrown)
                std::rethrow_exception(finding.thrown);
            m_result.diagnostics.insert(m_result.diagnostics.end(), finding.diagnostics.begin(),
                                        finding.diagnostics.end());
            m_message = std::move(finding.message);
            if (!finding.ok) {
                if (failed)
                    *failed = i;
                return false;
            }
        }
        return true;
    }

    // A plan approved under another id is refused before anything is read;
    // otherwise its fingerprint is worked out again while the checks read,
    // and a plan that no longer matches it is refused with that finding
    // alone, as if nothing had been read.
    bool Revalidate()
    {
        const auto stale = [&] {
            return Add("source_changed", "The plan or Explorer selection is stale. Plan the export again.", {});
        };
        if (!PlanLooksCurrent())
            return stale();
        bool fingerprinted = false;
        std::exception_ptr thrown;
        const auto fingerprint = [&] {
            try {
                fingerprinted = ComputePlanFingerprint(m_plan, m_engine.StyleService()) == m_plan.id;
            } catch (...) {
                thrown = std::current_exception();
            }
        };
        std::thread computing;
        try {
            computing = std::thread(fingerprint);
        } catch (...) {
            fingerprint();
        }
        const std::size_t mark = m_result.diagnostics.size();
        bool checked = false;
        {
            const JoinOnExit joiner{computing};
            checked = RevalidateAgainstDisk();
        }
        if (thrown)
            std::rethrow_exception(thrown);
        if (!fingerprinted) {
            m_result.diagnostics.resize(mark);
            return stale();
        }
        return checked;
    }

    bool RevalidateAgainstDisk()
    {
        if (!CheckSavedStyleDependency(m_plan, m_engine.StyleService(), Sink()))
            return false;
        std::vector<IconExplorerExportDiagnostic> contextFindings;
        if (!SameExportContext(m_plan.context, m_context, m_frozen, contextFindings)) {
            if (!FileChecks())
                return false;
            m_result.diagnostics.insert(m_result.diagnostics.end(), contextFindings.begin(), contextFindings.end());
            return false;
        }
        if (ContextHasUnsavedSource(m_context, m_plan.inputs) || ContextHasUnsavedOverlay(m_context, m_plan.overlays))
            return Add("unsaved_source", "Save or exclude the selected source with unsaved Editor changes.",
                       m_context.unsavedEditorDocument.value_or(fs::path()));
        for (const IconExplorerExportOutput& output : m_plan.outputs) {
            const bool pair = output.format == IconExplorerExportFormat::SvgOverlay;
            if (output.inputIndex >= m_plan.inputs.size() || output.overlayIndex.has_value() != pair ||
                (output.overlayIndex &&
                 (!m_plan.options.overlay || *output.overlayIndex >= m_plan.overlays.size())))
                return Add("source_changed", "The plan contains an invalid input pair. Plan the export again.", {});
            if (m_plan.context.grants) {
                std::string message;
                if (!ValidateExportPath(m_plan.options.outputFolder, true, message) ||
                    !ValidateExportPath(output.path, false, message) ||
                    !IsStrictAncestor(m_plan.options.outputFolder, output.path))
                    return Add("invalid_path",
                               "A destination is redirected or outside the filesystem output grant. " + message,
                               output.path);
            }
            if (IsEditorDocumentPath(output.path, m_context))
                return Add("open_editor_destination",
                           "Close the Editor document at this destination or choose another output path.",
                           output.path);
        }
        return FileChecks();
    }

    // ---- phase 2 ----

    // Walks the folder from the root, holding each element without following
    // links and creating what is missing where that is allowed. Every
    // element stays held for the run, so that proving a folder is still
    // where its path leads takes one status query per element against its
    // held parent instead of a walk from the root.
    bool EnsureChain(const fs::path& folder)
    {
        if (HeldFolder(folder))
            return true;
        if (m_chain.empty()) {
            swplatform::ScopedFileHandle root;
            swplatform::FileIdentity identity;
            if (auto error = swplatform::OpenFolderPathWithoutLinks(folder.root_path(), root))
                return Add("stage_failed", error.message(), folder);
            if (auto error = swplatform::QueryIdentity(root, identity))
                return Add("stage_failed", error.message(), folder);
            m_chain.push_back({folder.root_path(), {}, kNoParent, std::move(root), identity});
            m_held[PathKey(folder.root_path())] = 0;
        }
        std::size_t current = m_held.at(PathKey(folder.root_path()));
        fs::path at = folder.root_path();
        for (const fs::path& element : folder.relative_path()) {
            const std::string name = element.string();
            if (name.empty())
                continue;
            at /= name;
            // Ancestors taken for an earlier folder are proved by Verify().
            if (const auto held = m_held.find(PathKey(at)); held != m_held.end()) {
                current = held->second;
                continue;
            }
            const swplatform::ScopedFileHandle& parent = m_chain[current].handle;
            std::string message;
            if (!FrozenUnchanged() || !ValidateExportPath(at, true, message))
                return Add("output_changed", m_message.empty() ? message : m_message, at);
            const swplatform::PathStatus status = swplatform::QueryStatusIn(parent, name);
            if (status.type != swplatform::PathType::Directory) {
                if (m_plan.context.grants && !m_plan.options.createDirectories)
                    return Add("stage_failed", "Directory creation was not authorized.", at);
                if (auto error = swplatform::CreateFolderIn(parent, name, 0777)) {
                    if (error != std::errc::file_exists)
                        return Add("stage_failed", error.message(), at);
                } else {
                    m_created.push_back(at);
                    if (m_frozen) {
                        auto record = std::find_if(m_identities.begin(), m_identities.end(), [&](const auto& id) {
                            return PathKey(id.path) == PathKey(at) && !id.exists;
                        });
                        if (record == m_identities.end() ||
                            !CaptureFolderIdentity(at, *record, message, nullptr) || !record->exists)
                            return Add("output_changed", "A newly created output directory could not be retained safely.",
                                       at);
                    }
                }
                if (!ValidateExportPath(at, true, message))
                    return Add("stage_failed", message, at);
            }
            swplatform::ScopedFileHandle next;
            if (auto error = swplatform::OpenSubfolderIn(parent, name, next))
                return Add("output_changed", kHeldFolderMoved, at);
            swplatform::FileIdentity identity;
            if (auto error = swplatform::QueryIdentity(next, identity))
                return Add("stage_failed", error.message(), at);
            m_chain.push_back({at, name, current, std::move(next), identity});
            current = m_chain.size() - 1;
            m_held[PathKey(at)] = current;
        }
        m_held[PathKey(folder)] = current;
        return true;
    }

    bool PrepareFolders()
    {
        if (m_frozen) {
            if (m_identities.empty() || !RecheckFolderIdentities(nullptr, m_identities, m_message))
                return Add("output_changed",
                           m_message.empty() ? "An output directory or ancestor changed after planning. Plan the "
                                               "export again."
                                             : m_message,
                           m_plan.options.outputFolder);
        }
        // Every job holds the output folder and each destination's parent,
        // so that nothing below can be redirected once it was checked.
        if (!EnsureChain(m_plan.options.outputFolder))
            return false;
        for (const IconExplorerExportOutput& output : m_plan.outputs) {
            if (!EnsureChain(output.path.parent_path()))
                return false;
        }
        if (!Verify())
            return Add("output_changed", m_message, {});
        return true;
    }

    bool ReserveStaging()
    {
        const swplatform::ScopedFileHandle& out = *HeldFolder(m_plan.options.outputFolder);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = ".sw-export-" + std::to_string(swplatform::CurrentProcessId()) + "-" +
                                     std::to_string(++g_stagingCounter);
            const std::error_code error = swplatform::CreateFolderIn(out, name, 0700);
            if (error == std::errc::file_exists)
                continue;
            if (error)
                break;
            m_stagingName = name;
            m_staging = m_plan.options.outputFolder / name;
            if (swplatform::OpenSubfolderIn(out, name, m_stagingHandle)) {
                m_result.outcome = Outcome::failed_with_recovery;
                m_result.recoveryFolder = m_staging;
                return Add("stage_failed", "Cannot retain the private staging directory identity.", m_staging);
            }
            if (m_frozen) {
                IconExplorerExportFolderIdentity identity;
                std::string message;
                if (!CaptureFolderIdentity(m_staging, identity, message, nullptr) || !identity.exists) {
                    m_result.outcome = Outcome::failed_with_recovery;
                    m_result.recoveryFolder = m_staging;
                    return Add("stage_failed", "Cannot retain the private staging directory identity.", m_staging);
                }
                m_identities.push_back(identity);
            }
            return true;
        }
        return Add("stage_failed", "Cannot reserve private export staging.", m_plan.options.outputFolder);
    }

    // ---- journal ----

    std::string JournalLine(std::size_t i) const
    {
        const IconExplorerExportOutput& output = m_plan.outputs[i];
        const StagingEntry& entry = m_entries[i];
        const bool existed = output.destinationSnapshot.exists;
        return std::to_string(i) + " " + Quoted(ToGenericUtf8(output.path)) + " " + (existed ? "1" : "0") + " " +
               (existed ? output.destinationSnapshot.sha256 : std::string()) + " " + output.sha256 + " " +
               (entry.backedUp ? "1" : "0") + " " + (entry.committed ? "1" : "0") + "\n";
    }

    // The whole journal, replaced in one step.
    bool WriteJournal(const std::string& phase)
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
            m_message = "Cannot write the export recovery journal: " + error.message();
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
            m_message = "Cannot write the export recovery journal: " + error.message();
            return false;
        }
        m_journalWritten = true;
        return true;
    }

    // One destination step: its line again, appended, so that the journal
    // grows with the outputs instead of being rewritten after every step.
    // A reader takes the last line of each index. The file stays open for
    // the appends of a run; `parent` is the folder the step changed.
    bool AppendJournal(std::size_t i, const swplatform::ScopedFileHandle& parent)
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
            m_message = "Cannot write the export recovery journal: " + error.message();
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
    std::error_code FlushJournalGroup()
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

    std::error_code PushGroup(const std::vector<const swplatform::ScopedFileHandle*>& folders) const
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
    std::error_code StartGroupFlush()
    {
        if (auto error = JoinGroupFlush())
            return error;
        m_unflushedSteps = 0;
        std::vector<const swplatform::ScopedFileHandle*> folders;
        folders.swap(m_changedFolders);
        try {
            m_groupFlush = std::thread([this, folders] { m_groupFlushError = PushGroup(folders); });
            return {};
        } catch (...) {
            return PushGroup(folders);  // no thread to be had: push it here
        }
    }

    // Waits for the push in flight; every change to the journal file's
    // handle waits for it first.
    std::error_code JoinGroupFlush()
    {
        if (m_groupFlush.joinable())
            m_groupFlush.join();
        return std::exchange(m_groupFlushError, std::error_code());
    }

    std::error_code FlushLastGroup()
    {
        const JournalTimer timer;
        return FlushJournalGroup();
    }

    // One push of the whole file system: every staged file reaches the disk
    // before the first commit step.
    std::error_code FlushStagedFiles() { return swplatform::FlushFileSystemOfHeld(m_stagingHandle); }

    // ---- reading in held folders ----

    bool ReadIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::uint64_t limit,
                IconExplorerExportFileSnapshot& snapshot)
    {
        return SnapshotIn(folder, name, limit, snapshot, m_message);
    }

    // ---- phase 3 ----

    static bool PreparedAhead(const IconExplorerExportOutput& output)
    {
        return !output.overlayIndex && ExportRenderCache::RendersAhead(output.format);
    }

    // One worker's share: outputs [first, last) of one input, read once.
    // Each is rendered, checked against the plan, written to staging and
    // read back; the serial step decides what counts.
    void PrepareRun(std::size_t first, std::size_t last)
    {
        const IconExplorerExportInput& input = m_plan.inputs[m_plan.outputs[first].inputIndex];
        std::optional<swplatform::FileChangeStamp> seen;
        if (!input.memoryBytes) {
            seen.emplace();
            if (swplatform::QueryChangeStamp(input.path, *seen) || !seen->settled)
                seen.reset();
        }
        IconExplorerExportFileSnapshot again;
        std::string bytes;
        std::string message;
        const bool same =
            input.Freeze(again, &bytes, message, m_plan.options.sourceByteLimit, false) && again == input.snapshot;
        if (seen && !(same && seen->identity.regular && seen->identity.device == again.volumeSerial &&
                      seen->identity.inode == again.fileIndex && seen->identity.size == again.size &&
                      seen->identity.ModifiedTimeNs() == again.lastWriteTime))
            seen.reset();
        for (std::size_t i = first; i < last; ++i) {
            PreparedOutput& prepared = m_prepared[i];
            if (!same)
                prepared.sourceChanged = true;
            else
                PrepareOutput(i, input, bytes, prepared);
            prepared.sourceSeen = seen;
            prepared.taken = true;
        }
    }

    void PrepareOutput(std::size_t i, const IconExplorerExportInput& input, const std::string& bytes,
                       PreparedOutput& prepared)
    {
        const IconExplorerExportOutput& output = m_plan.outputs[i];
        std::string generated;
        prepared.rendered = m_engine.RenderOrTransform(input, bytes, output.format, output.sizes,
                                                       m_plan.options.currentColor, generated, prepared.message,
                                                       &prepared.details, &prepared.serviceFailed, nullptr,
                                                       PlannedStyle());
        if (!prepared.rendered)
            return;
        prepared.matchesPlan = generated.size() == output.byteSize && Sha256Hex(generated) == output.sha256;
        if (!prepared.matchesPlan)
            return;
        StagingEntry& entry = m_entries[i];
        if (!std::shared_future<bool>(m_journalReady).get()) {
            prepared.writeError = std::make_error_code(std::errc::operation_canceled);
            return;  // the run stops before any step takes this
        }
        // Staged files reach the disk together, in one push before the
        // commit starts.
        prepared.writeError = WriteNewFileIn(m_stagingHandle, entry.stagedName, generated, false);
        if (prepared.writeError) {
            (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
            return;
        }
        entry.aheadWritten = true;
        std::string readMessage;
        prepared.readBack = SnapshotIn(m_stagingHandle, entry.stagedName, m_plan.options.outputByteLimit,
                                       prepared.staged, readMessage);
    }

    // A worker that fails leaves its output to the serial step, as if it had
    // never been taken.
    void PrepareRunSafely(std::size_t first, std::size_t last)
    {
        try {
            PrepareRun(first, last);
        } catch (...) {
            for (std::size_t i = first; i < last; ++i) {
                if (m_prepared[i].taken)
                    continue;
                StagingEntry& entry = m_entries[i];
                if (entry.aheadWritten)
                    (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
                entry.aheadWritten = false;
                m_prepared[i] = PreparedOutput{};
            }
        }
    }

    // Splits the outputs into runs that workers prepare: consecutive
    // outputs of one input, each input read once per run. Returns the run
    // of each output, or npos for outputs only the serial step makes.
    std::vector<std::size_t> PlanRuns(std::vector<std::pair<std::size_t, std::size_t>>& runs) const
    {
        std::vector<std::size_t> runOf(m_plan.outputs.size(), kNoParent);
        for (std::size_t i = 0; i < m_plan.outputs.size(); ++i) {
            if (!PreparedAhead(m_plan.outputs[i]))
                continue;
            if (!runs.empty() && runs.back().second == i &&
                m_plan.outputs[i - 1].inputIndex == m_plan.outputs[i].inputIndex)
                runs.back().second = i + 1;
            else
                runs.emplace_back(i, i + 1);
            runOf[i] = runs.size() - 1;
        }
        return runOf;
    }

    // Runs `work` on up to the engine's worker count of threads, this one
    // included; with no more threads to be had, the rest runs here.
    void RunOnWorkers(const std::function<void()>& work, std::size_t tasks) const
    {
        std::vector<std::thread> threads;
        const std::size_t workers = m_engine.RenderWorkers();
        const std::size_t extra = std::min<std::size_t>(workers > 0 ? workers - 1 : 0, tasks > 0 ? tasks - 1 : 0);
        for (std::size_t t = 0; t < extra; ++t) {
            try {
                threads.emplace_back(work);
            } catch (...) {
                break;
            }
        }
        work();
        for (std::thread& thread : threads)
            thread.join();
    }

    // Removes what workers wrote ahead that no serial step took.
    void DropUntaken()
    {
        for (StagingEntry& entry : m_entries) {
            if (entry.aheadWritten && !entry.staged)
                (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
            entry.aheadWritten = false;
        }
    }

    // The serial step of an output a worker prepared: the same checks and
    // findings, in the same order, as the step that does the work itself.
    bool TakePrepared(std::size_t i, const PreparedOutput& prepared)
    {
        const IconExplorerExportOutput& output = m_plan.outputs[i];
        const IconExplorerExportInput& input = m_plan.inputs[output.inputIndex];
        if (!prepared.rendered) {
            AddServiceFailure(m_result.diagnostics, prepared.details.diagnostics, prepared.message, input.path,
                              IsVersionFormat(output.format) ? "transform" : "render", prepared.serviceFailed);
            return false;
        }
        if (!prepared.matchesPlan)
            return Add("render_failed", "Rendered output differs from the approved plan.", output.path, "validation",
                       "output_changed");
        if (!Allowed(Point::staging, output.path))
            return Add("stage_failed", "Injected staging failure.", output.path);
        if (!Verify())
            return Add("stage_failed", m_message, output.path);
        if (prepared.writeError)
            return Add("stage_failed", "Cannot write the staged output: " + prepared.writeError.message(),
                       output.path);
        StagingEntry& entry = m_entries[i];
        entry.staged = true;
        entry.aheadWritten = false;
        entry.stagedSnapshot = prepared.staged;
        if (!prepared.readBack || entry.stagedSnapshot.size != output.byteSize ||
            entry.stagedSnapshot.sha256 != output.sha256)
            return Add("stage_failed", "Staged output failed verification.", entry.stagedPath);
        return true;
    }

    bool Stage(bool& journalFailed)
    {
        const bool staged = StageAll(journalFailed);
        DropUntaken();
        m_prepared.clear();
        return staged;
    }

    // The file work of staging (reading, rendering, hashing, writing,
    // reading back) runs on the workers ahead of the serial steps, which
    // keep every check, hook and finding in plan order.
    //
    // The journal says "staging" before any staged file is written, but the
    // workers need not wait for it to start reading and rendering: they
    // wait only before their first write, and write nothing when it failed
    // (`journalFailed`).
    bool StageAll(bool& journalFailed)
    {
        m_prepared.assign(m_plan.outputs.size(), PreparedOutput{});
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        const std::vector<std::size_t> runOf = PlanRuns(runs);
        const unsigned workers = m_engine.RenderWorkers();
        std::promise<bool> journal;
        m_journalReady = journal.get_future().share();
        ExportWorkAhead ahead(runs.size(), workers, std::size_t(workers) * 8,
                              [&](std::size_t r) { PrepareRunSafely(runs[r].first, runs[r].second); });
        // However this is left, the workers learn before they are joined.
        struct Answer {
            std::promise<bool>& promise;
            bool given = false;
            ~Answer()
            {
                if (!given)
                    promise.set_value(false);
            }
        } answer{journal};
        const bool written = WriteJournal("staging");
        answer.given = true;
        journal.set_value(written);
        if (!written) {
            journalFailed = true;
            return false;
        }
        std::string bytes;
        bool haveBytes = false;  // `bytes` hold the current input
        const auto readAgain = [&](const IconExplorerExportInput& input) {
            IconExplorerExportFileSnapshot again;
            std::string message;
            haveBytes = input.Freeze(again, &bytes, message, m_plan.options.sourceByteLimit, false) &&
                        again == input.snapshot;
            return haveBytes;
        };
        std::size_t lastInput = m_plan.inputs.size();
        for (std::size_t i = 0; i < m_plan.outputs.size(); ++i) {
            const IconExplorerExportOutput& output = m_plan.outputs[i];
            if (runOf[i] != kNoParent)
                ahead.WaitFor(runOf[i]);
            if (Cancelled()) {
                m_cancelled = true;
                return Add("cancelled", "Export cancelled.", output.path);
            }
            // Each input is proved again here too, so that a source changed
            // since a worker read it is found at the same step as without
            // workers: a file whose status is still the one it had before
            // the worker's read stands for the bytes read; any other is read
            // again, and equal snapshots mean the worker read these bytes.
            const IconExplorerExportInput& input = m_plan.inputs[output.inputIndex];
            const PreparedOutput& prepared = m_prepared[i];
            if (output.inputIndex != lastInput) {
                lastInput = output.inputIndex;
                haveBytes = false;
                swplatform::FileChangeStamp now;
                const bool untouched = prepared.taken && prepared.sourceSeen &&
                                       !swplatform::QueryChangeStamp(input.path, now) &&
                                       now.SameAs(*prepared.sourceSeen);
                if (!untouched && !readAgain(input))
                    return Add("source_changed", "Source changed after planning.", output.path);
            }
            if (prepared.taken && !prepared.sourceChanged) {
                if (!TakePrepared(i, prepared))
                    return false;
                Progress("stage", i + 1);
                continue;
            }
            // The worker's read stood for the outputs it made; this one is
            // made here, from the bytes read again.
            if (!haveBytes && !readAgain(input))
                return Add("source_changed", "Source changed after planning.", output.path);
            std::string generated;
            std::string message;
            bool serviceFailed = false;
            if (output.overlayIndex) {
                const IconExplorerExportOverlay& overlay = m_plan.overlays[*output.overlayIndex];
                IconExplorerExportFileSnapshot again;
                std::string overlayBytes;
                if (!CaptureFileSnapshot(overlay.path, again, &overlayBytes, message, false, 0) ||
                    again != overlay.snapshot)
                    return Add("overlay_changed", "Overlay changed after planning.", overlay.path);
                std::vector<IconExplorerExportDiagnostic> found;
                if (!m_engine.ComposePair(input.path, bytes, overlay.path, overlayBytes, generated, message, found,
                                          &serviceFailed)) {
                    AddServiceFailure(m_result.diagnostics, found, message, input.path, "transform", serviceFailed);
                    return false;
                }
                if (!SameDiagnostics(found, output.diagnostics))
                    return Add("render_failed", "SVG pair diagnostics differ from the approved plan.", output.path,
                               "validation", "diagnostics_changed");
            } else {
                IconExplorerExportTransformDetails details;
                if (!m_engine.RenderOrTransform(input, bytes, output.format, output.sizes, m_plan.options.currentColor,
                                                generated, message, &details, &serviceFailed, nullptr,
                                                PlannedStyle())) {
                    const bool transform = IsVersionFormat(output.format) || IsTransformFormat(output.format);
                    AddServiceFailure(m_result.diagnostics, details.diagnostics, message, input.path,
                                      transform ? "transform" : "render", serviceFailed);
                    return false;
                }
                if (IsTransformFormat(output.format)) {
                    const bool same = std::any_of(
                        m_plan.transformReports.begin(), m_plan.transformReports.end(), [&](const auto& report) {
                            return report.inputIndex == output.inputIndex &&
                                   IconExplorerExportTransformDetails{report.state, report.diagnostics} == details;
                        });
                    if (!same)
                        return Add("render_failed", "SVG transformation diagnostics differ from the approved plan.",
                                   output.path, "validation", "diagnostics_changed");
                }
            }
            if (generated.size() != output.byteSize || Sha256Hex(generated) != output.sha256)
                return Add("render_failed", "Rendered output differs from the approved plan.", output.path,
                           "validation", "output_changed");
            if (!Allowed(Point::staging, output.path))
                return Add("stage_failed", "Injected staging failure.", output.path);
            if (!Verify())
                return Add("stage_failed", m_message, output.path);
            StagingEntry& entry = m_entries[i];
            if (auto error = WriteNewFileIn(m_stagingHandle, entry.stagedName, generated, false)) {
                (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
                return Add("stage_failed", "Cannot write the staged output: " + error.message(), output.path);
            }
            entry.staged = true;
            if (!ReadIn(m_stagingHandle, entry.stagedName, m_plan.options.outputByteLimit, entry.stagedSnapshot) ||
                entry.stagedSnapshot.size != output.byteSize || entry.stagedSnapshot.sha256 != output.sha256)
                return Add("stage_failed", "Staged output failed verification.", entry.stagedPath);
            Progress("stage", i + 1);
        }
        return true;
    }

    // ---- phase 4 ----

    bool PreCommitChecks()
    {
        // The staged files go to disk while their sources and destinations
        // are read again: the push only has to end before the journal says
        // "committing".
        std::error_code flushed;
        std::thread flushing;
        try {
            flushing = std::thread([&] { flushed = FlushStagedFiles(); });
        } catch (...) {
            flushed = FlushStagedFiles();
        }
        const JoinOnExit joiner{flushing};
        if (!CheckSavedStyleDependency(m_plan, m_engine.StyleService(), Sink()))
            return Add("style_dependency_changed", m_message, {});
        std::size_t failed = 0;
        const auto& inputs = m_plan.inputs;
        if (!ChecksInOrder(
                inputs.size(),
                [&](std::size_t i, ExportCheckSink sink) { return CheckPlannedSourceUnchanged(m_plan, inputs[i], sink); },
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
                return Add("open_editor_destination", "A destination now aliases the open Editor document.",
                           output.path);
        }
        if (flushing.joinable())
            flushing.join();
        if (flushed)
            return Add("stage_failed", "Cannot flush the staged outputs: " + flushed.message(), m_staging);
        if (!WriteJournal("committing"))
            return Add("stage_failed", m_message, m_staging / kJournalName);
        return true;
    }

    // ---- phase 5 ----

    // What a worker found reading a committed destination again right after
    // its move; the loop takes the findings in commit order.
    struct MovedCheck {
        bool ok = false;
        std::vector<IconExplorerExportDiagnostic> diagnostics;
        std::string message;
        std::exception_ptr thrown;
    };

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
    bool Commit()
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
                if (entry.staged && !swplatform::QueryChangeStampIn(m_stagingHandle, entry.stagedName, before) &&
                    before.settled &&
                    SnapshotIn(m_stagingHandle, entry.stagedName, m_plan.options.outputByteLimit, now, message) &&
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
        if (auto error = JoinGroupFlush()) {
            m_message = "Cannot write the export recovery journal: " + error.message();
            return Add("commit_failed", m_message, m_staging / kJournalName);
        }
        return true;
    }

    bool CommitStep(std::size_t k, const std::optional<swplatform::FileChangeStamp>& stagedSeen,
                    std::vector<std::size_t>& posted, ExportWorkBehind& behind)
    {
        const IconExplorerExportOutput& output = m_plan.outputs[k];
        StagingEntry& entry = m_entries[k];
        const swplatform::ScopedFileHandle& parent = ParentOf(k);
        const std::string name = NameOf(output.path);
        if (Cancelled()) {
            m_cancelled = true;
            return Add("cancelled", "Export cancelled.", output.path);
        }
        if (!CheckPlannedFileUnchangedIn(m_plan, parent, name, output.path, output.destinationSnapshot,
                                         "output_changed", Sink()))
            return Add("output_changed", m_message, output.path);
        if (output.destinationSnapshot.exists) {
            if (!Allowed(Point::backup, output.path))
                return Add("commit_failed", "Injected backup failure.", output.path);
            if (!Verify())
                return Add("commit_failed", m_message, output.path);
            if (EditorAliases(output.path))
                return Add("open_editor_destination", "A destination now aliases the open Editor document.",
                           output.path);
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
                return Add("output_changed", "Destination changed while retaining its original.", output.path);
            if (!AppendJournal(k, m_stagingHandle))
                return Add("commit_failed", m_message, m_staging / kJournalName);
        }
        if (!Allowed(Point::commit, output.path))
            return Add("commit_failed", "Injected commit failure.", output.path);
        if (!Verify())
            return Add("commit_failed", m_message, output.path);
        if (EditorAliases(output.path))
            return Add("open_editor_destination", "A destination now aliases the open Editor document.",
                       output.path);
        // The read ahead stands only while the file's status is the one it
        // had before that read; a file touched since is read again here.
        swplatform::FileChangeStamp now;
        const bool untouched = stagedSeen && !swplatform::QueryChangeStampIn(m_stagingHandle, entry.stagedName, now) &&
                               now.SameAs(*stagedSeen);
        if (!untouched &&
            !CheckPlannedFileUnchangedIn(m_plan, m_stagingHandle, entry.stagedName, entry.stagedPath,
                                         entry.stagedSnapshot, "stage_failed", Sink()))
            return Add("stage_failed", m_message, entry.stagedPath);
        // The held chain was proved just above, so only the last
        // component is left to look at.
        std::string message;
        if (!ValidateExportNameIn(parent, name, message))
            return Add("stage_failed", message, entry.stagedPath);
        // No replacing: a file that appeared since the check stops the run.
        if (auto error = swplatform::RenameNoReplaceBetween(m_stagingHandle, entry.stagedName, parent, name))
            return Add("commit_failed", error.message(), output.path);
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

    // ---- recovery ----

    bool RemoveItem(const fs::path& path, const std::function<std::error_code()>& remove)
    {
        if (!Allowed(Point::cleanup, path) || !FrozenUnchanged())
            return false;
        const std::error_code error = remove();
        return !error || error == std::errc::no_such_file_or_directory;
    }

    void RemoveCreatedDirectories()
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

    bool RemoveRecoveryData()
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
    std::vector<char> ReadCommittedAgain() const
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
    void VerifyCommittedOutputs(bool recovery, std::vector<char> same = {})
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
                        "A committed output changed or became unavailable before final verification; it was not "
                        "removed or restored. Recovery data may no longer be available.",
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

    void RollBack(bool cancelled)
    {
        if (m_frozen && !RecheckFolderIdentities(nullptr, m_identities, m_message)) {
            m_result.outcome = Outcome::failed_with_recovery;
            m_result.recoveryFolder = m_staging;
            Add("rollback_failed", "Output ancestry changed; retained recovery data was not modified.", m_staging,
                "rollback");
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
                IconExplorerExportFileSnapshot now;
                if (!ReadIn(parent, name, m_plan.options.outputByteLimit, now) || now != entry.stagedSnapshot ||
                    swplatform::RemoveFileIn(parent, name)) {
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
        Add("rollback_failed", "Recovery data retained. Inspect the journal and original files before retrying.",
            m_staging, "rollback");
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].committed)
                m_result.committedOutputs.push_back(m_plan.outputs[i]);
        }
        VerifyCommittedOutputs(true);
    }

    // ---- the run ----

    void Execute()
    {
        if (!Revalidate())
            return;
        if (Cancelled()) {
            m_result.outcome = Outcome::cancelled;
            return;
        }
        if (!PrepareFolders() || !ReserveStaging()) {
            if (m_result.outcome != Outcome::failed_with_recovery)
                RemoveCreatedDirectories();
            return;
        }
        m_entries.resize(m_plan.outputs.size());
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            StagingEntry& entry = m_entries[i];
            entry.stagedName = std::to_string(i) + ".new";
            entry.backupName = std::to_string(i) + ".original";
            entry.stagedPath = m_staging / entry.stagedName;
            entry.backupPath = m_staging / entry.backupName;
        }
        bool journalFailed = false;
        if (!Stage(journalFailed) || !PreCommitChecks() || !Commit()) {
            if (!journalFailed) {
                RollBack(m_cancelled);
                return;
            }
            Add("stage_failed", m_message, m_staging / kJournalName);
            if (!m_journalWritten) {
                // Nothing but the empty staging folder exists yet.
                const swplatform::ScopedFileHandle& out = *HeldFolder(m_plan.options.outputFolder);
                if (!swplatform::RemoveFolderIn(out, m_stagingName)) {
                    m_stagingRemoved = true;
                    RemoveCreatedDirectories();
                    return;
                }
                m_result.outcome = Outcome::failed_with_recovery;
                m_result.recoveryFolder = m_staging;
                return;
            }
            RollBack(false);
            return;
        }
        m_result.committedOutputs = m_plan.outputs;
        // Every output is in place: they are read again while the journal
        // and the staging folder go, which touches none of them. A
        // failure-point callback may change outputs during the clean-up, so
        // with one installed the reading waits for the clean-up instead.
        std::vector<char> same;
        std::thread reading;
        const JoinOnExit joiner{reading};
        if (!m_engine.Hooks().failurePoint) {
            try {
                reading = std::thread([&] { same = ReadCommittedAgain(); });
            } catch (...) {
                same.clear();  // read after the clean-up instead
            }
        }
        const bool cleaned = !FlushLastGroup() && WriteJournal("completed") && RemoveRecoveryData();
        if (reading.joinable())
            reading.join();
        if (!cleaned) {
            m_result.outcome = Outcome::failed_with_recovery;
            m_result.recoveryFolder = m_staging;
            Add("rollback_failed", "Outputs were committed, but recovery cleanup is incomplete.", m_staging,
                "rollback");
            VerifyCommittedOutputs(false, std::move(same));
            return;
        }
        VerifyCommittedOutputs(false, std::move(same));
        m_result.outcome =
            m_result.unrecoveredPaths.empty() ? Outcome::completed : Outcome::failed_with_recovery;
    }

    const IconExplorerBatchExport& m_engine;
    const IconExplorerExportPlan& m_plan;
    const std::string& m_approvedId;
    const IconExplorerExportContext& m_context;
    const std::function<bool()>& m_cancel;
    IconExplorerExportApplyResult m_result;
    std::string m_message;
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
    std::vector<PreparedOutput> m_prepared;
    // Whether the journal said "staging": the workers write no staged file
    // before it did.
    std::shared_future<bool> m_journalReady;
    bool m_journalWritten = false;
    std::size_t m_unflushedSteps = 0;
    swplatform::ScopedFileHandle m_journalFile;
    std::vector<const swplatform::ScopedFileHandle*> m_changedFolders;
    std::thread m_groupFlush;
    std::error_code m_groupFlushError;
    bool m_stagingRemoved = false;
    bool m_touched = false;
    bool m_cancelled = false;
};

}  // namespace

std::uint64_t ExportJournalNanoseconds()
{
    return g_journalNanoseconds.load();
}

IconExplorerExportApplyResult IconExplorerBatchExport::Apply(const IconExplorerExportPlan& plan,
                                                             const std::string& approvedId,
                                                             const IconExplorerExportContext& context,
                                                             const std::function<bool()>& cancel) const
{
    return ApplyRun(*this, plan, approvedId, context, cancel).Run();
}

}  // namespace sw
