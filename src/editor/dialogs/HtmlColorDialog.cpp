/*
 * Builds a small dialog with one prefilled text field above an OK / Cancel row. The constructor
 * does all the layout and keeps the field in m_text, which GetTextField hands out so the text can
 * be read once the dialog has ended. Key presses and the close box are passed to shared frame
 * helpers.
 */
#include "editor/dialogs/HtmlColorDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "editor/dialogs/DialogRows.h"

namespace sw {

HtmlColorDialog::HtmlColorDialog(wxWindow* parent, const wxString& title, const wxString& text)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(ScaleForDpi(10));
    row->Add(MakeDialogLabel(this, _("HTML Color :"), wxSize(ScaleForDpi(100), ScaleForDpi(16))), 0,
             wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_text = new wxQvTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxSize(ScaleForDpi(100), ScaleForDpi(22)), 0,
                              wxDefaultValidator, wxS("wxQvTextCtrl"));
    row->Add(m_text, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(ScaleForDpi(30));
    main->Add(row, 0, wxALL, 5);
    main->AddSpacer(ScaleForDpi(10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    main->Add(buttons, 0, wxEXPAND | wxALL, ScaleForDpi(5));

    // The char hook arrives before the focused field treats the key as ordinary input, so the
    // shared helper sees it first.
    Bind(wxEVT_CHAR_HOOK, &HtmlColorDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &HtmlColorDialog::OnCloseWindow, this);
    // Fits the window to the sizer's minimum size, so it has to come after the last row is added.
    SetSizerAndFit(main);
    // Typing replaces the colour shown.
    m_text->SetFocus();
    m_text->SelectAll();
}

void HtmlColorDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void HtmlColorDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

}  // namespace sw
