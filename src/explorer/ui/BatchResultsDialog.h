// The modal report of an applied, partly applied or failed in-place batch:
// the message above a read-only box of every changed or recovery path and
// every finding, and Close.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxTextCtrl;

namespace sw {

struct IconExplorerBatchCommitResult;

class ExplorerBatchResultsDialog : public wxDialog {
public:
    ExplorerBatchResultsDialog(wxWindow* parent, const wxString& title, const wxString& message,
                               const IconExplorerBatchCommitResult& result);
    wxTextCtrl* GetDetailsBox() const { return m_details; }

private:
    wxTextCtrl* m_details = nullptr;
};

// Shows the dialog modally and returns when it is closed.
void ShowExplorerBatchResultsDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                    const IconExplorerBatchCommitResult& result);

}  // namespace sw
