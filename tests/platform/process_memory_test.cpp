#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/ProcessMemory.h"

namespace {

long ResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// The C library refuses thresholds above its own limits and keeps its
// defaults silently; every value asked for must be one it takes.
TEST(ProcessMemory, TheCLibraryTakesEverySetting) { EXPECT_TRUE(swplatform::KeepLargeAllocationsInHeap()); }

// What a helper thread freed stays resident in its own heap until it is
// given back; a block it still holds after them keeps them off the top of
// that heap, as the document a worker built keeps its drafts.
TEST(ProcessMemory, AHelpersFreedBlocksLeaveTheResidentSize)
{
    ASSERT_TRUE(swplatform::KeepLargeAllocationsInHeap());
    constexpr std::size_t kBlock = 256 * 1024;
    constexpr std::size_t kBlocks = 384;  // 96 MiB
    std::vector<char*> blocks;
    blocks.reserve(kBlocks);
    std::thread([&blocks] {
        for (std::size_t i = 0; i < kBlocks; ++i) {
            char* block = static_cast<char*>(std::malloc(kBlock));
            ASSERT_NE(block, nullptr);
            std::memset(block, 1, kBlock);
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i + 1 < kBlocks; ++i)
            std::free(blocks[i]);
    }).join();
    ASSERT_EQ(blocks.size(), kBlocks);
    const long before = ResidentKiB();
    swplatform::ReturnFreeHeapPages();
    const long after = ResidentKiB();
    std::free(blocks.back());
    // At least two thirds of the 95.75 MiB freed.
    EXPECT_GE(before - after, 64 * 1024) << "resident before " << before << " KiB, after " << after << " KiB";
}
