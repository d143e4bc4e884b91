// The companion's answers to MCP messages, one input line at a time:
// initialize, tools/list, tools/call and ping. Only tools/call reaches the
// editor, through the ToolForwarder; everything else is answered here.
//
// Callers may rely on:
// - at most one reply per line, and none for a message without an `id`
//   member (a notification), whatever its method; such a message is never
//   forwarded;
// - a reply's `id` is the request's `id` unchanged, of any JSON type, byte
//   for byte as the client wrote it (an integer past 64 bits, -0 and 1e2
//   included), and the editor is sent it the same way;
// - a line costs a small multiple of its own bytes at most: only the
//   envelope's small members are built as values, and a tool's arguments
//   go to the editor as the client wrote them;
// - a line that is not JSON gets -32700 and a JSON value that is not an
//   object -32600, both with id null;
// - every tools/call that names a catalogue tool and carries object
//   `params` (and object `arguments`, when given) is answered with a tool
//   result, isError set for the editor's errors and the forwarder's
//   failures, never with a JSON-RPC error;
// - a line nesting deeper than kMaxJsonNesting is never built as a value:
//   -32602 for a tools/call whose params hold the deep part, -32600 for any
//   other request (-32700 when it does not parse), and the session goes on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/BridgeEndpoint.h"
#include "mcp-companion/protocol/ToolForwarder.h"
#include "mcp-companion/protocol/ToolProfile.h"

namespace swmcp {

struct RequestEnvelope;

inline constexpr const char* kMcpProtocolVersion = "2024-11-05";
inline constexpr const char* kMcpServerName = "Shapewright MCP";
inline constexpr const char* kMcpServerVersion = "2.30.0";

class McpSession {
public:
    // `tools` is the profile's tool list, `meta` its BuildProfileMeta object;
    // both are fixed for the session.
    McpSession(ToolProfile profile, const nlohmann::json& tools, const nlohmann::json& meta, BridgeEndpoint endpoint,
               ToolForwarder& forwarder);

    // The reply (compact JSON, no line feed) to one line read without its
    // line feed, or nothing. An empty line, or one holding only a carriage
    // return, gets nothing.
    std::optional<std::string> HandleLine(std::string_view line);

    // The reply to a line over the length limit.
    static std::string LineTooLongReply();

private:
    // Replies whose id is the request's id as the client wrote it.
    std::string ResultReply(std::string_view idText, const std::string& resultText) const;
    std::string ErrorReply(std::string_view idText, int code, const std::string& message) const;
    // An error reply with an id built as a value (null for a line that is
    // no request).
    std::string BuiltIdErrorReply(const nlohmann::json& id, int code, const std::string& message) const;
    // The answer to a line that nests past kMaxJsonNesting: -32602 for a
    // tools/call whose params hold the deep part, else -32600.
    std::optional<std::string> TooDeepReply(const RequestEnvelope& envelope) const;
    // `paramsText` is the text of the request's params, a piece of `line`.
    std::string CallTool(std::string_view line, std::string_view idText, std::optional<std::string_view> paramsText);

    ToolProfile m_profile;
    BridgeEndpoint m_endpoint;
    ToolForwarder& m_forwarder;
    // Serialised once: tools/list sends the whole catalogue on every call.
    std::string m_listResult;
    std::string m_initializeResult;
};

}  // namespace swmcp
