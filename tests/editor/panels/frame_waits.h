// Waits of the panels' window tests on what the toolkit has done, never on
// the clock.
#pragma once

#include <wx/utils.h>
#include <wx/window.h>

#include "ui/support/RealInput.h"

namespace panels_test {

// Lets the toolkit handle what the input so far sent, then run one whole
// frame: GTK places child windows and hands on held-back pointer motion in
// its frame, so the positions, sizes and states read next are the ones on
// screen. The frame is that of the window's toplevel, or of the one under
// the pointer.
inline void AwaitFrameDrawn(const wxWindow* window = nullptr)
{
    real_input::Drain();
    real_input::AwaitFrame(window != nullptr ? window->GetScreenRect().GetPosition() +
                                                   wxPoint(window->GetSize().x / 2, window->GetSize().y / 2)
                                             : wxGetMousePosition());
    real_input::Drain();
}

}  // namespace panels_test
