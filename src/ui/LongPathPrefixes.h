// Long-path prefixes taken out of texts shown to the user.
#pragma once

#include <wx/string.h>

namespace sw {

// Removes the long-path prefixes \\?\ (before a drive) and \\?\UNC\ (which
// becomes \\) from paths inside a display text; a prefix counts only at the
// start or after a blank, a quote, a bracket or similar separator. Ordinary
// POSIX paths pass unchanged.
wxString StripLongPathPrefixes(const wxString& text);

}  // namespace sw
