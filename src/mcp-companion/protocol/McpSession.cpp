#include "mcp-companion/protocol/McpSession.h"

#include <utility>

#include "mcp-companion/protocol/ToolNames.h"
#include "mcp-companion/protocol/ToolResults.h"
#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"

namespace swmcp {

McpSession::McpSession(ToolProfile profile, const nlohmann::json& tools, const nlohmann::json& meta,
                       BridgeEndpoint endpoint, ToolForwarder& forwarder)
    : m_profile(profile), m_endpoint(std::move(endpoint)), m_forwarder(forwarder)
{
    m_listResult = CompactJson(nlohmann::json{{"tools", tools}, {"_meta", meta}});
    const nlohmann::json initialize{
        {"protocolVersion", kMcpProtocolVersion},
        {"capabilities", {{"tools", {{"listChanged", false}}}}},
        {"serverInfo", {{"name", kMcpServerName}, {"version", kMcpServerVersion}}},
        {"_meta", meta},
    };
    m_initializeResult = CompactJson(initialize);
}

std::string McpSession::ResultReply(const nlohmann::json& id, const std::string& resultText) const
{
    // The envelope's keys in sorted order (id, jsonrpc, result), as the JSON
    // library would write the whole object.
    return "{\"id\":" + CompactJson(id) + ",\"jsonrpc\":\"2.0\",\"result\":" + resultText + "}";
}

std::string McpSession::ErrorReply(const nlohmann::json& id, int code, const std::string& message) const
{
    return CompactJson(MakeJsonRpcError(id, code, message));
}

std::string McpSession::LineTooLongReply()
{
    return CompactJson(MakeJsonRpcError(nullptr, kJsonRpcParseError, "Request line exceeds the 64 MiB limit."));
}

std::optional<std::string> McpSession::TooDeepReply(const RequestEnvelope& envelope) const
{
    if (!envelope.isObject)
        return ErrorReply(nullptr, kJsonRpcInvalidRequest, NestingLimitMessage());
    // A notification stays unanswered however it is built.
    if (!envelope.hasId)
        return std::nullopt;
    if (envelope.deepMember == "id")
        return ErrorReply(nullptr, kJsonRpcInvalidRequest, NestingLimitMessage());
    if (envelope.method == "tools/call" && envelope.deepMember == "params") {
        const std::string what = envelope.deepParamsMember == "arguments" ? "Tool arguments nest" : "Tool call params nest";
        return ErrorReply(envelope.id, kJsonRpcInvalidParams,
                          what + " deeper than the limit of " + std::to_string(kMaxJsonNesting) + " levels.");
    }
    return ErrorReply(envelope.id, kJsonRpcInvalidRequest, NestingLimitMessage());
}

std::optional<std::string> McpSession::HandleLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return std::nullopt;

    // The line is measured before it is built: copying, comparing and
    // writing a value recurse as deep as it nests.
    BoundedJson parsed = ParseBoundedJson(line);
    if (parsed.status == BoundedJsonStatus::NotJson) {
        // Syntax errors and numbers out of range alike: the line is no JSON
        // text this program can hold.
        return ErrorReply(nullptr, kJsonRpcParseError, parsed.error);
    }
    if (parsed.status == BoundedJsonStatus::TooDeep)
        return TooDeepReply(parsed.envelope);
    const nlohmann::json message = std::move(parsed.value);
    if (!message.is_object())
        return ErrorReply(nullptr, kJsonRpcInvalidRequest, "Invalid request object.");
    // A notification is never answered: JSON-RPC forbids it and MCP clients
    // report a reply without a request as a protocol error.
    const auto idMember = message.find("id");
    if (idMember == message.end())
        return std::nullopt;
    const nlohmann::json id = *idMember;

    const auto methodMember = message.find("method");
    const std::string method =
        methodMember != message.end() && methodMember->is_string() ? methodMember->get<std::string>() : std::string();
    if (method == "notifications/initialized" || method == "initialized")
        return std::nullopt;
    if (method == "initialize")
        return ResultReply(id, m_initializeResult);
    if (method == "tools/list")
        return ResultReply(id, m_listResult);
    if (method == "tools/call")
        return CallTool(message, id);
    if (method == "ping")
        return ResultReply(id, "{}");
    return ErrorReply(id, kJsonRpcMethodNotFound, "Method not found.");
}

std::string McpSession::CallTool(const nlohmann::json& message, const nlohmann::json& id)
{
    const auto paramsMember = message.find("params");
    if (paramsMember == message.end() || !paramsMember->is_object())
        return ErrorReply(id, kJsonRpcInvalidParams, "Missing params.");
    const nlohmann::json& params = *paramsMember;

    // A name that is not text names no tool the client could mean.
    const auto nameMember = params.find("name");
    const std::string name =
        nameMember != params.end() && nameMember->is_string() ? nameMember->get<std::string>() : std::string();
    if (name.empty())
        return ErrorReply(id, kJsonRpcInvalidParams, "Missing tool name.");
    const std::optional<std::string> canonical = CanonicalToolName(name);
    if (!canonical)
        return ErrorReply(id, kJsonRpcInvalidParams, "Unknown tool name.");
    if (!IsToolInProfile(m_profile, *canonical))
        return ResultReply(id, CompactJson(MakeNotInProfileResult(ProfileName(m_profile), name, *canonical)));

    nlohmann::json arguments = nlohmann::json::object();
    const auto argumentsMember = params.find("arguments");
    if (argumentsMember != params.end()) {
        if (!argumentsMember->is_object())
            return ErrorReply(id, kJsonRpcInvalidParams, "Tool arguments must be an object.");
        arguments = *argumentsMember;
    }
    const nlohmann::json request{{"jsonrpc", "2.0"}, {"id", id}, {"method", *canonical}, {"params", arguments}};

    nlohmann::json reply;
    std::string failure;
    nlohmann::json diagnostics = nlohmann::json::object();
    const bool answered = m_forwarder.Forward(m_endpoint.host, m_endpoint.port, m_endpoint.explicitPort, request,
                                              reply, failure, diagnostics);
    const nlohmann::json result =
        answered ? ShapeToolResult(reply) : MakeConnectorFailureResult(failure, diagnostics);
    return ResultReply(id, CompactJson(result));
}

}  // namespace swmcp
