/*
 * Wraps the Linux file calls so that failures come back as std::error_code and descriptors live in
 * a ScopedFileHandle. Functions that open something place the descriptor in the caller's handle on
 * success only, which closes whatever that handle held before. The variants taking a folder handle
 * resolve names from that open folder, so a rename of the folder's path meanwhile does not
 * redirect them. Exchanges and no-replace moves use renameat2, and some of them have a fallback
 * built on hard links. A change stamp adds the inode change time to a file's identity and says
 * whether that time is old enough to rely on.
 */
#include "platform/FileIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/types.h>
#include <unistd.h>

namespace swplatform {

// The one way the free functions here reach the private descriptor. Fd only lends the number: the
// handle still owns it, so it must not be closed by the borrower.
struct HandleAccess {
    static int Fd(const ScopedFileHandle& handle) { return handle.m_fd; }
    // Closes the old descriptor first, so a handle can be reused for a second file without a leak.
    // From here on the handle owns fd.
    static void Adopt(ScopedFileHandle& handle, int fd)
    {
        (void)handle.Close();
        handle.m_fd = fd;
    }
};

namespace {

// Must be called directly after the failing call, since any other library call in between may
// change errno. Where a close has to come first, the code saves errno and uses ErrorOf.
std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

std::error_code ErrorOf(int value) { return std::error_code(value, std::generic_category()); }

// Copies one stat result into the platform-neutral form. The mode keeps the permission, set-id and
// sticky bits and loses the file type, which goes into the two flags: 0100644 becomes 0644 with
// regular set.
void FillIdentity(const struct stat& st, FileIdentity& identity)
{
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    identity.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    identity.owner = static_cast<std::uint32_t>(st.st_uid);
    identity.group = static_cast<std::uint32_t>(st.st_gid);
    identity.links = static_cast<std::uint64_t>(st.st_nlink);
    identity.regular = S_ISREG(st.st_mode);
    identity.directory = S_ISDIR(st.st_mode);
}

// The status a stat call (its return code, errno and result) describes.
PathStatus StatusOf(int rc, const struct stat& st)
{
    PathStatus status;
    if (rc != 0) {
        const int err = errno;
        // A missing name is an answer and not a failure, so ENOENT leaves the error empty. Any
        // other cause, such as EACCES, also gives NotFound but sets the error, so a caller must
        // look at both before taking the name as free.
        status.type = PathType::NotFound;
        if (err != ENOENT)
            status.error = ErrorOf(err);
        return status;
    }
    if (S_ISREG(st.st_mode))
        status.type = PathType::Regular;
    else if (S_ISDIR(st.st_mode))
        status.type = PathType::Directory;
    else if (S_ISLNK(st.st_mode))
        status.type = PathType::Symlink;
    else
        status.type = PathType::Other;
    return status;
}

}  // namespace

std::uint64_t FileIdentity::ModifiedTimeNs() const
{
    // One second and 5 nanoseconds give 1000000005. A time before 1970 wraps round in unsigned
    // arithmetic, so such values can be tested for equality but do not sort before later ones.
    return static_cast<std::uint64_t>(modifiedSeconds) * 1000000000ULL +
           static_cast<std::uint64_t>(modifiedNanoseconds);
}

// With followLinks the target is described, so Symlink is not a possible result and a dangling
// link reads as NotFound. Without it the link itself is described.
PathStatus QueryPathStatus(const std::filesystem::path& path, bool followLinks)
{
    struct stat st {};
    const int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return StatusOf(rc, st);
}

ScopedFileHandle::~ScopedFileHandle() { (void)Close(); }

// The source is set to -1, the mark of an empty handle, so its destructor does not close the
// descriptor that now belongs here.
ScopedFileHandle::ScopedFileHandle(ScopedFileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

ScopedFileHandle& ScopedFileHandle::operator=(ScopedFileHandle&& other) noexcept
{
    // Without this test a self-move would close the file it is meant to keep.
    if (this != &other) {
        (void)Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

// Closing an empty handle succeeds, so a second call does no harm. A caller who needs to know of a
// late write error must call this itself, because the destructor drops the result.
std::error_code ScopedFileHandle::Close()
{
    if (m_fd < 0)
        return {};
    const int fd = m_fd;
    // Cleared before the close, so the handle is empty whatever the close reports.
    m_fd = -1;
    // Linux releases the descriptor even when close reports an error, so it
    // is never closed a second time.
    if (::close(fd) != 0 && errno != EINTR)
        return LastError();
    return {};
}

// O_NOFOLLOW refuses a link as the last element, though links in the folders before it are
// followed. O_NONBLOCK keeps the open of a pipe without a writer from hanging. The file type is
// not tested, and a folder opens as well, so the caller has to query the identity when it needs a
// regular file.
std::error_code OpenForReading(const std::filesystem::path& path, ScopedFileHandle& handle)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(handle, fd);
    return {};
}

// Neither O_CREAT nor O_TRUNC is given: the file must exist and keeps its contents until the
// caller writes or calls TruncateOpenFile.
std::error_code OpenForWritingInPlace(const std::filesystem::path& path, ScopedFileHandle& handle)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return LastError();
    // The type is tested on the open descriptor and not on the path, so the file that was tested
    // is the file that will be written.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::error_code error = S_ISREG(st.st_mode) ? LastError() : std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        return error;
    }
    HandleAccess::Adopt(handle, fd);
    return {};
}

// Works in both directions: a smaller size cuts the end off, a larger one extends the file with
// zero bytes. The write position does not move.
std::error_code TruncateOpenFile(const ScopedFileHandle& handle, std::uint64_t size)
{
    if (::ftruncate(HandleAccess::Fd(handle), static_cast<off_t>(size)) != 0)
        return LastError();
    return {};
}

// The process umask does not apply to fchmod, so the file gets exactly these bits, unlike the mode
// given when a file is created.
std::error_code SetOpenFileMode(const ScopedFileHandle& handle, std::uint32_t mode)
{
    if (::fchmod(HandleAccess::Fd(handle), static_cast<mode_t>(mode & 07777)) != 0)
        return LastError();
    return {};
}

std::error_code QueryIdentity(const ScopedFileHandle& handle, FileIdentity& identity)
{
    return QueryIdentity(HandleAccess::Fd(handle), identity);
}

// Asks the descriptor, so the answer stays true to the open file even if its path now leads
// elsewhere. On failure the identity is left as it was.
std::error_code QueryIdentity(int descriptor, FileIdentity& identity)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0)
        return LastError();
    FillIdentity(st, identity);
    return {};
}

// Uses lstat: for a symbolic link this is the identity of the link, with both type flags false.
std::error_code QueryPathIdentity(const std::filesystem::path& path, FileIdentity& identity)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return LastError();
    FillIdentity(st, identity);
    return {};
}

std::error_code ReadSome(const ScopedFileHandle& handle, char* buffer, std::size_t capacity, std::size_t& got)
{
    return ReadSome(HandleAccess::Fd(handle), buffer, capacity, got);
}

// One read, repeated only when a signal interrupts it. Fewer bytes than the capacity is normal, so
// callers loop; success with got at 0 means the end of the file, provided the capacity was not 0.
std::error_code ReadSome(int descriptor, char* buffer, std::size_t capacity, std::size_t& got)
{
    got = 0;
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, capacity);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return {};
        }
        if (errno != EINTR)
            return LastError();
    }
}

// O_CREAT with O_EXCL fails with EEXIST when the name is taken in any form, a dangling link
// included, so a success means this call made the file. The umask still takes bits away: 0666
// under 022 gives 0644.
std::error_code CreateExclusive(const std::filesystem::path& path, std::uint32_t permissions, ScopedFileHandle& handle)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                          static_cast<mode_t>(permissions & 0777));
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(handle, fd);
    return {};
}

// May write less than asked without an error. Of 4096 bytes, written may come back as 1000, and
// the caller then goes on with data + 1000 and the remaining 3096.
std::error_code WriteSome(const ScopedFileHandle& handle, const char* data, std::size_t size, std::size_t& written)
{
    written = 0;
    for (;;) {
        const ssize_t n = ::write(HandleAccess::Fd(handle), data, size);
        if (n >= 0) {
            written = static_cast<std::size_t>(n);
            return {};
        }
        if (errno != EINTR)
            return LastError();
    }
}

// A lock held elsewhere is no error: held is false and the code is empty. The lock belongs to this
// opening of the file, so a second open in the same process conflicts too, and closing the handle
// releases it.
std::error_code TryLockExclusive(const ScopedFileHandle& handle, bool& held)
{
    held = ::flock(HandleAccess::Fd(handle), LOCK_EX | LOCK_NB) == 0;
    if (held || errno == EWOULDBLOCK)
        return {};
    return LastError();
}

// Waits without a time limit; a signal just restarts the wait.
std::error_code LockExclusive(const ScopedFileHandle& handle)
{
    while (::flock(HandleAccess::Fd(handle), LOCK_EX) != 0) {
        if (errno != EINTR)
            return LastError();
    }
    return {};
}

// Covers the file's data and attributes. The name in its folder is a separate matter: after a
// create or rename, SyncParentFolder or SyncFolder is needed as well.
std::error_code FlushToDisk(const ScopedFileHandle& handle)
{
    if (::fsync(HandleAccess::Fd(handle)) != 0)
        return LastError();
    return {};
}

// Offset 0 with length 0 means the whole file. It starts the writing of changed pages and does not
// wait for the end or make the data durable, so FlushToDisk remains necessary; it then has less
// left to do.
std::error_code StartWriteBack(const ScopedFileHandle& handle)
{
    if (::sync_file_range(HandleAccess::Fd(handle), 0, 0, SYNC_FILE_RANGE_WRITE) != 0)
        return LastError();
    return {};
}

// Gives the open file the owner, group and permissions recorded in the model. Owner and group are
// a best effort whose failure is not reported; the mode is required, and its failure is returned.
std::error_code CopyOwnerAndMode(const ScopedFileHandle& handle, const FileIdentity& model)
{
    const int fd = HandleAccess::Fd(handle);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return LastError();
    if (st.st_uid != model.owner || st.st_gid != model.group) {
        // Only a privileged user may give a file away; an ordinary user may
        // still move it into one of their own groups.
        if (::fchown(fd, model.owner, model.group) != 0 && st.st_gid != model.group)
            (void)::fchown(fd, static_cast<uid_t>(-1), model.group);
    }
    // After the change of owner, which clears set-user-id bits.
    if (::fchmod(fd, static_cast<mode_t>(model.mode & 07777)) != 0)
        return LastError();
    return {};
}

// Answers for the path itself, without following a link. True means that no write bit is set or
// that the current user is denied writing; readOnly starts false and remains so on an error.
std::error_code IsReadOnlyFile(const std::filesystem::path& path, bool& readOnly)
{
    readOnly = false;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return LastError();
    // The bits are tested separately because the access check below succeeds for a privileged
    // user. A file with mode 0444 has none of the 0222 bits and so counts as read-only even for
    // root.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        readOnly = true;
        return {};
    }
    // The caller has seen a regular file here; other access failures are
    // left to the replace itself.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY))
        readOnly = true;
    return {};
}

// The target name leads to the old or the new file at every moment, never to nothing. Both paths
// must be on one file system; otherwise the call fails with EXDEV.
std::error_code RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return LastError();
    return {};
}

// Fails with EEXIST when the target exists, which a test followed by a plain rename could not
// promise.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    // Saved at once, because it is used twice below. Just the three codes that mean the flag is
    // not supported lead to the fallback; EEXIST, for one, is returned as it is.
    const int err = errno;
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP)
        return ErrorOf(err);
    // The file system has no no-replace rename: a hard link fails the same way
    // when the name is taken, and the temporary name is dropped afterwards.
    if (::link(from.c_str(), to.c_str()) != 0)
        return LastError();
    (void)::unlink(from.c_str());
    return {};
}

namespace {

// While set, ExchangeAt skips the kernel's exchange, so the path through a third name can be run
// on a file system that would not need it.
std::atomic<bool> g_exchangeFallback{false};
// Shared by all threads: together with the process id it gives each attempt its own aside name,
// with the first ending in -1.
std::atomic<std::uint64_t> g_exchangeCounter{0};

// The codes taken to mean that the kernel or file system lacks the rename flag, as opposed to a
// refusal of this particular move.
bool NoSuchRename(int err) { return err == EINVAL || err == ENOSYS || err == ENOTSUP; }

// A rename that never replaces, by a hard link and an unlink where the file
// system has no no-replace rename.
int MoveNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to)
{
    // Returns 0 or an errno value and not an error_code, so that the exchange can compare it with
    // EEXIST.
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    const int err = errno;
    if (!NoSuchRename(err))
        return err;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno;
    (void)::unlinkat(fromFolder, from, 0);
    return 0;
}

// `a` and `b` trade names through a third one in `asideFolder` (the folder of
// `b`), each move refusing to replace. A failure puts back what moved.
std::error_code ExchangeThroughThirdName(int aFolder, const char* a, int bFolder, const char* b, int asideFolder,
                                         const std::string& asidePrefix)
{
    std::string aside;
    // Set to EEXIST so that the loop is entered. Another try follows only when the aside name was
    // taken; any other failure stops at once, and so does the hundredth try.
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        aside = asidePrefix + ".sw-exchange-" + std::to_string(::getpid()) + "-" +
                std::to_string(g_exchangeCounter.fetch_add(1) + 1);
        err = MoveNoReplaceAt(bFolder, b, asideFolder, aside.c_str());
    }
    if (err != 0)
        return ErrorOf(err);
    // With X under a and Y under b, the steps are: Y goes aside, X takes b, Y takes a. Between
    // them a name is briefly missing, so unlike the kernel's exchange this is not one atomic step.
    // If this second step fails, Y goes back to b.
    if ((err = MoveNoReplaceAt(aFolder, a, bFolder, b)) != 0) {
        (void)MoveNoReplaceAt(asideFolder, aside.c_str(), bFolder, b);
        return ErrorOf(err);
    }
    if ((err = MoveNoReplaceAt(asideFolder, aside.c_str(), aFolder, a)) != 0) {
        // Both files keep a name: the one moved to `b` goes back, so that
        // `b` leads to its own file again.
        if (MoveNoReplaceAt(bFolder, b, aFolder, a) == 0)
            (void)MoveNoReplaceAt(asideFolder, aside.c_str(), bFolder, b);
        return ErrorOf(err);
    }
    return {};
}

// The kernel's exchange needs both names to exist and swaps them in one step. The slower path is
// taken only when that operation is unsupported; any other error is final and nothing has moved.
std::error_code ExchangeAt(int aFolder, const char* a, int bFolder, const char* b, int asideFolder,
                           const std::string& asidePrefix)
{
    if (!g_exchangeFallback.load()) {
        if (::renameat2(aFolder, a, bFolder, b, RENAME_EXCHANGE) == 0)
            return {};
        if (!NoSuchRename(errno))
            return LastError();
    }
    return ExchangeThroughThirdName(aFolder, a, bFolder, b, asideFolder, asidePrefix);
}

}  // namespace

std::error_code ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // The aside name is built in b's own folder, so the first move stays within one folder. For b
    // "/x/y.svg" the prefix is "/x/"; a bare "y.svg" gives an empty prefix and so the working
    // folder. The root already ends in a slash and gets no second one.
    std::string prefix = b.parent_path().string();
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    return ExchangeAt(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), AT_FDCWD, prefix);
}

// All three names are relative to the one open folder, so the aside prefix is empty.
std::error_code ExchangeNamesIn(const ScopedFileHandle& folder, const std::string& a, const std::string& b)
{
    const int fd = HandleAccess::Fd(folder);
    return ExchangeAt(fd, a.c_str(), fd, b.c_str(), fd, std::string());
}

void UseNameExchangeFallbackForTesting(bool use) { g_exchangeFallback.store(use); }

// Makes a create, rename or removal in the folder durable; flushing the file alone does not cover
// its name. A bare file name has an empty parent, which stands for the working folder.
std::error_code SyncParentFolder(const std::filesystem::path& path)
{
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    std::error_code result;
    // Some file systems answer EINVAL because they cannot flush a folder; that counts as success,
    // as there is nothing more to be done.
    if (::fsync(fd) != 0 && errno != EINVAL)
        result = LastError();
    ::close(fd);
    return result;
}

// With flag 0 a symbolic link is linked as itself and not followed. It fails with EEXIST when the
// new name is taken.
std::error_code CreateHardLink(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
        return LastError();
    return {};
}

// Removes the name. A symbolic link goes without touching its target, and the file's data last as
// long as another name or an open descriptor holds them.
std::error_code RemoveFile(const std::filesystem::path& path)
{
    if (::unlink(path.c_str()) != 0)
        return LastError();
    return {};
}

// Opens the path one element at a time, since O_NOFOLLOW on a single open would guard the last
// element alone. For "/a/b" it opens "/", then "a" in it, then "b" in that. At most two
// descriptors are open at a time, and the caller's handle is untouched until the whole walk
// succeeds.
std::error_code OpenFolderWithoutLinks(const std::filesystem::path& path, ScopedFileHandle& folder)
{
    if (path.empty())
        return ErrorOf(ENOENT);
    // The working folder comes from the kernel with every link resolved, so a
    // relative path is walked from there; an absolute one from the root.
    int fd = ::open(path.is_absolute() ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    for (const std::filesystem::path& element : path.relative_path()) {
        const std::string name = element.string();
        if (name.empty() || name == ".")
            continue;
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Kept before the close, which may change errno. The parent is closed whether or not the
        // step worked, so the failure return leaks nothing.
        const int error = errno;
        ::close(fd);
        if (next < 0)
            return ErrorOf(error == ENOTDIR ? ELOOP : error);
        fd = next;
    }
    HandleAccess::Adopt(folder, fd);
    return {};
}

// Describes the entry itself, so a link reads as Symlink. NotFound follows the same rule as in
// QueryPathStatus: look at the error too.
PathStatus QueryStatusIn(const ScopedFileHandle& folder, const std::string& name)
{
    struct stat st {};
    const int rc = ::fstatat(HandleAccess::Fd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
    return StatusOf(rc, st);
}

std::error_code QueryIdentityIn(const ScopedFileHandle& folder, const std::string& name, FileIdentity& identity)
{
    struct stat st {};
    if (::fstatat(HandleAccess::Fd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    FillIdentity(st, identity);
    return {};
}

namespace {

// More than the coarsest clock tick file systems stamp changes with.
constexpr std::int64_t kSettledNanoseconds = 50'000'000;

// A file changed twice within one clock tick carries the same time, so a stamp taken right after a
// change might miss the next one. It counts as settled once the change is 50 ms old: changed at
// 10.000 s, it is unsettled at 10.030 s and settled from 10.050 s on.
void FillStamp(const struct stat& st, const struct timespec& now, FileChangeStamp& stamp)
{
    FillIdentity(st, stamp.identity);
    stamp.changedSeconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    const auto nanoseconds = [](std::int64_t seconds, std::int64_t part) {
        return seconds * 1'000'000'000 + part;
    };
    stamp.settled = nanoseconds(stamp.changedSeconds, stamp.changedNanoseconds) + kSettledNanoseconds <=
                    nanoseconds(now.tv_sec, now.tv_nsec);
}

std::error_code StampAt(int folder, const char* name, FileChangeStamp& stamp)
{
    // The clock is read before the file. A change that slips in between then has a time later than
    // now, and the stamp comes out unsettled; in the other order it could pass as older than it
    // is.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return LastError();
    FillStamp(st, now, stamp);
    return {};
}

}  // namespace

std::error_code QueryChangeStampIn(const ScopedFileHandle& folder, const std::string& name, FileChangeStamp& stamp)
{
    return StampAt(HandleAccess::Fd(folder), name.c_str(), stamp);
}

std::error_code QueryChangeStamp(const std::filesystem::path& path, FileChangeStamp& stamp)
{
    return StampAt(AT_FDCWD, path.c_str(), stamp);
}

// The same for a file already open, with the same order of clock and stat.
std::error_code QueryChangeStampOf(int descriptor, FileChangeStamp& stamp)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    if (::fstat(descriptor, &st) != 0)
        return LastError();
    FillStamp(st, now, stamp);
    return {};
}

// The inode change time catches what the other fields miss, such as a rewrite of equal length
// whose modification time was set back. The settled flag is not compared, so two stamps of an
// unchanged file match even if one was taken too early to be settled. Callers must test that flag
// themselves.
bool FileChangeStamp::SameAs(const FileChangeStamp& other) const
{
    const FileIdentity& a = identity;
    const FileIdentity& b = other.identity;
    return a == b && a.size == b.size && a.modifiedSeconds == b.modifiedSeconds &&
           a.modifiedNanoseconds == b.modifiedNanoseconds && a.mode == b.mode && a.regular == b.regular &&
           a.directory == b.directory && changedSeconds == other.changedSeconds &&
           changedNanoseconds == other.changedNanoseconds;
}

// The counterpart of CreateExclusive within an open folder: an existing entry gives EEXIST, and
// the umask applies to the permissions.
std::error_code CreateExclusiveIn(const ScopedFileHandle& folder, const std::string& name, std::uint32_t permissions,
                                  ScopedFileHandle& handle)
{
    const int fd = ::openat(HandleAccess::Fd(folder), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                            static_cast<mode_t>(permissions & 0777));
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(handle, fd);
    return {};
}

// Both names lie in the same folder, so the rename cannot cross file systems by way of the path.
std::error_code RenameReplacingIn(const ScopedFileHandle& folder, const std::string& from, const std::string& to)
{
    const int fd = HandleAccess::Fd(folder);
    if (::renameat(fd, from.c_str(), fd, to.c_str()) != 0)
        return LastError();
    return {};
}

std::error_code RemoveFileIn(const ScopedFileHandle& folder, const std::string& name)
{
    if (::unlinkat(HandleAccess::Fd(folder), name.c_str(), 0) != 0)
        return LastError();
    return {};
}

// Flushes the entire file system the folder is on, not just the folder. It needs a readable
// descriptor; for a path-only one, FlushFileSystemOfHeld opens a readable one first.
std::error_code FlushFileSystemOf(const ScopedFileHandle& folder)
{
    if (::syncfs(HandleAccess::Fd(folder)) != 0)
        return LastError();
    return {};
}

// The same walk as OpenFolderWithoutLinks, but with O_PATH: the folders need search permission and
// not read permission. The resulting handle serves as a base for the functions that take a folder,
// yet cannot itself be listed or flushed.
std::error_code OpenFolderPathWithoutLinks(const std::filesystem::path& path, ScopedFileHandle& folder)
{
    if (path.empty())
        return ErrorOf(ENOENT);
    int fd = ::open(path.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    for (const std::filesystem::path& element : path.relative_path()) {
        const std::string name = element.string();
        if (name.empty() || name == ".")
            continue;
        const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Not const, because the link test below may replace it with ELOOP. It is taken before
        // fstatat and close can overwrite errno.
        int error = errno;
        if (next < 0 && error == ENOTDIR) {
            // With O_PATH a final link is not refused but fails the folder
            // test like a plain file would: tell the two apart.
            struct stat st {};
            if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                error = ELOOP;
        }
        ::close(fd);
        if (next < 0)
            return ErrorOf(error);
        fd = next;
    }
    HandleAccess::Adopt(folder, fd);
    return {};
}

// The plain variant: links are followed, and an empty path means the working folder, whereas the
// variants without links refuse it with ENOENT.
std::error_code OpenFolderPath(const std::filesystem::path& path, ScopedFileHandle& folder)
{
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(folder, fd);
    return {};
}

// Opens one level down and refuses a link as the last element. The parent handle stays open and
// remains the caller's.
std::error_code OpenSubfolderIn(const ScopedFileHandle& folder, const std::string& name, ScopedFileHandle& subfolder)
{
    const int fd = ::openat(HandleAccess::Fd(folder), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(subfolder, fd);
    return {};
}

// An existing entry of any kind gives EEXIST. The umask reduces the permissions: 0777 under 022
// gives 0755.
std::error_code CreateFolderIn(const ScopedFileHandle& folder, const std::string& name, std::uint32_t permissions)
{
    if (::mkdirat(HandleAccess::Fd(folder), name.c_str(), static_cast<mode_t>(permissions & 07777)) != 0)
        return LastError();
    return {};
}

// Removes an empty folder only; one with entries fails and keeps its contents.
std::error_code RemoveFolderIn(const ScopedFileHandle& folder, const std::string& name)
{
    if (::unlinkat(HandleAccess::Fd(folder), name.c_str(), AT_REMOVEDIR) != 0)
        return LastError();
    return {};
}

// There is no hard-link fallback here, unlike in RenameNoReplace: on a file system without the
// no-replace flag the caller gets that error.
std::error_code RenameNoReplaceBetween(const ScopedFileHandle& fromFolder, const std::string& from,
                                       const ScopedFileHandle& toFolder, const std::string& to)
{
    if (::renameat2(HandleAccess::Fd(fromFolder), from.c_str(), HandleAccess::Fd(toFolder), to.c_str(),
                    RENAME_NOREPLACE) != 0)
        return LastError();
    return {};
}

// Moves an entry to the first free name that carries the tag. With name ".draft.svg" and tag
// "copy" it tries "draft (copy).svg", then "draft (copy 2).svg", and so on. It returns the name
// used, or an empty string with the cause in error.
std::string MoveToFreeVisibleName(const ScopedFileHandle& fromFolder, const std::string& from,
                                  const ScopedFileHandle& toFolder, const std::string& name, const std::string& tag,
                                  std::error_code& error)
{
    std::string base = name;
    while (!base.empty() && base.front() == '.')
        base.erase(base.begin());
    // The last dot separates the extension, so "a.tar.gz" splits into "a.tar" and ".gz". Without a
    // dot the extension is empty and the tag ends the name.
    const std::size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
    constexpr int kTries = 10000;
    for (int n = 1; n <= kTries; ++n) {
        const std::string candidate = stem + " (" + tag + (n > 1 ? " " + std::to_string(n) : std::string()) + ")" +
                                      extension;
        // The move itself tests whether the name is free, so nobody can take it between a test and
        // the move. Only a taken name leads to the next number; after the last try the error still
        // says that the file exists.
        error = RenameNoReplaceBetween(fromFolder, from, toFolder, candidate);
        if (!error)
            return candidate;
        if (error != std::errc::file_exists)
            return {};
    }
    return {};
}

std::error_code OpenForReadingIn(const ScopedFileHandle& folder, const std::string& name, ScopedFileHandle& handle)
{
    const int fd = ::openat(HandleAccess::Fd(folder), name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(handle, fd);
    return {};
}

// O_APPEND makes the kernel put each write at the current end of the file, even when another
// process is appending too. The file must exist already, as O_CREAT is not given.
std::error_code OpenForAppendIn(const ScopedFileHandle& folder, const std::string& name, ScopedFileHandle& handle)
{
    const int fd = ::openat(HandleAccess::Fd(folder), name.c_str(),
                            O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return LastError();
    HandleAccess::Adopt(handle, fd);
    return {};
}

std::error_code SyncFolder(const ScopedFileHandle& folder)
{
    // A path-only descriptor cannot be flushed; a readable one of the same
    // folder, reached through it, can.
    const int fd = ::openat(HandleAccess::Fd(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    const int rc = ::fsync(fd);
    // Saved before the close below, whose own outcome must not replace the result of the flush.
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        return ErrorOf(error);
    return {};
}

// Opens "." through the held descriptor to get a readable one, as SyncFolder does, and this needs
// read permission on the folder.
std::error_code FlushFileSystemOfHeld(const ScopedFileHandle& folder)
{
    const int fd = ::openat(HandleAccess::Fd(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    const int rc = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0)
        return ErrorOf(error);
    return {};
}

std::uint64_t CurrentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

std::string ErrorName(int value)
{
    // Gives the symbol, such as "ENOENT" for 2, whatever the language of the system. A number the
    // C library does not know returns null and is written as digits.
    if (const char* name = ::strerrorname_np(value))
        return name;
    return std::to_string(value);
}

}  // namespace swplatform
