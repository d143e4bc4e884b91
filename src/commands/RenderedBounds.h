// The drawn bounds of elements, fitting a rectangle into the canvas, and
// boxes of rectangles, for the paste and insertion commands.
#pragma once

#include "commands/GeometryEdits.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

struct RenderedBounds {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
    bool valid = false;
};

// The element's drawn box in its parent's coordinates; not valid for hidden
// elements, definitions and geometry without an outline. The layout must be
// current.
RenderedBounds ComputeRenderedBounds(const wxlunasvg::SVGElement* element);

struct CanvasFit {
    float scale = 0.f;
    float offsetX = 0.f;
    float offsetY = 0.f;
    bool ok = false;
};

// Scale (never above 1) and offsets that centre the rectangle on the canvas;
// without `force` a rectangle already inside gives scale 1 and no offset.
CanvasFit FitRectIntoCanvas(double x, double y, double width, double height, double canvasWidth, double canvasHeight,
                            bool force);

// The box of a rectangle given as origin and size, and a box's centre.
GeometryBox BoxFromRect(float x, float y, float width, float height);
void BoxCentre(const GeometryBox& box, float& x, float& y);

}  // namespace sw
