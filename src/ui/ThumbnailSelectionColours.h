// The colours that mark selected thumbnails in the grids of icons (the
// Explorer's grid, the sprite strip): a fill behind a selected cell and the
// outline of the selection anchor.
//
// Callers may rely on: the light look is the fixed pair (143, 191, 255) and
// (47, 128, 237), whatever the system says; the dark look is the system
// highlight with a white outline, so that it follows the desktop's accent.
#pragma once

#include <wx/colour.h>

namespace sw {

struct ThumbnailSelectionColours {
    wxColour fill;
    wxColour anchorOutline;
};

// `systemHighlight` is the desktop's highlight colour (asked for by the
// caller, so that tests can give one).
ThumbnailSelectionColours MakeThumbnailSelectionColours(bool dark, const wxColour& systemHighlight);
// The same with the desktop's highlight colour.
ThumbnailSelectionColours CurrentThumbnailSelectionColours(bool dark);
// The outline of the focused cell when it is not the anchor.
wxColour ThumbnailFocusOutlineColour();

}  // namespace sw
