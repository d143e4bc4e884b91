#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "batch/engine/export/ExportWorkAhead.h"

namespace sw {
namespace {

// Every item runs exactly once whoever gets to it first, is done when the
// loop takes it, and never starts more than the window ahead of the loop.
TEST(ExportWorkAheadTest, EachItemRunsOnceWithinTheWindow)
{
    struct Case {
        std::size_t count;
        unsigned workers;
        std::size_t window;
    };
    for (const Case c : {Case{0, 4, 3}, Case{1, 4, 3}, Case{50, 1, 3}, Case{200, 4, 3}, Case{200, 8, 1},
                         Case{37, 16, 64}}) {
        std::vector<std::atomic<int>> runs(c.count);
        std::vector<std::atomic<bool>> done(c.count);
        std::atomic<std::size_t> waitedFor{0};
        std::atomic<bool> tooFarAhead{false};
        std::set<std::thread::id> threads;
        std::mutex threadsMutex;
        {
            ExportWorkAhead ahead(c.count, c.workers, c.window, [&](std::size_t i) {
                if (i >= waitedFor.load() + c.window)
                    tooFarAhead = true;
                ++runs[i];
                {
                    const std::lock_guard<std::mutex> lock(threadsMutex);
                    threads.insert(std::this_thread::get_id());
                }
                if (i % 7 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                done[i] = true;
            });
            for (std::size_t i = 0; i < c.count; ++i) {
                waitedFor = i;
                ahead.WaitFor(i);
                EXPECT_TRUE(done[i].load()) << i;
            }
        }
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "item " << i << " of " << c.count;
        EXPECT_FALSE(tooFarAhead.load()) << c.count << " items, window " << c.window;
        if (c.workers == 1 && c.count > 0) {
            EXPECT_EQ(threads.size(), 1u);
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

// A loop that stops early (a failed step) leaves nothing running once the
// helper is gone, and what was started ahead was finished, never cut off.
TEST(ExportWorkAheadTest, StoppingEarlyWaitsForTheRunningItems)
{
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    {
        ExportWorkAhead ahead(1000, 4, 8, [&](std::size_t) {
            ++started;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            ++finished;
        });
        ahead.WaitFor(3);
    }
    EXPECT_EQ(started.load(), finished.load());
    EXPECT_LE(started.load(), 3 + 1 + 8);
    EXPECT_GE(started.load(), 4);
}

// Work claimed ahead runs each item exactly once, whether a worker or the
// loop got there first, is done when the loop takes it, and a loop that
// stops early leaves nothing running once the helper is gone.
TEST(ExportClaimedWorkTest, EachItemRunsOnceAndIsDoneWhenTaken)
{
    struct Case {
        std::size_t count;
        unsigned workers;
        std::size_t takenBeforeStop;  // the loop stops after this many items
    };
    for (const Case c : {Case{0, 4, 0}, Case{1, 4, 1}, Case{300, 1, 300}, Case{300, 3, 300}, Case{300, 8, 300},
                         Case{300, 4, 5}}) {
        std::vector<std::atomic<int>> runs(c.count);
        std::vector<std::atomic<bool>> done(c.count);
        std::atomic<int> running{0};
        std::set<std::thread::id> threads;
        std::mutex threadsMutex;
        {
            ExportClaimedWork ahead(c.count, c.workers, [&](std::size_t i) {
                ++running;
                ++runs[i];
                {
                    const std::lock_guard<std::mutex> lock(threadsMutex);
                    threads.insert(std::this_thread::get_id());
                }
                if (i % 5 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                done[i] = true;
                --running;
            });
            for (std::size_t i = 0; i < c.takenBeforeStop; ++i) {
                ahead.WaitFor(i);
                EXPECT_TRUE(done[i].load()) << i;
            }
        }
        EXPECT_EQ(running.load(), 0);
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_LE(runs[i].load(), 1) << "item " << i << " of " << c.count;
            if (i < c.takenBeforeStop) {
                EXPECT_EQ(runs[i].load(), 1) << "item " << i << " of " << c.count;
            }
        }
        if (c.workers == 1 && c.count > 0) {
            EXPECT_EQ(threads.size(), 1u);
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

// Work behind the loop runs each posted item once and never before it was
// posted; after a drain everything posted is done, and with one worker each
// item runs on the loop's thread as it is posted.
TEST(ExportWorkBehindTest, PostedItemsRunOnceAfterPostingAndDrainWaitsForThem)
{
    for (const unsigned workers : {1u, 2u, 3u, 8u}) {
        constexpr std::size_t kCount = 500;
        std::vector<std::atomic<bool>> posted(kCount);
        std::vector<std::atomic<int>> runs(kCount);
        std::atomic<bool> early{false};
        std::set<std::thread::id> threads;
        std::mutex threadsMutex;
        {
            ExportWorkBehind behind(workers, [&](std::size_t i) {
                if (!posted[i])
                    early = true;
                {
                    const std::lock_guard<std::mutex> lock(threadsMutex);
                    threads.insert(std::this_thread::get_id());
                }
                if (i % 9 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                ++runs[i];
            });
            // Items are posted in another order than their numbers.
            for (std::size_t n = 0; n < kCount; ++n) {
                const std::size_t i = (n * 7) % kCount;
                posted[i] = true;
                behind.Post(i);
                if (workers == 1) {
                    EXPECT_TRUE(behind.Done(n)) << n;
                }
                if (n == kCount / 2) {
                    behind.Drain();
                    for (std::size_t m = 0; m <= n; ++m) {
                        EXPECT_TRUE(behind.Done(m)) << m;
                        EXPECT_EQ(runs[(m * 7) % kCount].load(), 1) << m;
                    }
                }
            }
            behind.Drain();
            for (std::size_t n = 0; n < kCount; ++n)
                EXPECT_TRUE(behind.Done(n)) << n;
            EXPECT_FALSE(behind.Done(kCount));
        }
        EXPECT_FALSE(early.load()) << workers;
        for (std::size_t i = 0; i < kCount; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "item " << i << ", " << workers << " workers";
        if (workers == 1) {
            EXPECT_EQ(threads.size(), 1u);
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
        }
    }
}

}  // namespace
}  // namespace sw
