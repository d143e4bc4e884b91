// Cursors that the tools draw from their own artwork.
#pragma once

#include <wx/cursor.h>
#include <wx/string.h>

namespace sw {

// The cursor held in `slot`, made from `svg` at `size` pixels (both the size
// and the hot spot are scaled for the screen) on first use and again
// whenever the toolkit reports it unusable. The object lives until the
// process ends on purpose: a static cursor would be released after the
// toolkit has closed the display.
const wxCursor& ToolCursorFromArtwork(wxCursor*& slot, const wxString& svg, int size, int hotSpotX, int hotSpotY);

}  // namespace sw
