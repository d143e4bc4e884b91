// The operation runner: called by Run for every catalogue operation once the
// command line has parsed, it fills the envelope in place.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandLine.h"
#include "cli/run/ExecutionHooks.h"

namespace swcli {

inline constexpr const char* kOperationUnavailableCode = "cli.operation_unavailable";

// Named files (style library, palette, sprite auxiliary file) and the inputs
// are read once; reading operations review the inputs, writing ones also
// write their outputs as one export job; any of them may leave a report.
// sprite export answers "cli.operation_unavailable" (exit code 10) while no
// sprite export service is installed.
void Process(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope);

}  // namespace swcli
