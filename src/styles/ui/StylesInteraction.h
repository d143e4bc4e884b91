// What the Styles panel asks of the user: message boxes, the name prompt, the
// import and export file choosers and the file manager. The panel holds one
// of these; the default shows the real windows, and tests put their own
// answers in its place.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;

namespace swstylesui {

struct StylesInteraction {
    // Returns wxOK, wxYES or wxNO, as the message box does.
    std::function<int(wxWindow* parent, const wxString& message, long style, const wxString& caption)> messageBox;
    // The one-line name entry: false for Cancel; `text` is what was typed,
    // untrimmed.
    std::function<bool(wxWindow* parent, const wxString& caption, const wxString& defaultText, wxString& text)>
        textEntry;
    // The chosen path, or empty for Cancel.
    std::function<wxString(wxWindow* parent)> chooseImportFile;
    std::function<wxString(wxWindow* parent, const wxString& defaultName)> chooseExportFile;
    std::function<bool(const wxString& folder)> openFolder;
    // A Yes/No box whose buttons carry their own labels; empty: messageBox.
    std::function<int(wxWindow* parent, const wxString& message, long style, const wxString& caption,
                      const wxString& yesLabel, const wxString& noLabel)>
        labelledBox;
    // The class name entry of the icon's own styles: as textEntry, with its
    // own prompt line.
    std::function<bool(wxWindow* parent, const wxString& caption, const wxString& defaultText, wxString& text)>
        classNameEntry;
};

// The box through `labelledBox`, or `messageBox` without the labels when the
// former is empty.
int AskLabelled(const StylesInteraction& interaction, wxWindow* parent, const wxString& message, long style,
                const wxString& caption, const wxString& yesLabel, const wxString& noLabel);

// The real windows: qvMessageBox, a text entry dialog, the toolkit's file
// dialogs and the desktop's file manager.
StylesInteraction DesktopStylesInteraction();

}  // namespace swstylesui
