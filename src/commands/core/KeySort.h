// Stable sorts for the long lists a step builds of what it changed.
//
// An edit over a whole icon records tens of thousands of writes, and the
// lists made from them (serials, element addresses, address and property
// pairs) are sorted several times a step. Their keys are integers within a
// narrow span (serials of one document, addresses of one heap), so a radix
// sort over the span does it in a few passes without a mispredicted branch,
// where a comparison sort pays n log n of them. Short lists keep the
// comparison sort.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace sw {

// Sorts `list` by `key(entry)` (an unsigned 64-bit integer), keeping the
// order of entries with equal keys.
template <class T, class Key>
void SortByIntegerKey(std::vector<T>& list, Key key)
{
    constexpr std::size_t kShort = 256;
    const std::size_t n = list.size();
    if (n < 2)
        return;
    if (n < kShort) {
        std::stable_sort(list.begin(), list.end(), [&key](const T& a, const T& b) { return key(a) < key(b); });
        return;
    }
    auto keys = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    std::uint64_t low = key(list[0]);
    std::uint64_t high = low;
    bool sorted = true;
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = key(list[i]);
        low = std::min(low, keys[i]);
        high = std::max(high, keys[i]);
        sorted = sorted && (i == 0 || keys[i - 1] <= keys[i]);
    }
    if (sorted)
        return;
    // Bits every key shares below its highest difference (an address's
    // alignment) need no pass.
    std::uint64_t differing = 0;
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] -= low;
        differing |= keys[i];
    }
    const int lowest = std::countr_zero(differing);
    const int highest = std::bit_width(differing);
    constexpr int kDigitBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kDigitBits;
    auto entries = std::make_unique_for_overwrite<T[]>(n);
    auto otherEntries = std::make_unique_for_overwrite<T[]>(n);
    auto otherKeys = std::make_unique_for_overwrite<std::uint64_t[]>(n);
    std::copy(list.begin(), list.end(), entries.get());
    std::size_t counts[kBuckets];
    for (int shift = lowest; shift < highest; shift += kDigitBits) {
        std::fill(std::begin(counts), std::end(counts), 0);
        for (std::size_t i = 0; i < n; ++i)
            ++counts[(keys[i] >> shift) & (kBuckets - 1)];
        std::size_t total = 0;
        for (std::size_t& count : counts) {
            const std::size_t here = count;
            count = total;
            total += here;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t to = counts[(keys[i] >> shift) & (kBuckets - 1)]++;
            otherEntries[to] = entries[i];
            otherKeys[to] = keys[i];
        }
        entries.swap(otherEntries);
        keys.swap(otherKeys);
    }
    std::copy(entries.get(), entries.get() + n, list.begin());
}

// Addresses as keys: the elements of one document lie within one heap.
inline std::uint64_t AddressKey(const void* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// A signed serial as a key of the same order.
inline std::uint64_t SerialKey(int serial) { return static_cast<std::uint32_t>(serial) ^ 0x80000000u; }

}  // namespace sw
