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
// A file's name or path as bytes and as a toolkit string, both ways without
// loss: valid UTF-8 is decoded as such, and each byte that is not part of a
// valid sequence becomes the character U+100000 + byte of the last
// private-use plane. A name that really holds a character from U+100000 to
// U+1000FF has its four bytes carried the same way, so the mapping is one
// to one: every string made here names its bytes alone. The bytes stay the
// file's identity; a string carrying such a character is for handing a path
// on, not for showing (FromUtf8Marked shows one). A path that arrives as
// text (a JSON argument, a typed name) is turned into a string by
// PathBytesToWx of its UTF-8 bytes, never by a plain UTF-8 decoding, which
// would leave a real plane character to be read back as a stray byte.
wxString PathBytesToWx(std::string_view bytes);
std::string WxToPathBytes(const wxString& path);
// A path from PathBytesToWx as a person sees it: each kept byte shown as
// U+FFFD, as FromUtf8Marked shows it.
wxString PathForDisplay(const wxString& path);
// The toolkit string as UTF-8, byte for byte what its own converter gives
// (empty when a character is beyond U+10FFFF), without its extra passes.
std::string ToUtf8(const wxString& text);
// Appends the text as UTF-8; false, with `out` as it was, when a character
// is a surrogate code point or beyond U+10FFFF, which UTF-8 cannot carry.
bool AppendStrictUtf8(std::string& out, const wxString& text);

}  // namespace sw
