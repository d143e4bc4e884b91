/*
 * Rewrites one colour text at a time under a numbered mode, and checks a mode's two values.
 * TransformColorText is the hub: it reads the text with ParseCssColor, sends the bytes through the
 * channel, HSL or Lab helpers the mode needs, and writes hexadecimal text. It does not call
 * CheckIconColorMode, so a caller that wants the ranges enforced must ask first. No state is kept
 * between calls.
 */
#include "common/paint/ColourAdjustment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sw {

namespace {

bool AdjustmentInRange(double value, double low, double high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

int ClampAdjustedChannel(long value) { return static_cast<int>(std::clamp<long>(value, 0, 255)); }

// A cube root with a straight line near zero, where the root would be too steep; the two pieces
// meet at about t = 0.008856.
double LabPivot(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

double LinearFromSrgb(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Reads one channel off the hue wheel. Over one turn of t the result climbs from p to q in the
// first sixth, holds q up to a half, falls back to p by two thirds and stays there.
double HslChannelValue(double p, double q, double t)
{
    if (t < 0.0)
        t += 1.0;
    else if (t > 1.0)
        t -= 1.0;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

int HslChannelByte(double value) { return ClampAdjustedChannel(static_cast<long>(value * 255.0 + 0.5)); }

}  // namespace

// A neutral result is also a valid one, and an unknown mode leaves both flags false.
IconColorModeCheck CheckIconColorMode(int mode, double first, double second, const std::vector<Colour>& palette)
{
    IconColorModeCheck check;
    switch (mode) {
    case kIconColorHot:
    case kIconColorDisabled:
    case kIconColorDark:
    case kIconColorDesaturate:
    case kIconColorInvert:
        check.valid = first == 0.0 && second == 0.0;
        break;
    case kIconColorBrightnessContrast:
        check.valid = AdjustmentInRange(first, -100, 100) && AdjustmentInRange(second, -100, 100);
        check.neutral = first == 0.0 && second == 0.0;
        break;
    case kIconColorHueSaturation:
        check.valid = AdjustmentInRange(first, -180, 180) && AdjustmentInRange(second, -100, 100);
        check.neutral = first == 0.0 && second == 0.0;
        break;
    case kIconColorLevels:
        // 10.2 and 10.8 pass this test, yet both become 10 when TransformColorText drops the
        // fractions; MapChannelLevels copes with equal ends.
        check.valid = AdjustmentInRange(first, 0, 255) && AdjustmentInRange(second, 0, 255) && first < second;
        check.neutral = first == 0.0 && second == 255.0;
        break;
    case kIconColorPalette:
        check.valid = !palette.empty();
        break;
    default:
        break;
    }
    return check;
}

int MapChannelLevels(int channel, int shadow, int highlight)
{
    // Keeps the divisor below at 1 or more: 10 and 10 become 10 and 11.
    if (highlight <= shadow)
        highlight = shadow + 1;
    // With 50 and 230, channel 140 gives 90 / 180 = 0.5 and so 128; 50 and below give 0, 230 and
    // above give 255.
    const double x = std::clamp(static_cast<double>(channel - shadow) / (highlight - shadow), 0.0, 1.0);
    return ClampAdjustedChannel(static_cast<long>(x * 255.0 + 0.5));
}

int AdjustBrightnessContrast(int channel, int brightness, int contrast)
{
    // Contrast scales the distance from 128 after brightness has shifted the channel, so contrast
    // -100 turns every channel into 128. With brightness 0 and contrast 50, channel 100 gives -28
    // * 1.5 + 128 = 86.
    const double value = (brightness * 2.55 + channel - 128) * ((contrast + 100) / 100.0) + 128;
    if (std::isnan(value))
        return 0;
    return ClampAdjustedChannel(std::lround(std::clamp(value, -1e6, 1e6)));
}

// Hue comes out as a fraction of a turn, not in degrees; s and l also run from 0 to 1.
void RgbToHsl(int red, int green, int blue, double& h, double& s, double& l)
{
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    l = (maxC + minC) / 2.0;
    // Greys have no hue, and leaving here keeps d and both divisors of s from being zero.
    if (maxC == minC) {
        h = s = 0.0;
        return;
    }
    const double d = maxC - minC;
    s = l > 0.5 ? d / (2.0 - maxC - minC) : d / (maxC + minC);
    // Hue in sixths of a turn, offset by the strongest channel: pure blue gives 0 + 4, then 4 / 6.
    // Red with more blue than green would come out negative, hence the added 6.
    if (maxC == r)
        h = (g - b) / d + (g < b ? 6.0 : 0.0);
    else if (maxC == g)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    h /= 6.0;
}

void HslToRgbChannels(double h, double s, double l, int& red, int& green, int& blue)
{
    if (s == 0.0) {
        red = green = blue = HslChannelByte(l);
        return;
    }
    // q and p are the highest and lowest channel values: pure red (h 0, s 1, l 0.5) gives q = 1
    // and p = 0, hence 255, 0, 0.
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    red = HslChannelByte(HslChannelValue(p, q, h + 1.0 / 3.0));
    green = HslChannelByte(HslChannelValue(p, q, h));
    blue = HslChannelByte(HslChannelValue(p, q, h - 1.0 / 3.0));
}

void ColorToLab(const Colour& colour, double& l, double& a, double& b)
{
    const double r = LinearFromSrgb(colour.Red() / 255.0);
    const double g = LinearFromSrgb(colour.Green() / 255.0);
    const double bl = LinearFromSrgb(colour.Blue() / 255.0);
    // Each divisor equals the sum of its row, so white gives x, y and z of about 1, which makes l
    // about 100 and a and b about 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * bl) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.072175 * bl;
    const double z = (0.0193339 * r + 0.119192 * g + 0.9503041 * bl) / 1.08883;
    const double fx = LabPivot(x), fy = LabPivot(y), fz = LabPivot(z);
    l = 116.0 * fy - 16.0;
    a = 500.0 * (fx - fy);
    b = 200.0 * (fy - fz);
}

Colour NearestPaletteColor(const Colour& colour, const std::vector<Colour>& palette)
{
    double l0, a0, b0;
    ColorToLab(colour, l0, a0, b0);
    const Colour* best = nullptr;
    double bestDistance = 0.0;
    for (const Colour& entry : palette) {
        if (!entry.IsOk())
            continue;
        double l, a, b;
        ColorToLab(entry, l, a, b);
        const double dAlpha = (colour.Alpha() - entry.Alpha()) / 255.0;
        // Squared distance is enough for ordering. The alpha term reaches at most 2, so it mainly
        // separates entries of nearly the same colour; on a tie the earlier entry wins.
        const double distance = (l - l0) * (l - l0) + (a - a0) * (a - a0) + (b - b0) * (b - b0) + 2.0 * dAlpha * dAlpha;
        if (!best || distance < bestDistance) {
            best = &entry;
            bestDistance = distance;
        }
    }
    return best ? *best : colour;
}

std::string TransformColorText(std::string_view text, int mode, double first, double second,
                               const std::vector<Colour>& palette)
{
    const std::string unchanged(text);
    if (text.empty() || text == "none" || text == "currentColor" || text.substr(0, 4) == "url(")
        return unchanged;
    Colour parsed;
    if (!ParseCssColor(text, parsed) || !parsed.IsOk())
        return unchanged;
    // Every spelling the renderer draws (hex, names, rgb(), rgba()) is
    // adjusted alike. A fully transparent colour ("transparent", an alpha of
    // 0) draws nothing whatever its channels, so an adjustment leaves it as
    // written; snapping to a palette takes it as before.
    if (mode != kIconColorPalette && parsed.Alpha() == 0)
        return unchanged;
    if (mode < kIconColorHot || mode > kIconColorPalette)
        return unchanged;

    int r = parsed.Red(), g = parsed.Green(), b = parsed.Blue(), alpha = parsed.Alpha();
    switch (mode) {
    case kIconColorHot:
        r = MapChannelLevels(r, 50, 230), g = MapChannelLevels(g, 50, 230), b = MapChannelLevels(b, 50, 230);
        break;
    case kIconColorDisabled:
    case kIconColorDesaturate: {
        // The weights add up to 1, so the rounded grey needs no clamp.
        const int grey = static_cast<int>(r * 0.2126 + g * 0.7152 + b * 0.0722 + 0.5);
        r = g = b = grey;
        break;
    }
    case kIconColorDark: {
        double h, s, l;
        RgbToHsl(r, g, b, h, s, l);
        // Mirrors lightness alone: white becomes black, while hue and saturation are carried over.
        HslToRgbChannels(h, s, 1.0 - l, r, g, b);
        break;
    }
    case kIconColorInvert:
        r = 255 - r, g = 255 - g, b = 255 - b;
        break;
    case kIconColorBrightnessContrast: {
        const int brightness = static_cast<int>(first), contrast = static_cast<int>(second);
        r = AdjustBrightnessContrast(r, brightness, contrast);
        g = AdjustBrightnessContrast(g, brightness, contrast);
        b = AdjustBrightnessContrast(b, brightness, contrast);
        break;
    }
    case kIconColorHueSaturation: {
        double h, s, l;
        RgbToHsl(r, g, b, h, s, l);
        // Adding 1 keeps the sum positive for shifts down to -180 degrees: hue 0 moved by -180
        // gives 0.5. The test below serves larger negative shifts.
        h = std::fmod(first / 360.0 + h + 1.0, 1.0);
        if (h < 0.0)
            h += 1.0;
        s = std::clamp((second / 100.0 + 1.0) * s, 0.0, 1.0);
        HslToRgbChannels(h, s, l, r, g, b);
        break;
    }
    case kIconColorLevels: {
        const int shadow = static_cast<int>(first), highlight = static_cast<int>(second);
        r = MapChannelLevels(r, shadow, highlight);
        g = MapChannelLevels(g, shadow, highlight);
        b = MapChannelLevels(b, shadow, highlight);
        break;
    }
    case kIconColorPalette: {
        if (palette.empty())
            return unchanged;
        const Colour nearest = NearestPaletteColor(parsed, palette);
        r = nearest.Red(), g = nearest.Green(), b = nearest.Blue(), alpha = nearest.Alpha();
        break;
    }
    default:
        return unchanged;
    }
    // Nine characters and the terminator fit, each value being within 0 to 255. The colour is
    // respelled even when its bytes did not change: "red" with brightness and contrast 0 becomes
    // "#FF0000".
    char buffer[16];
    if (alpha == 255)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", r, g, b, alpha);
    return buffer;
}

std::vector<Colour> FilterPaintableColours(const std::vector<Colour>& colours)
{
    // Alpha takes the top byte, then blue, green and red, so the list sorts by alpha first. The
    // arithmetic must be unsigned: 255 * 16777216 does not fit a signed 32-bit int.
    const auto key = [](const Colour& c) {
        return static_cast<std::uint32_t>(c.Red()) + static_cast<std::uint32_t>(c.Green()) * 256u +
               static_cast<std::uint32_t>(c.Blue()) * 65536u + static_cast<std::uint32_t>(c.Alpha()) * 16777216u;
    };
    std::vector<Colour> kept;
    for (const Colour& c : colours)
        if (c.IsOk() && !IsPaintMarker(c))
            kept.push_back(c);
    // std::unique drops only neighbours, so equal keys must be brought together first.
    std::stable_sort(kept.begin(), kept.end(), [&](const Colour& a, const Colour& b) { return key(a) < key(b); });
    kept.erase(
        std::unique(kept.begin(), kept.end(), [&](const Colour& a, const Colour& b) { return key(a) == key(b); }),
        kept.end());
    return kept;
}

}  // namespace sw
