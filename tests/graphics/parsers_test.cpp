// Parsers of the graphics layer: numbers, path data, transform lists,
// colours. Tables of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/Parsers.h"
#include "graphics/support/XorShift.h"

using namespace swgfx;

namespace {

// Four significant digits hide float rounding, so the tables can hold short text such as "0.5".
std::string num(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", double(v));
    return buf;
}

// "M0,0 L10,0 C1,2 3,4 5,6 Z" with the close's point in brackets.
std::string dump(const Path& p)
{
    std::string out;
    PathIterator it(p);
    // Three points is the most a command fills in, for a cubic: two controls and the end.
    Point pts[3];
    for (; !it.done(); it.next()) {
        // The separator goes before a command, not after it, so the text has no trailing space and
        // an empty path gives an empty string.
        if (!out.empty())
            out += ' ';
        switch (it.current(pts)) {
        case PathCommand::MoveTo:
            out += "M" + num(pts[0].x) + "," + num(pts[0].y);
            break;
        case PathCommand::LineTo:
            out += "L" + num(pts[0].x) + "," + num(pts[0].y);
            break;
        case PathCommand::CubicTo:
            out += "C" + num(pts[0].x) + "," + num(pts[0].y) + " " + num(pts[1].x) + "," + num(pts[1].y) + " " +
                   num(pts[2].x) + "," + num(pts[2].y);
            break;
        case PathCommand::Close:
            out += "Z[" + num(pts[0].x) + "," + num(pts[0].y) + "]";
            break;
        }
    }
    return out;
}

}  // namespace

TEST(ParseNumber, Table)
{
    // `rest` is the text left unread. An "e" belongs to the number when digits follow it: "1em"
    // reads 1 and leaves "em", and "1e+" leaves "e+". Too large a value is a failure, while too
    // small a value such as 1e-50 reads as 0.
    struct Case {
        const char* text;
        bool ok;
        float value;
        const char* rest;
    } cases[] = {
        {"0", true, 0, ""},
        {"1e3", true, 1000, ""},
        {"-1.5", true, -1.5f, ""},
        {".5", true, 0.5f, ""},
        {"+2", true, 2, ""},
        {"1em", true, 1, "em"},
        {"1ex", true, 1, "ex"},
        {"1e", true, 1, "e"},
        {"1e+", true, 1, "e+"},
        {"3.5e39", false, 0, ""},
        {"-3.5e39", false, 0, ""},
        {"1e-50", true, 0, ""},
        {"+", false, 0, ""},
        {"-", false, 0, ""},
        {".", false, 0, ""},
        {"", false, 0, ""},
        {"abc", false, 0, ""},
        {"1.5.5", true, 1.5f, ".5"},
        {"10px", true, 10, "px"},
        {"1E2", true, 100, ""},
        {"0.000001", true, 1e-6f, ""},
        {"123456789012345678901234", true, 1.2345679e23f, ""},
    };
    for (const Case& c : cases) {
        // `parseNumber` moves the start of the view past what it read, so each case needs its own
        // view.
        std::string_view s = c.text;
        float v = -99;
        EXPECT_EQ(parseNumber(s, v), c.ok) << c.text;
        // In failing rows the value and rest are placeholders and are not compared.
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
            EXPECT_EQ(s, c.rest) << c.text;
        }
    }
}

// The reader's value is the float nearest the double strtod reads, bit for
// bit, over many numbers of the sizes path data holds: up to nine digits,
// the point anywhere, with and without an exponent, into the range where
// the float turns subnormal or overflows.
TEST(ParseNumber, AgreesWithStrtodOverManyNumbers)
{
    // The fixed seed gives the same sequence of numbers on each run.
    random_test::XorShift32 next(2463534242u);
    int checked = 0;
    for (int i = 0; i < 300000; ++i) {
        const int digits = 1 + int(next() % 9);
        std::string text = (next() % 4 == 0) ? "-" : "";
        std::string body;
        for (int d = 0; d < digits; ++d)
            body += char('0' + next() % 10);
        // The position runs from 0 to `digits` inclusive, so forms like ".123" and "123." both
        // occur.
        const int point = int(next() % (digits + 1));
        body.insert(std::size_t(point), ".");
        if (body == ".")
            body = "0";
        text += body;
        // A third of the numbers get an exponent from -50 to 39, enough to reach both ends of the
        // float range.
        if (next() % 3 == 0)
            text += "e" + std::to_string(int(next() % 90) - 50);
        const double reference = std::strtod(text.c_str(), nullptr);
        std::string_view view = text;
        float value = 0;
        const bool read = parseNumber(view, value);
        // The limit is the largest finite float written as a double. Numbers beyond it are
        // expected to be refused, not read as infinity.
        if (!(std::fabs(reference) <= 3.4028234663852886e38)) {
            EXPECT_FALSE(read) << text;
            continue;
        }
        ASSERT_TRUE(read) << text;
        EXPECT_TRUE(view.empty()) << text;
        // The conversion from double rounds to the nearest float, which is the result the parser
        // has to match.
        const float expected = float(reference);
        // Comparing bits distinguishes -0 from 0, which `==` treats as equal.
        std::uint32_t got = 0, want = 0;
        std::memcpy(&got, &value, sizeof got);
        std::memcpy(&want, &expected, sizeof want);
        ASSERT_EQ(got, want) << text;
        ++checked;
    }
    // Keeps the test from passing with little compared, should most numbers end up in the refused
    // branch.
    EXPECT_GT(checked, 250000);
}

// Numbers of up to 19 characters are read by a shorter loop than longer
// ones; leading zeros make any of them long without changing its value, so
// both readings of each number must give the same float, bit for bit, right
// up to the 19 digits the longer reading keeps.
TEST(ParseNumber, ShortAndLongReadingsAgree)
{
    random_test::XorShift32 next(0x6d2b79f5u);
    for (int i = 0; i < 100000; ++i) {
        const bool negative = next() % 4 == 0;
        // The sign counts towards the 19 characters, so a negative number has room for 18 digits.
        const int most = 19 - (negative ? 1 : 0);
        const int digits = 1 + int(next() % unsigned(most));
        std::string body;
        for (int d = 0; d < digits; ++d)
            body += char('0' + next() % 10);
        // The point takes a character as well, so it is added just when the digits leave one free.
        // The exponent is not part of this count.
        const bool point = digits < most && next() % 2;
        if (point)
            body.insert(std::size_t(next() % unsigned(digits + 1)), ".");
        std::string exponent;
        // Exponents run from -25 to 14; with at most 19 digits the value stays below 1e33, well
        // inside the float range.
        if (next() % 5 == 0)
            exponent = "e" + std::to_string(int(next() % 40) - 25);
        const std::string sign = negative ? "-" : "";
        const std::string shortText = sign + body + exponent;
        // Zeros pad the body to exactly 20 characters, one past the short limit: "12.5" gets 16 of
        // them. The body has at most 19 characters, so the unsigned subtraction cannot wrap.
        const std::string longText = sign + std::string(20 - body.size(), '0') + body + exponent;
        std::string_view a = shortText, b = longText;
        float x = 0, y = 0;
        const bool readA = parseNumber(a, x);
        ASSERT_EQ(readA, parseNumber(b, y)) << shortText;
        if (!readA)
            continue;
        // Both readings have to use up their whole text, not merely agree on the value.
        EXPECT_TRUE(a.empty() && b.empty()) << shortText;
        std::uint32_t bitsX = 0, bitsY = 0;
        std::memcpy(&bitsX, &x, sizeof bitsX);
        std::memcpy(&bitsY, &y, sizeof bitsY);
        ASSERT_EQ(bitsX, bitsY) << shortText << " and " << longText;
        // The path parser measures and reads its numbers itself: the same
        // floats, each way (plus the origin of an absolute command, which
        // makes a -0 a 0).
        Path path;
        // The first pair is the move and the second an implied line. The numbers under test end at
        // a space, at a comma and at a minus sign; "-1" needs no separator because its sign starts
        // a new number.
        ASSERT_TRUE(parsePathData(path, "M" + shortText + " " + longText + "," + shortText + "-1"))
            << shortText << " and " << longText;
        ASSERT_EQ(path.pointCount(), 2) << shortText;
        // The last coordinate is the fixed -1, so three of the four are compared.
        const float read[] = {path.points()[0].x, path.points()[0].y, path.points()[1].x};
        // Adding 0.f turns -0 into 0 and leaves other values alone, the same effect as adding the
        // origin.
        const float placed = 0.f + x;
        std::uint32_t bitsPlaced = 0;
        std::memcpy(&bitsPlaced, &placed, sizeof bitsPlaced);
        for (const float v : read) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            ASSERT_EQ(bits, bitsPlaced) << shortText << " and " << longText;
        }
        // The quick reading of a plain decimal gives the same float.
        float z = 0;
        // The quick reader takes no exponent, so it must succeed exactly when the text has none.
        ASSERT_EQ(readPlainDecimal(shortText, z), exponent.empty()) << shortText;
        if (exponent.empty()) {
            std::uint32_t bitsZ = 0;
            std::memcpy(&bitsZ, &z, sizeof bitsZ);
            ASSERT_EQ(bitsZ, bitsX) << shortText;
        }
    }
    // What the quick reading leaves to the full one.
    for (const char* text : {"", "-", ".", "-.", "+1", "1e5", "1.2.3", "12345678901234567890", " 1", "1,", "--1"}) {
        // The whole text has to be a plain decimal: a leading space, a trailing comma, a plus sign
        // or a second point is enough to refuse it. The run of digits in the list is 20 characters
        // long, one over the limit.
        float v = 0;
        EXPECT_FALSE(readPlainDecimal(text, v)) << text;
    }
}

// Each power of ten on its own, across the whole float range and beyond.
TEST(ParseNumber, PowersOfTenAreTheNearestFloats)
{
    for (int k = -50; k <= 40; ++k) {
        const std::string text = "1e" + std::to_string(k);
        std::string_view view = text;
        float value = 0;
        const double reference = std::strtod(text.c_str(), nullptr);
        // 1e38 still fits in a float, whose largest value is about 3.4e38; 1e39 does not.
        if (k > 38) {
            EXPECT_FALSE(parseNumber(view, value)) << text;
            continue;
        }
        ASSERT_TRUE(parseNumber(view, value)) << text;
        // Below the smallest subnormal, about 1.4e-45, the reference rounds too: 1e-45 gives that
        // subnormal and 1e-46 gives 0.
        EXPECT_EQ(value, float(reference)) << text;
        // The same power written without an exponent: k = -3 gives two zeros after the point,
        // "0.001". For k of 0 or more the zero count is held at 0 and the string goes unused.
        const std::string fraction = "0." + std::string(std::size_t(k < 0 ? -k - 1 : 0), '0') + "1";
        if (k < 0 && k >= -40) {
            view = fraction;
            ASSERT_TRUE(parseNumber(view, value)) << fraction;
            EXPECT_EQ(value, float(reference)) << fraction;
        }
    }
}

// Curves are stored as cubics. After "c1 2 3 4 5 6" the smooth "s" reflects control (3,4) about
// (5,6) to get (7,8). A quadratic's controls lie two thirds of the way to its own: Q3 3 6 0 gives
// (2,2) and (4,2). "T12 0" then reflects (3,3) about (6,0) to (9,-3), giving (8,-2) and (10,-2).
TEST(ParsePathData, Table)
{
    // A null `path` means the outline is not compared, as for arcs whose curve points would be
    // awkward to list. In a failing row `path` holds the commands read before the error.
    struct Case {
        const char* text;
        bool ok;
        const char* path;
    } cases[] = {
        {"", true, ""},
        {"  ", true, ""},
        {"M10 20", true, "M10,20"},
        {"M10,20L30,40", true, "M10,20 L30,40"},
        {"m10 20 l5 5", true, "M10,20 L15,25"},
        {"M0 0 10 0 10 10z", true, "M0,0 L10,0 L10,10 Z[0,0]"},
        {"m1 1 2 2", true, "M1,1 L3,3"},
        {"M0 0H10V5h-5v-5", true, "M0,0 L10,0 L10,5 L5,5 L5,0"},
        {"M0 0C1 2 3 4 5 6", true, "M0,0 C1,2 3,4 5,6"},
        {"M0 0c1 2 3 4 5 6s1 1 2 2", true, "M0,0 C1,2 3,4 5,6 C7,8 6,7 7,8"},
        {"M0 0S1 1 2 2", true, "M0,0 C0,0 1,1 2,2"},
        {"M0 0Q3 3 6 0", true, "M0,0 C2,2 4,2 6,0"},
        {"M0 0Q3 3 6 0T12 0", true, "M0,0 C2,2 4,2 6,0 C8,-2 10,-2 12,0"},
        {"M0 0T6 0", true, "M0,0 C0,0 2,0 6,0"},
        {"M0 0L10 0Z L5 5", true, "M0,0 L10,0 Z[0,0] M0,0 L5,5"},
        {"M0 0L10 0zm5 5l1 1", true, "M0,0 L10,0 Z[0,0] M5,5 L6,6"},
        {"M-1-2L.5.5", true, "M-1,-2 L0.5,0.5"},
        {"M1e1 1E1", true, "M10,10"},
        {"M0,0 A10 10 0 0 1 10 0", true, nullptr},
        {"M0 0A0 5 0 0 1 10 0", true, "M0,0 L10,0"},
        {"M5 5A5 5 0 0 1 5 5", true, "M5,5"},
        {"M0 0a5 5 0 1110 0", true, nullptr},
        {"L10 10", false, ""},
        {"x", false, ""},
        {"M10", false, ""},
        {"M0 0 L10", false, "M0,0"},
        {"M0 0 L10 10 X", false, "M0,0 L10,10"},
        {"M0 0 L1e39 0", false, "M0,0"},
        {"M0 0 A5 5 0 2 1 10 0", false, "M0,0"},
        {"M0 0 Z 5", false, "M0,0 Z[0,0]"},
        {"M0 0,", true, "M0,0"},
        {"M 1 2 , 3 4", true, "M1,2 L3,4"},
    };
    // Arc flags are single digits and may run together: in "a5 5 0 1110 0" they are 1 and 1,
    // followed by the end point 10 0. A zero radius gives a straight line, and an arc ending where
    // it starts adds nothing.
    for (const Case& c : cases) {
        Path p;
        EXPECT_EQ(parsePathData(p, c.text), c.ok) << c.text;
        if (c.path) {
            EXPECT_EQ(dump(p), c.path) << c.text;
        }
    }
}

TEST(ParsePathData, AddNothingOnFailureKeepsThePathAsItWas)
{
    Path p;
    p.moveTo(1, 1);
    p.lineTo(2, 2);
    // The first two commands of this text are valid, yet with `AddNothing` they must be taken back
    // when the final "L" lacks its point.
    EXPECT_FALSE(parsePathData(p, "M0 0 L5 5 L", PathParseFailure::AddNothing));
    EXPECT_EQ(dump(p), "M1,1 L2,2");
    // The contour count has to be restored too, not just the commands and points.
    EXPECT_EQ(p.contourCount(), 1);
    // The same text with `KeepValid` appends the good commands after the existing ones and drops
    // the unfinished "L".
    EXPECT_FALSE(parsePathData(p, "M0 0 L5 5 L", PathParseFailure::KeepValid));
    EXPECT_EQ(dump(p), "M1,1 L2,2 M0,0 L5,5");
    EXPECT_EQ(p.contourCount(), 2);
}

TEST(ParsePathData, ArcEndsExactlyAtItsEndPoint)
{
    Path p;
    ASSERT_TRUE(parsePathData(p, "M0 0 A10 10 0 0 1 20 0"));
    ASSERT_GE(p.commandCount(), 2);
    const Point end = p.currentPoint();
    // Exact comparison is intended: an end point worked out from angles could be off by a rounding
    // error and leave a small gap before the next segment.
    EXPECT_EQ(end.x, 20.f);
    EXPECT_EQ(end.y, 0.f);
    // A half circle of radius 10 below the chord reaches y = 10 (sweep 1 is
    // clockwise in y-down coordinates... from (0,0) to (20,0) through (10,-10)).
    const Rect box = p.extents(true);
    EXPECT_NEAR(box.h, 10.f, 0.01f);
    EXPECT_NEAR(box.y, -10.f, 0.01f);
}

TEST(ParsePathData, ArcRadiiScaledUpWhenTooSmall)
{
    Path p;
    // Radius 1 cannot span a chord of 20, so the radii grow until they just reach, to 10. The
    // result is a half circle 20 wide and 10 high.
    ASSERT_TRUE(parsePathData(p, "M0 0 A1 1 0 0 1 20 0"));
    const Rect box = p.extents(true);
    EXPECT_NEAR(box.w, 20.f, 0.01f);
    EXPECT_NEAR(box.h, 10.f, 0.01f);
}

TEST(ParseTransform, Table)
{
    // The matrix maps x to a*x + c*y + e and y to b*x + d*y + f. The rightmost item in a list acts
    // on points first, so "scale(2) translate(10,0)" moves by 20 and the reverse order by 10.
    // "rotate(90 10 10)" turns about (10,10): x becomes 20 - y and y becomes x, hence e = 20 and f
    // = 0.
    struct Case {
        const char* text;
        bool ok;
        Matrix m;
    } cases[] = {
        {"", true, Matrix()},
        {"translate(10)", true, Matrix(1, 0, 0, 1, 10, 0)},
        {"translate(10, 20)", true, Matrix(1, 0, 0, 1, 10, 20)},
        {"translate(10 20)", true, Matrix(1, 0, 0, 1, 10, 20)},
        {"scale(2)", true, Matrix(2, 0, 0, 2, 0, 0)},
        {"scale(2,3)", true, Matrix(2, 0, 0, 3, 0, 0)},
        {"matrix(1 2 3 4 5 6)", true, Matrix(1, 2, 3, 4, 5, 6)},
        {"translate(10,0) scale(2)", true, Matrix(2, 0, 0, 2, 10, 0)},
        {"scale(2) translate(10,0)", true, Matrix(2, 0, 0, 2, 20, 0)},
        {"scale(2),translate(10,0)", true, Matrix(2, 0, 0, 2, 20, 0)},
        {"  scale( 2 )  ", true, Matrix(2, 0, 0, 2, 0, 0)},
        {"rotate(90)", true, Matrix(0, 1, -1, 0, 0, 0)},
        {"rotate(90 10 10)", true, Matrix(0, 1, -1, 0, 20, 0)},
        {"skewX(45)", true, Matrix(1, 0, 1, 1, 0, 0)},
        {"skewY(45)", true, Matrix(1, 1, 0, 1, 0, 0)},
        {"rotate(90 10)", false, Matrix()},
        {"scale()", false, Matrix()},
        {"matrix(1 2 3 4 5)", false, Matrix()},
        {"translate(1 2 3)", false, Matrix()},
        {"scale(2", false, Matrix()},
        {"bogus(1)", false, Matrix()},
        {"scale(2) x", false, Matrix()},
        {"Scale(2)", false, Matrix()},
    };
    for (const Case& c : cases) {
        // Starting from nines shows that the result is written in both outcomes: the failing rows
        // expect the identity, not the old contents.
        Matrix m(9, 9, 9, 9, 9, 9);
        EXPECT_EQ(parseTransform(m, c.text), c.ok) << c.text;
        EXPECT_NEAR(m.a, c.m.a, 1e-5) << c.text;
        EXPECT_NEAR(m.b, c.m.b, 1e-5) << c.text;
        EXPECT_NEAR(m.c, c.m.c, 1e-5) << c.text;
        EXPECT_NEAR(m.d, c.m.d, 1e-5) << c.text;
        // The offsets get a wider tolerance, since rotation about a centre multiplies the rounding
        // of sine and cosine by its coordinates.
        EXPECT_NEAR(m.e, c.m.e, 1e-4) << c.text;
        EXPECT_NEAR(m.f, c.m.f, 1e-4) << c.text;
    }
}

TEST(ParseColor, Table)
{
    // `consumed` counts the characters read, including spaces around the colour: "  red  " gives
    // 7, "#ff0000 x" gives 8, and "Red;" stops at 3. Zero means refused. Short hex digits are
    // doubled, so the alpha in "#0f08" is 0x88, or 136. Out-of-range channels are clamped: 300
    // becomes 255 and -5 becomes 0.
    struct Case {
        const char* text;
        int consumed;
        int r, g, b, a;  // 0..255
    } cases[] = {
        {"#f00", 4, 255, 0, 0, 255},
        {"#F00", 4, 255, 0, 0, 255},
        {"#ff000080", 9, 255, 0, 0, 128},
        {"#00ff00", 7, 0, 255, 0, 255},
        {"#0f08", 5, 0, 255, 0, 136},
        {"#ff00", 5, 255, 255, 0, 0},
        {"#ff0000 x", 8, 255, 0, 0, 255},
        {"  red  ", 7, 255, 0, 0, 255},
        {"RED", 3, 255, 0, 0, 255},
        {"Red;", 3, 255, 0, 0, 255},
        {"rebeccapurple", 13, 102, 51, 153, 255},
        {"yellowgreen", 11, 154, 205, 50, 255},
        {"aliceblue", 9, 240, 248, 255, 255},
        {"transparent", 11, 0, 0, 0, 0},
        {"rgb(255, 0, 0)", 14, 255, 0, 0, 255},
        {"rgb(100%,50%,0%)", 16, 255, 128, 0, 255},
        {"rgba(0,0,255,0.5)", 17, 0, 0, 255, 128},
        {"rgba(0,0,255,50%)", 17, 0, 0, 255, 128},
        {"rgb(0 0 255 / 0.5)", 18, 0, 0, 255, 128},
        {"RGB(300,-5,0)", 13, 255, 0, 0, 255},
        {"hsl(120, 100%, 50%)", 19, 0, 255, 0, 255},
        {"hsla(0, 100%, 50%, 0.5)", 23, 255, 0, 0, 128},
        // The hue in every angle unit, in any letter case.
        {"hsl(120deg 100% 50%)", 20, 0, 255, 0, 255},
        {"hsl(120DEG,100%,50%)", 20, 0, 255, 0, 255},
        {"hsl(0.5turn 100% 50%)", 21, 0, 255, 255, 255},
        {"hsl(400grad 100% 50%)", 21, 255, 0, 0, 255},
        {"hsl(3.14159265rad 100% 50%)", 27, 0, 255, 255, 255},
        {"hsl(240 100% 50% / 20%)", 23, 0, 0, 255, 51},
        {"hsl(120px 100% 50%)", 0, 0, 0, 0, 0},
        // The space form: plain saturation and lightness, mixed channels,
        // "none"; the comma form keeps the older rules.
        {"hsl(120 100 50)", 15, 0, 255, 0, 255},
        {"hsl(120, 100, 50)", 0, 0, 0, 0, 0},
        {"rgb(100% 0 255)", 15, 255, 0, 255, 255},
        {"rgb(100%, 0, 255)", 0, 0, 0, 0, 0},
        {"rgb(none 0 255)", 15, 0, 0, 255, 255},
        {"hsl(NONE 100% 50% / none)", 25, 255, 0, 0, 0},
        {"rgb(none, 0, 255)", 0, 0, 0, 0, 0},
        {"rgb(nonex 0 255)", 0, 0, 0, 0, 0},
        {"hsl(120degx 100% 50%)", 0, 0, 0, 0, 0},
        {"#ff", 0, 0, 0, 0, 0},
        {"#fffff", 0, 0, 0, 0, 0},
        {"#", 0, 0, 0, 0, 0},
        {"redd", 0, 0, 0, 0, 0},
        {"currentColor", 0, 0, 0, 0, 0},
        {"inherit", 0, 0, 0, 0, 0},
        {"none", 0, 0, 0, 0, 0},
        {"rgb(1,2)", 0, 0, 0, 0, 0},
        {"rgb(1,2,3", 0, 0, 0, 0, 0},
        {"rgb(1,2 3)", 0, 0, 0, 0, 0},
        {"rgba(0, 50%, 0, 0.5)", 0, 0, 0, 0, 0},  // numbers and percentages mixed
        {"", 0, 0, 0, 0, 0},
        {"#zzz", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Nine lies outside the 0 to 1 range of a channel, so a refused colour that wrote to the
        // output would show.
        Color col{9, 9, 9, 9};
        const int n = parseColor(col, c.text);
        EXPECT_EQ(n, c.consumed) << c.text;
        if (c.consumed) {
            // Channels are floats, scaled and rounded here: 0.5 gives 127.5, which `lround` takes
            // up to 128.
            EXPECT_EQ(int(std::lround(col.r * 255)), c.r) << c.text;
            EXPECT_EQ(int(std::lround(col.g * 255)), c.g) << c.text;
            EXPECT_EQ(int(std::lround(col.b * 255)), c.b) << c.text;
            EXPECT_EQ(int(std::lround(col.a * 255)), c.a) << c.text;
        } else {
            EXPECT_EQ(col.r, 9.f) << c.text;  // untouched
        }
    }
}

TEST(ParseColor, AllNamedColoursAreFound)
{
    // The list includes both spellings of grey and pairs of names for one colour, such as cyan and
    // aqua.
    const char* names[] = {"black",         "white",  "navy", "whitesmoke", "lightgoldenrodyellow",
                           "darkslategrey", "grey",   "gray", "cyan",       "aqua",
                           "fuchsia",       "magenta"};
    for (const char* n : names) {
        Color c;
        // The count must equal the length of the name, so a match on a shorter name at its start,
        // such as "white" in "whitesmoke", would fail.
        EXPECT_EQ(parseColor(c, n), int(std::string(n).size())) << n;
    }
}
