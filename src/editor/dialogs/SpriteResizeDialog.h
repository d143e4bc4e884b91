// Resize Icon and Resize Canvas for one icon of a sprite: fractional sizes,
// the two fields kept at the icon's proportion while Keep Aspect Ratio is
// ticked, checked on OK. A size the icon already has passes unchanged even
// outside 8–1,024.
#pragma once

#include <optional>

#include <wx/dialog.h>

class wxCheckBox;
class wxQvSpinCtrlDouble;

namespace sw {

class SpriteResizeDialog : public wxDialog {
public:
    // `artwork`: Resize Icon (the drawing scales); otherwise Resize Canvas.
    SpriteResizeDialog(wxWindow* parent, const wxString& title, double width, double height, bool artwork);

    void OnOk(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Moves the other field after `widthEdited` (or the height) changed.
    // While a number is still being typed (`typing`), a value outside what
    // the proportion allows waits for the commit rather than being clamped
    // under the caret.
    void SyncLinkedDimension(bool widthEdited, bool typing = false);

    // After OK: the accepted sizes, and whether the proportion is to stay.
    double GetStoredWidth() const { return m_storedWidth; }
    double GetStoredHeight() const { return m_storedHeight; }
    bool IsKeepAspectRatio() const;

    wxQvSpinCtrlDouble* GetWidthField() const { return m_width; }
    wxQvSpinCtrlDouble* GetHeightField() const { return m_height; }
    wxCheckBox* GetKeepAspectRatio() const { return m_keep; }

private:
    std::optional<double> ReadDimension(const wxQvSpinCtrlDouble* field, const wxString& recorded, double stored) const;
    void RecordTexts();
    void OnKeepToggled(wxCommandEvent& event);

    wxQvSpinCtrlDouble* m_width = nullptr;
    wxQvSpinCtrlDouble* m_height = nullptr;
    wxCheckBox* m_keep = nullptr;
    double m_storedWidth = 32;
    double m_storedHeight = 32;
    double m_ratio = 1;
    wxString m_recordedWidth;
    wxString m_recordedHeight;
    bool m_adjusting = false;
    // The side whose typed value is waiting for the commit (true: width).
    std::optional<bool> m_waitingSide;
};

}  // namespace sw
