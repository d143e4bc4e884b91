// Requests between processes of one user over Unix-domain stream sockets.
// A request is a tag and a payload, the answer a signed 32-bit number; one
// connection carries one request. Both ends check with SO_PEERCRED that the
// other end runs as the same effective user and drop it otherwise.
//
// Wire form of a request: the tag as four bytes, most significant first (so
// "SWDA" travels as the letters S, W, D, A), the payload length as four
// bytes little-endian, then the payload. The answer: four bytes, little-
// endian two's complement.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileIo.h"

namespace swplatform {

// Largest payload either end accepts; longer requests are dropped unread.
inline constexpr std::uint32_t kMaxLocalPayloadBytes = 2 * (32768 + 1);

// Called on the server's own thread, one request at a time. Requests are
// read from all connected peers side by side, so a peer that connects and
// sends nothing delays no other.
using LocalRequestHandler = std::function<std::int32_t(std::uint32_t tag, const std::string& payload)>;

class LocalMessageServer {
public:
    // Listens at socketPath (a new name; an existing file there fails) and
    // serves requests until destroyed. The name appears only once the socket
    // listens. Paths longer than a socket address holds are reached through
    // their folder. Throws std::runtime_error naming the
    // path and the errno value when the socket cannot be set up.
    static std::unique_ptr<LocalMessageServer> Start(const std::string& socketPath, LocalRequestHandler handler);

    LocalMessageServer(const LocalMessageServer&) = delete;
    LocalMessageServer& operator=(const LocalMessageServer&) = delete;
    // Stops serving and removes the socket file when it is still ours.
    ~LocalMessageServer();

    const std::string& Path() const { return m_path; }

private:
    LocalMessageServer() = default;
    void Serve();

    std::string m_path;
    LocalRequestHandler m_handler;
    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::thread m_thread;
};

enum class LocalSendStatus {
    Answered,     // value holds the answer
    NoListener,   // nothing listens at the path (stale or missing socket)
    ForeignPeer,  // the listener runs as another user; nothing was sent
    TimedOut,     // no complete answer within the time-out
    Failed,       // any other failure
};

struct LocalAnswer {
    LocalSendStatus status = LocalSendStatus::Failed;
    std::int32_t value = 0;
    int peerPid = 0;  // the listener's process id, when it was learnt
};

// Sends one request and waits at most timeoutMs in all for the answer.
LocalAnswer SendLocalRequest(const std::string& socketPath, std::uint32_t tag, const std::string& payload,
                             int timeoutMs);

// File names (not paths) of the sockets directly inside the folder that the
// effective user owns and whose names begin with prefix, sorted. Links are
// not followed; an unreadable folder gives an empty list.
std::vector<std::string> ListOwnedSockets(const std::string& folder, const std::string& prefix);

// Removes the user's own socket at the path, for a sender that met a socket
// nobody listens on (NoListener): its server died without cleaning up.
// Servers make their names visible only once they listen, so a refused
// connection never belongs to a server still starting. True when removed.
bool RemoveStaleSocket(const std::string& socketPath);

// CurrentProcessId() is declared in platform/FileIo.h.

// The file name of the process's executable ("" when it cannot be read).
std::string ProcessExecutableName(int pid);

}  // namespace swplatform
