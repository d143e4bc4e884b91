// The direction the desktop's widgets lay themselves out in for the whole
// program: right to left mirrors every window (menus, sizers, scroll bars)
// as the toolkit does for a right-to-left language.
#pragma once

class wxWindow;

namespace swplatform {

// Sets the direction of every widget created from now on; call it before
// the first window.
void SetInterfaceRightToLeft(bool rightToLeft);

// What SetInterfaceRightToLeft last set (false before it is called). The
// toolkit gives each new top-level window the application's direction,
// which it takes from the locale; the program switches only the catalogues
// and keeps the locale as it is (left to right when it names no language),
// so the application answers with this instead.
bool InterfaceIsRightToLeft();

// Lays out the window (and what it is made of) left to right whatever the
// interface direction, for a value that is code or numbers: a viewBox, a
// coordinate, a colour, a path or a file name. In a right-to-left row the
// bidirectional rules would put the numbers and separators of such a value
// in reverse order ("0 0 48 32" read as "32 48 0 0", "-4" as "4-"). The
// window keeps its place in the mirrored row; only its own text turns.
void ShowLeftToRight(wxWindow& window);

}  // namespace swplatform
