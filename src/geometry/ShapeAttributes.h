// Basic shapes as path data, and the attribute rewrites that move, map and
// scale shapes without turning them into paths.
#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

namespace wxlunasvg {
class Document;
class Element;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// Path data of a rect, circle, ellipse, line, polyline or polygon from its
// own attributes (numbers at two decimals); empty for other kinds and for
// polylines or polygons with fewer than two coordinates.
wxString BasicShapeToPathData(const wxlunasvg::SVGElement* element);

// The same path data, with circles and ellipses starting where their own
// outline starts (the rightmost point, running towards increasing y), so
// that a stroke's dashes fall where they fell on the shape.
wxString ShapeOutlinePathData(const wxlunasvg::SVGElement* element);

// A new <path> of `document` whose only attribute is the shape's `d`; not
// inserted anywhere. Null for a missing element, and null with a logged
// warning when the shape has no path data.
std::unique_ptr<wxlunasvg::SVGElement> createPathElementFromBasicElement(wxlunasvg::Document* document,
                                                                         const wxlunasvg::SVGElement* element);

struct PointsBox {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
};

// A `points` text moved by (dx, dy). Throws std::runtime_error with
// "Invalid points attribute: unmatched coordinate pair." for an odd count of
// numbers; returns the text unchanged when a number is out of range.
std::string TranslatePointsAttribute(const std::string& points, float dx, float dy);

// A `points` text mapped from one box onto another; the same failures.
std::string MapPointsAttribute(const std::string& points, const PointsBox& source, const PointsBox& target);

// Multiplies the element's own `stroke-width` by the factor; nothing for a
// missing, empty or zero width.
void ScaleStrokeWidth(const wxlunasvg::Element& element, float factor);

}  // namespace sw
