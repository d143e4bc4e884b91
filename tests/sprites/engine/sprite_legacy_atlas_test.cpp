// Legacy grid sheets: the square-strip test, the grid checks, tile order and
// ids, and the refusals that name what is wrong.
#include <gtest/gtest.h>

#include <string>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteLegacyAtlas.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;

namespace {

// Both arguments are pasted in unescaped: canvas lands inside the root's opening tag, so one
// string can carry several attributes, and body may hold broken markup on purpose. The SVG
// namespace is fixed here, so a case that needs another namespace or a complete root of its own
// writes the text out in full.
std::string Sheet(const std::string& canvas, const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + canvas + ">" + body + "</svg>";
}

// Both strings are handed back whether or not the conversion succeeds, so a refusal can be checked
// for its message and also for an empty sprite. The return value is the converter's own.
bool Convert(const std::string& text, double tw, double th, std::string& sprite, std::string& message)
{
    wxString out, error;
    const bool ok = ConvertLegacySpriteSheet(wxString::FromUTF8(text), tw, th, out, &error);
    sprite = sw::ToUtf8(out);
    message = sw::ToUtf8(error);
    return ok;
}

}  // namespace

// A strip has one side that is a whole multiple of the other, greater than one. 96x32 holds three
// squares of 32 and 32x96 the same three downwards; 32x32 is a single square and 100x30 leaves a
// rest of 10, so neither fits.
TEST(LegacyAtlas, SquareStripDetection)
{
    struct Case {
        LegacyAtlasSize size;
        bool fits;
    };
    const Case cases[] = {{{0, 0, 96, 32}, true}, {{0, 0, 32, 96}, true}, {{0, 0, 32, 32}, false}, {{0, 0, 100, 30}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.size.FitsSquareStrip(), c.fits) << c.size.width << "x" << c.size.height;
    }
    LegacyAtlasSize size;
    EXPECT_TRUE(DetectLegacySpriteSheet(wxString::FromUTF8(Sheet("viewBox=\"0 0 96 32\"", "<rect width=\"5\" height=\"5\"/>")), size));
    EXPECT_EQ(size.width, 96);
    EXPECT_FALSE(DetectLegacySpriteSheet(wxString::FromUTF8(Sheet("viewBox=\"0 0 32 32\"", "<rect width=\"5\" height=\"5\"/>")), size));
    // Negative zero loses its sign, so it cannot be written as "-0". For 0.1 the expected text has
    // 17 significant digits, enough for a double to read back as exactly the same value.
    EXPECT_EQ(legacy_atlas_detail::FormatAtlasNumber(-0.0), "0");
    EXPECT_EQ(legacy_atlas_detail::FormatAtlasNumber(0.1), "0.10000000000000001");
}

// Detection reads the root's canvas before the rest of the file: whatever
// the root says first (viewBox over width and height, a prolog before it),
// and a body the whole reading refuses, give what the whole reading gives.
TEST(LegacyAtlas, DetectionAsTheWholeReadingDecides)
{
    const std::string rect = "<rect width=\"5\" height=\"5\"/>";
    struct Case {
        const char* what;
        std::string text;
        bool sheet;
    };
    // Where both are given, the viewBox decides: 32x32 with a 32x96 viewBox is a sheet, and 96x32
    // with a square viewBox is not. The row with the unclosed rect has a fitting canvas and is
    // still no sheet, so a quick look at the root cannot be the whole answer.
    const Case cases[] = {
        {"a strip by its viewBox", Sheet("viewBox=\"0 0 96 32\"", rect), true},
        {"a strip by width and height", Sheet("width=\"96\" height=\"32\"", rect), true},
        {"the viewBox over a square size", Sheet("width=\"32\" height=\"32\" viewBox=\"0 0 32 96\"", rect), true},
        {"a strip after a declaration and a comment",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- sheet -->\n" + Sheet("viewBox=\"0 0 96 32\"", rect), true},
        {"a square", Sheet("viewBox=\"0 0 32 32\"", rect), false},
        {"a square by its viewBox over a strip size", Sheet("width=\"96\" height=\"32\" viewBox=\"0 0 32 32\"", rect),
         false},
        {"sides that are not whole", Sheet("viewBox=\"0 0 96.5 32\"", rect), false},
        {"a strip whose body is not well-formed", Sheet("viewBox=\"0 0 96 32\"", "<rect width=\"5\">"), false},
        {"a strip in another namespace", "<svg xmlns=\"urn:other\" viewBox=\"0 0 96 32\">" + rect + "</svg>", false},
    };
    for (const Case& c : cases) {
        LegacyAtlasSize size;
        EXPECT_EQ(DetectLegacySpriteSheet(wxString::FromUTF8(c.text), size), c.sheet) << c.what;
        // The open asks the bytes first: they never rule out a sheet.
        if (c.sheet) {
            // The check runs one way only. For a text that is no sheet the byte test may still
            // answer false, which merely leaves the decision to the full detection; answering true
            // for a real sheet would lose it.
            EXPECT_FALSE(RootRulesOutLegacySpriteSheet(c.text)) << c.what;
        }
    }
    // A plain square shows that the byte test does rule something out; a version that returned
    // false for everything would pass the loop above.
    EXPECT_TRUE(RootRulesOutLegacySpriteSheet(Sheet("viewBox=\"0 0 32 32\"", rect)));
}

TEST(LegacyAtlas, TilesRunAlongRowsAndKeepTheirOwnIds)
{
    // Tiles of 32 cut the 64x64 sheet into two columns and two rows. Offsets 4 and 36 put each 8x8
    // rect wholly inside one tile, 36 being 4 units into the second. Only the second rect uses the
    // gradient, so its renamed copy can be traced to tile 2.
    const std::string body = "<defs><linearGradient id=\"g1\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient></defs>"
                             "<rect x=\"4\" y=\"4\" width=\"8\" height=\"8\" fill=\"#f00\"/>"
                             "<rect x=\"36\" y=\"4\" width=\"8\" height=\"8\" fill=\"url(#g1)\"/>"
                             "<rect x=\"4\" y=\"36\" width=\"8\" height=\"8\" fill=\"#00f\"/>"
                             "<rect x=\"36\" y=\"36\" width=\"8\" height=\"8\" fill=\"#0f0\"/>";
    std::string sprite, message;
    ASSERT_TRUE(Convert(Sheet("viewBox=\"0 0 64 64\"", "<title>Sheet</title>" + body), 32, 32, sprite, message)) << message;
    Source source;
    wxString error;
    // The output is loaded again through Source, which proves that the converter writes something
    // the loader recognises as a sprite and not just text with the expected pieces in it.
    ASSERT_EQ(source.Load(wxString::FromUTF8(sprite), &error), Source::LoadResult::Loaded) << error;
    ASSERT_EQ(source.Entries().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Ids count from 1 while the index counts from 0, so entry 0 is icon-1.
        EXPECT_EQ(source.Entries()[i].id, wxString::Format("icon-%zu", i + 1));
    }
    EXPECT_NE(sprite.find("data-quorvel-sprite-icon-width=\"32\""), std::string::npos);
    EXPECT_NE(sprite.find("<title>Sheet</title>"), std::string::npos);
    // Tile 1 holds the red square, tile 3 (bottom left) the blue one.
    const std::size_t t1 = sprite.find("id=\"icon-1\""), t2 = sprite.find("id=\"icon-2\""),
                      t3 = sprite.find("id=\"icon-3\""), t4 = sprite.find("id=\"icon-4\"");
    // A search that finds nothing gives npos, the largest value, so a missing icon-1, icon-2 or
    // icon-3 breaks this chain. A missing icon-4 shows up below, where t4 must lie before green.
    ASSERT_TRUE(t1 < t2 && t2 < t3 && t3 < t4) << sprite;
    const std::size_t red = sprite.find("#f00"), blue = sprite.find("#00f"), green = sprite.find("#0f0");
    EXPECT_TRUE(t1 < red && red < t2 && t3 < blue && blue < t4 && t4 < green) << sprite;
    // The gradient takes the id of the tile that uses it as a prefix, g1 becoming icon-2-g1, and
    // the fill must follow the new name or the shape loses its paint.
    EXPECT_NE(sprite.find("icon-2-g1"), std::string::npos) << sprite;
    EXPECT_NE(sprite.find("url(#icon-2-"), std::string::npos) << sprite;
}

TEST(LegacyAtlas, RefusalsNameWhatIsWrong)
{
    const std::string shape = "<rect width=\"5\" height=\"5\"/>";
    struct Case {
        std::string text;
        double tw, th;
        const char* message;
    };
    // The counts sit around the limits: 32x32 cut by 32 is one tile, 143x7 cut by 1 is 1,001 and
    // 1000x2 is 2,000. In the 100x33 sheet the height divides by 33 but the width leaves 1. The
    // three-number viewBox is refused although width and height are usable, so a malformed viewBox
    // does not fall back to them.
    const Case cases[] = {
        {Sheet("viewBox=\"0 0 32 32\"", shape), 32, 32, "A legacy sprite grid must contain between 2 and 1,000 icons."},
        {Sheet("viewBox=\"0 0 143 7\"", shape), 1, 1, "A legacy sprite grid must contain between 2 and 1,000 icons."},
        {Sheet("viewBox=\"0 0 1000 2\"", shape), 1, 1, "A legacy sprite grid must contain between 2 and 1,000 icons."},
        {Sheet("viewBox=\"0 0 1001 1\"", shape), 1, 1, "Icon width and height must divide the SVG sheet into a whole grid."},
        {Sheet("viewBox=\"0 0 100 33\"", shape), 33, 33, "Icon width and height must divide the SVG sheet into a whole grid."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 8\" data-quorvel-sprite=\"1\"><symbol id=\"a\" viewBox=\"0 0 8 8\"/>"
         "<symbol id=\"b\" viewBox=\"0 0 8 8\"/></svg>",
         8, 8, "This file already defines an SVG sprite. Open it as an SVG document."},
        {Sheet("viewBox=\"0 0 64\" width=\"64\" height=\"32\"", shape), 32, 32, "The legacy sprite needs a finite positive viewBox."},
        {Sheet("width=\"50%\" height=\"32\"", shape), 16, 16,
         "The legacy sprite needs a viewBox or explicit width and height in pixels."},
        {Sheet("viewBox=\"0 0 64 32\"", "<title><g onclick=\"x()\"/></title>" + shape), 32, 32,
         "The legacy sprite contains active or linked descriptive metadata."},
    };
    for (const Case& c : cases) {
        std::string sprite, message;
        EXPECT_FALSE(Convert(c.text, c.tw, c.th, sprite, message)) << c.text;
        // The whole message is compared, so the order of the converter's checks matters too:
        // 1001x1 must get the grid message and not the count message.
        EXPECT_EQ(message, c.message) << c.text;
        EXPECT_TRUE(sprite.empty());
    }
    // Width and height without a viewBox, "px" allowed.
    std::string sprite, message;
    // 48 by 24 cut by 24 gives two tiles, the smallest grid that is accepted.
    EXPECT_TRUE(Convert(Sheet("width=\"48px\" height=\"24\"", shape), 24, 24, sprite, message)) << message;
}
