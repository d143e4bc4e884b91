// The integer-key sort the change lists go through gives what a stable
// comparison sort gives, on every shape of list a step makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "commands/core/KeySort.h"

namespace {

using Entry = std::pair<int, int>;  // key, then the place it came from

std::vector<Entry> Shaped(const char* shape, std::size_t n, std::mt19937& random)
{
    std::vector<Entry> list;
    for (std::size_t i = 0; i < n; ++i)
        list.emplace_back(static_cast<int>(i), static_cast<int>(i));
    const std::string kind = shape;
    if (kind == "reversed") {
        std::reverse(list.begin(), list.end());
    } else if (kind == "few moved") {
        for (int k = 0; k < 5; ++k)
            std::swap(list[random() % n], list[random() % n]);
    } else if (kind == "shuffled") {
        std::shuffle(list.begin(), list.end(), random);
    } else if (kind == "many ties") {
        for (Entry& e : list)
            e.first = static_cast<int>(random() % 7);
    } else if (kind == "negative and wide") {
        for (Entry& e : list)
            e.first = static_cast<int>(static_cast<std::uint32_t>(random()));  // the whole range, both signs
        list.front().first = INT32_MIN;
        list.back().first = INT32_MAX;
    }
    for (std::size_t i = 0; i < n; ++i)
        list[i].second = static_cast<int>(i);
    return list;
}

}  // namespace

TEST(KeySort, GivesTheStableComparisonOrderOnEveryShape)
{
    std::mt19937 random(7);
    for (const char* shape : {"sorted", "reversed", "few moved", "shuffled", "many ties", "negative and wide"}) {
        // Below and above the length where the radix passes take over.
        for (std::size_t n : {2u, 255u, 256u, 3000u, 40000u}) {
            std::vector<Entry> list = Shaped(shape, n, random);
            std::vector<Entry> expected = list;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; });
            sw::SortByIntegerKey(list, [](const Entry& e) { return sw::SerialKey(e.first); });
            EXPECT_EQ(list, expected) << shape << ", " << n << " entries";
        }
    }
}

TEST(KeySort, OrdersAddressesAsTheirComparison)
{
    // Addresses of one array, shuffled: the shared alignment bits and the
    // span's high bits are both skipped by the passes.
    std::vector<double> storage(5000);
    std::vector<const double*> pointers;
    for (const double& d : storage)
        pointers.push_back(&d);
    std::shuffle(pointers.begin(), pointers.end(), std::mt19937(3));
    sw::SortByIntegerKey(pointers, [](const double* p) { return sw::AddressKey(p); });
    EXPECT_TRUE(std::is_sorted(pointers.begin(), pointers.end()));
    EXPECT_EQ(pointers.front(), &storage.front());
    EXPECT_EQ(pointers.back(), &storage.back());
}
