// swgfx parsers: SVG path data, SVG transform lists and CSS colours.
// They read from a character view (no terminator needed), never allocate
// beyond the path they append to, never recurse, and read numbers without
// the C locale ("." is always the decimal point).
#pragma once

#include <cstdint>

#include <string_view>

#include "graphics/Geometry.h"
#include "graphics/Matrix.h"
#include "graphics/Path.h"

namespace swgfx {

// What a rejected path-data text leaves in the path.
enum class PathParseFailure {
    KeepValid,   // the segments read before the error stay (SVG's error rule)
    AddNothing,  // the path is left exactly as it was before the call
};

// Reads SVG path data (SVG 1.1 grammar: M L H V C S Q T A Z, absolute and
// relative, implicit repeats, arc flags written without separators, numbers
// with exponents) and APPENDS it to `path` as absolute MoveTo, LineTo,
// CubicTo and Close commands: H and V become lines, quadratics (Q, T) and
// arcs (A) become cubics, smooth commands get their reflected control point.
// Returns true when the whole text (surrounding white space allowed) was
// read. The data must begin with M or m. An empty or white-space text
// appends nothing and returns true. A number outside the float range fails.
// White space is exactly space, tab, line feed and carriage return.
bool parsePathData(Path& path, std::string_view text, PathParseFailure onFailure = PathParseFailure::KeepValid);

// Reads an SVG transform list (matrix, translate, scale, rotate, skewX,
// skewY; separated by white space and/or commas) into `out`, starting from
// the identity; each listed transform applies before the ones to its left
// (as SVG says). Returns true when the whole text was read; an empty text
// gives the identity and true. On failure `out` is the identity.
bool parseTransform(Matrix& out, std::string_view text);

// Reads one CSS colour at the start of `text`: leading white space, then
// "#" with 3, 4, 6 or 8 hex digits; rgb() and rgba() with numbers
// (0..255) or percentages and an optional alpha (number 0..1 or
// percentage), separated by commas or white space (also "/" before the
// alpha); hsl() and hsla(), the hue a number of degrees or an angle in
// deg, grad, rad or turn. The comma form keeps the older rules (channels
// all numbers or all percentages, saturation and lightness percentages); the
// space form mixes numbers and percentages, reads a plain saturation or
// lightness as a percentage and takes "none" for a zero component;
// "transparent"; or one of the 148 CSS named
// colours, in any letter case. Trailing white space is consumed too.
// Returns the number of characters consumed (0 when nothing could be read;
// `out` is then unchanged). Channels are clamped to 0..1.
// "currentColor", "inherit" and "none" are not colours here.
int parseColor(Color& out, std::string_view text);

// The CSS colour keyword `name` (lower case, exact) as 0xRRGGBB; false for an
// unknown name.
bool lookupNamedColor(std::string_view name, std::uint32_t& rgb);

// The number reader the parsers share: optional sign, digits with optional
// fraction, optional exponent (not taken when "e" is followed by "m" or "x",
// so "1em" reads 1). Advances `text` behind the number on success. Fails on
// no digits and on results outside the float range.
bool parseNumber(std::string_view& text, float& out);

// The value parseNumber (and so the path parser) reads from `text` when the
// whole text is a plain decimal of at most 19 characters: an optional "-",
// digits with at most one point, at least one digit. False for anything
// else (the caller reads such a text with the parsers above).
bool readPlainDecimal(std::string_view text, float& out);

// The value readPlainDecimal reads from a plain decimal given by its parts:
// all its digits as one whole number, how many of them follow the point,
// and its sign. For a writer that knows the digits it wrote (the text must
// be one readPlainDecimal takes: at most 19 characters).
bool plainDecimalValue(std::uint64_t digits, int fractionDigits, bool negative, float& out);

}  // namespace swgfx
