// File access for the services that must read or replace a file without
// surprises: opens that never follow a final symbolic link and never block on
// a FIFO or device, identities taken from the open descriptor, exclusive
// creation, flushing, replacing and no-replace renames.
//
// Every failure is reported as a std::error_code in the generic category
// holding the errno value, so that callers can compare it with std::errc
// conditions and name it with ErrorName.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace swplatform {

// What a path names, as the status of the path itself (a final link is not
// followed) or of what it leads to.
enum class PathType { NotFound, Regular, Directory, Symlink, Other };

struct PathStatus {
    PathType type = PathType::NotFound;
    // Set for every failure except "nothing is there", which is NotFound with
    // an empty error.
    std::error_code error;
};

PathStatus QueryPathStatus(const std::filesystem::path& path, bool followLinks);

// The identity and state of an open file. Two identities with the same device
// and inode name the same file; the modification time is kept to the
// nanosecond.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint32_t mode = 0;  // permission bits only
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint64_t links = 0;  // hard links to the file
    bool regular = false;
    bool directory = false;

    // The modification time as one number, for records that keep it packed.
    std::uint64_t ModifiedTimeNs() const;

    // Same file: device and inode only, whatever the size or times.
    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.device == b.device && a.inode == b.inode;
    }
};

// An open file descriptor, closed exactly once.
class ScopedFileHandle {
public:
    ScopedFileHandle() = default;
    ~ScopedFileHandle();
    ScopedFileHandle(ScopedFileHandle&& other) noexcept;
    ScopedFileHandle& operator=(ScopedFileHandle&& other) noexcept;
    ScopedFileHandle(const ScopedFileHandle&) = delete;
    ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, still owned by the handle; for readers that also take
    // descriptors opened elsewhere.
    int Descriptor() const { return m_fd; }

    // Gives the descriptor up before closing it, so that a failed close is
    // never retried on a number that may already belong to another file.
    std::error_code Close();

private:
    friend struct HandleAccess;
    int m_fd = -1;
};

// Opens an existing file for reading. A final symbolic link is refused
// (ELOOP), a FIFO or device does not block the open; the caller checks with
// QueryIdentity that it got a regular file.
std::error_code OpenForReading(const std::filesystem::path& path, ScopedFileHandle& handle);

// Opens an existing regular file for writing over its bytes from the start
// (no truncation, no creation), a final link refused as by OpenForReading.
std::error_code OpenForWritingInPlace(const std::filesystem::path& path, ScopedFileHandle& handle);
// Cuts the open file to `size` bytes.
std::error_code TruncateOpenFile(const ScopedFileHandle& handle, std::uint64_t size);
// Sets the open file's permission bits.
std::error_code SetOpenFileMode(const ScopedFileHandle& handle, std::uint32_t mode);

std::error_code QueryIdentity(const ScopedFileHandle& handle, FileIdentity& identity);
std::error_code QueryIdentity(int descriptor, FileIdentity& identity);

// The identity of what is at the path itself; a final link is not followed.
std::error_code QueryPathIdentity(const std::filesystem::path& path, FileIdentity& identity);

// Reads at most `capacity` bytes; `got` is 0 at the end of the file.
std::error_code ReadSome(const ScopedFileHandle& handle, char* buffer, std::size_t capacity, std::size_t& got);
std::error_code ReadSome(int descriptor, char* buffer, std::size_t capacity, std::size_t& got);

// Creates a new file for writing; EEXIST when anything, a dangling link
// included, is already at the path. `permissions` goes through the umask.
std::error_code CreateExclusive(const std::filesystem::path& path, std::uint32_t permissions, ScopedFileHandle& handle);

// Writes at most `size` bytes; `written` may be less than asked.
std::error_code WriteSome(const ScopedFileHandle& handle, const char* data, std::size_t size, std::size_t& written);

// The exclusive advisory lock of an open file (one holder among all the
// processes that lock the same file this way; it needs no write access, so a
// file in a read-only folder can be locked). TryLockExclusive gives `held`
// false at once when another has it; LockExclusive waits for it. The lock
// goes when the handle is closed.
std::error_code TryLockExclusive(const ScopedFileHandle& handle, bool& held);
std::error_code LockExclusive(const ScopedFileHandle& handle);

// Pushes the file's data and metadata to the storage device.
std::error_code FlushToDisk(const ScopedFileHandle& handle);
// Starts writing the file's data to the storage device and returns at once,
// so that a later flush of many files finds most of the work done. Promises
// nothing about what is on disk when it returns.
std::error_code StartWriteBack(const ScopedFileHandle& handle);

// Gives a new file the owner, group and permission bits of the file it will
// replace. A change of owner that the user may not make is left undone (the
// file then stays the user's own); the permission bits are always copied.
std::error_code CopyOwnerAndMode(const ScopedFileHandle& handle, const FileIdentity& model);

// True when the user may not write the regular file at the path, or when it
// carries no write permission bit at all (the file is marked read-only, which
// holds even for a privileged user).
std::error_code IsReadOnlyFile(const std::filesystem::path& path, bool& readOnly);

// Replaces `to` by `from` in one step.
std::error_code RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves `from` to `to` only when nothing is at `to`; EEXIST otherwise. Uses
// the no-replace rename, or a hard link and unlink where the file system does
// not offer it.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps the files that two names lead to, in one step: each name then leads
// to the other's file (ENOENT when either name is missing; a final link is
// moved as the link itself). Where the file system cannot swap names in one
// step, the two trade them through a hidden third name beside `b` by renames
// that never replace anything: no file is lost, though `b` names nothing for
// a moment.
std::error_code ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b);
// The same for two plain names inside a held folder.
std::error_code ExchangeNamesIn(const ScopedFileHandle& folder, const std::string& a, const std::string& b);
// For tests: every later exchange takes the way of a file system that cannot
// swap names in one step.
void UseNameExchangeFallbackForTesting(bool use);

// Gives the file at `from` a second name `to` (a hard link; a final link at
// `from` is not followed); EEXIST when anything is at `to`.
std::error_code CreateHardLink(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes the folder that holds `path`, so that a completed rename survives a
// power loss.
std::error_code SyncParentFolder(const std::filesystem::path& path);

std::error_code RemoveFile(const std::filesystem::path& path);

// Work inside one folder held open, for writing many files into it: the
// folder is reached once, and names below are plain file names taken
// relative to it, so a link swapped into the path later cannot redirect
// them.
//
// Opens the folder for such work, refusing (ELOOP) a path of which any
// element, the last one included, is a symbolic link.
std::error_code OpenFolderWithoutLinks(const std::filesystem::path& path, ScopedFileHandle& folder);
// The status of the name inside the folder; a final link is not followed.
PathStatus QueryStatusIn(const ScopedFileHandle& folder, const std::string& name);
// The identity of the name inside the folder, in one call; a final link is
// not followed (a link gives its own identity, neither regular nor folder).
std::error_code QueryIdentityIn(const ScopedFileHandle& folder, const std::string& name, FileIdentity& identity);
// What one status query tells of the last change to a name inside the
// folder: identity, size, modification time and the status change time,
// which no caller can set back, so a file rewritten and given its old
// modification time again still differs. A final link is not followed.
struct FileChangeStamp {
    FileIdentity identity;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    // The last change lies far enough before the query that any later one
    // gets a later time stamp, even where time stamps advance only once a
    // clock tick; a stamp that is not settled cannot vouch for the file.
    bool settled = false;

    // The same file, untouched between the two queries as far as the file
    // system's time stamps can tell.
    bool SameAs(const FileChangeStamp& other) const;
};
std::error_code QueryChangeStampIn(const ScopedFileHandle& folder, const std::string& name, FileChangeStamp& stamp);
// The same for a path; a final link is not followed.
std::error_code QueryChangeStamp(const std::filesystem::path& path, FileChangeStamp& stamp);
// The same for a file the caller holds open.
std::error_code QueryChangeStampOf(int descriptor, FileChangeStamp& stamp);
std::error_code CreateExclusiveIn(const ScopedFileHandle& folder, const std::string& name, std::uint32_t permissions,
                                  ScopedFileHandle& handle);
std::error_code RenameReplacingIn(const ScopedFileHandle& folder, const std::string& from, const std::string& to);
std::error_code RemoveFileIn(const ScopedFileHandle& folder, const std::string& name);
// Pushes every file written so far on the folder's file system to the
// storage device in one call: cheaper than flushing many files one by one
// when all of them must be on disk before they are renamed into place.
std::error_code FlushFileSystemOf(const ScopedFileHandle& folder);

// Holding a folder for a run of work below it: a path-only descriptor
// reached element by element without following any link (ELOOP when one is a
// link, ENOTDIR when one is not a folder). It serves as the base of the calls
// below and of the identity queries; it reads nothing.
std::error_code OpenFolderPathWithoutLinks(const std::filesystem::path& path, ScopedFileHandle& folder);
// The folder a path leads to, held the same way, links on the way followed
// as any path-based call would follow them: for work on names in a folder
// the person named however they reached it.
std::error_code OpenFolderPath(const std::filesystem::path& path, ScopedFileHandle& folder);
// The same for one plain name inside a held folder.
std::error_code OpenSubfolderIn(const ScopedFileHandle& folder, const std::string& name, ScopedFileHandle& subfolder);
// Creates a folder inside a held folder; EEXIST when anything is there.
std::error_code CreateFolderIn(const ScopedFileHandle& folder, const std::string& name, std::uint32_t permissions);
// Removes an empty folder inside a held folder.
std::error_code RemoveFolderIn(const ScopedFileHandle& folder, const std::string& name);
// Moves a name from one held folder to another only when nothing is at the
// target: EEXIST otherwise, EXDEV across file systems.
std::error_code RenameNoReplaceBetween(const ScopedFileHandle& fromFolder, const std::string& from,
                                       const ScopedFileHandle& toFolder, const std::string& to);
// Moves `from` out of one held folder to the first free of "<stem> (<tag>)
// <extension>", "<stem> (<tag> 2)<extension>", ... made from `name` in
// another: a name a person sees (never hidden, even for a hidden file's
// name), keeping the extension so that the file opens as before. Nothing at
// any of those names is ever replaced. The name given, or empty with `error`
// set.
std::string MoveToFreeVisibleName(const ScopedFileHandle& fromFolder, const std::string& from,
                                  const ScopedFileHandle& toFolder, const std::string& name, const std::string& tag,
                                  std::error_code& error);
// Opens an existing regular file inside a held folder for reading; a link is
// refused (ELOOP) and a FIFO does not block.
std::error_code OpenForReadingIn(const ScopedFileHandle& folder, const std::string& name, ScopedFileHandle& handle);
// Opens an existing regular file inside a held folder for appending; a link
// is refused (ELOOP).
std::error_code OpenForAppendIn(const ScopedFileHandle& folder, const std::string& name, ScopedFileHandle& handle);
// Flushes the held folder's entries, so that creates and renames in it
// survive a power loss.
std::error_code SyncFolder(const ScopedFileHandle& folder);

// FlushFileSystemOf for a held, path-only folder descriptor.
std::error_code FlushFileSystemOfHeld(const ScopedFileHandle& folder);

std::uint64_t CurrentProcessId();

// The symbolic name of an errno value ("ENOENT"), or the number in decimal
// when the value has no name.
std::string ErrorName(int value);

}  // namespace swplatform
