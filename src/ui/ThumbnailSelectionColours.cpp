/*
 * Chooses the fill and anchor outline of selected thumbnails by appearance; the system highlight
 * is read in one place, so the choice itself depends on its arguments alone.
 */
#include "ui/ThumbnailSelectionColours.h"

#include <wx/settings.h>

namespace sw {

ThumbnailSelectionColours MakeThumbnailSelectionColours(bool dark, const wxColour& systemHighlight)
{
    if (dark)
        return {systemHighlight, wxColour(255, 255, 255)};
    return {wxColour(143, 191, 255), wxColour(47, 128, 237)};
}

ThumbnailSelectionColours CurrentThumbnailSelectionColours(bool dark)
{
    return MakeThumbnailSelectionColours(dark, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
}

wxColour ThumbnailFocusOutlineColour() { return wxColour(47, 128, 237); }

}  // namespace sw
