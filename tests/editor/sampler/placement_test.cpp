/*
 * Checks where the sampler's preview goes for a given pointer position, which monitor holds a
 * point, and how a colour is written as text. Everything is computed from numbers passed in, so
 * monitor layouts that the test machine lacks can be tried as plain tables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/sampler/ScreenColorSampler.h"
#include "editor/sampler/sampler_wx_app.h"

namespace {

using sw::SamplerMonitor;

// The pointer and the monitors are in screen coordinates, while `expected` is relative to the
// virtual origin. With the origin at -500 a preview at -372 is expected at 128.
struct PlacementCase {
    const char* name;
    std::vector<SamplerMonitor> monitors;
    int virtualX;
    int virtualY;
    int x;
    int y;
    wxRect expected;  // empty: no preview
};

TEST(SamplerPlacement, PreviewStaysOnThePointersMonitor)
{
    const std::vector<SamplerMonitor> one{{0, 0, 1000, 800}};
    // Two side by side of different heights: the strip below the shorter
    // right one is a gap no monitor covers.
    const std::vector<SamplerMonitor> two{{0, 0, 640, 480}, {640, 0, 800, 300}};
    const std::vector<SamplerMonitor> leftOfOrigin{{-500, -100, 500, 400}, {0, 0, 800, 600}};
    // The preview is 168 by 184 and starts 28 pixels right of and below the pointer. It fits while
    // x + 196 stays within the monitor's right edge: 804 gives 1000 and fits, 805 flips to 805 -
    // 20 - 168 = 617. Downwards the sum is y + 212, so 588 fits in 800 and 589 flips to 385.
    const PlacementCase cases[] = {
        {"right and below", one, 0, 0, 100, 100, wxRect(128, 128, 168, 184)},
        {"right edge just fits", one, 0, 0, 804, 100, wxRect(832, 128, 168, 184)},
        {"right edge flips left", one, 0, 0, 805, 100, wxRect(617, 128, 168, 184)},
        {"bottom edge flips up", one, 0, 0, 100, 589, wxRect(128, 385, 168, 184)},
        {"bottom edge just fits", one, 0, 0, 100, 588, wxRect(128, 616, 168, 184)},
        {"flipped near top-left corner is clamped", {{0, 0, 150, 150}}, 0, 0, 10, 10, wxRect(0, 0, 168, 184)},
        // 500 + 196 crosses the first monitor's edge at 640, far from the
        // virtual screen's edge at 1440.
        {"flips at its own monitor's edge", two, 0, 0, 500, 100, wxRect(312, 128, 168, 184)},
        {"no flip well inside first monitor", two, 0, 0, 400, 100, wxRect(428, 128, 168, 184)},
        {"second monitor's right edge", two, 0, 0, 1300, 50, wxRect(1112, 78, 168, 184)},
        {"second monitor's bottom edge", two, 0, 0, 700, 250, wxRect(728, 46, 168, 184)},
        {"gap below the shorter monitor", two, 0, 0, 700, 400, wxRect()},
        {"outside every monitor", one, 0, 0, 1000, 10, wxRect()},
        {"negative virtual origin", leftOfOrigin, -500, -100, -400, -50, wxRect(-372 + 500, -22 + 100, 168, 184)},
        {"monitor without area never holds", {{0, 0, 0, 800}, {0, 0, 500, -1}}, 0, 0, 0, 0, wxRect()},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxRect placed = sw::PlaceSamplerPreview(c.x, c.y, c.monitors, c.virtualX, c.virtualY);
        // Any empty rectangle means no preview, so its position is not compared.
        if (c.expected.IsEmpty()) {
            EXPECT_TRUE(placed.IsEmpty()) << placed.x << "," << placed.y;
        } else {
            EXPECT_EQ(placed, c.expected) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        }
    }
}

TEST(SamplerPlacement, MonitorLookupExcludesFarEdges)
{
    const std::vector<SamplerMonitor> two{{0, 0, 640, 480}, {640, 0, 800, 600}};
    // A monitor holds its left and top edges but not its right and bottom ones, so 640 belongs to
    // the second alone and no point has two owners.
    EXPECT_EQ(sw::FindSamplerMonitor(0, 0, two), 0);
    EXPECT_EQ(sw::FindSamplerMonitor(639, 479, two), 0);
    EXPECT_EQ(sw::FindSamplerMonitor(640, 0, two), 1);
    EXPECT_EQ(sw::FindSamplerMonitor(639, 480, two), -1);
    EXPECT_EQ(sw::FindSamplerMonitor(1440, 10, two), -1);
    EXPECT_EQ(sw::FindSamplerMonitor(-1, 10, two), -1);
}

TEST(SamplerPlacement, LabelIsUpperCaseHexWithHash)
{
    EXPECT_EQ(sw::FormatSampledColour(0, 0, 0), wxS("#000000"));
    // Digits come out in upper case, and zero channels keep both digits.
    EXPECT_EQ(sw::FormatSampledColour(0x12, 0xab, 0x3c), wxS("#12AB3C"));
    EXPECT_EQ(sw::FormatSampledColour(255, 255, 255), wxS("#FFFFFF"));
}

}  // namespace
