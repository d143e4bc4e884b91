/*
 * Converts panel colours between 8-bit RGB, HSV, HSL and hexadecimal text. HsvToRgb and HslToRgb
 * first bring their inputs into range, then reduce them to a chroma and an offset that FromChroma
 * turns into channels. RgbToHsv goes the other way and shares NormalizeHue, so hues on both sides
 * are degrees below 360. No state is kept between calls.
 */
#include "common/paint/ColorPanelColours.h"

#include <cfloat>
#include <cmath>

#include "common/text/NumberText.h"
#include "common/text/XmlText.h"

namespace sw {

namespace {

std::uint8_t ToChannel(double unit)
{
    // Chroma plus offset can land a hair outside 0..1 through floating-point rounding, so the sum
    // is clamped before scaling.
    const double scaled = std::round(Clamp01(unit) * 255.0);
    return static_cast<std::uint8_t>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

// HSV and HSL differ only in how chroma and the offset come from the third
// coordinate; the sector table is shared.
ColorPanelRgb FromChroma(double hue, double chroma, double offset)
{
    // x is the middle channel: it climbs from 0 to chroma over one 60-degree sector and falls back
    // over the next. Hue 30 gives half the chroma. The hue must already be normalised, as both
    // callers do, because the last branch takes whatever is 300 or more.
    const double x = chroma * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (hue < 60) {
        r = chroma;
        g = x;
    } else if (hue < 120) {
        r = x;
        g = chroma;
    } else if (hue < 180) {
        g = chroma;
        b = x;
    } else if (hue < 240) {
        g = x;
        b = chroma;
    } else if (hue < 300) {
        r = x;
        b = chroma;
    } else {
        r = chroma;
        b = x;
    }
    return {ToChannel(r + offset), ToChannel(g + offset), ToChannel(b + offset)};
}

}  // namespace

double Clamp01(double value)
{
    if (!std::isfinite(value) || value < 0)
        return 0;
    return value > 1 ? 1 : value;
}

double NormalizeHue(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign of its first argument: -30 stays -30 and is lifted to 330, while 750
    // becomes 30.
    double r = std::fmod(degrees, 360.0);
    if (r < 0)
        r += 360.0;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return r >= 360.0 ? 0 : r;
}

ColorPanelHsv RgbToHsv(const ColorPanelRgb& rgb)
{
    const double r = rgb.red / 255.0, g = rgb.green / 255.0, b = rgb.blue / 255.0;
    const double max = std::fmax(r, std::fmax(g, b));
    const double min = std::fmin(r, std::fmin(g, b));
    ColorPanelHsv hsv;
    hsv.value = max;
    hsv.saturation = max > 0 ? (max - min) / max : 0;
    const double d = max - min;
    // Without a spread between the channels there is no hue to divide out; value and saturation
    // are already set and hue keeps its default 0.
    if (d <= DBL_EPSILON)
        return hsv;
    double hue;
    // This is negative when blue exceeds green. (255, 0, 128) gives about -0.502, or -30.1
    // degrees, which NormalizeHue turns into 329.9.
    if (max == r)
        hue = std::fmod((g - b) / d, 6.0);
    else if (max == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    hsv.hue = NormalizeHue(hue * 60);
    return hsv;
}

ColorPanelRgb HsvToRgb(double hue, double saturation, double value)
{
    const double h = NormalizeHue(hue), s = Clamp01(saturation), v = Clamp01(value);
    const double chroma = v * s;
    return FromChroma(h, chroma, v - chroma);
}

ColorPanelRgb HslToRgb(double hue, double saturation, double lightness)
{
    const double h = NormalizeHue(hue), s = Clamp01(saturation), l = Clamp01(lightness);
    // Chroma peaks at lightness 0.5 and vanishes at black and white. Hue 0, saturation 1 and
    // lightness 0.25 give chroma 0.5 and offset 0, so red is 127.5, rounded to 128.
    const double chroma = (1.0 - std::fabs(2 * l - 1)) * s;
    return FromChroma(h, chroma, l - chroma / 2);
}

std::optional<ColorPanelRgb> ParseHexRgb(std::string_view text)
{
    text = TrimXmlSpace(text);
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6)
        return std::nullopt;
    int digits[6] = {};
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((digits[i] = HexDigitValue(text[i])) < 0)
            return std::nullopt;
    // Multiplying by 17 equals writing the digit twice: "a" is 10 * 17 = 170, the same as "aa".
    if (text.size() == 3)
        return ColorPanelRgb{static_cast<std::uint8_t>(digits[0] * 17), static_cast<std::uint8_t>(digits[1] * 17),
                             static_cast<std::uint8_t>(digits[2] * 17)};
    return ColorPanelRgb{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                         static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                         static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
}

// The array reference fixes the buffer at seven characters plus the terminating null, so a caller
// cannot pass a shorter one.
void FormatHexRgb(const ColorPanelRgb& rgb, char (&text)[8])
{
    static const char kDigits[] = "0123456789ABCDEF";
    const std::uint8_t channels[3] = {rgb.red, rgb.green, rgb.blue};
    text[0] = '#';
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kDigits[channels[i] >> 4];
        text[2 + 2 * i] = kDigits[channels[i] & 15];
    }
    text[7] = '\0';
}

}  // namespace sw
