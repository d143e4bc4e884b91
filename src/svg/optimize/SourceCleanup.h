// The source clean-up of the minified SVG output: a compact equivalent of an
// icon's SVG text without prolog, comments, metadata, empty groups, editor
// attributes, attributes that repeat default values, unreferenced
// definitions and white space between tags, with shorter path data and
// colours. The saved document itself is never cleaned.
#pragma once

#include <wx/string.h>

namespace swsvg {

// "Options/DecimalPrecisionMinify" when the settings are not at hand.
inline constexpr int kDefaultMinifyDecimals = 1;

// Pure text to text. Never fails: text that does not parse as XML (or
// exceeds the shared nesting and element limits), or whose root is not
// named "svg", comes back unchanged. `minifyDecimals` (clamped to 0..5) is
// the number of decimals printed for path numbers, which are first rounded
// to two decimals.
wxString CleanupSvgSource(const wxString& svgText, int minifyDecimals = kDefaultMinifyDecimals);

}  // namespace swsvg
