#include "platform/InterruptSignals.h"

#include <atomic>
#include <csignal>

namespace swplatform {

namespace {

// A handler may touch only lock-free atomics (or volatile sig_atomic_t): a
// plain bool written from a handler is a data race the compiler may assume
// never happens, and could hoist the poll out of a loop.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterruptSignal(int) { g_interrupted.store(true, std::memory_order_relaxed); }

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

}  // namespace swplatform
