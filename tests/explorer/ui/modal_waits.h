// Modal dialogs run while a script drives them, as ui/support/ModalDriver.h
// runs them, but the script starts once the dialog is on screen and holds
// the keyboard, not after fixed rounds of sleeps: on a quiet machine that is
// a few milliseconds, and on a loaded one the wait lasts as long as the
// window manager takes. Shared by the Explorer's and the sprites' dialog
// tests.
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace modal_waits {

// Whether the display server has mapped the top-level window: GTK clears
// its withdrawn state when the server reports the map. GTK is looked up in
// the process, as RealInput.h does.
inline bool Mapped(wxWindow* window)
{
    using OfOne = void* (*)(void*);
    using StateOf = int (*)(void*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto stateOf = reinterpret_cast<StateOf>(::dlsym(RTLD_DEFAULT, "gdk_window_get_state"));
    if (window == nullptr || widgetWindow == nullptr || stateOf == nullptr || window->GetHandle() == nullptr)
        return false;
    void* gdkWindow = widgetWindow(window->GetHandle());
    constexpr int kWithdrawn = 1 << 0;
    return gdkWindow != nullptr && (stateOf(gdkWindow) & kWithdrawn) == 0;
}

// Waits until a dialog just shown is on screen, raised, and holds the
// keyboard, which it is given as a click on it would when it has not taken
// it by itself (without a window manager nothing hands it over): a key
// typed before would go elsewhere. Neither wait fails the test by itself;
// what the script then checks does.
inline void AwaitDialog(wxTopLevelWindow& dialog)
{
    real_input::PumpUntil([&] { return Mapped(&dialog); }, 5000);
    dialog.Raise();
    real_input::Drain();
    if (!real_input::HoldsTheKeyboard(&dialog))
        real_input::Activate(&dialog);
    real_input::Drain();
}

// Shows `dialog` modally; once it is on screen with the keyboard, runs
// `script`. Returns what ShowModal returned (modal_test::kGuardEnded when
// the guard had to end a dialog the script left open).
inline int RunModal(wxDialog& dialog, const std::function<void(wxDialog&)>& script, int guardMs = 8000)
{
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        if (dialog.IsModal()) {
            ADD_FAILURE() << "the dialog did not end";
            dialog.EndModal(modal_test::kGuardEnded);
        }
    });
    wxTheApp->CallAfter([&dialog, &script, &guard, guardMs] {
        AwaitDialog(dialog);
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
        if (T* dialog = modal_test::FindShownDialog<T>(); dialog && dialog->IsModal()) {
            ADD_FAILURE() << "the dialog did not end";
            dialog->EndModal(modal_test::kGuardEnded);
        }
    });
    wxTheApp->CallAfter([&script, &guard, guardMs] {
        guard.StartOnce(guardMs);
        T* dialog = nullptr;
        real_input::PumpUntil([&] { return (dialog = modal_test::FindShownDialog<T>()) != nullptr; }, 5000);
        if (!dialog) {
            ADD_FAILURE() << "no dialog was shown";
            return;
        }
        AwaitDialog(*dialog);
        script(*dialog);
    });
    return open();
}

// Saves what the display server shows of the window once the events that
// reached it so far are handled (see wx_gui_test::KeepWindowShot).
inline void KeepDialogShot(wxWindow* window, const wxString& name)
{
    real_input::Drain();
    wx_gui_test::KeepWindowShot(window, name);
}

// Saves what the display server shows of the window's top-level window as
// wx_gui_test::KeepWindowShot does, once it has painted: a repaint asked
// for, one whole frame of the toolkit run (GTK paints in its frame) and a
// round trip to the server, instead of fixed rounds of repaints and sleeps.
// Returns the file written, or an empty string when no shot was asked for.
inline wxString KeepPaintedShot(wxWindow* window, const wxString& name)
{
    wxString folder;
    if (!wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) || folder.empty() || window == nullptr)
        return wxString();
    wxWindow* top = wxGetTopLevelParent(window);
    if (top == nullptr)
        top = window;
    top->Refresh();
    top->Update();
    real_input::Drain();
    const wxRect area = top->GetScreenRect();
    real_input::AwaitFrame(wxPoint(area.x + area.width / 2, area.y + area.height / 2));
    wx_gui_test::SyncWithDisplayServer();
    const unsigned long xid = wx_gui_test::ToolkitXWindowId(top);
    if (xid == 0) {
        ADD_FAILURE() << "no X window for the screenshot " << name.utf8_string();
        return wxString();
    }
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const std::string path = (folder + wxS("/") + name + wxS(".png")).utf8_string();
    const std::string id = std::to_string(xid);
    // -screen reads the window's area from the root window, so windows lying
    // over it are in the picture as the user sees them.
    const char* const argv[] = {"import", "-silent", "-screen", "-window", id.c_str(), path.c_str(), nullptr};
    if (wxExecute(argv, wxEXEC_BLOCK) != 0) {
        ADD_FAILURE() << "import could not take the screenshot " << path;
        return wxString();
    }
    return wxString::FromUTF8(path);
}

}  // namespace modal_waits
