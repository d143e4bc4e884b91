/*
 * Builds the tool results sent to MCP clients, from an editor reply, a connector failure or a
 * profile refusal. Each path puts its text through TextContent and sets isError, and adds
 * structured content where it has an object to give. CompactJson supplies the JSON quoted inside
 * the text.
 */
#include "mcp-companion/protocol/ToolResults.h"

#include "mcp/protocol/JsonRpc.h"

namespace swmcp {

namespace {

nlohmann::json TextContent(const std::string& text)
{
    return nlohmann::json::array({nlohmann::json{{"type", "text"}, {"text", text}}});
}

}  // namespace

std::string CompactJson(const nlohmann::json& value)
{
    return SerializeReply(value);
}

nlohmann::json ShapeToolResult(const nlohmann::json& reply)
{
    // The member's presence decides, not its value: a reply with "error": null counts as failed,
    // and any `result` beside it is ignored.
    const bool failed = reply.is_object() && reply.contains("error");
    const nlohmann::json* body = nullptr;
    if (reply.is_object()) {
        const auto member = reply.find(failed ? "error" : "result");
        if (member != reply.end())
            body = &*member;
    }
    std::string text;
    nlohmann::json payload = nlohmann::json::object();
    const bool bodyIsObject = body && body->is_object();
    // A body that isn't an object contributes nothing to the text, so "result": 5 reads "OK".
    if (bodyIsObject) {
        const auto message = body->find("message");
        // A message of another type is written as JSON, not dropped.
        if (message != body->end())
            text = message->is_string() ? message->get<std::string>() : CompactJson(*message);
        else if (failed)
            text = "Tool failed.";
        const auto data = body->find("data");
        if (data != body->end()) {
            payload = *data;
            // Message "Saved" with data {"n":1} gives "Saved", a line feed, then {"n":1}; an empty
            // message adds no leading line feed.
            if (!text.empty())
                text += '\n';
            text += CompactJson(payload);
        }
    } else if (failed) {
        text = "Tool failed.";
    }
    if (!failed && text.empty())
        text = "OK";

    nlohmann::json result{{"content", TextContent(text)}, {"isError", failed}};
    // The payload may be moved from only here, after its JSON has gone into the text.
    if (payload.is_object() && !payload.empty())
        result["structuredContent"] = std::move(payload);
    return result;
}

nlohmann::json MakeConnectorFailureResult(const std::string& message, const nlohmann::json& diagnostics)
{
    return nlohmann::json{{"content", TextContent(message)}, {"isError", true}, {"structuredContent", diagnostics}};
}

nlohmann::json MakeNotInProfileResult(const std::string& profileName, const std::string& toolName,
                                      const std::string& canonicalName)
{
    const nlohmann::json details{{"category", "tool_not_in_profile"},
                                 {"profile", profileName},
                                 {"toolName", toolName},
                                 {"canonicalToolName", canonicalName}};
    // The details are repeated in the text for clients that show only `content`.
    const std::string text = "This tool is not available in the selected MCP profile. Choose another profile in "
                             "the client configuration and reconnect; no command was forwarded.\n" +
                             CompactJson(details);
    return nlohmann::json{{"content", TextContent(text)}, {"isError", true}, {"structuredContent", details}};
}

}  // namespace swmcp
