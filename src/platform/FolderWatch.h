// Watching one folder (not its sub-folders) for changes to its direct
// children through the kernel's file notifications: the descriptor is handed
// to an event loop, and each time it is readable Read turns what the kernel
// queued into changes. A move inside the folder read in one go is one
// rename; half a move is a delete or a create. When the kernel's queue
// overflowed, or the folder itself went away, what changed is unknown and a
// Lost change says so: the caller looks at the whole folder again.
//
// Failures are std::error_code values in the generic category holding the
// errno value, as in FileIo.h.
#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace swplatform {

struct FolderChange {
    enum class Kind { Created, Deleted, Modified, Renamed, Lost };
    Kind kind = Kind::Modified;
    std::string path;     // the child's path (the folder's own for Lost)
    std::string newPath;  // for Renamed
};

class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // The folder must exist and be a folder (a final link is not followed).
    std::error_code Open(const std::string& folder);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Non-blocking; for the event loop.
    int Descriptor() const { return m_fd; }
    // Appends what is queued now; never waits.
    std::error_code Read(std::vector<FolderChange>& changes);
    // Waits at most `timeoutMs` for a change to be queued; true when one is.
    bool WaitReadable(int timeoutMs) const;

private:
    int m_fd = -1;
    int m_watch = -1;
    std::string m_folder;
};

}  // namespace swplatform
