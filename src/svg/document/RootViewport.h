// The root viewport as the document's text passes read it: the viewBox
// value and the plain-viewport test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class wxXmlNode;

namespace swsvg {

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

}  // namespace swsvg
