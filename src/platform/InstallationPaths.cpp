/*
 * Resolves paths, recognises native programs, detects root rights and replaces a file in one step
 * without exposing its content to other users. The replacement writes a temporary file in the
 * target's folder and renames it over the target, so a reader finds either the old content or the
 * new. Errors travel as errno values, with 0 for success, or as false.
 */
#include "platform/InstallationPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Random.h"

namespace swplatform {

namespace {

// realpath allocates its result with malloc, so it must be released with free, not delete.
struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

// Creates missing parents first by calling itself: for "/a/b/c" with only "/a" present, it makes
// "/a/b" and then "/a/b/c". Existing folders keep their mode.
int CreateFoldersPrivately(const std::string& folder)
{
    if (folder.empty() || folder == "/")
        return 0;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        if (const int error = CreateFoldersPrivately(folder.substr(0, slash)))
            return error;
    // Another process may create the folder between the stat above and this call, so EEXIST is not
    // an error.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// A name no other writer picks: 16 random hexadecimal digits.
std::string TemporarySuffix()
{
    unsigned char bytes[8] = {};
    // Without random bytes the process number serves as suffix; the exclusive open in the caller
    // still refuses a name that exists.
    if (!FillSecureRandom(bytes, sizeof bytes))
        return std::to_string(::getpid());
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

int FlushFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int result = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return result;
}

}  // namespace

bool CanonicalPath(const std::string& path, std::string& canonical)
{
    // An embedded null character would cut the path short in the system call, and a different path
    // would be resolved.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
    if (!resolved)
        return false;
    canonical = resolved.get();
    return true;
}

bool HasNativeProgramSignature(const std::string& path)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the path names a pipe.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    unsigned char head[4] = {};
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t count = ::read(descriptor, head + got, sizeof head - got);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        got += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return got == sizeof head && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

bool IsProcessElevated() { return ::getuid() == 0 || ::geteuid() == 0; }

int WritePrivateFileAtomically(const std::string& path, std::string_view bytes)
{
    const std::size_t slash = path.find_last_of('/');
    // Needs an absolute path that ends in a file name: "/a/b" passes, while "b" and "/a/" give
    // EINVAL.
    if (path.empty() || path[0] != '/' || slash == std::string::npos || slash + 1 == path.size())
        return EINVAL;
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    if (const int error = CreateFoldersPrivately(folder))
        return error;
    const std::string temporary = path + ".tmp-" + TemporarySuffix();
    // O_EXCL and O_NOFOLLOW make sure that a new file is created, never an existing one or a
    // link's target opened.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return errno;
    int error = 0;
    std::size_t done = 0;
    // A write may take only part of the bytes, so the loop continues from where it stopped.
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    // The process's umask can remove bits from the mode given to open; this sets exactly 0600.
    if (error == 0 && ::fchmod(descriptor, 0600) != 0)
        error = errno;
    // The content must reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename changes the folder's entries, which flushing the file does not cover.
    return FlushFolder(folder);
}

}  // namespace swplatform
