// The Explorer's paste commands follow the clipboard: the watch listens for
// the clipboard changing hands (GTK's owner-change signal, where other
// systems send a clipboard-update message) and runs the Explorer's refresh
// once per turn of the event loop, however often it changed meanwhile.
#pragma once

#include <functional>

#include "editor/controllers/window/ScopedRegistration.h"

class wxWindow;

namespace sw {

class ClipboardWatch {
public:
    // Listens for the window's lifetime, or until Stop; nothing when the
    // window has no native handle yet or GTK's entry points are missing.
    explicit ClipboardWatch(wxWindow& window);
    ClipboardWatch(const ClipboardWatch&) = delete;
    ClipboardWatch& operator=(const ClipboardWatch&) = delete;

    void Stop() { m_listener.Release(); }
    bool IsListening() const { return m_listener.IsActive(); }
    // What the refresh runs; the Explorer installs it when it is built.
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // The clipboard changed hands: the refresh runs once, after the current
    // event.
    void ScheduleRefresh();

private:
    wxWindow& m_window;
    ScopedRegistration m_listener;
    std::function<void()> m_refresh;
    bool m_queued = false;
};

}  // namespace sw
