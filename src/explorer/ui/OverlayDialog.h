// The options of Add Badge Overlays: the overlay SVG files, each with its
// file name suffix and a preview, where each overlay goes on the base icon
// (one of nine anchors, a size in percent, an edge margin), an optional
// cutout with its clearance, the output folder and whether existing files
// may be replaced. Checked as it is typed: the first problem stands under
// the options and "Preview Changes" is enabled only without one. Touches no
// file but the overlay it previews; remembers everything in "overlay".
//
// Callers may rely on: the preview reads the overlay as a regular file only,
// through no link, without blocking and at most kOverlayPreviewByteLimit
// bytes, so a FIFO or a device in the list never stalls the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "batch/engine/export/ExportRecords.h"
#include "explorer/ui/BatchOutputSection.h"
#include "explorer/ui/BatchSettings.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxScrolledWindow;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class qvPathTextCtrl;
class qvThemedChoice;

namespace sw {

constexpr std::uint64_t kOverlayPreviewByteLimit = 16u * 1024 * 1024;
constexpr std::size_t kMaxRememberedOverlays = 128;

// The PNG of the overlay's preview (64 px, black for currentColor); empty
// when the file cannot be read as a regular file within the limit or does
// not render.
std::string RenderOverlayPreview(const wxString& path);

class IconExplorerOverlayDialog : public wxDialog {
public:
    IconExplorerOverlayDialog(wxWindow* parent, const wxString& initialOutputFolder,
                              const IconExplorerBatchOverlayOptions& options,
                              const std::vector<IconExplorerExportOverlayInput>& overlays);

    // A new request with the overlay options, the folder and the replace
    // flag; the overlays travel beside it.
    IconExplorerExportRequest GetRequest() const;
    const std::vector<IconExplorerExportOverlayInput>& GetOverlays() const { return m_overlays; }

    // Shows the first problem and enables "Preview Changes" only without
    // one.
    bool Validate() override;
    // Appends the files not listed yet, each with "-" and its name as suffix.
    void AddOverlayPaths(const std::vector<wxString>& paths);

    wxListCtrl* GetOverlayList() const { return m_list; }
    wxButton* GetAddButton() const { return m_add; }
    wxButton* GetRemoveButton() const { return m_remove; }
    wxTextCtrl* GetSuffixText() const { return m_suffix; }
    wxStaticText* GetPreviewNote() const { return m_previewNote; }
    wxStaticBitmap* GetPreview() const { return m_preview; }
    qvThemedChoice* GetPositionChoice() const { return m_position; }
    wxTextCtrl* GetSizeText() const { return m_size; }
    wxTextCtrl* GetMarginText() const { return m_margin; }
    wxCheckBox* GetCutoutCheck() const { return m_cutout; }
    wxTextCtrl* GetClearanceText() const { return m_clearance; }
    qvPathTextCtrl* GetFolderText() const { return m_folder; }
    wxCheckBox* GetReplaceExistingCheck() const { return m_replace; }
    wxStaticText* GetErrorText() const { return m_error; }
    wxButton* GetPreviewButton() const { return m_ok; }
    int GetSelectedOverlay() const { return m_selected; }

    // "Add overlays...": asks for files; true with the chosen ones.
    std::function<bool(wxWindow* parent, const wxString& folder, std::vector<wxString>& chosen)> overlayChooser;
    ExplorerFolderChooser chooser = ChooseFolderWithToolkit;

private:
    void RefreshOverlayList();
    void ShowSelectedOverlay();
    void RememberOverlays();

    ExplorerBatchSettings m_settings;
    std::vector<IconExplorerExportOverlayInput> m_overlays;
    int m_selected = -1;
    wxScrolledWindow* m_panel = nullptr;
    wxListCtrl* m_list = nullptr;
    wxStaticBitmap* m_preview = nullptr;
    wxStaticText* m_previewNote = nullptr;
    wxStaticText* m_clearanceLabel = nullptr;
    wxStaticText* m_error = nullptr;
    qvThemedChoice* m_position = nullptr;
    wxTextCtrl* m_suffix = nullptr;
    wxTextCtrl* m_size = nullptr;
    wxTextCtrl* m_margin = nullptr;
    wxTextCtrl* m_clearance = nullptr;
    qvPathTextCtrl* m_folder = nullptr;
    wxCheckBox* m_cutout = nullptr;
    wxCheckBox* m_replace = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_ok = nullptr;
};

}  // namespace sw
