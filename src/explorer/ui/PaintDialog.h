// The options of the Apply Auto Gradient and Outline Strokes batches (one
// class, two modes): the gradient's target, type, angle, force and
// currentColor handling (Auto Gradient only), and the same output section
// as the Geometry dialog. Input is checked as it is typed. Touches no file;
// remembers its values in "auto-gradient" or "outline-strokes".
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include "batch/engine/export/ExportRecords.h"
#include "batch/options/BatchOptionRecords.h"
#include "explorer/ui/BatchOutputSection.h"
#include "explorer/ui/BatchSettings.h"

class wxButton;
class wxCheckBox;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;
class qvThemedChoice;

namespace sw {

class IconExplorerColorButton;

// 0 "Apply to Fill", 1 "Apply to Stroke", 2 "Apply to Both", else empty.
wxString PaintTargetLabel(int target);
// The review's summary of the Auto Gradient options, line by line.
wxString AutoGradientSummaryText(const IconExplorerBatchAutoGradientOptions& options);

class IconExplorerPaintDialog : public wxDialog {
public:
    // The options are used in the Auto Gradient mode only.
    IconExplorerPaintDialog(wxWindow* parent, bool autoGradientMode, const wxString& initialOutputFolder,
                            const IconExplorerBatchAutoGradientOptions& options);

    // Read after Validate accepted the input; meaningful in the Auto Gradient
    // mode.
    IconExplorerBatchAutoGradientOptions GetOptions() const;
    bool IsCreateCopies() const { return m_output.IsCreateCopies(); }
    // The default request with its three lists emptied, the gradient options
    // or the outline flag, the folder, the suffix and the replace flag.
    IconExplorerExportRequest& BuildExportRequest(IconExplorerExportRequest& request) const;
    bool Validate() override;

    qvThemedChoice* GetTargetChoice() const { return m_targetChoice; }
    qvThemedChoice* GetGradientTypeChoice() const { return m_gradientTypeChoice; }
    wxTextCtrl* GetAngleText() const { return m_angleText; }
    qvThemedChoice* GetAnglePresetChoice() const { return m_anglePresetChoice; }
    wxTextCtrl* GetForceText() const { return m_forceText; }
    wxCheckBox* GetReplaceGradientsCheck() const { return m_replaceGradientsCheck; }
    wxCheckBox* GetConvertCurrentColorCheck() const { return m_convertCurrentColorCheck; }
    IconExplorerColorButton* GetBaseColorButton() const { return m_baseColorButton; }
    const ExplorerBatchOutputSection& GetOutput() const { return m_output; }
    ExplorerBatchOutputSection& GetOutput() { return m_output; }
    wxStaticText* GetErrorText() const { return m_errorText; }
    const wxString& GetErrorMessage() const { return m_errorMessage; }
    wxButton* GetPreviewButton() const { return m_previewButton; }

private:
    bool m_autoGradientMode = true;
    ExplorerBatchSettings m_settings;
    wxScrolledWindow* m_panel = nullptr;
    qvThemedChoice* m_targetChoice = nullptr;
    qvThemedChoice* m_gradientTypeChoice = nullptr;
    wxTextCtrl* m_angleText = nullptr;
    qvThemedChoice* m_anglePresetChoice = nullptr;
    wxTextCtrl* m_forceText = nullptr;
    wxCheckBox* m_replaceGradientsCheck = nullptr;
    wxCheckBox* m_convertCurrentColorCheck = nullptr;
    IconExplorerColorButton* m_baseColorButton = nullptr;
    ExplorerBatchOutputSection m_output;
    wxStaticText* m_errorText = nullptr;
    wxString m_errorMessage;
    wxButton* m_previewButton = nullptr;
};

}  // namespace sw
