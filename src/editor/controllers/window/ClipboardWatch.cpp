#include "editor/controllers/window/ClipboardWatch.h"

#include <cstdint>
#include <memory>
#include <utility>

#include <dlfcn.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/event.h>
#include <wx/window.h>

namespace sw {

struct ClipboardWatch::State {
    ClipboardOffer offer;
    // Changes of hands seen so far, and how many there were when the
    // awaited answer was asked.
    std::uint64_t changes = 0;
    std::uint64_t askedAt = 0;
    bool asking = false;
    bool askAgain = false;
    // Null once the watch has stopped: a late answer is dropped.
    ClipboardWatch* watch = nullptr;
};

namespace {

// GTK is in the process under the toolkit; its few entry points are looked up
// there (Debian's toolkit headers do not bring GTK's).
struct ClipboardSignalApi {
    using ClipboardGet = void* (*)(void*);
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
    using Disconnect = void (*)(void*, unsigned long);
    using TargetsReceived = void (*)(void* clipboard, GdkAtom* atoms, int count, void* data);
    using RequestTargets = void (*)(void* clipboard, TargetsReceived received, void* data);
    ClipboardGet clipboardGet = reinterpret_cast<ClipboardGet>(::dlsym(RTLD_DEFAULT, "gtk_clipboard_get"));
    Connect connect = reinterpret_cast<Connect>(::dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    Disconnect disconnect = reinterpret_cast<Disconnect>(::dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    RequestTargets requestTargets =
        reinterpret_cast<RequestTargets>(::dlsym(RTLD_DEFAULT, "gtk_clipboard_request_targets"));
    bool Usable() const { return clipboardGet && connect && disconnect; }
    // GDK_SELECTION_CLIPBOARD is the predefined atom 69.
    void* Clipboard() const { return clipboardGet(reinterpret_cast<void*>(static_cast<std::uintptr_t>(69))); }
};

const ClipboardSignalApi& ClipboardSignals()
{
    static const ClipboardSignalApi api;
    return api;
}

void OnClipboardOwnerChange(void* /*clipboard*/, void* /*event*/, void* state)
{
    auto& watched = *static_cast<std::shared_ptr<ClipboardWatch::State>*>(state);
    // Counted at once, so that an answer asked before is known to be old.
    ++watched->changes;
    if (watched->watch)
        watched->watch->ScheduleRefresh();
}

// The same formats the toolkit's own format checks look for.
struct OfferedFormats {
    wxDataFormat unicodeText{wxDF_UNICODETEXT};
    wxDataFormat plainText{wxDF_TEXT};
    wxDataFormat image{wxImageDataObject().GetFormat()};
    wxDataFormat bitmap{wxDF_BITMAP};
    wxDataFormat files{wxDF_FILENAME};
};

const OfferedFormats& Formats()
{
    static const OfferedFormats formats;
    return formats;
}

ClipboardOffer OfferOfTargets(const GdkAtom* atoms, int count)
{
    const OfferedFormats& formats = Formats();
    ClipboardOffer offer;
    offer.known = true;
    for (int i = 0; atoms && i < count; ++i) {
        const wxDataFormat format(atoms[i]);
        offer.text = offer.text || format == formats.unicodeText || format == formats.plainText;
        offer.image = offer.image || format == formats.image || format == formats.bitmap;
        offer.files = offer.files || format == formats.files;
    }
    return offer;
}

// Without GTK's asynchronous request: the toolkit's own checks, each of
// which waits for the owner.
ClipboardOffer AskedOffer()
{
    const OfferedFormats& formats = Formats();
    ClipboardOffer offer;
    offer.known = true;
    offer.text = wxTheClipboard->IsSupported(formats.unicodeText) || wxTheClipboard->IsSupported(formats.plainText);
    offer.image = wxTheClipboard->IsSupported(formats.image) || wxTheClipboard->IsSupported(formats.bitmap);
    if (wxTheClipboard->Open()) {
        offer.files = wxTheClipboard->IsSupported(formats.files);
        wxTheClipboard->Close();
    }
    return offer;
}

void OnTargetsReceived(void* /*clipboard*/, GdkAtom* atoms, int count, void* data)
{
    const std::unique_ptr<std::shared_ptr<ClipboardWatch::State>> state(
        static_cast<std::shared_ptr<ClipboardWatch::State>*>(data));
    ClipboardWatch::Receive(*state, OfferOfTargets(atoms, count));
}

}  // namespace

ClipboardWatch::ClipboardWatch(wxWindow& window) : m_window(window), m_state(std::make_shared<State>())
{
    m_state->watch = this;
    m_window.Bind(wxEVT_ACTIVATE, &ClipboardWatch::OnActivate, this);
    const ClipboardSignalApi& api = ClipboardSignals();
    if (api.Usable() && window.GetHandle()) {
        if (void* clipboard = api.Clipboard()) {
            auto handler = std::make_shared<unsigned long>(0);
            // The signal's data; freed with the registration.
            auto* state = new std::shared_ptr<State>(m_state);
            m_listener.Acquire(
                [=] {
                    *handler = api.connect(clipboard, "owner-change",
                                           reinterpret_cast<void (*)()>(&OnClipboardOwnerChange), state, nullptr, 0);
                    return *handler != 0;
                },
                [=] {
                    api.disconnect(clipboard, *handler);
                    delete state;
                });
            if (!m_listener.IsActive())
                delete state;
        }
    }
    AskOffer();
}

ClipboardWatch::~ClipboardWatch() { Stop(); }

void ClipboardWatch::Stop()
{
    if (!m_state->watch)
        return;
    m_state->watch = nullptr;
    m_window.Unbind(wxEVT_ACTIVATE, &ClipboardWatch::OnActivate, this);
    m_listener.Release();
}

void ClipboardWatch::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    // A change of hands the signal did not report is caught here.
    if (event.GetActive())
        AskOffer();
}

void ClipboardWatch::ScheduleRefresh()
{
    if (m_queued)
        return;
    m_queued = true;
    m_window.CallAfter([this] {
        m_queued = false;
        AskOffer();
        if (m_refresh)
            m_refresh();
    });
}

const ClipboardOffer& ClipboardWatch::Offer() const { return m_state->offer; }

void ClipboardWatch::AskOffer()
{
    State& state = *m_state;
    if (!state.watch)
        return;
    if (state.asking) {
        state.askAgain = true;
        return;
    }
    const ClipboardSignalApi& api = ClipboardSignals();
    void* clipboard = api.Usable() && api.requestTargets ? api.Clipboard() : nullptr;
    if (!clipboard) {
        Receive(m_state, AskedOffer());
        return;
    }
    state.asking = true;
    state.askAgain = false;
    state.askedAt = state.changes;
    // The answer may come before this returns, when this program owns the
    // clipboard.
    api.requestTargets(clipboard, &OnTargetsReceived, new std::shared_ptr<State>(m_state));
}

void ClipboardWatch::NoteOwnOffer(const ClipboardOffer& offer)
{
    State& state = *m_state;
    // An answer on its way was asked before this.
    ++state.changes;
    ClipboardOffer noted = offer;
    noted.known = true;
    if (state.offer == noted)
        return;
    state.offer = noted;
    OfferChanged();
}

void ClipboardWatch::Receive(const std::shared_ptr<State>& held, const ClipboardOffer& offer)
{
    State& state = *held;
    const bool asked = state.asking;
    state.asking = false;
    ClipboardWatch* watch = state.watch;
    if (!watch)
        return;
    // Asked before the clipboard changed hands again: an older owner's answer.
    if (asked && state.askedAt != state.changes) {
        watch->AskOffer();
        return;
    }
    const bool changed = state.offer != offer;
    state.offer = offer;
    const bool again = state.askAgain;
    state.askAgain = false;
    if (changed)
        watch->OfferChanged();
    if (again && held->watch)
        held->watch->AskOffer();
}

void ClipboardWatch::OfferChanged()
{
    if (m_offerChanged)
        m_offerChanged();
    // The Explorer's refresh reads the offer too.
    if (m_refresh)
        m_refresh();
}

}  // namespace sw
