// The options of the Adjust Icon Colors batch: one adjustment (brightness
// and contrast, hue and saturation, levels, desaturate, invert) with its two
// values, each shown as a slider and a number field kept in step. The values
// of each adjustment are remembered apart in "adjust-colors", so switching
// adjustments gives each back its own. Checked when "Preview Changes" is
// pressed; the first problem shows under the controls and takes the focus.
#pragma once

#include <array>
#include <memory>
#include <utility>

#include <wx/dialog.h>
#include <wx/string.h>

#include "batch/options/BatchOptionRecords.h"
#include "explorer/ui/BatchSettings.h"
#include "explorer/ui/BatchSpinPress.h"

class wxButton;
class wxSlider;
class wxSpinCtrl;
class wxStaticText;
class qvThemedChoice;

namespace sw {

// The name of an adjustment 0..4; empty for any other value.
wxString ColorAdjustmentLabel(int adjustment);
// The preference key of the adjustments 0..2; empty for the others.
std::string ColorAdjustmentPreferenceKey(int adjustment);
// The values an adjustment 0..2 accepts: brightness and contrast -100..100,
// hue -180..180 with saturation -100..100, 0 <= shadow < highlight <= 255.
bool IsValidColorAdjustmentPair(int adjustment, long value1, long value2);

class IconExplorerAdjustColorsDialog : public wxDialog {
public:
    // Only the options' adjustment is used; the values are the remembered
    // ones of each adjustment.
    IconExplorerAdjustColorsDialog(wxWindow* parent, const IconExplorerBatchAdjustColorsOptions& options);

    // The chosen adjustment with the two fields' values (0 and 0 for
    // Desaturate and Invert).
    IconExplorerBatchAdjustColorsOptions GetOptions() const;

    qvThemedChoice* GetAdjustmentChoice() const { return m_choice; }
    wxStaticText* GetHelpText() const { return m_helpText; }
    wxStaticText* GetValueLabel(int row) const { return m_labels[static_cast<std::size_t>(row)]; }
    wxSlider* GetSlider(int row) const { return m_sliders[static_cast<std::size_t>(row)]; }
    wxSpinCtrl* GetSpin(int row) const { return m_spins[static_cast<std::size_t>(row)]; }
    wxButton* GetResetButton() const { return m_resetButton; }
    wxStaticText* GetStatusText() const { return m_statusText; }
    const wxString& GetStatusMessage() const { return m_statusMessage; }

private:
    int SelectedAdjustment() const;
    void ShowAdjustment(int adjustment, std::pair<long, long> values);
    void RememberValues();
    void ConfirmOptions();
    void ShowStatus(const wxString& message, wxWindow* focus);
    void Refit();

    std::array<std::pair<long, long>, 3> m_values{{{0, 0}, {0, 0}, {0, 255}}};
    bool m_configuring = false;
    ExplorerBatchSettings m_settings;
    qvThemedChoice* m_choice = nullptr;
    wxStaticText* m_helpText = nullptr;
    std::array<wxStaticText*, 2> m_labels{};
    std::array<wxSlider*, 2> m_sliders{};
    std::array<wxSpinCtrl*, 2> m_spins{};
    wxButton* m_resetButton = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxString m_statusMessage;
    std::unique_ptr<ExplorerSpinPress> m_press;
};

}  // namespace sw
