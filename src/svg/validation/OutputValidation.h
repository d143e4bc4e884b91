// The final check of SVG text the program produced, before it is written or
// handed on.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/string.h>

namespace swsvg {

// True when the text parses as XML, has a root whose local name is exactly
// "svg", and holds only finite, in-range numbers.
bool ValidateSvgOutput(const wxString& svgText, wxString* error = nullptr);
// The same check on UTF-8 text (invalid UTF-8 is not a valid document). One
// streaming pass in linear time; text nested deeper than kMaxXmlDepth or
// holding more than kMaxXmlElements elements is refused with a message.
bool ValidateSvgOutputUtf8(std::string_view svgText, wxString* error = nullptr);

// The limits every XML text must pass before a toolkit XML tree is built over
// it: that tree is freed recursively, so depth is what keeps it safe.
inline constexpr int kMaxXmlDepth = 256;
inline constexpr std::size_t kMaxXmlElements = 100000;

bool CheckXmlLimits(std::string_view text, wxString* error = nullptr);

}  // namespace swsvg
