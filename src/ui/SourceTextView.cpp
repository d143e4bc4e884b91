/*
 * Builds a read-only, coloured view of XML source and the art for a notebook's tabs.
 * CreateSourceTextView makes the control, has SetupXmlSourceStyling give it its lexer, font and
 * colours, and attaches the object through which a screen reader gets the text. The styling
 * function takes the look as an argument. The tab art reads the appearance once, in its
 * constructor, so an art object keeps its colours when the appearance changes later.
 */
#include "ui/SourceTextView.h"

#include "platform/ui/AccessibleWindow.h"
#include "ui/FocusRing.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/InterfaceFonts.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/dc.h>
#include <wx/intl.h>
#include <wx/stc/stc.h>

namespace sw {

namespace {

constexpr int kSourceViewPointSize = 10;

struct XmlStyleColours {
    int style;
    wxColour light;
    wxColour dark;
};

// One row per lexer style that has a colour of its own; styles without a row show in the plain
// text colour.
const XmlStyleColours kXmlStyleColours[] = {
    {wxSTC_H_DEFAULT, wxColour(60, 60, 60), wxColour(190, 190, 190)},
    {wxSTC_H_TAG, wxColour(150, 0, 0), wxColour(86, 156, 214)},
    {wxSTC_H_ATTRIBUTE, wxColour(255, 30, 30), wxColour(156, 220, 254)},
    {wxSTC_H_NUMBER, wxColour(30, 30, 255), wxColour(156, 220, 254)},
    {wxSTC_H_DOUBLESTRING, wxColour(30, 30, 255), wxColour(206, 145, 120)},
    {wxSTC_H_SINGLESTRING, wxColour(30, 30, 255), wxColour(206, 145, 120)},
    {wxSTC_H_COMMENT, wxColour(0, 160, 50), wxColour(72, 191, 170)},
    {wxSTC_H_TAGEND, wxColour(150, 0, 0), wxColour(190, 190, 190)},
};

// The view draws its text itself: a screen reader reads it as read-only
// text, whole, from the view's content.
class SourceTextAnswers : public swplatform::DescribedAnswers {
public:
    // Holds the view by reference, so it must not be used after the view is gone.
    explicit SourceTextAnswers(wxStyledTextCtrl& view) : DescribedAnswers(view), m_view(view) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        // A single item stands for the whole text. Its focus state is read anew at each call, not
        // remembered.
        swplatform::AccessibleItem& item = items.emplace_back();
        item.role = swplatform::AccessibleRole::Text;
        item.name = _("Source code").utf8_string();
        item.state.focusable = true;
        item.state.focused = sw::HoldsKeyboardFocus(m_view);
        item.state.readOnly = true;
    }
    bool Act(int, int) override { return false; }
    // Reads the control at each call, so the reader gets the present content without a copy that
    // would have to be kept in step.
    std::string Text() override { return m_view.GetText().utf8_string(); }

private:
    wxStyledTextCtrl& m_view;
};

}  // namespace

wxStyledTextCtrl* CreateSourceTextView(wxWindow* parent)
{
    // The parent window owns the view and destroys it with its other children.
    auto* view = new wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    view->SetWrapMode(wxSTC_WRAP_WORD);
    // Margins of this type take the default style's background, so the two serve as blank padding
    // at the left of the text.
    for (int margin = 0; margin < 2; ++margin) {
        view->SetMarginType(margin, wxSTC_MARGIN_BACK);
        view->SetMarginWidth(margin, ScaleForDpi(2));
    }
    // Scintilla refuses changes made by the program as well while this is set, so code that fills
    // the view has to lift it first and set it again afterwards.
    view->SetReadOnly(true);
    SetupXmlSourceStyling(view, MakeSourceCodeFont(kSourceViewPointSize), EffectiveAppearance() == kAppearanceDark);
    swplatform::AttachAccessible(*view, std::make_unique<SourceTextAnswers>(*view));
    return view;
}

void SetupXmlSourceStyling(wxStyledTextCtrl* view, const wxFont& font, bool dark)
{
    if (!view)
        return;
    const wxColour darkBackground(30, 30, 30);
    const wxColour darkText(190, 190, 190);
    view->SetLexer(wxSTC_LEX_XML);
    view->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    view->StyleSetForeground(wxSTC_STYLE_DEFAULT, dark ? darkText : *wxBLACK);
    view->StyleSetBackground(wxSTC_STYLE_DEFAULT, dark ? darkBackground : *wxWHITE);
    // Copies the default style to all the others. The default font and colours must be set before
    // this call and single styles after it, or they would be lost.
    view->StyleClearAll();
    for (const XmlStyleColours& entry : kXmlStyleColours)
        view->StyleSetForeground(entry.style, entry.light);
    // The light look is complete here: the default style gave the white background and the table
    // the text colours.
    if (!dark)
        return;
    view->SetSelBackground(true, wxColour(70, 70, 70));
    view->StyleSetBackground(wxSTC_STYLE_DEFAULT, darkBackground);
    for (int style = 0; style <= 19; ++style)
        view->StyleSetBackground(style, darkBackground);
    // The lexer's script styles (40 to 63) would otherwise keep the light
    // defaults of the control.
    for (int style = 40; style <= 63; ++style) {
        view->StyleSetBackground(style, darkBackground);
        view->StyleSetForeground(style, darkText);
    }
    view->StyleSetForeground(wxSTC_STYLE_DEFAULT, darkText);
    // Resets the light colours set from the table above, so that markup styles without a row get
    // the plain dark-look text colour.
    for (int style = 0; style <= 19; ++style)
        view->StyleSetForeground(style, darkText);
    // Has to come last: the table's styles all lie within 0 to 19, which the loop above has just
    // set to the plain colour.
    for (const XmlStyleColours& entry : kXmlStyleColours)
        view->StyleSetForeground(entry.style, entry.dark);
}

// DrawBorder starts its side lines at this height, so the notebook's tab row must be as high for
// the two to meet.
int SourceTabRowHeight() { return ScaleForDpi(23); }

}  // namespace sw

// In the dark look the selected tab has the same (30, 30, 30) as the source view's background, so
// tab and text run together.
qvCustomTabArt::qvCustomTabArt()
{
    const bool dark = sw::EffectiveAppearance() == sw::kAppearanceDark;
    m_borderColour = dark ? wxColour(100, 100, 100) : wxColour(160, 160, 160);
    SetColour(dark ? wxColour(40, 40, 40) : wxColour(230, 230, 230));
    m_selectedTabColour = dark ? wxColour(30, 30, 30) : wxColour(250, 250, 250);
    SetActiveColour(m_selectedTabColour);
}

qvCustomTabArt::~qvCustomTabArt() = default;

wxAuiTabArt* qvCustomTabArt::Clone() { return new qvCustomTabArt(*this); }

// Widens the simple art's tab by its own height, which makes room for the slanted side: 80 x 23
// becomes 103 x 23. The extent, the step to the next tab, has to grow by the same amount or the
// tabs would overlap. The caller may pass null for it.
wxSize qvCustomTabArt::GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption, const wxBitmapBundle& bitmap,
                                  bool active, int closeButtonState, int* extent)
{
    wxSize size = wxAuiSimpleTabArt::GetTabSize(dc, window, caption, bitmap, active, closeButtonState, extent);
    const int clearance = size.y;
    size.x += clearance;
    if (extent)
        *extent += clearance;
    return size;
}

void qvCustomTabArt::DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& rect,
                             int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* extent)
{
    wxRect tab;
    // The tab's rectangle is taken into a local variable because the ring below needs it even when
    // the caller passes null. The base class draws first, so that the ring lies on top.
    wxAuiSimpleTabArt::DrawTab(dc, window, page, rect, closeButtonState, &tab, outButtonRect, extent);
    if (outTabRect)
        *outTabRect = tab;
    if (!page.active || !window || !sw::HoldsKeyboardFocus(*window))
        return;
    // Inside the tab's slanted sides: the left one leans over a tab's
    // height, the right one over a few pixels.
    const int slant = tab.height;
    // With unscaled pixels, a 100 x 24 tab gets a ring that starts 24 in from the left and is 100
    // - 24 - 12 = 64 wide and 20 high, leaving 3 pixels above and 1 below.
    const wxRect ring(tab.x + slant, tab.y + sw::ScaleForDpi(3), tab.width - slant - tab.height / 2,
                      tab.height - sw::ScaleForDpi(4));
    sw::DrawFocusRing(*window, dc, ring, m_selectedTabColour);
}

void qvCustomTabArt::DrawBorder(wxDC& dc, wxWindow* /*window*/, const wxRect& rect)
{
    const int rowHeight = sw::SourceTabRowHeight();
    // Paint over the simple art's frame first.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(m_bkBrush);
    dc.DrawRectangle(rect.x, rect.y, rect.width, rect.y + 1);
    dc.DrawRectangle(rect.x, rect.y, 1, rect.height);
    dc.DrawRectangle(rect.x + rect.width - 1, rect.y, 1, rect.height);

    dc.SetPen(wxPen(m_borderColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Left, bottom and right edges only. The sides begin below the tab row, so the row itself
    // stays without a frame: with a row of 23, they start 23 pixels down.
    dc.DrawLine(rect.x, rect.y + rowHeight, rect.x, rect.y + rect.height);
    dc.DrawLine(rect.x, rect.y + rect.height - 1, rect.x + rect.width - 1, rect.y + rect.height - 1);
    dc.DrawLine(rect.x + rect.width - 1, rect.y + rect.height - 1, rect.x + rect.width - 1, rect.y + rowHeight);
}
