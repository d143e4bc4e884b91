// Bytes as a bridge client sends them, split at points the input chooses: the
// line cutter gives the same lines as a plain split at LF, and the stand-in
// answers every line with one envelope that serialises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/JsonSyntax.h"
#include "mcp/protocol/PathText.h"
#include "mcp/protocol/RequestLines.h"
#include "mcp/server/StandInLineHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the piece size; the rest is the stream.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t i = 0; i < stream.size(); ++i) {
        if (stream[i] != '\n')
            continue;
        std::string line = stream.substr(start, i - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            expected.push_back(line);
        start = i + 1;
    }

    swmcp::RequestLineBuffer buffer;
    std::vector<std::string> got;
    std::string line;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t count = std::min(piece, stream.size() - at);
        buffer.Append(stream.data() + at, count);
        while (buffer.TakeLine(line) == swmcp::RequestLineBuffer::Result::Line)
            got.push_back(line);
    }
    if (got != expected)
        __builtin_trap();
    if (buffer.Pending() != stream.size() - start)
        __builtin_trap();

    const nlohmann::json status{{"state", "not-started"}};
    for (const std::string& request : got) {
        // The scan takes what the library takes, and says where and why it
        // does not in a message of bounded size that a reply can carry.
        const swmcp::JsonSyntaxFault fault = swmcp::DiagnoseJsonSyntax(request);
        if (fault.syntax != swmcp::JsonSyntax::NumberOutOfRange &&
            (fault.syntax == swmcp::JsonSyntax::Valid) != nlohmann::json::accept(request))
            __builtin_trap();
        if (fault.syntax != swmcp::JsonSyntax::Valid) {
            const std::string message = swmcp::JsonSyntaxMessage(request, fault);
            if (fault.at > request.size() || message.size() > 512 ||
                nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict).empty())
                __builtin_trap();
        }
        // A line as a path: its reply text gives its bytes back.
        const std::string text = swmcp::PathTextForReply(request);
        if (swmcp::UnescapePathText(text).value_or(text) != request)
            __builtin_trap();
        const std::string reply = swmcp::SerializeReply(swmcp::AnswerStandInRequest(status, request));
        const nlohmann::json back = nlohmann::json::parse(reply, nullptr, false);
        if (!back.is_object() || back.value("jsonrpc", std::string()) != "2.0" ||
            (back.contains("result") == back.contains("error")))
            __builtin_trap();
    }
    return 0;
}
