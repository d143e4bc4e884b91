// After a canvas command from the menu bar or a pane, the keyboard focus goes
// back to the canvas once the command's event is over, unless the user is
// working somewhere else by then.
#pragma once

#include <functional>

class wxWindow;

namespace sw {

// The main window and the canvas are required; the control bar, the layers
// list and the styles panel may be absent.
struct CanvasCommandFocusTargets {
    wxWindow* mainWindow = nullptr;
    wxWindow* canvas = nullptr;
    wxWindow* controlBar = nullptr;
    wxWindow* layersList = nullptr;
    wxWindow* stylesPanel = nullptr;

    // True for no focus, the main window, the canvas or the control bar (or
    // inside them), and inside the layers list or styles panel unless a text
    // entry lies on the way up to that pane.
    bool IsFocusInCommandArea(wxWindow* focus) const;
    // The command area, and both required windows shown, enabled, not being
    // destroyed; the application active; no mouse capture; the main window
    // or the focus's top-level window active.
    bool MayFocusReturn(wxWindow* focus) const;
};

// True when a return was queued: it runs after the current event, and gives
// the canvas the focus only when the focus has not moved meanwhile and the
// predicate and MayFocusReturn still hold.
bool QueueCanvasCommandFocus(const CanvasCommandFocusTargets& targets, std::function<bool()> predicate);

// True for a text field or a combo box with an edit part.
bool IsTextEntryWindow(const wxWindow* window);

}  // namespace sw
