// The single road from the argument list to one printed result and an exit
// code: decide the output form, parse, answer the meta commands or hand the
// operation to Process, finalise, print.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/run/ExecutionHooks.h"

namespace swcli {

// `arguments` follow the program name, each as its bytes. Prints exactly one
// result to `out` (and, in text form, error diagnostics to `err`) and
// returns the envelope's exitCode. Escaped exceptions become
// "cli.internal_error" (exit code 10) in the printed result.
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const ExecutionHooks& hooks);

}  // namespace swcli
