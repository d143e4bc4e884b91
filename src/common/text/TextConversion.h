// Strict UTF-8 to toolkit string conversion for whole SVG texts. The toolkit's
// own converter is slow on texts of many megabytes; this one decodes in one
// pass and gives the same result (an empty string for invalid UTF-8).
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace sw {

wxString FromUtf8(std::string_view utf8);
// For showing bytes that name a file: every valid UTF-8 sequence decoded,
// every byte that is not part of one shown as U+FFFD, so that a name that is
// not valid UTF-8 is still seen (with its undecodable bytes marked) rather
// than shown empty.
wxString FromUtf8Marked(std::string_view bytes);
// The toolkit string as UTF-8, byte for byte what its own converter gives
// (empty when a character is beyond U+10FFFF), without its extra passes.
std::string ToUtf8(const wxString& text);
// Appends the text as UTF-8; false, with `out` as it was, when a character
// is a surrogate code point or beyond U+10FFFF, which UTF-8 cannot carry.
bool AppendStrictUtf8(std::string& out, const wxString& text);

}  // namespace sw
