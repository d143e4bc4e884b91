// ShapewrightMcp's entry with a scripted forwarder in place of the bridge
// connector, for the outside tests (pipes and the SDK client). Each call's
// request is appended as one JSON line to the file named by SW_MCP_RECORD
// when it is set. The call's arguments choose the answer:
//   "_reply": {...}  the editor's envelope members (result or error)
//   "_fail":  {"message", "diagnostics"}  the forwarder gives up
//   otherwise        a result {"message": "Forwarded.", "data": {method, params}}
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/CompanionMain.h"
#include "mcp-companion/protocol/ToolForwarder.h"

namespace {

class ScriptedForwarder : public swmcp::ToolForwarder {
public:
    bool Forward(const std::string&, int, bool, const nlohmann::json& request, nlohmann::json& reply,
                 std::string& message, nlohmann::json& diagnostics) override
    {
        if (const char* record = std::getenv("SW_MCP_RECORD")) {
            std::ofstream file(record, std::ios::app);
            file << request.dump() << '\n';
        }
        const nlohmann::json& params = request["params"];
        diagnostics = nlohmann::json::object();
        if (params.contains("_fail")) {
            message = params["_fail"].value("message", std::string());
            diagnostics = params["_fail"].value("diagnostics", nlohmann::json::object());
            return false;
        }
        if (params.contains("_reply"))
            reply = params["_reply"];
        else
            reply = {{"result", {{"message", "Forwarded."}, {"data", {{"method", request["method"]}, {"params", params}}}}}};
        reply["jsonrpc"] = "2.0";
        reply["id"] = request["id"];
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ScriptedForwarder forwarder;
    return swmcp::RunCompanion(arguments, {}, *std::cin.rdbuf(), std::cout, std::cerr, forwarder);
}
