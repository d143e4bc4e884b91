// tools/call end to end through a recording forwarder: the checks before
// anything is forwarded, the request the editor gets, the tool-name rules
// and the tool result made of every kind of editor reply.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/McpSession.h"
#include "mcp-companion/protocol/ToolNames.h"
#include "mcp-companion/protocol/ToolResults.h"
#include "mcp-companion/protocol/support/RecordingForwarder.h"
#include "mcp-companion/protocol/support/SessionFixture.h"

namespace {

using nlohmann::json;
using swmcp::test::Answer;
using swmcp::test::CallLine;
using swmcp::test::MakeSession;
using swmcp::test::RecordingForwarder;

// One session and one forwarder serve the whole table, so the empty call list at the end covers
// every case at once. A refusal here is a JSON-RPC error with code -32602, not a tool result with
// isError, and it still carries the request's id.
TEST(ToolCall, RefusedBeforeForwarding)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Small, forwarder);
    struct Case {
        std::string line;
        std::string message;
    };
    // The rows go from the outside in: params must be an object, name a non-empty string, the name
    // a known tool, and arguments an object. An explicit null for arguments is refused, while
    // leaving the member out is allowed and forwards an empty object, as
    // RequestForwardedToTheEditor checks.
    const std::vector<Case> cases{
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})", "Missing params."},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":[]})", "Missing params."},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":"app_ping"})", "Missing params."},
        {CallLine(json::object()), "Missing tool name."},
        {CallLine({{"name", ""}}), "Missing tool name."},
        {CallLine({{"name", 12}}), "Missing tool name."},
        {CallLine({{"name", "nope"}}), "Unknown tool name."},
        {CallLine({{"name", "app_ping"}, {"arguments", nullptr}}), "Tool arguments must be an object."},
        {CallLine({{"name", "app_ping"}, {"arguments", json::array()}}), "Tool arguments must be an object."},
        {CallLine({{"name", "app_ping"}, {"arguments", "{}"}}), "Tool arguments must be an object."},
    };
    for (const Case& c : cases) {
        const json reply = Answer(session, c.line);
        EXPECT_EQ(reply["id"], 1) << c.line;
        // The whole error object is compared, so an added member such as data would fail too. The
        // extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        EXPECT_EQ(reply["error"], (json{{"code", -32602}, {"message", c.message}})) << c.line;
    }
    EXPECT_TRUE(forwarder.calls.empty());
}

// A known tool that the profile leaves out is answered with a result whose isError is true, not
// with a JSON-RPC error as an unknown name is. The refusal is made in the session, so the
// forwarder must see nothing.
TEST(ToolCall, OutsideTheProfile)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Small, forwarder);
    // The profile comes before the arguments: even unusable arguments get the
    // profile's answer.
    const json reply = Answer(session, CallLine({{"name", "document.setSvg"}, {"arguments", nullptr}}, "x"));
    EXPECT_EQ(reply["id"], "x");
    // Both spellings are reported: the name as the client wrote it and the form with underscores.
    // The library keeps object keys sorted, so details.dump() below does not depend on the order
    // written here.
    const json details = {{"category", "tool_not_in_profile"},
                          {"profile", "small"},
                          {"toolName", "document.setSvg"},
                          {"canonicalToolName", "document_setSvg"}};
    EXPECT_EQ(reply["result"]["isError"], true);
    EXPECT_EQ(reply["result"]["structuredContent"], details);
    // The same details appear twice, as structured content and as JSON text after the sentence and
    // a newline, so a client that shows only text still gets them. json::array states the
    // one-element list outright instead of leaving the library to deduce array or object from the
    // braces.
    EXPECT_EQ(reply["result"]["content"],
              json::array({{{"type", "text"},
                            {"text", "This tool is not available in the selected MCP profile. Choose another profile "
                                     "in the client configuration and reconnect; no command was forwarded.\n" +
                                         details.dump()}}}));
    EXPECT_TRUE(forwarder.calls.empty());
}

// Checks what reaches the forwarder: the endpoint given to the session, the tool name as the
// JSON-RPC method, and the tool's arguments as the params.
TEST(ToolCall, RequestForwardedToTheEditor)
{
    RecordingForwarder forwarder;
    swmcp::BridgeEndpoint endpoint;
    endpoint.host = "127.0.0.2";
    endpoint.port = 6000;
    endpoint.explicitPort = true;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder, endpoint);
    // This is the object {"deep":[1,2]}. An id that is neither string nor number shows that the
    // session passes it on unchanged instead of converting it.
    const json id = {{"deep", {1, 2}}};
    // The replies are dropped because only the recorded calls matter, though Answer still fails
    // the test when there is no reply. This first call has no arguments, so its forwarded params
    // must be {} rather than null or absent.
    Answer(session, CallLine({{"name", "document.getSvg"}}, id));
    Answer(session, CallLine({{"name", "export"}, {"arguments", {{"format", "svg"}, {"path", "/tmp/a"}}}}, 3));
    // An assertion that stops the test, since the lines below index both calls.
    ASSERT_EQ(forwarder.calls.size(), 2u);
    EXPECT_EQ(forwarder.calls[0].request,
              (json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "document_getSvg"}, {"params", json::object()}}));
    EXPECT_EQ(forwarder.calls[0].host, "127.0.0.2");
    EXPECT_EQ(forwarder.calls[0].port, 6000);
    EXPECT_TRUE(forwarder.calls[0].explicitPort);
    EXPECT_EQ(forwarder.calls[1].request["params"], (json{{"format", "svg"}, {"path", "/tmp/a"}}));
}

// Names as clients write them: only dots map, to underscores.
TEST(ToolCall, ToolNames)
{
    struct Case {
        std::string name;
        std::string canonical;  // empty: names no tool
    };
    // Every dot is mapped, wherever it stands, but nothing is trimmed and case counts. "...."
    // becomes four underscores, which is no tool. The name with a NUL is built with an explicit
    // length of 9 so that the last byte is kept; a comparison that stopped at the NUL would
    // wrongly take it for app_ping.
    const std::vector<Case> cases{
        {"document_getSvg", "document_getSvg"},
        {"document.getSvg", "document_getSvg"},
        {"explorer.batch_resize.icons", "explorer_batch_resize_icons"},
        {"explorer.batch.resize.icons", "explorer_batch_resize_icons"},
        {"export", "export"},
        {"....", ""},
        {"Document_getSvg", ""},
        {" app_ping", ""},
        {"app_ping ", ""},
        {"app_pingx", ""},
        {"app_pin", ""},
        {std::string("app_ping\0", 9), ""},
        {"app-ping", ""},
        {"app/ping", ""},
    };
    for (const Case& c : cases) {
        const auto canonical = swmcp::CanonicalToolName(c.name);
        // value_or turns "no such tool" into the empty string, which is how the table marks a
        // refused name.
        EXPECT_EQ(canonical.value_or(""), c.canonical) << c.name;

        // Each name gets its own forwarder and session, so the call counts below belong to this
        // name alone. The Full profile keeps a profile refusal from hiding the outcome of the name
        // lookup.
        RecordingForwarder forwarder;
        swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
        const json reply = Answer(session, CallLine({{"name", c.name}}));
        if (c.canonical.empty()) {
            EXPECT_EQ(reply["error"]["message"], "Unknown tool name.") << c.name;
            EXPECT_TRUE(forwarder.calls.empty()) << c.name;
        } else {
            ASSERT_EQ(forwarder.calls.size(), 1u) << c.name;
            EXPECT_EQ(forwarder.calls[0].request["method"], c.canonical);
        }
    }
}

// Every kind of editor reply becomes one tool result: text, error flag and,
// only for a non-empty object, structured content.
TEST(ToolCall, ResultsFromEditorReplies)
{
    // The keys are written z first on purpose: the library sorts them, so the expected text has a
    // before z. The accented letter stays as its two UTF-8 bytes, since dump() does not escape it
    // by default.
    const json data = {{"z", 1}, {"a", "\xc3\xa9"}};
    const json refusal = {{"status", "rejected"}, {"category", "lifecycle_guard"}, {"diagnostics", json::array()}};
    struct Case {
        json answer;  // {"result": ...} or {"error": ...}
        std::string text;
        bool isError;
        json structured;  // null: absent
    };
    // The text is the message, then a newline and the dumped data when a data member exists, even
    // a null one: "M" with null gives "M\nnull". With no message the data stands alone, and a
    // result with neither gives "OK". Errors differ: a missing message becomes "Tool failed.", as
    // in "Tool failed.\n[1]", while an empty one stays empty when there is no data. An empty
    // object is shown in the text but not given as structured content.
    const std::vector<Case> cases{
        {{{"result", {{"message", "Document saved."}}}}, "Document saved.", false, nullptr},
        {{{"result", {{"message", "Done."}, {"data", data}}}}, "Done.\n{\"a\":\"\xc3\xa9\",\"z\":1}", false, data},
        {{{"result", json::object()}}, "OK", false, nullptr},
        {{{"result", {{"message", ""}}}}, "OK", false, nullptr},
        {{{"result", {{"data", data}}}}, data.dump(), false, data},
        {{{"result", {{"message", "M"}, {"data", json::object()}}}}, "M\n{}", false, nullptr},
        {{{"result", {{"message", "M"}, {"data", nullptr}}}}, "M\nnull", false, nullptr},
        // Arrays and scalars stay in the text: clients refuse structured
        // content that is not an object.
        {{{"result", {{"message", "M"}, {"data", {1, 2}}}}}, "M\n[1,2]", false, nullptr},
        {{{"result", {{"message", "M"}, {"data", json::array()}}}}, "M\n[]", false, nullptr},
        {{{"result", {{"data", "text"}}}}, "\"text\"", false, nullptr},
        {{{"result", {{"data", 4.5}}}}, "4.5", false, nullptr},
        {{{"result", {{"data", false}}}}, "false", false, nullptr},
        {{{"result", {{"message", "M"}, {"other", 1}}}}, "M", false, nullptr},
        {{{"result", "bare"}}, "OK", false, nullptr},
        {{{"error", {{"code", -32000}, {"message", "No document loaded."}}}}, "No document loaded.", true, nullptr},
        {{{"error", {{"code", -32000}, {"message", "Busy."}, {"data", refusal}}}}, "Busy.\n" + refusal.dump(), true,
         refusal},
        {{{"error", {{"code", -32000}, {"message", ""}, {"data", refusal}}}}, refusal.dump(), true, refusal},
        {{{"error", {{"code", -32000}, {"message", ""}}}}, "", true, nullptr},
        {{{"error", {{"code", -32000}}}}, "Tool failed.", true, nullptr},
        {{{"error", "broken"}}, "Tool failed.", true, nullptr},
        {{{"error", {{"code", -32000}, {"data", {1}}}}}, "Tool failed.\n[1]", true, nullptr},
    };
    for (const Case& c : cases) {
        RecordingForwarder forwarder;
        forwarder.answer = c.answer;
        swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
        // The result must be held by value: Answer returns a temporary, and a reference into it
        // would dangle after this statement.
        const json result = Answer(session, CallLine({{"name", "app_getInfo"}}, 5))["result"];
        const std::string label = c.answer.dump();
        EXPECT_EQ(result["content"], json::array({{{"type", "text"}, {"text", c.text}}})) << label;
        EXPECT_EQ(result["isError"], c.isError) << label;
        // A null in the table means the member must be missing altogether; a structuredContent
        // that is present but null would fail.
        if (c.structured.is_null()) {
            EXPECT_FALSE(result.contains("structuredContent")) << label;
        } else {
            EXPECT_EQ(result["structuredContent"], c.structured) << label;
        }
    }
}

// With fail set, Forward returns false and hands back a message and diagnostics instead of a
// reply. The session must turn these into a tool result with isError, not into a JSON-RPC error.
TEST(ToolCall, ForwarderFailures)
{
    RecordingForwarder forwarder;
    forwarder.fail = true;
    forwarder.failureMessage = "Unable to connect.";
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
    // Always carried, even when empty.
    const json result = Answer(session, CallLine({{"name", "app_ping"}}))["result"];
    // The diagnostics were left at their default, an empty object, and must still appear as
    // structuredContent. This is the opposite of the rule for editor replies, where empty data is
    // left out.
    EXPECT_EQ(result, (json{{"content", {{{"type", "text"}, {"text", "Unable to connect."}}}},
                            {"isError", true},
                            {"structuredContent", json::object()}}));
}

}  // namespace
