// The rows of the icon style editor: a "Not declared" / "Defined" choice and
// one value editor per CSS property, the numeric editor with arrows, the
// cap and join picture choice, the framed scrolled page, and the colour
// support of the colour rows. Every row holds the CSS value text as typed or
// chosen; only the dialog decides what becomes of it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "styles/ui/StyleEditorControls.h"

class wxBitmapButton;
class wxComboBox;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;
class qvThemedChoice;

namespace swstylesui {

// The picture choice of line caps and joins: read-only, owner-drawn.
class CssIconChoice : public StyleIconChoice {
public:
    CssIconChoice(wxWindow* parent, const wxString& name);
};

// A number with up and down arrows. Arrows step the typed number and never
// report anything: text that is no plain number, or a step out of range,
// leaves the text as it is.
class CssNumber : public wxPanel {
public:
    // Negative values are allowed when `name` ends with "stroke-dashoffset".
    CssNumber(wxWindow* parent, const wxString& name, double step, bool percentMode);
    void Step(int direction);
    wxTextCtrl* Text() const { return m_text; }

private:
    wxTextCtrl* m_text = nullptr;
    double m_step;
    bool m_percentMode;
    bool m_negativesAllowed;
    // The field as a reader hears it: a spin button with the field's value.
    std::shared_ptr<swplatform::NumberAnswers> m_number;
};

// One category page: a thin frame around a scrolled content window (the
// saved-style editor's page, under this editor's window names).
class CssPage : public StyleEditorPage {
public:
    explicit CssPage(wxWindow* notebook);
    wxScrolledWindow* Content() const { return Body(); }
};

struct CssField {
    std::string property;
    qvThemedChoice* state = nullptr;
    wxPanel* valuePanel = nullptr;
    // Exactly one of these three.
    wxTextCtrl* text = nullptr;
    wxComboBox* list = nullptr;
    CssIconChoice* glyphs = nullptr;
    std::vector<std::string> glyphValues;
    wxBitmapButton* pick = nullptr;

    bool IsDefined() const;
    // None unless "Defined"; the editor's text otherwise, untrimmed.
    std::optional<std::string> Value() const;
};

wxStaticText* MakeThemedLabel(wxWindow* parent, const wxString& text);

// An opaque colour from "#" with 3, 4, 6 or 8 hex digits (alpha ignored),
// rgb()/rgba() with three whole numbers up to 255 (alpha ignored), or
// anything else the icon's own colour parser reads; invalid otherwise.
wxColour ParseSolidColorText(const wxString& text);
// The text a pick of `picked` writes over `oldText`: "#RRGGBB" with the
// alpha the old text carried kept as written.
wxString PickedColourText(const wxString& oldText, const wxColour& picked);

void RefreshColorSwatch(wxBitmapButton* button, wxTextCtrl* text, wxComboBox* list);
using ColourChooser = std::function<bool(wxWindow* parent, wxColour& colour, const wxString& caption)>;
void PickFieldColor(wxWindow* parent, wxTextCtrl* text, wxComboBox* list, wxBitmapButton* button,
                    const ColourChooser& chooser);

}  // namespace swstylesui
