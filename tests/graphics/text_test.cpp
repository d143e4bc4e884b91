// UTF-8 iteration and font faces.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "graphics/Canvas.h"
#include "graphics/FontFace.h"
#include "graphics/Utf8.h"
#include "platform/FontFiles.h"

using namespace swgfx;

// Checks UTF-8 decoding against a table of well-formed and malformed byte strings, then takes a
// font face built from raw bytes through metrics, glyph lookup, outlines and painted text. The
// outline and the canvas use the same letters, size and origin, so the painting builds on figures
// already checked. Without a system font the last test is skipped.
TEST(Utf8, Decodes)
{
    // A malformed sequence gives one U+FFFD for each of its bytes here: E2 82 gives two, ED A0 80
    // three.
    struct Case {
        const char* text;
        std::u32string expected;
    } cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD"},            // truncated
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"", U""},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> out;
        decodeUtf8(c.text, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.expected) << c.text;
    }
}

TEST(FontFace, RefusesGarbage)
{
    EXPECT_FALSE(FontFace::createFromData({}));
    EXPECT_FALSE(FontFace::createFromData(std::vector<std::uint8_t>(100, 0x41)));
}

TEST(FontFace, SystemFaceOutlinesAndMetrics)
{
    const auto files = swplatform::builtinFontFiles();
    if (files.empty())
        GTEST_SKIP() << "no system font found through fontconfig";
    std::ifstream in(files[0].path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto face = FontFace::createFromData(std::move(bytes), files[0].index);
    ASSERT_TRUE(face);
    EXPECT_GT(face->unitsPerEm(), 0);
    EXPECT_GT(face->ascent(), 0);
    EXPECT_LT(face->descent(), 0);
    const int g = face->glyphIndex(U'H');
    EXPECT_GT(g, 0);
    EXPECT_GT(face->glyphAdvance(g), 0);
    Path p;
    const char32_t text[] = {U'H', U'i'};
    const float adv = face->addText(p, text, 2, 100, 10, 100);
    EXPECT_GT(adv, 50.f);
    EXPECT_NEAR(adv, face->textAdvance(text, 2, 100), 1e-3);
    // H is one closed outline, while i adds a stem and a dot.
    EXPECT_GT(p.contourCount(), 1);
    const Rect box = p.extents();
    // Capital H of a sans face at 100: about 72 high, sitting on the baseline.
    EXPECT_NEAR(box.y + box.h, 100.f, 1.f);
    EXPECT_GT(box.h, 60.f);
    EXPECT_LT(box.h, 80.f);
    EXPECT_GE(box.x, 10.f);

    Surface s = Surface::create(200, 120);
    Canvas c(s);
    c.setColor(0, 0, 0, 1);
    c.fillText(text, 2, *face, 100, 10, 100);
    s.flush();
    int inked = 0;
    // Black ink leaves the colour channels at zero, so coverage is read from alpha, the top byte.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            inked += (s.row(y)[x] >> 24) > 128;
    EXPECT_GT(inked, 500);
}
