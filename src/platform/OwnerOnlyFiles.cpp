/*
 * Creates, checks, writes and reads small per-user files and folders. SplitAbsolute turns a path
 * into names, OpenParent walks them from the root one descriptor at a time, and the last name is
 * then opened relative to its folder. Owner and mode are judged by fstat on the descriptor
 * obtained, before content is read or truncated. OpenParent and OpenLeaf report through a
 * WalkResult and an errno value, except for a failed mkdirat, which throws; the public functions
 * turn these into exceptions, false or a status.
 */
#include "platform/OwnerOnlyFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace swplatform {
namespace {

// The header quotes these texts word for word, so a change here has to be made there too.
constexpr const char* kSymlinkMessage = "Runtime path contains a symbolic link.";
constexpr const char* kNotPrivateDirectoryMessage = "Runtime directory is not a private, owned directory.";
constexpr const char* kCannotCreateDirectoryMessage = "Cannot create private runtime directory.";
constexpr const char* kCannotWriteMessage = "Cannot write private runtime file.";
constexpr const char* kIncompleteWriteMessage = "Runtime file write did not complete.";
constexpr const char* kUnsafeFileMessage = "Unsafe or oversized runtime file.";
constexpr const char* kCannotReadMessage = "Cannot read runtime file.";
constexpr const char* kExceedsLimitMessage = "Runtime file exceeds its limit.";

// Sole owner of one descriptor. -1 means none and 0 is a real descriptor, hence the tests against
// >= 0. A move leaves -1 behind, which keeps two objects from closing the same number.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// The path made absolute and lexically normal, split into its names below
// the root. Throws a filesystem_error when the working folder is unknown.
std::vector<std::string> SplitAbsolute(const std::string& text, std::filesystem::path& normal)
{
    // Dots are resolved in the text alone, before the disk is looked at: "/a/b/../c/" becomes the
    // names a and c, and b is never visited. No "." or ".." therefore reaches openat. An empty
    // text ends up as the working folder.
    std::filesystem::path p(text);
    if (p.is_relative())
        p = std::filesystem::current_path() / p;
    normal = p.lexically_normal();
    std::vector<std::string> names;
    for (const auto& element : normal) {
        const std::string name = element.string();
        // The root and the empty element left by a trailing slash are not names. "/" gives an
        // empty list, which callers must handle before they use names.back().
        if (name.empty() || name == "/")
            continue;
        names.push_back(name);
    }
    return names;
}

// False also when the name cannot be looked up. The call may change errno, so a caller that
// reports the open's error saves it first.
bool IsSymlinkAt(int dirFd, const std::string& name)
{
    struct stat st {};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Tests all group and other bits: 0600 and 0700 pass, while 0640 leaves 040 and fails.
bool IsPrivateStat(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0; }

std::string JoinNames(const std::vector<std::string>& names, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "/" + names[i];
    return out.empty() ? std::string("/") : out;
}

enum class WalkResult { Ok, Missing, Symlink, Failed };

// Opens the folder that holds names.back(), one name at a time from the
// root, never following a link. With createParents, missing folders are made
// with the ordinary mode.
WalkResult OpenParent(const std::vector<std::string>& names, bool createParents, Fd& out, int& error)
{
    Fd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        error = errno;
        return WalkResult::Failed;
    }
    // Stops before the last name, which is left to the caller; a single name makes no turn and
    // yields the root. Each openat starts from the descriptor of the folder before it, so renaming
    // a folder already passed cannot divert the walk.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const std::string& name = names[i];
        int fd = ::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && createParents) {
            // EEXIST means another process made the folder in the meantime; the second openat
            // judges it by the same rules as one found at first.
            if (::mkdirat(dir.get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
                error = errno;
                throw std::filesystem::filesystem_error("create_directories", JoinNames(names, i + 1),
                                                        std::error_code(error, std::generic_category()));
            }
            fd = ::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            // Saved before IsSymlinkAt can overwrite errno. The extra look is needed because
            // opening a link with O_DIRECTORY and O_NOFOLLOW can fail with ENOTDIR, just as a
            // plain file does.
            error = errno;
            if (IsSymlinkAt(dir.get(), name))
                return WalkResult::Symlink;
            return error == ENOENT ? WalkResult::Missing : WalkResult::Failed;
        }
        dir = Fd(fd);
    }
    out = std::move(dir);
    return WalkResult::Ok;
}

// Opens the last element of the path with `flags` (O_NOFOLLOW is added).
WalkResult OpenLeaf(const std::string& path, int flags, mode_t mode, Fd& out, int& error)
{
    std::filesystem::path normal;
    std::vector<std::string> names;
    // An unknown working folder becomes an ordinary failure here, so callers see a WalkResult and
    // not an exception.
    try {
        names = SplitAbsolute(path, normal);
    } catch (const std::exception&) {
        error = ENOENT;
        return WalkResult::Failed;
    }
    if (names.empty()) {
        error = EISDIR;
        return WalkResult::Failed;
    }
    Fd parent;
    const WalkResult walked = OpenParent(names, false, parent, error);
    if (walked != WalkResult::Ok)
        return walked;
    // `mode` counts only when `flags` holds O_CREAT; the callers that open existing files pass 0.
    const int fd = ::openat(parent.get(), names.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = errno;
        if (IsSymlinkAt(parent.get(), names.back()))
            return WalkResult::Symlink;
        return error == ENOENT ? WalkResult::Missing : WalkResult::Failed;
    }
    out = Fd(fd);
    return WalkResult::Ok;
}

}  // namespace

std::string GetEnvironmentText(const char* name)
{
    if (name == nullptr)
        return {};
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string RuntimeBaseDirectory()
{
    // A relative value is not a runtime folder and is ignored, as the XDG
    // base-directory rules ask.
    const std::string runtime = GetEnvironmentText("XDG_RUNTIME_DIR");
    // /run/user/1000 gives /run/user/1000/shapewright. The folder is only named here, neither
    // created nor checked.
    if (runtime.starts_with("/"))
        return (std::filesystem::path(runtime) / "shapewright").lexically_normal().string();
    std::string home = GetEnvironmentText("HOME");
    if (home.empty()) {
        if (const struct passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_dir != nullptr)
            home = pw->pw_dir;
    }
    if (home.empty())
        throw std::runtime_error("No runtime folder: neither XDG_RUNTIME_DIR nor a home folder is known.");
    return (std::filesystem::path(home) / ".cache" / "shapewright" / "runtime").lexically_normal().string();
}

bool IsPrivateOwnedPath(const std::string& path, bool wantDirectory)
{
    Fd fd;
    int error = 0;
    // O_PATH needs no read permission on the object and does not open a FIFO or device for use,
    // while fstat still works on the descriptor.
    const int flags = O_PATH | (wantDirectory ? O_DIRECTORY : 0);
    if (OpenLeaf(path, flags, 0, fd, error) != WalkResult::Ok)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing, so for a wanted file it is
    // this type test that turns a final link away.
    if (wantDirectory ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    return IsPrivateStat(st);
}

void RejectSymbolicLinks(const std::string& path)
{
    std::filesystem::path normal;
    const std::vector<std::string> names = SplitAbsolute(path, normal);
    Fd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return;
    // Each name is looked at before it is opened. A look-up or open that fails for a reason other
    // than a link returns quietly: this function reports links and leaves other errors to the
    // operation that follows.
    for (std::size_t i = 0; i < names.size(); ++i) {
        struct stat st {};
        if (::fstatat(dir.get(), names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return;  // nothing below a missing name exists yet
        if (S_ISLNK(st.st_mode))
            throw std::runtime_error(kSymlinkMessage);
        if (i + 1 == names.size() || !S_ISDIR(st.st_mode))
            return;
        const int fd = ::openat(dir.get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (IsSymlinkAt(dir.get(), names[i]))
                throw std::runtime_error(kSymlinkMessage);
            return;
        }
        dir = Fd(fd);
    }
}

void CreatePrivateDirectory(const std::string& path)
{
    // This early look makes nothing. The opens below refuse links again, because a name can change
    // after this call.
    RejectSymbolicLinks(path);
    std::filesystem::path normal;
    const std::vector<std::string> names = SplitAbsolute(path, normal);
    if (names.empty())
        throw std::runtime_error(kNotPrivateDirectoryMessage);
    Fd parent;
    int error = 0;
    switch (OpenParent(names, true, parent, error)) {
    case WalkResult::Ok:
        break;
    case WalkResult::Symlink:
        throw std::runtime_error(kSymlinkMessage);
    default:
        throw std::filesystem::filesystem_error("create_directories", normal.parent_path(),
                                                std::error_code(error, std::generic_category()));
    }
    const std::string& leaf = names.back();
    // The mode is given at creation, so the folder is at no time open to others. An existing name
    // is accepted for now and has to pass the checks below.
    if (::mkdirat(parent.get(), leaf.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(kCannotCreateDirectoryMessage);
    Fd dir(::openat(parent.get(), leaf.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        if (IsSymlinkAt(parent.get(), leaf))
            throw std::runtime_error(kSymlinkMessage);
        throw std::runtime_error(kNotPrivateDirectoryMessage);
    }
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || !S_ISDIR(st.st_mode) || !IsPrivateStat(st))
        throw std::runtime_error(kNotPrivateDirectoryMessage);
}

void WritePrivateFile(const std::string& path, std::string_view bytes, bool createNew)
{
    Fd fd;
    int error = 0;
    // No O_TRUNC here: the file is truncated only after it proved to be one
    // of ours, so a FIFO or someone else's file is never emptied.
    const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | (createNew ? O_EXCL : 0);
    const WalkResult opened = OpenLeaf(path, flags, 0600, fd, error);
    if (opened != WalkResult::Ok)
        throw std::runtime_error(kCannotWriteMessage);
    struct stat st {};
    // Group and other bits are not tested here, since a loose mode is tightened next; ownership
    // has to be settled first.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        throw std::runtime_error(kCannotWriteMessage);
    // An existing file keeps its mode through open; a loose one left from
    // elsewhere would make the reader refuse what was written here.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd.get(), 0600) != 0)
        throw std::runtime_error(kCannotWriteMessage);
    const int blocking = ::fcntl(fd.get(), F_GETFL);
    if (blocking >= 0)
        ::fcntl(fd.get(), F_SETFL, blocking & ~O_NONBLOCK);
    // A file made with O_EXCL is empty already. An existing one is emptied and rewritten only once
    // its mode is 0600.
    if (!createNew && ::ftruncate(fd.get(), 0) != 0)
        throw std::runtime_error(kIncompleteWriteMessage);
    std::size_t written = 0;
    // One write may take less than asked: if 4 of 10 bytes are taken, the next call starts at 4
    // with 6 to go. A result of 0 is an error, as retrying it could loop forever. With no bytes
    // the file is left empty.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error(kIncompleteWriteMessage);
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        throw std::runtime_error(kIncompleteWriteMessage);
    // The descriptor is gone whatever close reports, so it is released first.
    if (::close(fd.release()) != 0)
        throw std::runtime_error(kIncompleteWriteMessage);
}

std::string ReadBoundedPrivateFile(const std::string& path, std::uint64_t limit)
{
    Fd fd;
    int error = 0;
    if (OpenLeaf(path, O_RDONLY | O_NONBLOCK, 0, fd, error) != WalkResult::Ok)
        throw std::runtime_error(kUnsafeFileMessage);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw std::filesystem::filesystem_error("file_size", path, std::error_code(errno, std::generic_category()));
    if (!S_ISREG(st.st_mode) || !IsPrivateStat(st))
        throw std::runtime_error(kUnsafeFileMessage);
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        throw std::runtime_error(kUnsafeFileMessage);
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl < 0 || ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK) != 0)
        throw std::runtime_error(kCannotReadMessage);
    std::string data;
    // One spare byte lets an unchanged file reach its end without growing the buffer: a 40-byte
    // file gets 41, the first read fills 40 and the next returns 0.
    data.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            // The file grew after it was measured: never read past the limit.
            if (got > limit)
                throw std::runtime_error(kExceedsLimitMessage);
            // Growth roughly doubles but stops at limit + 1, the extra byte being what reveals an
            // excess. With limit 100 and a full buffer of 41, the sizes go to 83, then 101; a
            // 101st byte takes got past the limit and throws.
            data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit + 1, data.size() * 2 + 1)));
        }
        const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error(kExceedsLimitMessage);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got > limit)
            throw std::runtime_error(kExceedsLimitMessage);
    }
    data.resize(got);
    return data;
}

namespace {

// Entries of a POSIX access ACL as the kernel stores it in the extended
// attribute: a 4-byte version, then 8 bytes per entry, the tag first.
constexpr const char* kAccessAclAttribute = "system.posix_acl_access";
// Once an ACL has a mask, the group bits of the mode show the mask and not the owning group's own
// entry, so a mask counts as extended even without a named user or group.
constexpr std::uint16_t kAclNamedUser = 0x02;
constexpr std::uint16_t kAclNamedGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;

// True when the object carries an ACL that names anyone besides the owner,
// the owning group and others (which the mode bits already show), or when
// that cannot be told.
bool HasExtendedAccessAcl(int descriptor)
{
    // Room for 64 entries. A longer list fails with ERANGE and so counts as extended.
    unsigned char buffer[4 + 8 * 64];
    ssize_t size = ::fgetxattr(descriptor, kAccessAclAttribute, buffer, sizeof buffer);
    if (size < 0 && errno == EBADF) {
        // An O_PATH descriptor, which the xattr calls refuse; its /proc link
        // reaches the same object.
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        size = ::getxattr(link.c_str(), kAccessAclAttribute, buffer, sizeof buffer);
    }
    // Only "no such attribute" and "not supported here" show that there is no ACL; other errors
    // count as one, so doubt leads to refusal.
    if (size < 0)
        return !(errno == ENODATA || errno == ENOTSUP);
    // 28 bytes are 4 + 3 * 8, with entries at 4, 12 and 20; 30 bytes leave a remainder of 2 and
    // are taken as extended.
    if (size < 4 || (size - 4) % 8 != 0)
        return true;
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        // The tag is little-endian: bytes 0x02 0x00 give 0x0002 on a host of either byte order.
        const std::uint16_t tag = static_cast<std::uint16_t>(buffer[at] | (buffer[at + 1] << 8));
        if (tag == kAclNamedUser || tag == kAclNamedGroup || tag == kAclMask)
            return true;
    }
    return false;
}

}  // namespace

bool IsOwnerOnlyHandle(int descriptor)
{
    if (descriptor < 0)
        return false;
    struct stat st {};
    if (::fstat(descriptor, &st) != 0 || S_ISLNK(st.st_mode))
        return false;
    return IsPrivateStat(st) && !HasExtendedAccessAcl(descriptor);
}

OwnerOnlyRead ReadOwnerOnlyFileAt(int folder, const std::string& name, std::uint64_t limit)
{
    OwnerOnlyRead result;
    // O_NOFOLLOW guards only the last element, so a name with a slash could pass through a link on
    // the way. AT_FDCWD is negative and is refused with the other negative values.
    if (folder < 0 || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        result.status = OwnerOnlyReadStatus::CannotOpen;
        return result;
    }
    // Non-blocking, so that a FIFO cannot hold the open; the checks below
    // then refuse it before anything is read.
    Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        result.status = (errno == ELOOP || errno == ENOENT || errno == ENOTDIR) ? OwnerOnlyReadStatus::NotPrivate
                                                                                : OwnerOnlyReadStatus::CannotOpen;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !IsPrivateStat(st)) {
        result.status = OwnerOnlyReadStatus::NotPrivate;
        return result;
    }
    if (HasExtendedAccessAcl(fd.get()) || st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit) {
        result.status = OwnerOnlyReadStatus::UnsafeOrOversized;
        return result;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    result.bytes.resize(size);
    ssize_t got = 0;
    do {
        // A single pread for the whole size: a file that shrank since fstat gives fewer bytes and
        // becomes Incomplete, with the partial content dropped. Bytes added after fstat are not
        // read. An empty file skips the call and still ends as Read.
        got = size == 0 ? 0 : ::pread(fd.get(), result.bytes.data(), size, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0 || static_cast<std::size_t>(got) != size) {
        result.bytes.clear();
        result.status = OwnerOnlyReadStatus::Incomplete;
        return result;
    }
    result.status = OwnerOnlyReadStatus::Read;
    return result;
}

OwnerOnlyRead ReadOwnerOnlyFile(const std::string& path, std::uint64_t limit)
{
    OwnerOnlyRead result;
    std::filesystem::path normal;
    std::vector<std::string> names;
    try {
        names = SplitAbsolute(path, normal);
    } catch (const std::exception&) {
        result.status = OwnerOnlyReadStatus::CannotOpen;
        return result;
    }
    if (names.empty()) {
        result.status = OwnerOnlyReadStatus::NotPrivate;
        return result;
    }
    Fd parent;
    int error = 0;
    switch (OpenParent(names, false, parent, error)) {
    case WalkResult::Ok:
        return ReadOwnerOnlyFileAt(parent.get(), names.back(), limit);
    case WalkResult::Failed:
        result.status = OwnerOnlyReadStatus::CannotOpen;
        return result;
    // Missing and Symlink: either way there is no private file at that path.
    default:
        result.status = OwnerOnlyReadStatus::NotPrivate;
        return result;
    }
}

}  // namespace swplatform
