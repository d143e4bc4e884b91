// Services that the document's text passes take from other parts of the
// program (the viewBox reader, the plain-viewport test and the minified
// decimal-precision setting). They stand here in a namespace of their own,
// each with the plain behaviour the passes rely on, until the parts that own
// them provide them; callers then switch to those without other change.
// The number and dash helpers already live in common/ValueText.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "svg/writer/ValueText.h"

class wxXmlNode;

namespace swdoc {

// Options/DecimalPrecisionMinify at its default (1).
int DecimalPrecisionMinifySetting();

struct ViewBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// Four finite numbers separated by white space or commas, nothing after
// them, width and height above 0.
bool ParseViewBoxValue(std::string_view text, ViewBox& box);

// True when the element, taken as a stand-alone SVG root, is a plain
// viewport: an svg element in the SVG namespace without transform or style
// whose x, y, width and height equal its viewBox, with a valid
// preserveAspectRatio and an overflow that is absent, hidden or visible.
bool NormalizeSvgRoot(const wxXmlNode* element);

}  // namespace swdoc
