// The options of Make PNG, ICO Bitmap Icons: which raster formats to write
// and at which sizes, into which absolute folder, with which file name
// suffix and currentColor stand-in, and whether existing files may be
// replaced. Checked when "Preview Export" is pressed: the first problem
// shows under its control and takes the focus. Touches no file; remembers
// every control in "bitmap-export" as it changes, so Cancel keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "batch/engine/export/ExportRecords.h"
#include "explorer/ui/BatchOutputSection.h"
#include "explorer/ui/BatchSettings.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class qvPathTextCtrl;

namespace sw {

class IconExplorerColorButton;

constexpr long kLargestPngExportSize = 2048;
constexpr long kLargestIcoExportSize = 256;

// A comma-separated list of 1 to 32 different whole sizes of 1 to `largest`
// (ASCII blanks around each allowed), sorted ascending into `sizes`; false
// with the message to show otherwise.
bool ParseExportSizeList(const wxString& text, long largest, std::vector<std::int32_t>& sizes, wxString& message);

class IconExplorerExportDialog : public wxDialog {
public:
    IconExplorerExportDialog(wxWindow* parent, const wxString& initialOutputFolder);

    // Rebuilt by every accepted OK.
    const IconExplorerExportRequest& GetRequest() const { return m_request; }

    wxCheckBox* GetPngCheck() const { return m_png; }
    wxCheckBox* GetIcoCheck() const { return m_ico; }
    wxTextCtrl* GetPngSizes() const { return m_pngSizes; }
    wxTextCtrl* GetIcoSizes() const { return m_icoSizes; }
    qvPathTextCtrl* GetFolderText() const { return m_folder; }
    wxTextCtrl* GetSuffixText() const { return m_suffix; }
    wxCheckBox* GetReplaceExistingCheck() const { return m_replace; }
    IconExplorerColorButton* GetColourButton() const { return m_colour; }
    // The four error labels: PNG sizes, ICO sizes, folder, suffix.
    wxStaticText* GetErrorLabel(int index) const { return m_errors[static_cast<std::size_t>(index)]; }
    // The Browse button's chooser, replaceable by tests.
    ExplorerFolderChooser chooser = ChooseFolderWithToolkit;

private:
    void OnOk();
    bool ShowFieldError(wxStaticText* label, wxWindow* control, const wxString& message);
    void EnableSizeFields();

    ExplorerBatchSettings m_settings;
    wxCheckBox* m_png = nullptr;
    wxCheckBox* m_ico = nullptr;
    wxCheckBox* m_replace = nullptr;
    wxTextCtrl* m_pngSizes = nullptr;
    wxTextCtrl* m_icoSizes = nullptr;
    qvPathTextCtrl* m_folder = nullptr;
    wxTextCtrl* m_suffix = nullptr;
    std::array<wxStaticText*, 4> m_errors{};
    IconExplorerColorButton* m_colour = nullptr;
    IconExplorerExportRequest m_request;
};

}  // namespace sw
