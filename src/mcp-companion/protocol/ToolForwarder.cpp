/*
 * Refuses each call with a fixed message and diagnostics; the reply stays untouched, and the false
 * return makes McpSession build a failure result.
 */
#include "mcp-companion/protocol/ToolForwarder.h"

namespace swmcp {

bool UnavailableToolForwarder::Forward(const std::string&, int, bool, const nlohmann::json&, nlohmann::json&,
                                       std::string& message, nlohmann::json& diagnostics)
{
    message = "Shapewright MCP bridge forwarding is not available in this build.";
    diagnostics = nlohmann::json{{"category", "bridge_unavailable"}, {"mcpServerRunning", true}};
    return false;
}

}  // namespace swmcp
