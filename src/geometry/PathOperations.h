// Geometric operations on the path data of one <path> element, each a fixed
// pipeline through the curve path and polygon graph of the geometry core.
// Unreadable path data, and a graph the sweep cannot build from it, raise
// std::runtime_error with "Failed to convert SVG path data to Livarot Path.".
#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

namespace livarot {
class Path;
class Shape;
}  // namespace livarot

namespace sw {

// Inset (negative distance) or outset, refit with curves.
wxString OffsetPathData(const wxString& pathData, double distance, double miterLimit);
std::string OffsetPathDataUtf8(const std::string& pathData, float distance);

wxString SimplifyPathData(const wxString& pathData, float tolerance);
std::string SimplifyPathDataUtf8(const std::string& pathData, float tolerance);

// The filled outline of the stroke. Cap and join texts are compared exactly
// ("round", "square"; "round", "bevel"); anything else is butt or miter.
std::string OutlineStroke(const std::string& pathData, float strokeWidth, const std::string& cap,
                          const std::string& join, const std::string& miterLimit);

// The same for a dashed stroke; a dash pattern that cannot be read or
// applied outlines the undashed stroke.
std::string OutlineStrokeToPathData(const std::string& pathData, float strokeWidth, const std::string& cap,
                                    const std::string& join, const std::string& miterLimit,
                                    const std::string& dashArray, const std::string& dashOffset);

// The path as a clean polygon graph under the non-zero rule: its stroke's
// area when strokeWidth > 0.001, else its filled area. Null when the path
// has no command, flattens to nothing or gives a graph the sweep cannot
// build. Only the path's polyline changes.
std::unique_ptr<livarot::Shape> ToShape(livarot::Path& path, float threshold, float strokeWidth, const std::string& cap,
                                        const std::string& join, const std::string& miterLimit);

// Drops points that add nothing (flat cubics, short or collinear segments)
// within the tolerance, subpath by subpath.
std::string TidyPathData(const std::string& pathData, float tolerance);

}  // namespace sw
