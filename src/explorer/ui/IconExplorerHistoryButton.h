// The small drop-down arrow at the right end of the Explorer's folder box
// that opens the Recent folders menu. It draws itself (hover, pressed and
// focus looks), clicks on a release inside it or on the release of the key
// that pressed it, and sends an ordinary button-clicked event.
#pragma once

#include <memory>

#include <wx/control.h>

#include "platform/ui/AccessibleWindow.h"

namespace sw {

// What an accessibility client is told about the button; this toolkit has
// no accessibility classes, so the answers form a plain model that the
// tests read and the desktop's accessibility bus is given.
struct ExplorerHistoryButtonAccessibleState {
    bool focusable = true;
    bool unavailable = false;
    bool focused = false;
    bool hotTracked = false;
    bool pressed = false;
    bool invisible = false;
};

class IconExplorerHistoryButton : public wxControl {
public:
    explicit IconExplorerHistoryButton(wxWindow* parent);
    ~IconExplorerHistoryButton() override;

    bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }
    bool AcceptsFocusFromKeyboard() const override { return IsEnabled() && IsShown(); }
    bool Enable(bool enable = true) override;
    void SendClick();

    // The accessible answers: name and default action "Recent folders",
    // role push button, the state below; the default action clicks when
    // enabled and answers false otherwise.
    wxString AccessibleName() const { return GetName(); }
    ExplorerHistoryButtonAccessibleState AccessibleState() const;
    bool DoAccessibleDefaultAction();

    // Glyph and pen sizes at a DPI (about 9 x 5 and 1.5 at 96).
    static wxSize GlyphSize(int dpi);
    static int PenWidth(int dpi);

private:
    wxSize DoGetBestSize() const override;
    void ClearPressState();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    bool m_hover = false;
    bool m_mousePressed = false;
    bool m_keyPressed = false;
    int m_pressedKey = 0;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

}  // namespace sw
