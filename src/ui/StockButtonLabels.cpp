#include "ui/StockButtonLabels.h"

#include <wx/button.h>
#include <wx/defs.h>
#include <wx/msgdlg.h>
#include <wx/stockitem.h>
#include <wx/translation.h>
#include <wx/window.h>

#include "platform/ui/ButtonLabelText.h"

namespace sw {

namespace {

struct StockButton {
    int id;
    const char* label;  // the editor's catalogue's text
    const char* plain;  // the English label without its accelerator
};

const StockButton kStockButtons[] = {
    {wxID_OK, wxTRANSLATE("&OK"), "OK"},          {wxID_CANCEL, wxTRANSLATE("&Cancel"), "Cancel"},
    {wxID_YES, wxTRANSLATE("&Yes"), "Yes"},       {wxID_NO, wxTRANSLATE("&No"), "No"},
    {wxID_APPLY, wxTRANSLATE("&Apply"), "Apply"}, {wxID_CLOSE, wxTRANSLATE("&Close"), "Close"},
};

const StockButton* FindStockButton(int id)
{
    for (const auto& button : kStockButtons)
        if (button.id == id)
            return &button;
    return nullptr;
}

// Whether `label` (padding removed) is one the toolkit or the editor gives
// the button by default, in English or translated, with or without the
// accelerator: a dialog's own label ("Export" on an OK) is none of these.
bool ReadsAsStockLabel(const StockButton& button, const wxString& label)
{
    if (label.empty() || wxIsStockLabel(button.id, label))
        return true;
    const wxString english = wxString::FromUTF8(button.label);
    const wxString plain = wxString::FromUTF8(button.plain);
    const wxString bare = wxControl::RemoveMnemonics(label);
    return bare.CmpNoCase(plain) == 0 || bare == wxGetTranslation(plain) ||
           bare == wxControl::RemoveMnemonics(wxGetTranslation(english));
}

}  // namespace

wxString StockButtonLabel(int id)
{
    const StockButton* button = FindStockButton(id);
    return button ? wxGetTranslation(wxString::FromUTF8(button->label)) : wxString();
}

void LabelStockButtons(wxWindow* dialog)
{
    if (!dialog)
        return;
    for (const auto& stock : kStockButtons) {
        auto* found = dynamic_cast<wxButton*>(dialog->FindWindow(stock.id));
        if (!found)
            continue;
        const wxString current = found->GetLabel();
        wxString trimmed = current;
        trimmed.Trim(true).Trim(false);
        if (!ReadsAsStockLabel(stock, trimmed))
            continue;
        // Keeps the padding some dialogs give their buttons.
        const size_t lead = current.find_first_not_of(wxS(' '));
        const size_t trail = current.find_last_not_of(wxS(' '));
        const wxString before = lead == wxString::npos ? wxString() : current.substr(0, lead);
        const wxString after = trail == wxString::npos ? wxString() : current.substr(trail + 1);
        found->SetLabel(before + StockButtonLabel(stock.id) + after);
        swplatform::ShowOwnButtonLabel(found);
        found->SetMinSize(wxDefaultSize);
        found->SetMinSize(found->GetBestSize());
    }
}

void LabelStockButtons(wxMessageDialog& dialog)
{
    dialog.SetOKCancelLabels(StockButtonLabel(wxID_OK), StockButtonLabel(wxID_CANCEL));
    dialog.SetYesNoCancelLabels(StockButtonLabel(wxID_YES), StockButtonLabel(wxID_NO), StockButtonLabel(wxID_CANCEL));
}

int MessageBoxInLanguage(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    // As wxMessageBox: a symbol unless the style names one or none, and
    // the dialog's answer mapped to the style bits.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, message, caption, style);
    LabelStockButtons(dialog);
    switch (dialog.ShowModal()) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    default:
        return wxCANCEL;
    }
}

}  // namespace sw
