/*
 * Builds the table of zoom factors once, on first use, and searches it for the entry closest to a
 * given factor. The current step is one process-wide index, clamped when it is set, so it can
 * index the table unchecked.
 */
#include "editor/canvas/ZoomSteps.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

std::array<float, kZoomStepCount> BuildZoomSteps()
{
    std::array<float, kZoomStepCount> steps{};
    // The four runs give 50 + 10 + 36 + 5 = 101 entries, which must equal kZoomStepCount.
    std::size_t n = 0;
    for (int z = 1; z <= 50; ++z)
        steps[n++] = static_cast<float>(z);
    for (int z = 55; z <= 100; z += 5)
        steps[n++] = static_cast<float>(z);
    for (int z = 125; z <= 1000; z += 25)
        steps[n++] = static_cast<float>(z);
    for (int z = 1200; z <= 2000; z += 200)
        steps[n++] = static_cast<float>(z);
    return steps;
}

int g_currentZoomStep = 8;

}  // namespace

const std::array<float, kZoomStepCount>& ZoomSteps()
{
    static const std::array<float, kZoomStepCount> steps = BuildZoomSteps();
    return steps;
}

int NearestZoomStep(float zoom)
{
    const auto& steps = ZoomSteps();
    if (std::isnan(zoom))
        return 0;
    int best = 0;
    float bestDistance = std::fabs(steps[0] - zoom);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const float distance = std::fabs(steps[i] - zoom);
        // The strict comparison keeps the earlier step on a tie: 52.5 is 2.5 away from both 50 and
        // 55 and yields 50.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int CurrentZoomStep() { return g_currentZoomStep; }

void SetCurrentZoomStep(int index) { g_currentZoomStep = std::clamp(index, 0, static_cast<int>(kZoomStepCount) - 1); }

}  // namespace sw
