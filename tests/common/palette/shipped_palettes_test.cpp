// The palettes the installation carries, read by the editor's own loader
// from their folder: twelve, the default one first, every swatch a colour.
#include <gtest/gtest.h>

#include <string>

#include "common/palette/ColorPalette.h"

namespace {

#ifdef SW_CONTENT_DIR
TEST(ShippedPalettes, TwelveLoadWithTheDefaultFirst)
{
    sw::SetPalettesFolder(std::string(SW_CONTENT_DIR) + "/Color Palettes");
    sw::LoadColorPalettes();
    const std::vector<sw::ColorPalette>& palettes = sw::LoadedColorPalettes();
    ASSERT_EQ(palettes.size(), 12u);
    EXPECT_EQ(palettes.front().name, "Default");
    EXPECT_NE(palettes.front().filePath.find("/_default.qvpal"), std::string::npos);
    for (const sw::ColorPalette& palette : palettes) {
        EXPECT_FALSE(palette.name.empty()) << palette.filePath;
        EXPECT_TRUE(palette.editable) << palette.filePath;
        ASSERT_EQ(palette.colors.size(), palette.swatchNames.size());
        std::size_t swatches = 0;
        for (std::size_t i = 0; i < palette.colors.size(); ++i) {
            if (palette.swatchNames[i].empty())
                continue;
            ++swatches;
            EXPECT_TRUE(palette.colors[i].IsOk()) << palette.name << ": " << palette.swatchNames[i];
        }
        EXPECT_GE(swatches, 12u) << palette.name;
    }
}
#endif

}  // namespace
