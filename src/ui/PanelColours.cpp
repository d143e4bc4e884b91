#include "ui/PanelColours.h"

#include <algorithm>

#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"

namespace sw {

namespace {

unsigned char MixChannel(unsigned char base, unsigned char tint, int percent)
{
    return static_cast<unsigned char>((tint * percent + base * (100 - percent) + 50) / 100);
}

}  // namespace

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
    return MixColours(background, wxColour(220, 55, 55), dark ? 35 : 22);
}

}  // namespace sw
