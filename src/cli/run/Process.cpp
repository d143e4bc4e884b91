#include "cli/run/Process.h"

#include <vector>

#include "cli/inputs/ReadInputs.h"
#include "cli/review/InputReview.h"
#include "cli/run/ResultEnvelope.h"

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

// The read-only road of inspect and check: the inputs are read once, then
// each is reviewed in order; a failed input never stops the others.
void ReviewInputs(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope)
{
    if (line.report) {
        // The report writer is not part of this build; nothing is read.
        AddDiagnosticCode(envelope, kOperationUnavailableCode,
                          "--report is not available in this build of ShapewrightCli.", 10, {}, "error");
        return;
    }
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

    const bool check = line.command == "check";
    const bool failOnWarning = line.failOn == "warning";
    for (const InputFile& input : inputSet.files) {
        if (hooks.Cancelled()) {
            AddDiagnosticCode(envelope, "cli.cancelled", "Source review was cancelled.", 8, {}, "error");
            break;
        }
        InputReview review = ReviewInput(input, check, hooks.cancelRequested);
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
        if (!review.valid)
            AddCount(envelope, "failed");
    }
}

}  // namespace

void Process(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope)
{
    if (line.command == "inspect" || line.command == "check")
        ReviewInputs(line, hooks, envelope);
    else
        AddUnavailable(envelope);
}

}  // namespace swcli
