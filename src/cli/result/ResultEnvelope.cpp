/*
 * Keeps the result of one run as a single JSON object: it starts as a completed run with exit code
 * 0, diagnostics are scored and listed into it, and the final status is derived from the exit code
 * they leave. The object itself is the only state, so the order matters: create it first, add
 * diagnostics next and finalize last, as an error added afterwards would raise the exit code but
 * leave the status as it was.
 */
#include "cli/result/ResultEnvelope.h"

#include "cli/catalog/CommandDescribe.h"

namespace swcli {

using nlohmann::json;

json CreateResultEnvelope(const CommandLine& line)
{
    json counts = json::object();
    for (const char* name : {"requested", "reviewed", "changed", "created", "replaced", "written", "planned",
                             "unchanged", "failed", "warnings"})
        counts[name] = 0;
    json envelope = json::object();
    envelope["schemaVersion"] = kSchemaVersion;
    envelope["cliVersion"] = std::string(kCliVersion);
    envelope["apiVersion"] = kApiVersion;
    envelope["command"] = line.command;
    envelope["status"] = "completed";
    envelope["exitCode"] = 0;
    envelope["dryRun"] = line.dryRun;
    envelope["counts"] = std::move(counts);
    envelope["inputs"] = json::array();
    envelope["outputs"] = json::array();
    envelope["diagnostics"] = json::array();
    return envelope;
}

std::int32_t NormalizeExitCode(std::int32_t code)
{
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
        return code;
    default:
        return 0;
    }
}

std::string DisplayPath(const std::filesystem::path& path) { return path.native(); }

void AddDiagnostic(json& envelope, const Diagnostic& diagnostic, std::int32_t line, std::int32_t column)
{
    if (diagnostic.severity == "error") {
        const std::int32_t current = envelope.value("exitCode", 0);
        // The numerically larger code wins and a tie changes nothing: after 3, an error with 1
        // leaves 3 and one with 8 gives 8.
        if (NormalizeExitCode(current) < NormalizeExitCode(diagnostic.exitCode))
            envelope["exitCode"] = diagnostic.exitCode;
    } else if (diagnostic.severity == "warning") {
        // The counter must already hold a number, as CreateResultEnvelope leaves it; get throws on
        // a missing one.
        json& warnings = envelope["counts"]["warnings"];
        warnings = warnings.get<std::int64_t>() + 1;
    }
    json& list = envelope["diagnostics"];
    // Tested after the scoring above, so errors still raise the exit code once the list is full.
    if (list.size() >= kMaxListedDiagnostics) {
        envelope["diagnosticsTruncated"] = true;
        return;
    }
    json entry = json{{"code", diagnostic.code}, {"message", diagnostic.message}, {"severity", diagnostic.severity}};
    if (!diagnostic.path.empty())
        entry["path"] = DisplayPath(diagnostic.path);
    if (line > 0)
        entry["line"] = line;
    if (column > 0)
        entry["column"] = column;
    list.push_back(std::move(entry));
}

void AddDiagnosticCode(json& envelope, std::string_view code, std::string_view message, std::int32_t exitCode,
                       const std::filesystem::path& path, std::string_view severity)
{
    AddDiagnostic(envelope, Diagnostic{std::string(code), std::string(message), std::string(severity), path, exitCode});
}

void FinalizeStatus(json& envelope)
{
    const std::int32_t exitCode = envelope.value("exitCode", 0);
    const std::string status = envelope.value("status", std::string());
    // Code 8 replaces whatever status stands; a repeated call then finds "cancelled" and changes
    // nothing.
    if (exitCode == 8 && status != "cancelled") {
        // A cancelled job keeps the engine's outcome ("rolled_back") beside it.
        if (status != "completed")
            envelope["transactionStatus"] = status;
        envelope["status"] = "cancelled";
        return;
    }
    if (exitCode != 0 && status == "completed")
        envelope["status"] = exitCode == 8 ? "cancelled" : "failed";
}

}  // namespace swcli
