/*
 * Wraps one IPv4 socket descriptor, owned by a single TcpClient and closed by it. Connect makes a
 * new socket, connects it in non-blocking mode under a poll limit, then switches it back to
 * blocking for Send and Receive. The receive and send time-outs belong to the socket, so they have
 * to be set after Connect and again after each further one.
 */
#include "platform/TcpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

#include "platform/LoopbackTcp.h"

namespace swplatform {

namespace {

bool SetBlockingMode(int fd, bool blocking)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

int SetSocketTimeout(int fd, int option, int milliseconds)
{
    timeval value{};
    // 1500 ms becomes 1 second and 500000 microseconds. Zero means no time-out to the kernel, so
    // the call may then block without limit.
    value.tv_sec = milliseconds / 1000;
    value.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof(value)) == 0 ? 0 : errno;
}

// A blocking socket whose time-out ran out reports EAGAIN; callers are told
// of a time-out by its own name.
int TimeoutAsEtimedout(int error) { return error == EAGAIN || error == EWOULDBLOCK ? ETIMEDOUT : error; }

}  // namespace

bool ParseDottedIpv4(const std::string& text, std::uint32_t& networkAddress)
{
    // c_str() would end at an embedded zero byte, and text after a valid address would go
    // unnoticed.
    if (text.find('\0') != std::string::npos)
        return false;
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return false;
    networkAddress = address.s_addr;
    return true;
}

TcpClient::~TcpClient() { Close(); }

// The source is left with -1, so its destructor does not close the descriptor that moved here.
TcpClient::TcpClient(TcpClient&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

TcpClient& TcpClient::operator=(TcpClient&& other) noexcept
{
    // Without this test a self-move would close the connection it is meant to keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void TcpClient::Close()
{
    // The member becomes -1 before the descriptor is closed, so a repeated Close does nothing.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

TcpClient::Step TcpClient::Connect(const std::string& host, int port, int waitMs, int& error)
{
    error = 0;
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (m_fd < 0) {
        error = errno;
        return Step::Socket;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // The cast above wraps, turning 65537 into 1, so the port's range is checked here before the
    // address is used. error stays 0 for this step.
    if (port < 0 || port > 65535 || !ParseDottedIpv4(host, address.sin_addr.s_addr))
        return Step::Address;
    if (!SetBlockingMode(m_fd, false)) {
        error = errno;
        return Step::Configure;
    }
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // In both cases the attempt goes on in the background, so it is awaited with poll and not
        // started again.
        if (errno != EINPROGRESS && errno != EINTR) {
            error = errno;
            return Step::Connect;
        }
        pollfd watch{m_fd, POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&watch, 1, waitMs);
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            error = ETIMEDOUT;
            return Step::Connect;
        }
        if (ready < 0) {
            error = errno;
            return Step::Connect;
        }
        int pending = 0;
        socklen_t length = sizeof(pending);
        // The socket also becomes writable when the attempt fails; SO_ERROR tells the two apart,
        // for instance with ECONNREFUSED.
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0) {
            error = errno;
            return Step::Connect;
        }
        if (pending != 0) {
            error = pending;
            return Step::Connect;
        }
    }
    // The socket time-outs bound blocking calls only; left non-blocking, a receive with no data
    // would return at once.
    if (!SetBlockingMode(m_fd, true)) {
        error = errno;
        return Step::Configure;
    }
    return Step::None;
}

int TcpClient::SetReceiveTimeout(int milliseconds) { return SetSocketTimeout(m_fd, SO_RCVTIMEO, milliseconds); }

int TcpClient::SetSendTimeout(int milliseconds) { return SetSocketTimeout(m_fd, SO_SNDTIMEO, milliseconds); }

ssize_t TcpClient::Send(const char* bytes, std::size_t size, int& error)
{
    ssize_t sent = 0;
    do {
        // May accept fewer than size bytes; sending the remainder is the caller's part.
        sent = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    error = sent < 0 ? TimeoutAsEtimedout(errno) : 0;
    return sent;
}

ssize_t TcpClient::Receive(char* buffer, std::size_t size, int& error)
{
    ssize_t got = 0;
    do {
        got = ::recv(m_fd, buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    error = got < 0 ? TimeoutAsEtimedout(errno) : 0;
    return got;
}

std::optional<std::uint32_t> TcpClient::PeerOwner() const
{
    if (m_fd < 0)
        return std::nullopt;
    return LoopbackPeerOwner(m_fd);
}

}  // namespace swplatform
