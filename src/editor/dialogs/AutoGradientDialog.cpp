/*
 * Collects the four gradient parameters in controls and redraws a sample gradient whenever one
 * changes. The controls themselves hold the state: the getters read them on demand, and
 * UpdatePreview builds its picture from those getters, so the sample and the values a caller reads
 * cannot differ. Only the fill and stroke colours are stored apart, fixed at construction. A
 * preset angle is copied into the angle field first and takes effect through it.
 */
#include "editor/dialogs/AutoGradientDialog.h"

#include <charconv>
#include <string>

#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "common/paint/AutoGradient.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/FirstShow.h"
#include "ui/GradientBitmap.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/StockButtonLabels.h"

namespace sw {

namespace {

// Returned by GetAngle and GetForce only when their field does not exist. The values shown at
// opening come from the constructor's arguments instead.
constexpr int kDefaultAngle = 90;
constexpr int kDefaultForce = 15;

// A floating-point spin field made to act as a whole-number one: it steps by 1 and shows no
// decimals. The getters cast its value back to int.
wxQvSpinCtrlDouble* MakeWholeNumberField(wxWindow* parent, int minimum, int maximum, int value)
{
    auto* field = new wxQvSpinCtrlDouble(parent, wxID_ANY, wxString::Format("%d", value), wxDefaultPosition,
                                         wxSize(ScaleForDpi(70), ScaleForDpi(22)), wxSP_ARROW_KEYS, minimum, maximum,
                                         value, 1);
    field->SetDigits(0);
    return field;
}

}  // namespace

AutoGradientDialog::AutoGradientDialog(wxWindow* parent, int target, int type, int angle, int force,
                                       const Colour& fill, const Colour& stroke)
    : wxDialog(parent, wxID_ANY, _("Auto Gradient"), wxDefaultPosition, wxSize(ScaleForDpi(360), ScaleForDpi(320)),
               kResizableDialogStyle),
      m_fill(fill), m_stroke(stroke)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    const int side = ScaleForDpi(12);

    // The order matters, because the index of each entry is the target code itself: 0 fill, 1
    // stroke, 2 both.
    const wxString targets[] = {_("Apply to Fill"), _("Apply to Stroke"), _("Apply to Both")};
    m_target = new wxRadioBox(this, wxID_ANY, _("Apply Auto Gradient"), wxDefaultPosition, wxDefaultSize, 3, targets,
                              1, wxRA_SPECIFY_COLS);
    // Codes outside the list fall back to the first entry, so 7 or -1 selects fill.
    m_target->SetSelection(target == 2 ? 2 : target == 1 ? 1 : 0);
    main->Add(m_target, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, side);

    const wxString kinds[] = {_("Linear"), _("Radial")};
    m_type = new wxRadioBox(this, wxID_ANY, _("Gradient Type"), wxDefaultPosition, wxDefaultSize, 2, kinds, 2,
                            wxRA_SPECIFY_COLS);
    m_type->SetSelection(type == 1 ? 1 : 0);
    main->Add(m_type, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, side);

    auto* grid = new wxFlexGridSizer(2, ScaleForDpi(8), ScaleForDpi(8));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Angle:")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForDpi(4));
    auto* angleRow = new wxBoxSizer(wxHORIZONTAL);
    // The range stops at 359 because 360 would be the same direction as 0.
    m_angle = MakeWholeNumberField(this, 0, 359, angle);
    angleRow->Add(m_angle, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, ScaleForDpi(8));
    wxArrayString presets;
    for (const char* item : {"0", "45", "90", "135", "180", "225", "270", "315"})
        presets.Add(item);
    m_preset = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(90), ScaleForDpi(22)), presets);
    ApplyThemedComboItemHeight(m_preset);
    // Matched by text, so an angle of 45 finds its preset while 30 has none.
    m_preset->SetStringSelection(wxString::Format("%d", angle));
    angleRow->Add(m_preset, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(angleRow, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Force:")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForDpi(4));
    m_force = MakeWholeNumberField(this, 1, 50, force);
    grid->Add(m_force, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, side);

    // Starts with an empty bitmap but a fixed size, so that Fit reserves the room before
    // UpdatePreview supplies a picture of the same 240 by 64.
    m_preview = new wxStaticBitmap(this, wxID_ANY, wxBitmap(), wxDefaultPosition,
                                   wxSize(ScaleForDpi(240), ScaleForDpi(64)));
    main->Add(m_preview, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(36));

    main->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, side);
    SetSizer(main);
    // Comes before Layout and Fit so that the fitted size takes in the buttons as they finally
    // are.
    LabelStockButtons(this);
    Layout();
    Fit();
    CentreDialogOnParentDisplay(this);
    // The first dialog of the process would wait for the window manager's
    // frame size and then lose the title bar's height from this fitted
    // size, its button row cut to a few pixels.
    ShowWithoutWaitingForTheFrame(*this);

    // Bound after the controls have their initial values, so filling them in runs no handler while
    // the window is half built. The single call at the end draws the first preview.
    m_target->Bind(wxEVT_RADIOBOX, &AutoGradientDialog::OnParameterChanged, this);
    m_type->Bind(wxEVT_RADIOBOX, &AutoGradientDialog::OnParameterChanged, this);
    for (wxQvSpinCtrlDouble* field : {m_angle, m_force}) {
        field->Bind(wxEVT_SPINCTRLDOUBLE, [this](wxSpinDoubleEvent&) { UpdatePreview(); });
        // Typed text is followed as well as arrow steps. One change may arrive through both
        // events; the second run rebuilds the same picture from the same values.
        field->Bind(wxEVT_TEXT, &AutoGradientDialog::OnParameterChanged, this);
    }
    m_preset->Bind(wxEVT_CHOICE, &AutoGradientDialog::OnAnglePreset, this);
    UpdatePreview();
}

int AutoGradientDialog::GetTarget() const
{
    if (!m_target)
        return 0;
    const int selection = m_target->GetSelection();
    // No selection (-1) also reads as 0, fill.
    return selection == 2 ? 2 : selection == 1 ? 1 : 0;
}

int AutoGradientDialog::GetGradientType() const { return m_type && m_type->GetSelection() == 1 ? 1 : 0; }

int AutoGradientDialog::GetAngle() const
{
    // The cast drops any fraction rather than rounding: 44.9 would give 44.
    return m_angle ? static_cast<int>(m_angle->GetValue()) : kDefaultAngle;
}

int AutoGradientDialog::GetForce() const
{
    return m_force ? static_cast<int>(m_force->GetValue()) : kDefaultForce;
}

Colour AutoGradientDialog::PreviewBaseColour() const
{
    // Only target 1 previews the stroke. Target 2, both, is shown with the fill colour alone, and
    // an unset colour gives way to the fallback.
    const Colour& base = GetTarget() == 1 ? m_stroke : m_fill;
    return base.IsOk() ? base : kAutoGradientPreviewFallback;
}

void AutoGradientDialog::UpdatePreview()
{
    if (!m_preview)
        return;
    const GradientData gradient = BuildAutoGradient(PreviewBaseColour(), GetGradientType(), GetAngle(), GetForce());
    m_preview->SetBitmap(CreateGradientBitmap(gradient, ScaleForDpi(240), ScaleForDpi(64)));
    m_preview->Refresh();
}

void AutoGradientDialog::OnParameterChanged(wxCommandEvent& event)
{
    // Skipping lets the control's own handling of the event go on.
    event.Skip();
    UpdatePreview();
}

void AutoGradientDialog::OnAnglePreset(wxCommandEvent&)
{
    // The preset must be a number from its first character to its last. With no selection the text
    // is empty, from_chars reports an error and the angle field keeps its value.
    const std::string text = m_preset->GetStringSelection().ToStdString();
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty())
        m_angle->SetValue(value);
    // Called directly, so the preview does not depend on SetValue sending an event.
    UpdatePreview();
}

}  // namespace sw
