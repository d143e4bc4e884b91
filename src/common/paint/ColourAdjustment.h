// Whole-icon colour adjustments, one colour at a time: the Hot, Disabled and
// Dark versions, desaturation, inversion, brightness and contrast, hue and
// saturation, levels and snapping to a palette. The walk over a document
// lives with the commands; this is the per-colour part and the checks of
// the mode's values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/paint/ColorText.h"

namespace sw {

// The numbers are stored in options and sent by callers; keep them.
enum IconColorMode : int {
    kIconColorHot = 0,
    kIconColorDisabled = 1,
    kIconColorDark = 2,
    kIconColorDesaturate = 3,
    kIconColorInvert = 4,
    kIconColorBrightnessContrast = 5,
    kIconColorHueSaturation = 6,
    kIconColorLevels = 7,
    kIconColorPalette = 8,
};

// Whether the mode accepts the values (and, for the palette mode, a palette
// that is not empty), and whether they would change nothing.
struct IconColorModeCheck {
    bool valid = false;
    bool neutral = false;
};
IconColorModeCheck CheckIconColorMode(int mode, double first, double second, const std::vector<Colour>& palette);

// The adjusted colour text; the input itself when nothing applies (empty,
// "none", "currentColor", url(...), unreadable text, and outside the palette
// mode anything not written with '#').
std::string TransformColorText(std::string_view text, int mode, double first, double second,
                               const std::vector<Colour>& palette);

// The valid colours of the list other than the three paint markers, sorted
// by their packed value and without duplicates.
std::vector<Colour> FilterPaintableColours(const std::vector<Colour>& colours);

// Channel mathematics, exposed for tests and the palette preview.
int MapChannelLevels(int channel, int shadow, int highlight);
int AdjustBrightnessContrast(int channel, int brightness, int contrast);
void RgbToHsl(int red, int green, int blue, double& h, double& s, double& l);
void HslToRgbChannels(double h, double s, double l, int& red, int& green, int& blue);
void ColorToLab(const Colour& colour, double& l, double& a, double& b);
Colour NearestPaletteColor(const Colour& colour, const std::vector<Colour>& palette);

}  // namespace sw
