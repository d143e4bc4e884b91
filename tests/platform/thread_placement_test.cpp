// A helper moved beside another thread keeps the processors it may run on.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ThreadPlacement.h"

namespace {

cpu_set_t Allowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

std::vector<int> AllowedProcessors()
{
    const cpu_set_t set = Allowed();
    std::vector<int> processors;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set))
            processors.push_back(i);
    return processors;
}

// Whether a new thread moved onto `processor`, and whether it may still run
// on every processor it could before.
std::pair<bool, bool> MoveANewThreadTo(int processor)
{
    bool moved = false;
    bool sameSet = false;
    std::thread([&] {
        const cpu_set_t before = Allowed();
        moved = swplatform::MoveCurrentThreadToProcessor(processor);
        const cpu_set_t after = Allowed();
        sameSet = CPU_EQUAL(&before, &after);
    }).join();
    return {moved, sameSet};
}

}  // namespace

TEST(ThreadPlacement, EveryAllowedProcessorTakesTheThreadAndTheAllowedSetStays)
{
    const std::vector<int> processors = AllowedProcessors();
    ASSERT_FALSE(processors.empty());
    EXPECT_GE(swplatform::CurrentProcessor(), 0);
    for (const int processor : processors) {
        const auto [moved, sameSet] = MoveANewThreadTo(processor);
        EXPECT_TRUE(moved) << "processor " << processor;
        EXPECT_TRUE(sameSet) << "a thread moved onto " << processor << " must still run anywhere it could";
    }
}

TEST(ThreadPlacement, AProcessorOutsideTheAllowedSetLeavesTheThreadAsItWas)
{
    const std::vector<int> allowed = AllowedProcessors();
    std::vector<int> refused = {-1, -7, CPU_SETSIZE, CPU_SETSIZE + 3};
    // The first processor number the set leaves out, if any below the limit.
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (std::find(allowed.begin(), allowed.end(), i) == allowed.end()) {
            refused.push_back(i);
            break;
        }
    for (const int processor : refused) {
        const auto [moved, sameSet] = MoveANewThreadTo(processor);
        EXPECT_FALSE(moved) << "processor " << processor;
        EXPECT_TRUE(sameSet) << "processor " << processor;
    }
}
