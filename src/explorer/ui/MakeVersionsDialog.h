// The options of Make Icon Versions: which of the Hot, Disabled and Dark
// Theme versions to write, each with its file name suffix, into which
// absolute folder, and whether existing files may be replaced. Checked when
// "Preview Versions" is pressed; the first problem shows under the controls
// and takes the focus. Touches no file; remembers its values in
// "make-versions".
#pragma once

#include <array>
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

class IconExplorerMakeVersionsDialog : public wxDialog {
public:
    // A version is checked when `initialVersions` holds its kind, with that
    // record's suffix; the others show their default suffix.
    IconExplorerMakeVersionsDialog(wxWindow* parent, const wxString& initialOutputFolder,
                                   const std::vector<IconExplorerExportVersion>& initialVersions);

    // Filled when the dialog ended with OK: the folder, the versions in the
    // order Hot, Disabled, Dark Theme and the replace flag; never PNG or ICO
    // sizes.
    const IconExplorerExportRequest& GetRequest() const { return m_request; }

    static constexpr int kVersionCount = 3;
    wxCheckBox* GetVersionCheck(int row) const { return m_checks[static_cast<std::size_t>(row)]; }
    wxTextCtrl* GetSuffixText(int row) const { return m_suffixes[static_cast<std::size_t>(row)]; }
    qvPathTextCtrl* GetFolderText() const { return m_folderText; }
    wxButton* GetBrowseButton() const { return m_browseButton; }
    wxCheckBox* GetReplaceExistingCheck() const { return m_replaceExisting; }
    wxStaticText* GetStatusText() const { return m_statusText; }
    const wxString& GetStatusMessage() const { return m_statusMessage; }
    // The Browse button's chooser, replaceable by tests.
    ExplorerFolderChooser chooser = ChooseFolderWithToolkit;

private:
    void ConfirmOptions();
    void ShowStatus(const wxString& message, wxWindow* focus);

    ExplorerBatchSettings m_settings;
    std::array<wxCheckBox*, kVersionCount> m_checks{};
    std::array<wxTextCtrl*, kVersionCount> m_suffixes{};
    qvPathTextCtrl* m_folderText = nullptr;
    wxButton* m_browseButton = nullptr;
    wxCheckBox* m_replaceExisting = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxString m_statusMessage;
    IconExplorerExportRequest m_request;
};

}  // namespace sw
