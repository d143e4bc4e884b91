/*
 * Lists a folder through its descriptor and asks the kernel where an open file lies, which file
 * system holds a path and what is mounted. FolderListing owns a directory stream that Open
 * creates, Next advances and the destructor closes. The free functions share no state with it;
 * they read /proc or call statfs and turn errno into error codes.
 */
#include "platform/FolderListing.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace swplatform {

namespace {

std::error_code ListingErrorOf(int value) { return std::error_code(value, std::generic_category()); }

// Magic numbers of statfs's f_type (linux/magic.h and the file systems'
// own headers) for the file systems that reach another machine.
constexpr std::uint64_t kNetworkFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFE534D42,  // SMB2
    0xFF534D42,  // CIFS
    0x5346414F,  // AFS (OpenAFS)
    0x6B414653,  // kAFS
    0x00C36400,  // Ceph
};
constexpr std::uint64_t kUnsupportedFileSystems[] = {
    0x9FA0,      // proc
    0x62656572,  // sysfs
    0x1CD1,      // devpts
    0x27E0EB,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
};

// Mount table fields escape blanks, tabs, newlines and backslashes as three
// octal digits after a backslash.
std::string DecodeMountField(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash; anything that is not a full escape is copied
        // as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. The first digit stops at 3
                // because "\377" is already 255, the largest byte.
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

}  // namespace

FolderListing::~FolderListing()
{
    if (m_stream)
        ::closedir(static_cast<DIR*>(m_stream));
}

// May be called again: the earlier stream is closed first. The descriptor opened here is separate
// from the caller's, so the listing has its own reading position and the caller's handle stays
// open.
std::error_code FolderListing::Open(const ScopedFileHandle& folder)
{
    if (m_stream) {
        ::closedir(static_cast<DIR*>(m_stream));
        m_stream = nullptr;
    }
    // A path-only descriptor cannot be read; "." opened through it is the
    // same directory, opened for reading.
    const int fd = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ListingErrorOf(errno);
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* stream = ::fdopendir(fd);
    if (!stream) {
        const int error = errno;
        ::close(fd);
        return ListingErrorOf(error);
    }
    m_stream = stream;
    return {};
}

bool FolderListing::Next(std::string& name, PathType& type, std::error_code& error)
{
    type = PathType::NotFound;
    error.clear();
    if (!m_stream) {
        error = ListingErrorOf(EBADF);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end,
        // so it must be zeroed before each call to tell them apart.
        errno = 0;
        const dirent* entry = ::readdir(static_cast<DIR*>(m_stream));
        if (!entry) {
            if (errno != 0)
                error = ListingErrorOf(errno);
            return false;
        }
        const std::string_view text(entry->d_name);
        if (text == "." || text == "..")
            continue;
        name.assign(text);
        switch (entry->d_type) {
        case DT_REG:
            type = PathType::Regular;
            break;
        case DT_DIR:
            type = PathType::Directory;
            break;
        case DT_LNK:
            type = PathType::Symlink;
            break;
        case DT_UNKNOWN:
            type = PathType::NotFound;
            break;
        default:
            type = PathType::Other;
            break;
        }
        return true;
    }
}

std::error_code QueryFinalPath(const ScopedFileHandle& handle, std::string& path)
{
    path.clear();
    if (!handle.IsOpen())
        return ListingErrorOf(EBADF);
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", handle.Descriptor());
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
        if (n < 0)
            return ListingErrorOf(errno);
        // readlink cuts a long path short without an error and adds no terminator. A result that
        // fills the buffer may be cut, so it is read again with twice the room: 256, 512 and so
        // on.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // What was removed keeps its last path with this mark; it is no longer
    // anywhere.
    struct stat st {};
    // The link count is checked too because a living file may really have a name ending in this
    // mark.
    if (buffer.ends_with(" (deleted)") && ::fstat(handle.Descriptor(), &st) == 0 && st.st_nlink == 0)
        return ListingErrorOf(ENOENT);
    // Pipes and sockets have link texts such as "pipe:[4711]", which are not paths.
    if (buffer.empty() || buffer.front() != '/')
        return ListingErrorOf(ENOENT);
    path = std::move(buffer);
    return {};
}

std::error_code QueryFileSystemClass(const std::filesystem::path& path, FileSystemClass& kind)
{
    kind = FileSystemClass::Local;
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0)
        return ListingErrorOf(errno);
    // Going through 32 bits keeps a value with the top bit set from being sign-extended:
    // 0xFF534D42 could otherwise become 0xFFFFFFFFFF534D42 and miss its table entry.
    const auto type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(info.f_type));
    for (const std::uint64_t network : kNetworkFileSystems)
        if (type == network)
            kind = FileSystemClass::Network;
    for (const std::uint64_t unsupported : kUnsupportedFileSystems)
        if (type == unsupported)
            kind = FileSystemClass::Unsupported;
    return {};
}

std::error_code ReadMountPoints(std::vector<MountPoint>& mounts)
{
    mounts.clear();
    std::ifstream table("/proc/self/mountinfo");
    if (!table)
        return ListingErrorOf(errno != 0 ? errno : ENOENT);
    std::string line;
    while (std::getline(table, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::vector<std::string_view> fields;
        std::string_view rest(line);
        // The pieces are views into the line, valid until the next getline. At the last piece find
        // gives npos, and substr then takes all that remains.
        while (!rest.empty()) {
            const std::size_t blank = rest.find(' ');
            fields.push_back(rest.substr(0, blank));
            if (blank == std::string_view::npos)
                break;
            rest.remove_prefix(blank + 1);
        }
        if (fields.size() < 5)
            continue;
        MountPoint mount;
        mount.path = DecodeMountField(fields[4]);
        // The number of optional fields varies, so the lone "-" is searched for. In "25 1 8:2 /
        // /data rw shared:7 - ext4 /dev/sda1 rw" it is field 7, which puts the type at 8 and the
        // source at 9. Without it the mount is still listed, with type and source empty.
        for (std::size_t i = 5; i + 1 < fields.size(); ++i) {
            if (fields[i] == "-") {
                mount.type = DecodeMountField(fields[i + 1]);
                if (i + 2 < fields.size())
                    mount.source = DecodeMountField(fields[i + 2]);
                break;
            }
        }
        mounts.push_back(std::move(mount));
    }
    return {};
}

}  // namespace swplatform
