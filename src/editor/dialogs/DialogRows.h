// Pieces the parameter dialogs of this folder build their rows from: the
// captions and unit labels in the appearance's label colour and the themed
// number field with its digits and dark field colours.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxSizer;
class wxStaticText;
class wxWindow;
class wxQvSpinCtrlDouble;

namespace sw {

// A static text of the given size (already scaled), coloured for labels
// unless `coloured` is false. The sizes were chosen for a narrower interface
// font than this desktop's, so a text that needs more room gets it rather
// than being cut.
wxStaticText* MakeDialogLabel(wxWindow* parent, const wxString& text, const wxSize& size, bool coloured = true);

struct ValueFieldSpec {
    wxString text;  // shown until the value is set
    wxSize size;    // already scaled
    double minimum = 0;
    double maximum = 100;
    double initial = 0;
    double increment = 1;
    unsigned digits = 0;
};
// A themed number field stepping with the arrow keys, white on the dark
// field background in both appearances.
wxQvSpinCtrlDouble* MakeDialogValueField(wxWindow* parent, const ValueFieldSpec& spec);

// A length pair of the dialog layouts at the display's scale.
wxSize ScaledDialogSize(int width, int height);

// A label of the newer dialogs: the theme text colour; wrapped at `wrap`
// pixels when given.
wxStaticText* MakeThemeLabel(wxWindow* parent, const wxString& text, int wrap = -1);

// Adds a window to a row, centred vertically with the border on all sides.
void AddToDialogRow(wxSizer* row, wxWindow* window, int border);

}  // namespace sw
