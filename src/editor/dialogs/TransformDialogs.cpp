/*
 * Builds the move, scale, rotate, reflect and matrix dialogs and carries their values between the
 * controls and the opener's memory. An opener calls the Preset function where there is one, shows
 * the dialog, and calls the Accept function after OK, which returns the command's values. Only the
 * scale dialog has logic of its own: it links width and height, and converts both between percent
 * and pixels of a reference size that must be set first. Its units are remembered apart from the
 * other values, in a variable of this unit that changes as soon as the user picks them.
 */
#include "editor/dialogs/TransformDialogs.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "editor/dialogs/DialogRows.h"

namespace sw {

namespace {

// Kept outside TransformDialogMemory because the dialog itself reads it on construction and writes
// it on a change of units, so a choice survives even when the dialog is then cancelled.
int g_rememberedScaleUnits = kScaleUnitsPercent;

// Upper limits of both scale fields, by unit; the lower limit is 1 in either.
constexpr double kPercentMaximum = 1000;
constexpr double kPixelMaximum = 100000;

// Caption, field and unit label after a leading 10 spacer, as the move,
// scale and rotate rows are laid out.
wxBoxSizer* MakeTransformRow(wxStaticText* caption, wxWindow* field, wxStaticText* unit)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(ScaleForDpi(10));
    AddToDialogRow(row, caption, ScaleForDpi(5));
    AddToDialogRow(row, field, ScaleForDpi(5));
    // The units row passes null, as its choice has no unit text behind it.
    if (unit)
        AddToDialogRow(row, unit, ScaleForDpi(5));
    return row;
}

// Has to come after the last row is added, since the dialog is fitted to what the sizer holds at
// that moment. The dialog owns the sizer from then on.
void FinishTransformDialog(wxDialog* dialog, wxSizer* main)
{
    AddDialogButtonRow(dialog, main);
    dialog->SetSizerAndFit(main);
}

}  // namespace

// Move ---------------------------------------------------------------------

MoveDialog::MoveDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Move Elements"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    const ValueFieldSpec offset{wxString(), ScaledDialogSize(70, 22), -1000, 1000, 0, 0.1, 2};
    m_horizontal = MakeDialogValueField(this, offset);
    main->Add(MakeTransformRow(MakeDialogLabel(this, _("Horizontal:"), ScaledDialogSize(100, 16)), m_horizontal,
                               MakeDialogLabel(this, _("px"), ScaledDialogSize(40, 16))),
              0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));
    m_vertical = MakeDialogValueField(this, offset);
    main->Add(MakeTransformRow(MakeDialogLabel(this, _("Vertical:"), ScaledDialogSize(100, 16)), m_vertical,
                               MakeDialogLabel(this, _("px"), ScaledDialogSize(40, 16))),
              0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));
    // The char hook reaches the dialog before the focused field sees the key, so the shared frame
    // handling gets the first look at it.
    Bind(wxEVT_CHAR_HOOK, &MoveDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &MoveDialog::OnCloseWindow, this);
    FinishTransformDialog(this, main);
    m_horizontal->SetFocusAndSelectAll();
}

void MoveDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void MoveDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// Scale --------------------------------------------------------------------

ScaleDialog::ScaleDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Scale Elements"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    // Both fields are built for percent; a remembered pixel unit replaces range and labels further
    // down.
    const ValueFieldSpec side{wxString(), ScaledDialogSize(100, 22), 1, kPercentMaximum, 100, 1, 1};
    m_width = MakeDialogValueField(this, side);
    m_widthUnit = MakeDialogLabel(this, wxS("%"), ScaledDialogSize(40, 16));
    main->Add(MakeTransformRow(MakeDialogLabel(this, _("Width:"), ScaledDialogSize(80, 16)), m_width, m_widthUnit), 0,
              wxEXPAND | wxLEFT | wxRIGHT, ScaleForDpi(5));
    m_height = MakeDialogValueField(this, side);
    m_heightUnit = MakeDialogLabel(this, wxS("%"), ScaledDialogSize(40, 16));
    main->Add(MakeTransformRow(MakeDialogLabel(this, _("Height:"), ScaledDialogSize(80, 16)), m_height, m_heightUnit), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));
    main->AddSpacer(ScaleForDpi(5));

    wxArrayString units;
    units.Add(_("Percent (%)"));
    units.Add(_("Pixels (px)"));
    m_unitsChoice = new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, ScaledDialogSize(100, 22), units, 0,
                                       wxDefaultValidator, wxS("choice"));
    ApplyThemedComboItemHeight(m_unitsChoice);
    auto* unitsRow = MakeTransformRow(MakeDialogLabel(this, _("Units:"), ScaledDialogSize(80, 16)), m_unitsChoice, nullptr);
    unitsRow->AddStretchSpacer(1);
    main->Add(unitsRow, 0, wxEXPAND | wxLEFT | wxRIGHT, ScaleForDpi(5));

    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->AddSpacer(ScaleForDpi(5));
    m_keepAspectRatio = new wxCheckBox(this, wxID_ANY, _("&Keep Aspect Ratio"));
    // This tick and the one for strokes are only starting values: PresetScaleDialog overwrites
    // both from the memory, where scaling strokes is off at first.
    m_keepAspectRatio->SetValue(true);
    checks->Add(m_keepAspectRatio, 0, wxALL, 5);
    checks->AddSpacer(ScaleForDpi(10));
    m_scaleStrokes = new wxCheckBox(this, wxID_ANY, _("Scale Strokes"));
    m_scaleStrokes->SetValue(true);
    checks->Add(m_scaleStrokes, 0, wxALL, 5);
    checks->AddSpacer(50);
    main->Add(checks, 0, wxEXPAND | wxALL, 10);

    // `m_units` is set before the labels are updated, because UpdateUnitLabels reads it. The
    // fields still hold 100 here, and the reference size is still zero; PresetScaleDialog puts in
    // the real pixel sides afterwards.
    m_units = g_rememberedScaleUnits == kScaleUnitsPixels ? kScaleUnitsPixels : kScaleUnitsPercent;
    m_unitsChoice->SetSelection(m_units);
    if (m_units == kScaleUnitsPixels) {
        UpdateUnitLabels();
        UpdateRanges(kScaleUnitsPixels);
    }

    Bind(wxEVT_CHAR_HOOK, &ScaleDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &ScaleDialog::OnCloseWindow, this);
    m_width->Bind(wxEVT_SPINCTRLDOUBLE, &ScaleDialog::OnWidthChanged, this);
    m_height->Bind(wxEVT_SPINCTRLDOUBLE, &ScaleDialog::OnHeightChanged, this);
    m_keepAspectRatio->Bind(wxEVT_CHECKBOX, &ScaleDialog::OnKeepAspectRatio, this);
    m_unitsChoice->Bind(wxEVT_CHOICE, &ScaleDialog::OnUnitsChanged, this);
    FinishTransformDialog(this, main);
    m_width->SetFocusAndSelectAll();
}

void ScaleDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void ScaleDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

int ScaleDialog::RememberedUnits() { return g_rememberedScaleUnits; }
// Takes effect for dialogs constructed later; one already open keeps its own `m_units`. Any value
// other than pixels is stored as percent.
void ScaleDialog::SetRememberedUnits(int units)
{
    g_rememberedScaleUnits = units == kScaleUnitsPixels ? kScaleUnitsPixels : kScaleUnitsPercent;
}

// Only stores the size and leaves the fields alone. A side of zero is accepted: it blocks the
// switch to pixels and makes later conversions of that side yield 100 percent.
void ScaleDialog::SetReferenceSize(double width, double height)
{
    m_referenceWidth = width;
    m_referenceHeight = height;
}

// Makes the height follow the width while the aspect ratio is kept. In percent both sides get the
// same number; in pixels the reference ratio applies, so with a reference of 200 × 100 a width of
// 300 gives a height of 150. The result is still subject to the height field's range, so near the
// maximum the ratio may not hold exactly.
void ScaleDialog::LinkHeightToWidth()
{
    // Shared with LinkWidthToHeight and ConvertValues: should setting one field raise a change
    // event, the handler ends here instead of writing back to the field that started it.
    if (m_linking)
        return;
    m_linking = true;
    if (m_keepAspectRatio->GetValue()) {
        if (m_units == kScaleUnitsPercent)
            m_height->SetValue(m_width->GetValue());
        else if (m_referenceWidth > 0 && m_referenceHeight > 0)
            m_height->SetValue(m_referenceHeight / m_referenceWidth * m_width->GetValue());
    }
    m_linking = false;
}

// The counterpart for an edited height: with the same 200 × 100 reference, a height of 150 gives a
// width of 300. Without a usable reference in pixels the width stays as it is.
void ScaleDialog::LinkWidthToHeight()
{
    if (m_linking)
        return;
    m_linking = true;
    if (m_keepAspectRatio->GetValue()) {
        if (m_units == kScaleUnitsPercent)
            m_width->SetValue(m_height->GetValue());
        else if (m_referenceWidth > 0 && m_referenceHeight > 0)
            m_width->SetValue(m_referenceWidth / m_referenceHeight * m_height->GetValue());
    }
    m_linking = false;
}

void ScaleDialog::OnWidthChanged(wxSpinDoubleEvent& event)
{
    LinkHeightToWidth();
    // Skipping lets further handlers of the same event run.
    event.Skip();
}

void ScaleDialog::OnHeightChanged(wxSpinDoubleEvent& event)
{
    LinkWidthToHeight();
    event.Skip();
}

// Ticking the box brings the height in line with the width at once, so the width is the side that
// wins. Unticking changes neither field.
void ScaleDialog::OnKeepAspectRatio(wxCommandEvent&)
{
    if (m_keepAspectRatio->GetValue())
        LinkHeightToWidth();
}

// Puts choice, unit, labels and range back to percent together. It converts no values and doesn't
// touch the remembered units. `m_units` has to be set before UpdateUnitLabels reads it.
void ScaleDialog::ShowPercentUnits()
{
    m_unitsChoice->SetSelection(kScaleUnitsPercent);
    m_units = kScaleUnitsPercent;
    UpdateUnitLabels();
    UpdateRanges(kScaleUnitsPercent);
}

void ScaleDialog::OnUnitsChanged(wxCommandEvent&)
{
    // An empty selection (-1) counts as percent too.
    const int units = m_unitsChoice->GetSelection() == kScaleUnitsPixels ? kScaleUnitsPixels : kScaleUnitsPercent;
    if (units == kScaleUnitsPixels && (m_referenceWidth <= 0 || m_referenceHeight <= 0)) {
        // A side of zero has no pixel size to scale from.
        ShowPercentUnits();
        return;
    }
    // ConvertValues takes it that the fields hold the other unit, so picking the current one again
    // must not reach it: 50 percent of 200 pixels becomes 100, and a second pass would make that
    // 200.
    if (units != m_units) {
        ConvertValues(units);
        m_units = units;
        UpdateUnitLabels();
        UpdateRanges(units);
    }
    // Reached only when the choice was accepted; the refusal above returns first.
    g_rememberedScaleUnits = units;
}

// Rewrites both fields from the unit they hold to `units`, each side by its own reference. With a
// reference of 400 × 200, 150 and 50 percent become 600 and 100 pixels, and turn back into 150 and
// 50. It leaves `m_units` and the labels to the caller.
void ScaleDialog::ConvertValues(int units)
{
    if (m_linking)
        return;
    // Holds off the link between the sides. `m_units` still names the old unit here, so a link set
    // off by SetValue would apply the old unit's rule and spoil the other side.
    m_linking = true;
    // Both values are read before the range changes. Going from pixels to percent with a reference
    // of 4000, a width of 2000 is 50 percent; read after the limit dropped to 1000 it would come
    // out as 25.
    const double width = m_width->GetValue();
    const double height = m_height->GetValue();
    double newWidth = width, newHeight = height;
    bool convert = true;
    if (units == kScaleUnitsPixels) {
        convert = m_referenceWidth > 0 && m_referenceHeight > 0;
        if (convert) {
            newWidth = width / 100 * m_referenceWidth;
            newHeight = height / 100 * m_referenceHeight;
        }
    } else {
        // A side of zero can't be divided by and becomes 100 percent, meaning unchanged.
        newWidth = m_referenceWidth > 0 ? width / m_referenceWidth * 100 : 100;
        newHeight = m_referenceHeight > 0 ? height / m_referenceHeight * 100 : 100;
    }
    if (convert) {
        // Limited by the new unit's range only: the old one would cut a
        // 2000-pixel side down to the percent maximum.
        UpdateRanges(units);
        m_width->SetValue(newWidth);
        m_height->SetValue(newHeight);
    }
    m_linking = false;
}

// Works from the argument and not from `m_units`, since ConvertValues needs the new range while
// the old unit is still set. Setting the same range twice, as a change of units does, changes
// nothing more.
void ScaleDialog::UpdateRanges(int units)
{
    const double maximum = units == kScaleUnitsPixels ? kPixelMaximum : kPercentMaximum;
    for (wxQvSpinCtrlDouble* field : {m_width, m_height}) {
        field->SetRange(1, maximum);
        field->SetDigits(1);
    }
}

// Reads `m_units`, so callers update that first.
void ScaleDialog::UpdateUnitLabels()
{
    const wxString unit = m_units == kScaleUnitsPixels ? _("px") : wxString(wxS("%"));
    m_widthUnit->SetLabel(unit);
    m_heightUnit->SetLabel(unit);
}

// Rotate -------------------------------------------------------------------

RotateDialog::RotateDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Rotate Elements"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    m_angle = MakeDialogValueField(this, {wxString(), ScaledDialogSize(80, 22), -360, 360, 0, 1, 1});
    main->Add(MakeTransformRow(MakeDialogLabel(this, _("Rotation Angle:"), ScaledDialogSize(120, 16)), m_angle,
                               MakeDialogLabel(this, _(" degrees"), ScaledDialogSize(70, 16))),
              0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));
    Bind(wxEVT_CHAR_HOOK, &RotateDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &RotateDialog::OnCloseWindow, this);
    FinishTransformDialog(this, main);
    m_angle->SetFocusAndSelectAll();
}

void RotateDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void RotateDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// Reflect ------------------------------------------------------------------

ReflectDialog::ReflectDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Reflect Elements"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(20);
    // wxRB_GROUP opens a group that the next button, made without the style, joins; that makes the
    // two exclude each other. A radio button created between them would join as well.
    m_horizontal =
        new wxRadioButton(this, wxID_ANY, _("Reflect Horizontally"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_vertical = new wxRadioButton(this, wxID_ANY, _("Reflect Vertically"), wxDefaultPosition, wxDefaultSize, 0);
    for (wxRadioButton* button : {m_horizontal, m_vertical}) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(20);
        row->Add(button, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 150);
        main->Add(row, 0, wxEXPAND | wxALL, ScaleForDpi(5));
    }
    main->AddSpacer(ScaleForDpi(10));
    Bind(wxEVT_CHAR_HOOK, &ReflectDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &ReflectDialog::OnCloseWindow, this);
    FinishTransformDialog(this, main);
}

void ReflectDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void ReflectDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// Matrix -------------------------------------------------------------------

MatrixDialog::MatrixDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Matrix Transformation"), wxDefaultPosition, wxDefaultSize, kStandardDialogStyle)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    // Created in the order a to f, ahead of the layout, so the Tab key goes through them in that
    // order although the rows show them differently. Each holds 1 until PresetMatrixDialog fills
    // in the remembered matrix.
    for (int index = 0; index < 6; ++index)
        m_fields[index] = MakeDialogValueField(this, {wxString(), ScaledDialogSize(70, 22), -1000, 1000, 1, 0.01, 2});
    // The fields stand as the matrix is written: a c e over b d f.
    static const char* const kCaptions[] = {"A:", "B:", "C:", "D:", "E:", "F:"};
    for (int line = 0; line < 2; ++line) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(ScaleForDpi(10));
        for (int column = 0; column < 3; ++column) {
            // Columns are stored one after the other: the first line takes indices 0, 2, 4 and the
            // second 1, 3, 5. AcceptMatrixDialog relies on the same numbering.
            const int index = column * 2 + line;
            row->Add(MakeDialogLabel(this, wxString::FromAscii(kCaptions[index]), wxSize(ScaleForDpi(20), -1)), 0,
                     wxRIGHT | wxALIGN_CENTER_VERTICAL, ScaleForDpi(5));
            row->Add(m_fields[index], 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, ScaleForDpi(20));
        }
        row->AddSpacer(ScaleForDpi(10));
        main->Add(row, 0, wxEXPAND | wxALL, ScaleForDpi(10));
    }
    Bind(wxEVT_CHAR_HOOK, &MatrixDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &MatrixDialog::OnCloseWindow, this);
    FinishTransformDialog(this, main);
    m_fields[0]->SetFocusAndSelectAll();
}

void MatrixDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void MatrixDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// The openers' side ----------------------------------------------------------

TransformDialogMemory& CurrentTransformDialogMemory()
{
    // Created with its defaults at the first call; later calls return the same object, so what an
    // Accept function writes through the reference is there at the next opening.
    static TransformDialogMemory memory;
    return memory;
}

// Takes no memory, unlike the other Accept functions: a move is not remembered, and each new
// dialog begins with both offsets at 0.
MoveValues AcceptMoveDialog(const MoveDialog& dialog)
{
    return {static_cast<float>(dialog.GetHorizontalField()->GetValue()),
            static_cast<float>(dialog.GetVerticalField()->GetValue())};
}

void PresetScaleDialog(ScaleDialog& dialog, const TransformDialogMemory& memory, double width, double height)
{
    // Set first and in either unit, because linking, a later switch to pixels and
    // AcceptScaleDialog all work from it.
    dialog.SetReferenceSize(width, height);
    // Only percent restores the remembered factors. In pixels the fields show the selection's
    // present size, so pressing OK at once leaves the scale at about 100 percent.
    if (dialog.GetUnits() == kScaleUnitsPercent) {
        dialog.GetWidthField()->SetValue(memory.widthPercent);
        dialog.GetHeightField()->SetValue(memory.heightPercent);
    } else {
        // A side of zero keeps the field's initial 100.
        if (width > 0)
            dialog.GetWidthField()->SetValue(width);
        if (height > 0)
            dialog.GetHeightField()->SetValue(height);
    }
    // wxCheckBox::SetValue sends no event, so ticking the box here doesn't run OnKeepAspectRatio
    // and the fields keep the values just set.
    dialog.GetKeepAspectRatio()->SetValue(memory.keepAspectRatio);
    dialog.GetScaleStrokes()->SetValue(memory.scaleStrokes);
}

// Returns percentages whichever unit is shown, and the memory stores percentages as well, so the
// next dialog can open in the other unit. A reference width of 400 with 600 pixels entered gives
// 150.
ScaleValues AcceptScaleDialog(const ScaleDialog& dialog, TransformDialogMemory& memory)
{
    ScaleValues values;
    const double width = dialog.GetWidthField()->GetValue();
    const double height = dialog.GetHeightField()->GetValue();
    if (dialog.GetUnits() == kScaleUnitsPercent) {
        values.widthPercent = width;
        values.heightPercent = height;
    } else {
        // Without a reference side there is nothing to compare with, and that side stays unscaled.
        values.widthPercent = dialog.GetReferenceWidth() > 0 ? width / dialog.GetReferenceWidth() * 100 : 100;
        values.heightPercent = dialog.GetReferenceHeight() > 0 ? height / dialog.GetReferenceHeight() * 100 : 100;
    }
    values.scaleStrokes = dialog.GetScaleStrokes()->GetValue();
    memory.widthPercent = values.widthPercent;
    memory.heightPercent = values.heightPercent;
    memory.keepAspectRatio = dialog.GetKeepAspectRatio()->GetValue();
    memory.scaleStrokes = values.scaleStrokes;
    return values;
}

void PresetRotateDialog(RotateDialog& dialog, const TransformDialogMemory& memory)
{
    dialog.GetAngleField()->SetValue(memory.rotateAngle);
}

double AcceptRotateDialog(const RotateDialog& dialog, TransformDialogMemory& memory)
{
    memory.rotateAngle = dialog.GetAngleField()->GetValue();
    // The memory keeps the angle as entered and only the result is negated: 30 is stored as 30 and
    // returned as -30. Storing the result instead would flip the sign shown at the next opening.
    return -memory.rotateAngle;
}

// Selects the wanted button instead of clearing the other one; within the group, selecting one
// clears its partner.
void PresetReflectDialog(ReflectDialog& dialog, const TransformDialogMemory& memory)
{
    if (memory.reflectVertical)
        dialog.GetVerticalButton()->SetValue(true);
    else
        dialog.GetHorizontalButton()->SetValue(true);
}

bool AcceptReflectDialog(const ReflectDialog& dialog, TransformDialogMemory& memory)
{
    // Decided by the horizontal button alone: if it is not selected, the reflection counts as
    // vertical.
    memory.reflectVertical = !dialog.GetHorizontalButton()->GetValue();
    return memory.reflectVertical;
}

void PresetMatrixDialog(MatrixDialog& dialog, const TransformDialogMemory& memory)
{
    for (int index = 0; index < 6; ++index)
        dialog.GetField(index)->SetValue(memory.matrix[index]);
}

std::array<double, 6> AcceptMatrixDialog(const MatrixDialog& dialog, TransformDialogMemory& memory)
{
    std::array<double, 6> values{};
    for (int index = 0; index < 6; ++index) {
        // The result is read back from the rounded float, so command and memory hold exactly the
        // same numbers: 0.01 goes out as about 0.0099999998. The next opening then presets the
        // matrix that was really applied.
        memory.matrix[index] = static_cast<float>(dialog.GetField(index)->GetValue());
        values[index] = memory.matrix[index];
    }
    return values;
}

}  // namespace sw
