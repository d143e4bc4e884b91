/*
 * Works out which user runs the far end of a loopback TCP connection, and wraps socket calls so
 * that callers get plain results instead of errno. LoopbackPeerOwner reads both addresses from the
 * descriptor, asks the kernel's socket diagnostics, and turns to /proc/net/tcp only when that
 * yields no owner. Both lookups search with the ends swapped, because the peer's socket has our
 * peer address as its local one. Nothing is kept between calls.
 */
#include "platform/LoopbackTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace swplatform {

namespace {

struct TcpEnds {
    sockaddr_in local{};
    sockaddr_in peer{};
};

bool ReadEnds(int fd, TcpEnds& ends)
{
    socklen_t length = sizeof(ends.local);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&ends.local), &length) != 0 || ends.local.sin_family != AF_INET)
        return false;
    // getsockname has overwritten length with the size it stored, so it is set again.
    length = sizeof(ends.peer);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&ends.peer), &length) != 0 || ends.peer.sin_family != AF_INET)
        return false;
    return ntohl(ends.peer.sin_addr.s_addr) >> 24 == 127;
}

// Asks for the one socket whose source is our peer and whose destination is
// us: that is the peer's own socket, and the kernel reports its owner.
std::optional<std::uint32_t> OwnerFromSocketDiag(const TcpEnds& ends)
{
    const int nl = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0)
        return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = 1;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0u;
    // Ports and addresses stay in network byte order, which both sockaddr_in and the diagnostics
    // request use.
    message.request.id.idiag_sport = ends.peer.sin_port;
    message.request.id.idiag_dport = ends.local.sin_port;
    message.request.id.idiag_src[0] = ends.peer.sin_addr.s_addr;
    message.request.id.idiag_dst[0] = ends.local.sin_addr.s_addr;
    // The peer socket's cookie is not known here, so the match rests on addresses and ports alone.
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    std::optional<std::uint32_t> owner;
    if (sendto(nl, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) ==
        static_cast<ssize_t>(sizeof(message))) {
        alignas(nlmsghdr) char reply[8192];
        const ssize_t got = recv(nl, reply, sizeof(reply), 0);
        if (got > 0) {
            int remaining = static_cast<int>(got);
            for (auto* h = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(h, remaining); h = NLMSG_NEXT(h, remaining)) {
                // An error message, such as the one for no matching socket, ends the loop with
                // owner empty, which sends the caller to the text table.
                if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                    break;
                const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
                // The uid counts only if the reply describes exactly the socket asked for.
                if (diag->id.idiag_sport == ends.peer.sin_port && diag->id.idiag_dport == ends.local.sin_port &&
                    diag->id.idiag_src[0] == ends.peer.sin_addr.s_addr &&
                    diag->id.idiag_dst[0] == ends.local.sin_addr.s_addr) {
                    owner = diag->idiag_uid;
                    break;
                }
            }
        }
    }
    close(nl);
    return owner;
}

// The same question through the text table, for kernels without the
// diagnostics module. Addresses there are the raw 32-bit value in hex.
std::optional<std::uint32_t> OwnerFromProcTable(const TcpEnds& ends)
{
    std::ifstream table("/proc/net/tcp");
    if (!table)
        return std::nullopt;
    char wantLocal[32];
    char wantRemote[32];
    std::snprintf(wantLocal, sizeof(wantLocal), "%08X:%04X", static_cast<unsigned>(ends.peer.sin_addr.s_addr),
                  static_cast<unsigned>(ntohs(ends.peer.sin_port)));
    std::snprintf(wantRemote, sizeof(wantRemote), "%08X:%04X", static_cast<unsigned>(ends.local.sin_addr.s_addr),
                  static_cast<unsigned>(ntohs(ends.local.sin_port)));
    std::string line;
    std::getline(table, line);  // column titles
    while (std::getline(table, line)) {
        char local[64] = {};
        char remote[64] = {};
        unsigned state = 0;
        unsigned long uid = 0;
        // sl local remote st tx:rx tr:when retrnsmt uid
        if (std::sscanf(line.c_str(), " %*s %63s %63s %x %*s %*s %*s %lu", local, remote, &state, &uid) != 4)
            continue;
        if (std::strcmp(local, wantLocal) == 0 && std::strcmp(remote, wantRemote) == 0)
            return static_cast<std::uint32_t>(uid);
    }
    return std::nullopt;
}

}  // namespace

// Binds without listening and releases the port at once, so the result holds only for that moment.
// The port must fit 16 bits, as the cast drops the rest; 0 lets the kernel pick one.
LoopbackBindProbe ProbeLoopbackBind(int port)
{
    LoopbackBindProbe probe;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        probe.error = errno;
        return probe;
    }
    probe.socketCreated = true;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        probe.bound = true;
    else
        probe.error = errno;
    // errno was copied before this call, which may change it.
    close(fd);
    return probe;
}

std::optional<std::uint32_t> LoopbackPeerOwner(int connectedFd)
{
    TcpEnds ends;
    if (!ReadEnds(connectedFd, ends))
        return std::nullopt;
    // Tests whether an owner was found, not its value, so root's uid 0 is returned as well.
    if (auto owner = OwnerFromSocketDiag(ends))
        return owner;
    return OwnerFromProcTable(ends);
}

// Listening again on a listening socket only sets its backlog.
bool WidenListenBacklog(int listeningFd) { return listen(listeningFd, SOMAXCONN) == 0; }

void ShutdownSending(int connectedFd) { shutdown(connectedFd, SHUT_WR); }

// Gives the byte count, 0 once the peer has finished sending, -1 when nothing is waiting and -2 on
// failure.
std::ptrdiff_t ReceiveWaiting(int connectedFd, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t count = recv(connectedFd, into, size, MSG_DONTWAIT);
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : -2;
    }
}

// Here 0 means the socket has no room now and -1 a failure. The count may fall short: after 3000
// of 5000 bytes the caller still has 2000 to send. MSG_NOSIGNAL turns a closed peer into an error
// instead of SIGPIPE.
std::ptrdiff_t SendWaiting(int connectedFd, const char* bytes, std::size_t size)
{
    for (;;) {
        const ssize_t count = send(connectedFd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

// Both descriptors refer to one socket, so a shutdown through either affects both, yet each needs
// its own close. Gives -1 on failure, which CloseDescriptor ignores.
int DuplicateDescriptor(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

void CloseDescriptor(int fd)
{
    if (fd >= 0)
        close(fd);
}

std::uint32_t EffectiveUserId() { return static_cast<std::uint32_t>(geteuid()); }

std::string ErrnoText(int error)
{
    char buffer[256] = {};
    // The GNU strerror_r returns the text, which may not be the buffer.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}

}  // namespace swplatform
