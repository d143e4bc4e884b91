// The operation runner: called by Run for every catalogue operation once the
// command line has parsed, it fills the envelope in place.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandLine.h"
#include "cli/run/ExecutionHooks.h"

namespace swcli {

inline constexpr const char* kOperationUnavailableCode = "cli.operation_unavailable";

// inspect and check review their inputs; export, optimize and make-versions
// also write their outputs as one export job; any of them may leave a
// report. Every other operation answers "cli.operation_unavailable" with
// exit code 10, after a clean parse, and reads and writes nothing.
void Process(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope);

}  // namespace swcli
