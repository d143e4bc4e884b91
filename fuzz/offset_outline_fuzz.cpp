// Offset and Outline Stroke on any path data. The first two bytes choose
// the distance, stroke width, cap, join, miter limit and dashes; the rest is
// the path data. Each operation refuses with its message (nothing runs out
// of memory) or writes path data that reads again.
//
// Both operations grow faster than the input on long or dense paths; until
// they keep to a budget of their own, inputs that would only find that out
// again are passed over: more than kMostPoints flattened points, a drawing
// wider than kWidest units, or more than kMostDashes dashes. The dash walk
// does keep to its own cap, wherever the path lies: with the top bit of the
// second byte set, the path is dashed by a fixed pattern however wide or far
// from the origin it is (a dashed arc near x = 8.9e33 once walked without
// end), and must be outlined or refused with the rule it broke.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"

namespace {

constexpr std::size_t kMostPoints = 1000;
constexpr double kWidest = 2000.0;
constexpr double kMostDashes = 2000.0;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kDistances[8] = {0.f, 0.5f, -0.5f, 1.f, -1.f, 4.f, -4.f, kNaN};
constexpr float kWidths[8] = {1.f, 0.5f, 2.f, 6.f, 0.f, -1.f, 0.01f, kNaN};
const char* const kCaps[4] = {"butt", "round", "square", "bevel"};
const char* const kJoins[4] = {"miter", "round", "bevel", "square"};
const char* const kMiterLimits[4] = {"4", "1", "0", "nan"};
// Dash patterns as shares of the drawing's width, so their count stays
// known; the odd ones out are read and refused or ignored.
struct DashCase {
    double first, second;
    const char* text;  // when set, used as it stands
};
constexpr DashCase kDashes[8] = {
    {0, 0, ""},    {0.1, 0.05, nullptr}, {0.02, 0.02, nullptr}, {0.3, 0, nullptr},
    {0, 0, "0 0"}, {0, 0, "-1 2"},       {0, 0, "1e-30 1e-30"}, {0, 0, "nan inf"},
};

struct Extent {
    std::size_t points = 0;
    double width = 0.0;
    double length = 0.0;
};

// false when the path does not read, has more than kMostPoints points or
// points that are not finite; `extent.width` then tells how wide it is.
bool Measure(const std::string& data, Extent& extent)
{
    std::unique_ptr<livarot::Path> path = sw::PathFromSvgData(data);
    if (!path)
        return false;
    path->FlattenSimple(0.05);
    extent.points = path->points.size();
    if (extent.points > kMostPoints)
        return false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (std::size_t i = 0; i < path->points.size(); ++i) {
        const livarot::Point p = path->points[i].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            const livarot::Point q = path->points[i - 1].position;
            extent.length += std::hypot(p.x - q.x, p.y - q.y);
        }
    }
    extent.width = std::max(maxX - minX, maxY - minY);
    return true;
}

void RequireReadable(const std::string& written, const char* property, const std::string& data)
{
    if (written.empty())
        return;
    swfuzz::Require(sw::PathFromSvgData(written) != nullptr, property,
                    "--- written:\n" + written.substr(0, 4000) + "\n--- from:\n" + data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t a = bytes[0], b = bytes[1];
    const std::string data(swfuzz::AsText(bytes + 2, size - 2));
    Extent extent;
    if (!Measure(data, extent))
        return 0;
    if (b & 0x80) {
        swfuzz::RunOrRefuse(
            [&] {
                try {
                    RequireReadable(sw::OutlineStrokeToPathData(data, kWidths[(a >> 3) & 7], kCaps[(a >> 6) & 3],
                                                                kJoins[b & 3], kMiterLimits[(b >> 2) & 3], "0.8 0.4", "0"),
                                    "dashed outline path data reads again", data);
                } catch (const sw::PathOperationTooComplex& refusal) {
                    swfuzz::Require(std::string(refusal.what()).find("the result needs more than ") != std::string::npos,
                                    "a refusal of the budget names the rule", refusal.what());
                    throw;
                }
            },
            "far dashed outline");
        return 0;
    }
    if (extent.width > kWidest)
        return 0;

    const float distance = kDistances[a & 7];
    const float width = kWidths[(a >> 3) & 7];
    const std::string cap = kCaps[(a >> 6) & 3];
    const std::string join = kJoins[b & 3];
    const std::string miter = kMiterLimits[(b >> 2) & 3];
    const DashCase& dash = kDashes[(b >> 4) & 7];

    swfuzz::RunOrRefuse(
        [&] { RequireReadable(sw::OffsetPathDataUtf8(data, distance), "offset path data reads again", data); },
        "offset");
    swfuzz::RunOrRefuse(
        [&] {
            RequireReadable(sw::OutlineStroke(data, width, cap, join, miter), "outlined path data reads again", data);
        },
        "outline");

    std::string dashes = dash.text ? dash.text : "";
    if (!dash.text) {
        const double on = dash.first * extent.width, off = dash.second * extent.width;
        if (!(on + off > 0) || extent.length / (on + off) > kMostDashes)
            return 0;
        dashes = std::to_string(on) + " " + std::to_string(off);
    }
    swfuzz::RunOrRefuse(
        [&] {
            RequireReadable(sw::OutlineStrokeToPathData(data, width, cap, join, miter, dashes, "0"),
                            "dashed outline path data reads again", data + "\n--- dashes: " + dashes);
        },
        "dashed outline");
    return 0;
}
