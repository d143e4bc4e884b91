// What Export Sprite Icons accepts as PNG sizes and as its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "sprite_ui_wx_app.h"
#include "sprites/ui/SpriteExportDialog.h"

namespace {

// Runs each text through the parser and checks both the answer and the list it fills, then probes
// the limit on the count from both sides.
TEST(SpriteExportInput, PngSizes)
{
    wxString many;
    for (int i = 1; i <= 33; ++i)
        many += wxString::Format("%d,", i);
    // Accepted sizes come back ascending whatever order they were typed in: "64,16,32" gives 16,
    // 32, 64. A repeated size refuses the whole text.
    const struct {
        const char* text;
        std::vector<std::int32_t> sizes;  // empty: refused
    } cases[] = {
        {"24,32,48,64", {24, 32, 48, 64}},
        {"64,16,32", {16, 32, 64}},
        {"048", {48}},
        {"16,,24", {16, 24}},
        {" 16;\t24\r\n32 ", {16, 24, 32}},
        {"2048", {2048}},
        {"64; 32,32", {}},
        {"2049", {}},
        {"0", {}},
        {"12a", {}},
        {"10000", {}},
        {"00016", {}},
        {"-16", {}},
        {"", {}},
        {" , ;", {}},
    };
    for (const auto& c : cases) {
        // No row expects 7, so a refusal that cleared or partly filled the list would show.
        std::vector<std::int32_t> read{7};
        const bool accepted = sw::ParseSpriteExportSizes(wxString::FromUTF8(c.text), read);
        EXPECT_EQ(accepted, !c.sizes.empty()) << "'" << c.text << "'";
        const std::vector<std::int32_t> expected = accepted ? c.sizes : std::vector<std::int32_t>{7};
        EXPECT_EQ(read, expected) << "'" << c.text << "' (a refusal leaves the sizes)";
    }
    std::vector<std::int32_t> read;
    EXPECT_FALSE(sw::ParseSpriteExportSizes(many, read)) << "33 sizes";
    // The loop left a trailing comma. It has to go first, so that BeforeLast cuts ",33" and leaves
    // 1 to 32.
    many.RemoveLast();
    many = many.BeforeLast(',');
    EXPECT_TRUE(sw::ParseSpriteExportSizes(many, read)) << "32 sizes";
    EXPECT_EQ(read.size(), 32u);
}

TEST(SpriteExportInput, TheFolderIsAFullPathOfAFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sw-export-folder-check";
    std::filesystem::create_directories(folder / "icons");
    const std::filesystem::path previous = std::filesystem::current_path();
    // Makes the relative name "icons" resolve to a real folder, so its refusal can only come from
    // being relative.
    std::filesystem::current_path(folder);
    EXPECT_TRUE(sw::IsUsableExportFolder(wxString::FromUTF8(folder.string())));
    // Relative, even though it exists from here.
    EXPECT_FALSE(sw::IsUsableExportFolder("icons"));
    EXPECT_FALSE(sw::IsUsableExportFolder(""));
    EXPECT_FALSE(sw::IsUsableExportFolder(wxString::FromUTF8((folder / "missing").string())));
    // The working directory belongs to the whole process, so it is restored before its folder is
    // deleted.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
