// The seam between the stdio loop and the editor: one forwarded tool call,
// carried to a running editor and answered there, or refused with a reason.
// The bridge connector (finding, proving and reaching the editor) fills it
// in; tests put a recording forwarder in its place.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace swmcp {

// A tool call as it goes to the editor: the request line written once (the
// client's id and arguments as the client wrote them, so that nothing of a
// large call is built as a value), with what the forwarder needs of it.
struct ToolRequestLine {
    // {jsonrpc, id, method, params} as one JSON text without a line feed.
    std::string text;
    // The canonical tool name.
    std::string method;
    // The id as a value, to match the editor's reply against.
    nlohmann::json id;
};

class ToolForwarder {
public:
    virtual ~ToolForwarder() = default;

    // Sends `request` ({jsonrpc, id, method: a canonical tool name, params: an
    // object}) to the editor at host:port. True with the editor's validated
    // reply envelope in `reply` (its `result` or `error`); false with one
    // English paragraph in `message`. `diagnostics` is replaced by an object
    // describing the attempt either way. Blocks until answered or given up;
    // never throws.
    virtual bool Forward(const std::string& host, int port, bool explicitPort, const nlohmann::json& request,
                         nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics) = 0;

    // The same for a request already written as a line. By default the
    // line is read back into a value for Forward; the bridge connector
    // sends the line as it is.
    virtual bool ForwardLine(const std::string& host, int port, bool explicitPort, const ToolRequestLine& request,
                             nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics)
    {
        return Forward(host, port, explicitPort, nlohmann::json::parse(request.text), reply, message, diagnostics);
    }
};

}  // namespace swmcp
