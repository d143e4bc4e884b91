// Helper threads give way to the window's thread; the rest of the process
// keeps its priority.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ThreadPriority.h"

TEST(ThreadPriority, OnlyTheCallingThreadIsLoweredAndNeverRaised)
{
    const int mainBefore = swplatform::CurrentThreadNice();
    // A process started further down keeps its threads there.
    const int background = std::max(mainBefore, swplatform::kBackgroundNice);
    int lowered = 0;
    int again = 0;
    bool first = false;
    bool second = false;
    std::thread([&] {
        first = swplatform::LowerCurrentThreadPriority();
        lowered = swplatform::CurrentThreadNice();
        // A second call keeps the thread where it is.
        second = swplatform::LowerCurrentThreadPriority();
        again = swplatform::CurrentThreadNice();
    }).join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(lowered, background);
    EXPECT_EQ(again, background);
    EXPECT_EQ(swplatform::CurrentThreadNice(), mainBefore) << "the calling thread alone";

    // A thread already further down is not raised to the background level.
    int deeper = 0;
    std::thread([&] {
        (void)swplatform::LowerCurrentThreadPriority();
        errno = 0;
        (void)nice(5);
        const int down = swplatform::CurrentThreadNice();
        EXPECT_TRUE(swplatform::LowerCurrentThreadPriority());
        deeper = swplatform::CurrentThreadNice();
        EXPECT_EQ(deeper, down);
    }).join();
    EXPECT_GT(deeper, swplatform::kBackgroundNice);
    EXPECT_EQ(swplatform::CurrentThreadNice(), mainBefore);
}

namespace {

pid_t ThisThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

bool ThreadRuns(pid_t id) { return ::syscall(SYS_tgkill, ::getpid(), id, 0) == 0 || errno != ESRCH; }

// A thread blocked on its pipe until a byte comes, holding no lock.
struct BlockedThread {
    int ends[2] = {-1, -1};
    std::promise<pid_t> started;
    std::atomic<bool> returned{false};
    std::thread thread;

    explicit BlockedThread(bool lower)
    {
        EXPECT_EQ(pipe(ends), 0);
        thread = std::thread([this, lower] {
            if (lower)
                (void)swplatform::LowerCurrentThreadPriority();
            started.set_value(ThisThreadId());
            char byte = 0;
            while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
            }
            returned = true;
        });
    }
    ~BlockedThread()
    {
        close(ends[0]);
        close(ends[1]);
    }
};

}  // namespace

// Before the process ends, its lowered helpers go (so that its memory is not
// given back by a starved one); a thread never lowered is left running, also
// when the end's signal reaches it, and a lowered thread that already ended
// by itself is not waited for.
TEST(ThreadPriority, TheEndTakesTheLoweredThreadsAndLeavesTheOthers)
{
    // One that lowered itself and ended on its own is out of the list.
    std::thread([] { (void)swplatform::LowerCurrentThreadPriority(); }).join();
    EXPECT_TRUE(swplatform::EndLoweredThreadsBeforeExit(std::chrono::steady_clock::now()))
        << "no lowered thread runs: nothing to wait for";

    for (const int count : {1, 3, 8}) {
        SCOPED_TRACE(count);
        std::vector<std::unique_ptr<BlockedThread>> lowered;
        std::vector<pid_t> ids;
        for (int i = 0; i < count; ++i) {
            lowered.push_back(std::make_unique<BlockedThread>(true));
            ids.push_back(lowered.back()->started.get_future().get());
        }
        BlockedThread plain(false);
        const pid_t plainId = plain.started.get_future().get();

        EXPECT_TRUE(swplatform::EndLoweredThreadsBeforeExit(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
        for (const pid_t id : ids)
            EXPECT_FALSE(ThreadRuns(id)) << "lowered thread " << id << " still runs";
        // The ended threads never return to their code: their handles go
        // without a join.
        for (auto& thread : lowered)
            thread->thread.detach();

        // The end's signal at a thread that was never lowered changes nothing.
        ASSERT_EQ(::syscall(SYS_tgkill, ::getpid(), plainId, SIGRTMIN + 2), 0);
        EXPECT_TRUE(ThreadRuns(plainId));
        ASSERT_EQ(write(plain.ends[1], "x", 1), 1);
        plain.thread.join();
        EXPECT_TRUE(plain.returned) << "the thread never lowered ran on to its end";
    }
}
