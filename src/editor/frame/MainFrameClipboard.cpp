// The Explorer's paste commands follow the clipboard: the window listens for
// the clipboard changing hands (GTK's owner-change signal, where other
// systems send a clipboard-update message) and refreshes them once per turn
// of the event loop.
#include "editor/frame/MainFrame.h"

#include <dlfcn.h>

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

void OnClipboardOwnerChange(void* /*clipboard*/, void* /*event*/, void* frame)
{
    static_cast<MainFrame*>(frame)->ScheduleExplorerClipboardUiRefresh();
}

}  // namespace

void MainFrame::StartExplorerClipboardMonitoring()
{
    const ClipboardSignalApi& api = ClipboardSignals();
    if (!api.Usable() || !GetHandle())
        return;
    void* clipboard = api.Clipboard();
    if (!clipboard)
        return;
    auto handler = std::make_shared<unsigned long>(0);
    m_clipboardListener.Acquire(
        [=, this] {
            *handler = api.connect(clipboard, "owner-change", reinterpret_cast<void (*)()>(&OnClipboardOwnerChange),
                                   this, nullptr, 0);
            return *handler != 0;
        },
        [=] { api.disconnect(clipboard, *handler); });
}

void MainFrame::ScheduleExplorerClipboardUiRefresh()
{
    if (m_clipboardRefreshQueued)
        return;
    m_clipboardRefreshQueued = true;
    CallAfter([this] {
        m_clipboardRefreshQueued = false;
        if (m_explorerClipboardRefresh)
            m_explorerClipboardRefresh();
    });
}

}  // namespace sw
