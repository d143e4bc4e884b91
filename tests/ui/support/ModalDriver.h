// Runs a modal dialog while a script presses keys and clicks buttons on it
// through the virtual display's input, and ends any dialog the script fails
// to end, so a broken key path fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <glib-object.h>

#include <functional>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "ui/InterfaceState.h"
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

inline void Settle(int rounds = 15)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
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
inline int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& script, int guardMs = 8000)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        if (dialog.IsModal()) {
            ADD_FAILURE() << "the dialog did not end";
            dialog.EndModal(kGuardEnded);
        }
    });
    wxTheApp->CallAfter([&dialog, &script, &guard, guardMs] {
        Settle();
        dialog.Raise();
        Settle();
        guard.StartOnce(guardMs);
        script(dialog);
    });
    return dialog.ShowModal();
}

// Runs `open` (which shows a modal dialog of type T and returns its result)
// while `script` drives the first shown T.
template <class T>
int RunOpened(const std::function<int()>& open, const std::function<void(T&)>& script, int guardMs = 8000)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
        if (T* dialog = FindShownDialog<T>(); dialog && dialog->IsModal()) {
            ADD_FAILURE() << "the dialog did not end";
            dialog->EndModal(kGuardEnded);
        }
    });
    wxTheApp->CallAfter([&script, &guard, guardMs] {
        guard.StartOnce(guardMs);
        Settle();
        T* dialog = FindShownDialog<T>();
        if (!dialog) {
            ADD_FAILURE() << "no dialog was shown";
            return;
        }
        dialog->Raise();
        Settle();
        script(*dialog);
    });
    return open();
}

inline void PressKey(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator input;
    input.Char(key, modifiers);
    Settle();
}

// Clicks the middle of a window with the left mouse button.
inline void ClickWindow(wxWindow* window)
{
    wxUIActionSimulator input;
    const wxRect rect = window->GetScreenRect();
    input.MouseMove(rect.GetX() + rect.GetWidth() / 2, rect.GetY() + rect.GetHeight() / 2);
    Settle(5);
    input.MouseClick();
    Settle();
}

// Types text into the focused control.
inline void TypeText(const char* text)
{
    wxUIActionSimulator input;
    input.Text(text);
    Settle();
}

// Saves what the virtual display shows of the window as
// <SW_GUI_SHOTS>/<name>.png when the harness asks for screenshots.
inline void KeepDialogShot(wxWindow* window, const wxString& name)
{
    Settle();
    wx_gui_test::KeepWindowShot(window, name);
}

}  // namespace modal_test
