// JSON-RPC 2.0 reply envelopes of the bridge (the companion builds its own
// replies with the same functions). Objects keep their keys sorted, so a
// result serialises as id, jsonrpc, result.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace swmcp {

inline constexpr std::int32_t kJsonRpcParseError = -32700;
inline constexpr std::int32_t kJsonRpcInvalidRequest = -32600;
inline constexpr std::int32_t kJsonRpcMethodNotFound = -32601;
inline constexpr std::int32_t kJsonRpcInvalidParams = -32602;
inline constexpr std::int32_t kJsonRpcRefused = -32000;

nlohmann::json MakeJsonRpcResult(const nlohmann::json& id, const nlohmann::json& result);
nlohmann::json MakeJsonRpcError(const nlohmann::json& id, std::int32_t code, const std::string& message);
// An error whose data names the refusal: status "rejected", the category and
// one diagnostic repeating category and message.
nlohmann::json MakeJsonRpcRejection(const nlohmann::json& id, std::int32_t code, const std::string& category,
                                    const std::string& message);

// True only when params is an object holding key as a string equal to
// expected.
bool IsStringArgument(const nlohmann::json& params, const std::string& key, const std::string& expected);

// Compact serialisation for the wire. Text that is not valid UTF-8 is
// replaced rather than thrown, so a reply can always be written.
std::string SerializeReply(const nlohmann::json& reply);

}  // namespace swmcp
