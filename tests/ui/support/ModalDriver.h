// Runs a modal dialog while a script presses keys and clicks buttons on it
// through the virtual display's input, and ends any dialog the script fails
// to end, so a broken key path fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <glib-object.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "ui/InterfaceState.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace modal_test {

// The program's appearance and the toolkit's theme variant together, as the
// editor sets them at start-up; windows made afterwards follow both.
inline void UseAppearance(int appearance)
{
    sw::SetEffectiveAppearance(appearance);
    using DefaultSettings = gpointer (*)();
    const auto lookup = reinterpret_cast<DefaultSettings>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    if (gpointer settings = lookup ? lookup() : nullptr)
        g_object_set(settings, "gtk-application-prefer-dark-theme", appearance == sw::kAppearanceDark ? TRUE : FALSE,
                     nullptr);
}

// What ShowModal returned when the guard had to end the dialog.
constexpr int kGuardEnded = -99;

// Fixed rounds of the event loop, for a caller with no condition to wait
// on. The helpers below wait on what they need instead.
// The display server's events come first (real_input::Drain): a fixed
// number of rounds can end before a loaded machine delivered them.
inline void Settle(int rounds = 15)
{
    real_input::Drain();
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// Whether the display server shows the window: the toolkit has seen it
// mapped, with every parent.
inline bool IsViewable(wxWindow* window)
{
    using OfOne = void* (*)(void*);
    using Viewable = int (*)(void*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto viewable = reinterpret_cast<Viewable>(::dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
    if (window == nullptr || window->GetHandle() == nullptr || widgetWindow == nullptr || viewable == nullptr)
        return false;
    void* gdkWindow = widgetWindow(window->GetHandle());
    return gdkWindow != nullptr && viewable(gdkWindow) != 0;
}

// Waits until a shown top-level window is on screen and, once raised, holds
// the keyboard, so that keys pressed next reach it; then lets the toolkit
// handle what its mapping sent. Bounded: a window that never gets the
// keyboard (a window manager may refuse it) is driven as it is, and the keys
// then show it.
inline void AwaitReady(wxTopLevelWindow& window)
{
    real_input::PumpUntil([&] { return IsViewable(&window); }, 5000);
    window.Raise();
    real_input::Drain();
    // A window manager hands a new dialog the keyboard itself, a moment
    // later; without one nothing may, and the dialog is given it as a click
    // on it would.
    const int handOverMs = real_input::UnderWindowManager() ? 2000 : 0;
    if (!real_input::PumpUntil([&] { return real_input::HoldsTheKeyboard(&window); }, handOverMs))
        real_input::Activate(&window);
    real_input::Drain();
}

// The newest shown top-level window of type T, or null.
template <class T> T* FindShownDialog()
{
    T* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsShown())
            found = dialog;
    return found;
}

// Shows `dialog` modally; once it is on screen with the input focus, runs
// `script`. Returns what ShowModal returned.
// The guard: once the script has returned, the dialog it drove ends with
// what the script did last (bounded by `guardMs`); a dialog left open fails
// the test and is ended. The script itself takes as long as its own waits
// do: a guard on the clock would end a dialog in the middle of a script that
// a loaded machine runs slowly.
inline void EndWhatTheScriptLeftOpen(wxDialog& dialog, int guardMs)
{
    if (!real_input::PumpUntil([&dialog] { return !dialog.IsModal(); }, guardMs)) {
        ADD_FAILURE() << "the dialog did not end";
        dialog.EndModal(kGuardEnded);
    }
}

inline int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& script, int guardMs = 8000)
{
    wxTheApp->CallAfter([&dialog, &script, guardMs] {
        AwaitReady(dialog);
        script(dialog);
        EndWhatTheScriptLeftOpen(dialog, guardMs);
    });
    return dialog.ShowModal();
}

// Runs `open` (which shows a modal dialog of type T and returns its result)
// while `script` drives the first shown T.
template <class T>
int RunOpened(const std::function<int()>& open, const std::function<void(T&)>& script, int guardMs = 8000)
{
    wxTheApp->CallAfter([&script, guardMs] {
        // The opener may do some work of its own before it shows the dialog.
        T* dialog = nullptr;
        real_input::PumpUntil([&] { return (dialog = FindShownDialog<T>()) != nullptr && dialog->IsModal(); },
                              guardMs);
        if (!dialog) {
            ADD_FAILURE() << "no dialog was shown";
            return;
        }
        AwaitReady(*dialog);
        script(*dialog);
        wxWeakRef<T> driven(dialog);
        if (driven && !real_input::PumpUntil([&] { return !driven || !driven->IsModal(); }, guardMs)) {
            ADD_FAILURE() << "the dialog did not end";
            driven->EndModal(kGuardEnded);
        }
    });
    return open();
}

// Pointer input from inside the program: the simulator puts it into the
// display server as xdotool does (XTest, and it syncs its own connection, so
// the server has taken each event when the call returns), without starting
// a program per event. Each call returns once the toolkit has handled what
// the event made. Presses go on the record real_input keeps, so a press of
// either kind near the last one waits out the double-click time first: two
// clicks of a test are never one double click.
inline void MovePointer(const wxPoint& screen)
{
    wxUIActionSimulator().MouseMove(screen);
    real_input::Drain();
    // GTK holds motion back until its next frame.
    real_input::AwaitFrame(screen);
    real_input::Drain();
}

inline void MovePointer(const wxWindow* window, const wxPoint& client) { MovePointer(window->ClientToScreen(client)); }

inline void AwaitDoubleClickTime() { real_input::AwaitClickSpacing(false); }

inline void PressButton(int button = wxMOUSE_BTN_LEFT)
{
    AwaitDoubleClickTime();
    wxUIActionSimulator().MouseDown(button);
    real_input::NotePress();
    real_input::Drain();
}

inline void ReleaseButton(int button = wxMOUSE_BTN_LEFT)
{
    wxUIActionSimulator().MouseUp(button);
    real_input::Drain();
}

inline void ClickButton(int button = wxMOUSE_BTN_LEFT)
{
    PressButton(button);
    ReleaseButton(button);
}

// The simulator's key and button calls return once the display server has
// taken the event (they sync their own connection), so a drain after them
// sees what the event made; whatever a handler starts for later, the test
// waits on itself.
inline void PressKey(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    real_input::Drain();
}

// Clicks the middle of a window with the left mouse button, as a hand
// would: the pointer is there and the window saw it arrive first, and a
// click near the last one waits out the double-click time.
inline void ClickWindow(wxWindow* window)
{
    // A window manager may still be placing a dialog it has just mapped: the
    // pointer goes to the middle again until the window stays where it was.
    const auto middle = [window] {
        return window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    };
    for (int round = 0; round < 10; ++round) {
        const wxPoint at = middle();
        MovePointer(at);
        if (middle() == at)
            break;
    }
    ClickButton();
}

// Types text into the focused control.
inline void TypeText(const char* text)
{
    wxUIActionSimulator input;
    input.Text(text);
    real_input::Drain();
}

// Saves what the virtual display shows of the window as
// <SW_GUI_SHOTS>/<name>.png when the harness asks for screenshots: once the
// toolkit has drawn a whole frame after a redraw of the window and the
// display server has carried out the drawing.
inline void KeepDialogShot(wxWindow* window, const wxString& name)
{
    real_input::Drain();
    wx_gui_test::KeepWindowShot(window, name);
}

}  // namespace modal_test
