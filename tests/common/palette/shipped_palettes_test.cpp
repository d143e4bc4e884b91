// The palettes and sample packs the installation carries, read by the
// editor's own loader and unpacker: twelve palettes, the default one first,
// every swatch a colour; seven packs of SVG icons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/palette/ColorPalette.h"
#include "common/palette/SamplePack.h"

namespace {

TEST(ShippedPalettes, TwelveLoadWithTheDefaultFirst)
{
    // SW_CONTENT_DIR is a macro supplied by the build. The folder must be set before the load
    // below reads it.
    sw::SetPalettesFolder(std::string(SW_CONTENT_DIR) + "/Color Palettes");
    sw::LoadColorPalettes();
    const std::vector<sw::ColorPalette>& palettes = sw::LoadedColorPalettes();
    ASSERT_EQ(palettes.size(), 12u);
    EXPECT_EQ(palettes.front().name, "Default");
    // The slash in the pattern makes sure the file name begins with the underscore.
    EXPECT_NE(palettes.front().filePath.find("/_default.qvpal"), std::string::npos);
    for (const sw::ColorPalette& palette : palettes) {
        EXPECT_FALSE(palette.name.empty()) << palette.filePath;
        EXPECT_TRUE(palette.editable) << palette.filePath;
        // Fatal, because the loop uses one index for both lists.
        ASSERT_EQ(palette.colors.size(), palette.swatchNames.size());
        std::size_t swatches = 0;
        for (std::size_t i = 0; i < palette.colors.size(); ++i) {
            // Slots without a name, such as breaks, are neither counted nor checked for a colour.
            if (palette.swatchNames[i].empty())
                continue;
            ++swatches;
            EXPECT_TRUE(palette.colors[i].IsOk()) << palette.name << ": " << palette.swatchNames[i];
        }
        EXPECT_GE(swatches, 12u) << palette.name;
    }
}

TEST(ShippedSamplePacks, SevenUnpackIntoTheirIcons)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time apart.
    const fs::path scratch = fs::temp_directory_path() / ("sw-shipped-packs-" + std::to_string(::getpid()));
    // Files left under a reused process id would be kept by the unpacker and checked in place of
    // the shipped ones.
    fs::remove_all(scratch);
    std::vector<fs::path> packs;
    for (const fs::directory_entry& entry : fs::directory_iterator(SW_CONTENT_DIR))
        if (entry.path().extension() == ".qvp")
            packs.push_back(entry.path());
    EXPECT_EQ(packs.size(), 7u);
    for (const fs::path& pack : packs) {
        // One folder per pack, so icons of the same name in two packs do not meet. The call below
        // also creates the scratch folder.
        const fs::path into = scratch / pack.stem();
        fs::create_directories(into);
        ASSERT_TRUE(sw::ExtractPackFile(pack.string(), into.string())) << pack;
        std::size_t icons = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(into)) {
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(entry.path().extension(), ".svg");
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(text.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << entry.path();
            ++icons;
        }
        EXPECT_GE(icons, 6u) << pack;
    }
    fs::remove_all(scratch);
}

}  // namespace
