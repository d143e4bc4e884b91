/*
 * Turns inotify events for one folder into FolderChange entries. Open sets up the descriptor, the
 * watch and the folder's path, which Close resets together; WaitReadable polls the descriptor, and
 * Read drains it and builds each child's path from the stored folder.
 */
#include "platform/FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

namespace swplatform {

namespace {

std::error_code WatchErrno()
{
    return std::error_code(errno, std::generic_category());
}

// What the folder is asked to report: its children's creation, deletion,
// moves, writes and new times, and its own end.
constexpr std::uint32_t kFolderWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB |
                                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

}  // namespace

FolderWatch::~FolderWatch()
{
    Close();
}

std::error_code FolderWatch::Open(const std::string& folder)
{
    Close();
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return WatchErrno();
    m_watch = inotify_add_watch(m_fd, folder.c_str(), kFolderWatchMask);
    if (m_watch < 0) {
        // Taken before Close, whose own close call may change errno.
        const std::error_code error = WatchErrno();
        Close();
        return error;
    }
    m_folder = folder;
    // Read adds its own slash, so "/data//" is stored as "/data"; the root keeps its single "/".
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    return {};
}

void FolderWatch::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_watch = -1;
    m_folder.clear();
}

bool FolderWatch::WaitReadable(int timeoutMs) const
{
    if (m_fd < 0)
        return false;
    pollfd entry{m_fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & POLLIN) != 0;
}

std::error_code FolderWatch::Read(std::vector<FolderChange>& changes)
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // Far larger than one event with the longest name; inotify refuses a read whose buffer cannot
    // hold the next event.
    alignas(inotify_event) char buffer[65536];
    // Moves out of the folder wait for their other half until the end of
    // what was read; an unpaired half is a delete.
    std::map<std::uint32_t, std::size_t> openMoves;
    // Reads until the queue is empty, so the halves of a move are paired even when they arrive in
    // different reads of this call.
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return WatchErrno();
        }
        if (got == 0)
            break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            // Advanced before any continue below, so no event is handled twice. The length counts
            // the zero bytes that pad the name, while building a string from the name stops at the
            // first of them.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // Tested before the watch number, because an overflow event carries -1 there and would
            // otherwise be skipped.
            if (event.mask & IN_Q_OVERFLOW || event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) {
                changes.push_back({FolderChange::Kind::Lost, m_folder, {}});
                continue;
            }
            // Events without a name concern the folder itself, such as its own attributes
            // changing.
            if (event.len == 0 || event.wd != m_watch)
                continue;
            const std::string path = m_folder == "/" ? "/" + std::string(name) : m_folder + "/" + name;
            if (event.mask & IN_MOVED_FROM) {
                // An index, since push_back may move the entries; it also counts those the caller
                // passed in. With an empty list, "a" moved out with cookie 7 is Deleted at index
                // 0, and "b" moved in with cookie 7 turns that entry into Renamed from a to b.
                openMoves[event.cookie] = changes.size();
                changes.push_back({FolderChange::Kind::Deleted, path, {}});
            } else if (event.mask & IN_MOVED_TO) {
                const auto from = openMoves.find(event.cookie);
                if (from != openMoves.end()) {
                    changes[from->second].kind = FolderChange::Kind::Renamed;
                    changes[from->second].newPath = path;
                    openMoves.erase(from);
                } else {
                    changes.push_back({FolderChange::Kind::Created, path, {}});
                }
            } else if (event.mask & IN_CREATE) {
                changes.push_back({FolderChange::Kind::Created, path, {}});
            } else if (event.mask & IN_DELETE) {
                changes.push_back({FolderChange::Kind::Deleted, path, {}});
            } else {
                changes.push_back({FolderChange::Kind::Modified, path, {}});
            }
        }
    }
    return {};
}

}  // namespace swplatform
