// Number and colour text of every writer: fixed-point numbers with trailing
// zeros dropped, number attributes rewritten, number text read back, short hex
// colours, and minified path data. "." is the decimal separator whatever the
// user's locale; nothing here throws.
#pragma once

#include <string>
#include <string_view>

namespace swsvg {

// The value, widened to double, in fixed point with `precision` decimals,
// trailing zeros and a bare point dropped, and a leading "0." or "-0."
// shortened to "." or "-.". 0.5 -> ".5", -0.001 at 2 -> "-0", 100 -> "100".
// A negative precision is no rounding: the shortest fixed-point text that
// reads back to the same float (0.1f -> ".1", 2.7f -> "2.7").
std::string FormatTrimmedNumber(float value, int precision);

// The leading number of the text, read in single precision, written by
// FormatTrimmedNumber; the text unchanged when it has no leading number or
// the number lies outside the single-precision range. "12.50px" -> "12.5".
// At a negative precision the number is read in double precision and
// written in the shortest text that reads back to it.
std::string ReformatNumberText(std::string_view text, int precision);

// A trimmed number attribute, with an optional trailing "%", rewritten: in
// minify mode by FormatTrimmedNumber (at a negative precision the double
// in its shortest text), otherwise in the six-digit general form. Text that
// does not read as a number comes back trimmed.
std::string NormalizeNumberAttribute(std::string_view text, bool minify, int precision);

// Reads a whole number: surrounding white space and one pair of matching
// quotes are allowed, and a comma stands for the point when the text has no
// point. `value` is only written on success.
bool TryParseSvgNumber(std::string_view text, double& value);

// "#AABBCC" -> "#abc", "#AaBbCd" -> "#aabbcd", "#FF0000FF" -> "#f00f"; text that
// is not 7 or 9 characters starting with "#" is returned unchanged.
std::string ShortenHexColor(std::string_view text);

}  // namespace swsvg

namespace wxlunasvg {

// Path data with separators reduced to the fewest blanks and every number
// rewritten at `precision` decimals: "M 0.50 -0.25" -> "M.5-.25" at 2.
// Command letters and their order are kept; exponents are not joined to their
// mantissa, so "1e-5" keeps its three pieces as they are.
std::string minifyPathData(std::string_view pathData, int precision);

}  // namespace wxlunasvg
