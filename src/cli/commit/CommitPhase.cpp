/*
 * Carries out an export job with the batch export engine and records the course of it in the JSON
 * envelope. CommitOutputs hands the engine the bytes already read, repairs what an interrupted run
 * left, plans, compares the plan with the job's own snapshots, applies it and lists the outputs.
 * The envelope's exit code links these steps: the plan is applied only while it is still 0, and
 * later steps mostly fill it in only where nothing has set it. Files are matched by PathMatchKey,
 * not by the path as written, so each lookup must build its key the same way.
 */
#include "cli/commit/CommitPhase.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "batch/engine/export/ExportRecovery.h"
#include "batch/engine/export/ExportWorkAhead.h"
#include "cli/commit/CopyHooks.h"
#include "cli/output/OutputDestinations.h"
#include "cli/result/ResultEnvelope.h"
#include "platform/WorkerPool.h"

namespace swcli {

namespace {

using Format = sw::IconExplorerExportFormat;
using Outcome = sw::IconExplorerExportOutcome;

// Brings the engine's snapshot into the job's own type so that SameSnapshot can compare the two. A
// file that did not exist becomes an uncaptured snapshot with its other fields left at their
// defaults.
SourceSnapshot FromPlan(const sw::IconExplorerExportFileSnapshot& snapshot)
{
    SourceSnapshot converted;
    converted.captured = snapshot.exists;
    if (snapshot.exists) {
        converted.volumeSerialNumber = snapshot.volumeSerial;
        converted.fileIndex = snapshot.fileIndex;
        converted.lastWriteTime = snapshot.lastWriteTime;
        converted.byteSize = snapshot.size;
        converted.sha256 = snapshot.sha256;
    }
    return converted;
}

// Normalises each path it passes, which suits a single lookup; PlanAgrees, which looks up every
// file, uses IndexByKey instead. The result points into the list, or is null if no entry matches.
const sw::IconExplorerExportInput* FindByKey(const std::vector<sw::IconExplorerExportInput>& list,
                                             const std::string& key)
{
    for (const sw::IconExplorerExportInput& entry : list)
        if (PathMatchKey(entry.path) == key)
            return &entry;
    return nullptr;
}

// The first frozen entry of each match key; built once, since a key is a
// normalisation of the path and the plan lists thousands of inputs.
std::unordered_map<std::string, const sw::IconExplorerExportInput*> IndexByKey(
    const std::vector<sw::IconExplorerExportInput>& list)
{
    std::unordered_map<std::string, const sw::IconExplorerExportInput*> index;
    index.reserve(list.size());
    // emplace leaves a key that is already present alone, so the first entry wins, just as in
    // FindByKey. The index holds pointers into the list, which must outlive it and stay unchanged.
    for (const sw::IconExplorerExportInput& entry : list)
        index.emplace(PathMatchKey(entry.path), &entry);
    return index;
}

// The plan froze the very files the job read: same count, and for every
// input and protected file the first frozen entry of its path agrees.
bool PlanAgrees(const sw::IconExplorerExportPlan& plan, const InputSet& inputs)
{
    // The loops below look from the job's files into the plan, so only this count catches an input
    // that the plan has in excess.
    if (plan.inputs.size() != inputs.files.size())
        return false;
    auto agrees = [](const auto& index, const std::filesystem::path& path, const SourceSnapshot& snapshot) {
        const auto found = index.find(PathMatchKey(path));
        return found != index.end() && SameSnapshot(FromPlan(found->second->snapshot), snapshot);
    };
    const auto frozenInputs = IndexByKey(plan.inputs);
    for (const InputFile& input : inputs.files)
        if (!agrees(frozenInputs, input.path, input.snapshot))
            return false;
    const auto frozenProtected = IndexByKey(plan.protectedInputs);
    for (const ProtectedInput& file : inputs.protectedInputs)
        if (!agrees(frozenProtected, file.path, file.snapshot))
            return false;
    return true;
}

// The count must already be a number in the envelope: a missing one would be created as null, and
// get would throw.
void Increment(nlohmann::json& envelope, const char* count, std::int64_t by = 1)
{
    nlohmann::json& value = envelope["counts"][count];
    value = value.get<std::int64_t>() + by;
}

// Null stands for a format that is not an icon version; the output's item then carries no
// "version" field.
const char* VersionName(Format format)
{
    switch (format) {
    case Format::SvgHot:
        return "hot";
    case Format::SvgDisabled:
        return "disabled";
    case Format::SvgDark:
        return "dark";
    default:
        return nullptr;
    }
}

// An envelope without an exit code reads as 0, the same as success so far.
std::int32_t ExitCodeOf(const nlohmann::json& envelope) { return envelope.value("exitCode", 0); }

}  // namespace

// Maps a finding to the exit code of the command; severity plays no part here. The order of the
// tests matters: cancellation comes before everything, and a service failure given as the cause
// outranks the codes after it, so "output_exists" with the cause "service_failure" gives 10, not
// 7. A code that no test names gives 1.
std::int32_t ExportErrorExitCode(const sw::IconExplorerExportDiagnostic& diagnostic)
{
    const std::string& code = diagnostic.code;
    if (code == "explorer.export.cancelled")
        return 8;
    if (diagnostic.cause == "service_failure" || code == "explorer.export.service_failed")
        return 10;
    if (code == "explorer.export.output_exists" || code == "explorer.export.output_collision" ||
        code == "explorer.export.source_changed" || code == "explorer.export.output_changed")
        return 7;
    if (code == "explorer.export.invalid_options")
        return 2;
    if (code == "explorer.export.stage_failed" || code == "explorer.export.commit_failed" ||
        code == "explorer.export.rollback_failed" || code == "explorer.export.invalid_path" ||
        code == "explorer.export.output_limit")
        return 11;
    if (code == "explorer.export.input_limit")
        return 3;
    return 1;
}

bool MatchesPlannedSnapshot(const sw::IconExplorerExportPlan& plan, const std::filesystem::path& path,
                            const SourceSnapshot& current)
{
    const std::string key = PathMatchKey(path);
    // The protected entry decides when a path is in both lists. A path that is in neither was
    // never frozen and does not match.
    const sw::IconExplorerExportInput* frozen = FindByKey(plan.protectedInputs, key);
    if (!frozen)
        frozen = FindByKey(plan.inputs, key);
    return frozen && SameSnapshot(FromPlan(frozen->snapshot), current);
}

void RecordApplyOutcome(const sw::IconExplorerExportApplyResult& result, nlohmann::json& envelope,
                        std::unordered_set<std::string>& committed)
{
    envelope["status"] = sw::ExportOutcomeName(result.outcome);
    // Cancellation has to be tested before the general case below: with no code set yet it gives
    // 8, which the last test then leaves alone. In the reverse order it would end as 11.
    if (result.outcome == Outcome::cancelled && ExitCodeOf(envelope) == 0)
        envelope["exitCode"] = 8;
    // Files left unrecovered outrank whatever was set before, so this is the one case that
    // replaces an existing code.
    if (result.outcome == Outcome::failed_with_recovery)
        envelope["exitCode"] = 11;
    if (result.outcome != Outcome::completed && ExitCodeOf(envelope) == 0)
        envelope["exitCode"] = 11;
    // The "recovery" object is added only when there is a folder or a path to tell the user about.
    if (!result.recoveryFolder.empty() || !result.unrecoveredPaths.empty()) {
        nlohmann::json unrecovered = nlohmann::json::array();
        for (const std::filesystem::path& path : result.unrecoveredPaths)
            unrecovered.push_back(DisplayPath(path));
        envelope["recovery"] = {{"folder", DisplayPath(result.recoveryFolder)},
                                {"unrecoveredPaths", std::move(unrecovered)}};
    }
    // Filled whatever the outcome, so that a run that ended early still reports exactly the files
    // it committed.
    for (const std::filesystem::path& path : result.committedPaths)
        committed.insert(PathMatchKey(path));
}

void AddExportDiagnostics(const std::vector<sw::IconExplorerExportDiagnostic>& diagnostics, nlohmann::json& envelope,
                          const std::vector<sw::IconExplorerExportDiagnostic>* listed)
{
    // The apply result repeats, for each committed output, the findings its
    // service made while planning; the plan's are listed already.
    std::set<std::tuple<std::string, std::string, std::string, std::string, std::string>> seen;
    // The cause is not part of the key, so two findings that differ only in their cause count as
    // the same.
    if (listed)
        for (const sw::IconExplorerExportDiagnostic& d : *listed)
            seen.emplace(d.code, d.message, d.severity, d.path.string(), d.phase);
    for (const sw::IconExplorerExportDiagnostic& diagnostic : diagnostics) {
        if (listed && seen.count({diagnostic.code, diagnostic.message, diagnostic.severity, diagnostic.path.string(),
                                  diagnostic.phase}) != 0)
            continue;
        AddDiagnostic(envelope, Diagnostic{diagnostic.code, diagnostic.message, diagnostic.severity, diagnostic.path,
                                           ExportErrorExitCode(diagnostic)});
        nlohmann::json& list = envelope["diagnostics"];
        // Phase and cause are not passed in the Diagnostic above, so they are put on the last
        // listed entry afterwards. Once the list has reached its limit, that entry may belong to
        // another finding and is left as it is.
        if (!list.empty() && list.size() < kMaxListedDiagnostics) {
            list.back()["phase"] = diagnostic.phase;
            list.back()["cause"] = diagnostic.cause;
        }
    }
}

// Returns nothing: the caller learns of success, failure and cancellation from the envelope alone.
// A dry run takes the same way up to the plan and its checks but never reaches Apply.
void CommitOutputs(const CommandLine& line, const CommitServices& services, const InputSet& inputs,
                   const sw::IconExplorerExportRequest& request, nlohmann::json& envelope)
{
    // The flag and both memos are declared before the engine, whose callbacks reach them through
    // the context, so they are destroyed after it.
    std::atomic<bool> cancelled{false};
    RenderMemo memo;
    SpriteEditMemo spriteEdits;
    const CopyHookContext context{line,           services.cancelRequested, cancelled,       services.auxiliary,
                                  services.style, services.palette,         services.proven, &memo,
                                  &spriteEdits};
    sw::IconExplorerBatchExport engine(
        [&context](const std::filesystem::path& source, const std::string& bytes, Format format,
                   const std::vector<std::int32_t>& sizes, std::uint32_t colour, std::string& output,
                   std::string& message) {
            return RenderCopies(context, source, bytes, format, sizes, colour, output, message);
        },
        services.exportHooks,
        [&context](const std::filesystem::path& source, const std::string& bytes, Format format, std::string& output,
                   std::string& message, sw::IconExplorerExportTransformDetails& details) {
            return TransformCopies(context, source, bytes, format, output, message, details);
        });
    // Zero workers means one for each usable processor. The listing at the end uses the engine's
    // worker count too.
    engine.SetRenderWorkers(services.renderWorkers != 0 ? services.renderWorkers
                                                        : swplatform::UsableProcessorCount());
    // A job without a cancel callback counts as never cancelled.
    const auto cancelRequested = [&services] { return services.cancelRequested && services.cancelRequested(); };
    // Every input was read whole once, from one open: that read stands for
    // the engine's while it plans and stages, and the engine compares each
    // input with the disk once more before the commit.
    std::vector<sw::IconExplorerExportReadSource> read;
    read.reserve(inputs.files.size());
    for (const InputFile& input : inputs.files) {
        // An input without a captured snapshot has nothing the engine could compare with the disk,
        // so it is not offered as already read.
        if (!input.snapshot.captured)
            continue;
        sw::IconExplorerExportReadSource source;
        source.path = input.path;
        source.snapshot.exists = true;
        source.snapshot.volumeSerial = input.snapshot.volumeSerialNumber;
        source.snapshot.fileIndex = input.snapshot.fileIndex;
        source.snapshot.lastWriteTime = input.snapshot.lastWriteTime;
        source.snapshot.size = input.snapshot.byteSize;
        source.snapshot.sha256 = input.snapshot.sha256;
        // Only a pointer is handed over, so the content in the input set must stay where it is and
        // unchanged while the engine uses it.
        source.bytes = &input.content;
        read.push_back(std::move(source));
    }
    engine.SetReadSources(std::move(read));

    // A run that died before it could roll back left its staging folder
    // here; it is put right before this job looks at the destinations, so
    // that the plan sees them as they were before that run. A dry run only
    // reports it.
    std::vector<std::filesystem::path> untouchable;
    for (const InputFile& input : inputs.files)
        untouchable.push_back(input.path);
    for (const ProtectedInput& file : inputs.protectedInputs)
        untouchable.push_back(file.path);
    const sw::IconExplorerExportRecoveryResult recovered =
        sw::RecoverInterruptedExports(request.options.outputFolder, untouchable, line.dryRun);
    AddExportDiagnostics(recovered.diagnostics, envelope);

    const sw::IconExplorerExportPlan plan = engine.Plan(request, cancelRequested);
    AddExportDiagnostics(plan.diagnostics, envelope);

    // Holds keys, not findings, so an input with three errors counts as one failed input. Errors
    // without a path, or about a path that is not an input, such as a destination, are not counted
    // here.
    std::set<std::string> failedInputs;
    std::unordered_set<std::string> inputKeys;
    for (const sw::IconExplorerExportDiagnostic& diagnostic : plan.diagnostics) {
        if (diagnostic.severity != "error" || diagnostic.path.empty())
            continue;
        // The keys are made at the first error that has a path; a plan without such errors skips
        // normalising every input.
        if (inputKeys.empty())
            for (const InputFile& input : inputs.files)
                inputKeys.insert(PathMatchKey(input.path));
        const std::string key = PathMatchKey(diagnostic.path);
        if (inputKeys.count(key) != 0)
            failedInputs.insert(key);
    }
    envelope["counts"]["failed"] = failedInputs.size();

    // With a code of 8 or more already there, the job has been reported as cancelled or as
    // something graver, and no second finding is added.
    if ((cancelled.load() || cancelRequested()) && NormalizeExitCode(ExitCodeOf(envelope)) < 8)
        AddDiagnosticCode(envelope, "cli.cancelled", "Source rendering was cancelled; no assets were committed.", 8,
                          {}, "error");

    envelope["counts"]["planned"] = plan.outputs.size();
    for (const sw::IconExplorerExportTransformReport& report : plan.transformReports)
        if (report.state == sw::IconExplorerBatchItemState::unchanged)
            Increment(envelope, "unchanged");
    // For this command an input is unchanged when all requested versions were planned and each has
    // the hash of the source. With "hot,dark" requested, one matching output is not enough, since
    // the count must be 2.
    if (line.command == "make-versions") {
        for (std::size_t source = 0; source < plan.inputs.size(); ++source) {
            std::size_t count = 0;
            bool same = true;
            for (const sw::IconExplorerExportOutput& output : plan.outputs) {
                if (output.inputIndex != source)
                    continue;
                ++count;
                same = same && output.sha256 == plan.inputs[source].snapshot.sha256;
            }
            if (count != 0 && same && count == line.versions.size())
                Increment(envelope, "unchanged");
        }
    }

    const bool planned = plan.outcome == Outcome::planned;
    const bool agrees = PlanAgrees(plan, inputs);
    // Reported only for a plan that succeeded; a plan that failed may lack inputs for reasons its
    // own diagnostics already give.
    if (planned && !agrees)
        AddDiagnosticCode(envelope, "cli.input.changed",
                          "An input changed after the initial source snapshot; no outputs were written.", 7, {},
                          "error");
    // The exit code is read after the findings above were added, so any of them that set it
    // prevents the commit. This must stay ahead of every use of the result below.
    const bool commit = planned && agrees && ExitCodeOf(envelope) == 0 && !line.dryRun;
    // Makes sure that a plan which failed without any coded finding does not end as success.
    if (!planned && ExitCodeOf(envelope) == 0)
        envelope["exitCode"] = 1;

    std::unordered_set<std::string> committed;
    if (commit) {
        const sw::IconExplorerExportApplyResult result =
            engine.Apply(plan, plan.id, request.context, cancelRequested);
        // The plan's findings are passed along so that those repeated by the apply result are not
        // listed twice.
        AddExportDiagnostics(result.diagnostics, envelope, &plan.diagnostics);
        if (cancelled.load() && NormalizeExitCode(ExitCodeOf(envelope)) < 8)
            AddDiagnosticCode(envelope, "cli.cancelled",
                              "Source rendering was cancelled; inspect the reported asset and recovery outcomes.", 8, {},
                              "error");
        RecordApplyOutcome(result, envelope, committed);
    }

    // Outputs are called planned only in a dry run that found no trouble; in a failed one they are
    // listed as "not_written".
    const bool listPlanned = !commit && line.dryRun && agrees && ExitCodeOf(envelope) == 0;
    const std::string type = line.command == "export" ? line.assetType : std::string("svg");
    // Goes by the committed paths, not by the overall outcome, so after a partly finished apply
    // each file gets its own true status.
    const auto isWritten = [&](const sw::IconExplorerExportOutput& output) {
        return commit && committed.count(PathMatchKey(output.path)) != 0;
    };
    const auto makeItem = [&](const sw::IconExplorerExportOutput& output) {
        std::string status = "not_written";
        if (isWritten(output))
            status = "written";
        else if (listPlanned)
            status = "planned";
        nlohmann::json item = {{"path", DisplayPath(output.path)},
                               {"type", type},
                               {"sizes", output.sizes},
                               {"byteSize", output.byteSize},
                               {"sha256", output.sha256},
                               {"status", status}};
        // An output whose index points to no input is still listed, just without a source.
        if (output.inputIndex < plan.inputs.size())
            item["source"] = DisplayPath(plan.inputs[output.inputIndex].path);
        if (const char* version = VersionName(output.format))
            item["version"] = version;
        return item;
    };
    // Thousands of items are made on the workers in runs of consecutive
    // outputs and added here in plan order; a run that failed (out of
    // memory) is made again here.
    constexpr std::size_t kItemsPerRun = 128;
    // Rounds up so that the last, shorter run is included: 300 outputs give 427 / 128 = 3 runs,
    // the third with 44 items. No outputs give no runs.
    const std::size_t runs = (plan.outputs.size() + kItemsPerRun - 1) / kItemsPerRun;
    std::vector<nlohmann::json> items(plan.outputs.size());
    // One char for each run, not vector<bool>, whose packed bits would make workers that finish
    // neighbouring runs write to the same memory.
    std::vector<char> made(runs, 0);
    // Needs no lock: makeItem only reads, and each run writes only to its own items and its own
    // flag. The envelope is not touched here, since appending to it from several threads would be
    // a data race.
    sw::RunOnWorkers(runs, engine.RenderWorkers(), [&](std::size_t run) {
        try {
            const std::size_t end = std::min(plan.outputs.size(), (run + 1) * kItemsPerRun);
            for (std::size_t i = run * kItemsPerRun; i < end; ++i)
                items[i] = makeItem(plan.outputs[i]);
            // Set last, so a run that stopped halfway counts as not made and all its items are
            // built again.
            made[run] = 1;
        } catch (...) {
        }
    });
    for (std::size_t i = 0; i < plan.outputs.size(); ++i) {
        const sw::IconExplorerExportOutput& output = plan.outputs[i];
        const bool written = isWritten(output);
        // The division finds the run an output belongs to: output 200 is in run 1. An item rebuilt
        // here is outside the catch, so a second failure reaches the caller.
        envelope["outputs"].push_back(made[i / kItemsPerRun] ? std::move(items[i]) : makeItem(output));
        if (written) {
            // Uses the destination as the plan saw it, before the commit. A file overwritten with
            // identical bytes counts as replaced and written but not as changed.
            Increment(envelope, output.destinationSnapshot.exists ? "replaced" : "created");
            Increment(envelope, "written");
            // Changed: the destination now holds other bytes than before.
            if (!output.destinationSnapshot.exists || output.destinationSnapshot.sha256 != output.sha256)
                Increment(envelope, "changed");
        }
    }
    // Comes last, when no step can add an exit code any more, so "planned" is claimed only for a
    // dry run without errors.
    if (line.dryRun && ExitCodeOf(envelope) == 0)
        envelope["status"] = "planned";
}

}  // namespace swcli
