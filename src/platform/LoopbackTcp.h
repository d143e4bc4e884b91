// IPv4 loopback TCP helpers of the automation bridge: a diagnostic bind, the
// owner of the process at the other end of an accepted connection, and the
// system's text for an errno value.
#pragma once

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

// Ends our sending side (the peer reads to its end) and keeps the socket
// open for reading; the toolkit's own shutdown closes the descriptor.
void ShutdownSending(int connectedFd);

std::uint32_t EffectiveUserId();
std::string ErrnoText(int error);

}  // namespace swplatform
