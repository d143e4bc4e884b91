/*
 * Reads points, rectangles and point lists from JSON into floats, and writes shapes as SVG path
 * text. Input is narrowed and checked number by number, while the line, rectangle and ellipse
 * builders check again after adding coordinates, since finite parts can have an infinite sum. Text
 * is assembled through two small append helpers, so numbers and pairs have one form throughout.
 * The only outside state is the decimals setting, which a builder fetches once per call and uses
 * for the whole text.
 */
#include "mcp/shapes/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/settings/Settings.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

// A JSON number narrowed to a float; false when the narrowed value is not
// finite (a double beyond the float range becomes infinity).
bool NarrowShapeNumber(const nlohmann::json& value, float& out)
{
    // Booleans and numeric strings are not numbers to the library, so true and "5" are refused.
    // The output is written only on success.
    if (!value.is_number())
        return false;
    const float narrowed = static_cast<float>(value.get<double>());
    if (!std::isfinite(narrowed))
        return false;
    out = narrowed;
    return true;
}

void AppendShapeNumber(std::string& out, float value, int precision)
{
    swsvg::AppendCompactNumber(out, static_cast<double>(value), precision);
}

void AppendShapePair(std::string& out, float x, float y, int precision)
{
    AppendShapeNumber(out, x, precision);
    out += ',';
    AppendShapeNumber(out, y, precision);
}

// Sums of finite floats can still overflow (3e38 + 3e38): such a shape has
// no path data rather than an "inf" in it.
bool AllShapeValuesFinite(std::initializer_list<float> values)
{
    for (const float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

}  // namespace

int GeometryPrecision() { return sw::CurrentSettings().decimalPrecision; }

bool ReadPoint(const nlohmann::json& value, ShapePoint& point, std::string& message)
{
    if (!value.is_object()) {
        message = "Point must be an object.";
        return false;
    }
    const auto x = value.find("x");
    const auto y = value.find("y");
    // Both coordinates are read into a local first, so a point with a good x and a bad y leaves
    // the caller's point untouched.
    ShapePoint read;
    if (x == value.end() || y == value.end() || !NarrowShapeNumber(*x, read.x) || !NarrowShapeNumber(*y, read.y)) {
        message = "Point must include numeric x and y.";
        return false;
    }
    point = read;
    return true;
}

bool ReadRect(const nlohmann::json& value, float& x, float& y, float& width, float& height, std::string& message)
{
    if (!value.is_object()) {
        message = "rect must be an object.";
        return false;
    }
    // The order of the keys fixes the slots: 2 is the width and 3 the height in the sign test
    // below. The caller's four values are assigned only after all checks have passed.
    float read[4] = {};
    const char* const keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const auto it = value.find(keys[i]);
        if (it == value.end() || !NarrowShapeNumber(*it, read[i])) {
            message = "rect must include numeric x, y, width, height.";
            return false;
        }
    }
    // Zero is allowed, so a rectangle may collapse to a line or a point.
    if (read[2] < 0.f || read[3] < 0.f) {
        message = "rect width/height must be >= 0.";
        return false;
    }
    x = read[0];
    y = read[1];
    width = read[2];
    height = read[3];
    return true;
}

bool ReadPoints(const nlohmann::json& value, int minimum, std::vector<ShapePoint>& points, std::string& message)
{
    if (!value.is_array()) {
        message = "points must be an array.";
        return false;
    }
    // A negative minimum cast straight to an unsigned size would become enormous and refuse every
    // array, hence the floor of 0. This test runs before the list is cleared; a bad entry found
    // later leaves the points read so far in it.
    if (value.size() < static_cast<std::size_t>(std::max(minimum, 0))) {
        message = "points must contain at least " + std::to_string(minimum) + " entries.";
        return false;
    }
    points.clear();
    points.reserve(value.size());
    for (const nlohmann::json& entry : value) {
        ShapePoint point;
        if (!ReadPoint(entry, point, message))
            return false;
        points.push_back(point);
    }
    return true;
}

std::string FormatPointsAttribute(const std::vector<ShapePoint>& points)
{
    const int precision = GeometryPrecision();
    std::string text;
    for (const ShapePoint& point : points) {
        if (!text.empty())
            text += ' ';
        AppendShapePair(text, point.x, point.y, precision);
    }
    return text;
}

std::string LinePathData(float x1, float y1, float x2, float y2)
{
    if (!AllShapeValuesFinite({x1, y1, x2, y2}))
        return {};
    const int precision = GeometryPrecision();
    std::string text = "M";
    AppendShapePair(text, x1, y1, precision);
    text += " L";
    AppendShapePair(text, x2, y2, precision);
    return text;
}

// A single point gives just the move command, followed by Z when closed.
std::string PolylinePathData(const std::vector<ShapePoint>& points, bool closed)
{
    if (points.empty())
        return {};
    const int precision = GeometryPrecision();
    std::string text = "M";
    AppendShapePair(text, points.front().x, points.front().y, precision);
    for (std::size_t i = 1; i < points.size(); ++i) {
        text += 'L';
        AppendShapePair(text, points[i].x, points[i].y, precision);
    }
    if (closed)
        text += 'Z';
    return text;
}

std::string RectPathData(float x, float y, float width, float height, bool rounded, float rx, float ry)
{
    if (width < 0.f || height < 0.f)
        return {};
    const int precision = GeometryPrecision();
    // The right and bottom edges are sums, so they can overflow although x, y and both sizes are
    // finite. They are therefore tested in place of the sizes.
    const float r = x + width;
    const float b = y + height;
    if (!AllShapeValuesFinite({x, y, r, b, rx, ry}))
        return {};
    std::string text = "M";
    // Three edges are drawn and Z draws the fourth. For x 1, y 2, width 3 and height 4 the path
    // starts at 1,2 and goes across to 4, down to 6 and back to 1.
    if (!rounded) {
        AppendShapePair(text, x, y, precision);
        text += 'H';
        AppendShapeNumber(text, r, precision);
        text += 'V';
        AppendShapeNumber(text, b, precision);
        text += 'H';
        AppendShapeNumber(text, x, precision);
        text += 'Z';
        return text;
    }
    // One radius left at zero takes the other's value, and this has to happen before the clamping.
    // With width 10, height 40, rx 8 and ry 0, ry becomes 8, then rx is cut to 5 while ry stays 8;
    // clamping first would have given ry only 5. Two zero radii stay zero and give square corners.
    if (rx == 0.f)
        rx = ry;
    if (ry == 0.f)
        ry = rx;
    // Radii past half a side would make the straight edges run backwards;
    // SVG's rect clamps them the same way.
    rx = std::clamp(rx, 0.f, width / 2.f);
    ry = std::clamp(ry, 0.f, height / 2.f);
    // Each corner is a quarter arc with no rotation, the small-arc flag and the sweep flag set to
    // 1, which turns clockwise on screen. That matches the order of the edges below; walking them
    // the other way would need the sweep flag at 0.
    auto arc = [&](float endX, float endY) {
        text += 'A';
        AppendShapePair(text, rx, ry, precision);
        text += ",0,0,1,";
        AppendShapePair(text, endX, endY, precision);
    };
    // The outline starts just right of the top left corner and ends there with the last arc, so Z
    // adds no visible edge.
    AppendShapePair(text, x + rx, y, precision);
    text += 'H';
    AppendShapeNumber(text, r - rx, precision);
    arc(r, y + ry);
    text += 'V';
    AppendShapeNumber(text, b - ry, precision);
    arc(r - rx, b);
    text += 'H';
    AppendShapeNumber(text, x + rx, precision);
    arc(x, b - ry);
    text += 'V';
    AppendShapeNumber(text, y + ry, precision);
    arc(x + rx, y);
    text += 'Z';
    return text;
}

std::string EllipsePathData(float cx, float cy, float rx, float ry)
{
    const int precision = GeometryPrecision();
    // The share of a radius by which a control point stands off its quarter's end, along the
    // tangent. With rx 100 the top point's controls lie 55.22848 to either side of the centre.
    const float k = 0.5522848f;
    const float kx = rx * k;
    const float ky = ry * k;
    // These eight sums are all the coordinates written below besides the centre's own, and a
    // centre that is not finite makes them not finite too, so one test covers the whole text.
    if (!AllShapeValuesFinite({cx - rx, cx + rx, cy - ry, cy + ry, cx - kx, cx + kx, cy - ky, cy + ky}))
        return {};
    std::string text = "M";
    AppendShapePair(text, cx - rx, cy, precision);
    auto cubic = [&](float x1, float y1, float x2, float y2, float x3, float y3) {
        text += " C";
        AppendShapePair(text, x1, y1, precision);
        text += ',';
        AppendShapePair(text, x2, y2, precision);
        text += ',';
        AppendShapePair(text, x3, y3, precision);
    };
    // The quarters run left to top, top to right, right to bottom and bottom to left. Each must
    // begin where the one before ended, because a cubic command gives no start point.
    cubic(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubic(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    cubic(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubic(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    text += 'Z';
    return text;
}

}  // namespace swmcp
