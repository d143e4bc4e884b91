// Attributes as commands write them (program specificity, compact numbers
// at the precision setting), and single attributes saved and put back
// exactly.
#pragma once

#include <string>
#include <string_view>

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// Writes the attribute at program specificity; nothing for a name outside
// the element model's tables.
void WriteAttribute(wxlunasvg::SVGElement* element, std::string_view name, std::string_view value);
// A number as commands write it: compact, at the decimal-precision setting.
std::string FormatCommandNumber(double value);

// The stored entry of one attribute, or none.
struct SavedAttribute {
    bool present = false;
    int specificity = 0;
    std::string text;
};
SavedAttribute SaveAttribute(const wxlunasvg::SVGElement* element, std::string_view name);
// Puts the attribute back exactly as saved: absent stays absent, a present
// one returns with its text and specificity.
void RestoreAttribute(wxlunasvg::SVGElement* element, std::string_view name, const SavedAttribute& saved);

}  // namespace sw
