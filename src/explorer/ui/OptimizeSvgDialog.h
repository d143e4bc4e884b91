// The options of the Optimize SVG Files batch: four switches and the decimal
// places kept when rounding. They are checked when "Preview Changes" is
// pressed; the first problem shows under the controls and takes the focus.
// Touches no file; remembers its values in "optimize-svg".
#pragma once

#include <memory>

#include <wx/dialog.h>

#include "batch/options/BatchOptionRecords.h"
#include "explorer/ui/BatchSettings.h"
#include "explorer/ui/BatchSpinPress.h"

class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;

namespace sw {

class IconExplorerOptimizeSvgDialog : public wxDialog {
public:
    IconExplorerOptimizeSvgDialog(wxWindow* parent, const SvgBatchOptimizeOptions& options);

    // The four boxes and the spin control's value, also when rounding is off.
    SvgBatchOptimizeOptions GetOptions() const;

    wxCheckBox* GetCompactFormattingCheck() const { return m_compactFormatting; }
    wxCheckBox* GetShortenColorsCheck() const { return m_shortenColors; }
    wxCheckBox* GetCompactPathsCheck() const { return m_compactPaths; }
    wxCheckBox* GetRoundCoordinatesCheck() const { return m_roundCoordinates; }
    wxSpinCtrl* GetPrecisionSpin() const { return m_precision; }
    wxStaticText* GetPrecisionLabel() const { return m_precisionLabel; }
    wxStaticText* GetWarningText() const { return m_warningText; }
    wxStaticText* GetErrorText() const { return m_errorText; }
    const wxString& GetErrorMessage() const { return m_errorMessage; }

private:
    void UpdateRounding();
    void ConfirmOptions();
    void ShowError(const wxString& message, wxWindow* focus);

    ExplorerBatchSettings m_settings;
    wxCheckBox* m_compactFormatting = nullptr;
    wxCheckBox* m_shortenColors = nullptr;
    wxCheckBox* m_compactPaths = nullptr;
    wxCheckBox* m_roundCoordinates = nullptr;
    wxStaticText* m_precisionLabel = nullptr;
    wxSpinCtrl* m_precision = nullptr;
    wxStaticText* m_warningText = nullptr;
    wxStaticText* m_errorText = nullptr;
    wxString m_errorMessage;
    std::unique_ptr<ExplorerSpinPress> m_press;
};

// Decimal places the optimiser keeps when it rounds.
constexpr int kOptimizeMinPrecision = 0;
constexpr int kOptimizeMaxPrecision = 5;

}  // namespace sw
