/*
 * Asks for a zoom level as free text and hands the typed string back unparsed. The constructor
 * builds the whole window, leaving the caller to show it modally and test for wxID_OK. GetText
 * reads the live field, so call it while the dialog object still exists.
 */
#include "editor/dialogs/ZoomLevelDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/DialogPlacement.h"
#include "ui/InterfacePalette.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"

namespace sw {

ZoomLevelDialog::ZoomLevelDialog(wxWindow* parent, const wxString& initialText)
    : wxDialog(parent, wxID_ANY, _("Set Zoom Level"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    SetBackgroundColour(ThemePanelBackgroundColour());
    const int border = ScaleForDpi(14);
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* prompt = new wxStaticText(this, wxID_ANY, _("You can type a percentage or Fit Canvas:"));
    main->Add(prompt, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    // Without wxTE_PROCESS_ENTER the field would not send wxEVT_TEXT_ENTER, and the handler bound
    // below would not run.
    m_text = new wxQvTextCtrl(this, wxID_ANY, initialText, wxDefaultPosition, wxSize(ScaleForDpi(180), -1),
                              wxTE_PROCESS_ENTER);
    main->Add(m_text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    buttons->Add(ok, 0, wxRIGHT, ScaleForDpi(8));
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0);
    main->Add(buttons, 0, wxEXPAND | wxALL, border);
    ok->SetDefault();

    // Enter in the field accepts, as the OK button would.
    m_text->GetTextCtrl()->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(main);
    CentreDialogOnParentDisplay(this);
    // With the field focused and its text selected, the first key typed replaces the initial zoom.
    m_text->SetFocus();
    m_text->SelectAll();
}

wxString ZoomLevelDialog::GetText() const { return m_text->GetValue(); }

}  // namespace sw
