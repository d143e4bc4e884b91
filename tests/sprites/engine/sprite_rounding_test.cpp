// Rounding the path data and user-space gradient end points of editable
// icons, where nothing between the numbers and the icon viewport re-maps
// them; every other byte stays.
#include <gtest/gtest.h>

#include <string>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

std::string RoundingSprite(const std::string& content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"><symbol id=\"a\" viewBox=\"0 0 24 24\">" + content + "</symbol></svg>";
}

// The rounded text, or "" when nothing was rounded.
std::string Rounded(const std::string& text, unsigned precision)
{
    Source source;
    wxString error;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void; a
    // failed load is reported with its text and the run goes on.
    EXPECT_EQ(source.Load(sw::FromUtf8(text), &error), LoadResult::Loaded) << error << text;
    Source rounded;
    if (!source.RoundEntryGeometry(precision, rounded))
        return std::string();
    return sw::ToUtf8(rounded.Text());
}

// Just 0.123456 has more than two decimals, so at precision 2 one number changes and 1, 2.5 and 3
// must come through as written.
const char* const kPath = "<path d=\"M0.123456 1 L2.5 3\"/>";

}  // namespace

TEST(SpriteRounding, PathsRoundOnlyWhereNothingRemapsThem)
{
    EXPECT_EQ(Rounded(RoundingSprite(kPath), 2), RoundingSprite("<path d=\"M0.12 1 L2.5 3\"/>"));
    EXPECT_EQ(Rounded(RoundingSprite("<g transform=\"translate(3 4)\">" + std::string(kPath) + "</g>"), 2),
              RoundingSprite("<g transform=\"translate(3 4)\"><path d=\"M0.12 1 L2.5 3\"/></g>"));

    // The first four rows hold back rounding through a scale, a defs block, a nested viewport (4
    // units across 8, a factor of 2) or a use inside the icon; the last already fits two decimals.
    const std::string untouched[] = {
        RoundingSprite("<g transform=\"scale(2)\">" + std::string(kPath) + "</g>"),
        RoundingSprite("<defs>" + std::string(kPath) + "</defs>"),
        RoundingSprite("<svg viewBox=\"0 0 4 4\" width=\"8\" height=\"8\">" + std::string(kPath) + "</svg>"),
        RoundingSprite("<path id=\"p\" d=\"M0 0\"/><use href=\"#p\"/>" + std::string(kPath)),
        RoundingSprite("<path d=\"M0.12 1\"/>"),
    };
    for (const std::string& text : untouched)
        EXPECT_EQ(Rounded(text, 2), "") << text;
    // 0.123456 has exactly six decimals, so precision 6 leaves nothing to round.
    EXPECT_EQ(Rounded(RoundingSprite(kPath), 6), "");
}

TEST(SpriteRounding, GradientEndPointsRoundUnlessTheyWouldMeet)
{
    const auto gradient = [](const std::string& attributes) {
        return RoundingSprite("<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" " + attributes +
                              "/><path fill=\"url(#g)\" d=\"M0 0L9 9\"/>");
    };
    // Padding inside the quotes, the single quotes and the trailing zero of 10.0 survive, since
    // only the overlong number is rewritten.
    EXPECT_EQ(Rounded(gradient("x1=\" 0.12345 \" y1=\"0\" x2='10.0' y2=\"0\""), 2),
              gradient("x1=\" 0.12 \" y1=\"0\" x2='10.0' y2=\"0\""));
    // At three decimals 0.0004 and 0.0003 both become 0, which would merge the end points; the
    // second row lacks y2 and stays whole although 0.12345 could shorten.
    for (const char* attributes : {"x1=\"0.0004\" y1=\"0\" x2=\"0.0003\" y2=\"0\"",
                                   "x1=\"0.12345\" y1=\"0\" x2=\"10\""})
        EXPECT_EQ(Rounded(gradient(attributes), 3), "") << attributes;
    // Without gradientUnits, SVG reads the end points as fractions of the painted object's
    // bounding box, not as user-space lengths, so they are left alone.
    EXPECT_EQ(Rounded(RoundingSprite("<linearGradient id=\"g\" x1=\"0.12345\" y1=\"0\" x2=\"10\" y2=\"0\"/>"
                                     "<path fill=\"url(#g)\" d=\"M0 0L9 9\"/>"),
                      2),
              "");
}
