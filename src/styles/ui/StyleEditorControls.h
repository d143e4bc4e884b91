// The pieces the style editor is built from: the colour text syntax, a
// swatch button that edits a colour text field, a numeric field whose
// untouched value comes back exactly as stored, the framed category page, a
// choice that keeps a value outside its options, and an owner-drawn choice
// with cap or join pictures. Values travel as SVG property texts (UTF-8);
// the controls only parse what they need for display and stepping.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/panel.h>

#include "ui/ThemedItemControls.h"

namespace swplatform {
class NumberAnswers;
}

class wxTextCtrl;
class wxSpinButton;
class wxStaticText;
class wxFlexGridSizer;
class wxItemContainer;
class wxScrolledWindow;
class wxBoxSizer;
class wxControl;

namespace swstylesui {

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", or exactly
// "rgba(r,g,b,a)" with blanks only inside the parentheses around the
// components, a from 0 to 1. `colour` changes only on success; `alphaText`
// (cleared first) receives the fourth component as written.
bool ParseStyleColor(const wxString& text, wxColour& colour, wxString* alphaText = nullptr);
// The rgba form with `alphaText` when it is given and the alphas agree;
// otherwise "#RRGGBB" or "#RRGGBBAA" in upper case.
wxString FormatStyleColor(const wxColour& colour, const wxColour& reference, const wxString& alphaText);
// An optional "+"/"-", digits with an optional fraction or a fraction alone,
// an optional exponent, and one optional trailing "%"; 1 to 80 characters
// before the sign, read without the C locale, finite.
bool ParseStyleNumber(const wxString& text, double& number, bool& hadPercent);

class StyleColorButton : public wxBitmapButton {
public:
    StyleColorButton(wxWindow* parent, wxTextCtrl* field, const wxString& label, const wxString& name);
    ~StyleColorButton() override;
    void RefreshSwatch();
    void PickColor();

protected:
    wxSize DoGetBestSize() const override;

private:
    wxTextCtrl* m_field;
    wxString m_label;
};

class StyleNumericField : public wxPanel {
public:
    StyleNumericField(wxWindow* parent, const wxString& name, const std::string& value, double minimum,
                      double maximum, double step, unsigned precision, bool percent);
    void LoadValue(const std::string& value);
    std::string GetValueText() const;
    void Step(int multiple);
    wxTextCtrl* Text() const { return m_text; }
    // The field and its arrows named by the row's label, which labels them.
    void SetAccessibleLabel(wxStaticText& label);
    wxString FormatNumber(double number) const;

private:
    wxTextCtrl* m_text = nullptr;
    wxSpinButton* m_spin = nullptr;
    // The field as a reader hears it: a spin button with the field's value.
    std::shared_ptr<swplatform::NumberAnswers> m_number;
    std::string m_loadedValue;
    wxString m_loadedDisplay;
    double m_minimum, m_maximum, m_step;
    unsigned m_precision;
    bool m_percent;
    bool m_touched = false;
};

class StyleEditorPage : public wxPanel {
public:
    explicit StyleEditorPage(wxWindow* parent);
    wxScrolledWindow* Body() const { return m_body; }

private:
    wxScrolledWindow* m_body;
};

// GTK's own bitmap combo box is native and cannot be drawn by us; this one
// is owner-drawn throughout.
class StyleIconChoice : public qvThemedBitmapComboBox {
public:
    StyleIconChoice(wxWindow* parent, const wxString& name);
    ~StyleIconChoice() override;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
};

using StyleOptions = std::vector<std::pair<std::string, wxString>>;

struct StyleChoiceField {
    wxControl* control = nullptr;
    wxItemContainer* items = nullptr;
    std::vector<std::string> values;
    // The value of the selected item; empty without a selection.
    std::string Value() const;
};

// The brush in the header of the style dialogs, in the theme's text colour.
wxString ThemedStyleBrushIconSvg();

wxStaticText* MakeStyleLabel(wxWindow* parent, const wxString& label, bool bold);
wxTextCtrl* MakeStyleTextField(wxWindow* parent, const wxString& name, const std::string& value);
wxFlexGridSizer* AddStyleFieldGrid(wxWindow* parent, wxBoxSizer* pageSizer);
void AddStyleFieldRow(wxFlexGridSizer* grid, wxWindow* parent, const wxString& label, wxWindow* control);
StyleChoiceField MakeStyleChoiceField(wxWindow* parent, const wxString& name, const std::string& current,
                                      const StyleOptions& options);
enum class StrokeIcons { Caps, Joins };
StyleChoiceField MakeStyleIconChoiceField(wxWindow* parent, const wxString& name, const std::string& current,
                                          const StyleOptions& options, StrokeIcons icons);
wxWindow* MakeStyleColorField(wxWindow* parent, const wxString& namePrefix, const wxString& label,
                              const std::string& value, wxTextCtrl*& field, StyleColorButton** button = nullptr);

}  // namespace swstylesui
