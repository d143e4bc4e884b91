// The read-only text views of SVG and code text, their XML colouring for the
// light and dark appearance, and the tab art of the notebooks that hold them.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/colour.h>

class wxFont;
class wxStyledTextCtrl;
class wxWindow;

namespace sw {

// A word-wrapped, read-only styled text view with two thin plain margins and
// the XML colouring of the current appearance; the parent owns it.
wxStyledTextCtrl* CreateSourceTextView(wxWindow* parent);

// XML lexer, the font for every style and the colours of the light or dark
// appearance.
void SetupXmlSourceStyling(wxStyledTextCtrl* view, const wxFont& font, bool dark);

// Height of the tab row that the page frame starts below.
int SourceTabRowHeight();

}  // namespace sw

// Simple tabs in the colours of the current appearance, with a one-pixel
// frame on the page's left, bottom and right that starts below the tab row.
class qvCustomTabArt : public wxAuiSimpleTabArt {
public:
    qvCustomTabArt();
    ~qvCustomTabArt() override;

    wxAuiTabArt* Clone() override;
    void DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    // Wider than the simple art's by a tab's height: the next tab's slanted
    // edge starts under the end of this tab's caption, which a caption whose
    // letters fill the whole line (Japanese, Chinese) would run into.
    wxSize GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption, const wxBitmapBundle& bitmap, bool active,
                      int closeButtonState, int* extent) override;

    // The simple art's tab, with a focus ring round the selected tab's
    // caption while the tab row holds the focus.
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* extent) override;

    const wxColour& GetBorderColour() const { return m_borderColour; }

private:
    wxColour m_borderColour;
    wxColour m_selectedTabColour;
};
