/*
 * Runs the bridge identity probe against a fake bridge on the loopback interface and checks its
 * verdict, its error and the requests it sent. The tests go through Probe, which starts a fresh
 * fake, connects, probes once and copies the results out before the fake goes away. Callbacks
 * shape the two replies, so a case can alter one detail of an otherwise good answer. An answer
 * whose ping carries a bridge record is judged from that record, while one without it leads to a
 * second request, app_getInfo, unless an instance is expected.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "mcp-companion/bridge/BridgeProbe.h"
#include "support/FakeBridge.h"

namespace {

using swmcptest::FakeAnswer;
using swmcptest::FakeBridge;

// What is left of one probe after its connection and fake are gone. The error is filled by
// connecting or by probing, whichever fails, and the methods show how far the probe went before it
// decided.
struct ProbeOutcome {
    bool ok = false;
    bool legacy = false;
    nlohmann::json identity;
    nlohmann::json error;
    std::vector<std::string> methods;
};

// `ping` makes the app_ping data from the fake's own record; `info` the
// app_getInfo data from its port (null: answer with an error).
ProbeOutcome Probe(const std::function<nlohmann::json(const nlohmann::json& record)>& ping,
                   const std::function<nlohmann::json(int port)>& info,
                   const std::function<std::optional<nlohmann::json>(const nlohmann::json& record)>& expected)
{
    // The responder needs the fake's port, which is known once the constructor has run, yet the
    // constructor takes the responder. The lambda therefore captures this pointer by reference and
    // reads it when a request arrives.
    FakeBridge* self = nullptr;
    FakeBridge bridge([&](const nlohmann::json& request, const std::string&) {
        const nlohmann::json record = self->Record(1, self->Port());
        // Any method other than app_ping gets the info data, so an unexpected request shows up in
        // the method list and not as a hang.
        nlohmann::json data = request["method"] == "app_ping" ? ping(record) : info(self->Port());
        if (data.is_null())
            return FakeAnswer{nlohmann::json{{"jsonrpc", "2.0"}, {"id", request["id"]},
                                             {"error", {{"code", -32000}, {"message", "Busy."}}}}
                                  .dump() +
                              "\n"};
        return FakeAnswer{FakeBridge::Result(request, {{"message", "m"}, {"data", data}})};
    });
    // Must be set before connecting: the first request makes the responder dereference it on
    // another thread.
    self = &bridge;
    ProbeOutcome outcome;
    swmcp::BridgeConnection connection;
    EXPECT_TRUE(swmcp::ConnectBridge(connection, "127.0.0.1", bridge.Port(), outcome.error));
    // Built with the same instance and port as the record given to the ping callback, so a
    // callback that returns it unchanged expects exactly what the fake reports.
    outcome.ok = swmcp::ProbeBridgeIdentity(connection, expected(bridge.Record(1, bridge.Port())), outcome.error);
    outcome.legacy = connection.legacy;
    outcome.identity = connection.identity;
    // The fake logs a method before it answers, so each request the probe got a reply to is in the
    // list by now.
    outcome.methods = bridge.Methods();
    return outcome;
}

// A null bridge leaves the member out altogether instead of sending a null, which is how the tests
// imitate an editor without a record.
nlohmann::json Pong(const nlohmann::json& bridge)
{
    nlohmann::json data{{"ok", true}, {"message", "pong"}};
    if (!bridge.is_null())
        data["bridge"] = bridge;
    return data;
}

std::optional<nlohmann::json> NoExpectation(const nlohmann::json&) { return std::nullopt; }

nlohmann::json GoodInfo(int port) { return {{"appName", "Shapewright"}, {"mcpTcpPort", port}, {"version", "2.30"}}; }

// Compared as a whole object, so a change to the stage, code, source or message fails the refusal
// cases.
const nlohmann::json kIdentityError{{"stage", "identity"},
                                    {"code", 0},
                                    {"source", "protocol"},
                                    {"message", "Endpoint did not prove the expected Shapewright application identity."}};

TEST(BridgeProbe, CurrentEditorsProveThemselvesWithTheirRecord)
{
    using Change = std::function<void(nlohmann::json& data)>;
    struct Case {
        const char* what;
        Change change;
        bool accepted;
    };
    const Case cases[] = {
        {"the record as it is", [](nlohmann::json&) {}, true},
        {"a fallback record",
         [](nlohmann::json& d) {
             // actualPort still names the connected port; a different requested port together with
             // the matching fallback state is acceptable.
             d["bridge"]["requestedPort"] = 61337;
             d["bridge"]["state"] = "listening-fallback";
         },
         true},
        {"state failed",
         [](nlohmann::json& d) {
             d["bridge"]["state"] = "failed";
             d["bridge"]["actualPort"] = 0;
         },
         false},
        {"another port",
         [](nlohmann::json& d) {
             // Both ports change together so that they still agree with the "listening-configured"
             // state. What remains wrong is that port 1 is not the port the probe connected to.
             d["bridge"]["actualPort"] = 1;
             d["bridge"]["requestedPort"] = 1;
         },
         false},
        {"an invalid record", [](nlohmann::json& d) { d["bridge"]["instanceId"] = "ABC"; }, false},
        {"ok false", [](nlohmann::json& d) { d["ok"] = false; }, false},
        {"ok as text", [](nlohmann::json& d) { d["ok"] = "true"; }, false},
        {"Pong", [](nlohmann::json& d) { d["message"] = "Pong"; }, false},
        {"data not an object", [](nlohmann::json& d) { d = nlohmann::json::array(); }, false},
    };
    for (const Case& c : cases) {
        const ProbeOutcome outcome = Probe(
            [&](const nlohmann::json& record) {
                // The change works on the complete ping data, not just the record, so a case can
                // edit ok or message or replace the data with an array.
                nlohmann::json data = Pong(record);
                c.change(data);
                return data;
            },
            GoodInfo, NoExpectation);
        EXPECT_EQ(outcome.ok, c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(outcome.identity["instanceId"], swmcptest::HexInstance(1)) << c.what;
        } else {
            EXPECT_EQ(outcome.error, kIdentityError) << c.what;
        }
        // GoodInfo would satisfy the legacy check, so a single logged method proves that a ping
        // carrying a bad record is refused without falling back to app_getInfo.
        EXPECT_EQ(outcome.methods, std::vector<std::string>{"app_ping"}) << c.what;
    }

    // An error reply is refused with the identity error, not the editor's.
    const ProbeOutcome refused = Probe([](const nlohmann::json&) { return nlohmann::json(); }, GoodInfo, NoExpectation);
    // Null data makes the fake send code -32000 with "Busy."; neither may appear in the outcome.
    EXPECT_EQ(refused.error, kIdentityError);
}

TEST(BridgeProbe, AnExpectedInstanceMustMatch)
{
    for (const char* member : {"pid", "requestedPort", "instanceId"}) {
        const ProbeOutcome outcome = Probe(Pong, GoodInfo, [&](const nlohmann::json& record) {
            // The expectation is altered and the pong keeps the true record, so the endpoint is
            // valid in itself and is refused for being a different instance.
            nlohmann::json other = record;
            // Comparing with a std::string compares the text, not the pointers. The instance id
            // moves from HexInstance(1) to HexInstance(2), while the numeric members go up by one.
            other[member] = member == std::string("instanceId") ? nlohmann::json(swmcptest::HexInstance(2))
                                                                : nlohmann::json(record[member].get<int>() + 1);
            return std::optional<nlohmann::json>(other);
        });
        EXPECT_FALSE(outcome.ok) << member;
        EXPECT_EQ(outcome.error, kIdentityError) << member;
    }
    // The counterpart of the loop: with an unaltered expectation the same setup passes, so the
    // refusals above come from the changed member.
    const ProbeOutcome same =
        Probe(Pong, GoodInfo, [](const nlohmann::json& record) { return std::optional<nlohmann::json>(record); });
    EXPECT_TRUE(same.ok);

    // No record while an instance is expected: refused without asking for
    // the legacy identity.
    const ProbeOutcome recordless = Probe([](const nlohmann::json&) { return Pong(nullptr); }, GoodInfo,
                                          [](const nlohmann::json& record) { return std::optional<nlohmann::json>(record); });
    EXPECT_FALSE(recordless.ok);
    EXPECT_EQ(recordless.methods, std::vector<std::string>{"app_ping"});
}

TEST(BridgeProbe, LegacyEditorsProveThemselvesWithTheirInfo)
{
    struct Case {
        const char* what;
        std::function<nlohmann::json(int port)> info;
        bool accepted;
    };
    const Case cases[] = {
        {"Shapewright", GoodInfo, true},
        {"Quorvel Shapewright",
         [](int port) { return nlohmann::json{{"appName", "Quorvel Shapewright"}, {"mcpTcpPort", port}, {"version", "2"}}; },
         true},
        {"empty version", [](int port) { return nlohmann::json{{"appName", "Shapewright"}, {"mcpTcpPort", port}, {"version", ""}}; },
         false},
        {"another program", [](int port) { return nlohmann::json{{"appName", "Editor"}, {"mcpTcpPort", port}, {"version", "2"}}; },
         false},
        {"another port",
         [](int port) { return nlohmann::json{{"appName", "Shapewright"}, {"mcpTcpPort", port + 1}, {"version", "2"}}; }, false},
        {"an error reply", [](int) { return nlohmann::json(); }, false},
    };
    for (const Case& c : cases) {
        // The ping has no bridge member and nothing is expected, which sends the probe on to
        // app_getInfo; the info callback then decides the case.
        const ProbeOutcome outcome = Probe([](const nlohmann::json&) { return Pong(nullptr); }, c.info, NoExpectation);
        EXPECT_EQ(outcome.ok, c.accepted) << c.what;
        // The legacy flag is set on success alone, and the identity stays null even then, because
        // an accepted legacy editor has supplied no record.
        EXPECT_EQ(outcome.legacy, c.accepted) << c.what;
        EXPECT_TRUE(outcome.identity.is_null()) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(outcome.error, kIdentityError) << c.what;
        }
        EXPECT_EQ(outcome.methods, (std::vector<std::string>{"app_ping", "app_getInfo"})) << c.what;
    }
}

TEST(BridgeProbe, AnOversizedPongIsTheTransportsError)
{
    const ProbeOutcome outcome = Probe(
        [](const nlohmann::json& record) {
            nlohmann::json data = Pong(record);
            // The padding alone is as long as the limit, so the envelope around it pushes the line
            // over whatever the record's size.
            data["padding"] = std::string(swmcp::kProbeReplyLimit, 'p');
            return data;
        },
        GoodInfo, NoExpectation);
    EXPECT_FALSE(outcome.ok);
    // The message differs from the one in kIdentityError: a reply the transport could not take in
    // is reported as such and not as a failed identity.
    EXPECT_EQ(outcome.error["message"], "Bridge response exceeds its size limit.");
}

}  // namespace
