// The companion's only network code: one TCP connection to the editor's
// bridge, request lines out and exactly one checked reply line back per
// request. Every failure is one BridgeError object,
// {stage, code, source, message}, which the probe and the connector pass on
// unchanged into the diagnostics an MCP client sees.
//
// Callers may rely on:
// - the host is never resolved by name: anything but a dotted IPv4 address
//   is refused before a socket connects;
// - connecting waits at most kConnectWaitMs; afterwards each single send or
//   receive call is bounded by the socket time-outs (kProbeTimeoutMs until
//   the caller sets others);
// - a reply longer than the caller's limit, bytes after its line feed, or an
//   envelope that is not {jsonrpc "2.0", the request's id, exactly one of an
//   object result or an error with a text message} is refused;
// - nothing here retries, and nothing throws for network or reply problems.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/TcpClient.h"

namespace swmcp {

inline constexpr int kConnectWaitMs = 1000;
inline constexpr int kProbeTimeoutMs = 1500;
// Sends are cut into pieces of at most this size; receives read blocks of
// kReceiveBlock bytes into a buffer that the caller's limit caps.
inline constexpr std::size_t kSendPiece = 1048576;
inline constexpr std::size_t kReceiveBlock = 4096;
inline constexpr std::size_t kProbeReplyLimit = 65536;
inline constexpr std::size_t kToolReplyLimit = 67108864;

inline constexpr const char* kConnectionClosedText = "Connection closed without a complete response.";

// {stage, code, source "errno", message}: the system's text for the errno
// value, "Native socket error N." when it has none, and the closed-connection
// text for code 0.
nlohmann::json MakeSocketError(const std::string& stage, int code);
// {stage, code 0, source "protocol", message}.
nlohmann::json MakeProtocolError(const std::string& stage, const std::string& message);

// True when the host is a dotted IPv4 address in 127.0.0.0/8.
bool IsLoopbackHost(const std::string& host);
// The host as diagnostics show it: itself when it is a dotted IPv4 address,
// else "<invalid IPv4 address>".
std::string HostDisplay(const std::string& host);

// One connection to one bridge port, with what the identity probe proved of
// it. Single owner; releasing it closes the socket; never reused across tool
// calls.
class BridgeConnection {
public:
    BridgeConnection() = default;
    BridgeConnection(BridgeConnection&&) noexcept = default;
    BridgeConnection& operator=(BridgeConnection&&) noexcept = default;

    // Sends the request (an object with an `id`) as one compact line and
    // reads one reply line of at most `limit` bytes, line feed included.
    // True with the parsed reply in `reply`; false with a BridgeError in
    // `error`. `bytesSent` counts the request bytes the socket accepted.
    bool Exchange(const nlohmann::json& request, nlohmann::json& reply, nlohmann::json& error,
                  std::size_t& bytesSent, std::size_t limit);
    // The same for a request already written as one line (without its line
    // feed) whose id is `id`.
    bool Exchange(const std::string& line, const nlohmann::json& id, nlohmann::json& reply, nlohmann::json& error,
                  std::size_t& bytesSent, std::size_t limit);

    // Bounds each later send and receive call; failures are ignored (the
    // earlier time-outs then stay).
    void SetTimeouts(int milliseconds);

    int port = 0;
    // The verified discovery record (null until the probe stores one; stays
    // null for a legacy endpoint).
    nlohmann::json identity;
    bool legacy = false;
    swplatform::TcpClient socket;
};

// Connects the connection's socket to host:port (the port is stored first)
// and sets the probe time-outs. False with a BridgeError in `error`; the
// socket is then left for the owner to release.
bool ConnectBridge(BridgeConnection& connection, const std::string& host, int port, nlohmann::json& error);

}  // namespace swmcp
