// The Analyze/Clean Up Icon window: the issues of the active icon in a list
// with their explanation, and buttons that select the elements concerned or
// apply fixes through the main window's command history. Modeless; closing
// only hides it, so its owner shows the same object again.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/translation.h>

#include "commands/CleanupAnalysis.h"

class wxButton;
class wxPanel;
class wxStaticText;

namespace sw {

class CommandHistory;

// The main window's menu item for the dialog.
inline constexpr char kAnalyzeCleanupMenuText[] = wxTRANSLATE("A&nalyze/Clean Up Icon...\tShift-Alt-A");

class SvgCleanupIssueListCtrl : public wxListCtrl {
public:
    SvgCleanupIssueListCtrl(wxWindow* parent, wxWindowID id);
    ~SvgCleanupIssueListCtrl() override = default;

    void OnPaintOrSize(wxEvent& event);
    void QueueHeaderSeparator();
    void DrawHeaderSeparator();
    bool IsSeparatorQueued() const { return m_separatorQueued; }

private:
    // The toolkit draws the rows in a window of its own, which holds the
    // keyboard; its focus ring is drawn over them once they are painted.
    void DrawRowsFocusRing();

    bool m_separatorQueued = false;
    bool m_ringQueued = false;
};

class AnalyzeCleanupSvgDialog : public wxDialog {
public:
    AnalyzeCleanupSvgDialog(wxWindow* mainWindow, CommandHistory& history);
    ~AnalyzeCleanupSvgDialog() override = default;

    void Analyze();
    void FillIssueList();
    void UpdateDetails();
    void SetDetails(const wxString& title, const wxString& text);
    void RefreshAnalysis();
    // Drops the issues (they name elements of a document that is gone),
    // disables the buttons that act on them and hides the window; the next
    // Analyze/Clean Up command analyses the document then open.
    void Forget();
    void RefreshEditorViews();
    int GetSelectedIssueIndex() const;
    const std::vector<CleanupIssue>& Issues() const { return m_issues; }

    bool ApplyFixAction(const CleanupIssue& issue);
    bool RunLowRiskFixes();
    bool RunAllFixes();
    bool ConfirmFixAll();
    bool ApplyLowRiskFixes();

    // For tests and the later main window.
    wxStaticText* SummaryText() const { return m_summary; }
    wxStaticText* DetailsTitleText() const { return m_detailsTitle; }
    wxStaticText* DetailsBodyText() const { return m_detailsBody; }
    SvgCleanupIssueListCtrl* IssueList() const { return m_list; }
    wxButton* RefreshButton() const { return m_refresh; }
    wxButton* SelectButton() const { return m_select; }
    wxButton* FixButton() const { return m_fix; }
    wxButton* LowRiskButton() const { return m_lowRisk; }
    wxButton* FixAllButton() const { return m_fixAll; }
    wxButton* CloseButton() const { return m_close; }

    void OnIssueSelectionChanged(wxEvent& event);
    void OnSelectAffected(wxCommandEvent& event);
    void OnFixSelected(wxCommandEvent& event);
    void OnApplyLowRiskFixes(wxCommandEvent& event);
    void OnFixAll(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

private:
    void AfterSuccessfulFix();

    wxWindow* m_mainWindow;
    CommandHistory& m_history;
    wxStaticText* m_summary = nullptr;
    SvgCleanupIssueListCtrl* m_list = nullptr;
    wxPanel* m_detailsPanel = nullptr;
    wxStaticText* m_detailsTitle = nullptr;
    wxStaticText* m_detailsBody = nullptr;
    wxButton* m_refresh = nullptr;
    wxButton* m_select = nullptr;
    wxButton* m_fix = nullptr;
    wxButton* m_lowRisk = nullptr;
    wxButton* m_fixAll = nullptr;
    wxButton* m_close = nullptr;
    std::vector<CleanupIssue> m_issues;
    wxString m_detailsTitleText;
    wxString m_detailsBodyText;
};

// Gets the owner's dialog (creating it on first use with `mainWindow` as
// parent), re-analyses it and shows and raises it. Nothing for a sprite
// session or without an icon.
AnalyzeCleanupSvgDialog* ShowAnalyzeCleanupSvgDialog(wxWindow* mainWindow, CommandHistory& history,
                                                     AnalyzeCleanupSvgDialog*& slot);

}  // namespace sw
