// XAML Canvas markup of an element subtree: shapes placed on a Canvas, a
// nested Canvas per group, keyed brushes and geometries for gradients,
// patterns, masks and clip paths.
//
// Callers may rely on:
// - no XML declaration, comment or indentation is written; every attribute
//   value and text copied from the document is escaped, and no value
//   copied from it is read as a markup extension (XamlLiteralValue);
// - transforms, clip paths, masks, dash offsets, miter limits, stop
//   opacities, fonts and text positions are not exported;
// - a geometry value that is not a number (a circle's radius, a gradient's
//   coordinate or stop offset) ends the export with std::invalid_argument,
//   or std::out_of_range for a number beyond the range of its type; the
//   message names the element, attribute and value, and no partial text is
//   returned. Subtrees nested deeper than kMaxExportDepth end it with
//   std::length_error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svg/model/wxlunasvg.h"

namespace swsvg {

// Deepest element nesting any exporter descends into.
constexpr int kMaxExportDepth = 2 * wxlunasvg::kMaxSvgDepth;

// `selection`, when given, holds the serials of the elements to write; an
// element whose serial is not 0 and not listed is left out with its subtree
// (the root's children are always written whole). `compact` drops ids,
// shortens colours, rounds numbers at `precision` and minifies path data.
std::string XamlCanvasExporter(wxlunasvg::Element element, const std::vector<std::uint32_t>* selection, bool compact,
                               int precision);

void WriteXamlChildren(wxlunasvg::Element element, std::string& out, const std::vector<std::uint32_t>* selection,
                       bool compact, int precision);

// Attribute text in SVG form (` name="value"`, escaped), before the names
// are mapped by AppendXamlAttributes.
// Paint opacities are folded into the colours (XAML brushes given as
// attributes have no opacity); `withFillRule` false leaves the fill rule out
// for the shapes that have no such property.
std::string WriteXamlShapeAttributes(wxlunasvg::Element element, bool compact, int precision, bool withFillRule = true);
std::string WriteXamlGroupAttributes(wxlunasvg::Element element, bool compact, int precision);
std::string WriteXamlTextBlockAttributes(wxlunasvg::Element element, bool compact, int precision);
std::string WriteXamlRunAttributes(wxlunasvg::Element element, bool compact, int precision);

// Maps SVG-form names to XAML property names (the text table for TextBlock
// and Run, where fill is Foreground) and appends the text.
void AppendXamlAttributes(std::string& out, std::string_view attributeText, bool textForm);

// "Hidden", "Collapsed", another visibility word as written (lower case),
// or empty when nothing is to be written.
std::string ToXamlVisibility(wxlunasvg::Element element);

// "{StaticResource id}" for a paint that is a local url reference (quotes
// and white space allowed), else the paint unchanged; unchanged too when
// the id holds a brace, backslash, comma or "=", which would end the
// reference or open a markup extension inside it.
std::string ToXamlStaticResource(std::string_view paint);

// A gradient coordinate or stop offset as a fraction with at most three
// decimals: "50%" -> "0.5", and a bare number is already a fraction
// ("0.5" -> "0.5"). Throws like the exporter for text without a number.
std::string PercentToXamlFraction(std::string_view text);

// SVG (CSS) hexadecimal colours with alpha put alpha last (#RGBA,
// #RRGGBBAA); XAML puts it first. Reorders those two forms, keeping the
// letter case; any other text is returned unchanged.
std::string CssHexToXamlHex(std::string_view text);

// A CSS colour (hexadecimal, rgb(), hsl(), a name or "transparent") or
// currentColor, read from the element's inherited colour (black when there
// is none), as "#AARRGGBB" with `opacity` (0..1) multiplied into its alpha.
// Nothing for text that is no colour (none, a url, a misspelling).
std::optional<std::string> ResolveXamlColour(wxlunasvg::Element element, std::string_view text, double opacity);

}  // namespace swsvg
