// Text outlines: splitting the engine's outline into figures, writing a
// figure as path data, giving each figure to one character, and fitting a
// real text to a 32 x 32 icon around the clicked point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "geometry/TextOutline.h"

namespace {

using sw::CharacterBox;
using sw::GlyphFigure;

// Goes through the splitter, so a test figure has the same bounds and closed flag as a real one.
// The input must form exactly one figure; with none, the check fails and a default figure comes
// back, because front() on an empty vector is undefined.
GlyphFigure FigureOf(std::vector<swgfx::Point> points, std::vector<std::uint8_t> types)
{
    std::vector<GlyphFigure> figures = sw::SplitPathIntoFigures(points, types);
    EXPECT_EQ(figures.size(), 1u);
    return figures.empty() ? GlyphFigure() : figures.front();
}

// The extents of every coordinate pair in the glyph texts.
struct Extents {
    // The limits start inside out, so the first pair read sets all four; without any pair the
    // minimum stays above the maximum.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
};
// Relies on the writer's format: letters and spaces are skipped, and what follows must be a
// number, one comma and a number. "M1,2 L6,7 Z" gives x 1 to 6 and y 2 to 7. Control points of
// curves count like any other pair.
Extents ExtentsOf(const std::vector<std::string>& glyphs)
{
    Extents e;
    for (const std::string& glyph : glyphs) {
        const char* p = glyph.c_str();
        while (*p) {
            // isalpha is undefined for negative values, hence the cast to unsigned char.
            if (std::isalpha(static_cast<unsigned char>(*p)) || *p == ' ') {
                ++p;
                continue;
            }
            char* end = nullptr;
            const double x = std::strtod(p, &end);
            p = end + 1;  // the comma
            const double y = std::strtod(p, &end);
            p = end;
            e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
            e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
        }
    }
    return e;
}

// Type 0 starts a figure and the 0x80 bit closes the current one, so the seven points split 3, 2
// and 2. The bounds hold edges, not sizes: the last figure runs from y 8 to 9 and its fourth bound
// is 9, not the height 1.
TEST(TextOutlineFigures, StartsAndClosesSplitFigures)
{
    const std::vector<swgfx::Point> points{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {8, 8}, {9, 9}};
    const std::vector<std::uint8_t> types{0, 1, 1 | 0x80, 0, 1, 0, 1};
    const std::vector<GlyphFigure> figures = sw::SplitPathIntoFigures(points, types);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_TRUE(figures[0].closed);
    EXPECT_FALSE(figures[1].closed);
    EXPECT_FALSE(figures[2].closed);
    EXPECT_EQ(figures[0].points.size(), 3u);
    EXPECT_EQ(figures[1].points.size(), 2u);
    EXPECT_FLOAT_EQ(figures[0].bounds[2], 1.f);
    EXPECT_FLOAT_EQ(figures[1].bounds[0], 5.f);
    EXPECT_FLOAT_EQ(figures[2].bounds[3], 9.f);
}

// Points are scaled first and shifted afterwards: (10, 10) at 0.5 with the shift (1, 2) becomes
// (6, 7). A cubic needs three points, so two left over end the text. Numbers are rounded to two
// decimals and lose a leading zero, so 0.123 becomes .12.
TEST(TextOutlineFigures, PathDataOfAFigure)
{
    struct Case {
        const char* name;
        std::vector<swgfx::Point> points;
        std::vector<std::uint8_t> types;
        double scale, dx, dy;
        const char* expected;
    };
    const Case cases[] = {
        {"lines closed", {{0, 0}, {10, 0}, {10, 10}}, {0, 1, 1 | 0x80}, 0.5, 1, 2, "M1,2 L6,2 L6,7 Z"},
        {"cubic open", {{0, 0}, {1, 2}, {3, 4}, {5, 6}}, {0, 3, 3, 3}, 1, 0, 0, "M0,0 C1,2 3,4 5,6"},
        {"cut cubic stops", {{0, 0}, {1, 2}, {3, 4}}, {0, 3, 3}, 1, 0, 0, "M0,0"},
        {"decimals", {{0.123f, 0}, {1, 1}}, {0, 1}, 1, 0, 0, "M.12,0 L1,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sw::FigureToPathData(FigureOf(c.points, c.types), c.scale, c.dx, c.dy, 2), c.expected);
    }
    EXPECT_EQ(sw::FigureToPathData(GlyphFigure(), 1, 0, 0, 2), "");
}

TEST(TextOutlineFigures, EachFigureGoesToTheBoxItCoversMost)
{
    // Boxes are x, y, width and height. The first figure spans x 8 to 18, so 2 units lie in box 0
    // and 8 in box 1. The third has its centre at x 20.5, closest to box 2, but that box has no
    // width and is passed over; box 1's centre is 5.5 away in x and box 3's 14.5.
    const std::vector<CharacterBox> boxes{{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 0, 10}, {30, 0, 10, 10}};
    auto figure = [](float x0, float y0, float x1, float y1) { return FigureOf({{x0, y0}, {x1, y1}}, {0, 1}); };
    const std::vector<GlyphFigure> figures{
        figure(8, 0, 18, 5),     // mostly in box 1
        figure(5, 0, 15, 5),     // equal overlap: the first box wins
        figure(20, 0, 21, 5),    // only the empty box: the nearest centre, box 1
        figure(26, 20, 28, 30),  // below everything: nearest centre, box 3
    };
    EXPECT_EQ(sw::AssignFiguresToBoxes(figures, boxes), (std::vector<int>{1, 0, 1, 3}));
    // With no box of any size there is nothing to choose from, and each figure gets -1.
    EXPECT_EQ(sw::AssignFiguresToBoxes(figures, {{0, 0, 0, 0}}), (std::vector<int>{-1, -1, -1, -1}));
}

// Two limits hold on a 32 unit canvas: 30 wide, which leaves 1 unit at each side, and 16 high. The
// tighter one sets the scale, so the run of m stops at the width and the lone l at the height.
TEST(TextOutlineFit, AWideWordFillsTheWidthAndATallOneHalfTheHeight)
{
    std::vector<std::string> glyphs;
    ASSERT_TRUE(sw::TextOutlineGlyphPaths("sans-serif", "mmmmmmmm", 16, 16, 32, 32, 4, glyphs));
    Extents wide = ExtentsOf(glyphs);
    EXPECT_NEAR(wide.maxX - wide.minX, 30.0, 0.01);
    EXPECT_LT(wide.maxY - wide.minY, 16.0);
    EXPECT_NEAR((wide.minX + wide.maxX) / 2, 16.0, 0.01);
    EXPECT_NEAR((wide.minY + wide.maxY) / 2, 16.0, 0.01);

    ASSERT_TRUE(sw::TextOutlineGlyphPaths("sans-serif", "l", 10, 4, 32, 32, 4, glyphs));
    Extents tall = ExtentsOf(glyphs);
    EXPECT_NEAR(tall.maxY - tall.minY, 16.0, 0.01);
    // Centred on the click, even where that runs off the canvas.
    EXPECT_NEAR((tall.minY + tall.maxY) / 2, 4.0, 0.01);
    EXPECT_NEAR((tall.minX + tall.maxX) / 2, 10.0, 0.01);
}

// The text tool's placement: around the click as far as the whole text
// stays on the canvas, a side the text fills whole keeping it centred.
TEST(TextOutlineFit, KeptInsideTheTextStaysOnTheCanvasNearestTheClick)
{
    // The centre can move only as far as the text leaves room. The l is 16 high, so its centre
    // stays between y 8 and 24: a click at 1 gives 8 and one at 31 gives 24. The 30 wide word has
    // a single possible centre, x 16.
    struct Case {
        const char* what;
        const char* text;
        float x, y;
        double centreX, centreY;  // negative: the click's own
    };
    const Case cases[] = {
        {"a wide word clicked at a corner", "mmmmmmmm", 2, 30, 16, -1},
        {"a tall letter near the top", "l", 10, 1, -1, 8},
        {"a tall letter near the bottom right", "l", 31, 31, -1, 24},
        {"a tall letter well inside", "l", 10, 12, 10, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> glyphs;
        ASSERT_TRUE(sw::TextOutlineGlyphPaths("sans-serif", c.text, c.x, c.y, 32, 32, 4, glyphs, true));
        const Extents at = ExtentsOf(glyphs);
        // The margin of 1 unit applies to the sides only; at the top and bottom the text may touch
        // the canvas edge. The 0.01 allows for rounded coordinates.
        EXPECT_GE(at.minX, 1.0 - 0.01);
        EXPECT_LE(at.maxX, 31.0 + 0.01);
        EXPECT_GE(at.minY, -0.01);
        EXPECT_LE(at.maxY, 32.0 + 0.01);
        // A negative centre skips the check on that axis, leaving just the edge limits above.
        if (c.centreX >= 0) {
            EXPECT_NEAR((at.minX + at.maxX) / 2, c.centreX, 0.01);
        }
        if (c.centreY >= 0) {
            EXPECT_NEAR((at.minY + at.maxY) / 2, c.centreY, 0.01);
        }
    }
}

// A space keeps its place as an empty text, so the index of a glyph text is the index of its
// character. Searching backwards from position 0 can match only at the very start, which makes
// rfind a prefix test.
TEST(TextOutlineFit, OneGlyphTextPerCharacterAndNoneForSpaces)
{
    std::vector<std::string> glyphs;
    ASSERT_TRUE(sw::TextOutlineGlyphPaths("sans-serif", "ab cd", 16, 16, 32, 32, 2, glyphs));
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_TRUE(glyphs[2].empty());
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(glyphs[static_cast<std::size_t>(i)].rfind("M", 0), 0u) << i;
    // "i" is two figures (stem and dot) in one glyph text.
    ASSERT_TRUE(sw::TextOutlineGlyphPaths("sans-serif", "i", 16, 16, 32, 32, 2, glyphs));
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(std::count(glyphs[0].begin(), glyphs[0].end(), 'M'), 2);
}

// Blank text, a zero or negative side, and a canvas with no room are all refused. The last case is
// 2 units wide, which the 1 unit margins at both sides use up completely.
TEST(TextOutlineFit, NothingToOutlineIsRefused)
{
    struct Case {
        const char* text;
        float width, height;
    };
    for (const Case& c :
         {Case{"", 32, 32}, Case{"   ", 32, 32}, Case{"ab", 0, 32}, Case{"ab", 32, -1}, Case{"ab", 2, 32}}) {
        SCOPED_TRACE(std::string("'") + c.text + "' " + std::to_string(c.width));
        std::vector<std::string> glyphs;
        EXPECT_FALSE(sw::TextOutlineGlyphPaths("sans-serif", c.text, 16, 16, c.width, c.height, 2, glyphs));
    }
}

// Either fallback name passes, as the result depends on the fonts installed. The second call gets
// the unknown name itself, so the outline function has to fall back on its own.
TEST(TextOutlineFit, AFaceNotInstalledFallsBack)
{
    const std::string face = sw::ResolveOutlineFace("No Such Face Anywhere");
    EXPECT_TRUE(face == "Segoe UI" || face == "sans-serif") << face;
    std::vector<std::string> glyphs;
    EXPECT_TRUE(sw::TextOutlineGlyphPaths("No Such Face Anywhere", "ab", 16, 16, 32, 32, 2, glyphs));
}

}  // namespace
