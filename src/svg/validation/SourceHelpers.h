// The small checks that every per-file SVG operation (geometry, paint,
// colour, overlay) and the strict palette reader use to judge source text
// alike: SVG numbers and number lists, the presentation properties and their
// values, inline style declarations, local url(#id) references, and the
// encoding declaration after an edit. All are pure: results depend only on
// the arguments, and any thread may call them at once.
//
// Callers may rely on:
// - SVG white space is exactly space, tab, line feed and carriage return.
// - Numbers are read without the C locale and must fit a float: a value that
//   is not finite, exceeds 3.4028234663852886e38 in magnitude, or is not 0
//   but becomes 0 in single precision is refused.
// - Nothing throws for bad input; the in/out containers may keep what was
//   added before a false answer.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace swsvg {

// Trims SVG white space; with `allowPx` a text longer than two bytes loses
// one trailing "px"; with `allowPercent` a trailing "%" is removed and the
// result is the number over 100. The rest must be one SVG number.
bool ParseSvgNumber(std::string_view text, double& value, bool allowPx, bool allowPercent);
// Numbers separated by white space, one comma with optional white space
// around it, or directly by the sign of the next number. An empty or blank
// text gives true and an empty list; a trailing comma gives false.
bool ParseSvgNumberList(std::string_view text, std::vector<double>& values);
// path, rect, circle, ellipse, line, polyline, polygon (case-sensitive).
bool IsBasicShapeElementName(std::string_view name);
// "g" and the basic shapes.
bool IsGroupOrBasicShapeElementName(std::string_view name);
// linearGradient and radialGradient.
bool IsGradientElementName(std::string_view name);

// True when every number token of the text (an optional sign, digits with
// an optional fraction, an optional exponent) reads as a representable SVG
// number; so 1e39 and 1e-50 anywhere make it false.
bool AreNumberTokensRepresentable(std::string_view text);

// The 21 presentation properties the per-file operations understand.
const std::set<std::string, std::less<>>& PresentationPropertyNames();

// True when the style text is a plain list of presentation declarations
// (comments allowed; no blocks, at-rules, escapes or !important; no empty
// declaration but a last one). Names are lower-cased in ASCII; a later
// declaration replaces an earlier one of the same name.
bool ParsePresentationStyle(std::string_view style, std::map<std::string, std::string>& declarations);

// "none", "currentColor", "inherit", a whole local reference url(#id) (whose
// id joins `referencedIds`), or a colour read to its very end.
bool IsSupportedPaintValue(std::string_view value, std::set<std::string>& referencedIds);
// "accumulate", "new", "inherit", or "new" and four numbers (x y w h).
bool IsValidEnableBackground(std::string_view value);
// Whether the value is valid for the presentation property `name`; false
// for a name outside the 21.
bool IsValidPresentationValue(std::string_view name, std::string_view value, std::set<std::string>& referencedIds);

// After edits were spliced into `source`, keeps an ASCII-only source's
// "us-ascii" or "iso-8859-1" declaration truthful: when the edited text
// gained a byte of 0x80 or above and still begins with the source's XML
// declaration, the declared value is replaced by "UTF-8". Changes nothing
// otherwise.
void CheckXmlPrologEncoding(std::string_view source, std::string& edited);

}  // namespace swsvg
