// Which element lies under a point and which elements a rectangle touches,
// decided from geometry (the elements' path data), not from rendering.
// Points and rectangles of the element tests are in document coordinates
// (the space the whole document renders in at scale 1): the element's path
// data is mapped there through its own and its ancestors' transforms, so an
// element is hit where it is drawn. Tolerances are document units too
// (screen pixels over the zoom factor), whatever the element's scale. An
// element whose transform cannot be inverted is drawn nowhere and is never
// hit. The path tests (FindEditablePathAt and the helpers at the end) work
// in whatever space their input is given in.
//
// Callers may rely on: no test throws or fails; unreadable path data, an
// empty graph or a missing element is simply no hit. The element model's
// layout must be current (the paint boxes come from it).
#pragma once

#include <functional>
#include <vector>

#include "graphics/Geometry.h"

namespace livarot {
class Shape;
}
namespace wxlunasvg {
class SVGElement;
}

namespace sw {

class EditablePath;

// Left, top, right, bottom with left <= right and top <= bottom.
struct HitRect {
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
};

// The painted area: the fill (when the element's own fill is visible), then
// the stroke widened by half its width (scaled as the transform scales
// lengths on average). Groups, resources and hidden
// elements are never hit.
bool HitTestElement(const wxlunasvg::SVGElement* element, swgfx::Point point, float tolerance);

// What the renderer shows: the element is drawn alone (fill and stroke with
// their paints and opacities, clip, mask and markers) into a small buffer
// around the point, and any pixel with coverage within `tolerance` of it is
// a hit. The buffer spans the tolerance with at
// most kPixelHitRadius pixels, so a tolerance of 8 screen pixels over the
// zoom samples the element as the canvas shows it. Groups, resources,
// elements hidden by themselves or an ancestor (display none, visibility,
// an opacity of 0 on the way up) and elements without a box are never hit.
inline constexpr int kPixelHitRadius = 8;
bool HitTestElementPixels(const wxlunasvg::SVGElement* element, swgfx::Point point, float tolerance);

// Whether the outline of the element's path data passes within `tolerance`.
bool PointOnElementOutline(swgfx::Point point, const wxlunasvg::SVGElement* element, float tolerance);

// The first path (in list order) whose outline passes near the point and
// that `editable` accepts (every path when it is empty); null for none.
const EditablePath* FindEditablePathAt(const std::vector<EditablePath>& paths, swgfx::Point point, float tolerance,
                                       const std::function<bool(const EditablePath&)>& editable = {});

// Whether the element's filled outline has a point inside the rectangle or
// crosses its border. A rectangle wholly inside the filled area touches no
// outline and gives false, so a marquee drawn inside a large shape takes
// nothing.
bool ElementIntersectsRect(const HitRect& rect, const wxlunasvg::SVGElement* element);

bool PointNearSegment(swgfx::Point p, swgfx::Point a, swgfx::Point b, double tolerance);
bool SegmentsIntersect(swgfx::Point p, swgfx::Point q, swgfx::Point r, swgfx::Point s);
// Crossing rule over the points taken as one closed polygon.
bool PointInPolygon(swgfx::Point point, const std::vector<swgfx::Point>& polygon);
// An edge end inside the rectangle or an edge crossing one of its sides.
bool ShapeIntersectsRect(const HitRect& rect, const livarot::Shape& shape);

}  // namespace sw
