// Exact decimals and the path data rewriter of the batch optimiser.
#include <gtest/gtest.h>

#include <string>

#include "svg/optimize/PathDataOptimizer.h"

namespace {

using swsvg::DecimalNumber;

// Parses from the start of the text and returns the shortest spelling. Anything behind the number
// is ignored, as the end position is not looked at.
std::string Shortest(const char* text)
{
    std::size_t position = 0;
    DecimalNumber number;
    // An EXPECT, since a fatal ASSERT needs a void function. After a failed parse the helper still
    // returns a text, so the caller's comparison may report a second failure.
    EXPECT_TRUE(DecimalNumber::Parse(text, position, number)) << text;
    return number.ToShortestText();
}

TEST(DecimalNumber, ParseReadsExactDigitsAndStopsBehindTheNumber)
{
    // The value is digits times ten to the exponent, with the sign held apart; end is the index
    // just behind the last character read.
    struct Case {
        const char* text;
        bool ok;
        std::size_t end;
        bool negative;
        const char* digits;
        long long exponent;
    };
    // Digits carry no zeros at either end, so equal values get equal fields: 12.50 becomes 125
    // with exponent -1, 1200 becomes 12 with exponent 2. A written exponent is added to the one
    // from the point: 2.5e-3 gives 25 and -1 - 3 = -4. Zero is the digit 0 with exponent 0, but
    // keeps its minus sign. An exponent of 1000000 is still accepted, one more is refused.
    const Case cases[] = {
        {"12.50", true, 5, false, "125", -1},
        {"-0.0030x", true, 7, true, "3", -3},
        {"+7", true, 2, false, "7", 0},
        {"1200", true, 4, false, "12", 2},
        {"000", true, 3, false, "0", 0},
        {"-0", true, 2, true, "0", 0},
        {"1.", true, 2, false, "1", 0},
        {".5.5", true, 2, false, "5", -1},
        {"2.5e-3", true, 6, false, "25", -4},
        {"3E+2,", true, 4, false, "3", 2},
        {"1e1000000", true, 9, false, "1", 1000000},
        {"1e1000001", false, 0, false, "", 0},
        {"1e2000000", false, 0, false, "", 0},
        {"1e", false, 0, false, "", 0},
        {"1e+", false, 0, false, "", 0},
        {".", false, 0, false, "", 0},
        {"-", false, 0, false, "", 0},
        {"+.e1", false, 0, false, "", 0},
        {"x1", false, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        std::size_t position = 0;
        DecimalNumber number;
        const bool ok = DecimalNumber::Parse(c.text, position, number);
        ASSERT_EQ(ok, c.ok) << c.text;
        // For a refused text just the return value counts; what position and number hold then is
        // left open by this test.
        if (!ok)
            continue;
        EXPECT_EQ(position, c.end) << c.text;
        EXPECT_EQ(number.negative, c.negative) << c.text;
        EXPECT_EQ(number.digits, c.digits) << c.text;
        EXPECT_EQ(number.exponent, c.exponent) << c.text;
    }
}

TEST(DecimalNumber, ShortestTextPicksTheShortestExactSpelling)
{
    // The plain and the exponent spelling compete by length, and the plain one wins a tie: 100 and
    // 1e2 both take three characters, .001 and 1e-3 both four. With an exponent the digits are
    // written as a whole number, so 1.5e-7 becomes 15e-8, one character less.
    const std::pair<const char*, const char*> cases[] = {
        {"0.5", ".5"},
        {"100", "100"},
        {"1000", "1e3"},
        {"0.001", ".001"},
        {"0.0001", "1e-4"},
        {"12000", "12e3"},
        {"-0.5", "-.5"},
        {"0", "0"},
        {"-0.000", "-0"},
        {"30.50", "30.5"},
        {"1.5e-7", "15e-8"},
        {"123.456", "123.456"},
        {"1e1000000", "1e1000000"},
        {"1.2345e-20", "12345e-24"},
        {"1.23456e10", "123456e5"},
        {"0.0123456789", ".0123456789"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Shortest(text), expected) << text;
}

TEST(DecimalNumber, RoundsHalfUpOnTheMagnitudeWithoutBinaryError)
{
    // The dropped field is the expected return value: whether rounding discarded any digits.
    struct Case {
        const char* text;
        unsigned decimals;
        bool dropped;
        const char* written;
    };
    // As a double, 1.005 lies slightly below its decimal value and would round to 1; on decimal
    // digits it is an exact half and gives 1.01. Carries may run through the whole number, 9.996
    // to 10, and a negative value rounded to nothing keeps its sign, -0.004 to -0. With 1.25 at
    // two decimals nothing is dropped, so the result is false.
    const Case cases[] = {
        {"1.005", 2, true, "1.01"}, {"-1.005", 2, true, "-1.01"},
        {"9.996", 2, true, "10"},   {"-0.004", 2, true, "-0"},
        {"0.006", 2, true, ".01"},  {"0.5", 0, true, "1"},
        {"0.49", 0, true, "0"},     {"0.0004", 0, true, "0"},
        {"99.95", 1, true, "100"},  {"1.25", 2, false, "1.25"},
        {"120", 0, false, "120"},   {"0", 3, false, "0"},
        {"2.675", 2, true, "2.68"}, {"123456789.123456789", 5, true, "123456789.12346"},
    };
    for (const Case& c : cases) {
        std::size_t position = 0;
        DecimalNumber number;
        ASSERT_TRUE(DecimalNumber::Parse(c.text, position, number)) << c.text;
        // Rounding changes the number in place, so the text must be taken after it.
        EXPECT_EQ(number.RoundToDecimals(c.decimals), c.dropped) << c.text;
        EXPECT_EQ(number.ToShortestText(), c.written) << c.text << " at " << c.decimals;
    }
}

TEST(PathDataOptimizer, SeparatorsAreNeededOnlyWhereNumbersWouldMerge)
{
    struct Case {
        const char* a;
        const char* b;
        bool needed;
    };
    // A second point cannot belong to the same number, so 30.5 and .5 may touch, while 1 and .5
    // would read as 1.5. An exponent takes no point either, which lets .5 follow 1e3, but a digit
    // would extend it: 1e3 and 5 would become 1e35. A minus sign starts a new number by itself.
    const Case cases[] = {
        {"10", "20", true}, {"30.5", ".5", false}, {"1", "-2", false}, {"1", ".5", true},
        {"1.", "5", true},  {"1e3", "5", true},    {".5", "1", true},  {"1e3", ".5", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swsvg::NeedsNumberSeparator(c.a, c.b), c.needed) << c.a << " " << c.b;
}

// One rewrite with its switches; name labels the failure message.
struct PathCase {
    const char* name;
    const char* data;
    bool compact;
    bool round;
    unsigned decimals;
    const char* expected;  // nullptr: refused
    bool rounded;
};

TEST(PathDataOptimizer, RewritesAndRefusalsFollowThePathGrammar)
{
    // Compacting and rounding are independent switches. Arc flags are single characters, so 0 0 1
    // 10 10 shrinks to 0 0110 10: rotation 0, flags 0 and 1, then 10 and 10. Rounding spares the
    // rotation, 12.345, while the radius 5.55 becomes 5.6. With rounding alone the separators stay
    // as written, except where new numbers would merge: 1.5.5 becomes 2 and 1, which need a space.
    const PathCase cases[] = {
        {"compact", "M 10 , 20 L 30.50 0.50", true, false, 3, "M10 20L30.5.5", false},
        {"round only keeps separators", "M 10 , 20 L 30.50 0.50", false, true, 0, "M 10 , 20 L 31 1", true},
        {"compact and round", "M 1.2345 2.3456 l -0.0049 0.005", true, true, 2, "M1.23 2.35l-0 .01", true},
        {"form of the example", "M 10 20 L 30.5 .5 Z M -1 -2 A 5 5 0 0 1 10 10", true, false, 3,
         "M10 20L30.5.5ZM-1-2A5 5 0 0110 10", false},
        {"arc flags", "A5,5 0 1,0 10,10", false, false, 3, nullptr, false},
        {"arc flags after moveto", "M0 0A5,5 0 1,0 10,10", true, false, 3, "M0 0A5 5 0 1010 10", false},
        {"arc flags touching", "M0 0a5 5 0 0110 10", true, false, 3, "M0 0a5 5 0 0110 10", false},
        {"arc rotation not rounded", "M0 0A5.55 5.55 12.345 0 1 1.55 2.55", true, true, 1,
         "M0 0A5.6 5.6 12.345 011.6 2.6", true},
        {"arc flag 2", "M0 0A5 5 0 2 0 10 10", true, false, 3, nullptr, false},
        {"implicit repeats", "M0,0 10,10 20,20", true, false, 3, "M0 0 10 10 20 20", false},
        {"comma between repeats", "m1 2,3 4", true, false, 3, "m1 2 3 4", false},
        {"exponents kept exact", "M1000 0.0001 L1e2 12000", true, false, 3, "M1e3 1e-4L1e2 12e3", false},
        {"longer shortest text kept", "M100 1e3", true, false, 3, "M100 1e3", false},
        {"whitespace trimmed", " \t\nM 1 2 Z \r\n", true, false, 3, "M1 2Z", false},
        {"none", "  none ", true, true, 2, "  none ", false},
        {"empty", "", true, false, 3, "", false},
        {"blank only", "  ", true, false, 3, "", false},
        {"starts with L", "L 1 2", true, false, 3, nullptr, false},
        {"number behind Z", "M0 0Z 1 2", true, false, 3, nullptr, false},
        {"number at the start", "1 2", true, false, 3, nullptr, false},
        {"comma behind a letter", "M,1 2", true, false, 3, nullptr, false},
        {"comma behind a later letter", "M1 2L,3 4", true, false, 3, nullptr, false},
        {"two commas", "M1,,2", true, false, 3, nullptr, false},
        {"trailing comma", "M1 2,", true, false, 3, nullptr, false},
        {"missing argument", "M1 2L3", true, false, 3, nullptr, false},
        {"huge exponent", "M1e2000000 0", true, false, 3, nullptr, false},
        {"bare exponent", "M1e 0", true, false, 3, nullptr, false},
        {"unknown letter", "M1 2X3 4", true, false, 3, nullptr, false},
        {"round only, touching numbers that stay apart", "M0.26-0.4", false, true, 0, "M0-0", true},
        {"round only, touching numbers that now merge", "M1.5.5", false, true, 0, "M2 1", true},
    };
    for (const PathCase& c : cases) {
        sw::SvgBatchOptimizeOptions options;
        options.compactPathNumbers = c.compact;
        options.roundPathCoordinates = c.round;
        options.decimalPrecision = c.decimals;
        // Starting with old content shows that a refusal empties the output and a success replaces
        // it.
        std::string text = "stale";
        bool rounded = false;
        const bool ok = swsvg::OptimizePathData(c.data, options, text, rounded);
        // On a refusal the rounded flag is not compared.
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_TRUE(text.empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(rounded, c.rounded) << c.name;
    }
}

// The flag gathers over several calls: a path with nothing to round leaves an earlier true alone,
// so a caller can pass the same variable for many paths and must reset it itself.
TEST(PathDataOptimizer, RoundedFlagIsNeverCleared)
{
    sw::SvgBatchOptimizeOptions options;
    std::string text;
    bool rounded = true;
    ASSERT_TRUE(swsvg::OptimizePathData("M1 2", options, text, rounded));
    EXPECT_TRUE(rounded);
}

}  // namespace
