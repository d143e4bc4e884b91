// The direction the desktop's widgets lay themselves out in for the whole
// program: right to left mirrors every window (menus, sizers, scroll bars)
// as the toolkit does for a right-to-left language.
#pragma once

namespace swplatform {

// Sets the direction of every widget created from now on; call it before
// the first window.
void SetInterfaceRightToLeft(bool rightToLeft);

}  // namespace swplatform
