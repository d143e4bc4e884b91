/*
 * Each callback is a lambda without captures that opens a modal window, waits for it and hands
 * back a plain value: a button id, a flag or a path. DesktopStylesInteraction builds a new bundle
 * on each call, so a caller can replace single members without touching another holder.
 * AskLabelled decides at the time of the question which of the two box callbacks answers it.
 */
#include "styles/ui/StylesInteraction.h"

#include <wx/filedlg.h>
#include <wx/textdlg.h>

#include "editor/controllers/window/FileManagerFolder.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/qvMessageBox.h"

namespace swstylesui {

namespace {

// The text before the bar is what the dialog shows and the part after it is the pattern. Import
// and export share it, so both offer the same file type.
const wxString kLibraryFilter = wxS("Shapewright style libraries (*.qvstyle)|*.qvstyle");

}  // namespace

StylesInteraction DesktopStylesInteraction()
{
    StylesInteraction interaction;
    interaction.messageBox = [](wxWindow* parent, const wxString& message, long style, const wxString& caption) {
        // The default button goes to the box as an id of its own: wxYES_NO | wxNO_DEFAULT gives
        // wxID_NO, a style without wxNO_DEFAULT gives wxID_NONE.
        const int defaultButton = (style & wxNO_DEFAULT) ? wxID_NO : wxID_NONE;
        return qvMessageBox(message, style, wxString(), caption, parent, nullptr, wxString(), wxString(), wxString(),
                            wxString(), defaultButton);
    };
    interaction.textEntry = [](wxWindow* parent, const wxString& caption, const wxString& defaultText,
                               wxString& text) {
        wxTextEntryDialog dialog(parent, _("Name:"), caption, defaultText, wxOK | wxCANCEL);
        sw::ApplyDialogButtonLayout(&dialog);
        sw::CentreDialogOnParentDisplay(&dialog);
        // The caller's text is written only after OK, so a cancelled entry leaves it as it was.
        if (dialog.ShowModal() != wxID_OK)
            return false;
        text = dialog.GetValue();
        return true;
    };
    interaction.chooseImportFile = [](wxWindow* parent) {
        wxFileDialog dialog(parent, _("Import Style Library"), wxString(), wxString(), kLibraryFilter,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    };
    interaction.chooseExportFile = [](wxWindow* parent, const wxString& defaultName) {
        // A returned path may name an existing file; the overwrite prompt has then already been
        // answered.
        wxFileDialog dialog(parent, _("Export Style Library"), wxString(), defaultName, kLibraryFilter,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
    };
    interaction.openFolder = [](const wxString& folder) { return sw::OpenFolderInExplorer(folder, false); };
    interaction.labelledBox = [](wxWindow* parent, const wxString& message, long style, const wxString& caption,
                                 const wxString& yesLabel, const wxString& noLabel) {
        const int defaultButton = (style & wxNO_DEFAULT) ? wxID_NO : wxID_NONE;
        return qvMessageBox(message, style, wxString(), caption, parent, nullptr, yesLabel, noLabel, wxString(),
                            wxString(), defaultButton);
    };
    interaction.classNameEntry = [](wxWindow* parent, const wxString& caption, const wxString& defaultText,
                                    wxString& text) {
        wxTextEntryDialog dialog(parent, _("Class name (without a leading dot):"), caption, defaultText,
                                 wxOK | wxCANCEL | wxCENTRE);
        sw::ApplyDialogButtonLayout(&dialog);
        sw::CentreDialogOnParentDisplay(&dialog);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        text = dialog.GetValue();
        return true;
    };
    return interaction;
}

int AskLabelled(const StylesInteraction& interaction, wxWindow* parent, const wxString& message, long style,
                const wxString& caption, const wxString& yesLabel, const wxString& noLabel)
{
    // With neither callback set the answer is wxNO, so a question nobody can answer counts as
    // refused.
    if (interaction.labelledBox)
        return interaction.labelledBox(parent, message, style, caption, yesLabel, noLabel);
    return interaction.messageBox ? interaction.messageBox(parent, message, style, caption) : wxNO;
}

}  // namespace swstylesui
