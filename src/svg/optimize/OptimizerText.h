// Byte helpers shared by the optimiser's scanners. They work on UTF-8 bytes
// and never consult a locale.
#pragma once

#include <string>
#include <string_view>

#include "common/text/XmlText.h"

namespace swsvg::optimizetext {

// The four XML white-space bytes; form feed and vertical tab are not among
// them.
using sw::IsXmlSpace;

// What a standard-library pattern's "\s" matched over bytes: the six
// classic-locale blanks.
inline bool IsPatternSpace(char c) { return IsXmlSpace(c) || c == '\v' || c == '\f'; }

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAsciiCopy(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

inline std::string_view TrimXmlWhite(std::string_view text)
{
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A word byte of a pattern's "\b": ASCII letters, digits and "_".
inline bool IsPatternWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace swsvg::optimizetext
