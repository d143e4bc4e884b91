// Whether the main window may close, and what closing does before the
// toolkit destroys it. A close is refused while the document road or Save
// All works, while a web request waits in its nested loop (its handler would
// return into a destroyed window), when the Styles panel keeps pending
// changes, or when the unsaved-changes question is cancelled. A refused
// close that can be vetoed is vetoed; a forced one (Exit) is consumed and the
// window stays.
#pragma once

#include <functional>

class wxCloseEvent;
class wxFrame;

namespace sw {

class WindowCloseController {
public:
    struct Host {
        // A document operation or Save All runs.
        std::function<bool()> documentOperationRunning;
        // A web request waits for its answer.
        std::function<bool()> webRequestRunning;
        // The Styles panel has no pending changes, or the user agreed to
        // drop them.
        std::function<bool()> confirmDiscardStyles;
        std::function<void()> leaveFocusMode;
        // The unsaved-changes question; false when the user cancelled.
        std::function<bool()> askToSave;
        // The close is agreed to: the window's state says so before the
        // toolkit destroys it.
        std::function<void()> closing;
    };

    explicit WindowCloseController(Host host) : m_host(std::move(host)) {}

    // Binds the close request of `window`.
    void Bind(wxFrame& window);
    // The close request: vetoed, consumed or passed on to the toolkit.
    void OnClose(wxCloseEvent& event);
    bool IsClosing() const { return m_closing; }

private:
    Host m_host;
    bool m_closing = false;
};

}  // namespace sw
