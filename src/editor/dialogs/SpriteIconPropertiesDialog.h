// Icon Properties of one icon of a sprite: its id, name, description and
// aspect-ratio policy, with its viewBox and authored size shown read-only.
// Changed values are checked on OK; untouched ones pass as they are, so an
// id the sprite already had is never refused for its old form.
#pragma once

#include <vector>

#include <wx/dialog.h>

class wxTextCtrl;
class wxQvTextCtrl;
class qvThemedChoice;

namespace sw {

// The policy items after "Default" and "none": each alignment with "meet",
// then with "slice".
std::vector<wxString> AlignmentPolicies();
// An id the sprite may take: 1 to 256 bytes of UTF-8, a letter or "_" first,
// then letters, digits, "_", "-" and "." (ASCII only).
bool IsAcceptableSvgId(const wxString& id);

class SpriteIconPropertiesDialog : public wxDialog {
public:
    SpriteIconPropertiesDialog(wxWindow* parent, const wxString& id, const wxString& name,
                               const wxString& description, const wxString& viewBox, const wxString& widthText,
                               const wxString& heightText, const wxString& preserveAspectRatio, bool sharedSymbol);

    void OnOk(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    // Trimmed when it differs from the id the dialog opened with.
    wxString GetSvgId() const;
    wxString GetNameText() const;
    wxString GetDescriptionText() const;
    // The chosen item's value; empty for "Default".
    wxString GetPreserveAspectRatio() const;

    wxQvTextCtrl* GetIdField() const { return m_id; }
    wxQvTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetDescriptionField() const { return m_description; }
    qvThemedChoice* GetAspectChoice() const { return m_choice; }

private:

    wxQvTextCtrl* m_id = nullptr;
    wxQvTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    qvThemedChoice* m_choice = nullptr;
    std::vector<wxString> m_choiceValues;
    wxString m_startingId;
    wxString m_startingName;
    wxString m_startingDescription;
};

}  // namespace sw
