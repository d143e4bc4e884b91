// The .qvpal reader: the encoding is settled before anything else, and the
// reader's own XML handling covers what our writers and hand edits produce.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/palette/ColorPalette.h"

using namespace sw;

namespace fs = std::filesystem;
using sw::Colour;

namespace {

// Gives each test its own folder and turns raw bytes into files, since LoadFromXml takes a path
// and not text.
class PaletteReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-palette-reader-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& bytes)
    {
        // The counter gives every call a new file, so no case reads bytes left by an earlier one.
        const std::string path = dir_ + "/p" + std::to_string(++count_) + ".qvpal";
        // Binary mode writes the bytes unchanged, including the zeros of the UTF-16 cases.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir_;
    int count_ = 0;
};

// The text as UTF-16 code units (ASCII only), with the byte-order mark first.
std::string Utf16(const std::string& ascii, bool littleEndian)
{
    std::string out = littleEndian ? std::string("\xFF\xFE", 2) : std::string("\xFE\xFF", 2);
    // An ASCII character needs one zero byte beside it: 'A' becomes 41 00 in little-endian order
    // and 00 41 in big-endian order.
    for (const char c : ascii) {
        out.push_back(littleEndian ? c : '\0');
        out.push_back(littleEndian ? '\0' : c);
    }
    return out;
}

// The same palette serves for refused and accepted files, so only the encoding can make the
// difference.
const std::string kTwoSwatches = "<QuorvelPalette><Name>Two</Name>"
                                 "<Swatch><Name>A</Name><Color>#010203</Color></Swatch>"
                                 "<Swatch><Name>B</Name><Color>#040506</Color></Swatch></QuorvelPalette>";

TEST_F(PaletteReader, OnlyUtf8FilesAreRead)
{
    // In UTF-16 a zero byte stands next to every character, so a search for "<!DOCTYPE" in the raw
    // bytes finds nothing. That is why the encoding has to be settled first.
    const std::string dtd = "<?xml version=\"1.0\"?><!DOCTYPE QuorvelPalette [<!ENTITY a \"aaaa\">]>"
                            "<QuorvelPalette><Name>&a;</Name></QuorvelPalette>";
    const struct {
        const char* what;
        // A std::string and not a char pointer, because the UTF-16 texts contain zero bytes that
        // would cut them short.
        std::string bytes;
    } refused[] = {
        {"UTF-16LE with a DTD", Utf16(dtd, true)},
        {"UTF-16BE with a DTD", Utf16(dtd, false)},
        {"UTF-16LE palette", Utf16(kTwoSwatches, true)},
        {"UTF-16 without a mark", Utf16(kTwoSwatches, true).substr(2)},
        {"declared UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + kTwoSwatches},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding='ISO-8859-1'?>" + kTwoSwatches},
        {"bytes that are not UTF-8", "<QuorvelPalette><Name>caf\xE9</Name></QuorvelPalette>"},
        {"an overlong form", "<QuorvelPalette><Name>\xC0\xBC</Name></QuorvelPalette>"},
    };
    for (const auto& c : refused) {
        // Starts with a name, so that a failed load can be seen to leave it alone.
        ColorPalette p("kept");
        // Among the cases, C0 BC is a two-byte spelling of '<' (3C), which UTF-8 forbids. Cutting
        // two bytes off the UTF-16 text removes its mark, and the file is still refused.
        EXPECT_FALSE(p.LoadFromXml(Write(c.bytes))) << c.what;
        EXPECT_EQ(p.name, "kept") << c.what;
        EXPECT_TRUE(p.colors.empty()) << c.what;
    }
    // Plain text, text with the UTF-8 byte-order mark, and a declaration in lower case and single
    // quotes are all equally valid.
    for (const std::string& accepted :
         {kTwoSwatches, "\xEF\xBB\xBF" + kTwoSwatches, "<?xml version='1.0' encoding='utf-8'?>\n" + kTwoSwatches}) {
        ColorPalette p;
        ASSERT_TRUE(p.LoadFromXml(Write(accepted)));
        EXPECT_EQ(p.name, "Two");
        ASSERT_EQ(p.colors.size(), 2u);
        EXPECT_EQ(p.colors[1], Colour(4, 5, 6));
        EXPECT_EQ(p.swatchNames[1], "B");
    }
}

TEST_F(PaletteReader, ReadsTheAlphaOfSeeThroughSwatches)
{
    ColorPalette p;
    ASSERT_TRUE(p.LoadFromXml(Write("<QuorvelPalette><Name>Alpha</Name>"
                                    "<Swatch><Name>half red</Name><Color>#ff000080</Color></Swatch>"
                                    "<Swatch><Name>odd</Name><Color>#ff00008g</Color></Swatch>"
                                    "<Swatch><Name>plain</Name><Color>#A1B2C3</Color></Swatch></QuorvelPalette>")));
    ASSERT_EQ(p.colors.size(), 3u);
    // The fourth pair of digits is the alpha: 80 is 128.
    EXPECT_EQ(p.colors[0], Colour(255, 0, 0, 128));
    // The 'g' is no hex digit, so the colour is invalid, yet the swatch keeps its place and the
    // entries after it keep their index.
    EXPECT_FALSE(p.colors[1].IsOk());
    EXPECT_EQ(p.colors[2], Colour(0xA1, 0xB2, 0xC3));
}

TEST_F(PaletteReader, ReadsTheXmlOurFilesUse)
{
    ColorPalette p;
    ASSERT_TRUE(p.LoadFromXml(Write("<?xml version=\"1.0\"?>\n<!-- made by hand -->\n"
                                    "<QuorvelPalette version=\"1\">\n"
                                    "  <Name>R&amp;D &#x263A;&#65;</Name>\n"
                                    "  <Swatch kind='plain'><Name><![CDATA[<raw> & more]]></Name>"
                                    "<!-- c --><Color>#a1b2c3</Color></Swatch>\n"
                                    "  <?note ignored?>\n"
                                    "  <Break />\n"
                                    "  <Swatch><Name>Outer<Skip>inner</Skip></Name><Color>#000000</Color></Swatch>\n"
                                    "</QuorvelPalette>\n<!-- after -->\n")));
    // The numeric reference 263A becomes three UTF-8 bytes and 65 becomes 'A'. The literal is
    // split because the 'A' would otherwise be read as another digit of the hex escape.
    EXPECT_EQ(p.name, "R&D \xE2\x98\xBA"
                      "A");
    // Two swatches and the break: a break takes up an entry of its own, here index 1. Unknown
    // attributes, comments and the processing instruction add nothing.
    ASSERT_EQ(p.colors.size(), 3u);
    // Inside CDATA, markup and a bare '&' are plain text.
    EXPECT_EQ(p.swatchNames[0], "<raw> & more");
    EXPECT_EQ(p.colors[0], Colour(0xa1, 0xb2, 0xc3));
    EXPECT_TRUE(IsPaletteBreak(p, 1));
    EXPECT_EQ(p.swatchNames[2], "Outer") << "text of nested elements is not the name";
}

TEST_F(PaletteReader, RefusesMalformedXml)
{
    // Each text breaks a rule of well-formed XML, such as a closing tag that does not match, a
    // second root, an undefined entity, a reference to character 0, no blank between two
    // attributes, or text before the root.
    const char* cases[] = {
        "<QuorvelPalette><Name>x</Nam></QuorvelPalette>",
        "<QuorvelPalette><Name>x</Name>",
        "<QuorvelPalette></QuorvelPalette><QuorvelPalette/>",
        "<QuorvelPalette><Name>&unknown;</Name></QuorvelPalette>",
        "<QuorvelPalette><Name>&#0;</Name></QuorvelPalette>",
        "<QuorvelPalette><Name>a & b</Name></QuorvelPalette>",
        "<QuorvelPalette a=\"1\"b=\"2\"/>",
        "<QuorvelPalette a=\"<\"/>",
        "<QuorvelPalette><!-- open </QuorvelPalette>",
        "<QuorvelPalette>\x01</QuorvelPalette>",
        "text<QuorvelPalette/>",
        "",
    };
    for (const char* text : cases) {
        ColorPalette p("kept");
        EXPECT_FALSE(p.LoadFromXml(Write(text))) << text;
        // Some of these faults come after a name or the root has been read, so nothing collected
        // up to then may reach the palette.
        EXPECT_TRUE(p.colors.empty()) << text;
    }
}

// A palette of the largest size, as one long text and as many swatches:
// both read (the reader once took minutes on the first).
TEST_F(PaletteReader, ReadsLargestFiles)
{
    const std::string head = "<QuorvelPalette><Name>";
    const std::string tail = "</Name></QuorvelPalette>";
    // The name fills what the tags leave over, so the file has exactly the largest size allowed:
    // the tags take 22 + 24 = 46 bytes.
    const std::string longName(kMaxPaletteFileBytes - head.size() - tail.size(), 'n');
    ColorPalette one;
    ASSERT_TRUE(one.LoadFromXml(Write(head + longName + tail)));
    EXPECT_EQ(one.name.size(), longName.size());

    std::string many = "<QuorvelPalette>";
    const std::string swatch = "<Swatch><Name>s</Name><Color>#123456</Color></Swatch>";
    // The 20 bytes kept free are for the closing root tag, which needs 17.
    while (many.size() + swatch.size() + 20 < kMaxPaletteFileBytes)
        many += swatch;
    many += "</QuorvelPalette>";
    ColorPalette lots;
    // This text has no palette Name, and it loads all the same.
    ASSERT_TRUE(lots.LoadFromXml(Write(many)));
    // A swatch takes 53 bytes, so 70,000 of them come to about 3.7 million bytes.
    EXPECT_GT(lots.colors.size(), 70000u);
    // The last entry shows that the reader got to the end and did not stop early.
    EXPECT_EQ(lots.colors.back(), Colour(0x12, 0x34, 0x56));
}

}  // namespace
