// Carries one tool call from the stdio loop to a running editor: it picks
// the endpoint (the editor this companion is bound to, or on first contact
// the configured host and port, then the discovery records of editors that
// fell back to another port), proves it, sends the request on a fresh
// connection and closes it again.
//
// Callers may rely on:
// - the tool request is written only on a connection whose peer passed the
//   identity probe, so every connection failure forwarded nothing;
// - the first proved editor (or legacy direct-port endpoint) stays the only
//   one for the connector's life; when it goes or changes, every later call
//   fails with "app_instance_unavailable";
// - nothing is retried: one attempt at the configured endpoint, one at each
//   of at most kMaxDiscoveryCandidates discovered instances, or one at the
//   bound endpoint, then exactly one tool exchange;
// - discovery is tried only for a loopback host;
// - a status line "Shapewright MCP: ..." goes to the status stream only when
//   it differs from the previous one.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "mcp-companion/bridge/BridgeTransport.h"
#include "mcp-companion/protocol/ToolForwarder.h"

namespace swmcp {

inline constexpr std::size_t kMaxDiscoveryCandidates = 16;
inline constexpr int kToolTimeoutMs = 10000;
inline constexpr int kLongToolTimeoutMs = 300000;

// The send and receive time-out of the tool exchange for a method: 300 s for
// the batch tools, tracing into the document and the sprite writers, 10 s
// for everything else.
int ToolTimeoutFor(const std::string& method);

// True when the first record's actualPort is the requested port and the
// second's is not.
bool PreferRequestedPort(const nlohmann::json& first, const nlohmann::json& second, int requestedPort);

class BridgeConnector : public ToolForwarder {
public:
    // Status lines go to `status` (standard error in the program).
    explicit BridgeConnector(std::ostream& status);

    bool Forward(const std::string& host, int port, bool explicitPort, const nlohmann::json& request,
                 nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics) override;
    bool ForwardLine(const std::string& host, int port, bool explicitPort, const ToolRequestLine& request,
                     nlohmann::json& reply, std::string& message, nlohmann::json& diagnostics) override;

    void PinInstance(const nlohmann::json& record) { m_pinnedInstance = record; }
    void LogStatusLine(const std::string& line);

    const std::optional<nlohmann::json>& PinnedInstance() const { return m_pinnedInstance; }
    bool BoundToLegacyPort() const { return m_legacyDirectPort; }

private:
    std::optional<BridgeConnection> OpenVerifiedConnection(const std::string& host, int port,
                                                           const std::optional<nlohmann::json>& expected,
                                                           nlohmann::json& lastError);

    std::ostream& m_status;
    std::optional<nlohmann::json> m_pinnedInstance;
    bool m_legacyDirectPort = false;
    std::string m_lastStatusLine;
};

}  // namespace swmcp
