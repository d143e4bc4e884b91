// The direction the desktop's widgets lay themselves out in for the whole
// program: right to left mirrors every window (menus, sizers, scroll bars)
// as the toolkit does for a right-to-left language.
#pragma once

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

}  // namespace swplatform
