#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

namespace swplatform {

namespace {

// On Linux a nice value belongs to a thread: PRIO_PROCESS with a thread id
// sets that thread's alone.
id_t CurrentThreadId() { return static_cast<id_t>(::syscall(SYS_gettid)); }

// The lowered threads still running, by thread id.
std::mutex g_loweredMutex;
std::vector<pid_t>& LoweredThreads()
{
    static auto* threads = new std::vector<pid_t>;
    return *threads;
}

// Set in a lowered thread for as long as it runs: a thread id reused by a
// thread that was never lowered is left alone by the end's signal.
static_assert(std::atomic<bool>::is_always_lock_free);
thread_local std::atomic<bool> t_lowered{false};

// Takes the thread out of the list when it ends by itself.
struct LoweredRegistration {
    pid_t id = 0;
    ~LoweredRegistration()
    {
        if (id == 0)
            return;
        t_lowered.store(false, std::memory_order_relaxed);
        const std::lock_guard<std::mutex> lock(g_loweredMutex);
        std::vector<pid_t>& threads = LoweredThreads();
        threads.erase(std::remove(threads.begin(), threads.end(), id), threads.end());
    }
};
thread_local LoweredRegistration t_registration;

void NoteLowered()
{
    if (t_registration.id != 0)
        return;
    const pid_t id = static_cast<pid_t>(CurrentThreadId());
    {
        const std::lock_guard<std::mutex> lock(g_loweredMutex);
        LoweredThreads().push_back(id);
    }
    t_registration.id = id;
    t_lowered.store(true, std::memory_order_relaxed);
}

// Ends the calling thread alone: no unwinding, no thread-local destructors.
extern "C" void EndLoweredThread(int)
{
    if (t_lowered.load(std::memory_order_relaxed))
        ::syscall(SYS_exit, 0);
}

int EndSignal() { return SIGRTMIN + 2; }

bool ThreadRuns(pid_t id) { return ::syscall(SYS_tgkill, ::getpid(), id, 0) == 0 || errno != ESRCH; }

}  // namespace

int CurrentThreadNice()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, CurrentThreadId());
    return errno == 0 ? nice : 0;
}

bool LowerCurrentThreadPriority()
{
    const int now = CurrentThreadNice();
    if (now >= kBackgroundNice) {
        NoteLowered();
        return true;
    }
    if (::setpriority(PRIO_PROCESS, CurrentThreadId(), kBackgroundNice) != 0)
        return false;
    NoteLowered();
    return true;
}

bool EndLoweredThreadsBeforeExit(std::chrono::steady_clock::time_point deadline)
{
    std::vector<pid_t> threads;
    {
        const std::lock_guard<std::mutex> lock(g_loweredMutex);
        threads = LoweredThreads();
    }
    const pid_t self = static_cast<pid_t>(CurrentThreadId());
    threads.erase(std::remove(threads.begin(), threads.end(), self), threads.end());
    if (threads.empty())
        return true;
    struct sigaction action {};
    action.sa_handler = EndLoweredThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(EndSignal(), &action, nullptr) != 0)
        return false;
    for (const pid_t id : threads)
        (void)::syscall(SYS_tgkill, ::getpid(), id, EndSignal());
    for (;;) {
        threads.erase(std::remove_if(threads.begin(), threads.end(), [](pid_t id) { return !ThreadRuns(id); }),
                      threads.end());
        if (threads.empty())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The ended threads are the kernel's to take down: nothing here to
        // wait on but their ids going.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace swplatform
