// Helper threads give way to the window's thread; the rest of the process
// keeps its priority.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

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
