// Points, rectangles and point lists as the automation tools receive them,
// and the path data of the shapes they create. Numbers are written in the
// compact form at the Options/DecimalPrecision setting, read at each call.
//
// Callers may rely on:
// - a reader reports its first failure as one sentence and returns false;
// - a coordinate that is not finite once narrowed to single precision (1e39,
//   say) is refused with the reader's own sentence, so no infinity reaches
//   the path data;
// - the radii of a rounded rectangle are clamped to half its width and
//   height, as SVG's rect clamps them, so no edge runs backwards;
// - the builders give the empty text for an empty point list, a negative
//   rectangle size or coordinates whose sums overflow the float range, and
//   never fail otherwise.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "graphics/Geometry.h"

namespace swmcp {

using ShapePoint = swgfx::Point;

// {"x": number, "y": number}.
bool ReadPoint(const nlohmann::json& value, ShapePoint& point, std::string& message);
// {"x", "y", "width", "height"}; width and height not negative.
bool ReadRect(const nlohmann::json& value, float& x, float& y, float& width, float& height, std::string& message);
// An array of at least `minimum` points.
bool ReadPoints(const nlohmann::json& value, int minimum, std::vector<ShapePoint>& points, std::string& message);

// "x,y x,y ..." for a points attribute.
std::string FormatPointsAttribute(const std::vector<ShapePoint>& points);
// "M x1,y1 Lx2,y2".
std::string LinePathData(float x1, float y1, float x2, float y2);
std::string PolylinePathData(const std::vector<ShapePoint>& points, bool closed);
std::string RectPathData(float x, float y, float width, float height, bool rounded, float rx, float ry);
// Four cubic quarters from the left end through the top.
std::string EllipsePathData(float cx, float cy, float rx, float ry);

// The decimals the geometry routines write (Options/DecimalPrecision).
int GeometryPrecision();

}  // namespace swmcp
