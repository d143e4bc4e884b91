#include "platform/ProcessMemory.h"

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace swplatform {

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kTopPad = 64 * kMiB;

}  // namespace

bool KeepLargeAllocationsInHeap()
{
#if defined(__GLIBC__)
    // The largest threshold the C library accepts on 64-bit systems: blocks
    // up to it come from the heap and are reused after release.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * kMiB)) == 1;
    // Freed memory at the top of the heap stays for the next open instead of
    // being returned page by page; growth comes in steps that need no call
    // per allocation. Untouched pages cost nothing.
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(256 * kMiB)) == 1;
    const bool padded = mallopt(M_TOP_PAD, static_cast<int>(kTopPad)) == 1;
    return mapped && trimmed && padded;
#else
    return true;
#endif
}

void ReturnFreeHeapPages()
{
#if defined(__GLIBC__)
    (void)malloc_trim(kTopPad);
#endif
}

}  // namespace swplatform
