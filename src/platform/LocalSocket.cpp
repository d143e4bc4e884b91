#include "platform/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/text/ByteOrder.h"

namespace swplatform {
namespace {

using Clock = std::chrono::steady_clock;
using sw::GetLe32;
using sw::PutLe32;

// How long the server keeps a connection open for the rest of a request, and
// for its answer to be taken. Peers are served side by side, so this bounds
// only what a dead peer costs in memory, not anyone's wait.
constexpr int kServerReadTimeoutMs = 1000;

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline; false on time-out or error.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, RemainingMs(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (p.revents & events) != 0;
    }
}

bool ReadExact(int fd, char* out, std::size_t length, Clock::time_point deadline)
{
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::recv(fd, out + got, length - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (!WaitFor(fd, POLLIN, deadline))
            return false;
    }
    return true;
}

bool WriteExact(int fd, const char* data, std::size_t length, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd, data + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

bool PeerIsSameUser(int fd, int* pid)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    if (pid != nullptr)
        *pid = static_cast<int>(cred.pid);
    return cred.uid == ::geteuid();
}

// The address of a socket path. sun_path holds only 107 bytes, less than an
// ordinary home folder with the runtime folders below it needs; a longer
// path is reached through the descriptor of its folder, held open while the
// address is used ("/proc/self/fd/N/name" names the same place).
class SocketAddress {
public:
    SocketAddress() = default;
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;
    ~SocketAddress()
    {
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }

    // False with errno set when the path cannot be named at all.
    bool Set(const std::string& path)
    {
        std::memset(&m_address, 0, sizeof m_address);
        m_address.sun_family = AF_UNIX;
        if (path.empty() || path.find('\0') != std::string::npos) {
            errno = EINVAL;
            return false;
        }
        if (path.size() < sizeof m_address.sun_path) {
            std::memcpy(m_address.sun_path, path.data(), path.size());
            return true;
        }
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 >= path.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        m_folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd < 0)
            return false;
        const std::string shortPath = "/proc/self/fd/" + std::to_string(m_folderFd) + path.substr(slash);
        if (shortPath.size() >= sizeof m_address.sun_path) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(m_address.sun_path, shortPath.data(), shortPath.size());
        return true;
    }

    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

private:
    sockaddr_un m_address{};
    int m_folderFd = -1;
};

std::runtime_error SocketError(const char* what, const std::string& path, int error)
{
    return std::runtime_error(std::string("Cannot ") + what + " the editor message socket '" + path + "' (errno " +
                              std::to_string(error) + ").");
}

}  // namespace

std::unique_ptr<LocalMessageServer> LocalMessageServer::Start(const std::string& socketPath,
                                                              LocalRequestHandler handler)
{
    std::unique_ptr<LocalMessageServer> server(new LocalMessageServer());
    server->m_handler = std::move(handler);
    if (socketPath.empty() || socketPath.back() == '/')
        throw SocketError("name", socketPath, EINVAL);
    const std::size_t slash = socketPath.rfind('/');
    // The socket is bound and listening under a hidden name first and then
    // renamed into place: a name that others can list always has a listener
    // while its editor lives, so a refused connection means a dead editor.
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string pending = socketPath.substr(0, nameStart) + "." + socketPath.substr(nameStart) + ".new";
    SocketAddress address;
    if (!address.Set(pending))
        throw SocketError("name", socketPath, errno);
    server->m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server->m_listenFd < 0)
        throw SocketError("create", socketPath, errno);
    if (::bind(server->m_listenFd, address.Get(), address.Size()) != 0)
        throw SocketError("bind", socketPath, errno);
    server->m_path = pending;  // removed by the destructor should a step below fail
    struct stat st {};
    if (::lstat(pending.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        const int error = errno;
        throw SocketError("bind", socketPath, error == 0 ? EEXIST : error);
    }
    server->m_device = static_cast<std::uint64_t>(st.st_dev);
    server->m_inode = static_cast<std::uint64_t>(st.st_ino);
    // The folder is private already; the socket itself is narrowed as well.
    ::chmod(pending.c_str(), 0600);
    if (::listen(server->m_listenFd, 64) != 0)
        throw SocketError("listen on", socketPath, errno);
    // A new name: an existing file there fails rather than being replaced.
    if (::renameat2(AT_FDCWD, pending.c_str(), AT_FDCWD, socketPath.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without the no-replace rename: a second name, then
        // the hidden one removed.
        if ((errno != EINVAL && errno != ENOSYS) || ::link(pending.c_str(), socketPath.c_str()) != 0)
            throw SocketError("bind", socketPath, errno);
        ::unlink(pending.c_str());
    }
    server->m_path = socketPath;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw SocketError("start", socketPath, errno);
    server->m_wakeRead = pipeFds[0];
    server->m_wakeWrite = pipeFds[1];
    server->m_thread = std::thread([raw = server.get()] { raw->Serve(); });
    return server;
}

LocalMessageServer::~LocalMessageServer()
{
    if (m_thread.joinable()) {
        const char byte = 1;
        while (::write(m_wakeWrite, &byte, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    if (m_listenFd >= 0) {
        struct stat st {};
        // Remove the name only while it is still the socket this server made.
        if (!m_path.empty() && ::lstat(m_path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == m_device &&
            static_cast<std::uint64_t>(st.st_ino) == m_inode)
            ::unlink(m_path.c_str());
        ::close(m_listenFd);
    }
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
}

namespace {

// One accepted connection, served without blocking: requests of several
// peers are read side by side, so a silent or slow peer delays nobody.
struct Connection {
    int fd = -1;
    Clock::time_point deadline;
    std::string in;  // the header, then header and payload
    std::size_t need = 8;
    bool haveHeader = false;
    char out[4] = {};
    std::size_t sent = 0;
    bool answering = false;
};

// Reads what the peer has sent; false when the connection is to be dropped.
bool ReadAvailable(Connection& c)
{
    while (c.in.size() < c.need) {
        char buffer[4096];
        const std::size_t want = std::min(sizeof buffer, c.need - c.in.size());
        const ssize_t n = ::recv(c.fd, buffer, want, MSG_DONTWAIT);
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
            if (!c.haveHeader && c.in.size() == 8) {
                const std::uint32_t length = GetLe32(c.in.data() + 4);
                if (length > kMaxLocalPayloadBytes)
                    return false;
                c.haveHeader = true;
                c.need = 8 + length;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// Sends what the socket takes; false when done or failed.
bool WriteAvailable(Connection& c)
{
    while (c.sent < sizeof c.out) {
        const ssize_t n = ::send(c.fd, c.out + c.sent, sizeof c.out - c.sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return false;
}

// Peers served at once; one beyond this replaces the oldest.
constexpr std::size_t kMaxOpenConnections = 64;

}  // namespace

void LocalMessageServer::Serve()
{
    std::vector<Connection> open;
    std::vector<pollfd> fds;
    auto drop = [&open](std::size_t k) {
        ::close(open[k].fd);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
    };
    for (;;) {
        fds.clear();
        fds.push_back({m_wakeRead, POLLIN, 0});
        fds.push_back({m_listenFd, POLLIN, 0});
        int timeout = -1;
        for (const Connection& c : open) {
            fds.push_back({c.fd, static_cast<short>(c.answering ? POLLOUT : POLLIN), 0});
            const int left = RemainingMs(c.deadline) + 1;
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        const int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            break;
        // Connections first, by their index in `fds` (new ones are added
        // only after this pass).
        for (std::size_t k = open.size(); k-- > 0;) {
            Connection& c = open[k];
            const short revents = fds[2 + k].revents;
            bool keep = true;
            if (revents != 0 && !c.answering) {
                keep = ReadAvailable(c);
                if (keep && c.haveHeader && c.in.size() == c.need) {
                    const std::uint32_t tag = (static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[0])) << 24) |
                                              (static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[1])) << 16) |
                                              (static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[2])) << 8) |
                                              static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[3]));
                    std::int32_t answer = 0;
                    try {
                        answer = m_handler ? m_handler(tag, c.in.substr(8)) : 0;
                    } catch (...) {
                        answer = 0;
                    }
                    PutLe32(c.out, static_cast<std::uint32_t>(answer));
                    c.answering = true;
                    c.in.clear();
                    c.in.shrink_to_fit();
                    c.deadline = Clock::now() + std::chrono::milliseconds(kServerReadTimeoutMs);
                }
            }
            if (keep && c.answering)
                keep = WriteAvailable(c);
            if (keep && Clock::now() >= c.deadline)
                keep = false;
            if (!keep)
                drop(k);
        }
        if ((fds[1].revents & POLLIN) != 0) {
            for (;;) {
                const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0)
                    break;
                if (!PeerIsSameUser(fd, nullptr)) {
                    ::close(fd);
                    continue;
                }
                if (open.size() >= kMaxOpenConnections)
                    drop(0);
                Connection c;
                c.fd = fd;
                c.deadline = Clock::now() + std::chrono::milliseconds(kServerReadTimeoutMs);
                open.push_back(std::move(c));
            }
        }
    }
    for (const Connection& c : open)
        ::close(c.fd);
}

LocalAnswer SendLocalRequest(const std::string& socketPath, std::uint32_t tag, const std::string& payload,
                             int timeoutMs)
{
    LocalAnswer result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    if (payload.size() > kMaxLocalPayloadBytes)
        return result;
    SocketAddress address;
    if (!address.Set(socketPath))
        return result;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return result;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, address.Get(), address.Size()) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT) {
            result.status = LocalSendStatus::NoListener;
            return result;
        }
        if (errno != EAGAIN && errno != EINPROGRESS)
            return result;
        if (!WaitFor(fd, POLLOUT, deadline)) {
            result.status = LocalSendStatus::TimedOut;
            return result;
        }
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            result.status = error == ECONNREFUSED ? LocalSendStatus::NoListener : LocalSendStatus::Failed;
            return result;
        }
    }
    if (!PeerIsSameUser(fd, &result.peerPid)) {
        result.status = LocalSendStatus::ForeignPeer;
        return result;
    }
    std::string frame(8, '\0');
    frame[0] = static_cast<char>((tag >> 24) & 0xFF);
    frame[1] = static_cast<char>((tag >> 16) & 0xFF);
    frame[2] = static_cast<char>((tag >> 8) & 0xFF);
    frame[3] = static_cast<char>(tag & 0xFF);
    PutLe32(frame.data() + 4, static_cast<std::uint32_t>(payload.size()));
    frame += payload;
    if (!WriteExact(fd, frame.data(), frame.size(), deadline)) {
        result.status = RemainingMs(deadline) == 0 ? LocalSendStatus::TimedOut : LocalSendStatus::Failed;
        return result;
    }
    char answer[4];
    if (!ReadExact(fd, answer, sizeof answer, deadline)) {
        result.status = RemainingMs(deadline) == 0 ? LocalSendStatus::TimedOut : LocalSendStatus::Failed;
        return result;
    }
    result.value = static_cast<std::int32_t>(GetLe32(answer));
    result.status = LocalSendStatus::Answered;
    return result;
}

std::vector<std::string> ListOwnedSockets(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return names;
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return names;
    }
    // Every entry is looked at: a cap would let stale names hide a live
    // editor listed after them. The folder is the user's own and private,
    // and senders remove the stale sockets they meet, so it stays small.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool RemoveStaleSocket(const std::string& socketPath)
{
    struct stat st {};
    if (::lstat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return ::unlink(socketPath.c_str()) == 0;
}

std::string ProcessExecutableName(int pid)
{
    if (pid <= 0)
        return {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return {};
    std::string target(buffer, static_cast<std::size_t>(n));
    const auto slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

}  // namespace swplatform
