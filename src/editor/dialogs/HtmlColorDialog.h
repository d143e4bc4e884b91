// Asks for a colour typed as HTML text. The dialog accepts any text: the
// caller checks the syntax, reports a bad value and asks again.
#pragma once

#include <wx/dialog.h>

class wxQvTextCtrl;

namespace sw {

class HtmlColorDialog : public wxDialog {
public:
    HtmlColorDialog(wxWindow* parent, const wxString& title, const wxString& text);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    // Read after OK, as typed: neither trimmed nor checked.
    wxQvTextCtrl* GetTextField() const { return m_text; }

private:
    wxQvTextCtrl* m_text = nullptr;
};

}  // namespace sw
