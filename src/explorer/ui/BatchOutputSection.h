// The output section that the Geometry and Paint dialogs end with: modify
// the originals, or write copies into an absolute folder with a file name
// suffix, and whether existing files may be replaced. Also the folder
// chooser behind its Browse button and the request the copies export reads.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "batch/engine/export/ExportRecords.h"

class wxButton;
class wxCheckBox;
class wxDialog;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
class wxScrolledWindow;
class qvPathTextCtrl;
class qvThemedChoice;

namespace sw {

struct ExplorerDialogSpacing;
class ExplorerBatchSettings;

// Asks for a folder over `parent`, starting at `start`; true with the chosen
// folder, false when the user cancelled. The default is the toolkit's
// folder chooser.
using ExplorerFolderChooser = std::function<bool(wxWindow* parent, const wxString& start, wxString& chosen)>;
bool ChooseFolderWithToolkit(wxWindow* parent, const wxString& start, wxString& chosen);
// Browse beside a folder field: a folder chosen over `dialog` replaces the
// field's text with a change event. The chooser is read when Browse is
// pressed, so a test may replace it after the binding.
void BindExplorerFolderBrowse(wxButton* browse, wxWindow* dialog, qvPathTextCtrl* folder,
                              const ExplorerFolderChooser& chooser);

struct ExplorerBatchOutputSection {
    qvThemedChoice* outputChoice = nullptr;
    qvPathTextCtrl* folderText = nullptr;
    wxButton* browseButton = nullptr;
    wxTextCtrl* suffixText = nullptr;
    wxCheckBox* replaceExistingCheck = nullptr;
    // Label, folder, Browse, label, suffix, replace: enabled only for copies.
    std::vector<wxWindow*> copyControls;
    ExplorerFolderChooser chooser = ChooseFolderWithToolkit;

    // "Create Copies" is chosen.
    bool IsCreateCopies() const;
    void EnableCopyControls() const;
    // With copies: "Choose an absolute output folder." or "The suffix must
    // be a valid filename fragment, not a path.", else empty.
    wxString CheckCopies() const;
    // The default request with its size and version lists emptied, the
    // folder, the suffix and the replace flag.
    void FillRequest(IconExplorerExportRequest& request) const;
    // Browse: a chosen folder replaces the text with a change event, so the
    // dialog checks it again and the binding stores it.
    void ChooseOutputFolder(wxWindow* dialog) const;
    // "output-mode", "output-folder", "suffix", "replace-existing".
    void BindOutputMode(const ExplorerBatchSettings& settings) const;
    void BindFolderSuffixAndReplace(const ExplorerBatchSettings& settings) const;
};

// The scrolled panel the Geometry and Paint dialogs put their rows on
// (window name "panel", vertical steps of 12 DIP, the dialog's colours).
wxScrolledWindow* MakeBatchOptionsPanel(wxWindow* dialog);
// Its minimum size: the content's width plus 20 DIP, and its height plus
// 40 DIP but no more than the display's client height less 180 DIP (at
// least 160 DIP), so a tall dialog scrolls instead of leaving the screen.
void SetBatchOptionsPanelMinSize(wxScrolledWindow* panel, wxWindow* parent);
// Ends the building of a Geometry or Paint dialog: the panel takes its rows
// and its minimum size, the dialog takes the panel over the action row, whose
// "Preview Changes" ends the dialog with wxID_OK when `validate` passes, and
// fits. Returns the "Preview Changes" button.
wxButton* FinishBatchOptionsDialog(wxDialog* dialog, wxScrolledWindow* panel, wxSizer* panelSizer, wxWindow* parent,
                                   const ExplorerDialogSpacing& spacing, const std::function<bool()>& validate);
// Shows what the dialog's check found (empty: nothing) under its rows,
// wrapped to `wrapDip`; "Preview Changes" is enabled only without a message,
// and the panel is laid out again. True without a message.
bool ShowBatchOptionsMessage(wxScrolledWindow* panel, wxStaticText* errorText, wxButton* previewButton,
                             const wxString& message, int wrapDip);

// Appends "&Output:" with its choice, the folder row, the suffix and the
// replace box to `column` of `panel`. `makeLabel` makes each label.
ExplorerBatchOutputSection AddExplorerBatchOutputSection(wxWindow* panel, wxSizer* column,
                                                         const ExplorerDialogSpacing& spacing,
                                                         const std::function<wxStaticText*(const wxString&)>& makeLabel,
                                                         const wxString& initialFolder, const wxString& initialSuffix);

}  // namespace sw
