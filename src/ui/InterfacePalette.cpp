#include "ui/InterfacePalette.h"

namespace sw {

namespace {

InterfacePalette& MutablePalette()
{
    static InterfacePalette palette;
    return palette;
}

}  // namespace

const InterfacePalette& CurrentInterfacePalette() { return MutablePalette(); }

void SetInterfacePaletteForAppearance(int appearance)
{
    InterfacePalette& palette = MutablePalette();
    if (appearance == 1) {
        palette.lightPane = wxColour(240, 240, 240);
        palette.lightWindow = wxColour(240, 240, 240);
        palette.lightLine = wxColour(208, 208, 208);
        palette.accent = wxColour(60, 60, 60);
        palette.mutedText = wxColour(60, 60, 60);
        palette.sash = wxColour(195, 195, 195);
        palette.border = wxColour(160, 160, 160);
    } else if (appearance == 2) {
        palette.lightPane = wxColour(32, 32, 32);
        palette.lightWindow = wxColour(32, 32, 32);
        palette.lightLine = wxColour(70, 70, 70);
        palette.accent = wxColour(255, 255, 255);
        palette.mutedText = wxColour(230, 230, 234);
        palette.sash = wxColour(90, 90, 90);
        palette.border = wxColour(100, 100, 104);
    }
}

void ResetInterfacePalette() { MutablePalette() = InterfacePalette(); }

}  // namespace sw
