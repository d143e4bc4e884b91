// Turns the arguments of ShapewrightCli into one CommandLine, checked against
// the operation catalogue: the one place where option syntax, value ranges
// and the rules between options are enforced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/catalog/CommandLine.h"

namespace swcli {

// Limits of one command line; the messages that refuse them name them.
inline constexpr std::size_t kMaxExplicitInputs = 4096;
inline constexpr std::size_t kMaxIds = 256;
inline constexpr std::size_t kMaxIdBytes = 1024;
inline constexpr std::size_t kMaxIdTotalBytes = 32768;
inline constexpr std::size_t kMaxSpriteTextBytes = 1024;
inline constexpr std::size_t kMaxStyleKeyBytes = 96;

// `arguments` follow the program name, each as its bytes. Resets `line` and
// fills it; true when the command can run. On false exactly one usage
// diagnostic (exit code 2) was appended, and what was stored before the
// fault (the pre-scanned format, the command once its words were accepted,
// earlier option values) stays in `line`.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line,
                      std::vector<Diagnostic>& diagnostics);

// Whether the raw arguments ask for JSON ("--format=json", or "--format"
// directly followed by "json"); decided before parsing so that even a usage
// error is reported in the requested form.
bool RequestsJsonOutput(const std::vector<std::string>& arguments);

// Appends one usage error (severity "error", no path, exit code 2); returns
// false for the parser to return.
bool AppendUsageError(std::vector<Diagnostic>& diagnostics, std::string_view code, std::string message);

}  // namespace swcli
