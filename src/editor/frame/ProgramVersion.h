// The program's own version and the "major.minor" texts that name versions.
#pragma once

#include <wx/string.h>

namespace sw {

// The program's own version.
inline constexpr int kProgramVersionMajor = 2;
inline constexpr int kProgramVersionMinor = 30;

// "%d.%02d": 2 and 5 give "2.05".
wxString FormatVersion(int major, int minor);
// Reads "major.minor" (minor 0 when absent) and compares major * 100 + minor
// with the given pair: -1, 0 or 1; 0 when the text starts with no number.
// "2.3" against 2.30 is -1: the minor part is an integer, not a fraction.
int CompareVersion(const wxString& text, int major, int minor);

}  // namespace sw
