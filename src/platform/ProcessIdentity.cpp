/*
 * Answers questions about processes from their /proc entries and resolves paths with realpath. The
 * functions share no state, and a failure comes back as false or an empty result; only
 * CanonicalFilePath also hands out an errno value.
 */
#include "platform/ProcessIdentity.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace swplatform {

bool IsProcessRunning(int pid)
{
    if (pid <= 0)
        return false;
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    ssize_t n = 0;
    do {
        n = ::read(fd, buffer, sizeof buffer - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return false;
    const std::string text(buffer, static_cast<std::size_t>(n));
    // "pid (name) S ...": the name may hold spaces and parentheses, so the
    // state is the first field after the last ")".
    const std::size_t close = text.rfind(')');
    // In "42 (a) b) S 1" the last ")" is at index 8, so the state is at 10. Text cut off before
    // the state counts as not running.
    if (close == std::string::npos || close + 2 >= text.size())
        return false;
    const char state = text[close + 2];
    return state != 'Z' && state != 'X' && state != 'x';
}

std::string ProcessProgramPath(int pid)
{
    if (pid <= 0)
        return {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::string target(PATH_MAX + 16, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    // readlink cuts a long target without an error, so a completely filled buffer is treated as
    // cut and gives an empty result.
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
        return {};
    target.resize(static_cast<std::size_t>(n));
    return target;
}

std::string CanonicalFilePath(const std::string& path, int& error)
{
    error = 0;
    // realpath would stop at an embedded zero byte and resolve a different, shorter path.
    if (path.empty() || path.find('\0') != std::string::npos) {
        error = ENOENT;
        return {};
    }
    // With a null second argument realpath allocates the result, which has to go back through
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) {
        error = errno;
        return {};
    }
    return std::string(resolved.get());
}

std::vector<std::string> CurrentProcessArguments()
{
    try {
        const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        std::vector<std::string> arguments;
        std::size_t start = 0;
        // Each argument ends in a zero byte. "prog", "" and "x" take 8 bytes, so start goes 0, 5,
        // 6, 8: the empty argument is kept, and the last terminator adds none.
        while (start < text.size()) {
            const std::size_t end = text.find('\0', start);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            arguments.push_back(text.substr(start, stop - start));
            start = stop + 1;
        }
        return arguments;
    } catch (...) {
        return {};
    }
}

}  // namespace swplatform
