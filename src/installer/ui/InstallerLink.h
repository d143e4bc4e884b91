// The wizard's text link: the toolkit's link (its colours, cursor, click
// and menu), drawn with room round its text for a focus ring that stands
// out from the page, where the toolkit's own mark is a dotted line in
// nearly the page's colour.
#pragma once

#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>

namespace swinstall {

class InstallerLink : public wxGenericHyperlinkCtrl {
public:
    InstallerLink(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url);

private:
    void PaintWithFocusRing(wxPaintEvent& event);
};

}  // namespace swinstall
