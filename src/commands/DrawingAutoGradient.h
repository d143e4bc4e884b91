// The automatic gradient as the drawing paint of new shapes: which colour a
// channel's drawing paint stands for, and installing a gradient built from
// a colour as that channel's paint.
#pragma once

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"

namespace sw {

// Channel 0 is the fill, 1 the stroke. A concrete drawing colour as it is,
// the channel's gradient by its representative colour; none and
// currentColor give false.
bool DrawingPaintForAutoGradient(int channel, Colour& out);

// Builds the automatic gradient of `base`, puts it first among the recent
// gradients and makes it the channel's drawing gradient, with the channel's
// drawing colour set to the gradient marker. Returns the gradient.
GradientData InstallDrawingAutoGradient(int channel, const Colour& base, int type, int angle, int force);

}  // namespace sw
