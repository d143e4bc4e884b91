// Shape and editable-path arguments as a client sends them: whatever the
// JSON holds, the readers refuse or accept without failing, and what they
// accept builds path data with finite numbers only (no "inf", no "nan").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "mcp/shapes/EditablePathExchange.h"
#include "mcp/shapes/ShapeGeometry.h"

namespace {

void CheckFinite(const std::string& data)
{
    if (data.find("inf") != std::string::npos || data.find("nan") != std::string::npos)
        swfuzz::Fail("path data holds a number that is not finite", data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nlohmann::json value = nlohmann::json::parse(data, data + size, nullptr, false);
    if (value.is_discarded())
        return 0;
    std::string message;

    std::vector<swmcp::EditableSubpath> subpaths;
    if (swmcp::ReadEditablePath(value, subpaths, message)) {
        std::vector<sw::EditablePath> paths;
        if (swmcp::BuildPathFromEditable(subpaths, 0, paths, message))
            for (const sw::EditablePath& path : paths)
                CheckFinite(path.ToPathDataUtf8());
    }
    std::vector<swmcp::ShapePoint> points;
    if (swmcp::ReadPoints(value, 0, points, message)) {
        CheckFinite(swmcp::PolylinePathData(points, true));
        CheckFinite(swmcp::FormatPointsAttribute(points));
    }
    float x = 0, y = 0, width = 0, height = 0;
    if (swmcp::ReadRect(value, x, y, width, height, message)) {
        CheckFinite(swmcp::RectPathData(x, y, width, height, true, width, height / 3));
        CheckFinite(swmcp::EllipsePathData(x, y, width, height));
    }
    return 0;
}
