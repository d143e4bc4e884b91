/*
 * Takes one command line from raw arguments to a printed result and an exit code. An envelope is
 * filled by the parser's diagnostics and then by either a meta command or Process; failures are
 * turned into diagnostics in that same envelope, so success and failure share the finalising and
 * printing at the end.
 */
#include "cli/run/Run.h"

#include <exception>
#include <ostream>

#include "cli/catalog/CommandDescribe.h"
#include "cli/catalog/CommandLineParser.h"
#include "cli/catalog/HelpText.h"
#include "cli/run/Process.h"
#include "cli/result/ResultEnvelope.h"
#include "cli/run/ResultRender.h"

namespace swcli {

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const ExecutionHooks& hooks)
{
    CommandLine line;
    // Decided from the raw arguments, ahead of parsing, so that a failed parse is still reported
    // in the requested form.
    const bool json = RequestsJsonOutput(arguments);
    // Built from a default line first, so the handlers below have an envelope to add to even if
    // parsing throws.
    nlohmann::json envelope = CreateResultEnvelope(line);
    try {
        std::vector<Diagnostic> diagnostics;
        const bool parsed = ParseCommandLine(arguments, line, diagnostics);
        // "command" and "dryRun" reflect what was parsed, also when parsing stopped early.
        envelope = CreateResultEnvelope(line);
        for (const Diagnostic& diagnostic : diagnostics)
            AddDiagnostic(envelope, diagnostic);
        if (parsed) {
            if (line.command == "help")
                envelope["help"] = BuildHelpText(line.helpTopic);
            else if (line.command == "version")
                envelope["version"] = std::string(kCliVersion);
            else if (line.command == "command-list")
                envelope["catalog"] = ListCommands();
            else if (line.command == "command-describe")
                envelope["descriptor"] = DescribeCommandByNameOrId(line.describeTarget);
            else
                Process(line, hooks, envelope);
        }
    } catch (const std::exception& error) {
        AddDiagnosticCode(envelope, "cli.internal_error", error.what(), 10, {}, "error");
        envelope["status"] = "failed";
    } catch (...) {
        AddDiagnosticCode(envelope, "cli.internal_error", "Unexpected CLI service failure.", 10, {}, "error");
        envelope["status"] = "failed";
    }
    // Stands after the handlers, so that a caught failure is finalised too before its exitCode is
    // read.
    FinalizeStatus(envelope);
    RenderTextResult(envelope, json, out, err);
    return envelope.value("exitCode", 0);
}

}  // namespace swcli
