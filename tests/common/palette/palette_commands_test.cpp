/*
 * Runs the palette commands against real files in a temporary folder and checks both the list in
 * memory and what ends up on disk. Each test fills the fixture's list, mostly with AddWritten,
 * wraps it in a PaletteStore and passes that to the commands that add, delete, rename or import;
 * swatch commands take a palette directly. Write failures are provoked by pointing the store or a
 * palette at a folder that does not exist. The recurring rule is that a refused or failed command
 * leaves names, paths and swatches as they were.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "common/palette/PaletteCommands.h"
#include "common/palette/PaletteFiles.h"

using namespace sw;

namespace fs = std::filesystem;

namespace {

class PaletteCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sw-palette-commands-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // AddWritten hands out references into the list.
        palettes.reserve(16);
    }
    void TearDown() override
    {
        // The overload with an error code does not throw on a failed removal, so cleaning up
        // cannot end the test run.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Tests look at palettes straight after a command, so the store has to work on this very list.
    // They redirect store.folder to make later writes fail while folder still names the real
    // place.
    PaletteStore Store() { return PaletteStore{palettes, folder, remembered}; }
    // An editable palette with its file written.
    ColorPalette& AddWritten(const std::string& name, std::vector<Colour> colours, std::vector<std::string> names)
    {
        // Builds the palette without AddPalette, so the setup does not depend on the command under
        // test and leaves the remembered name alone.
        ColorPalette palette(name);
        // Colours and names are parallel lists: entry i of one belongs to entry i of the other.
        palette.colors = std::move(colours);
        palette.swatchNames = std::move(names);
        palette.editable = true;
        palette.filePath = MakeUniquePaletteFileName(name, folder);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function returns a reference.
        EXPECT_TRUE(SaveColorPaletteFile(palette, palette.filePath));
        palettes.push_back(palette);
        // The reference holds only while the list does not reallocate; SetUp reserves room for 16
        // palettes, including those added by commands.
        return palettes.back();
    }
    std::string Read(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, so a comparison with known
        // content also proves that the file is there.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A folder that does not exist: every write into it fails, also for root.
    std::string Missing() const { return folder + "/missing"; }

    std::string folder;
    std::vector<ColorPalette> palettes;
    std::string remembered;
};

const Colour kRed{255, 0, 0};
const Colour kGreen{0, 255, 0};
const Colour kBlue{0, 0, 255};
const Colour kBlack{0, 0, 0};

}  // namespace

TEST(PaletteNaming, SanitisesFileNamesAndComparesHsv)
{
    // Outer blanks are trimmed and each forbidden character becomes one underscore, so the four at
    // the end of the third name give four. Names left empty, and the reserved default name in any
    // letter case, fall back to "Palette".
    const struct {
        const char* name;
        const char* base;
    } cases[] = {
        {"  Blues  ", "Blues"}, {"a:b?c*d", "a_b_c_d"}, {"x\\y/z\"<>|", "x_y_z____"},
        {"", "Palette"},        {"   ", "Palette"},      {"_DEFAULT", "Palette"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizePaletteFileName(c.name), c.base) << c.name;

    // Alpha plays no part: the grey with alpha 0 still has value 128/255. For (255, 0, 128) the
    // hue lies 60 * 128/255, about 30.1 degrees, before the full circle, so about 329.9 and not a
    // negative number.
    const struct {
        Colour colour;
        double hue, saturation, value;
    } hsv[] = {
        {kRed, 0, 1, 1}, {kGreen, 120, 1, 1}, {kBlue, 240, 1, 1}, {Colour(128, 128, 128, 0), 0, 0, 128 / 255.0},
        {Colour(255, 0, 128), 360 - 60 * (128 / 255.0), 1, 1},
    };
    for (const auto& c : hsv) {
        const PaletteHsv got = ColourToHsv(c.colour);
        EXPECT_NEAR(got.hue, c.hue, 1e-9);
        EXPECT_NEAR(got.saturation, c.saturation, 1e-9);
        EXPECT_NEAR(got.value, c.value, 1e-9);
    }
    // The folder is ignored and letter case does not count, but the name has to end there: a
    // further ".bak" makes it another file.
    EXPECT_TRUE(IsDefaultPaletteFile("/x/_Default.QVPAL"));
    EXPECT_FALSE(IsDefaultPaletteFile("/x/_default.qvpal.bak"));
}

TEST_F(PaletteCommands, AddGivesUniqueNamesAndFiles)
{
    // The lower-case "blues" already takes the name, so the trimmed "Blues" has to become "Blues
    // (2)".
    AddWritten("blues", {}, {});
    PaletteStore store = Store();
    ASSERT_EQ(AddPalette(store, "  Blues "), PaletteEdit::Done);
    ASSERT_EQ(AddPalette(store, "Blues"), PaletteEdit::Done);
    EXPECT_EQ(palettes[1].name, "Blues (2)");
    // The file is named after the name the palette gets.
    EXPECT_EQ(fs::path(palettes[1].filePath).filename(), "Blues (2).qvpal");
    EXPECT_EQ(palettes[2].name, "Blues (3)");
    EXPECT_EQ(fs::path(palettes[2].filePath).filename(), "Blues (3).qvpal");
    EXPECT_EQ(store.rememberedName, "Blues (3)");
    EXPECT_TRUE(palettes[2].editable);

    // The palette may carry this name, but its file may not, or it would be taken for the default
    // palette's file.
    ASSERT_EQ(AddPalette(store, "_default"), PaletteEdit::Done);
    EXPECT_EQ(palettes.back().name, "_default");
    EXPECT_EQ(fs::path(palettes.back().filePath).filename(), "Palette.qvpal");
    // The name "Palette" is still free while Palette.qvpal is taken by the previous palette, so
    // only the file name gets a number. Names and files are made unique separately.
    ASSERT_EQ(AddPalette(store, "Palette"), PaletteEdit::Done);
    EXPECT_EQ(fs::path(palettes.back().filePath).filename(), "Palette_2.qvpal");

    const std::size_t count = palettes.size();
    EXPECT_EQ(AddPalette(store, " \t "), PaletteEdit::EmptyName);
    // The palette must not stay in the list when its file could not be written, hence the count
    // taken beforehand.
    store.folder = Missing();
    EXPECT_EQ(AddPalette(store, "Reds"), PaletteEdit::WriteFailed);
    EXPECT_EQ(palettes.size(), count);
}

TEST_F(PaletteCommands, DeleteMovesTheRememberedNameToTheNeighbour)
{
    AddWritten("A", {}, {});
    AddWritten("B", {}, {});
    PaletteStore store = Store();
    const std::string bPath = palettes[1].filePath;
    // Deleting the last entry leaves no palette after it, so the remembered name goes to the one
    // before, "A".
    ASSERT_EQ(DeletePalette(store, 1), PaletteEdit::Done);
    EXPECT_FALSE(fs::exists(bPath));
    EXPECT_EQ(store.rememberedName, "A");
    ASSERT_EQ(DeletePalette(store, 0), PaletteEdit::Done);
    EXPECT_TRUE(palettes.empty());
    EXPECT_EQ(store.rememberedName, "");

    // The list is empty again at this point, so this palette has index 0.
    ColorPalette& def = AddWritten("Default", {}, {});
    fs::rename(def.filePath, folder + "/_default.qvpal");
    // The palette stays editable; what changes is its path, which now has the file name that
    // IsDefaultPaletteFile recognises.
    def.filePath = folder + "/_default.qvpal";
    EXPECT_EQ(DeletePalette(store, 0), PaletteEdit::NotAllowed);
    // An index past the end is refused like a protected palette.
    EXPECT_EQ(DeletePalette(store, 5), PaletteEdit::NotAllowed);
}

TEST_F(PaletteCommands, RenameRefusesCaseOnlyChangesAndTakenNames)
{
    ColorPalette& blues = AddWritten("Blues", {kBlue}, {"Blue"});
    AddWritten("Greens", {}, {});
    PaletteStore store = Store();
    const std::string before = Read(blues.filePath);
    // A change of letter case alone counts as the same name, so the file is not written again.
    EXPECT_EQ(RenamePalette(store, 0, "BLUES"), PaletteEdit::Unchanged);
    EXPECT_EQ(Read(palettes[0].filePath), before);
    // Taken names are compared without regard to case: "greens" collides with "Greens".
    EXPECT_EQ(RenamePalette(store, 0, "greens"), PaletteEdit::NameTaken);
    EXPECT_EQ(RenamePalette(store, 0, "  "), PaletteEdit::EmptyName);

    ASSERT_EQ(RenamePalette(store, 0, "Navy"), PaletteEdit::Done);
    EXPECT_EQ(palettes[0].filePath, folder + "/Navy.qvpal");
    EXPECT_FALSE(fs::exists(folder + "/Blues.qvpal"));
    ColorPalette reread;
    // Reading the file back shows that the name inside it changed too, not just the path.
    ASSERT_TRUE(reread.LoadFromXml(folder + "/Navy.qvpal"));
    EXPECT_EQ(reread.name, "Navy");
    EXPECT_EQ(reread.colors.size(), 1u);
    EXPECT_EQ(store.rememberedName, "Navy");
}

// A new name whose file differs from another palette's file only in letter
// case must neither skip the existing-file check nor replace that file.
TEST_F(PaletteCommands, RenameNeverReplacesAnotherFile)
{
    AddWritten("Blues", {kBlue}, {"Blue"});
    // Neither file belongs to a palette in the list, so only a look at the disk can find them. The
    // two names differ in case only, which needs a file system that keeps them apart.
    std::ofstream(folder + "/Reds.qvpal") << "someone else's file";
    std::ofstream(folder + "/reds.qvpal") << "and another one";
    PaletteStore store = Store();
    EXPECT_EQ(RenamePalette(store, 0, "Reds"), PaletteEdit::FileExists);
    EXPECT_EQ(RenamePalette(store, 0, "reds"), PaletteEdit::FileExists);
    EXPECT_EQ(palettes[0].name, "Blues");
    EXPECT_EQ(palettes[0].filePath, folder + "/Blues.qvpal");
    EXPECT_EQ(Read(folder + "/Reds.qvpal"), "someone else's file");
    EXPECT_EQ(Read(folder + "/reds.qvpal"), "and another one");
    EXPECT_TRUE(fs::exists(folder + "/Blues.qvpal"));

    // A rename whose file name stays the same only rewrites the name.
    ColorPalette& odd = AddWritten("x?", {}, {});
    const std::string oddPath = odd.filePath;
    ASSERT_EQ(fs::path(oddPath).filename(), "x_.qvpal");
    // Both "x?" and "x:" turn into "x_.qvpal", so the file already there is the palette's own and
    // must not be reported as FileExists.
    ASSERT_EQ(RenamePalette(store, 1, "x:"), PaletteEdit::Done);
    EXPECT_EQ(palettes[1].filePath, oddPath);
}

TEST_F(PaletteCommands, RenameThatCannotWriteKeepsNameAndFile)
{
    AddWritten("Blues", {kBlue}, {"Blue"});
    PaletteStore store = Store();
    // Blues.qvpal stays in the real folder; only the target of the rename is out of reach.
    store.folder = Missing();
    EXPECT_EQ(RenamePalette(store, 0, "Navy"), PaletteEdit::RenameFailed);
    EXPECT_EQ(palettes[0].name, "Blues");
    EXPECT_EQ(palettes[0].filePath, folder + "/Blues.qvpal");
    EXPECT_TRUE(fs::exists(folder + "/Blues.qvpal"));
}

TEST_F(PaletteCommands, SortKeepsBreaksAndFollowsTheSelection)
{
    ColorPalette& p = AddWritten("P", {kRed, kBlack, kBlue, kGreen}, {"red", "", "blue", "green"});
    // The selection is passed as an index and has to be updated, since the swatch it points at
    // moves.
    int selected = 2;  // blue
    // The unnamed black entry is a break and stays at index 1. Only the swatches after it change
    // places: green (120) goes before blue (240), so blue moves from 2 to 3.
    ASSERT_EQ(SortPaletteSwatches(p, &selected), PaletteEdit::Done);
    EXPECT_EQ(p.swatchNames, (std::vector<std::string>{"red", "", "green", "blue"}));
    EXPECT_EQ(selected, 3);
    ColorPalette reread;
    ASSERT_TRUE(reread.LoadFromXml(p.filePath));
    EXPECT_EQ(reread.swatchNames, p.swatchNames);

    // Same hue: darker first, then less saturated.
    ColorPalette& q = AddWritten("Q", {Colour(255, 0, 0), Colour(128, 0, 0), Colour(255, 128, 128)}, {"a", "b", "c"});
    // Value is 128/255 for b and 1 for the others; c then precedes a, with saturation 127/255
    // against 1. No selection is passed, as it is optional.
    ASSERT_EQ(SortPaletteSwatches(q), PaletteEdit::Done);
    EXPECT_EQ(q.swatchNames, (std::vector<std::string>{"b", "c", "a"}));

    // A copy, so that p itself stays editable.
    ColorPalette readOnly = p;
    readOnly.editable = false;
    EXPECT_EQ(SortPaletteSwatches(readOnly), PaletteEdit::NotAllowed);
}

TEST_F(PaletteCommands, AddIconColoursSkipsKnownColoursAndWritesOnlyNews)
{
    // A name made of blanks marks a break just as an empty one does.
    ColorPalette& p = AddWritten("P", {kRed, kBlack}, {"red", " "});
    const std::vector<Colour> icon = {kBlack,         Colour(0, 0, 255, 128), kBlue, kRed, kBlue,
                                      kNoPaintColour, kCurrentColorMarker,    Colour()};
    // Red is already present, the markers and the invalid colour are skipped, and the repeated
    // blue counts once, which leaves two additions.
    ASSERT_EQ(AddIconColoursToPalette(p, icon), PaletteEdit::Done);
    // Opaque black equals the break; both blues enter, the translucent one
    // first only by sort order (same hue, saturation, value).
    ASSERT_EQ(p.colors.size(), 4u);
    EXPECT_EQ(p.colors[2], Colour(0, 0, 255, 128));
    EXPECT_EQ(p.colors[3], kBlue);
    // A swatch added this way is named after its colour value.
    EXPECT_EQ(p.swatchNames[3], "#0000FF");

    // A rewrite with the same content would not show in the text, so the modification time is
    // compared as well.
    const auto written = fs::last_write_time(p.filePath);
    const std::string text = Read(p.filePath);
    EXPECT_EQ(AddIconColoursToPalette(p, {kRed, kBlue}), PaletteEdit::Unchanged);
    EXPECT_EQ(Read(p.filePath), text);
    EXPECT_EQ(fs::last_write_time(p.filePath), written);
}

TEST_F(PaletteCommands, SwatchEditsRollBackWhenTheFileCannotBeWritten)
{
    ColorPalette& p = AddWritten("P", {kRed, kGreen, kBlue}, {"r", "g", "b"});
    // The target is a position in the list before the swatch is taken out: moving 0 to 2 puts r in
    // front of b, giving g, r, b.
    ASSERT_EQ(MoveSwatchEntry(p, 0, 2), PaletteEdit::Done);
    EXPECT_EQ(p.swatchNames, (std::vector<std::string>{"g", "r", "b"}));
    ASSERT_EQ(MoveSwatchEntry(p, 2, 0), PaletteEdit::Done);
    EXPECT_EQ(p.swatchNames, (std::vector<std::string>{"b", "g", "r"}));
    // A target equal to the number of swatches, here 3, moves the entry to the end.
    ASSERT_EQ(MoveSwatchEntry(p, 0, 3), PaletteEdit::Done);
    EXPECT_EQ(p.swatchNames, (std::vector<std::string>{"g", "r", "b"}));
    EXPECT_EQ(RenameSwatchEntry(p, 0, "g"), PaletteEdit::Unchanged);

    // From here on every save fails, so each edit has to undo its change in memory.
    p.filePath = Missing() + "/P.qvpal";
    const std::vector<std::string> names = p.swatchNames;
    EXPECT_EQ(AppendSwatch(p, kBlack, "k"), PaletteEdit::WriteFailed);
    EXPECT_EQ(RemoveSwatchEntry(p, 1), PaletteEdit::WriteFailed);
    EXPECT_EQ(MoveSwatchEntry(p, 0, 2), PaletteEdit::WriteFailed);
    EXPECT_EQ(RenameSwatchEntry(p, 0, "other"), PaletteEdit::WriteFailed);
    // Checked once after four failed edits: if a single one had not been rolled back, the names
    // would differ.
    EXPECT_EQ(p.swatchNames, names);
    EXPECT_EQ(p.colors.size(), 3u);
}

TEST_F(PaletteCommands, ImportReadsByExtensionAndSavesCopies)
{
    const std::string source = folder + "/in";
    fs::create_directories(source);
    ColorPalette original("Imported");
    original.colors = {kRed};
    original.swatchNames = {"Red"};
    ASSERT_TRUE(SaveColorPaletteFile(original, source + "/list.txt"));
    std::ofstream(source + "/broken.ACO") << "not adobe";
    // A valid palette in our own format under an Adobe extension: the extension picks the reader,
    // not the content.
    ASSERT_TRUE(SaveColorPaletteFile(original, source + "/fake.ACO"));

    PaletteStore store = Store();
    EXPECT_EQ(ImportPaletteFile(store, source + "/broken.ACO"), PaletteEdit::ReadFailed);
    // An upper-case .ACO goes to the Adobe reader, which refuses XML.
    EXPECT_EQ(ImportPaletteFile(store, source + "/fake.ACO"), PaletteEdit::ReadFailed);
    // An extension such as .txt goes to the reader for our own format. The new file is named after
    // the palette inside, not after list.txt.
    ASSERT_EQ(ImportPaletteFile(store, source + "/list.txt"), PaletteEdit::Done);
    ASSERT_EQ(palettes.size(), 1u);
    EXPECT_EQ(palettes[0].filePath, folder + "/Imported.qvpal");
    EXPECT_TRUE(palettes[0].editable);
    EXPECT_EQ(store.rememberedName, "Imported");

    std::string written;
    // The missing extension is added, so the caller learns the real path only through the last
    // argument.
    ASSERT_EQ(SavePaletteCopy(palettes[0], source + "/copy", &written), PaletteEdit::Done);
    EXPECT_EQ(written, source + "/copy.qvpal");
    EXPECT_TRUE(fs::exists(written));
    // Saving a copy does not move the palette: later edits still go to its own file.
    EXPECT_EQ(palettes[0].filePath, folder + "/Imported.qvpal");
}
