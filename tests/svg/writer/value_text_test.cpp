/*
 * Pins the exact text the SVG writer helpers produce for numbers, dash arrays and names, and the
 * values they read back from dash, opacity, style and fill rule text. Most tests walk a table of
 * inputs and expected results. The number tests also compare two routes to the same text over many
 * random values: appending against formatting, and formatting against std::to_chars. Their
 * generators have fixed seeds, so a failure repeats. One fixture swaps the process-wide C and C++
 * locales for comma-decimal ones and puts them back afterwards, because tests that run later in
 * the same process would otherwise inherit them.
 */
#include "common/text/InlineStyleText.h"
#include "graphics/Parsers.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <clocale>
#include <cmath>
#include <locale>
#include <random>
#include <string>
#include <vector>

using namespace sw;

namespace {

// Presets cross the tested interface as plain ints, so the tables hold the converted value.
constexpr int Preset(swsvg::DashPreset preset) { return static_cast<int>(preset); }

struct CompactCase {
    double value;
    int decimals;
    const char* expected;
};

// The compact form drops the zero before the point and the zeros that end a fraction, but keeps
// those of a whole number: 10.10 gives "10.1" and 100 stays "100". A negative value that rounds to
// zero keeps its sign, so -0.001 at two decimals is "-0".
TEST(ValueTextTest, FormatsNumbersCompactly)
{
    const CompactCase cases[] = {
        {0.5, 2, ".5"},      {-0.5, 2, "-.5"},   {2.0, 2, "2"},         {100.0, 2, "100"},  {0.0, 2, "0"},
        {-0.001, 2, "-0"},   {1.0, 2, "1"},      {12.3456, 2, "12.35"}, {-0.25, 2, "-.25"}, {3.14159, 0, "3"},
        {1000.0, 0, "1000"}, {0.125, 3, ".125"}, {10.10, 2, "10.1"},
    };
    for (const CompactCase& c : cases) {
        EXPECT_EQ(swsvg::FormatCompactNumber(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
        // Starting from a non-empty string shows that the number is added after existing text and
        // does not replace it.
        std::string appended = "L";
        swsvg::AppendCompactNumber(appended, c.value, c.decimals);
        EXPECT_EQ(appended, std::string("L") + c.expected) << c.value << " at " << c.decimals;
    }
    // The fixed form, unlike the compact one, keeps its trailing zeros.
    EXPECT_EQ(swsvg::FormatFixedNumber(1.5, 2), "1.50");
    EXPECT_EQ(swsvg::FormatFixedNumber(2.0, 0), "2");
}

// Path data appends its numbers in place; the text must be the compact
// text, whatever the value: halves, huge and tiny values, every precision.
TEST(ValueTextTest, AppendedNumbersAreTheCompactText)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Powers of ten from -8 to 17 reach from values that vanish at most precisions to values with
    // no room left for a fraction.
    std::uniform_int_distribution<int> magnitude(-8, 17);
    std::vector<double> values = {0.0,  -0.0,  0.5,       -0.5,  0.005,  -0.005,   1e-300, 1e300,
                                  4e15, -4e15, 0.1 + 0.2, 2.675, 1.0005, 999.9995, 1e-7,   123456.5};
    for (int i = 0; i < 20000; ++i)
        values.push_back(unit(random) * std::pow(10.0, magnitude(random)));
    // Lands next to a rounding tie at three decimals: a draw of 0.5 gives 50 + 0.0005 = 50.0005,
    // where the last digit depends on how the double is stored.
    for (int i = 0; i < 2000; ++i)
        values.push_back(std::round(unit(random) * 100000.0) / 1000.0 + 0.0005);
    // The precisions include -1, which asks for no rounding, and counts well beyond the digits a
    // double carries.
    for (const double value : values)
        for (int decimals : {-1, 0, 1, 2, 3, 4, 6, 9, 10, 17, 40}) {
            std::string appended = "x";
            swsvg::AppendCompactNumber(appended, value, decimals);
            ASSERT_EQ(appended, "x" + swsvg::FormatCompactNumber(value, decimals)) << value << " at " << decimals;
            // The digits it tells are those of the text: the path reader's
            // value of them is the value it reads from the text.
            std::string told;
            // This overload also reports the digits it wrote, which lets a caller get the value
            // without parsing the text again. That is sound only if both ways give the same float.
            swsvg::CompactDigits written;
            swsvg::AppendCompactNumber(told, value, decimals, written);
            ASSERT_EQ("x" + told, appended) << value << " at " << decimals;
            // Digits are not reported for every number; then there is nothing to compare and the
            // text alone counts.
            if (!written.known)
                continue;
            float fromText = 0.f, fromDigits = 0.f;
            const bool readText = swgfx::readPlainDecimal(told, fromText);
            // Both readers must accept or refuse alike, and the next check requires that they
            // accept. `told` was filled from empty, so the reader sees the number without a
            // prefix.
            ASSERT_EQ(swgfx::plainDecimalValue(written.digits, written.fractionDigits, written.negative, fromDigits),
                      readText)
                << told;
            ASSERT_TRUE(readText) << told;
            // Comparing bits tells -0 from 0, which compare equal as floats, and allows no
            // difference in the last place.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fromDigits), std::bit_cast<std::uint32_t>(fromText))
                << told << " at " << decimals;
        }
}

// Empty text and "none", in any case and with spaces around it, mean a solid line and succeed with
// an empty list. Separators alone, a negative or non-finite length, trailing words and a list of
// only zeros are refused. An odd count is returned as written, not doubled.
TEST(ValueTextTest, ParsesDashArrays)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<double> list;
    };
    const Case cases[] = {
        {"", true, {}},        {"NONE", true, {}},     {"  none ", true, {}}, {"4,2", true, {4, 2}},
        {"4 2", true, {4, 2}}, {"4,,2", true, {4, 2}}, {"3", true, {3}},      {"1.5\t0.5\n", true, {1.5, 0.5}},
        {"0 0", false, {}},    {"4 -2", false, {}},    {"4 dash", false, {}}, {", ,", false, {}},
        {"4 inf", false, {}},  {"4 nan", false, {}},
    };
    for (const Case& c : cases) {
        // The leftover 99 shows that the list is replaced in every case: the refused inputs must
        // leave it empty as well.
        std::vector<double> list{99};
        wxString message;
        EXPECT_EQ(swsvg::ParseDashArray(c.text, list, &message), c.ok) << c.text;
        EXPECT_EQ(list, c.list) << c.text;
        EXPECT_EQ(message, c.ok ? wxString() : wxString("Invalid dash pattern.")) << c.text;
    }
    std::vector<double> list;
    EXPECT_FALSE(swsvg::ParseDashArray("0 0", list));  // no message holder
}

// A preset matches only if dash, offset and cap all fit. "0 2" is dotted with a round cap but
// custom with a butt cap, and an offset of 1 or one that is not a number makes "5 4" custom. The
// tolerance follows the stroke width: against the short dash "2.5 3.5", a first length of 2.6 is
// too far off at width 1, while 2.8 still matches at width 10. A width of 0 still finds a match.
TEST(ValueTextTest, MatchesDashPresets)
{
    struct Case {
        const char* dash;
        const char* offset;
        double width;
        const char* cap;
        int expected;
    };
    const Case cases[] = {
        {"0 2", "", 1, "round", Preset(swsvg::DashPreset::Dotted)},
        {"0 2", "", 1, "butt", Preset(swsvg::DashPreset::Custom)},
        {"2 2", "", 1, "Round", Preset(swsvg::DashPreset::RoundedDash)},
        {"2.52 3.5", "", 1, "", Preset(swsvg::DashPreset::ShortDash)},
        {"2.6 3.5", "", 1, "", Preset(swsvg::DashPreset::Custom)},
        {"5 4", "0.00001", 1, "", Preset(swsvg::DashPreset::Dash)},
        {"5 4", "1", 1, "", Preset(swsvg::DashPreset::Custom)},
        {"5 4", "abc", 1, "", Preset(swsvg::DashPreset::Custom)},
        {"9 4.5", "", 0, "", Preset(swsvg::DashPreset::LongDash)},
        {"0 2", "", 0, "round", Preset(swsvg::DashPreset::Dotted)},
        {"2.8 3.5", "", 10, "", Preset(swsvg::DashPreset::ShortDash)},
        {"", "", 1, "", Preset(swsvg::DashPreset::Solid)},
        {"none", "", 1, "", Preset(swsvg::DashPreset::Solid)},
        {"0 0", "", 1, "", Preset(swsvg::DashPreset::Custom)},
        {"5 4 5", "", 1, "", Preset(swsvg::DashPreset::Custom)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swsvg::MatchDashPreset(c.dash, c.offset, c.width, c.cap), c.expected) << c.dash << " / " << c.cap;
}

// Dotted and rounded patterns scale with the width, so width 2 gives "0 4" and width 3 gives "6
// 6". The short and long dashes stay the same at any width tried here.
TEST(ValueTextTest, WritesDashPresets)
{
    // Twice 0.25 would be a gap of 0.5, yet 1 is expected: thin strokes have a lower bound on the
    // pattern.
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::Dotted), 0.25), "0 1");
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::Dotted), 2), "0 4");
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::RoundedDash), 3), "6 6");
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::ShortDash), 7), "2.5 3.5");
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::LongDash), -1), "9 4.5");
    // A width that is not a number gives the pattern of width 1 and must not put "nan" into the
    // file.
    EXPECT_EQ(
        swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::RoundedDash), std::numeric_limits<double>::quiet_NaN()),
        "2 2");
    // Solid and Custom have no pattern of their own, so both give empty text.
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::Solid), 1), "");
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::Custom), 1), "");
    EXPECT_EQ(swsvg::FormatDashArray({}), "");
    EXPECT_EQ(swsvg::FormatDashArray({0.5, 1.25, 3}), ".5 1.25 3");
}

// A plain number up to 1 is a fraction and a larger one is already a percentage, so "0.5" and "50"
// both give 50. Plain numbers round, as "1.5" gives 2, while the "%" form drops its fraction, as
// "12.7%" gives 12. Results are held between 0 and 100, and text without a usable number counts as
// fully opaque.
TEST(ValueTextTest, ParsesOpacityPercentages)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"", 100},    {"0.5", 50}, {"1", 100}, {"50", 50},   {"1.5", 2}, {"40%", 40},    {"12.7%", 12}, {"word", 100},
        {"150", 100}, {"-5", 0},   {"0", 0},   {" 25%", 25}, {"%", 100}, {"1e999", 100}, {"0.5px", 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swsvg::ParseOpacityPercent(c.text), c.expected) << c.text;
}

// Index 0 and unknown cap indexes give an empty name. Fill rules have no empty name: anything but
// 1 is "nonzero".
TEST(ValueTextTest, NamesCapsJoinsAndFillRules)
{
    EXPECT_EQ(swsvg::LineCapName(0), "");
    EXPECT_EQ(swsvg::LineCapName(1), "round");
    EXPECT_EQ(swsvg::LineCapName(2), "square");
    EXPECT_EQ(swsvg::LineCapName(7), "");
    EXPECT_EQ(swsvg::LineJoinName(0), "");
    EXPECT_EQ(swsvg::LineJoinName(1), "round");
    EXPECT_EQ(swsvg::LineJoinName(2), "bevel");
    EXPECT_TRUE(swsvg::IsEvenOddRule(" EvenOdd "));
    EXPECT_FALSE(swsvg::IsEvenOddRule("even-odd"));
    EXPECT_EQ(swsvg::FillRuleName(1), "evenodd");
    EXPECT_EQ(swsvg::FillRuleName(0), "nonzero");
    EXPECT_EQ(swsvg::FillRuleName(2), "nonzero");
}

// The flag chooses between one decimal and whole units. Ties move away from zero on both sides, so
// -1.25 becomes -1.3 and -2.5 becomes -3; rounding to even would give -1.2 and -2.
TEST(ValueTextTest, RoundsCanvasPoints)
{
    const swgfx::Point fine = swsvg::RoundCanvasPoint({1.26f, -1.25f}, false);
    EXPECT_FLOAT_EQ(fine.x, 1.3f);
    EXPECT_FLOAT_EQ(fine.y, -1.3f);
    const swgfx::Point snapped = swsvg::RoundCanvasPoint({1.26f, -1.25f}, true);
    EXPECT_FLOAT_EQ(snapped.x, 1.f);
    EXPECT_FLOAT_EQ(snapped.y, -1.f);
    EXPECT_FLOAT_EQ(swsvg::RoundCanvasPoint({2.5f, -2.5f}, true).x, 3.f);
    EXPECT_FLOAT_EQ(swsvg::RoundCanvasPoint({2.5f, -2.5f}, true).y, -3.f);
}

// The last declaration of a property wins, unless an earlier one is marked !important and the
// later one is not. Property names match in any case, the value keeps its own case, and the
// !important mark is cut from the result. A missing property and a name without a colon both give
// empty text.
TEST(ValueTextTest, FindsInlineStyleValues)
{
    EXPECT_EQ(FindInlineStyleValue("fill:red; FILL : blue", "fill"), "blue");
    EXPECT_EQ(FindInlineStyleValue("fill:red !important;fill:blue", "fill"), "red");
    EXPECT_EQ(FindInlineStyleValue("fill:red !IMPORTANT;fill:Blue!important", "Fill"), "Blue");
    EXPECT_EQ(FindInlineStyleValue("fill", "fill"), "");
    EXPECT_EQ(FindInlineStyleValue(";;stroke:none;;", "stroke"), "none");
    EXPECT_EQ(FindInlineStyleValue("stroke:none", "fill"), "");
    // A ";" ends a declaration only as a CSS tokenizer reads it.
    EXPECT_EQ(FindInlineStyleValue("font-family:'a;b';fill:red", "font-family"), "'a;b'");
    // Quoted and escaped semicolons belong to the value. In `x:\;;stroke:red` the first semicolon
    // is escaped and only the second ends the declaration.
    EXPECT_EQ(FindInlineStyleValue("fill:url(\"#a;b\");x:\\;;stroke:red", "fill"), "url(\"#a;b\")");
    EXPECT_EQ(FindInlineStyleValue("x:\\;;stroke:red", "stroke"), "red");
    EXPECT_EQ(FindInlineStyleValue("a:b/* ; */;fill:red", "fill"), "red");
    // A comment is skipped when looking for the end of a declaration but stays in the returned
    // value.
    EXPECT_EQ(FindInlineStyleValue("a:b/* ; */;fill:red", "a"), "b/* ; */");
    EXPECT_TRUE(IsValidFillRule(" EvenOdd "));
    EXPECT_TRUE(IsValidFillRule("nonzero"));
    EXPECT_FALSE(IsValidFillRule("even-odd"));
}

// The nested groups set a rule in the outer style and an invalid one on the inner attribute, so
// the inner group has to fall back to what it inherits.
TEST(ValueTextTest, ReadsPresentationValuesAndFillRules)
{
    const char* svg = "<svg xmlns='http://www.w3.org/2000/svg'>"
                      "<g id='outer' style='fill-rule:EvenOdd'><g id='inner' fill-rule='bogus'>"
                      "<rect id='fillOnly' width='1' height='1' fill='red'/>"
                      "<rect id='styled' width='1' height='1' style='fill:blue'/>"
                      "<path id='inner-shape' d='M0 0h1v1z'/></g></g>"
                      "<g fill-rule='evenodd'><path id='shape' d='M0 0h1v1z'/></g>"
                      "<g id='plain' fill-rule='nonzero'/></svg>";
    auto document = wxlunasvg::Document::loadFromData(svg);
    ASSERT_TRUE(document);
    // Laid out first, because the fill rule checks below include a shape that has no rule of its
    // own and takes its group's.
    document->updateLayout();
    EXPECT_EQ(swsvg::GetPresentationValue(document->getElementById("fillOnly"), "fill"), "red");
    EXPECT_EQ(swsvg::GetPresentationValue(document->getElementById("styled"), "fill"), "blue");
    EXPECT_EQ(swsvg::GetPresentationValue(document->getElementById("styled"), "stroke"), "");
    // A null element is a valid argument: it gives an empty value here and the default rule
    // "nonzero" below.
    EXPECT_EQ(swsvg::GetPresentationValue(wxlunasvg::Element(), "fill"), "");

    EXPECT_EQ(swsvg::GetElementFillRule(document->getElementById("inner")), "evenodd");  // from the outer style
    EXPECT_EQ(swsvg::GetElementFillRule(document->getElementById("shape")), "evenodd");  // as laid out
    EXPECT_EQ(swsvg::GetElementFillRule(document->getElementById("plain")), "nonzero");
    EXPECT_EQ(swsvg::GetElementFillRule(wxlunasvg::Element()), "nonzero");
}

// A decimal comma and digit grouping, as a German desktop has them.
class CommaNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the byte 3, not the digit character, and means groups of three. Stream
    // output of 1234.5 would become "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null name only queries the current locale. The returned text may be overwritten by the
        // next setlocale call, so it is copied into a string.
        m_oldC = std::setlocale(LC_ALL, nullptr);
        m_oldGlobal = std::locale();
        // A real comma-decimal C locale when one is installed; the C++ facet
        // below covers stream-based code either way.
        std::setlocale(LC_ALL, "");
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
            // Checked before each attempt, so the user's own locale is kept if it already uses a
            // comma. A name that is not installed leaves the current locale in place, and the loop
            // goes on to the next.
            if (std::localeconv()->decimal_point[0] == ',')
                break;
            std::setlocale(LC_ALL, name);
        }
        // A locale built around a custom facet has no name, so making it global does not touch the
        // C locale chosen above. The locale owns the facet and deletes it.
        std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    }
    void TearDown() override
    {
        // Restoring a named C++ locale also sets the C locale, so the saved C locale must be put
        // back last.
        std::locale::global(m_oldGlobal);
        std::setlocale(LC_ALL, m_oldC.c_str());
    }

private:
    std::string m_oldC;
    std::locale m_oldGlobal;
};

// Repeats checks from above under comma locales. Code that used the locale would write "1,5" or
// stop reading "1.5" at the point; 1234.5 also catches digit grouping.
TEST_F(CommaLocaleTest, NumbersKeepTheirPoint)
{
    EXPECT_EQ(swsvg::FormatCompactNumber(0.5, 2), ".5");
    EXPECT_EQ(swsvg::FormatCompactNumber(-0.5, 2), "-.5");
    EXPECT_EQ(swsvg::FormatCompactNumber(100, 2), "100");
    EXPECT_EQ(swsvg::FormatCompactNumber(1234.5, 2), "1234.5");
    EXPECT_EQ(swsvg::FormatCompactNumber(-0.001, 2), "-0");
    EXPECT_EQ(swsvg::FormatFixedNumber(1.5, 2), "1.50");
    std::vector<double> list;
    wxString message;
    EXPECT_TRUE(swsvg::ParseDashArray("1.5 0.5", list, &message));
    EXPECT_EQ(list, (std::vector<double>{1.5, 0.5}));
    EXPECT_FALSE(swsvg::ParseDashArray("0 0", list, &message));
    EXPECT_EQ(message, "Invalid dash pattern.");
    EXPECT_EQ(swsvg::FormatDashArray({1.5, 0.25}), "1.5 .25");
    EXPECT_EQ(swsvg::DashPresetDashArray(Preset(swsvg::DashPreset::LongDash), 1), "9 4.5");
    EXPECT_EQ(swsvg::ParseOpacityPercent("0.5"), 50);
    EXPECT_EQ(swsvg::MatchDashPreset("2.52 3.5", "0.00001", 1, ""), Preset(swsvg::DashPreset::ShortDash));
}

}  // namespace

namespace {

// std::to_chars ignores the locale and gives correctly rounded digits, which makes it the
// reference. The largest double has 309 digits before the point, so 512 bytes leave room for the
// sign, the point and the decimals used here. No terminating zero is written, hence the string is
// built from the end pointer.
std::string FixedByLibrary(double value, int decimals)
{
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

}  // namespace

// The fixed form takes a short way for ordinary magnitudes; it must give the
// library's digits to the last place, halves and signs included.
// -1 is no rounding: the shortest fixed text that reads back to the same
// double, also where a written number is appended with its digits.
TEST(FormatFixedNumber, NoRoundingIsTheShortestTextThatReadsBack)
{
    // Each row gives the fixed and the compact text for one value. They differ only by the zero
    // before the point, so 0.1 is "0.1" and ".1", while -0.0 is "-0" in both.
    const struct {
        double value;
        const char* fixed;
        const char* compact;
    } cases[] = {
        {0.1, "0.1", ".1"},
        {-0.684, "-0.684", "-.684"},
        {22.0, "22", "22"},
        {21.1, "21.1", "21.1"},
        {0.30000000000000004, "0.30000000000000004", ".30000000000000004"},
        // A float's value: the shortest text that reads back to that float.
        {static_cast<double>(12.3456f), "12.3456", "12.3456"},
        {static_cast<double>(21.1f), "21.1", "21.1"},
        {1e-6, "0.000001", ".000001"},
        {-0.0, "-0", "-0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swsvg::FormatFixedNumber(c.value, -1), c.fixed) << c.value;
        EXPECT_EQ(swsvg::FormatCompactNumber(c.value, -1), c.compact) << c.value;
        const double read = std::stod(c.fixed);
        // The second condition is for values widened from float: "12.3456" reads as a different
        // double than 12.3456f widened, but narrows to the same float.
        EXPECT_TRUE(read == c.value || static_cast<float>(read) == static_cast<float>(c.value)) << c.fixed;
        std::string appended = "M";
        swsvg::CompactDigits digits;
        swsvg::AppendCompactNumber(appended, c.value, -1, digits);
        EXPECT_EQ(appended, std::string("M") + c.compact);
        EXPECT_FALSE(digits.known) << "the digits are not told: the text is read back";
    }
}

TEST(FormatFixedNumber, SameDigitsAsTheLibrary)
{
    // Exact ties go to the even digit in the library, so 0.125 at two decimals is "0.12" and 0.375
    // is "0.38". A value such as 1.005 is stored slightly below its decimal form and gives "1.00".
    // The other rows cover signed zeros, carries such as 9.9995, very large and tiny values,
    // infinities and NaN.
    const struct {
        double value;
        int decimals;
    } edges[] = {
        {0.125, 2},    {0.375, 2},       {2.5, 0},    {3.5, 0},       {-0.0, 3},       {-0.0001, 3},
        {1.005, 2},    {999999.9995, 3}, {0.0005, 3}, {1e15, 2},      {4e15, 0},       {123456789.5, 0},
        {-2.675, 2},   {1.0 / 3.0, 9},   {0.1f, 9},   {-12.3456f, 4}, {1e-300, 5},     {16777216.f, 3},
        {0.5, 0},      {1.5, 0},         {-0.5, 0},   {9.9995, 3},    {1e20, 3},       {std::nan(""), 3},
        {HUGE_VAL, 2}, {-HUGE_VAL, 2},   {7.0, 12},   {0.05, 1},      {1234.5678, 17}, {-1e-7, 6},
    };
    for (const auto& c : edges)
        EXPECT_EQ(swsvg::FormatFixedNumber(c.value, c.decimals), FixedByLibrary(c.value, c.decimals))
            << c.value << " @" << c.decimals;

    // Editor coordinates are floats; halves of the last place are common.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> spread(-5000.f, 5000.f);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        const float coordinate = spread(random);
        // Scaling by 2^-12 to 2^12 spreads the samples from small fractions up to about 20
        // million.
        const double scaled = std::ldexp(static_cast<double>(spread(random)), exponent(random));
        // A value just at a tie for three decimals: 1.2344 rounds to 1.234 and becomes 1.2345. The
        // sum is rarely exact in binary, so the true side of the tie has to be found.
        const double half = std::round(static_cast<double>(coordinate) * 1000.0) / 1000.0 + 0.0005;
        for (int decimals = 0; decimals <= 6; ++decimals) {
            EXPECT_EQ(swsvg::FormatFixedNumber(coordinate, decimals), FixedByLibrary(coordinate, decimals));
            EXPECT_EQ(swsvg::FormatFixedNumber(scaled, decimals), FixedByLibrary(scaled, decimals));
            EXPECT_EQ(swsvg::FormatFixedNumber(half, decimals), FixedByLibrary(half, decimals));
        }
    }
}
