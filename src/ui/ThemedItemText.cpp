/*
 * Turns an item's state bits and its control's colours into a background and text pair, and paints
 * items with them. GetThemedItemColours gathers the inputs and passes them to
 * ChooseThemedItemColours, which reads nothing but its arguments. PaintThemedItemBackground has to
 * run before DrawItemText, because the latter sets no text colour and draws with whatever the
 * device context holds.
 */
#include "ui/ThemedItemText.h"

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace sw {

namespace {
constexpr int kItemTabStopColumns = 8;
}  // namespace

OwnerDrawSystemColours OwnerDrawSystemColours::Read()
{
    OwnerDrawSystemColours c;
    c.window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    c.windowText = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    c.highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    c.highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    c.grayText = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    return c;
}

bool IsHighContrastActive()
{
    // GTK names its high-contrast themes "HighContrast" and
    // "HighContrastInverse"; the toolkit reports the theme's name.
    return wxSystemSettings::GetAppearance().GetName().Lower().Contains("highcontrast");
}

ThemedItemColours ChooseThemedItemColours(const OwnerDrawSystemColours& system, const wxColour& controlBackground,
                                          const wxColour& controlText, bool controlEnabled, unsigned state,
                                          bool highContrast)
{
    const bool disabled = !controlEnabled || (state & kItemDisabled) != 0;
    const bool selected = (state & kItemSelected) != 0;
    ThemedItemColours colours;
    // Each colour falls back on its own: a control given only a background still gets the system's
    // text colour. High contrast overrides both.
    colours.background = (highContrast || !controlBackground.IsOk()) ? system.window : controlBackground;
    colours.text = (highContrast || !controlText.IsOk()) ? system.windowText : controlText;
    // Disabled is tested first, so an item that is both disabled and selected gets grey text on
    // the plain background, without the highlight.
    if (disabled) {
        colours.text = system.grayText;
    } else if (selected) {
        colours.background = system.highlight;
        colours.text = system.highlightText;
    }
    return colours;
}

ThemedItemColours GetThemedItemColours(const wxWindow* control, unsigned state)
{
    // A default-constructed wxColour is not IsOk(), which is how "none given" reaches the rule. A
    // null control leaves both that way and counts as enabled.
    wxColour background;
    wxColour text;
    bool enabled = true;
    if (control) {
        // Colours the owner never set are the toolkit's defaults, which the
        // rule treats as no colour at all.
        if (control->UseBackgroundColour())
            background = control->GetBackgroundColour();
        if (control->UseForegroundColour())
            text = control->GetForegroundColour();
        enabled = control->IsEnabled();
    }
    return ChooseThemedItemColours(OwnerDrawSystemColours::Read(), background, text, enabled, state,
                                   IsHighContrastActive());
}

void PaintThemedItemBackground(wxDC& dc, const wxRect& rect, const ThemedItemColours& colours)
{
    // The clipping ends with this function, while the brush, pen and text settings stay on the
    // context.
    wxDCClipper clip(dc, rect);
    dc.SetBrush(wxBrush(colours.background, wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(colours.text);
    dc.SetTextBackground(colours.background);
}

wxString SingleLineItemText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    size_t column = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\t') {
            // From column 3 this gives 8 - 3 = 5 blanks; at column 8 it gives a full 8, so a tab
            // is at least one blank.
            const size_t spaces = kItemTabStopColumns - column % kItemTabStopColumns;
            out.append(spaces, ' ');
            column += spaces;
        } else if (c == '\n' || c == '\r') {
            // A "\r\n" pair becomes two blanks. The column is not reset, so later tab stops count
            // from the start of the whole text.
            out += ' ';
            ++column;
        } else {
            out += c;
            ++column;
        }
    }
    return out;
}

void DrawItemText(const wxWindow* control, wxDC& dc, const wxString& text, const wxRect& rect, int inset)
{
    wxRect area = rect;
    // With an inset of 4, a rectangle 100 wide leaves 92 for the text.
    area.x += inset;
    area.width -= 2 * inset;
    if (area.width <= 0 || area.height <= 0)
        return;
    const bool rightToLeft = control && control->GetLayoutDirection() == wxLayout_RightToLeft;
    wxDCClipper clip(dc, rect);
    // DrawLabel would take "&" for nothing here, but breaks lines at "\n":
    // the text is made one line first.
    // A text wider than the item ends in an ellipsis rather than being cut
    // mid-letter.
    wxString line = SingleLineItemText(text);
    if (dc.GetTextExtent(line).x > area.width)
        line = wxControl::Ellipsize(line, dc, wxELLIPSIZE_END, area.width);
    dc.DrawLabel(line, area, (rightToLeft ? wxALIGN_RIGHT : wxALIGN_LEFT) | wxALIGN_CENTER_VERTICAL);
}

}  // namespace sw
