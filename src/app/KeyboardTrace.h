// A line for the tests that drive a started editor with real keys: whether
// the editor's toolkit holds the keyboard, as the editor itself has seen it.
#pragma once

class wxTopLevelWindow;

namespace sw {

// When the environment's SW_EDITOR_TRACE names a file, appends
// "keyboard=taken" to it once the toolkit has handled the activation of
// `window` (keys sent from then on reach it) and "keyboard=lost" once it has
// handled the window losing it, and "menu=open" once one of its menus (or
// submenus) has opened and so takes the keys, and "startup=over" once the
// start-up work after the first frame (the update check and its progress
// window among it) is over; nothing otherwise.
void TraceKeyboardOf(wxTopLevelWindow& window);

}  // namespace sw
