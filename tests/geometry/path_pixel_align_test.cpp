/*
 * Pins pixel alignment by comparing the output text exactly, so a changed separator, command
 * letter or number format fails just as a moved point does. Most cases go through one shared
 * option set; tests that need another scale, stroke rule or box setting copy that set and change
 * single fields. Bad input is checked by its full message, and the last table tests the number
 * formatter alone.
 */
#include "geometry/PixelAlign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using namespace sw;

namespace {

// The options that per-element alignment passes.
PixelAlignOptions ElementOptions()
{
    PixelAlignOptions o;
    // At scale 1 a pixel is one user unit, so the expected coordinates below are whole numbers for
    // stroke 0 and halves for stroke 1.
    o.targetScale = 1;
    o.roundStrokeWidth = false;
    o.angleToleranceDeg = 2;
    // Edges nearer than this snap as one: 3.4 and 3.6 both become 4, while 3.1 and 3.6 go to 3 and
    // 4.
    o.mergeTolerance = 0.25;
    o.moveControlPoints = true;
    o.closeOpenSubpaths = true;
    o.useBoundingBoxes = true;
    return o;
}

std::string Align(const char* data, double stroke)
{
    return AlignPathDataToPixels(data, stroke, ElementOptions()).pathData;
}

TEST(PathPixelAlignTest, SnapsEdgesAndBoxes)
{
    struct Case {
        const char* data;
        double stroke;
        const char* expected;
    };
    // A stroke of 1 is centred on half pixels, so 0.2 goes to 0.5; a box from 0 to 10 lies midway
    // and grows outward to -0.5 and 10.5. The half circle becomes two cubics whose handles are 5 *
    // 0.5523 = 2.7614 long. Drawing on after Z needs a written-out M at the closed subpath's
    // start, and open subpaths get no Z even though closeOpenSubpaths is set.
    const Case cases[] = {
        {"M0.2,0.2 L10.2,0.2 L10.2,10.2 L0.2,10.2 Z", 1, "M0.5,0.5 L10.5,0.5 L10.5,10.5 L0.5,10.5 Z"},
        {"M0,0 L10,0 L10,10 L0,10 Z", 1, "M-0.5,-0.5 L10.5,-0.5 L10.5,10.5 L-0.5,10.5 Z"},
        {"M0.3,0.3 L10.5,0.3 L10.5,10.5 L0.3,10.5 Z", 0, "M0,0 L11,0 L11,11 L0,11 Z"},
        {"M3.4,0 L3.4,5 L3.6,5 L3.6,10", 0, "M4,0 L4,5 L4,5 L4,10"},
        {"M0.25,0.25 L4.75,0.25 L4.75,4.75 L0.25,4.75 Z M1.25,1.25 L3.75,1.25 L3.75,3.75 L1.25,3.75 Z", 1,
         "M0.5,0.5 L4.5,0.5 L4.5,4.5 L0.5,4.5 Z M1.5,1.5 L3.5,1.5 L3.5,3.5 L1.5,3.5 Z"},
        {"M0,0 A5,5 0 0 1 10,0", 0, "M0,0 C0,-2.7614 2.2386,-5 5,-5 C7.7614,-5 10,-2.7614 10,0"},
        {"M0,0 L10,0 L10,10 Z L0,20", 0, "M0,0 L10,0 L10,10 Z M0,0 L0,20"},
        {"M0 0 10 0 10 10", 0, "M0,0 L10,0 L10,10"},
        {"", 1, ""},
        {" ,\t\n", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Align(c.data, c.stroke), c.expected) << c.data;

    // Edges 0.5 apart are two groups and snap apart.
    const std::string apart = Align("M3.1,0 L3.1,5 L3.6,5 L3.6,10", 0);
    EXPECT_EQ(apart.substr(0, 4), "M3,0");
    EXPECT_NE(apart.find("L4,10"), std::string::npos) << apart;
}

TEST(PathPixelAlignTest, StretchesCurvesThroughTheirBox)
{
    const std::string curve = Align("M1.3,1.3 C5,0 8,3 9.2,9.2", 0);
    // Only the end points are pinned, 1.3 to 1 and 9.2 to 9; the control points between them may
    // move freely.
    EXPECT_EQ(curve.substr(0, 4), "M1,1") << curve;
    EXPECT_EQ(curve.substr(curve.size() - 3), "9,9") << curve;
}

TEST(PathPixelAlignTest, ReadsRelativeAndCompactData)
{
    EXPECT_EQ(Align("m1 1 2 2", 0).substr(0, 1), "M");
    // The second dot starts a new number, so "1.5.5" reads as 1.5 and .5. With boxes off nothing
    // snaps this slanted line, and the parsed values show in the output unchanged.
    const std::string compact = AlignPathDataToPixels("M0,0 L1.5.5", 0,
                                                      [] {
                                                          PixelAlignOptions o = ElementOptions();
                                                          o.useBoundingBoxes = false;
                                                          o.closeOpenSubpaths = false;
                                                          o.angleToleranceDeg = 0;
                                                          return o;
                                                      }())
                                    .pathData;
    EXPECT_EQ(compact, "M0,0 L1.5,0.5");
}

TEST(PathPixelAlignTest, ReportsBadInput)
{
    struct Case {
        const char* data;
        const char* message;
    };
    // Z takes no operands, so a number after it is reported like a missing first command. "1e999"
    // has valid syntax but overflows a double, and counts as malformed.
    const Case cases[] = {
        {"M0,0 L10,0 Z 5,5", "pxa: path must start with a command"},
        {"10", "pxa: path must start with a command"},
        {"M0,0 A5,5 0 2 0 10,0", "pxa: expected arc flag (0 or 1)"},
        {"M0,0 A5,5 0 1 0", "pxa: expected number in path data"},
        {"M1e", "pxa: malformed number in path data"},
        {"M.", "pxa: malformed number in path data"},
        {"M-", "pxa: malformed number in path data"},
        {"M0 inf", "pxa: expected number in path data"},
        {"M0,0 L1 #", "pxa: expected number in path data"},
        {"M0 1e999", "pxa: malformed number in path data"},
    };
    for (const Case& c : cases) {
        try {
            AlignPathDataToPixels(c.data, 1, ElementOptions());
            ADD_FAILURE() << "no error for " << c.data;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.data;
        }
    }
    // NaN needs its own case because it compares false with everything, so a plain "scale <= 0"
    // test would let it through.
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        PixelAlignOptions o = ElementOptions();
        o.targetScale = scale;
        try {
            AlignPathDataToPixels("M0,0", 1, o);
            ADD_FAILURE() << "no error for scale " << scale;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "pxa: targetScale must be a finite positive number");
        }
    }
}

TEST(PathPixelAlignTest, SettlesTheStrokeWidth)
{
    PixelAlignOptions o = ElementOptions();
    // At scale 2 a pixel is half a unit: 0.3 is 0.6 pixels, rounds to 1 and returns as 0.5; 1.3 is
    // 2.6 pixels and returns as 1.5.
    o.targetScale = 2;
    o.roundStrokeWidth = true;
    EXPECT_DOUBLE_EQ(AlignPathDataToPixels("", 0.3, o).strokeWidth, 0.5);
    EXPECT_DOUBLE_EQ(AlignPathDataToPixels("", 1.3, o).strokeWidth, 1.5);
    EXPECT_DOUBLE_EQ(AlignPathDataToPixels("", -2, o).strokeWidth, 0);
    // The override replaces the given width and skips rounding: 3.25 is 6.5 pixels and still comes
    // back as it is.
    o.strokeWidthOverride = 3.25;
    EXPECT_DOUBLE_EQ(AlignPathDataToPixels("", 1, o).strokeWidth, 3.25);
}

TEST(PathPixelAlignTest, FormatsAlignedNumbers)
{
    struct Case {
        double value;
        const char* text;
    };
    // At most four decimals are kept, without trailing zeros, and a negative value that rounds to
    // zero loses its sign. 1e20 is beyond 64-bit integers, so the digits can't simply come from a
    // cast to one.
    const Case cases[] = {
        {2.5, "2.5"},   {10, "10"},     {1.23456, "1.2346"}, {-0.00001, "0"},        {0.5, "0.5"},
        {-0.5, "-0.5"}, {0.00005, "0"}, {1.99996, "2"},      {-12.0001, "-12.0001"}, {123456789, "123456789"},
        {0.0005, "0.0005"}, {7.05, "7.05"}, {-0.0031, "-0.0031"}, {123456789012.0625, "123456789012.0625"},
        {5e18, "5000000000000000000"}, {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatAlignedNumber(c.value), c.text) << c.value;
}

}  // namespace
