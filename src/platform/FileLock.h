// Advisory whole-file locks (flock) that tell whether another process (or
// another open of the file) still holds a lock file: the kernel drops the
// lock when its holder ends, however it ends, so a lock cannot be fooled by
// a reused process id.
#pragma once

#include <filesystem>
#include <system_error>

namespace swplatform {

// An exclusive lock held for as long as the object lives (or until Release).
class HeldFileLock {
public:
    HeldFileLock() = default;
    ~HeldFileLock();
    HeldFileLock(HeldFileLock&& other) noexcept;
    HeldFileLock& operator=(HeldFileLock&& other) noexcept;
    HeldFileLock(const HeldFileLock&) = delete;
    HeldFileLock& operator=(const HeldFileLock&) = delete;

    // Opens (creating with mode 0600 when `create`) the regular file at the
    // path without following a final link and takes the exclusive lock
    // without waiting: EWOULDBLOCK when someone else holds it, ENOENT when
    // the file is missing and `create` is false.
    std::error_code Acquire(const std::filesystem::path& path, bool create);
    // Takes the exclusive lock on a folder itself (following links to it),
    // without waiting: nothing is written into the folder.
    std::error_code AcquireFolder(const std::filesystem::path& path);
    bool IsHeld() const { return m_fd >= 0; }
    const std::filesystem::path& Path() const { return m_path; }
    // Gives the lock up; with `removeFile` the lock file is deleted first,
    // while the lock still shields it.
    void Release(bool removeFile);

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

// True when some open of the lock file holds a lock on it now. A missing or
// unreadable file counts as not held.
bool IsFileLockHeld(const std::filesystem::path& path);

// The process that holds a whole-file lock on the file or folder at the path
// (links followed), as the kernel's list of locks names it; 0 when none is
// listed or the list cannot be read. Never throws.
int LockHolderProcess(const std::filesystem::path& path);

}  // namespace swplatform
