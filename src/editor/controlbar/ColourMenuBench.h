// Timing of the full colour popup menu for benchmark programs: 50 icon
// colours, 20 palettes of 100 swatches and ten recent colours, built into a
// fresh menu. The toolkit's GUI must be initialised by the caller.
#pragma once

#include <chrono>
#include <memory>

#include <wx/menu.h>

#include "editor/controlbar/ColourMenu.h"

namespace sw {

// Milliseconds of one full first build of the menu.
inline double TimeFullColourMenuBuild()
{
    std::vector<ColorPalette> palettes(kPalettesShown);
    for (std::size_t p = 0; p < palettes.size(); ++p) {
        palettes[p].name = "Palette " + std::to_string(p);
        for (std::size_t i = 0; i < kSwatchesShownPerPalette; ++i) {
            palettes[p].colors.emplace_back(static_cast<unsigned char>(p * 10), static_cast<unsigned char>(i * 2), 90);
            palettes[p].swatchNames.push_back("Swatch " + std::to_string(i));
        }
    }
    ColourMenuContent content;
    content.palettes = &palettes;
    for (int i = 0; i < 50; ++i)
        content.iconColours.emplace_back(static_cast<unsigned char>(i * 5), 40, 200);
    for (int i = 0; i < 10; ++i)
        content.recentColours.emplace_back(200, static_cast<unsigned char>(i * 20), 10);
    auto menu = std::make_unique<wxMenu>();
    ColourPopupMenu builder(menu.get());
    const auto start = std::chrono::steady_clock::now();
    builder.Build(content);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
}

}  // namespace sw
