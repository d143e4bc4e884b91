#include "cli/run/Process.h"

#include "cli/run/ResultEnvelope.h"

namespace swcli {

void Process(const CommandLine&, const ExecutionHooks&, nlohmann::json& envelope)
{
    AddDiagnosticCode(envelope, kOperationUnavailableCode,
                      "This operation is not available in this build of ShapewrightCli.", 10, {}, "error");
}

}  // namespace swcli
