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

namespace swplatform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the server waits for the rest of a request once a peer connected.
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

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

void PutLe32(char* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetLe32(const char* in)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}

std::runtime_error SocketError(const char* what, const std::string& path, int error)
{
    return std::runtime_error(std::string("Cannot ") + what + " the editor message socket '" + path +
                              "' (errno " + std::to_string(error) + ").");
}

} // namespace

std::unique_ptr<LocalMessageServer> LocalMessageServer::Start(const std::string& socketPath,
                                                              LocalRequestHandler handler)
{
    std::unique_ptr<LocalMessageServer> server(new LocalMessageServer());
    server->path_ = socketPath;
    server->handler_ = std::move(handler);
    sockaddr_un address{};
    if (!FillAddress(socketPath, address))
        throw SocketError("name", socketPath, ENAMETOOLONG);
    server->listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server->listenFd_ < 0)
        throw SocketError("create", socketPath, errno);
    if (::bind(server->listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw SocketError("bind", socketPath, errno);
    struct stat st {};
    if (::lstat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) {
        const int error = errno;
        throw SocketError("bind", socketPath, error == 0 ? EEXIST : error);
    }
    server->device_ = static_cast<std::uint64_t>(st.st_dev);
    server->inode_ = static_cast<std::uint64_t>(st.st_ino);
    // The folder is private already; the socket itself is narrowed as well.
    ::chmod(socketPath.c_str(), 0600);
    if (::listen(server->listenFd_, 16) != 0)
        throw SocketError("listen on", socketPath, errno);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw SocketError("start", socketPath, errno);
    server->wakeRead_ = pipeFds[0];
    server->wakeWrite_ = pipeFds[1];
    server->thread_ = std::thread([raw = server.get()] { raw->Serve(); });
    return server;
}

LocalMessageServer::~LocalMessageServer()
{
    if (thread_.joinable()) {
        const char byte = 1;
        while (::write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (listenFd_ >= 0) {
        struct stat st {};
        // Remove the name only while it is still the socket this server made.
        if (::lstat(path_.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == device_ &&
            static_cast<std::uint64_t>(st.st_ino) == inode_)
            ::unlink(path_.c_str());
        ::close(listenFd_);
    }
    if (wakeRead_ >= 0)
        ::close(wakeRead_);
    if (wakeWrite_ >= 0)
        ::close(wakeWrite_);
}

void LocalMessageServer::Serve()
{
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        if (PeerIsSameUser(fd, nullptr))
            ServeConnection(fd);
        ::close(fd);
    }
}

void LocalMessageServer::ServeConnection(int fd)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kServerReadTimeoutMs);
    char header[8];
    if (!ReadExact(fd, header, sizeof header, deadline))
        return;
    const std::uint32_t tag = (static_cast<std::uint32_t>(static_cast<unsigned char>(header[0])) << 24) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(header[1])) << 16) |
                              (static_cast<std::uint32_t>(static_cast<unsigned char>(header[2])) << 8) |
                              static_cast<std::uint32_t>(static_cast<unsigned char>(header[3]));
    const std::uint32_t length = GetLe32(header + 4);
    if (length > kMaxLocalPayloadBytes)
        return;
    std::string payload(length, '\0');
    if (length > 0 && !ReadExact(fd, payload.data(), length, deadline))
        return;
    std::int32_t answer = 0;
    try {
        answer = handler_ ? handler_(tag, payload) : 0;
    } catch (...) {
        answer = 0;
    }
    char out[4];
    PutLe32(out, static_cast<std::uint32_t>(answer));
    WriteExact(fd, out, sizeof out, Clock::now() + std::chrono::milliseconds(kServerReadTimeoutMs));
}

LocalAnswer SendLocalRequest(const std::string& socketPath, std::uint32_t tag, const std::string& payload,
                             int timeoutMs)
{
    LocalAnswer result;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    if (payload.size() > kMaxLocalPayloadBytes)
        return result;
    sockaddr_un address{};
    if (!FillAddress(socketPath, address))
        return result;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return result;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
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
    // A folder of runtime sockets never needs more than this many entries
    // looked at; a flood of files cannot stall the sender.
    constexpr std::size_t kMaxEntries = 4096;
    std::size_t seen = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (++seen > kMaxEntries)
            break;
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

} // namespace swplatform
