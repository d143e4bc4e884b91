/*
 * Runs one sprite export from the checked source to the written report. The sprite and the
 * destination are settled first, then the installed service plans the outputs, and the plan is
 * applied only if its inputs still match their snapshots and no exit code has been set. The
 * envelope carries the state between these steps: findings, counts and the exit code that later
 * steps read. The service pointer is global and unguarded, so it has to be installed before a
 * command runs.
 */
#include "cli/commit/SpriteExport.h"

#include <unordered_set>

#include "cli/result/ResultEnvelope.h"
#include "cli/review/InputReview.h"

namespace swcli {

namespace {

// Not owned: the installer keeps the object alive while commands may run. Null means that no
// service is installed.
SpriteExportService* g_spriteExportService = nullptr;

using Outcome = sw::IconExplorerExportOutcome;

std::int32_t ExitCodeNow(const nlohmann::json& envelope)
{
    // The envelope must already hold a numeric exitCode, since a lookup in a const object cannot
    // create it.
    return envelope["exitCode"].get<std::int32_t>();
}

void CountOne(nlohmann::json& envelope, const char* count)
{
    // The count must have been set up beforehand: a missing one would be created as null, and
    // reading that as a number throws.
    nlohmann::json& value = envelope["counts"][count];
    value = value.get<std::int64_t>() + 1;
}

}  // namespace

void InstallSpriteExportService(SpriteExportService* service)
{
    g_spriteExportService = service;
}

SpriteExportService* InstalledSpriteExportService()
{
    return g_spriteExportService;
}

void RunSpriteCommand(const CommandLine& line, const InputSet& inputs, const CommitServices& services,
                      const ReportGate& beforeReportWrite, nlohmann::json& envelope)
{
    // Read once, so the service that planned is also the one that applies.
    SpriteExportService* service = g_spriteExportService;
    // The caller answers for a missing service; the parser admits exactly
    // one input.
    if (!service || inputs.files.empty())
        return;
    const InputFile& sprite = inputs.files.front();
    SourceCheckResult checked;
    if (!CheckSource(sprite.content, sprite.path, false, services.cancelRequested, checked)) {
        AddDiagnosticCode(envelope, "cli.sprite.invalid", "The sprite source failed bounded SVG validation.", 1,
                          sprite.path, "error");
        return;
    }

    SpriteExportRequest request;
    // The service gets the decoded text, while the hash stays that of the snapshot and so
    // describes the file's own bytes.
    request.sourceText = checked.utf8;
    request.sourcePath = sprite.path;
    request.sourceSha256 = sprite.snapshot.sha256;
    request.protectedPaths = inputs.sourcePaths;
    request.allEntries = line.allEntries;
    request.entryId = line.entryId;
    request.png = line.assetType == "png";
    // Without sizes on the command line the request keeps its own default.
    if (!line.sizes.empty())
        request.sizes = line.sizes;
    request.currentColor = line.currentColor;
    request.replaceExisting = line.overwrite;
    request.explicitJob = true;

    std::string message;
    std::filesystem::path normalised;
    if (line.output) {
        // Despite its name the call returns true when the path is accepted and then fills
        // `normalised`. An output file takes precedence over an output folder.
        if (!RefuseRedirectedOutput(*line.output, normalised, message)) {
            AddDiagnosticCode(envelope, "cli.output.invalid_path", message, 11, *line.output, "error");
            return;
        }
        request.outputFile = normalised;
        request.outputFolder = normalised.parent_path();
    } else if (line.outputDir) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*line.outputDir, error);
        if (error) {
            AddDiagnosticCode(envelope, "cli.output.invalid_path", error.message(), 11, *line.outputDir, "error");
            return;
        }
        // The check takes a file path, so a probe name is added and removed again: "out" under
        // "/work" is checked as a file in "/work/out", and parent_path gives back that folder.
        if (!RefuseRedirectedOutput(absolute / kDestinationProbeName, normalised, message)) {
            AddDiagnosticCode(envelope, "cli.output.invalid_path", message, 11, *line.outputDir, "error");
            return;
        }
        request.outputFolder = normalised.parent_path();
    }

    const SpriteExportPlan planned = service->Plan(services.exportHooks, request, services.cancelRequested);
    const sw::IconExplorerExportPlan& plan = planned.plan;
    AddExportDiagnostics(plan.diagnostics, envelope);
    const bool planOk = planned.status == 0;
    envelope["inputs"].push_back({{"path", DisplayPath(sprite.path)},
                                  {"relativePath", DisplayPath(sprite.relativePath)},
                                  {"type", "svg-sprite"},
                                  {"inspectionScope", "sprite-container"},
                                  {"byteSize", sprite.content.size()},
                                  {"sha256", sprite.snapshot.sha256},
                                  {"valid", planOk}});
    envelope["counts"]["reviewed"] = 1;
    envelope["counts"]["planned"] = plan.outputs.size();
    envelope["counts"]["failed"] = planOk ? 0 : 1;
    if (!plan.id.empty())
        envelope["planId"] = plan.id;

    ReportReservation reservation;
    // Reserved before the apply, so a report that cannot be reserved ends the command while no
    // assets have been written.
    if (!ReserveReport(line, inputs, plan.options.destinations, reservation, envelope))
        return;

    bool same = true;
    for (const InputFile& input : inputs.files)
        same = same && MatchesPlannedSnapshot(plan, input.path, input.snapshot);
    for (const ProtectedInput& file : inputs.protectedInputs)
        same = same && MatchesPlannedSnapshot(plan, file.path, file.snapshot);
    // Reported only for a good plan; a failed one already has its own findings.
    if (planOk && !same)
        AddDiagnosticCode(envelope, "cli.input.changed",
                          "The sprite or a protected input changed after its initial snapshot; no assets were written.",
                          7, sprite.path, "error");

    const bool apply = planOk && same && ExitCodeNow(envelope) == 0 && !line.dryRun;
    std::unordered_set<std::string> committed;
    if (apply) {
        const sw::IconExplorerExportApplyResult result =
            service->Apply(services.exportHooks, planned, request, services.cancelRequested);
        // The plan's findings were added above, so they are passed along to keep them from being
        // listed twice.
        AddExportDiagnostics(result.diagnostics, envelope, &plan.diagnostics);
        RecordApplyOutcome(result, envelope, committed);
    } else if (!planOk && ExitCodeNow(envelope) == 0) {
        // Reached only when the findings set no exit code: plan status 3 gives 8, other failures
        // give 1.
        envelope["exitCode"] = planned.status == 3 ? 8 : 1;
    }

    const bool listPlanned = !apply && line.dryRun && same && ExitCodeNow(envelope) == 0;
    const std::string type = line.assetType.empty() ? std::string("svg") : line.assetType;
    for (std::size_t index = 0; index < plan.outputs.size(); ++index) {
        const sw::IconExplorerExportOutput& output = plan.outputs[index];
        // Judged by the paths that were committed, not by the overall outcome, so after a partial
        // commit each output shows its own status.
        const bool written = apply && committed.count(PathMatchKey(output.path)) != 0;
        envelope["outputs"].push_back(
            {{"path", DisplayPath(output.path)},
             {"source", DisplayPath(sprite.path)},
             {"entryId", index < planned.entryIds.size() ? planned.entryIds[index] : std::string()},
             {"type", type},
             {"sizes", output.sizes},
             {"byteSize", output.byteSize},
             {"sha256", output.sha256},
             {"status", written ? "written" : listPlanned ? "planned" : "not_written"}});
        if (written) {
            CountOne(envelope, "written");
            // The snapshot in the plan tells whether a file was there before, so replaced and
            // created add up to written.
            CountOne(envelope, output.destinationSnapshot.exists ? "replaced" : "created");
        }
    }
    if (line.dryRun && ExitCodeNow(envelope) == 0)
        envelope["status"] = "planned";
    // Has to precede the report, which would otherwise carry an unfinished status.
    FinalizeStatus(envelope);
    WriteReport(reservation, inputs, plan.options.destinations, beforeReportWrite, envelope);
}

}  // namespace swcli
