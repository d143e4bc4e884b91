// The program's colour picker: a saturation/brightness square, a hue strip,
// the new colour over the start colour, whole-number HSB, RGB and CMYK
// fields, an HTML field and the recently used colours. Every way of changing
// the colour rewrites all the other views at once. The picker reads the
// recent colours and never changes them; whoever applies a colour does.
// ChooseColour (ui/ColourTextButton.h) is how the rest of the program opens it.
#pragma once

#include <initializer_list>

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>

#include "ui/ColourPickerControls.h"

class wxBoxSizer;
class wxQvSpinCtrlDouble;
class wxQvTextCtrl;

namespace sw {

class ColorPickerDialog;

// Identifiers of the recent-colour swatches: 6100 + index.
constexpr int kFirstRecentColourId = 6100;
constexpr int kLastRecentColourId = 6164;
// Swatches per row of the recent colours.
constexpr int kRecentColoursPerRow = 22;

// "#RGB" or "#RRGGBB", the "#" optional, blanks around ignored.
bool IsValidHtmlColor(const wxString& text);
// The opaque colour of trimmed valid text; an invalid colour otherwise.
wxColour ParseHtmlColor(const wxString& text);
// Valid text as the field shows it after OK: six upper-case digits, no "#".
wxString NormalizeHtmlColor(const wxString& text);

// Channels in percent, rounded; pure black is 0, 0, 0, 100.
struct CmykQuad {
    int cyan = 0;
    int magenta = 0;
    int yellow = 0;
    int black = 0;
    bool operator==(const CmykQuad&) const = default;
};
CmykQuad RgbToCmyk(const RgbTriple& rgb);
RgbTriple CmykToRgb(const CmykQuad& cmyk);

// The new colour over the start colour; a release on the lower half goes
// back to the start colour through the whole-number HSB triple.
class PreviewPanel : public wxPanel {
public:
    PreviewPanel(wxWindow* parent, ColorPickerDialog* dialog);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    ColorPickerDialog* m_dialog;
};

class ColorPickerDialog : public wxDialog {
public:
    // An invalid colour starts at black.
    ColorPickerDialog(wxWindow* parent, const wxColour& colour, const wxString& title);

    const wxColour& GetInitialColour() const { return m_initial; }
    // Opaque; the result after OK.
    const wxColour& GetCurrentColour() const { return m_current; }

    // source: 0 strip, square, preview, recent colour or start; 1 the HSB
    // fields, 2 RGB, 3 CMYK, 4 HTML. That group is not rewritten.
    void UpdateFromHsv(const HsbTriple& hsb, int source);
    void UpdateFromRgb(const RgbTriple& rgb, int source);

    HueBar* GetHueBar() const { return m_hueBar; }
    SatValBox* GetSatValBox() const { return m_satVal; }
    PreviewPanel* GetPreviewPanel() const { return m_preview; }
    wxQvTextCtrl* GetHtmlField() const { return m_html; }
    // 0..9: H, S, B, R, G, B, C, M, Y, K.
    wxQvSpinCtrlDouble* GetChannelField(int index) const { return m_fields[index]; }
    // The sizer holding the swatch rows (none, one or two).
    wxBoxSizer* GetSwatchRows() const { return m_swatchRows; }

private:
    // `spokenName` is what a screen reader says for the one-letter label.
    wxQvSpinCtrlDouble* CreateChannelField(wxWindow* parent, const wxString& label, const wxString& spokenName,
                                           int maximum, wxSizer* row,
                                           int labelFlags, int labelBorder);
    void AddRecentColorSwatches(wxSizer* main);
    void BindFieldHandlers();
    void SetFieldValues(int first, std::initializer_list<int> values);
    void ShowHtml();
    // The current colour, the preview, the HTML field (when `html`), the
    // strip and the square.
    void ShowColour(const RgbTriple& rgb, const HsbTriple& hsb, bool html);
    // The HTML field checked on OK or Enter: normalised and true when valid,
    // else the message and false.
    bool ConfirmHtml();

    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnHtmlText(wxCommandEvent& event);
    void OnHsbField(wxSpinDoubleEvent& event);
    void OnRgbField(wxSpinDoubleEvent& event);
    void OnCmykField(wxSpinDoubleEvent& event);
    void OnHueBar(wxCommandEvent& event);
    void OnSatValBox(wxCommandEvent& event);
    void OnRecentColor(wxCommandEvent& event);

    wxColour m_initial;
    wxColour m_current;
    bool m_updating = false;
    SatValBox* m_satVal = nullptr;
    HueBar* m_hueBar = nullptr;
    PreviewPanel* m_preview = nullptr;
    wxQvSpinCtrlDouble* m_fields[10] = {};
    wxQvTextCtrl* m_html = nullptr;
    wxBoxSizer* m_swatchRows = nullptr;
};

}  // namespace sw
