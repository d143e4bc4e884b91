// Rounded path data keeps everything but the numbers byte for byte, and is
// refused where rounding would change what is drawn into nothing.
#include <gtest/gtest.h>

#include <string>

#include "svg/validation/PathDataCheck.h"

namespace {

TEST(PathRounding, NumberTokens)
{
    struct Case {
        const char* token;
        int precision;
        bool ok;
        double rounded;
        const char* replacement;  // empty: kept as written
    };
    const Case cases[] = {
        {"10.256", 2, true, 10.26, "10.26"},
        {"3.000", 2, true, 3, "3"},
        {"3.00", 2, true, 3, ""},
        {"1e-9", 2, true, 0, "0"},
        {"1e3", 2, true, 1000, ""},
        {"-0.001", 2, true, 0, "0"},
        {"+2.5", 0, true, 2, "2"},
        {"-1.5e1", 1, true, -15, ""},
        {"7", 0, true, 7, ""},
        {".12345", 5, true, 0.12345, ""},
        {"1.23456", 6, false, 0, ""},
        {"1.5", -1, false, 0, ""},
        {"1e", 2, false, 0, ""},
        {"1.5 ", 2, false, 0, ""},
        {"1e400", 2, false, 0, ""},
        {"", 2, false, 0, ""},
    };
    for (const Case& c : cases) {
        double unrounded = -99;
        double rounded = -99;
        std::string replacement = "stale";
        EXPECT_EQ(swsvg::FormatRoundedPathOperands(c.token, c.precision, unrounded, rounded, replacement), c.ok) << c.token;
        if (!c.ok)
            continue;
        EXPECT_DOUBLE_EQ(rounded, c.rounded) << c.token;
        EXPECT_EQ(replacement, c.replacement) << c.token;
    }
}

TEST(PathRounding, PenMovesAndDraws)
{
    swsvg::PenPosition pen;
    const double move[] = {10, 10};
    EXPECT_FALSE(pen.Advance('M', move, 2));
    EXPECT_EQ(pen.startX, 10);

    const double still[] = {0, 0};
    EXPECT_FALSE(pen.Advance('l', still, 2));
    const double right[] = {5};
    EXPECT_TRUE(pen.Advance('h', right, 1));
    EXPECT_EQ(pen.x, 15);
    const double down[] = {20};
    EXPECT_TRUE(pen.Advance('V', down, 1));
    EXPECT_EQ(pen.y, 20);

    // A curve that ends where it starts still draws through its control points.
    const double loop[] = {5, 5, -5, 5, 0, 0};
    EXPECT_TRUE(pen.Advance('c', loop, 6));
    const double flat[] = {0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(pen.Advance('c', flat, 6));

    EXPECT_FALSE(pen.Advance('Z', nullptr, 0));
    EXPECT_EQ(pen.x, 10);
    EXPECT_EQ(pen.y, 10);
}

TEST(PathRounding, RewritesOrRefusesPathData)
{
    struct Case {
        const char* data;
        int precision;
        bool rewritten;
        const char* expected;
    };
    const Case cases[] = {
        {"M10.256,3.000L3.00 1e3", 2, true, "M10.26,3L3.00 1e3"},
        {"M1.256.5L4 4", 2, true, "M1.26 .5L4 4"},
        {"M0 0l1e-9 5", 2, true, "M0 0l0 5"},
        {"M0,0 A5.123 5.123 30 0110.555 10z", 1, true, "M0,0 A5.1 5.1 30 01 10.6 10z"},
        {"M0 0L-0.001 4", 2, true, "M0 0L0 4"},
        // Nothing needs rounding.
        {"M0 0L10 10", 2, false, ""},
        {"M0.25 0L10.5 10", 2, false, ""},
        {"M1e3 0", 2, false, ""},
        // A short line that rounding would collapse, an arc radius gone to 0.
        {"M0 0L0.001 0", 2, false, ""},
        {"M0 0A0.001 5 0 0 1 10 0", 2, false, ""},
        // Invalid data, and a precision out of range.
        {"M0 0L10.256", 2, false, ""},
        {"L10.256 1", 2, false, ""},
        {"M10.256 1", 6, false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(swsvg::PrepareRoundedSvgPath(c.data, c.precision, out), c.rewritten) << c.data;
        EXPECT_EQ(out, c.rewritten ? c.expected : "untouched") << c.data;
    }
}

}  // namespace
