// The zoom box in the status bar's third field: it shows the canvas's zoom
// and applies a typed or chosen one; Escape puts back what it showed.
#pragma once

#include <functional>

#include <wx/string.h>

class qvThemedComboBox;
class wxCommandEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxSizeEvent;
class wxStatusBar;

namespace sw {

class SvgCanvas;

class ZoomBoxController {
public:
    struct Host {
        std::function<SvgCanvas*()> canvas;
        // Applies "250%", "250", "1:1", "Actual" or "Fit Canvas"; false when
        // the text is no zoom.
        std::function<bool(const wxString& text)> applyZoomText;
        // Field 0 of the status bar.
        std::function<void(const wxString& text)> showStatus;
    };

    // Puts the box on the bar, follows the bar's size and shows the zoom.
    ZoomBoxController(wxStatusBar& status, Host host);
    ~ZoomBoxController();
    ZoomBoxController(const ZoomBoxController&) = delete;
    ZoomBoxController& operator=(const ZoomBoxController&) = delete;

    // Fits the box into its field; it keeps its place while the field is
    // narrower than the box's least width.
    void Position();
    // Shows the canvas's zoom, disabled without a loaded document.
    void Update();
    qvThemedComboBox* Box() const { return m_box; }

private:
    void OnEnter(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnStatusSize(wxSizeEvent& event);

    wxStatusBar& m_status;
    Host m_host;
    qvThemedComboBox* m_box = nullptr;
    wxString m_shown;
    bool m_updating = false;
};

}  // namespace sw
