// One outgoing IPv4 TCP connection with bounded waits: a connect that gives
// up after a set time, then blocking sends and receives each bounded by a
// socket time-out. Failures are errno values; a time-out of either kind is
// reported as ETIMEDOUT. Sends never raise SIGPIPE. No name is ever
// resolved: the host is a dotted IPv4 address or nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace swplatform {

// True with the address in network byte order when the text is a dotted
// IPv4 address (four decimal parts, as inet_pton reads them).
bool ParseDottedIpv4(const std::string& text, std::uint32_t& networkAddress);

class TcpClient {
public:
    // The step of Connect that failed.
    enum class Step { None, Socket, Address, Configure, Connect };

    TcpClient() = default;
    ~TcpClient();
    TcpClient(TcpClient&& other) noexcept;
    TcpClient& operator=(TcpClient&& other) noexcept;
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Creates the socket, connects without blocking and waits at most
    // `waitMs` for the connection, then makes the socket blocking again.
    // Step::None on success; otherwise the failed step with its errno in
    // `error` (0 for Step::Address, ETIMEDOUT when the wait ran out). The
    // socket stays open after a failure until Close or destruction.
    Step Connect(const std::string& host, int port, int waitMs, int& error);

    // Bounds every later receive and send call. Returns 0 or the errno.
    int SetReceiveTimeout(int milliseconds);
    int SetSendTimeout(int milliseconds);

    // One send call (MSG_NOSIGNAL): the bytes accepted, or -1 with `error`.
    ssize_t Send(const char* bytes, std::size_t size, int& error);
    // One receive call: the bytes read (0: the peer closed), or -1 with
    // `error`.
    ssize_t Receive(char* buffer, std::size_t size, int& error);

    // The uid owning the peer's socket (a loopback peer only), as the
    // kernel's socket table reports it.
    std::optional<std::uint32_t> PeerOwner() const;

    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    int m_fd = -1;
};

}  // namespace swplatform
