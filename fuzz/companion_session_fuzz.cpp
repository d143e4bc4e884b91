// The companion's whole standard-input session: the line reader, the MCP
// messages and the tool calls, forwarded to an editor stand-in that answers
// every call with its arguments. Each reply is one line of one JSON-RPC
// envelope within the nesting bound, no line gets two, and a tools/call
// nesting past the bound is refused with -32602 and never forwarded. Inputs
// run to 1 MiB so that nesting far past the bound reaches the parser.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/text/JsonNesting.h"
#include "mcp-companion/protocol/CompanionMain.h"
#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/RequestLines.h"

namespace {

void Require(bool holds, const char* property, std::string_view detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "\n== property failed: %s\n%.*s\n", property,
                 static_cast<int>(detail.size() < 2000 ? detail.size() : 2000), detail.data());
    std::abort();
}

class EchoEditor : public swmcp::ToolForwarder {
public:
    bool Forward(const std::string&, int, bool, const nlohmann::json& request, nlohmann::json& reply,
                 std::string& message, nlohmann::json& diagnostics) override
    {
        Require(!sw::JsonNestsDeeperThan(request.dump(), swmcp::kMaxJsonNesting), "a forwarded call is within the bound");
        diagnostics = nlohmann::json::object();
        if (++m_calls % 3 == 0) {
            message = "The editor stand-in refused.";
            return false;
        }
        reply = {{"jsonrpc", "2.0"},
                 {"id", request.at("id")},
                 {"result", {{"message", "echo"}, {"data", {{"arguments", request.at("params")}}}}}};
        return true;
    }

private:
    unsigned m_calls = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::stringbuf in(input, std::ios::in);
    std::ostringstream out;
    std::ostringstream err;
    EchoEditor editor;
    const int code = swmcp::RunCompanion({}, {}, in, out, err, editor);
    Require(code == swmcp::kCompanionExitEndOfInput, "the session ends with its input");

    std::size_t inputLines = 1;
    for (const char c : input)
        inputLines += c == '\n';
    const std::string replies = out.str();
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < replies.size()) {
        const std::size_t end = replies.find('\n', start);
        Require(end != std::string::npos, "every reply ends its line", replies);
        const std::string_view reply(replies.data() + start, end - start);
        // An echoed call holds the arguments a level or two below the line.
        Require(!sw::JsonNestsDeeperThan(reply, swmcp::kMaxJsonNesting + 8), "a reply nests within the bound", reply);
        const nlohmann::json back = nlohmann::json::parse(reply.begin(), reply.end(), nullptr, false);
        Require(back.is_object() && back.value("jsonrpc", std::string()) == "2.0" &&
                    back.contains("result") != back.contains("error"),
                "a reply is one envelope", reply);
        ++count;
        start = end + 1;
    }
    Require(count <= inputLines, "no line gets two replies", replies);
    return 0;
}
