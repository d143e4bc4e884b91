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
};

// The real windows: qvMessageBox, a text entry dialog, the toolkit's file
// dialogs and the desktop's file manager.
StylesInteraction DesktopStylesInteraction();

}  // namespace swstylesui
