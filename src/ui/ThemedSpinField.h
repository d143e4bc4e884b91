// The number field inside the framed spin entry: a borderless native text
// field with two small up/down arrows that the field draws itself. GTK's own
// spin button wants several times the width the dialogs and the control bar
// give their number fields, so the arrows are the program's.
#pragma once

#include <memory>

#include <wx/containr.h>
#include <wx/control.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace swplatform {
class NumberAnswers;
}

namespace sw {

// Leaves the field's caret where its selection ended and selects nothing: a
// field the focus left shows no highlight, which would read as the place
// the keys still go.
void DropSelection(wxTextCtrl& text);

// The value as the field shows it: `digits` decimals after a ".".
wxString FormatSpinValue(double value, unsigned digits);
// Reads a typed number: blanks around it are ignored and the decimal mark
// may be "." or ","; false for anything else (an empty text, trailing
// characters, infinities, NaN).
bool ParseSpinText(const wxString& text, double* value);
// `value` pulled into [min, max] and rounded to `digits` decimals.
double SettleSpinValue(double value, double min, double max, unsigned digits);

class SpinField : public wxNavigationEnabled<wxControl> {
public:
    // `value`, when it holds a number, is the first value instead of
    // `initial`. Styles: wxSP_ARROW_KEYS (arrow and Page keys step),
    // wxTE_PROCESS_ENTER (Enter sends wxEVT_TEXT_ENTER first).
    SpinField(wxWindow* parent, wxWindowID id, const wxString& value, long style, double min, double max,
              double initial, double increment, const wxString& name);

    // The value the field shows, a number typed but not confirmed included
    // (clamped to the range); a text that is no number reads as the last
    // confirmed value.
    double GetValue() const;
    wxString GetTextValue() const { return m_text->GetValue(); }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetIncrement() const { return m_increment; }
    unsigned GetDigits() const { return m_digits; }

    // None of these sends an event.
    void SetValue(double value);
    // Swapped bounds are put in order; the value is pulled into the range.
    void SetRange(double min, double max);
    void SetIncrement(double increment) { m_increment = increment; }
    void SetDigits(unsigned digits);

    void SetSelection(long from, long to) { m_text->SetSelection(from, to); }
    wxTextCtrl* GetTextCtrl() const { return m_text; }

    // Takes the typed text as the value: a number is clamped and rounded,
    // anything else gives way to the last value. wxEVT_SPINCTRLDOUBLE when
    // the value changed.
    void CommitText();
    // Moves the value by `increments` steps (the typed text taken first),
    // clamped to the range; wxEVT_SPINCTRLDOUBLE when the value changed.
    void Step(double increments);

    // The width that shows `text` whole beside the arrows.
    int WidthFor(const wxString& text) const;

    // Where the arrows are, in the field's client coordinates.
    wxRect ArrowRect(bool up) const;

    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;

protected:
    wxSize DoGetBestSize() const override;
    void DoSetToolTipText(const wxString& tip) override;
    void DoEnable(bool enable) override;

private:
    enum class Arrow { None, Up, Down };

    void ShowValue();
    void SendSpinEvent();
    Arrow ArrowAt(const wxPoint& point) const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnRepeat(wxTimerEvent& event);
    void OnTextKeyDown(wxKeyEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnTextKillFocus(wxFocusEvent& event);
    void StopRepeat();

    wxTextCtrl* m_text = nullptr;
    wxTimer m_repeat;
    Arrow m_pressed = Arrow::None;
    double m_value = 0;
    double m_min = 0;
    double m_max = 100;
    double m_increment = 1;
    unsigned m_digits = 0;
    int m_wheelRemainder = 0;
    bool m_arrowKeys = true;
    bool m_processEnter = false;
    // What a screen reader reads as the field's value; it goes before the
    // text field does.
    std::shared_ptr<swplatform::NumberAnswers> m_accessible;
};

}  // namespace sw
