#include "mcp/protocol/JsonRpc.h"

namespace swmcp {

nlohmann::json MakeJsonRpcResult(const nlohmann::json& id, const nlohmann::json& result)
{
    return nlohmann::json{{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

nlohmann::json MakeJsonRpcError(const nlohmann::json& id, std::int32_t code, const std::string& message)
{
    return nlohmann::json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

nlohmann::json MakeJsonRpcRejection(const nlohmann::json& id, std::int32_t code, const std::string& category,
                                    const std::string& message)
{
    nlohmann::json reply = MakeJsonRpcError(id, code, message);
    reply["error"]["data"] = {
        {"status", "rejected"},
        {"category", category},
        {"diagnostics", nlohmann::json::array({{{"category", category}, {"message", message}}})},
    };
    return reply;
}

bool IsStringArgument(const nlohmann::json& params, const std::string& key, const std::string& expected)
{
    if (!params.is_object())
        return false;
    const auto it = params.find(key);
    return it != params.end() && it->is_string() && it->get_ref<const std::string&>() == expected;
}

std::string SerializeReply(const nlohmann::json& reply)
{
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace swmcp
