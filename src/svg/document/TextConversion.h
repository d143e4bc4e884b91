// Strict UTF-8 to toolkit string conversion for whole SVG texts. The toolkit's
// own converter is slow on texts of many megabytes; this one decodes in one
// pass and gives the same result (an empty string for invalid UTF-8).
#pragma once

#include <string_view>

#include <wx/string.h>

namespace swdoc {

wxString FromUtf8(std::string_view utf8);

}  // namespace swdoc
