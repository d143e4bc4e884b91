// The path-data tokens every reader shares, the XML escaper and the
// little-endian writer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/text/ByteOrder.h"
#include "common/text/PathDataLexer.h"
#include "common/text/XmlText.h"

namespace {

using sw::PathDataLexer;
using sw::PathSyntax;

TEST(PathDataLexer, CommandOperandCounts)
{
    const std::pair<char, int> cases[] = {{'A', 7}, {'a', 7},  {'C', 6},  {'c', 6},  {'H', 1},  {'v', 1},
                                          {'L', 2}, {'m', 2},  {'T', 2},  {'Q', 4},  {'s', 4},  {'Z', 0},
                                          {'z', 0}, {'B', -1}, {'e', -1}, {',', -1}, {'1', -1}, {'\r', -1}};
    for (const auto& [letter, count] : cases) {
        EXPECT_EQ(sw::PathOperandCount(letter), count) << letter;
        EXPECT_EQ(sw::IsPathCommand(letter), count >= 0) << letter;
    }
}

// The number at the start of each text: the length each syntax takes.
TEST(PathDataLexer, NumberExtent)
{
    struct Case {
        std::string_view text;
        std::size_t strict;
        std::size_t lenient;
    };
    const Case cases[] = {
        {"12", 2, 2},       {"-1.5", 4, 4},     {"+.5", 3, 3},     {"5.", 2, 2},     {"5.5.5", 3, 3},
        {".", 0, 0},        {"-", 0, 0},        {"+-1", 0, 0},     {"1e5x", 3, 3},   {"1E-2", 4, 4},
        {"1e", 0, 1},       {"1e+", 0, 1},      {"1em", 0, 1},     {"2.e3", 4, 4},   {"0110", 4, 4},
        {"inf", 0, 0},      {"1-2", 1, 1},      {"\xc3\xa9", 0, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathDataLexer::NumberLength(c.text, 0, PathSyntax::Strict), c.strict) << c.text;
        EXPECT_EQ(PathDataLexer::NumberLength(c.text, 0, PathSyntax::Lenient), c.lenient) << c.text;
    }
}

TEST(PathDataLexer, SeparatorsDifferBySyntax)
{
    // Strict: white space around at most one comma; lenient: any run of
    // blanks (vertical tab and form feed too) and commas.
    const struct {
        std::string_view text;
        PathSyntax syntax;
        bool comma;
        std::size_t end;
    } cases[] = {
        {" ,, 1", PathSyntax::Strict, true, 2},
        {" ,\v, 1", PathSyntax::Lenient, true, 5},
        {"\v1", PathSyntax::Strict, false, 0},
        {" \v1", PathSyntax::Strict, false, 1},
        {" \v1", PathSyntax::Lenient, false, 2},
        {" 1", PathSyntax::Strict, false, 1},
        {" 1", PathSyntax::Lenient, false, 1},
        {" ,1", PathSyntax::Strict, true, 2},
        {"  1", PathSyntax::Strict, false, 2},
        {" \t\n1", PathSyntax::Lenient, false, 3},
        {" ", PathSyntax::Strict, false, 1},
        {",", PathSyntax::Strict, true, 1},
        {"1 ", PathSyntax::Lenient, false, 0},
        {"", PathSyntax::Lenient, false, 0},
    };
    for (const auto& c : cases) {
        PathDataLexer lex(c.text, c.syntax);
        EXPECT_EQ(lex.SkipSeparators(), c.comma) << '"' << c.text << '"';
        EXPECT_EQ(lex.Position(), c.end) << '"' << c.text << '"';
    }
}

TEST(PathDataLexer, ReadsTokensInPlace)
{
    PathDataLexer lex("M10-2.5e1a1 1 0 01.5.5");
    char command = 0;
    ASSERT_TRUE(lex.ReadCommand(command));
    EXPECT_EQ(command, 'M');
    EXPECT_EQ(lex.ReadNumber(), "10");
    EXPECT_EQ(lex.ReadNumber(), "-2.5e1");
    EXPECT_TRUE(lex.ReadNumber().empty());  // a letter: nothing taken
    ASSERT_TRUE(lex.ReadCommand(command));
    EXPECT_EQ(command, 'a');
    for (const char* expected : {"1", "1", "0"}) {
        EXPECT_EQ(lex.ReadNumber(), expected);
        lex.SkipSeparators();
    }
    // Flags are one character each: "01" is two flags, then ".5" and ".5".
    bool large = true, sweep = false;
    EXPECT_TRUE(lex.ReadFlag(large));
    EXPECT_TRUE(lex.ReadFlag(sweep));
    EXPECT_FALSE(large);
    EXPECT_TRUE(sweep);
    EXPECT_FALSE(lex.ReadFlag(large));
    EXPECT_EQ(lex.ReadNumber(), ".5");
    EXPECT_EQ(lex.ReadNumber(), ".5");
    EXPECT_TRUE(lex.AtEnd());
}

TEST(PathDataLexer, WideTextStopsAtOtherCharacters)
{
    sw::BasicPathDataLexer<wchar_t> lex(L"m 1\u00a02", PathSyntax::Lenient);
    char command = 0;
    ASSERT_TRUE(lex.ReadCommand(command));
    lex.SkipSeparators();
    EXPECT_EQ(lex.ReadNumber(), L"1");
    EXPECT_FALSE(lex.SkipSeparators());
    EXPECT_TRUE(lex.ReadNumber().empty());  // no-break space is no separator
    EXPECT_FALSE(lex.AtCommand());
}

TEST(XmlEscaper, ReplacesOnlyItsSet)
{
    const std::string_view text = "a<b>&\"c'\r\t\n";
    EXPECT_EQ(sw::kXmlTextEscaper(text), "a&lt;b&gt;&amp;\"c'\r\t\n");
    EXPECT_EQ(sw::kXmlAttributeEscaper(text), "a&lt;b&gt;&amp;&quot;c'\r\t\n");
    EXPECT_EQ(sw::kXmlMarkupEscaper(text), "a&lt;b&gt;&amp;&quot;c&apos;\r\t\n");
    constexpr sw::XmlEscaper kLineEnds{"&\r\t\nx"};  // 'x' has no reference: ignored
    EXPECT_EQ(kLineEnds(text), "a<b>&amp;\"c'&#xD;&#x9;&#xA;");
    std::string out = "keep ";
    sw::kXmlTextEscaper.Append(out, "\xc3\xa9<");
    EXPECT_EQ(out, "keep \xc3\xa9&lt;");
}

// Runs of plain bytes are passed over a word at a time: every byte value, at
// every place of a run longer than a word, is replaced exactly when a plain
// byte-by-byte replacement of the set would replace it.
TEST(XmlEscaper, EveryByteAtEveryPlaceOfALongRun)
{
    const std::string_view sets[] = {"&<>", "&<>\"", "&<>\"'", "&\r\t\n"};
    for (const std::string_view set : sets) {
        const sw::XmlEscaper escaper{set};
        for (int byte = 0; byte < 256; ++byte)
            for (std::size_t at = 0; at < 41; ++at) {
                std::string text = "M12.5 -3L4,5C6 7,8,9.25 10 11.5 -12 13,14";
                text[at] = static_cast<char>(byte);
                std::string expected;
                for (const char c : text) {
                    const char* reference = set.find(c) != std::string_view::npos ? sw::XmlEscaper::Reference(c)
                                                                                   : nullptr;
                    expected += reference ? std::string(reference) : std::string(1, c);
                }
                ASSERT_EQ(escaper(text), expected) << "byte " << byte << " at " << at << " of set " << set;
            }
    }
}

TEST(ByteOrder, LittleEndianRoundTrip)
{
    std::string out;
    sw::PutLe16(out, 0x12345678u);  // only the low 16 bits
    sw::PutLe32(out, 0xA1B2C3D4u);
    EXPECT_EQ(out, std::string("\x78\x56\xD4\xC3\xB2\xA1", 6));
    char frame[4] = {};
    sw::PutLe32(frame, 0x01020304u);
    EXPECT_EQ(std::string(frame, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(sw::GetLe32(frame), 0x01020304u);
    EXPECT_EQ(sw::GetLe32(out.data() + 2), 0xA1B2C3D4u);
}

}  // namespace
