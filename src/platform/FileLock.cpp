/*
 * Takes flock locks on files or folders through one descriptor, and probes who holds them. Acquire
 * and AcquireFolder first drop what the object held, then store descriptor and path together once
 * the lock is theirs, so a failed call leaves the object holding nothing. Closing the descriptor
 * gives the lock up, which is how Release, the destructor and move assignment end it. The two free
 * functions work from a path alone and need no HeldFileLock.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace swplatform {

HeldFileLock::~HeldFileLock() { Release(false); }

HeldFileLock::HeldFileLock(HeldFileLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path))
{
    // With -1 here the source's destructor returns early from Release and does not close the
    // descriptor that now belongs to this object.
    other.m_fd = -1;
}

HeldFileLock& HeldFileLock::operator=(HeldFileLock&& other) noexcept
{
    if (this != &other) {
        Release(false);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

std::error_code HeldFileLock::Acquire(const std::filesystem::path& path, bool create)
{
    Release(false);
    // A holder may delete the lock file while it still holds it; a lock taken
    // on such an unlinked file guards nothing, so take it again on the file
    // now at the path.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0)
            return {errno, std::generic_category()};
        struct stat status {};
        // A folder, device or FIFO that could be opened is turned down with EINVAL before a lock
        // is tried on it.
        const int statError = ::fstat(fd, &status) != 0 ? errno : (S_ISREG(status.st_mode) ? 0 : EINVAL);
        if (statError != 0) {
            ::close(fd);
            return {statError, std::generic_category()};
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return {error, std::generic_category()};
        }
        struct stat atPath {};
        // Device and inode together identify a file, so equality means the path still names the
        // very file that was locked.
        if (::lstat(path.c_str(), &atPath) == 0 && atPath.st_dev == status.st_dev && atPath.st_ino == status.st_ino) {
            m_fd = fd;
            m_path = path;
            return {};
        }
        ::close(fd);
        if (!create)
            return {ENOENT, std::generic_category()};
    }
    // On Linux EAGAIN equals EWOULDBLOCK, so eight lost races look to the caller like a lock held
    // elsewhere.
    return {EAGAIN, std::generic_category()};
}

std::error_code HeldFileLock::AcquireFolder(const std::filesystem::path& path)
{
    Release(false);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {errno, std::generic_category()};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return {error, std::generic_category()};
    }
    m_fd = fd;
    m_path = path;
    return {};
}

void HeldFileLock::Release(bool removeFile)
{
    if (m_fd < 0)
        return;
    if (removeFile)
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool IsFileLockHeld(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool held = false;
    // A shared request conflicts with an exclusive lock but not with another shared one, so two
    // probes at once do not report each other.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        held = errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

int LockHolderProcess(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    // Lines such as "3: FLOCK  ADVISORY  WRITE 4711 08:02:1234 0 EOF"; the
    // device is written as major:minor in hexadecimal.
    char wanted[64];
    // Device 8:2 with inode 1234 gives "08:02:1234"; the inode stays decimal.
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(status.st_dev), minor(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, advisory, mode, pid, file;
        if (!(words >> number >> kind)) continue;
        if (kind == "->") words >> kind;  // a waiter
        if (!(words >> advisory >> mode >> pid >> file)) continue;
        if (kind != "FLOCK" || file != wanted) continue;
        int holder = 0;
        for (const char c : pid) {
            // The bound is tested before multiplying: at most 100000000 * 10 + 9 = 1000000009,
            // which fits an int. A pid such as "-1" becomes 0 and the search goes on.
            if (c < '0' || c > '9' || holder > 100000000) { holder = 0; break; }
            holder = holder * 10 + (c - '0');
        }
        if (holder > 0)
            return holder;
    }
    return 0;
}

}  // namespace swplatform
