// The one routine that paints the text of an owner-drawn list or combo item,
// and the colour rule every themed item follows for the light and dark
// appearance.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;
class wxWindow;

namespace sw {

// Item states the themed controls pass to the colour rule, as bits.
enum ThemedItemState : unsigned {
    kItemSelected = 1u << 0,
    kItemDisabled = 1u << 1,
    kItemFocused = 1u << 2,
    kItemSelectionField = 1u << 3,
    kItemNoFocusRect = 1u << 4,
};

struct ThemedItemColours {
    wxColour background;
    wxColour text;
};

// The five system colours the rule reads, taken afresh for every item.
struct OwnerDrawSystemColours {
    wxColour window;
    wxColour windowText;
    wxColour highlight;
    wxColour highlightText;
    wxColour grayText;

    static OwnerDrawSystemColours Read();
};

// True while the desktop uses a high-contrast theme (a GTK theme whose name
// says "HighContrast").
bool IsHighContrastActive();

// The colour rule itself. `controlBackground` and `controlText` are the
// colours the owner gave the control; an invalid one means none was given.
ThemedItemColours ChooseThemedItemColours(const OwnerDrawSystemColours& system, const wxColour& controlBackground,
                                          const wxColour& controlText, bool controlEnabled, unsigned state,
                                          bool highContrast);
// The rule applied to a control's own colours and the system's state.
ThemedItemColours GetThemedItemColours(const wxWindow* control, unsigned state);

// Fills the item rectangle with the background (no outline) and leaves the
// context drawing text in the text colour over a transparent background.
void PaintThemedItemBackground(wxDC& dc, const wxRect& rect, const ThemedItemColours& colours);

// Draws one item's text in one line, vertically centred, tabs expanded and no
// mnemonic processing, inside the rectangle less `inset` on the left and the
// right; nothing when no width is left. Right-aligned when the control lays
// out right to left. Drawing never leaves the item rectangle.
void DrawItemText(const wxWindow* control, wxDC& dc, const wxString& text, const wxRect& rect, int inset);

// The text as DrawItemText shows it: tabs expanded to stops every eight
// characters and line breaks shown as blanks.
wxString SingleLineItemText(const wxString& text);

}  // namespace sw
