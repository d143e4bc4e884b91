// The companion's start-up and line loop, apart from the process: main()
// hands in the arguments, the environment, the standard streams and the
// forwarder, so that tests run the whole program in process.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "mcp-companion/protocol/ToolForwarder.h"

namespace swmcp {

inline constexpr int kCompanionExitEndOfInput = 0;
inline constexpr int kCompanionExitBadStart = 2;

struct CompanionEnvironment {
    std::string port;  // SHAPEWRIGHT_MCP_PORT, empty when unset
    std::string host;  // SHAPEWRIGHT_MCP_HOST, empty when unset
};

struct CompanionOptions {
    // Stands in for the embedded catalogue (tests of a catalogue out of step
    // with the profile lists).
    std::optional<std::string_view> catalogText;
};

// Checks the profile option and the catalogue (exit 2 with one line on
// `error`, nothing on `output`), then answers lines from `input` on `output`,
// one flushed line per reply, until the input ends (exit 0). A write that
// fails is not noticed. Never throws.
int RunCompanion(const std::vector<std::string>& arguments, const CompanionEnvironment& environment,
                 std::streambuf& input, std::ostream& output, std::ostream& error, ToolForwarder& forwarder,
                 const CompanionOptions& options = {});

}  // namespace swmcp
