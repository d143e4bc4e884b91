// Keys, text and clicks for the dialog tests, sent through the display
// server as a keyboard and mouse would (wxUIActionSimulator's XTest events).
// Each action returns once the toolkit has handled every event it made (see
// real_input::Drain), never after a fixed pause: on a loaded machine a pause
// can end before the events arrived, and on a quiet one it waits for nothing.
#pragma once

#include <algorithm>
#include <functional>

#include <wx/gdicmn.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ui/support/RealInput.h"

namespace dialog_input {

inline void Key(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    real_input::Drain();
}

// Types text into the focused control.
inline void Type(const char* text)
{
    wxUIActionSimulator input;
    input.Text(text);
    real_input::Drain();
}

// Puts the pointer on a screen point and waits until the window under it has
// seen the motion: GTK hands motion on at its next frame, so a drag step or a
// press that follows lands where the pointer is.
inline void MovePointer(const wxPoint& screen)
{
    wxUIActionSimulator input;
    input.MouseMove(screen);
    // A drag may end off the screen; the server keeps the pointer at its edge.
    const wxSize display = wxGetDisplaySize();
    const wxPoint lands(std::clamp(screen.x, 0, display.x - 1), std::clamp(screen.y, 0, display.y - 1));
    real_input::PumpUntil([&] { return wxGetMousePosition() == lands; }, 5000);
    real_input::Drain();
    real_input::AwaitFrame(screen);
    real_input::Drain();
}

inline void PressButton()
{
    wxUIActionSimulator input;
    input.MouseDown();
    real_input::Drain();
}

inline void ReleaseButton()
{
    wxUIActionSimulator input;
    input.MouseUp();
    real_input::Drain();
}

// Clicks a screen point with the left button.
inline void ClickAt(const wxPoint& screen)
{
    MovePointer(screen);
    wxUIActionSimulator input;
    input.MouseClick();
    real_input::Drain();
}

// Clicks the middle of a window with the left button.
inline void Click(wxWindow* window)
{
    real_input::AwaitLaidOut(window);
    const wxRect rect = window->GetScreenRect();
    ClickAt(wxPoint(rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2));
}

// Waits until a shown window is on the screen and laid out.
inline void WaitShown(wxWindow* window)
{
    real_input::PumpUntil([&] { return window->IsShownOnScreen(); }, 5000);
    real_input::Drain();
}

// Lets the toolkit handle what is pending (a focus change, a layout) before
// the next step reads the window.
inline void Settle() { real_input::Drain(); }

}  // namespace dialog_input
