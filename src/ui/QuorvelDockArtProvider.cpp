/*
 * Paints the sash in two passes, first the whole rectangle in the light window colour, then a
 * narrower bar over it.
 */
#include "ui/QuorvelDockArtProvider.h"

#include <wx/dc.h>

#include "ui/InterfacePalette.h"

namespace sw {

void QuorvelDockArtProvider::DrawSash(wxDC& dc, wxWindow* /*window*/, int orientation, const wxRect& rect)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(CurrentInterfacePalette().lightWindow));
    dc.DrawRectangle(rect);
    wxRect line = rect;
    if (orientation == wxVERTICAL)
        line.Deflate(1, 0);
    else
        line.Deflate(0, 1);
    dc.SetBrush(wxBrush(SashColour()));
    dc.DrawRectangle(line);
}

}  // namespace sw
