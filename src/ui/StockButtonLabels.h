// The stock buttons of a dialog labelled in the interface language. The
// toolkit labels stock buttons through the desktop's own locale, which the
// editor does not switch (it switches its catalogues only), so a Japanese
// interface on an English desktop would show "Cancel".
#pragma once

#include <wx/string.h>

class wxMessageDialog;
class wxWindow;

namespace sw {

// The interface language's label of the OK, Cancel, Yes, No, Apply or
// Close button, with its accelerator; empty for any other identifier.
wxString StockButtonLabel(int id);

// Gives the OK, Cancel, Yes, No, Apply and Close buttons under `dialog`
// their translated labels, keeping the spaces a label is padded with;
// buttons that are not there, and buttons a dialog labelled itself (an OK
// reading "Export"), are left as they are.
void LabelStockButtons(wxWindow* dialog);

// Gives the buttons of a desktop message dialog the same labels; call it
// before showing the dialog.
void LabelStockButtons(wxMessageDialog& dialog);

// wxMessageBox with the buttons in the interface language.
int MessageBoxInLanguage(const wxString& message, const wxString& caption, long style, wxWindow* parent);

}  // namespace sw
