// The dialogs that ask for a sprite's parameters: New Sprite, Sprite
// Properties and New Icon (one dialog in three modes, checking its values
// on OK), and the Icon Explorer's Create Sprite confirmation, which checks
// nothing (its opener checks the file name).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <wx/dialog.h>

class wxCheckBox;
class wxInitDialogEvent;
class wxListCtrl;
class wxTextCtrl;
class wxQvSpinCtrlDouble;
class wxQvTextCtrl;

namespace sw {

class NewSpriteDialog : public wxDialog {
public:
    // `newIcon` wins over `properties`; neither is New Sprite. Sizes are
    // held to 8–1,024 and the count to 1–1,000 (1 for New Icon).
    NewSpriteDialog(wxWindow* parent, const wxString& name, const wxString& description, int width, int height,
                    int count, bool properties, bool newIcon);

    void OnOk(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Keeps the other field at the reference proportion after one changed.
    // While a number is still being typed (`typing`), a value the proportion
    // cannot reach waits for the commit instead of being rewritten under the
    // caret: 1,024 typed key by key passes through 10.
    void SyncAspectRatio(bool widthChanged, bool typing = false);
    // The field's text as a whole number within the limits, or nothing.
    static std::optional<int> ReadSpinValue(const wxQvSpinCtrlDouble* field, int minimum, int maximum);

    // Blanks around the name dropped, except in Sprite Properties.
    wxString GetName() const;
    wxString GetDescription() const;
    int GetIconWidth() const { return m_widthValue; }
    int GetIconHeight() const { return m_heightValue; }
    int GetIconCount() const { return m_countValue; }

    wxQvTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetDescriptionField() const { return m_description; }
    wxQvSpinCtrlDouble* GetWidthField() const { return m_width; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_height; }
    wxQvSpinCtrlDouble* GetCountField() const { return m_count; }
    wxCheckBox* GetKeepAspectRatio() const { return m_keepAspectRatio; }

private:
    void OnKeepAspectRatio(wxCommandEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);

    wxQvTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxQvSpinCtrlDouble* m_width = nullptr;
    wxQvSpinCtrlDouble* m_height = nullptr;
    wxQvSpinCtrlDouble* m_count = nullptr;
    wxCheckBox* m_keepAspectRatio = nullptr;
    int m_widthValue = 32;
    int m_heightValue = 32;
    int m_countValue = 1;
    bool m_updating = false;
    // The side whose typed value is waiting for the commit (true: width).
    std::optional<bool> m_waitingSide;
    bool m_initialised = false;
    bool m_properties = false;
    bool m_newIcon = false;
    wxString m_initialName;
    wxString m_initialDescription;
};

class ExplorerCreateSpriteDialog : public wxDialog {
public:
    // `icons` holds each icon's name and its size text.
    ExplorerCreateSpriteDialog(wxWindow* parent, const wxString& fileName,
                               const std::vector<std::pair<wxString, wxString>>& icons);

    wxString GetFileName() const;
    wxQvTextCtrl* GetFileNameField() const { return m_fileName; }
    wxListCtrl* GetIconList() const { return m_icons; }

private:
    wxQvTextCtrl* m_fileName = nullptr;
    wxListCtrl* m_icons = nullptr;
};

}  // namespace sw
