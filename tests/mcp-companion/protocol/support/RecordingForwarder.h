// A forwarder that keeps every request it is given and answers with a reply
// or a failure the test chose, in place of the bridge connector.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/ToolForwarder.h"

namespace swmcp::test {

struct ForwardedCall {
    std::string host;
    int port = 0;
    bool explicitPort = false;
    nlohmann::json request;
};

class RecordingForwarder : public ToolForwarder {
public:
    // The envelope members to answer with ({"result": ...} or {"error": ...});
    // jsonrpc and the request's id are added.
    nlohmann::json answer = {{"result", {{"message", "Done."}}}};
    // When set, the call fails with this message and diagnostics instead.
    bool fail = false;
    std::string failureMessage;
    nlohmann::json failureDiagnostics = nlohmann::json::object();

    std::vector<ForwardedCall> calls;
    // The request lines as the session wrote them, one a call.
    std::vector<std::string> lines;

    bool ForwardLine(const std::string& host, int port, bool explicitPort, const ToolRequestLine& request,
                     nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics) override
    {
        lines.push_back(request.text);
        return ToolForwarder::ForwardLine(host, port, explicitPort, request, reply, message, diagnostics);
    }

    bool Forward(const std::string& host, int port, bool explicitPort, const nlohmann::json& request,
                 nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics) override
    {
        calls.push_back({host, port, explicitPort, request});
        diagnostics = failureDiagnostics;
        if (fail) {
            message = failureMessage;
            return false;
        }
        reply = answer;
        reply["jsonrpc"] = "2.0";
        reply["id"] = request["id"];
        return true;
    }
};

}  // namespace swmcp::test
