// Whether a window holds the keyboard, as the desktop toolkit knows it.
#pragma once

class wxWindow;

namespace swplatform {

// True while the keyboard focus of the window's top-level window is the
// window or lies inside it, and that top-level window has the desktop's
// keyboard. Unlike the toolkit's own FindFocus(), which keeps naming the
// window that had the focus before a pop-up menu for as long as the menu's
// call runs (a dialog opened from a menu item runs inside it), this follows
// the focus the keys really go to.
bool HoldsKeyboardFocus(const wxWindow& window);

// True while the window's top-level window has the desktop's keyboard but no
// control of it would take a key: its focus is none, or a control that is
// hidden, unmapped or disabled (the toolkit clears the focus of a control
// that is disabled or hidden, and keeps none of its own to go back to).
bool KeysGoNowhere(const wxWindow& topLevel);

// Gives the keys to the first control of the top-level window the Tab key
// reaches; false when it holds none.
bool FocusFirstTabStop(wxWindow& topLevel);

}  // namespace swplatform
