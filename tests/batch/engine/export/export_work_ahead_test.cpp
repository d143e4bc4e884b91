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

}  // namespace
}  // namespace sw
