// Single-line text and number fields shown as a flat rounded frame drawn by
// the program around a borderless native field, in the light or dark
// appearance settled at start-up. The native field inside keeps its own
// keyboard behaviour; owners reach it for value, selection and limits.
#pragma once

#include <wx/colour.h>
#include <wx/containr.h>
#include <wx/control.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "ui/ThemedSpinField.h"

namespace sw {

struct FramedEntryColours {
    wxColour innerBackground;
    wxColour innerText;
    wxColour frameFill;
    wxColour border;
};

FramedEntryColours FramedTextEntryColours(bool dark);
FramedEntryColours FramedSpinEntryColours(bool dark);

// Pen width of the frame and inset of the native field, in pixels.
constexpr int kFramedEntryBorderWidth = 1;

// The frame both fields share: painting, sizing and the click that puts the
// caret into the field.
class FramedEntryBase : public wxNavigationEnabled<wxControl> {
public:
    const wxColour& GetFrameFillColour() const { return m_frameFill; }
    const wxColour& GetFrameBorderColour() const { return m_border; }
    wxWindow* GetInnerWindow() const { return m_inner; }
    // The native text field inside, which a screen reader reads: named by
    // `label` and labelled by it, or named `name` when one is given.
    void SetAccessibleLabel(wxWindow& label, const wxString& name = wxString());

protected:
    FramedEntryBase(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const wxString& name);
    // Lays the inner field out with `spaceAbove`/`spaceBelow` pixels of
    // frame fill, attaches the frame's handlers and applies the colours.
    void FinishFrame(wxWindow* inner, int spaceAbove, int spaceBelow, const FramedEntryColours& colours);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxWindow* m_inner = nullptr;
    wxSize m_requestedSize;
    wxColour m_frameFill;
    wxColour m_border;
};

}  // namespace sw

class wxQvTextCtrl : public sw::FramedEntryBase {
public:
    wxQvTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
                 const wxValidator& validator = wxDefaultValidator, const wxString& name = wxASCII_STR("wxQvTextCtrl"));

    wxTextCtrl* GetTextCtrl() const { return m_text; }
    wxString GetValue() const { return m_text->GetValue(); }
    // Both replace the text; SetValue sends wxEVT_TEXT, ChangeValue does not.
    void SetValue(const wxString& value) { m_text->SetValue(value); }
    void ChangeValue(const wxString& value) { m_text->ChangeValue(value); }
    void SelectAll() { m_text->SelectAll(); }
    void SetFocus() override { m_text->SetFocus(); }
    // Focus into the field with all of its text selected.
    void SetFocusAndSelectAll()
    {
        m_text->SetFocus();
        m_text->SelectAll();
    }

private:
    void OnInnerText(wxCommandEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnInnerKillFocus(wxFocusEvent& event);

    wxTextCtrl* m_text = nullptr;
};

class wxQvSpinCtrlDouble : public sw::FramedEntryBase {
public:
    wxQvSpinCtrlDouble(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxSP_ARROW_KEYS, double min = 0, double max = 100, double initial = 0,
                       double increment = 1, const wxString& name = wxASCII_STR("wxQvSpinCtrlDouble"));

    // The number field inside the frame (text field and arrows).
    sw::SpinField* GetSpinCtrl() const { return m_spin; }
    void SetDigits(unsigned digits) { m_spin->SetDigits(digits); }
    // A value outside the new range is pulled into it.
    void SetRange(double min, double max) { m_spin->SetRange(min, max); }
    void SetIncrement(double increment) { m_spin->SetIncrement(increment); }
    double GetValue() const { return m_spin->GetValue(); }
    wxString GetTextValue() const { return m_spin->GetTextValue(); }
    // Sets the value without a change event; clamped to the range and
    // rounded to the shown digits by the field.
    void SetValue(double value);
    // Focus into the field with all of its text selected.
    void SetFocusAndSelectAll();
    // Grows the field to show every value of its range whole in its font
    // at the desktop's text size (never smaller than it was made); call
    // after the range and digits are set.
    void FitToText();
    // The width that shows the value it shows now whole.
    int WidthForShownText() const { return m_spin->WidthFor(m_spin->GetTextValue()) + 2 * sw::kFramedEntryBorderWidth; }
    void SetFocus() override { m_spin->SetFocus(); }
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void DoSetToolTipText(const wxString& tip) override;

private:
    void OnInnerSpin(wxSpinDoubleEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnDeferredFocus();

    sw::SpinField* m_spin = nullptr;
};
