// The one result of every ShapewrightCli run: what was asked, what happened,
// every diagnostic, the counts, the final status and the exit code. Its
// "exitCode" becomes the process exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandLine.h"

namespace swcli {

inline constexpr std::string_view kCliVersion = "2.30.0";
inline constexpr std::size_t kMaxListedDiagnostics = 4096;

// Eleven members: schemaVersion, cliVersion, apiVersion, command, status
// ("completed"), exitCode (0), dryRun, counts (ten zero counters), inputs,
// outputs, diagnostics.
nlohmann::json CreateResultEnvelope(const CommandLine& line);

// The exit code itself for 1, 2, 3, 5, 7, 8, 10 and 11; 0 for any other.
std::int32_t NormalizeExitCode(std::int32_t code);

// An error raises "exitCode" when its code ranks higher (unrecognised codes
// rank 0); a warning counts in counts.warnings. The first 4096 diagnostics
// are listed; later ones still score but set "diagnosticsTruncated".
// A line or column of 0 or less is left out.
void AddDiagnostic(nlohmann::json& envelope, const Diagnostic& diagnostic, std::int32_t line = 0,
                   std::int32_t column = 0);
void AddDiagnosticCode(nlohmann::json& envelope, std::string_view code, std::string_view message, std::int32_t exitCode,
                       const std::filesystem::path& path, std::string_view severity);

// Sets "status" from "exitCode": 8 gives "cancelled" (keeping an engine
// outcome in "transactionStatus"), another non-zero code turns "completed"
// into "failed"; every other status stands.
void FinalizeStatus(nlohmann::json& envelope);

// A path as shown in results and used as a comparison key. On this platform
// "/" is already the only separator, so the native bytes are kept.
std::string DisplayPath(const std::filesystem::path& path);

}  // namespace swcli
