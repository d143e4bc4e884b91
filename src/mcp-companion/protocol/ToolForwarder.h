// The seam between the stdio loop and the editor: one forwarded tool call,
// carried to a running editor and answered there, or refused with a reason.
// The bridge connector (finding, proving and reaching the editor) fills it
// in; tests put a recording forwarder in its place.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace swmcp {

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
};

}  // namespace swmcp
