/*
 * Builds a three-stop gradient from one colour by taking it to hue, saturation and lightness,
 * shifting the lightness up and down, and converting back. BuildAutoGradient does the forward
 * conversion itself and calls HslToColor for the two outer stops, which clamps the lightness and
 * passes it to HslToRgb. Hue here is a fraction of a full turn, not degrees. The middle stop
 * reuses the base channels directly, so it takes no rounding from the round trip.
 */
#include "common/paint/AutoGradient.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

unsigned char AutoGradientChannelByte(double value)
{
    const double scaled = value * 255.0;
    if (scaled < 0.0)
        return 0;
    if (scaled > 255.0)
        return 255;
    return static_cast<unsigned char>(std::lround(scaled));
}

}  // namespace

void HslToRgb(double hue, double saturation, double lightness, double& red, double& green, double& blue)
{
    const double m2 =
        lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    // Black ends here, since m2 is a divisor further down.
    if (m2 <= 0.0) {
        red = green = blue = 0.0;
        return;
    }
    // m1 and m2 are the smallest and largest channel. mid1 rises from m1 and mid2 falls from m2 as
    // the hue crosses a sextant, so neighbouring cases meet without a jump.
    const double m1 = 2.0 * lightness - m2;
    const double scaledHue = hue * 6.0;
    const int sextant = static_cast<int>(scaledHue);
    const double fraction = scaledHue - sextant;
    const double v = ((m2 - m1) / m2) * m2 * fraction;
    const double mid1 = m1 + v;
    const double mid2 = m2 - v;
    switch (sextant) {
    case 0:
        red = m2, green = mid1, blue = m1;
        break;
    case 1:
        red = mid2, green = m2, blue = m1;
        break;
    case 2:
        red = m1, green = m2, blue = mid1;
        break;
    case 3:
        red = m1, green = mid2, blue = m2;
        break;
    case 4:
        red = mid1, green = m1, blue = m2;
        break;
    default:
        red = m2, green = m1, blue = mid2;
        break;
    }
}

Colour HslToColor(double hue, double saturation, double lightness)
{
    lightness = std::clamp(lightness, 0.0, 1.0);
    double red = 0.0, green = 0.0, blue = 0.0;
    HslToRgb(hue, saturation, lightness, red, green, blue);
    return Colour(AutoGradientChannelByte(red), AutoGradientChannelByte(green), AutoGradientChannelByte(blue), 255);
}

GradientData BuildAutoGradient(const Colour& base, int kind, int angleDegrees, int force)
{
    // Force 20 gives f = 0.2. Pure red has lightness 0.5, so its outer stops get lightness 0.7 and
    // 0.3, which are (255, 102, 102) and (153, 0, 0).
    const double f = std::clamp(force, 1, 50) / 100.0;
    // The remainder keeps the sign of the angle, so -90 stays -90 here and becomes 270 below.
    int angle = angleDegrees % 360;
    if (angle < 0)
        angle += 360;

    const double r = base.Red() / 255.0, g = base.Green() / 255.0, b = base.Blue() / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    const double lightness = (maxC + minC) * 0.5;
    double hue = 0.0, saturation = 0.0;
    const double delta = maxC - minC;
    // Greys skip this block and keep hue and saturation 0; delta and, for white, 2 - maxC - minC
    // would otherwise divide by zero.
    if (lightness > 0.0 && delta > 0.0) {
        saturation = lightness <= 0.5 ? delta / (maxC + minC) : delta / (2.0 - maxC - minC);
        const double rr = (maxC - r) / delta, gg = (maxC - g) / delta, bb = (maxC - b) / delta;
        double sixths;
        if (r == maxC)
            sixths = g == minC ? 5.0 + bb : 1.0 - gg;
        else if (g == maxC)
            sixths = b == minC ? 1.0 + rr : 3.0 - bb;
        else
            sixths = r == minC ? 3.0 + gg : 5.0 - rr;
        hue = sixths / 6.0;
        // Pure red arrives as 5 + 1 = 6 sixths. A hue of 1.0 would reach the last case of HslToRgb
        // with fraction 0 and come out as magenta.
        if (hue == 1.0)
            hue = 0.0;
    }

    GradientData gradient;
    gradient.kind = kind == 1 ? 1 : 0;
    gradient.angle = angle;
    gradient.stops.clear();
    // The base's alpha travels as stop opacity, while the stop colours themselves stay opaque.
    const double opacity = base.Alpha() / 255.0;
    gradient.stops.push_back({0.0, opacity, HslToColor(hue, saturation, lightness + f)});
    gradient.stops.push_back({0.5, opacity, Colour(base.Red(), base.Green(), base.Blue(), 255)});
    gradient.stops.push_back({1.0, opacity, HslToColor(hue, saturation, lightness - f)});
    if (gradient.kind == 1) {
        const double theta = angle * M_PI / 180.0;
        // The centre moves 18 away from 50, against the direction of the angle: angle 0 gives (32,
        // 50).
        gradient.cx = 50.0 - 18.0 * std::cos(theta);
        gradient.cy = 50.0 - 18.0 * std::sin(theta);
        gradient.r = 75.0;
    }
    return gradient;
}

}  // namespace sw
