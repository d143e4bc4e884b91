/*
 * Turns a host and port into a connected socket, and a JSON request into one line sent and one
 * line read back. An exchange writes the text and its line feed, collects blocks until a line feed
 * arrives, then parses the line and checks its envelope against the request's id. Each step that
 * fails fills the caller's error object and ends the call at once, so the stage in it tells how
 * far the exchange came.
 */
#include "mcp-companion/bridge/BridgeTransport.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <arpa/inet.h>

#include "mcp/protocol/BoundedJson.h"
#include "platform/LoopbackTcp.h"

namespace swmcp {

namespace {

// glibc answers codes it does not know with this prefix and the number.
constexpr std::string_view kUnknownErrnoPrefix = "Unknown error";

bool ReplyEnvelopeIsValid(const nlohmann::json& reply, const nlohmann::json& requestId)
{
    if (!reply.is_object())
        return false;
    const auto version = reply.find("jsonrpc");
    if (version == reply.end() || !version->is_string() || version->get_ref<const std::string&>() != "2.0")
        return false;
    const auto id = reply.find("id");
    // Ids are compared as JSON values, so a reply with the text "7" does not answer a request with
    // the number 7.
    if (id == reply.end() || *id != requestId)
        return false;
    const auto result = reply.find("result");
    const auto error = reply.find("error");
    // The two sides are equal when both members are missing or both are present, and either case
    // is refused.
    if ((result == reply.end()) == (error == reply.end()))
        return false;
    if (result != reply.end()) {
        if (!result->is_object())
            return false;
        const auto message = result->find("message");
        // A result may leave its message out, but an error below must carry one.
        return message == result->end() || message->is_string();
    }
    if (!error->is_object())
        return false;
    const auto message = error->find("message");
    return message != error->end() && message->is_string();
}

}  // namespace

nlohmann::json MakeSocketError(const std::string& stage, int code)
{
    std::string message;
    // Exchange passes 0 when a send or receive call returns 0, which leaves no errno value to
    // describe.
    if (code == 0) {
        message = kConnectionClosedText;
    } else {
        message = swplatform::ErrnoText(code);
        if (message.empty() || std::string_view(message).substr(0, kUnknownErrnoPrefix.size()) == kUnknownErrnoPrefix)
            message = "Native socket error " + std::to_string(code) + ".";
    }
    return nlohmann::json{{"stage", stage}, {"code", code}, {"source", "errno"}, {"message", message}};
}

nlohmann::json MakeProtocolError(const std::string& stage, const std::string& message)
{
    return nlohmann::json{{"stage", stage}, {"code", 0}, {"source", "protocol"}, {"message", message}};
}

bool IsLoopbackHost(const std::string& host)
{
    std::uint32_t address = 0;
    return swplatform::ParseDottedIpv4(host, address) && (ntohl(address) >> 24) == 127;
}

std::string HostDisplay(const std::string& host)
{
    std::uint32_t address = 0;
    return swplatform::ParseDottedIpv4(host, address) ? host : std::string("<invalid IPv4 address>");
}

bool ConnectBridge(BridgeConnection& connection, const std::string& host, int port, nlohmann::json& error)
{
    // The probe later compares this port with the one the editor reports, so it must be the port
    // dialled here.
    connection.port = port;
    int code = 0;
    switch (connection.socket.Connect(host, port, kConnectWaitMs, code)) {
    case swplatform::TcpClient::Step::None:
        break;
    case swplatform::TcpClient::Step::Socket:
        error = MakeSocketError("socket", code);
        return false;
    case swplatform::TcpClient::Step::Address:
        error = nlohmann::json{
            {"stage", "address"}, {"code", 0}, {"source", "configuration"}, {"message", "Expected an IPv4 address."}};
        return false;
    case swplatform::TcpClient::Step::Configure:
        error = MakeSocketError("configure", code);
        return false;
    case swplatform::TcpClient::Step::Connect:
        error = MakeSocketError("connect", code);
        return false;
    }
    connection.SetTimeouts(kProbeTimeoutMs);
    return true;
}

void BridgeConnection::SetTimeouts(int milliseconds)
{
    (void)socket.SetReceiveTimeout(milliseconds);
    (void)socket.SetSendTimeout(milliseconds);
}

bool BridgeConnection::Exchange(const nlohmann::json& request, nlohmann::json& reply, nlohmann::json& error,
                                std::size_t& bytesSent, std::size_t limit)
{
    const auto id = request.find("id");
    // Indent -1 keeps the JSON on one line, and line feeds inside strings are escaped, so the feed
    // sent afterwards is the only one. The replace handler writes a substitute character for
    // invalid UTF-8, where the default would throw. A request without an id is matched against
    // null.
    return Exchange(request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    id == request.end() ? nlohmann::json() : *id, reply, error, bytesSent, limit);
}

bool BridgeConnection::Exchange(const std::string& line, const nlohmann::json& id, nlohmann::json& reply,
                                nlohmann::json& error, std::size_t& bytesSent, std::size_t limit)
{
    // The line and its feed are sent as two texts, so that a large request
    // is never copied to add one byte.
    bytesSent = 0;
    const std::string_view feed = "\n";
    for (const std::string_view text : {std::string_view(line), feed}) {
        std::size_t done = 0;
        while (done < text.size()) {
            int code = 0;
            // The socket may accept less than the piece offered, so the next piece starts after
            // what was taken. A line of 2621440 bytes goes out as 1048576, 1048576 and 524288 when
            // each piece is accepted whole.
            const std::size_t piece = std::min(kSendPiece, text.size() - done);
            const ssize_t sent = socket.Send(text.data() + done, piece, code);
            if (sent <= 0) {
                error = MakeSocketError("send", sent < 0 ? code : 0);
                return false;
            }
            done += static_cast<std::size_t>(sent);
            // Counted as it goes, so after a failed send the caller still learns how much had
            // left; a complete request counts the line's length plus 1.
            bytesSent += static_cast<std::size_t>(sent);
        }
    }

    std::string buffer;
    char block[kReceiveBlock];
    for (;;) {
        int code = 0;
        const ssize_t got = socket.Receive(block, sizeof(block), code);
        if (got <= 0) {
            error = MakeSocketError("receive", got < 0 ? code : 0);
            return false;
        }
        const std::size_t before = buffer.size();
        buffer.append(block, static_cast<std::size_t>(got));
        // Checked after each block and before the search for the feed, so the buffer never
        // outgrows the limit by more than one block: at most 69632 bytes for a limit of 65536.
        if (buffer.size() > limit) {
            error = MakeProtocolError("response", "Bridge response exceeds its size limit.");
            return false;
        }
        // Only the new block can hold the first line feed: the earlier ones
        // held none.
        const std::size_t feed = buffer.find('\n', before);
        if (feed == std::string::npos)
            continue;
        // The feed must be the last byte: in a buffer of 10 bytes it has to stand at index 9. The
        // buffer ends with this call, so anything behind the feed would be lost if it were let
        // through.
        if (feed + 1 != buffer.size()) {
            error = MakeProtocolError("response", "Unexpected extra bridge response data.");
            return false;
        }
        buffer.pop_back();
        break;
    }

    // Whoever listens on the port wrote this line: it is measured before it
    // is built, like a request.
    BoundedJson parsed = ParseBoundedJson(buffer);
    reply = parsed.status == BoundedJsonStatus::Parsed ? std::move(parsed.value) : nlohmann::json();
    if (parsed.status != BoundedJsonStatus::Parsed || !ReplyEnvelopeIsValid(reply, id)) {
        // Clears a reply that parsed but failed the envelope check, so the caller never receives
        // its content. After a send or receive failure above, reply still holds whatever the
        // caller passed in.
        reply = nullptr;
        error = MakeProtocolError("response", "Malformed or mismatched bridge response.");
        return false;
    }
    return true;
}

}  // namespace swmcp
