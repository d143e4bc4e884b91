// The five dialogs that ask for the parameters of a geometric transform of
// the selection, and the values their openers carry from one opening to the
// next. The dialogs validate nothing: every field's range limits what can be
// entered. An opener presets the fields, shows the dialog modally and reads
// them only after OK.
#pragma once

#include <array>

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxSpinDoubleEvent;
class wxStaticText;
class wxQvSpinCtrlDouble;
class qvThemedChoice;

namespace sw {

class MoveDialog : public wxDialog {
public:
    explicit MoveDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxQvSpinCtrlDouble* GetHorizontalField() const { return m_horizontal; }
    wxQvSpinCtrlDouble* GetVerticalField() const { return m_vertical; }

private:
    wxQvSpinCtrlDouble* m_horizontal = nullptr;
    wxQvSpinCtrlDouble* m_vertical = nullptr;
};

// Units of the scale dialog.
constexpr int kScaleUnitsPercent = 0;
constexpr int kScaleUnitsPixels = 1;

class ScaleDialog : public wxDialog {
public:
    explicit ScaleDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    void OnWidthChanged(wxSpinDoubleEvent& event);
    void OnHeightChanged(wxSpinDoubleEvent& event);
    void OnKeepAspectRatio(wxCommandEvent& event);
    void OnUnitsChanged(wxCommandEvent& event);
    void ConvertValues(int units);
    void UpdateRanges(int units);
    void UpdateUnitLabels();

    wxQvSpinCtrlDouble* GetWidthField() const { return m_width; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_height; }
    wxCheckBox* GetKeepAspectRatio() const { return m_keepAspectRatio; }
    wxCheckBox* GetScaleStrokes() const { return m_scaleStrokes; }
    qvThemedChoice* GetUnitsChoice() const { return m_unitsChoice; }
    wxStaticText* GetWidthUnitLabel() const { return m_widthUnit; }
    wxStaticText* GetHeightUnitLabel() const { return m_heightUnit; }
    int GetUnits() const { return m_units; }
    // The selection's bounding box in document pixels; the opener sets it
    // before showing the dialog.
    void SetReferenceSize(double width, double height);
    double GetReferenceWidth() const { return m_referenceWidth; }
    double GetReferenceHeight() const { return m_referenceHeight; }

    // The units last chosen in any scale dialog of this run (percent at
    // start); a refused switch to pixels leaves it.
    static int RememberedUnits();
    static void SetRememberedUnits(int units);

private:
    void LinkHeightToWidth();
    void LinkWidthToHeight();
    void ShowPercentUnits();

    wxQvSpinCtrlDouble* m_width = nullptr;
    wxQvSpinCtrlDouble* m_height = nullptr;
    wxCheckBox* m_keepAspectRatio = nullptr;
    wxCheckBox* m_scaleStrokes = nullptr;
    qvThemedChoice* m_unitsChoice = nullptr;
    wxStaticText* m_widthUnit = nullptr;
    wxStaticText* m_heightUnit = nullptr;
    int m_units = kScaleUnitsPercent;
    double m_referenceWidth = 0;
    double m_referenceHeight = 0;
    bool m_linking = false;
};

class RotateDialog : public wxDialog {
public:
    explicit RotateDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxQvSpinCtrlDouble* GetAngleField() const { return m_angle; }

private:
    wxQvSpinCtrlDouble* m_angle = nullptr;
};

class ReflectDialog : public wxDialog {
public:
    explicit ReflectDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxRadioButton* GetHorizontalButton() const { return m_horizontal; }
    wxRadioButton* GetVerticalButton() const { return m_vertical; }

private:
    wxRadioButton* m_horizontal = nullptr;
    wxRadioButton* m_vertical = nullptr;
};

class MatrixDialog : public wxDialog {
public:
    explicit MatrixDialog(wxWindow* parent);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    // a, b, c, d, e, f.
    wxQvSpinCtrlDouble* GetField(int index) const { return m_fields[index]; }

private:
    std::array<wxQvSpinCtrlDouble*, 6> m_fields{};
};

// What the openers remember between openings, for the program's run; none
// of it is written to the settings.
struct TransformDialogMemory {
    double widthPercent = 100;
    double heightPercent = 100;
    bool keepAspectRatio = true;
    bool scaleStrokes = false;
    double rotateAngle = 0;
    bool reflectVertical = false;
    std::array<float, 6> matrix{1, 0, 0, 1, 0, 0};
};
TransformDialogMemory& CurrentTransformDialogMemory();

// The opener's side of each dialog: presetting the fields from the memory
// before showing, and after OK taking the values for the command and
// remembering them.
struct MoveValues {
    float dx = 0, dy = 0;
};
MoveValues AcceptMoveDialog(const MoveDialog& dialog);

// `width` and `height` are the selection's bounding box.
void PresetScaleDialog(ScaleDialog& dialog, const TransformDialogMemory& memory, double width, double height);
struct ScaleValues {
    double widthPercent = 100, heightPercent = 100;
    bool scaleStrokes = false;
};
ScaleValues AcceptScaleDialog(const ScaleDialog& dialog, TransformDialogMemory& memory);

void PresetRotateDialog(RotateDialog& dialog, const TransformDialogMemory& memory);
// The angle for the rotate command: the dialog's degrees with the sign
// inverted.
double AcceptRotateDialog(const RotateDialog& dialog, TransformDialogMemory& memory);

void PresetReflectDialog(ReflectDialog& dialog, const TransformDialogMemory& memory);
// True for a vertical reflection.
bool AcceptReflectDialog(const ReflectDialog& dialog, TransformDialogMemory& memory);

void PresetMatrixDialog(MatrixDialog& dialog, const TransformDialogMemory& memory);
// a to f for the matrix command, remembered in single precision.
std::array<double, 6> AcceptMatrixDialog(const MatrixDialog& dialog, TransformDialogMemory& memory);

}  // namespace sw
