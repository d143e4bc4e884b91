/*
 * Pins down, table by table, how numbers, hex colours and path data are turned into short SVG text
 * and read back from it. A precision of 0 or more rounds to that many decimals, while -1 keeps the
 * value exact. The tests are independent of each other, except that the last one swaps the
 * process-wide locales and has to put them back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "svg/writer/NumberFormat.h"

using namespace swsvg;

namespace {

struct FormatCase {
    float value;
    int precision;
    const char* expected;
};

TEST(FormatTrimmedNumber, TrimsZerosAndLeadingZero)
{
    // Rounding comes first, then trailing zeros and the zero before the point are dropped. The
    // sign outlives the rounding: -0.001 at two decimals becomes "-0.00" and then "-0".
    const FormatCase cases[] = {
        {0.5f, 2, ".5"},    {-0.25f, 2, "-.25"},    {3.f, 2, "3"},   {1.5f, 2, "1.5"},    {0.f, 2, "0"},
        {-0.001f, 2, "-0"}, {12.3456f, 2, "12.35"}, {0.4f, 0, "0"},  {-0.0001f, 3, "-0"}, {0.0001f, 3, "0"},
        {100.f, 2, "100"},  {2.7f, -1, "2.7"},      {-1.f, 0, "-1"}, {10.6f, 0, "11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTrimmedNumber(c.value, c.precision), c.expected) << c.value << " @" << c.precision;
}

// -1 is no rounding: the shortest text that reads back to the same number,
// without an exponent.
TEST(NumberWritersAtNoRounding, ShortestTextThatReadsBack)
{
    // Whole numbers are written out in full: floats near 3.1e10 lie 2048 apart, and the nearest
    // one is exactly 31000000512.
    const FormatCase floats[] = {
        {2.7f, -1, "2.7"},   {0.1f, -1, ".1"},        {-0.684f, -1, "-.684"}, {22.f, -1, "22"},
        {0.f, -1, "0"},      {-0.f, -1, "-0"},        {1e-7f, -1, ".0000001"}, {123456.79f, -1, "123456.79"},
        {3.1e10f, -1, "31000000512"},
    };
    for (const auto& c : floats) {
        const std::string text = FormatTrimmedNumber(c.value, c.precision);
        EXPECT_EQ(text, c.expected) << c.value;
        // Comparing floats treats -0 and 0 as equal, so the sign of zero is held only by the text
        // comparison above.
        EXPECT_EQ(std::stof(text == "-0" ? "-0" : text), c.value) << text;
    }
    // Text is read in double precision and keeps every digit a double holds.
    const struct {
        const char* text;
        const char* expected;
    } texts[] = {
        {"0.30000000000000004px", ".30000000000000004"}, {"12.50", "12.5"}, {"-0.948", "-.948"},
        {"1e-3", ".001"}, {"abc", "abc"}, {"1e999", "1e999"},
    };
    // Text without a number, and a number too large for a double such as 1e999, comes back
    // unchanged.
    for (const auto& c : texts)
        EXPECT_EQ(ReformatNumberText(c.text, -1), c.expected) << c.text;
    EXPECT_EQ(wxlunasvg::minifyPathData("M 12.345678 0.1 a1 1 0 0 0-.684-.948", -1), "M12.345678 .1 a1 1 0 0 0-.684-.948");
    EXPECT_EQ(NormalizeNumberAttribute("0.123456789", true, -1), ".123456789");
}

TEST(FormatTrimmedNumber, LongTextIsCutAt63Characters)
{
    // 1e-30f has about a hundred exact decimals; 80 are asked for, 63
    // characters are kept, and "-0." is then shortened.
    const std::string text = FormatTrimmedNumber(-1e-30f, 80);
    EXPECT_EQ(text.size(), 62u);
    // These are the sign and point, 29 zeros, the 1 in the thirtieth decimal place and one more
    // digit. The digits further on show the float's own error and are left unchecked.
    EXPECT_EQ(text.substr(0, 33), "-.0000000000000000000000000000010");
}

TEST(ReformatNumberText, ReadsLeadingNumberOnly)
{
    const struct {
        const char* in;
        int precision;
        const char* expected;
    } cases[] = {
        {"12.50px", 2, "12.5"}, {"50%", 2, "50"},      {"", 2, ""},         {"abc", 2, "abc"},   {"  .500", 2, ".5"},
        {"1e3", 2, "1000"},     {"1e", 2, "1"},        {"+2.25", 1, "2.2"}, {"+2.26", 1, "2.3"}, {"1e39", 2, "1e39"},
        {"1e-50", 2, "1e-50"},  {"1e-40", 2, "1e-40"}, {"1e-30", 2, "0"},   {"-inf", 2, "-inf"}, {"10.6", 0, "11"},
    };
    // A unit or an unfinished exponent after the number is dropped. 2.25 is exact in binary, so at
    // one decimal it is a tie and goes to the even digit, 2.2. When rounding, values outside the
    // normal range of a float, such as 1e39 or 1e-40, come back as typed, while 1e-30 is inside it
    // and rounds to 0.
    for (const auto& c : cases)
        EXPECT_EQ(ReformatNumberText(c.in, c.precision), c.expected) << "'" << c.in << "'";
}

TEST(NormalizeNumberAttribute, PlainAndMinified)
{
    const struct {
        const char* in;
        bool minify;
        const char* expected;
    } cases[] = {
        {" .50 ", false, "0.5"},
        {"50%", false, "50%"},
        {"1", false, "1"},
        {"'0.5'", false, "0.5"},
        {"0,5", false, "0.5"},
        {"abc", false, "abc"},
        {"%", false, "%"},
        {"  ", false, ""},
        {"5 %", false, "5%"},
        {"0.1234567", false, "0.123457"},
        {"0.0000001", false, "1e-07"},
        {"0.50", true, ".5"},
        {"12.345%", true, "12.35%"},
        {" abc ", true, "abc"},
    };
    // The precision of 2 matters only when minifying: 12.345% becomes 12.35%, but 0.1234567
    // without minifying keeps six significant digits. Quotes and outer spaces are removed, and a
    // comma is read as the decimal point.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeNumberAttribute(c.in, c.minify, 2), c.expected) << "'" << c.in << "'";
}

TEST(TryParseSvgNumber, AcceptsWholeNumbersOnly)
{
    const struct {
        const char* in;
        bool ok;
        double value;
    } cases[] = {
        {"1.5 ", true, 1.5}, {"1.5x", false, 0},  {"\"2\"", true, 2}, {"1,5", true, 1.5},
        {"1,5.0", false, 0}, {"", false, 0},      {"''", false, 0},   {"-.25", true, -0.25},
        {"1e400", false, 0}, {"1e-400", true, 0}, {"inf", false, 0},  {"1e", false, 0},
    };
    for (const auto& c : cases) {
        // A value that no accepted case expects, so a parser that reports success without storing
        // a result is noticed. After a rejection the value is not looked at.
        double value = -99;
        EXPECT_EQ(TryParseSvgNumber(c.in, value), c.ok) << "'" << c.in << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << "'" << c.in << "'";
        }
    }
    double value = 0;
    // The length is passed because the string holds NUL characters, at which a plain literal would
    // end. NULs around the number are skipped like spaces.
    EXPECT_TRUE(TryParseSvgNumber(std::string("\0 4\0", 4), value));
    EXPECT_EQ(value, 4);
}

TEST(ShortenHexColor, PairsCollapseAndOtherTextStays)
{
    const struct {
        const char* in;
        const char* expected;
    } cases[] = {
        {"#AABBCC", "#abc"}, {"#AaBbCd", "#aabbcd"}, {"#FF0000FF", "#f00f"},
        {"#ABC", "#ABC"},    {"red", "red"},         {"#aabbc", "#aabbc"},
    };
    // Collapsing needs two equal digits in every pair: in #AaBbCd the last pair is C and d, so it
    // is only lowercased. Lengths other than six and eight digits keep even their case here.
    for (const auto& c : cases)
        EXPECT_EQ(ShortenHexColor(c.in), c.expected) << c.in;
}

TEST(MinifyPathData, Examples)
{
    const struct {
        const char* in;
        const char* expected;
    } cases[] = {
        {"M 10,20 L 30 , 40 Z", "M10 20 L30 40 Z"},
        {"M 0.50 -0.25", "M.5-.25"},
        {"l -0.001 0", "l-0 0"},
        {"M1e-5 2", "M1e-5 2"},
        {"", ""},
        {" \t\n ", ""},
        {"M0,0", "M0 0"},
        {"M1.5.5 2", "M1.5.5 2"},
        {"M 1 +2", "M1+2"},
        {"m-1.234-5.678", "m-1.23-5.68"},
        {"M 99999999999999999999999999999999999999999 0", "M99999999999999999999999999999999999999999 0"},
        {"A 5 5 0 1 0 10 10", "A5 5 0 1 0 10 10"},
    };
    // A separator is left out where a command letter or a sign already parts the numbers, as in
    // "M.5-.25". Numbers with an exponent, or too large for a float, keep their digits.
    for (const auto& c : cases)
        EXPECT_EQ(wxlunasvg::minifyPathData(c.in, 2), c.expected) << "'" << c.in << "'";
}

// A German desktop writes 0,5 for printf's "%.1f"; none of that may reach SVG
// text. The C locale comes from the environment (run with a German LC_ALL to
// see it), and the C++ global locale is given a comma separator regardless.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream that follows this locale would print 1234.5 as "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberText, UnchangedUnderCommaLocale)
{
    const std::locale savedGlobal;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "");
    // The new locale takes over the facet and deletes it with its last copy, so there is no delete
    // here.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));

    EXPECT_EQ(FormatTrimmedNumber(0.5f, 2), ".5");
    EXPECT_EQ(FormatTrimmedNumber(-0.001f, 2), "-0");
    EXPECT_EQ(FormatTrimmedNumber(1234.5f, 1), "1234.5");
    EXPECT_EQ(wxlunasvg::minifyPathData("M 0.50 -0.25", 2), "M.5-.25");
    EXPECT_EQ(NormalizeNumberAttribute("0.5", false, 2), "0.5");
    EXPECT_EQ(ReformatNumberText("12.50px", 2), "12.5");
    double value = 0;
    EXPECT_TRUE(TryParseSvgNumber("1.25", value));
    EXPECT_EQ(value, 1.25);

    // Both locales belong to the whole process, and later tests would inherit them. The checks
    // above are expectations, not assertions, so a failing one still reaches these lines.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, "C");
}

}  // namespace
