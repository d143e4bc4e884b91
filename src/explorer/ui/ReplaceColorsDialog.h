// The options of the Replace Colors batch: which of the colours found in the
// selection to replace, with what, and in fills, strokes or both. Only the
// colours of the runner's inventory are offered; a change of scope asks the
// runner to scan again. Touches no file; remembers the source, the
// replacement and the scope in "replace-colors", also when cancelled.
#pragma once

#include <optional>
#include <vector>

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

class IconExplorerReplaceColorsDialog : public wxDialog {
public:
    // With `hasRememberedSource` the options' source (colour or currentColor)
    // is what the list selects when the inventory holds it.
    IconExplorerReplaceColorsDialog(wxWindow* parent, const IconExplorerBatchReplaceColorsOptions& options,
                                    bool hasRememberedSource, const IconExplorerReplaceColorInventory& inventory,
                                    ExplorerColorRescan rescan);

    // The selected source (black and not currentColor without one), the
    // replacement colour and the scope.
    IconExplorerBatchReplaceColorsOptions GetOptions() const;
    std::optional<IconExplorerReplaceColorEntry> SelectedColor() const;

    qvThemedBitmapComboBox* GetSourceCombo() const { return m_sourceCombo; }
    IconExplorerColorButton* GetReplacementButton() const { return m_replacementButton; }
    wxStaticText* GetReplacementHexText() const { return m_hexText; }
    qvThemedChoice* GetScopeChoice() const { return m_scopeChoice; }
    wxStaticText* GetStatusText() const { return m_statusText; }
    // The status as set, before wrapping.
    const wxString& GetStatusMessage() const { return m_statusMessage; }
    wxTextCtrl* GetDiagnosticsText() const { return m_diagnosticsText; }
    wxButton* GetPreviewButton() const { return m_previewButton; }
    const std::vector<IconExplorerReplaceColorEntry>& GetListedColors() const { return m_colors; }

private:
    void ApplyInventory(const IconExplorerReplaceColorInventory& inventory,
                        const std::optional<IconExplorerReplaceColorEntry>& preferred);
    void SetStatus(const wxString& message);
    void OnSourceChanged();
    void OnScopeChanged();

    ExplorerColorRescan m_rescan;
    ExplorerBatchSettings m_settings;
    std::optional<IconExplorerReplaceColorEntry> m_rememberedSource;
    IconExplorerBatchColorTarget m_currentTarget = IconExplorerBatchColorTarget::Both;
    std::vector<IconExplorerReplaceColorEntry> m_colors;
    wxString m_statusMessage;
    InventorySwatches m_swatches;

    qvThemedBitmapComboBox* m_sourceCombo = nullptr;
    IconExplorerColorButton* m_replacementButton = nullptr;
    wxStaticText* m_hexText = nullptr;
    qvThemedChoice* m_scopeChoice = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxTextCtrl* m_diagnosticsText = nullptr;
    wxButton* m_previewButton = nullptr;
};

// "The previous source color is not present in this scope. Choose a
// detected color."
wxString ReplaceColorsMissingSourceText();

}  // namespace sw
