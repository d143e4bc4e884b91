#include "installer/ui/InstallerLink.h"

#include <wx/brush.h>
#include <wx/dcclient.h>

#include "ui/FocusRing.h"

namespace swinstall {

InstallerLink::InstallerLink(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url)
    : wxGenericHyperlinkCtrl(parent, id, label, url)
{
    // The room round the label, where the ring goes.
    const int room = sw::FocusRingWidth(*this) + 2;
    SetMinSize(GetBestSize() + wxSize(2 * room, 2 * room));
    Bind(wxEVT_PAINT, &InstallerLink::PaintWithFocusRing, this);
    sw::RepaintWhenFocusMoves(*this);
}

void InstallerLink::PaintWithFocusRing(wxPaintEvent&)
{
    // Drawn here rather than by the toolkit's link, which places its text
    // at the corner of the control once the control is larger than it.
    wxPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const wxSize text = dc.GetTextExtent(GetLabel());
    dc.DrawText(GetLabel(), (client.x - text.x) / 2, (client.y - text.y) / 2);
    if (sw::HoldsKeyboardFocus(*this))
        sw::DrawFocusRing(*this, dc, wxRect(client), GetBackgroundColour());
}

}  // namespace swinstall
