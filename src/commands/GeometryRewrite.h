// Element geometry scaled and moved in place (lengths read with their
// units, paths written back absolute), and the `points` lists it reads.
#pragma once

#include <string_view>
#include <vector>

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// Scales the element's geometry by s about the origin and moves it by
// (ox, oy), then does the same for its element children. Lengths are read
// with their units; a value that cannot be read is left as it is. With
// `scaleStroke`, a stored stroke-width is scaled too. Paths are written back
// in absolute form.
struct GeometryRewriteOptions {
    bool scaleStroke = true;
    bool sizesOnlyWhenScaled = false;  // paste fit: sizes untouched at s == 1
    bool resolveUnits = true;          // read percentages and font units
};
void ScaleAndOffsetGeometry(wxlunasvg::SVGElement* element, double s, double ox, double oy,
                            const GeometryRewriteOptions& options);

// Reads a `points` text in every form the grammar allows (pairs with
// commas, blanks or both); false for an odd count or a number that does not
// read.
bool ReadPointList(std::string_view text, std::vector<double>& numbers);

}  // namespace sw
