// The SVG element writer: turns an element of the element model and
// everything below it into SVG text.
//
// Callers may rely on:
// - every element kind the model keeps is written with its own attributes,
//   in a fixed order; attributes the model has no property for are dropped;
// - content the model holds as markup (an Opaque element) is written as it
//   was read;
// - no XML declaration, comment or indentation: containers end their start
//   tag with ">\n", other elements are empty-element tags ending "/>\n";
//   text and tspan keep their content on one line;
// - a "use" is written as a reference when its target is written too; when
//   it is not, the content the use expands to is written in its place as a
//   group, moved by the use's x and y and without ids, so every id in the
//   output stays unique;
// - nothing throws; an empty handle gives empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/wxlunasvg.h"

namespace swsvg {

// Writes `element` and its subtree. `selection`, when given, restricts the
// shapes and group tags written to the elements whose serial it holds.
// `minify` rewrites numbers at `precision` decimals, minifies path data,
// shortens stop colours and reduces the root start tag.
std::string SvgDomSerializer(const wxlunasvg::Document* document, wxlunasvg::Element element,
                             const std::vector<std::uint32_t>* selection, bool minify, int precision);

// Appends ` name="value"` (value escaped); nothing for an empty value.
void WriteAttribute(std::string& out, std::string_view name, std::string_view value);

// The presentation attributes the element holds, in the writer's order.
void WritePresentationAttributes(std::string& out, wxlunasvg::Element element, bool minify, int precision);

// The stored text of a coordinate, "0" when absent; reformatted in minify
// mode.
std::string ReadCoordinateAttribute(wxlunasvg::Element element, std::string_view name, bool minify, int precision);

void WriteAttributeOrDefault(std::string& out, wxlunasvg::Element element, std::string_view name,
                             std::string_view fallback);

// True for a visibility other than "visible" (trimmed, any letter case).
bool IsNonDefaultVisibility(std::string_view text);

}  // namespace swsvg
