// The parameters of the automatic gradient (target, kind, angle, force) with
// a preview of the gradient they make from the current fill or stroke colour.
#pragma once

#include <wx/dialog.h>

#include "common/paint/ColorText.h"

class qvThemedChoice;
class wxQvSpinCtrlDouble;
class wxRadioBox;
class wxStaticBitmap;

namespace sw {

// What an unset base colour is previewed as.
inline constexpr Colour kAutoGradientPreviewFallback{52, 152, 219, 255};

class AutoGradientDialog : public wxDialog {
public:
    // target: 0 fill, 1 stroke, 2 both (others: fill); type 1 radial, else
    // linear.
    AutoGradientDialog(wxWindow* parent, int target, int type, int angle, int force, const Colour& fill,
                       const Colour& stroke);

    int GetTarget() const;
    int GetGradientType() const;
    int GetAngle() const;
    int GetForce() const;

    wxRadioBox* GetTargetBox() const { return m_target; }
    wxRadioBox* GetTypeBox() const { return m_type; }
    wxQvSpinCtrlDouble* GetAngleField() const { return m_angle; }
    wxQvSpinCtrlDouble* GetForceField() const { return m_force; }
    qvThemedChoice* GetPresetChoice() const { return m_preset; }
    wxStaticBitmap* GetPreview() const { return m_preview; }
    // The colour the preview is built from.
    Colour PreviewBaseColour() const;

    void UpdatePreview();

private:
    void OnParameterChanged(wxCommandEvent& event);
    void OnAnglePreset(wxCommandEvent& event);

    wxRadioBox* m_target = nullptr;
    wxRadioBox* m_type = nullptr;
    wxQvSpinCtrlDouble* m_angle = nullptr;
    qvThemedChoice* m_preset = nullptr;
    wxQvSpinCtrlDouble* m_force = nullptr;
    wxStaticBitmap* m_preview = nullptr;
    Colour m_fill;
    Colour m_stroke;
};

}  // namespace sw
