// The last step before a batch of new SVG files is written: the review of
// planned icon versions or transformed copies (counts, a representative
// before and after, the planned paths and the per-file results), and the
// review of planned badge overlays (counts and placement, every planned
// path, and the before and after of the chosen output, composed again by
// the engine). ShowModal gives wxID_OK, wxID_BACKWARD ("Back") or
// wxID_CANCEL; the confirm button is enabled only while a preview is shown.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxBoxSizer;
class wxButton;
class wxScrolledWindow;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class qvThemedListBox;

namespace sw {

class IconExplorerBatchExport;
struct IconExplorerExportPlan;

// The plan transforms its copies (geometry, outline, gradient, overlay,
// style or a file transform) rather than making versions.
bool IsCopiesPlan(const IconExplorerExportPlan& plan);

class IconExplorerMakeVersionsConfirmationDialog : public wxDialog {
public:
    // The title and details are used for copies only.
    IconExplorerMakeVersionsConfirmationDialog(wxWindow* parent, const IconExplorerExportPlan& plan,
                                               const wxString& title, const wxString& details);
    bool IsPreviewReady() const { return m_previewReady; }
    wxButton* GetConfirmButton() const { return m_confirm; }
    // The captions of the preview columns, in order.
    const wxArrayString& GetPreviewCaptions() const { return m_captions; }
    wxTextCtrl* GetPathsBox() const { return m_paths; }
    wxTextCtrl* GetResultsBox() const { return m_results; }
    // Every static text of the panel, in order.
    wxString GetContentText() const;

private:
    wxStaticText* AddText(const wxString& text);
    void AddPreviewColumn(const wxString& caption, const std::string& png);

    wxScrolledWindow* m_panel = nullptr;
    wxBoxSizer* m_column = nullptr;
    wxBoxSizer* m_previewRow = nullptr;
    wxButton* m_confirm = nullptr;
    wxTextCtrl* m_paths = nullptr;
    wxTextCtrl* m_results = nullptr;
    wxArrayString m_captions;
    bool m_previewReady = false;
    bool m_firstShowDone = false;
};

class IconExplorerOverlayConfirmationDialog : public wxDialog {
public:
    // The plan and the engine are borrowed and must outlive the dialog.
    IconExplorerOverlayConfirmationDialog(wxWindow* parent, const IconExplorerExportPlan& plan,
                                          const IconExplorerBatchExport& engine);
    void ShowSelectedOutput();
    qvThemedListBox* GetOutputList() const { return m_list; }
    wxTextCtrl* GetPairText() const { return m_pair; }
    wxStaticText* GetPreviewNote() const { return m_note; }
    wxButton* GetConfirmButton() const { return m_confirm; }
    wxString GetContentText() const;

private:
    wxStaticText* AddText(const wxString& text);

    const IconExplorerExportPlan& m_plan;
    const IconExplorerBatchExport& m_engine;
    wxScrolledWindow* m_panel = nullptr;
    wxBoxSizer* m_column = nullptr;
    qvThemedListBox* m_list = nullptr;
    wxTextCtrl* m_pair = nullptr;
    wxStaticBitmap* m_before = nullptr;
    wxStaticBitmap* m_after = nullptr;
    wxStaticText* m_note = nullptr;
    wxButton* m_confirm = nullptr;
};

}  // namespace sw
