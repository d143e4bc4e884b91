// The installer's check box, drawn by the installer so that it follows the
// light or dark colour set and stays sharp at every display scale. It
// behaves as a check box towards the pages: GetValue, SetValue and
// wxEVT_CHECKBOX on every toggle by the user.
//
// A press only toggles when it is released over the box: pressed, moved
// away and released leaves it as it was. The space bar toggles on release;
// another key while it is held cancels the press.
#pragma once

#include <memory>

#include <wx/control.h>

namespace swplatform {
class AccessibleWindow;
}

namespace swinstall {

// Side of the box for a display scale: 13, 16, 20 or 26 pixels.
int CheckBoxSideForScale(double scale);

class InstallerCheckBox : public wxControl {
public:
    // `label` may mark its access key with "&" ("&Launch the application").
    InstallerCheckBox(wxWindow* parent, wxWindowID id, const wxString& label);
    ~InstallerCheckBox() override;

    bool GetValue() const { return m_checked; }
    void SetValue(bool checked);
    // The access key (lower case), or 0 without one.
    wxChar AccessKey() const { return m_accessKey; }
    // Toggles as a click would, telling the page.
    void Toggle();

    // The toolkit has told the shown box that the pointer is over it: the
    // box is on screen where the pointer is, and a click there reaches it.
    bool PointerOver() const;

    bool AcceptsFocus() const override { return IsEnabled(); }
    bool Enable(bool enable = true) override;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    bool ShowsPressed() const;

    wxString m_text;  // the label without "&"
    wxChar m_accessKey = 0;
    bool m_checked = false;
    bool m_mouseDown = false;
    bool m_pointerInside = false;
    bool m_pointerOver = false;
    bool m_spaceDown = false;
    // A check box on the accessibility bus, toggled by its action as by a
    // click.
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

}  // namespace swinstall
