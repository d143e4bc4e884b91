/*
 * Builds a dialog with two number fields and specialises it three times by labels, ranges and
 * starting values. Each derived constructor takes its pair of numbers from one process-wide record
 * and passes them to the shared constructor, which creates the rows, the buttons and the key and
 * close bindings. The caller reads the results through the value getters, and RememberValues
 * copies them into the same record, so that the next dialog of that kind starts from them. A
 * dialog closed without that call leaves the record as it was.
 */
#include "editor/dialogs/ColourAdjustmentDialogs.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "editor/dialogs/DialogRows.h"

namespace sw {

ColourAdjustmentMemory& LastColourAdjustments()
{
    // Built on the first call and shared by all later ones. Callers get a reference, so an
    // assignment through it changes what the next dialog reads.
    static ColourAdjustmentMemory memory;
    return memory;
}

ColourAdjustmentDialog::ColourAdjustmentDialog(wxWindow* parent, const wxString& title,
                                               const ColourAdjustmentRow& first, const ColourAdjustmentRow& second,
                                               int rangeTextWidth, int firstValue, int secondValue)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(300, 200), wxDEFAULT_DIALOG_STYLE)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    // `field` is a reference to the member pointer: the lambda sets m_first or m_second as a side
    // effect and returns the row that holds the control.
    auto makeRow = [&](const ColourAdjustmentRow& spec, int value, wxQvSpinCtrlDouble*& field) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(ScaleForDpi(15));
        AddToDialogRow(row,
                       MakeDialogLabel(this, wxGetTranslation(spec.label), wxSize(ScaleForDpi(90), ScaleForDpi(16))),
                       ScaleForDpi(5));
        field =
            MakeDialogValueField(this, {wxString::Format(wxS("%d"), value), wxSize(ScaleForDpi(70), ScaleForDpi(22)),
                                        double(spec.minimum), double(spec.maximum), double(value), 1, 0});
        AddToDialogRow(row, field, ScaleForDpi(5));
        // A negative width skips the scaling, because -1 is the wxWidgets mark for a default size
        // and has to arrive unchanged.
        const int width = rangeTextWidth < 0 ? -1 : ScaleForDpi(rangeTextWidth);
        AddToDialogRow(row, MakeDialogLabel(this, wxGetTranslation(spec.rangeText), wxSize(width, ScaleForDpi(16))),
                       ScaleForDpi(5));
        return row;
    };
    // The two member pointers are null until these calls have run, so the focus call at the end
    // has to stay below them. The order of creation is also the tab order.
    main->Add(makeRow(first, firstValue, m_first), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, ScaleForDpi(5));
    main->Add(makeRow(second, secondValue, m_second), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));
    AddDialogButtonRow(this, main);
    // The char hook event arrives before the focused control gets the key, so the dialog can act
    // on a key even while a number is being typed.
    Bind(wxEVT_CHAR_HOOK, &ColourAdjustmentDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &ColourAdjustmentDialog::OnCloseWindow, this);
    // Sizes the dialog to its contents; the 300 by 200 given to the base class is only a starting
    // size.
    SetSizerAndFit(main);
    m_first->SetFocusAndSelectAll();
}

void ColourAdjustmentDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void ColourAdjustmentDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// The cast drops the fraction, so -12.7 would give -12 and not -13.
int ColourAdjustmentDialog::GetFirstValue() const { return static_cast<int>(m_first->GetValue()); }
int ColourAdjustmentDialog::GetSecondValue() const { return static_cast<int>(m_second->GetValue()); }

// wxTRANSLATE only marks a text for the catalogue and leaves a plain literal, which a row can hold
// as const char*. The shared constructor translates it with wxGetTranslation; the title is
// translated here.
BrightnessContrastDialog::BrightnessContrastDialog(wxWindow* parent)
    : ColourAdjustmentDialog(parent, _("Brightness/Contrast"),
                             {wxTRANSLATE("Brightness:"), -100, 100, wxTRANSLATE("( -100 to +100 )")},
                             {wxTRANSLATE("Contrast:"), -100, 100, wxTRANSLATE("( -100 to +100 )")}, 110,
                             LastColourAdjustments().brightness, LastColourAdjustments().contrast)
{
}

void BrightnessContrastDialog::RememberValues() const
{
    // The numbers come from the live controls, so this has to run before the dialog is destroyed.
    LastColourAdjustments().brightness = GetFirstValue();
    LastColourAdjustments().contrast = GetSecondValue();
}

HueSaturationDialog::HueSaturationDialog(wxWindow* parent)
    : ColourAdjustmentDialog(parent, _("Hue/Saturation"),
                             {wxTRANSLATE("Hue:"), -180, 180, wxTRANSLATE("( -180 to +180 )")},
                             {wxTRANSLATE("Saturation:"), -100, 100, wxTRANSLATE("( -100 to +100 )")}, -1,
                             LastColourAdjustments().hue, LastColourAdjustments().saturation)
{
}

void HueSaturationDialog::RememberValues() const
{
    LastColourAdjustments().hue = GetFirstValue();
    LastColourAdjustments().saturation = GetSecondValue();
}

ColorLevelsDialog::ColorLevelsDialog(wxWindow* parent)
    : ColourAdjustmentDialog(parent, _("Color Levels"),
                             {wxTRANSLATE("Shadow Level:"), 0, 255, wxTRANSLATE("( 0 to 255 )")},
                             {wxTRANSLATE("Highlight Level:"), 0, 255, wxTRANSLATE("( 0 to 255 )")}, 110,
                             LastColourAdjustments().shadowLevel, LastColourAdjustments().highlightLevel)
{
}

void ColorLevelsDialog::RememberValues() const
{
    LastColourAdjustments().shadowLevel = GetFirstValue();
    LastColourAdjustments().highlightLevel = GetSecondValue();
}

}  // namespace sw
