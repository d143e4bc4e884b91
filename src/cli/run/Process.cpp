#include "cli/run/Process.h"

#include <vector>

#include "cli/commit/CommitPhase.h"
#include "cli/inputs/ReadInputs.h"
#include "cli/output/OutputDestinations.h"
#include "cli/output/ReportWriter.h"
#include "cli/review/InputReview.h"
#include "cli/result/ResultEnvelope.h"

namespace swcli {

namespace {

void AddUnavailable(nlohmann::json& envelope)
{
    AddDiagnosticCode(envelope, kOperationUnavailableCode,
                      "This operation is not available in this build of ShapewrightCli.", 10, {}, "error");
}

void AddCount(nlohmann::json& envelope, const char* name)
{
    nlohmann::json& count = envelope["counts"][name];
    count = count.get<std::int64_t>() + 1;
}

bool IsWritingOperation(const std::string& words)
{
    return words == "export" || words == "optimize" || words == "make-versions";
}

// The road of inspect, check, export, optimize and make-versions: the inputs
// are read once, destinations resolved and the report reserved before any
// work, each input reviewed in order (a failed input never stops the
// others), and only a fully passed review of a writing operation reaches the
// commit phase. The report, when asked for, shows the final status.
void RunOperation(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope)
{
    InputSet inputSet;
    std::vector<Diagnostic> diagnostics;
    if (!ReadInputs(line.inputSelection, inputSet, diagnostics, hooks.cancelRequested)) {
        for (const Diagnostic& diagnostic : diagnostics)
            AddDiagnostic(envelope, diagnostic);
        return;
    }
    envelope["counts"]["requested"] = inputSet.files.size();
    if (hooks.afterInputsResolved)
        hooks.afterInputsResolved();

    const bool writes = IsWritingOperation(line.command);
    sw::IconExplorerExportRequest request;
    if (writes && !ResolveOutputs(line, inputSet, request, envelope))
        return;
    ReportReservation reservation;
    if (!ReserveReport(line, inputSet, request.options.destinations, reservation, envelope))
        return;

    const bool failOnWarning = line.failOn == "warning";
    bool anyFailed = false;
    bool cancelled = false;
    for (const InputFile& input : inputSet.files) {
        if (hooks.Cancelled()) {
            AddDiagnosticCode(envelope, "cli.cancelled", "Source review was cancelled.", 8, {}, "error");
            cancelled = true;
            break;
        }
        InputReview review = ReviewInput(input, line.command, hooks.cancelRequested);
        for (const ReviewNote& note : review.notes) {
            AddDiagnostic(envelope, note.diagnostic, note.line, note.column);
            if (note.failsOnWarning && failOnWarning && note.diagnostic.severity == "warning" &&
                envelope["exitCode"] == 0)
                envelope["exitCode"] = 1;
        }
        if (review.truncated)
            envelope["diagnosticsTruncated"] = true;
        envelope["inputs"].push_back(std::move(review.item));
        AddCount(envelope, "reviewed");
        if (!review.valid) {
            AddCount(envelope, "failed");
            anyFailed = true;
        }
    }
    if (writes && !anyFailed && !cancelled) {
        CommitServices services;
        services.cancelRequested = hooks.cancelRequested;
        services.exportHooks = hooks.exportHooks;
        CommitOutputs(line, services, inputSet, request, envelope);
    }
    FinalizeStatus(envelope);
    WriteReport(reservation, inputSet, request.options.destinations, hooks.beforeReportWrite, envelope);
}

}  // namespace

void Process(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope)
{
    if (line.command == "inspect" || line.command == "check" || IsWritingOperation(line.command))
        RunOperation(line, hooks, envelope);
    else
        AddUnavailable(envelope);
}

}  // namespace swcli
