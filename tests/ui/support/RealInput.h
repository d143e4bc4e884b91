// Real keyboard and mouse input for the editor's window tests: xdotool puts
// events into the X server as a person's devices would, so they reach the
// window through the toolkit's whole path (window manager, focus, input
// methods, accelerators), never through a call into a handler.
#pragma once

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "ui/support/WxGuiTestApp.h"

extern char** environ;

namespace real_input {

// Runs a program to its end and returns what it wrote, with the exit
// status in `status` (-1 when it could not start).
inline std::string RunProgram(const std::vector<std::string>& words, int* status = nullptr)
{
    if (status)
        *status = -1;
    int pipeEnds[2];
    if (words.empty() || ::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return {};
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
    }
    if (status)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

namespace detail {

// The toolkit's double-click time (ms) or distance (px), as its settings
// give them; GTK is looked up in the process, as elsewhere here.
inline int DoubleClickSetting(const char* name, int fallback)
{
    using DefaultSettings = void* (*)();
    using GetProperty = void (*)(void*, const char*, ...);
    const auto settings = reinterpret_cast<DefaultSettings>(::dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto get = reinterpret_cast<GetProperty>(::dlsym(RTLD_DEFAULT, "g_object_get"));
    int value = fallback;
    if (settings && get && settings())
        get(settings(), name, &value, nullptr);
    return value > 0 ? value : fallback;
}

struct LastPress {
    bool any = false;
    std::chrono::steady_clock::time_point at;
    wxPoint where;
};

inline LastPress& TheLastPress()
{
    static LastPress last;
    return last;
}

// Whether xdotool is asked to press a pointer button; the wheel's "buttons"
// (4 to 7) make scroll events, which never join into a double click.
inline bool PressesAButton(const std::vector<std::string>& words)
{
    if (words.empty() || words[0] != "xdotool")
        return false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] != "click" && words[i] != "mousedown")
            continue;
        std::size_t button = i + 1;
        while (button < words.size() && words[button].rfind("--", 0) == 0)
            button += words[button] == "--repeat" || words[button] == "--delay" || words[button] == "--window" ? 2 : 1;
        const std::string& which = button < words.size() ? words[button] : std::string();
        if (which != "4" && which != "5" && which != "6" && which != "7")
            return true;
    }
    return false;
}

// Whether xdotool is asked to press or release keys where the keyboard is,
// without the same command moving it first or naming a window for them.
inline bool PressesAKey(const std::vector<std::string>& words)
{
    if (words.empty() || words[0] != "xdotool")
        return false;
    bool keys = false;
    for (const std::string& word : words) {
        if (word == "windowactivate" || word == "windowfocus" || word == "--window")
            return false;
        keys = keys || word == "key" || word == "keydown" || word == "keyup" || word == "type";
    }
    return keys;
}

inline bool MovesThePointer(const std::vector<std::string>& words)
{
    for (const std::string& word : words)
        if (word == "mousemove" || word == "mousemove_relative")
            return true;
    return false;
}

}  // namespace detail

// Below: a press may wait on the event loop first, and keys on the keyboard.
inline std::string Run(const std::vector<std::string>& words, int* status = nullptr);
inline bool AwaitKeyboard(int ms = 10000);

// Gives up the clipboard and the primary selection before this process
// blocks on a child of the same display: a selection an earlier test left
// it owning would hold each of the child toolkit's requests for it to the
// request's timeout (minutes in all).
inline void ReleaseSelections()
{
    for (const bool primary : {false, true}) {
        wxTheClipboard->UsePrimarySelection(primary);
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
    }
    wxTheClipboard->UsePrimarySelection(false);
}

inline bool Available()
{
    int status = -1;
    Run({"xdotool", "version"}, &status);
    return status == 0 && wxGetenv(wxS("DISPLAY"));
}

// True when the harness started a window manager on the display.
inline bool UnderWindowManager() { return wxGetenv(wxS("SW_GUI_WINDOW_MANAGER")) != nullptr; }

inline void Drain();

// Lets the toolkit handle what arrived, for about `ms` milliseconds, and at
// least every event the display server had for this program (Drain): on a
// loaded machine those can take longer than the time given.
inline void Pump(int ms = 60)
{
    Drain();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxYield();
        wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < until);
}

// Pumps events until `done` holds or `ms` milliseconds passed.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 3000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

inline bool AwaitLaidOutThroughout(const wxWindow* top, int ms);

// Waits until a shown window is on the screen at the size it was given, or
// more (a window manager's frame can count in), and handles what came with
// it, until the toolkit has carried out the layout of every window in it.
// Under a window manager the toolkit can report a window at a few pixels for
// a while after it shows, until the manager has framed it: places of its
// controls taken from that layout are not where they end up. Fails the test
// with the size it stayed at.
inline bool AwaitShownAtSize(const wxWindow* window, const wxSize& size, int ms = 10000)
{
    const auto atItsSize = [&] {
        return window->IsShownOnScreen() && window->GetSize().x >= size.x && window->GetSize().y >= size.y;
    };
    if (!PumpUntil(atItsSize, ms)) {
        ADD_FAILURE() << "the window stayed at " << window->GetSize().x << " x " << window->GetSize().y
                      << " instead of " << size.x << " x " << size.y;
        return false;
    }
    Drain();
    return AwaitLaidOutThroughout(window, ms);
}

// Where the toolkit has not yet carried out the layout this program last
// gave the children of `parent`: the first shown child it places itself
// that does not stand where and at the size the program's sizers put it,
// both ways ("" when every one does). A layout the program has just made (a
// window resized, rows shown or hidden, a body made to scroll) reaches the
// toolkit's windows only at its next frame; until then a control's place on
// the screen is the toolkit's old one while its size is already the new
// one, so a point or a rectangle taken then is not where the control ends
// up. Children the toolkit lays out by itself (a notebook's pages) are not
// looked at.
inline std::string LayoutNotCarriedOut(const wxWindow* parent)
{
    struct Allocation {
        int x, y, width, height;
    };
    using OfOne = void* (*)(void*);
    using Allocated = void (*)(void*, Allocation*);
    using TypeName = const char* (*)(void*);
    static const auto parentOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_parent"));
    static const auto allocation = reinterpret_cast<Allocated>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    static const auto typeName = reinterpret_cast<TypeName>(::dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
    if (!parentOf || !allocation || !typeName)
        return "";
    const bool mirrored = parent->GetLayoutDirection() == wxLayout_RightToLeft;
    // The toolkit gives an empty control a pixel.
    const auto same = [](int a, int b) { return a == b || (a <= 1 && b <= 1); };
    for (const wxWindow* child : parent->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->GetHandle())
            continue;
        // The program's own container, which puts each child where the
        // program says.
        void* holder = parentOf(child->GetHandle());
        if (!holder || std::string(typeName(holder)) != "wxPizza")
            continue;
        Allocation at{};
        allocation(child->GetHandle(), &at);
        const wxPoint place = child->GetPosition();
        const wxSize size = child->GetSize();
        if ((mirrored || at.x == place.x) && at.y == place.y && same(at.width, size.x) && same(at.height, size.y))
            continue;
        const auto text = [](int x, int y, int width, int height) {
            return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(width) + " x " +
                   std::to_string(height);
        };
        return wxString(child->GetClassInfo()->GetClassName()).utf8_string() + " \"" + child->GetName().utf8_string() +
               "\" is at " + text(at.x, at.y, at.width, at.height) + " to the toolkit and at " +
               text(place.x, place.y, size.x, size.y) + " to the layout";
    }
    return "";
}

// Whether the toolkit has carried out the layout of the children of
// `parent` (see LayoutNotCarriedOut).
inline bool ToolkitHasTheLayout(const wxWindow* parent) { return LayoutNotCarriedOut(parent).empty(); }

// Waits until `pending` finds no window whose layout the toolkit has not
// carried out; fails the test naming a control of the one it last found.
inline bool AwaitNoLayoutPending(const std::function<const wxWindow*()>& pending, int ms)
{
    if (PumpUntil([&] { return pending() == nullptr; }, ms))
        return true;
    if (const wxWindow* parent = pending())
        ADD_FAILURE() << "the toolkit did not carry out the layout: " << LayoutNotCarriedOut(parent);
    return false;
}

// Waits until the toolkit has carried out the layout of every window that
// holds `window`, up to its top-level one, so that its place on the screen
// is the one the program gave it; fails the test naming a control the
// toolkit kept elsewhere.
inline bool AwaitLaidOut(const wxWindow* window, int ms = 5000)
{
    // The innermost of those windows whose layout the toolkit has not
    // carried out yet, or null.
    return AwaitNoLayoutPending(
        [&]() -> const wxWindow* {
            for (const wxWindow* at = window; at && !at->IsTopLevel(); at = at->GetParent())
                if (at->GetParent() && !ToolkitHasTheLayout(at->GetParent()))
                    return at->GetParent();
            return nullptr;
        },
        ms);
}

// Waits until the toolkit has carried out the layout of every window in
// `top`, so that places read from any of its controls hold: a control lays
// out its own parts (a list its header and rows) only once the toolkit has
// given it its size, and a row's place read before that is off by the
// header. Fails the test naming a control the toolkit kept elsewhere.
inline bool AwaitLaidOutThroughout(const wxWindow* top, int ms)
{
    const auto pending = [&](const auto& self, const wxWindow* at) -> const wxWindow* {
        if (!ToolkitHasTheLayout(at))
            return at;
        for (const wxWindow* child : at->GetChildren())
            if (!child->IsTopLevel() && child->IsShown())
                if (const wxWindow* found = self(self, child))
                    return found;
        return nullptr;
    };
    if (!AwaitNoLayoutPending([&] { return pending(pending, top); }, ms))
        return false;
    Drain();
    return true;
}

// A shell line run beside the window while its events are handled, for
// programs the window must answer (xclip asks the clipboard's owner for its
// data). Killed and false past `ms`; true when it exits 0.
inline bool RunWhilePumping(const std::string& line, int ms = 15000)
{
    const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    const bool ended = PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, ms);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits until the display server has handed this program every event that
// input sent before made, and the toolkit has handled them: the server
// answers a round trip only after what it queued for this program before
// it. On a loaded machine a fixed pause can end before the toolkit has read
// a click; this cannot. Only the display server's events count (a window
// that asks for idle time again and again keeps the main loop busy with
// nothing left to read), and the rounds are bounded, as a window that
// redraws for ever always has an event pending.
inline void Drain()
{
    using EventsPending = int (*)();
    static const auto eventsPending = reinterpret_cast<EventsPending>(::dlsym(RTLD_DEFAULT, "gdk_events_pending"));
    for (int quiet = 0, round = 0; quiet < 2 && round < 100; ++round) {
        wx_gui_test::SyncWithDisplayServer();
        const bool pending = eventsPending != nullptr && eventsPending() != 0;
        wxYield();
        quiet = pending ? 0 : quiet + 1;
    }
}

// Runs a program to its end and returns what it wrote, with the exit
// status in `status` (-1 when it could not start). A button press through
// xdotool near the last one, sooner than the toolkit's double-click time
// after it, would join it into a double click, which no test means by two
// separate actions (a double click is one `click --repeat 2`): such a press
// waits until that time has passed, as a hand would.
// Before a press: waits until the toolkit's double-click time has passed
// since the last press when the pointer is near where that one was (or may
// move there first).
inline void AwaitClickSpacing(bool mayMovePointer)
{
    detail::LastPress& last = detail::TheLastPress();
    if (!last.any)
        return;
    static const int doubleClickMs = detail::DoubleClickSetting("gtk-double-click-time", 400);
    static const int doubleClickDistance = detail::DoubleClickSetting("gtk-double-click-distance", 5);
    const wxPoint at = wxGetMousePosition();
    const bool near = mayMovePointer || (std::abs(at.x - last.where.x) <= doubleClickDistance &&
                                         std::abs(at.y - last.where.y) <= doubleClickDistance);
    const auto apart = last.at + std::chrono::milliseconds(doubleClickMs + 50);
    if (near)
        PumpUntil([&] { return std::chrono::steady_clock::now() >= apart; }, doubleClickMs + 100);
}

// Notes a press made now where the pointer is, for AwaitClickSpacing.
inline void NotePress()
{
    detail::LastPress& last = detail::TheLastPress();
    last.any = true;
    last.at = std::chrono::steady_clock::now();
    last.where = wxGetMousePosition();
}

inline std::string Run(const std::vector<std::string>& words, int* status)
{
    if (detail::PressesAKey(words))
        AwaitKeyboard();
    if (!detail::PressesAButton(words))
        return RunProgram(words, status);
    AwaitClickSpacing(detail::MovesThePointer(words));
    std::string out = RunProgram(words, status);
    NotePress();
    return out;
}

// The X window of a shown top-level window.
inline std::string XWindowOf(wxTopLevelWindow* window)
{
    const unsigned long id = wx_gui_test::ToolkitXWindowId(window);
    return id ? std::to_string(id) : std::string();
}

// Whether the pointer lies over the top-level window itself, and not over
// another window (of this program or another) lying on top of it there: the
// toolkit walks the display server's window stack down from the root. GTK's
// entry points are looked up in the process, as ToolkitXWindowId does.
inline bool PointerIsOver(wxTopLevelWindow* window)
{
    using DefaultDisplay = void* (*)();
    using OfOne = void* (*)(void*);
    using WindowAt = void* (*)(void*, int*, int*);
    const auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto seatOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
    const auto pointerOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_seat_get_pointer"));
    const auto windowAt = reinterpret_cast<WindowAt>(::dlsym(RTLD_DEFAULT, "gdk_device_get_window_at_position"));
    const auto toplevelOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_window_get_toplevel"));
    const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    if (!display || !seatOf || !pointerOf || !windowAt || !toplevelOf || !widgetWindow || !window ||
        !window->GetHandle() || !display())
        return false;
    void* seat = seatOf(display());
    void* pointer = seat ? pointerOf(seat) : nullptr;
    if (!pointer)
        return false;
    wx_gui_test::SyncWithDisplayServer();
    void* under = windowAt(pointer, nullptr, nullptr);
    return under != nullptr && toplevelOf(under) == widgetWindow(window->GetHandle());
}

// Brings the window forward and gives it the keyboard, as a click on its
// title or a task bar would: through the window manager when one runs.
// Whether the display server gives the window the keyboard now and the
// toolkit has seen it so: asking for the activation again would only wait
// for xdotool's round trips through the window manager.
inline bool HoldsTheKeyboard(wxTopLevelWindow* window)
{
    using DefaultDisplay = void* (*)();
    using OfOne = void* (*)(void*);
    using InputFocus = int (*)(void*, unsigned long*, int*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
    using Free = int (*)(void*);
    static const auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto xDisplayOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto inputFocus = reinterpret_cast<InputFocus>(::dlsym(RTLD_DEFAULT, "XGetInputFocus"));
    static const auto queryTree = reinterpret_cast<QueryTree>(::dlsym(RTLD_DEFAULT, "XQueryTree"));
    static const auto xFree = reinterpret_cast<Free>(::dlsym(RTLD_DEFAULT, "XFree"));
    if (display == nullptr || xDisplayOf == nullptr || inputFocus == nullptr || queryTree == nullptr ||
        xFree == nullptr || display() == nullptr || !window->IsActive())
        return false;
    void* x = xDisplayOf(display());
    const unsigned long own = wx_gui_test::ToolkitXWindowId(window);
    unsigned long focus = 0;
    int revertTo = 0;
    inputFocus(x, &focus, &revertTo);
    // The toolkit keeps the focus on a child of the top-level window.
    for (int depth = 0; depth < 8 && focus > 1; ++depth) {
        if (focus == own)
            return true;
        unsigned long root = 0, parent = 0;
        unsigned long* children = nullptr;
        unsigned int count = 0;
        if (queryTree(x, focus, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            xFree(children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

inline bool Activate(wxTopLevelWindow* window)
{
    const std::string id = XWindowOf(window);
    if (id.empty())
        return false;
    Drain();
    if (HoldsTheKeyboard(window))
        return true;
    // --sync waits for the window to become active; never for ever. A
    // window another process maps meanwhile (a peer editor's dialog) can
    // take the keyboard back once: the request is made again then.
    // While the display server keeps the keyboard on the root window (where
    // it goes when the window that had it is destroyed), the toolkit counts
    // the window under the pointer as active already. The request then moves
    // the keyboard away from the pointer and onto the window, and the toolkit
    // reports a deactivation and a new activation once it reads that: the
    // wait covers those events (the server sent them before it answers
    // Drain's round trip), so that they do not arrive in the middle of what
    // the caller does next.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (UnderWindowManager())
            Run({"timeout", "5", "xdotool", "windowactivate", "--sync", id});
        else
            Run({"timeout", "5", "xdotool", "windowfocus", "--sync", id});
        Drain();
        if (PumpUntil([&] { return HoldsTheKeyboard(window); }, 3000))
            return true;
    }
    return false;
}

namespace detail {

// The toolkit's top-level window (a GtkWindow) of this program that the
// display server gives the keyboard to, once the toolkit has seen the
// keyboard arrive there; null while the keyboard is with another program,
// on no window, or the toolkit has not read its arrival yet.
inline void* ToplevelWithTheKeyboard()
{
    using DefaultDisplay = void* (*)();
    using OfOne = void* (*)(void*);
    using InputFocus = int (*)(void*, unsigned long*, int*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
    using Free = int (*)(void*);
    using Lookup = void* (*)(void*, unsigned long);
    using UserData = void (*)(void*, void**);
    using IsActive = int (*)(void*);
    static const auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto xDisplayOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto inputFocus = reinterpret_cast<InputFocus>(::dlsym(RTLD_DEFAULT, "XGetInputFocus"));
    static const auto queryTree = reinterpret_cast<QueryTree>(::dlsym(RTLD_DEFAULT, "XQueryTree"));
    static const auto xFree = reinterpret_cast<Free>(::dlsym(RTLD_DEFAULT, "XFree"));
    static const auto lookup = reinterpret_cast<Lookup>(::dlsym(RTLD_DEFAULT, "gdk_x11_window_lookup_for_display"));
    static const auto toplevelOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_window_get_toplevel"));
    static const auto userData = reinterpret_cast<UserData>(::dlsym(RTLD_DEFAULT, "gdk_window_get_user_data"));
    static const auto widgetToplevel = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
    static const auto isActive = reinterpret_cast<IsActive>(::dlsym(RTLD_DEFAULT, "gtk_window_is_active"));
    if (!display || !xDisplayOf || !inputFocus || !queryTree || !xFree || !lookup || !toplevelOf || !userData ||
        !widgetToplevel || !isActive || !display())
        return nullptr;
    void* x = xDisplayOf(display());
    unsigned long focus = 0;
    int revertTo = 0;
    inputFocus(x, &focus, &revertTo);
    // The toolkit may keep the focus on a window below its top-level one.
    for (int depth = 0; depth < 8 && focus > 1; ++depth) {
        if (void* gdkWindow = lookup(display(), focus)) {
            void* widget = nullptr;
            userData(toplevelOf(gdkWindow), &widget);
            widget = widget ? widgetToplevel(widget) : nullptr;
            return widget && isActive(widget) ? widget : nullptr;
        }
        unsigned long root = 0, parent = 0;
        unsigned long* children = nullptr;
        unsigned int count = 0;
        if (queryTree(x, focus, &root, &parent, &children, &count) == 0)
            return nullptr;
        if (children != nullptr)
            xFree(children);
        if (parent == root)
            return nullptr;
        focus = parent;
    }
    return nullptr;
}

}  // namespace detail

// The innermost modal dialog this program shows, or null.
inline wxTopLevelWindow* ShownModalDialog()
{
    wxTopLevelWindow* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown() && dialog->IsModal())
            found = dialog;
    return found;
}

// Whether this program holds the display server's keyboard grab (as the
// screen colour sampler does while it samples): every key goes to it then,
// whichever window has the keyboard.
inline bool GrabsTheKeyboard()
{
    using DefaultDisplay = void* (*)();
    using OfOne = void* (*)(void*);
    using IsGrabbed = int (*)(void*, void*);
    static const auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto seatOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default_seat"));
    static const auto keyboardOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_seat_get_keyboard"));
    static const auto grabbed = reinterpret_cast<IsGrabbed>(::dlsym(RTLD_DEFAULT, "gdk_display_device_is_grabbed"));
    if (!display || !seatOf || !keyboardOf || !grabbed || !display())
        return false;
    void* seat = seatOf(display());
    void* keyboard = seat ? keyboardOf(seat) : nullptr;
    return keyboard != nullptr && grabbed(display(), keyboard) != 0;
}

// Whether keys pressed now reach the window they are meant for: the
// keyboard is with a window of this program, and the toolkit has seen it
// arrive; while a modal dialog is shown, with that dialog (or with a window
// the toolkit shows above it, such as a message box of its own).
inline bool ReadyForKeys()
{
    if (GrabsTheKeyboard())
        return true;
    // An open menu of this program takes the keys through the toolkit's
    // grab, whichever window the display server names.
    using Current = void* (*)();
    using OfOne = void* (*)(void*);
    using WindowType = int (*)(void*);
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    static const auto grabbing = reinterpret_cast<Current>(::dlsym(RTLD_DEFAULT, "gtk_grab_get_current"));
    static const auto widgetToplevel = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
    static const auto windowType = reinterpret_cast<WindowType>(::dlsym(RTLD_DEFAULT, "gtk_window_get_window_type"));
    static const auto windowClass = reinterpret_cast<TypeOf>(::dlsym(RTLD_DEFAULT, "gtk_window_get_type"));
    static const auto isA = reinterpret_cast<IsA>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    constexpr int kPopupWindow = 1;  // GTK_WINDOW_POPUP
    void* grabTop = nullptr;
    if (grabbing && widgetToplevel && windowType && windowClass && isA)
        if (void* grab = grabbing()) {
            grabTop = widgetToplevel(grab);
            if (grabTop && isA(grabTop, windowClass()) && windowType(grabTop) == kPopupWindow)
                return true;
        }
    void* holder = detail::ToplevelWithTheKeyboard();
    if (holder == nullptr)
        return false;
    // A modal dialog takes the keys of this program's windows through the
    // toolkit's grab: without a window manager the display server's
    // keyboard stays with the window that opened it.
    wxTopLevelWindow* modal = ShownModalDialog();
    if (modal == nullptr || modal->GetHandle() == holder || modal->GetHandle() == grabTop)
        return true;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetHandle() == holder)
            return false;
    return true;
}

namespace detail {

// Whether the display server keeps the keyboard on no window: where it goes
// when the window that had it is destroyed and no window manager hands it
// on (none, the pointer's window, or the root window).
inline bool KeyboardOnNoWindow()
{
    using DefaultDisplay = void* (*)();
    using OfOne = void* (*)(void*);
    using InputFocus = int (*)(void*, unsigned long*, int*);
    using RootOf = unsigned long (*)(void*);
    static const auto display = reinterpret_cast<DefaultDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto xDisplayOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    static const auto inputFocus = reinterpret_cast<InputFocus>(::dlsym(RTLD_DEFAULT, "XGetInputFocus"));
    static const auto defaultRoot = reinterpret_cast<RootOf>(::dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
    if (!display || !xDisplayOf || !inputFocus || !defaultRoot || !display())
        return false;
    void* x = xDisplayOf(display());
    unsigned long focus = 0;
    int revertTo = 0;
    inputFocus(x, &focus, &revertTo);
    constexpr unsigned long kPointerRoot = 1;
    return focus == 0 || focus == kPointerRoot || focus == defaultRoot(x);
}

// The window a window manager would hand the keyboard to once the one that
// had it is gone: the modal dialog this program shows, else the window the
// toolkit counts active (the one under the pointer); null when there is none.
inline wxTopLevelWindow* WindowBelowTheClosedOne()
{
    if (wxTopLevelWindow* modal = ShownModalDialog())
        return modal;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->IsShown() && top->IsActive())
            return top;
    return nullptr;
}

}  // namespace detail

// Waits until keys pressed now reach the window they are meant for: a
// dialog just shown, or a window that another one handed the keyboard back
// to, has it only once the window manager and then the toolkit have carried
// out the hand-over, which on a loaded machine is well after the window
// shows. Without a window manager nobody hands the keyboard on when the
// window that had it closes (a message box a test answered, a dialog, the
// element library): it stays on no window, and it is given to the window a
// manager would give it to, as the manager would. Keys pressed while no
// window of this program has it go wherever the pointer happens to be: that
// fails the test.
inline bool AwaitKeyboard(int ms)
{
    // The loop runs only when the keyboard is not there yet: a call a test
    // posted to run once these keys have opened a dialog must not run first.
    if (ReadyForKeys())
        return true;
    const auto ready = [] {
        if (ReadyForKeys())
            return true;
        if (!UnderWindowManager() && detail::KeyboardOnNoWindow())
            if (wxTopLevelWindow* below = detail::WindowBelowTheClosedOne())
                return Activate(below) && ReadyForKeys();
        return false;
    };
    if (PumpUntil(ready, ms))
        return true;
    ADD_FAILURE() << "real_input: no window of this program that keys are meant for holds the keyboard";
    return false;
}

// Keys in xdotool's names ("ctrl+o", "Right", "shift+Right", "KP_Add"),
// pressed once the window they are meant for holds the keyboard (see
// AwaitKeyboard). Each action returns once the toolkit has handled the
// events it made (see Drain); what those events start for later (a timer, a
// child process, a window a window manager maps) the test waits on with
// PumpUntil. The pause between key events is xdotool's own: the toolkit
// reads them in order whatever their pace, and Drain waits until it has.
inline void Key(const std::string& keys)
{
    Run({"xdotool", "key", "--delay", "12", keys});
    Drain();
}

inline void Type(const std::string& text)
{
    Run({"xdotool", "type", "--delay", "12", text});
    Drain();
}

// Lets the toolkit run one whole frame of a shown window of this program
// (the one at `screen` if any): GTK holds pointer motion back until its next
// frame, when it hands on the last one, so only then do the windows see it.
inline void AwaitFrame(const wxPoint& screen)
{
    using OfOne = void* (*)(void*);
    using RequestPhase = void (*)(void*, int);
    using FrameCounter = long long (*)(void*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto frameClockOf = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gdk_window_get_frame_clock"));
    static const auto requestPhase =
        reinterpret_cast<RequestPhase>(::dlsym(RTLD_DEFAULT, "gdk_frame_clock_request_phase"));
    static const auto frameCounter =
        reinterpret_cast<FrameCounter>(::dlsym(RTLD_DEFAULT, "gdk_frame_clock_get_frame_counter"));
    if (!widgetWindow || !frameClockOf || !requestPhase || !frameCounter)
        return;
    wxWindow* top = nullptr;
    if (wxWindow* at = wxFindWindowAtPoint(screen))
        top = wxGetTopLevelParent(at);
    for (auto it = wxTopLevelWindows.begin(); !top && it != wxTopLevelWindows.end(); ++it)
        if ((*it)->IsShown())
            top = *it;
    void* gdkWindow = top && top->GetHandle() ? widgetWindow(top->GetHandle()) : nullptr;
    void* clock = gdkWindow ? frameClockOf(gdkWindow) : nullptr;
    if (!clock)
        return;
    const long long before = frameCounter(clock);
    // The last phase, so the frame runs through all of them, events first.
    constexpr int kAfterPaintPhase = 1 << 6;
    requestPhase(clock, kAfterPaintPhase);
    PumpUntil([&] { return frameCounter(clock) > before; }, 2000);
}

// Moves the pointer and waits until the display server has it there and the
// toolkit has handed the motion to the window under it. xdotool's own --sync
// is not used: it waits until the pointer has left where it was, so a move
// to where it already is waited out its limit (15 s).
inline void MoveTo(const wxPoint& screen)
{
    Run({"xdotool", "mousemove", std::to_string(screen.x), std::to_string(screen.y)});
    PumpUntil([&] { return wxGetMousePosition() == screen; }, 5000);
    Drain();
    AwaitFrame(screen);
    Drain();
}

// Moves the pointer to a point of a window's client area, where the window
// stands once the toolkit has carried out the program's last layout around
// it (AwaitLaidOut): the place is read from the toolkit, and a control
// that a change of rows is about to move would be clicked where it was.
inline void MoveTo(const wxWindow* window, const wxPoint& client)
{
    AwaitLaidOut(window);
    MoveTo(window->ClientToScreen(client));
}

inline void Click(const wxWindow* window, const wxPoint& client)
{
    MoveTo(window, client);
    Run({"xdotool", "click", "1"});
    Drain();
}

// A press, a drag in steps and a release, as a hand makes it.
inline void Drag(const wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 8)
{
    MoveTo(window, from);
    Run({"xdotool", "mousedown", "1"});
    Drain();
    for (int i = 1; i <= steps; ++i)
        MoveTo(window, from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
    Run({"xdotool", "mouseup", "1"});
    Drain();
}

}  // namespace real_input
