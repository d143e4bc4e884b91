// The final check of SVG text the program produced, before it is written or
// handed on.
#pragma once

#include <string_view>

#include <wx/string.h>

// True when the text parses as XML, has a root whose local name is exactly
// "svg", and holds only finite, in-range numbers.
bool ValidateSvgOutput(const wxString& svgText, wxString* error = nullptr);
// The same check on UTF-8 text (invalid UTF-8 is not a valid document).
bool ValidateSvgOutputUtf8(std::string_view svgText, wxString* error = nullptr);
