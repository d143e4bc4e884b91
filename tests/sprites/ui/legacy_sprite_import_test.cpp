// The tile proposed for an old-style sprite sheet and the tile sides the
// question accepts.
#include <gtest/gtest.h>

#include "sprite_ui_wx_app.h"
#include "sprites/ui/LegacySpriteImport.h"

namespace {

TEST(LegacySheetTile, ProposedTiles)
{
    // With square set, 96 x 32 gives the short side, 32. Without it, 100 x 30 halves its long side
    // and 64 x 64 its width, while 7 x 5 falls to columns one unit wide. 1009 x 1013 comes back
    // whole, and 1009 x 4 is split along the 4.
    const struct {
        std::int64_t width, height;
        bool square;
        std::int64_t tileWidth, tileHeight;
    } cases[] = {
        {96, 32, true, 32, 32},    {32, 96, true, 32, 32},    {100, 30, false, 50, 30}, {30, 100, false, 30, 50},
        {64, 64, false, 32, 64},   {7, 5, false, 1, 5},       {1009, 1013, false, 1009, 1013},
        {1009, 4, false, 1009, 2}, {3000, 1, false, 1500, 1},
    };
    for (const auto& c : cases) {
        const sw::LegacyTileSize tile = sw::ProposeLegacyTile(c.width, c.height, c.square);
        EXPECT_EQ(tile.width, c.tileWidth) << c.width << " x " << c.height;
        EXPECT_EQ(tile.height, c.tileHeight) << c.width << " x " << c.height;
    }
}

TEST(LegacySheetTile, TypedSidesAreWholeNumbersInRange)
{
    // Blanks around the number are accepted, a sign, fraction or exponent is not, and 100000000 is
    // the largest side taken.
    const struct {
        const char* text;
        std::int64_t value;  // 0: refused
    } cases[] = {
        {"32", 32}, {" 32 ", 32}, {"100000000", 100000000}, {"100000001", 0}, {"0", 0}, {"-5", 0},
        {"12.5", 0}, {"abc", 0},  {"", 0},                   {"1e3", 0},       {"+4", 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so finding it afterwards proves that a refused text left the output
        // untouched.
        std::int64_t value = -1;
        const bool read = sw::ReadLegacyTileSide(c.text, value);
        EXPECT_EQ(read, c.value != 0) << "'" << c.text << "'";
        EXPECT_EQ(value, read ? c.value : -1) << "'" << c.text << "'";
    }
}

}  // namespace
