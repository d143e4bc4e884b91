// The small text grammars of saved appearance values: numbers, number lists,
// points, hexadecimal and rgba colours, the XAML "#AARRGGBB" colour and SVG
// transform lists. Values stay text: these functions test and translate
// texts, they never rewrite a number. Plain scanners, locale-free, bounded by
// the length limits below, so hostile input costs linear time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace swstyles {

// A number of at most 80 bytes in the SVG number grammar, no whitespace, at
// most 1e20 in magnitude, not a non-zero number that underflows to zero.
// With `allowPercent`, a final '%' makes the value a hundredth of the number.
bool ParseStyleNumber(std::string_view text, bool allowPercent, double& value);
bool ParseStyleNumber(std::string_view text, bool allowPercent);

// A number or percentage from 0 to 1.
bool IsUnitInterval(std::string_view text);

// 1 to 256 numbers (no percentages) separated by SVG whitespace and at most
// one comma; two numbers may touch only where the second begins with a sign.
bool ParseNumberList(std::string_view text, std::vector<double>& values);

// "x,y" with two numbers (percentages allowed) and no whitespace; the two
// texts are handed back as written.
bool ParsePoint(std::string_view text, std::string& x, std::string& y);

bool IsHexColor(std::string_view text);
// "rgba(r,g,b,a)" with integer channels of at most 255 and an alpha number
// from 0 to 1; gives "#RRGGBB" and the alpha exactly as written.
bool ParseRgbaColor(std::string_view text, std::string& hex, std::string& alpha);
bool IsSupportedColor(std::string_view text);
// "#abc" -> "#AABBCC", "#abcd" -> "#AABBCCDD"; longer texts only upper-cased.
std::string NormalizeHexColor(std::string_view text);

// Given a supported colour: "#AARRGGBB". An rgba colour gives alpha FF; its
// real alpha travels in the companion attribute.
std::string ToXamlColor(std::string_view color);
// "#AARRGGBB" (either case) -> "#RRGGBB", or "#RRGGBBAA" when the alpha pair
// is not "FF"/"ff".
bool FromXamlColor(std::string_view text, std::string& color);
// Appends ` Color="#AARRGGBB"` and, for an rgba colour, ` qv:ColorAlpha="a"`.
void WriteColorAttributes(std::string& out, std::string_view color);
// The reverse of WriteColorAttributes from the two attribute texts.
bool ReadColorAttributeTexts(std::string_view colorAttribute, const std::string* alphaAttribute, std::string& color);

// An SVG transform list of at most 64 functions whose running matrix and its
// inverse stay finite and non-singular in single precision.
bool IsSupportedTransform(std::string_view text);

std::string EscapeXml(std::string_view text);

// Appends ` name="value"` with the value as given (callers escape free text).
void AppendXmlAttribute(std::string& out, std::string_view name, std::string_view value);

// Length of the longest text matching the SVG number grammar at `pos`
// ([+-]?(digits[.digits*]|.digits)([eE][+-]?digits)?); 0 when none.
std::size_t MatchNumberAt(std::string_view text, std::size_t pos);

}  // namespace swstyles
