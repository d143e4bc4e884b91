/*
 * Carries one JSON tool request at a time to a Shapewright bridge and returns its reply, or a
 * message with diagnostics. Forward turns the request into a line of text, and ForwardLine finds
 * an endpoint, verifies it, binds this connector to it and only then exchanges the line. The first
 * verified connection decides the later ones: a pinned instance or a legacy direct port is opened
 * again for the next request, and no other endpoint is searched for when it fails. Until then the
 * configured port and the discovery records are tried, in an order that depends on whether a port
 * was named. Diagnostics are filled in along the way, so a failed attempt still tells how far it
 * got.
 */
#include "mcp-companion/bridge/BridgeConnector.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/runtime/BridgeDiscovery.h"
#include "mcp-companion/bridge/BridgeProbe.h"

namespace swmcp {

namespace {

constexpr const char* kUnavailableText =
    "Unable to connect to Shapewright MCP bridge. The MCP companion is running, but Shapewright has not provided a "
    "verified app response. Start Shapewright, inspect its bridge startup log, and reconnect using the same "
    "requested port.";
constexpr const char* kPinnedGoneText =
    "The previously connected Shapewright instance is unavailable or changed. Reconnect the MCP companion after "
    "choosing the intended app instance; no command was forwarded.";
constexpr const char* kLegacyChangedText =
    "The legacy direct-port Shapewright connection changed. Reconnect the MCP companion; no command was forwarded.";
constexpr const char* kTooManyText =
    "Too many matching Shapewright instances. Specify the intended actual port and reconnect; no command was "
    "forwarded.";
constexpr const char* kSeveralFallbacksText =
    "Several Shapewright fallback instances match this port. Specify the intended actual port with --port and "
    "reconnect; no command was forwarded.";
// With no port named, the companion widens its search to every editor the
// runtime folder records; more than one answering is this case's own.
std::string SeveralEditorsText(const std::vector<int>& ports)
{
    // Commas separate the ports, except before the last: 5001, 5002 and 5003 give "5001, 5002 and
    // 5003", because only at i = 2 does i + 1 equal the size.
    std::string list;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        if (i != 0)
            list += i + 1 == ports.size() ? " and " : ", ";
        list += std::to_string(ports[i]);
    }
    return "Several Shapewright editors are running, on ports " + list +
           ", and no port was named. Specify the intended editor's port with --port and reconnect; no command was "
           "forwarded.";
}
constexpr const char* kOutcomeUnknownText =
    "Shapewright did not return a valid response. Outcome is unknown; this does not cancel the operation. Inspect "
    "the app and output files before retrying. No automatic retry was performed.";
constexpr const char* kNotSentText =
    "The verified Shapewright connection closed before the tool request was sent. No automatic retry was performed.";

// Null and empty containers count as nothing; an empty string or a zero does not. It keeps empty
// errors and identities out of the diagnostics.
bool IsNothing(const nlohmann::json& value)
{
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}

// The port stands in two places of the diagnostics, at the top and under "endpoint"; setting both
// here keeps them equal.
void SetEndpointPort(nlohmann::json& diagnostics, const nlohmann::json& port)
{
    diagnostics["actualPort"] = port;
    diagnostics["endpoint"]["actualPort"] = port;
}

void ShowRecord(nlohmann::json& diagnostics, const nlohmann::json& record)
{
    // "bindError" is written even when the record has none, as null, so a value left by a record
    // shown earlier cannot remain beside the new one.
    diagnostics["bridge"] = record;
    const auto bindError = record.find("bindError");
    diagnostics["bindError"] = bindError != record.end() ? *bindError : nlohmann::json();
}

}  // namespace

// Gives the reply timeout by tool name. The batch tools match by prefix, the others by the whole
// name: "explorer_batch_x" and "sprite_create" get the long limit, "sprite_create2" the ordinary
// one, and so does an empty name.
int ToolTimeoutFor(const std::string& method)
{
    static constexpr std::string_view kLongTools[] = {"document_placeTraceBitmap", "sprite_create", "sprite_manage",
                                                      "sprite_export"};
    if (method.rfind("explorer_batch_", 0) == 0)
        return kLongToolTimeoutMs;
    for (const std::string_view name : kLongTools) {
        if (method == name)
            return kLongToolTimeoutMs;
    }
    return kToolTimeoutMs;
}

// Sort order that puts records on the requested port first and treats the rest as equal. With a
// stable sort and port 5000, records on 5001, 5000, 5002 become 5000, 5001, 5002. A record without
// "actualPort" compares as null and so never counts as a match.
bool PreferRequestedPort(const nlohmann::json& first, const nlohmann::json& second, int requestedPort)
{
    const nlohmann::json port(requestedPort);
    return first.value("actualPort", nlohmann::json()) == port && second.value("actualPort", nlohmann::json()) != port;
}

BridgeConnector::BridgeConnector(std::ostream& status) : m_status(status) {}

void BridgeConnector::LogStatusLine(const std::string& line)
{
    // Only a repeat of the line just before is dropped: A, A, B, A is written as A, B, A. Repeated
    // requests over the same endpoint therefore log it once.
    if (line == m_lastStatusLine)
        return;
    m_status << "Shapewright MCP: " << line << '\n' << std::flush;
    m_lastStatusLine = line;
}

std::optional<BridgeConnection> BridgeConnector::OpenVerifiedConnection(const std::string& host, int port,
                                                                        const std::optional<nlohmann::json>& expected,
                                                                        nlohmann::json& lastError)
{
    BridgeConnection connection;
    // The probe runs only after the connect succeeded, and whichever step fails leaves its reason
    // in lastError. A connection that fails the probe is dropped here, so callers hold verified
    // ones only. Without an expected record the probe has no particular instance to compare with.
    if (!ConnectBridge(connection, host, port, lastError) || !ProbeBridgeIdentity(connection, expected, lastError))
        return std::nullopt;
    return connection;
}

bool BridgeConnector::Forward(const std::string& host, int port, bool explicitPort, const nlohmann::json& request,
                              nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics)
{
    ToolRequestLine line;
    // The indent of -1 keeps the JSON on one line. The replace handler puts U+FFFD in place of
    // invalid UTF-8, where the default handler would throw.
    line.text = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (const auto method = request.find("method"); method != request.end() && method->is_string())
        line.method = method->get<std::string>();
    if (const auto id = request.find("id"); id != request.end())
        line.id = *id;
    return ForwardLine(host, port, explicitPort, line, reply, message, diagnostics);
}

// The caller must pass an empty message: it is tested below to see whether a branch has already
// explained the failure, and is not cleared here. On true, reply holds the answer; on false,
// message and diagnostics say why.
bool BridgeConnector::ForwardLine(const std::string& host, int port, bool explicitPort,
                                  const ToolRequestLine& request, nlohmann::json& reply, std::string& message,
                                  nlohmann::json& diagnostics)
{
    const std::string hostDisplay = HostDisplay(host);
    diagnostics = nlohmann::json{
        {"mcpServerRunning", true},
        {"bridgeReachable", false},
        {"applicationResponding", false},
        {"requestedPort", port},
        {"actualPort", 0},
        {"category", "bridge_unavailable"},
        {"endpoint", {{"host", hostDisplay}, {"requestedPort", port}, {"actualPort", 0}, {"source", "configured"}}},
    };
    std::string source = "configured";
    nlohmann::json lastError;
    std::optional<BridgeConnection> connection;

    if (m_pinnedInstance) {
        const nlohmann::json pinned = *m_pinnedInstance;
        source = "pinned-instance";
        // Filled in before the attempt, so the diagnostics name the pinned instance even when it
        // no longer answers.
        SetEndpointPort(diagnostics, pinned.at("actualPort"));
        diagnostics["endpoint"]["source"] = source;
        ShowRecord(diagnostics, pinned);
        connection = OpenVerifiedConnection(host, pinned.at("actualPort").get<int>(), pinned, lastError);
        if (!connection) {
            diagnostics["category"] = "app_instance_unavailable";
            message = kPinnedGoneText;
        }
    } else if (m_legacyDirectPort) {
        SetEndpointPort(diagnostics, port);
        connection = OpenVerifiedConnection(host, port, std::nullopt, lastError);
        if (connection && !connection->legacy) {
            // The endpoint now proves a bridge identity: not the endpoint
            // this companion was bound to.
            connection.reset();
        }
        if (!connection) {
            diagnostics["category"] = "app_instance_unavailable";
            message = kLegacyChangedText;
        }
    } else {
        // The editors whose records the runtime folder holds, filtered by
        // `matches`, tried in order: one that proves itself is held, two
        // are ambiguous. False when there was no candidate.
        const auto tryDiscovered = [&](const std::vector<nlohmann::json>& records, const auto& matches,
                                       bool portNamed) {
            std::vector<nlohmann::json> candidates;
            // With no port named: every editor that proves itself, to name
            // them all when there is more than one.
            std::vector<int> answering;
            nlohmann::json startupFailures = nlohmann::json::array();
            for (const nlohmann::json& record : records) {
                if (!matches(record))
                    continue;
                // A record with port 0 has no endpoint to open. It is reported as a startup
                // failure instead of being tried, and it does not count as a candidate in the
                // return value.
                if (record.at("actualPort") != nlohmann::json(0))
                    candidates.push_back(record);
                else
                    startupFailures.push_back(record);
            }
            if (!startupFailures.empty()) {
                diagnostics["startupFailures"] = startupFailures;
                if (startupFailures.size() == 1)
                    ShowRecord(diagnostics, startupFailures[0]);
            }
            // The requested port must come first, because the loop below stops as soon as an
            // editor on it proves itself.
            std::stable_sort(candidates.begin(), candidates.end(), [port](const auto& a, const auto& b) {
                return PreferRequestedPort(a, b, port);
            });
            // No candidate is opened when there are too many. Returning true with the message set
            // also keeps the caller from trying the default port.
            if (candidates.size() > kMaxDiscoveryCandidates) {
                diagnostics["category"] = "ambiguous_bridge";
                message = kTooManyText;
                return true;
            }
            for (const nlohmann::json& candidate : candidates) {
                const int candidatePort = candidate.at("actualPort").get<int>();
                nlohmann::json candidateError;
                std::optional<BridgeConnection> opened =
                    OpenVerifiedConnection(host, candidatePort, candidate, candidateError);
                if (opened) {
                    // With no port named the first connection stays held while the rest are
                    // probed, so that all the answering ports can be listed. Editors on 5001, 5002
                    // and 5003 with default port 5000 give all three: the first is added when the
                    // second answers.
                    if (connection && !portNamed) {
                        if (answering.empty())
                            answering.push_back(connection->port);
                        answering.push_back(candidatePort);
                        opened.reset();
                        continue;
                    }
                    // With a named port a second answering editor is enough to refuse the choice,
                    // so both connections are dropped and the search ends.
                    if (connection) {
                        connection.reset();
                        opened.reset();
                        diagnostics["category"] = "ambiguous_bridge";
                        message = kSeveralFallbacksText;
                        break;
                    }
                    connection = std::move(opened);
                    source = "runtime-discovery";
                    // An editor on the requested port settles the search. It was sorted to the
                    // front, so no connection to another port is held by now.
                    if (candidatePort == port)
                        break;
                    continue;
                }
                lastError = candidateError;
                // The first push_back turns the missing, null entry into an array. A failed
                // candidate does not end the loop; the next one is still tried.
                diagnostics["discoveryFailures"].push_back(nlohmann::json{
                    {"actualPort", candidate.at("actualPort")},
                    {"instanceId", candidate.at("instanceId")},
                    {"connectionError", candidateError},
                });
                // A lone candidate is the endpoint the failure is about, so the diagnostics point
                // to it; with several, none is singled out.
                if (candidates.size() == 1) {
                    SetEndpointPort(diagnostics, candidate.at("actualPort"));
                    diagnostics["endpoint"]["source"] = "runtime-discovery";
                }
            }
            // Drops the connection held from the first answer, so the failure path below runs and
            // no request goes to an editor picked by order alone.
            if (answering.size() > 1) {
                connection.reset();
                diagnostics["category"] = "ambiguous_bridge";
                diagnostics["answeringPorts"] = answering;
                message = SeveralEditorsText(answering);
            }
            return !candidates.empty();
        };
        const auto discover = [&]() {
            std::string discoveryDiagnostic;
            std::vector<nlohmann::json> records = sw::DiscoverBridgeRecords(discoveryDiagnostic);
            if (!discoveryDiagnostic.empty())
                diagnostics["discoveryDiagnostic"] = discoveryDiagnostic;
            return records;
        };

        // Discovery records are used only for a loopback host. For another host the configured
        // endpoint is the single attempt, even when no port was named.
        if (explicitPort || !IsLoopbackHost(host)) {
            // A port the user named comes first; the records only find an
            // editor that asked for it and fell back to another.
            connection = OpenVerifiedConnection(host, port, std::nullopt, lastError);
            if (!connection && IsLoopbackHost(host)) {
                const nlohmann::json configuredError = lastError;
                diagnostics["configuredConnectionError"] = configuredError;
                const bool tried = tryDiscovered(
                    discover(),
                    [port](const nlohmann::json& record) {
                        return record.at("requestedPort") == nlohmann::json(port) ||
                               record.at("actualPort") == nlohmann::json(port);
                    },
                    true);
                if (!connection && message.empty() && !tried)
                    lastError = configuredError;
            }
        } else {
            // No port was named: the editors this user's runtime folder
            // names come before whatever listens on the default port, which
            // may be another program's editor. The default is tried only
            // when no record leads to an editor.
            const bool tried = tryDiscovered(discover(), [](const nlohmann::json&) { return true; }, false);
            // An ambiguous result has set the message, and then the default port must not be
            // tried: it would choose an editor in the user's place.
            if (!connection && message.empty()) {
                const nlohmann::json discoveredError = lastError;
                connection = OpenVerifiedConnection(host, port, std::nullopt, lastError);
                if (!connection) {
                    diagnostics["configuredConnectionError"] = lastError;
                    // When recorded editors were tried, their error stays the main
                    // "connectionError"; the default port's error is kept under its own key.
                    if (tried)
                        lastError = discoveredError;
                }
            }
        }
    }

    if (!connection) {
        if (message.empty())
            message = kUnavailableText;
        if (!IsNothing(lastError))
            diagnostics["connectionError"] = lastError;
        LogStatusLine(diagnostics["category"].get<std::string>() + " at " + hostDisplay + ":" + std::to_string(port));
        return false;
    }

    // The binding is made before the exchange, so it holds even if this request fails, and the
    // next request goes to the same endpoint.
    if (connection->legacy)
        m_legacyDirectPort = true;
    else
        PinInstance(connection->identity);
    diagnostics["bridgeReachable"] = true;
    diagnostics["applicationResponding"] = true;
    SetEndpointPort(diagnostics, connection->port);
    diagnostics["category"] = "connected";
    diagnostics["endpoint"]["source"] = source;
    if (!IsNothing(connection->identity))
        ShowRecord(diagnostics, connection->identity);
    diagnostics["legacyDirectPort"] = connection->legacy;
    std::string chosen = connection->legacy ? std::string(" (legacy direct port)")
                                            : " instance " + connection->identity.at("instanceId").get<std::string>();
    if (source == "runtime-discovery") {
        // Say which editor the records led to, so a person with several
        // can tell.
        chosen += " (process " + std::to_string(connection->identity.at("pid").get<std::int64_t>()) +
                  ", from its discovery record)";
    }
    LogStatusLine("connected to " + hostDisplay + ":" + std::to_string(connection->port) + chosen);

    const std::string& method = request.method;
    // Set only now, after verification, because the limit depends on the tool being called.
    connection->SetTimeouts(ToolTimeoutFor(method));
    nlohmann::json exchangeError;
    std::size_t bytesSent = 0;
    if (connection->Exchange(request.text, request.id, reply, exchangeError, bytesSent, kToolReplyLimit)) {
        // These two replies also carry the connection diagnostics, copied into the "data" object
        // over keys of the same name. A reply without such an object is returned unchanged.
        if (method == "app_ping" || method == "app_getInfo") {
            const auto result = reply.find("result");
            if (result != reply.end() && result->is_object()) {
                const auto data = result->find("data");
                if (data != result->end() && data->is_object()) {
                    for (const auto& [key, value] : diagnostics.items())
                        (*data)[key] = value;
                }
            }
        }
        return true;
    }
    diagnostics["applicationResponding"] = false;
    diagnostics["category"] = "bridge_request_failed";
    diagnostics["connectionError"] = exchangeError;
    // Once a single byte has left, the app may have acted on the request, so the outcome is
    // reported as unknown. With 0 bytes sent it cannot have received it, and the message says so.
    // Neither case is retried here, since a second send could run the tool twice.
    diagnostics["outcomeUnknown"] = bytesSent > 0;
    message = bytesSent > 0 ? kOutcomeUnknownText : kNotSentText;
    LogStatusLine("bridge_request_failed at " + hostDisplay + ":" + std::to_string(connection->port));
    return false;
}

}  // namespace swmcp
