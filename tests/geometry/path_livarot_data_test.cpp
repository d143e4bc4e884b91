#include "geometry/LivarotPathData.h"
#include "geometry/livarot/Path.h"
#include "graphics/Path.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

using namespace sw;

namespace {

std::string Read(const char* text)
{
    livarot::Path path;
    PathDataError error;
    if (!ReadSvgPathData(&path, text, &error))
        return "error " + std::to_string(error.position) + ": " + error.message;
    return LivarotPathToSvgData(path);
}

TEST(PathLivarotDataTest, ReadsPathDataIntoCurves)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"M10 20 30 40", "M 10 20 L 30 40 "},
        {"m10 20 30 40", "M 10 20 L 40 60 "},
        {"M0,0,L,10,10", "M 0 0 L 10 10 "},
        {"M0 0 H5 V5 h-5 v-5 z", "M 0 0 L 5 0 L 5 5 L 0 5 L 0 0 z "},
        {"M10-5.5.5.5", "M 10 -5.5 L 0.5 0.5 "},  // no separator needed
        // The second cubic reflects the first one's last control point.
        {"M0 0 C 0 10 10 10 10 0 S 20 -10 20 0", "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 "},
        {"M0 0 Q 0 10 10 0 S 20 -10 20 0", "M 0 0 C 0 6.667 3.333 6.667 10 0 C 10 0 20 -10 20 0 "},
        // Implicit repetition keeps the previous explicit letter a C.
        {"M0 0 C 0 10 10 10 10 0 20 -10 20 0 30 0 S 40 10 40 0",
         "M 0 0 C 0 10 10 10 10 0 C 20 -10 20 0 30 0 C 40 0 40 10 40 0 "},
        {"M0 0 10 10 S 20 10 20 0", "M 0 0 L 10 10 C 10 10 20 10 20 0 "},
        {"M0 0 Q5 10 10 0 T20 0", "M 0 0 C 3.333 6.667 6.667 6.667 10 0 C 13.33 -6.667 16.67 -6.667 20 0 "},
        {"M0 0 A 5 5 0 0 1 0 0", "M 0 0 L 0 0 "},
        {"M0 0 A 0 5 0 0 1 10 0", "M 0 0 L 10 0 "},
        {"M0 0 L1 1 z m 2 2 h 3", "M 0 0 L 1 1 z M 2 2 L 5 2 "},
        {"", ""},
        {"M0 0 L10 10 20", "error 14: bad L coords"},
        {"M0 0 Z 5 5", "error 7: expected path command"},
        {"10 10", "error 0: expected path command"},
        {"M0 0 L1e999 0", "error 6: bad L coords"},
        {"M0 0 l1 x", "error 8: bad l coords"},
        {"M0 0 A 5 5 0 0", "error 14: bad A params"},
        {"M0 0 h", "error 6: bad h coord"},
        {"M", "error 1: bad M coords"},
        {"M0 0 B 1", "error 5: bad L coords"},  // B repeats the implied L,
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.expected) << c.text;

    PathDataError error;
    EXPECT_FALSE(ReadSvgPathData(nullptr, "M0 0", &error));
    EXPECT_EQ(error.message, "null Path or data");
    EXPECT_EQ(error.position, 0);
}

TEST(PathLivarotDataTest, TurnsArcsIntoCubics)
{
    // Flags are one character each when written compactly; other numbers
    // than 0 still set a flag.
    EXPECT_EQ(Read("M0 0 A10 10 0 0120 0"), Read("M0 0 A 10 10 0 0 1 20 0"));
    EXPECT_EQ(Read("M0 0 A10 10 0 0 2 20 0"), Read("M0 0 A 10 10 0 0 1 20 0"));

    livarot::Path path;
    ASSERT_TRUE(ReadSvgPathData(&path, "M0 0 A 10 10 0 0 1 20 0 l 1 0", nullptr));
    ASSERT_EQ(path.commands.size(), 4u);  // move, two quarter cubics, line
    EXPECT_EQ(path.commands[1]->Kind(), livarot::kDescrCubicTo);
    EXPECT_EQ(path.commands[2]->Kind(), livarot::kDescrCubicTo);
    const auto* top = static_cast<const livarot::PathDescrCubicTo*>(path.commands[1].get());
    EXPECT_NEAR(top->p.x, 10, 1e-5);
    EXPECT_NEAR(top->p.y, -10, 1e-5);
    // The relative line starts at the exact arc end, not its rounding.
    const auto* line = static_cast<const livarot::PathDescrLineTo*>(path.commands[3].get());
    EXPECT_NEAR(line->p.x, 21, 1e-9);
    EXPECT_NEAR(line->p.y, 0, 1e-9);

    // Radii too small for the chord are scaled up: still a half ellipse.
    livarot::Path small;
    ASSERT_TRUE(ReadSvgPathData(&small, "M0 0 A 1 1 0 0 1 20 0", nullptr));
    EXPECT_EQ(small.commands.size(), 3u);

    // A radius whose square underflows to zero gives no centre: the arc is
    // its chord, a line to the end point.
    livarot::Path tiny;
    ASSERT_TRUE(ReadSvgPathData(&tiny, "M12 2a11 1e-314 0 1 0 0 0.001z", nullptr));
    ASSERT_GE(tiny.commands.size(), 2u);
    EXPECT_EQ(tiny.commands[1]->Kind(), livarot::kDescrLineTo);
    const auto* end = static_cast<const livarot::PathDescrLineTo*>(tiny.commands[1].get());
    EXPECT_NEAR(end->p.x, 12, 1e-9);
    EXPECT_NEAR(end->p.y, 2.001, 1e-6);
}

TEST(PathLivarotDataTest, ReturnsNoPathForBadData)
{
    EXPECT_EQ(PathFromSvgData(wxString("M0 0 L10")), nullptr);
    auto path = PathFromSvgData(wxString("M0 0 L10 0"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->commands.size(), 2u);
}

TEST(PathLivarotDataTest, WritesVectorPaths)
{
    swgfx::Path path;
    path.moveTo(10, 20);
    path.lineTo(30, 20);
    path.cubicTo(30, 25.5f, 25, 30, 20, 30);
    path.close();
    EXPECT_EQ(PathToSvgData(&path), "M10,20 L30,20 C30,25.5 25,30 20,30 Z");

    swgfx::Path single;
    single.moveTo(0.5f, -0.25f);
    EXPECT_EQ(PathToSvgData(&single), "M.5,-.25");
    EXPECT_EQ(PathToSvgData(nullptr), "");
}

// A decimal comma, as a German desktop has it.
class CommaNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

TEST(PathLivarotDataTest, IgnoresTheUserLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    const std::string read = Read("M0.5 1.25 L2.5 0");
    swgfx::Path path;
    path.moveTo(0.5f, 1.5f);
    const std::string written = PathToSvgData(&path);
    std::locale::global(previous);
    EXPECT_EQ(read, "M 0.5 1.25 L 2.5 0 ");
    EXPECT_EQ(written, "M.5,1.5");
}

}  // namespace
