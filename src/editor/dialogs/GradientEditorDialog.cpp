/*
 * Builds a modal dialog around one private gradient, which the stop bar edits directly through a
 * pointer and the radio buttons and numeric fields edit through event handlers. After a change to
 * kind, angle, centre or radius the bar is refreshed, since it keeps no copy to compare with.
 * Clicking a recent swatch overwrites the private gradient and then brings the controls back in
 * line with it. EditGradient wraps the whole run and copies the result out only on OK.
 */
#include "editor/dialogs/GradientEditorDialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "common/paint/PaintColors.h"
#include "editor/dialogs/GradientControls.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"

namespace sw {

namespace {

// The dialog reads this while it is being built, so its colours stay as they were at opening; the
// stop bar asks at each paint.
bool EditorIsDark() { return EffectiveAppearance() == kAppearanceDark; }

wxColour TextColour() { return EditorIsDark() ? wxColour(255, 255, 255) : wxColour(20, 20, 20); }

wxStaticText* MakeText(wxWindow* parent, const wxString& text, bool heading)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetForegroundColour(TextColour());
    // Without a usable heading font the label keeps the default one.
    if (heading && DialogHeadingFont().IsOk())
        label->SetFont(DialogHeadingFont());
    return label;
}

// Width is in unscaled pixels. The range is 0 to `maximum` in steps of 1.
wxQvSpinCtrlDouble* MakeField(wxWindow* parent, int width, double maximum, const wxString& text, double value)
{
    auto* field = new wxQvSpinCtrlDouble(parent, wxID_ANY, text, wxDefaultPosition,
                                         wxSize(ScaleForDpi(width), ScaleForDpi(22)), wxSP_ARROW_KEYS, 0, maximum,
                                         value, 1);
    field->SetDigits(0);
    return field;
}

}  // namespace

// The gradient is taken by value and moved into the member before the body runs, so the stop bar
// and the fields start from complete data.
GradientEditorDialog::GradientEditorDialog(wxWindow* parent, GradientData gradient, wxString title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kStandardDialogStyle),
      m_gradient(std::move(gradient))
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    main->Add(MakeText(this, _("Stop Colors"), true), 0, wxLEFT, ScaleForDpi(15));
    main->AddSpacer(ScaleForDpi(5));
    // The bar keeps this address, so m_gradient must be changed in place for the dialog's whole
    // life, never swapped for another object.
    m_stopBar = new GradientPreview(this, &m_gradient);
    main->Add(m_stopBar, 0, wxLEFT | wxRIGHT, ScaleForDpi(15));
    main->AddSpacer(ScaleForDpi(10));
    main->Add(MakeText(this, _("Gradient"), true), 0, wxLEFT, ScaleForDpi(15));
    main->AddSpacer(ScaleForDpi(10));

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(MakeText(this, _("Type:"), false), 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, ScaleForDpi(5));
    typeRow->AddSpacer(ScaleForDpi(10));
    // wxRB_GROUP opens a new group and the next radio button joins it, so Radial has to be created
    // directly after Linear for the two to exclude each other.
    m_linear = new wxRadioButton(this, wxID_ANY, _("Linear"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radial = new wxRadioButton(this, wxID_ANY, _("Radial"));
    for (wxRadioButton* button : {m_linear, m_radial})
        button->SetForegroundColour(TextColour());
    typeRow->Add(m_linear, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, ScaleForDpi(15));
    typeRow->Add(m_radial, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(typeRow, 0, wxLEFT, ScaleForDpi(20));
    main->AddSpacer(ScaleForDpi(15));

    // Holds the linear and the radial controls together; ShowCoordinateControls hides one set, and
    // a sizer gives hidden windows no space. The minimum size keeps the row from shrinking below
    // it when the shorter set is shown.
    m_coordinateRow = new wxBoxSizer(wxHORIZONTAL);
    m_coordinateRow->SetMinSize(wxSize(ScaleForDpi(320), ScaleForDpi(30)));
    m_coordinateRow->AddSpacer(ScaleForDpi(5));
    const auto addLabel = [this](const wxString& text) {
        wxStaticText* label = MakeText(this, text, false);
        m_coordinateRow->Add(label, 0, wxTOP, ScaleForDpi(2));
        return label;
    };
    const auto addField = [this](wxQvSpinCtrlDouble* field) {
        m_coordinateRow->Add(field, 0, wxLEFT | wxRIGHT, ScaleForDpi(5));
        return field;
    };
    m_angleLabel = addLabel(_("Angle:"));
    m_angle = addField(MakeField(this, 60, 360, wxString::Format("%.0f", m_gradient.angle), m_gradient.angle));
    m_degrees = addLabel(_("degrees"));
    // Even entries hold the names CX, CY and R, odd ones the percent signs. The accessible labels
    // below rely on this, taking 0, 2 and 4.
    m_radialLabels[0] = addLabel("CX:");
    m_cx = addField(MakeField(this, 55, 100, wxString::Format("%.2f", m_gradient.cx), m_gradient.cx));
    m_radialLabels[1] = addLabel("%");
    m_radialLabels[2] = addLabel("CY:");
    m_cy = addField(MakeField(this, 55, 100, wxString::Format("%.2f", m_gradient.cy), m_gradient.cy));
    m_radialLabels[3] = addLabel("%");
    m_radialLabels[4] = addLabel("R:");
    m_radius = addField(MakeField(this, 55, 100, wxString::Format("%.2f", m_gradient.r), m_gradient.r));
    m_radialLabels[5] = addLabel("%");
    m_angle->SetAccessibleLabel(*m_angleLabel, _("Angle in degrees"));
    m_cx->SetAccessibleLabel(*m_radialLabels[0], _("Center X in percent"));
    m_cy->SetAccessibleLabel(*m_radialLabels[2], _("Center Y in percent"));
    m_radius->SetAccessibleLabel(*m_radialLabels[4], _("Radius in percent"));
    main->Add(m_coordinateRow, 0, wxLEFT, ScaleForDpi(20));
    main->AddSpacer(ScaleForDpi(10));

    main->Add(MakeText(this, _("Recently Used"), true), 0, wxLEFT, ScaleForDpi(15));
    main->AddSpacer(ScaleForDpi(5));
    AddRecentGradientRows(main);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The standard ids let wxDialog end the modal loop itself, with the pressed id as ShowModal's
    // result, so neither button needs a handler here.
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    main->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);

    (m_gradient.kind == 1 ? m_radial : m_linear)->SetValue(true);
    // Comes before SetSizerAndFit so that the dialog is measured with only the fields of the
    // current kind visible.
    ShowCoordinateControls(m_gradient.kind == 1);
    SetSizerAndFit(main);

    // Bound after the initial values are set, so filling the controls cannot reach these handlers.
    m_linear->Bind(wxEVT_RADIOBUTTON, &GradientEditorDialog::OnKind, this);
    m_radial->Bind(wxEVT_RADIOBUTTON, &GradientEditorDialog::OnKind, this);
    m_angle->Bind(wxEVT_SPINCTRLDOUBLE, &GradientEditorDialog::OnAngle, this);
    for (wxQvSpinCtrlDouble* field : {m_cx, m_cy, m_radius})
        field->Bind(wxEVT_SPINCTRLDOUBLE, &GradientEditorDialog::OnCentreOrRadius, this);
    Bind(wxEVT_CHAR_HOOK, &GradientEditorDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &GradientEditorDialog::OnCloseWindow, this);
    SetBackgroundColour(EditorIsDark() ? wxColour(40, 40, 40) : wxColour(248, 248, 248));
}

// Lays out one swatch per recent gradient, up to the maximum, with its list index encoded in its
// id. Indices 0 to 9 go into the first row and 10 onwards into the second.
void GradientEditorDialog::AddRecentGradientRows(wxSizer* main)
{
    m_recentRows[0] = new wxBoxSizer(wxHORIZONTAL);
    m_recentRows[1] = new wxBoxSizer(wxHORIZONTAL);
    const std::vector<GradientData>& recent = RecentGradients();
    const std::size_t count = std::min(recent.size(), kMaxRecentGradients);
    for (std::size_t i = 0; i < count; ++i) {
        auto* swatch = new GradientSwatch(this, kFirstRecentGradientId + static_cast<int>(i), recent[i]);
        m_recentRows[i < kRecentGradientsPerRow ? 0 : 1]->Add(swatch, 0, wxRIGHT, ScaleForDpi(2));
    }
    main->Add(m_recentRows[0], 0, wxLEFT, ScaleForDpi(20));
    main->AddSpacer(ScaleForDpi(2));
    if (!m_recentRows[1]->IsEmpty())
        main->Add(m_recentRows[1], 0, wxLEFT, ScaleForDpi(20));
    main->AddSpacer(ScaleForDpi(15));
    // Swatches send their button event to the dialog, which picks them out by id range. The range
    // has to cover each id handed out above: a swatch past 6320 would be drawn but its click would
    // not arrive.
    Bind(wxEVT_BUTTON, &GradientEditorDialog::OnRecentGradient, this, kFirstRecentGradientId, kLastRecentGradientId);
}

void GradientEditorDialog::ShowCoordinateControls(bool radial)
{
    m_angleLabel->Show(!radial);
    m_angle->Show(!radial);
    m_degrees->Show(!radial);
    for (wxStaticText* label : m_radialLabels)
        label->Show(radial);
    m_cx->Show(radial);
    m_cy->Show(radial);
    m_radius->Show(radial);
    // Showing or hiding a window does not move its neighbours; the row has to be laid out again to
    // close the gaps.
    m_coordinateRow->Layout();
}

// Serves both radio buttons by reading the state of Linear instead of asking which one sent the
// event. Angle, centre and radius stay in the gradient, so switching back finds them unchanged.
void GradientEditorDialog::OnKind(wxCommandEvent&)
{
    m_gradient.kind = m_linear->GetValue() ? 0 : 1;
    m_stopBar->Refresh();
    ShowCoordinateControls(m_gradient.kind == 1);
}

void GradientEditorDialog::OnAngle(wxSpinDoubleEvent& event)
{
    m_gradient.angle = event.GetValue();
    m_stopBar->Refresh();
}

// One handler for three fields: each edit writes all three values back. The fields must therefore
// agree with the gradient beforehand, or editing one would overwrite the others with old values.
void GradientEditorDialog::OnCentreOrRadius(wxSpinDoubleEvent&)
{
    m_gradient.cx = m_cx->GetValue();
    m_gradient.cy = m_cy->GetValue();
    m_gradient.r = m_radius->GetValue();
    m_stopBar->Refresh();
}

void GradientEditorDialog::OnRecentGradient(wxCommandEvent& event)
{
    // Id 6303 is index 3. The gradient comes from the current recent list, not from the swatch, so
    // the index is checked against the list's present size.
    const int index = event.GetId() - kFirstRecentGradientId;
    const std::vector<GradientData>& recent = RecentGradients();
    if (index < 0 || static_cast<std::size_t>(index) >= recent.size())
        return;
    // Assigned into the same object, so the stop bar's pointer remains valid. Kind, stops and
    // coordinates are all replaced.
    m_gradient = recent[static_cast<std::size_t>(index)];
    // The stop bar's selection pointed into the old list.
    m_stopBar->ClearSelection();
    ShowCoordinateControls(m_gradient.kind == 1);
    (m_gradient.kind == 1 ? m_radial : m_linear)->SetValue(true);
    m_stopBar->Refresh();
    // All four fields are set, including those hidden for this kind, so that a later change of
    // kind or a single edit does not bring back values of the previous gradient.
    m_angle->SetValue(m_gradient.angle);
    m_cx->SetValue(m_gradient.cx);
    m_cy->SetValue(m_gradient.cy);
    m_radius->SetValue(m_gradient.r);
}

void GradientEditorDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void GradientEditorDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

bool EditGradient(GradientData& gradient, const wxString& title, wxWindow* parent)
{
    if (!parent)
        parent = DialogOwnerWindow();
    // The dialog lives on the stack and works on its own copy, so the result has to be copied out
    // before this function returns.
    GradientEditorDialog dialog(parent, gradient, title.empty() ? _("Set Gradient") : title);
    CentreDialogOnParentDisplay(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    gradient = dialog.GetGradient();
    return true;
}

}  // namespace sw
