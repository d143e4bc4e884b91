#include "editor/controllers/window/ClipboardWatch.h"

#include <cstdint>
#include <memory>

#include <dlfcn.h>

#include <wx/window.h>

namespace sw {

namespace {

// GTK is in the process under the toolkit; its few entry points are looked up
// there (Debian's toolkit headers do not bring GTK's).
struct ClipboardSignalApi {
    using ClipboardGet = void* (*)(void*);
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
    using Disconnect = void (*)(void*, unsigned long);
    ClipboardGet clipboardGet = reinterpret_cast<ClipboardGet>(::dlsym(RTLD_DEFAULT, "gtk_clipboard_get"));
    Connect connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    Disconnect disconnect = reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    bool Usable() const { return clipboardGet && connect && disconnect; }
    // GDK_SELECTION_CLIPBOARD is the predefined atom 69.
    void* Clipboard() const { return clipboardGet(reinterpret_cast<void*>(static_cast<std::uintptr_t>(69))); }
};

const ClipboardSignalApi& ClipboardSignals()
{
    static const ClipboardSignalApi api;
    return api;
}

void OnClipboardOwnerChange(void* /*clipboard*/, void* /*event*/, void* watch)
{
    static_cast<ClipboardWatch*>(watch)->ScheduleRefresh();
}

}  // namespace

ClipboardWatch::ClipboardWatch(wxWindow& window) : m_window(window)
{
    const ClipboardSignalApi& api = ClipboardSignals();
    if (!api.Usable() || !window.GetHandle())
        return;
    void* clipboard = api.Clipboard();
    if (!clipboard)
        return;
    auto handler = std::make_shared<unsigned long>(0);
    m_listener.Acquire(
        [=, this] {
            *handler = api.connect(clipboard, "owner-change", reinterpret_cast<void (*)()>(&OnClipboardOwnerChange),
                                   this, nullptr, 0);
            return *handler != 0;
        },
        [=] { api.disconnect(clipboard, *handler); });
}

void ClipboardWatch::ScheduleRefresh()
{
    if (m_queued)
        return;
    m_queued = true;
    m_window.CallAfter([this] {
        m_queued = false;
        if (m_refresh)
            m_refresh();
    });
}

}  // namespace sw
