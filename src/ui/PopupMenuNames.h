// What a pop-up menu is for, said as it opens.
#pragma once

namespace sw {

// The rule every pop-up menu of the program follows from then on: as it
// opens it is named after the control that asked for it, the one the last
// key or click went to in the window the menu opens over (for a tool bar,
// the tool that asked), else the control that holds the keys there, else
// that window itself. A
// reader then says "Batch Processing menu", not an unnamed menu. Submenus
// and a menu bar's menus keep the name their item gives them. A second
// call does nothing.
void InstallPopupMenuNames();

}  // namespace sw
