/*
 * Fills the caller's pointer with one heap cursor and remakes it in place, so references returned
 * earlier stay valid.
 */
#include "editor/tools/ToolCursors.h"

#include "ui/SvgBitmaps.h"

namespace sw {

const wxCursor& ToolCursorFromArtwork(wxCursor*& slot, const wxString& svg, int size, int hotSpotX, int hotSpotY)
{
    if (!slot)
        slot = new wxCursor;
    if (!slot->IsOk())
        *slot = HiDpiCursor(svg, ScaleForDpi(size), ScaleForDpi(hotSpotX), ScaleForDpi(hotSpotY));
    return *slot;
}

}  // namespace sw
