// The New Icon dialog: the new icon's name, canvas size and two creation
// options. It refuses nothing; the spin fields hold the size to 8–1,024.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxInitDialogEvent;
class wxSpinDoubleEvent;
class wxQvSpinCtrlDouble;
class wxQvTextCtrl;

namespace sw {

// Used by constructing it with the starting values, showing it, and reading the getters after OK.
// The getters do not know how the dialog ended, so the caller has to check the result before using
// them.
class NewDocumentDialog : public wxDialog {
public:
    NewDocumentDialog(wxWindow* parent, wxString name, int width, int height, bool responsive, bool embedStyles);

    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnWidthChanged(wxSpinDoubleEvent& event);
    void OnHeightChanged(wxSpinDoubleEvent& event);

    wxString GetIconName() const;
    // Returned as double because that is the spin field's value type, although the constructor
    // takes whole pixels.
    double GetIconWidth() const;
    double GetIconHeight() const;
    bool IsResponsive() const;
    bool IsEmbedStyles() const;
    bool IsSetAsDefault() const;

    wxQvTextCtrl* GetNameField() const { return m_name; }
    wxQvSpinCtrlDouble* GetWidthField() const { return m_width; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_height; }
    wxCheckBox* GetKeepAspectRatio() const { return m_keepAspectRatio; }

private:
    void OnInitDialog(wxInitDialogEvent& event);

    // Set by the first init event, so that later ones leave focus and selection alone.
    bool m_initialised = false;
    // The control pointers own nothing: the dialog deletes its child windows.
    wxQvTextCtrl* m_name = nullptr;
    wxQvSpinCtrlDouble* m_width = nullptr;
    wxQvSpinCtrlDouble* m_height = nullptr;
    wxCheckBox* m_setAsDefault = nullptr;
    wxCheckBox* m_keepAspectRatio = nullptr;
    wxCheckBox* m_responsive = nullptr;
    wxCheckBox* m_embedStyles = nullptr;
};

}  // namespace sw
