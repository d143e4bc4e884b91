/*
 * Pins down how a colour is read from a parsed JSON object and how palettes and their colours are
 * looked up, named and ordered. The reader is driven by a table in which the expected message also
 * says whether the text is accepted. The lookup tests work on palettes built in memory, so nothing
 * here touches a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/palette/ColorObject.h"
#include "common/palette/PaletteCommands.h"
#include "common/palette/PaletteFiles.h"

using namespace sw;
using nlohmann::json;

TEST(ColorObject, ReadsOrRefusesWithTheMemberAtFault)
{
    const struct {
        const char* text;
        const char* message;  // empty: accepted
        Colour colour;
    } cases[] = {
        {R"({"r": 18, "g": 52, "b": 86, "a": 0.5})", "", Colour(18, 52, 86, 128)},
        {R"({"r": 0, "g": 0, "b": 0, "a": 0})", "", Colour(0, 0, 0, 0)},
        {R"({"r": 255, "g": 255, "b": 255, "a": 1})", "", Colour(255, 255, 255, 255)},
        // 0.002 * 255 = 0.51: rounded half away from zero, not truncated.
        {R"({"r": 1, "g": 2, "b": 3, "a": 0.002})", "", Colour(1, 2, 3, 1)},
        {R"([1, 2, 3])", "color must be an object.", {}},
        {R"({"g": 0, "b": 0, "a": 1})", "color.r must be an integer.", {}},
        {R"({"r": 1.5, "g": 0, "b": 0, "a": 1})", "color.r must be an integer.", {}},
        {R"({"r": 256, "g": 0, "b": 0, "a": 1})", "color.r must be between 0 and 255.", {}},
        {R"({"r": 0, "g": -1, "b": 0, "a": 1})", "color.g must be between 0 and 255.", {}},
        // Past 32 bits the value is out of range, not wrapped to 5.
        {R"({"r": 0, "g": 0, "b": 4294967301, "a": 1})", "color.b must be between 0 and 255.", {}},
        {R"({"r": 0, "g": 0, "b": 18446744073709551615, "a": 1})", "color.b must be between 0 and 255.", {}},
        // r is checked before the others are looked at.
        {R"({"r": "1", "g": 999, "a": 7})", "color.r must be an integer.", {}},
        {R"({"r": 0, "g": 0, "b": 0})", "color.a is required.", {}},
        {R"({"r": 0, "g": 0, "b": 0, "a": "1"})", "color.a must be a number.", {}},
        {R"({"r": 0, "g": 0, "b": 0, "a": 1.0001})", "color.a must be between 0 and 1.", {}},
        {R"({"r": 0, "g": 0, "b": 0, "a": -0.1})", "color.a must be between 0 and 1.", {}},
    };
    // The first fault found decides the message, so a row with several faults also fixes the order
    // in which members are checked.
    for (const auto& c : cases) {
        Colour colour;
        std::string message;
        const bool read = ReadColorObject(json::parse(c.text), colour, message);
        // An empty message stands for success, so the return value and the message have to agree
        // in every row.
        EXPECT_EQ(read, std::string(c.message).empty()) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
        // The colour is compared only after a successful read; what a refused read leaves in it is
        // not laid down here.
        if (read) {
            EXPECT_EQ(colour, c.colour) << c.text;
        }
    }
}

TEST(PaletteLookup, FindsTheFirstNameIgnoringCase)
{
    std::vector<ColorPalette> palettes = {ColorPalette("Blues"), ColorPalette("BLUES"), ColorPalette("Grey (2)")};
    // Both "Blues" and "BLUES" match, and the lower index wins.
    EXPECT_EQ(FindPaletteByName("blues", palettes), 0);
    EXPECT_EQ(FindPaletteByName("grey (2)", palettes), 2);
    // The whole name has to match: "Blue" is only the start of "Blues" and finds nothing.
    EXPECT_EQ(FindPaletteByName("Blue", palettes), -1);
    EXPECT_EQ(FindPaletteByName("", palettes), -1);
}

TEST(PaletteLookup, NamesSeeThroughColoursWithTheirAlpha)
{
    // An opaque colour gets six digits; any other alpha is added as a last pair, even when it is
    // zero.
    EXPECT_EQ(PaletteColourNameWithAlpha(Colour(0x12, 0x34, 0xAB)), "#1234AB");
    EXPECT_EQ(PaletteColourNameWithAlpha(Colour(0x12, 0x34, 0xAB, 0x80)), "#1234AB80");
    EXPECT_EQ(PaletteColourNameWithAlpha(Colour(0, 0, 0, 0)), "#00000000");
}

TEST(PaletteLookup, OrdersConcreteColoursByHueSaturationValue)
{
    // Markers and invalid colours go, repeats of one packed value go (alpha
    // counts), and greys (hue 0, saturation 0) come before red.
    const std::vector<Colour> used = {Colour(0, 0, 255),     Colour(255, 0, 0),   Colour(0, 0, 0, 0),
                                      Colour(1, 0, 1, 0),    Colour(1, 2, 0, 0),  Colour(),
                                      Colour(255, 0, 0),     Colour(255, 0, 0, 128), Colour(128, 128, 128),
                                      Colour(0, 255, 0)};
    // Ten colours go in and five come out: the three with alpha 0, the invalid one and the second
    // opaque red are dropped.
    const std::vector<Colour> ordered = ConcreteColoursInPaletteOrder(used);
    // Hues run 0, 0, 0, 120, 240. The two reds tie on hue, saturation and value, and the lower
    // alpha comes first.
    const std::vector<Colour> expected = {Colour(128, 128, 128), Colour(255, 0, 0, 128), Colour(255, 0, 0),
                                          Colour(0, 255, 0), Colour(0, 0, 255)};
    EXPECT_EQ(ordered, expected);
}
