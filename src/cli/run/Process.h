// The operation runner: called by Run for every catalogue operation once the
// command line has parsed, it fills the envelope in place.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandLine.h"
#include "cli/run/ExecutionHooks.h"

namespace swcli {

inline constexpr const char* kOperationUnavailableCode = "cli.operation_unavailable";

// inspect and check review their inputs; every other operation answers
// "cli.operation_unavailable" with exit code 10, after a clean parse, and
// reads and writes nothing. The input stage and the operations replace this
// branch by branch as they arrive.
void Process(const CommandLine& line, const ExecutionHooks& hooks, nlohmann::json& envelope);

}  // namespace swcli
