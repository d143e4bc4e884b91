// The three dialogs that ask for the two whole numbers of an adjustment of
// the whole icon's colours, and the values each opens with: those last
// accepted in this run (none of them is a setting).
#pragma once

#include <wx/dialog.h>

class wxQvSpinCtrlDouble;

namespace sw {

struct ColourAdjustmentMemory {
    int brightness = 0;
    int contrast = 0;
    int hue = 0;
    int saturation = 0;
    int shadowLevel = 0;
    int highlightLevel = 255;
};
// Read by the dialogs when they are built; written by their openers after
// OK only.
ColourAdjustmentMemory& LastColourAdjustments();

// One row of the family: label, range and the text that states the range.
struct ColourAdjustmentRow {
    const char* label;
    int minimum;
    int maximum;
    const char* rangeText;
};

// What the three share; each derived dialog names its title, rows and
// memory slots.
class ColourAdjustmentDialog : public wxDialog {
public:
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxQvSpinCtrlDouble* GetFirstField() const { return m_first; }
    wxQvSpinCtrlDouble* GetSecondField() const { return m_second; }
    // The fields' values truncated toward zero, as the command takes them.
    int GetFirstValue() const;
    int GetSecondValue() const;

protected:
    // `rangeTextWidth` of -1 sizes the range texts to their own width.
    ColourAdjustmentDialog(wxWindow* parent, const wxString& title, const ColourAdjustmentRow& first,
                           const ColourAdjustmentRow& second, int rangeTextWidth, int firstValue, int secondValue);

private:
    wxQvSpinCtrlDouble* m_first = nullptr;
    wxQvSpinCtrlDouble* m_second = nullptr;
};

class BrightnessContrastDialog : public ColourAdjustmentDialog {
public:
    explicit BrightnessContrastDialog(wxWindow* parent);
    // Called by the opener after OK: the next dialog opens with these.
    void RememberValues() const;
};

class HueSaturationDialog : public ColourAdjustmentDialog {
public:
    explicit HueSaturationDialog(wxWindow* parent);
    void RememberValues() const;
};

class ColorLevelsDialog : public ColourAdjustmentDialog {
public:
    explicit ColorLevelsDialog(wxWindow* parent);
    void RememberValues() const;
};

}  // namespace sw
