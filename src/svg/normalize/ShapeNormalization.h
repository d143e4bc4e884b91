// Passes that bring a freshly parsed tree into the form the editor works in:
// shape transforms baked into path data, and linear gradient end points as
// percentages. They edit the tree in place and do not lay it out again; the
// caller runs Document::updateLayout afterwards.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace swsvg {

// Bakes accumulated transforms into the coordinates of shapes. A transform is
// baked only where the result draws the same: the baked transforms are taken
// off the shapes and the groups they came from, and a subtree holding
// anything that depends on its coordinate system (text, images, use, nested
// viewports, clips, masks, markers, paint servers, or a stroke under a
// transform that is not a translation) keeps its transforms and is left as
// it was. A basic shape becomes a <path> with all its other attributes; one
// that gives no path data stays a shape.
void ConvertShapesToTransformedPaths(wxlunasvg::Document* document, wxlunasvg::SVGElement* element,
                                     const wxlunasvg::Transform& parentMatrix, bool isRoot);

// Linear gradients that neither use nor are named by an href: x1, y1, x2, y2
// as percentages of the bounding box.
void NormalizeGradients(wxlunasvg::Document* document);
// Every linear gradient: end points as percentages of the root's viewBox (or
// of its intrinsic size).
void NormalizeGradientsToViewBox(wxlunasvg::Document* document);

struct GradientBox {
    double x = 0, y = 0, width = 0, height = 0;
};
void NormalizeLinearGradientUnits(wxlunasvg::SVGElement* gradient, const GradientBox* box);

void CollectGradientReferences(const wxlunasvg::Document* document, wxlunasvg::SVGElement* element,
                               std::vector<wxlunasvg::SVGElement*>& candidates,
                               std::unordered_set<const wxlunasvg::SVGElement*>& referenced);

// Fixed point with six decimals, trailing zeros and a bare point dropped;
// an empty result or a lone "-" becomes "0".
std::string FormatNormalizedNumber(double value);

}  // namespace swsvg
