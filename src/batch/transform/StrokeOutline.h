// The stroke of one shape as filled geometry: its outline as path data,
// with every range and work budget checked before the work it bounds, and
// the element text that replaces the shape in its source. Outline Strokes,
// the badge cutout and the sprite flattening share these.
//
// ReadStrokeStyle throws std::runtime_error with a fixed English sentence;
// the other routines do not fail.
#pragma once

#include <string>
#include <string_view>

#include "svg/model/Graphics.h"
#include "svg/validation/ElementRecords.h"

class wxXmlNode;

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// The outline of the element's stroke of `width` (its own units), with the
// cap, join, miter limit and dashes read from `node` and its ancestors.
// Empty when nothing is left to paint.
std::string ReadStrokeStyle(const wxlunasvg::Path* path, const wxXmlNode* node, double width);

// The text that replaces the whole element: a filled path, or, when the
// shape is filled too, a group of the unstroked shape and the outline.
std::string ShapeToPathElement(const swsvg::SourceElementRecord& record, std::string_view source,
                               std::string_view outlineData, std::string_view paint);

// The id of url(#id) (up to a quote, ")" or white space); empty otherwise.
std::string UrlReferenceId(std::string_view paint);
// From the element's own coordinates to the root's user space.
wxlunasvg::Transform ElementRootTransform(const wxlunasvg::SVGElement* element);
// True for a uniform scale with rotation or reflection; `scale` is its size.
bool UniformScaleOf(const wxlunasvg::Transform& m, double& scale);

}  // namespace sw
