// Services that the document's text passes take from other parts of the
// program (shared number and dash helpers, the viewBox reader, the
// plain-viewport test and the decimal-precision settings). They stand here
// in a namespace of their own, each with the plain behaviour the passes rely
// on, until the parts that own them provide them; callers then switch to
// those without other change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "svg/wxlunasvg.h"

class wxXmlNode;

namespace swdoc {

// Settings read by the document's writers, at their defaults.
int DecimalPrecisionSetting();        // Options/DecimalPrecision (2)
int DecimalPrecisionMinifySetting();  // Options/DecimalPrecisionMinify (1)

// Fixed point with `decimals` places, trailing zeros and a bare point
// dropped, "0." shortened to "." and "-0." to "-.".
std::string FormatCompactNumber(double value, int decimals);

// The property as the element itself states it: its style attribute's
// declaration, else the attribute of that name; empty when neither.
std::string GetPresentationValue(wxlunasvg::Element element, std::string_view property);

// "none" gives an empty list; otherwise numbers separated by commas or white
// space. False with "Invalid dash pattern." for anything else.
bool ParseDashArray(std::string_view text, std::vector<double>& lengths, std::string* error = nullptr);

// The lengths separated by blanks, each at the decimal-precision setting.
std::string FormatDashArray(const std::vector<double>& lengths);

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
