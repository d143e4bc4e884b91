// Whole text files read for the windows and the import commands, failures
// logged, and the comment on a file's first line.
#pragma once

#include <cstddef>

#include <wx/string.h>

namespace sw {

// Largest text file the loader takes on.
inline constexpr std::size_t kMaxTextFileBytes = 64 * 1024 * 1024;
// Longest first line ReadLeadingComment looks at.
inline constexpr std::size_t kMaxLeadingLineBytes = 64 * 1024;

// The text of a comment that opens the file's first line (blanks around it
// and inside its markers dropped); empty when there is none or the path is
// not a regular file (a FIFO or device is never waited on).
wxString ReadLeadingComment(const wxString& path);

// The whole file decoded (a byte-order mark selects UTF-8, UTF-16 or UTF-32,
// else UTF-8); empty for an empty file. Failures are logged as errors
// ("Cannot open file '%s'.", "Failed to read file '%s'.") and give empty text.
wxString LoadTextFileToString(const wxString& path);

}  // namespace sw
