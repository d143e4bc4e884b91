// The checks of the batch Apply Style options: the exact SVG ids typed one
// per line.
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

// The ids of the text, one per line, in order; blank lines are skipped and
// white space around an id is removed. On failure `ids` is empty and
// `message` says why.
bool ParseExactIds(const wxString& text, std::vector<std::string>& ids, wxString& message);

// The output folder and the suffix are checked by the batch dialogs' shared
// validators, IsAbsolutePathText and IsValidFileNameSuffix
// (explorer/ui/BatchSettings.h).

}  // namespace swstylesui
