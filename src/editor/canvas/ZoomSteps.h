// The zoom factors the user steps through.
#pragma once

#include <array>
#include <cstddef>

namespace sw {

inline constexpr std::size_t kZoomStepCount = 101;

// 1 to 50 by 1, 55 to 100 by 5, 125 to 1000 by 25, 1200 to 2000 by 200.
const std::array<float, kZoomStepCount>& ZoomSteps();
// The index of the step nearest to `zoom`; on a tie the smaller step.
int NearestZoomStep(float zoom);

// The step that is current for the main window's Zoom In and Zoom Out.
int CurrentZoomStep();
void SetCurrentZoomStep(int index);

}  // namespace sw
