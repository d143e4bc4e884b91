/*
 * Feeds AddRecentColour a plain vector and checks its order, its length limit, its handling of
 * repeats and the colours it refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/paint/PaintColors.h"

using namespace sw;

namespace {

// Blue stays at 7, so no value equals black or white, which the list refuses.
sw::Colour Grey(int i) { return sw::Colour(static_cast<unsigned char>(i), static_cast<unsigned char>(i), 7, 255); }

TEST(RecentColours, KeepsNewestFirstWithoutDuplicates)
{
    std::vector<sw::Colour> list;
    // Grey(2) ends up last, so 45 adds dropped one entry: the limit is 44.
    for (int i = 1; i <= 45; ++i)
        AddRecentColour(list, Grey(i));
    ASSERT_EQ(list.size(), kMaxRecentColours);
    EXPECT_EQ(list.front(), Grey(45));
    EXPECT_EQ(list.back(), Grey(2)) << "the 45th distinct colour drops the oldest";
    AddRecentColour(list, Grey(30));
    EXPECT_EQ(list.front(), Grey(30));
    EXPECT_EQ(std::count(list.begin(), list.end(), Grey(30)), 1);
    const std::vector<sw::Colour> before = list;
    for (const sw::Colour& never : {sw::Colour(0, 0, 0, 255), sw::Colour(255, 255, 255, 255), sw::kNoPaintColour,
                                    sw::kCurrentColorMarker, sw::kGradientMarker})
        AddRecentColour(list, never);
    EXPECT_EQ(list, before);
}

}  // namespace
