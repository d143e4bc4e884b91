// A companion session over the embedded catalogue with a recording
// forwarder, answering lines in process.
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/McpSession.h"
#include "mcp-companion/protocol/ToolCatalog.h"
#include "mcp-companion/protocol/support/RecordingForwarder.h"

namespace swmcp::test {

inline McpSession MakeSession(ToolProfile profile, RecordingForwarder& forwarder, BridgeEndpoint endpoint = {})
{
    const nlohmann::json& catalogue = LoadToolCatalog();
    const nlohmann::json tools = ValidateToolCatalog(catalogue, profile);
    return McpSession(profile, tools, BuildProfileMeta(profile, tools.size(), catalogue.size()), endpoint, forwarder);
}

// The parsed reply to `line`; a test fails when there is none.
inline nlohmann::json Answer(McpSession& session, const std::string& line)
{
    const std::optional<std::string> reply = session.HandleLine(line);
    EXPECT_TRUE(reply.has_value()) << line;
    return reply ? nlohmann::json::parse(*reply) : nlohmann::json();
}

inline std::string CallLine(const nlohmann::json& params, const nlohmann::json& id = 1)
{
    return nlohmann::json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", params}}.dump();
}

}  // namespace swmcp::test
