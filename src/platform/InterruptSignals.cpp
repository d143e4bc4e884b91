#include "platform/InterruptSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace swplatform {

namespace {

// A handler may touch only lock-free atomics (or volatile sig_atomic_t): a
// plain bool written from a handler is a data race the compiler may assume
// never happens, and could hoist the poll out of a loop.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterruptSignal(int) { g_interrupted.store(true, std::memory_order_relaxed); }

// The write end of the watcher's pipe (-1 before it is made).
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnWatchedSignal(int number)
{
    const int saved = errno;
    g_interrupted.store(true, std::memory_order_relaxed);
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a wake-up; nothing is lost.
    [[maybe_unused]] const ssize_t ignored = write(g_wakeFd.load(std::memory_order_relaxed), &byte, 1);
    errno = saved;
}

}  // namespace

bool CatchInterruptSignals()
{
    struct sigaction action {};
    action.sa_handler = OnInterruptSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const bool intOk = sigaction(SIGINT, &action, nullptr) == 0;
    const bool termOk = sigaction(SIGTERM, &action, nullptr) == 0;
    return intOk && termOk;
}

bool InterruptSignalled() { return g_interrupted.load(std::memory_order_relaxed); }

bool WatchInterruptSignals(std::function<void(int)> arrived)
{
    if (g_wakeFd.load() >= 0)
        return false;
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    try {
        // Lives as long as the process: the program may end while it waits.
        std::thread([readFd = ends[0], arrived = std::move(arrived)] {
            for (;;) {
                unsigned char byte = 0;
                const ssize_t got = read(readFd, &byte, 1);
                if (got == 1)
                    arrived(byte);
                else if (got == 0 || errno != EINTR)
                    return;
            }
        }).detach();
    } catch (const std::system_error&) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    g_wakeFd.store(ends[1]);
    struct sigaction action {};
    action.sa_handler = OnWatchedSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    const bool intOk = sigaction(SIGINT, &action, nullptr) == 0;
    const bool termOk = sigaction(SIGTERM, &action, nullptr) == 0;
    return intOk && termOk;
}

}  // namespace swplatform
