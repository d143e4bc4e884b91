// SVG Properties of a plain document: output size or responsive, the
// preserveAspectRatio choice, and the root's id, title and description. The
// canvas size and viewBox are shown for reference. The dialog checks
// nothing; the document checks what the opener applies after OK.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxQvSpinCtrlDouble;
class wxQvTextCtrl;
class qvThemedChoice;

namespace sw {

// The number a width or height text shows: blanks dropped, a trailing "px"
// of any case dropped, then the whole rest read as a number with a point.
// Anything else (other units, empty, zero or less) gives `fallback`.
double ParsePixelLength(const wxString& text, int fallback);

class SvgDocumentPropertiesDialog : public wxDialog {
public:
    SvgDocumentPropertiesDialog(wxWindow* parent, int canvasWidth, int canvasHeight, const wxString& widthText,
                                const wxString& heightText, const wxString& viewBox, const wxString& id,
                                const wxString& title, const wxString& description,
                                const wxString& preserveAspectRatio, bool responsive);

    // Empty while responsive; an unchanged field gives back the text it
    // opened with (units and all), a changed one its whole number.
    wxString GetSvgWidthText() const;
    wxString GetSvgHeightText() const;
    void UpdateOutputSizeEnabled();

    bool IsResponsive() const;
    wxString GetSvgId() const;
    wxString GetTitleText() const;
    wxString GetDescriptionText() const;
    // Empty for the default item: the attribute goes.
    wxString GetPreserveAspectRatio() const;

    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxCheckBox* GetResponsiveBox() const { return m_responsive; }
    wxQvSpinCtrlDouble* GetWidthField() const { return m_widthField; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_heightField; }
    wxQvTextCtrl* GetIdField() const { return m_idField; }
    wxTextCtrl* GetDescriptionField() const { return m_descriptionField; }
    qvThemedChoice* GetAspectChoice() const { return m_aspectChoice; }

private:
    wxString SizeText(const wxQvSpinCtrlDouble* field, double initial, const wxString& starting) const;

    wxString m_startingWidth;
    wxString m_startingHeight;
    double m_initialWidth = 0;
    double m_initialHeight = 0;
    wxCheckBox* m_responsive = nullptr;
    wxStaticText* m_widthLabel = nullptr;
    wxQvSpinCtrlDouble* m_widthField = nullptr;
    wxStaticText* m_heightLabel = nullptr;
    wxQvSpinCtrlDouble* m_heightField = nullptr;
    wxQvTextCtrl* m_idField = nullptr;
    wxQvTextCtrl* m_titleField = nullptr;
    wxTextCtrl* m_descriptionField = nullptr;
    qvThemedChoice* m_aspectChoice = nullptr;
};

}  // namespace sw
