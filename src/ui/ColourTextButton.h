// The colour text that dialogs accept when a colour is typed, the text
// written back, and the swatch button that sits beside such a field (or
// stands alone holding a colour).
#pragma once

#include <functional>

#include <wx/bmpbuttn.h>
#include <wx/colour.h>
#include <wx/string.h>

class wxTextEntry;
class wxWindow;

namespace sw {

// "#" with 3, 4, 6 or 8 hexadecimal digits, "rgba(r, g, b, a)",
// "rgb(r, g, b)" (numbers or percentages, case-insensitive) or a colour name
// the toolkit knows. White space around the text is ignored. On failure
// `colour` is untouched; `alphaText` receives the alpha exactly as written
// for an rgba() text and is emptied otherwise.
bool ParseColorText(const wxString& text, wxColour& colour, wxString& alphaText);
// A number, or a percentage of `maximum` when the token ends with '%', that
// is finite, not negative and not above the maximum (100 for percentages).
bool ParseColorChannel(const wxString& token, double maximum, double& value);
// "rgba(r,g,b,<alphaText>)" when there is alpha text, else "#RRGGBB" for an
// opaque colour and "#RRGGBBAA" otherwise.
wxString FormatColorText(const wxColour& colour, const wxString& alphaText);

// Asks for a colour over `parent` (none: the window holding the main
// canvas, if any) in the program's picker, or in the system colour dialog
// when Options/UseQuorvelColorPicker is off. True with the chosen opaque
// colour on OK; otherwise `colour` is left as it was. An empty caption shows
// "Choose color"; an invalid start colour starts at black.
bool ChooseColour(wxWindow* parent, wxColour& colour, const wxString& caption);

class QvPreferenceColorButton : public wxBitmapButton {
public:
    // Holds the colour itself; a picked colour is always opaque.
    QvPreferenceColorButton(wxWindow* parent, const wxColour& colour, const wxString& caption,
                            std::function<void(const wxColour&)> onChange);
    // Shows and rewrites the text of `field`, which it does not own.
    QvPreferenceColorButton(wxWindow* parent, wxTextEntry* field, const wxString& caption, const wxString& name);

    const wxColour& GetColour() const { return m_colour; }
    void UpdateSwatch();
    // The click: asks for a colour and stores or writes it back.
    void PickColour();
    // The colour dialog, replaceable by tests.
    std::function<bool(wxWindow*, wxColour&, const wxString&)> chooser = ChooseColour;

protected:
    wxSize DoGetBestSize() const override;

private:
    void Initialize();

    wxColour m_colour;
    wxString m_caption;
    wxTextEntry* m_field = nullptr;
    std::function<void(const wxColour&)> m_onChange;
    bool m_opaque = false;
};

}  // namespace sw
