// The SVG element writer: turns an element of the element model and
// everything below it into SVG text.
//
// Callers may rely on:
// - a fixed set of element kinds and presentation attributes, written in a
//   fixed order; everything else is dropped, so two trees that differ only
//   outside those sets give the same text;
// - no XML declaration, comment or indentation: containers end their start
//   tag with ">\n", other elements are empty-element tags ending "/>\n";
// - the content that a "use" element expands to is written in its place
//   without ids, so every id in the output stays unique;
// - nothing throws; an empty handle gives empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/wxlunasvg.h"

// Writes `element` and its subtree. `selection`, when given, restricts the
// shapes and group tags written to the elements whose serial it holds.
// `minify` rewrites numbers at `precision` decimals, minifies path data,
// shortens stop colours and reduces the root start tag.
std::string SvgDomSerializer(const wxlunasvg::Document* document, wxlunasvg::Element element,
                             const std::vector<std::uint32_t>* selection, bool minify, int precision);

// "&", "<", ">", double and single quote as entity references.
std::string EscapeXml(std::string_view text);

// Appends ` name="value"` (value escaped); nothing for an empty value.
void WriteAttribute(std::string& out, std::string_view name, std::string_view value);

// The presentation attributes the element holds, in the writer's order.
void WritePresentationAttributes(std::string& out, wxlunasvg::Element element, bool minify, int precision);

// The stored text of a coordinate, "0" when absent; reformatted in minify
// mode.
std::string ReadCoordinateAttribute(wxlunasvg::Element element, std::string_view name, bool minify,
                                    int precision);

void WriteAttributeOrDefault(std::string& out, wxlunasvg::Element element, std::string_view name,
                             std::string_view fallback);

// True for a visibility other than "visible" (trimmed, any letter case).
bool IsNonDefaultVisibility(std::string_view text);
