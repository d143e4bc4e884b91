// Applying an approved export plan: re-validation, a private staging folder
// held open inside the output folder, verified staged outputs, a commit
// that moves each former file aside before replacing it, and a rollback or
// recovery journal when anything moved. Every create, move and removal is
// made relative to a held folder descriptor; paths are only read through.
// The run's commit, its journal and the rollback stand in ExportCommit.cpp.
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
#include <utility>

#include "batch/engine/export/ExportApplyRun.h"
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

std::atomic<std::uint64_t> g_stagingCounter{0};

}  // namespace

namespace export_apply {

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

std::error_code WriteNewFileIn(const swplatform::ScopedFileHandle& folder, const std::string& name,
                               const std::string& bytes, bool flush, swplatform::FileChangeStamp* written)
{
    swplatform::ScopedFileHandle file;
    if (auto error = swplatform::CreateExclusiveIn(folder, name, 0644, file))
        return error;
    if (auto error = WriteAllTo(file, bytes))
        return error;
    if (written) {
        if (auto error = swplatform::QueryChangeStampOf(file.Descriptor(), *written))
            return error;
    }
    if (flush) {
        if (auto error = swplatform::FlushToDisk(file))
            return error;
    } else {
        (void)swplatform::StartWriteBack(file);  // only a head start: the flush decides
    }
    return file.Close();
}

// A staged file as its one write left it: the planned bytes (the caller
// wrote exactly those) with the status the write gave.
IconExplorerExportFileSnapshot StagedSnapshotOf(const swplatform::FileChangeStamp& written,
                                                const IconExplorerExportOutput& output)
{
    IconExplorerExportFileSnapshot snapshot;
    snapshot.exists = true;
    snapshot.volumeSerial = written.identity.device;
    snapshot.fileIndex = written.identity.inode;
    snapshot.lastWriteTime = written.identity.ModifiedTimeNs();
    snapshot.size = written.identity.size;
    snapshot.sha256 = output.sha256;
    return snapshot;
}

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

ApplyRun::ApplyRun(const IconExplorerBatchExport& engine, const IconExplorerExportPlan& plan,
                   const std::string& approvedId, const IconExplorerExportContext& context,
                   const std::function<bool()>& cancel)
    : m_engine(engine), m_plan(plan), m_approvedId(approvedId), m_context(context), m_cancel(cancel)
{
    m_frozen = !plan.inputs.empty() && plan.inputs.front().memoryBytes.has_value();
    m_identities = plan.folderIdentities;
}

IconExplorerExportApplyResult ApplyRun::Run()
{
    m_result.planId = m_plan.id;
    try {
        Execute();
    } catch (const std::exception& error) {
        Add("stage_failed", error.what(), {});
        if (m_journalWritten)
            RollBack(false);
    } catch (...) {
        Add("stage_failed", TextNote(SW_TEXT("Unexpected export failure.")), {});
        if (m_journalWritten)
            RollBack(false);
    }
    return std::move(m_result);
}

const IconExplorerBatchStyleOptions* ApplyRun::PlannedStyle() const
{
    return m_plan.options.style ? &*m_plan.options.style : nullptr;
}

// A text a check left in m_message keeps the note the check made with it;
// any other text has none and is looked up whole where it is shown.
bool ApplyRun::Add(const std::string& code, const std::string& message, const fs::path& path,
                   const std::string& phase, const std::string& cause)
{
    if (!m_messageNote.empty() && message == m_message && EnglishNote(m_messageNote) == message)
        AddExportDiagnostic(m_result.diagnostics, code, m_messageNote, path, phase, cause);
    else
        AddExportDiagnostic(m_result.diagnostics, code, message, path, phase, cause);
    return false;
}

void ApplyRun::JournalFailed(const std::error_code& error)
{
    m_messageNote =
        TextNote(SW_TEXT("Cannot write the export recovery journal: {error}")).Value("error", error.message());
    m_message = EnglishNote(m_messageNote);
}

bool ApplyRun::Add(const std::string& code, const TextNote& note, const fs::path& path, const std::string& phase,
                   const std::string& cause)
{
    AddExportDiagnostic(m_result.diagnostics, code, note, path, phase, cause);
    return false;
}

bool ApplyRun::Allowed(IconExplorerExportFailurePoint point, const fs::path& path) const
{
    return !m_engine.Hooks().failurePoint || m_engine.Hooks().failurePoint(point, path);
}

bool ApplyRun::FrozenUnchanged()
{
    return !m_frozen || RecheckFolderIdentities(nullptr, m_identities, m_message);
}

// Before each disk step: a frozen plan's recorded folders, then every
// held folder against the name it has in its held parent, so that a
// folder renamed away or swapped for a link after it was taken is
// noticed before anything more is written.
// Staging writes only below the held staging folder, and the commit
// proves the chain before its first move and after its last: in between,
// the chain is looked at now and then only to stop early (a whole proof
// per step would cost more than the step's own looks), and at every step
// when a failure-point callback may move folders.
bool ApplyRun::VerifyAtStep(std::size_t step)
{
    constexpr std::size_t kStepsPerVerify = 256;
    if (m_engine.Hooks().failurePoint || step % kStepsPerVerify == 0)
        return Verify();
    return true;
}

bool ApplyRun::Verify()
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

void ApplyRun::Progress(const char* phase, std::size_t done) const
{
    if (m_engine.Hooks().progress)
        m_engine.Hooks().progress(phase, done, m_plan.outputs.size());
}

bool ApplyRun::EditorAliases(const fs::path& destination) const
{
    return IsSameFileAsOptional(destination, m_context.openEditorDocument) ||
           IsSameFileAsOptional(destination, m_context.unsavedEditorDocument);
}

const swplatform::ScopedFileHandle* ApplyRun::HeldFolder(const fs::path& folder) const
{
    const auto found = m_held.find(PathKey(folder));
    return found == m_held.end() ? nullptr : &m_chain[found->second].handle;
}

const swplatform::ScopedFileHandle& ApplyRun::ParentOf(std::size_t index) const
{
    return *HeldFolder(m_plan.outputs[index].path.parent_path());
}

// Everything about the plan's currency but its fingerprint.
bool ApplyRun::PlanLooksCurrent() const
{
    return m_plan.outcome == Outcome::planned && !m_plan.id.empty() && m_approvedId == m_plan.id &&
           !m_plan.inputs.empty() && !m_plan.outputs.empty();
}

bool ApplyRun::FileChecks()
{
    const auto& inputs = m_plan.inputs;
    const auto& overlays = m_plan.overlays;
    const auto& protectedInputs = m_plan.protectedInputs;
    const auto& outputs = m_plan.outputs;
    // An input the caller read for this job is compared with the disk once,
    // just before the commit.
    return ChecksInOrder(inputs.size(),
                         [&](std::size_t i, ExportCheckSink sink) {
                             if (m_engine.ReadSourceOf(inputs[i]))
                                 return true;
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
               // A destination planned absent in a granted folder is looked
               // for once, before the first move, through its held folder;
               // a look here would only repeat that one.
               if (m_plan.context.grants && !outputs[i].destinationSnapshot.exists)
                   return true;
               return CheckPlannedFileUnchanged(m_plan, outputs[i].path, outputs[i].destinationSnapshot,
                                                "output_changed", sink);
           });
}

// Runs `count` checks that only read on the workers, then takes their
// findings in order up to the first that fails: exactly what running
// them one by one records. `failed` receives the failing index.
bool ApplyRun::ChecksInOrder(std::size_t count, const std::function<bool(std::size_t, ExportCheckSink)>& check,
                             std::size_t* failed)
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
bool ApplyRun::Revalidate()
{
    const auto stale = [&] {
        return Add("source_changed",
                   TextNote(SW_TEXT("The plan or Explorer selection is stale. Plan the export again.")), {});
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
    swplatform::PooledThreads computing;
    if (!computing.Start(fingerprint))
        fingerprint();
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

bool ApplyRun::RevalidateAgainstDisk()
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
        return Add("unsaved_source",
                   TextNote(SW_TEXT("Save or exclude the selected source with unsaved Editor changes.")),
                   m_context.unsavedEditorDocument.value_or(fs::path()));
    for (const IconExplorerExportOutput& output : m_plan.outputs) {
        const bool pair = output.format == IconExplorerExportFormat::SvgOverlay;
        if (output.inputIndex >= m_plan.inputs.size() || output.overlayIndex.has_value() != pair ||
            (output.overlayIndex &&
             (!m_plan.options.overlay || *output.overlayIndex >= m_plan.overlays.size())))
            return Add("source_changed",
                       TextNote(SW_TEXT("The plan contains an invalid input pair. Plan the export again.")), {});
        if (m_plan.context.grants) {
            std::string message;
            // The name of a destination planned absent is looked at before
            // the first move (see FileChecks).
            if (!ValidateExportPath(m_plan.options.outputFolder, true, message) ||
                (output.destinationSnapshot.exists && !ValidateExportPath(output.path, false, message)) ||
                !IsStrictAncestor(m_plan.options.outputFolder, output.path))
                return Add("invalid_path",
                           TextNote(SW_TEXT("A destination is redirected or outside the filesystem output grant. "
                                            "{reason}"))
                               .Part("reason", TextNote(message)),
                           output.path);
        }
        if (IsEditorDocumentPath(output.path, m_context))
            return Add(
                "open_editor_destination",
                TextNote(SW_TEXT("Close the Editor document at this destination or choose another output path.")),
                output.path);
    }
    return FileChecks();
}

// Walks the folder from the root, holding each element without following
// links and creating what is missing where that is allowed. Every
// element stays held for the run, so that proving a folder is still
// where its path leads takes one status query per element against its
// held parent instead of a walk from the root.
bool ApplyRun::EnsureChain(const fs::path& folder)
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
                return Add("stage_failed", TextNote(SW_TEXT("Directory creation was not authorized.")), at);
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
                        return Add("output_changed",
                                   TextNote(SW_TEXT("A newly created output directory could not be retained safely.")),
                                   at);
                }
            }
            if (!ValidateExportPath(at, true, message))
                return Add("stage_failed", message, at);
        }
        swplatform::ScopedFileHandle next;
        if (auto error = swplatform::OpenSubfolderIn(parent, name, next))
            return Add("output_changed", TextNote(kHeldFolderMoved), at);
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

bool ApplyRun::PrepareFolders()
{
    if (m_frozen) {
        if (m_identities.empty() || !RecheckFolderIdentities(nullptr, m_identities, m_message))
            return Add("output_changed", m_message.empty() ? TextNote(kHeldFolderMoved) : TextNote(m_message),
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

bool ApplyRun::ReserveStaging()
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
            return Add("stage_failed", TextNote(SW_TEXT("Cannot retain the private staging directory identity.")),
                       m_staging);
        }
        if (m_frozen) {
            IconExplorerExportFolderIdentity identity;
            std::string message;
            if (!CaptureFolderIdentity(m_staging, identity, message, nullptr) || !identity.exists) {
                m_result.outcome = Outcome::failed_with_recovery;
                m_result.recoveryFolder = m_staging;
                return Add("stage_failed", TextNote(SW_TEXT("Cannot retain the private staging directory identity.")),
                           m_staging);
            }
            m_identities.push_back(identity);
        }
        return true;
    }
    return Add("stage_failed", TextNote(SW_TEXT("Cannot reserve private export staging.")),
               m_plan.options.outputFolder);
}

bool ApplyRun::ReadIn(const swplatform::ScopedFileHandle& folder, const std::string& name, std::uint64_t limit,
                      IconExplorerExportFileSnapshot& snapshot)
{
    return SnapshotIn(folder, name, limit, snapshot, m_message);
}

bool ApplyRun::PreparedAhead(const IconExplorerExportOutput& output)
{
    return !output.overlayIndex && ExportRenderCache::RendersAhead(output.format);
}

// One worker's share: outputs [first, last) of one input, read once.
// Each is rendered, checked against the plan, written to staging and
// read back; the serial step decides what counts.
void ApplyRun::PrepareRun(std::size_t first, std::size_t last)
{
    const IconExplorerExportInput& input = m_plan.inputs[m_plan.outputs[first].inputIndex];
    // The caller's read stands for this one; it is compared with the disk
    // once, before the commit.
    const bool readByCaller = m_engine.ReadSourceOf(input) != nullptr;
    std::optional<swplatform::FileChangeStamp> seen;
    if (!input.memoryBytes && !readByCaller) {
        seen.emplace();
        if (swplatform::QueryChangeStamp(input.path, *seen) || !seen->settled)
            seen.reset();
    }
    IconExplorerExportFileSnapshot again;
    std::string bytes;
    std::string message;
    const bool same = m_engine.FreezeInput(input, again, &bytes, message, m_plan.options.sourceByteLimit) &&
                      again == input.snapshot;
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

void ApplyRun::PrepareOutput(std::size_t i, const IconExplorerExportInput& input, const std::string& bytes,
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
    // The staged file is written once: its snapshot is the bytes written
    // (the plan's, checked above) with the status the write left, and the
    // committed file is read back against it after its move.
    swplatform::FileChangeStamp written;
    prepared.writeError = WriteNewFileIn(m_stagingHandle, entry.stagedName, generated, false, &written);
    if (prepared.writeError) {
        (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
        return;
    }
    entry.aheadWritten = true;
    prepared.readBack = written.identity.regular && written.identity.size == generated.size();
    prepared.staged = StagedSnapshotOf(written, output);
    prepared.writtenStamp = written;
}

// A worker that fails leaves its output to the serial step, as if it had
// never been taken.
void ApplyRun::PrepareRunSafely(std::size_t first, std::size_t last)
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
std::vector<std::size_t> ApplyRun::PlanRuns(std::vector<std::pair<std::size_t, std::size_t>>& runs) const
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
void ApplyRun::RunOnWorkers(const std::function<void()>& work, std::size_t tasks) const
{
    swplatform::PooledThreads threads;
    const std::size_t workers = m_engine.RenderWorkers();
    const std::size_t extra = std::min<std::size_t>(workers > 0 ? workers - 1 : 0, tasks > 0 ? tasks - 1 : 0);
    for (std::size_t t = 0; t < extra; ++t) {
        if (!threads.Start(work))
            break;
    }
    work();
    threads.JoinAll();
}

// Removes what workers wrote ahead that no serial step took.
void ApplyRun::DropUntaken()
{
    for (StagingEntry& entry : m_entries) {
        if (entry.aheadWritten && !entry.staged)
            (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
        entry.aheadWritten = false;
    }
}

// The serial step of an output a worker prepared: the same checks and
// findings, in the same order, as the step that does the work itself.
bool ApplyRun::TakePrepared(std::size_t i, const PreparedOutput& prepared)
{
    const IconExplorerExportOutput& output = m_plan.outputs[i];
    const IconExplorerExportInput& input = m_plan.inputs[output.inputIndex];
    if (!prepared.rendered) {
        AddServiceFailure(m_result.diagnostics, prepared.details.diagnostics, prepared.message, input.path,
                          IsVersionFormat(output.format) ? "transform" : "render", prepared.serviceFailed);
        return false;
    }
    if (!prepared.matchesPlan)
        return Add("render_failed", TextNote(SW_TEXT("Rendered output differs from the approved plan.")), output.path,
                   "validation", "output_changed");
    if (!Allowed(Point::staging, output.path))
        return Add("stage_failed", "Injected staging failure.", output.path);
    if (!VerifyAtStep(i))
        return Add("stage_failed", m_message, output.path);
    if (prepared.writeError)
        return Add(
            "stage_failed",
            TextNote(SW_TEXT("Cannot write the staged output: {error}")).Value("error", prepared.writeError.message()),
            output.path);
    StagingEntry& entry = m_entries[i];
    entry.staged = true;
    entry.aheadWritten = false;
    entry.stagedSnapshot = prepared.staged;
    entry.writtenStamp = prepared.writtenStamp;
    if (!prepared.readBack || entry.stagedSnapshot.size != output.byteSize ||
        entry.stagedSnapshot.sha256 != output.sha256)
        return Add("stage_failed", TextNote(SW_TEXT("Staged output failed verification.")), entry.stagedPath);
    return true;
}

bool ApplyRun::Stage(bool& journalFailed)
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
bool ApplyRun::StageAll(bool& journalFailed)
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
        haveBytes = m_engine.FreezeInput(input, again, &bytes, message, m_plan.options.sourceByteLimit) &&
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
            return Add("cancelled", TextNote(SW_TEXT("Export cancelled.")), output.path);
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
            const bool untouched =
                prepared.taken && ((m_engine.ReadSourceOf(input) && !prepared.sourceChanged) ||
                                   (prepared.sourceSeen && !swplatform::QueryChangeStamp(input.path, now) &&
                                    now.SameAs(*prepared.sourceSeen)));
            if (!untouched && !readAgain(input))
                return Add("source_changed", TextNote(SW_TEXT("Source changed after planning.")), output.path);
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
            return Add("source_changed", TextNote(SW_TEXT("Source changed after planning.")), output.path);
        std::string generated;
        std::string message;
        bool serviceFailed = false;
        if (output.overlayIndex) {
            const IconExplorerExportOverlay& overlay = m_plan.overlays[*output.overlayIndex];
            IconExplorerExportFileSnapshot again;
            std::string overlayBytes;
            if (!CaptureFileSnapshot(overlay.path, again, &overlayBytes, message, false, 0) ||
                again != overlay.snapshot)
                return Add("overlay_changed", TextNote(SW_TEXT("Overlay changed after planning.")), overlay.path);
            std::vector<IconExplorerExportDiagnostic> found;
            TextNote failure;
            if (!m_engine.ComposePair(input.path, bytes, overlay.path, overlayBytes, generated, message, found,
                                      &serviceFailed, &failure)) {
                AddServiceFailure(m_result.diagnostics, found, failure, input.path, "transform", serviceFailed);
                return false;
            }
            if (!SameDiagnostics(found, output.diagnostics))
                return Add("render_failed", TextNote(SW_TEXT("SVG pair diagnostics differ from the approved plan.")),
                           output.path, "validation", "diagnostics_changed");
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
                    return Add("render_failed",
                               TextNote(SW_TEXT("SVG transformation diagnostics differ from the approved plan.")),
                               output.path, "validation", "diagnostics_changed");
            }
        }
        if (generated.size() != output.byteSize || Sha256Hex(generated) != output.sha256)
            return Add("render_failed", TextNote(SW_TEXT("Rendered output differs from the approved plan.")),
                       output.path, "validation", "output_changed");
        if (!Allowed(Point::staging, output.path))
            return Add("stage_failed", "Injected staging failure.", output.path);
        if (!VerifyAtStep(i))
            return Add("stage_failed", m_message, output.path);
        StagingEntry& entry = m_entries[i];
        swplatform::FileChangeStamp written;
        if (auto error = WriteNewFileIn(m_stagingHandle, entry.stagedName, generated, false, &written)) {
            (void)swplatform::RemoveFileIn(m_stagingHandle, entry.stagedName);
            return Add("stage_failed",
                       TextNote(SW_TEXT("Cannot write the staged output: {error}")).Value("error", error.message()),
                       output.path);
        }
        entry.staged = true;
        entry.stagedSnapshot = StagedSnapshotOf(written, output);
        entry.writtenStamp = written;
        if (!written.identity.regular || entry.stagedSnapshot.size != output.byteSize)
            return Add("stage_failed", TextNote(SW_TEXT("Staged output failed verification.")), entry.stagedPath);
        Progress("stage", i + 1);
    }
    return true;
}

void ApplyRun::Execute()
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
    // Every output is in place. Without callbacks each was read back
    // right after its move, which is its final verification; a callback
    // may change outputs during the clean-up, so with one they are read
    // after it.
    std::vector<char> same;
    if (!m_engine.Hooks().failurePoint && m_movedSame.size() == m_entries.size())
        same = m_movedSame;
    const bool cleaned = !FlushLastGroup() && WriteJournal("completed") && RemoveRecoveryData();
    if (!cleaned) {
        m_result.outcome = Outcome::failed_with_recovery;
        m_result.recoveryFolder = m_staging;
        Add("rollback_failed", TextNote(SW_TEXT("Outputs were committed, but recovery cleanup is incomplete.")),
            m_staging, "rollback");
        VerifyCommittedOutputs(false, std::move(same));
        return;
    }
    VerifyCommittedOutputs(false, std::move(same));
    m_result.outcome =
        m_result.unrecoveredPaths.empty() ? Outcome::completed : Outcome::failed_with_recovery;
}

}  // namespace export_apply

IconExplorerExportApplyResult IconExplorerBatchExport::Apply(const IconExplorerExportPlan& plan,
                                                             const std::string& approvedId,
                                                             const IconExplorerExportContext& context,
                                                             const std::function<bool()>& cancel) const
{
    const ExportFolderProofScope proofs;
    return export_apply::ApplyRun(*this, plan, approvedId, context, cancel).Run();
}

}  // namespace sw
