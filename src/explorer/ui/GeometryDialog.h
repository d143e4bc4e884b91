// The options of the Center and Fit and the Rotate / Flip batches (one
// class, two modes): the action, its margin or angle, and whether the
// originals change or copies go into a folder. Input is checked as it is
// typed, and "Preview Changes" is enabled only while it is acceptable.
// Touches no file; remembers its values in "center-fit" or "rotate-flip".
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "batch/engine/export/ExportRecords.h"
#include "batch/options/BatchOptionRecords.h"
#include "explorer/ui/BatchOutputSection.h"
#include "explorer/ui/BatchSettings.h"

class wxButton;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;
class qvThemedChoice;

namespace sw {

// The label and the default copy suffix of a geometry action 0..7; empty
// for any other number. The suffixes are file names, never translated.
wxString GeometryActionLabel(int action);
wxString GeometryDefaultSuffix(int action);
// The review's summary of the options, line by line.
wxString GeometrySummaryText(const IconExplorerBatchGeometryOptions& options);
// "%.17g" in the C conventions, whatever the locale.
wxString FormatBatchDecimal(double value);
// A label of the options panel: DialogTextColour, wrapped at 500 DIP of the
// dialog. The badge overlay options lay out their labels alike.
wxStaticText* MakeGeometryPanelLabel(wxWindow* dialog, wxWindow* panel, const wxString& text);

class IconExplorerGeometryDialog : public wxDialog {
public:
    // Center and Fit offers the actions 0 and 1, Rotate / Flip 2 to 7; an
    // options action the mode lacks selects "Center only" or "Rotate 90°
    // right".
    IconExplorerGeometryDialog(wxWindow* parent, bool centreAndFit, const wxString& initialOutputFolder,
                               const IconExplorerBatchGeometryOptions& options);

    // Read after Validate accepted the input.
    IconExplorerBatchGeometryOptions GetOptions() const;
    bool IsCreateCopies() const { return m_output.IsCreateCopies(); }
    // The default request with its three lists emptied, the geometry, the
    // folder, the suffix and the replace flag.
    IconExplorerExportRequest& BuildExportRequest(IconExplorerExportRequest& request) const;
    wxString DefaultSuffix() const;
    // Enables what the action and output need, shows the first problem and
    // enables "Preview Changes" only without one.
    bool Validate() override;

    qvThemedChoice* GetActionChoice() const { return m_actionChoice; }
    wxTextCtrl* GetMarginText() const { return m_marginText; }
    wxTextCtrl* GetAngleText() const { return m_angleText; }
    const ExplorerBatchOutputSection& GetOutput() const { return m_output; }
    ExplorerBatchOutputSection& GetOutput() { return m_output; }
    wxStaticText* GetErrorText() const { return m_errorText; }
    const wxString& GetErrorMessage() const { return m_errorMessage; }
    wxButton* GetPreviewButton() const { return m_previewButton; }
    wxScrolledWindow* GetPanel() const { return m_panel; }

private:
    int SelectedAction() const;
    void OnActionChanged();

    bool m_centreAndFit = true;
    std::vector<int> m_actions;
    bool m_suffixEdited = false;
    ExplorerBatchSettings m_settings;
    wxScrolledWindow* m_panel = nullptr;
    qvThemedChoice* m_actionChoice = nullptr;
    wxStaticText* m_marginLabel = nullptr;
    wxTextCtrl* m_marginText = nullptr;
    wxStaticText* m_angleLabel = nullptr;
    wxTextCtrl* m_angleText = nullptr;
    ExplorerBatchOutputSection m_output;
    wxStaticText* m_errorText = nullptr;
    wxString m_errorMessage;
    wxButton* m_previewButton = nullptr;
};

}  // namespace sw
