// SVG path data to and from the curve paths of the geometry core, and the
// vector layer's paths written back as path data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <wx/string.h>

namespace livarot {
class Path;
}
namespace swgfx {
class Path;
}

namespace sw {

// Where and why reading path data stopped.
struct PathDataError {
    std::int64_t position = 0;  // byte offset into the text
    std::string message;
};

// A new Path holding the whole text, or null when the text is not valid
// path data (the reason is not passed on; callers report in their words).
std::unique_ptr<livarot::Path> PathFromSvgData(const wxString& text);
std::unique_ptr<livarot::Path> PathFromSvgData(const std::string& utf8);

// Appends the commands of zero-terminated path data to `path`. True when the
// end was reached; false at the first error, with `error` filled when given.
// Commands read before the error stay in the path.
bool ReadSvgPathData(livarot::Path* path, const char* data, PathDataError* error);

// Appends the SVG elliptical arc from (x0, y0) to (x, y) as cubic curves and
// reports the second control point of the last one (the end point when the
// arc degenerates to a line).
void AppendSvgArc(livarot::Path& path, double x0, double y0, double x, double y, double rx, double ry, double angle,
                  bool largeArc, bool sweep, double& lastControlX, double& lastControlY);

// Absolute path data, four significant digits, each item followed by a blank.
std::string LivarotPathToSvgData(const livarot::Path& path);

// "M x,y L x,y C x1,y1 x2,y2 x,y Z", numbers in compact form at the
// decimal-precision setting; a null path gives empty text.
std::string PathToSvgData(const swgfx::Path* path);

}  // namespace sw
