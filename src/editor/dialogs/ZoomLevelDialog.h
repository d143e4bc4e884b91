// "Set Zoom Level": one text field for a percentage or "Fit Canvas". The
// caller passes the current zoom as text and reads the field after OK;
// checking the text is the caller's.
#pragma once

#include <wx/dialog.h>

class wxQvTextCtrl;

namespace sw {

class ZoomLevelDialog : public wxDialog {
public:
    ZoomLevelDialog(wxWindow* parent, const wxString& initialText);

    wxString GetText() const;
    wxQvTextCtrl* TextField() const { return m_text; }

private:
    wxQvTextCtrl* m_text = nullptr;
};

}  // namespace sw
