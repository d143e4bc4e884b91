// Where an icon actually paints: the box of its visible fills and strokes in
// the root's user units, and the box of all its shape geometry, measured on
// the element model with every number held to the renderer's single-precision
// range. Centring, fitting, resizing and the clipping report build on it.
//
// Callers may rely on:
// - A false answer means a number left the renderer's range, the nesting was
//   deeper than kMaxPaintBoundsDepth or a stroke transform cannot be kept;
//   boxes may then be partly grown and must be discarded.
// - Only the stroke-transform refusal writes a message, and only when asked.
// - Stroke bounds reach as far as the stroke does: each piece swept by its
//   normal, a miter join to its tip only when within the limit (a circle
//   has none), a round join or cap to its arc, a square cap by half the
//   width along the end. A dashed stroke with square caps, and a stroke
//   under a transform that is not a similarity, are still widened by the
//   miter limit and square caps on every side. The strokes flag says when
//   strokes took part.
// - ResolveGradientCoordinate (and so IsPaintVisible and the walk) throws
//   std::runtime_error for an unreadable or out-of-range gradient length.
#pragma once

#include <string>
#include <string_view>

#include "svg/model/Property.h"

namespace wxlunasvg {
class Document;
class InheritedStyleState;
class Path;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

constexpr double kRendererMax = 3.4028234663852886e38;
constexpr int kMaxPaintBoundsDepth = 256;

// Finite and of magnitude at most the largest float.
inline bool IsRendererFinite(double value) { return value >= -kRendererMax && value <= kRendererMax; }

// (x, y) -> (a*x + c*y + e, b*x + d*y + f), in double precision.
struct GeometryTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// All six entries renderer-finite.
bool IsRendererSafeMatrix(const GeometryTransform& m);
// `first` applied first, then `second`. When one of the partial products is
// not renderer-finite the result's first entry is infinite.
GeometryTransform ComposeTransforms(const GeometryTransform& first, const GeometryTransform& second);

struct PaintBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool valid = false;  // false: empty

    // False, the box unchanged, when a coordinate is not renderer-finite;
    // false too when the grown box's width or height is not.
    bool IncludePoint(double x, double y);
};

// Grows `segments` by every subpath that draws a segment and `area` by every
// subpath whose points do not all lie on one line through its start, after
// mapping each point through `m`; `hasSegments` becomes true when the path
// has a line or a curve. An absent path measures nothing.
bool MeasurePathBounds(const wxlunasvg::Path* path, const GeometryTransform& m, PaintBounds& segments,
                       PaintBounds& area, bool& hasSegments);
// Adds the end points and the curve's axis extremes (points already mapped).
bool IncludeCubicExtrema(PaintBounds& box, double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                         double y3);

// The walk. Call it on the root with a default style state, the identity as
// `current`, `hidden` false, empty boxes and depth 0; `operation` is applied
// after each shape's own transforms (the identity, or what an operation is
// about to apply).
bool MeasurePaintedBounds(const wxlunasvg::SVGElement* element, const wxlunasvg::InheritedStyleState& parentState,
                          const GeometryTransform& current, bool hidden, PaintBounds& painted, PaintBounds& geometry,
                          const GeometryTransform& operation, int depth, std::string* message, bool* strokes);

enum class GradientKind { Any, Linear, Radial };

// Whether the fill or stroke (`property`) paints anything at that opacity.
bool IsPaintVisible(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID property, double opacity);
// The alpha (0..1) of the paint text as a whole colour; currentColor is the
// inherited colour; 0 for none and for text that is not a whole colour.
double VisiblePaintAlpha(const wxlunasvg::SVGElement* element, std::string_view paint);
// The first trimmed value from the element upwards that is not empty, not
// "inherit" and, for color, not "currentColor"; else `fallback`.
std::string ResolveInheritedProperty(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID property,
                                     std::string_view fallback);
// The element's own trimmed value; "inherit" asks the parent; empty gives
// `fallback`.
std::string ResolveExplicitInherit(const wxlunasvg::SVGElement* element, wxlunasvg::PropertyID property,
                                   std::string_view fallback);
// The trimmed value along the gradient's href chain, from the first
// gradient of the wanted kind that has it; else `fallback`.
std::string GradientAttributeValue(const wxlunasvg::SVGElement* gradient, wxlunasvg::PropertyID property,
                                   std::string_view fallback, GradientKind kind);
double ResolveGradientCoordinate(const wxlunasvg::SVGElement* gradient, wxlunasvg::PropertyID property,
                                 std::string_view fallback, wxlunasvg::LengthAxis axis, GradientKind kind);
// A linear gradient with x1 = x2 and y1 = y2, or a radial one with r = 0.
bool IsDegenerateGradient(const wxlunasvg::SVGElement* gradient);

// The document's size is finite and above 0, the root's view mapping is
// renderer-safe and every corner of `box` maps to renderer-finite points.
bool CheckCanvasMapping(const wxlunasvg::Document& document, const PaintBounds& box);

}  // namespace sw
