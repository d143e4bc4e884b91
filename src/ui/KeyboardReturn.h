// Where the keys go when the window, box or dialog that held them goes away.
#pragma once

namespace sw {

// The rule every top-level window of the program follows from then on: when
// it is the active window again, or a control of it loses the keys, and then
// no control of it would take a key (a dialog, a pop-up or a progress window
// that held them has gone, or the control that held them was hidden or
// disabled meanwhile), the keys go back to the control of that window that
// held them last and can take them again (the control that asked for the
// dialog), else to the window's first Tab stop. Giving them is an ordinary
// focus change, so a screen reader hears where they went. A second call
// does nothing.
void InstallKeyboardReturn();

}  // namespace sw
