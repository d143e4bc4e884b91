// The wizard's document view (information, licence agreement, help): an
// HTML page whose lines end where the text's language lets them. The
// toolkit's view ends lines only at spaces, so a Japanese or Chinese
// paragraph, which has none between its words, would run on to the next
// space and leave lines short; here such text may end a line between its
// characters, by the rules of common/text/LineBreaks.h.
#pragma once

#include <wx/html/htmlwin.h>

namespace swinstall {

class DocumentView : public wxHtmlWindow {
public:
    DocumentView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                 long style = wxHW_DEFAULT_STYLE);

private:
    // The page as the toolkit draws it, and a focus ring round it while the
    // view holds the keyboard.
    void PaintWithFocusRing(wxPaintEvent& event);
};

}  // namespace swinstall
