// The shape readers and path-data builders of the creation tools, at the
// default precision of 2 decimals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/shapes/ShapeGeometry.h"

using nlohmann::json;
using swmcp::ShapePoint;

namespace {

// Takes json, so a braced list of key and value pairs in the tables below becomes an object. A
// real array has to be spelled json::array.
std::string PointMessage(const json& value)
{
    ShapePoint point;
    std::string message;
    return swmcp::ReadPoint(value, point, message) ? "ok" : message;
}

// The four floats start without a value and are not looked at afterwards: the cases judge the
// verdict and its message.
std::string RectMessage(const json& value)
{
    float x, y, w, h;
    std::string message;
    return swmcp::ReadRect(value, x, y, w, h, message) ? "ok" : message;
}

// `minimum` is the smallest number of points the caller accepts; the cases use 2 and 3.
std::string PointsMessage(const json& value, int minimum)
{
    std::vector<ShapePoint> points;
    std::string message;
    return swmcp::ReadPoints(value, minimum, points, message) ? "ok" : message;
}

}  // namespace

// The readers run while the table is being built, and the loop merely compares the strings. A
// failure is therefore told apart by its case number, counted from 0.
TEST(ShapeReaders, FirstFailureNamesWhatIsWrong)
{
    const std::string numeric = "Point must include numeric x and y.";
    const std::string rectFields = "rect must include numeric x, y, width, height.";
    struct Case {
        std::string got;
        std::string want;
    };
    // Signed, unsigned and fractional numbers pass, but booleans and numeric strings do not. A
    // width of 0 is allowed and -1 is not, with a message that differs from the one for a missing
    // or non-numeric field.
    const Case cases[] = {
        {PointMessage({{"x", 1}, {"y", 2u}}), "ok"},
        {PointMessage({{"x", 0.5}, {"y", -2}}), "ok"},
        {PointMessage(json::array({1, 2})), "Point must be an object."},
        {PointMessage({{"x", "1"}, {"y", 2}}), numeric},
        {PointMessage({{"x", 1}}), numeric},
        {PointMessage({{"x", true}, {"y", 2}}), numeric},
        // Narrowed to a float 1e39 is infinity: refused, never written.
        {PointMessage({{"x", 1e39}, {"y", 0}}), numeric},
        {PointMessage({{"x", 0}, {"y", -1e300}}), numeric},
        {RectMessage({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}}), "ok"},
        {RectMessage({{"x", 0}, {"y", 0}, {"width", -1}, {"height", 0}}), "rect width/height must be >= 0."},
        {RectMessage({{"x", 0}, {"y", 0}, {"width", 2}}), rectFields},
        {RectMessage({{"x", 0}, {"y", 0}, {"width", 1e39}, {"height", 1}}), rectFields},
        {RectMessage("rect"), "rect must be an object."},
        {PointsMessage(json::array({{{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 1}}}), 3),
         "points must contain at least 3 entries."},
        {PointsMessage(json::array({{{"x", 0}, {"y", 0}}, 5, {{"x", 1}, {"y", 1}}}), 3), "Point must be an object."},
        {PointsMessage(json::object(), 2), "points must be an array."},
        {PointsMessage(json::array({{{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 1}}}), 2), "ok"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// The strings are compared exactly, so a change in separators or number format fails here even if
// the drawn shape stays the same. Numbers drop a leading zero: 0.5 is written as ".5".
TEST(ShapePathData, TextAtTwoDecimals)
{
    const std::vector<ShapePoint> triangle{{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        std::string got;
        std::string want;
    };
    // An empty point list gives an empty string even when closed, not a lone "Z", while one point
    // still gives a move. In the last case ry takes 8 from rx, then each radius is clamped on its
    // own axis: 8 to 5 for the width of 10, and 8 to 2 for the height of 4.
    const Case cases[] = {
        {swmcp::RectPathData(0, 0, 10, 10, false, 0, 0), "M0,0H10V10H0Z"},
        {swmcp::LinePathData(0.5f, 1, 2.25f, -0.5f), "M.5,1 L2.25,-.5"},
        {swmcp::PolylinePathData(triangle, true), "M0,0L10,0L10,10Z"},
        {swmcp::PolylinePathData(triangle, false), "M0,0L10,0L10,10"},
        {swmcp::PolylinePathData({{3, 4}}, false), "M3,4"},
        {swmcp::PolylinePathData({{3, 4}}, true), "M3,4Z"},
        {swmcp::PolylinePathData({}, true), ""},
        {swmcp::FormatPointsAttribute(triangle), "0,0 10,0 10,10"},
        {swmcp::FormatPointsAttribute({}), ""},
        {swmcp::RectPathData(0, 0, -1, 4, false, 0, 0), ""},
        // Finite values whose sum overflows give no path data, not "inf".
        {swmcp::RectPathData(3e38f, 0, 3e38f, 1, false, 0, 0), ""},
        {swmcp::EllipsePathData(3e38f, 0, 3e38f, 1), ""},
        // rx alone gives ry the same value.
        {swmcp::RectPathData(0, 0, 10, 10, true, 2, 0),
         "M2,0H8A2,2,0,0,1,10,2V8A2,2,0,0,1,8,10H2A2,2,0,0,1,0,8V2A2,2,0,0,1,2,0Z"},
        // Radii past half a side are clamped: the top edge no longer runs
        // backwards from 8 to 2, and the vertical ones stay in order.
        {swmcp::RectPathData(0, 0, 10, 4, true, 8, 0),
         "M5,0H5A5,2,0,0,1,10,2V2A5,2,0,0,1,5,4H5A5,2,0,0,1,0,2V2A5,2,0,0,1,5,0Z"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
    // The outline starts at the leftmost point, -10,0, and its first cubic runs to 0,-5. The
    // control points lie about 0.552 of a radius along: 2.76 for the radius 5 and 5.52 for the
    // radius 10.
    const std::string ellipse = swmcp::EllipsePathData(0, 0, 10, 5);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The text is streamed to show the whole path on failure.
    EXPECT_EQ(ellipse.rfind("M-10,0 C-10,-2.76,-5.52,-5,0,-5", 0), 0u) << ellipse;
    EXPECT_EQ(ellipse.back(), 'Z');
}
