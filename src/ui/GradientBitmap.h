// A gradient paint drawn into a bitmap: the swatches of the gradient editor,
// the Auto Gradient preview and the menu and button swatches all show a
// gradient through this one drawing, so they agree with each other.
#pragma once

#include <wx/bitmap.h>
#include <wx/graphics.h>

#include "common/paint/GradientData.h"

namespace sw {

// Transparent black at 0 and 1, then every stop at its offset in its own
// colour and alpha (the stop's opacity is not applied), so the ends fade
// towards what lies under the gradient.
wxGraphicsGradientStops MakeGradientBrushStops(const GradientData& gradient);

// A bitmap of width x height: the last stop's colour (white without stops)
// under the gradient at its angle, or at its centre and radius when radial
// (radius 50 reaches the corner farthest from the centre). An invalid
// bitmap when a side is below 1.
wxBitmap CreateGradientBitmap(const GradientData& gradient, int width, int height);

}  // namespace sw
