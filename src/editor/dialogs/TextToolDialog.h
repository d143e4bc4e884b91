// "Add Text": the font face and the line of text the text tool outlines.
// Both fields start from the last accepted use in this run; the dialog only
// collects them and checks nothing.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

class qvThemedChoice;
class wxQvTextCtrl;

namespace sw {

// The face and text last accepted, for the program's run (the text tool
// writes them, the dialog reads them).
struct TextToolMemory {
    wxString fontFace;
    wxString text;
};
TextToolMemory& RememberedTextToolEntries();

// The installed faces sorted ascending, each once.
wxArrayString SortedUniqueFaceNames(wxArrayString faces);
// The face preselected from a list: the remembered one when listed, else
// "Segoe UI" when listed, else the first; -1 for an empty list.
int InitialFaceSelection(const wxArrayString& faces, const wxString& remembered);
// The text as the tool takes it: carriage returns dropped, line feeds
// turned into blanks, white space trimmed at both ends.
wxString CleanTextToolEntry(const wxString& text);

class TextToolDialog : public wxDialog {
public:
    // `faces` for tests; by default the system's faces.
    explicit TextToolDialog(wxWindow* parent, const wxArrayString* faces = nullptr);
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    // The selected face's name, empty when none is selected.
    wxString GetFontFace() const;
    wxString GetText() const;
    qvThemedChoice* GetFontChoice() const { return m_fontChoice; }
    wxQvTextCtrl* GetTextField() const { return m_textField; }

private:
    qvThemedChoice* m_fontChoice = nullptr;
    wxQvTextCtrl* m_textField = nullptr;
};

}  // namespace sw
