// The answers of the companion's line loop: envelopes and ids, the lines
// that get no answer, and the refusals of initialize, ping and unknown
// methods. Tool calls are in tool_call_test.cpp.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp-companion/protocol/McpSession.h"
#include "mcp-companion/protocol/ToolCatalog.h"
#include "mcp-companion/protocol/support/RecordingForwarder.h"
#include "mcp-companion/protocol/support/SessionFixture.h"

namespace {

using swmcp::test::Answer;
using swmcp::test::MakeSession;
using swmcp::test::RecordingForwarder;

// The reply is compared as text, so member order and the absence of spaces are part of what is
// pinned. Keys stand in sorted order, which puts id before jsonrpc.
TEST(McpSession, PingIsAnsweredExactly)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
    EXPECT_EQ(session.HandleLine(R"({"jsonrpc":"2.0","id":7,"method":"ping"})"),
              std::optional<std::string>(R"({"id":7,"jsonrpc":"2.0","result":{}})"));
    // One carriage return before the line feed is dropped.
    EXPECT_EQ(session.HandleLine("{\"jsonrpc\":\"2.0\",\"id\":8,\"method\":\"ping\"}\r"),
              std::optional<std::string>(R"({"id":8,"jsonrpc":"2.0","result":{}})"));
}

// Ids are compared here as JSON values; the next test compares their bytes. Any JSON type is
// accepted as an id, including true, objects and arrays. An id of null is still an id, so that
// ping is answered, whereas a request with no id at all is not.
TEST(McpSession, IdsComeBackUnchanged)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
    for (const char* id : {"\"abc\"", "-3", "0.25", "1e400", "true", "null", "{\"k\":[1,{\"z\":2}]}", "[1,2]",
                           "\"caf\xc3\xa9\"", "18446744073709551615"}) {
        const std::string line = std::string(R"({"jsonrpc":"2.0","method":"ping","id":)") + id + "}";
        // Handled before the parse below because the JSON library throws on 1e400 too, which would
        // end the test instead of checking the reply.
        if (std::string(id) == "1e400") {
            // Out of the double range: the line is refused as a whole.
            const nlohmann::json reply = Answer(session, line);
            EXPECT_EQ(reply["error"]["code"], -32700);
            EXPECT_EQ(reply["id"], nullptr);
            continue;
        }
        const nlohmann::json expected = nlohmann::json::parse(id);
        const nlohmann::json reply = Answer(session, line);
        EXPECT_EQ(reply["id"], expected) << id;
        EXPECT_EQ(reply["result"], nlohmann::json::object()) << id;
    }
}

// Ids the JSON library would write otherwise (an integer past 64 bits
// becomes a double, -0 becomes 0, 1e2 becomes 100.0) come back byte for
// byte in every kind of reply, and go to the editor as written; generated
// integers around every power of two and decimal fractions too.
TEST(McpSession, IdsAreEchoedByteForByte)
{
    // The first entry is 2 to the power 64, one more than an unsigned 64-bit integer holds, and
    // the fourth is one below the signed minimum. The escaped letter and the spaces inside the
    // object check that ids which are not numbers are copied as well, not written anew.
    std::vector<std::string> ids = {"18446744073709551616", "-0", "1e2", "-9223372036854775809", "1E+2", "0.10",
                                    "-0.0", "1.5e-3", "\"a\\u00e9\"", "{ \"k\" : 1 }", "123456789012345678901234567890"};
    // Powers up to 2 to the power 79 go well past the 53-bit, 63-bit and 64-bit limits where
    // number types begin to lose digits or overflow.
    for (int bit = 0; bit < 80; ++bit) {
        std::string power = "1";
        for (int i = 0; i < bit; ++i) {
            // Doubling a decimal text without a number type.
            int carry = 0;
            // Works from the last digit to the first. For "64", 4 becomes 8, then 6 becomes 12,
            // which leaves 2 and carries 1; the text is now "28", and the inserted 1 makes it
            // "128".
            for (auto it = power.rbegin(); it != power.rend(); ++it) {
                // At most 9 * 2 + 1 = 19, so the carry is 0 or 1 and a single leading 1 is all
                // that ever has to be added.
                const int digit = (*it - '0') * 2 + carry;
                *it = static_cast<char>('0' + digit % 10);
                carry = digit / 10;
            }
            if (carry)
                power.insert(power.begin(), '1');
        }
        // Three forms for each of the 80 powers, 240 ids on top of the 11 listed above.
        ids.push_back(power);
        ids.push_back("-" + power);
        ids.push_back(power + ".0");
    }
    RecordingForwarder forwarder;
    // One session serves the whole list, so an id kept from an earlier line would show up in a
    // later reply.
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
    for (const std::string& id : ids) {
        // The id is the last member in this request and the first in the next two, so finding its
        // text must not depend on its place.
        const std::optional<std::string> ping = session.HandleLine(R"({"jsonrpc":"2.0","method":"ping","id":)" + id + "}");
        EXPECT_EQ(ping, std::optional<std::string>("{\"id\":" + id + ",\"jsonrpc\":\"2.0\",\"result\":{}}"));
        const std::optional<std::string> unknown = session.HandleLine(R"({"id":)" + id + R"(,"method":"nope"})");
        // The same id has to survive in an error reply, where it follows the error member because
        // keys are sorted.
        EXPECT_EQ(unknown, std::optional<std::string>(R"({"error":{"code":-32601,"message":"Method not found."},"id":)" +
                                                      id + R"(,"jsonrpc":"2.0"})"));
        const std::optional<std::string> call = session.HandleLine(
            R"({"id":)" + id + R"(,"method":"tools/call","params":{"name":"app_ping","arguments":{"a": [1, 2]}}})");
        ASSERT_TRUE(call.has_value()) << id;
        // {"id": is 6 characters, followed by the id and one comma. For "-0" that makes 9
        // characters, {"id":-0, and no more of the reply is compared as text.
        EXPECT_EQ(call->substr(0, 6 + id.size() + 1), "{\"id\":" + id + ",") << *call;
        // The default makes a missing isError count as no error, so what fails here is an explicit
        // true.
        EXPECT_EQ(nlohmann::json::parse(*call)["result"].value("isError", false), false) << *call;
        // Needed before back() below, which must not be called on an empty list.
        ASSERT_FALSE(forwarder.lines.empty());
        // The tool's name becomes the method and its arguments become params. The spaces in {"a":
        // [1, 2]} must survive, so the arguments are passed on as their original text, not parsed
        // and written again.
        EXPECT_EQ(forwarder.lines.back(),
                  "{\"id\":" + id + R"(,"jsonrpc":"2.0","method":"app_ping","params":{"a": [1, 2]}})");
    }
}

TEST(McpSession, LinesWithoutAnAnswer)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
    // Apart from the blank lines and the initialized notification in its two spellings, what
    // silences a line is the missing id. Known, unknown and malformed requests are treated alike,
    // so that check has to come before the method is looked at.
    for (const char* line : {
             "", "\r",
             // Notifications: JSON-RPC forbids answering them, whatever the
             // method, and a client reports any answer as a protocol error.
             R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":3,"reason":"x"}})",
             R"({"jsonrpc":"2.0","method":"ping"})",
             R"({"jsonrpc":"2.0","method":"nope"})",
             R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"app_ping"}})",
             R"({"jsonrpc":"2.0","method":"tools/call","params":[]})",
             // The initialized notification gets nothing even with an id.
             R"({"jsonrpc":"2.0","id":4,"method":"notifications/initialized"})",
             R"({"jsonrpc":"2.0","id":5,"method":"initialized"})",
         }) {
        // No answer is nullopt, not an empty string, which would be a reply of its own.
        EXPECT_EQ(session.HandleLine(line), std::nullopt) << line;
    }
    // A tools/call without an id is dropped, not run silently: nothing may reach the editor when
    // the client cannot be told the outcome.
    EXPECT_TRUE(forwarder.calls.empty()) << "a notification was forwarded";
}

TEST(McpSession, MalformedAndUnknown)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Full, forwarder);
    // The id is a JSON value, so that null can be expected beside numbers.
    struct Case {
        std::string line;
        nlohmann::json id;
        int code;
        std::string message;
    };
    // Byte positions count from 0: in {"id":1} x the object fills bytes 0 to 7 and the x is byte
    // 9. For the long string, 18 bytes precede the text, so the tab after 100000 letters is byte
    // 100018; the token is 100002 bytes with its opening quote and the tab. Text that is not JSON
    // gives -32700, JSON that is not an object -32600, and an object without a known method
    // -32601. Only the last kind echoes the id.
    const std::vector<Case> cases{
        {"   ", nullptr, -32700, "Parse error at byte 3: unexpected end of input, a value expected."},
        {"{\"id\":1,", nullptr, -32700, "Parse error at byte 8: unexpected end of input, a member name expected."},
        {"{\"id\":1} x", nullptr, -32700, "Parse error at byte 9: text after the value; read 'x'."},
        {"{\"id\":1,/*c*/\"method\":\"ping\"}", nullptr, -32700,
         "Parse error at byte 8: a member name expected; read '/'."},
        {"{\"id\":\"\xff\",\"method\":\"ping\"}", nullptr, -32700,
         "Parse error at byte 7: ill-formed UTF-8 in a string; read '\"\\xFF'."},
        // However long the token, the reply quotes its end only.
        {"{\"id\":1,\"params\":\"" + std::string(100000, 'a') + "\t\"}", nullptr, -32700,
         "Parse error at byte 100018: control character in a string; read '\u2026" + std::string(63, 'a') +
             "\\x09' (the last 64 of its 100002 bytes)."},
        {"[1]", nullptr, -32600, "Invalid request object."},
        {"[{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}]", nullptr, -32600, "Invalid request object."},
        {"42", nullptr, -32600, "Invalid request object."},
        {"\"ping\"", nullptr, -32600, "Invalid request object."},
        {"null", nullptr, -32600, "Invalid request object."},
        {R"({"jsonrpc":"2.0","id":2,"method":"nope"})", 2, -32601, "Method not found."},
        {R"({"jsonrpc":"2.0","id":2,"method":"Ping"})", 2, -32601, "Method not found."},
        {R"({"jsonrpc":"2.0","id":3})", 3, -32601, "Method not found."},
        {R"({"jsonrpc":"2.0","id":3,"method":5})", 3, -32601, "Method not found."},
        {R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})", 3, -32601, "Method not found."},
    };
    // The lines share one session, so a refused line must leave it able to handle the next.
    for (const Case& c : cases) {
        const nlohmann::json reply = Answer(session, c.line);
        EXPECT_EQ(reply["jsonrpc"], "2.0") << c.line;
        EXPECT_EQ(reply["id"], c.id) << c.line;
        EXPECT_EQ(reply["error"]["code"], c.code) << c.line;
        EXPECT_EQ(reply["error"].size(), 2u) << "an error carries no data: " << c.line;
        EXPECT_EQ(reply["error"]["message"], c.message) << c.line;
    }
}

TEST(McpSession, InitializeAndList)
{
    RecordingForwarder forwarder;
    swmcp::McpSession session = MakeSession(swmcp::ToolProfile::Small, forwarder);
    // 40 is the number of tools in the Small profile and 175 that of the whole catalogue;
    // initialize and tools/list must both report them.
    const nlohmann::json meta = {{"shapewright/toolProfile", {{"name", "small"}, {"toolCount", 40}, {"fullToolCount", 175}}}};
    // Any protocol version is answered with ours, any number of times.
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json reply = Answer(
            session, R"({"jsonrpc":"2.0","id":"i","method":"initialize","params":{"protocolVersion":"2099-01-01"}})");
        // The whole result is compared, so an added member fails the test too. The version the
        // client asked for, 2099-01-01, does not appear in the answer.
        EXPECT_EQ(reply["result"], (nlohmann::json{{"protocolVersion", "2024-11-05"},
                                                   {"capabilities", {{"tools", {{"listChanged", false}}}}},
                                                   {"serverInfo", {{"name", "Shapewright MCP"}, {"version", "2.30.0"}}},
                                                   {"_meta", meta}}));
    }
    // The cursor has no effect: the complete list comes back in one reply.
    const nlohmann::json list = Answer(session, R"({"jsonrpc":"2.0","id":9,"method":"tools/list","params":{"cursor":"x"}})");
    EXPECT_EQ(list["result"]["_meta"], meta);
    // The client sees the same rows, in the same order, that the start-up check returns for this
    // profile.
    EXPECT_EQ(list["result"]["tools"], swmcp::ValidateToolCatalog(swmcp::LoadToolCatalog(), swmcp::ToolProfile::Small));
    // Just _meta and tools, so there is no nextCursor to make a client ask for another page.
    EXPECT_EQ(list["result"].size(), 2u);
    // The cached text is the envelope the JSON library would write.
    const std::string text = *session.HandleLine(R"({"jsonrpc":"2.0","id":9,"method":"tools/list"})");
    // Parsing and writing again gives sorted keys without spaces, so text that was put together by
    // hand must already have that form to come back equal.
    EXPECT_EQ(text, nlohmann::json::parse(text).dump());
}

}  // namespace
