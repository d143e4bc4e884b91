/*
 * Checks palette saving and loading on real files in a temporary folder: the exact XML text, a
 * round trip, and an add whose save fails. To force that failure, a first save runs with a step
 * hook that finds the name of its temporary file, and the test then occupies the names that
 * follow. The hook and the test share one global path, which must be set before the hook is
 * installed.
 */
#include "controlbar_wx_app.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "common/files/SourceFile.h"
#include "editor/controlbar/PaletteFile.h"

using namespace sw;

namespace {

// Binary mode keeps the bytes as they are for comparison. A file that cannot be opened gives an
// empty string.
std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The process id keeps parallel runs apart, but two of these alive in one process would share a
// folder, and the first to end would remove it for both.
struct TempFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("sw-palette-test-" + std::to_string(::getpid()));
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder()
    {
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

ColorPalette SamplePalette()
{
    ColorPalette palette("Mine <1>");
    palette.colors = {{255, 0, 0, 128}, {1, 2, 3, 255}, {0, 0, 0, 255}, {}, {9, 9, 9, 255}};
    palette.swatchNames = {" A&B ", "Plain\r", "  ", "Bad", "Extra name beyond colours", "x"};
    // Four colours remain against six names, so the last two names have no colour and are not
    // written. The blank third name turns its entry into a break, and its colour is dropped.
    palette.colors.pop_back();  // five colours, six names
    return palette;
}

TEST(PaletteFile, WritesTheExactDocument)
{
    // Names are trimmed and escaped. Alpha is written only when the colour is not opaque: 128
    // gives the final 80 in #ff000080, while 255 adds nothing.
    EXPECT_EQ(ColorPaletteXml(SamplePalette()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<QuorvelPalette>\n"
              "  <Name>Mine &lt;1&gt;</Name>\n"
              "  <Swatch>\n    <Name>A&amp;B</Name>\n    <Color>#ff000080</Color>\n  </Swatch>\n"
              "  <Swatch>\n    <Name>Plain</Name>\n    <Color>#010203</Color>\n  </Swatch>\n"
              "  <Break/>\n"
              "  <Swatch>\n    <Name>Bad</Name>\n    <Color>#000000</Color>\n  </Swatch>\n"
              "</QuorvelPalette>\n");
    ColorPalette unnamed;
    EXPECT_NE(ColorPaletteXml(unnamed).find("  <Name></Name>\n"), std::string::npos);
    // A carriage return inside a name is written as a character reference, since XML parsers turn
    // a literal one into a line feed.
    ColorPalette carriage("a\rb");
    EXPECT_NE(ColorPaletteXml(carriage).find("<Name>a&#xD;b</Name>"), std::string::npos);
}

TEST(PaletteFile, WrittenFileReadsBack)
{
    TempFolder folder;
    const std::string path = (folder.path / "mine.qvpal").string();
    ASSERT_TRUE(SaveColorPaletteFile(SamplePalette(), path));
    ColorPalette read;
    ASSERT_TRUE(read.LoadFromXml(path));
    EXPECT_EQ(read.name, "Mine <1>");
    // Three swatches and one break: the break takes an entry too, which keeps names and colours at
    // matching indexes.
    ASSERT_EQ(read.swatchNames.size(), 4u);
    EXPECT_EQ(read.swatchNames[0], "A&B");
    EXPECT_EQ(read.colors[1], sw::Colour(1, 2, 3, 255));
}

std::filesystem::path g_paletteSaveTemporary;

void RecordPaletteTemporary(AtomicSaveStep step)
{
    if (step != AtomicSaveStep::TemporaryCreated)
        return;
    for (const auto& entry : std::filesystem::directory_iterator(g_paletteSaveTemporary.parent_path()))
        if (entry.path().filename().string().find(".sw-save-") != std::string::npos)
            g_paletteSaveTemporary = entry.path();
}

TEST(PaletteFile, FailedAddKeepsOldFileAndLists)
{
    TempFolder folder;
    ColorPalette palette("Kept");
    palette.filePath = (folder.path / "kept.qvpal").string();
    palette.editable = true;
    palette.colors = {{10, 20, 30, 255}};
    palette.swatchNames = {"First"};
    // Only the parent folder of this path is used; the file none need not exist.
    g_paletteSaveTemporary = folder.path / "none";
    SetAtomicSaveStepHookForTesting(&RecordPaletteTemporary);
    const bool saved = SaveColorPaletteFile(palette, palette.filePath);
    SetAtomicSaveStepHookForTesting(nullptr);
    ASSERT_TRUE(saved);
    const std::string before = ReadWholeFile(palette.filePath);

    // Every temporary name the next save could take is in use, so the save
    // fails before it touches the palette file.
    const std::string name = g_paletteSaveTemporary.string();
    const std::string prefix = palette.filePath + ".sw-save-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    // The number ends at the first non-digit, so a rest of 7.tmp gives 7 and the loop occupies 8
    // to 107.
    const std::uint64_t n = std::stoull(name.substr(prefix.size()));
    for (std::uint64_t k = n + 1; k <= n + 100; ++k)
        std::ofstream(prefix + std::to_string(k) + ".tmp");
    std::string error;
    EXPECT_FALSE(AddColourToPaletteFile(palette, sw::Colour(1, 2, 3, 255), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(palette.colors.size(), 1u);
    EXPECT_EQ(palette.swatchNames.size(), 1u);
    EXPECT_EQ(ReadWholeFile(palette.filePath), before);
    EXPECT_EQ(PaletteSaveFailureMessage(palette.filePath), "Unable to save the palette file:\n" + palette.filePath);

    for (std::uint64_t k = n + 1; k <= n + 100; ++k)
        std::filesystem::remove(prefix + std::to_string(k) + ".tmp");
    // With the names free again the same palette can be saved. The new swatch is named after its
    // colour, alpha 16 being hex 10.
    ASSERT_TRUE(AddColourToPaletteFile(palette, sw::Colour(1, 2, 3, 16)));
    EXPECT_EQ(palette.swatchNames.back(), "#01020310");
    EXPECT_NE(ReadWholeFile(palette.filePath).find("<Color>#01020310</Color>"), std::string::npos);
}

}  // namespace
