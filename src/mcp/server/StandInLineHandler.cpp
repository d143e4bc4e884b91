/*
 * Answers each request with app_ping's result or a JSON-RPC error and runs no tool. The checks go
 * from unreadable text to unknown method, and the first that fails decides the reply. The string
 * overload reads the line itself, while the handler gets requests already read and queues the
 * reply.
 */
#include "mcp/server/StandInLineHandler.h"

#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/RequestReader.h"
#include "mcp/protocol/ToolCatalogue.h"

namespace swmcp {

nlohmann::json AnswerStandInRequest(const nlohmann::json& bridgeStatus, const std::string& line)
{
    ReadRequest request = ReadRequestLine(line);
    return AnswerStandInRequest(bridgeStatus, request);
}

nlohmann::json AnswerStandInRequest(const nlohmann::json& bridgeStatus, ReadRequest& parsed)
{
    if (parsed.status == BoundedJsonStatus::NotJson)
        return MakeJsonRpcError(nullptr, kJsonRpcParseError, "Parse error.");
    // The id comes from the envelope here, null if it has none, because request is not consulted
    // until later.
    if (parsed.status == BoundedJsonStatus::TooDeep)
        return MakeJsonRpcError(parsed.envelope.isObject && parsed.envelope.hasId ? parsed.envelope.id : nlohmann::json(),
                                kJsonRpcInvalidRequest, NestingLimitMessage());
    // Moves the JSON out of the caller's object, so a ReadRequest can be answered only once.
    const nlohmann::json request = std::move(parsed.request);
    if (!request.is_object() || parsed.idNotScalar)
        return MakeJsonRpcError(nullptr, kJsonRpcInvalidRequest, "Invalid request.");
    const auto idIt = request.find("id");
    // A request without an id is still answered, with a null id.
    const nlohmann::json id = idIt != request.end() ? *idIt : nlohmann::json();
    // Tested before the version and type checks, so an overlong name gives "Unknown method." even
    // when jsonrpc is wrong.
    if (parsed.methodTooLong)
        return MakeJsonRpcError(id, kJsonRpcMethodNotFound, "Unknown method.");
    const auto method = request.find("method");
    if (!parsed.jsonrpc20 || method == request.end() || !method->is_string())
        return MakeJsonRpcError(id, kJsonRpcInvalidRequest, "Invalid request.");
    const std::string name = CanonicalizeMethodName(method->get<std::string>());
    if (name == "app_ping") {
        return MakeJsonRpcResult(
            id, {{"message", "pong"}, {"data", {{"ok", true}, {"message", "pong"}, {"bridge", bridgeStatus}}}});
    }
    if (IsCatalogueTool(name))
        return MakeJsonRpcError(id, kJsonRpcRefused, "This tool is not available in this build.");
    return MakeJsonRpcError(id, kJsonRpcMethodNotFound, "Unknown method.");
}

void StandInLineHandler::HandleRequest(McpTcpServer& server, wxSocketBase* client, ReadRequest& request)
{
    // The answer never reads idText, so the order in which these arguments are evaluated does not
    // matter.
    server.QueueResponse(client, SplitReplyAroundId(AnswerStandInRequest(server.GetStatus(), request),
                                                    std::move(request.idText)));
}

}  // namespace swmcp
