#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "common/text/Utf8Validation.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    long badOffset;  // -1 for valid text
};

TEST(ValidateUtf8, AcceptsWellFormedTextAndNamesTheFirstBadLeadByte)
{
    const Utf8Case cases[] = {
        {"empty", "", -1},
        {"ascii with NUL", std::string("a\0b", 3), -1},
        {"two-byte", "\xC3\xA9", -1},
        {"three-byte", "\xE2\x82\xAC", -1},
        {"four-byte", "\xF0\x9F\x98\x80", -1},
        {"largest code point", "\xF4\x8F\xBF\xBF", -1},
        {"bad continuation", "A\xC3\x28", 1},
        {"cut off at the end", "ab\xE2\x82", 2},
        {"encoded surrogate", "\xED\xA0\x80", 0},
        {"overlong two-byte", "\xC0\xAF", 0},
        {"overlong three-byte", "\xE0\x80\xAF", 0},
        {"overlong four-byte", "\xF0\x80\x80\x80", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte F5", "x\xF5\x80\x80\x80", 1},
        {"lone continuation", "ok\x80", 2},
        {"bad third byte", "\xE2\x82\x41", 0},
        {"bad fourth byte", "\xF0\x9F\x98\x41", 0},
        {"second sequence bad", "\xC3\xA9\xC3", 2},
    };
    // Each case also after ASCII runs of every length around the eight bytes
    // the check passes over at once, and before a few: the offset named
    // moves with the run.
    for (const Utf8Case& c : cases)
        for (std::size_t before = 0; before <= 17; ++before)
            for (const std::size_t after : {0, 9}) {
                const std::string bytes = std::string(before, 'a') + c.bytes + std::string(after, 'b');
                std::string message = "untouched";
                const bool valid = sw::ValidateUtf8(bytes, message);
                EXPECT_EQ(valid, c.badOffset < 0) << c.name << " after " << before;
                if (c.badOffset < 0) {
                    EXPECT_EQ(message, "untouched") << c.name;
                } else {
                    EXPECT_EQ(message, "Invalid UTF-8 byte sequence at zero-based byte offset " +
                                           std::to_string(c.badOffset + long(before)) +
                                           ". Re-save or export the file as UTF-8; changing only its encoding "
                                           "declaration is not sufficient.")
                        << c.name << " after " << before;
                }
            }
}

// The toolkit string to UTF-8: plain ASCII takes a short way, anything else
// the full encoding; a character past the last code point gives nothing.
TEST(ToUtf8, EncodesEveryWidth)
{
    const struct {
        std::wstring wide;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"M0 0L10 20z", "M0 0L10 20z"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {L"\x7f", "\x7f"},
        {L"\x80", "\xC2\x80"},
        {L"caf\xE9", "caf\xC3\xA9"},
        {L"\x20AC 1", "\xE2\x82\xAC 1"},
        {L"\x1F600", "\xF0\x9F\x98\x80"},
        {L"\x10FFFF", "\xF4\x8F\xBF\xBF"},
        {L"\xD800", "\xED\xA0\x80"},
        {std::wstring(L"ok") + wchar_t(0x110000), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::ToUtf8(wxString(c.wide.data(), c.wide.size())), c.bytes) << c.bytes;
}

// A file name that is not valid UTF-8 goes to a toolkit string and back with
// every byte; shown, its undecodable bytes are marked.
TEST(PathBytes, RoundTripAndMarkedDisplay)
{
    const struct {
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"star.svg", L"star.svg"},
        {"caf\xC3\xA9.svg", L"caf\xE9.svg"},
        {"bad\xFF.svg", L"bad\xFFFD.svg"},
        {"\xC3(x\xE2\x82", L"\xFFFD(x\xFFFD\xFFFD"},
        {"\xED\xA0\x80", L"\xFFFD\xFFFD\xFFFD"},  // a surrogate's bytes
        {"\xF4\x8F\xBF\xBF\x80", L"\x10FFFF\xFFFD"},
    };
    for (const auto& c : cases) {
        const wxString carried = sw::PathBytesToWx(c.bytes);
        EXPECT_EQ(sw::WxToPathBytes(carried), c.bytes) << c.bytes;
        EXPECT_EQ(sw::PathForDisplay(carried).ToStdWstring(), c.shown) << c.bytes;
        EXPECT_EQ(sw::FromUtf8Marked(c.bytes).ToStdWstring(), c.shown) << c.bytes;
    }
    // Valid UTF-8 is carried as the toolkit's own decoding gives it.
    EXPECT_EQ(sw::PathBytesToWx("caf\xC3\xA9"), wxString::FromUTF8("caf\xC3\xA9"));
}

// The UTF-8 of a real character from U+100000 to U+1000FF.
std::string PlaneCharacter(unsigned offset)
{
    const std::uint32_t code = 0x100000u + offset;
    return {static_cast<char>(0xF0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((code >> 6) & 0x3F)), static_cast<char>(0x80 | (code & 0x3F))};
}

// Every stray byte and every character of the byte plane, alone, among
// others and in generated names: each name goes to a string and back
// whole, no two names give one string, and shown, the plane character is
// itself while the stray byte is marked.
TEST(PathBytes, StrayBytesAndPlaneCharactersNeverMeet)
{
    std::vector<std::string> names;
    for (unsigned b = 0x80; b <= 0xFF; ++b)
        names.push_back("/d/bad" + std::string(1, static_cast<char>(b)) + ".svg");
    for (unsigned offset = 0; offset <= 0xFF; ++offset)
        names.push_back("/d/bad" + PlaneCharacter(offset) + ".svg");
    std::mt19937 random(100000);
    const std::string pieces[] = {"a", "/", "\xFF", "\x80", "\xF4", "\xC3\xA9", PlaneCharacter(0xFF),
                                  PlaneCharacter(0x80), PlaneCharacter(0), "\xF4\x80\x83", "\xF0\x9F\x98\x80"};
    for (int round = 0; round < 3000; ++round) {
        std::string name;
        const int count = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < count; ++i)
            name += pieces[random() % std::size(pieces)];
        names.push_back(name);
    }
    std::map<std::wstring, std::string> seen;
    for (const std::string& name : names) {
        const wxString carried = sw::PathBytesToWx(name);
        EXPECT_EQ(sw::WxToPathBytes(carried), name);
        const auto [at, fresh] = seen.emplace(carried.ToStdWstring(), name);
        EXPECT_TRUE(fresh || at->second == name) << "two names, one string: " << name << " and " << at->second;
        EXPECT_EQ(sw::PathForDisplay(carried).ToStdWstring(), sw::FromUtf8Marked(name).ToStdWstring()) << name;
    }
    EXPECT_EQ(sw::PathForDisplay(sw::PathBytesToWx("a" + PlaneCharacter(0xFF))).ToStdWstring(),
              std::wstring(L"a") + static_cast<wchar_t>(0x1000FF));
    EXPECT_EQ(sw::PathForDisplay(sw::PathBytesToWx("a\xFF")).ToStdWstring(), L"a\xFFFD");
}

}  // namespace
