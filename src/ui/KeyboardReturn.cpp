/*
 * Watches focus and activation events across the whole application and moves the focus back to a
 * usable control when a window is left without one. A focus gain is recorded under its top-level
 * window, while a focus loss or an activation queues a check. The check runs after the pending
 * events and walks that window's record from the newest control to the oldest before it settles
 * for the first Tab stop. The record holds weak references, so it keeps no window alive.
 */
#include "ui/KeyboardReturn.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/ui/KeyboardFocus.h"

namespace sw {

namespace {

class KeyboardReturnFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SET_FOCUS) {
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                Remember(*window);
        } else if (type == wxEVT_KILL_FOCUS) {
            if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow))
                CheckLater(TopOf(*window));
        } else if (type == wxEVT_ACTIVATE) {
            if (static_cast<wxActivateEvent&>(event).GetActive())
                CheckLater(wxDynamicCast(event.GetEventObject(), wxTopLevelWindow));
        }
        // The filter observes without consuming: Event_Skip lets the event go on to its normal
        // handlers.
        return Event_Skip;
    }

private:
    // The controls of one top-level window that held the keys, the latest
    // last; a few are kept, as the latest may be gone by the time the keys
    // come back (a list's rows rebuilt, a box hidden).
    struct Holders {
        wxWeakRef<wxTopLevelWindow> top;
        std::vector<wxWeakRef<wxWindow>> recent;
    };
    static constexpr std::size_t kKept = 8;

    static wxTopLevelWindow* TopOf(wxWindow& window)
    {
        return wxDynamicCast(wxGetTopLevelParent(&window), wxTopLevelWindow);
    }

    Holders* Find(const wxTopLevelWindow* top)
    {
        // The weak reference of a destroyed window reads as null, and its entry is swept here.
        // Erasing shifts the entries, so a pointer returned earlier must not be used after another
        // call.
        m_holders.erase(std::remove_if(m_holders.begin(), m_holders.end(), [](const Holders& h) { return !h.top; }),
                        m_holders.end());
        for (Holders& holders : m_holders)
            if (holders.top.get() == top)
                return &holders;
        return nullptr;
    }

    void Remember(wxWindow& window)
    {
        wxTopLevelWindow* top = TopOf(window);
        if (top == nullptr || top == &window)
            return;
        Holders* holders = Find(top);
        if (holders == nullptr) {
            m_holders.push_back(Holders{top, {}});
            holders = &m_holders.back();
        }
        auto& recent = holders->recent;
        // Taking the control out before adding it at the back keeps it in the record once, as the
        // latest. When a ninth control comes in, the oldest goes.
        recent.erase(std::remove_if(recent.begin(), recent.end(),
                                    [&window](const wxWeakRef<wxWindow>& w) { return !w || w.get() == &window; }),
                     recent.end());
        recent.emplace_back(&window);
        if (recent.size() > kKept)
            recent.erase(recent.begin());
    }

    // After the events in hand: the focus the toolkit settles on once a
    // dialog has gone, or a control was hidden, is known only then.
    void CheckLater(wxTopLevelWindow* top)
    {
        if (top == nullptr || wxTheApp == nullptr)
            return;
        // The window may be destroyed before the queued call runs, hence the weak reference. The
        // bare `this` relies on the filter staying alive for good.
        wxTheApp->CallAfter([this, window = wxWeakRef<wxTopLevelWindow>(top)] {
            if (window)
                GiveKeysBack(*window);
        });
    }

    static bool CanTakeKeys(const wxWindow& window)
    {
        return window.IsShownOnScreen() && window.IsEnabled() && window.CanAcceptFocus();
    }

    void GiveKeysBack(wxTopLevelWindow& top)
    {
        if (top.IsBeingDeleted() || !swplatform::KeysGoNowhere(top))
            return;
        if (Holders* holders = Find(&top)) {
            for (auto it = holders->recent.rbegin(); it != holders->recent.rend(); ++it) {
                wxWindow* window = it->get();
                if (window != nullptr && !window->IsBeingDeleted() && CanTakeKeys(*window)) {
                    // The platform is asked again after the request; if the keys still go nowhere,
                    // the next older control is tried.
                    window->SetFocus();
                    if (!swplatform::KeysGoNowhere(top))
                        return;
                }
            }
        }
        swplatform::FocusFirstTabStop(top);
    }

    std::vector<Holders> m_holders;
};

}  // namespace

void InstallKeyboardReturn()
{
    static KeyboardReturnFilter* installed = nullptr;
    if (installed)
        return;
    installed = new KeyboardReturnFilter;
    wxEvtHandler::AddFilter(installed);
}

}  // namespace sw
