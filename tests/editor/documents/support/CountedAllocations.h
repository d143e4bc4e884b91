// Counts every allocation of the program that includes this header: the
// bytes held now and the most held at once, exact to the byte, for the
// tests and benchmarks that measure what a stage of work costs at its peak.
//
// The replaced operators new and delete below are defined here, as the
// language requires, outside any namespace and not inline: include this
// header from one file of a program only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace counted_allocations {

inline std::atomic<std::size_t> g_live{0};
inline std::atomic<std::size_t> g_peak{0};

// Each block carries its size in front of it, so that every form of delete
// knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

inline void* Take(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

inline void Give(void* pointer) noexcept
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

// The bytes held now.
inline std::size_t LiveBytes() { return g_live.load(); }

// The most held at once while `work` runs, above what was held before it.
template <typename Work>
std::size_t PeakAddedBy(Work&& work)
{
    const std::size_t before = g_live.load();
    g_peak.store(before);
    work();
    return g_peak.load() - before;
}

}  // namespace counted_allocations

void* operator new(std::size_t size) { return counted_allocations::Take(size); }
void* operator new[](std::size_t size) { return counted_allocations::Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return counted_allocations::Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return counted_allocations::Take(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept { counted_allocations::Give(pointer); }
void operator delete[](void* pointer) noexcept { counted_allocations::Give(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { counted_allocations::Give(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { counted_allocations::Give(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { counted_allocations::Give(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { counted_allocations::Give(pointer); }
