#include "installer/ui/InstallerLink.h"

#include <wx/dcclient.h>

#include "ui/FocusRing.h"

namespace swinstall {

InstallerLink::InstallerLink(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url)
    : wxGenericHyperlinkCtrl(parent, id, label, url)
{
    // The label stays centred in the control (the link's default style), so
    // the room given here lies evenly round it.
    const int room = sw::FocusRingWidth(*this) + 2;
    SetMinSize(GetBestSize() + wxSize(2 * room, 2 * room));
    Bind(wxEVT_PAINT, &InstallerLink::PaintWithFocusRing, this);
    sw::RepaintWhenFocusMoves(*this);
}

void InstallerLink::PaintWithFocusRing(wxPaintEvent& event)
{
    wxGenericHyperlinkCtrl::OnPaint(event);
    if (!sw::HoldsKeyboardFocus(*this))
        return;
    wxPaintDC dc(this);
    sw::DrawFocusRing(*this, dc, wxRect(GetClientSize()), GetBackgroundColour());
}

}  // namespace swinstall
