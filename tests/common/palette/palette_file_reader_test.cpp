/*
 * Checks ReadPaletteFile, which turns the text of a palette file into a name and a set of usable
 * colours or refuses it with a code and a message. The tests follow the text through its stages:
 * size, encoding and markup first, then the structure of the elements, then the limits on content.
 * Small builders supply the surrounding XML, and ReadText runs each read while checking that
 * result and error never carry old values. The last test covers ParsePaletteColor on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/palette/PaletteFileReader.h"

namespace {

// The Name is always included, so a case about a missing or overlong one has to write the root
// element itself.
std::string Palette(const std::string& inner) { return "<QuorvelPalette><Name>P</Name>" + inner + "</QuorvelPalette>"; }

std::string Swatch(const std::string& colour) { return "<Swatch><Color>" + colour + "</Color></Swatch>"; }

struct Read {
    bool ok;
    sw::ValidatedPalette palette;
    sw::PaletteReadError error;
};

Read ReadText(const std::string& text)
{
    Read r;
    // Both outputs start with leftovers, so the checks below prove that the reader clears them:
    // the error on success, the palette on failure.
    r.palette.name = "stale";
    r.error.code = "stale";
    r.ok = sw::ReadPaletteFile(text, r.palette, r.error);
    if (r.ok) {
        EXPECT_TRUE(r.error.code.empty());
    } else {
        EXPECT_TRUE(r.palette.name.empty());
        EXPECT_TRUE(r.palette.colors.empty());
    }
    return r;
}

TEST(PaletteFileReader, ReadsNameAndUsableColours)
{
    // Covers what has to be tolerated: a declaration, comments, blanks around values, Name and
    // Color in either order, breaks holding only blanks or a comment, and CDATA.
    const Read r = ReadText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- shipped -->\n<QuorvelPalette>\n"
                            "  <Name> Basics </Name>\n"
                            "  <Swatch><Color>#ed1c24</Color><Name>Red</Name></Swatch>\n"
                            "  <Break/><Break> </Break><Break><!-- x --></Break>\n"
                            "  <Swatch><Name>Blue</Name><Color>\n#0000FF\t</Color></Swatch>\n"
                            "  <Swatch><Color>#ED1C24</Color></Swatch>\n"
                            "  <Swatch><Color><![CDATA[#00ff00]]></Color></Swatch>\n"
                            "</QuorvelPalette>\n");
    ASSERT_TRUE(r.ok) << r.error.code << ": " << r.error.message;
    EXPECT_EQ(r.palette.name, "Basics");
    // Red, blue and green remain: #ed1c24 and #ED1C24 are the same colour, and breaks add none.
    ASSERT_EQ(r.palette.colors.size(), 3u);  // the duplicate red is dropped
    // The colours are searched, not indexed, so their order is not part of the test.
    bool sawRed = false;
    for (const sw::Colour& c : r.palette.colors)
        if (c == sw::Colour(237, 28, 36, 255))
            sawRed = true;
    EXPECT_TRUE(sawRed);
}

TEST(PaletteFileReader, RawTextChecks)
{
    // One byte more than 4 MiB (4 * 1024 * 1024 = 4194304).
    std::string large(4194305, ' ');
    struct Case {
        std::string text;
        const char* code;
        // A null pointer means that only the code is compared.
        const char* message;
    };
    // The NUL case passes its length, 8, because a plain literal would end at the NUL. In the
    // attribute case the '>' stands inside quotes, so it does not close the tag. The <b/> is
    // refused for its depth: root, Swatch and Color are three levels, and it would be the fourth.
    // The last case declares ASCII but holds bytes above 127.
    const Case cases[] = {
        {"", "palette.file_limit", "An Quorvel palette must be nonempty and no larger than 4 MiB."},
        {large, "palette.file_limit", "An Quorvel palette must be nonempty and no larger than 4 MiB."},
        {Palette(std::string("<!--\0-->", 8)), "palette.invalid_encoding", "Palette XML contains an illegal NUL byte."},
        {"<!DOCTYPE x>" + Palette(Swatch("red")), "palette.unsupported_xml",
         "Palette DTDs, entities and external declarations are not supported."},
        {"<?xml-stylesheet href=\"a\"?>" + Palette(Swatch("red")), "palette.unsupported_xml",
         "Processing instructions are not supported in Quorvel palette files."},
        {Palette("<!-- open"), "palette.invalid_xml", "Unterminated palette XML text or comment."},
        {"<QuorvelPalette a=\">\"", "palette.invalid_xml", "Unterminated palette XML element."},
        {"</QuorvelPalette>", "palette.invalid_xml", "Unbalanced palette XML elements."},
        {Palette("<Swatch><Color><b/></Color></Swatch>"), "palette.file_limit",
         "Palette XML exceeds its supported element or nesting limit."},
        {"<?xml version=\"1.0\" encoding=\"us-ascii\"?>" + Palette("<!-- \xC3\xA9 -->" + Swatch("red")),
         "palette.invalid_encoding", nullptr},
    };
    for (const Case& c : cases) {
        const Read r = ReadText(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.code, c.code) << c.text.substr(0, 60);
        if (c.message) {
            EXPECT_EQ(r.error.message, c.message);
        }
    }
    // The root tag takes 16 bytes and the Name element 14, so the bad byte sits at offset 30, as
    // the message says.
    const Read utf8 = ReadText(Palette("\xC0" + Swatch("red")));
    EXPECT_EQ(utf8.error.code, "palette.invalid_encoding");
    // Searching from position 0 and expecting 0 tests the start of the message only; what follows
    // is left open.
    EXPECT_EQ(utf8.error.message.rfind("Invalid UTF-8 byte sequence at zero-based byte offset 30.", 0), 0u);

    // Exactly 4 MiB is scanned (and then judged on its content).
    std::string padded = Palette(Swatch("red"));
    // Line breaks after the root element are allowed, so they can fill the text up to the limit
    // without changing the palette.
    padded.append(4194304 - padded.size(), '\n');
    EXPECT_TRUE(ReadText(padded).ok);
}

TEST(PaletteFileReader, Structure)
{
    // The longest name accepted. With a blank on each side it is refused, so the limit counts the
    // bytes before trimming.
    const std::string name1024(1024, 'n');
    struct Case {
        std::string text;
        const char* code;
        const char* message;
    };
    // Helper Palette already contains a Name, so the case adding "Q" has two. The root with a
    // namespace gets the same answer as a root with another name. "transparent" is a valid colour,
    // so the swatch passes, but it is not usable and the palette ends up empty.
    const Case cases[] = {
        {"<QuorvelPalette xmlns=\"urn:x\"><Name>P</Name></QuorvelPalette>", "palette.unsupported_structure",
         "Expected an inert QuorvelPalette root without attributes or a foreign namespace."},
        {"<Palette><Name>P</Name></Palette>", "palette.unsupported_structure",
         "Expected an inert QuorvelPalette root without attributes or a foreign namespace."},
        {Palette("text"), "palette.unsupported_structure",
         "Unexpected text, attributes or active content in palette XML."},
        {Palette("<Swatch id=\"1\"><Color>red</Color></Swatch>"), "palette.unsupported_structure",
         "Unexpected text, attributes or active content in palette XML."},
        {Palette("<Name>Q</Name>"), "palette.invalid_name",
         "A palette must have one nonempty Name, at most 1,024 UTF-8 bytes."},
        {"<QuorvelPalette><Name> " + name1024 + " </Name>" + Swatch("red") + "</QuorvelPalette>",
         "palette.invalid_name", "A palette must have one nonempty Name, at most 1,024 UTF-8 bytes."},
        {"<QuorvelPalette>" + Swatch("red") + "</QuorvelPalette>", "palette.invalid_name",
         "A palette Name is required."},
        {Palette("<Break>x</Break>"), "palette.unsupported_structure", "A palette Break must be an empty separator."},
        {Palette("<Swatch><Color c=\"1\">red</Color></Swatch>"), "palette.invalid_swatch",
         "Each Swatch requires one valid solid Color and at most one plain-text Name."},
        {Palette("<Swatch><Color>red</Color><Color>blue</Color></Swatch>"), "palette.invalid_swatch",
         "Each Swatch requires one valid solid Color and at most one plain-text Name."},
        {Palette(Swatch("red blue")), "palette.invalid_swatch",
         "Each Swatch requires one valid solid Color and at most one plain-text Name."},
        {Palette("<Swatch>x<Color>red</Color></Swatch>"), "palette.unsupported_structure",
         "A Swatch may contain only Name and Color records."},
        {Palette("<Swatch><Name>a</Name></Swatch>"), "palette.invalid_swatch",
         "A palette Swatch is missing its solid Color."},
        {Palette("<Group/>"), "palette.unsupported_structure", "Unsupported Quorvel palette record: Group."},
        {Palette(Swatch("transparent")), "palette.empty", "The palette does not contain a usable solid color."},
    };
    for (const Case& c : cases) {
        const Read r = ReadText(c.text);
        EXPECT_FALSE(r.ok) << c.text.substr(0, 80);
        // The text is cut in the output because some cases carry a name of over a thousand bytes.
        EXPECT_EQ(r.error.code, c.code) << c.text.substr(0, 80);
        EXPECT_EQ(r.error.message, c.message) << c.text.substr(0, 80);
    }
    // The same name without the blanks is read, which pins the limit at 1,024 inclusive.
    EXPECT_TRUE(ReadText("<QuorvelPalette><Name>" + name1024 + "</Name>" + Swatch("red") + "</QuorvelPalette>").ok);
}

TEST(PaletteFileReader, SwatchLimit)
{
    std::string swatches;
    // One swatch over the limit but only two different colours: swatches are counted before
    // duplicates are dropped.
    for (int i = 0; i < 4097; ++i)
        swatches += "<Swatch><Color>#" + std::string(i % 2 ? "ff0000" : "00ff00") + "</Color></Swatch>";
    const Read r = ReadText(Palette(swatches));
    EXPECT_EQ(r.error.code, "palette.file_limit");
    EXPECT_EQ(r.error.message, "A palette may contain at most 4,096 swatches.");
}

TEST(PaletteColours, WholeColoursOnly)
{
    sw::Colour c;
    ASSERT_TRUE(sw::ParsePaletteColor("#ed1c24", c));
    EXPECT_EQ(c, sw::Colour(237, 28, 36, 255));
    ASSERT_TRUE(sw::ParsePaletteColor("rgba(0, 0, 255, 0.5)", c));
    // 0.5 * 255 = 127.5, which is rounded up to 128.
    EXPECT_EQ(c.Alpha(), 128);
    // A valid colour followed by anything else is refused, not read up to the extra character.
    EXPECT_FALSE(sw::ParsePaletteColor("#ed1c24x", c));
    EXPECT_FALSE(sw::ParsePaletteColor("", c));
    EXPECT_FALSE(sw::ParsePaletteColor(std::string(257, 'a'), c));
}

}  // namespace
