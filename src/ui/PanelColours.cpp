/*
 * Works out panel colours by plain arithmetic on 8-bit channels. MixColours is the basic step:
 * ReadableTextColour walks along it one per cent at a time and measures each result with
 * ContrastRatio, and ValueEditorBackgroundColour uses it to tint the theme's panel colour. The
 * highlight functions are told the look by their caller, while ValueEditorBackgroundColour asks
 * for the current one itself. Nothing is kept between calls.
 */
#include "ui/PanelColours.h"

#include <algorithm>
#include <cmath>

#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"

namespace sw {

namespace {

// The + 50 rounds to the nearest value instead of down: half way from 0 to 255 gives (12750 + 50)
// / 100 = 128. The percentage must lie in 0..100, or the cast could wrap; MixColours limits it.
unsigned char MixChannel(unsigned char base, unsigned char tint, int percent)
{
    return static_cast<unsigned char>((tint * percent + base * (100 - percent) + 50) / 100);
}

}  // namespace

namespace {

// Undoes the sRGB curve, because the weights in Luminance hold only for linear light.
double Linear(unsigned char channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& colour)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

}  // namespace

double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Taking the larger over the smaller makes the order of the arguments irrelevant. The 0.05
    // keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour ReadableTextColour(const wxColour& preferred, const wxColour& background)
{
    if (ContrastRatio(preferred, background) >= kMinimumTextContrast)
        return wxColour(preferred.Red(), preferred.Green(), preferred.Blue());
    // Towards black on a background where black reads better than white,
    // towards white elsewhere.
    const wxColour black(0, 0, 0);
    const wxColour white(255, 255, 255);
    const wxColour end = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    // 0 per cent was tested above and 100 per cent is `end` itself. The better of black and white
    // reaches at least about 4.58 on any background, so the fallback below also meets the minimum
    // of 4.5.
    for (int percent = 1; percent < 100; ++percent) {
        const wxColour step = MixColours(preferred, end, percent);
        if (ContrastRatio(step, background) >= kMinimumTextContrast)
            return step;
    }
    return end;
}

wxColour MixColours(const wxColour& base, const wxColour& tint, int percent)
{
    const int p = std::clamp(percent, 0, 100);
    return wxColour(MixChannel(base.Red(), tint.Red(), p), MixChannel(base.Green(), tint.Green(), p),
                    MixChannel(base.Blue(), tint.Blue(), p), 255);
}

HighlightColours GetHighlightColours(bool dark)
{
    if (dark)
        return {wxColour(46, 88, 143), wxColour(67, 129, 209)};
    return {wxColour(201, 218, 239), wxColour(143, 191, 255)};
}

std::pair<bool, wxColour> HighlightColourForState(const wxColour& base, bool dark, int state)
{
    switch (state) {
    case kControlHovered:
        return {true, GetHighlightColours(dark).hover};
    case kControlPressed:
    case kControlChecked:
        return {true, GetHighlightColours(dark).pressed};
    default:
        return {false, base};
    }
}

wxColour ValueEditorBackgroundColour(bool valid)
{
    const wxColour& background = ThemePanelBackgroundColour();
    if (valid)
        return background;
    const bool dark = EffectiveAppearance() == kAppearanceDark;
    // On a white panel, 22 per cent gives (247, 211, 211).
    return MixColours(background, wxColour(220, 55, 55), dark ? 35 : 22);
}

}  // namespace sw
