// The small readers and writers that the paint operations, the badge cutout
// and the standalone flattening of a sprite icon share when they read
// presentation values from a parsed source and write generated text back
// into it without the element model's serialiser.
//
// Callers may rely on:
// - Numbers are written without the C locale; coordinates with 17
//   significant digits ("%.17g"), zero of either sign as "0".
// - A routine documented to throw raises std::runtime_error with a fixed
//   English sentence that the calling operation reports as it stands.
// - Nothing here keeps state; any thread may call at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class wxXmlNode;

namespace sw {

class Colour;

// 17 significant digits; throws "A generated coordinate is outside the
// supported numeric range." for a value that is not renderer-finite.
std::string FormatSvgCoordinate(double value);
// Fixed notation with at most 15 decimals for a value in [0,1]; throws when
// the value is outside [0,1] or its text would not read back within 1e-15.
std::string FormatGradientCoordinate(double value);

// An element node (not text, comment or null).
bool IsXmlElement(const wxXmlNode* node);
// The attribute as written, in UTF-8; false when the element has none.
bool ReadXmlAttribute(const wxXmlNode* node, std::string_view name, std::string& value);

// Escapes &, the double quote, <, line feed and carriage return.
std::string EscapePaintAttribute(std::string_view value);
// ` name="escaped value"`.
std::string FormatPaintAttribute(std::string_view name, std::string_view value);

// The element's style declaration for `property`, else its trimmed
// attribute; empty when neither is set.
std::string ReadOwnPresentationValue(const wxXmlNode* element, std::string_view property);
// The first own value on the way up that is set and not "inherit" (for
// "color" not "currentColor" either); `fallback` when none is.
std::string ReadInheritedPresentationValue(const wxXmlNode* element, std::string_view property,
                                           std::string_view fallback);
// The own value, with "inherit" taken from the parent; `fallback` when unset.
std::string ReadResolvedPresentationValue(const wxXmlNode* node, std::string_view property,
                                          std::string_view fallback);
// The value read as a number ("px" and "%" allowed); throws "An SVG paint
// number cannot be represented safely." when it does not read.
double ReadPaintNumber(const wxXmlNode* element, std::string_view property, std::string_view fallback,
                       bool inherited);
// True when the element cannot paint: not visible, or it or an ancestor has
// display none or opacity 0. Throws as ReadPaintNumber.
bool IsElementUnpainted(const wxXmlNode* element);

// One colour read to its last byte: `colour` is opaque, `alpha` in [0,1]
// keeps the written alpha exactly (rgba() number or percentage, or the
// digits of a four- or eight-digit hex colour).
bool ParseRgbaColor(std::string_view text, sw::Colour& colour, double& alpha);
// A dash list of non-negative plain numbers separated by white space or one
// comma; appends to `values` (which may keep values after a failure).
bool ParsePaintDashArray(std::string_view text, std::vector<double>& values);

}  // namespace sw
