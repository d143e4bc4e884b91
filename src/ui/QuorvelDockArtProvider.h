// The docking frame's art: the toolkit's own, but the sash is a line of the
// sash colour with a one-pixel margin of bar background on either side.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>

namespace sw {

class QuorvelDockArtProvider : public wxAuiDefaultDockArt {
public:
    void DrawSash(wxDC& dc, wxWindow* window, int orientation, const wxRect& rect) override;
};

}  // namespace sw
