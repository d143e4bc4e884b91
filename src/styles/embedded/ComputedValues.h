// What a style operation needs to keep its promise of not changing how the
// icon looks: computed presentation values, canonical forms of values and
// declaration lists, and the two before/after checks (computed values, then
// rendered pixels).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "styles/embedded/EmbeddedCss.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace swsvgstyles {

std::string ComputedPropertyValue(const wxlunasvg::Document& document, std::string_view rootColorText,
                                  const wxlunasvg::SVGElement& element, std::string_view property);
std::string CanonicalNumber(std::string_view text, bool percentAsFraction);
std::string NormalizePropertyValue(std::string_view property, std::string_view value);
std::string AppearanceSignature(const std::vector<Declaration>& declarations);

struct AppearanceComparison {
    enum class Kind { Equal, ElementTypeDiffers, PropertyDiffers };
    Kind kind = Kind::Equal;
    std::size_t index = 0;  // the element, for ElementTypeDiffers
    std::string property;   // for PropertyDiffers
};
// Both documents must have the same number of elements (style sheets left
// out); the caller compares the counts first.
AppearanceComparison CompareComputedAppearance(const wxlunasvg::Document& before, const wxlunasvg::Document& after);

enum class RenderComparison { Identical, Differs, NotCheckable };
RenderComparison CompareRenderedIcons(const wxlunasvg::Document& before, const wxlunasvg::Document& after);

}  // namespace swsvgstyles
