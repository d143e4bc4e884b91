#include "mcp-companion/protocol/McpSession.h"

#include <utility>

#include "mcp-companion/protocol/ToolNames.h"
#include "mcp-companion/protocol/ToolResults.h"
#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/JsonSyntax.h"
#include "mcp/protocol/JsonMembers.h"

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

std::string McpSession::ResultReply(std::string_view idText, const std::string& resultText) const
{
    // The envelope's keys in sorted order (id, jsonrpc, result), as the JSON
    // library would write the whole object, with the id as the client
    // wrote it.
    std::string reply;
    reply.reserve(idText.size() + resultText.size() + 32);
    reply += "{\"id\":";
    reply += idText;
    reply += ",\"jsonrpc\":\"2.0\",\"result\":";
    reply += resultText;
    reply += '}';
    return reply;
}

std::string McpSession::ErrorReply(std::string_view idText, int code, const std::string& message) const
{
    // Keys sorted (error, id, jsonrpc), as above.
    const nlohmann::json error{{"code", code}, {"message", message}};
    return "{\"error\":" + CompactJson(error) + ",\"id\":" + std::string(idText) + ",\"jsonrpc\":\"2.0\"}";
}

std::string McpSession::BuiltIdErrorReply(const nlohmann::json& id, int code, const std::string& message) const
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
        return ErrorReply("null", kJsonRpcInvalidRequest, NestingLimitMessage());
    // A notification stays unanswered however it is built.
    if (!envelope.hasId)
        return std::nullopt;
    if (envelope.deepMember == "id")
        return ErrorReply("null", kJsonRpcInvalidRequest, NestingLimitMessage());
    if (envelope.method == "tools/call" && envelope.deepMember == "params") {
        const std::string what = envelope.deepParamsMember == "arguments" ? "Tool arguments nest" : "Tool call params nest";
        return BuiltIdErrorReply(envelope.id, kJsonRpcInvalidParams,
                          what + " deeper than the limit of " + std::to_string(kMaxJsonNesting) + " levels.");
    }
    return BuiltIdErrorReply(envelope.id, kJsonRpcInvalidRequest, NestingLimitMessage());
}

namespace {

// A `method` or tool `name` longer than this names nothing this program
// answers, and is not built.
constexpr std::size_t kMaxNameBytes = 256;

// The text of a string token short enough to be a name; empty for any
// other value.
std::string NameText(std::string_view value)
{
    if (value.empty() || value.front() != '"' || value.size() > kMaxNameBytes + 2)
        return std::string();
    const nlohmann::json built = nlohmann::json::parse(value);
    return built.get<std::string>();
}

}  // namespace

std::optional<std::string> McpSession::HandleLine(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty())
        return std::nullopt;

    // The line is measured before anything is built from it: copying,
    // comparing and writing a value recurse as deep as it nests, and a
    // value built costs many times its text. Only the envelope's small
    // members are built; the id and the tool's arguments are passed on as
    // the client wrote them.
    if (JsonNestsPastBound(line)) {
        BoundedJson parsed = ParseBoundedJson(line);
        if (parsed.status == BoundedJsonStatus::NotJson)
            return ErrorReply("null", kJsonRpcParseError, parsed.error);
        return TooDeepReply(parsed.envelope);
    }
    const JsonSyntaxFault fault = DiagnoseJsonSyntax(line);
    if (fault.syntax != JsonSyntax::Valid) {
        // Syntax errors and numbers out of range alike: the line is no JSON
        // text this program can hold.
        return ErrorReply("null", kJsonRpcParseError, JsonSyntaxMessage(line, fault));
    }
    const std::size_t start = JsonValueStart(line);
    if (line[start] != '{')
        return ErrorReply("null", kJsonRpcInvalidRequest, "Invalid request object.");
    // A member written twice counts as its last, as the JSON library reads it.
    std::optional<std::string_view> idText;
    std::string_view methodText;
    std::optional<std::string_view> paramsText;
    VisitJsonMembers(line, start, [&](const JsonMember& member) {
        if (member.name == "id")
            idText = member.value;
        else if (member.name == "method")
            methodText = member.value;
        else if (member.name == "params")
            paramsText = member.value;
    });
    // A notification is never answered: JSON-RPC forbids it and MCP clients
    // report a reply without a request as a protocol error.
    if (!idText)
        return std::nullopt;

    const std::string method = NameText(methodText);
    if (method == "notifications/initialized" || method == "initialized")
        return std::nullopt;
    if (method == "initialize")
        return ResultReply(*idText, m_initializeResult);
    if (method == "tools/list")
        return ResultReply(*idText, m_listResult);
    if (method == "tools/call")
        return CallTool(line, *idText, paramsText);
    if (method == "ping")
        return ResultReply(*idText, "{}");
    return ErrorReply(*idText, kJsonRpcMethodNotFound, "Method not found.");
}

std::string McpSession::CallTool(std::string_view line, std::string_view idText,
                                 std::optional<std::string_view> paramsText)
{
    if (!paramsText || paramsText->front() != '{')
        return ErrorReply(idText, kJsonRpcInvalidParams, "Missing params.");
    std::string_view nameText;
    std::optional<std::string_view> argumentsText;
    const std::size_t at = static_cast<std::size_t>(paramsText->data() - line.data());
    VisitJsonMembers(line, at, [&](const JsonMember& member) {
        if (member.name == "name")
            nameText = member.value;
        else if (member.name == "arguments")
            argumentsText = member.value;
    });

    // A name that is not text names no tool the client could mean; one too
    // long for any tool names none either.
    const bool nameIsText = !nameText.empty() && nameText.front() == '"';
    const std::string name = NameText(nameText);
    if (name.empty() && !(nameIsText && nameText.size() > kMaxNameBytes + 2))
        return ErrorReply(idText, kJsonRpcInvalidParams, "Missing tool name.");
    const std::optional<std::string> canonical = name.empty() ? std::nullopt : CanonicalToolName(name);
    if (!canonical)
        return ErrorReply(idText, kJsonRpcInvalidParams, "Unknown tool name.");
    if (!IsToolInProfile(m_profile, *canonical))
        return ResultReply(idText, CompactJson(MakeNotInProfileResult(ProfileName(m_profile), name, *canonical)));
    if (argumentsText && argumentsText->front() != '{')
        return ErrorReply(idText, kJsonRpcInvalidParams, "Tool arguments must be an object.");

    ToolRequestLine request;
    request.method = *canonical;
    // The id goes to the editor as written, and is built as a value only to
    // match the reply against.
    request.id = nlohmann::json::parse(idText);
    const std::string_view arguments = argumentsText ? *argumentsText : std::string_view("{}");
    request.text.reserve(idText.size() + arguments.size() + request.method.size() + 48);
    request.text += "{\"id\":";
    request.text += idText;
    request.text += ",\"jsonrpc\":\"2.0\",\"method\":";
    request.text += CompactJson(nlohmann::json(request.method));
    request.text += ",\"params\":";
    request.text += arguments;
    request.text += '}';

    nlohmann::json reply;
    std::string failure;
    nlohmann::json diagnostics = nlohmann::json::object();
    const bool answered = m_forwarder.ForwardLine(m_endpoint.host, m_endpoint.port, m_endpoint.explicitPort, request,
                                                  reply, failure, diagnostics);
    request = ToolRequestLine();
    const nlohmann::json result =
        answered ? ShapeToolResult(reply) : MakeConnectorFailureResult(failure, diagnostics);
    return ResultReply(idText, CompactJson(result));
}

}  // namespace swmcp
