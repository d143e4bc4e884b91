// The clipboard as the window's commands see it: the watch listens for the
// clipboard changing hands (GTK's owner-change signal, where other systems
// send a clipboard-update message), runs the Explorer's refresh once per turn
// of the event loop however often it changed meanwhile, and keeps what the
// clipboard offers. That offer is asked without waiting (the owner answers
// through the event loop) when the clipboard changes hands, when the window
// is activated and at the start, so that the enabling of Paste never waits
// on another program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "editor/controllers/window/ScopedRegistration.h"

class wxActivateEvent;
class wxWindow;

namespace sw {

// The kinds of data the clipboard holds, as the last answer gave them.
struct ClipboardOffer {
    // False until the first answer: nothing is offered then.
    bool known = false;
    // Unicode or plain text.
    bool text = false;
    // An image in the toolkit's image format or as a bitmap.
    bool image = false;
    // A file list.
    bool files = false;

    bool operator==(const ClipboardOffer&) const = default;
};

class ClipboardWatch {
public:
    // Listens for the window's lifetime, or until Stop, and asks for the
    // first offer; nothing when the window has no native handle yet or
    // GTK's entry points are missing.
    explicit ClipboardWatch(wxWindow& window);
    ~ClipboardWatch();
    ClipboardWatch(const ClipboardWatch&) = delete;
    ClipboardWatch& operator=(const ClipboardWatch&) = delete;

    void Stop();
    bool IsListening() const { return m_listener.IsActive(); }
    // What the refresh runs; the Explorer installs it when it is built.
    void SetRefresh(std::function<void()> refresh) { m_refresh = std::move(refresh); }
    // The clipboard changed hands: the refresh runs once, after the current
    // event, and the offer is asked again.
    void ScheduleRefresh();

    // The last answer; an answer asked before a later change of hands is
    // dropped and asked again, so this never goes back to an older owner.
    const ClipboardOffer& Offer() const;
    // Asks the clipboard's owner what it offers; the answer comes through
    // the event loop. While an answer is awaited, one more is asked after it.
    void AskOffer();
    // What this program has just put on the clipboard: known at once, before
    // the clipboard's own notice comes back.
    void NoteOwnOffer(const ClipboardOffer& offer);
    // Runs after an answer that changed the offer (and after NoteOwnOffer
    // when it did).
    void SetOfferChanged(std::function<void()> changed) { m_offerChanged = std::move(changed); }

    // The state the clipboard's answers reach; it outlives the watch while an
    // answer is on its way.
    struct State;
    // Where an answer lands (from the toolkit's callback).
    static void Receive(const std::shared_ptr<State>& state, const ClipboardOffer& offer);

private:
    void OnActivate(wxActivateEvent& event);
    void OfferChanged();

    wxWindow& m_window;
    ScopedRegistration m_listener;
    std::function<void()> m_refresh;
    std::function<void()> m_offerChanged;
    std::shared_ptr<State> m_state;
    bool m_queued = false;
};

}  // namespace sw
