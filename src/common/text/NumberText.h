// Locale-free reading of decimal number text, shared by the writers and the
// numeric checks. Nothing here consults the C or C++ locale, so a desktop
// whose decimal separator is a comma reads and writes "0.5" all the same.
#pragma once

#include <cstddef>
#include <string_view>

namespace sw {

// Classic-locale white space: blank, tab, line feed, vertical tab, form feed,
// carriage return.
inline bool IsClassicSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case, or -1 for any other byte.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view TrimClassicSpace(std::string_view text);

// Length of the longest prefix of `text` that is a decimal number: an
// optional sign, digits with an optional point and at least one digit, then
// an exponent only when "e" or "E", an optional sign and a digit follow.
// 0 when the text does not start with a number.
std::size_t MatchDecimal(std::string_view text);

enum class NumberRead { Ok, Overflow, Underflow, Invalid };

// Reads text that MatchDecimal accepted whole. Overflow leaves `value` at the
// signed infinity; Underflow (a non-zero number below the type's normal
// range) leaves it at the subnormal result or a signed zero.
NumberRead ReadDecimal(std::string_view number, double& value);
NumberRead ReadDecimal(std::string_view number, float& value);

}  // namespace sw
