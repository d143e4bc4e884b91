/*
 * Runs BridgeConnector against fake editors on local ports and checks which one it chooses, when
 * it refuses, and what it reports. The fixture points the runtime folder at a temporary one, so
 * discovery sees just the records a test publishes. A test sends requests through Call and then
 * reads the reply, message and diagnostics kept in the fixture, the lines in m_status, and the
 * methods each fake editor received. A connector remembers the editor it reached, so the order of
 * calls within a test matters, and a test that needs an unattached connector builds another one.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/runtime/BridgeStatusRecord.h"
#include "common/runtime/RuntimeFiles.h"
#include "mcp-companion/bridge/BridgeConnector.h"
#include "support/FakeBridge.h"

namespace {

using swmcptest::FakeAnswer;
using swmcptest::FakeBridge;

class Connector : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-mcp-connector-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
        // Only named here; Publish creates it, so a test that publishes nothing runs without a
        // runtime folder.
        m_folder = m_base + "/bridge";
        // m_connector is a member and already exists when SetUp runs; the variable has to be in
        // place before the first Forward, not before the connector is built.
        setenv("SHAPEWRIGHT_MCP_RUNTIME_DIR", m_folder.c_str(), 1);
        // A port nobody listens on.
        FakeBridge gone([](const nlohmann::json&, const std::string&) { return FakeAnswer{}; });
        // The bridge is destroyed when SetUp returns, which leaves the number of a port that was
        // free a moment ago.
        m_freePort = gone.Port();
    }
    void TearDown() override
    {
        unsetenv("SHAPEWRIGHT_MCP_RUNTIME_DIR");
        std::filesystem::remove_all(m_base);
    }

    // The file name is derived from the record, so records of different instances lie side by
    // side, and a test can find a file again by building the name from the same record.
    void Publish(const nlohmann::json& record)
    {
        sw::CreatePrivateRuntimeDirectory(m_folder);
        sw::WritePrivateRuntimeFile(m_folder + "/" + sw::BuildRuntimeRecordFileName(record) + ".json",
                                    record.dump() + "\n", true);
    }

    // Returns whether the request was forwarded and answered. Reply and message are emptied first,
    // so text left by an earlier call cannot satisfy a check. With explicitPort false the port is
    // only the default, which published records take precedence over.
    bool Call(const std::string& method, int port, bool explicitPort = true, const std::string& host = "127.0.0.1")
    {
        m_reply = nullptr;
        m_message.clear();
        const nlohmann::json request{{"jsonrpc", "2.0"}, {"id", ++m_id}, {"method", method}, {"params", nlohmann::json::object()}};
        return m_connector.Forward(host, port, explicitPort, request, m_reply, m_message, m_diagnostics);
    }

    std::string m_base;
    std::string m_folder;
    int m_freePort = 0;
    int m_id = 0;
    // Declared before m_connector, which is given this stream: members are built in order and
    // destroyed in reverse, so the stream exists for the connector's whole life.
    std::ostringstream m_status;
    // One connector for all the Call uses of a test, so an editor pinned by one call still binds
    // the next.
    swmcp::BridgeConnector m_connector{m_status};
    nlohmann::json m_reply;
    std::string m_message;
    nlohmann::json m_diagnostics;
};

TEST_F(Connector, NothingListening)
{
    // There are no records, so even an unnamed port is tried as the configured one.
    EXPECT_FALSE(Call("app_ping", m_freePort, false));
    EXPECT_EQ(m_diagnostics["category"], "bridge_unavailable");
    EXPECT_EQ(m_message.rfind("Unable to connect to Shapewright MCP bridge. ", 0), 0u) << m_message;
    EXPECT_EQ(m_diagnostics["connectionError"]["stage"], "connect");
    // Discovery had nothing to try after the configured port, so the last error and the configured
    // one are the same.
    EXPECT_EQ(m_diagnostics["connectionError"], m_diagnostics["configuredConnectionError"]);
    EXPECT_EQ(m_diagnostics["mcpServerRunning"], true);
    // actualPort stays 0 because no connection was made.
    EXPECT_EQ(m_diagnostics["endpoint"],
              (nlohmann::json{{"host", "127.0.0.1"}, {"requestedPort", m_freePort}, {"actualPort", 0}, {"source", "configured"}}));
    EXPECT_FALSE(Call("app_ping", m_freePort, false));
    // Two calls failed in the same way but the line appears once: an unchanged state is not
    // reported again.
    EXPECT_EQ(m_status.str(), "Shapewright MCP: bridge_unavailable at 127.0.0.1:" + std::to_string(m_freePort) + "\n");

    // Another host: no discovery, so no configured error beside the last.
    swmcp::BridgeConnector other(m_status);
    nlohmann::json reply;
    std::string message;
    nlohmann::json diagnostics;
    const nlohmann::json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "app_ping"}, {"params", nlohmann::json::object()}};
    EXPECT_FALSE(other.Forward("localhost", m_freePort, true, request, reply, message, diagnostics));
    // A host name is refused and not resolved, even one as common as localhost. The diagnostics
    // then show a fixed text in place of what was given.
    EXPECT_EQ(diagnostics["connectionError"]["message"], "Expected an IPv4 address.");
    EXPECT_FALSE(diagnostics.contains("configuredConnectionError"));
    EXPECT_EQ(diagnostics["endpoint"]["host"], "<invalid IPv4 address>");
}

TEST_F(Connector, ConfiguredEditorIsPinnedUntilItChanges)
{
    // Captured by reference below, so changing it makes the running fake editor answer as another
    // instance on the same port.
    unsigned instance = 1;
    // The record needs the bridge's port, which exists only after construction. The lambda
    // therefore goes through this pointer, filled in before the first request can arrive.
    FakeBridge* self = nullptr;
    auto bridge = std::make_unique<FakeBridge>(FakeBridge::Editor([&] { return self->Record(instance, self->Port()); }));
    self = bridge.get();
    const int port = bridge->Port();
    ASSERT_TRUE(Call("app_ping", port));
    EXPECT_EQ(m_diagnostics["category"], "connected");
    EXPECT_EQ(m_diagnostics["endpoint"]["source"], "configured");
    EXPECT_EQ(m_diagnostics["bridge"]["instanceId"], swmcptest::HexInstance(1));
    EXPECT_EQ(m_diagnostics["legacyDirectPort"], false);
    // The diagnostics join app_ping's data.
    EXPECT_EQ(m_reply["result"]["data"]["category"], "connected");
    EXPECT_EQ(m_reply["result"]["data"]["message"], "pong");
    ASSERT_TRUE(Call("document_getInfo", port));
    EXPECT_FALSE(m_reply["result"]["data"].contains("category"));
    // Every call is preceded by an app_ping that asks who is there. The first call gives the check
    // and the forwarded app_ping, the second gives the check and document_getInfo: four in all.
    EXPECT_EQ(bridge->Methods(), (std::vector<std::string>{"app_ping", "app_ping", "app_ping", "document_getInfo"}));
    ASSERT_TRUE(m_connector.PinnedInstance());
    // The first call reached the editor through the configured port; from then on the connector
    // goes by the instance it remembers.
    EXPECT_EQ(m_diagnostics["endpoint"]["source"], "pinned-instance");

    // The same port, another start of the editor.
    instance = 2;
    // The check before forwarding now brings instance 2 where instance 1 is pinned, so the call
    // stops at the identity stage though the port still answers.
    EXPECT_FALSE(Call("document_getInfo", port));
    EXPECT_EQ(m_diagnostics["category"], "app_instance_unavailable");
    EXPECT_EQ(m_message.rfind("The previously connected Shapewright instance is unavailable or changed.", 0), 0u);
    EXPECT_EQ(m_diagnostics["connectionError"]["stage"], "identity");
    EXPECT_EQ(bridge->Methods().back(), "app_ping") << "nothing was forwarded";
    // Exactly two lines: the second successful call changed nothing and so added none.
    EXPECT_EQ(m_status.str(), "Shapewright MCP: connected to 127.0.0.1:" + std::to_string(port) + " instance " +
                                  swmcptest::HexInstance(1) + "\nShapewright MCP: app_instance_unavailable at 127.0.0.1:" +
                                  std::to_string(port) + "\n");
}

TEST_F(Connector, FallbackEditorsAreFoundByDiscovery)
{
    FakeBridge* first = nullptr;
    FakeBridge* second = nullptr;
    // The record names m_freePort as the port asked for while the bridge listens on one of its
    // own, which makes it a fallback for that port.
    FakeBridge a(FakeBridge::Editor([&] { return first->Record(1, m_freePort); }));
    first = &a;
    Publish(a.Record(1, m_freePort));
    // One editor that failed to start on the same requested port.
    nlohmann::json failed = a.Record(3, m_freePort);
    // This record has no port to connect to, so it does not count as a third editor; it is passed
    // on whole in the diagnostics to explain what went wrong at its start.
    failed["state"] = "failed";
    failed["actualPort"] = 0;
    failed["bindError"] = {{"stage", "bind/listen"}, {"code", 98}, {"source", "errno"}, {"message", "Address in use"}};
    Publish(failed);
    {
        FakeBridge b(FakeBridge::Editor([&] { return second->Record(2, m_freePort); }));
        second = &b;
        Publish(b.Record(2, m_freePort));
        // Nothing answers on the named port and two records match it, so the connector has no
        // ground for choosing one.
        EXPECT_FALSE(Call("document_getInfo", m_freePort));
        EXPECT_EQ(m_diagnostics["category"], "ambiguous_bridge");
        EXPECT_EQ(m_message.rfind("Several Shapewright fallback instances match this port. ", 0), 0u);
        // One app_ping each: both were asked who they are, and neither received the command.
        EXPECT_EQ(a.Methods(), std::vector<std::string>{"app_ping"});
        EXPECT_EQ(b.Methods(), std::vector<std::string>{"app_ping"});
        EXPECT_EQ(m_diagnostics["startupFailures"], nlohmann::json::array({failed}));
        EXPECT_EQ(m_diagnostics["bindError"], failed["bindError"]);
        // Done while b still lives, as the file name is built from its record. After the block
        // only the first editor can be found.
        std::filesystem::remove(m_folder + "/" + sw::BuildRuntimeRecordFileName(b.Record(2, m_freePort)) + ".json");
    }
    // Without a named port the records come first: the default port is
    // not tried when one leads to an editor.
    ASSERT_TRUE(Call("document_getInfo", m_freePort, false));
    EXPECT_EQ(m_diagnostics["endpoint"]["source"], "runtime-discovery");
    // The port the editor really listens on, not the one it had asked for.
    EXPECT_EQ(m_diagnostics["actualPort"], a.Port());
    EXPECT_FALSE(m_diagnostics.contains("configuredConnectionError"));
    EXPECT_EQ(a.Methods().back(), "document_getInfo");
    // Searched for and not compared whole, since the stream also holds what the refused call
    // wrote.
    EXPECT_NE(m_status.str().find("connected to 127.0.0.1:" + std::to_string(a.Port()) + " instance " +
                                  swmcptest::HexInstance(1) + " (process " +
                                  std::to_string(a.Record(1, m_freePort).at("pid").get<std::int64_t>()) +
                                  ", from its discovery record)\n"),
              std::string::npos)
        << m_status.str();
}

// Two editors on ports of their own and a companion that names no port: its
// refusal is its own, naming the editors' ports, and nothing is forwarded.
// Two fallbacks of one requested port keep their text (above).
TEST_F(Connector, SeveralEditorsAndNoPortNamedAreNamedByTheirPorts)
{
    FakeBridge* first = nullptr;
    FakeBridge* second = nullptr;
    // Each record asks for the very port its editor listens on, so neither of the two is a
    // fallback.
    FakeBridge a(FakeBridge::Editor([&] { return first->Record(1, first->Port()); }));
    first = &a;
    FakeBridge b(FakeBridge::Editor([&] { return second->Record(2, second->Port()); }));
    second = &b;
    Publish(a.Record(1, a.Port()));
    Publish(b.Record(2, b.Port()));
    EXPECT_FALSE(Call("document_getInfo", m_freePort, false));
    EXPECT_EQ(m_diagnostics["category"], "ambiguous_bridge");
    // The order in which the editors are named is not fixed, so both are accepted: with ports
    // 40001 and 40002 the text may say "40001 and 40002" or "40002 and 40001".
    const int low = std::min(a.Port(), b.Port());
    const int high = std::max(a.Port(), b.Port());
    const std::string either = "Several Shapewright editors are running, on ports " + std::to_string(low) + " and " +
                               std::to_string(high) +
                               ", and no port was named. Specify the intended editor's port with --port and "
                               "reconnect; no command was forwarded.";
    const std::string other = "Several Shapewright editors are running, on ports " + std::to_string(high) + " and " +
                              std::to_string(low) +
                              ", and no port was named. Specify the intended editor's port with --port and "
                              "reconnect; no command was forwarded.";
    EXPECT_TRUE(m_message == either || m_message == other) << m_message;
    EXPECT_EQ(m_message.find("fallback"), std::string::npos);
    EXPECT_EQ(a.Methods(), std::vector<std::string>{"app_ping"});
    EXPECT_EQ(b.Methods(), std::vector<std::string>{"app_ping"});
    // Named, either port leads to its editor.
    ASSERT_TRUE(Call("document_getInfo", b.Port(), true));
    EXPECT_EQ(b.Methods().back(), "document_getInfo");
}

// Another editor answers on the default port, but this user's runtime folder
// names a different one (it asked for another port): without a named port
// the companion goes to the recorded editor; with the default port named it
// goes to the port; with no records it goes to the default port.
TEST_F(Connector, RecordsComeBeforeTheDefaultPort)
{
    FakeBridge* self = nullptr;
    // Not published: it can be reached by its port alone, while the editor below has a record.
    FakeBridge stranger(FakeBridge::Editor([&] { return self->Record(7, self->Port()); }));
    self = &stranger;
    FakeBridge* recordedSelf = nullptr;
    FakeBridge recorded(FakeBridge::Editor([&] { return recordedSelf->Record(8, m_freePort); }));
    recordedSelf = &recorded;
    Publish(recorded.Record(8, m_freePort));

    ASSERT_TRUE(Call("document_getInfo", stranger.Port(), false));
    EXPECT_EQ(m_diagnostics["endpoint"]["source"], "runtime-discovery");
    EXPECT_EQ(m_diagnostics["actualPort"], recorded.Port());
    EXPECT_EQ(recorded.Methods().back(), "document_getInfo");
    // Not even an app_ping: the default port was left alone once the record had led to an editor.
    EXPECT_TRUE(stranger.Methods().empty());
    EXPECT_NE(m_status.str().find(" instance " + swmcptest::HexInstance(8) + " (process "), std::string::npos)
        << m_status.str();

    // m_connector is pinned to the recorded editor by now, so a new one is needed to see what a
    // named port does.
    swmcp::BridgeConnector named(m_status);
    nlohmann::json reply;
    std::string message;
    nlohmann::json diagnostics;
    const nlohmann::json request{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "document_getInfo"}, {"params", nlohmann::json::object()}};
    ASSERT_TRUE(named.Forward("127.0.0.1", stranger.Port(), true, request, reply, message, diagnostics));
    EXPECT_EQ(diagnostics["endpoint"]["source"], "configured");
    EXPECT_EQ(stranger.Methods().back(), "document_getInfo");

    // Takes every record away, so the last connector, again without a named port, has only the
    // default port left.
    std::filesystem::remove_all(m_folder);
    swmcp::BridgeConnector unrecorded(m_status);
    ASSERT_TRUE(unrecorded.Forward("127.0.0.1", stranger.Port(), false, request, reply, message, diagnostics));
    EXPECT_EQ(diagnostics["endpoint"]["source"], "configured");
    EXPECT_EQ(diagnostics["actualPort"], stranger.Port());
}

TEST_F(Connector, TooManyCandidatesAreNotTried)
{
    // Its record function is never asked, as the test ends with no request having reached the
    // bridge.
    FakeBridge a(FakeBridge::Editor([] { return nlohmann::json(); }));
    // The bound is inclusive, which gives one record more than the limit: a limit of 8 would give
    // 9 records, instances 10 to 18. Different instances are needed for different file names.
    for (unsigned i = 0; i <= swmcp::kMaxDiscoveryCandidates; ++i)
        Publish(a.Record(10 + i, m_freePort));
    EXPECT_FALSE(Call("app_ping", m_freePort));
    EXPECT_EQ(m_diagnostics["category"], "ambiguous_bridge");
    EXPECT_EQ(m_message.rfind("Too many matching Shapewright instances.", 0), 0u);
    // The candidates are counted before any is contacted, so a crowded folder costs no
    // connections.
    EXPECT_TRUE(a.Methods().empty());
}

TEST_F(Connector, LegacyEndpointStaysLegacy)
{
    // While false, app_ping answers without a bridge record, and the connector has no instance to
    // hold on to.
    bool proveRecord = false;
    FakeBridge* self = nullptr;
    FakeBridge legacy([&](const nlohmann::json& request, const std::string&) {
        if (request["method"] == "app_ping") {
            nlohmann::json data{{"ok", true}, {"message", "pong"}};
            if (proveRecord)
                data["bridge"] = self->Record(1, self->Port());
            return FakeAnswer{FakeBridge::Result(request, {{"message", "pong"}, {"data", data}})};
        }
        // The answer names the application and the port it was reached on, but no instance.
        return FakeAnswer{FakeBridge::Result(
            request, {{"message", "info"}, {"data", {{"appName", "Shapewright"}, {"mcpTcpPort", self->Port()}, {"version", "2.30"}}}})};
    });
    self = &legacy;
    ASSERT_TRUE(Call("app_getInfo", legacy.Port()));
    EXPECT_EQ(m_diagnostics["legacyDirectPort"], true);
    // The line says "legacy direct port" where it would otherwise name an instance.
    EXPECT_EQ(m_status.str(), "Shapewright MCP: connected to 127.0.0.1:" + std::to_string(legacy.Port()) +
                                  " (legacy direct port)\n");
    // The same endpoint now shows a record. A connection begun without an identity is not upgraded
    // to one; the connector treats it as changed and refuses.
    proveRecord = true;
    EXPECT_FALSE(Call("app_getInfo", legacy.Port()));
    EXPECT_EQ(m_diagnostics["category"], "app_instance_unavailable");
    EXPECT_EQ(m_message.rfind("The legacy direct-port Shapewright connection changed.", 0), 0u);
}

TEST_F(Connector, ToolTimeOutsAndUnknownOutcomes)
{
    FakeBridge* self = nullptr;
    // app_ping is answered at once, so the identity check passes and only the tool call itself is
    // slow.
    FakeBridge slow([&](const nlohmann::json& request, const std::string&) {
        if (request["method"] == "app_ping")
            return FakeBridge::Editor([&] { return self->Record(1, self->Port()); })(request, "");
        // 11 seconds lies between the two limits checked at the end, 10000 and 300000 ms, so one
        // delay makes the ordinary call time out and lets the batch call finish.
        return FakeAnswer{FakeBridge::Result(request, {{"message", "late"}}), std::chrono::milliseconds(11000)};
    });
    self = &slow;
    // A batch tool waits for the late answer. It runs on a connector of its
    // own beside the ordinary call, so that the two waits overlap.
    std::ostringstream batchStatus;
    swmcp::BridgeConnector batchConnector(batchStatus);
    nlohmann::json batchReply;
    nlohmann::json batchDiagnostics;
    std::string batchMessage;
    bool batchForwarded = false;
    // The thread writes only to the batch variables above, never to the fixture's members, which
    // Call uses at the same time on the main thread.
    std::thread batch([&] {
        const nlohmann::json request{{"jsonrpc", "2.0"}, {"id", 1000}, {"method", "explorer_batch_center_fit"},
                                     {"params", nlohmann::json::object()}};
        batchForwarded = batchConnector.Forward("127.0.0.1", slow.Port(), true, request, batchReply, batchMessage,
                                                batchDiagnostics);
    });
    // Taken once the thread has been started, so the batch call may have begun slightly earlier;
    // its lower bound below is 10.9 and not 11 seconds.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Call("document_getInfo", slow.Port()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The call must last its full 10 seconds, less a small margin, and give up before the answer
    // that is due at 11.
    EXPECT_GE(seconds, 9.9);
    EXPECT_LT(seconds, 11.0);
    EXPECT_EQ(m_diagnostics["category"], "bridge_request_failed");
    // The request had been sent when the wait ended, so the editor may still carry it out, and the
    // connector does not claim that it failed.
    EXPECT_EQ(m_diagnostics["outcomeUnknown"], true);
    EXPECT_EQ(m_diagnostics["applicationResponding"], false);
    // The identity check was answered, so the bridge counts as reachable even though the
    // application did not respond in time.
    EXPECT_EQ(m_diagnostics["bridgeReachable"], true);
    EXPECT_EQ(m_diagnostics["connectionError"]["code"], ETIMEDOUT);
    EXPECT_EQ(m_message.rfind("Shapewright did not return a valid response. Outcome is unknown;", 0), 0u);

    // The batch variables may be read only after this. Up to here the checks are all EXPECT: an
    // ASSERT that failed would return with the thread still joinable, which ends the whole
    // process.
    batch.join();
    EXPECT_TRUE(batchForwarded) << batchMessage;
    EXPECT_EQ(batchReply["result"]["message"], "late");
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 10.9);
    // The connector whose call timed out forwards the next call.
    EXPECT_TRUE(Call("app_ping", slow.Port())) << m_message;

    for (const char* method : {"explorer_batch_apply_palette", "document_placeTraceBitmap", "sprite_create",
                               "sprite_manage", "sprite_export"})
        EXPECT_EQ(swmcp::ToolTimeoutFor(method), 300000) << method;
    // A shared beginning does not decide the limit: sprite_inspect gets 10 seconds where
    // sprite_create gets 300, and plain explorer_batch is short although
    // explorer_batch_apply_palette is long.
    for (const char* method : {"sprite_inspect", "sprite_select", "explorer_batch", "document_getSvg"})
        EXPECT_EQ(swmcp::ToolTimeoutFor(method), 10000) << method;
}

}  // namespace
