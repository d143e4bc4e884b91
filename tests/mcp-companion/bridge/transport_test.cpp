/*
 * Checks one request and reply over the bridge transport, along with address parsing, connect
 * failures and the error objects they yield. ExchangeWith starts a fake with a given responder,
 * connects, exchanges once and hands back the verdict, reply and error. The envelope cases send
 * handwritten or generated lines through it, and the peer cases use the fake's silent and close
 * flags. The address test calls the connection functions directly, since most of its hosts are
 * refused before a fake would matter.
 */
#include <chrono>
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "mcp-companion/bridge/BridgeTransport.h"
#include "support/FakeBridge.h"

namespace {

using swmcptest::FakeAnswer;
using swmcptest::FakeBridge;

// A reply line of exactly `bytes` bytes, line feed included.
std::string ReplyOfSize(const nlohmann::json& request, std::size_t bytes)
{
    // Measures the line with an empty message, then fills the gap with 'm', which takes one byte
    // each in JSON. For id 7 the empty line is 49 bytes, so a 100-byte reply gets 51 letters. The
    // requested size must not be below the empty line's, or the unsigned subtraction wraps.
    const std::string empty = FakeBridge::Result(request, {{"message", ""}});
    return FakeBridge::Result(request, {{"message", std::string(bytes - empty.size(), 'm')}});
}

// When connecting fails, ok stays false, the reply stays null and the error tells why.
struct ExchangeOutcome {
    bool ok = false;
    nlohmann::json reply;
    nlohmann::json error;
};

ExchangeOutcome ExchangeWith(const FakeBridge::Responder& responder, const nlohmann::json& request,
                             std::size_t limit = swmcp::kProbeReplyLimit)
{
    FakeBridge bridge(responder);
    swmcp::BridgeConnection connection;
    ExchangeOutcome outcome;
    if (!swmcp::ConnectBridge(connection, "127.0.0.1", bridge.Port(), outcome.error))
        return outcome;
    std::size_t sent = 0;
    outcome.ok = connection.Exchange(request, outcome.reply, outcome.error, sent, limit);
    // The count covers the serialized request and its line feed. It is checked for refused replies
    // too, since the request has gone out in full before a reply can be judged.
    EXPECT_EQ(sent, request.dump().size() + 1);
    return outcome;
}

// The numeric id 7 is repeated by hand in the raw replies below, so changing it here would make
// them mismatches for the wrong reason.
const nlohmann::json kRequest{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "app_ping"}, {"params", nlohmann::json::object()}};

TEST(BridgeTransport, RepliesAreCheckedAgainstTheEnvelopeAndTheLimit)
{
    struct Case {
        const char* what;
        std::function<std::string(const nlohmann::json&)> reply;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"exactly the limit", [](const nlohmann::json& r) { return ReplyOfSize(r, swmcp::kProbeReplyLimit); }, nullptr},
        {"one byte over", [](const nlohmann::json& r) { return ReplyOfSize(r, swmcp::kProbeReplyLimit + 1); },
         "Bridge response exceeds its size limit."},
        {"carriage return before the feed",
         [](const nlohmann::json& r) {
             // Inserting at size - 1 puts the carriage return just before the final line feed,
             // giving a line that ends in "\r\n".
             std::string line = FakeBridge::Result(r, nlohmann::json::object());
             return line.insert(line.size() - 1, "\r");
         },
         nullptr},
        {"bytes after the feed", [](const nlohmann::json& r) { return FakeBridge::Result(r, {}) + "\n"; },
         "Unexpected extra bridge response data."},
        {"string id for a number", [](const nlohmann::json&) { return R"({"id":"7","jsonrpc":"2.0","result":{}})" "\n"; },
         "Malformed or mismatched bridge response."},
        {"both result and error",
         [](const nlohmann::json&) {
             return R"({"error":{"code":1,"message":"x"},"id":7,"jsonrpc":"2.0","result":{}})" "\n";
         },
         "Malformed or mismatched bridge response."},
        {"neither", [](const nlohmann::json&) { return R"({"id":7,"jsonrpc":"2.0"})" "\n"; },
         "Malformed or mismatched bridge response."},
        {"error without a text message",
         [](const nlohmann::json&) { return R"({"error":{"code":1},"id":7,"jsonrpc":"2.0"})" "\n"; },
         "Malformed or mismatched bridge response."},
        {"result message not text",
         [](const nlohmann::json&) { return R"({"id":7,"jsonrpc":"2.0","result":{"message":3}})" "\n"; },
         "Malformed or mismatched bridge response."},
        {"jsonrpc 2", [](const nlohmann::json&) { return R"({"id":7,"jsonrpc":"2","result":{}})" "\n"; },
         "Malformed or mismatched bridge response."},
        {"not JSON", [](const nlohmann::json&) { return "{\"id\":7,\n"; }, "Malformed or mismatched bridge response."},
        {"an error reply", [](const nlohmann::json&) { return R"({"error":{"code":-32000,"message":"no"},"id":7,"jsonrpc":"2.0"})" "\n"; },
         nullptr},
    };
    for (const Case& c : cases) {
        // The lambda refers to the case by reference, which holds because the fake and its threads
        // are gone when ExchangeWith returns.
        const ExchangeOutcome outcome =
            ExchangeWith([&](const nlohmann::json& r, const std::string&) { return FakeAnswer{c.reply(r)}; }, kRequest);
        // A well-formed error reply is among the accepted cases: the exchange succeeds when the
        // envelope is valid, and what the editor answered is left for the caller to read.
        if (!c.refusal) {
            EXPECT_TRUE(outcome.ok) << c.what << ": " << outcome.error;
            continue;
        }
        EXPECT_FALSE(outcome.ok) << c.what;
        EXPECT_EQ(outcome.error, (nlohmann::json{{"stage", "response"}, {"code", 0}, {"source", "protocol"},
                                                 {"message", c.refusal}}))
            << c.what;
    }
}

TEST(BridgeTransport, SilentAndClosingPeers)
{
    // The measured span covers the fake's start and teardown as well as the wait, so the upper
    // bound leaves room beyond the receive timeout itself.
    const auto started = std::chrono::steady_clock::now();
    ExchangeOutcome silent =
        ExchangeWith([](const nlohmann::json&, const std::string&) { return FakeAnswer{"", {}, false, true}; }, kRequest);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(silent.ok);
    EXPECT_EQ(silent.error["stage"], "receive");
    EXPECT_EQ(silent.error["code"], ETIMEDOUT);
    EXPECT_EQ(silent.error["source"], "errno");
    // The lower bound shows that the exchange really waited for a reply; the upper one shows that
    // it gave up by itself while the peer kept the connection open.
    EXPECT_GE(seconds, 1.4);
    EXPECT_LT(seconds, 3.0);

    ExchangeOutcome closed =
        ExchangeWith([](const nlohmann::json&, const std::string&) { return FakeAnswer{"", {}, true}; }, kRequest);
    // Code 0 marks an orderly close, for which there is no errno value, and it selects a message
    // of its own instead of a system text.
    EXPECT_EQ(closed.error, swmcp::MakeSocketError("receive", 0));
    EXPECT_EQ(closed.error["message"], "Connection closed without a complete response.");
}

TEST(BridgeTransport, AddressesAndConnectFailures)
{
    // These are forms that a resolver or a lenient parser might take, such as "127.1" for
    // 127.0.0.1. The "address" stage in the error shows that they are refused before any
    // connection to port 4000 is tried.
    for (const char* host : {"localhost", "::1", "127.0.0.1.", "", "127.1"}) {
        swmcp::BridgeConnection connection;
        nlohmann::json error;
        EXPECT_FALSE(swmcp::ConnectBridge(connection, host, 4000, error)) << host;
        EXPECT_EQ(error, (nlohmann::json{{"stage", "address"}, {"code", 0}, {"source", "configuration"},
                                         {"message", "Expected an IPv4 address."}}))
            << host;
        EXPECT_FALSE(swmcp::IsLoopbackHost(host)) << host;
        EXPECT_EQ(swmcp::HostDisplay(host), "<invalid IPv4 address>");
    }
    EXPECT_TRUE(swmcp::IsLoopbackHost("127.5.6.7"));
    EXPECT_FALSE(swmcp::IsLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(swmcp::IsLoopbackHost("10.0.0.1"));

    int freePort = 0;
    {
        // Borrows a port the system picked and releases it at the end of the block, when the
        // destructor closes the listener. The connect below then finds nobody listening and is
        // refused.
        FakeBridge gone([](const nlohmann::json&, const std::string&) { return FakeAnswer{}; });
        freePort = gone.Port();
    }
    swmcp::BridgeConnection connection;
    nlohmann::json error;
    EXPECT_FALSE(swmcp::ConnectBridge(connection, "127.0.0.1", freePort, error));
    EXPECT_EQ(error, swmcp::MakeSocketError("connect", ECONNREFUSED));
    // The connection records the port it was asked for even though connecting failed.
    EXPECT_EQ(connection.port, freePort);

    // A number the system has no text for gets a message carrying the number, while a known one
    // such as ECONNRESET gets the system's own wording.
    EXPECT_EQ(swmcp::MakeSocketError("send", 123456)["message"], "Native socket error 123456.");
    EXPECT_EQ(swmcp::MakeSocketError("send", ECONNRESET)["message"], "Connection reset by peer");
}

}  // namespace
