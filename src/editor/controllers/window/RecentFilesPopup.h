// Ctrl+R in the Editor: the recent files as a pop-up menu in the middle of
// the editing area, its first entry highlighted so that the arrow keys and
// Enter pick a file at once. An entry sends its recent-file command.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

class qvFriendlyFileHistory;
class wxMenu;
class wxWindow;

namespace sw {

// Where the pop-up goes in the window's client coordinates: centred on a
// `client` area by its widest label and the labels' heights, with margins of
// 40 across and 10 per entry at `scale` 1 (scaled and truncated above 1).
wxPoint RecentPopupPosition(const wxSize& client, const std::vector<wxSize>& labels, double scale);

// Shows the pop-up over `window` and returns once it closed; nothing when
// the history is empty. `area` is the window whose client size centres it.
void ShowRecentFilesPopup(wxWindow& window, const wxWindow& area, qvFriendlyFileHistory& history);

// Highlights the first entry of an open pop-up; false where the toolkit
// offers no way to.
bool HighlightFirstMenuEntry(wxMenu& menu);

}  // namespace sw
