// IPv4 loopback TCP helpers of the automation bridge: a diagnostic bind, the
// owner of the process at the other end of an accepted connection, and the
// system's text for an errno value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace swplatform {

struct LoopbackBindProbe {
    bool socketCreated = false;  // false: `error` is socket()'s errno
    bool bound = false;
    int error = 0;  // errno of the failed step; 0 when the bind succeeded
};

// Binds a fresh TCP socket to 127.0.0.1:port without listening, then closes it.
LoopbackBindProbe ProbeLoopbackBind(int port);

// The uid owning the peer socket of a connected loopback TCP socket: looked up
// through the kernel's socket diagnostics for the exact address pair, else in
// /proc/net/tcp. Empty when the socket is not a loopback IPv4 connection or
// no look-up finds the peer.
std::optional<std::uint32_t> LoopbackPeerOwner(int connectedFd);

// Lets a listening socket hold as many connections waiting to be accepted
// as the system allows (SOMAXCONN), so that a burst of clients is not
// made to retry; false when the system refuses.
bool WidenListenBacklog(int listeningFd);

// Ends our sending side (the peer reads to its end) and keeps the socket
// open for reading; the toolkit's own shutdown closes the descriptor.
void ShutdownSending(int connectedFd);

// Reads what waits on a connected socket without waiting: the byte count,
// 0 at the peer's end, -1 when nothing waits, -2 on a failed connection.
std::ptrdiff_t ReceiveWaiting(int connectedFd, char* into, std::size_t size);

// Writes without waiting (no SIGPIPE): the byte count (0 when the buffer is
// full), or -1 on a failed connection.
std::ptrdiff_t SendWaiting(int connectedFd, const char* bytes, std::size_t size);

// A second descriptor of the same socket (close-on-exec), or -1: the
// socket stays open until both are closed.
int DuplicateDescriptor(int fd);
void CloseDescriptor(int fd);

std::uint32_t EffectiveUserId();
std::string ErrnoText(int error);

}  // namespace swplatform
