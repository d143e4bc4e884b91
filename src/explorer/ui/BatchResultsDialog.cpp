/*
 * Reports the result of a finished batch and blocks until the user closes the window. The
 * constructor turns the result into plain text once and keeps no reference to it; the free
 * function builds the dialog, runs it and discards its return code.
 */
#include "explorer/ui/BatchResultsDialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/engine/BatchCommit.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "ui/DialogFrame.h"
#include "ui/LongPathPrefixes.h"
#include "ui/WrappedLabel.h"

namespace sw {

ExplorerBatchResultsDialog::ExplorerBatchResultsDialog(wxWindow* parent, const wxString& title,
                                                       const wxString& message,
                                                       const IconExplorerBatchCommitResult& result)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, kResizableDialogStyle, wxS("dialog"))
{
    SetBackgroundColour(DialogBackgroundColour());
    SetForegroundColour(DialogTextColour());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(FromDIP(10));
    // Prefixes are stripped before WrapLabel runs, so the line breaks fit the text that is really
    // shown.
    auto* text = new wxStaticText(this, wxID_ANY, StripLongPathPrefixes(message), wxDefaultPosition, wxDefaultSize,
                                  0, wxS("staticText"));
    text->SetForegroundColour(DialogTextColour());
    WrapLabel(*text, FromDIP(560));
    sizer->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(20));
    sizer->AddSpacer(FromDIP(20));
    // Without wrapping, each path stays on one line and long ones scroll sideways. Proportion 1
    // gives this box the extra height when the dialog grows.
    m_details = new wxTextCtrl(this, wxID_ANY, BuildExplorerBatchResultsDetails(result), wxDefaultPosition,
                               FromDIP(wxSize(560, 240)), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP,
                               wxDefaultValidator, wxS("text"));
    m_details->SetLabel(_("File results and diagnostics"));
    sizer->Add(m_details, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(20));
    sizer->AddSpacer(FromDIP(20));
    // Close carries the cancel id and is also the default button, so Enter, Escape and a click all
    // end the modal loop the same way.
    auto* close = new wxButton(this, wxID_CANCEL, _("Close"));
    close->SetDefault();
    sizer->Add(close, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, FromDIP(20));
    SetSizerAndFit(sizer);
    SetMinSize(GetSize());
    SetEscapeId(wxID_CANCEL);
    CentreOnParent();
}

void ShowExplorerBatchResultsDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                    const IconExplorerBatchCommitResult& result)
{
    // A stack object is enough here because ShowModal returns after the dialog has ended.
    ExplorerBatchResultsDialog dialog(parent, title, message, result);
    dialog.ShowModal();
}

}  // namespace sw
