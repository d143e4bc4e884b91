// The Explorer's small modal dialogs in the batch frame: a one-line text
// entry (renames), a single choice (the Apply Palette batch), New Folder and
// Group in Folder, and the messages of the folder-name check. Escape ends
// each with wxID_CANCEL, also while its text field has the focus.
#pragma once

#include <string>

#include <functional>
#include <optional>

#include <wx/dialog.h>
#include <wx/string.h>

class wxCheckBox;
class wxTextCtrl;
class qvThemedChoice;

namespace sw {

// The message of a result code of ValidateExplorerFolderName.
wxString ExplorerFolderNameMessage(int code, bool shown = true);
// The rule an SVG file name breaks, in words; empty for a valid name.
wxString ExplorerSvgFileNameMessage(const std::string& name, bool shown = true);

class ExplorerTextEntryDialog : public wxDialog {
public:
    // On the first show the field takes the focus with `selectionEnd`
    // leading characters selected (clamped to the text), or all without one.
    ExplorerTextEntryDialog(wxWindow* parent, const wxString& prompt, const wxString& title,
                            const wxString& initialValue, std::optional<int> selectionEnd = std::nullopt);
    wxString GetValue() const;
    wxTextCtrl* GetTextCtrl() const { return m_text; }

private:
    wxTextCtrl* m_text = nullptr;
    std::optional<int> m_selectionEnd;
    bool m_selectionApplied = false;
};

class ExplorerSingleChoiceDialog : public wxDialog {
public:
    ExplorerSingleChoiceDialog(wxWindow* parent, const wxString& message, const wxString& title,
                               const wxArrayString& choices);
    void SetSelection(int index);
    int GetSelection() const;
    qvThemedChoice* GetChoice() const { return m_choice; }

private:
    qvThemedChoice* m_choice = nullptr;
};

class NewExplorerFolderDialog : public wxDialog {
public:
    // Creates the folder of the typed name; false with an optional message
    // keeps the dialog open.
    using CreateFolder = std::function<bool(const wxString& name, wxString& message)>;
    NewExplorerFolderDialog(wxWindow* parent, CreateFolder createFolder);
    ~NewExplorerFolderDialog() override;
    wxString GetFolderName() const;
    wxTextCtrl* GetTextCtrl() const { return m_text; }

private:
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* m_text = nullptr;
    CreateFolder m_createFolder;
};

class IconExplorerGroupIconsDialog : public wxDialog {
public:
    IconExplorerGroupIconsDialog(wxWindow* parent, const wxString& initialName, bool moveIcons);
    wxString GetFolderName() const;
    bool GetMoveIcons() const;
    wxTextCtrl* GetTextCtrl() const { return m_text; }
    wxCheckBox* GetMoveCheckBox() const { return m_move; }

private:
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* m_text = nullptr;
    wxCheckBox* m_move = nullptr;
};

}  // namespace sw
