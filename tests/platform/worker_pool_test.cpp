#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <sched.h>

#include "platform/WorkerPool.h"

namespace {

TEST(WorkerPool, CountsTheProcessorsOfTheAffinityMask)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    EXPECT_EQ(swplatform::UsableProcessorCount(), unsigned(CPU_COUNT(&mask)));
}

// Every loop runs exactly once, whether a helper took it or the join ran it;
// stage after stage, the pool starts no more threads than it has helpers.
TEST(WorkerPool, RunsEachLoopOnceAndStartsItsThreadsOnce)
{
    const unsigned processors = swplatform::UsableProcessorCount();
    const std::size_t helpers = processors > 1 ? processors - 1 : 1;
    for (int stage = 0; stage < 50; ++stage) {
        std::atomic<int> runs{0};
        {
            swplatform::PooledThreads loops;
            for (int i = 0; i < 8; ++i)
                ASSERT_TRUE(loops.Start([&runs] { ++runs; }));
            loops.JoinAll();
            EXPECT_EQ(runs.load(), 8);
            EXPECT_TRUE(loops.Empty());
        }
        EXPECT_EQ(runs.load(), 8);
    }
    EXPECT_LE(swplatform::PoolThreadsStarted(), helpers);
}

// A loop that waits for another loop handed over after it still ends: the
// second runs on a helper or, when none is free, on the joining thread.
TEST(WorkerPool, ALoopNoHelperTookRunsAtTheJoin)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> done{0};
    swplatform::PooledThreads loops;
    // Keep every helper busy until the last loop has run.
    const unsigned processors = swplatform::UsableProcessorCount();
    const unsigned helpers = processors > 1 ? processors - 1 : 1;
    for (unsigned i = 0; i < helpers; ++i)
        loops.Start([&] {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return released; });
            ++done;
        });
    swplatform::PooledThreads last;
    last.Start([&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
        ++done;
    });
    last.JoinAll();  // runs here unless a helper was free for it
    loops.JoinAll();
    EXPECT_EQ(done.load(), int(helpers) + 1);
}

}  // namespace
