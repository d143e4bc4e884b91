// Long-path prefixes taken out of paths and texts shown to the user.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/string.h>

namespace sw {

// Length of the long-path prefix starting at `start` in `text`: 4 for
// \\?\ before a drive path (letter, colon, backslash), 8 for \\?\UNC\ before
// a non-empty server and share, 0 otherwise. With `inText` the share name
// also ends at a tab, a line break or a quote, as it does when the path
// stands inside a longer message. Never reads past the end of `text`.
std::size_t ClassifyLongPathPrefix(std::wstring_view text, std::size_t start, bool inText);

// The display form of one path: the drive form loses its prefix, the network
// form becomes \\server\share..., anything else comes back unchanged.
wxString StripLongPathPrefix(const wxString& path);

// Removes the same prefixes from paths inside a display text; a prefix counts
// only at the start or after a blank, a quote, a bracket or similar
// separator. Ordinary POSIX paths pass unchanged.
wxString StripLongPathPrefixes(const wxString& text);

}  // namespace sw
