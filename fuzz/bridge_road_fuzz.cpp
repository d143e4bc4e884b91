// The bridge's road for one connection's bytes, as far as it goes without a
// window: the line cutter, the first line's admission, the bounded reading
// of each line and the stand-in handler, which answers from the tool
// catalogue (app_ping, the catalogue's tools, unknown methods) with no
// window behind it. Every line gets one reply that serialises and
// reads back as an envelope; a line nesting past the bound is refused with
// -32600 (-32700 when it does not parse) and never built. Inputs run to
// 1 MiB so that nesting far past the bound reaches the parser.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "common/text/JsonNesting.h"
#include "mcp/protocol/BoundedJson.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/JsonSyntax.h"
#include "mcp/protocol/RequestLines.h"
#include "mcp/protocol/RequestReader.h"
#include "mcp/server/StandInLineHandler.h"

namespace {

void CheckReply(const nlohmann::json& reply, const std::string& line)
{
    const std::string text = swmcp::SerializeReply(reply);
    swfuzz::Require(text.find('\n') == std::string::npos, "a reply is one line", line);
    // Replies echo at most the request's id, which the bound holds.
    swfuzz::Require(!sw::JsonNestsDeeperThan(text, swmcp::kMaxJsonNesting + 4), "a reply nests within the bound", line);
    const nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
    swfuzz::Require(back.is_object() && back.value("jsonrpc", std::string()) == "2.0" &&
                        back.contains("result") != back.contains("error"),
                    "a reply is one envelope", text);
    if (sw::JsonNestsDeeperThan(line, swmcp::kMaxJsonNesting)) {
        const auto error = back.find("error");
        swfuzz::Require(error != back.end() && error->is_object(), "a deep line is refused", line);
        const int code = error->value("code", 0);
        swfuzz::Require(code == swmcp::kJsonRpcInvalidRequest || code == swmcp::kJsonRpcParseError,
                        "a deep line gets -32600 or -32700", text);
    }
}

// The reader of the bridge's threads builds what the bounded reading would,
// member for member, for what it keeps.
void CheckRead(const std::string& line)
{
    const swmcp::ReadRequest read = swmcp::ReadRequestLine(line);
    const swmcp::BoundedJson bounded = swmcp::ParseBoundedJson(line);
    swfuzz::Require(read.status == bounded.status, "the reader and the bounded reading agree on the kind", line);
    if (!sw::JsonNestsDeeperThan(line, swmcp::kMaxJsonNesting)) {
        const swmcp::JsonSyntax syntax = swmcp::CheckJsonSyntax(line);
        swfuzz::Require(syntax == swmcp::JsonSyntax::NumberOutOfRange ||
                            (syntax == swmcp::JsonSyntax::Valid) == nlohmann::json::accept(line),
                        "the syntax scan agrees with the library", line);
    }
    if (bounded.status != swmcp::BoundedJsonStatus::Parsed)
        return;
    swfuzz::Require(read.isObject == bounded.value.is_object(), "the reader sees an object as one", line);
    if (!bounded.value.is_object())
        return;
    // The id as it parses, unless it is an array or an object, which is
    // refused unbuilt.
    const auto id = bounded.value.find("id");
    const bool structured = id != bounded.value.end() && id->is_structured();
    swfuzz::Require(read.idNotScalar == structured, "an array or object id is told", line);
    if (structured)
        return;
    swfuzz::Require((read.request.find("id") == read.request.end()) == (id == bounded.value.end()) &&
                        (id == bounded.value.end() || read.request["id"] == *id),
                    "the reader keeps the id as it parses", line);
    // The method when it is a string that could name a tool; of another
    // type, an empty value of that type.
    const auto method = bounded.value.find("method");
    const auto mine = read.request.find("method");
    if (method != bounded.value.end() && method->is_string() &&
        method->get_ref<const std::string&>().size() > swmcp::kMaxMethodBytes) {
        swfuzz::Require(read.methodTooLong && mine == read.request.end(), "a long method is not built", line);
    } else {
        swfuzz::Require(!read.methodTooLong && (mine == read.request.end()) == (method == bounded.value.end()) &&
                            (mine == read.request.end() || std::string(mine->type_name()) == method->type_name()) &&
                            (mine == read.request.end() || !mine->is_string() || *mine == *method),
                        "the reader keeps the method as it parses", line);
    }
    const auto jsonrpc = bounded.value.find("jsonrpc");
    swfuzz::Require(read.jsonrpc20 == (jsonrpc != bounded.value.end() && *jsonrpc == "2.0"),
                    "jsonrpc is compared as it parses", line);
    if (!read.idText.empty())
        swfuzz::Require(nlohmann::json::parse(read.idText) == bounded.value["id"], "the id's text is the id", line);
    const auto params = read.request.find("params");
    const auto sent = bounded.value.find("params");
    if (params == read.request.end() || !params->is_object() || sent == bounded.value.end() || !sent->is_object())
        return;
    for (auto it = params->begin(); it != params->end(); ++it) {
        const auto original = sent->find(it.key());
        swfuzz::Require(original != sent->end() && (it.value().is_null() || it.value() == *original),
                        "a kept argument is the one sent", line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    swfuzz::QuietToolkitLog();
    // The first byte sets the piece size; the rest is the stream.
    const std::size_t piece = 1 + static_cast<std::size_t>(data[0]) * 64;
    const std::string stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    swmcp::RequestLineBuffer buffer;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        buffer.Append(stream.data() + at, std::min(piece, stream.size() - at));
        while (buffer.TakeLine(line) == swmcp::RequestLineBuffer::Result::Line)
            lines.push_back(line);
    }
    // A stream without a final line feed still offers its last line here,
    // so that one-line inputs reach the handlers.
    if (buffer.Pending() > 0) {
        buffer.Append("\n", 1);
        if (buffer.TakeLine(line) == swmcp::RequestLineBuffer::Result::Line)
            lines.push_back(line);
    }

    const nlohmann::json status{{"state", "not-started"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& request = lines[i];
        if (i == 0) {
            // The server's admission: only a first line that is an object
            // goes on, deep or not.
            const swmcp::BoundedJson first = swmcp::ParseBoundedJson(request);
            const bool object = first.status == swmcp::BoundedJsonStatus::Parsed
                                    ? first.value.is_object()
                                    : first.status == swmcp::BoundedJsonStatus::TooDeep && first.envelope.isObject;
            if (!object)
                return 0;
        }
        CheckRead(request);
        CheckReply(swmcp::AnswerStandInRequest(status, request), request);
    }
    return 0;
}
