// The automatic gradient of one colour: a lighter variant, the colour and a
// darker variant, moved in lightness by a force in percent. Everything that
// offers automatic gradients builds them here, so previews and applied
// gradients agree stop for stop.
#pragma once

#include "common/paint/ColorText.h"
#include "common/paint/GradientData.h"

namespace sw {

// kind 1 is radial, anything else linear; the angle is taken modulo 360 and
// the force clamped to 1..50. The result has no id.
GradientData BuildAutoGradient(const Colour& base, int kind, int angleDegrees, int force);

// Classic sextant HSL to RGB; hue in [0, 1), results in [0, 1].
void HslToRgb(double hue, double saturation, double lightness, double& red, double& green, double& blue);
// Opaque colour of the HSL value; the lightness is clamped to [0, 1].
Colour HslToColor(double hue, double saturation, double lightness);

}  // namespace sw
