// How a top-level window is first shown under a window manager.
#pragma once

class wxTopLevelWindow;

namespace sw {

// The toolkit would hold a new window's first show until the window
// manager reports the size of its frame, and meanwhile lays the window out
// at a placeholder size of 2 x 1 pixels: every sizer squeezes its controls
// to nothing, the menu bar and the text fields cannot draw at that size and
// the toolkit says so on stderr. Call before the first Show(); the window
// then shows at the size it was given, and its outer size follows the frame
// once the manager reports it (the inner size stays).
void ShowWithoutWaitingForTheFrame(wxTopLevelWindow& window);

}  // namespace sw
