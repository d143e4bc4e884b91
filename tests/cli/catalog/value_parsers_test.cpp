/*
 * Calls the single-value parsers behind the command line directly: numbers, colors, size and
 * version lists, and the UTF-8 check. Each one returns a verdict and writes its result through a
 * reference, so the tests check both the verdict and what was written. Most tests run a table or a
 * list of bad texts through one parser. Output variables are often reused between calls, so a
 * refused call is judged by its return value alone.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/catalog/ValueParsers.h"

namespace {

using namespace std::string_literals;

TEST(CliValueParsers, FiniteNumbers)
{
    // An empty optional marks text that must be refused.
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be a number, so blanks, a second sign, hex and a comma all fail. 1e400
    // is too large for a double and 1e-400 too small; both are refused instead of becoming
    // infinity or zero.
    const Case cases[] = {{"1.5", 1.5},  {"-2", -2.0},     {".5", 0.5},    {"5.", 5.0},       {"1e3", 1000.0},
                          {"+7", 7.0},   {"-22.5", -22.5}, {"1E-2", 0.01}, {"", {}},          {"+", {}},
                          {"+-1", {}},   {"++1", {}},      {" 1", {}},     {"1 ", {}},        {"0x10", {}},
                          {"1e400", {}}, {"1e-400", {}},   {"inf", {}},    {"-infinity", {}}, {"nan", {}},
                          {"1e", {}},    {"1,5", {}},      {".", {}},      {"-", {}},         {"1..2", {}}};
    for (const auto& c : cases) {
        // No row expects 42, so a parser that returns true without writing a value is caught.
        double value = 42;
        const bool ok = swcli::ParseFiniteNumber(c.text, value);
        EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
        // Both conditions are needed: a wrongly accepted row has no expected value to dereference.
        if (ok && c.value) {
            EXPECT_DOUBLE_EQ(value, *c.value) << c.text;
        }
    }
    double zero = 1;
    ASSERT_TRUE(swcli::ParseFiniteNumber("-0", zero));
    EXPECT_EQ(zero, 0.0);
    // The check above cannot see a negative zero, since -0.0 equals 0.0.
    EXPECT_FALSE(std::signbit(zero));
}

TEST(CliValueParsers, NonNegativeIntegers)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // 2147483647 is the largest std::int32_t and passes; one more is refused, not wrapped. Leading
    // zeros are decimal, so "007" is 7.
    const Case cases[] = {
        {"0", 0}, {"007", 7}, {"2147483647", 2147483647},  {"-1", {}}, {"+1", {}}, {"1.0", {}}, {"2147483648", {}},
        {"", {}}, {" 1", {}}, {"99999999999999999999", {}}};
    for (const auto& c : cases) {
        std::int32_t value = -5;
        EXPECT_EQ(swcli::ParseNonNegativeInteger(c.text, value), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(value, *c.value);
        }
    }
}

TEST(CliValueParsers, Colours)
{
    std::uint32_t rgba = 0;
    ASSERT_TRUE(swcli::ParseOpaqueRgb("#000000", rgba));
    EXPECT_EQ(rgba, 0x000000FFu);
    ASSERT_TRUE(swcli::ParseOpaqueRgb("#abcdef", rgba));
    EXPECT_EQ(rgba, 0xABCDEFFFu);
    ASSERT_TRUE(swcli::ParseOpaqueRgb("#ABCDEF", rgba));
    EXPECT_EQ(rgba, 0xABCDEFFFu);
    // Only a # with six hex digits is accepted. "#abcdefff" has eight, so alpha cannot be
    // supplied; the parser always sets it to FF.
    for (const char* bad : {"#abc", "#abcdefff", "abcdef#", "#ggg000", "", "currentColor"}) {
        EXPECT_FALSE(swcli::ParseOpaqueRgb(bad, rgba)) << bad;
    }

    std::string normalized;
    ASSERT_TRUE(swcli::NormalizeColorValue("#a1B2c3", false, normalized));
    EXPECT_EQ(normalized, "#A1B2C3");
    ASSERT_TRUE(swcli::NormalizeColorValue("currentColor", true, normalized));
    EXPECT_EQ(normalized, "currentColor");
    // The flag decides whether the keyword is allowed; its spelling must match exactly either way.
    EXPECT_FALSE(swcli::NormalizeColorValue("currentColor", false, normalized));
    EXPECT_FALSE(swcli::NormalizeColorValue("currentcolor", true, normalized));
    EXPECT_FALSE(swcli::NormalizeColorValue("#FFF", true, normalized));
}

TEST(CliValueParsers, SizeLists)
{
    std::vector<std::int32_t> sizes;
    ASSERT_TRUE(swcli::ParseSizeList("32 ,16", sizes));
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{16, 32}));
    ASSERT_TRUE(swcli::ParseSizeList("\t48\r\n", sizes));
    EXPECT_EQ(sizes, (std::vector<std::int32_t>{48}));
    // A vertical tab is not trimmed, unlike the tab and line breaks accepted above, so "16\v" is
    // not a number.
    for (const char* bad : {"16,16", "16,", ",16", "16,,32", "0", "2049", "16;32", "", " ", "16\v"}) {
        EXPECT_FALSE(swcli::ParseSizeList(bad, sizes)) << '"' << bad << '"';
    }
    std::string many;
    // Writes 32 down to 1, so front() being 1 shows the sort. Adding 100 is then wrong only
    // because it makes 33 entries.
    for (int i = 1; i <= 32; ++i)
        many += (i > 1 ? "," : "") + std::to_string(33 - i);
    ASSERT_TRUE(swcli::ParseSizeList(many, sizes));
    EXPECT_EQ(sizes.size(), 32u);
    EXPECT_EQ(sizes.front(), 1);
    EXPECT_FALSE(swcli::ParseSizeList(many + ",100", sizes));
}

TEST(CliValueParsers, VersionLists)
{
    std::vector<swcli::VersionEntry> versions;
    // Hot comes first in the result although dark was typed first.
    ASSERT_TRUE(swcli::ParseVersionList("dark, hot", versions));
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0], (swcli::VersionEntry{sw::IconExplorerExportFormat::SvgHot, "-hot"}));
    EXPECT_EQ(versions[1], (swcli::VersionEntry{sw::IconExplorerExportFormat::SvgDark, "-dark"}));
    ASSERT_TRUE(swcli::ParseVersionList("disabled", versions));
    // Pins the numeric value, so reordering the enum breaks this check.
    EXPECT_EQ(static_cast<int>(versions.at(0).exportFormat), 3);
    for (const char* bad : {"hot,hot", "hot,", "Hot", "warm", ""}) {
        EXPECT_FALSE(swcli::ParseVersionList(bad, versions)) << bad;
    }
    EXPECT_EQ(swcli::TrimAsciiWhitespace("   "), "");
    EXPECT_EQ(swcli::TrimAsciiWhitespace("\f x \v"), "\f x \v");
}

TEST(CliValueParsers, Utf8Verdicts)
{
    struct Case {
        std::string bytes;
        long offset;  // -1 when valid
    };
    // The offset points to the first byte of the bad sequence, counted in bytes. In
    // "ab\xE2\x28\xA1" the third byte starts it, giving 2, though the mismatch shows one byte
    // later. An embedded NUL is valid here; ParseCommandLine refuses it separately.
    const Case cases[] = {{"", -1},
                          {"abc", -1},
                          {"\xC3\xA9", -1},
                          {"\xF0\x9F\x98\x80", -1},
                          {"a\0b"s, -1},
                          {"\xEF\xBF\xBF", -1},
                          {"\xC0\x80", 0},
                          {"\xE0\x80\x80", 0},
                          {"\xED\xA0\x80", 0},
                          {"\xF4\x90\x80\x80", 0},
                          {"\x80", 0},
                          {"\xFF", 0},
                          {"ab\xE2\x82", 2},
                          {"ab\xE2\x28\xA1", 2},
                          {"\xC3\xA9\xF5", 2},
                          {"abc\xF0\x9F\x98", 3}};
    for (const auto& c : cases) {
        // The message must be written only on failure, and this marker reveals a write on success.
        std::string message = "untouched";
        const bool valid = swcli::IsValidUtf8(c.bytes, message);
        EXPECT_EQ(valid, c.offset < 0) << testing::PrintToString(c.bytes);
        if (valid) {
            EXPECT_EQ(message, "untouched");
        } else {
            EXPECT_EQ(message, "Invalid UTF-8 byte sequence at zero-based byte offset " + std::to_string(c.offset) +
                                   ". Re-save or export the file as UTF-8; changing only its encoding declaration is "
                                   "not sufficient.");
        }
    }
}

}  // namespace
