// The checks of the batch Apply Style options: the exact SVG ids typed one
// per line, the output folder of styled copies and their filename suffix.
// Plain functions of the typed text, so the options dialog and the batch
// command give the same verdict.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

namespace swstylesui {

inline constexpr std::size_t kMaxExactIdListBytes = 32768;
inline constexpr std::size_t kMaxExactIdBytes = 1024;
inline constexpr std::size_t kMaxExactIds = 256;
inline constexpr std::size_t kMaxOutputPathBytes = 32768;

// The ids of the text, one per line, in order; blank lines are skipped and
// white space around an id is removed. On failure `ids` is empty and
// `message` says why.
bool ParseExactIds(const wxString& text, std::vector<std::string>& ids, wxString& message);

// Not empty, no NUL, absolute ("/" first) and at most 32,768 UTF-8 bytes.
bool IsAbsoluteOutputFolder(const wxString& text);

// No NUL, slash, backslash or colon, at most 32,768 UTF-8 bytes, and
// "icon" followed by it is one valid file name. The empty suffix is valid.
bool IsValidFilenameSuffix(const wxString& text);

}  // namespace swstylesui
