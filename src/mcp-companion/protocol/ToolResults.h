// MCP tool results: every forwarded tools/call ends in one, whether the
// editor answered with a result or an error, or no valid reply was had.
// A result is {content: [{type "text", text}], isError, structuredContent?}.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace swmcp {

// The result for the editor's reply envelope (one of `result` or `error`).
// The text is the reply's message, then a line feed and the compact JSON of
// its `data`; a success without either reads "OK". `structuredContent` is
// the `data` only when that is a non-empty object: MCP clients refuse any
// other structured content, so arrays and scalars stay in the text.
nlohmann::json ShapeToolResult(const nlohmann::json& reply);

// The result when no valid reply was had: the connector's message as text,
// isError, and its diagnostics object as structured content.
nlohmann::json MakeConnectorFailureResult(const std::string& message, const nlohmann::json& diagnostics);

// The result for a catalogue tool that the chosen profile leaves out;
// `toolName` is the name as the client sent it.
nlohmann::json MakeNotInProfileResult(const std::string& profileName, const std::string& toolName,
                                      const std::string& canonicalName);

// Compact JSON as the companion writes it: no spaces, keys sorted, UTF-8 not
// escaped (text that is not valid UTF-8 is replaced, never thrown).
std::string CompactJson(const nlohmann::json& value);

}  // namespace swmcp
