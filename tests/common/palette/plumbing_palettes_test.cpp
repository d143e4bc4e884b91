/*
 * Builds small .qvpal and .aco files in a temporary folder and checks what ColorPalette makes of
 * them. The XML files are written as text; the .aco files are put together word by word with the
 * Aco builder, whose calls chain in the order the bytes appear in the file. The fixture turns
 * those bytes into a path, and the tests hand that path to LoadFromXml or LoadFromAco. The last
 * test goes one level up: it fills the folder, sets it with SetPalettesFolder and reads it through
 * LoadColorPalettes, whose list outlives the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/palette/ColorPalette.h"

using namespace sw;

namespace fs = std::filesystem;
using sw::Colour;

namespace {

// Every test gets a directory of its own, so file names may repeat from test to test.
class PaletteFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/sw-palettes-XXXXXX";
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // With ec, a file system error while deleting is reported there and does not leave the
        // teardown as an exception.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The temporary stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file closed before the path is returned. Writing a name again replaces the old content.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir_;
};

// Big-endian 16-bit numbers of an .aco file.
struct Aco {
    std::string bytes;
    // High byte first: 0x1234 is stored as 0x12, 0x34. Returning the object lets calls chain in
    // file order.
    Aco& n(std::uint16_t v)
    {
        bytes.push_back(static_cast<char>(v >> 8));
        bytes.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    // Five words, ten bytes: the colour space and four components. A version 1 section has nothing
    // more per swatch; in version 2 a name follows. RGB and HSB leave z at 0.
    Aco& entry(std::uint16_t space, std::uint16_t w, std::uint16_t x, std::uint16_t y, std::uint16_t z = 0)
    {
        return n(space).n(w).n(x).n(y).n(z);
    }
    // A zero word, the length in UTF-16 units with the terminator counted, the units, then the
    // terminator. "Only" becomes 0, 5, four letters, 0.
    Aco& name(const std::u16string& text)
    {
        n(0).n(static_cast<std::uint16_t>(text.size() + 1));
        for (const char16_t c : text)
            n(static_cast<std::uint16_t>(c));
        return n(0);
    }
};

TEST_F(PaletteFiles, ReadsQvpal)
{
    const std::string path = Write("p.qvpal", R"(<?xml version="1.0" encoding="UTF-8"?>
<QuorvelPalette>
  <Name>Brand</Name>
  <Swatch><Name>Red</Name><Color>#ff0000</Color></Swatch>
  <Swatch><Color>#00ff00</Color></Swatch>
  <Break/>
  <Unknown>skipped</Unknown>
  <Swatch><Name>Bad</Name><Color> #0000ff</Color></Swatch>
</QuorvelPalette>
)");
    ColorPalette p;
    ASSERT_TRUE(p.LoadFromXml(path));
    EXPECT_EQ(p.name, "Brand");
    EXPECT_TRUE(p.editable);
    EXPECT_EQ(p.filePath, path);
    // Three swatches and one break make four slots; the unknown element adds none. Names and
    // colours run in parallel, so both lists must have this length.
    ASSERT_EQ(p.colors.size(), 4u);
    ASSERT_EQ(p.swatchNames.size(), 4u);
    EXPECT_EQ(p.colors[0], Colour(255, 0, 0));
    EXPECT_EQ(p.swatchNames[0], "Red");
    EXPECT_EQ(p.swatchNames[1], "") << "a swatch without a name";
    // A break takes up a slot of its own, which is why the swatch after it sits at index 3.
    EXPECT_TRUE(IsPaletteBreak(p, 2));
    // A colour that does not parse leaves an invalid entry under its name; the file as a whole
    // still loads.
    EXPECT_FALSE(p.colors[3].IsOk()) << "a blank before '#' does not parse";
    EXPECT_EQ(p.swatchNames[3], "Bad");
}

TEST_F(PaletteFiles, RefusesBadQvpal)
{
    // Wrong root, root in the wrong case, mismatched tags, deep nesting and a document type with
    // an entity. The deep file is well-formed and unknown elements are otherwise skipped, so its
    // depth is what gets it refused.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"root.qvpal", "<Palette><Name>x</Name></Palette>"},
        {"case.qvpal", "<quorvelpalette/>"},
        {"broken.qvpal", "<QuorvelPalette><Swatch></QuorvelPalette>"},
        {"deep.qvpal", "<QuorvelPalette><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
                       "</a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></QuorvelPalette>"},
        {"dtd.qvpal", "<?xml version=\"1.0\"?><!DOCTYPE QuorvelPalette [<!ENTITY a \"aaaa\">]>"
                      "<QuorvelPalette><Name>&a;</Name></QuorvelPalette>"},
    };
    for (const auto& c : cases) {
        // The palette starts with a name so that the checks below can tell whether a refused load
        // touched it.
        ColorPalette p("kept");
        EXPECT_FALSE(p.LoadFromXml(Write(c.name, c.text))) << c.name;
        EXPECT_EQ(p.name, "kept");
        EXPECT_TRUE(p.colors.empty());
    }
    ColorPalette missing;
    EXPECT_FALSE(missing.LoadFromXml(dir_ + "/none.qvpal"));
    EXPECT_TRUE(missing.filePath.empty());

    // The spaces alone reach the limit and the two tags add 33 bytes. The file is otherwise valid,
    // so its size is the reason for the refusal.
    ColorPalette big;
    EXPECT_FALSE(big.LoadFromXml(
        Write("big.qvpal", "<QuorvelPalette>" + std::string(kMaxPaletteFileBytes, ' ') + "</QuorvelPalette>")));
}

// Covers a version 1 section alone, version 1 followed by version 2, and version 2 alone. Without
// names the swatches are numbered from 1 and the palette is named after the file; with a version 2
// section its names are used.
TEST_F(PaletteFiles, ReadsAcoSections)
{
    Aco v1;
    v1.n(1).n(3).entry(0, 0xFF00, 0x8000, 0x00FF).entry(0, 0, 0, 0).entry(0, 0xFFFF, 0xFFFF, 0xFFFF);
    Aco both = v1;
    both.n(2).n(3);
    both.entry(0, 0xFF00, 0x8000, 0x00FF).name(u"Rouge");
    // The accented letter checks the conversion from UTF-16 to UTF-8: U+00E9 must come out as the
    // two bytes C3 A9.
    both.entry(0, 0, 0, 0).name(u"Noir \u00e9");
    both.entry(0, 0xFFFF, 0xFFFF, 0xFFFF).name(u"Blanc");

    ColorPalette first;
    ASSERT_TRUE(first.LoadFromAco(Write("Swatches.aco", v1.bytes)));
    EXPECT_EQ(first.name, "Swatches");
    EXPECT_FALSE(first.editable);
    EXPECT_EQ(first.swatchNames, (std::vector<std::string>{"Color 1", "Color 2", "Color 3"}));
    // The high byte of each word is the channel: 0xFF00 gives 255, 0x8000 gives 128, and 0x00FF
    // gives 0 because the low byte is dropped, not rounded up.
    EXPECT_EQ(first.colors[0], Colour(255, 128, 0));

    ColorPalette named;
    ASSERT_TRUE(named.LoadFromAco(Write("named.aco", both.bytes)));
    EXPECT_EQ(named.swatchNames, (std::vector<std::string>{"Rouge", "Noir \xC3\xA9", "Blanc"}));
    EXPECT_EQ(named.colors[2], Colour(255, 255, 255));

    Aco v2only;
    v2only.n(2).n(1).entry(0, 0x1200, 0x3400, 0x5600).name(u"Only");
    ColorPalette alone;
    ASSERT_TRUE(alone.LoadFromAco(Write("v2.aco", v2only.bytes)));
    EXPECT_EQ(alone.swatchNames, std::vector<std::string>{"Only"});
    EXPECT_EQ(alone.colors[0], Colour(0x12, 0x34, 0x56));
}

TEST_F(PaletteFiles, ConvertsAcoColourSpaces)
{
    // Components are raw file words. For HSB, 21845 is 65535 / 3, a hue of 120 degrees. CMYK
    // counts backwards, 0 being full ink and 65535 none. Results are cut, not rounded: grey 5000
    // of 10000 is 127.5 and becomes 127.
    const struct {
        std::uint16_t space, w, x, y, z;
        Colour expected;
    } cases[] = {
        {1, 0, 65535, 65535, 0, Colour(255, 0, 0)},        // HSB pure red
        {1, 65535, 65535, 65535, 0, Colour(255, 0, 0)},    // a hue of 1 is 0
        {1, 21845, 65535, 65535, 0, Colour(0, 255, 0)},    // a third of the way round
        {1, 0, 0, 32768, 0, Colour(127, 127, 127)},        // no saturation
        {2, 0, 65535, 65535, 65535, Colour(0, 255, 255)},  // CMYK: full cyan
        {2, 65535, 65535, 65535, 0, Colour(0, 0, 0)},      // full black ink
        {8, 0, 0, 0, 0, Colour(255, 255, 255)},            // grayscale 0 is white
        {8, 10000, 0, 0, 0, Colour(0, 0, 0)},              // 10000 is black
        {8, 5000, 0, 0, 0, Colour(127, 127, 127)},
        {8, 20000, 0, 0, 0, Colour(0, 0, 0)},  // beyond black stays black
    };
    for (const auto& c : cases) {
        Aco file;
        file.n(1).n(1).entry(c.space, c.w, c.x, c.y, c.z);
        ColorPalette p;
        ASSERT_TRUE(p.LoadFromAco(Write("c.aco", file.bytes))) << c.space;
        ASSERT_EQ(p.colors.size(), 1u);
        EXPECT_EQ(p.colors[0], c.expected) << "space " << c.space << " w " << c.w;
    }
}

TEST_F(PaletteFiles, RefusesBadAco)
{
    Aco unknownSpace;
    // The count of 2 is honest, so the load fails at the second entry's colour space. The first
    // swatch is already stored by then: the return value tells of the failure, not an empty
    // palette.
    unknownSpace.n(1).n(2).entry(0, 0, 0, 0).entry(7, 0, 0, 0);
    ColorPalette p;
    EXPECT_FALSE(p.LoadFromAco(Write("space.aco", unknownSpace.bytes)));
    EXPECT_EQ(p.colors.size(), 1u) << "swatches before the unknown entry stay";

    // Three swatches announced, two present.
    Aco truncated;
    truncated.n(1).n(3).entry(0, 0, 0, 0).entry(0, 0, 0, 0);
    Aco hugeCount;
    hugeCount.n(1).n(65535).entry(0, 0, 0, 0);
    Aco zeroCount;
    zeroCount.n(1).n(0);
    Aco shortName;  // the name claims 50 units, the file holds 2
    shortName.n(2).n(1).entry(0, 0, 0, 0).n(0).n(50).n('a').n('b');
    Aco badVersion;
    badVersion.n(3).n(1).entry(0, 0, 0, 0);
    // A complete version 1 section does not rescue the file when the version 2 section after it
    // announces no swatches.
    Aco zeroV2;
    zeroV2.n(1).n(1).entry(0, 0, 0, 0).n(2).n(0);
    // The bytes are a std::string because they contain zeros, which would end a C string early.
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"truncated", truncated.bytes},
        {"huge count", hugeCount.bytes},
        {"zero count", zeroCount.bytes},
        {"short name", shortName.bytes},
        {"bad version", badVersion.bytes},
        {"zero v2 count", zeroV2.bytes},
        {"empty", ""},
        {"one byte", std::string(1, '\0')},
    };
    for (const auto& c : refused) {
        ColorPalette q;
        EXPECT_FALSE(q.LoadFromAco(Write("bad.aco", c.bytes))) << c.name;
    }
}

TEST_F(PaletteFiles, LongAcoNamesAreCut)
{
    Aco file;
    // The long name is stored with a length word of 301, terminator included, so 602 bytes have to
    // be consumed before the second entry lines up.
    file.n(2).n(2).entry(0, 0, 0, 0).name(std::u16string(300, u'x')).entry(0, 0xFF00, 0, 0).name(u"next");
    ColorPalette p;
    ASSERT_TRUE(p.LoadFromAco(Write("long.aco", file.bytes)));
    ASSERT_EQ(p.swatchNames.size(), 2u);
    EXPECT_EQ(p.swatchNames[0], std::string(kAcoNameRoom - 1, 'x'));
    EXPECT_EQ(p.swatchNames[1], "next") << "the rest of the long name was skipped, not read as the next entry";
    EXPECT_EQ(p.colors[1], Colour(255, 0, 0));
}

TEST_F(PaletteFiles, LoadsFolderOnce)
{
    Write("_default.qvpal", "<QuorvelPalette><Name>Default</Name></QuorvelPalette>");
    Write("mine.qvpal", "<QuorvelPalette><Name>Mine</Name></QuorvelPalette>");
    Aco aco;
    aco.n(1).n(1).entry(0, 0, 0, 0);
    Write("adobe.aco", aco.bytes);
    Write("adobe.aco.bak", aco.bytes);  // its own extension is .bak
    Write("UPPER.ACO", aco.bytes);      // extensions compare exactly
    Write(".hidden.qvpal", "<QuorvelPalette><Name>Hidden</Name></QuorvelPalette>");
    Write("broken.qvpal", "<nope/>");
    // A directory whose name ends in the right extension must not be taken for a palette.
    fs::create_directory(dir_ + "/folder.qvpal");
    // The folder has to be set before the first LoadColorPalettes, the call that reads it.
    SetPalettesFolder(dir_ + "/");

    LoadColorPalettes();
    std::vector<std::string> names;
    for (const ColorPalette& p : LoadedColorPalettes())
        names.push_back(p.name);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Default");
    // The default palette's place at the front is fixed; the order of the others is not relied on,
    // so they are sorted here. Upper case sorts before lower case, which puts "Mine" ahead of
    // "adobe".
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], "Mine");
    EXPECT_EQ(names[2], "adobe");

    Write("later.qvpal", "<QuorvelPalette><Name>Later</Name></QuorvelPalette>");
    LoadColorPalettes();
    EXPECT_EQ(LoadedColorPalettes().size(), 3u) << "only the first call reads the folder";
}

}  // namespace
