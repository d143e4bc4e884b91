// The colour models of the colours panel: 8-bit RGB, hue/saturation/value
// and hue/saturation/lightness, and the hexadecimal text a user types.
// Every function here is pure and never fails: bad numbers become neutral
// values and bad text gives no colour. The panel, its pickers and its
// value fields use these rules and no others, so a colour shown in one
// control reads back the same in another.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sw {

struct ColorPanelRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    constexpr bool operator==(const ColorPanelRgb&) const = default;
};

struct ColorPanelHsv {
    double hue = 0;         // degrees, 0 <= hue < 360
    double saturation = 0;  // 0..1
    double value = 0;       // 0..1
};

// NaN and infinities give 0.
double Clamp01(double value);
// The same direction in 0 <= h < 360; NaN and infinities give 0.
double NormalizeHue(double degrees);

// Red wins a tie for the largest channel, then green; greys have hue 0.
ColorPanelHsv RgbToHsv(const ColorPanelRgb& rgb);
// Out-of-range saturation, value and lightness are clamped, the hue
// normalised; channels round to the nearest step, halves upwards.
ColorPanelRgb HsvToRgb(double hue, double saturation, double value);
ColorPanelRgb HslToRgb(double hue, double saturation, double lightness);

// "#abc", "abc", "#AABBCC" or "aabbcc" with blanks around it; anything else,
// including a second hash, gives no value.
std::optional<ColorPanelRgb> ParseHexRgb(std::string_view text);
// "#RRGGBB" in upper case, the panel's one text form of a colour.
void FormatHexRgb(const ColorPanelRgb& rgb, char (&text)[8]);

}  // namespace sw
