#include <gtest/gtest.h>

#include "platform/ProcessMemory.h"

// The C library refuses thresholds above its own limits and keeps its
// defaults silently; every value asked for must be one it takes.
TEST(ProcessMemory, TheCLibraryTakesEverySetting) { EXPECT_TRUE(swplatform::KeepLargeAllocationsInHeap()); }
