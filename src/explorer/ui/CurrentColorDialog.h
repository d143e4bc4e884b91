// The options of the Convert to currentColor batch: all solid colours or one
// of those found in the selection, in fills, strokes or both, and the colour
// the review's thumbnails give currentColor. A change of "Apply to" asks the
// runner to scan again. Touches no file; remembers its choices in
// "current-color", also when cancelled.
#pragma once

#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>

#include "explorer/ui/BatchColourInventory.h"
#include "explorer/ui/BatchSettings.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;
class qvThemedBitmapComboBox;
class qvThemedChoice;

namespace sw {

class IconExplorerColorButton;

class IconExplorerCurrentColorDialog : public wxDialog {
public:
    // With `hasRememberedSource` the options' source colour is what the list
    // selects when the inventory holds it.
    IconExplorerCurrentColorDialog(wxWindow* parent, const IconExplorerBatchCurrentColorOptions& options,
                                   bool hasRememberedSource, const wxColour& previewColor,
                                   const IconExplorerReplaceColorInventory& inventory, ExplorerColorRescan rescan);

    // Scope 1 with the selected colour, or scope 0 with opaque black.
    IconExplorerBatchCurrentColorOptions GetOptions() const;
    // The colour the review gives currentColor; never written to a file.
    wxColour GetPreviewColor() const;
    std::optional<wxColour> SelectedColor() const;

    qvThemedChoice* GetScopeChoice() const { return m_scopeChoice; }
    qvThemedChoice* GetTargetChoice() const { return m_targetChoice; }
    qvThemedBitmapComboBox* GetSourceCombo() const { return m_sourceCombo; }
    IconExplorerColorButton* GetPreviewColorButton() const { return m_previewColorButton; }
    wxStaticText* GetPreviewHexText() const { return m_hexText; }
    wxStaticText* GetStatusText() const { return m_statusText; }
    const wxString& GetStatusMessage() const { return m_shownStatus; }
    wxTextCtrl* GetDiagnosticsText() const { return m_diagnosticsText; }
    wxButton* GetPreviewButton() const { return m_previewButton; }
    const std::vector<wxColour>& GetListedColors() const { return m_colors; }

private:
    void ApplyInventory(const IconExplorerReplaceColorInventory& inventory, const std::optional<wxColour>& preferred);
    void UpdateState();
    bool OneSelectedColor() const;
    bool CanPreview() const;
    void OnDetectedColorChanged();
    void OnTargetChanged();

    ExplorerColorRescan m_rescan;
    ExplorerBatchSettings m_settings;
    IconExplorerBatchColorTarget m_currentTarget = IconExplorerBatchColorTarget::Both;
    bool m_scanSucceeded = false;
    std::optional<wxColour> m_rememberedSource;
    wxString m_statusMessage;  // what the last inventory says
    wxString m_shownStatus;    // what the status line shows, unwrapped
    std::vector<wxColour> m_colors;
    InventorySwatches m_swatches;

    qvThemedChoice* m_scopeChoice = nullptr;
    qvThemedChoice* m_targetChoice = nullptr;
    qvThemedBitmapComboBox* m_sourceCombo = nullptr;
    IconExplorerColorButton* m_previewColorButton = nullptr;
    wxStaticText* m_hexText = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxTextCtrl* m_diagnosticsText = nullptr;
    wxButton* m_previewButton = nullptr;
};

// "The previous source color is not present in this scope. Choose a
// detected color or use All solid colors."
wxString CurrentColorMissingSourceText();

}  // namespace sw
