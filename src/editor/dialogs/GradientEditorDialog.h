// The gradient editor: linear or radial, the stops on the stop bar, the
// angle or the centre and radius, and the recently used gradients to start
// from. It edits a copy; the caller's gradient changes only on OK.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include "common/paint/GradientData.h"

class wxBoxSizer;
class wxQvSpinCtrlDouble;
class wxRadioButton;
class wxSpinDoubleEvent;
class wxStaticText;

namespace sw {

class GradientPreview;

// Identifiers of the recent-gradient swatches: 6300 + index.
constexpr int kFirstRecentGradientId = 6300;
constexpr int kLastRecentGradientId = 6320;
constexpr int kRecentGradientsPerRow = 10;

class GradientEditorDialog : public wxDialog {
public:
    GradientEditorDialog(wxWindow* parent, GradientData gradient, wxString title);

    const GradientData& GetGradient() const { return m_gradient; }
    GradientPreview* GetStopBar() const { return m_stopBar; }
    wxRadioButton* GetLinearButton() const { return m_linear; }
    wxRadioButton* GetRadialButton() const { return m_radial; }
    wxQvSpinCtrlDouble* GetAngleField() const { return m_angle; }
    wxQvSpinCtrlDouble* GetCentreXField() const { return m_cx; }
    wxQvSpinCtrlDouble* GetCentreYField() const { return m_cy; }
    wxQvSpinCtrlDouble* GetRadiusField() const { return m_radius; }
    // The two rows of recent swatches; the second is in the layout only
    // when it holds a swatch.
    wxBoxSizer* GetRecentRow(int row) const { return row == 0 ? m_recentRows[0] : m_recentRows[1]; }

    // Angle fields shown for linear, centre and radius fields for radial;
    // hidden fields keep their values.
    void ShowCoordinateControls(bool radial);

private:
    void AddRecentGradientRows(wxSizer* main);
    void OnKind(wxCommandEvent& event);
    void OnAngle(wxSpinDoubleEvent& event);
    void OnCentreOrRadius(wxSpinDoubleEvent& event);
    void OnRecentGradient(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    GradientData m_gradient;
    GradientPreview* m_stopBar = nullptr;
    wxRadioButton* m_linear = nullptr;
    wxRadioButton* m_radial = nullptr;
    wxStaticText* m_angleLabel = nullptr;
    wxQvSpinCtrlDouble* m_angle = nullptr;
    wxStaticText* m_degrees = nullptr;
    wxStaticText* m_radialLabels[6] = {};
    wxQvSpinCtrlDouble* m_cx = nullptr;
    wxQvSpinCtrlDouble* m_cy = nullptr;
    wxQvSpinCtrlDouble* m_radius = nullptr;
    wxBoxSizer* m_coordinateRow = nullptr;
    wxBoxSizer* m_recentRows[2] = {};
};

// Edits `gradient` over `parent` (none: the window holding the main canvas,
// if any); an empty title shows "Set Gradient". True with the result in
// `gradient` on OK; otherwise `gradient` is untouched. The recent gradients
// are read, never changed.
bool EditGradient(GradientData& gradient, const wxString& title, wxWindow* parent);

}  // namespace sw
